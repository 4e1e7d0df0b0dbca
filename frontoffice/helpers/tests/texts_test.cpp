/*
 * Checks the helpers that turn stored records and codes into display text, validate identity
 * numbers and look up VAT rates. Most tests fill a record, store it where the helper looks it up
 * by number or date, and compare the result with an exact value. Invoice texts also depend on the
 * stored general settings, so a test that changes those must store them again before formatting.
 * Case tables name the failing row through SCOPED_TRACE.
 */
#include "frontoffice/helpers/texts.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/mailing.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"
#include "libraries/scanner/geography.h"
#include "libraries/testkit/filetext.h"

using ::testing::HasSubstr;

class TextsTest : public HelpersTest {
protected:
    // A row holds just the last day of its period; the start follows from the row before it.
    // Porcentaje[0] to [3] answer to VAT classes 1 to 4, so class 2 reads the 10 stored in
    // Porcentaje[1].
    void AddIva(int32_t numero, uint16_t ultimoDia, double general)
    {
        TV_RECORD tv{};
        tv.Numero = numero;
        tv.UltimoDia = ultimoDia;
        tv.Porcentaje[0] = general;
        tv.Porcentaje[1] = 10;
        tv.Porcentaje[2] = 4;
        tv.Porcentaje[3] = 0.5;
        StoreTableRecord("TIVA", tv);
    }
};

TEST_F(TextsTest, VatPercentageOfThePeriodCoveringTheDay)
{
    // Two adjoining periods: 31 August 2012 still gets 18, and 1 September already falls in the
    // second row with 21. Classes 0 and 5 lie outside the four stored rates and give 0.
    AddIva(1, Day(31, 8, 2012), 18);
    AddIva(2, Day(31, 12, 2030), 21);
    struct Case {
        uint16_t date;
        int16_t clase;
        double iva;
    } cases[] = {
        {Day(31, 8, 2012), 1, 18},  // a period's last day belongs to it
        {Day(1, 9, 2012), 1, 21},  {Day(1, 9, 2012), 2, 10}, {Day(1, 9, 2012), 3, 4},
        {Day(1, 9, 2012), 4, 0.5}, {Day(1, 9, 2012), 0, 0},  {Day(1, 9, 2012), 5, 0},
    };
    for (const Case& c : cases) {
        // The last digit of the trace is the class and the digits before it are the day number.
        SCOPED_TRACE(c.date * 10 + c.clase);
        EXPECT_EQ(GetIvaPorcentaje(c.date, c.clase), c.iva);
    }
    EXPECT_EQ(GetIvaPorcentaje(Day(1, 1, 2031), 1), 0);  // after the last period
}

TEST_F(TextsTest, InvoiceNumbersWithTheirSeriesMark)
{
    GD_RECORD gd{};
    StoreGendat(gd);
    EXPECT_EQ(FormatNumeroFactura(25, 'T'), "0000025T");
    EXPECT_EQ(FormatNumeroFactura(2612345, 'C'), "2612345C");
    // The formatter works from the stored settings, so changing gd has no effect until StoreGendat
    // runs again.
    gd.NumeracionUnica = 1;  // single numbering: no letter
    StoreGendat(gd);
    EXPECT_EQ(FormatNumeroFactura(25, 'T'), "0000025");
    // NumeracionUnica is still 1 here, which shows that option 42 takes precedence: a mark is
    // printed although single numbering alone would drop it. Series C and T become H; S, R and N
    // become R.
    SetOpcion(gd, 42, true);  // separate restaurant: hotel or restaurant mark, numbering or not
    StoreGendat(gd);
    struct Case {
        char serie;
        const char* text;
    } cases[] = {{'C', "0000025H"}, {'T', "0000025H"}, {'S', "0000025R"}, {'R', "0000025R"}, {'N', "0000025R"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serie);
        EXPECT_EQ(FormatNumeroFactura(25, c.serie), c.text);
    }

    FA_RECORD fa{};
    fa.Numero = 7;
    fa.Serie = 'T';
    EXPECT_EQ(GetNumeroFactura(fa), "0000007H");
    // The credit test goes by the record's own series, T or S here, and not by the printed H or R.
    EXPECT_TRUE(IsFacturaCredito(fa));
    fa.Serie = 'S';
    EXPECT_FALSE(IsFacturaCredito(fa));
    LG_RECORD lg{};
    lg.Serie = 'C';
    // Invoice number 0 means there is no invoice, so the text is empty even though the series is
    // set.
    EXPECT_EQ(GetFacturaLog(lg), "");  // no invoice
    lg.Factura = 3;
    EXPECT_EQ(GetFacturaLog(lg), "0000003H");
    FX_RECORD fx{};
    EXPECT_EQ(GetFacturaExtra(fx), "");
    fx.FX_FACTURA = 4;
    fx.FX_SERIE = 'S';
    EXPECT_EQ(GetFacturaExtra(fx), "0000004R");
}

