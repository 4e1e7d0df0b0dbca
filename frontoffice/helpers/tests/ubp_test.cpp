#include "frontoffice/helpers/ubp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/writegroup.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using TKey = TUbp::TKey;

namespace {

std::vector<int32_t> Span(int32_t first, int32_t last)
{
    std::vector<int32_t> v;
    for (int32_t n = first; n <= last; ++n) v.push_back(n);
    return v;
}

// Invoices listed through FARE (booking, invoice number): the range of one booking's invoices.
class UbpTest : public FrontOfficeTest {
protected:
    explicit UbpTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}
    // Invoices numbered first..last of booking `localizador`, in one write group.
    void AddInvoices(int32_t localizador, int32_t first, int32_t last)
    {
        recordstore::WriteGroup group(DbEngine());
        for (int32_t n = first; n <= last; ++n) ASSERT_NE(Add(Invoice(n, 'C', Day(1, 3, 2026), 100 * n, localizador)), 0);
        ASSERT_EQ(group.Commit(), 0);
    }
    void DeleteInvoice(int32_t localizador, int32_t numero)
    {
        TDbIndex& ix = DbCatalog().Index("FARE");
        ix.Clear();
        ix.Rec<FA_RECORD>().Localizador = localizador;
        ix.Rec<FA_RECORD>().Numero = numero;
        ASSERT_TRUE(ix.Find());
        ASSERT_TRUE(ix.Delete());
    }
    // Invoice `numero` of the booking takes another number: its FARE key moves.
    void Renumber(int32_t localizador, int32_t numero, int32_t nuevo)
    {
        TDbIndex& ix = DbCatalog().Index("FARE");
        ix.Clear();
        ix.Rec<FA_RECORD>().Localizador = localizador;
        ix.Rec<FA_RECORD>().Numero = numero;
        ASSERT_TRUE(ix.Find());
        ix.Rec<FA_RECORD>().Numero = nuevo;
        ASSERT_TRUE(ix.Update());
    }
    static TKey KeyOf(TUbp& pages, int32_t localizador, int32_t numero)
    {
        TKey key{};
        pages.Cursor.Clear();
        pages.Cursor.Rec<FA_RECORD>().Localizador = localizador;
        pages.Cursor.Rec<FA_RECORD>().Numero = numero;
        pages.Cursor.RecKey(key);
        return key;
    }
    // A browser over FARE with the page size given.
    static void Open(TUbp& pages, int32_t pageSize)
    {
        pages.PageSize = pageSize;
        pages.SetIndex(DbCatalog().Index("FARE"));
    }
    // Selects the invoices of one booking.
    static void SelectBooking(TUbp& pages, int32_t localizador, const TKey* start = nullptr)
    {
        const TKey from = KeyOf(pages, localizador, 0);
        const TKey to = KeyOf(pages, localizador, 0x7FFFFFFF);
        pages.Select(from, to, start);
    }
    static std::vector<int32_t> Numbers(const TUbp& pages)
    {
        std::vector<int32_t> v;
        for (int32_t row = 1; row <= pages.Rows(); ++row) v.push_back(int32_t{pages.Record<FA_RECORD>(row)->Numero});
        return v;
    }
    static TKey AllFF()
    {
        TKey k;
        k.fill(0xFF);
        return k;
    }
};

TEST_F(UbpTest, PagesForwardAndBackAcrossOneBookingsInvoicesOnly)
{
    AddInvoices(6, 1, 3);
    AddInvoices(7, 1, 12);
    AddInvoices(8, 1, 3);
    TUbp pages;
    Open(pages, 5);
    SelectBooking(pages, 7);
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(1, 5)));
    EXPECT_EQ(int32_t{pages.Record<FA_RECORD>(1)->Localizador}, 7);
    pages.NextPage();
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(6, 10)));
    pages.NextPage();
    EXPECT_THAT(Numbers(pages), ElementsAre(11, 12));  // booking 8 lies above the range
    pages.NextPage();
    EXPECT_THAT(Numbers(pages), ElementsAre(11, 12));  // a short page ends the range
    pages.PrevPage();
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(6, 10)));  // five before row 1, the old rows cut
    pages.PrevPage();
    pages.PrevPage();
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(1, 5)));  // booking 6 lies below the range
    EXPECT_EQ(pages.Direction(), 'B');
}

