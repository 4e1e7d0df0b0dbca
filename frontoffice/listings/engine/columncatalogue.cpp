// The fixed data of the column catalogue.
#include "frontoffice/listings/engine/columncatalogue.h"

#include <algorithm>

namespace {

// Holds the listing column data as compile-time tables and answers three lookups on them. A
// listing number goes through Row to a line of kDefaultSets or kInitialSelections, which yields
// catalogue ids; an id goes through ColumnKind to its titles and picture in kCatalogue. The tables
// are linked by plain numbers that nothing here checks, so an id moved in kCatalogue silently
// changes each listing naming it. An id is the entry's position plus one: id 20 is element 19,
// "Número de factura". Nothing is written at run time, so the lookups need no order of calls, and
// what they return stays valid for the whole run.
constexpr std::array<TColumnKind, kColumnKinds> kCatalogue = {{
    {"Número de cliente", "Nº", "LZZZ9"},                  // 1
    {"Primer apellido", "1 Apellido", "X30"},              // 2
    {"Segundo apellido", "2 Apellido", "X30"},             // 3
    {"Nombre", "", "X30"},                                 // 4
    {"Apellido / nombre cliente", "Nombre", "X45"},        // 5
    {"Dirección", "", "X30"},                              // 6
    {"Código postal", "Cod.", "X5"},                       // 7
    {"Ciudad", "Ciudad", "X20"},                           // 8
    {"Provincia ó pais", "Prov / Pais", "X25"},            // 9
    {"N.I.F.", "", "X15"},                                 // 10
    {"Teléfono", "", "X15"},                               // 11
    {"Descuento", "Desc", "IZZ9%"},                        // 12
    {"Observaciones", "", "X35"},                          // 13
    {"Estado", "", "X10"},                                 // 14
    {"Procedencia", "", "X15"},                            // 15
    {"Tipo cliente", "", "X15"},                           // 16
    {"C.I.F.", "", "X15"},                                 // 17
    {"Fax", "", "X15"},                                    // 18
    {"Correo electrónico", "e-mail", "X40"},               // 19
    {"Número de factura", "Factura", "X8"},                // 20
    {"Fecha factura", "Fecha", "J"},                       // 21
    {"Bono", "", "X10"},                                   // 22
    {"Importe", "", "M12"},                                // 23
    {"Pagado", "", "M12"},                                 // 24
    {"Pendiente", "", "M12"},                              // 25
    {"Localizador", "", "LZZZZZZZZ9"},                     // 26
    {"Fecha entrada", "Entrada", "J"},                     // 27
    {"Fecha salida", "Salida", "J"},                       // 28
    {"Fecha release", "Release", "J"},                     // 29
    {"Número de personas", "Pers", "IZZ9"},                // 30
    {"Número de habitaciones", "Hab.", "LZZ9"},            // 31
    {"Habitación", "Hab.", "LZZZ9"},                       // 32
    {"Fecha de nacimiento", "Nacimiento", "JDD-MM-NNNN"},  // 33
    {"Nacionalidad", "", "X20"},                           // 34
    {"Base", "", "M12"},                                   // 35
    {"Tipo", "", "LZ9%"},                                  // 36
    {"Cuota", "", "M12"},                                  // 37
    {"Número", "", "LZZZZZ9"},                             // 38
    {"Tipo cliente", "", "LZZ9"},                          // 39
    {"Procedencia", "", "LZZ9"},                           // 40
    {"Fecha", "", "J"},                                    // 41
    {"Hora", "", "X5"},                                    // 42
    {"Concepto", "", "X25"},                               // 43
    {"Forma de pago", "", "X15"},                          // 44
    {"Cobro", "", "M12"},                                  // 45
    {"Pago", "", "M12"},                                   // 46
    {"Saldo", "", "M12"},                                  // 47
    {"Número de agencia", "Ag", "IZZZ9"},                  // 48
    {"Nombre de agencia", "Agencia", "X25"},               // 49
    {"Nombre del salon", "Salon", "X25"},                  // 50
    {"Periodo", "", "X7"},                                 // 51
    {"Tipo habitación", "Tipo", "X3"},                     // 52
    {"Limpiar", "", "X2"},                                 // 53
    {"Sabanas", "", "X2"},                                 // 54
    {"Toallas", "", "X2"},                                 // 55
    {"Estado", "", "X6"},                                  // 56
    {"I.V.A.", "", "M12"},                                 // 57
    {"Total", "", "M12"},                                  // 58
    {"Talones", "", "M12"},                                // 59
    {"Prepago", "", "M12"},                                // 60
    {"0 - 30", "", "M12"},                                 // 61
    {"31 - 60", "", "M12"},                                // 62
    {"61 - 90", "", "M12"},                                // 63
    {"91 - 120", "", "M12"},                               // 64
    {"120 +", "", "M12"},                                  // 65
    {"Tipo", "", "X1"},                                    // 66
    {"Sexo", "", "X1"},                                    // 67
    {"Expedición", "", "JDD-MM-NNNN"},                     // 68: a document date, signed as the birth date
    {"Nº cobros", "", "LZZZ9"},                            // 69
    {"Importe cobros", "Imp.cobros", "M12"},               // 70
    {"Nº facturas", "", "LZZZ9"},                          // 71
    {"Importe facturas", "Imp. facturas", "M12"},          // 72
    {"Días segun contrato", "", "LZZZ9"},                  // 73
    {"Días real", "", "LZZZ9"},                            // 74
    {"Banco", "", "X25"},                                  // 75
    {"Fecha vencimiento", "Vencimiento", "J"},             // 76
    {"Identificación", "", "X25"},                         // 77
    {"Total cobro", "", "M12"},                            // 78
    {"Adjudicado", "", "M12"},                             // 79
    {"Cuenta contable", "Cuenta", "X10"},                  // 80
    {"Proveedor", "", "X30"},                              // 81
    {"Concepto", "", "X40"},                               // 82
    {"Número de proveedor", "Nº", "LZZZ9"},                // 83
    {"Fecha de creacíón", "Creación", "J"},                // 84
    {"Fecha ult. mod.", "", "J"},                          // 85
    {"Hora ult. mod.", "", "X5"},                          // 86
    {"Redodids", "", "LZZZ.ZZ9"},                          // 87
    {"Entrada", "", "LZZZ.ZZ9"},                           // 88
    {"Total", "", "LZZZ.ZZ9"},                             // 89
    {"Entrada", "", "LZZZ.ZZ9"},                           // 90
    {"Total", "", "LZZZ.ZZ9"},                             // 91
    {"Fecha prepago", "", "J"},                            // 92
    {"Nº documento", "Doc", "IZZZ9"},                      // 93
    {"Debe", "", "M13"},                                   // 94
    {"Haber", "", "M13"},                                  // 95
    {"Activo", "", "X"},                                   // 96
    {"Página web", "", "X40"},                             // 97
    {"Pers. contacto", "", "X40"},                         // 98
    {"", "", "X20"},                                       // 99
    {"", "", "X20"},                                       // 100
    {"", "", "X5"},                                        // 101
    {"Noches - habitación", "Noch-hab", "LZZZ9"},          // 102
    {"Hab. en alojamento", "Aloj.", "LZZZZ9"},             // 103
    {"Hab. en A + D", "A + D", "LZZZZ9"},                  // 104
    {"Hab. en MP", "MP", "LZZZZ9"},                        // 105
    {"Hab. en PC", "PC", "LZZZZ9"},                        // 106
    {"Hab. con talonario", "Talonario", "LZZZZ9"},         // 107
    {"Clientes VIP", "VIP", "LZZZZ9"},                     // 108
    {"Num. facturas", "", "LZZ9"},                         // 109
    {"Producción", "", "M12"},                             // 110
    {"Previsión cobro", "Prev. cobro", "M12"},             // 111
    {"Clave", "", "X2"},                                   // 112
    {"Normal", "", "A12"},                                 // 113
    {"Baja", "", "A12"},                                   // 114
    {"Alta", "", "A12"},                                   // 115
    {"Promoción", "", "A12"},                              // 116
    {"Concepto", "", "X25"},                               // 117
    {"Autorización", "", "X10"},                           // 118
    {"Transacción", "", "X10"},                            // 119
    {"Error", "", "X25"},                                  // 120
    {"Cantidad", "", "IZZ9"},                              // 121
    {"Precio", "", "M10"},                                 // 122
    {"Periodo", "", "LZ9"},                                // 123
    {"Apartamento", "Apto", "LZZZ9"},                      // 124
    {"Número de propietario", "Nº", "LZZZ9"},              // 125
    {"Propietario", "", "X35"},                            // 126
    {"Gastos", "", "M12"},                                 // 127
    {"Ingresos", "", "M12"},                               // 128
    {"Número", "", "LZZZ9"},                               // 129
    {"Cod USALI", "", "X5"},                               // 130
    {"Descripción", "", "X25"},                            // 131
    {"I.V.A.", "", "X15"},                                 // 132
    {"Comisionable", "", "X1"},                            // 133
    {"", "", "LZ9"},                                       // 134
    {"Cuenta contable", "", "X25"},                        // 135
    {"Producido", "", "M12"},                              // 136
    {"Facturado", "", "M12"},                              // 137
    {"Ult. modificación", "Ult. modif", "X14"},            // 138
    {"Saldo", "", "M12"},                                  // 139
    {"Operador", "", "X15"},                               // 140
    {"Operación", "", "X15"},                              // 141
    {"Fact. en periodo", "", "M12"},                       // 142
    {"Fact. otro periodo", "", "M12"},                     // 143
    {"Fact. directo", "", "M12"},                          // 144
    {"Prod. / hab", "", "M12"},                            // 145
    {"Precio med / hab", "", "M12"},                       // 146
    {"Fuera del periodo", "", "M12"},                      // 147
    {"Fecha liq.", "", "J"},                               // 148
}};

// One listing's row, shared by both tables. Ids has room for kMaxDefaultColumns numbers, and the
// places a row leaves out are filled with 0 by aggregate initialisation, which is how the end mark
// gets there without being written. The longest row, listing 87, has 19 ids and so one 0 after
// them; a row of 20 would have none and still be read whole, and a row of 21 would not compile. As
// 0 is the end mark, it can't serve as an id inside a row.
struct TListingColumns {
    int32_t Listing;
    std::array<int32_t, kMaxDefaultColumns> Ids;  // 0 ends the row
};

// The order inside a row is a contract with the code that fills the cells. In listing 43 id 20
// stands first and id 102 tenth, and its list sets cells 1 and 10 for them through
// kCelFacturaCsfactlist and kCelNoches. Inserting an id in the middle would shift the later cells
// under the wrong headings, so such a change must be made in the list's cell numbers as well. The
// rows themselves may stand in any order, since the lookup compares each Listing in turn. A
// listing without a row, such as 4, gets an empty set; that one adds its columns by itself.
constexpr TListingColumns kDefaultSets[] = {
    {2, {32, 52, 53, 54, 55, 56, 27, 28, 30, 4, 13}},
    {8, {17, 48, 49, 6, 7, 8, 9, 11, 18, 80, 19, 97}},
    {9, {17, 48, 49, 6, 7, 8, 9, 11, 18, 80, 19, 97}},
    {10, {41, 32, 26, 43, 121, 122, 23, 20}},
    {11, {32, 4, 48, 49, 35, 57, 58, 59, 60, 137, 23}},
    {12, {21, 20, 48, 49, 4, 22, 23, 24, 25, 138}},
    {15, {41, 48, 49, 75, 76, 77, 78, 79}},
    {16, {20, 21, 5, 17, 35, 36, 37, 23}},
    {23, {26, 48, 49, 5, 27, 28, 136, 137, 139, 12, 138}},
    {24, {26, 48, 49, 5, 27, 28, 136, 137, 139, 12, 138}},
    {26, {20, 21, 22, 23, 24, 25}},
    {27, {20, 21, 22, 23, 24, 25}},
    {29, {20, 21, 27, 28, 23}},
    {30, {20, 21, 48, 49, 58, 65, 64, 63, 62, 61}},
    {31, {17, 48, 49, 6, 7, 8, 9, 11, 18, 80, 19, 97}},
    {37, {41, 32, 26, 43, 121, 122, 23, 20}},
    {39, {10, 66, 68, 2, 3, 4, 67, 33, 34, 27}},
    {42, {26, 27, 28, 48, 49, 4, 30, 31}},
    {43, {20, 21, 48, 49, 22, 35, 57, 58, 25, 102}},
    {44, {129, 130, 131, 122, 132, 133, 134, 135}},
    {45, {26, 84, 85, 86, 48, 49, 4}},
    {46, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19}},
    {50, {1, 4, 6, 7, 8, 9, 17, 11, 18, 19}},
    {52, {32, 5, 27, 28, 10, 33, 34}},
    {53, {26, 48, 49, 5, 27, 28, 136, 137, 139, 12, 138, 142, 143, 144}},
    {55, {26, 4, 27, 28, 29, 30, 31}},
    {58, {48, 49, 69, 70, 71, 72, 73, 74}},
    {61, {38, 2, 3, 4, 6, 7, 8, 9, 11, 10, 12, 33, 39, 40}},
    {63, {41, 42, 43, 44, 45, 46, 47}},
    {64, {26, 48, 49, 5, 30, 50, 51}},
    {65, {26, 4, 38}},
    {71, {21, 83, 81, 82, 35, 57, 58}},
    {72, {48, 49, 87, 88, 89, 90, 91}},
    {74, {21, 35, 36, 37, 23}},
    {76, {41, 80, 93, 43, 94, 95, 112}},
    {77, {80, 4, 99, 17, 6, 7, 8, 11, 100, 18, 98, 101, 96, 19, 97}},
    {79, {41, 103, 104, 105, 106, 31, 30, 107, 108}},
    {80, {41, 110, 60, 111}},
    {81, {117, 113, 114, 115, 116}},
    {82, {41, 42, 5, 27, 28, 26, 30, 31, 20, 120}},
    {83, {41, 42, 26, 118, 119, 45, 20}},
    {84, {41, 32, 43, 121, 122, 35, 57, 23, 20}},
    {86, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19}},
    {87, {123, 124, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19}},
    {88, {41, 125, 126, 127, 128, 23, 25}},
    {89, {1, 4, 6, 7, 8, 9, 17, 11, 18, 19}},
    {90, {41, 42, 140, 141}},
    {91, {26, 122, 12, 23}},
    {92, {41, 125, 126, 148, 123, 58}},
    {93, {32, 4, 27, 28}},
};

