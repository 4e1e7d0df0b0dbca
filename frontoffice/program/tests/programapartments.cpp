// The owners' bookings of a period generated on the multi-property generation page of the running
// program: an owner keeps an apartment in period 3 of next year and finds it blocked; then the
// commission and a fixed charge kind, the settlements of that period and a collection of the
// owner's settlement entered from its collections form. The window that will host the pages is
// not built, so the steps show them on forms of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/apartments/propietarios.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/lpform.h"
#include "frontoffice/apartments/windows/lpscroll.h"
#include "frontoffice/apartments/windows/lpscrollform.h"
#include "frontoffice/apartments/windows/lqscroll.h"
#include "frontoffice/apartments/windows/mpgenpanel.h"
#include "frontoffice/apartments/windows/mqpanel.h"
#include "frontoffice/apartments/windows/qtpanel.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/formpag.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/pdftext.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tmenu.h"
#include "programtest.h"

namespace {

// The multi-property generation page of `tipo` on a form of its own with an exit bar it disables,
// period 3 of next year chosen.
struct ProgGenPage {
    std::unique_ptr<TQForm> form;
    TExitBar* salir = nullptr;
    UMultiPropiedad::TGenPanel* page = nullptr;
};

ProgGenPage ProgOpenGenPage(char tipo)
{
    ProgGenPage gen;
    gen.form = CreateUnique<TQForm>(nullptr);
    gen.form->SetBounds(0, 0, 600, 400);
    gen.salir = Create<TExitBar>(gen.form.get());
    gen.salir->SetParent(gen.form.get());
    gen.page = Create<UMultiPropiedad::TGenPanel>(gen.form.get());
    gen.page->SetParent(gen.form.get());
    gen.page->SetBounds(0, 60, 500, 300);
    gen.page->SetTipo(tipo);
    gen.page->ControlToDisable = gen.salir;
    gen.form->Show();
    testhelp::ProcessEvents();
    gen.page->PeriodoEdit->SetValue(int32_t{3});
    gen.page->AnyoBox->ItemSelect(2);  // next year
    return gen;
}

}  // namespace

void ProgramTest::OwnersBookings()
{
    const uint16_t llegada = Day(1, 2, YearNum(TodaysDate()) + 1);
    const uint16_t salida = Day(14, 2, YearNum(TodaysDate()) + 1);
    const MP_RECORD antes = LeerEnlace(105, 3);
    MP_RECORD enlace = antes;
    enlace.Apartamento = 105;
    enlace.Periodo = 3;
    enlace.Propietario = clienteNumero_;
    enlace.Alquilable = 0;
    ASSERT_EQ(GrabarEnlace(enlace, antes), 0);

    ProgGenPage gen = ProgOpenGenPage('R');
    UMultiPropiedad::TGenPanel* page = gen.page;
    TExitBar* salir = gen.salir;
    OnModal([](TForm& confirm) {
        EXPECT_EQ(confirm.Caption(), "Pedir conformidad");
        testhelp::Click(*testhelp::Find(confirm, "Si"));
    });
    testhelp::Click(*page->Generar);
    ASSERT_TRUE(page->Generando());
    EXPECT_FALSE(salir->Enabled());
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !page->Generando(); }));
    EXPECT_TRUE(salir->Enabled());
    EXPECT_EQ(page->Pregunta(), "Generar redodids desde " + ShowDate(llegada) + " hasta " + ShowDate(salida));
    gen.form.reset();
    Application->ProcessMessages();
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());

    int32_t localizador = 0;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
        if (eg.Marcas & 4) {
            EXPECT_EQ(localizador, 0) << "una sola redodid del propietario";
            localizador = eg.Localizador;
            EXPECT_EQ(+eg.Cliente, clienteNumero_);
            EXPECT_EQ(+eg.Llegada, llegada);
            EXPECT_EQ(+eg.Salida, salida);
        }
    ASSERT_NE(localizador, 0);
    int noches = 0;
    for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
        if (hc.Habitacion == 105)
            for (int d = 0; d < 366; ++d)
                if (hc.Localizador[d] == localizador) ++noches;
    EXPECT_EQ(noches, 13);  // the nights from the 1st to the 13th
}

