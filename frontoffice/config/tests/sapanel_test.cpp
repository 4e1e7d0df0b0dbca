// The halls page on the embedded database: the blocking flags of the sub-panel, the halls it
// offers, an extension in use refused, the hall's EXTENS entry following its extension and number,
// the name cut to 20 characters, and the delete.
#include "frontoffice/config/sapanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "configtest.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Stores halls, rooms and extension entries directly, works the halls page as an operator would
// and reads the outcome from the tables. A hall's extension lives in two places, its SALONES
// record and an EXTENS entry keyed by the extension, and the tests check that a save or delete
// keeps the two in step. Tests on existing halls select one with Show before they touch a field.
// Settle comes before each look with Replicated, so that the change has arrived.
class SaPanelTest : public ConfigTest {
protected:
    // Writes the SALONES record alone. A test that gives a hall an extension adds the matching
    // EXTENS entry itself.
    void AddHall(int32_t n, const char* name, int16_t extension = 0)
    {
        SA_RECORD sa{};
        sa.Numero = n;
        ASSERT_TRUE(sa.Nombre.SetText(name));
        sa.Extension = extension;
        sa.Capacidad = 100;
        Store("SALONES", sa);
    }
    static void Show(TSaPanel& page, int32_t hall)
    {
        // Confirms that the hall was really loaded, as later edits would otherwise go to another
        // record.
        page.ShowFilling(hall);
        ASSERT_EQ(page.CurrentRecNo, hall);
    }
};

TEST_F(SaPanelTest, TickingHallsTwoAndThreeOnHallOneSetsTheirBytes)
{
    AddHall(1, "Gran salón");
    AddHall(2, "Goya");
    AddHall(3, "Velázquez");
    auto* page = Put<TSaPanel>();
    Show(*page, 1);
    int changes = 0;
    page->OnChange = [&](TObject*) { ++changes; };
    // Checks is indexed by the hall number itself, so element 2 belongs to hall 2.
    for (int n : {2, 3}) testhelp::Click(*page->Invalidados->Checks[static_cast<size_t>(n)]);
    EXPECT_GE(changes, 2);  // each tick puts the notebook into its editing state
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    SA_RECORD sa{};
    ASSERT_TRUE(Replicated("SALONES", 1, &sa));
    // Looks at raw bytes and not at a field, which also pins where the flags lie in the stored
    // record.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&sa);
    // Hall n has its flag at offset 53 + n, so halls 2 and 3 are bytes 55 and 56. The other bytes
    // from 54 to 78 must stay 0.
    for (int offset = 54; offset < 79; ++offset) EXPECT_EQ(int{bytes[offset]}, offset == 55 || offset == 56 ? 1 : 0) << offset;
}

TEST_F(SaPanelTest, TheSubPanelOfHallTwoShowsHallsOneAndThreeOnly)
{
    AddHall(1, "Gran salón");
    AddHall(2, "Goya");
    AddHall(3, "Velázquez");
    auto* page = Put<TSaPanel>();
    Show(*page, 2);
    for (int n = 1; n <= kSalones; ++n) {
        SCOPED_TRACE(n);
        // Hall 2 is left out because a hall does not block itself, and numbers from 4 on because
        // no such hall is stored.
        const bool shown = n == 1 || n == 3;
        EXPECT_EQ(page->Invalidados->Checks[static_cast<size_t>(n)]->Visible(), shown);
        EXPECT_EQ(page->Invalidados->Names[static_cast<size_t>(n)]->Visible(), shown);
    }
    EXPECT_EQ(page->Invalidados->Names[3]->Caption(), "Velázquez");
    // Two to a row: hall 3 beside hall 1.
    EXPECT_EQ(page->Invalidados->Checks[3]->Bottom(), page->Invalidados->Checks[1]->Bottom());
    // Hidden hall 2 leaves no hole: hall 3 moves up into the second column of the first row.
    EXPECT_GT(page->Invalidados->Checks[3]->Left(), page->Invalidados->Names[1]->Left());
}

