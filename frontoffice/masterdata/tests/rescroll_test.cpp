/*
 * Exercises the partner lists, above all the supplier list, against a database filled for each
 * test with 2000 suppliers whose three sort orders differ. A list reads its page on a reader
 * thread: a click, key or search starts the read, and the grid is compared once WaitForRead has
 * handled events until the reader has ended. Checks made straight after an action, before that
 * wait, show whether a read began at all.
 */
#include "frontoffice/masterdata/rescroll.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/agscroll.h"
#include "frontoffice/masterdata/emscroll.h"
#include "frontoffice/masterdata/pvform.h"
#include "frontoffice/masterdata/pvscroll.h"
#include "libraries/recordstore/writegroup.h"
#include "partnertest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/types.h"

namespace {

using ::testing::ElementsAre;

constexpr int kSuppliers = 2000;

std::string Text(const char* format, int n)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// Supplier n: names run against the numbers, tax ids in a third order.
PV_RECORD Supplier(int n)
{
    PV_RECORD pv{};
    pv.Estado = ' ';
    // Steps of ten leave gaps, so a search for 12345 has no exact match and must land on 12350.
    pv.Numero = n * 10;
    // Supplier 1 becomes "Prov 02000" and supplier 2000 "Prov 00001", so the first row tells which
    // order was read.
    pv.Nombre.SetTextCut(Text("Prov %05d", kSuppliers + 1 - n));
    // 7 and 2000 have no common factor, so the remainders are all different: supplier 100 gets
    // B00000700, and supplier 2000, with 14000 % 2000 = 0, gets B00000000.
    pv.Cif.SetTextCut(Text("B%08d", (n * 7) % kSuppliers));
    pv.Poblacion.SetTextCut("Lugo");
    return pv;
}

class TReScrollTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        recordstore::WriteGroup group(DbEngine());
        TDbIndex& ix = DbCatalog().Index("PVNUMERO");
        for (int n = 1; n <= kSuppliers; ++n) {
            ix.Rec<PV_RECORD>() = Supplier(n);
            ASSERT_TRUE(ix.Add()) << ix.Result;
        }
        ASSERT_EQ(group.Commit(), 0);
        form_->OnClose = [this](TObject*, TCloseAction&) { ++hostClosed_; };
    }
    void TearDown() override
    {
        // Application outlives the fixture, so a handler left here would answer the modal forms of
        // the next test.
        Application->OnModalForm = nullptr;
        PartnerTest::TearDown();
    }

    // Handles the main thread's events until the list's reader has ended (its end handler ran).
    static void WaitForRead(TReScroll& list)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !list.Reading(); });
        // An ASSERT in a helper ends only the helper: if the reader is still running, the failure
        // is recorded and the calling test goes on.
        ASSERT_FALSE(list.Reading()) << "the reader did not end";
    }
    // Places a new supplier list and returns it with its first page read. The order is set before
    // Browse, which starts the read: 'O' is by name, 'C' by tax id, 'U' by number.
    TPvScroll& Start(char order)
    {
        TPvScroll& list = Place<TPvScroll>();
        list.Order = order;
        list.Browse(nullptr, 'S');
        WaitForRead(list);
        return list;
    }
    // The numbers of the rows shown (column "Número" of kind 13).
    static std::vector<std::string> Column(TReScroll& list, int col)
    {
        std::vector<std::string> cells;
        for (int row = 1; row < list.Grid()->RowCount(); ++row) cells.push_back(Cell(list, col, row));
        return cells;
    }
    static std::string Cell(TReScroll& list, int col, int row) { return list.Grid()->InnerGrid().GetCell(col, row); }
    static std::string First(TReScroll& list, int col) { return Cell(list, col, 1); }
    static std::string Trim(std::string s)
    {
        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static std::vector<std::string> Captions(TReScroll& list)
    {
        return {list.OrderButton1->Caption(), list.OrderButton2->Caption()};
    }

    int hostClosed_ = 0;
};

constexpr int kCif = 0, kNumero = 1, kNombre = 2, kCiudad = 3;

