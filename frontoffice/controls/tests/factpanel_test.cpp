/*
 * Runs a fact panel on a shown form against invoices stored in the test database and compares what
 * its grid then shows. Setting a localizador starts a reader built by the installed factory, which
 * selects that booking's invoices; the read goes on after the call returns, so a test waits for it
 * before it looks at cells. The watched panel adds one entry per after-read call, which lets tests
 * count reads. The factory and the currency mode outlive a test, so the fixture clears the one and
 * restores the other.
 */
#include "frontoffice/controls/factpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontoffice/controls/listclasses.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/testkit/userinput.h"
#include "liststest.h"
#include "platform/classlib/tform.h"
#include "platform/qx/maskedit.h"

using ::testing::ElementsAre;

namespace {

// Records whether its after-read hook saw the read still under way.
class TWatchedFactPanel : public TFactPanel {
public:
    using TFactPanel::TFactPanel;
    void AfterRead() override { readingInAfterRead.push_back(Reading()); }
    std::vector<bool> readingInAfterRead;
};

// The booking's reader as the program registers it from its own folder.
class TBookingInvoicesReader : public TListReadThread {
public:
    int32_t Localizador = 0;

protected:
    void NewSelection(TUbp& pages) override { SelectBookingInvoices(pages, Localizador); }
};

class FactPanelTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        SetFactReadFactory([](int32_t localizador) -> TListReadThread* {
            auto* reader = new TBookingInvoicesReader();
            // The number is copied into the reader when it is made; a later change of the panel's
            // localizador does not reach a read already under way.
            reader->Localizador = localizador;
            return reader;
        });
        savedMode_ = CurrencyMode();
        SetCurrencyMode(2);
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 760, 400);
        panel_ = Create<TWatchedFactPanel>(form_.get());
        panel_->SetParent(form_.get());
        form_->Show();
    }
    void TearDown() override
    {
        // The form goes before the factory and the base fixture, so the panel never outlives what
        // it reads from; panel_ must not be used after this.
        form_.reset();
        SetFactReadFactory(nullptr);
        SetCurrencyMode(savedMode_);
        ListsTest::TearDown();
    }
    std::string Cell(int col, int row) const { return panel_->Grid()->InnerGrid().GetCell(col, row); }
    std::vector<std::string> Invoices() const
    {
        std::vector<std::string> v;
        // Row 0 holds the titles. The first empty number ends the list, so an invoice below a gap
        // would not be reported.
        for (int row = 1; row < panel_->Grid()->RowCount() && !Cell(0, row).empty(); ++row) v.push_back(Cell(0, row));
        return v;
    }
    static std::string Numero(int32_t n) { return FormatNumeroFactura(n, 'C'); }
    void Show(int32_t localizador)
    {
        panel_->SetLocalizador(localizador);
        WaitForRead(*panel_);
    }

    int savedMode_ = 0;
    std::unique_ptr<TForm> form_;
    TWatchedFactPanel* panel_ = nullptr;
};

TEST_F(FactPanelTest, ShowsTheBookingsInvoicesWithTheirAmountsAndPendingOnesColoured)
{
    // The arguments are the booking and its first and last invoice number. Both bookings hold
    // numbers 1 and 2, so only the localizador tells their invoices apart.
    AddInvoices(6, 1, 2);
    AddInvoices(7, 1, 8);
    Show(7);
    // The title row and six data rows: of the eight invoices, 7 and 8 stay for the next page.
    EXPECT_EQ(panel_->Grid()->RowCount(), 7);
    EXPECT_THAT(Invoices(), ElementsAre(Numero(1), Numero(2), Numero(3), Numero(4), Numero(5), Numero(6)));
    EXPECT_EQ(Cell(1, 2), MaskEdit(Day(1, 3, 2026), "J"));
    EXPECT_EQ(Cell(2, 2), MaskEdit(int32_t{102}, "LZZZ9"));
    EXPECT_EQ(Cell(3, 2), MaskEdit(int32_t{900}, "M12"));  // bases of classes 0 and 2
    EXPECT_EQ(Cell(4, 2), MaskEdit(int32_t{90}, "M12"));
    EXPECT_EQ(Cell(5, 2), MaskEdit(int32_t{1002}, "M12"));
    EXPECT_EQ(Cell(6, 2), MaskEdit(int32_t{0}, "M12"));  // paid
    EXPECT_EQ(Cell(6, 1), MaskEdit(int32_t{1001}, "M12"));
    const TColor pendiente = GetColorRol(52);
    // The colour covers the whole row: invoice 1 still has its 1001 pending, while invoice 2 has 0
    // pending and keeps colour 0.
    for (int col = 0; col < panel_->Grid()->ColCount(); ++col) {
        EXPECT_EQ(panel_->Grid()->CellColor(col, 1), pendiente) << col;
        EXPECT_EQ(panel_->Grid()->CellColor(col, 2), 0u) << col;
    }
    EXPECT_THAT(panel_->readingInAfterRead, ElementsAre(true));
    EXPECT_FALSE(panel_->Reading());
}