TEST_F(UbpTest, AFullLastPageStaysWhenNothingFollowsInTheRange)
{
    AddInvoices(7, 1, 10);
    AddInvoices(8, 1, 2);
    TUbp pages;
    Open(pages, 5);
    SelectBooking(pages, 7);
    pages.NextPage();
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(6, 10)));
    pages.NextPage();  // the next record belongs to booking 8, above the upper key
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(6, 10)));
}

TEST_F(UbpTest, APreviousPageNearTheStartShowsTheFewBeforeThenTheTopOfTheOldPage)
{
    AddInvoices(7, 1, 40);
    TUbp pages;
    Open(pages, 20);
    SelectBooking(pages, 7);
    pages.PrevPage();  // on the first page: nothing before it
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(1, 20)));
    pages.ReadFrom(KeyOf(pages, 7, 4));
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(4, 23)));
    pages.PrevPage();
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(1, 20)));  // 1..3, then the first 17 old rows
}

TEST_F(UbpTest, PageMovesContinueFromTheSuccessorOrPredecessorOfADeletedRow)
{
    AddInvoices(7, 1, 15);
    TUbp pages;
    Open(pages, 5);
    SelectBooking(pages, 7);
    pages.NextPage();
    ASSERT_THAT(Numbers(pages), ElementsAreArray(Span(6, 10)));

    DeleteInvoice(7, 10);  // the last row's record
    pages.NextPage();
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(11, 15)));

    pages.ReadFrom(KeyOf(pages, 7, 6));
    DeleteInvoice(7, 6);  // row 1's record
    pages.PrevPage();
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(1, 5)));  // ends with its predecessor

    pages.ReadFrom(KeyOf(pages, 7, 5));
    DeleteInvoice(7, 5);
    pages.Reread();
    EXPECT_THAT(Numbers(pages), ElementsAre(7, 8, 9, 11, 12));  // starts at its successor
}

TEST_F(UbpTest, KeysEqualToEitherBoundAreInRangeAndOpenBoundsReachTheIndexEnds)
{
    AddInvoices(6, 1, 2);
    AddInvoices(7, 1, 8);
    AddInvoices(9, 1, 2);
    TUbp pages;
    Open(pages, 10);
    pages.Select(KeyOf(pages, 7, 3), KeyOf(pages, 7, 6));
    EXPECT_THAT(Numbers(pages), ElementsAre(3, 4, 5, 6));
    EXPECT_FALSE(pages.OpenStart());
    EXPECT_FALSE(pages.OpenEnd());

    pages.Select(KeyOf(pages, 7, 7), AllFF());  // only the index's end stops a forward read
    EXPECT_TRUE(pages.OpenEnd());
    EXPECT_THAT(Numbers(pages), ElementsAre(7, 8, 1, 2));
    EXPECT_EQ(int32_t{pages.Record<FA_RECORD>(4)->Localizador}, 9);

    pages.PageSize = 4;
    pages.Select(TKey{}, AllFF(), nullptr);  // from the index's start
    EXPECT_TRUE(pages.OpenStart());
    pages.ReadFrom(KeyOf(pages, 7, 2));
    pages.PrevPage();  // only the index's start stops a backward read
    EXPECT_THAT(Numbers(pages), ElementsAre(1, 2, 1, 2));
    EXPECT_EQ(int32_t{pages.Record<FA_RECORD>(1)->Localizador}, 6);
}

