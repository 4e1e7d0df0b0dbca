// The cash closing listing: the period's bounds, banks left out of the cash book, the running
// balance and the summary per form and bank, a closing without end, out-of-range numbers, and the
// provisional title.
#include "frontoffice/listings/engine/cajacierrelist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/filetext.h"

using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

constexpr int32_t CcHora(int h, int m) { return (h * 3600 + m * 60) * 100; }

class TCajaCierreListTest : public ListingTest {
protected:
    // Banks 1 "Banco Uno" (in the cash book) and 2 "Banco Oculto" (left out); card 2 "Visa".
    void SetUp() override
    {
        ListingTest::SetUp();
        CcBanco(1, "Banco Uno", 0);
        CcBanco(2, "Banco Oculto", 1);
        TC_RECORD tc{};
        tc.Numero = 2;
        ASSERT_TRUE(tc.Nombre.SetText("Visa"));
        StoreTableRecord("TARJETA", tc);
    }

    void CcBanco(int32_t numero, const char* nombre, uint8_t ocultar)
    {
        BaRecord ba{};
        ba.Numero = numero;
        ASSERT_TRUE(ba.Banco.SetText(nombre));
        ba.OcultarEnCaja = ocultar;
        StoreTableRecord("BANCOS", ba);
    }
    static void CcMovimiento(uint16_t fecha, int32_t hora, const char* concepto, int32_t cobro, int32_t pago, int32_t banco = 0,
                             int32_t forma = 0)
    {
        TDbIndex& ix = DbCatalog().Index("LCFECHA");
        ix.Clear();
        LC_RECORD& lc = ix.Rec<LC_RECORD>();
        lc.Estado = ' ';
        lc.Fecha = fecha;
        lc.Hora = hora;
        ASSERT_TRUE(lc.Concepto.SetText(concepto));
        lc.Cobro = cobro;
        lc.Pago = pago;
        lc.Banco = banco;
        lc.FormaPago = forma;
        ASSERT_TRUE(ix.Add());
    }
    // The closing of 14-12-2026 09:00 after the one of 10-12-2026 12:00, with this opening cash.
    static LR_RECORD CcCierre(int32_t inicial)
    {
        LR_RECORD lr{};
        lr.Estado = ' ';
        lr.FechaAnterior = Day(10, 12, 2026);
        lr.HoraAnterior = CcHora(12, 0);
        lr.Fecha = Day(14, 12, 2026);
        lr.Hora = CcHora(9, 0);
        lr.SaldoInicial[0] = inicial;
        return lr;
    }
    std::vector<std::string> CcFile(const LR_RECORD& cierre)
    {
        TCajaCierreList l;
        l.Cierre = cierre;
        return ListingCsvJoined(Cp1252ToUtf8(RunToFile(l)));
    }
    std::vector<std::string> CcPrinted(const LR_RECORD& cierre, uint8_t provisional)
    {
        TCajaCierreList l;
        l.Cierre = cierre;
        l.Provisional = provisional;
        return RunPrinted(l);
    }
    static std::string CcDebugText() { return FileText(DebugFile("DEBUG.FIL")); }
};

const char kCcTitulos[] = "Fecha|Hora|Concepto|Forma de pago|Cobro|Pago|Saldo";

}  // namespace

// From the previous closing's moment (included) up to this closing's (excluded); a bank left out
// of the cash book moves nothing; each summary line starts at 0, the cash line at the opening.
TEST_F(TCajaCierreListTest, ThePeriodItsBalanceAndTheSummary)
{
    CcMovimiento(Day(10, 12, 2026), CcHora(11, 59), "ANTES", 700, 0);
    CcMovimiento(Day(10, 12, 2026), CcHora(12, 0), "EN EL ANTERIOR", 1000, 0);
    CcMovimiento(Day(11, 12, 2026), CcHora(8, 5), "COMPRA", 0, 300);
    CcMovimiento(Day(12, 12, 2026), CcHora(10, 0), "TARJETA", 5000, 0, 0, 2);
    CcMovimiento(Day(12, 12, 2026), CcHora(11, 0), "TRANSFERENCIA", 2000, 500, 1);
    CcMovimiento(Day(13, 12, 2026), CcHora(9, 0), "OCULTO", 9900, 0, 2);
    CcMovimiento(Day(14, 12, 2026), CcHora(8, 59), "ULTIMO", 100, 0);
    CcMovimiento(Day(14, 12, 2026), CcHora(9, 0), "EN EL CIERRE", 400, 0);
    EXPECT_THAT(CcFile(CcCierre(10000)), ElementsAreArray({
                                             kCcTitulos,
                                             "||SALDO INICIAL||||100,00",
                                             "10-12-2026|12:00|EN EL ANTERIOR|Efectivo|10,00||110,00",
                                             "11-12-2026|08:05|COMPRA|Efectivo||3,00|107,00",
                                             "12-12-2026|10:00|TARJETA|Visa|50,00||157,00",
                                             "12-12-2026|11:00|TRANSFERENCIA|Banco Uno|20,00|5,00|172,00",
                                             "14-12-2026|08:59|ULTIMO|Efectivo|1,00||173,00",
                                             "||TOTAL||81,00|8,00|173,00",
                                             "Efectivo|100,00|11,00|3,00|108,00",
                                             "Visa||50,00||50,00",
                                             "Banco Uno||20,00|5,00|15,00",
                                         }));
}

