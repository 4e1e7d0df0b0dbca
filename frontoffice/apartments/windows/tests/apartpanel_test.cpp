// The apartments page headless: every apartment of HABDEF with its owner in the business date's
// period, the period stepped with wrapping, paging with a page exactly full and one item more, and
// a row opening the apartment's owners form (an empty row opening nothing).
#include "frontoffice/apartments/windows/apartpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apartwindowstest.h"
#include "frontoffice/apartments/windows/apartdetalle.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Four apartments and links chosen so that each way of having no owner name occurs: no link in the
// period, a link for another period, and a link to a missing client. The panel lives in a holder
// form made anew for each test.
class ApartPanelTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        // Today and the business date are set apart on purpose. With two periods to a month, 1 May
        // falls in period 9 and 20 May in period 10, so a panel using today's date would fail the
        // tests.
        SetToday(Day(1, 5, 2026));
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(20, 5, 2026);  // period 10
        ApartStore("DETDIA", dt);
        for (int32_t hab : {101, 102, 103, 104}) {
            HD_RECORD hd{};
            hd.Numero = hab;
            hd.Tipo = 1;
            ApartStore("HABDEF", hd);
        }
        ASSERT_NE(Add(Client(7, "GARCIA", "Ana", "11111111H")), 0);
        ASSERT_NE(Add(Client(8, "LOPEZ", "Luis", "22222222J")), 0);
        ASSERT_NE(Add(OwnerLink(7, 101, 10)), 0);
        ASSERT_NE(Add(OwnerLink(8, 103, 10)), 0);
        ASSERT_NE(Add(OwnerLink(8, 999, 10)), 0);   // not a room of HABDEF
        ASSERT_NE(Add(OwnerLink(44, 104, 10)), 0);  // a client no longer on file
        // Apartment 102 is owned only in the next period: empty in 10, filled in 11.
        ASSERT_NE(Add(OwnerLink(8, 102, 11)), 0);
        holder_ = CreateUnique<TQForm>(nullptr);
        holder_->SetBounds(0, 0, 900, 700);
    }
    void TearDown() override
    {
        // The holder goes first, taking the panel with it, while the database of the base fixture
        // is still open.
        holder_.reset();
        ApartWindowsTest::TearDown();
    }
    // The holder owns the panel, so the reference stays good until TearDown.
    TApartPanel& PanelPut()
    {
        auto* panel = Create<TApartPanel>(holder_.get());
        panel->SetParent(holder_.get());
        panel->SetBounds(0, 0, 800, 600);
        holder_->Show();
        testhelp::ProcessEvents();
        return *panel;
    }
    // The rows shown: apartment, owner number and name, blanks trimmed, "|"-joined.
    static std::vector<std::string> PanelRows(TApartPanel& p)
    {
        std::vector<std::string> rows;
        // Row 0 holds the titles, so the data starts at 1.
        for (int r = 1; r < p.Grid->RowCount(); ++r) rows.push_back(GridRowText(*p.Grid, r, 3));
        return rows;
    }
    static void PanelRowCount(TApartPanel& p, int rows)
    {
        // One row is added for the titles: 3 apartments a page need a grid of 4 rows. ShowPage
        // then fills the grid for the new size.
        p.Grid->SetRowCount(rows + 1);
        p.ShowPage();
    }

    std::unique_ptr<TQForm> holder_;
};

TEST_F(ApartPanelTest, EveryApartmentShowsItsOwnerInTheBusinessDatesPeriod)
{
    TApartPanel& p = PanelPut();
    EXPECT_EQ(p.Periodo(), 10);
    EXPECT_EQ(p.PeriodoEdit->GetELongInt(), 10);
    EXPECT_EQ(p.TextoEdit->Text(), GetTextoPeriodo(10));
    EXPECT_EQ(p.PeriodoLabel->Caption(), "Periodo");
    EXPECT_EQ(p.Grid->InnerGrid().GetCell(0, 0), "Apartamento");
    EXPECT_EQ(p.Grid->InnerGrid().GetCell(2, 0), "Propietario");
    // More than 5 rows with the titles means at least five of data, which the comparison below
    // takes.
    EXPECT_GT(p.Grid->RowCount(), 5);  // the rows fill the page's height
    const std::vector<std::string> rows = PanelRows(p);
    // Rows come from HABDEF, so the link of 999 gives none. Apartment 104 keeps owner number 44
    // from its link though no name is found, and the fifth row is blank.
    EXPECT_THAT(std::vector<std::string>(rows.begin(), rows.begin() + 5),
                ElementsAre("101|7|" + GetNombreCliente(Client(7, "GARCIA", "Ana", "11111111H")), "102||",
                            "103|8|" + GetNombreCliente(Client(8, "LOPEZ", "Luis", "22222222J")), "104|44|", "||"));
    // Blank rows of the grid have no entry here.
    ASSERT_EQ(p.Lineas().size(), 4u);
    EXPECT_EQ(p.Lineas()[3]->TTA_CL_NUMERO, 44);
    EXPECT_EQ(+p.Lineas()[3]->TTA_CL_RECORD.Numero, 0);  // missing from CLIENTE: a zeroed record
    EXPECT_EQ(p.Lineas()[1]->TTA_CL_NUMERO, 0);
    KeepImage(*holder_, "apartpanel");
}

