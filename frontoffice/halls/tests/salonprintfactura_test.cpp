/*
 * Drives a hall booking's invoice request from the options dialog to the stored invoice, with
 * nobody at the screen. A fake dialog answers through its callbacks, and a replaceable runner
 * decides when the computation happens: with none set it runs inside Facturar, while KeepRequests
 * only queues each request in `started` until the test ends it. A test can thus look at the
 * booking between the start and the end of a run. The dialog factory and the runner are set
 * globally, so TearDown clears both after each test.
 */
#include "frontoffice/halls/salonprintfactura.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "hallstest.h"

using salones::TSalonFacturaDatos;
using salones::TSalonPrintFactura;
using salones::TSalonRedodid;

namespace {

// The options dialog as the operator answers it: accepts the options given, or cancels.
class HallAskDialog : public TAskFacturaDialog {
public:
    explicit HallAskDialog(std::optional<TAskFacturaOpciones> respuesta) : respuesta_(std::move(respuesta)) {}
    void SetOrigen(char o) override { origen = o; }
    void SetAgencia(const AG_RECORD&) override {}
    void SetRedodid(const EG_RECORD&) override {}
    void SetHabitacionSalida(int32_t) override {}
    void SetHabitacionFactura(int32_t) override {}
    void SetPrepagos(bool, bool) override {}
    void SetPeriodoCerrado(bool) override {}
    void ShowModal() override
    {
        // Answers before ShowModal returns, so Facturar comes back with the choice already made;
        // no options means the operator cancelled.
        if (respuesta_) OnFacturar(*respuesta_);
        else OnSegundo();
    }
    // Static because the dialog is built and owned on the other side of the factory, where a test
    // has no instance to ask.
    static inline char origen = 0;

private:
    std::optional<TAskFacturaOpciones> respuesta_;
};

class SalonPrintFacturaTest : public HallsTest {
protected:
    const uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        HallsTest::SetUp();
        // A skip in the base SetUp only leaves that function, so the rest of this one has to be
        // left here.
        if (IsSkipped()) return;
        // The layout numbered 1, which Opciones asks for in Formato.
        FD_RECORD fd{};
        fd.Numero = 1;
        StoreTable("FACTDEF", fd);
        EG_RECORD eg = SalonHeader(0, hoy, 1);
        eg.Agencia = 7;
        eg.FormaPago = 'O';
        r.PutEgRecord(eg);
        r.SetDias({Dia(0, hoy, {{kAzul, 1, 40000}})});
        ASSERT_EQ(r.SaveAndKeep(), 0);
        r.OnFacturado = [this](TSalonRedodid*) { ++facturado; };
    }
    void TearDown() override
    {
        // The kept runner captures this fixture, so it must be gone before the fixture is.
        salones::SetSalonFacturaRunner(nullptr);
        SetAskFacturaFactory(nullptr);
        HallsTest::TearDown();
    }
    void Responde(std::optional<TAskFacturaOpciones> respuesta)
    {
        SetAskFacturaFactory([respuesta] { return std::make_unique<HallAskDialog>(respuesta); });
    }
    static TAskFacturaOpciones Opciones(char tipo, uint8_t pantalla)
    {
        TAskFacturaOpciones o;
        o.Tipo = tipo;
        o.Pantalla = pantalla;
        o.Formato = 1;
        return o;
    }
    void KeepRequests()
    {
        // Returning true reports the request as started though nothing has been computed; the
        // stored shared_ptr keeps it alive until the test ends it.
        salones::SetSalonFacturaRunner([this](std::shared_ptr<TSalonPrintFactura> p, const TSalonFacturaDatos& d) {
            started.emplace_back(std::move(p), d);
            return true;
        });
    }
    // The i-th thread runs its computation for real on this connection, then ends.
    void Run(std::size_t i) { started.at(i).first->ThreadDone(salones::EjecutarSalonFactura(started.at(i).second)); }

    TSalonRedodid r;
    int facturado = 0;
    // Declared after `r`, so the queued requests are destroyed before the booking they point to.
    std::vector<std::pair<std::shared_ptr<TSalonPrintFactura>, TSalonFacturaDatos>> started;
};

}  // namespace

