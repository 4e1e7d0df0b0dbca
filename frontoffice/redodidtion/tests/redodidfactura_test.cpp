// A booking's invoicing: the dialog's accept, the preview and its follow-up, the electronic copy,
// the card-terminal hand-over at the end and the after-invoice handler once per invoicing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/redodidtion/tests/printrequesttest.h"

namespace {

class RedodidFacturaTest : public PrintRequestTest {
protected:
    void SetUp() override
    {
        PrintRequestTest::SetUp();
        Reserva(r, kHotel, 'O', {11600, 11600});
        r.OnFactura = [this](TRedodid* sender) {
            EXPECT_EQ(sender, &r);
            ++handled;
        };
    }
    static TAskFacturaOpciones Dialogo(char tipo)
    {
        TAskFacturaOpciones d;
        d.Tipo = tipo;
        d.Habitacion = 101;
        d.Copias = 1;
        return d;
    }
    // Card-terminal mode 1 with its exchange file; the invoicing asks for the card charge and
    // previews first: the preview's print action, then the first request's end, started the follow-up.
    std::filesystem::path PreviewWithCardCharge()
    {
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.Intermediario = 1;
        StoreGendat(gd);
        const std::filesystem::path file = DataDir() / "datafono.txt";
        EXPECT_EQ(SetIniEntry(inikey::dataphonefile, file.string()), 0);
        KeepRequests();
        TAskFacturaOpciones d = Dialogo('2');
        d.Pantalla = 1;
        d.CobrarTarjeta = true;
        r.AceptarFactura(d);
        started.at(0).second.Reprint();
        End(0);
        EXPECT_FALSE(std::filesystem::exists(file));  // the preview charges nothing
        return file;
    }
    TRedodid r;
    int handled = 0;
};

TEST_F(RedodidFacturaTest, AnAcceptedDialogStoresTheInvoiceAndCallsTheHandlerOnce)
{
    r.AceptarFactura(Dialogo('2'));  // no runner: the request runs at once
    const auto facturas = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_GT(+facturas[0].Total, 0);  // from the billing records the accept had rebuilt
    EXPECT_EQ(+r.GetFaRecord().Numero, +facturas[0].Numero);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(+r.opcionesFactura.RehacerFacturacion, 1);
    EXPECT_EQ(+r.opcionesFactura.Imprimir, 1);
}

TEST_F(RedodidFacturaTest, APartialInvoiceOfACashKindBecomesARoomInvoice)
{
    KeepRequests();
    struct Case {
        char tipo;
        uint8_t parcial;
        char runs;
        uint8_t rehacer;
    };
    const Case cases[] = {
        {'3', 1, '4', 0},  // partial cash invoice
        {'1', 1, '1', 0},  // partial credit invoice keeps its kind
        {'7', 1, '7', 1},  // prepayment kinds are never partial
        {'3', 0, '3', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.tipo) + (c.parcial ? " partial" : ""));
        started.clear();
        r.opcionesFactura = OpcionesFactura{};
        TAskFacturaOpciones d = Dialogo(c.tipo);
        d.Parcial = c.parcial;
        r.AceptarFactura(d);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].second.Tipo, c.runs);
        EXPECT_EQ(+started[0].second.RehacerFacturacion, c.rehacer);
        EXPECT_EQ(+started[0].second.CobrarTarjeta, 0);  // the first request never charges
        End(0);
    }
}

// The preview is shown on the first request's thread; its print action comes while it runs, and
// the follow-up starts once that thread has ended, so two threads never compute one booking.
TEST_F(RedodidFacturaTest, APreviewStoresNothingUntilItsPrintActionAndTheHandlerRunsAfterTheFollowUp)
{
    KeepRequests();
    TAskFacturaOpciones d = Dialogo('2');
    d.Pantalla = 1;
    d.CobrarTarjeta = true;
    r.AceptarFactura(d);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(+started[0].second.Pantalla, 1);
    ASSERT_TRUE(started[0].second.Reprint);
    started[0].second.Reprint();  // the preview's print action: the follow-up waits for the thread
    EXPECT_EQ(started.size(), 1u);
    End(0);  // the preview closed: its thread ended
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(+started[1].second.Pantalla, 0);
    EXPECT_EQ(+started[1].second.CobrarTarjeta, 1);
    EXPECT_EQ(r.FollowUpRequest(), started[1].first.get());
    EXPECT_EQ(handled, 0);
    End(1);
    EXPECT_EQ(handled, 1);
}

