// The configuration catalogues: constant texts, the codes of the invoice elements derived from
// their positions, and the flag entries built once from the option accessors' storage rule.
#include "frontoffice/config/catalogues.h"

#include <stdexcept>
#include <string>

namespace {

// The numbered accessors below call this before they index an array, so a bad number throws
// instead of reading outside it. Both bounds are inclusive, and the message carries the offending
// number and the range: 69 for an element gives "elemento 69 fuera de 1..68".
void CheckRange(int n, int first, int last, const char* what)
{
    // The message strings are built only on failure; a number in range costs two comparisons.
    if (n < first || n > last)
        throw std::out_of_range(std::string(what) + " " + std::to_string(n) + " fuera de " + std::to_string(first) + ".." +
                                std::to_string(last));
}

// Element k's code: the five sections start at codes 1, 21, 51, 71 and 91 and fill them
// consecutively from their first element (1, 12, 41, 56 and 62).
constexpr uint8_t ElementCode(int k)
{
    // Elements 1 to 11 use their own number as code, which leaves 12 to 20 free before the next
    // section.
    if (k <= 11) return static_cast<uint8_t>(k);
    // Offset 9 takes element 12 to code 21 and element 40 to code 49.
    if (k <= 40) return static_cast<uint8_t>(k + 9);
    // Offset 10 takes element 41 to code 51 and element 55 to code 65.
    if (k <= 55) return static_cast<uint8_t>(k + 10);
    // Offset 15 takes element 56 to code 71 and element 61 to code 76.
    if (k <= 61) return static_cast<uint8_t>(k + 15);
    // Offset 29 takes element 62 to code 91 and the last one, 68, to 97. All results fit a
    // uint8_t, so the casts lose nothing.
    return static_cast<uint8_t>(k + 29);
}

}  // namespace

