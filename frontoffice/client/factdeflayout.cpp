#include "frontoffice/client/factdeflayout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"

namespace {

constexpr int kPrimerAjuste = 71;         // first document setting in the new numbering
constexpr int kPrimerAjusteAntiguo = 61;  // and in the older one

}  // namespace

int LayoutElementCount(const FD_RECORD& fd)
{
    int n = 0;
    while (n < kFdElementos && fd.Elementos[n].Codigo != 0) ++n;
    return n;
}

const FdElemento* FindLayoutElement(const FD_RECORD& fd, int code)
{
    const int n = LayoutElementCount(fd);
    for (int i = 0; i < n; ++i)
        if (fd.Elementos[i].Codigo == code) return &fd.Elementos[i];
    return nullptr;
}

int SetLayoutElement(FD_RECORD& fd, int code, int line, int position)
{
    const int n = LayoutElementCount(fd);
    int at = 0;
    while (at < n && fd.Elementos[at].Codigo < code) ++at;
    const bool erase = line == 0 && position == 0;
    const FdElemento entry{static_cast<uint8_t>(code), static_cast<uint8_t>(line), static_cast<uint8_t>(position)};
    if (at < n && fd.Elementos[at].Codigo == code) {
        if (!erase) {
            fd.Elementos[at] = entry;
            return 0;
        }
        std::copy(fd.Elementos + at + 1, fd.Elementos + n, fd.Elementos + at);
        fd.Elementos[n - 1] = FdElemento{};
        return 0;
    }
    if (erase) return 0;
    if (n == kFdElementos) return kFdElementosLlenos;
    std::copy_backward(fd.Elementos + at, fd.Elementos + n, fd.Elementos + n + 1);
    fd.Elementos[at] = entry;
    return 0;
}

namespace {

// Every byte after the record store's status and stamp.
bool SameLayout(const FD_RECORD& a, const FD_RECORD& b)
{
    constexpr std::size_t from = offsetof(FD_RECORD, Numero);
    return std::memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from, sizeof a - from) == 0;
}

// {code, line, column}; the settings (71..73) carry their value in the column.
using Elementos = std::initializer_list<FdElemento>;

// The elements of the default layout written by earlier versions: the room list and the payer's
// town could run into the arrival date and past the page's edge.
constexpr Elementos kElementosAnteriores = {
    {1, 0, 1},   {2, 0, 12},   {3, 0, 24},   {8, 0, 64},   {10, 0, 52}, {21, 2, 70},  {23, 7, 45},  {24, 8, 45},  {25, 9, 45},
    {26, 9, 53}, {27, 10, 45}, {28, 15, 1},  {29, 15, 38}, {31, 4, 70}, {33, 12, 45}, {35, 15, 12}, {36, 15, 25}, {39, 1, 1},
    {40, 5, 1},  {41, 2, 1},   {42, 3, 1},   {43, 3, 8},   {44, 4, 1},  {45, 6, 1},   {57, 48, 45}, {58, 49, 45}, {61, 51, 45},
    {63, 48, 1}, {64, 48, 13}, {65, 48, 20}, {71, 0, 18},  {72, 0, 28}, {91, 54, 1},  {92, 55, 1},  {93, 56, 1},
};

// Today's: every header field has its room up to the next one or the page's edge, and the room
// list a row of its own (with the row below to go on).
constexpr Elementos kElementos = {
    {1, 0, 1},    {2, 0, 12},   {3, 0, 24},   {8, 0, 64},   {10, 0, 52},                             // lines
    {21, 2, 70},  {23, 7, 41},  {24, 8, 41},  {25, 9, 41},  {26, 9, 49},  {27, 10, 41},              // number, payer
    {28, 15, 1},  {29, 13, 35}, {31, 4, 70},  {33, 12, 41}, {35, 13, 12}, {36, 13, 25},              // stay, date
    {39, 1, 1},   {40, 5, 1},   {41, 2, 1},   {42, 3, 1},   {43, 3, 9},   {44, 4, 1},   {45, 6, 1},  // the hotel
    {57, 48, 45}, {58, 49, 45}, {61, 51, 45}, {63, 48, 1},  {64, 48, 13}, {65, 48, 20},              // totals, VAT
    {71, 0, 18},  {72, 0, 28},                                                                       // geometry
    {91, 54, 1},  {92, 55, 1},  {93, 56, 1},                                                         // card payment
};

