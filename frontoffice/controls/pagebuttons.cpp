/*
 * Turns XPM images compiled into the program into bitmaps, held in one array with a slot per
 * button. Loading looks up each name of kPageButtonBitmaps in a resource table and fills or
 * empties the slot of the same index. PageButtonBitmap hands out plain pointers that the array
 * still owns, so a pointer is good only until the next load or free. Loading has to come before a
 * bar asks for its glyphs.
 */
#include "frontoffice/controls/pagebuttons.h"

#include <cstring>
#include <memory>
#include <string>

#include "frontoffice/foundation/windows/messages.h"
#include "platform/classlib/tcanvas.h"

namespace {

// 12 x 12 arrows in black on a transparent ground.
const char* const kSbdleft[] = {
    "12 12 2 1",    ". c None",     "# c #000000",  "............", "............",
    "..##.....#..", "..##....##..", "..##...###..", "..##..####..", "..##.#####..",
    "..##..####..", "..##...###..", "..##....##..", "..##.....#..", "............",
};

// The first string gives 12 columns, 12 rows, 2 colours and 1 character per pixel, so two colour
// lines and twelve rows of twelve characters have to follow.
const char* const kSbleft[] = {
    "12 12 2 1",    ". c None",     "# c #000000",  "............", "............",
    ".......#....", "......##....", ".....###....", "....####....", "...#####....",
    "....####....", ".....###....", "......##....", ".......#....", "............",
};

const char* const kSbright[] = {
    "12 12 2 1",    ". c None",     "# c #000000",  "............", "............",
    "....#.......", "....##......", "....###.....", "....####....", "....#####...",
    "....####....", "....###.....", "....##......", "....#.......", "............",
};

const char* const kSbdright[] = {
    "12 12 2 1",    ". c None",     "# c #000000",  "............", "............",
    "..#.....##..", "..##....##..", "..###...##..", "..####..##..", "..#####.##..",
    "..####..##..", "..###...##..", "..##....##..", "..#.....##..", "............",
};

const TBitmapResource kProgramBitmaps[] = {
    {"sbdleft", kSbdleft},
    {"sbleft", kSbleft},
    {"sbright", kSbright},
    {"sbdright", kSbdright},
};

std::array<std::unique_ptr<TBitmap>, 4> g_pageButtons;  // unit data, main thread

}  // namespace

std::span<const TBitmapResource> ProgramBitmaps() { return kProgramBitmaps; }

int LoadPageButtonBitmaps(std::span<const TBitmapResource> resources)
{
    int failed = 0;
    for (size_t i = 0; i < kPageButtonBitmaps.size(); ++i) {
        const char* name = kPageButtonBitmaps[i];
        auto bitmap = std::make_unique<TBitmap>();
        bool loaded = false;
        // The first entry with the name decides: if its image cannot be read, no later entry of
        // that name is tried.
        for (const TBitmapResource& resource : resources)
            if (std::strcmp(resource.Name, name) == 0) {
                loaded = bitmap->LoadFromXpm(resource.Xpm);
                break;
            }
        if (loaded) {
            g_pageButtons[i] = std::move(bitmap);
        } else {
            // Empties the slot, so a failed reload does not leave the bitmap of an earlier load in
            // use.
            g_pageButtons[i].reset();
            ++failed;
            ErrorMessage(std::string("Error loading ") + name, false);
        }
    }
    return failed;
}

void FreePageButtonBitmaps()
{
    for (auto& bitmap : g_pageButtons) bitmap.reset();
}

const TBitmap* PageButtonBitmap(int button)
{
    return button >= 0 && button < static_cast<int>(g_pageButtons.size()) ? g_pageButtons[static_cast<size_t>(button)].get()
                                                                          : nullptr;
}
