// Windows a new hotel opens in its first weeks, as the user sees them on a 1280 x 1024 screen and on
// the smallest served, 1024 x 768: nothing cut or lying over something else, each wholly on the
// screen with its buttons in sight (what does not fit scrolls inside the window).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/cajaform.h"
#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/cierrepanel.h"
#include "frontoffice/billing/factdetform.h"
#include "frontoffice/booking/cuposform.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/qprintscreen.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/aginternet.h"
#include "frontoffice/masterdata/calendario.h"
#include "frontoffice/masterdata/prform.h"
#include "frontoffice/program/redodidprogram.h"
#include "frontoffice/program/tests/programtest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

namespace {

// The option boxes of a window, at any depth.
std::vector<TButtonBox*> OptionBoxes(TControl& root)
{
    std::vector<TButtonBox*> found;
    for (int i = 0; i < root.ControlCount(); ++i) {
        TControl& c = *root.Controls(i);
        if (auto* box = dynamic_cast<TButtonBox*>(&c)) found.push_back(box);
        for (TButtonBox* inner : OptionBoxes(c)) found.push_back(inner);
    }
    return found;
}

// Texts measured on that canvas while it lives.
class MeasuredOn {
public:
    explicit MeasuredOn(TCanvas& canvas) { SetMeasureCanvas(&canvas); }
    ~MeasuredOn() { SetMeasureCanvas(nullptr); }
    MeasuredOn(const MeasuredOn&) = delete;
    MeasuredOn& operator=(const MeasuredOn&) = delete;
};

// The layout of each window as the area that opens it makes it: the windows are made here by their
// class, or by their class name through the class registry as the program itself makes them, and
// given the record they are opened for; what leads to them is pressed in the hotel's day tests.
class WindowLayoutTest : public FrontOfficeTest {
protected:
    void TearDown() override
    {
        ClearOperador();  // the identified operator lives as long as the process
        FrontOfficeTest::TearDown();
    }
    // The general data with these options on and every other off: the test's fixture, since the
    // check is each window's layout with the most it can show, not the settings page.
    static void Options(const std::vector<int>& on)
    {
        GD_RECORD gd{};
        gd.Estado = ' ';
        gd.Numero = 1;
        for (int n : on) SetOpcion(gd, n, true);
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        t.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(t.Find(1) ? (t.Rec<GD_RECORD>() = gd, t.Update()) : t.Add(), 0);
        SyncCatalog().WaitForNotices();
    }
};

// The screens every window is checked on.
struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kScreens[] = {{1280, 1024}, {1024, 768}};

std::string SizeName(const ScreenSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// One row of an invoice on the default layout and one of a landscape listing: the amounts stand at
// the right-hand end of the line.
std::string Linea(std::size_t width, const std::string& importe)
{
    std::string line = "01-12-26     2  Habitación doble";
    line.resize(width - importe.size(), ' ');
    return line + importe;
}

// Pins windows of a hotel's first weeks that hid or cut what they hold: "Conexión internet" its
// rows under the agency strip, the agency form "Uso interno" over "Extras al crédito", the
// allotments their period fields, the previews their amounts, "Datos fijos" its last tabs, the
// cash desk that ran against the screen's right edge, "Factura" its options and "Salir" past the
// small screen's edge, and the agency's prices an unused price grid over their notebook.
TEST_F(WindowLayoutTest, TheFirstWeeksWindowsShowWhatTheyHoldWholeOnTheScreen)
{
    SetUpRedodid();
    constexpr int kUsarCupos = 54, kOperadorObligatorio = 6, kOperadorConClave = 33, kSalones = 18, kProcedencia = 49,
                  kTiposCliente = 50, kListasCorreo = 64, kCaracteristicas = 67, kListadosConClave = 72, kAsistente = 102;
    // The most tabs "Datos fijos" can have, for the master code.
    Options({kUsarCupos, kOperadorObligatorio, kOperadorConClave, kSalones, kProcedencia, kTiposCliente, kListasCorreo,
             kCaracteristicas, kListadosConClave, kAsistente});
    SetOperadorIdentificado(kOperadorMaestro);
    AG_RECORD propia = Agency(1, "Clientes directos");
    propia.Propia = 3;  // the hotel's own agency, for internal use: "Uso interno" shown
    // The fixture the windows show; the hotel's day tests enter agencies through their window.
    ASSERT_NE(Add(propia), 0);
    const AG_RECORD viajes = Agency(2, "Viajes Ibéricos");  // its prices by person, room and passing service
    ASSERT_NE(Add(viajes), 0);
    const std::vector<TPrintPage> factura = {{Linea(80, "602,25"), Linea(80, "1.204,50")}};
    const std::vector<TPrintPage> listado = {{Linea(132, "12.345,67"), Linea(132, "0,00")}};

    struct Case {
        const char* name;
        std::function<std::unique_ptr<TForm>()> open;
        std::function<bool(TForm&)> ready;  // its readers have ended
    };
    const auto always = [](TForm&) { return true; };
    const Case cases[] = {
        {"Conexión internet",
         [&] {
             auto f = CreateUnique<TAgInternetForm>(nullptr);  // as the relations window makes it
             f->SetAgRecord(propia);
             return std::unique_ptr<TForm>(std::move(f));
         },
         always},
        {"Agencia",
         [&] {
             auto f = CreateUnique<TAgForm>(nullptr);  // as the relations window makes it
             f->SetAgRecord(propia);
             return std::unique_ptr<TForm>(std::move(f));
         },
         always},
        {"Cupos, a new period",
         [&] {
             auto f = CreateUnique<TCuposForm>(nullptr);  // as the relations window makes it
             f->SetAgRecord(propia);
             return std::unique_ptr<TForm>(std::move(f));
         },
         [](TForm& f) {
             auto& cupos = dynamic_cast<TCuposForm&>(f);
             if (cupos.Reading()) return false;
             if (!cupos.PeriodoShown()) ChooseCommand(dynamic_cast<TQPopupMenu&>(*cupos.PopupMenu()), TCuposForm::kIntroducir);
             return cupos.PeriodoShown();
         }},
        {"Vista previa of an invoice",
         [&] {
             auto f = CreateUnique<TQPrintScreen>(nullptr);  // as the print engine makes it
             f->SetDocumentWidth(80);
             f->SetPages(&factura);
             return std::unique_ptr<TForm>(std::move(f));
         },
         always},
        {"Vista previa of a landscape listing",
         [&] {
             auto f = CreateUnique<TQPrintScreen>(nullptr);  // as the print engine makes it
             f->SetDocumentWidth(132);
             f->SetPages(&listado);
             return std::unique_ptr<TForm>(std::move(f));
         },
         always},
        {"Factura",
         [&] {
             auto f = CreateUnique<TFactDetForm>(nullptr);  // as the invoice list makes it
             FA_RECORD fa = Invoice(2600001, 'T', Day(3, 11, 2026), 60225);
             fa.Agencia = propia.Numero;
             f->SetFaRecord(fa);
             return std::unique_ptr<TForm>(std::move(f));
         },
         always},
        {"Precios of an agency",
         [&] {
             auto f = CreateUnique<TPrForm>(nullptr);  // as the agency list makes it
             f->SetAgRecord(viajes);
             return std::unique_ptr<TForm>(std::move(f));
         },
         [](TForm& f) { return !dynamic_cast<TPrForm&>(f).Reading(); }},
        // Both as the program makes them by their class name ("Datos fijos" the main menu, "Caja" the
        // date menu).
        {"Datos fijos", [] { return std::unique_ptr<TForm>(CreateUnique<TFijosForm>(nullptr)); }, always},
        {"Caja", [] { return std::unique_ptr<TForm>(CreateUnique<TCajaForm>(nullptr)); },
         [](TForm& f) {
             auto& caja = dynamic_cast<TCajaForm&>(f);
             return !caja.Cierres()->Reading() && !caja.Caja()->Reading();
         }},
    };
    for (const ScreenSize& size : kScreens)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + SizeName(size));
            testhelp::TScreenSize screen(size.width, size.height);
            std::unique_ptr<TForm> form = c.open();
            form->Show();
            EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return c.ready(*form); }));
            testhelp::ProcessEvents();
            ExpectLaidOut(*form);
            KeepImage(*form, std::string(c.name) + " " + SizeName(size));
            // Opened where it was placed, not run off to an edge of the screen when it grew.
            const TRect area = Screen->WorkArea();
            EXPECT_LE(std::abs((form->Left() - area.Left) - (area.Right - form->Left() - form->ViewWidth())), 2);
            testhelp::PressCloseBox(*form);
        }
}

