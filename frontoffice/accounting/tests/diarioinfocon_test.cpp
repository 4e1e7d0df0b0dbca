// The journal files of Infocon and ContaPlus, written through the export's dispatch and compared
// byte for byte with records built from the layouts' column tables.
#include "frontoffice/accounting/diarioinfocon.h"

#include <gtest/gtest.h>

#include <string>

#include "diariotest.h"

namespace {

// Both posting days differ from the invoice's own date, 13 December, so the posting date at column
// 16 cannot be mistaken for the invoice date at 37.
const uint16_t kDia1 = Day(14, 12, 2026);
const uint16_t kDia2 = Day(15, 12, 2026);

// An issued invoice with its entry record: the holder's debit, the VAT quota and two bases (one
// exempt).
ASIENTO_RECORD FacturaInfocon()
{
    ASIENTO_RECORD a{};
    a.Tipo = 'E';
    a.Fecha = Day(13, 12, 2026);
    a.NumFactura.SetTextCut("F2600042");
    a.Nif.SetTextCut("B12345678");
    a.CuentaTitular.SetTextCut("4300000001");
    a.Nombre.SetTextCut("Viajes Sol");
    return a;
}

}  // namespace

TEST_F(DiarioTest, InfoconNumbersTheLinesOfEachEntryAndMarksOnlyTheHoldersDebit)
{
    // In code page 850 the Ñ is the single byte A5, so the name fills columns 1 to 5 and the entry
    // number can start at 6. In UTF-8 the same name has six bytes and would reach into column 6.
    usuario_ = "MUÑOZ";  // reaches the file in code page 850
    const ASIENTO_RECORD factura = FacturaInfocon();
    const std::vector<EntradaDiario> entradas = {
        {{{.Fecha = kDia1,
           .Cuenta = "7000000001",
           .Asiento = 5,
           .Codigo = "B",
           .Concepto = "Ventas",
           .Haber = 10000,
           .PorcIva = 21},
          {.Fecha = kDia1, .Cuenta = "4300000001", .Asiento = 5, .Codigo = "T", .Concepto = "Factura", .Debe = 12600},
          {.Fecha = kDia1, .Cuenta = "4770000021", .Asiento = 5, .Codigo = "I", .Concepto = "IVA", .Haber = 2100, .PorcIva = 21},
          {.Fecha = kDia1, .Cuenta = "7050000000", .Asiento = 5, .Codigo = "B", .Concepto = "Exento", .Haber = 500}},
         &factura},
        // an accumulated entry: no entry record; a credit on the holder's account
        {{{.Fecha = kDia2, .Cuenta = "5700000000", .Asiento = 6, .Codigo = " ", .Concepto = "Caja", .Debe = 500},
          {.Fecha = kDia2, .Cuenta = "4300000001", .Asiento = 6, .Codigo = "T", .Concepto = "Cobro", .Haber = 500}}},
    };
    // Gives the column list and not a finished record, so that the invoice lines can still add
    // their own columns. The amount is eleven digits and a sign, without decimal point: 126.00 is
    // 00000012600+. Credits carry the + as well; the side is told by the D or H at column 99.
    const auto registro = [](const char* asiento, const char* linea, const char* fecha, const char* concepto, const char* cuenta,
                             const char* importe, const char* lado, const char* codigo) {
        return Textos{{1, "MU\xA5OZ"}, {6, asiento},  {12, linea}, {16, fecha},   {43, "0"},  {45, concepto},
                      {75, cuenta},    {87, importe}, {99, lado},  {100, codigo}, {189, "N"}, {204, "000 00"}};
    };
    // the invoice: its document, date and kind on every line; the holder's debit marked
    const auto deFactura = [](Textos campos, const Textos& mas) {
        // These columns go in unsorted, 22 after 204, so the record depends on `Columnas` placing
        // each text by its column number. `campos` is a copy, which leaves the caller's list as it
        // was.
        campos.insert(campos.end(), {{22, "F2600042"}, {37, "261213"}, {44, "E"}});
        campos.insert(campos.end(), mas.begin(), mas.end());
        return Columnas(211, campos);
    };
    std::string esperado;
    // Only this line gets the X at 103 together with the holder's name and tax number. It has no
    // percentage at 101, where the quota and the bases below have theirs.
    esperado += deFactura(registro("000005", "0001", "261214", "Factura", "4300000001", "00000012600+", "D", "T"),
                          {{103, "X"}, {137, "Viajes Sol"}, {177, "B12345678"}});
    esperado += deFactura(registro("000005", "0002", "261214", "IVA", "4770000021", "00000002100+", "H", "I"), {{101, "21"}});
    esperado += deFactura(registro("000005", "0003", "261214", "Ventas", "7000000001", "00000010000+", "H", "B"), {{101, "21"}});
    // The line was given with code B and no percentage, and goes out as E with 00. The other base,
    // at 21 %, keeps its B.
    esperado += deFactura(registro("000005", "0004", "261214", "Exento", "7050000000", "00000000500+", "H", "E"), {{101, "00"}});
    // the accumulated entry: its line numbers start again at 1, nothing from a record
    esperado += Columnas(211, registro("000006", "0001", "261215", "Cobro", "4300000001", "00000000500+", "H", "T"));
    esperado += Columnas(211, registro("000006", "0002", "261215", "Caja", "5700000000", "00000000500+", "D", " "));
    EXPECT_EQ(Exportar(7, entradas), esperado);
}