// The header's extern declaration gives this table external linkage, which constexpr alone would
// not. Position is the only link between a text and its number, so inserting or removing a line
// renumbers everything after it, and the category names must start right behind flag 119. Too few
// texts would still compile and leave empty names at the end.
constexpr std::array<std::string_view, kOptionTexts> OptionFlags = {
    "No descontar cupos",                  // 1
    "Permitir factura parcial",            // 2
    "Visualizar ocupadas",                 // 3
    "Extras al principal",                 // 4
    "Cabecera factura",                    // 5
    "Operador obligatorio",                // 6
    "Entrada PC con almuerzo",             // 7
    "No incluir extras al crédito",        // 8
    "Habilitar tarifas",                   // 9
    "Intermediarios",                      // 10
    "Cartas de pago sin clave",            // 11
    "Combinar conceptos factura",          // 12
    "Indicar hab limpia / sucia",          // 13
    "Múltiples documentos",                // 14
    "Rack histórico",                      // 15
    "Pre-asignación",                      // 16
    "Principal automática",                // 17
    "Salones",                             // 18
    "Cambio lencería",                     // 19
    "No descontar bloqueos de libres",     // 20
    "Pre-asignación obligatoria",          // 21
    "Comisión variable",                   // 22
    "Ocupación multiple",                  // 23
    "Modificar gratuidades",               // 24
    "Serv. incluidos",                     // 25
    "Aloj y desayuno",                     // 26
    "Cambio de fecha manual",              // 27
    "No cambiar estado estancias",         // 28
    "No mostrar hab. sucias en disp.",     // 29
    "Introducir series",                   // 30
    "Mostrar salidas anuladas",            // 31
    "Señalar VIP",                         // 32
    "Operador con clave",                  // 33
    "Indicar descuadre asignación",        // 34
    "Multiples extras",                    // 35
    "Control limpieza",                    // 36
    "Facturas de prepagos",                // 37
    "Conceptos de extras ordenados",       // 38
    "Facturas con operador",               // 39
    "Colores por habitación",              // 40
    "Libro de caja",                       // 41
    "Restaurante separado",                // 42
    "Conexión datafono",                   // 43
    "Factura parcial crédito",             // 44
    "Entrada / salida en rack",            // 45
    "Facturas de empresas",                // 46
    "Memo en redodids",                    // 47
    "Facturas en caja",                    // 48
    "Act. procedencia",                    // 49
    "Act. tipo cliente",                   // 50
    "Hab. con nombre",                     // 51
    "Visualizar intermediario",            // 52
    "Facturas por pantalla",               // 53
    "Usar cupos",                          // 54
    "Visualizar tarifa",                   // 55
    "Mostrar cupos disp.",                 // 56
    "Colores res. sin conf.",              // 57
    "Desayunos de paso",                   // 58
    "Cenas de paso",                       // 59
    "Ident. operador única",               // 60
    "Roominglist",                         // 61
    "Gratuidades desde max. cap.",         // 62
    "Técnico obligatorio",                 // 63
    "Listas de correo",                    // 64
    "Comb. admisión - entrada",            // 65
    "Control fact. recibidas",             // 66
    "Características habitaciones",        // 67
    "Pre-asignar día llegada",             // 68
    "No show",                             // 69
    "No ampliar pre-asignadas",            // 70
    "Sólo hab. en planning",               // 71
    "Listados con clave",                  // 72
    "Listados por operador",               // 73
    "Visualizar pre-asignados en rack",    // 74
    "Suprimir hab. en fact.",              // 75
    "Localizador de agencia",              // 76
    "NIF obligatorio en agencias",         // 77
    "NIF obligatorio en empresas",         // 78
    "Cuenta obligatoria en agencias",      // 79
    "Cuenta obligatoria en empresas",      // 80
    "Multiples sociedades",                // 81
    "Proforma restaurante separada",       // 82
    "No permitir serv. incl.",             // 83
    "Precio con serv. en doc. admisión",   // 84
    "Permitir full credit",                // 85
    "MP con almuerzo entrada",             // 86
    "No facturas serie alt en caja",       // 87
    "No permitir sobrepasar cupo",         // 88
    "Conexión TPV - Paso",                 // 89
    "Modificar cupo diario",               // 90
    "Conexión TPV - redodid",              // 91
    "Localizar por localizador",           // 92
    "Borrar redodids con extras",          // 93
    "Multiples agencias internas",         // 94
    "Sistema USALI",                       // 95
    "Desayunos separados",                 // 96
    "Caducar claves",                      // 97
    "Memo en clientes",                    // 98
    "Memo en empresas",                    // 99
    "Memo en agencias",                    // 100
    "Logging",                             // 101
    "Usar asistente",                      // 102
    "Visualizar empresa en entradas",      // 103
    "No checkin con escáner",              // 104
    "Pedir bono para facturar",            // 105
    "Facturación crédito masiva",          // 106
    "Facturación masiva por agencia",      // 107
    "No mod. fechas después de facturar",  // 108
    "Usar estancia mínima en pasarela",    // 109
    "Duplicar nombre en doc. factura",     // 110
    "Generar factura PDF automática",      // 111
    "Gráficos en 2 dimensiones",           // 112
    "Colores de gráficos continuos",       // 113
    "Usar agencias uso interno",           // 114
    "Estado inicial agencia contado",      // 115
    "Mod. agencia en redodid facturada",   // 116
    "Visualizar historial cliente",        // 117
    "Tarifa dinámica",                     // 118
    "Intermediarios ordenados",            // 119
    "Rack",                                // category 1
    "Pre-asignación",                      // category 2
    "Seguridad",                           // category 3
    "Facturación",                         // category 4
    "Gobernanta",                          // category 5
    "Introducir redodids - extras",        // category 6
    "Redodids",                            // category 7
    "Asignar habitaciones",                // category 8
    "Libro de caja",                       // category 9
    "Cupos",                               // category 10
    "Visualización redodids",              // category 11
    "Clientes",                            // category 12
    "Estadísticas",                        // category 13
    "Varios",                              // category 14
};

