// The configuration catalogues: where the flags live, the element codes, the categories and every
// text as the catalogues give it, checked in code page 850.
#include "frontoffice/config/catalogues.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "frontoffice/client/records/gendat.h"
#include "libraries/settings/codepage.h"

namespace {

// Checks the configuration catalogues against expected values written out here: flag positions,
// element codes, category lists and texts. The three tables of code page 850 texts serve the
// conversion test near the end, which walks each of them in step with its catalogue. The other
// tests use small case lists picked at the edges of a range or section, or loop over every number
// a catalogue has. Each test reads the catalogues through their accessors and builds its own data,
// so the tests share no changing state and can run in any order.
struct ElementCase {
    const char* text;
    // The element's code, which differs from its position from the twelfth entry on.
    int code;
};

// The flag and category texts, entries 1..133, in code page 850 (octal escapes).
constexpr const char* kFlagTexts850[] = {
    "No descontar cupos",                     // 1
    "Permitir factura parcial",               // 2
    "Visualizar ocupadas",                    // 3
    "Extras al principal",                    // 4
    "Cabecera factura",                       // 5
    "Operador obligatorio",                   // 6
    "Entrada PC con almuerzo",                // 7
    "No incluir extras al cr\202dito",        // 8
    "Habilitar tarifas",                      // 9
    "Intermediarios",                         // 10
    "Cartas de pago sin clave",               // 11
    "Combinar conceptos factura",             // 12
    "Indicar hab limpia / sucia",             // 13
    "M\243ltiples documentos",                // 14
    "Rack hist\242rico",                      // 15
    "Pre-asignaci\242n",                      // 16
    "Principal autom\240tica",                // 17
    "Salones",                                // 18
    "Cambio lencer\241a",                     // 19
    "No descontar bloqueos de libres",        // 20
    "Pre-asignaci\242n obligatoria",          // 21
    "Comisi\242n variable",                   // 22
    "Ocupaci\242n multiple",                  // 23
    "Modificar gratuidades",                  // 24
    "Serv. incluidos",                        // 25
    "Aloj y desayuno",                        // 26
    "Cambio de fecha manual",                 // 27
    "No cambiar estado estancias",            // 28
    "No mostrar hab. sucias en disp.",        // 29
    "Introducir series",                      // 30
    "Mostrar salidas anuladas",               // 31
    "Se\244alar VIP",                         // 32
    "Operador con clave",                     // 33
    "Indicar descuadre asignaci\242n",        // 34
    "Multiples extras",                       // 35
    "Control limpieza",                       // 36
    "Facturas de prepagos",                   // 37
    "Conceptos de extras ordenados",          // 38
    "Facturas con operador",                  // 39
    "Colores por habitaci\242n",              // 40
    "Libro de caja",                          // 41
    "Restaurante separado",                   // 42
    "Conexi\242n datafono",                   // 43
    "Factura parcial cr\202dito",             // 44
    "Entrada / salida en rack",               // 45
    "Facturas de empresas",                   // 46
    "Memo en redodids",                       // 47
    "Facturas en caja",                       // 48
    "Act. procedencia",                       // 49
    "Act. tipo cliente",                      // 50
    "Hab. con nombre",                        // 51
    "Visualizar intermediario",               // 52
    "Facturas por pantalla",                  // 53
    "Usar cupos",                             // 54
    "Visualizar tarifa",                      // 55
    "Mostrar cupos disp.",                    // 56
    "Colores res. sin conf.",                 // 57
    "Desayunos de paso",                      // 58
    "Cenas de paso",                          // 59
    "Ident. operador \243nica",               // 60
    "Roominglist",                            // 61
    "Gratuidades desde max. cap.",            // 62
    "T\202cnico obligatorio",                 // 63
    "Listas de correo",                       // 64
    "Comb. admisi\242n - entrada",            // 65
    "Control fact. recibidas",                // 66
    "Caracter\241sticas habitaciones",        // 67
    "Pre-asignar d\241a llegada",             // 68
    "No show",                                // 69
    "No ampliar pre-asignadas",               // 70
    "S\242lo hab. en planning",               // 71
    "Listados con clave",                     // 72
    "Listados por operador",                  // 73
    "Visualizar pre-asignados en rack",       // 74
    "Suprimir hab. en fact.",                 // 75
    "Localizador de agencia",                 // 76
    "NIF obligatorio en agencias",            // 77
    "NIF obligatorio en empresas",            // 78
    "Cuenta obligatoria en agencias",         // 79
    "Cuenta obligatoria en empresas",         // 80
    "Multiples sociedades",                   // 81
    "Proforma restaurante separada",          // 82
    "No permitir serv. incl.",                // 83
    "Precio con serv. en doc. admisi\242n",   // 84
    "Permitir full credit",                   // 85
    "MP con almuerzo entrada",                // 86
    "No facturas serie alt en caja",          // 87
    "No permitir sobrepasar cupo",            // 88
    "Conexi\242n TPV - Paso",                 // 89
    "Modificar cupo diario",                  // 90
    "Conexi\242n TPV - redodid",              // 91
    "Localizar por localizador",              // 92
    "Borrar redodids con extras",             // 93
    "Multiples agencias internas",            // 94
    "Sistema USALI",                          // 95
    "Desayunos separados",                    // 96
    "Caducar claves",                         // 97
    "Memo en clientes",                       // 98
    "Memo en empresas",                       // 99
    "Memo en agencias",                       // 100
    "Logging",                                // 101
    "Usar asistente",                         // 102
    "Visualizar empresa en entradas",         // 103
    "No checkin con esc\240ner",              // 104
    "Pedir bono para facturar",               // 105
    "Facturaci\242n cr\202dito masiva",       // 106
    "Facturaci\242n masiva por agencia",      // 107
    "No mod. fechas despu\202s de facturar",  // 108
    "Usar estancia m\241nima en pasarela",    // 109
    "Duplicar nombre en doc. factura",        // 110
    "Generar factura PDF autom\240tica",      // 111
    "Gr\240ficos en 2 dimensiones",           // 112
    "Colores de gr\240ficos continuos",       // 113
    "Usar agencias uso interno",              // 114
    "Estado inicial agencia contado",         // 115
    "Mod. agencia en redodid facturada",      // 116
    "Visualizar historial cliente",           // 117
    "Tarifa din\240mica",                     // 118
    "Intermediarios ordenados",               // 119
    "Rack",                                   // category 1
    "Pre-asignaci\242n",                      // category 2
    "Seguridad",                              // category 3
    "Facturaci\242n",                         // category 4
    "Gobernanta",                             // category 5
    "Introducir redodids - extras",           // category 6
    "Redodids",                               // category 7
    "Asignar habitaciones",                   // category 8
    "Libro de caja",                          // category 9
    "Cupos",                                  // category 10
    "Visualizaci\242n redodids",              // category 11
    "Clientes",                               // category 12
    "Estad\241sticas",                        // category 13
    "Varios",                                 // category 14
};

// The number in braces is the code, the one in the trailing comment the position. An octal escape
// takes three digits at most, so the one in the telephone entry ends before the f; a hex escape
// would run on, since f is a hex digit. The single hex escape, in the province entry, is followed
// by s, which is no hex digit, and gives the same byte as octal 241.
constexpr ElementCase kElements850[] = {
    {"Fecha", 1},                          // 1
    {"Cantidad", 2},                       // 2
    {"Concepto", 3},                       // 3
    {"Importe", 4},                        // 4
    {"Saldo", 5},                          // 5
    {"Abonos", 6},                         // 6
    {"Cargos", 7},                         // 7
    {"Importe euro", 8},                   // 8
    {"D\241as", 9},                        // 9
    {"Precio", 10},                        // 10
    {"Signo 'x'", 11},                     // 11
    {"N\243mero factura", 21},             // 12
    {"N\243mero agencia", 22},             // 13
    {"Nombre agencia", 23},                // 14
    {"Direcci\242n agencia", 24},          // 15
    {"Cod. postal agencia", 25},           // 16
    {"Ciudad agencia", 26},                // 17
    {"Prov / pa\xA1s agencia", 27},        // 18
    {"Habitaci\242n", 28},                 // 19
    {"N\247 personas", 29},                // 20
    {"N\247 gratis", 30},                  // 21
    {"Fecha factura", 31},                 // 22
    {"Bono", 32},                          // 23
    {"CIF/DNI", 33},                       // 24
    {"Nombre grupo / cliente", 34},        // 25
    {"Fecha entrada", 35},                 // 26
    {"Fecha salida", 36},                  // 27
    {"Nacionalidad", 37},                  // 28
    {"Nombre hotel", 38},                  // 29
    {"Nombre fiscal hotel", 39},           // 30
    {"C.I.F. hotel", 40},                  // 31
    {"Direcci\242n hotel", 41},            // 32
    {"Cod. postal hotel", 42},             // 33
    {"Poblaci\242n hotel", 43},            // 34
    {"Provincia hotel", 44},               // 35
    {"Tel\202fono hotel", 45},             // 36
    {"Fax hotel", 46},                     // 37
    {"e-mail hotel", 47},                  // 38
    {"Indicador pagador", 48},             // 39
    {"Localizador", 49},                   // 40
    {"R.E.A.T", 51},                       // 41
    {"Ins. Reg. Merc. 1", 52},             // 42
    {"Ins. Reg. Merc. 2", 53},             // 43
    {"P\240gina web hotel", 54},           // 44
    {"Fecha / hora", 55},                  // 45
    {"N\247 copia", 56},                   // 46
    {"Total base", 57},                    // 47
    {"Total I.V.A.", 58},                  // 48
    {"Base Comisi\242n", 59},              // 49
    {"Comisi\242n", 60},                   // 50
    {"Total", 61},                         // 51
    {"Operador", 62},                      // 52
    {"Base", 63},                          // 53
    {"Porc. I.V.A.", 64},                  // 54
    {"Cuota I.V.A.", 65},                  // 55
    {"Cabeceras", 71},                     // 56
    {"Detalles", 72},                      // 57
    {"Salto", 73},                         // 58
    {"Pie", 74},                           // 59
    {"Copias", 75},                        // 60
    {"Ajuste tama\244o font", 76},         // 61
    {"Fecha - hora autorizaci\242n", 91},  // 62
    {"N\247 autorizaci\242n", 92},         // 63
    {"N\247 de tarjeta", 93},              // 64
    {"Fecha de caducidad", 94},            // 65
    {"N\247 operaci\242n PayLink", 95},    // 66
    {"N\247 operaci\242n sistema", 96},    // 67
    {"N\247 de comercio", 97},             // 68
};

// Here the index is the role number itself, counted from 0, whereas the other two tables are
// counted from 1 and read at number - 1. The array has 54 entries for roles 0 to 53.
constexpr const char* kColorTexts850[] = {
    "None",                                   // 0
    "Color 1 habitaciones",                   // 1
    "Color 2 habitaciones",                   // 2
    "Color 3 habitaciones",                   // 3
    "Color 4 habitaciones",                   // 4
    "Color 5 habitaciones",                   // 5
    "Color 6 habitaciones",                   // 6
    "Color 7 habitaciones",                   // 7
    "Color 8 habitaciones",                   // 8
    "Color 9 habitaciones",                   // 9
    "Color 10 habitaciones",                  // 10
    "Tarifa normal",                          // 11
    "Tarifa baja",                            // 12
    "Tarifa alta",                            // 13
    "Tarifa promoci\242n",                    // 14
    "D\241as especiales",                     // 15
    "Textos normales",                        // 16
    "Overbooking",                            // 17
    "Llamada de cabina",                      // 18
    "Redodids anuladas",                      // 19
    "Redodids con prepago",                   // 20
    "Redodids VIP",                           // 21
    "Diferencia asignaci\242n",               // 22
    "Salon deshabilitada",                    // 23
    "Hab. limpia en rack",                    // 24
    "Hab. sucia en el rack",                  // 25
    "Color 1 planning",                       // 26
    "Color 2 planning",                       // 27
    "Redodid actual en planning",             // 28
    "Planning en el rack",                    // 29
    "Entradas en el rack",                    // 30
    "Estancias en el rack",                   // 31
    "Salidas en el rack",                     // 32
    "Check-in salones",                       // 33
    "Check-out salones",                      // 34
    "Cupos activos",                          // 35
    "Redodids sin confirmar",                 // 36
    "Sin confirmar 1 planning",               // 37
    "Sin confirmar 2 planning",               // 38
    "Marca de cupo en redodids",              // 39
    "Marca de confirmaci\242n",               // 40
    "Redodid No Show",                        // 41
    "Habitaci\242n bloqueada",                // 42
    "Redodids internet",                      // 43
    "Solicitud precio internet",              // 44
    "Error redodid internet",                 // 45
    "Campos obligatorios rellenos",           // 46
    "Campos obligatorios vac\241os",          // 47
    "Cambio de hab. en el rack",              // 48
    "Hab. pre-asignada en el rack",           // 49
    "Redodids internet sin autorizaci\242n",  // 50
    "Habitaci\242n libre en el rack",         // 51
    "Facturas pendiente",                     // 52
    "Talon pendiente de adjudicar",           // 53
};

}  // namespace

