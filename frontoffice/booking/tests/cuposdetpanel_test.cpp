/*
 * Checks the panel that lists allotment nights, in mode 'A' for one agency and in mode 'F' for one
 * night across agencies, by reading cell text and colours from its grid. Setting the mode or date
 * leads to a read that finishes while events are processed, so the fixture waits with WaitRead
 * before it looks at a cell. The later tests make the panel by class name and drive it through
 * TDayView, and open the windows of the selected row.
 */
#include "frontoffice/booking/cuposdetpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cupostest.h"
#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/colours.h"
#include "platform/classlib/testhelp.h"
#include "standins.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each element of niveles is a release date with its allotted and reserved rooms, in level order.
// The index is not checked against the size of the record's Niveles, so the list must not be
// longer than that.
CQ_RECORD Noche(int16_t agencia, uint16_t noche, std::vector<std::pair<uint16_t, std::pair<int16_t, int16_t>>> niveles)
{
    CQ_RECORD cq = AllotmentNight(agencia, noche, 0);
    for (size_t l = 0; l < niveles.size(); ++l) {
        cq.Niveles[l].Liberacion = niveles[l].first;
        cq.Niveles[l].Cupo[0] = niveles[l].second.first;  // room type 1
        cq.Niveles[l].Reservadas[0] = niveles[l].second.second;
    }
    return cq;
}

class TCuposDetPanelTest : public CuposTest {
protected:
    void SetUp() override
    {
        CuposTest::SetUp();
        form_ = CreateUnique<TQForm>(nullptr);
        // The agencies are stored too because mode 'F' prints their names beside the nights.
        ASSERT_NE(Add(Agency(kAgencia, "Viajes Siete")), 0);
        ASSERT_NE(Add(Agency(kAgencia + 1, "Viajes Ocho")), 0);
        // Business date 14-12-2026: a release on the 10th is past, one on the 18th still to come.
        ASSERT_NE(Add(Noche(kAgencia, Day(20, 12, 2026), {{Day(10, 12, 2026), {3, 1}}, {Day(18, 12, 2026), {2, 0}}})), 0);
        ASSERT_NE(Add(Noche(kAgencia, Day(21, 12, 2026), {{Day(19, 12, 2026), {2, 5}}})), 0);
        // Same night as the first record but another agency: mode 'A' must leave it out and mode
        // 'F' must list it.
        ASSERT_NE(Add(Noche(kAgencia + 1, Day(20, 12, 2026), {{Day(15, 12, 2026), {4, 0}}})), 0);
    }
    void TearDown() override
    {
        panel_ = nullptr;
        form_.reset();
        CuposTest::TearDown();
    }
    TCuposDetPanel& Open(char modo, uint16_t fecha)
    {
        panel_ = Create<TCuposDetPanel>(form_.get());
        panel_->SetParent(form_.get());
        // Set before the agency, mode and date, so that a read started by any of them is counted.
        // There can be more than one, hence the tests' "at least 1".
        panel_->OnReadDone = [this](TObject*) { ++leidas_; };
        panel_->SetAgRecord(Agency(kAgencia));
        panel_->SetModo(modo);
        panel_->SetFecha(fecha);
        WaitRead();
        return *panel_;
    }
    void WaitRead()
    {
        (void)testhelp::ProcessEventsUntil([&] { return !panel_->Busy(); });
        // The result of the wait is ignored; a read that never ends fails here instead.
        ASSERT_FALSE(panel_->Busy());
        ASSERT_FALSE(panel_->Reading());
    }
    std::string Cell(int col, int row) const { return panel_->Grid()->InnerGrid().GetCell(col, row); }
    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> v;
        for (int c = 0; c < panel_->Grid()->InnerGrid().ColCount(); ++c) {
            std::string text = Cell(c, row);
            // Strips the leading blanks so the tests can compare bare numbers; a cell of blanks
            // only becomes empty.
            text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
            v.push_back(text);
        }
        return v;
    }
    TColor Color(int col, int row) const { return panel_->Grid()->CellColor(col, row); }

    std::unique_ptr<TQForm> form_;
    TCuposDetPanel* panel_ = nullptr;
    int leidas_ = 0;
};

