// The read-only catalogues of the hotel configuration: the names of the 119 option flags and of
// their 14 categories, the 68 elements of an invoice document layout with their codes, and the
// names of the 53 colour roles. Texts are UTF-8; built once, never changed afterwards.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "frontoffice/helpers/options.h"

constexpr int kOptionCategoriesCount = 14;
constexpr int kOptionCategoryPlaces = 21;  // flag places in a category's row
constexpr int kOptionTexts = kOpcionesCount + kOptionCategoriesCount;
constexpr int kInvoiceElementsCount = 68;
constexpr int kColorRoleTexts = 54;  // entry 0 "None" and roles 1..53

// Entry n (1..119) names flag n, entry 119 + c (c = 1..14) names category c; held at index n - 1.
extern const std::array<std::string_view, kOptionTexts> OptionFlags;
// Row c - 1 lists the flags of category c in the order the page stacks them; 0 = empty place.
extern const std::array<std::array<int32_t, kOptionCategoryPlaces>, kOptionCategoriesCount> OptionCategories;

struct InvoiceElement {
    std::string_view text;
    uint8_t code;
};
// Elements 1..68 at index k - 1, in ascending code order.
extern const std::array<InvoiceElement, kInvoiceElementsCount> InvoiceElements;
// Entry r names colour role r; entry 0 "None" is no role and is never listed.
extern const std::array<std::string_view, kColorRoleTexts> ColorRoles;

// Read access by number. A number outside its range is a programming error (std::out_of_range).

// Flag n (1..119): its name, its single category and where the general data record stores it
// (the option accessors' rule).
struct OptionFlagEntry {
    std::string_view name;
    int category;
    OpcionPos position;
};
const OptionFlagEntry& OptionFlag(int n);

// Category c (1..14): its name and its flags in row order, without the empty places.
std::string_view OptionCategoryName(int c);
std::span<const int32_t> OptionCategoryFlags(int c);

// Element k (1..68).
const InvoiceElement& InvoiceElementAt(int k);
// The element of a code; nullptr for a free code.
const InvoiceElement* FindInvoiceElement(int code);
// The elements whose codes lie in first..last, in catalogue order (the invoice-layout page's
// groups: 1..20 detail columns, 21..50 invoice data, 51..70 totals, 71..90 layout settings, 91..110
// card payment).
std::span<const InvoiceElement> InvoiceElementsInCodes(int first, int last);

// Colour role r (0..53).
std::string_view ColorRoleName(int r);
// The names of roles 1..53, the ones the colour page lists.
std::span<const std::string_view> ColorRoleNames();

// Builds the flag entries; the configuration unit calls it at its start, before any form exists.
// The first read access builds them too. Safe to call from several threads.
void StartConfigCatalogues();