// Each row here picks ids from the same listing's row in kDefaultSets and keeps their order:
// listing 8 offers twelve columns and starts with eight of them, leaving out 17, 80, 19 and 97.
// Rows 10, 11 and 37 repeat their default set in full, so a column added there must be added here
// too if it is to be chosen from the start. A listing that is in kDefaultSets but not here, such
// as 43, gives an empty selection, which callers must read as every column and not as none.
constexpr TListingColumns kInitialSelections[] = {
    {8, {48, 49, 6, 7, 8, 9, 11, 18}},
    {9, {48, 49, 6, 7, 8, 9, 11, 18}},
    {10, {41, 32, 26, 43, 121, 122, 23, 20}},
    {11, {32, 4, 48, 49, 35, 57, 58, 59, 60, 137, 23}},
    {31, {17, 48, 49, 6, 7, 8, 9, 11}},
    {37, {41, 32, 26, 43, 121, 122, 23, 20}},
    {46, {1, 5, 6, 7, 8, 9, 10}},
    {50, {1, 4, 6, 7, 8, 9, 17}},
    {86, {1, 5, 6, 7, 8, 9, 10}},
    {87, {123, 124, 1, 5, 6, 7, 8, 9, 10}},
};

// Finds a listing's row in either table and returns a view of its ids up to the first 0. It is a
// template because the two tables differ in length: N is deduced from the argument, so adding a
// row needs no count to be updated. The table must be passed by reference, as the span points
// straight into it; a copy would be gone when the caller reads the ids. Both tables have static
// storage, so the span can be kept without owning anything.
template <size_t N> std::span<const int32_t> Row(const TListingColumns (&rows)[N], int32_t listing)
{
    // A linear scan that stops at the first match: if a listing number were entered twice, the
    // second row would never be reached. In both tables each number stands once.
    const auto it =
        std::find_if(std::begin(rows), std::end(rows), [&](const TListingColumns& r) { return r.Listing == listing; });
    // A listing number without a row, including 0, negative numbers and those above
    // kListingNumbers, ends here with an empty span, so callers need no range check of their own.
    // The test must come before the row is read, because the end iterator refers to no element.
    if (it == std::end(rows)) return {};
    // The length is not stored but found from the first 0. For listing 65, {26, 4, 38}, the search
    // stops at index 3 and the span has three ids; for a full row it would reach the end of the
    // array and the span would have all twenty.
    const auto end = std::find(it->Ids.begin(), it->Ids.end(), 0);
    return {it->Ids.data(), static_cast<size_t>(end - it->Ids.begin())};
}

}  // namespace