// A preview closed without its print action (or one that could not be shown) ends the invoicing:
// the windows hidden for it come back, and nothing was stored.
TEST_F(RedodidFacturaTest, APreviewClosedWithoutPrintingEndsTheInvoicing)
{
    KeepRequests();
    TAskFacturaOpciones d = Dialogo('2');
    d.Pantalla = 1;
    r.AceptarFactura(d);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(handled, 0);
    End(0);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
}

TEST_F(RedodidFacturaTest, TheFollowUpRequestHandsTheAmountToTheCardTerminal)
{
    const std::filesystem::path file = PreviewWithCardCharge();
    FA_RECORD fa{};
    fa.Numero = 2600001;
    fa.Serie = 'C';
    fa.Neto = 23200;
    fa.ImporteFormaPago = 3200;
    r.SetFaRecord(fa);  // what the follow-up's computation stored
    End(1);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "20000");
}

TEST_F(RedodidFacturaTest, TheAutomaticElectronicCopyFollowsTheFollowUpAndTheHandlerWaitsForIt)
{
    KeepRequests();
    SetOption(111, true);  // "Generar factura PDF automática"
    ASSERT_EQ(SetIniEntry(inikey::factelectronica, "si"), 0);
    TAskFacturaOpciones d = Dialogo('1');
    d.Pantalla = 1;
    r.AceptarFactura(d);
    started[0].second.Reprint();
    End(0);
    FA_RECORD fa{};
    fa.Numero = 2600007;
    fa.Serie = 'T';
    fa.EsPrepago = 1;
    r.SetFaRecord(fa);
    End(1);
    ASSERT_EQ(started.size(), 3u);
    const TPrintFacturaDatos& e = started[2].second;
    EXPECT_EQ(e.Tipo, '6');  // a prepayment invoice of series T
    EXPECT_EQ(+e.Electronica, 1);
    EXPECT_EQ(+e.Numero, 2600007);
    EXPECT_EQ(+e.Copias, 1);
    EXPECT_EQ(handled, 0);
    End(2);
    EXPECT_EQ(handled, 1);
}

// An invoice that was not stored is neither handed to the card terminal nor copied.
TEST_F(RedodidFacturaTest, AnInvoiceNotStoredIsNeitherChargedNorCopied)
{
    SetOption(111, true);
    ASSERT_EQ(SetIniEntry(inikey::factelectronica, "si"), 0);
    const std::filesystem::path file = PreviewWithCardCharge();
    FA_RECORD fa{};
    fa.Neto = 23200;
    r.SetFaRecord(fa);
    End(1, kFacturaNoGrabada);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(started.size(), 2u);  // no electronic copy
    EXPECT_EQ(handled, 1);          // the window still hears that the invoicing ended
}

// A request of an earlier invoicing that ends late takes no part in the next one's handler.
TEST_F(RedodidFacturaTest, ALateRequestOfAnEarlierInvoicingDoesNotCallTheHandler)
{
    KeepRequests();
    r.AceptarFactura(Dialogo('2'));
    r.AceptarFactura(Dialogo('2'));
    ASSERT_EQ(started.size(), 2u);
    End(1);
    EXPECT_EQ(handled, 1);
    End(0);
    EXPECT_EQ(handled, 1);
}

