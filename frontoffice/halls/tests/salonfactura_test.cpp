#include "frontoffice/halls/salonfactura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fahist.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/testkit/faultsweep.h"
#include "hallstest.h"

using salones::TSalonRedodid;

namespace {

// The hall invoice's fixture: VAT class 3 at 21 % for hall charges, layout 1, the hall concept 7
// "Café", the extra account 9 "Bar" (net) and hall charges under concept type 4.
class SalonFacturaTest : public HallsTest {
protected:
    using HallsTest::HallsTest;
    const uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        HallsTest::SetUp();
        if (IsSkipped()) return;
        TV_RECORD tv{};
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        tv.Porcentaje[2] = 21;
        StoreTable("TIVA", tv);
        Gendat([](GD_RECORD& gd) {
            gd.ClaseIvaFactura = 3;
            gd.IvaFacturaElegida = 1;
            gd.FormatoFactura = 1;
        });
        FD_RECORD fd{};
        fd.Numero = 1;
        StoreTable("FACTDEF", fd);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = hoy;
        StoreTable("DETDIA", dt);
        ES_RECORD es{};
        es.Numero = 7;
        EXPECT_TRUE(es.Descripcion.SetText("Café"));
        StoreTable("EXSALON", es);
        CE_RECORD ce{};
        ce.Numero = 9;
        EXPECT_TRUE(ce.Descripcion.SetText("Bar"));
        ce.ClaseIva = 3;
        StoreTable("CEXTRA", ce);
        CO_RECORD co{};
        co.Numero = 5;
        co.Plazas[3] = CoPlaza{};
        co.Plazas[3].Codigo = 221;
        co.Plazas[3].Cuenta = 4;
        StoreTable("CONTA", co);
    }

    template <typename F> void Gendat(F cambiar)
    {
        OwnTable t("GENDAT");
        GD_RECORD gd = t->Find(1) ? t->Rec<GD_RECORD>() : GD_RECORD{};
        cambiar(gd);
        gd.Numero = 1;
        StoreTable("GENDAT", gd);
    }

    // A saved one-day booking (agency 7 paying 'O') with Azul at 40000 and Rojo at 0 in the
    // morning, and the hall extras of both halls: 2 x 350 each and an item without unit price.
    void Salones(TSalonRedodid& r, int32_t prepago = 0)
    {
        EG_RECORD eg = SalonHeader(0, hoy, 1);
        eg.Agencia = 7;
        eg.FormaPago = 'O';
        eg.Prepago = prepago;
        r.PutEgRecord(eg);
        r.SetDias({Dia(0, hoy, {{kAzul, 1, 40000}, {kRojo, 1, 0}})});
        ASSERT_EQ(r.SaveAndKeep(), 0);
        for (int32_t salon : {kAzul, kRojo}) {
            SX_RECORD sx = SalExtra(r.GetLocalizador(), hoy, salon, 1);
            sx.Items[1] = SxItem{7, 3, 0, 900, {}};
            AddTo("SALEXTRA", sx);
        }
    }
    // An extra of account 9 "Bar": series byte, room, invoice.
    int32_t Bar(const TSalonRedodid& r, uint16_t fecha, int32_t importe, char serie = ' ', int32_t habitacion = 0)
    {
        FX_RECORD fx = Extra(r.GetLocalizador(), fecha, importe);
        fx.FX_CUENTA = 9;
        EXPECT_TRUE(fx.FX_CONCEPTO.SetText("Bar"));
        fx.FX_FORMAPAGO = serie;
        fx.FX_HABITACION = habitacion;
        fx.FX_CANTIDAD = 1;
        return AddTo("EXTRAS", fx);
    }
    // One run of the invoice: printed (without a print engine) unless `pantalla`.
    static void Facturar(salones::TCalcFactura& doc, TSalonRedodid& r, char tipo, uint8_t pantalla = 0)
    {
        doc.FTIPO = tipo;
        doc.SetSalonRedodid(r);
        doc.FIMPRIMIR = 1;
        doc.FPANTALLA = pantalla;
        doc.Calcular();
    }
    static std::vector<std::string> HallTextos(const salones::TCalcFactura& doc)
    {
        std::vector<std::string> out;
        for (const LINEA_RECORD& l : doc.Lineas()) {
            std::string t = l.Concepto.Text();
            t.erase(t.find_last_not_of(' ') + 1);
            out.push_back(t + " " + std::to_string(l.Importe));
        }
        return out;
    }
    static std::vector<FX_RECORD> Extras() { return All<FX_RECORD>("FXREFE"); }
};

}  // namespace