FD_RECORD LayoutOf(int32_t numero, uint8_t opciones, Elementos elementos)
{
    FD_RECORD fd{};
    fd.Estado = ' ';
    fd.Numero = numero;
    (void)fd.Descripcion.SetText("Factura");
    fd.ImprimirTitulos = 1;
    fd.Opciones = opciones;
    for (const FdElemento& e : elementos) (void)SetLayoutElement(fd, e.Codigo, e.Linea, e.Posicion);
    return fd;
}

// A group's invoice names every room of the booking; the number is titled in Spanish.
constexpr uint8_t kOpcionesDefecto = kFdNumeracionNueva | kFdMultiplesHab | kFdTituloEspanol;

// The default layouts earlier first starts wrote: the title "Factura / Invoice " and the room
// element naming one room; then the title in Spanish and every room, on the earlier rows.
bool IsPreviousDefaultLayout(const FD_RECORD& fd)
{
    for (uint8_t opciones : {uint8_t{kFdNumeracionNueva}, kOpcionesDefecto})
        if (SameLayout(fd, LayoutOf(fd.Numero, opciones, kElementosAnteriores))) return true;
    return false;
}

}  // namespace

FD_RECORD DefaultInvoiceLayout(int32_t numero) { return LayoutOf(numero, kOpcionesDefecto, kElementos); }

bool IsValidLayoutBackground(std::string_view name)
{
    return name.find_first_of("/\\") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

std::filesystem::path LayoutBackgroundPath(std::string_view name)
{
    if (name.empty() || !IsValidLayoutBackground(name)) return {};
    return DataFolder() / std::filesystem::path(GetIniEntry(inikey::localdata)) / std::string(name);
}

bool ConvertLayoutNumbering(FD_RECORD& fd)
{
    if ((fd.Opciones & kFdNumeracionNueva) != 0) return false;
    const int n = LayoutElementCount(fd);
    int highest = 0;
    for (int i = 0; i < n; ++i) highest = std::max<int>(highest, fd.Elementos[i].Codigo);
    if (highest < kPrimerAjuste) {
        for (int i = n - 1; i >= 0 && fd.Elementos[i].Codigo >= kPrimerAjusteAntiguo; --i)
            fd.Elementos[i].Codigo = static_cast<uint8_t>(fd.Elementos[i].Codigo + 10);
    }
    fd.Opciones |= kFdNumeracionNueva;
    return true;
}

bool ConvertDefaultLayout(FD_RECORD& fd)
{
    if (!IsPreviousDefaultLayout(fd)) return false;
    const FD_RECORD nueva = DefaultInvoiceLayout(fd.Numero);
    std::memcpy(&fd.Numero, &nueva.Numero, sizeof fd - offsetof(FD_RECORD, Numero));
    return true;
}

bool LayoutNeedsConversion(const FD_RECORD& fd) { return (fd.Opciones & kFdNumeracionNueva) == 0 || IsPreviousDefaultLayout(fd); }

int ConvertInvoiceLayouts()
{
    OwnTable t("FACTDEF");
    std::vector<int32_t> keys;
    for (bool more = t->First(); more; more = t->Next())
        if (LayoutNeedsConversion(t->Rec<FD_RECORD>())) keys.push_back(t->CurrentKey());
    for (int32_t key : keys) {
        if (!t->Find(key)) continue;  // deleted meanwhile
        FD_RECORD& fd = t->Rec<FD_RECORD>();
        const bool numeracion = ConvertLayoutNumbering(fd);
        if (!ConvertDefaultLayout(fd) && !numeracion) continue;
        if (int rc = t->Update(); rc != 0) return rc;
    }
    return 0;
}
