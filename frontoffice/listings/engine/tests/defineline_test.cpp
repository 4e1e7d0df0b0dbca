// The column catalogue and the column choice: offered and selected columns with and without a
// saved choice, season headings, untitled columns, removed columns, ignored listing numbers and a
// choice saved at another workstation.
#include "frontoffice/listings/engine/defineline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/listdef.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/listings/engine/columncatalogue.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/testkit/frontofficetest.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Checks how a listing number turns into columns. TDefineLine takes the offered ids and the
// initial or saved selection for that number and builds the columns in the TLineDef bound to it.
// Two numberings run through the tests: the choice holds catalogue ids, while the layout's
// selection holds positions, from 1, in the offered list. Saved choices and season names are table
// records, so they are stored and their notices awaited before the choice that should use them is
// made.
class TDefineLineTest : public FrontOfficeTest {
protected:
    // Plain tests run on the embedded store; the parameter is there for the derived fixture, which
    // runs the same set-up on other stores.
    explicit TDefineLineTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    // A saved choice of the listing in LISTDEF, through the tables of `tables`.
    static void SaveChoice(TSyncCatalog& tables, int32_t listing, std::initializer_list<int32_t> ids)
    {
        TSyncTable& t = tables.Table("LISTDEF");
        LF_RECORD rec{};
        rec.Estado = ' ';
        rec.Numero = listing;
        // A choice has 25 entries and the unused ones stay 0, which counts as empty. The ids are
        // copied without a bounds check, so a caller may pass at most 25.
        std::array<int32_t, 25> columns{};
        std::copy(ids.begin(), ids.end(), columns.begin());
        // Copies all 25 entries as raw bytes, trailing zeros included, so the record's field must
        // keep room for 25 values of 32 bits in this order.
        std::memcpy(&rec.Columnas, columns.data(), sizeof columns);
        t.Rec<LF_RECORD>() = rec;
        ASSERT_EQ(t.Add(), 0);
    }
};

// Copies the list into a vector for the matchers; its entries are numbered from 1 to Count()
// inclusive.
std::vector<int32_t> DefineLineItems(const TLongIntList& list)
{
    std::vector<int32_t> items;
    for (int32_t i = 1; i <= list.Count(); ++i) items.push_back(list.Get(i));
    return items;
}

// Takes the titles of all the layout's columns, selected or not, in offered order.
std::vector<std::string> DefineLineTitles(const TLineDef& def)
{
    std::vector<std::string> titles;
    for (int32_t n = 1; n <= def.ColumnCount(); ++n) titles.push_back(def.Column(n).Title);
    return titles;
}

}  // namespace