// Pins the byte offset and mask of chosen flags. Settings already stored depend on these
// positions, so a change to the catalogue that shifts one would make old data read as different
// flags.
TEST(ConfigCatalogues, FlagsLiveWhereTheOptionAccessorsStoreThem)
{
    struct Case {
        int flag;
        std::size_t offset;
        uint8_t mask;
    };
    // From flag 5 on the expected places follow one rule: offset 229 + (n - 5) % 20 and mask 1 <<
    // (n - 5) / 20. Flag 104 gives 99, so 229 + 19 = 248 with mask 1 << 4 = 16; flag 119 gives
    // 114, so 229 + 14 = 243 with mask 1 << 5 = 32.
    constexpr Case kCases[] = {
        {1, 221, 0xFF}, {2, 222, 0xFF}, {3, 223, 0xFF}, {4, 228, 0xFF},  // whole bytes, 224..227 skipped
        {5, 229, 1},    {24, 248, 1},   {25, 229, 2},   {105, 229, 32},  // a new bit plane every 20 flags
        {104, 248, 16}, {119, 243, 32},                                  // the last plane stops at 243
    };
    for (const Case& c : kCases) {
        // Adds the flag number to the message of a failed check inside the loop, which would
        // otherwise name only the line.
        SCOPED_TRACE("flag " + std::to_string(c.flag));
        const OpcionPos p = OptionFlag(c.flag).position;
        EXPECT_EQ(p.offset, c.offset);
        EXPECT_EQ(p.mask, c.mask);
    }
    // Bytes 244..248 end before the sixth plane: none of them carries bit value 32.
    for (int n = 1; n <= kOpcionesCount; ++n) {
        // Flags 5 to 119 are 115 in number: five full planes of 20 and 15 places of the sixth. The
        // five places left over are the bytes tested here.
        const OpcionPos p = OptionFlag(n).position;
        if (p.offset >= 244 && p.offset <= 248) { EXPECT_NE(p.mask, 32) << "flag " << n; }
    }
}

