// The column table and the list kinds of the scrolling lists.
#include "frontoffice/controls/gridcolumns.h"

#include <algorithm>
#include <utility>

// An entry's position is its column code, and kListKinds refers to columns by that number.
// Inserting or removing a row in the middle shifts the codes after it, so a new column goes at the
// end together with a higher kGridColumnCount. Equal titles are separate columns when the picture
// differs: 1 and 32 are both "Fecha", one with picture J and the other with JDD-MM-AA. A row too
// many fails to compile, but a missing one leaves null pointers in the last entry.
const std::array<TGridColumn, kGridColumnCount + 1> GridColumns = {{
    {"", ""},
    {"Fecha", "J"},  // 1
    {"Hora", "X8"},
    {"Concepto", "X25"},
    {"Ingreso", "M10"},
    {"Pago", "M10"},
    {"Saldo", "M10"},
    {"Concepto", "X15"},
    {"Importe", "M12"},
    {"Tipo I.V.A.", "DZ9%"},
    {"I.V.A.", "M10"},
    {"Hora", "X5"},  // 11
    {"Desde fecha", "J"},
    {"Hasta fecha ", "J"},  // 13
    {"Nombre", "X35"},
    {"Entrada", "JDD-MM-AA"},
    {"Salida", "JDD-MM-AA"},
    {"Personas", "IZZZ9"},
    {"Habitaciones", "IZZZ9"},
    {"Cuenta", "X25"},
    {"Porcentaje", "IZZ9%"},
    {"Días cobro", "IZZ9"},  // 21
    {"Ag. vinculada", "IZZZZ9"},
    {"I.V.A. incl.", "X2"},
    {"Número", "X8"},
    {"", "IZZZ9"},  // 25
    {"Agencia", "X25"},
    {"Nombre", "X25"},
    {"Total", "M12"},
    {"Pendiente", "M12"},
    {"Imprimido", "IZZ9"},
    {"Ult. Mod", "X16"},  // 31
    {"Fecha", "JDD-MM-AA"},
    {"Importe", "M11"},
    {"Pendiente", "M11"},
    {"Traspaso", "JDD-MM-AA"},
    {"Vencimiento", "JDD-MM-AA"},
    {"Banco", "X15"},
    {"Ident.", "X15"},
    {"Hab", "LZZZ9"},
    {"Cuenta", "X25"},
    {"Descripción", "X25"},  // 41
    {"Cant", "IZZ9-"},
    {"Precio", "M10-"},
    {"Importe", "M10-"},
    {"Factura", "X8"},
    {"Tipo", "X7"},
    {"Localizador", "LZZZZZZZZZ9"},
    {"Nombre", "X30"},
    {"Ident. T.P.V.", "LZZZZ9"},
    {"Concepto", "X25"},
    {"Cuenta contable", "X25"},  // 51
    {"C.I.F.", "X15"},
    {"Número", "LZZZZZ9"},
    {"Nombre", "X50"},
    {"Ciudad", "X25"},
    {"D.N.I.", "X15"},
    {"Nombre", "X45"},
    {"Estado", "X10"},
    {"Número", "IZZZZ9"},
    {"Dirección", "X30"},
    {"Contrato", "X1"},  // 61
    {"Nacimiento", "JDD-MM-NNNN"},
    {"Hora", "X5"},
    {"Procedencia", "X10"},
    {"Extensión", "WZZZ9"},
    {"Línea", "WZ9"},
    {"Duración", "X8"},
    {"Pasos", "WZ.ZZ9"},
    {"Sin cargar", "X1"},
    {"Cupo", "X5"},
    {"Pers.", "IZZZ9"},  // 71
    {"Conf", "X1"},
    {"Base", "M12"},
    {"I.V.A.", "M12"},
    {"Resultado", "X3"},
    {"Nº Auth.", "X10"},
    {"Nº op", "X10"},
    {"Nº PayLink", "X10"},
    {"Resultado", "LZZ9"},
    {"Error", "X30"},
    {"Hab / Ubic", "X18"},  // 81
    {"Descripción", "X40"},
    {"Operador", "X15"},
    {"Técnico", "X15"},
    {"Solución", "J"},
    {"Fecha pago", "J"},
    {"", "X30"},    // 87
    {"", "LZZZ9"},  // 88
    {"Proveedor", "X30"},
    {"Sociedad", "X25"},
    {"Salón", "X25"},  // 91
    {"Apartamento", "LZZZ9"},
    {"Propietario", "X40"},
    {"Periodo", "LZZ9"},
    {"Alquilar", "X1"},
    {"Gastos", "M12"},
    {"Ingresos", "M12"},
    {"Porc", "LZ9%"},
    {"Comisión", "M12"},
    {"Acción", "X15"},
    {"IP número", "X15"},  // 101
    {"Titular", "X25"},
    {"Saldo inicial", "M12"},
    {"Saldo final", "M12"},
    {"Precio ex. I.V.A.", "M10"},
    {"Precio inc. I.V.A.", "M10"},
    {"Fecha liquidación", "J"},
}};