TEST_F(UbpTest, ReadingFromTheEndLeavesFiveRowsEmptyAndAShortPageDoesNotMove)
{
    AddInvoices(7, 1, 30);
    AddInvoices(8, 1, 3);
    struct Case {
        const char* name;
        int32_t pageSize;
        std::vector<int32_t> rows;
    };
    const Case cases[] = {
        {"a page of 20 shows the last 15", 20, Span(16, 30)},
        {"a page of 6 shows the last one", 6, {30}},
        {"a page of 5 shows none", 5, {}},
        {"no page", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUbp pages;
        Open(pages, c.pageSize);
        pages.ReadFromEnd = true;
        SelectBooking(pages, 7);
        EXPECT_THAT(Numbers(pages), ElementsAreArray(c.rows));
        if (c.pageSize > 5) {
            pages.NextPage();
            EXPECT_THAT(Numbers(pages), ElementsAreArray(c.rows));
            pages.Reread();  // reads forward from row 1
            EXPECT_EQ(Numbers(pages).front(), c.rows.front());
        }
    }
    // An upper key that is a stored record's own key is in range: the page ends with that record.
    TUbp bounded;
    Open(bounded, 8);
    bounded.ReadFromEnd = true;
    bounded.Select(KeyOf(bounded, 7, 1), KeyOf(bounded, 7, 10));
    EXPECT_THAT(Numbers(bounded), ElementsAre(8, 9, 10));
    TKey start = KeyOf(bounded, 7, 10);  // an explicit start key: the records before it
    bounded.Select(KeyOf(bounded, 7, 1), KeyOf(bounded, 7, 20), &start);
    EXPECT_THAT(Numbers(bounded), ElementsAre(7, 8, 9));

    TUbp all;  // the last records of the whole index
    Open(all, 8);
    all.ReadFromEnd = true;
    all.Select(TKey{}, AllFF());
    EXPECT_THAT(Numbers(all), ElementsAre(1, 2, 3));
    EXPECT_EQ(int32_t{all.Record<FA_RECORD>(1)->Localizador}, 8);
}

TEST_F(UbpTest, AnEmptySelectionStaysEmptyAndTheNextPageSearchesAgainFromTheStartKey)
{
    TUbp pages;
    Open(pages, 5);
    SelectBooking(pages, 7);
    EXPECT_EQ(pages.Rows(), 0);
    EXPECT_EQ(pages.GetRecord(1), nullptr);
    EXPECT_EQ(pages.GetRecNo(1), 0);
    pages.PrevPage();
    EXPECT_EQ(pages.Rows(), 0);
    AddInvoices(7, 1, 3);
    pages.NextPage();
    EXPECT_THAT(Numbers(pages), ElementsAre(1, 2, 3));
    EXPECT_EQ(pages.GetRecord(0), nullptr);
    EXPECT_EQ(pages.GetRecord(4), nullptr);
    EXPECT_NE(pages.GetRecNo(3), 0);
    EXPECT_EQ(pages.GetRecord2(1), nullptr);  // no second records without OnRead2
}

TEST_F(UbpTest, AnExplicitStartKeyStartsThePageAndARereadOfAnEmptyPageRepeatsIt)
{
    AddInvoices(7, 1, 12);
    TUbp pages;
    Open(pages, 5);
    TKey start = KeyOf(pages, 7, 4);
    SelectBooking(pages, 7, &start);
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(4, 8)));
    pages.OnValidate = [](const uint8_t*, const uint8_t*) { return false; };
    pages.NextPage();  // every record refused: the page empties and stays empty
    EXPECT_EQ(pages.Rows(), 0);
    pages.OnValidate = nullptr;
    pages.Reread();
    EXPECT_THAT(Numbers(pages), ElementsAreArray(Span(4, 8)));
}

TEST_F(UbpTest, ValidationDropsRowsAndTheReaderRefillsThePage)
{
    AddInvoices(7, 1, 20);
    TUbp pages;
    Open(pages, 4);
    pages.OnValidate = [](const uint8_t* main, const uint8_t* second) {
        EXPECT_EQ(second, nullptr);  // before the row is added
        FA_RECORD fa;
        std::memcpy(&fa, main, sizeof fa);
        return fa.Numero % 3 == 0;
    };
    SelectBooking(pages, 7);
    EXPECT_THAT(Numbers(pages), ElementsAre(3, 6, 9, 12));
    pages.NextPage();
    EXPECT_THAT(Numbers(pages), ElementsAre(15, 18));
    pages.ReadFrom(KeyOf(pages, 7, 13));
    pages.PrevPage();
    EXPECT_THAT(Numbers(pages), ElementsAre(3, 6, 9, 12));
}