TEST_F(SalonPrintFacturaTest, CancelEndsAndAcceptWithoutPreviewStoresInOneRun)
{
    Responde(std::nullopt);
    r.Facturar();
    EXPECT_EQ(HallAskDialog::origen, 'S');
    EXPECT_EQ(facturado, 1);
    EXPECT_TRUE(All<FA_RECORD>("FANUMERO").empty());

    Responde(Opciones('2', 0));  // no runner: on this thread
    r.Facturar();
    EXPECT_EQ(facturado, 2);
    ASSERT_EQ(All<FA_RECORD>("FANUMERO").size(), 1u);
    EXPECT_EQ(r.PeticionPreview(), nullptr);
    EXPECT_EQ(r.PeticionElectronica(), nullptr);
}

TEST_F(SalonPrintFacturaTest, PreviewThenPrintThenTheElectronicCopy)
{
    KeepRequests();
    GD_RECORD gd{};
    {
        // Changes the stored record instead of building a new one, so its other settings stay as
        // they were.
        OwnTable t("GENDAT");
        ASSERT_TRUE(t->Find(1));
        gd = t->Rec<GD_RECORD>();
    }
    SetOpcion(gd, 111, true);
    // Differs from the 1 in Opciones, so the 4 found later in the third request can only come from
    // here.
    gd.FormatoPdf = 4;
    StoreTable("GENDAT", gd);
    ASSERT_EQ(SetIniEntry(inikey::factelectronica, "si"), 0);

    Responde(Opciones('2', 1));
    r.Facturar();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(+started[0].second.Pantalla, 1);
    // The preview's print action comes while its thread still runs: nothing starts yet.
    started[0].second.Reprint();
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(r.Facturando());
    // Ending the preview starts the print that was waiting: `started` grows from 1 to 2, and
    // OnFacturado has not fired yet.
    Run(0);
    EXPECT_TRUE(All<FA_RECORD>("FANUMERO").empty());  // the preview stored nothing
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(+started[1].second.Pantalla, 0);
    EXPECT_EQ(facturado, 0);
    Run(1);
    const auto facturas = All<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    ASSERT_EQ(started.size(), 3u);
    const TSalonFacturaDatos& e = started[2].second;
    EXPECT_EQ(+e.Electronica, 1);
    EXPECT_EQ(+e.Formato, 4);
    EXPECT_EQ(+e.Copias, 1);
    // The copy is asked for by the number the printed run has just stored.
    EXPECT_EQ(+e.Numero, +facturas[0].Numero);
    EXPECT_EQ(facturado, 0);
    Run(2);
    EXPECT_EQ(facturado, 1);
    EXPECT_EQ(+All<FA_RECORD>("FANUMERO")[0].Copias, 1);  // the copy stored nothing
}

TEST_F(SalonPrintFacturaTest, BlankKindAndOneRunPerRequest)
{
    KeepRequests();
    struct Caso {
        int16_t agencia;
        char formaPago;
        char tipo;
    };
    // No dialog sets the kind here, so Start derives it: the own agency gives '3' even with 'R',
    // while agency 7 gives '2' with 'O' and '1' with 'R'.
    for (const Caso& c : {Caso{kAgenciaPropia, 'R', '3'}, Caso{7, 'O', '2'}, Caso{7, 'R', '1'}}) {
        EG_RECORD eg = r.GetEgRecord();
        eg.Agencia = c.agencia;
        eg.FormaPago = c.formaPago;
        r.PutEgRecord(eg);
        auto p = std::make_shared<TSalonPrintFactura>();
        p->Redodid = &r;
        // The previous case leaves two requests queued, one from each successful Start, which
        // would break the count of 1 below.
        started.clear();
        EXPECT_TRUE(p->Start());
        EXPECT_FALSE(p->Start());  // its thread runs
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].second.Tipo, c.tipo) << c.agencia << c.formaPago;
        p->ThreadDone();
        EXPECT_TRUE(p->Start());  // ended: it can run again
    }
}

// A booking freed while its request runs is not reached by the request's end.
TEST_F(SalonPrintFacturaTest, ABookingFreedMeanwhileIsNotReached)
{
    KeepRequests();
    // On the heap, so it can be freed while `started` still holds its request.
    auto otra = std::make_unique<TSalonRedodid>();
    ASSERT_EQ(otra->LoadByLocalizador(r.GetLocalizador()), 0);
    int llamadas = 0;
    otra->OnFacturado = [&](TSalonRedodid*) { ++llamadas; };
    otra->opcionesFactura.Tipo = '0';
    otra->PrintFactura();
    ASSERT_EQ(started.size(), 1u);
    otra.reset();
    started[0].first->ThreadDone();
    EXPECT_EQ(llamadas, 0);
}