TEST(RegistroInfocon, AReceivedInvoiceMarksItsCreditsAndARecordWithoutKindLeavesItsColumnBlank)
{
    // `CuentaTitular` stays empty here, so the mark on the credit cannot come from comparing
    // accounts. For a received invoice the sides turn round: the credit with code T is marked and
    // the debit is not.
    ASIENTO_RECORD recibida{};
    recibida.Tipo = 'R';
    recibida.Nombre.SetTextCut("Proveedor");
    const APUNTE_RECORD credito = Linea({.Cuenta = "4000000001", .Codigo = "T", .Haber = 100});
    const APUNTE_RECORD debito = Linea({.Cuenta = "6000000001", .Codigo = "B", .Debe = 100});
    EXPECT_EQ(RegistroInfocon(credito, 1, &recibida, "").substr(102, 1), "X");
    EXPECT_EQ(RegistroInfocon(credito, 1, &recibida, "").substr(136, 9), "Proveedor");
    EXPECT_EQ(RegistroInfocon(debito, 1, &recibida, "").substr(102, 1), " ");
    // a zero-filled record (a received invoice's entry): no zero byte reaches the file
    const ASIENTO_RECORD vacio{};
    // The zero `Tipo` would put a zero byte at column 44, and a blank is expected instead. The
    // search covers the whole string, since `std::string` does not stop at a zero byte, and the
    // length stays 211 with an empty user too.
    const std::string r = RegistroInfocon(debito, 1, &vacio, "");
    EXPECT_EQ(r.size(), 211u);
    EXPECT_EQ(r.find('\0'), std::string::npos);
    EXPECT_EQ(r.substr(43, 1), " ");
}

TEST_F(DiarioTest, ContaPlusWritesFourDigitYearsAndPointDecimalAmounts)
{
    // One entry falls before 2000 and one after, so a wrong century would show. Only the first VAT
    // line has a `Serie`, which must reach column 212 of that line and leave it blank on the
    // others.
    const std::vector<EntradaDiario> entradas = {
        {{{.Fecha = Day(31, 12, 1999),
           .Cuenta = "4770000007",
           .Asiento = 7,
           .Codigo = "85",
           .Concepto = "IVA",
           .Haber = 700,
           .Base = 10000,
           .PorcIva = 7,
           .Numero = 42,
           .Documento = "F99000042",
           .Serie = "A"},
          {.Fecha = Day(31, 12, 1999),
           .Cuenta = "4300000001",
           .Asiento = 7,
           .Codigo = "51",
           .Concepto = "Factura",
           .Debe = 1234567,
           .Numero = 42,
           .Documento = "F99000042"}}},
        {{{.Fecha = Day(1, 2, 2005),
           .Cuenta = "4770000016",
           .Asiento = 8,
           .Codigo = "85",
           .Concepto = "IVA",
           .Haber = 1600,
           .Base = 10000,
           .PorcIva = 16},
          {.Fecha = Day(1, 2, 2005), .Cuenta = "5700000000", .Asiento = 8, .Codigo = "51", .Concepto = "Caja", .Debe = 1600}}},
    };
    const auto registro = [](const char* asiento, const char* fecha, const char* cuenta, const char* documento,
                             const char* concepto, const char* numero, const char* porcentaje, const char* serie,
                             const char* debe, const char* haber, const char* base) {
        // Only the visible end of several zero fields is listed, because the blanks before it add
        // nothing. The text at 234 covers columns 234 to 238; the Elite table holds the same
        // characters as the end of the zero amount from 222 and a separate "2" at 238.
        return Columnas(289, {{1, asiento},
                              {7, fecha},
                              {15, cuenta},
                              {27, documento},
                              {43, "        0.00"},
                              {55, concepto},
                              {84, "        0.00"},
                              {98, numero},
                              {108, "        0.00"},
                              {120, porcentaje},
                              {126, "0.00"},
                              {155, "00"},
                              {162, "0"},
                              {171, "0.000000"},
                              {191, "0.00"},
                              {207, "0.00"},
                              {212, serie},
                              {234, "0.002"},
                              {243, debe},
                              {259, haber},
                              {275, base},
                              {287, "F"}});
    };
    // The records follow account order within each entry, not the input's. 1234567 becomes
    // 12345.67 with no thousands separator, and an empty document leaves its columns blank.
    const std::string esperado = registro("     7", "19991231", "4300000001", "F99000042", "Factura", "    42", " 0.00", " ",
                                          "    12345.67", "        0.00", "        0.00") +
                                 registro("     7", "19991231", "4770000007", "F99000042", "IVA", "    42", " 7.00", "A",
                                          "        0.00", "        7.00", "      100.00") +
                                 registro("     8", "20050201", "4770000016", "", "IVA", "     0", "16.00", " ", "        0.00",
                                          "       16.00", "      100.00") +
                                 registro("     8", "20050201", "5700000000", "", "Caja", "     0", " 0.00", " ", "       16.00",
                                          "        0.00", "        0.00");
    EXPECT_EQ(Exportar(8, entradas), esperado);
}

// The amounts are the two ends of a 32-bit integer, so no other value needs more room. 2147483647
// gives eleven characters and one blank; offsets 242 and 258 are columns 243 and 259.
TEST(RegistroContaPlus, TheLargestAmountsKeepEveryDigitInTheirTwelveColumns)
{
    // "21.474.836,47" loses its thousands points; the largest negative amount takes all 12
    EXPECT_EQ(RegistroContaPlus(Linea({.Debe = 2147483647})).substr(242, 12), " 21474836.47");
    // The lowest value is written as a subtraction because 2147483648 does not fit in an `int`.
    // For the same reason its sign cannot be dropped by negating it in 32 bits.
    EXPECT_EQ(RegistroContaPlus(Linea({.Haber = -2147483647 - 1})).substr(258, 12), "-21474836.48");
}