TEST_F(ApartPanelTest, TheArrowsStepThePeriodWrappingAndReadItsOwners)
{
    TApartPanel& p = PanelPut();
    struct Case {
        int32_t from;
        TUDBtnType button;
        int32_t to;
    };
    // Down raises the period and Up lowers it; the first two cases cross the year's end in both
    // directions.
    const Case cases[] = {
        {24, TUDBtnType::Down, 1}, {1, TUDBtnType::Up, 24}, {10, TUDBtnType::Down, 11}, {11, TUDBtnType::Up, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        p.SetPeriodo(c.from);
        ClickArrow(*p.UpDown, c.button);
        EXPECT_EQ(p.Periodo(), c.to);
        EXPECT_EQ(p.PeriodoEdit->GetELongInt(), c.to);
        EXPECT_EQ(p.TextoEdit->Text(), GetTextoPeriodo(c.to));
        // The control's position is back at 1 after a click: the period is kept by the panel, not
        // by the arrows.
        EXPECT_EQ(p.UpDown->Position(), 1);
    }
    // Period 11: only 102 owned; period 1 without links: every apartment, empty owner cells.
    ClickArrow(*p.UpDown, TUDBtnType::Down);
    // The last case ended in period 10, so a single step leads here.
    ASSERT_EQ(p.Periodo(), 11);
    std::vector<std::string> rows = PanelRows(p);
    EXPECT_THAT(std::vector<std::string>(rows.begin(), rows.begin() + 4),
                ElementsAre("101||", "102|8|" + GetNombreCliente(Client(8, "LOPEZ", "Luis", "22222222J")), "103||", "104||"));
    // Ten steps from 11 reach 1 without wrapping.
    for (int i = 0; i < 10; ++i) ClickArrow(*p.UpDown, TUDBtnType::Up);
    ASSERT_EQ(p.Periodo(), 1);
    rows = PanelRows(p);
    EXPECT_THAT(std::vector<std::string>(rows.begin(), rows.begin() + 4), ElementsAre("101||", "102||", "103||", "104||"));
}

TEST_F(ApartPanelTest, TheNextPageMovesOnlyWhileApartmentsRemainAfterThePageShown)
{
    TApartPanel& p = PanelPut();
    PanelRowCount(p, 4);  // exactly the four apartments
    ClickPageButton(*p.Grid, true);
    // Four apartments fill the page and none follows, so the first index stays 0 instead of moving
    // to an empty page.
    EXPECT_EQ(p.Primero(), 0);
    EXPECT_THAT(PanelRows(p)[3], ::testing::StartsWith("104|"));

    PanelRowCount(p, 3);  // one apartment left for a second page
    ClickPageButton(*p.Grid, true);
    // Primero is a zero-based index: the first page holds 0 to 2, and the second starts at 3 with
    // 104 alone.
    EXPECT_EQ(p.Primero(), 3);
    EXPECT_THAT(PanelRows(p), ElementsAre("104|44|", "||", "||"));
    ClickPageButton(*p.Grid, true);
    // A further page would start at index 6, past the four apartments, so the page stays.
    EXPECT_EQ(p.Primero(), 3);
    ClickPageButton(*p.Grid, false);
    EXPECT_EQ(p.Primero(), 0);
    ClickPageButton(*p.Grid, false);
    // Going back from the first page stays at 0 too.
    EXPECT_EQ(p.Primero(), 0);
}

TEST_F(ApartPanelTest, ARowOpensItsApartmentsOwnersAndAnEmptyRowOpensNothing)
{
    TApartPanel& p = PanelPut();
    std::vector<int32_t> opened;
    // Takes the place of the user: each form opened is noted by its apartment and left without any
    // action.
    Application->OnModalForm = [&opened](TForm& f) {
        auto* form = dynamic_cast<TApartDetalleForm*>(&f);
        ASSERT_NE(form, nullptr) << f.Caption();
        opened.push_back(form->Apartamento());
    };
    PanelRowCount(p, 3);
    ClickPageButton(*p.Grid, true);  // 104 alone on the second page
    // Rows 2 and 3 are blank on this page, though they held apartments on the first one.
    for (int row : {2, 3}) DoubleClickGridRow(*p.Grid, row);
    EXPECT_THAT(opened, IsEmpty());
    // Row 1 must open 104, not 101: the row counts from the page's first apartment.
    DoubleClickGridRow(*p.Grid, 1);
    ClickPageButton(*p.Grid, false);
    // The row is clicked first because the menu command acts on the selected row, here 102.
    ClickGridRow(*p.Grid, 2);
    ChooseCommand(*p.Popup, 1);  // "~Seleccionar"
    EXPECT_THAT(opened, ElementsAre(104, 102));
}

}  // namespace
