// The entry record: document codes, line codes by program and the register lines.
#include "frontoffice/accounting/asiento.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/accounting/codigosapunte.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/testkit/builders.h"

// Checks the values an entry record is built from before a journal writer sees it. First come the
// short document codes made from invoice and collection numbers, then the table that gives a
// journal line its code by kind, program, VAT class and series. The register tests note entries in
// a TRegistrosFactura and let LineasRegistro turn them into the line arrays of the record, using
// the record's percentages to find each class. Quota rounding and the reading of a null record
// close the file.
TEST(Asiento, DocumentCodesAreHexadecimalOfTheNumbers)
{
    // An invoice number splits at 100000: the part above gives one hexadecimal digit, the rest
    // four. For 2599999 that is 25 mod 16 = 9 and 99999 = 1869F, of which the low 16 bits, 869F,
    // remain. For 100001 it is 1 and 0001. Collection 300 is 012C in hexadecimal.
    struct Caso {
        const char* nombre;
        std::string obtenido;
        const char* esperado;
    } casos[] = {
        {"hex of zero", HexCode4(0), "0000"},
        {"hex upper case", HexCode4(0xBEEF), "BEEF"},
        {"hex keeps the low 16 bits", HexCode4(0x12345), "2345"},
        {"hex of a negative number", HexCode4(-1), "FFFF"},
        // 26 * 100000 + 42: year digit 26 mod 16 = A, sequence 42 = 002A
        {"invoice", ClaveFactura(2600042), "A002A "},
        {"invoice sequence above 16 bits", ClaveFactura(2599999), "9869F "},
        {"invoice code", FacturaCode5(100001), "10001"},
        // "261214": the first character of the date, the collection number, the letter
        {"collection", ClaveCobro(Day(14, 12, 2026), 300, 'K'), "2012CK"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(c.obtenido, c.esperado);
    }
}

TEST(Asiento, LineCodesFollowTheKindOfLineAndTheProgram)
{
    using L = TLineaAsiento;
    // The codes are compared as exact text, so the leading blank of " 1" and the difference
    // between "" and " " count. Where the code follows the VAT class, as in programs 1, 4 and 18
    // here, it is the class plus 2: class 0 gives "02", class 3 "05", class 4 "06". For program 16
    // these codes also decide the order of the lines when the journal table is compacted.
    struct Caso {
        L linea;
        int programa;
        int clase;
        char serie;
        const char* codigo;
    } casos[] = {
        {L::Prepago, 2, 0, ' ', "FE"},
        {L::Prepago, 11, 0, ' ', " 1"},
        {L::Prepago, 7, 0, ' ', "B"},
        {L::Prepago, 8, 0, ' ', ""},
        {L::Prepago, 16, 0, ' ', "80"},
        {L::Prepago, 4, 3, ' ', "05"},  // the prepayment class's VAT code
        {L::TitularPorClase, 16, 2, ' ', " 1"},
        {L::TitularPorClase, 1, 0, ' ', "02"},
        {L::TitularPorClase, 18, 4, ' ', "06"},
        {L::PrepagoAplicado1, 8, 0, 'T', "T"},  // program 8 takes the series letter
        {L::PrepagoAplicado2, 8, 0, 'T', ""},
        {L::PrepagoAplicado2, 7, 0, ' ', "T"},
        {L::TitularCredito, 16, 0, ' ', " 1"},
        {L::TitularCredito, 10, 0, ' ', "51"},
        {L::PagadoYContado, 16, 0, ' ', ""},
        {L::FacturaContado, 7, 0, ' ', " "},
        {L::PrepagoPendiente, 16, 0, ' ', "80"},
        {L::PrepagoPendiente, 15, 0, ' ', "51"},
        {L::CuotaIva, 8, 1, 'C', "C"},
        {L::CuotaIva, 16, 1, ' ', "79"},
        {L::CuotaIva, 16, 2, ' ', "75"},
        {L::CuotaIva, 16, 3, ' ', "77"},
        {L::CuotaIva, 16, 4, ' ', ""},
        {L::CuotaIva, 7, 1, ' ', "I"},
        {L::CuotaIva, 13, 1, ' ', "85"},
        {L::FacturaPrepagoClase, 14, 0, ' ', "07"},
        {L::IngresoConceptoClase, 3, 0, ' ', " 1"},
        {L::IngresoConceptoClase, 7, 0, ' ', "B"},
        {L::IngresoConcepto, 6, 0, ' ', " 1"},  // program 6 alone of its column
        {L::IngresoConcepto, 2, 0, ' ', "FE"},
        {L::IngresoConcepto, 16, 0, ' ', "80"},
        {L::IngresoConcepto, 5, 0, ' ', "07"},
        {L::IngresoConcepto, 8, 0, ' ', ""},
        {L::ComisionAgencia, 1, 0, ' ', "31"},
        {L::ComisionGasto, 16, 0, ' ', "80"},
        {L::ComisionGasto, 17, 0, ' ', "32"},
        {L::ComisionIva, 16, 0, ' ', "73"},
        {L::ComisionIva, 16, 3, ' ', "77"},
        {L::ComisionIva, 9, 0, ' ', " 1"},
        {L::ComisionIva, 4, 0, ' ', "20"},
        {L::PagoFacturaA3, 9, 0, ' ', " 1"},
        {L::CobroAgencia, 2, 0, ' ', "PA"},
        {L::CobroAgencia, 12, 0, ' ', " 5"},
        {L::CobroAgencia, 7, 0, ' ', "T"},
        {L::CobroAgencia, 14, 0, ' ', "51"},
        {L::FacturaRecibida, 2, 0, ' ', ""},
        {L::FacturaRecibida, 16, 0, ' ', ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("line kind " + std::to_string(static_cast<int>(c.linea)) + ", program " + std::to_string(c.programa) +
                     ", class " + std::to_string(c.clase));
        EXPECT_EQ(CodigoApunte(c.linea, c.programa, c.clase, c.serie), c.codigo);
    }
}

namespace {

// An invoice entry at 21 % normal and 10 % reduced VAT.
ASIENTO_RECORD Factura()
{
    ASIENTO_RECORD a{};
    a.Tipo = 'E';
    // The position is the VAT class: 1 is 10 %, 2 is 4 % and 3 is 21 %. Classes 0 and 4 have no
    // VAT.
    const double porcentajes[] = {0.0, 10.0, 4.0, 21.0, 0.0};
    for (int k = 0; k < kClasesIva; ++k) a.Porcentaje[k] = porcentajes[k];
    return a;
}

REGISTRO_ENTRY Entrada(int32_t importe, int32_t porcentaje, const char* cuenta, uint8_t debe = 0)
{
    REGISTRO_ENTRY e{};
    e.Importe = importe;
    e.Porcentaje = porcentaje;
    EXPECT_TRUE(e.Cuenta.SetText(cuenta));
    e.Debe = debe;
    return e;
}

}  // namespace

TEST(Asiento, RegisterLinesComeByClassOrByRegisterEntry)
{
    // Under rule 2 each register entry becomes a line with its own account; under rule 1 the lines
    // come from the class totals and take the generic account passed in. Program 1 changes from
    // rule 2 to rule 1 between three and six entries, while program 9 stays with single entries
    // and cuts them at 25.
    struct Caso {
        const char* nombre;
        int programa;
        int entradas;        // register entries of 100.00 at 21 % on one class
        int lineas;          // register lines expected
        const char* cuenta;  // account of the first line
    } casos[] = {
        {"rule 2: one line per entry", 1, 3, 3, "7000000001"},  {"rule 1 for program 7", 7, 3, 1, "7059999999"},
        {"rule 1 for program 12", 12, 3, 1, "7059999999"},      {"rule 1 beyond five entries", 1, 6, 1, "7059999999"},
        {"program 9 keeps every entry", 9, 6, 6, "7000000001"}, {"program 9 keeps at most 25", 9, 30, 25, "7000000001"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASIENTO_RECORD a = Factura();
        // The totals are kept in step with the entries, so both rules describe the same invoice:
        // three entries give a base of 30000 and a quota of 6300.
        a.Base[3] = 10000 * c.entradas;
        a.Cuota[3] = 2100 * c.entradas;
        TRegistrosFactura r;
        for (int i = 0; i < c.entradas; ++i) r.Anotar(Entrada(10000, 21, "7000000001"), c.programa);
        // Contador counts every entry noted, even the 30 of which only 25 become lines.
        EXPECT_EQ(r.Contador, c.entradas);
        ASSERT_EQ(LineasRegistro(a, r, c.programa, "7059999999"), 0);
        // A zero base marks the end of the used lines, so the count stops at the first one.
        int lineas = 0;
        while (lineas < kLineasRegistro && a.LinBase[lineas] != 0) ++lineas;
        EXPECT_EQ(lineas, c.lineas);
        EXPECT_EQ(+a.LinClase[0], 3);
        EXPECT_EQ(+a.LinPorc[0], 21);
        EXPECT_EQ(a.LinCuenta[0].Text(), c.cuenta);
        // A single line holds the class total, 30000 in the three-entry cases; otherwise the first
        // line holds just its own entry of 10000.
        EXPECT_EQ(+a.LinBase[0], c.lineas == 1 ? +a.Base[3] : 10000);
        EXPECT_EQ(+a.LinCuota[0], c.lineas == 1 ? +a.Cuota[3] : 2100);
    }
}

TEST(Asiento, ARegisterEntryWhosePercentageNoClassHasGetsClassFive)
{
    ASIENTO_RECORD a = Factura();
    TRegistrosFactura r;
    r.Anotar(Entrada(1001, 7, "7000000001"), 1);  // 7 %: no class has it
    r.Anotar(Entrada(2000, 10, "7000000002", 1), 1);
    r.Anotar(Entrada(0, 21, "7000000003"), 1);  // a zero amount ends the lines
    // This entry is valid in itself, but it stands behind the zero amount and must not reach the
    // record; the checks on index 2 prove that it was not moved up.
    r.Anotar(Entrada(500, 21, "7000000004"), 1);
    ASSERT_EQ(LineasRegistro(a, r, 1, ""), 0);
    EXPECT_EQ(+a.LinClase[0], kClaseSinIva);
    EXPECT_EQ(+a.LinCuota[0], 70);  // 70.07 rounds to 70
    EXPECT_EQ(+a.LinClase[1], 1);
    // 10 % of 2000 is 200, and the debit flag of the entry travels with its line.
    EXPECT_EQ(+a.LinCuota[1], 200);
    EXPECT_EQ(+a.LinDebe[1], 1);
    EXPECT_EQ(+a.LinBase[2], 0);
    EXPECT_EQ(a.LinCuenta[2].Text(), "");
}

TEST(Asiento, QuotasRoundHalvesAwayFromZero)
{
    EXPECT_EQ(CuotaRedondeada(50, 1), 1);  // 0.5
    EXPECT_EQ(CuotaRedondeada(-50, 1), -1);
    EXPECT_EQ(CuotaRedondeada(149, 1), 1);  // 1.49
    // 2147483647 * 21 / 100 is 450971565.87. The product before the division is far beyond 32
    // bits, so the calculation needs a wider type.
    EXPECT_EQ(CuotaRedondeada(2147483647, 21), 450971566);
}

TEST(Asiento, AnEntryWithoutRecordHasNoDocumentAndNoCode)
{
    ASIENTO_RECORD a{};
    ASSERT_TRUE(a.NumFactura.SetText("FA-C2600042"));
    ASSERT_TRUE(a.Clave.SetText("A002A "));
    EXPECT_EQ(DocumentoAsiento(&a), "FA-C2600042");
    EXPECT_EQ(CodigoAsiento(&a), "A002A ");
    // Accumulated entries are exported with a null record, so both readers have to accept one and
    // answer with empty text.
    EXPECT_EQ(DocumentoAsiento(nullptr), "");
    EXPECT_EQ(CodigoAsiento(nullptr), "");
}