TEST_F(FactPanelTest, SumsOfBasesAndVatPastThirtyTwoBitsShowWhole)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kSuma = int64_t{3} << 31;  // 64.424.509,44
    {
        recordstore::WriteGroup group(DbEngine());
        FA_RECORD fa = Invoice(1, 'C', Day(1, 3, 2026), kMax, 9);
        for (int i = 0; i < 3; ++i) fa.Base[i] = kMax;
        // Three times 2147483647 is 6442450941, and the 3 here brings the sum to 6442450944, which
        // is kSuma; a 32-bit sum could not hold it.
        fa.Base[3] = 3;
        fa.Cuota[0] = fa.Cuota[1] = fa.Cuota[2] = kMax;
        fa.Cuota[3] = 3;
        ASSERT_NE(Add(fa), 0);
        // The group is committed and its scope left before Show, so that the read finds the
        // invoice.
        ASSERT_EQ(group.Commit(), 0);
    }
    Show(9);
    ASSERT_THAT(Invoices(), ElementsAre(Numero(1)));
    EXPECT_EQ(Cell(3, 1), MaskEdit(kSuma, "M12"));
    EXPECT_EQ(Cell(4, 1), MaskEdit(kSuma, "M12"));
    // The checks above format the expected value with the same mask, so they would also pass if
    // the mask cut the number; this one compares with written-out digits.
    EXPECT_NE(Cell(3, 1).find("64.424.509,44"), std::string::npos) << Cell(3, 1);
    // The column widened to the whole figure: nothing of it is clipped.
    EXPECT_GE(panel_->Grid()->ColWidth(3), CharWidths(static_cast<int>(Cell(3, 1).size())));
}

TEST_F(FactPanelTest, ABookingWithoutInvoicesGivesAnEmptyPageWhateverItsNeighboursHold)
{
    AddInvoices(6, 1, 3);
    AddInvoices(8, 4, 6);
    Show(7);  // between two bookings with invoices
    EXPECT_TRUE(Invoices().empty());
    Show(8);
    EXPECT_THAT(Invoices(), ElementsAre(Numero(4), Numero(5), Numero(6)));
    Show(0);  // locator 0: no booking, never the others' invoices
    EXPECT_TRUE(Invoices().empty());
}

TEST_F(FactPanelTest, TheNextPageButtonDoesNothingOnAnEmptyRowAndPagesFromAFullOne)
{
    AddInvoices(7, 1, 8);
    Show(7);
    ClickPageButton(*panel_->Grid(), true);
    WaitForRead(*panel_);
    EXPECT_THAT(Invoices(), ElementsAre(Numero(7), Numero(8)));
    // The last page fills only rows 1 and 2, so row 4 is an empty one.
    ClickGridRow(*panel_->Grid(), 4);
    ClickPageButton(*panel_->Grid(), true);  // the selected row is empty: the last page
    // Checked without waiting, since a read started by the click would still show here.
    EXPECT_FALSE(panel_->Reading());
    ClickPageButton(*panel_->Grid(), false);
    WaitForRead(*panel_);
    EXPECT_THAT(Invoices(), ElementsAre(Numero(1), Numero(2), Numero(3), Numero(4), Numero(5), Numero(6)));
    EXPECT_EQ(panel_->Grid()->Row(), 1);
}