TEST_F(SaPanelTest, AnExtensionOfARoomIsRefusedAndAChangedOneReplacesTheEntry)
{
    HD_RECORD hd{};
    hd.Numero = 101;
    Store("HABDEF", hd);  // its extension is its number
    hd.Numero = 102;
    hd.Extension = 150;
    Store("HABDEF", hd);
    // The arguments are extension, room and hall; the one of the last two that does not apply is
    // 0.
    AddExtensEntry(150, 102, 0);
    AddHall(2, "Goya", 250);
    AddExtensEntry(250, 0, 2);
    auto* page = Put<TSaPanel>();
    Show(*page, 2);
    // The two clashes are found differently: 101 has no EXTENS entry and is taken only through the
    // room's number, while 150 is set in room 102 and has an entry.
    for (int16_t extension : {int16_t{101}, int16_t{150}}) {
        SCOPED_TRACE(extension);
        // Without this the second round could pass on the message left by the first.
        ClearMessages();
        // The name is changed as well, to show that a refused save stores nothing at all, not just
        // no extension.
        page->Nombre->SetText("Goya reformado");
        page->Extension->SetValue(extension);
        page->SaveRecord();
        EXPECT_EQ(page->LastSaveResult(), kExtensionAsignada);
        EXPECT_THAT(Messages(),
                    Contains(HasSubstr("Extensión asignada a habitación " + std::to_string(extension == 101 ? 101 : 102))));
        Settle();
        SA_RECORD sa{};
        ASSERT_TRUE(Replicated("SALONES", 2, &sa));
        EXPECT_EQ(sa.Nombre.Text(), "Goya");
        EXPECT_EQ(int{sa.Extension}, 250);
        EXPECT_EQ(page->Nombre->Text(), "Goya");  // the stored hall again
    }
    // Extension 251 is free, so the save goes through: entry 250 disappears and 251 appears for
    // hall 2.
    page->Extension->SetValue(int16_t{251});
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EXPECT_FALSE(Replicated<EX_RECORD>("EXTENS", 250));
    EX_RECORD ex{};
    ASSERT_TRUE(Replicated("EXTENS", 251, &ex));
    EXPECT_EQ(int32_t{ex.Habitacion}, 0);
    EXPECT_EQ(int32_t{ex.Salon}, 2);
}

// Pins that a renumbered hall's extension entry names its new number at once.
TEST_F(SaPanelTest, ARenumberedHallTakesItsEntryAlongAndADeletedOneRemovesIt)
{
    AddHall(2, "Goya", 250);
    AddExtensEntry(250, 0, 2);
    auto* page = Put<TSaPanel>();
    Show(*page, 2);
    const std::vector<std::string> numbers = Lines(*page->Number);
    // An item's position in the list is not its number, so "4" is looked up by its text.
    const auto four = std::find(numbers.begin(), numbers.end(), "4");
    ASSERT_NE(four, numbers.end());
    page->Number->SetItemIndex(static_cast<int>(four - numbers.begin()));
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EXPECT_FALSE(Replicated<SA_RECORD>("SALONES", 2));
    EX_RECORD ex{};
    ASSERT_TRUE(Replicated("EXTENS", 250, &ex));
    // The entry keeps its key 250, as the extension did not change; its hall goes from 2 to 4.
    EXPECT_EQ(int32_t{ex.Salon}, 4);
    // Selects the hall under its new number, so that the delete below acts on record 4.
    Show(*page, 4);
    ChooseCommand(*page->PopupMenu, kTableCommandDelete);
    Settle();
    EXPECT_FALSE(Replicated<SA_RECORD>("SALONES", 4));
    EXPECT_FALSE(Replicated<EX_RECORD>("EXTENS", 250));
    // It was the last hall, so the list must end up empty.
    EXPECT_EQ(page->ListBox->Items().Count(), 0);
}

TEST_F(SaPanelTest, ALongNameIsStoredWithItsFirstTwentyCharacters)
{
    auto* page = Put<TSaPanel>();
    // The table is empty, so the new hall gets number 1, the key read back below.
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    page->Nombre->SetText("Salón de los Espejos Alt");  // 24 characters
    page->Capacidad->SetValue(int32_t{250});
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    SA_RECORD sa{};
    ASSERT_TRUE(Replicated("SALONES", 1, &sa));
    // "Salón de los Espejos" is exactly 20 characters, counting the accented letter as one; " Alt"
    // is dropped.
    EXPECT_EQ(sa.Nombre.Text(), "Salón de los Espejos");
    EXPECT_EQ(int32_t{sa.Capacidad}, 250);
    // The list must show the name as stored, not as entered.
    EXPECT_THAT(Lines(*page->ListBox), Contains("Salón de los Espejos"));
}

}  // namespace