// Sets each flag alone and reads back all of them, 119 times 119 checks. The bit is written
// through the catalogue's position and read through OpcionEnRecord by number, so the test fails
// both when two flags overlap and when the two ways of finding a flag disagree.
TEST(ConfigCatalogues, EachFlagHasAPlaceOfItsOwnInTheGeneralData)
{
    // Ticking a flag through its entry turns on that flag and no other.
    for (int n = 1; n <= kOpcionesCount; ++n) {
        SCOPED_TRACE("flag " + std::to_string(n));
        GD_RECORD gd;
        // The record is cleared for every flag; a bit left from the round before would make an
        // earlier flag read as on.
        std::memset(&gd, 0, sizeof gd);
        const OpcionPos p = OptionFlag(n).position;
        // The offset counts bytes from the start of the record, hence the byte pointer. The mask
        // is or-ed in because flags share bytes: 5 and 25 both lie at 229, with masks 1 and 2, and
        // setting one must leave the other off.
        reinterpret_cast<uint8_t*>(&gd)[p.offset] |= p.mask;
        for (int m = 1; m <= kOpcionesCount; ++m) EXPECT_EQ(OpcionEnRecord(gd, m), m == n) << "flag " << m;
    }
}

// Positions run without a break from 1 to 68, while codes jump between sections. The distance from
// position to code is 0 for positions 1 to 11, 9 for 12 to 40, 10 for 41 to 55, 15 for 56 to 61
// and 29 for 62 to 68.
TEST(ConfigCatalogues, ElementCodesFollowFromTheirPositions)
{
    // Each pair is a position and its code. Both ends of a section are listed, so an element
    // inserted or removed within one shows up at its far end.
    constexpr int kCases[][2] = {
        {1, 1},   {11, 11}, {12, 21}, {40, 49}, {41, 51},  // first and last of each section
        {55, 65}, {56, 71}, {61, 76}, {62, 91}, {68, 97},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("element " + std::to_string(c[0]));
        // The braces allow only a conversion that cannot lose a value, so the code is compared as
        // a plain number.
        EXPECT_EQ(int{InvoiceElementAt(c[0]).code}, c[1]);
        // Compares addresses, not contents: the search by code must return the catalogue's own
        // entry, the same object that the position gives.
        EXPECT_EQ(FindInvoiceElement(c[1]), &InvoiceElementAt(c[0]));
    }
    EXPECT_EQ(InvoiceElementAt(11).text, "Signo 'x'");
    // These codes lie in the gaps, mostly right beside a section: 12 and 20 between the first two,
    // 50 after the second, 66 and 70, 77 and 90, then 98 and 110 past the last. 0 and 255 are far
    // outside. A free code gives a null pointer, not an exception, unlike a position out of range.
    for (int code : {0, 12, 20, 50, 66, 70, 77, 90, 98, 110, 255}) {
        SCOPED_TRACE("free code " + std::to_string(code));
        EXPECT_EQ(FindInvoiceElement(code), nullptr);
    }
}