// The order inside a row is meaningful and need not ascend (category 6 has 26 before 25), because
// OptionCategoryFlags hands it out unchanged. Places not written here are zero-filled by the
// aggregate initialisation. Category 4 uses all 21 places, so one more flag there needs a larger
// kOptionCategoryPlaces. A flag moved between rows must leave its old one, or the assertions below
// stop the build.
constexpr std::array<std::array<int32_t, kOptionCategoryPlaces>, kOptionCategoriesCount> OptionCategories = {{
    {13, 15, 40, 45, 51, 74},                                                              // Rack
    {16, 21, 68, 70, 71},                                                                  // Pre-asignación
    {6, 11, 33, 39, 60, 63, 72, 73, 97, 101},                                              // Seguridad
    {2, 4, 5, 8, 9, 12, 14, 37, 42, 44, 46, 53, 62, 75, 81, 82, 105, 106, 107, 110, 111},  // Facturación
    {19, 36, 104},                                                                         // Gobernanta
    {7, 26, 25, 30, 35, 38, 85, 86, 93, 102, 109, 117, 118},                               // Introducir redodids - extras
    {22, 23, 24, 47, 55, 58, 59, 61, 76, 83, 89, 91, 108, 116},                            // Redodids
    {17, 67},                                                                              // Asignar habitaciones
    {41, 48, 87, 66},                                                                      // Libro de caja
    {54, 1, 56, 88, 90},                                                                   // Cupos
    {3, 20, 29, 31, 32, 34, 57, 92, 103, 10, 52, 119},                                     // Visualización redodids
    {77, 78, 79, 80, 94, 98, 99, 100, 114, 115},                                           // Clientes
    {96, 112, 113},                                                                        // Estadísticas
    {18, 27, 28, 43, 49, 50, 64, 65, 69, 84, 95},                                          // Varios
}};

namespace {

// Only the texts are written down; the code of each comes from its position through ElementCode. A
// text inserted in the middle would therefore shift the codes of those behind it, and the section
// limits in ElementCode would have to move with it.
constexpr std::array<std::string_view, kInvoiceElementsCount> kElementTexts = {
    "Fecha",                      // 1
    "Cantidad",                   // 2
    "Concepto",                   // 3
    "Importe",                    // 4
    "Saldo",                      // 5
    "Abonos",                     // 6
    "Cargos",                     // 7
    "Importe euro",               // 8
    "Días",                       // 9
    "Precio",                     // 10
    "Signo 'x'",                  // 11
    "Número factura",             // 12
    "Número agencia",             // 13
    "Nombre agencia",             // 14
    "Dirección agencia",          // 15
    "Cod. postal agencia",        // 16
    "Ciudad agencia",             // 17
    "Prov / país agencia",        // 18
    "Habitación",                 // 19
    "Nº personas",                // 20
    "Nº gratis",                  // 21
    "Fecha factura",              // 22
    "Bono",                       // 23
    "CIF/DNI",                    // 24
    "Nombre grupo / cliente",     // 25
    "Fecha entrada",              // 26
    "Fecha salida",               // 27
    "Nacionalidad",               // 28
    "Nombre hotel",               // 29
    "Nombre fiscal hotel",        // 30
    "C.I.F. hotel",               // 31
    "Dirección hotel",            // 32
    "Cod. postal hotel",          // 33
    "Población hotel",            // 34
    "Provincia hotel",            // 35
    "Teléfono hotel",             // 36
    "Fax hotel",                  // 37
    "e-mail hotel",               // 38
    "Indicador pagador",          // 39
    "Localizador",                // 40
    "R.E.A.T",                    // 41
    "Ins. Reg. Merc. 1",          // 42
    "Ins. Reg. Merc. 2",          // 43
    "Página web hotel",           // 44
    "Fecha / hora",               // 45
    "Nº copia",                   // 46
    "Total base",                 // 47
    "Total I.V.A.",               // 48
    "Base Comisión",              // 49
    "Comisión",                   // 50
    "Total",                      // 51
    "Operador",                   // 52
    "Base",                       // 53
    "Porc. I.V.A.",               // 54
    "Cuota I.V.A.",               // 55
    "Cabeceras",                  // 56
    "Detalles",                   // 57
    "Salto",                      // 58
    "Pie",                        // 59
    "Copias",                     // 60
    "Ajuste tamaño font",         // 61
    "Fecha - hora autorización",  // 62
    "Nº autorización",            // 63
    "Nº de tarjeta",              // 64
    "Fecha de caducidad",         // 65
    "Nº operación PayLink",       // 66
    "Nº operación sistema",       // 67
    "Nº de comercio",             // 68
};

// Pairs each text with its computed code during compilation, so the static assertions below can
// examine the finished table.
constexpr std::array<InvoiceElement, kInvoiceElementsCount> BuildElements()
{
    // The braces value-initialise the array, giving every entry a defined value before the loop
    // fills it.
    std::array<InvoiceElement, kInvoiceElementsCount> elements{};
    // k is the element number counted from 1, the array index is k - 1: k = 41 stores "R.E.A.T"
    // with code 51 at index 40.
    for (int k = 1; k <= kInvoiceElementsCount; ++k) elements[k - 1] = {kElementTexts[k - 1], ElementCode(k)};
    return elements;
}

}  // namespace