TEST_F(FactPanelTest, ASecondBookingWhileReadingChangesTheNumberButStartsNoRead)
{
    AddInvoices(6, 1, 3);
    AddInvoices(7, 1, 2);
    // Show is not used here because it would wait for the read to end, and the second number has
    // to arrive while the reader is busy.
    panel_->SetLocalizador(7);
    TListReadThread* reader = panel_->ReaderThread();
    panel_->SetLocalizador(6);
    EXPECT_EQ(panel_->Localizador(), 6);
    EXPECT_EQ(panel_->ReaderThread(), reader);
    WaitForRead(*panel_);
    // The panel's number is already 6, yet the page shows booking 7, for which the reader was
    // made.
    EXPECT_THAT(Invoices(), ElementsAre(Numero(1), Numero(2)));
    EXPECT_THAT(panel_->readingInAfterRead, ElementsAre(true));  // one read only
    // Setting the number the panel already has still starts a read; this is how the page catches
    // up with it.
    Show(6);
    EXPECT_THAT(Invoices(), ElementsAre(Numero(1), Numero(2), Numero(3)));
}

TEST_F(FactPanelTest, EnterSearchesFromTheCurrentRecordOfThePageBuffer)
{
    AddInvoices(7, 1, 9);
    Show(7);  // the reader's cursor stays on invoice 6, the page's last row
    int key = vk::Return;
    panel_->EnterKey(nullptr, key);
    // A key set to 0 has been taken; one left as it was has been ignored, as the two later presses
    // show.
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(panel_->Reading());
    int again = vk::Return;
    panel_->EnterKey(nullptr, again);  // ignored while reading
    EXPECT_EQ(again, vk::Return);
    WaitForRead(*panel_);
    // The search includes the record it starts from: with the cursor on 6, the new page begins
    // with 6 and ends at 9, the booking's last.
    EXPECT_THAT(Invoices(), ElementsAre(Numero(6), Numero(7), Numero(8), Numero(9)));
    int other = vk::Letter('A');
    panel_->EnterKey(nullptr, other);
    EXPECT_EQ(other, vk::Letter('A'));
    EXPECT_FALSE(panel_->Reading());
}

TEST_F(FactPanelTest, AHigherPanelGivesItsGridWholeRowsAboveAndALowerOneGrowsToTheGrid)
{
    TQPageGrid* grid = panel_->Grid();
    const int rowHeight = grid->RowHeight(1);
    panel_->SetBounds(0, 0, 10, 10);  // lower and narrower than its grid
    EXPECT_EQ(panel_->Height(), grid->Height());
    EXPECT_EQ(panel_->Width(), grid->Width());
    EXPECT_EQ(grid->RowCount(), 7);
    // Room for three and a half rows above the grid adds three whole ones, 7 + 3 = 10, and the
    // half row stays unused.
    panel_->SetHeight(grid->Top() + 3 * rowHeight + rowHeight / 2);
    EXPECT_EQ(grid->RowCount(), 10);
    // The grid keeps to the panel's bottom edge, y 0, and grows upwards.
    EXPECT_EQ(grid->Bottom(), 0);
    panel_->SetHeight(grid->Height() + 2);  // less than a row: no row, and none removed
    EXPECT_EQ(grid->RowCount(), 10);
}

TEST_F(FactPanelTest, ListsAreMadeByTheClassNameTheirFolderRegistered)
{
    static std::once_flag once;
    // A second registration of the same name throws, so a repeated run of this test in one process
    // must not register again.
    std::call_once(once, RegisterControlsLists);
    std::unique_ptr<TControl> list = CreateList("TFactPanel");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(dynamic_cast<TFactPanel*>(list.get()), nullptr);
    EXPECT_EQ(CreateList("TCajaPanel"), nullptr);  // its folder has not registered it
    auto factory = [] { return std::unique_ptr<TControl>(); };
    // A name the list registry does not know is refused even the first time, and a known one the
    // second time. The empty factory serves both calls, as neither gets as far as making a list.
    EXPECT_THROW(RegisterList("TNoEsLista", factory), std::logic_error);
    EXPECT_THROW(RegisterList("TFactPanel", factory), std::logic_error);
}

}  // namespace