// Asks for elements by code range and expects each range to return one whole section, in code
// order.
TEST(ConfigCatalogues, TheLayoutPageGroupsHoldTheirSectionsInOrder)
{
    struct Case {
        int first, last;
        std::size_t count;
        const char* firstText;
    };
    // The ranges are wider than the codes in use: 21 to 50 holds 29 elements, with codes 21 to 49.
    // The last column is the text of the first element, in UTF-8 like the catalogue.
    constexpr Case kCases[] = {
        {1, 20, 11, "Fecha"},
        {21, 50, 29, "Número factura"},
        {51, 70, 15, "R.E.A.T"},
        {71, 90, 6, "Cabeceras"},
        {91, 110, 7, "Fecha - hora autorización"},
    };
    std::size_t total = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE("codes " + std::to_string(c.first) + ".." + std::to_string(c.last));
        const auto group = InvoiceElementsInCodes(c.first, c.last);
        // An ASSERT, because front and back below are undefined on an empty group; a wrong count
        // ends the test here.
        ASSERT_EQ(group.size(), c.count);
        EXPECT_EQ(group.front().text, c.firstText);
        EXPECT_EQ(group.front().code, c.first);
        // With first = 21 and count = 29 the last code must be 21 + 29 - 1 = 49.
        EXPECT_EQ(group.back().code, c.first + static_cast<int>(c.count) - 1);  // consecutive codes
        total += group.size();
    }
    // The ranges do not overlap, and 11 + 29 + 15 + 6 + 7 = 68, so no element is left out of the
    // five groups.
    EXPECT_EQ(total, static_cast<std::size_t>(kInvoiceElementsCount));
}