TEST_F(TCuposDetPanelTest, AnAgencysNightsShowReservedFreeAndTheirLevels)
{
    const auto overbooking = static_cast<TColor>(GetColorRol(TCuposDetPanel::kRolOverbooking));
    const auto activo = static_cast<TColor>(GetColorRol(TCuposDetPanel::kRolCuposActivos));
    // Plain cells are compared with 0 below, so a role colour of 0 would make those checks
    // meaningless.
    ASSERT_NE(overbooking, 0u);
    ASSERT_NE(activo, 0u);
    Open('A', Day(20, 12, 2026));
    EXPECT_GE(leidas_, 1);
    // 20-12: level 1 released on the 10th (its 3 rooms no longer free), level 2 free until the 18th.
    EXPECT_THAT(Row(1), ElementsAre("20-12-2026", "1", "2", "10-12-2026", "3", "18-12-2026", "2", "", "", "", ""));
    // Columns 0 to 2 are date, reserved and free, followed by a release date and count for each
    // level. Reserved is 1 + 0 = 1; free is 2 because only level 2 still counts.
    EXPECT_EQ(Color(2, 1), 0u);
    EXPECT_EQ(Color(3, 1), 0u);  // released: the normal colour
    EXPECT_EQ(Color(4, 1), 0u);
    EXPECT_EQ(Color(5, 1), activo);
    EXPECT_EQ(Color(6, 1), activo);
    EXPECT_EQ(Color(7, 1), 0u);  // a level without allotted rooms: both cells empty and plain
    // 21-12: five reserved over two allotted.
    EXPECT_EQ(Cell(2, 2), "-3");
    EXPECT_EQ(Color(2, 2), overbooking);
    EXPECT_EQ(Cell(0, 3), "");  // the other agency's night is not listed
}

TEST_F(TCuposDetPanelTest, ModeFListsEveryAgencyOfOneNight)
{
    // Also pins: the date set while the mode's first read ran was dropped (night 0 was listed).
    Open('F', Day(20, 12, 2026));
    // The agency's number and name replace the date, so the levels start one column further right,
    // at 4.
    EXPECT_THAT(Row(1), ElementsAre("7", "Viajes Siete", "1", "2", "10-12-2026", "3", "18-12-2026", "2", "", "", "", ""));
    EXPECT_THAT(Row(2), ElementsAre("8", "Viajes Ocho", "0", "4", "15-12-2026", "4", "", "", "", "", "", ""));
    EXPECT_EQ(Cell(0, 3), "");
    panel_->SetFecha(Day(22, 12, 2026));
    WaitRead();
    EXPECT_EQ(Cell(0, 1), "");  // a night without allotments: an empty list
    EXPECT_EQ(Cell(1, 1), "");
}

}  // namespace

namespace {

TEST_F(TCuposDetPanelTest, TheDateMenuMakesTheListByClassNameAsADayView)
{
    standins::RegisterBookingOnce();
    std::unique_ptr<TObject> made = ClassRegistry().Create("TCuposDetPanel");
    auto* view = dynamic_cast<TDayView*>(made.get());
    ASSERT_NE(view, nullptr);
    panel_ = dynamic_cast<TCuposDetPanel*>(made.get());
    panel_->SetParent(form_.get());
    int leidas = 0;
    // The notices go through the TDayView interface here, not through the panel's own OnReadDone.
    TDayViewNotices notices;
    notices.ReadDone = [&leidas] { ++leidas; };
    view->SetNotices(notices);
    view->SetModo('F');
    view->SetFecha(Day(21, 12, 2026));
    WaitRead();
    EXPECT_GE(leidas, 1);
    EXPECT_THAT(Row(1), ElementsAre("7", "Viajes Siete", "5", "-3", "19-12-2026", "2", "", "", "", "", "", ""));
    // The local pointer owns this panel, not form_, so it is detached from the form before it is
    // destroyed at the end of the test.
    panel_->SetParent(nullptr);
    panel_ = nullptr;
}

}  // namespace

namespace {

TEST_F(TCuposDetPanelTest, TheRowsWindowsOpenOnItsNightAndTheListIsReadAgain)
{
    std::vector<std::string> abiertas;
    // Answers each modal window with mrOk, so the test runs on without a user, and keeps its
    // caption.
    Application->OnModalForm = [&abiertas](TForm& f) {
        abiertas.push_back(f.Caption());
        f.SetModalResult(mrOk);
    };
    Open('A', Day(20, 12, 2026));
    int ventanas = 0;
    panel_->OnAfterWindow = [&ventanas](TObject*) { ++ventanas; };
    // Taken after Open, whose own reads would blur the count; each window must add exactly one.
    const int leidas = leidas_;
    // Row 0 is the heading, so row 2 is the night of the 21st.
    panel_->Grid()->SetRow(2);
    panel_->VerRedodids();
    WaitRead();
    panel_->Detalle();
    WaitRead();
    EXPECT_THAT(abiertas, ElementsAre("Redodids de cupo", "Detalle diario"));
    EXPECT_EQ(ventanas, 2);
    EXPECT_EQ(leidas_, leidas + 2);
    panel_->Grid()->SetRow(5);  // a row without a night does nothing
    panel_->VerRedodids();
    EXPECT_EQ(abiertas.size(), 2u);
}

}  // namespace