// Turns a 1-based id into the catalogue entry and returns it by reference, without copying. Titles
// can't replace the id as a key, since several entries share one: "Concepto" is the title of 43,
// 82 and 117, and 43 and 117 have the same picture too.
const TColumnKind& ColumnKind(int32_t id)
{
    // Static because its address leaves the function; a plain local would leave the caller with a
    // dangling reference. Its three texts are default string_views, empty and with a null data
    // pointer, so they must be handled by length and not as C strings.
    static constexpr TColumnKind kNone{};
    // The range is tested before the subtraction is used as an index: id 0 would otherwise become
    // a huge size_t, and id 149 would read one past the array. Ids 1 and 148 give elements 0 and
    // 147. Both branches are lvalues of the same type, so the result refers to the table or to
    // kNone and not to a temporary.
    return id >= 1 && id <= kColumnKinds ? kCatalogue[static_cast<size_t>(id - 1)] : kNone;
}

// The span has as many ids as the listing has columns, and index i of it belongs to cell i + 1:
// for listing 42 index 7 holds id 31, set as cell 8.
std::span<const int32_t> DefaultColumnSet(int32_t listing) { return Row(kDefaultSets, listing); }

// The span holds catalogue ids and not cell numbers: for listing 31 the first is 17, meaning the
// column of that id. Its empty result does not tell a listing without columns from one that starts
// with all of them; DefaultColumnSet does.
std::span<const int32_t> InitialSelection(int32_t listing) { return Row(kInitialSelections, listing); }