TEST_F(SalonFacturaTest, LinesOfHallsHallExtrasAndExtrasByKind)
{
    TSalonRedodid r;
    Salones(r);
    Bar(r, hoy, 1000);            // no room, no series: every cash kind
    Bar(r, hoy, 2000, 'T');       // on the credit side
    Bar(r, hoy, 3000, ' ', 101);  // a room's
    Bar(r, hoy, 0);               // nothing to bill
    struct Caso {
        char tipo;
        std::vector<std::string> lineas;
    };
    const Caso casos[] = {
        {'2', {"Salon Salón Azul 40000", "Café 700", "Café 700", "Bar 1000", "Bar 2000"}},
        {'1', {"Salon Salón Azul 40000", "Café 700", "Café 700", "Bar 1000", "Bar 2000", "Bar 3000"}},
        {'4', {"Bar 1000"}},
    };
    for (const Caso& c : casos) {
        salones::TCalcFactura doc;
        Facturar(doc, r, c.tipo, 1);  // on the screen: nothing stored
        // The charge lines, without the totals laid out after them.
        std::vector<std::string> t;
        for (const std::string& l : HallTextos(doc))
            if (l.rfind("Salon ", 0) == 0 || l.rfind("Café ", 0) == 0 || l.rfind("Bar ", 0) == 0) t.push_back(l);
        EXPECT_EQ(t, c.lineas) << c.tipo;
    }
    for (const FX_RECORD& x : Extras()) EXPECT_EQ(+x.FX_FACTURA, 0);
    EXPECT_TRUE(All<FA_RECORD>("FANUMERO").empty());
}

TEST_F(SalonFacturaTest, ExtraFacturableRules)
{
    TSalonRedodid r;
    Salones(r);
    struct Caso {
        const char* regla;
        char tipo;
        int32_t importe;
        char serie;
        int32_t factura;
        char serieFactura;
        int32_t habitacion;
        char formaPago;
        bool numerada;
        bool facturable;
    };
    const Caso casos[] = {
        {"1 amount 0", '2', 0, ' ', 0, ' ', 0, 'O', false, false},
        {"2 this invoice", '2', 500, 'C', 2600001, 'C', 0, 'O', true, true},
        {"3 another invoice", '2', 500, 'C', 2600002, 'C', 0, 'O', true, false},
        {"4 numbered agency-marked", '2', 500, ' ', 0, ' ', 0, 'O', true, false},
        {"5 pro forma credit", '0', 500, 'T', 0, ' ', 101, 'R', false, true},
        {"5 pro forma cash", '0', 500, 'N', 0, ' ', 101, 'O', false, true},
        {"5 pro forma mismatch", '0', 500, 'T', 0, ' ', 101, 'O', false, false},
        {"6 credit T", '1', 500, 'T', 0, ' ', 101, 'R', false, true},
        {"7 credit other", '1', 500, ' ', 0, ' ', 101, 'R', false, true},
        {"7 credit C", '1', 500, 'C', 0, ' ', 101, 'R', false, false},
        {"8 cash without room", '3', 500, 'C', 0, ' ', 0, 'O', false, true},
        {"8 cash with room", '5', 500, 'C', 0, ' ', 101, 'O', false, false},
        {"9 other holder", '4', 500, 'C', 0, ' ', 0, 'O', false, true},
        {"9 other holder T", '4', 500, 'T', 0, ' ', 0, 'O', false, false},
    };
    for (const Caso& c : casos) {
        salones::TCalcFactura doc;
        doc.FTIPO = c.tipo;
        doc.SetSalonRedodid(r);
        doc.FEG_RECORD.FormaPago = c.formaPago;
        doc.FFA_RECORD.Numero = c.numerada ? 2600001 : 0;
        doc.FFA_RECORD.Serie = 'C';
        doc.FFA_RECORD.Parcial = std::string(c.regla).rfind("4 ", 0) == 0 ? 1 : 0;
        doc.FCON_NUMERO = c.numerada ? 1 : 0;
        FX_RECORD x{};
        x.FX_IMPORTE = c.importe;
        x.FX_FORMAPAGO = c.serie;
        x.FX_FACTURA = c.factura;
        x.FX_SERIE = c.serieFactura;
        x.FX_HABITACION = c.habitacion;
        EXPECT_EQ(doc.IsExtraFacturable(x), c.facturable) << c.regla;
    }
}