// A constant expression, so the table is ready before any dynamic initialisation runs and its
// accessors need no call to Built.
constexpr std::array<InvoiceElement, kInvoiceElementsCount> InvoiceElements = BuildElements();

// Unlike the other tables, the index here is the role number itself, because "None" occupies index
// 0. Removing that entry would shift every role by one.
constexpr std::array<std::string_view, kColorRoleTexts> ColorRoles = {
    "None",                                // 0
    "Color 1 habitaciones",                // 1
    "Color 2 habitaciones",                // 2
    "Color 3 habitaciones",                // 3
    "Color 4 habitaciones",                // 4
    "Color 5 habitaciones",                // 5
    "Color 6 habitaciones",                // 6
    "Color 7 habitaciones",                // 7
    "Color 8 habitaciones",                // 8
    "Color 9 habitaciones",                // 9
    "Color 10 habitaciones",               // 10
    "Tarifa normal",                       // 11
    "Tarifa baja",                         // 12
    "Tarifa alta",                         // 13
    "Tarifa promoción",                    // 14
    "Días especiales",                     // 15
    "Textos normales",                     // 16
    "Overbooking",                         // 17
    "Llamada de cabina",                   // 18
    "Redodids anuladas",                   // 19
    "Redodids con prepago",                // 20
    "Redodids VIP",                        // 21
    "Diferencia asignación",               // 22
    "Salon deshabilitada",                 // 23
    "Hab. limpia en rack",                 // 24
    "Hab. sucia en el rack",               // 25
    "Color 1 planning",                    // 26
    "Color 2 planning",                    // 27
    "Redodid actual en planning",          // 28
    "Planning en el rack",                 // 29
    "Entradas en el rack",                 // 30
    "Estancias en el rack",                // 31
    "Salidas en el rack",                  // 32
    "Check-in salones",                    // 33
    "Check-out salones",                   // 34
    "Cupos activos",                       // 35
    "Redodids sin confirmar",              // 36
    "Sin confirmar 1 planning",            // 37
    "Sin confirmar 2 planning",            // 38
    "Marca de cupo en redodids",           // 39
    "Marca de confirmación",               // 40
    "Redodid No Show",                     // 41
    "Habitación bloqueada",                // 42
    "Redodids internet",                   // 43
    "Solicitud precio internet",           // 44
    "Error redodid internet",              // 45
    "Campos obligatorios rellenos",        // 46
    "Campos obligatorios vacíos",          // 47
    "Cambio de hab. en el rack",           // 48
    "Hab. pre-asignada en el rack",        // 49
    "Redodids internet sin autorización",  // 50
    "Habitación libre en el rack",         // 51
    "Facturas pendiente",                  // 52
    "Talon pendiente de adjudicar",        // 53
};

