// Buttons whose listing is not in the program yet say so instead of doing nothing: each pressed in
// the window the receptionist opens it from, in the program as it starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontoffice/billing/cajaform.h"
#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/cierrepanel.h"
#include "frontoffice/booking/fedetpanel.h"
#include "frontoffice/booking/reform.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/agscroll.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/stay/extraform.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "programtest.h"

namespace {

class NotAvailableTest : public ProgramTest {};

// The setup runs in the order the cases need: the accounts and the agency are kept from the main
// window's menu first, and the booking, without which nothing else makes sense here, comes last.
// The three cases then share this one state.
TEST_F(NotAvailableTest, AListingButtonWithoutItsListingSaysSo)
{
    ConfigureHotel();
    KeepAccounts();
    AddAgencyAndClient();  // the agencies' rights at "Siempre"
    ASSERT_NE(NewBooking(), 0);

    struct Case {
        const char* boton;
        const char* listado;  // taken away while the button is pressed: the program's may be registered
        std::function<void()> pulsar;
    };
    const std::vector<Case> cases = {
        {"Caja: Cierre provisional", "TCajaCierreList",
         [this] {
             OnModal([this](TForm& form) {
                 auto& caja = dynamic_cast<TCajaForm&>(form);
                 // True when neither list of the cash desk is reading and no closing is running.
                 // The same test guards the moment before the click and the end of the worker
                 // after it.
                 auto idle = [&] { return !caja.Cierres()->Reading() && !caja.Caja()->Reading() && !caja.Cerrando(); };
                 ASSERT_TRUE(testhelp::ProcessEventsUntil(idle));
                 TControl* boton = testhelp::Find(*caja.Botones(), "Cierre provisional");
                 ASSERT_NE(boton, nullptr);
                 // Registered before the click, because the click is what brings the question up.
                 OnModal([](TForm& confirmar) { testhelp::Click(*testhelp::Find(confirmar, "Si")); });
                 testhelp::Click(*boton);  // its worker posts the box
                 // The click returns before the worker has finished, so waiting for idle alone
                 // could end too early; the second condition holds on until the message is in the
                 // log.
                 EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return idle() && !Application->MessageLog.empty(); }));
             });
             ClickFeMenu("Caja");
         }},
        {"Relaciones: Fact. pendientes", "TFactList",
         [this] {
             // The case before works from the day menu, while this button is on the main window's
             // menu, so the day menu is closed first.
             CloseDayMenu();
             OnModal([this](TForm& form) {
                 auto& relaciones = dynamic_cast<TReForm&>(form);
                 // The pointer is tested before it is used, as the agencies list may not exist yet
                 // when the window comes up.
                 ASSERT_TRUE(
                     testhelp::ProcessEventsUntil([&] { return relaciones.Agencias && !relaciones.Agencias->Reading(); }));
                 TAlignGrid& g = relaciones.Agencias->Grid()->InnerGrid();
                 // The click goes to the middle of the cell: a cell from 20 to 60 is clicked at
                 // 40.
                 const TRect cell = g.CellRect(0, 1);
                 testhelp::ClickAt(g, (cell.Left + cell.Right) / 2, (cell.Bottom + cell.Top) / 2);
                 OnModal([](TForm& f) { ChooseMenuButton(*dynamic_cast<TAgForm&>(f).Opciones, "Fact. pendientes"); });
                 ChooseCommand(*relaciones.Popup(TReForm::kAgencias), TReForm::kSeleccionar);
             });
             ClickMenu(2);
         }},
        {"Extras: Imprimir", "TExtraList",
         [this] {
             OnModal([](TForm& form) { testhelp::Click(*dynamic_cast<TExtraForm&>(form).ImprimirButton); });
             ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kExtras);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boton);
        // The empty factory stands in for one turn of the loop; the scope's end puts back what was
        // there before the next case.
        const TScopedFactory<TListingFactories> sinListado(ListingFactories(), c.listado, {});
        (void)TakeMessages();
        c.pulsar();
        ExpectScriptDone();
        // Exactly one message must be there: none, a second one or another text all fail the case.
        // The log was emptied just before the press, so nothing older counts.
        EXPECT_THAT(TakeMessages(), ::testing::ElementsAre(kOpcionNoDisponible));
    }
}

}  // namespace