TEST_F(SalonFacturaTest, PrepaymentLinesAndDeduction)
{
    TSalonRedodid r;
    Salones(r, 121);
    FA_RECORD prepago{};
    prepago.Localizador = r.GetLocalizador();
    prepago.Numero = 2600007;
    prepago.Serie = 'C';
    prepago.EsPrepago = 1;
    prepago.Total = prepago.Neto = 121;
    AddTo("FACTURAS", prepago);
    ASSERT_EQ(r.SetEgRecord(r.GetEgRecord()), 0);
    ASSERT_TRUE(r.TienePrepago());
    const std::string loc = std::to_string(r.GetLocalizador());
    struct Caso {
        char tipo;
        std::string linea;
    };
    const Caso casos[] = {
        {'2', "Prepago fact." + GetNumeroFactura(prepago) + " -100"},
        {'6', "Prepago localizador " + loc + " 100"},
        {'7', "Prepago localizador " + loc + " 100"},
        {'8', "Abono prepago localizador " + loc + " -100"},
        {'9', "Abono prepago localizador " + loc + " -100"},
    };
    for (const Caso& c : casos) {
        salones::TCalcFactura doc;
        Facturar(doc, r, c.tipo, 1);
        const auto t = HallTextos(doc);
        EXPECT_NE(std::find(t.begin(), t.end(), c.linea), t.end()) << c.tipo;
        const bool salones = std::any_of(t.begin(), t.end(), [](const std::string& s) { return s.rfind("Salon ", 0) == 0; });
        EXPECT_EQ(salones, c.tipo == '2') << c.tipo;
    }
    // The final invoice stored: the breakdown received 121 as the prepayment.
    salones::TCalcFactura doc;
    Facturar(doc, r, '2');
    ASSERT_EQ(doc.GuardarResult(), 0);
    EXPECT_EQ(+doc.FFA_RECORD.Prepago, 121);
    EXPECT_EQ(doc.FPREPAGO, 121);
}