TEST_F(RedodidFacturaTest, FreeingTheRoomEmptiesTheGuestNameOfThisBookingsDepartureOnly)
{
    struct Case {
        const char* name;
        int16_t estado;
        bool estaReserva;
        bool vacia;
    };
    const Case cases[] = {
        {"departure of this booking", 2, true, true},
        {"departure of another booking", 2, false, false},
        {"a stay", 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HR_RECORD hr = TableRecord<HR_RECORD>("HABRACK", 101);
        hr.HR_ESTADO = c.estado;
        hr.HR_LOCSALIDA = c.estaReserva ? r.GetLocalizador() : r.GetLocalizador() + 1;
        ASSERT_TRUE(hr.HR_NOMBRE.SetRaw("GARCIA ANA"));
        StoreTableRecord("HABRACK", hr);
        ASSERT_EQ(r.LiberarHabitacion(101), 0);
        EXPECT_EQ(TableRecord<HR_RECORD>("HABRACK", 101).HR_NOMBRE.Raw(), c.vacia ? "" : "GARCIA ANA");
    }
}

// A stand-in for the invoice-options window: keeps what the booking gave it and presses one of
// its buttons when shown.
class FakeAskFactura : public TAskFacturaDialog {
public:
    struct Seen {
        char origen = 0;
        int16_t agencia = -1;
        int32_t localizador = 0, habSalida = -1, habFactura = -1;
        bool prepago = true, abono = true, cerrado = false, shown = false;
    };
    FakeAskFactura(Seen& seen, std::function<void(FakeAskFactura&)> press) : seen_(seen), press_(std::move(press)) {}
    void SetOrigen(char origen) override { seen_.origen = origen; }
    void SetAgencia(const AG_RECORD& agencia) override { seen_.agencia = agencia.Numero; }
    void SetRedodid(const EG_RECORD& cabecera) override { seen_.localizador = cabecera.Localizador; }
    void SetHabitacionSalida(int32_t habitacion) override { seen_.habSalida = habitacion; }
    void SetHabitacionFactura(int32_t habitacion) override { seen_.habFactura = habitacion; }
    void SetPrepagos(bool factura, bool abono) override
    {
        seen_.prepago = factura;
        seen_.abono = abono;
    }
    void SetPeriodoCerrado(bool cerrado) override { seen_.cerrado = cerrado; }
    void ShowModal() override
    {
        seen_.shown = true;
        press_(*this);
    }

private:
    Seen& seen_;
    std::function<void(FakeAskFactura&)> press_;
};

TEST_F(RedodidFacturaTest, FacturarShowsTheOptionsDialogAndItsButtonsDriveTheInvoicing)
{
    struct Case {
        const char* name;
        bool accept;
        std::size_t invoices;
    };
    const Case cases[] = {{"second button", false, 0}, {"Facturar", true, 1}};  // invoices so far
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handled = 0;
        FakeAskFactura::Seen seen;
        SetAskFacturaFactory([&seen, accept = c.accept] {
            return std::make_unique<FakeAskFactura>(seen, [accept](FakeAskFactura& d) {
                if (accept) d.OnFacturar(Dialogo('2'));
                else d.OnSegundo();
            });
        });
        r.Facturar('R');
        SetAskFacturaFactory(nullptr);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.origen, 'R');
        EXPECT_EQ(seen.agencia, +r.GetAgRecord().Numero);
        EXPECT_EQ(seen.localizador, r.GetLocalizador());
        EXPECT_EQ(seen.habSalida, +r.GetEdRecord(r.GetEgRecord().Salida).Habitacion);
        EXPECT_FALSE(seen.prepago);
        EXPECT_FALSE(seen.abono);
        EXPECT_FALSE(seen.cerrado);
        EXPECT_EQ(Stored<FA_RECORD>("FANUMERO").size(), c.invoices);
        EXPECT_EQ(handled, 1);  // after the invoicing, or at once by the second button
    }
}

TEST_F(RedodidFacturaTest, FacturarWithoutTheOptionsDialogTellsTheOperatorAndInvoicesNothing)
{
    SetAskFacturaFactory(nullptr);
    ClearMessages();
    r.Facturar('F');
    EXPECT_THAT(Messages(), testing::Contains(testing::HasSubstr("diálogo de opciones de factura")));
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
    EXPECT_EQ(handled, 0);
}

// While the invoices' VAT was never chosen "Facturar" says where it is chosen and shows no
// dialog; "Sin I.V.A." chosen on purpose invoices.
TEST_F(RedodidFacturaTest, FacturarBeforeTheInvoicesVatIsChosenSaysWhereAndShowsNoDialog)
{
    struct Case {
        const char* name;
        uint8_t elegida;
        bool shown;
    };
    for (const Case c : {Case{"never chosen", 0, false}, Case{"Sin I.V.A.", 1, true}}) {
        SCOPED_TRACE(c.name);
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.ClaseIvaFactura = 0;
        gd.IvaFacturaElegida = c.elegida;
        StoreGendat(gd);
        FakeAskFactura::Seen seen;
        SetAskFacturaFactory([&seen] { return std::make_unique<FakeAskFactura>(seen, [](FakeAskFactura&) {}); });
        ClearMessages();
        r.Facturar('F');
        SetAskFacturaFactory(nullptr);
        EXPECT_EQ(seen.shown, c.shown);
        if (c.shown) EXPECT_THAT(Messages(), testing::IsEmpty());
        else EXPECT_THAT(Messages(), testing::ElementsAre(kTextoIvaSinElegir));
    }
}

}  // namespace
