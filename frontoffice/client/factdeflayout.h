// Invoice document layouts (FACTDEF): the element list of a layout kept sorted by code, the
// background picture's file name, and the start-up conversion of layouts stored in the older
// numbering, in which the document settings had the codes 61..66 instead of 71..76.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "frontoffice/client/records/factdef.h"

constexpr int kFdElementosLlenos = 9881;  // "La definición ya tiene 50 elementos …"
constexpr int kFdFondoNoValido = 9882;    // a background name that is no plain file name

// The entry of code, null when the layout has none.
const FdElemento* FindLayoutElement(const FD_RECORD& fd, int code);
// The number of entries before the first code 0.
int LayoutElementCount(const FD_RECORD& fd);

// Places, changes or removes the entry of code (1..255) in the entries kept sorted by code, each
// code at most once: line and position both 0 remove it and close the gap; otherwise it is
// written in its place. A new entry that does not fit into a full list is refused
// (kFdElementosLlenos) and the layout stays as it was; nothing is ever pushed out.
[[nodiscard]] int SetLayoutElement(FD_RECORD& fd, int code, int line, int position);

// The invoice layout a new install starts with (number `numero`, "Factura", labels on, the number
// titled "Factura " in Spanish alone): the hotel's fiscal name, address and tax id, the invoice's
// number and date, the payer with his tax id, every room of the booking and the dates, the lines (date, quantity, concept, price, amount in euros), the VAT bases,
// rates and amounts by class, the totals and the card payment.
FD_RECORD DefaultInvoiceLayout(int32_t numero);

// A background picture is a plain file name inside the local data folder: empty, or without
// any path separator and without "..".
bool IsValidLayoutBackground(std::string_view name);
// Where a background picture is read: the local data folder (settings key `localdata`; a relative
// folder counts from the data folder) joined with the name. Empty for a name that is not valid.
std::filesystem::path LayoutBackgroundPath(std::string_view name);

// Brings one layout into the new numbering: a layout already marked (kFdNumeracionNueva) is left
// alone; otherwise, when its highest code is below 71, the entries from the last towards the
// first have their codes of 61 or more raised by 10 until the first code below 61. The layout is
// then marked. True when the record changed.
bool ConvertLayoutNumbering(FD_RECORD& fd);

// A layout stored exactly as the first start of an earlier version wrote the default one (the
// title "Factura / Invoice ", the room element naming one room) becomes today's default layout
// under its own number; one changed in any byte is the user's and stays. True when it changed.
bool ConvertDefaultLayout(FD_RECORD& fd);
// True when the start-up conversion changes the layout (older numbering, or the earlier default).
bool LayoutNeedsConversion(const FD_RECORD& fd);

// Converts every layout of FACTDEF that needs it (ConvertLayoutNumbering, ConvertDefaultLayout),
// through a table copy of the caller's own; run it in the caller's write group to have all or
// none. 0 or the first failing write's result.
[[nodiscard]] int ConvertInvoiceLayouts();
