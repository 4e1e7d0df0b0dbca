// The packages page on the embedded database: new and renumbered packages, cut names, and the
// lines, shown read-only and stored as they were read.
#include "frontoffice/config/pqpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/paquet.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tedit.h"

namespace {

using ::testing::ElementsAre;

// Works the packages page through its popup menu, number list, edits and page buttons, then
// compares what it shows with the PAQUET records. The fixture first stores six concepts, so that
// package lines have names to resolve. Tests store their packages before they put the page up,
// save with SaveRecord and read the result back through Stored or Keys. Both the helpers and the
// page go through the synchronised catalog.
class PqPanelTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // Concept n is named "Concepto n", the text the line grid must show for it. Six are enough
        // for the highest concept number the tests use.
        for (int32_t n : {1, 2, 3, 4, 5, 6}) {
            CE_RECORD ce{};
            ce.Numero = n;
            ASSERT_TRUE(ce.Descripcion.SetText("Concepto " + std::to_string(n)));
            Store("CEXTRA", ce);
        }
    }
    // A package with lines (concept, percentage) from line 1 on and the bytes 99..102 set.
    PQ_RECORD AddPackage(int32_t n, const char* name, int16_t nights, const std::vector<std::pair<int32_t, int16_t>>& lines)
    {
        // Value-initialised, so the lines the caller does not give keep concept 0, which is an
        // unused line.
        PQ_RECORD pq{};
        pq.Numero = n;
        EXPECT_TRUE(pq.Nombre.SetText(name));
        pq.Noches = nights;
        // Fills from index 0 without gaps and checks no bound: the caller must not pass more lines
        // than the two arrays hold.
        for (size_t i = 0; i < lines.size(); ++i) {
            pq.Conceptos[i] = lines[i].first;
            pq.Porcentajes[i] = lines[i].second;
        }
        // Four different non-zero values, so that clearing or reordering them shows up in
        // SameContent.
        const uint8_t kept[4] = {9, 8, 7, 6};
        std::memcpy(pq.Reservado99, kept, 4);
        Store("PAQUET", pq);
        // Returns the record as read back from the table, so later comparisons set one stored form
        // against another.
        return Stored(n);
    }
    static PQ_RECORD Stored(int32_t n)
    {
        // Find moves the table to the key and Rec then refers to that record. Returning by value
        // keeps the result unchanged when a later call moves the table.
        TSyncTable& t = SyncCatalog().Table("PAQUET");
        EXPECT_TRUE(t.Find(n)) << n;
        return t.Rec<PQ_RECORD>();
    }
    static bool SameContent(const PQ_RECORD& a, const PQ_RECORD& b)
    {
        // The comparison begins at byte 13. The package number lies before that point, so two
        // records that differ in their number alone count as equal.
        return std::memcmp(reinterpret_cast<const char*>(&a) + 13, reinterpret_cast<const char*>(&b) + 13, sizeof a - 13) == 0;
    }
    static std::vector<int32_t> Keys()
    {
        // Walks a clone, which leaves the catalog's own table on its current record.
        TSyncTable copy;
        SyncCatalog().Table("PAQUET").Clone(copy);
        std::vector<int32_t> keys;
        for (bool more = copy.First(); more; more = copy.Next()) keys.push_back(copy.CurrentKey());
        return keys;
    }
    static std::vector<std::string> Column(TPqPanel& page, int col)
    {
        std::vector<std::string> v;
        // Starts at row 1, since row 0 holds no line: a grid of five rows gives four texts.
        for (int row = 1; row < page.LinesGrid->RowCount(); ++row) v.push_back(page.LinesGrid->InnerGrid().GetCell(col, row));
        return v;
    }
    static void ChooseNumber(TPqPanel& page, const std::string& number)
    {
        // A number that is not offered gives a negative index. The ASSERT then leaves this helper,
        // not the calling test.
        const int index = page.Number->Items().IndexOf(number);
        ASSERT_GE(index, 0) << number;
        EXPECT_TRUE(testhelp::ChooseItem(*page.Number, index)) << number;
    }
    // Casting to a reference throws if the field at that row has another type, so a changed row
    // order cannot go unnoticed.
    static TEdit& Nombre(TPqPanel& page) { return dynamic_cast<TEdit&>(*page.Field(3)); }
    static TNEdit& Noches(TPqPanel& page) { return dynamic_cast<TNEdit&>(*page.Field(2)); }
};

