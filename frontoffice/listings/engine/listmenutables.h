// The listing menu's fixed tables: the 13 listing groups with the listings each menu shows, the
// thread class the menu starts for each listing and the output buttons each listing offers.
// The listings' names are in listingnames.h, their default rights classes in listauto.h.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

inline constexpr int32_t kListGroups = 13;      // groups 1..13
inline constexpr int32_t kListGroupSlots = 19;  // buttons of one group

// Output buttons (TPrintButton): bit 1 "Impresora", 2 "Pantalla", 4 "Fichero", 8 "Enviar",
// 16 "Generar", 32 "Fax", 64 "PDF".
inline constexpr int32_t kSalidaTodas = 103;

// The 19 slots of group 1..13 in button order (0 = empty slot); empty for other groups.
std::span<const int32_t> ListGroupRow(int32_t group);
// The groups that show listing 1..93, ascending (empty: in no menu).
std::vector<int32_t> ListingGroups(int32_t listing);
// The output mask of listing 1..93 (0 outside).
int32_t ListingOutputMask(int32_t listing);
// The thread class the menu starts for the listing; empty when the menu has no start case.
// Listings 13 and 59 start one of two classes: ListingThreadClass gives the first,
// ListingAltThreadClass the other (empty for every other listing).
std::string_view ListingThreadClass(int32_t listing);
std::string_view ListingAltThreadClass(int32_t listing);