TEST_F(TDefineLineTest, WithoutASavedChoiceAListingSelectsItsInitialColumns)
{
    TLineDef def;
    TDefineLine choice;
    choice.SetLineDef(&def);
    choice.SetListing(8);
    EXPECT_EQ(choice.ListingNumber(), 8);
    EXPECT_THAT(DefineLineItems(choice.AvailableIds()), ElementsAre(17, 48, 49, 6, 7, 8, 9, 11, 18, 80, 19, 97));
    EXPECT_THAT(DefineLineItems(choice.SelectedIds()), ElementsAre(48, 49, 6, 7, 8, 9, 11, 18));
    EXPECT_EQ(def.ColumnCount(), 12);
    // These are positions in the offered list, not ids: 48 is the second id offered, hence 2, and
    // 17, the first, is not selected.
    EXPECT_THAT(DefineLineItems(def.Selected()), ElementsAre(2, 3, 4, 5, 6, 7, 8, 9));
    // Short titles head the columns where the catalogue has one.
    EXPECT_THAT(DefineLineTitles(def), ElementsAre("C.I.F.", "Ag", "Agencia", "Dirección", "Cod.", "Ciudad", "Prov / Pais",
                                                   "Teléfono", "Fax", "Cuenta", "e-mail", "Página web"));
    EXPECT_EQ(def.LineWidth(), 146);

    TLineDef all;
    TDefineLine two;
    two.SetListing(2);  // the layout bound afterwards gets the columns then
    two.SetLineDef(&all);
    EXPECT_THAT(DefineLineItems(two.SelectedIds()), ElementsAre(32, 52, 53, 54, 55, 56, 27, 28, 30, 4, 13));
    EXPECT_THAT(DefineLineItems(all.Selected()), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
}

TEST_F(TDefineLineTest, ASavedChoiceSelectsItsColumnsInItsOrderAndSkipsIdsNotOffered)
{
    SaveChoice(SyncCatalog(), 12, {49, 21, 23});
    SaveChoice(SyncCatalog(), 26, {20, 148, 0, 25});  // 148 is not offered; 0 is an empty entry
    // Waits until the notices of both writes have been handled, so that the choices below read
    // LISTDEF with the new records in it.
    SyncCatalog().WaitForNotices();

    TLineDef def;
    TDefineLine choice;
    choice.SetLineDef(&def);
    choice.SetListing(12);
    EXPECT_EQ(def.ColumnCount(), 10);
    // The saved order wins over the offered one: 49, 21 and 23 stand fourth, first and seventh
    // among the ten offered columns.
    EXPECT_THAT(DefineLineItems(def.Selected()), ElementsAre(4, 1, 7));
    EXPECT_THAT(DefineLineItems(choice.SelectedIds()), ElementsAre(49, 21, 23));

    TLineDef other;
    TDefineLine skipping;
    skipping.SetLineDef(&other);
    skipping.SetListing(26);
    // The empty entry 0 is dropped from the choice itself, but 148 stays in it and is left out
    // only when the layout is filled: 20 and 25 become positions 1 and 6.
    EXPECT_THAT(DefineLineItems(skipping.SelectedIds()), ElementsAre(20, 148, 25));
    EXPECT_THAT(DefineLineItems(other.Selected()), ElementsAre(1, 6));
}

TEST_F(TDefineLineTest, SeasonColumnsCarryTheHotelsSeasonNames)
{
    TSyncTable& seasons = SyncCatalog().Table("TEMPORA");
    const char* names[] = {"Media", "Valle", "Pico", "Oferta"};
    for (int32_t n = 1; n <= 4; ++n) {
        TM_RECORD tm{};
        tm.Estado = ' ';
        tm.Numero = n;
        ASSERT_TRUE(tm.Nombre.SetText(names[n - 1]));
        seasons.Rec<TM_RECORD>() = tm;
        ASSERT_EQ(seasons.Add(), 0);
    }
    // The season names go into the column titles when the layout is built, so they must have
    // arrived before SetListing.
    SyncCatalog().WaitForNotices();
    TLineDef def;
    TDefineLine choice;
    choice.SetLineDef(&def);
    choice.SetListing(81);
    EXPECT_THAT(DefineLineTitles(def), ElementsAre("Concepto", "Media", "Valle", "Pico", "Oferta"));
    EXPECT_EQ(choice.ColumnTitle(114), "Baja");  // the chooser names the catalogue's kind
}

TEST_F(TDefineLineTest, UntitledKindsGiveColumnsAsWideAsTheirPictures)
{
    struct Case {
        int32_t listing;
        int32_t column;
        int32_t id;
        int32_t width;
    };
    // Each case names a listing, a position in its offered list, the id expected there and the
    // column's width. With no title to set a width, it has to come from the picture.
    const Case cases[] = {{77, 3, 99, 20}, {77, 9, 100, 20}, {77, 12, 101, 5}, {44, 7, 134, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TLineDef def;
        TDefineLine choice;
        choice.SetLineDef(&def);
        choice.SetListing(c.listing);
        EXPECT_EQ(choice.AvailableIds().Get(c.column), c.id);
        EXPECT_EQ(def.Column(c.column).Title, "");
        EXPECT_EQ(def.Column(c.column).Width, c.width);
        EXPECT_EQ(choice.ColumnTitle(c.id), "");
    }
}

TEST_F(TDefineLineTest, RemovingAColumnTakesTheFirstSelectedOfThatKindAndNothingElse)
{
    TLineDef def;
    TDefineLine choice;
    choice.SetLineDef(&def);
    choice.SetListing(8);
    // Kept to show that removing an unselected or unknown kind changes nothing, and to measure the
    // later removal against.
    const int32_t width = def.LineWidth();
    choice.RemoveColumn(17);   // offered, not selected
    choice.RemoveColumn(150);  // no such kind
    EXPECT_THAT(DefineLineItems(def.Selected()), ElementsAre(2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(def.LineWidth(), width);

    choice.RemoveColumn(49);  // "Agencia", 25 wide with its gap 26
    // Only position 3 goes. The others keep their numbers, because they refer to the offered
    // columns, which are not renumbered.
    EXPECT_THAT(DefineLineItems(def.Selected()), ElementsAre(2, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(def.LineWidth(), width - 26);
    // "Ag" starts at 1, is 4 wide and has a gap of 1, so the next column starts at 1 + 4 + 1 = 6.
    EXPECT_EQ(def.Column(4).Start, 6);  // laid out again: "Dirección" follows "Ag", 4 wide
    EXPECT_THAT(DefineLineItems(choice.SelectedIds()), ElementsAre(48, 49, 6, 7, 8, 9, 11, 18));  // the choice stays
}

TEST_F(TDefineLineTest, TheListingIsFixedOnceAndOnlyFromOneToNinetyThree)
{
    EXPECT_EQ(TDefineLine().ColumnTitle(5), "");
    // The numbers just outside both ends, 0 and 94, and others further out are ignored: the
    // listing number stays 0, no columns are built and titles come back empty.
    for (const int32_t outside : {0, -1, 94, 1000}) {
        SCOPED_TRACE(outside);
        TLineDef def;
        TDefineLine choice;
        choice.SetLineDef(&def);
        choice.SetListing(outside);
        EXPECT_EQ(choice.ListingNumber(), 0);
        EXPECT_EQ(def.ColumnCount(), 0);
        EXPECT_EQ(choice.ColumnTitle(5), "");
    }
    TLineDef def;
    TDefineLine choice;
    choice.SetLineDef(&def);
    choice.SetListing(93);
    // Neither another number nor the same one again has an effect once a listing is set. Listing 2
    // would bring at least 11 columns and a second build of 93 would add to its 4, so the count
    // below would show either.
    choice.SetListing(2);
    choice.SetListing(93);
    EXPECT_EQ(choice.ListingNumber(), 93);
    EXPECT_EQ(def.ColumnCount(), 4);  // built once
    EXPECT_EQ(choice.ColumnTitle(5), "Apellido / nombre cliente");
    EXPECT_EQ(choice.ColumnTitle(84), "Fecha de creacíón");  // the catalogue's own spelling
    EXPECT_EQ(choice.ColumnTitle(149), "");
    EXPECT_EQ(choice.ColumnTitle(0), "");

    TDefineLine without;  // a listing without catalogue columns
    without.SetListing(1);
    EXPECT_EQ(without.ListingNumber(), 1);
    EXPECT_EQ(without.AvailableIds().Count(), 0);
}

namespace {

class TDefineLineStoresTest : public TDefineLineTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    // The store is handed to the base constructor, so the parameter is read while the fixture is
    // being built, before SetUp or the test body.
    TDefineLineStoresTest() : TDefineLineTest(GetParam()) {}
};

}  // namespace

TEST_P(TDefineLineStoresTest, AChoiceSavedAtTheSecondWorkstationIsReadOnceItsNoticeHasCome)
{
    // Reads listing 50 here before the other workstation saves anything, so the later choice has
    // to pick up a change to a table already consulted.
    TLineDef before;
    TDefineLine earlier;
    earlier.SetLineDef(&before);
    earlier.SetListing(50);
    EXPECT_THAT(DefineLineItems(before.Selected()), ElementsAre(1, 2, 3, 4, 5, 6, 7));  // the initial selection

    SaveChoice(SecondWorkstation().SyncCatalog(), 50, {19, 1});
    // The notice comes back on the notice thread; with PostgreSQL at its own pace.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waiting for notices may not be enough if the notice is still on its way, so each pass looks
    // for record 50 through a freshly opened table. At the deadline the loop just ends, and the
    // expectations below report the failure.
    for (;;) {
        SyncCatalog().WaitForNotices();
        OwnTable t("LISTDEF");
        if (t->Find(50) || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    TLineDef def;
    TDefineLine choice;
    choice.SetLineDef(&def);
    choice.SetListing(50);
    EXPECT_THAT(DefineLineItems(choice.SelectedIds()), ElementsAre(19, 1));
    // Id 19 is the tenth column offered and id 1 the first, again in the order saved.
    EXPECT_THAT(DefineLineItems(def.Selected()), ElementsAre(10, 1));
}

INSTANTIATE_TEST_SUITE_P(Stores, TDefineLineStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

TEST_F(TDefineLineTest, EveryOfferedIdIsAKindOfTheCatalogue)
{
    // Goes through every listing number, so a new catalogue entry is covered without touching the
    // test: a kind without a picture, too many columns or an initial id that is not offered fails
    // under its listing's number.
    for (int32_t listing = 1; listing <= kListingNumbers; ++listing) {
        SCOPED_TRACE(listing);
        EXPECT_LE(DefaultColumnSet(listing).size(), static_cast<size_t>(kMaxDefaultColumns));
        for (const int32_t id : DefaultColumnSet(listing)) EXPECT_FALSE(ColumnKind(id).Picture.empty()) << id;
        // An initial selection chooses, position by position, only offered ids.
        const auto initial = InitialSelection(listing);
        const auto offered = DefaultColumnSet(listing);
        EXPECT_LE(initial.size(), offered.size());
        for (const int32_t id : initial) EXPECT_NE(std::find(offered.begin(), offered.end(), id), offered.end()) << id;
    }
    // The last kind is still found, and one past it yields an empty kind rather than an error. The
    // check above relies on that, taking an empty picture to mean an unknown id.
    EXPECT_EQ(ColumnKind(kColumnKinds).Title, "Fecha liq.");
    EXPECT_TRUE(ColumnKind(kColumnKinds + 1).Picture.empty());
}