// Checks the relation from both sides: each flag in a category's list must name that category as
// its own, and each flag must turn up in the lists exactly once.
TEST(ConfigCatalogues, EveryFlagLiesInExactlyOneCategory)
{
    // A multiset keeps duplicates, so a flag listed twice gives a count of 2; a plain set would
    // hide it.
    std::multiset<int> listed;
    for (int c = 1; c <= kOptionCategoriesCount; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        for (int32_t f : OptionCategoryFlags(c)) {
            listed.insert(f);
            EXPECT_EQ(OptionFlag(f).category, c) << "flag " << f;
        }
    }
    for (int n = 1; n <= kOpcionesCount; ++n) EXPECT_EQ(listed.count(n), 1u) << "flag " << n;
    // With every flag from 1 to 119 found once, an equal total shows that the lists hold no
    // further numbers.
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(kOpcionesCount));

    EXPECT_EQ(OptionCategoryName(4), "Facturación");
    // This category uses every place a category has, so one more flag in it would need
    // kOptionCategoryPlaces raised.
    EXPECT_EQ(OptionCategoryFlags(4).size(), static_cast<std::size_t>(kOptionCategoryPlaces));
    // "Varios" lists flag 50, so it has a check box; flag 52 is shown under "Visualización redodids" only.
    EXPECT_EQ(OptionFlag(50).category, 14);
    // Both flags have a text about who is shown or changed, but the category decides the page, not
    // the wording.
    EXPECT_EQ(OptionFlag(52).category, 11);
    // Rows keep the page's stacking order, not number order.
    EXPECT_EQ(OptionCategoryFlags(10).front(), 54);
    EXPECT_EQ(OptionCategoryFlags(11).back(), 119);
}

