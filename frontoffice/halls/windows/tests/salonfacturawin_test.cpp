#include "frontoffice/halls/windows/salonprintthread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fahist.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/halls/salonprintfactura.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/hallsclasses.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/pdftext.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

// The operator's answer to the options dialog: a cash invoice to the PDF printer.
class HallWinAskDialog : public TAskFacturaDialog {
public:
    void SetOrigen(char) override {}
    void SetAgencia(const AG_RECORD&) override {}
    void SetRedodid(const EG_RECORD&) override {}
    void SetHabitacionSalida(int32_t) override {}
    void SetHabitacionFactura(int32_t) override {}
    void SetPrepagos(bool, bool) override {}
    void SetPeriodoCerrado(bool) override {}
    void ShowModal() override
    {
        TAskFacturaOpciones o;
        o.Tipo = '2';
        o.Formato = 1;
        o.Pdf = 1;
        o.Copias = 1;
        OnFacturar(o);
    }
};

// A hall booking of today, Salón Azul at 50000 net (21 %), invoiced through the windows' thread
// and billing's printer.
class THallInvoiceWinTest : public FrontOfficeTest {
protected:
    const uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        SetToday(hoy);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = hoy;
        Put("DETDIA", dt);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 5;
        gd.ClaseIvaFactura = 3;
        gd.FormatoFactura = 1;
        Put("GENDAT", gd);
        TV_RECORD tv{};
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        tv.Porcentaje[2] = 21;
        Put("TIVA", tv);
        FD_RECORD fd{};
        fd.Numero = 1;
        ASSERT_TRUE(fd.Descripcion.SetText("Factura"));
        const FdElemento elementos[] = {{3, 0, 1}, {4, 0, 30}, {61, 14, 20}, {71, 0, 6}, {72, 0, 5}};
        std::copy(std::begin(elementos), std::end(elementos), std::begin(fd.Elementos));
        Put("FACTDEF", fd);
        SA_RECORD sa{};
        sa.Numero = 1;
        ASSERT_TRUE(sa.Nombre.SetText("Salón Azul"));
        Put("SALONES", sa);

        salones::TSalonRedodid r;
        EG_RECORD eg = Booking(0, hoy, hoy + 1, "Boda García");
        eg.Salon = 1;
        eg.FormaPago = 'O';
        r.PutEgRecord(eg);
        SR_RECORD dia{};
        dia.Fecha = hoy;
        dia.Personas = 60;
        dia.Salones[0] = SrSalon{1, 1, {}, 50000};
        r.SetDias({dia});
        ASSERT_EQ(r.SaveAndKeep(), 0);
        boda_ = r.GetLocalizador();
        SetAskFacturaFactory([] { return std::make_unique<HallWinAskDialog>(); });
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            avisos_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        SetAskFacturaFactory(nullptr);
        ClearBillingHooks();
        salones::SetSalonFacturaRunner(salones::StartSalonPrintThread);
        Application->OnMessageBox = nullptr;
        FrontOfficeTest::TearDown();
    }
    template <class R> static void Put(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    static std::vector<FA_RECORD> Facturas()
    {
        std::vector<FA_RECORD> v;
        OwnCursor fa("FANUMERO");
        fa->Clear();
        for (bool ok = fa->First(); ok; ok = fa->Next()) v.push_back(fa->Rec<FA_RECORD>());
        return v;
    }

    int32_t boda_ = 0;
    std::vector<std::string> avisos_;
};

}  // namespace

TEST_F(THallInvoiceWinTest, TheBookingMadeByNameInvoicesToAPdfAndEndsOnce)
{
    RegisterBillingHooks();
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "pdfprinter", "PDF"), 0);
    auto made = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    ASSERT_TRUE(made.Use->LoadByLocalizador(boda_));
    int ends = 0;
    made.Use->Facturar([&] { ++ends; });
    made = {};  // the view lets it go: the booking stays until its invoicing has ended
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ends != 0; }));
    for (int i = 0; i < 20; ++i) testhelp::ProcessEvents();  // whatever was posted meanwhile
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(avisos_.empty());

    const auto facturas = Facturas();
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(+facturas[0].Total, 60500);
    EXPECT_EQ(+facturas[0].Copias, 1);
    std::vector<std::filesystem::path> pdfs;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(DataDir() / "pdf", ec)) pdfs.push_back(e.path());
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string texto = PdfText(pdfs[0]);
    EXPECT_NE(texto.find("Salon Salón Azul"), std::string::npos) << texto;
    EXPECT_NE(texto.find("605,00"), std::string::npos) << texto;
}

// The invoice detail's re-print: a preview, and from it the print that stores it again.
TEST_F(THallInvoiceWinTest, TheDetailsReprintPreviewsThenStoresAgain)
{
    salones::SetSalonFacturaRunner(nullptr);
    {
        salones::TSalonRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(boda_), 0);
        r.opcionesFactura.Tipo = '2';
        r.opcionesFactura.Imprimir = 1;
        r.PrintFactura();  // no runner: on this thread
    }
    const FA_RECORD emitida = Facturas().at(0);
    std::vector<std::pair<std::shared_ptr<salones::TSalonPrintFactura>, salones::TSalonFacturaDatos>> started;
    salones::SetSalonFacturaRunner([&](std::shared_ptr<salones::TSalonPrintFactura> p, const salones::TSalonFacturaDatos& d) {
        started.emplace_back(std::move(p), d);
        return true;
    });
    int fin = 0;
    TSalonReimpresion p;
    p.Factura = emitida;
    p.Formato = 1;
    p.Fin = [&] { ++fin; };
    salones::ReimprimirFacturaSalon(std::move(p));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(+started[0].second.Pantalla, 1);
    EXPECT_EQ(+started[0].second.Numero, +emitida.Numero);
    started[0].second.Reprint();  // printed from the preview while it is shown
    started[0].first->ThreadDone(salones::EjecutarSalonFactura(started[0].second));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(+started[1].second.Pantalla, 0);
    started[1].first->ThreadDone(salones::EjecutarSalonFactura(started[1].second));
    for (int i = 0; i < 20; ++i) testhelp::ProcessEvents();  // whatever was posted meanwhile
    EXPECT_EQ(fin, 1);
    const auto facturas = Facturas();
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(+facturas[0].Copias, 2);
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(emitida.Numero, emitida.Serie, historia), 0);
    EXPECT_EQ(historia.size(), 1u);
}
