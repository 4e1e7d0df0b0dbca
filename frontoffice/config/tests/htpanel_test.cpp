// The room types page on the embedded database: the total of the quantities, the statistics
// question only for quantity and capacity while bookings exist (declining stores nothing and keeps
// the edits), and a renumbered type moving to its new number and freeing the old one.
#include "frontoffice/config/htpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "configtest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// Modal forms opened during a test are counted and answered by a hook, so no dialog waits for a
// user: a test sets answer_ before the action and compares questions_ after it. Types are written
// to HATIPO before the page is put up and read back through fresh clones, so assertions see the
// stored record and not what the page displays.
class HtPanelTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        Application->OnModalForm = [this](TForm& f) {
            ++questions_;
            f.SetModalResult(answer_);
        };
    }
    void TearDown() override
    {
        // The lambda holds the address of this fixture. Left in place, a form opened by a later
        // test would call into a destroyed object.
        Application->OnModalForm = nullptr;
        ConfigTest::TearDown();
    }
    // A failed ASSERT leaves this helper before Store, so a name that does not fit stores nothing
    // while the calling test goes on. Color 4 and Clase 1 are fixed because the tests compare them
    // later.
    void AddType(int32_t n, const char* name, int16_t units, int16_t capacity)
    {
        HT_RECORD ht{};
        ht.Numero = n;
        ASSERT_TRUE(ht.Descripcion.SetText(name));
        ASSERT_TRUE(ht.DescCorta.SetText("DBL"));
        ht.Unidades = units;
        ht.Capacidad = capacity;
        ht.Color = 4;
        ht.Clase = 1;
        Store("HATIPO", ht);
    }
    // Find moves the position Rec reads from, so it runs on a private clone and leaves the shared
    // table where it was. An unknown number gives a zeroed record instead of a failure.
    static HT_RECORD Stored(int32_t n)
    {
        TSyncTable copy;
        SyncCatalog().Table("HATIPO").Clone(copy);
        return copy.Find(n) ? copy.Rec<HT_RECORD>() : HT_RECORD{};
    }
    // Needed beside Stored, whose zeroed result cannot tell a missing type from one stored with
    // zeros.
    static bool Exists(int32_t n)
    {
        TSyncTable copy;
        SyncCatalog().Table("HATIPO").Clone(copy);
        return copy.Find(n);
    }
    // The line is looked up by its text because the list leaves out numbers in use, so its
    // position cannot be worked out from n.
    static void ChooseNumber(THtPanel& page, int32_t n)
    {
        const std::vector<std::string> lines = Lines(*page.Number);
        const auto it = std::find(lines.begin(), lines.end(), std::to_string(n));
        // Stops here when the number is not offered; the subtraction below would otherwise turn
        // end() into an index past the last line.
        ASSERT_NE(it, lines.end()) << n;
        EXPECT_TRUE(testhelp::ChooseItem(*page.Number, static_cast<int>(it - lines.begin()))) << n;
    }
    int questions_ = 0;
    int answer_ = mrYes;
};

TEST_F(HtPanelTest, TheTotalAddsTheQuantitiesOfAllTypes)
{
    AddType(1, "Doble", 20, 2);
    AddType(2, "Individual", 15, 1);
    AddType(3, "Suite", 5, 4);
    auto* page = Put<THtPanel>();
    // 20 + 15 + 5 = 40, read once from the page and once from its read-only edit.
    EXPECT_EQ(page->Total(), 40);
    EXPECT_EQ(page->TotalEdit->GetELongInt(), 40);
    EXPECT_TRUE(page->TotalEdit->ReadOnly());
    // No row was clicked: the page opens on type 1 by itself.
    EXPECT_EQ(page->CurrentRecNo, 1);
    EXPECT_EQ(page->Descripcion->Text(), "Doble");
    EXPECT_EQ(page->Clase->GetTipo(), 1);
    // A change of a quantity reaches the total with the notice.
    page->Cantidad->SetValue(int16_t{25});
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    // The save result is known at once, but the total follows the change notice, so the notice
    // must be handled before reading 20 + 5 more = 45.
    Settle();
    EXPECT_EQ(page->Total(), 45);
}

// The counters count the rooms defined: the page shows them beside the quantity and warns when
// the two differ, also while a new quantity is typed.
TEST_F(HtPanelTest, TheRoomsDefinedOfTheTypeAreShownAndADifferentQuantityWarns)
{
    AddType(1, "Doble", 3, 2);
    AddType(2, "Individual", 1, 1);
    // Both rooms carry Tipo 1, so Doble counts two and Individual none.
    for (int32_t room : {101, 102}) {
        HD_RECORD hd{};
        hd.Numero = room;
        hd.Tipo = 1;
        Store("HABDEF", hd);
    }
    auto* page = Put<THtPanel>();
    EXPECT_EQ(page->Definidas->GetELongInt(), 2);
    EXPECT_TRUE(page->Definidas->ReadOnly());
    EXPECT_TRUE(page->AvisoDefinidas());  // 3 said, 2 defined
    // Nothing is saved here: the warning has to compare the typed 2 with the 2 rooms defined, not
    // the stored 3.
    page->Cantidad->SetText("2");         // as typed
    EXPECT_FALSE(page->AvisoDefinidas());
    page->ShowRecord(2);
    EXPECT_EQ(page->Definidas->GetELongInt(), 0);
    // Individual says 1 and has 0 rooms, so the warning returns with the change of record.
    EXPECT_TRUE(page->AvisoDefinidas());
}

