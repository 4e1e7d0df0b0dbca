#include "frontoffice/booking/salonrespanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/client/credentials.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/masterdata/autoform.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "salontest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts the panel's three notices in leidas_, antes_ and despues_, which start at zero for each
// test and are never reset within one.
class TSalonResPanelTest : public SalonTest {
protected:
    void SetUp() override
    {
        SalonTest::SetUp();
        form_ = CreateUnique<TQForm>(nullptr);
        AT_RECORD at{};
        at.Numero = 7;
        EXPECT_TRUE(at.Nombre.SetText("Viajes Siete"));
        Store("AGTABLA", at);
        Header(5001, "Boda García", false, 7);
        Header(5002, "Congreso Médico", true);
        Header(5003, "Cena Anulada");
        Booked(5001, Day(14, 12, 2026), 120, kAzul);
        Booked(5002, Day(14, 12, 2026), 40, kRojo);
        // Zero persons is what sets this booking apart from the other two, and the colour test
        // expects it in the role for cancelled ones.
        Booked(5003, Day(14, 12, 2026), 0, kRojo);
        Booked(5001, Day(15, 12, 2026), 80, kAzul);  // another day: not listed
    }
    void TearDown() override
    {
        panel_ = nullptr;
        form_.reset();
        SalonTest::TearDown();
    }
    // Adds one SALONRES row for a booking, a night and a single hall, leaving the other hall slots
    // zero. The same locator may be added for several dates, as 5001 is. A failed ASSERT leaves
    // only this helper, not the test that called it.
    static void Booked(int32_t localizador, uint16_t fecha, int32_t personas, int32_t salon)
    {
        SR_RECORD sr{};
        sr.Estado = ' ';
        sr.Localizador = localizador;
        sr.Fecha = fecha;
        sr.Personas = personas;
        sr.Salones[0].Salon = salon;
        TDbFile& f = DbCatalog().File("SALONRES");
        // The file takes its new record from its own buffer, so the whole record is copied there
        // before AddRec.
        std::memcpy(f.Buffer(), &sr, sizeof sr);
        ASSERT_TRUE(f.AddRec());
    }
    TSalonResPanel& Open(int32_t tipoTpv)
    {
        Tpv(tipoTpv);
        panel_ = Create<TSalonResPanel>(form_.get());
        panel_->SetParent(form_.get());
        TDayViewNotices n;
        n.ReadDone = [this] { ++leidas_; };
        n.BeforeModal = [this] { ++antes_; };
        n.AfterModal = [this] { ++despues_; };
        // The notices go in before SetFecha, so that the first read is counted.
        panel_->SetNotices(n);
        panel_->SetFecha(Day(14, 12, 2026));
        form_->Show();
        testhelp::ProcessEvents();
        WaitRead();
        return *panel_;
    }
    void WaitRead()
    {
        // Both states are awaited, so that a read still pending and one under way each hold the
        // test back. WaitFor fails if the panel does not come to rest.
        WaitFor([this] { return !panel_->Busy() && !panel_->Reading(); });
    }
    std::string Cell(int col, int row) const { return SalonTest::Cell(*panel_->Grid(), col, row); }
    std::vector<std::string> Row(int row) const { return SalonTest::Row(*panel_->Grid(), row); }
    // The row of a locator on the page; 0 when it is not listed.
    int RowOf(int32_t localizador) const
    {
        // Row 0 holds the titles, which is why the search starts at 1 and 0 can stand for "not
        // listed".
        for (int r = 1; r < panel_->Grid()->RowCount(); ++r)
            if (Cell(0, r) == std::to_string(localizador)) return r;
        return 0;
    }

    std::unique_ptr<TQForm> form_;
    TSalonResPanel* panel_ = nullptr;
    int leidas_ = 0, antes_ = 0, despues_ = 0;
};

TEST_F(TSalonResPanelTest, TheDaysBookingsAreListedWithHeaderAgencyHallAndRoleColours)
{
    Open(0);
    EXPECT_THAT(Row(0), ElementsAre("Localizador", "Nombre", "", "Agencia", "Pers.", "Salón"));  // no "Ident. T.P.V."
    EXPECT_THAT(Row(RowOf(5001)), ElementsAre("5001", "Boda García", "7", "Viajes Siete", "120", "Salón Azul"));
    // Without an agency the number shows as 0 and its name stays empty.
    EXPECT_THAT(Row(RowOf(5003)), ElementsAre("5003", "Cena Anulada", "0", "", "0", "Salón Rojo"));
    // The bookings fill rows 1 to 3, so row 4 would hold the next day's booking if the date were
    // not respected.
    EXPECT_EQ(Cell(0, 4), "");  // three bookings of the day, the next day's left out
    const TQPageGrid& grid = *panel_->Grid();
    EXPECT_EQ(grid.CellColor(1, RowOf(5003)), static_cast<TColor>(GetColorRol(TSalonResPanel::kRolAnuladas)));
    EXPECT_EQ(grid.CellColor(1, RowOf(5002)), static_cast<TColor>(GetColorRol(TSalonResPanel::kRolPrepago)));
    EXPECT_EQ(grid.CellColor(1, RowOf(5001)), 0u);
    EXPECT_TRUE(panel_->Visible());
    EXPECT_EQ(leidas_, 1);
    // The same date again is a new selection.
    panel_->SetFecha(Day(14, 12, 2026));
    // Unlike the hall grid, this panel reads again when given the date it already has, which makes
    // the second read counted below.
    WaitRead();
    EXPECT_EQ(leidas_, 2);
}

