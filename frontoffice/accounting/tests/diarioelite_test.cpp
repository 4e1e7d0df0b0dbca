// The Contaplus Elite journal file of the three versions, written through the export's dispatch and
// compared byte for byte with records built from the layout's column table and version tails.
#include "frontoffice/accounting/diarioelite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "diariotest.h"

namespace {

// Twelve blanks and "0.00" make exactly 16 characters, so the text placed at column 39 ends at 54,
// just before the concept at 55. A longer text would run into the next field, and a shorter one
// would shift the digits.
const std::string kCero16 = "            0.00";

// A record of `programa` from the columns of its line, with the fixed columns and the version's tail.
std::string Elite(int programa, Textos campos)
{
    campos.insert(campos.end(), {{39, kCero16},
                                 {80, kCero16},
                                 {104, kCero16},
                                 {125, " 0.00"},
                                 {150, "     0"},
                                 {156, "0"},
                                 {157, "     0"},
                                 {163, "        0.000000"},
                                 {179, kCero16},
                                 {195, kCero16},
                                 {222, kCero16},
                                 {238, "2"},
                                 {287, "F"},
                                 {299, "       0"},
                                 {307, kCero16},
                                 {323, kCero16},
                                 {339, "F"}});
    // Merges the caller's columns with the fixed ones in ascending order. The tails are added
    // after the sort and need no second one, because they start at 348 or later, past the last
    // fixed column, 339.
    std::stable_sort(campos.begin(), campos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t longitud = 0;
    // The versions share the columns up to 339 and part from 348 on, where 13 and 14 have an "E"
    // that 18 lacks. Another `programa` would leave `longitud` at 0, so a new version needs a case
    // with both its tail and its length.
    switch (programa) {
    case 13: campos.insert(campos.end(), {{348, "E"}}), longitud = 350; break;
    case 14: campos.insert(campos.end(), {{348, "E"}, {349, "F"}, {355, "0"}}), longitud = 357; break;
    case 18: campos.insert(campos.end(), {{349, "F"}, {355, "0"}, {356, "F"}, {369, "F"}}), longitud = 387; break;
    }
    return Columnas(longitud, campos);
}

}  // namespace

// Both entries give their lines out of account order, and the expected file has them by account
// within the entry: 4300000001 before 4770000021, then 4770000007 before 5700000000.
TEST_F(DiarioTest, EachEliteVersionWritesItsRecordLengthAndTail)
{
    // The record's number, F2600042, differs on purpose from the document of the lines, A42: the
    // first belongs at column 130 and the second at 27, so swapping the two sources would show.
    ASIENTO_RECORD factura{};
    factura.Tipo = 'E';
    factura.NumFactura.SetTextCut("F2600042");
    const std::vector<EntradaDiario> entradas = {
        {{{.Fecha = Day(31, 12, 1999),
           .Cuenta = "4770000021",
           .Asiento = 9,
           .Codigo = "85",
           .Concepto = "IVA",
           .Haber = 2100,
           .Base = 10000,
           .PorcIva = 21,
           .Numero = 42,
           .Documento = "A42"},
          {.Fecha = Day(31, 12, 1999),
           .Cuenta = "4300000001",
           .Asiento = 9,
           .Codigo = "51",
           .Concepto = "Factura",
           .Debe = 12100,
           .Numero = 42,
           .Documento = "A42"}},
         &factura},
        // an accumulated entry: nothing from a record
        {{{.Fecha = Day(1, 2, 2005), .Cuenta = "5700000000", .Asiento = 10, .Codigo = "51", .Concepto = "Caja", .Debe = 700},
          {.Fecha = Day(1, 2, 2005),
           .Cuenta = "4770000007",
           .Asiento = 10,
           .Codigo = "85",
           .Concepto = "IVA",
           .Haber = 700,
           .Base = 10000,
           .PorcIva = 7}}},
    };
    for (int programa : {13, 14, 18}) {
        SCOPED_TRACE(programa);
        // Amounts are held in hundredths: a Debe of 12100 becomes 121.00, right-aligned in the 12
        // columns from 243. Column 212 repeats the last character of F2600042. The second entry
        // has no text at 27, 130 and 212, but its missing number is still written, as a 0 in
        // column 103.
        const std::string esperado = Elite(programa, {{1, "     9"},
                                                      {7, "19991231"},
                                                      {15, "4300000001"},
                                                      {27, "A42"},
                                                      {55, "Factura"},
                                                      {98, "    42"},
                                                      {120, " 0.00"},
                                                      {130, "F2600042"},
                                                      {212, "2"},
                                                      {243, "      121.00"},
                                                      {259, "        0.00"},
                                                      {275, "        0.00"}}) +
                                     Elite(programa, {{1, "     9"},
                                                      {7, "19991231"},
                                                      {15, "4770000021"},
                                                      {27, "A42"},
                                                      {55, "IVA"},
                                                      {98, "    42"},
                                                      {120, "21.00"},
                                                      {130, "F2600042"},
                                                      {212, "2"},
                                                      {243, "        0.00"},
                                                      {259, "       21.00"},
                                                      {275, "      100.00"}}) +
                                     Elite(programa, {{1, "    10"},
                                                      {7, "20050201"},
                                                      {15, "4770000007"},
                                                      {55, "IVA"},
                                                      {98, "     0"},
                                                      {120, " 7.00"},
                                                      {243, "        0.00"},
                                                      {259, "        7.00"},
                                                      {275, "      100.00"}}) +
                                     Elite(programa, {{1, "    10"},
                                                      {7, "20050201"},
                                                      {15, "5700000000"},
                                                      {55, "Caja"},
                                                      {98, "     0"},
                                                      {120, " 0.00"},
                                                      {243, "        7.00"},
                                                      {259, "        0.00"},
                                                      {275, "        0.00"}});
        // The four records are compared as one string, so a stray byte between them or after the
        // last one fails too.
        EXPECT_EQ(Exportar(programa, entradas), esperado);
    }
}

TEST(RegistroContaPlusElite, OnlyADocumentOfEightCharactersGivesItsLastAtColumn212)
{
    struct Caso {
        const char* documento;
        const char* columna212;
    };
    // The lengths are 7, 8, 9 and 0. The nine-character number shows that it is not cut to eight
    // first: F26000421 would then give the 2 of its eighth character instead of a blank.
    const Caso casos[] = {{"F260004", " "}, {"F2600042", "2"}, {"F26000421", " "}, {"", " "}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.documento);
        ASIENTO_RECORD a{};
        a.NumFactura.SetTextCut(c.documento);
        // `substr` counts from 0, so offset 211 is column 212.
        EXPECT_EQ(RegistroContaPlusElite(Linea({.Debe = 1}), &a, 14).substr(211, 1), c.columna212);
    }
}

TEST(RegistroContaPlusElite, ANumberOfMoreThanSixDigitsIsOverwrittenAtColumn104)
{
    // The number starts at column 98, so its seventh digit falls on 104, where the zero amount is
    // written over it: the 7 of 1234567 is lost and 123456 remains. The largest number that
    // arrives whole is therefore 999999. The null record stands for an accumulated entry.
    const std::string r = RegistroContaPlusElite(Linea({.Debe = 1, .Numero = 1234567}), nullptr, 18);
    EXPECT_EQ(r.substr(97, 6), "123456");
    EXPECT_EQ(r.substr(103, 16), kCero16);
}

TEST(RegistroContaPlusElite, AnotherProgramGetsNoRecord)
{
    // 8 is none of the three versions, and the result is an empty string rather than a record
    // without its tail.
    EXPECT_EQ(RegistroContaPlusElite(Linea({.Debe = 1}), nullptr, 8), "");
}
