#include "frontoffice/masterdata/agnombre.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/masterdata/tests/codeboxtest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class AgNameTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        DiscardAgNameList();  // program-wide: no test sees another's names
        Agency(1, "Atlas Viajes", 0);
        Agency(2, "Bravo Tours", 0);
        Agency(4, "Delta Incoming", 0);
        Agency(5, "Costa Prepago", 1);
        Agency(6, "Morosos Unidos", 2);
        Agency(7, "Inactiva Travel", 3);
        ASSERT_EQ(RebuildAgNombre(), 0);
    }
    void TearDown() override
    {
        DiscardAgNameList();
        MasterDataTest::TearDown();
    }

    void Agency(int32_t numero, const std::string& nombre, int16_t estado)
    {
        AT_RECORD at{};
        at.Numero = numero;
        ASSERT_TRUE(at.Nombre.SetText(nombre));
        at.EstadoCuenta = estado;
        Store("AGTABLA", at);
    }

    // The item of the box that shows the agency, -1 when none does.
    static int ItemOf(const TAgNameBox& box, int16_t agencia)
    {
        const std::vector<int16_t>& a = box.Agencias();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] == agencia) return static_cast<int>(i);
        return -1;
    }
    static std::string Chosen(TAgNameBox& box) { return box.ItemIndex() < 0 ? "(none)" : box.Items().Strings(box.ItemIndex()); }
};

TEST_F(AgNameTest, TheBoxListsTheNamesInNameOrderAndMapsItemsToAgencies)
{
    auto* box = Put<TAgNameBox>();
    EXPECT_EQ(box->Items().Items(), (std::vector<std::string>{"Atlas Viajes", "Bravo Tours", "Costa Prepago", "Delta Incoming",
                                                              "Inactiva Travel", "Morosos Unidos"}));
    EXPECT_EQ(box->GetAgencia(), 0);  // nothing selected
    box->SetAgencia(4);
    EXPECT_EQ(Chosen(*box), "Delta Incoming");
    EXPECT_EQ(box->GetAgencia(), 4);
    box->SetAgencia(9);  // no such agency: no selection
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->GetAgencia(), 0);
    EXPECT_EQ(box->Agencia, 9);
}

// Pins the item-to-agency mapping: a rebuild of AGNOMBRE that shifts every position under an open
// box must not change which agency its selected name gives.
TEST_F(AgNameTest, AnOpenBoxKeepsItsAgenciesWhenTheNameTableIsRebuilt)
{
    auto* box = Put<TAgNameBox>();
    box->SetAgencia(2);
    Agency(3, "Aaron Viajes", 0);  // sorts first: every later position moves by one
    ASSERT_EQ(RebuildAgNombre(), 0);
    EXPECT_EQ(Chosen(*box), "Bravo Tours");
    EXPECT_EQ(box->GetAgencia(), 2);

    // Later boxes copy the program-wide list until it is discarded.
    auto* before = Put<TAgNameBox>();
    EXPECT_EQ(before->Items().Count(), 6);
    DiscardAgNameList();
    auto* after = Put<TAgNameBox>();
    ASSERT_EQ(after->Items().Count(), 7);
    EXPECT_EQ(after->Items().Strings(0), "Aaron Viajes");
    after->SetAgencia(3);
    EXPECT_EQ(after->GetAgencia(), 3);
}

// An agency entered while a booking's window is open is offered by its agency box at once, as
// the program runs (AGNOMBRE following AGTABLA); the agency chosen stays, its owner hears nothing.
TEST_F(AgNameTest, AnOpenBoxOffersAnAgencyEnteredMeanwhile)
{
    FollowAgTabla(true);
    auto* box = Put<TAgNameBox>();
    box->SetAgencia(2);
    int avisos = 0;
    box->OnItemSelect = [&avisos](TObject*, int) { ++avisos; };
    Agency(3, "Aaron Viajes", 0);
    SyncCatalog().WaitForNotices();
    testhelp::ProcessEvents();
    FollowAgTabla(false);
    ASSERT_EQ(box->Items().Count(), 7);
    EXPECT_EQ(box->Items().Strings(0), "Aaron Viajes");
    EXPECT_EQ(Chosen(*box), "Bravo Tours");
    EXPECT_EQ(box->GetAgencia(), 2);
    box->SetItemIndex(0);
    EXPECT_EQ(box->GetAgencia(), 3);
    EXPECT_EQ(avisos, 1);  // the user's choice only
}

TEST_F(AgNameTest, AnEmptyNameTableIsRebuiltFromTheAgencySummary)
{
    ASSERT_EQ(SyncCatalog().Table("AGNOMBRE").Zap(), 0);
    auto* box = Put<TAgNameBox>();
    EXPECT_EQ(box->Items().Count(), 6);
    EXPECT_EQ(SyncCatalog().Table("AGNOMBRE").Count(), 6);
}