TEST_F(PqPanelTest, ANewPackageTakesTheLowestFreeNumberWithEveryLineUnused)
{
    AddPackage(1, "Fin de semana", 2, {{1, 100}});
    AddPackage(2, "Puente", 3, {});
    auto* page = Put<TPqPanel>();
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    EXPECT_EQ(page->Number->Caption(), "3");
    EXPECT_THAT(Column(*page, 0), ElementsAre("", "", "", ""));
    Nombre(*page).SetText("Escapada");
    Noches(*page).SetText("4");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    const PQ_RECORD pq = Stored(3);
    EXPECT_EQ(pq.Nombre.Text(), "Escapada");
    EXPECT_EQ(+pq.Noches, 4);
    // The unary plus makes a plain int of the record field before gtest takes a reference to it.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(+pq.Conceptos[i], 0) << i;
    for (uint8_t b : pq.Reservado99) EXPECT_EQ(b, 0);
}

TEST_F(PqPanelTest, RenumberingMovesNameNightsLinesAndTheKeptBytes)
{
    const PQ_RECORD three = AddPackage(3, "Tres noches", 3, {{2, 50}, {4, -10}, {6, 100}});
    auto* page = Put<TPqPanel>();
    // The page opens on the first existing package, here number 3, and not on number 1.
    ASSERT_EQ(page->CurrentRecNo, 3);
    ChooseNumber(*page, "7");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    // Key 3 must be gone: renumbering moves the record and leaves no copy behind.
    EXPECT_THAT(Keys(), ElementsAre(7));
    const PQ_RECORD seven = Stored(7);
    EXPECT_EQ(+seven.Numero, 7);
    EXPECT_TRUE(SameContent(seven, three));
}

// The name stops at the 25 characters the record holds: what is typed past them is not taken.
TEST_F(PqPanelTest, ALongNameStopsAtThe25CharactersItStores)
{
    AddPackage(1, "Uno", 1, {{1, 10}});
    auto* page = Put<TPqPanel>();
    // The text has 30 characters; "Paquete de treinta " takes 19, so six more, "caract", fit.
    TypeField(Nombre(*page), "Paquete de treinta caracteres!");
    EXPECT_EQ(Nombre(*page).Text(), "Paquete de treinta caract");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    const PQ_RECORD pq = Stored(1);
    EXPECT_EQ(pq.Nombre.Text(), "Paquete de treinta caract");
    EXPECT_EQ(+pq.Conceptos[0], 1);  // the lines as read
    EXPECT_EQ(+pq.Porcentajes[0], 10);
}

TEST_F(PqPanelTest, TheLinesShowTheConceptNamesFourAtATime)
{
    std::vector<std::pair<int32_t, int16_t>> lines;
    // Line i gets concept i at 10 * i percent, so the six lines run from 10 to 60.
    for (int16_t i = 1; i <= 6; ++i) lines.emplace_back(i, static_cast<int16_t>(10 * i));
    AddPackage(1, "Seis líneas", 1, lines);
    auto* page = Put<TPqPanel>();
    EXPECT_THAT(Column(*page, 0), ElementsAre("Concepto 1", "Concepto 2", "Concepto 3", "Concepto 4"));
    EXPECT_TRUE(page->LinesGrid->PageButtons().Visible());
    ClickPageButton(*page->LinesGrid, true);
    EXPECT_EQ(page->FirstLine(), 4);
    EXPECT_THAT(Column(*page, 0), ElementsAre("Concepto 5", "Concepto 6", "", ""));
    ClickPageButton(*page->LinesGrid, true);  // nothing after line 6
    EXPECT_EQ(page->FirstLine(), 4);
    ClickPageButton(*page->LinesGrid, false);
    EXPECT_EQ(page->FirstLine(), 0);
}

}  // namespace
