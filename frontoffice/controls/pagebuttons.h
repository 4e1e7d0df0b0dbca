// The print bar's page-button bitmaps "sbdleft", "sbleft", "sbright" and "sbdright" (first,
// previous, next and last page): resources of the program, loaded by name at program start and
// freed at its end. Main thread only.
#pragma once
#include <array>
#include <span>

class TBitmap;

// A bitmap compiled into the program, found by its name.
struct TBitmapResource {
    const char* Name;
    const char* const* Xpm;  // the image's lines in XPM form
};

inline constexpr std::array<const char*, 4> kPageButtonBitmaps{"sbdleft", "sbleft", "sbright", "sbdright"};

// The program's own bitmaps (drawn for it: arrows to the first, previous, next and last page).
std::span<const TBitmapResource> ProgramBitmaps();

// Loads the four page-button bitmaps by name from the resources; each one that is missing or
// cannot be read is reported with ErrorMessage as "Error loading " + its name and stays unloaded.
// Returns how many failed.
int LoadPageButtonBitmaps(std::span<const TBitmapResource> resources = ProgramBitmaps());
void FreePageButtonBitmaps();
// The bitmap of button 0 (first page) .. 3 (last page); null when it is not loaded.
const TBitmap* PageButtonBitmap(int button);