TEST_F(UbpTest, AfterReadValidationSeesTheSecondRecordAndTheReaderGoesOnUntilThePageIsFull)
{
    // Bookings 1..12 with one invoice each; the list keeps the invoices of odd bookings, read from the booking.
    {
        recordstore::WriteGroup group(DbEngine());
        for (int32_t loc = 1; loc <= 12; ++loc) {
            ASSERT_NE(Add(Booking(loc, Day(1, 3, 2026))), 0);
            ASSERT_NE(Add(Invoice(loc, 'C', Day(1, 3, 2026), 100, loc)), 0);
        }
        ASSERT_EQ(group.Commit(), 0);
    }
    TUbp pages;
    Open(pages, 4);
    pages.SetIndex2(DbCatalog().Index("EGRE"));
    pages.SetIndex3(DbCatalog().Index("FARE"));
    int reads3 = 0;
    pages.OnRead2 = [](TDbIndex& cursor, const uint8_t* main, uint8_t* buffer, int32_t& recNo) {
        FA_RECORD fa;
        std::memcpy(&fa, main, sizeof fa);
        cursor.Clear();
        cursor.Rec<EG_RECORD>().Localizador = fa.Localizador;
        ASSERT_TRUE(cursor.Find());
        std::memcpy(buffer, cursor.Buffer(), sizeof(EG_RECORD));
        recNo = cursor.RecNo;
    };
    pages.OnRead3 = [&reads3](TDbIndex&, const uint8_t*, const uint8_t* second, uint8_t* buffer, int32_t& recNo) {
        ASSERT_NE(second, nullptr);
        buffer[0] = 'x';
        recNo = ++reads3;
    };
    pages.ValidateAfterRead = true;
    pages.OnValidate = [](const uint8_t*, const uint8_t* second) {
        if (!second) return false;
        EG_RECORD eg;
        std::memcpy(&eg, second, sizeof eg);
        return eg.Localizador % 2 == 1;
    };
    pages.Select(TKey{}, AllFF());
    std::vector<int32_t> bookings;
    for (int32_t row = 1; row <= pages.Rows(); ++row) {
        ASSERT_NE(pages.Record2<EG_RECORD>(row), nullptr);
        EXPECT_EQ(int32_t{pages.Record2<EG_RECORD>(row)->Localizador}, int32_t{pages.Record<FA_RECORD>(row)->Localizador});
        EXPECT_EQ(pages.GetRecord3(row)[0], 'x');
        bookings.push_back(int32_t{pages.Record<FA_RECORD>(row)->Localizador});
    }
    EXPECT_THAT(bookings, ElementsAre(1, 3, 5, 7));
    EXPECT_EQ(reads3, 7);  // the refused rows were read before they were dropped
    pages.NextPage();
    pages.PrevPage();
    EXPECT_EQ(int32_t{pages.Record<FA_RECORD>(1)->Localizador}, 1);
    EXPECT_EQ(int32_t{pages.Record<FA_RECORD>(4)->Localizador}, 7);
}

// A row whose key is all zeros (clients without surnames by name) used to be searched as the key of
// a blank record, which lands elsewhere in the index.
TEST_F(UbpTest, RowsWhoseKeyIsAllZerosPageLikeAnyOther)
{
    {
        recordstore::WriteGroup group(DbEngine());
        for (int32_t n = 1; n <= 3; ++n) ASSERT_NE(Add(Client(n, "", "Sin apellido", "")), 0);
        ASSERT_NE(Add(Client(4, "Alonso")), 0);
        ASSERT_NE(Add(Client(5, "Benítez")), 0);
        ASSERT_EQ(group.Commit(), 0);
    }
    auto numbers = [](const TUbp& pages) {
        std::vector<int32_t> v;
        for (int32_t row = 1; row <= pages.Rows(); ++row) v.push_back(int32_t{pages.Record<CL_RECORD>(row)->Numero});
        return v;
    };
    TUbp pages;
    pages.PageSize = 2;
    pages.SetIndex(DbCatalog().Index("CLNOMBRE"));
    pages.Select(TKey{}, AllFF());
    EXPECT_THAT(numbers(pages), ElementsAre(1, 2));
    EXPECT_EQ(*pages.GetKey(2), TKey{});
    pages.NextPage();  // from the second all-zero row
    EXPECT_THAT(numbers(pages), ElementsAre(3, 4));
    pages.PrevPage();  // back from the third
    EXPECT_THAT(numbers(pages), ElementsAre(1, 2));
    pages.NextPage();
    pages.NextPage();
    EXPECT_THAT(numbers(pages), ElementsAre(5));
    pages.ReadFrom(TKey{});
    pages.NextPage();
    pages.Reread();  // from row 1, the third all-zero key
    EXPECT_THAT(numbers(pages), ElementsAre(3, 4));
    pages.PageSize = 8;
    pages.ReadFromEnd = true;
    const TKey alonso = *pages.GetKey(2);
    pages.Select(TKey{}, alonso);  // from the end of a range ending with a stored key
    EXPECT_THAT(numbers(pages), ElementsAre(2, 3, 4));
    const TKey zero{};
    pages.Select(TKey{}, alonso, &zero);  // nothing lies before the all-zero key
    EXPECT_EQ(pages.Rows(), 0);
}