namespace {

// The row index is the kind and the position within a row is the field, so reordering codes
// changes which column a field gets. In kind 2, field 0 is code 7 ("Concepto", X15), field 3 is
// code 10 ("I.V.A.", M10) and field 4 onwards is 0. Kind 23 fills all 11 fields and has no closing
// 0, so a loop over the fields must also stop at kListKindFields.
constexpr std::array<TListKindRow, kGridListKindCount + 1> kListKinds = {{
    {{0}},
    {{32, 2, 88, 89, 3, 4, 5, 6, 44, 86, 0}},         // 1 TCajaPanel
    {{7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0}},             // 2 TLdScroll
    {{32, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},             // 3 TCierrePanel
    {{12, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0}},            // 4 TCuposForm
    {{14, 15, 16, 17, 18, 0, 0, 0, 0, 0, 0}},         // 5 TCgResForm
    {{19, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0}},            // 6 TPqPanel
    {{12, 13, 21, 22, 23, 0, 0, 0, 0, 0, 0}},         // 7 TPrForm
    {{24, 1, 25, 102, 27, 28, 29, 30, 31, 0, 0}},     // 8 TFactForm
    {{32, 25, 26, 90, 33, 34, 35, 36, 37, 38, 0}},    // 9 TTaBevel, TTalPanel
    {{32, 39, 40, 41, 42, 105, 106, 44, 45, 46, 0}},  // 10 TExtraPanel
    {{47, 48, 25, 26, 71, 91, 49, 0, 0, 0, 0}},       // 11 TSalonResPanel
    {{50, 51, 0, 0, 0, 0, 0, 0, 0, 0, 0}},            // 12 TCePanel
    {{52, 53, 57, 55, 58, 0, 0, 0, 0, 0, 0}},         // 13 TEmScroll, TPvScroll
    {{56, 53, 57, 55, 58, 0, 0, 0, 0, 0, 0}},         // 14 TClScroll
    {{59, 52, 27, 60, 55, 58, 61, 0, 0, 0, 0}},       // 15 TAgScroll
    {{53, 14, 60, 55, 0, 0, 0, 0, 0, 0, 0}},          // 16 TCsScroll
    {{39, 14, 15, 16, 56, 62, 0, 0, 0, 0, 0}},        // 17 TAddicionPanel
    {{32, 63, 64, 65, 66, 3, 67, 68, 44, 69, 0}},     // 18 TLlForm
    {{47, 25, 26, 48, 15, 16, 70, 71, 39, 72, 0}},    // 19 TRedodidForm
    {{45, 1, 39, 73, 74, 28, 29, 0, 0, 0, 0}},        // 20 TFactPanel
    {{45, 1, 33, 29, 35, 0, 0, 0, 0, 0, 0}},          // 21 TFaBevel
    {{1, 2, 45, 75, 87, 76, 77, 78, 33, 0, 0}},       // 22 TDetCobroPanel
    {{1, 2, 48, 15, 16, 71, 39, 47, 79, 80, 45}},     // 23 TScrollIrPanel
    {{1, 11, 81, 82, 83, 84, 85, 0, 0, 0, 0}},        // 24 TMantenPanel
    {{92, 88, 93, 0, 0, 0, 0, 0, 0, 0, 0}},           // 25 TApartPanel
    {{92, 94, 87, 95, 0, 0, 0, 0, 0, 0, 0}},          // 26 TClApartForm
    {{1, 88, 93, 96, 97, 8, 29, 0, 0, 0, 0}},         // 27 TScrollLqPanel
    {{1, 92, 88, 93, 96, 97, 98, 99, 28, 0, 0}},      // 28 TScrollQhForm
    {{88, 50, 8, 0, 0, 0, 0, 0, 0, 0, 0}},            // 29 TScrollQcForm
    {{1, 2, 83, 100, 101, 47, 41, 0, 0, 0, 0}},       // 30 TLogPanel
    {{1, 88, 93, 107, 94, 87, 8, 0, 0, 0, 0}},        // 31 TScrollLpPanel
}};

// The lists of the program that show each kind.
constexpr std::pair<int32_t, const char*> kKindClasses[] = {
    {1, "TCajaPanel"},     {2, "TLdScroll"},       {3, "TCierrePanel"},    {4, "TCuposForm"},      {5, "TCgResForm"},
    {6, "TPqPanel"},       {7, "TPrForm"},         {8, "TFactForm"},       {9, "TTaBevel"},        {9, "TTalPanel"},
    {10, "TExtraPanel"},   {11, "TSalonResPanel"}, {12, "TCePanel"},       {13, "TEmScroll"},      {13, "TPvScroll"},
    {14, "TClScroll"},     {15, "TAgScroll"},      {16, "TCsScroll"},      {17, "TAddicionPanel"}, {18, "TLlForm"},
    {19, "TRedodidForm"},  {20, "TFactPanel"},     {21, "TFaBevel"},       {22, "TDetCobroPanel"}, {23, "TScrollIrPanel"},
    {24, "TMantenPanel"},  {25, "TApartPanel"},    {26, "TClApartForm"},   {27, "TScrollLqPanel"}, {28, "TScrollQhForm"},
    {29, "TScrollQcForm"}, {30, "TLogPanel"},      {31, "TScrollLpPanel"},
};

// Every kind's codes are columns of the table, and no kind has a 0 before a non-zero code.
consteval bool KindsAreWellFormed(const std::array<TListKindRow, kGridListKindCount + 1>& kinds)
{
    // Starts at 1 because row 0 is the placeholder for "no kind".
    for (int32_t k = 1; k <= kGridListKindCount; ++k) {
        bool ended = false;
        for (int32_t code : kinds[k]) {
            // The test uses ended as the earlier fields left it, so it has to come before the
            // update below. For a row 7, 0, 8 the 0 passes and sets ended, and the 8 is then
            // rejected; a code of 108 is rejected in any position.
            if (code < 0 || code > kGridColumnCount || (ended && code != 0)) return false;
            ended = ended || code == 0;
        }
    }
    // A row of zeros only also gets here, so a kind left without columns is accepted.
    return true;
}
// A bad code or a gap in a row stops the build here, which lets the lookups below use the codes
// without checking them again.
static_assert(KindsAreWellFormed(kListKinds));

}  // namespace

// The exported copy of the table. The header declares it extern without its values, while the
// check above needs a constexpr table in this file. Copying from a constexpr array is itself done
// at compile time, so static initializers elsewhere can already read it.
const std::array<TListKindRow, kGridListKindCount + 1> GridListKinds = kListKinds;

// The pointer refers to the static table: it stays valid for the whole run and must not be
// deleted. Code 0 gives null, so a result of ListKindCode can be passed straight in and an unused
// field shows up as null.
const TGridColumn* GridColumn(int32_t code) { return code >= 1 && code <= kGridColumnCount ? &GridColumns[code] : nullptr; }

int32_t ListKindCode(int32_t kind, int32_t field)
{
    // Both indexes are checked first because operator[] of std::array does no range check. An
    // unknown kind therefore looks like one without columns: (2, 4) and (32, 0) both give 0, while
    // (23, 10) gives 45.
    if (kind < 1 || kind > kGridListKindCount || field < 0 || field >= kListKindFields) return 0;
    return GridListKinds[kind][field];
}

std::vector<std::string> ListKindClasses(int32_t kind)
{
    std::vector<std::string> names;
    // Runs through the whole table without stopping at a match, since classes can share a kind: 9
    // gives TTaBevel and TTalPanel, in table order. A kind that isn't listed gives an empty
    // vector.
    for (const auto& [k, name] : kKindClasses)
        if (k == kind) names.emplace_back(name);
    return names;
}

int32_t ListKindOfClass(const std::string& className)
{
    // Comparing a std::string with a const char* compares the characters, not the addresses. The
    // match is exact and case-sensitive, and a derived class isn't found through its base.
    const auto it = std::find_if(std::begin(kKindClasses), std::end(kKindClasses),
                                 [&](const auto& entry) { return className == entry.second; });
    // No entry has kind 0, so 0 can only mean that the class isn't listed.
    return it == std::end(kKindClasses) ? 0 : it->first;
}