TEST_F(AgNameTest, ALetterJumpsForwardOnlyFromTheSelectedName)
{
    auto* box = Put<TAgNameBox>();
    box->SetAgencia(2);  // "Bravo Tours"
    char32_t a = 'a';
    box->DispatchChar(a);
    EXPECT_EQ(Chosen(*box), "Bravo Tours");
    EXPECT_TRUE(box->DroppedDown());
    char32_t d = 'd';
    box->DispatchChar(d);
    EXPECT_EQ(Chosen(*box), "Delta Incoming");
    EXPECT_EQ(box->GetAgencia(), 4);
    char32_t z = 'z';  // beyond every name: the last one
    box->DispatchChar(z);
    EXPECT_EQ(Chosen(*box), "Morosos Unidos");
    box->SetDroppedDown(false);
}

TEST_F(AgNameTest, ANumberTypedIsCheckedByItsAgencysStateAndShownInTheBox)
{
    struct Case {
        const char* typed;
        std::vector<std::string> boxes;
        int16_t accepted;
        const char* chosen;
        int changes;
    };
    const std::vector<Case> cases{
        {"5", {"Agencia con prepago"}, 5, "Costa Prepago", 1},  // warned, still accepted
        {"6", {"Agencia morosa"}, 0, "(none)", 0},
        {"7", {"Agencia inactiva"}, 0, "(none)", 0},
        {"1", {}, 1, "Atlas Viajes", 1},
        {"9", {}, 9, "(none)", 1},  // no such agency: accepted without a message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        auto* panel = Put<TAgNamePanel>();
        int changes = 0;
        panel->OnChange = [&](TObject* sender) {
            EXPECT_EQ(sender, panel);
            EXPECT_EQ(panel->NameBox->Agencia, panel->Agencia);  // both controls show it first
            ++changes;
        };
        testhelp::TypeText(*panel->Numero, c.typed);
        EXPECT_EQ(boxes_, c.boxes);
        EXPECT_EQ(panel->Agencia, c.accepted);
        EXPECT_EQ(panel->GetAgencia(), c.accepted);  // a refused number goes back
        EXPECT_EQ(Chosen(*panel->NameBox), c.chosen);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST_F(AgNameTest, TheAcceptedAgencyAgainDoesNothing)
{
    auto* panel = Put<TAgNamePanel>();
    int changes = 0;
    panel->OnChange = [&](TObject*) { ++changes; };
    testhelp::TypeText(*panel->Numero, "5");
    ASSERT_EQ(changes, 1);
    boxes_.clear();
    panel->Numero->SetCaption("05");  // the same number, typed differently
    panel->NameBox->SetItemIndex(ItemOf(*panel->NameBox, 5));
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(panel->Agencia, 5);
}

TEST_F(AgNameTest, ANameChosenIsCheckedAndARefusedOneTurnsTheBoxBack)
{
    auto* panel = Put<TAgNamePanel>();
    int changes = 0;
    panel->OnChange = [&](TObject*) { ++changes; };
    TAgNameBox& box = *panel->NameBox;
    box.SetItemIndex(ItemOf(box, 2));  // as a click would
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(panel->Agencia, 2);
    EXPECT_EQ(panel->Numero->Text(), "2");

    box.SetItemIndex(ItemOf(box, 7));
    EXPECT_THAT(boxes_, ElementsAre("Agencia inactiva"));
    EXPECT_EQ(Chosen(box), "Bravo Tours");
    EXPECT_EQ(panel->Agencia, 2);
    EXPECT_EQ(panel->Numero->Text(), "2");
    EXPECT_EQ(changes, 1);

    // Without warnings every agency is accepted silently.
    panel->Avisos = false;
    boxes_.clear();
    box.SetItemIndex(ItemOf(box, 6));
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(panel->Agencia, 6);
    EXPECT_EQ(changes, 2);
}

TEST_F(AgNameTest, ReadOnlyTakesTheBoxAndTheNumberField)
{
    auto* panel = Put<TAgNamePanel>();
    panel->SetReadOnly(true);
    EXPECT_TRUE(panel->NameBox->ReadOnly());
    EXPECT_TRUE(panel->Numero->ReadOnly());
    panel->SetReadOnly(false);
    EXPECT_FALSE(panel->NameBox->ReadOnly());
    EXPECT_FALSE(panel->Numero->ReadOnly());
    // The number field stands above the box.
    EXPECT_GT(panel->Numero->Bottom(), panel->NameBox->Bottom());
}

}  // namespace