TEST_F(TextsTest, DisplayNamesSkipEmptyPartsAndSeparators)
{
    // The comma appears only between a surname and a first name, and the space only between two
    // surnames. In the last case the parts have 30 characters each, giving 30 + 1 + 30 + 2 + 30 =
    // 93, so a shorter result buffer would show up as a cut name.
    struct Case {
        const char *a1, *a2, *n, *name;
    } cases[] = {
        {"Núñez", "Peña", "José", "Núñez Peña, José"},
        {"Núñez", "", "José", "Núñez, José"},
        {"", "", "José", "José"},
        {"", "Peña", "", "Peña"},
        {"Núñez", "Peña", "", "Núñez Peña"},
        {"", "", "", ""},
        {"Abcdefghijklmnopqrstuvwxyzabcd", "Bcdefghijklmnopqrstuvwxyzabcde", "Cdefghijklmnopqrstuvwxyzabcdef",
         "Abcdefghijklmnopqrstuvwxyzabcd Bcdefghijklmnopqrstuvwxyzabcde, Cdefghijklmnopqrstuvwxyzabcdef"},  // each part full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CL_RECORD cl{};
        // SetText reports whether the text was accepted; asserting it keeps a rejected part from
        // being mistaken for a formatting error.
        ASSERT_TRUE(cl.Apellido1.SetText(c.a1) && cl.Apellido2.SetText(c.a2) && cl.Nombre.SetText(c.n));
        EXPECT_EQ(GetNombreCliente(cl), c.name);
        IR_RECORD ir{};
        ASSERT_TRUE(ir.Apellido1.SetText(c.a1) && ir.Apellido2.SetText(c.a2) && ir.Nombre.SetText(c.n));
        EXPECT_EQ(GetNombreSolicitud(ir), c.name);
    }
    ASSERT_NE(Add(Client(7, "García", "Ana")), 0);
    EXPECT_EQ(GetNombreClienteNum(7), "García, Ana");
    EXPECT_EQ(GetNombreClienteNum(8), "");
}

