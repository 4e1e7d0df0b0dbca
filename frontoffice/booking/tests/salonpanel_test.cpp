#include "frontoffice/booking/salonpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/testkit/listingrecorder.h"
#include "salontest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TSalonPanelTest : public SalonTest {
protected:
    void SetUp() override
    {
        SalonTest::SetUp();
        form_ = CreateUnique<TQForm>(nullptr);
        Header(5001, "Boda García");
        Header(5002, "Congreso Médico", true);
        // Azul: morning 5001, afternoon 5002; Rojo: the night blocked without a booking.
        SalonStandIns::ocupadas[{kAzul, 1}] = 5001;
        SalonStandIns::ocupadas[{kAzul, 2}] = 5002;
        // Session n is bit n - 1, so bit 2 is the third session, the night: column 6 of row 2 when
        // extensions are shown.
        SalonStandIns::bloqueadas[kRojo] = 1u << 2;
    }
    void TearDown() override
    {
        // The panel was made with the form as its owner, so the pointer is only forgotten here and
        // the panel goes with the form.
        panel_ = nullptr;
        form_.reset();
        SalonTest::TearDown();
    }
    TSalonPanel& Open(int32_t tipoTpv)
    {
        Tpv(tipoTpv);
        panel_ = Create<TSalonPanel>(form_.get());
        panel_->SetParent(form_.get());
        TDayViewNotices n;
        n.ReadDone = [this] { ++leidas_; };
        // Set before the date, so that the read started by SetFecha is already counted in leidas_.
        panel_->SetNotices(n);
        panel_->SetFecha(Day(14, 12, 2026));
        return *panel_;
    }
    std::string Cell(int col, int row) const { return SalonTest::Cell(*panel_->Grid(), col, row); }
    std::vector<std::string> Row(int row) const { return SalonTest::Row(*panel_->Grid(), row); }
    // The column is set on the inner grid and the row on the page grid; together they are the cell
    // a command or double click acts on.
    void Select(int col, int row)
    {
        panel_->Grid()->InnerGrid().SetCol(col);
        panel_->Grid()->SetRow(row);
    }

    std::unique_ptr<TQForm> form_;
    TSalonPanel* panel_ = nullptr;
    int leidas_ = 0;
};

TEST_F(TSalonPanelTest, EachSessionNamesTheBookingHoldingTheHallWithItsExtension)
{
    Open(2);
    int32_t ext = 0;
    // Assigned outside the panel after Open has read the day, so the number can reach the grid
    // only through the Refresh.
    ASSERT_EQ(AsignarExtensionRedodid(Booking(5001, Day(14, 12, 2026)), ext), 0);
    panel_->Refresh();
    EXPECT_THAT(Row(0), ElementsAre("", "Salón", "Mañana", "T.P.V.", "Tarde", "T.P.V.", "Noche", "T.P.V."));
    EXPECT_THAT(Row(1), ElementsAre("1", "Salón Azul", "Boda García", "900", "Congreso Médico", "", "", ""));
    EXPECT_THAT(Row(2), ElementsAre("2", "Salón Rojo", "", "", "", "", "", ""));
    EXPECT_EQ(panel_->Grid()->RowCount(), 3);
    const TColor prepago = static_cast<TColor>(GetColorRol(TSalonPanel::kRolPrepago));
    const TColor deshabilitada = static_cast<TColor>(GetColorRol(TSalonPanel::kRolDeshabilitada));
    // Zero is the default colour, so a role of 0 would let a blocked cell pass for a free one in
    // the checks below.
    ASSERT_NE(deshabilitada, 0u);
    EXPECT_EQ(panel_->Grid()->CellColor(2, 1), 0u);
    EXPECT_EQ(panel_->Grid()->CellColor(4, 1), prepago);        // prepayment asked, not paid
    EXPECT_EQ(panel_->Grid()->CellColor(6, 2), deshabilitada);  // blocked, no booking: empty in role 23
    EXPECT_EQ(panel_->Grid()->CellColor(4, 2), 0u);             // free: the default colour
    EXPECT_TRUE(panel_->Visible());
    // One read from Open and one from Refresh.
    EXPECT_EQ(leidas_, 2);
}