TEST_F(HtPanelTest, TheStatisticsQuestionComesOnlyForQuantityOrCapacityWhileBookingsExist)
{
    struct Case {
        const char* what;
        bool bookings;
        int field;  // 0 description, 1 quantity, 2 capacity
        int answer;
        bool asked, stored;
    };
    // The order matters: a booking added in one pass stays for the next ones, so the case without
    // bookings has to come first.
    const Case cases[] = {
        {"no booking: a quantity goes without a question", false, 1, mrNo, false, true},
        {"bookings: a description goes without a question", true, 0, mrNo, false, true},
        {"bookings: a quantity asks, yes stores", true, 1, mrYes, true, true},
        {"bookings: a capacity asks, no stores nothing", true, 2, mrNo, true, false},
    };
    int localizador = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Storing type 1 again puts back 20 and 2, undoing what the previous pass saved.
        AddType(1, "Doble", 20, 2);
        // One booking serves all later passes; the check on UsedRecs keeps a second from being
        // added.
        if (c.bookings && DbCatalog().File("ENGRUPO").UsedRecs() == 0) {
            ASSERT_GT(Add(Booking(++localizador, Day(20, 12, 2026))), 0);
        }
        auto* page = Put<THtPanel>();
        questions_ = 0;
        answer_ = c.answer;
        if (c.field == 0) page->Descripcion->SetText("Doble superior");
        if (c.field == 1) page->Cantidad->SetValue(int16_t{22});
        if (c.field == 2) page->Capacidad->SetValue(int16_t{3});
        page->SaveRecord();
        Settle();
        EXPECT_EQ(questions_, c.asked ? 1 : 0);
        // Declining has its own result code, which keeps it apart from a successful save.
        EXPECT_EQ(page->LastSaveResult(), c.stored ? 0 : kEstadisticasNoCambiadas);
        const HT_RECORD ht = Stored(1);
        if (c.stored) {
            EXPECT_EQ(ht.Descripcion.Text(), c.field == 0 ? "Doble superior" : "Doble");
            // The one capacity case is declined, so the stored branch needs to tell apart just
            // description and quantity.
            EXPECT_EQ(int{ht.Unidades}, c.field == 1 ? 22 : 20);
        } else {
            // Declined: nothing stored, the edited value still on the page for another try.
            EXPECT_EQ(int{ht.Capacidad}, 2);
            EXPECT_EQ(page->Capacidad->GetELongInt(), 3);
        }
        // The page goes before the next pass stores type 1 again, so no page with leftover edits
        // is there to receive that change.
        delete page;
    }
}

TEST_F(HtPanelTest, RenumberingTypeThreeToSevenMovesItsContentAndOffersThreeAgain)
{
    AddType(1, "Doble", 20, 2);
    AddType(3, "Suite", 5, 4);
    auto* page = Put<THtPanel>();
    // Rows count positions, not type numbers: with types 1 and 3 stored, row 2 is type 3.
    ClickGridRow(*page->PageGrid, 2);
    ASSERT_EQ(page->CurrentRecNo, 3);
    ChooseNumber(*page, 7);
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    // A move, not a copy: the old number must be gone as well as the new one present.
    EXPECT_FALSE(Exists(3));
    ASSERT_TRUE(Exists(7));
    const HT_RECORD ht = Stored(7);
    EXPECT_EQ(ht.Descripcion.Text(), "Suite");
    EXPECT_EQ(int{ht.Unidades}, 5);
    EXPECT_EQ(int{ht.Capacidad}, 4);
    EXPECT_EQ(int32_t{ht.Color}, 4);
    EXPECT_EQ(int32_t{ht.Clase}, 1);
    // The page follows the record to its new number instead of staying on the freed one.
    EXPECT_EQ(page->CurrentRecNo, 7);
    // The New command offers the numbers free at that moment. With 1 and 7 in use, 3 is back, 7 is
    // gone and 2 comes first.
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    EXPECT_THAT(Lines(*page->Number), Contains("3"));
    EXPECT_THAT(Lines(*page->Number), Not(Contains("7")));
    EXPECT_EQ(Lines(*page->Number).front(), "2");  // the first free number is proposed
}

}  // namespace