TEST_F(TextsTest, IdentityNumberCheckLetters)
{
    // The letter comes from the number modulo 23: 12345678 leaves 14, which is Z, and 123 leaves
    // 8, which is P. Text that is not a plain number with an optional letter gets a blank.
    // Completing pads short numbers to eight digits, so empty text becomes 00000000T, and a valid
    // lower-case letter is returned in upper case.
    struct Case {
        const char* text;
        char letter;
        bool valid;
        const char* completed;
    } cases[] = {
        {"12345678", 'Z', false, "12345678Z"},   {"12345678Z", 'Z', true, "12345678Z"},   {"12345678z", 'Z', true, "12345678Z"},
        {"12345678A", 'Z', false, "12345678AZ"}, {"123", 'P', false, "00000123P"},        {"00000000T", 'T', true, "00000000T"},
        {"87654321X", 'X', true, "87654321X"},   {"1234567AB", ' ', false, "1234567AB "}, {"X1234567", ' ', false, "X1234567 "},
        {"", ' ', false, "00000000T"},           {"99999999R", 'R', true, "99999999R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetDniLetra(c.text), c.letter);
        EXPECT_EQ(IsDniLetraValida(c.text), c.valid);
        EXPECT_EQ(CompletarDni(c.text), c.completed);
    }
}

TEST_F(TextsTest, SpanishTaxIdsNeedTheirCheckCharacterAndForeignOnesPass)
{
    // The first letter decides the kind of check character: B needs a digit, Q needs a letter and
    // G takes either. For B12345674 the odd places doubled, with their digits added, give 2 + 6 +
    // 1 + 5 = 14, the even places 12, and 26 needs 4 to reach 30. X counts as 0 and Y as 1 before
    // the modulo 23 check. Empty text and text without a recognised Spanish form are accepted.
    struct Case {
        const char* text;
        bool refused;
    } cases[] = {
        {"12345678Z", false}, {"12345678z", false},     {"12345678A", true},     {"X1234567L", false},    {"Y1234567X", false},
        {"X1234567A", true},  {"K1234567L", false},     {"K1234567A", true},     {"B12345674", false},    {"B12345675", true},
        {"B92000009", false}, {"B92000001", true},      {"B9200000I", true},     {"Q2826000H", false},    {"Q28260008", true},
        {"G9200000I", false}, {"G92000009", false},     {"ES-B12345674", false}, {"es b-12345675", true}, {"B 12.345.674", false},
        {"", false},          {"FR12345678901", false}, {"DE123456789", false},  {"123456789", false},    {"X12345678", false},
        {"PA1234567", false}, {"AB123", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = IdFiscalError(c.text);
        EXPECT_EQ(!error.empty(), c.refused) << error;
    }
    // The message quotes the normalised number: prefix, blank and dash removed, letters in upper
    // case.
    EXPECT_EQ(IdFiscalError("es b-12345675"), "El N.I.F. B12345675 no es válido: su carácter de control no corresponde");
}

TEST_F(TextsTest, FixedTextsAndShortConcepts)
{
    EXPECT_EQ(GetEstadoHabText(0), "Libre");
    EXPECT_EQ(GetEstadoHabText(6), "Pre-as");
    EXPECT_EQ(GetEstadoHabText(7), "");
    EXPECT_EQ(GetEstadoText(4), "Sólo contado");
    EXPECT_EQ(GetEstadoText(-1), "");
    EXPECT_EQ(GetTipoUnidad(2), "Cueva");
    EXPECT_EQ(GetTipoEstablecimiento(0), "");
    EXPECT_EQ(GetTipoEstablecimiento(1), "Hotel ciudad");
    EXPECT_EQ(GetTipoEstablecimiento(14), "Hostal carretera");

    HT_RECORD doble{};
    doble.Numero = 2;
    ASSERT_TRUE(doble.Descripcion.SetText("Doble estándar"));
    StoreTableRecord("HATIPO", doble);
    HT_RECORD suite{};
    suite.Numero = 3;
    ASSERT_TRUE(suite.Descripcion.SetText("Suite") && suite.DescCorta.SetText("STE"));
    StoreTableRecord("HATIPO", suite);
    // Room type 2 has no short description, so the first three characters of its long one are
    // used; type 3 has its own. Type 4 is not stored and gives empty text, while 0, 54 and 70 are
    // fixed concepts that need no HATIPO row.
    EXPECT_EQ(GetConceptoCorto(2), "Dob");
    EXPECT_EQ(GetConceptoCorto(3), "STE");
    EXPECT_EQ(GetConceptoCorto(4), "");
    EXPECT_EQ(GetConceptoCorto(0), "Libre");
    EXPECT_EQ(GetConceptoCorto(54), "M/P");
    EXPECT_EQ(GetConceptoCorto(70), "Cupo");
    EXPECT_EQ(GetConceptoCorto(56), "");

    FD_RECORD fd{};
    // The two options are separate bits, 1 for printing what is pending and 2 for adjusting the
    // font; setting one alone shows that neither test reads the other's bit.
    fd.Opciones = 2;
    EXPECT_FALSE(FactDefImprimirPendiente(fd));
    EXPECT_TRUE(FactDefAjusteLetra(fd));
    fd.Opciones = 1;
    EXPECT_TRUE(FactDefImprimirPendiente(fd));
    EXPECT_FALSE(FactDefAjusteLetra(fd));

    EG_RECORD eg{};
    // 6 is binary 110, so the no-show bit 1 starts clear. Setting it gives 7 and clearing it gives
    // 6 again, which proves the other marks survive.
    eg.Marcas = 6;
    SetNoShow(eg, true);
    EXPECT_TRUE(IsNoShow(eg));
    EXPECT_EQ(uint32_t{eg.Marcas}, 7u);
    SetNoShow(eg, false);
    EXPECT_EQ(uint32_t{eg.Marcas}, 6u);
}

TEST_F(TextsTest, TravellerRegisterCompleteness)
{
    // Starts from a client with all required data, so a refusal below can come only from the one
    // change its case makes. The second surname is required with document type 1 but not with type
    // 2.
    CL_RECORD full = Client(1, "Núñez", "José", "12345678Z");
    ASSERT_TRUE(full.Apellido2.SetText("Peña"));
    full.TipoDocumento = 1;
    full.Sexo = 1;
    full.Nacionalidad = 1;
    full.FechaNacimiento = Day(1, 1, 1980);
    full.FechaExpedicion = Day(1, 1, 2020);
    EXPECT_TRUE(IsClienteCompleto(full));
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(CL_RECORD&);
        bool complete;
    } cases[] = {
        {"no second surname with a DNI", [](CL_RECORD& c) { c.Apellido2.Chars[0] = 0; }, false},
        {"no second surname with a passport",
         [](CL_RECORD& c) {
             c.Apellido2.Chars[0] = 0;
             c.TipoDocumento = 2;
         },
         true},
        {"no first name", [](CL_RECORD& c) { c.Nombre.Chars[0] = 0; }, false},
        {"no document", [](CL_RECORD& c) { c.Documento.Chars[0] = 0; }, false},
        {"no sex", [](CL_RECORD& c) { c.Sexo = 0; }, false},
        {"no document type", [](CL_RECORD& c) { c.TipoDocumento = 0; }, false},
        {"no birth date", [](CL_RECORD& c) { c.FechaNacimiento = 0; }, false},
        {"no issue date", [](CL_RECORD& c) { c.FechaExpedicion = 0; }, false},
        {"no nationality", [](CL_RECORD& c) { c.Nacionalidad = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case keeps the changes from adding up.
        CL_RECORD cl = full;
        c.change(cl);
        EXPECT_EQ(IsClienteCompleto(cl), c.complete);
    }
}

TEST_F(TextsTest, UncoveredVatDayWritesOneDebugLine)
{
    AddIva(1, Day(31, 12, 2020), 21);
    EXPECT_EQ(GetIvaPorcentaje(Day(31, 12, 2020), 1), 21);
    // The covered lookup must not have created the log; this also ensures that the line counted
    // below comes from the uncovered day.
    EXPECT_FALSE(std::filesystem::exists(DebugFile("DEBUG.FIL")));
    EXPECT_EQ(GetIvaPorcentaje(Day(1, 1, 2021), 1), 0);
    const std::string log = FileText(DebugFile("DEBUG.FIL"));
    EXPECT_THAT(log, HasSubstr("01-01-21"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(TextsTest, NamesFoundByNumber)
{
    OP_RECORD op{};
    op.Numero = 3;
    ASSERT_TRUE(op.Nombre.SetText("Begoña"));
    StoreTableRecord("OPERADOR", op);
    ML_RECORD ml{};
    ml.Numero = 2;
    ASSERT_TRUE(ml.Nombre.SetText("Clientes VIP"));
    StoreTableRecord("MAILING", ml);
    ASSERT_NE(Add(Booking(1001, Day(20, 12, 2026), 0, "Familia Núñez")), 0);
    EXPECT_EQ(GetNombreOperador(3), "Begoña");
    EXPECT_EQ(GetNombreOperador(4), "");
    EXPECT_EQ(GetNombreMailing(2), "Clientes VIP");
    EXPECT_EQ(GetNombreRedodid(1001), "Familia Núñez");
    EXPECT_EQ(GetNombreRedodid(1002), "");
    EXPECT_EQ(GetNombreEmpresa(1), "");
    EXPECT_EQ(GetNombrePais(HomeCountryNumber()), "España");
    EXPECT_EQ(GetNombrePais(0), "");

    AG_RECORD ag{};
    // PrecioModo 0 gives 0 whatever the older field holds. Otherwise a nonzero PrecioModoAntiguo
    // wins, so 3 with 1 gives 1, and 3 with 0 gives 3.
    ag.PrecioModo = 3;
    EXPECT_EQ(GetPrecioModo(ag), 3);
    ag.PrecioModoAntiguo = 1;
    EXPECT_EQ(GetPrecioModo(ag), 1);
    ag.PrecioModo = 0;
    EXPECT_EQ(GetPrecioModo(ag), 0);

    // Blank settings leave option 42 off, so series S is printed as S and not as R.
    GD_RECORD gd{};
    StoreGendat(gd);
    PA_RECORD pa{};
    pa.Factura = 12;
    pa.Serie = 'S';
    EXPECT_EQ(GetFacturaPago(pa), "0000012S");
    EXPECT_EQ(GetFacturaCobro(pa), "0000012S");
}
