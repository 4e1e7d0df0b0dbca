#include "frontoffice/masterdata/codebox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codeboxtest.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "platform/classlib/types.h"

namespace {

// A fixed, unsorted list.
class TFixedBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override
    {
        for (const char* text : {"Alta", "Baja", "Normal"}) Items().Add(text);
    }
};

// The tariffs by table position.
class TPositionBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override
    {
        Table = &SyncCatalog().Table("TARIFA");
        for (bool more = Table->First(); more; more = Table->Next()) Items().Add(Table->Rec<TtRecord>().Nombre.Text());
    }
};

// The tariffs with codes of their own, listed backwards.
class TCodedBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override
    {
        Table = &SyncCatalog().Table("TARIFA");
        for (bool more = Table->Last(); more; more = Table->Prior())
            AddCoded(Table->Rec<TtRecord>().Nombre.Text(), Table->Rec<TtRecord>().Numero);
    }
};

// The tariffs sorted by name, mapped through the program-wide table.
class TSortedBox : public TCodedBox {
public:
    using TCodedBox::TCodedBox;
    void SetupComponent() override
    {
        TCodedBox::SetupComponent();
        SetSorted(true);
    }
    int32_t CodeOfText(const std::string& text) override
    {
        for (bool more = Table->First(); more; more = Table->Next())
            if (Table->Rec<TtRecord>().Nombre.Text() == text) return Table->CurrentKey();
        return 0;
    }
    std::string TextOfCode(int32_t code) override
    {
        return code == 77 ? "Sin listar" : Table->Find(code) ? Table->Rec<TtRecord>().Nombre.Text() : "";
    }
};

class TdBoxTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        for (const auto& [number, name] :
             std::vector<std::pair<int32_t, const char*>>{{3, "Oficial"}, {5, "Empresa"}, {9, "Agencia"}}) {
            TtRecord r{};
            r.Numero = number;
            ASSERT_TRUE(r.Nombre.SetText(name));
            Store("TARIFA", r);
        }
    }
    void Type(TTdBox& box, const std::string& letters)
    {
        for (char c : letters) {
            char32_t ch = static_cast<unsigned char>(c);
            box.DispatchChar(ch);
        }
    }
    void Key(TTdBox& box, int key) { box.DispatchKey(key); }
    std::string Chosen(TTdBox& box) { return box.ItemIndex() < 0 ? "(none)" : box.Items().Strings(box.ItemIndex()); }
};

TEST_F(TdBoxTest, TypingSearchesByTheBeginningOfTheItemsText)
{
    struct Case {
        const char* typed;
        const char* chosen;
    };
    for (const Case& c : {Case{"m", "Normal"}, Case{"z", "Normal"}, Case{"b", "Baja"}, Case{"B", "Baja"}, Case{"al", "Alta"},
                          Case{"ba", "Baja"}, Case{"bb", "Normal"}}) {
        SCOPED_TRACE(c.typed);
        auto* box = Put<TFixedBox>();
        Type(*box, c.typed);
        EXPECT_EQ(Chosen(*box), c.chosen);
        EXPECT_TRUE(box->DroppedDown());
        box->SetDroppedDown(false);
    }
}

// Pins that real key events reach the search: the list's own search must not move the choice.
TEST_F(TdBoxTest, KeysTypedIntoTheBoxAndItsOpenListSearch)
{
    auto* box = Put<TFixedBox>();
    testhelp::TypeText(*box, "b");
    ASSERT_TRUE(box->DroppedDown());
    EXPECT_EQ(Chosen(*box), "Baja");
    testhelp::PressKeyWhereTheKeyboardIs(vk::Letter('N'));
    EXPECT_EQ(box->SearchText(), "bn");
    EXPECT_EQ(Chosen(*box), "Normal");
    testhelp::PressKeyWhereTheKeyboardIs(vk::Back);
    EXPECT_EQ(Chosen(*box), "Baja");
    testhelp::PressKeyWhereTheKeyboardIs(vk::Return);
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(Chosen(*box), "Baja");
}

TEST_F(TdBoxTest, BackspaceSearchesAgainWithTheShorterTextFromTheFirstItem)
{
    auto* box = Put<TFixedBox>();
    Type(*box, "ma");
    EXPECT_EQ(box->SearchText(), "ma");
    Key(*box, vk::Back);
    EXPECT_EQ(box->SearchText(), "m");
    EXPECT_EQ(Chosen(*box), "Normal");
    Type(*box, "a");  // the list is still open: the text grows from the chosen item on
    Key(*box, vk::Back);
    Key(*box, vk::Back);
    EXPECT_EQ(box->SearchText(), "");
    int passed = vk::Back;  // an empty search text passes Backspace on
    box->ScanEvent(passed, 1);
    EXPECT_EQ(passed, vk::Back);
    box->SetDroppedDown(false);
    Type(*box, "b");  // typed into the closed list: a new search
    EXPECT_EQ(box->SearchText(), "b");
    EXPECT_EQ(Chosen(*box), "Baja");
    box->SetDroppedDown(false);
}