TEST_F(SalonFacturaTest, StoresOnlyARealInvoiceAndReprintsItsOwnExtras)
{
    TSalonRedodid r;
    Salones(r);
    Bar(r, static_cast<uint16_t>(hoy - 1), 400);  // before the arrival
    Bar(r, hoy, 1000);
    Bar(r, static_cast<uint16_t>(hoy + 1), 600);
    // A pro forma and a preview store nothing and mark nothing.
    for (const auto& [tipo, pantalla] : {std::pair{'0', uint8_t{0}}, std::pair{'2', uint8_t{1}}}) {
        ClearMessages();
        salones::TCalcFactura doc;
        Facturar(doc, r, tipo, pantalla);
        EXPECT_FALSE(doc.Lineas().empty());
        const auto mensajes = Messages();
        EXPECT_EQ(std::count(mensajes.begin(), mensajes.end(), "OJO, redodid tiene extras anterior a la fecha de entrada"), 1);
    }
    EXPECT_TRUE(All<FA_RECORD>("FANUMERO").empty());
    for (const FX_RECORD& x : Extras()) EXPECT_EQ(+x.FX_FACTURA, 0);

    // Printed: numbered, stored, its extras marked, the early one not billed.
    salones::TCalcFactura doc;
    Facturar(doc, r, '2');
    ASSERT_EQ(doc.GuardarResult(), 0);
    const auto facturas = All<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    const FA_RECORD f = facturas[0];
    EXPECT_NE(+f.Numero, 0);
    EXPECT_EQ(+r.factura.Numero, +f.Numero);
    // 40000 + 2 x 700 + 1000 + 600 net, 21 %.
    EXPECT_EQ(+f.Base[3], 43000);
    EXPECT_EQ(+f.Total, 43000 + 9030);
    for (const FX_RECORD& x : Extras()) {
        const bool marcado = x.FX_FECHA >= hoy;
        EXPECT_EQ(+x.FX_FACTURA, marcado ? +f.Numero : 0) << x.FX_IMPORTE;
        if (marcado) { EXPECT_EQ(x.FX_SERIE, f.Serie); }
    }

    // A later extra billed elsewhere is not on the re-print; the re-print keeps the issued record.
    const int32_t otra = Bar(r, hoy, 5000);
    {
        OwnCursor fx("FXREFE");
        ASSERT_EQ(DbEngine().GetRec("EXTRAS", otra, RecordBytes(fx->Rec<FX_RECORD>())), 0);
        fx->Rec<FX_RECORD>().FX_FACTURA = 2699999;
        fx->RecNo = otra;
        ASSERT_TRUE(fx->Update());
    }
    salones::TCalcFactura again;
    again.FNUMERO = f.Numero;
    Facturar(again, r, '2');
    ASSERT_EQ(again.GuardarResult(), 0);
    const auto t = HallTextos(again);
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& s) { return s.rfind("Bar ", 0) == 0; }), 2);
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(f.Numero, f.Serie, historia), 0);
    ASSERT_EQ(historia.size(), 1u);
    EXPECT_EQ(+historia[0].Factura.Copias, +f.Copias);
}

// Another workstation invoices the hall booking while this one computes its invoice: this one
// stores nothing and says which invoice the booking has.
class SalonFacturaDosPuestosTest : public SalonFacturaTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    SalonFacturaDosPuestosTest() : SalonFacturaTest(GetParam()) {}
};

TEST_P(SalonFacturaDosPuestosTest, AHallBookingInvoicedElsewhereMeanwhileIsNotInvoicedAgain)
{
    TSalonRedodid r;
    Salones(r);
    Bar(r, static_cast<uint16_t>(hoy - 1), 400);  // its warning comes once the invoice was chosen
    int suya = -1;
    std::vector<std::string> avisos;
    salones::TCalcFactura doc;
    doc.Aviso = [&](const std::string& texto) {
        avisos.push_back(texto);
        if (suya != -1) return;
        std::thread otro([&, second = SecondWorkstationPtr()] {
            TWorkerConnection conn(second);
            TSalonRedodid misma;
            ASSERT_EQ(misma.LoadByLocalizador(r.GetLocalizador()), 0);
            salones::TCalcFactura d;
            d.Aviso = [](const std::string&) {};
            Facturar(d, misma, '2');
            suya = d.GuardarResult();
        });
        otro.join();
    };
    Facturar(doc, r, '2');
    ASSERT_EQ(suya, 0);
    EXPECT_EQ(doc.GuardarResult(), kFacturadaEnOtroPuesto);
    const auto facturas = All<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(std::count(avisos.begin(), avisos.end(),
                         "La redodid ya se ha facturado en otro puesto: factura " + GetNumeroFactura(facturas[0])),
              1);
    for (const FX_RECORD& x : Extras()) EXPECT_TRUE(x.FX_FACTURA == 0 || x.FX_FACTURA == facturas[0].Numero);
}

