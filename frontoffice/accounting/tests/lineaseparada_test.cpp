// Separated records: how each rule set appends fields and ends a record; amounts, percentages and
// texts as fields; how a whole-entry writer joins the registry.
#include "frontoffice/accounting/lineaseparada.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/taf.h"

TEST(LineaSeparadaTest, EachRuleSetAppendsAndEndsFieldsItsOwnWay)
{
    const TLineaSeparada::Reglas ravada{.QuitarSaltos = true};
    const TLineaSeparada::Reglas contag3{.QuitarSaltos = true, .ComasAPuntos = true};
    const TLineaSeparada::Reglas contag4{.ComasAPuntos = true, .SeparadorFinal = true};
    const TLineaSeparada::Reglas delta{.Separador = '|', .QuitarBlancos = false, .SeparadorFinal = true};
    const struct {
        const char* caso;
        TLineaSeparada::Reglas reglas;
        std::initializer_list<const char*> campos;
        const char* registro;
    } casos[] = {
        {"line breaks go, commas stay", ravada, {"  a\r\nb\x1a", "1,5", ""}, "ab;1,5;\r\n"},
        {"unquoted commas become points", contag3, {"1,5", "\"x,y\"", " \"q,r\""}, "1.5;\"x,y\";\"q,r\"\r\n"},
        {"version 4 keeps line breaks and the last separator", contag4, {"a\rb", "c,d", ""}, "a\rb;c.d;;\r\n"},
        // A field that begins with CR is a field, not the record's end.
        {"a field beginning with CR", contag4, {"\r\nx", "y"}, "\r\nx;y;\r\n"},
        {"delta keeps blanks", delta, {" a", "", "b"}, " a||b|\r\n"},
        {"no field at all", ravada, {}, "\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TLineaSeparada l(c.reglas);
        for (const char* campo : c.campos) l.Campo(campo);
        EXPECT_EQ(l.Fin(), c.registro);
        EXPECT_EQ(l.Campo(int64_t{-7}).Fin(),
                  c.reglas.SeparadorFinal ? std::string("-7") + c.reglas.Separador + "\r\n" : "-7\r\n");
    }
}

TEST(LineaSeparadaTest, AmountsShowTheirDecimalCommaAndSignWithoutThousandsPoints)
{
    const struct {
        int32_t importe;
        const char* texto;
    } casos[] = {
        {0, "0,00"},
        {5, "0,05"},
        {-5, "-0,05"},
        {123456, "1234,56"},
        {-123456, "-1234,56"},
        {INT32_MAX, "21474836,47"},
        {INT32_MIN, "-21474836,48"},  // its absolute value does not fit 32 bits
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        EXPECT_EQ(ImporteSeparado(c.importe), c.texto);
    }
}

TEST(LineaSeparadaTest, PercentagesDatesAndTextsAsFields)
{
    EXPECT_EQ(PorcentajeSeparado(21), "21,00");
    EXPECT_EQ(PorcentajeSeparado(4), "4,00");
    EXPECT_EQ(PorcentajeSeparado(0), "0,00");
    EXPECT_EQ(FechaSeparada(0, "JDDMM"), "");
    EXPECT_EQ(TextoCampo("a;b|c"), "a b|c");
    EXPECT_EQ(TextoCampo("a;b|c", '|'), "a;b c");
    EXPECT_EQ(Entrecomillado("di \"x\"; y"), "\"di  x   y\"");
    EXPECT_EQ(Entrecomillado(""), "\"\"");
    EXPECT_EQ(SinBlancosIniciales("  a b "), "a b ");
    EXPECT_EQ(SinBlancosIniciales("   "), "");
}

// A typed text a spreadsheet would take for a formula gets a "'" before its first character that
// is no blank, so that a record which drops leading blanks still carries it; numbers, negative
// ones too, stay numbers.
TEST(LineaSeparadaTest, FormulaLikeTextsGoOutAsText)
{
    const struct {
        const char* texto;
        const char* campo;
        const char* entrecomillado;
    } casos[] = {
        {"=SUMA(A1)", "'=SUMA(A1)", "\"'=SUMA(A1)\""},
        {"+Viajes", "'+Viajes", "\"'+Viajes\""},
        {"-Anticipo", "'-Anticipo", "\"'-Anticipo\""},
        {"@Sol", "'@Sol", "\"'@Sol\""},
        {"\tTab", "'\tTab", "\"'\tTab\""},
        {"  =1+1", "  '=1+1", "\"  '=1+1\""},
        {";=1", " '=1", "\" '=1\""},  // the separator made a blank, and the mark comes after it
        // Behind a double quote (an unquoted field opening with one is read as quoted) or a blank.
        {"\"=2+3\"", "'\"=2+3\"", "\"' =2+3 \""},
        {"\"@Sol", "'\"@Sol", "\"' @Sol\""},
        {" =1", " '=1", "\" '=1\""},
        {" \"-Anticipo", " '\"-Anticipo", "\" ' -Anticipo\""},
        // A line break would start a record, and a formula, of its own.
        {"ACME\n=2+3", "ACME =2+3", "\"ACME =2+3\""},
        {"\r\n=2+3", "  '=2+3", "\"  '=2+3\""},
        {"-12,50", "-12,50", "\"-12,50\""},
        {"Ventas", "Ventas", "\"Ventas\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoCampo(c.texto), c.campo);
        EXPECT_EQ(Entrecomillado(c.texto), c.entrecomillado);
    }
    TLineaSeparada l(TLineaSeparada::Reglas{});  // leading blanks removed
    EXPECT_EQ(l.Campo(TextoCampo("  =1+1")).Campo(ImporteSeparado(-500)).Fin(), "'=1+1;-5,00\r\n");
}

TEST(LineaSeparadaTest, AWholeEntryWriterJoinsTheRegistryKeepingTheProgramsOtherWriters)
{
    TEscritoresContables previos;
    previos.Cuentas = [](TAf&) { return 1; };
    RegistrarEscritoresContables(3, previos);
    RegistrarEscritorAsiento(3, [](const ASIENTO_RECORD*) {}, {});
    EXPECT_TRUE(EscritoresContables(3).Asiento);
    ASSERT_TRUE(EscritoresContables(3).Cuentas);
    RegistrarEscritorAsiento(
        3, [](const ASIENTO_RECORD*) {}, [](TAf&) { return 2; });
    const TEscritoresContables e = EscritoresContables(3);
    // A writer given replaces the one before.
    TAf af(1, "");
    EXPECT_EQ(e.Cuentas(af), 2);
    RegistrarEscritoresContables(3, {});
}