// Walks O, C, U and back to O. A button's caption names the order its click leads to, so it
// changes with the order in force: button 2 says "Por número" in order C and "Por nombre" once the
// list is in U.
TEST_F(TReScrollTest, TheOrderButtonsCycleTheOrdersAndTheirCaptions)
{
    TPvScroll& list = Start('O');
    EXPECT_THAT(Captions(list), ElementsAre("Por C.I.F.", "Por número"));
    EXPECT_EQ(Trim(First(list, kNombre)), "Prov 00001");
    EXPECT_TRUE(list.SearchBox->Visible());
    EXPECT_FALSE(list.NumberBox->Visible());
    EXPECT_EQ(list.Grid()->ColCount(), 4);  // "Estado" hidden

    testhelp::Click(*list.OrderButton1);
    EXPECT_TRUE(list.Reading());
    testhelp::Click(*list.OrderButton2);  // ignored while reading: the order stays
    EXPECT_EQ(list.Order, 'C');
    WaitForRead(list);
    EXPECT_THAT(Captions(list), ElementsAre("Por nombre", "Por número"));
    EXPECT_EQ(Trim(First(list, kCif)), "B00000000");

    testhelp::Click(*list.OrderButton2);
    WaitForRead(list);
    EXPECT_EQ(list.Order, 'U');
    EXPECT_THAT(Captions(list), ElementsAre("Por C.I.F.", "Por nombre"));
    EXPECT_EQ(Trim(First(list, kNumero)), "10");
    EXPECT_FALSE(list.SearchBox->Visible());
    EXPECT_TRUE(list.NumberBox->Visible());

    testhelp::Click(*list.OrderButton2);  // back to the names
    WaitForRead(list);
    EXPECT_EQ(list.Order, 'O');
    EXPECT_THAT(Captions(list), ElementsAre("Por C.I.F.", "Por número"));
}

// The order carries over from one step to the next: clicks on the number title in U and on the
// city, which has no order of its own, start no read, while name and tax id each switch the order
// and do.
TEST_F(TReScrollTest, ATitleClickReordersOnlyToAnotherOrder)
{
    TPvScroll& list = Start('U');
    for (const auto& [col, order] :
         {std::pair{kNumero, 'U'}, std::pair{kCiudad, 'U'}, std::pair{kNombre, 'O'}, std::pair{kCif, 'C'}}) {
        SCOPED_TRACE(col);
        const char before = list.Order;
        list.TitleClick(col);
        EXPECT_EQ(list.Reading(), order != before);
        WaitForRead(list);
        EXPECT_EQ(list.Order, order);
    }
}

// Pins the wiring of the grid's title double click to the column under the pointer.
TEST_F(TReScrollTest, ADoubleClickOnAColumnTitleOfTheGridReordersTheList)
{
    TPvScroll& list = Start('U');
    auto& inner = list.Grid()->InnerGrid();
    const TRect title = inner.CellRect(kNombre, 0);
    ASSERT_FALSE(title.Empty());
    testhelp::DoubleClickAt(inner, (title.Left + title.Right) / 2, (title.Bottom + title.Top) / 2);
    EXPECT_TRUE(list.Reading());
    WaitForRead(list);
    EXPECT_EQ(list.Order, 'O');
    EXPECT_EQ(Trim(First(list, kNombre)), "Prov 00001");
}

// A search opens the page at the first record equal to or above the typed text. "Prov 015005"
// sorts after "Prov 01500" and before "Prov 01501", so it gives the latter; 99999 exceeds the
// highest number, 20000, and leaves row 1 empty.
TEST_F(TReScrollTest, SearchesStartAtTheFirstRecordNotBelowTheText)
{
    struct Case {
        char order;
        std::string typed;
        int col;
        std::string first;
    };
    const Case cases[] = {
        {'O', "Prov 01500", kNombre, "Prov 01500"},
        {'O', "Prov 015005", kNombre, "Prov 01501"},
        {'C', "B00000700", kCif, "B00000700"},
        {'U', "12345", kNumero, "12350"},
        {'U', "99999", kNumero, ""},  // beyond the last supplier: an empty page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TPvScroll& list = Start(c.order);
        if (c.order == 'U') list.NumberBox->SetCaption(c.typed);
        else list.SearchBox->SetCaption(c.typed);
        int key = vk::Return;
        (c.order == 'U' ? static_cast<TControl*>(list.NumberBox) : list.SearchBox)->DispatchKey(key);
        WaitForRead(list);
        EXPECT_EQ(Trim(First(list, c.col)), c.first);
    }
}