// A copy loaded before another workstation invoiced the hall booking is invoiced after it: the
// other desk's invoice is not given again as a copy of its own; one invoice, one copy, no history.
TEST_P(SalonFacturaDosPuestosTest, ACopyLoadedBeforeAnotherWorkstationInvoicedGivesNoCopyOfItsInvoice)
{
    TSalonRedodid r;
    Salones(r);
    TSalonRedodid cargada;
    ASSERT_EQ(cargada.LoadByLocalizador(r.GetLocalizador()), 0);
    int suya = -1;
    std::thread otro([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        TSalonRedodid misma;
        ASSERT_EQ(misma.LoadByLocalizador(r.GetLocalizador()), 0);
        salones::TCalcFactura d;
        d.Aviso = [](const std::string&) {};
        Facturar(d, misma, '2');
        suya = d.GuardarResult();
    });
    otro.join();
    ASSERT_EQ(suya, 0);
    std::vector<std::string> avisos;
    salones::TCalcFactura doc;
    doc.Aviso = [&](const std::string& texto) { avisos.push_back(texto); };
    Facturar(doc, cargada, '2');
    EXPECT_EQ(doc.GuardarResult(), kFacturadaEnOtroPuesto);
    const auto facturas = All<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(+facturas[0].Copias, 1);
    EXPECT_EQ(avisos,
              std::vector<std::string>{"La redodid ya se ha facturado en otro puesto: factura " + GetNumeroFactura(facturas[0])});
    EXPECT_TRUE(doc.Lineas().empty());
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(facturas[0].Numero, facturas[0].Serie, historia), 0);
    EXPECT_TRUE(historia.empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, SalonFacturaDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// The hall invoice computed for real while the invoices' VAT was never chosen: its numbering
// refuses it, nothing is stored or marked and the operator is told where the VAT is chosen.
TEST_F(SalonFacturaTest, NoHallInvoiceIsNumberedWhileTheInvoicesVatWasNeverChosen)
{
    TSalonRedodid r;
    Salones(r);
    Bar(r, hoy, 1000);
    Gendat([](GD_RECORD& gd) {
        gd.ClaseIvaFactura = 0;
        gd.IvaFacturaElegida = 0;
    });
    ClearMessages();
    const TDbState antes = DatabaseState({"SERVLOG"});
    salones::TCalcFactura doc;
    Facturar(doc, r, '2');
    EXPECT_EQ(doc.GuardarResult(), kIvaSinElegir);
    EXPECT_EQ(+r.factura.Numero, 0);
    EXPECT_TRUE(DatabaseState({"SERVLOG"}) == antes);
    EXPECT_EQ(Messages(), std::vector<std::string>{kTextoIvaSinElegir});
}

// A hall invoice whose total leaves the 32 bits of its record is refused with its own code (not
// reported as done): nothing stored, no extra marked.
TEST_F(SalonFacturaTest, AnInvoiceWhoseTotalDoesNotFitIsRefusedAndStoresNothing)
{
    TSalonRedodid r;
    Salones(r);
    Bar(r, hoy, 1200000000);
    Bar(r, hoy, 1200000000);
    ClearMessages();
    const TDbState antes = DatabaseState({"SERVLOG"});
    salones::TCalcFactura doc;
    Facturar(doc, r, '2');
    EXPECT_EQ(doc.GuardarResult(), kImporteNoCabe);
    EXPECT_EQ(+r.factura.Numero, 0);
    EXPECT_TRUE(DatabaseState({"SERVLOG"}) == antes);
    EXPECT_EQ(Messages(), std::vector<std::string>{kTextoImporteNoCabe});
}

TEST_F(SalonFacturaTest, AFailedStoreMarksNoExtraAndIsReported)
{
    TSalonRedodid r;
    Salones(r);
    Bar(r, hoy, 1000);
    Bar(r, hoy, 2000);
    for (int fallo = 1;; ++fallo) {
        ASSERT_LT(fallo, 12);
        ClearMessages();
        FailNthWrite(fallo);
        salones::TCalcFactura doc;
        Facturar(doc, r, '2');
        const int escrituras = WritesSinceFailNthWrite();
        FailNthWrite(0);
        if (escrituras < fallo) {
            EXPECT_EQ(doc.GuardarResult(), 0);
            break;
        }
        EXPECT_NE(doc.GuardarResult(), 0) << fallo;
        EXPECT_FALSE(Messages().empty()) << fallo;
        EXPECT_TRUE(All<FA_RECORD>("FANUMERO").empty()) << fallo;
        for (const FX_RECORD& x : Extras()) EXPECT_EQ(+x.FX_FACTURA, 0) << fallo;
        r.factura = FA_RECORD{};
    }
}

// Whatever read or write fails, the invoice is stored with its extras marked as an undisturbed
// run stores it, or nothing is: a hall extra, an extra, an earlier invoice or the agency unread
// never makes a smaller invoice.
TEST_F(SalonFacturaTest, AnInvoiceIsStoredAsUndisturbedOrNotAtAllWhateverReadOrWriteFails)
{
    int32_t loc = 0;
    {
        TSalonRedodid r;
        Salones(r);
        Bar(r, hoy, 1000);
        Bar(r, static_cast<uint16_t>(hoy + 1), 600);
        loc = r.GetLocalizador();
    }
    SweepFaults({.run = [&] {
        TSalonRedodid r;
        if (r.LoadByLocalizador(loc) != 0) return false;
        salones::TCalcFactura doc;
        Facturar(doc, r, '2');
        return doc.LecturaFallida() == 0 && doc.GuardarResult() == 0;
    }});
}

// A prepayment invoice or its credit note never continues the final invoice, nor the reverse.
TEST_F(SalonFacturaTest, TheInvoiceContinuedByKind)
{
    TSalonRedodid r;
    Salones(r);
    struct Caso {
        char tipo;
        char serie;
        uint8_t prepago;
        int32_t neto;
        bool continua;
    };
    const Caso casos[] = {
        {'1', 'T', 0, 100, true},  {'2', 'C', 0, 100, true},   {'4', 'C', 0, 100, true}, {'6', 'C', 0, 100, false},
        {'9', 'C', 0, 100, false}, {'2', 'C', 1, 100, false},  {'6', 'T', 1, 100, true}, {'8', 'T', 1, 100, false},
        {'9', 'C', 1, -100, true}, {'7', 'C', 1, -100, false},
    };
    for (const Caso& c : casos) {
        salones::TCalcFactura doc;
        doc.FTIPO = c.tipo;
        doc.SetSalonRedodid(r);
        FA_RECORD f{};
        f.Localizador = r.GetLocalizador();
        f.Serie = c.serie;
        f.EsPrepago = c.prepago;
        f.Neto = c.neto;
        EXPECT_EQ(doc.IsFacturaRedodid(f), c.continua) << c.tipo << c.serie << int{c.prepago};
        f.Localizador = r.GetLocalizador() + 1;
        EXPECT_FALSE(doc.IsFacturaRedodid(f));
    }
}

// A pro forma takes the VAT rates of the departure date, any other kind those of the business date.
TEST_F(SalonFacturaTest, AProFormaTakesTheRatesOfTheDepartureDate)
{
    TV_RECORD hasta{};
    hasta.Numero = 1;
    hasta.UltimoDia = hoy;  // the arrival, the business date
    hasta.Porcentaje[2] = 21;
    StoreTable("TIVA", hasta);
    TV_RECORD despues{};
    despues.Numero = 2;
    despues.UltimoDia = 65535;  // the departure, the next day
    despues.Porcentaje[2] = 10;
    StoreTable("TIVA", despues);
    TSalonRedodid r;
    Salones(r);
    struct Caso {
        char tipo;
        int32_t iva;
    };
    for (const Caso& c : {Caso{'0', 41400 / 10}, Caso{'2', 41400 * 21 / 100}}) {
        salones::TCalcFactura doc;
        Facturar(doc, r, c.tipo, 1);
        EXPECT_EQ(doc.FTOTAL_BASE, 41400) << c.tipo;
        EXPECT_EQ(doc.FTOTAL_IVA, c.iva) << c.tipo;
    }
    EXPECT_TRUE(All<FA_RECORD>("FANUMERO").empty());
}
