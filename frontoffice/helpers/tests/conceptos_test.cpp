/*
 * Checks the names of price concepts, the rows a segment shows, and how the prices of those rows
 * are stored. Prices travel from TPriceRow rows through PriceEntries, which drops what need not be
 * stored, into SavePriceDetail, and come back through ReadPriceDetail and LoadPriceRows. A save
 * works on the record from an earlier read, which is how a change made in between is noticed.
 */
#include "frontoffice/helpers/conceptos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/testkit/frontofficetest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ConceptosTest : public FrontOfficeTest {
protected:
    static void AddRoomType(int32_t code, const char* name)
    {
        auto& t = SyncCatalog().Table("HATIPO");
        // The table keeps one record buffer between calls, so it is reset first; otherwise fields
        // of the previous room type would be stored with this one.
        t.Rec<HT_RECORD>() = HT_RECORD{};
        t.Rec<HT_RECORD>().Estado = ' ';
        t.Rec<HT_RECORD>().Numero = code;
        ASSERT_TRUE(t.Rec<HT_RECORD>().Descripcion.SetText(name));
        ASSERT_EQ(t.Add(), 0);
    }
    static PdRecord Key() { return PriceDetailKey('T', 7, 9000, 'G'); }
};

TEST_F(ConceptosTest, NamesComeFromTheTableOrFromTheRoomTypes)
{
    AddRoomType(2, "Doble");
    struct Case {
        int32_t code;
        const char* name;
    };
    // Code 2 gets its name from the room type added above, while 3 has no room type and gives an
    // empty name. Code 59 is named by a single blank, which is not the same as empty.
    const Case cases[] = {{51, "Desayuno"}, {59, " "}, {66, ""}, {74, ""}, {96, ""}, {95, "Descuento en redodid"},
                          {2, "Doble"},     {3, ""},   {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetNombreConcepto(c.code), c.name);
    }
}

TEST_F(ConceptosTest, ASegmentsRowsLeaveOutMissingRoomTypes)
{
    for (int32_t code = 1; code <= 10; ++code) AddRoomType(code, "T");
    EXPECT_EQ(FilasSegmento('G').size(), 25u);
    EXPECT_EQ(FilasSegmento('P').size(), 19u);
    EXPECT_EQ(FilasSegmento('T').size(), 17u);
    EXPECT_THAT(FilasSegmento('A'), ElementsAre(56, 57, 60, 61, 62, 63, 64, 65, 71, 72, 73));
    EXPECT_THAT(FilasSegmento('X'), IsEmpty());
    EXPECT_EQ(PriceKind(3, 'T').EditType, 'L');
    EXPECT_STREQ(PriceKind(3, 'G').DisplayPicture, "M8");
    EXPECT_STREQ(PriceKind(57, 'G').EditPicture, "ZZ9%");
    EXPECT_STREQ(PriceKind(72, 'A').DisplayPicture, "LZZ9");
    EXPECT_STREQ(PriceKind(51, 'G').EditPicture, "08");
}

TEST_F(ConceptosTest, SeasonPricesEqualToSeasonOneAndZerosAreNotStored)
{
    // Concept 51 yields two entries: season 2 repeats the 1000 of season 1 and season 4 is zero.
    // Concept 52 yields one, its 500, which makes three.
    const std::vector<TPriceRow> rows = {{51, {1000, 1000, 1200, 0}}, {52, {0, 500, 0, 0}}};
    std::vector<PdEntrada> entries = PriceEntries(rows);
    ASSERT_EQ(entries.size(), 3u);
    PdRecord detail{};
    // The read finds nothing but still leaves the key in detail, which the save below needs. The
    // false passed there says that the record doesn't exist yet, so it is added.
    ASSERT_FALSE(ReadPriceDetail(Key(), detail));
    ASSERT_EQ(SavePriceDetail(detail, false, entries), 0);

    PdRecord again{};
    ASSERT_TRUE(ReadPriceDetail(Key(), again));
    EXPECT_EQ(+again.Entradas, 3);
    // Row 53 has no stored entry and must come back as four zeros.
    std::vector<TPriceRow> shown = {{51, {}}, {52, {}}, {53, {}}};
    LoadPriceRows(again, shown);
    EXPECT_THAT(shown[0].Precio, ElementsAre(1000, 0, 1200, 0));  // season 2 equal to 1: shown as 0
    EXPECT_THAT(shown[1].Precio, ElementsAre(0, 500, 0, 0));
    EXPECT_THAT(shown[2].Precio, ElementsAre(0, 0, 0, 0));

    ASSERT_EQ(SavePriceDetail(again, true, PriceEntries(std::vector<TPriceRow>{{51, {0, 0, 0, 0}}})), 0);
    PdRecord gone{};
    EXPECT_FALSE(ReadPriceDetail(Key(), gone));  // all zero: the record is deleted
    EXPECT_THAT(Messages(), IsEmpty());
}

// Pins that more prices than a record holds are refused instead of cut.
TEST_F(ConceptosTest, MoreThanSeventyFivePricesAreRefusedAndNothingIsWritten)
{
    std::vector<TPriceRow> rows;
    // The four prices differ and none is zero, so PriceEntries drops nothing: 20 rows of 4 give 80
    // entries, above the limit of 75.
    for (uint8_t code = 1; code <= 20; ++code) rows.push_back({code, {1, 2, 3, 4}});
    const auto entries = PriceEntries(rows);
    ASSERT_EQ(entries.size(), 80u);
    PdRecord detail = Key();
    EXPECT_EQ(SavePriceDetail(detail, false, entries), -1);
    PdRecord none{};
    EXPECT_FALSE(ReadPriceDetail(Key(), none));
}

// Pins that a detail changed at another workstation after it was loaded is not overwritten.
TEST_F(ConceptosTest, AChangeMadeElsewhereSinceTheLoadIsNotOverwritten)
{
    const std::vector<TPriceRow> first = {{51, {1000, 0, 0, 0}}};
    PdRecord mine{};
    ASSERT_FALSE(ReadPriceDetail(Key(), mine));
    // Both copies come from a read that found no record. The first save adds it, so the second,
    // which also tries to add, must fail.
    PdRecord theirs = mine;
    ASSERT_EQ(SavePriceDetail(theirs, false, PriceEntries(first)), 0);

    EXPECT_NE(SavePriceDetail(mine, false, PriceEntries(first)), 0);  // added meanwhile

    ASSERT_TRUE(ReadPriceDetail(Key(), mine));
    PdRecord other = mine;
    SetTime(10, 0);
    ASSERT_EQ(SavePriceDetail(other, true, PriceEntries(std::vector<TPriceRow>{{51, {2000, 0, 0, 0}}})), 0);
    SetTime(10, 5);
    // The later clock time doesn't help: what counts is that mine was read before the other save.
    // An empty entry list asks for deletion and is refused in the same way, so the 2000 remains.
    EXPECT_EQ(SavePriceDetail(mine, true, PriceEntries(std::vector<TPriceRow>{{51, {3000, 0, 0, 0}}})), 9017);
    EXPECT_EQ(SavePriceDetail(mine, true, {}), 9017);  // nor deleted
    PdRecord stored{};
    ASSERT_TRUE(ReadPriceDetail(Key(), stored));
    EXPECT_EQ(+stored.Precios[0].Precio, 2000);
    ClearMessages();
}

}  // namespace