namespace {

// How many categories list flag n.
constexpr int CategoriesOf(int n)
{
    // Counts appearances rather than rows, so a flag written twice in the same row yields 2 and is
    // rejected just like one listed in two categories.
    int count = 0;
    for (const auto& row : OptionCategories)
        for (int32_t f : row) count += f == n ? 1 : 0;
    return count;
}

// Walks every flag number from 1 to 119 and fails on the first that is missing (count 0) or
// repeated (count 2 or more). Build relies on this: each flag receives its category once, and no
// entry keeps the initial 0.
constexpr bool EveryFlagInOneCategory()
{
    for (int n = 1; n <= kOpcionesCount; ++n)
        if (CategoriesOf(n) != 1) return false;
    return true;
}

// A row's flags come first, its empty places last, and every number names a flag.
constexpr bool RowsArePacked()
{
    for (const auto& row : OptionCategories) {
        // Reset for each row, since the empty places of one row say nothing about the next.
        bool empty = false;
        for (int32_t f : row) {
            // Tested before the marker is updated, so the first 0 is accepted and only a flag
            // behind it fails: 13, 15, 0, 0 passes, while 13, 0, 15 fails at 15. The upper and
            // lower limits keep the index f - 1 in Build inside the flags array.
            if (f < 0 || f > kOpcionesCount || (empty && f != 0)) return false;
            empty = empty || f == 0;
        }
    }
    return true;
}

// Requires strictly rising codes, so equal neighbours fail too. This makes every code unique,
// which lets FindInvoiceElement return a single element, and keeps the elements of a code range
// adjacent, which InvoiceElementsInCodes needs to describe them as one span.
constexpr bool CodesAscend()
{
    for (int k = 1; k < kInvoiceElementsCount; ++k)
        if (InvoiceElements[k].code <= InvoiceElements[k - 1].code) return false;
    return true;
}

// These checks run at compile time, so a wrong edit of the tables stops the build instead of
// showing up in the running program.
static_assert(EveryFlagInOneCategory(), "every option flag has exactly one category and one check box");
static_assert(RowsArePacked());
static_assert(CodesAscend());
// Fixes the end of the numbering: 68 + 29 = 97. Adding an element at the end, or changing the last
// offset, makes this fail until the expected value is changed deliberately.
static_assert(InvoiceElements[kInvoiceElementsCount - 1].code == 97);

// The rows are views into OptionCategories, not copies; they stay valid because that table has
// static storage duration. The flags are held by value, at index n - 1.
struct BuiltFlags {
    std::array<OptionFlagEntry, kOpcionesCount> flags;
    std::array<std::span<const int32_t>, kOptionCategoriesCount> rows;
};

// Turns the category rows around: the table goes from category to flags, and the result also gives
// the category of each flag. The two loops fill different fields of the same entries, so an entry
// is complete only after both have run.
BuiltFlags Build()
{
    BuiltFlags built{};
    for (int c = 1; c <= kOptionCategoriesCount; ++c) {
        const auto& row = OptionCategories[c - 1];
        // Counts the flags before the first empty place. The size test must come first, because
        // the full row of category 4 has no 0 to stop at and the next read would be past its end.
        std::size_t used = 0;
        while (used < row.size() && row[used] != 0) ++used;
        // Cuts off the empty places, so callers never see a 0. Category 2, for instance, gets a
        // span of 5 flags out of 21 places.
        built.rows[c - 1] = std::span<const int32_t>(row.data(), used);
        // Runs over the trimmed span on purpose: an empty place would give index -1. With category
        // 2, flag 16 sets the category at index 15 to 2.
        for (int32_t f : built.rows[c - 1]) built.flags[f - 1].category = c;
    }
    // Goes by flag number and stops at 119, so the category names stored behind the flags in
    // OptionFlags stay out of the entries.
    for (int n = 1; n <= kOpcionesCount; ++n) {
        built.flags[n - 1].name = OptionFlags[n - 1];
        built.flags[n - 1].position = OpcionPosition(n);
    }
    return built;
}

const BuiltFlags& Built()
{
    // A function-local static is initialised on the first call, and the language makes concurrent
    // first callers wait until it is complete. Later calls return the same object, so references
    // and spans taken from it stay valid until static objects are destroyed at program exit.
    static const BuiltFlags built = Build();
    return built;
}

}  // namespace