TEST_F(TReScrollTest, F3OnTheLastPageOrWhileReadingChangesNothing)
{
    TPvScroll& list = Start('U');
    // From 19950 to 20000 only six suppliers remain, fewer than a page holds, so F3 has nothing to
    // move on to.
    list.NumberBox->SetCaption("19950");
    list.Buscar();
    WaitForRead(list);
    EXPECT_THAT(Column(list, kNumero)[0], ::testing::HasSubstr("19950"));
    const auto last = Column(list, kNumero);
    // Function key codes are consecutive, so F1 + 2 is F3, which pages forward, and F1 + 3 further
    // down is F4, which pages back.
    int f3 = vk::F1 + 2;
    list.Grid()->DispatchKey(f3);
    WaitForRead(list);
    EXPECT_EQ(Column(list, kNumero), last);

    list.NumberBox->SetCaption("10");
    list.Buscar();
    WaitForRead(list);
    int first = vk::F1 + 2, second = vk::F1 + 2;
    list.Grid()->DispatchKey(first);
    TListReadThread* reader = list.ReaderThread();
    ASSERT_NE(reader, nullptr);
    list.Grid()->DispatchKey(second);  // dropped
    EXPECT_EQ(list.ReaderThread(), reader);
    WaitForRead(list);
    // A page holds 13 rows: 10 + 13 * 10 = 140, where two pages on would start at 270.
    EXPECT_EQ(Trim(First(list, kNumero)), "140");  // one page on, not two
    int f4 = vk::F1 + 3;
    list.Grid()->DispatchKey(f4);
    WaitForRead(list);
    EXPECT_EQ(Trim(First(list, kNumero)), "10");
}

TEST_F(TReScrollTest, InChoosingModeARowFillsTheTargetAndClosesTheHost)
{
    TPvScroll& list = Place<TPvScroll>();
    PV_RECORD chosen{};
    list.BuscarNombre("Prov 01998");
    list.ChoiceTarget = &chosen;
    list.Choosing = true;
    WaitForRead(list);
    EXPECT_EQ(list.Mode, 'E');
    EXPECT_EQ(list.TextoBuscado, "Prov 01998");
    EXPECT_EQ(Trim(First(list, kNombre)), "Prov 01998");
    // The page starts at "Prov 01998", so row 5 is empty: a double click there must neither fill
    // the target nor close the host.
    list.Grid()->SetRow(5);  // rows 1..3 hold the last three suppliers
    list.DblClickRow(list.Grid());
    EXPECT_EQ(hostClosed_, 0);
    EXPECT_EQ(+chosen.Numero, 0);
    list.Grid()->SetRow(2);
    list.DblClickRow(list.Grid());
    EXPECT_EQ(hostClosed_, 1);
    EXPECT_EQ(chosen.Nombre.Text(), "Prov 01999");
    // Name 1999 is 2001 - n with n = 2, hence number 20.
    EXPECT_EQ(+chosen.Numero, 20);
}