TEST_F(TSalonResPanelTest, AnExtensionIsShownInItsColumnAndASecondAssignmentIsRefused)
{
    Open(2);
    EXPECT_THAT(Row(0), ElementsAre("Localizador", "Nombre", "", "Agencia", "Pers.", "Salón", "Ident. T.P.V."));
    // The row is kept in a variable because assigning and removing an extension change the cell in
    // place, without a new read.
    const int row = RowOf(5002);
    ClickGridRow(*panel_->Grid(), row);
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kAsignarExtension);
    EXPECT_EQ(Cell(6, row), "900");
    EXPECT_EQ(Cell(4, row), "40");  // "Pers." unchanged
    EXPECT_EQ(GetExtensionRedodid(5002), 900);
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kAsignarExtension);
    EXPECT_THAT(avisos_, ElementsAre("Extensión ya asignada"));
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kDesasignarExtension);
    EXPECT_EQ(Cell(6, row), "");
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kDesasignarExtension);
    EXPECT_THAT(avisos_, ElementsAre("Extensión ya asignada", "No hay extensión asignada"));
    // A reread shows what is stored.
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kAsignarExtension);
    panel_->Refresh();
    WaitRead();
    // The row is looked up anew because the reread has filled the page again. The number is 900
    // once more, since the removal had freed it.
    EXPECT_EQ(Cell(6, RowOf(5002)), "900");
}

TEST_F(TSalonResPanelTest, TheRowsCommandsReachTheHallBookingAndItsWindows)
{
    // Stored before Open, so that the panel finds the option when it makes its menu.
    Opciones({101});  // "Logging": command 61 offered
    Open(0);
    DoubleClickGridRow(*panel_->Grid(), RowOf(5001));
    // Closing the booking's window starts a new read, which has to end before the counts and the
    // next click.
    WaitRead();
    EXPECT_EQ(antes_, 1);
    EXPECT_EQ(despues_, 1);
    EXPECT_EQ(leidas_, 2);  // read again after the window
    ClickGridRow(*panel_->Grid(), RowOf(5002));
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kExtras);
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kLog);
    // The confirmation is a modal window too: the fixture answers yes while respuesta_ is true,
    // and its caption lands in ventanas_ with the others.
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kAnular);  // confirmed
    WaitRead();
    // Cancelling has made the panel read again, so the row is found and clicked anew before the
    // next command.
    ClickGridRow(*panel_->Grid(), RowOf(5002));
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kFacturar);
    EXPECT_THAT(ventanas_, ElementsAre("TSalonResForm 5001", "TExtraForm S 5002", "TLogForm 5002", kConfirmCaption));
    EXPECT_THAT(SalonStandIns::hechos, ElementsAre("anular 5002", "facturar 5002"));
}