TEST_F(TdBoxTest, UpAndDownOpenTheListAndStepWithinIt)
{
    auto* box = Put<TFixedBox>();
    EXPECT_EQ(box->ItemIndex(), -1);
    Key(*box, vk::Down);  // nothing selected counts as below the last item
    EXPECT_TRUE(box->DroppedDown());
    EXPECT_EQ(box->ItemIndex(), 0);
    Key(*box, vk::Up);  // on the empty item: nothing changes
    EXPECT_EQ(box->ItemIndex(), 0);
    Key(*box, vk::Down);
    Key(*box, vk::Down);
    EXPECT_EQ(Chosen(*box), "Baja");
    EXPECT_EQ(box->SearchText(), "Baja");
    Key(*box, vk::Down);
    Key(*box, vk::Down);  // on the last item: stays
    EXPECT_EQ(Chosen(*box), "Normal");
    Key(*box, vk::Up);
    EXPECT_EQ(Chosen(*box), "Baja");
    box->SetDroppedDown(false);
}

TEST_F(TdBoxTest, EnterClosesAnOpenListAndMovesOnLikeTab)
{
    auto* box = Put<TFixedBox>(10, 10);
    auto* next = Put<TQEdit>(10, 60);
    box->SetTabOrder(0);
    next->SetTabOrder(1);
    box->SetFocus();
    testhelp::ProcessEvents();
    Type(*box, "b");
    ASSERT_TRUE(box->DroppedDown());
    Key(*box, vk::Return);
    testhelp::ProcessEvents();
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(Chosen(*box), "Baja");
}

TEST_F(TdBoxTest, CodesMapToItemsInEachMode)
{
    // Fixed list: item i has code i.
    auto* fixed = Put<TFixedBox>();
    fixed->SetCode(2);
    EXPECT_EQ(Chosen(*fixed), "Baja");
    EXPECT_EQ(fixed->GetCode(), 2);
    fixed->SetCode(0);
    EXPECT_EQ(fixed->ItemIndex(), 0);

    // Table without codes: item i is table position i; SetCode (0) selects the empty item.
    auto* positions = Put<TPositionBox>();
    EXPECT_THAT(positions->Items().Items(), ::testing::ElementsAre("", "Oficial", "Empresa", "Agencia"));
    positions->SetCode(5);
    EXPECT_EQ(Chosen(*positions), "Empresa");
    positions->SetItemIndex(3);
    EXPECT_EQ(positions->GetCode(), 9);
    positions->SetCode(0);
    EXPECT_EQ(positions->ItemIndex(), 0);
    EXPECT_EQ(positions->GetCode(), 0);

    // Table with codes: SetCode (0) and an unknown code select nothing and keep 0.
    auto* coded = Put<TCodedBox>();
    EXPECT_THAT(coded->Items().Items(), ::testing::ElementsAre("", "Agencia", "Empresa", "Oficial"));
    coded->SetCode(3);
    EXPECT_EQ(Chosen(*coded), "Oficial");
    EXPECT_EQ(coded->GetCode(), 3);
    for (int32_t code : {0, 4}) {
        SCOPED_TRACE(code);
        coded->SetCode(3);
        coded->SetCode(code);
        EXPECT_EQ(coded->ItemIndex(), -1);
        EXPECT_EQ(coded->GetCode(), 0);
    }

    // Sorted: an unlisted code selects nothing but is kept.
    auto* sorted = Put<TSortedBox>();
    EXPECT_THAT(sorted->Items().Items(), ::testing::ElementsAre("", "Agencia", "Empresa", "Oficial"));
    sorted->SetCode(5);
    EXPECT_EQ(Chosen(*sorted), "Empresa");
    EXPECT_EQ(sorted->GetCode(), 5);
    sorted->SetCode(77);
    EXPECT_EQ(sorted->ItemIndex(), -1);
    EXPECT_EQ(sorted->GetCode(), 77);
}

TEST_F(TdBoxTest, AfterGetCodeTheChosenRecordIsTheTablesCurrentRecord)
{
    auto& table = SyncCatalog().Table("TARIFA");
    auto* positions = Put<TPositionBox>();
    auto* coded = Put<TCodedBox>();
    struct Case {
        TTdBox* box;
        int index;
        int32_t code;
    };
    for (const Case& c : {Case{positions, 1, 3}, Case{positions, 3, 9}, Case{coded, 2, 5}, Case{coded, 1, 9}}) {
        SCOPED_TRACE(c.code);
        c.box->SetItemIndex(c.index);
        table.First();  // another user moved the table meanwhile
        EXPECT_EQ(c.box->GetCode(), c.code);
        EXPECT_EQ(int32_t{table.Rec<TtRecord>().Numero}, c.code);
    }
}

// Pins that every selection, also by code, reaches the owner's item-selected event.
TEST_F(TdBoxTest, SelectionsByCodeRaiseTheItemSelectedEventWithTheNewCodeKept)
{
    auto* box = Put<TPositionBox>();
    std::vector<int32_t> seen;
    box->OnItemSelect = [&](TObject*, int) { seen.push_back(box->GetCode()); };
    box->SetCode(9);
    Type(*box, "e");
    box->SetDroppedDown(false);
    EXPECT_THAT(seen, ::testing::ElementsAre(9, 3));  // unsorted: the first item not below "E"
}

}  // namespace