TEST_F(UbpTest, ThePagesBuffersComeFromTheCountedAllocatorAndAreAllReleased)
{
    AddInvoices(7, 1, 10);
    const int64_t before = CountedMemBlocks();
    {
        TUbp pages;
        Open(pages, 6);
        SelectBooking(pages, 7);
        EXPECT_EQ(CountedMemBlocks(), before + 2 * 6);  // a record and a key per row
        pages.NextPage();
        EXPECT_EQ(CountedMemBlocks(), before + 2 * 4);
    }
    EXPECT_EQ(CountedMemBlocks(), before);
}

TEST_F(UbpTest, NothingIsReadBeforeTheIndexIsSet)
{
    TUbp pages;
    pages.PageSize = 5;
    pages.Select(TKey{}, AllFF());
    pages.NextPage();
    pages.PrevPage();
    pages.Reread();
    EXPECT_EQ(pages.Rows(), 0);
}

// A list read again after a save shows every stored row of its selection: a row of the page whose
// key moved before the page's first row (a contract whose last night moved earlier) is read again
// on the page, not left behind it.
class UbpStoresTest : public UbpTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    UbpStoresTest() : UbpTest(GetParam()) {}
};

TEST_P(UbpStoresTest, ARereadShowsTheRowsOfThePageWhoseKeyMovedBeforeItsFirstRow)
{
    struct Case {
        const char* name;
        bool fromEnd;
        int32_t pageSize, pagesOn;  // NextPage calls after the selection
        int32_t moved, to;          // invoice renumbered before the reread
        std::vector<int32_t> before, after;
    };
    const Case cases[] = {
        {"the first row of the only page", false, 5, 0, 20, 5, {20, 30, 40}, {5, 30, 40}},
        {"the first row, read from the end", true, 10, 0, 20, 5, {20, 30, 40}, {5, 30, 40}},
        {"another row, read from the end", true, 10, 0, 40, 10, {20, 30, 40}, {10, 20, 30}},
        {"a later page's first row, past the previous page's last", false, 2, 1, 40, 35, {40, 50}, {35, 50}},
    };
    int32_t localizador = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++localizador;
        {
            recordstore::WriteGroup group(DbEngine());
            for (int32_t n : {20, 30, 40, 50}) {
                if (c.pageSize != 2 && n == 50) continue;
                ASSERT_NE(Add(Invoice(n, 'C', Day(1, 3, 2026), 100, localizador)), 0);
            }
            ASSERT_EQ(group.Commit(), 0);
        }
        TUbp pages;
        Open(pages, c.pageSize);
        pages.ReadFromEnd = c.fromEnd;
        SelectBooking(pages, localizador);
        for (int32_t n = 0; n < c.pagesOn; ++n) pages.NextPage();
        ASSERT_THAT(Numbers(pages), ElementsAreArray(c.before));
        Renumber(localizador, c.moved, c.to);
        pages.Reread();
        EXPECT_THAT(Numbers(pages), ElementsAreArray(c.after));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, UbpStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