// Two texts occur both as a flag and as a category, so a text alone does not tell which entry is
// meant; code that looks entries up must go by number. Each name is also compared with its
// literal, so that changing both sides together is noticed too.
TEST(ConfigCatalogues, TwoCategoriesShareTheirNamesWithAFlag)
{
    EXPECT_EQ(OptionCategoryName(2), OptionFlag(16).name);
    EXPECT_EQ(OptionCategoryName(2), "Pre-asignación");
    EXPECT_EQ(OptionCategoryName(9), OptionFlag(41).name);
    EXPECT_EQ(OptionCategoryName(9), "Libro de caja");
}

// The list for the page leaves out role 0, so its indexes are one behind the role numbers: index 0
// is role 1 and index 52 is role 53. A selection on the page has to add 1 to get the role.
TEST(ConfigCatalogues, TheColourPageListsRolesOneToFiftyThreeWithoutNone)
{
    EXPECT_EQ(ColorRoleName(0), "None");
    const auto listed = ColorRoleNames();
    // An ASSERT again, since the next two lines read the first and last entry.
    ASSERT_EQ(listed.size(), 53u);
    EXPECT_EQ(listed.front(), "Color 1 habitaciones");
    EXPECT_EQ(listed.back(), "Talon pendiente de adjudicar");
    // Compares the whole list with the single lookups, so an entry out of place in the middle is
    // found as well as one at either end.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_NE(listed[i], "None");
        EXPECT_EQ(listed[i], ColorRoleName(static_cast<int>(i) + 1));
    }
}