// Closing date 0 runs to the end of the cash book; a received invoice not yet paid (date 0) is in
// no period; without opening cash an empty cash line is left out.
TEST_F(TCajaCierreListTest, AClosingWithoutDateRunsToTheEnd)
{
    CcMovimiento(0, CcHora(10, 0), "FACTURA PENDIENTE", 0, 4000);
    CcMovimiento(Day(1, 12, 2026), CcHora(10, 0), "PRIMERO", 0, 200, 1);
    CcMovimiento(Day(20, 12, 2026), CcHora(23, 0), "FUTURO", 300, 0, 0, 2);
    LR_RECORD lr{};
    EXPECT_THAT(CcFile(lr), ElementsAreArray({
                                kCcTitulos,
                                "||SALDO INICIAL||||0,00",
                                "01-12-2026|10:00|PRIMERO|Banco Uno||2,00|-2,00",
                                "20-12-2026|23:00|FUTURO|Visa|3,00||1,00",
                                "||TOTAL||3,00|2,00|1,00",
                                "Visa||3,00||3,00",
                                "Banco Uno|||2,00|-2,00",
                            }));
}

// A payment form or bank beyond the tables counts in the lines and totals, has no summary line,
// and is named once in the debug log; an empty period keeps the opening line, totals and cash.
TEST_F(TCajaCierreListTest, NumbersBeyondTheTablesAndAnEmptyPeriod)
{
    CcMovimiento(Day(11, 12, 2026), CcHora(10, 0), "FORMA 30", 600, 0, 0, 30);
    CcMovimiento(Day(11, 12, 2026), CcHora(11, 0), "BANCO 77", 0, 250, 77);
    EXPECT_THAT(CcFile(CcCierre(1000)), ElementsAreArray({
                                            kCcTitulos,
                                            "||SALDO INICIAL||||10,00",
                                            "11-12-2026|10:00|FORMA 30||6,00||16,00",
                                            "11-12-2026|11:00|BANCO 77|||2,50|13,50",
                                            "||TOTAL||6,00|2,50|13,50",
                                            "Efectivo|10,00|||10,00",
                                        }));
    const std::string log = CcDebugText();
    EXPECT_THAT(log, HasSubstr("forma de pago 30 fuera de 0..25"));
    EXPECT_THAT(log, HasSubstr("banco 77 fuera de 1..50"));

    LR_RECORD vacio = CcCierre(1000);
    vacio.FechaAnterior = Day(1, 1, 2026);
    vacio.HoraAnterior = 0;
    vacio.Fecha = Day(2, 1, 2026);
    EXPECT_THAT(CcFile(vacio),
                ElementsAreArray({kCcTitulos, "||SALDO INICIAL||||10,00", "||TOTAL||0,00|0,00|10,00", "Efectivo|10,00|||10,00"}));
}

// The same period printed provisional and definitive: only the title differs.
TEST_F(TCajaCierreListTest, ProvisionalAndDefinitiveDifferOnlyInTheTitle)
{
    CcMovimiento(Day(11, 12, 2026), CcHora(10, 0), "COBRO", 1500, 0);
    CcMovimiento(Day(12, 12, 2026), CcHora(10, 0), "TARJETA", 800, 0, 0, 2);
    std::vector<std::string> provisional = CcPrinted(CcCierre(2000), 1);
    std::vector<std::string> definitivo = CcPrinted(CcCierre(2000), 0);
    ASSERT_EQ(provisional.size(), definitivo.size());
    int distintas = 0;
    for (size_t i = 0; i < provisional.size(); ++i) {
        if (provisional[i] == definitivo[i]) continue;
        ++distintas;
        EXPECT_THAT(provisional[i], HasSubstr("CIERRE DE CAJA PROVISIONAL"));
        EXPECT_THAT(definitivo[i], HasSubstr("CIERRE DE CAJA DEFINITIVO"));
    }
    EXPECT_EQ(distintas, 1);
    EXPECT_THAT(definitivo, testing::Contains(HasSubstr("Detalle caja por forma de cobro / pago")));
}