TEST_F(TSalonPanelTest, ADoubleClickOpensTheBookingOfTheCellsSession)
{
    struct Caso {
        int tpv, col, row;
        const char* abre;  // nullptr: nothing opens
    };
    // With extensions each session takes two columns, 2-3, 4-5 and 6-7; without them it takes one,
    // 2, 3 or 4. Column 4 is therefore the afternoon in the first case and the night in the last,
    // where Salón Azul has no booking.
    const Caso casos[] = {
        {2, 4, 1, "TSalonResForm 5002"},  // "Tarde"
        {2, 5, 1, "TSalonResForm 5002"},  // its "T.P.V." column
        {2, 2, 1, "TSalonResForm 5001"},  // "Mañana"
        {2, 3, 1, "TSalonResForm 5001"},
        {2, 1, 1, nullptr},               // the name: no session
        {2, 6, 2, nullptr},               // blocked without a booking
        {0, 3, 1, "TSalonResForm 5002"},  // without extensions "Tarde" is column 3
        {0, 2, 1, "TSalonResForm 5001"},
        {0, 4, 1, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("tpv " + std::to_string(c.tpv) + " col " + std::to_string(c.col) + " row " + std::to_string(c.row));
        Open(c.tpv);
        ventanas_.clear();
        int antes = 0, despues = 0;
        TDayViewNotices n;
        n.BeforeModal = [&antes] { ++antes; };
        n.AfterModal = [&despues] { ++despues; };
        // These notices replace the ones from Open. They hold references to counters that live for
        // one pass, which is sound because the panel is deleted before the pass ends.
        panel_->SetNotices(n);
        Select(c.col, c.row);
        panel_->Grid()->OnDblClick(panel_->Grid());
        if (c.abre) {
            EXPECT_THAT(ventanas_, ElementsAre(c.abre));
            EXPECT_EQ(antes, 1);
            EXPECT_EQ(despues, 1);
        } else {
            EXPECT_THAT(ventanas_, IsEmpty());
        }
        // The form outlives the pass, so the panel is detached and deleted before the next Open
        // puts another one on it.
        panel_->SetParent(nullptr);
        delete panel_;
        panel_ = nullptr;
    }
}

TEST_F(TSalonPanelTest, TheGridsExtensionCommandsAssignAndRemoveTheSessionsExtension)
{
    Open(2);
    Select(4, 1);  // the afternoon's booking 5002
    panel_->RunCommand(TSalonPanel::kAsignarExtension);
    EXPECT_EQ(Cell(5, 1), "900");
    EXPECT_EQ(GetExtensionRedodid(5002), 900);
    // Booking 5002 still has 900, so a second assignment only brings the message, and the removal
    // after it goes through without one.
    panel_->RunCommand(TSalonPanel::kAsignarExtension);
    EXPECT_THAT(avisos_, ElementsAre("Extensión ya asignada"));
    panel_->RunCommand(TSalonPanel::kDesasignarExtension);
    EXPECT_EQ(Cell(5, 1), "");
    EXPECT_EQ(GetExtensionRedodid(5002), 0);
    panel_->RunCommand(TSalonPanel::kDesasignarExtension);
    EXPECT_THAT(avisos_, ElementsAre("Extensión ya asignada", "No hay extensión asignada"));
    Select(4, 2);  // a free session: nothing
    panel_->RunCommand(TSalonPanel::kAsignarExtension);
    EXPECT_EQ(avisos_.size(), 2u);
}

TEST_F(TSalonPanelTest, TheWorkSheetIsPrintedForTheSessionsBookingAndNewBookingsStartAtTheDate)
{
    TListingRecorder::Install("TSalonHoja");
    Open(0);
    // Without extensions column 3 is the afternoon, hence session 2 and booking 5002 in the values
    // below.
    Select(3, 1);
    panel_->RunCommand(TSalonPanel::kImprimirHoja);
    const auto runs = TListingRecorder::Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].caption, "Imprimir hoja de trabajo");
    EXPECT_TRUE(runs[0].preview);
    EXPECT_EQ(runs[0].values.at("Salon"), kAzul);
    EXPECT_EQ(runs[0].values.at("Localizador"), 5002);
    EXPECT_EQ(runs[0].values.at("Sesion"), 2);
    EXPECT_EQ(runs[0].values.at("Fecha"), Day(14, 12, 2026));
    Select(3, 2);  // no booking: no sheet
    panel_->RunCommand(TSalonPanel::kImprimirHoja);
    EXPECT_EQ(TListingRecorder::Runs().size(), 1u);
    panel_->RunCommand(TSalonPanel::kIntroducir);
    EXPECT_THAT(ventanas_, ElementsAre("TNewSalonForm " + std::to_string(Day(14, 12, 2026))));
    EXPECT_TRUE(panel_->Visible());
}

TEST_F(TSalonPanelTest, TheDateMenuMakesItByClassNameAndAnUnchangedDateIsNotReadAgain)
{
    Tpv(0);
    standins::RegisterBookingOnce();
    std::unique_ptr<TObject> made = ClassRegistry().Create("TSalonPanel");
    auto* view = dynamic_cast<TDayView*>(made.get());
    ASSERT_NE(view, nullptr);
    int leidas = 0;
    TDayViewNotices n;
    n.ReadDone = [&leidas] { ++leidas; };
    view->SetNotices(n);
    view->SetFecha(Day(14, 12, 2026));
    // The repeated date must reach neither the day model nor ReadDone, so both the recorded "dia"
    // entry and the count stay at one.
    view->SetFecha(Day(14, 12, 2026));
    EXPECT_EQ(leidas, 1);
    EXPECT_THAT(SalonStandIns::hechos, ElementsAre("dia " + std::to_string(Day(14, 12, 2026))));
    view->SetFecha(Day(15, 12, 2026));
    EXPECT_EQ(leidas, 2);
}

}  // namespace