TEST(ConfigCatalogues, EveryTextIsTheCataloguesInCodePage850)
{
    // The expected texts are written in code page 850 bytes; each must convert to the catalogue's
    // UTF-8 text and back to the same bytes, so no character is lost on the way.
    const auto check = [](std::string_view utf8, const char* cp850) {
        // Both directions are needed. A character that code page 850 lacks would be lost on the
        // way out, and a wrong byte in a table would be noticed on the way in. Lengths differ
        // between the two forms: the text of flag 14 begins with a word of 9 bytes in code page
        // 850 and 10 in UTF-8, as its accented u takes two.
        EXPECT_EQ(Cp850ToUtf8(cp850), utf8);
        EXPECT_EQ(Utf8ToCp850(utf8), cp850);
    };
    // The sizes must agree before the loop, which indexes both arrays by the same number and would
    // otherwise read past the shorter one. The same guard stands before the two loops below.
    ASSERT_EQ(std::size(kFlagTexts850), static_cast<std::size_t>(kOptionTexts));
    for (int n = 1; n <= kOptionTexts; ++n) {
        SCOPED_TRACE("option text " + std::to_string(n));
        check(OptionFlags[n - 1], kFlagTexts850[n - 1]);
        // The first 119 texts are flag names and the 14 after them category names, so text 120 is
        // category 1 and text 133 is category 14. This ties the accessors to the array as well as
        // to the expected bytes.
        if (n <= kOpcionesCount) EXPECT_EQ(OptionFlag(n).name, OptionFlags[n - 1]);
        else EXPECT_EQ(OptionCategoryName(n - kOpcionesCount), OptionFlags[n - 1]);
    }
    ASSERT_EQ(std::size(kElements850), static_cast<std::size_t>(kInvoiceElementsCount));
    for (int k = 1; k <= kInvoiceElementsCount; ++k) {
        SCOPED_TRACE("element " + std::to_string(k));
        check(InvoiceElementAt(k).text, kElements850[k - 1].text);
        // The codes are compared here for every element, where the test of positions and codes
        // takes only the ends of the sections.
        EXPECT_EQ(int{InvoiceElementAt(k).code}, kElements850[k - 1].code);
    }
    ASSERT_EQ(std::size(kColorTexts850), static_cast<std::size_t>(kColorRoleTexts));
    // Starts at 0 and stops before the count, because role 0 has a text too; the loops above run
    // from 1 up to and including theirs.
    for (int r = 0; r < kColorRoleTexts; ++r) {
        SCOPED_TRACE("colour role " + std::to_string(r));
        check(ColorRoleName(r), kColorTexts850[r]);
    }
}

// Fixes what callers may rely on: a number outside its range throws std::out_of_range instead of
// giving an empty text or a neighbouring entry.
TEST(ConfigCatalogues, NumbersOutsideTheirRangesAreProgrammingErrors)
{
    // The calls are wrapped so that each one runs inside EXPECT_THROW and not while the array is
    // built. Each number is the nearest one outside its range: 0 and 120 for flags, 0 and 15 for
    // categories, 0 and 69 for elements. Colour roles start at 0, so theirs are -1 and 54. The two
    // category calls go to different functions, one at each end.
    const std::function<void()> kCalls[] = {
        [] { (void)OptionFlag(0); },         [] { (void)OptionFlag(kOpcionesCount + 1); },
        [] { (void)OptionCategoryName(0); }, [] { (void)OptionCategoryFlags(kOptionCategoriesCount + 1); },
        [] { (void)InvoiceElementAt(0); },   [] { (void)InvoiceElementAt(kInvoiceElementsCount + 1); },
        [] { (void)ColorRoleName(-1); },     [] { (void)ColorRoleName(kColorRoleTexts); },
    };
    for (std::size_t i = 0; i < std::size(kCalls); ++i) {
        // The index is the only clue to which call failed, counting from 0 along the rows: call 3
        // is the one to OptionCategoryFlags.
        SCOPED_TRACE("call " + std::to_string(i));
        // Another type of exception fails the check just as none does, and the loop then goes on
        // with the remaining calls.
        EXPECT_THROW(kCalls[i](), std::out_of_range);
    }
}