// Every window another area opens by its class name, prepared as the program prepares it and
// opened on a new hotel: nothing cut, nothing lying over something else, wholly on the screen.
TEST_F(WindowLayoutTest, EveryWindowOpenedByItsClassNameShowsWhatItHoldsWhole)
{
    SetUpRedodid();
    SetOperadorIdentificado(kOperadorMaestro);
    // Texts measured on the main window's canvas, as the main menu has them measured for the areas
    // it opens.
    const auto main = CreateUnique<TQForm>(nullptr);
    const MeasuredOn measured(main->Canvas());
    const AG_RECORD agencia = Agency(2, "Viajes Ibéricos");
    ASSERT_NE(Add(agencia), 0);  // the fixture the agency windows are opened for
    TtRecord tarifa{};
    tarifa.Estado = ' ';
    tarifa.Numero = 1;
    ASSERT_TRUE(tarifa.Nombre.SetText("Verano"));
    // What the program does with each window it makes before showing it: the main menu's set-up
    // calls, and the agency or tariff the agency and tariff windows are always opened for.
    const auto area = [](TObject& o) -> TMenuArea& { return dynamic_cast<TMenuArea&>(o); };
    const std::map<std::string, std::function<void(TObject&)>> preparations = {
        {"TFactForm", [&](TObject& o) { area(o).SetModo('F'); }},
        {"TTalForm", [&](TObject& o) { area(o).SetModo('F'); }},
        {"TLcScroll", [&](TObject& o) { area(o).SetModo('F'); }},
        {"TListMenuForm", [&](TObject& o) { area(o).ShowGroup(2); }},
        {"TScrollIrForm", [&](TObject& o) { area(o).SetTipo('F'); }},
        {"TAgCalendarioForm", [&](TObject& o) { dynamic_cast<TAgCalendarioForm&>(o).SetAgRecord(agencia); }},
        {"TAgInternetForm", [&](TObject& o) { dynamic_cast<TAgInternetForm&>(o).SetAgRecord(agencia); }},
        {"TTtCalendarioForm", [&](TObject& o) { dynamic_cast<TTtCalendarioForm&>(o).SetTtRecord(tarifa); }},
    };
    for (const ScreenSize& size : kScreens) {
        SCOPED_TRACE(SizeName(size));
        testhelp::TScreenSize screen(size.width, size.height);
        int windows = 0;
        for (const std::string& name : ClassRegistry().Names()) {
            std::unique_ptr<TObject> object = ClassRegistry().Create(name);  // as the program makes it
            auto* form = dynamic_cast<TForm*>(object.get());
            if (!form) continue;  // a panel, a grid: laid out by the window it is put on
            ++windows;
            if (auto found = preparations.find(name); found != preparations.end()) found->second(*object);
            // A question it asks on opening, dismissed with its close box.
            Application->OnModalForm = [](TForm& f) { testhelp::PressCloseBox(f); };
            form->Show();
            testhelp::ProcessEvents();
            std::vector<std::string> faults = LayoutFaults(*form);
            // Its listing pages too: the listing menu is made by its class name, so only here is it on
            // the window that shows it.
            for (TButtonBox* opciones : OptionBoxes(*form))
                for (const char* pagina : {"Listados", "Exportaciones"})
                    if (TControl* boton = testhelp::Find(*opciones, pagina); boton && boton->Visible() && boton->Enabled()) {
                        ChooseMenuButton(*opciones, pagina);
                        for (const std::string& fault : LayoutFaults(*form)) faults.push_back(std::string(pagina) + ": " + fault);
                    }
            Application->OnModalForm = nullptr;
            for (const std::string& fault : faults) ADD_FAILURE() << name << ": " << fault;
            KeepImage(*form, name + " " + SizeName(size));
            testhelp::PressCloseBox(*form);
        }
        EXPECT_GE(windows, 29);  // every window registered today
    }
}

}  // namespace