// Pins: deleting under "Nunca" (mask 0) would pass CheckRight, which grants an empty mask; the
// command is offered and says where the right is changed.
TEST_F(TSalonResPanelTest, DeletingNeedsTheRightOfOperation14AndTheConfirmation)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    // Rights granted for a while must be gone before the first attempt, or the refusal expected
    // here might not appear.
    ClearTempRights();
    Open(0);
    EXPECT_NE(panel_->PopupMenu()->Item(TSalonResPanel::kBorrar), nullptr);  // the default: "Nunca"
    ClickGridRow(*panel_->Grid(), RowOf(5001));
    ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kBorrar);
    EXPECT_THAT(avisos_, ElementsAre(NuncaMessage(opBorrarRedodidsSalon)));
    avisos_.clear();
    EXPECT_THAT(ventanas_, IsEmpty());
    EXPECT_THAT(SalonStandIns::hechos, IsEmpty());

    EN_RECORD en{};
    ASSERT_TRUE(ReadEntraRecord(en));
    // Operations are numbered from 1 and the array from 0, hence the subtraction.
    en.DerechosOperacion[opBorrarRedodidsSalon - 1] = kDerechoServTecnico;
    Store("ENTRA", en);
    ASSERT_EQ(SetCredential(CredentialOwner::Group, 1, "grupo-uno"), 0);  // group 1 holds every right
    struct Caso {
        const char* clave;  // nullptr: "Cancelar" in the password dialog
        bool confirma;
        bool borrada;
    };
    // Three ways through the two dialogs: password cancelled, password right but confirmation
    // refused, and both given. Only the last may delete.
    const Caso casos[] = {{nullptr, true, false}, {"grupo-uno", false, false}, {"grupo-uno", true, true}};
    form_ = CreateUnique<TQForm>(nullptr);  // the window closed and opened again: the rights read anew
    Open(0);
    ASSERT_NE(panel_->PopupMenu()->Item(TSalonResPanel::kBorrar), nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clave ? c.clave : "cancelar") + (c.confirma ? " si" : " no"));
        // Each pass begins without temporary rights, so that a password accepted in the pass
        // before cannot spare this one the dialog.
        ClearTempRights();
        SalonStandIns::hechos.clear();
        // Replaces the fixture's handler, so windows are no longer recorded in ventanas_. The
        // password dialog is known by its type and driven by its own buttons; any other modal
        // window is taken as the confirmation.
        Application->OnModalForm = [&c](TForm& form) {
            if (auto* dialog = dynamic_cast<TAutoForm*>(&form)) {
                if (!c.clave) {
                    testhelp::Click(*dialog->CancelButton);
                    return;
                }
                testhelp::TypeText(*dialog->Password, c.clave);
                testhelp::Click(*dialog->AcceptButton);
                return;
            }
            form.SetModalResult(c.confirma ? mrYes : mrNo);  // "Pedir conformidad"
        };
        ClickGridRow(*panel_->Grid(), RowOf(5001));
        ChooseCommand(*panel_->PopupMenu(), TSalonResPanel::kBorrar);
        WaitRead();
        if (c.borrada) EXPECT_THAT(SalonStandIns::hechos, ElementsAre("eliminar 5001"));
        else EXPECT_THAT(SalonStandIns::hechos, IsEmpty());
    }
    // Leaves no temporary right behind for the tests that follow.
    ClearTempRights();
}

TEST_F(TSalonResPanelTest, CommandsOnARowWithoutBookingDoNothing)
{
    Open(2);
    // The day has three bookings, so row 5 is empty. Some commands depend on options, which is why
    // each is looked up in the menu before it is chosen.
    ClickGridRow(*panel_->Grid(), 5);
    for (int command : {TSalonResPanel::kSeleccionar, TSalonResPanel::kAnular, TSalonResPanel::kExtras, TSalonResPanel::kLog,
                        TSalonResPanel::kAsignarExtension, TSalonResPanel::kDesasignarExtension, TSalonResPanel::kFacturar})
        if (panel_->PopupMenu()->Item(command)) ChooseCommand(*panel_->PopupMenu(), command);  // those offered
    EXPECT_THAT(ventanas_, IsEmpty());
    EXPECT_THAT(avisos_, IsEmpty());
    EXPECT_THAT(SalonStandIns::hechos, IsEmpty());
}

TEST_F(TSalonResPanelTest, ADateSetDuringAReadIsListedAfterIt)
{
    // Pins: a new date asked for while a page is read was dropped, leaving the old date listed.
    Open(0);
    // The repeated date is only there to get a read going; no events are processed before the next
    // date is set, and the ASSERT makes sure the read is still under way.
    panel_->SetFecha(Day(14, 12, 2026));
    ASSERT_TRUE(panel_->Reading());
    panel_->SetFecha(Day(15, 12, 2026));
    WaitRead();
    EXPECT_EQ(panel_->Fecha(), Day(15, 12, 2026));
    // Booking 5001 has 80 persons on the 15th and 120 on the 14th, so the number tells which day
    // is listed.
    EXPECT_EQ(Cell(4, 1), "80");  // the only booking of the 15th
    EXPECT_EQ(Cell(0, 2), "");
}

TEST_F(TSalonResPanelTest, TheDateMenuMakesItByClassName)
{
    Tpv(0);
    standins::RegisterBookingOnce();
    std::unique_ptr<TObject> made = ClassRegistry().Create("TSalonResPanel");
    // The fixture's pointer is used because WaitRead and Cell go through it, while made remains
    // the owner.
    panel_ = dynamic_cast<TSalonResPanel*>(made.get());
    ASSERT_NE(panel_, nullptr);
    panel_->SetParent(form_.get());
    int leidas = 0;
    TDayViewNotices n;
    n.ReadDone = [&leidas] { ++leidas; };
    // Called through the base class, as a caller would that knows the view only by its class name.
    static_cast<TDayView*>(panel_)->SetNotices(n);
    static_cast<TDayView*>(panel_)->SetFecha(Day(14, 12, 2026));
    WaitRead();
    EXPECT_EQ(leidas, 1);
    EXPECT_EQ(Cell(0, 3) != "", true);
    // The panel dies with made at the end of the test while form_ lives on until TearDown, so the
    // two are parted first and the pointer is cleared.
    panel_->SetParent(nullptr);
    panel_ = nullptr;
}

}  // namespace
