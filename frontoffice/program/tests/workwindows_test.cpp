// The reception's work windows on a 1024 x 768 screen, opened as the receptionist opens them on a
// hotel with its rooms and a booking: each at least 1024 x 700 or maximised, wholly on the screen,
// everything it holds shown whole and apart, every page of a notebook chosen in turn by its tab.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontoffice/booking/fedetpanel.h"
#include "frontoffice/booking/localizar.h"
#include "frontoffice/booking/monthbox.h"
#include "frontoffice/booking/planning.h"
#include "frontoffice/booking/planningform.h"
#include "frontoffice/booking/redodidform.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/config/gepanel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/main/femenuform.h"
#include "frontoffice/stay/rackform.h"
#include "frontoffice/stay/resdetform.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/testhelp.h"
#include "programtest.h"

namespace {

class WorkWindowsTest : public ProgramTest {};

// Options of the general data that add controls to the work windows.
constexpr int kHabilitarTarifas = 9, kIntermediarios = 10, kSalones = 18, kCambioLenceria = 19, kOcupacionMultiple = 23,
              kSenalarVip = 32, kControlLimpieza = 36, kVisualizarIntermediario = 52, kUsarCupos = 54, kVisualizarTarifa = 55,
              kDesayunosDePaso = 58, kCenasDePaso = 59, kCaracteristicas = 67, kNoShow = 69, kLocalizadorDeAgencia = 76,
              kFullCredit = 85, kAsistente = 102;
constexpr int kModificarTarifa = 12;  // a field of the general data page

// The window as it shows now: a work window on the screen with nothing cut or over anything else.
void ExpectWhole(TForm& form, const std::string& name)
{
    SCOPED_TRACE(name);
    ExpectWorkWindowOnScreen(form);
    ExpectLaidOut(form);
    KeepImage(form, name);
}

// The same with each page of the notebook chosen by a click on its tab.
void ExpectEveryPageWhole(TForm& form, TTabbedNotebook& notebook, const std::string& name)
{
    ExpectWhole(form, name);
    const std::vector<std::string> pages = notebook.Pages();
    EXPECT_GT(pages.size(), 1u) << name;
    for (int i = 0; i < notebook.PageCount(); ++i) {
        if (!notebook.TabEnabled(i)) continue;
        const TRect tab = notebook.TabBounds(i);
        testhelp::ClickAt(notebook, (tab.Left + tab.Right) / 2, (tab.Bottom + tab.Top) / 2);
        testhelp::ProcessEvents();
        EXPECT_EQ(notebook.PageIndex(), i) << name << ": " << pages[static_cast<size_t>(i)];
        std::string page = pages[static_cast<size_t>(i)].substr(0, pages[static_cast<size_t>(i)].find('|'));
        for (char& ch : page)
            if (ch == '/' || ch == ' ') ch = '-';
        ExpectWhole(form, name + "-" + page);
    }
}

TEST_F(WorkWindowsTest, EachOpensWholeOnA1024By768Screen)
{
    ConfigureHotel();
    AddAgencyAndClient();
    ASSERT_NE(NewBooking(), 0);
    testhelp::TScreenSize screen(1024, 768);

    struct Case {
        const char* name;
        std::vector<std::function<void(TForm&)>> modals;  // the windows it opens, in turn
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Datos fijos",
         {[](TForm& form) {
             auto& fijos = dynamic_cast<TFijosForm&>(form);
             // The options that add most to the windows checked after this one.
             auto& general = dynamic_cast<TGePanel&>(FijosTab(fijos, fkGeneral));
             SwitchOn(general, {kHabilitarTarifas, kIntermediarios, kSalones, kCambioLenceria, kOcupacionMultiple, kSenalarVip,
                                kControlLimpieza, kVisualizarIntermediario, kUsarCupos, kVisualizarTarifa, kDesayunosDePaso,
                                kCenasDePaso, kCaracteristicas, kNoShow, kLocalizadorDeAgencia, kFullCredit, kAsistente});
             testhelp::Click(*general.Field(kModificarTarifa));
             AcceptFijos(fijos);
             ExpectEveryPageWhole(fijos, *fijos.Notebook, "fijos");
         }},
         [this] {
             CloseDayMenu();  // the booking left it open
             ClickMenu(1);
         }},
        {"Menú diario, entradas",
         {},
         [this] {
             Entradas();
             ExpectWhole(FeMenu(), "femenu-entradas");
         }},
        {"Menú diario, its other views",
         {},
         [this] {
             for (const char* vista :
                  {"Estancias", "Salidas", "Serv. de paso", "Cupos", "Previsión", "Res. Salones", "Oc. Salones"}) {
                 ClickFeMenu(vista);
                 EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !FeMenu().Busy(); }));
                 ExpectWhole(FeMenu(), std::string("femenu-") + vista);
             }
         }},
        {"Menú diario, rack",
         {},
         [this] {
             ClickFeMenu("Rack");
             EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !FeMenu().Busy(); }));
             EXPECT_NE(dynamic_cast<TRackForm*>(FeMenu().VistaObject()), nullptr);
             ExpectWhole(FeMenu(), "femenu-rack");
         }},
        {"Planning",
         {[](TForm& form) {
             auto& planning = dynamic_cast<TPlanningform&>(form);
             EXPECT_TRUE(testhelp::ProcessEventsUntil([&] {
                 return !planning.Planning->Leyendo() && !planning.Planning->Escribiendo() && !planning.MonthBox->Busy();
             }));
             EXPECT_EQ(planning.Planning->PendienteCount(), 1);
             ExpectWhole(planning, "planning");
         }},
         [this] { ClickFeMenu("Planning"); }},
        {"Redodid",
         {[](TForm& form) {
             auto& detalle = dynamic_cast<TResDetForm&>(form);
             ExpectEveryPageWhole(detalle, *detalle.Notebook, "resdet");
         }},
         [this] { ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kSeleccionar); }},
        {"Redodids by name, from \"Localizar redodid\"",
         {[](TForm& form) {
              auto& localizar = dynamic_cast<TLocalizar&>(form);
              TypeField(*localizar.NombreEdit, "Ana");
              testhelp::Click(*localizar.AceptarButton);
          },
          [](TForm& form) {
              auto& lista = dynamic_cast<TRedodidForm&>(form);
              EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !lista.Reading(); }));
              ExpectWhole(lista, "redodidform");
          }},
         [this] { ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kLocalizar); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& modal : c.modals) OnModal(modal);
        c.open();
        ExpectScriptDone();
    }
    EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