// Pins the rule of which form changes re-read the page: the field of the order re-reads, any
// other change repaints the row in place.
TEST_F(TReScrollTest, ARenameReReadsAPageByNameAndAnAddressChangeRepaintsTheRow)
{
    TPvScroll& list = Start('O');
    // Only arms the hook: the form opens at the next DblClickRow, and the handler then changes the
    // field, accepts and closes. Field and text are captured by value because the handler runs
    // after this call has returned.
    auto edit = [&](int field, const std::string& text) {
        Application->OnModalForm = [field, text](TForm& f) {
            auto& pv = dynamic_cast<TPvForm&>(f);
            pv.Fields[static_cast<size_t>(field - 1)]->SetCaption(text);
            testhelp::Click(*pv.ExitBar->AcceptButton());
            f.Close();
        };
    };
    list.Grid()->SetRow(2);
    edit(6, "Ourense");  // the city
    list.DblClickRow(list.Grid());
    EXPECT_FALSE(list.Reading());
    EXPECT_EQ(Trim(Cell(list, kCiudad, 2)), "Ourense");
    EXPECT_EQ(Trim(Cell(list, kNombre, 2)), "Prov 00002");

    // The list is in name order, so this field decides a row's place, and repainting alone would
    // leave the row in the wrong one.
    edit(2, "Prov 00000");  // renamed before the first
    list.DblClickRow(list.Grid());
    EXPECT_TRUE(list.Reading());
    WaitForRead(list);
    // The page, the selection's first, is read again from the selection's start: the renamed one
    // leads it, not left behind the page's old first row.
    EXPECT_EQ(Trim(First(list, kNombre)), "Prov 00000");
    EXPECT_TRUE(list.NombreCambiado);

    edit(6, "Vigo");  // after one rename every form closed re-reads
    list.DblClickRow(list.Grid());
    EXPECT_TRUE(list.Reading());
    WaitForRead(list);
}

TEST_F(TReScrollTest, ListsDestroyedWhileTheirReaderRunsWaitForIt)
{
    for (int n = 0; n < 3; ++n) {
        auto list = CreateUnique<TPvScroll>(form_.get());
        list->SetParent(form_.get());
        list->Browse(nullptr, 'S');
        EXPECT_TRUE(list->Reading());
    }  // each goes while reading: no crash, no leak
    // Runs whatever the readers left in the event queue, which must not reach a list that is gone.
    testhelp::ProcessEvents();
}

TEST_F(TReScrollTest, TheAgencyAndCompanyListsReadTheirOwnFiles)
{
    {
        recordstore::WriteGroup group(DbEngine());
        for (int n = 1; n <= 30; ++n) {
            // Agency 1 gets 32767, the highest signed 16-bit key, and agency 30 gets 32738, so
            // names and numbers run in opposite directions.
            AG_RECORD ag = Agency(static_cast<int16_t>(32767 - n + 1), Text("Agencia %03d", n));
            ag.ContratoEnVigor = n == 1;
            ASSERT_NE(Add(ag), 0);
            AddCompany(Company(100000 + n, Text("Empresa %03d", n)));
        }
        ASSERT_EQ(group.Commit(), 0);
    }
    TAgScroll& agencies = Place<TAgScroll>();
    agencies.Order = 'U';
    agencies.Browse(nullptr, 'S');
    EXPECT_TRUE(agencies.NumberBox->Visible());  // shown before the read
    WaitForRead(agencies);
    EXPECT_EQ(agencies.Grid()->ColCount(), 7);
    EXPECT_EQ(Trim(Cell(agencies, 0, 1)), "32738");
    agencies.NumberBox->SetCaption("32767");
    agencies.Buscar();
    WaitForRead(agencies);
    EXPECT_EQ(Trim(Cell(agencies, 0, 1)), "32767");  // the range ends at 32767
    EXPECT_EQ(Trim(Cell(agencies, 6, 1)), "X");
    EXPECT_EQ(agencies.GetAgRecord().Nombre.Text(), "Agencia 001");
    EXPECT_TRUE(Cell(agencies, 0, 2).empty());
    // Pins a typed number beyond 16 bits wrapping round to a negative agency key.
    agencies.NumberBox->SetCaption("99999");
    agencies.Buscar();
    WaitForRead(agencies);
    // 99999 cut to 16 bits would be -31073, below all the stored keys, and the page would start at
    // 32738; the expected first row is the top key instead.
    EXPECT_EQ(Trim(Cell(agencies, 0, 1)), "32767");

    TEmScroll& companies = Place<TEmScroll>();
    companies.BuscarNombre("Empresa 029");
    WaitForRead(companies);
    EXPECT_EQ(Trim(Cell(companies, kNombre, 1)), "Empresa 029");
    EXPECT_EQ(Trim(Cell(companies, kNumero, 1)), "100029");
}

}  // namespace
