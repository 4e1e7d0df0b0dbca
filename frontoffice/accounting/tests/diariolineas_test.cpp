// The journal files of the own accounting, KS-CONTA, ContaWin and Director, written through the
// export's dispatch and compared byte for byte with records built from the layouts' field rules.
#include "frontoffice/accounting/diariolineas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diariotest.h"

namespace {

// The second date has a one-digit day and month, which shows that both are padded with a zero:
// 050127 or 05/01.
const uint16_t kLineasDia1 = Day(14, 12, 2026);
const uint16_t kLineasDia2 = Day(5, 1, 2027);

// Two entries: an invoice whose debit account has 12 characters, and a collection.
std::vector<EntradaDiario> DosAsientos()
{
    return {
        {{{.Fecha = kLineasDia1, .Cuenta = "7000000001", .Asiento = 1, .Codigo = "FE", .Concepto = "Ventas", .Haber = 12100},
          {.Fecha = kLineasDia1,
           .Cuenta = "430000000123",
           .Asiento = 1,
           .Codigo = "FE",
           .Concepto = "Factura A-1",
           .Debe = 12100,
           .Redodiddo = 7}}},
        {{{.Fecha = kLineasDia2, .Cuenta = "5700000000", .Asiento = 2, .Codigo = "PA", .Concepto = "Cobro", .Debe = 123456},
          {.Fecha = kLineasDia2, .Cuenta = "4300000001", .Asiento = 2, .Codigo = "PA", .Concepto = "Cobro", .Haber = 123456}}},
    };
}

// A 56-byte record of the own accounting, byte by byte: length-prefixed texts followed by zero
// bytes, integers least significant byte first.
std::string Propio(const char* fecha, const char* cuenta, uint16_t asiento, const char* concepto, int32_t debe, int32_t haber,
                   uint16_t redodiddo)
{
    // The zero fill supplies the bytes after each text. The offsets leave room for 6 characters of
    // date, 10 of account and 25 of concept, each behind its length byte; a longer text would
    // spill into the next field, as nothing here cuts it.
    std::string r(56, '\0');
    auto texto = [&](std::size_t en, const char* t) {
        r[en] = static_cast<char>(std::strlen(t));
        // Replaces as many characters as it writes, so the record keeps its 56 bytes.
        r.replace(en + 1, std::strlen(t), t);
    };
    auto entero = [&](std::size_t en, uint32_t v, int bytes) {
        // The lowest byte goes first whatever the machine's own order: 12100 is hexadecimal 2F44
        // and is stored as 44 2F 00 00.
        for (int i = 0; i < bytes; ++i) r[en + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    texto(0, fecha);
    texto(7, cuenta);
    entero(18, asiento, 2);
    texto(20, concepto);
    // The cast to unsigned keeps the bit pattern of a negative amount, and the shifts then work on
    // plain bits.
    entero(46, static_cast<uint32_t>(debe), 4);
    entero(50, static_cast<uint32_t>(haber), 4);
    entero(54, redodiddo, 2);
    return r;
}

// A Director line from its fields: account, date, code, document, amount, ten blanks, concept,
// the entry mark followed by four blanks, two blanks and CR LF.
std::string Director(const char* cuenta, const char* fecha, const char* codigo, const char* documento, const char* importe,
                     const char* concepto, const char* marca)
{
    return std::string(cuenta) + fecha + codigo + documento + importe + std::string(10, ' ') + concepto + marca + "    " +
           "  \r\n";
}

}  // namespace

TEST_F(DiarioTest, TheOwnAccountingGetsFiftySixByteRecordsWithTheAccountCutToTen)
{
    // 430000000123 loses its last two digits, and the amounts stay whole numbers of hundredths.
    // The 7 of `Redodiddo` appears in the first record and the other three have 0.
    const std::string esperado =
        Propio("261214", "4300000001", 1, "Factura A-1", 12100, 0, 7) + Propio("261214", "7000000001", 1, "Ventas", 0, 12100, 0) +
        Propio("270105", "4300000001", 2, "Cobro", 0, 123456, 0) + Propio("270105", "5700000000", 2, "Cobro", 123456, 0, 0);
    EXPECT_EQ(Exportar(1, DosAsientos()), esperado);
}

TEST_F(DiarioTest, KsContaQuotesItsTextsAndEndsTheFileWithOneEndByte)
{
    // Unlike the own accounting, this format keeps all 12 characters of the account. The amount
    // has no sign or decimals, since the D or H before it tells the side. The end byte comes once,
    // after the last entry, and not after each one.
    const std::string esperado = "\"141226\",\"FE\",\"000\",\"430000000123\",000,\"Factura A-1\",\"D\",12100\r\n"
                                 "\"141226\",\"FE\",\"000\",\"7000000001\",000,\"Ventas\",\"H\",12100\r\n"
                                 "\"050127\",\"PA\",\"000\",\"4300000001\",000,\"Cobro\",\"H\",123456\r\n"
                                 "\"050127\",\"PA\",\"000\",\"5700000000\",000,\"Cobro\",\"D\",123456\r\n"
                                 "\x1A";
    EXPECT_EQ(Exportar(2, DosAsientos()), esperado);
}

TEST_F(DiarioTest, ContaWinWritesSemicolonFieldsAndTheTwoThousandVersionSixMore)
{
    // The field before the amount is 1 for a debit and 2 for a credit, and the credit's amount is
    // negative as well. Amounts take a decimal comma and thousands points: 123456 is 1.234,56.
    const char* lineas[] = {"14/12/26;430000000123;;;1;1;Factura A-1;1;121,00", "14/12/26;7000000001;;;1;1;Ventas;2;-121,00",
                            "05/01/27;4300000001;;;1;2;Cobro;2;-1.234,56", "05/01/27;5700000000;;;1;2;Cobro;1;1.234,56"};
    std::string win32, win2000;
    // Both files come from the same four lines; program 5 differs only in the six empty fields
    // before the line break.
    for (const char* l : lineas) {
        win32 += std::string(l) + "\r\n";
        win2000 += std::string(l) + ";;;;;;\r\n";
    }
    EXPECT_EQ(Exportar(4, DosAsientos()), win32);
    EXPECT_EQ(Exportar(5, DosAsientos()), win2000);
}

TEST_F(DiarioTest, DirectorMarksTheLastLineOfEachEntryAndTakesTheDocumentFromTheConcept)
{
    // Accounts are filled with blanks up to this width but not cut to it: 4300000001 gets one
    // blank, while 430000000123 keeps its 12 characters and makes its line one longer.
    digitosCuenta_ = 11;
    const std::vector<EntradaDiario> entradas = {
        {{{.Fecha = kLineasDia1,
           .Cuenta = "4300000001",
           .Asiento = 1,
           .Codigo = " 1",
           .Concepto = "FACT. N.000123 Sol",
           .Debe = 12100},
          {.Fecha = kLineasDia1, .Cuenta = "4770000001", .Asiento = 1, .Codigo = " 1", .Concepto = "IVA", .Haber = 2100},
          {.Fecha = kLineasDia1, .Cuenta = "7000000001", .Asiento = 1, .Codigo = " 1", .Concepto = "Ventas", .Haber = 10000}}},
        {{{.Fecha = kLineasDia2, .Cuenta = "430000000123", .Asiento = 2, .Concepto = "Cobro", .Haber = 1234567},
          {.Fecha = kLineasDia2, .Cuenta = "5700000000", .Asiento = 2, .Concepto = "Cobro", .Debe = 1234567}}},
    };
    // The concept is cut to 14 characters, which drops " Sol" and leaves FACT. N.000123, whose six
    // digits are also the document. Concepts without such a number give six blanks. Credits are
    // negative, and -2 stands on the last line written of each entry, after the sort by account.
    const std::string esperado = Director("4300000001 ", "14/12", " 1", "000123", "    121.00", "FACT. N.000123", "-1") +
                                 Director("4770000001 ", "14/12", " 1", "      ", "    -21.00", "IVA           ", "-1") +
                                 Director("7000000001 ", "14/12", " 1", "      ", "   -100.00", "Ventas        ", "-2") +
                                 Director("430000000123", "05/01", "  ", "      ", " -12345.67", "Cobro         ", "-1") +
                                 Director("5700000000 ", "05/01", "  ", "      ", "  12345.67", "Cobro         ", "-2");
    EXPECT_EQ(Exportar(6, entradas), esperado);
}

TEST_F(DiarioTest, TypedSeparatorsAndLineBreaksLeaveEveryRecordWithItsFields)
{
    const std::vector<EntradaDiario> entradas = {
        {{{.Fecha = kLineasDia1,
           .Cuenta = "5700000000",
           .Asiento = 3,
           .Codigo = "FE",
           .Concepto = "Bar; \"Sol\"\r\n",
           .Debe = 500},
          {.Fecha = kLineasDia1, .Cuenta = "7000000001", .Asiento = 3, .Codigo = "FE", .Concepto = "Caja", .Haber = 500}}}};
    // Each format replaces only what would break its own fields. KS-CONTA turns the double quotes
    // into blanks and keeps the semicolon. The line break at the end of the concept disappears, so
    // the record stays on one line.
    EXPECT_EQ(Exportar(2, entradas), "\"141226\",\"FE\",\"000\",\"5700000000\",000,\"Bar;  Sol \",\"D\",500\r\n"
                                     "\"141226\",\"FE\",\"000\",\"7000000001\",000,\"Caja\",\"H\",500\r\n\x1A");
    // Here the semicolon is the separator and becomes a blank, which with the typed one makes two,
    // while the quotes stay.
    EXPECT_EQ(Exportar(4, entradas), "14/12/26;5700000000;;;1;3;Bar  \"Sol\";1;5,00\r\n"
                                     "14/12/26;7000000001;;;1;3;Caja;2;-5,00\r\n");
    // Fixed widths need no separator, so both characters stay. Only the line break goes, and the
    // ten characters left are filled up to 14.
    EXPECT_EQ(Exportar(6, entradas), Director("5700000000", "14/12", "FE", "      ", "      5.00", "Bar; \"Sol\"    ", "-1") +
                                         Director("7000000001", "14/12", "FE", "      ", "     -5.00", "Caja          ", "-2"));
}

// Concepts a spreadsheet would take for formulas go out behind a "'" in the separated journals;
// the amounts, negative ones too, stay numbers.
TEST_F(DiarioTest, FormulaLikeConceptsGoOutAsText)
{
    const std::vector<EntradaDiario> entradas = {
        {{{.Fecha = kLineasDia1, .Cuenta = "5700000000", .Asiento = 3, .Codigo = "FE", .Concepto = "=1+1", .Debe = 500},
          {.Fecha = kLineasDia1, .Cuenta = "7000000001", .Asiento = 3, .Codigo = "FE", .Concepto = "-Anticipo", .Haber = 500}}}};
    EXPECT_EQ(Exportar(2, entradas), "\"141226\",\"FE\",\"000\",\"5700000000\",000,\"'=1+1\",\"D\",500\r\n"
                                     "\"141226\",\"FE\",\"000\",\"7000000001\",000,\"'-Anticipo\",\"H\",500\r\n\x1A");
    // The amount -5,00 also begins with a minus but gets no "'", so the mark depends on the field
    // and not just on its first character.
    EXPECT_EQ(Exportar(4, entradas), "14/12/26;5700000000;;;1;3;'=1+1;1;5,00\r\n"
                                     "14/12/26;7000000001;;;1;3;'-Anticipo;2;-5,00\r\n");
}

// Concepts whose formula stands behind a double quote or a blank go out behind a "'" too: in
// ContaWin's unquoted fields a reader would take the quoted text as the formula.
TEST_F(DiarioTest, FormulasBehindQuotesAndBlanksGoOutAsText)
{
    const std::vector<EntradaDiario> entradas = {
        {{{.Fecha = kLineasDia1, .Cuenta = "5700000000", .Asiento = 3, .Codigo = "FE", .Concepto = "\"=2+3\"", .Debe = 500},
          {.Fecha = kLineasDia1, .Cuenta = "7000000001", .Asiento = 3, .Codigo = "FE", .Concepto = "\"@Sol", .Haber = 200},
          {.Fecha = kLineasDia1, .Cuenta = "7000000002", .Asiento = 3, .Codigo = "FE", .Concepto = " =1+1", .Haber = 300}}}};
    // The double quotes become blanks and the "'" goes in front of them, so "=2+3" ends up as '
    // =2+3 with a blank at each end. The typed blank of the third concept is kept.
    EXPECT_EQ(Exportar(2, entradas), "\"141226\",\"FE\",\"000\",\"5700000000\",000,\"' =2+3 \",\"D\",500\r\n"
                                     "\"141226\",\"FE\",\"000\",\"7000000001\",000,\"' @Sol\",\"H\",200\r\n"
                                     "\"141226\",\"FE\",\"000\",\"7000000002\",000,\"' =1+1\",\"H\",300\r\n\x1A");
    // The quotes stay in this format, with the "'" before the first one. The third concept loses
    // its leading blank here, so the "'" stands directly before the equals sign.
    EXPECT_EQ(Exportar(4, entradas), "14/12/26;5700000000;;;1;3;'\"=2+3\";1;5,00\r\n"
                                     "14/12/26;7000000001;;;1;3;'\"@Sol;2;-2,00\r\n"
                                     "14/12/26;7000000002;;;1;3;'=1+1;2;-3,00\r\n");
}

TEST(LineasDiario, KsContaWritesTheBalanceOnItsSide)
{
    struct Caso {
        const char* nombre;
        int32_t debe, haber;
        const char* cola;
    };
    // The side follows the sign of debit minus credit, and the amount is written without sign:
    // 1000 - 300 gives D 700, and -250 - 0 gives H 250. In the last case 2147483647 + 2147483648
    // is 4294967295, which a 32-bit subtraction would overflow.
    const Caso casos[] = {
        {"haber", 0, 12345, ",\"H\",12345\r\n"},
        {"debe", 12345, 0, ",\"D\",12345\r\n"},
        {"debe negativo", -250, 0, ",\"H\",250\r\n"},                        // a negative debit is a credit balance
        {"ambos lados", 1000, 300, ",\"D\",700\r\n"},                        // the balance, not either side
        {"extremos", 2147483647, -2147483647 - 1, ",\"D\",4294967295\r\n"},  // the balance in 64 bits
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string linea =
            LineaKsConta(Linea({.Fecha = Day(1, 3, 2026), .Cuenta = "4300000001", .Debe = c.debe, .Haber = c.haber}));
        // Only the end of the line is compared, from the comma before the side, so the letter and
        // the amount are matched whole. The single line has no end byte; that belongs to the
        // complete file. The full line is printed on failure.
        EXPECT_TRUE(linea.ends_with(c.cola)) << linea;
    }
}