void ProgramTest::OwnerSettlementCollected()
{
    const uint16_t fin = Day(14, 2, YearNum(TodaysDate()) + 1);
    // The commission page and the charge kinds' page; their host's accept is SaveRecord.
    auto paginas = CreateUnique<TQForm>(nullptr);
    paginas->SetBounds(0, 0, 900, 640);
    auto* comision = Create<TMqPanel>(paginas.get());
    comision->SetParent(paginas.get());
    comision->SetBounds(0, 580, 400, 60);
    auto* cargos = Create<TQtPanel>(paginas.get());
    cargos->SetParent(paginas.get());
    cargos->SetBounds(0, 0, 880, 560);
    paginas->Show();
    testhelp::ProcessEvents();
    comision->Edit->SetCaption("15");
    ASSERT_EQ(comision->SaveRecord(), 0);
    ASSERT_NE(cargos->PopupMenu->Item(kTableCommandNew), nullptr);
    cargos->PopupMenu->Item(kTableCommandNew)->Click();
    cargos->Descripcion->SetText("Limpieza");
    cargos->Importe->SetValue(int32_t{3000});
    cargos->SaveRecord();
    ASSERT_EQ(cargos->LastSaveResult(), 0);
    paginas.reset();

    // The settlements of period 3 of next year on the generation page.
    ProgGenPage gen = ProgOpenGenPage('L');
    UMultiPropiedad::TGenPanel* page = gen.page;
    OnModal([](TForm& confirm) { testhelp::Click(*testhelp::Find(confirm, "Si")); });
    testhelp::Click(*page->Generar);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !page->Generando(); }));
    gen.form.reset();
    Application->ProcessMessages();
    LQ_RECORD lq{};
    for (const LQ_RECORD& l : StoredInKeyOrder<LQ_RECORD>("LQCLFE"))
        if (l.Propietario == clienteNumero_ && l.Fecha == fin) lq = l;
    ASSERT_EQ(+lq.Propietario, clienteNumero_);
    EXPECT_EQ(+lq.Cargos, 3000);  // the owner's own stay earns nothing
    EXPECT_EQ(+lq.Total, 3000);
    for (const QH_RECORD& qh : StoredInKeyOrder<QH_RECORD>("QHHDFE"))
        if (qh.Apartamento == 105 && qh.Fecha == fin) { EXPECT_EQ(+qh.PorcentajeComision, 15); }

    // The owner pays it from the settlement's collections form: the proposal is the whole total.
    auto cobros = CreateUnique<TScrollLpForm>(nullptr);
    cobros->SetLiquidacion(lq);
    cobros->Show();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !cobros->List->Reading(); }));
    OnModal([](TForm& f) {
        auto& pago = dynamic_cast<TLpForm&>(f);
        EXPECT_EQ(pago.Importe->GetELongInt(), 3000);
        testhelp::Click(*testhelp::Find(f, "Aceptar"));
        testhelp::Click(*testhelp::Find(f, "Salir"));
    });
    cobros->List->PopupMenu()->Item(TScrollLpPanel::kComandoIntroducir)->Click();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !cobros->List->Reading(); }));
    EXPECT_EQ(cobros->LqBevel->Pendiente->GetELongInt(), 0);
    cobros.reset();
    Application->ProcessMessages();
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
    int pagos = 0;
    for (const LP_RECORD& lp : StoredInKeyOrder<LP_RECORD>("LPCLPR"))
        if (lp.Propietario == clienteNumero_) {
            ++pagos;
            EXPECT_EQ(+lp.Importe, 3000);
            EXPECT_EQ(+lp.FechaLiquidacion, fin);
        }
    EXPECT_EQ(pagos, 1);
    for (const LQ_RECORD& l : StoredInKeyOrder<LQ_RECORD>("LQCLFE"))
        if (l.Propietario == clienteNumero_ && l.Fecha == fin) {
            EXPECT_EQ(+l.Cobrado, 3000);
            EXPECT_EQ(+l.Pendiente, 0);
        }
}

void ProgramTest::SettlementPrinted()
{
    ASSERT_EQ(SetIniEntry(inikey::listprinter, "PDF"), 0);
    TDbIndex& clientes = DbCatalog().Index("CLNUMERO");
    clientes.Clear();
    clientes.Rec<CL_RECORD>().Numero = clienteNumero_;
    ASSERT_TRUE(clientes.Find());
    const CL_RECORD cl = clientes.Rec<CL_RECORD>();
    const std::string nombre = GetNombreCliente(cl);
    const auto pdfs = [] {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(PdfFolder(), ec))
            if (e.path().extension() == ".pdf") out.push_back(e.path());
        return out;
    };
    const size_t antes = pdfs().size();
    auto form = CreateUnique<TScrollLqForm>(nullptr);
    form->SetClRecord(cl);
    form->Show();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !form->List->Reading(); }));
    ASSERT_NE(form->List->Pages(), nullptr);
    ASSERT_NE(form->List->Pages()->GetRecord(1), nullptr);
    // In the preview the form is closed first; the preview's print then prints the settlement.
    std::vector<std::vector<TPrintPage>> shown;
    TQPRinter::SetPreviewShower([&](TQPRinter& engine) {
        shown.push_back(engine.KeptPages());
        form.reset();
        if (engine.Reprint) engine.Reprint();
        return engine.PrinterIndex();
    });
    const auto imprimir = [&] {
        form->List->Grid()->SetRow(1);
        form->List->PopupMenu()->Item(TScrollLqPanel::kComandoImprimir)->Click();
    };

    // No settlement layout yet: neither preview nor print.
    imprimir();
    EXPECT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(pdfs().size(), antes);

    // Settlement layout 1: the owner's name at line 2, column 5.
    FP_RECORD fp{};
    fp.Estado = ' ';
    fp.Numero = 1;
    fp.TipoDocumento = 1;
    fp.LineasCabecera = 3;
    fp.LineasDetalle = 20;
    fp.Colocaciones[0] = {3, 2, 5};
    TSyncTable& formatos = SyncCatalog().Table("FORMPAG");
    formatos.Rec<FP_RECORD>() = fp;
    ASSERT_EQ(formatos.Add(), 0);
    imprimir();
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return pdfs().size() == antes + 1 && ThreadManager().Count() == 0; }));
    TQPRinter::SetPreviewShower(nullptr);
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_GE(shown[0].size(), 1u);
    ASSERT_GE(shown[0][0].size(), 2u);
    EXPECT_EQ(shown[0][0][1], "    " + nombre);
    const auto escritos = pdfs();
    ASSERT_EQ(escritos.size(), antes + 1);
    bool impreso = false;
    for (const auto& pdf : escritos)
        for (const std::string& pagina : PdfPages(pdf)) impreso = impreso || pagina.find(nombre) != std::string::npos;
    EXPECT_TRUE(impreso);
    // The listing took every input the list gave it.
    std::ifstream log(DebugFile("DEBUG.FIL"), std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged.find("TPrintLiquidacion"), std::string::npos) << logged;
    ExpectScriptDone();
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
}