// The returned reference is dropped; the call matters only for its effect of forcing the build.
// Repeating it does nothing more.
void StartConfigCatalogues() { Built(); }

// The range is checked before Built is called, so a bad number throws without triggering the
// build. The reference points into the shared static object and needs no copy.
const OptionFlagEntry& OptionFlag(int n)
{
    CheckRange(n, 1, kOpcionesCount, "opción");
    return Built().flags[n - 1];
}

// Category names follow the 119 flag names in the same array: c = 1 reads index 119 ("Rack") and c
// = 14 reads index 132 ("Varios"). It reads the constant table directly and does not need the
// built entries.
std::string_view OptionCategoryName(int c)
{
    CheckRange(c, 1, kOptionCategoriesCount, "categoría");
    return OptionFlags[kOpcionesCount + c - 1];
}

// The span's length is the number of flags in the category, so it differs from one to the next:
// category 5 yields three (19, 36, 104) and category 4 yields 21.
std::span<const int32_t> OptionCategoryFlags(int c)
{
    CheckRange(c, 1, kOptionCategoriesCount, "categoría");
    return Built().rows[c - 1];
}

// Takes the element's number, not its code; the two agree only up to 11. Number 12 returns "Número
// factura", whose code is 21. To start from a code, use FindInvoiceElement.
const InvoiceElement& InvoiceElementAt(int k)
{
    CheckRange(k, 1, kInvoiceElementsCount, "elemento");
    return InvoiceElements[k - 1];
}

// Asks for the range that holds just this code, which contains one element or none. Code 21 gives
// element 12; code 12 lies in the gap after the first section and gives nullptr. No number throws
// here, so callers have to test the pointer. A non-null result points into the static table and
// must not be freed.
const InvoiceElement* FindInvoiceElement(int code)
{
    const auto found = InvoiceElementsInCodes(code, code);
    return found.empty() ? nullptr : found.data();
}

// Both limits are inclusive and need not be codes in use: 71..90 runs from element 56 (code 71) to
// element 61 (code 76). The limits are not range-checked; a range without elements, or one with
// first greater than last, gives an empty span.
std::span<const InvoiceElement> InvoiceElementsInCodes(int first, int last)
{
    // Skips the codes below first; if all of them are lower, begin reaches the end and the result
    // is empty.
    auto begin = InvoiceElements.begin();
    while (begin != InvoiceElements.end() && begin->code < first) ++begin;
    // Continues from begin rather than from the start, so end can never lie before it, even with
    // reversed limits. The ascending codes allow it to stop at the first one above last.
    auto end = begin;
    while (end != InvoiceElements.end() && end->code <= last) ++end;
    return {begin, end};
}

// Role 0 is accepted here and returns "None", so a stored colour without a role can be named too;
// the upper limit is 53.
std::string_view ColorRoleName(int r)
{
    CheckRange(r, 0, kColorRoleTexts - 1, "color");
    return ColorRoles[r];
}

// Skipping "None" shifts the positions: index i of the returned span is role i + 1, so a caller
// that turns a list position into a role number must add 1.
std::span<const std::string_view> ColorRoleNames() { return std::span<const std::string_view>(ColorRoles).subspan(1); }
