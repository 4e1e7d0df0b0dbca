// The listing rights page: the class boxes and the mask they leave, a saved record read back, a
// record changed at the second workstation meanwhile not overwritten, the defaults after their
// confirmation, and the start-up task by class name.
#include "frontoffice/listings/lapanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/listauto.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/listings/engine/listauto.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/masterdata/opautopanel.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr int kLaOptListadosPorOperador = 73;

// The page and its host form belong to the fixture, and the pointer Open returns is only borrowed,
// so it is good until TearDown. The store goes through the constructor, so the parameterised
// fixture below can use the same helpers on another store.
class TLaPanelTest : public ListingTest {
protected:
    explicit TLaPanelTest(Store store = Store::Embedded) : ListingTest(store) {}
    void SetUp() override
    {
        ListingTest::SetUp();
        // A skip in the base SetUp only returns to this function, so it has to be asked for before
        // anything more is set up.
        if (IsSkipped()) return;
        // SetUp runs for each test, the registration once per process.
        static std::once_flag registered;
        std::call_once(registered, RegisterListingClasses);
        form_ = CreateUnique<TForm>(nullptr);
    }
    void TearDown() override
    {
        // The page goes before the form that is its parent. The modal hook is cleared because a
        // test's hook refers to that test's local variables.
        page_.reset();
        form_.reset();
        Application->OnModalForm = nullptr;
        ClearOperador();
        ListingTest::TearDown();
    }
    TLaPanel* Open()
    {
        page_ = FijosPages().Create("TLaPanel");  // as the notebook makes it
        auto* la = dynamic_cast<TLaPanel*>(page_.get());
        EXPECT_NE(la, nullptr);
        la->SetParent(form_.get());
        la->SetBounds(0, 0, 900, 560);
        // Set before the form is shown, so a change raised while the page opens would be counted
        // too.
        la->OnChange = [this](TObject*) { ++changes_; };
        form_->Show();
        testhelp::ProcessEvents();
        return la;
    }
    // Clicks the lines from the top until the list gives the wanted code, so the page passes
    // through the listings above it on the way. A failed click leaves this helper only, and the
    // calling test goes on.
    static void Choose(TLaPanel& page, int32_t listing)
    {
        for (int line = 0; line < page.List->Items().Count(); ++line) {
            ASSERT_TRUE(testhelp::ClickListLine(*page.List, line));
            if (page.List->GetCode() == listing) return;
        }
        ADD_FAILURE() << listing;
    }
    // Labels and boxes run in parallel: the caption found at index i names the box at index i, and
    // that box is clicked.
    static void Press(TLaPanel& page, const char* clase)
    {
        for (size_t i = 0; i < page.ClassLabels.size(); ++i)
            if (page.ClassLabels[i]->Caption() == clase) return testhelp::Click(*page.ClassBoxes[i]);
        ADD_FAILURE() << clase;
    }
    // The captions come in the order of the boxes, not in the order they were pressed, and
    // expectations have to be written that way.
    static std::vector<std::string> Checked(const TLaPanel& page)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < page.ClassBoxes.size(); ++i)
            if (page.ClassBoxes[i]->Checked()) out.push_back(page.ClassLabels[i]->Caption());
        return out;
    }
    // Copies the record out, so the caller can use it after the table object here is gone. When
    // there is no record, `out` keeps what it held.
    static bool Stored(int32_t listing, LA_RECORD& out)
    {
        OwnTable t("LISTAUTO");
        if (!t->Find(listing)) return false;
        out = t->Rec<LA_RECORD>();
        return true;
    }

    std::unique_ptr<TForm> form_;
    std::unique_ptr<TControl> page_;
    int changes_ = 0;
};

}  // namespace

TEST_F(TLaPanelTest, TheClassBoxesExcludeEachOtherAsTheMaskSays)
{
    TLaPanel* page = Open();
    EXPECT_EQ(page->NameEdit->Caption(), "Redodids");  // opened on listing 1, its line highlighted
    EXPECT_EQ(page->List->GetCode(), 1);
    Choose(*page, 12);
    EXPECT_EQ(page->NameEdit->Caption(), "Facturas");
    EXPECT_THAT(Checked(*page), testing::ElementsAre("Facturación"));  // no record yet: its default class
    EXPECT_EQ(page->Mask(), 1);
    struct Step {
        const char* clase;
        int32_t mask;
        std::vector<std::string> checked;
    };
    // The steps build on each other. "Recepción" replaces the -17 of "Siempre" with 4, then
    // "Técnico" joins it: 4 + 8 = 12. "Siempre" is -17, every bit but 16, and "Maestra" is the
    // sign bit alone. Mask 0 has two faces: "Nunca" checked, or no box at all once "Maestra" is
    // pressed again.
    const Step steps[] = {
        {"Siempre", -17, {"Siempre"}}, {"Recepción", 4, {"Recepción"}},     {"Técnico", 12, {"Recepción", "Técnico"}},
        {"Nunca", 0, {"Nunca"}},       {"Maestra", INT32_MIN, {"Maestra"}}, {"Maestra", 0, {}},  // unchecked again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.clase);
        Press(*page, s.clase);
        EXPECT_EQ(page->Mask(), s.mask);
        EXPECT_EQ(page->OpPanel->Grupos(), s.mask);
        EXPECT_EQ(Checked(*page), s.checked);
    }
    // One change for each of the six presses, so neither opening the page nor choosing listing 12
    // counted as one.
    EXPECT_EQ(changes_, 6);
}

TEST_F(TLaPanelTest, ASavedRecordIsReadBackAndShown)
{
    SetOpciones({kLaOptListadosPorOperador});
    TLaPanel* page = Open();
    EXPECT_TRUE(page->OpPanel->Visible());
    Choose(*page, 2);  // "Siempre" by default
    EXPECT_THAT(Checked(*page), testing::ElementsAre("Siempre"));
    Press(*page, "Recepción");
    Press(*page, "Contabilidad");
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), 0);
    LA_RECORD la{};
    ASSERT_TRUE(Stored(2, la));
    // "Recepción" 4 and "Contabilidad" 2 make 6, with nothing left of the default "Siempre". The
    // unary plus hands the check a value instead of a reference to the record's field.
    EXPECT_EQ(+la.Derechos, 6);
    // Going to another listing and back has the boxes set again for listing 2, so the next check
    // doesn't just see the presses above.
    Choose(*page, 12);
    Choose(*page, 2);
    EXPECT_THAT(Checked(*page), testing::ElementsAre("Contabilidad", "Recepción"));
    // Saved again over the record it has just stored.
    Press(*page, "Siempre");
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), 0);
    ASSERT_TRUE(Stored(2, la));
    EXPECT_EQ(+la.Derechos, -17);
    EXPECT_THAT(Messages(), IsEmpty());
}

namespace {

// GoogleTest sets the parameter before it makes the fixture, so GetParam can already be used in
// the constructor.
class TLaPanelStoresTest : public TLaPanelTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TLaPanelStoresTest() : TLaPanelTest(GetParam()) {}
};

}  // namespace

// The page writes over the record as it showed it, never over a newer one.
TEST_P(TLaPanelStoresTest, ARecordChangedAtTheSecondWorkstationIsNotOverwritten)
{
    // Listing 12 needs a record before the page opens, since this case is about a change to an
    // existing one.
    ASSERT_EQ(SetListAutoDefaults(true), 0);
    TLaPanel* page = Open();
    // The page has to show the record before the second workstation changes it, or it would
    // already know the new value.
    Choose(*page, 12);
    {
        TSyncTable& other = SecondWorkstation().SyncCatalog().Table("LISTAUTO");
        ASSERT_TRUE(other.Find(12));
        other.Rec<LA_RECORD>().Derechos = 2;
        ASSERT_EQ(other.Update(), 0);
    }
    // Waits up to ten seconds until this side reads the other's 2. The save is then tried with the
    // newer record in sight while the page still holds the older one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    LA_RECORD la{};
    while ((!Stored(12, la) || la.Derechos != 2) && std::chrono::steady_clock::now() < deadline) {
        SyncCatalog().WaitForNotices();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Press(*page, "Recepción");
    page->SaveRecord();
    // The save is refused with 9017 and a message, and the other workstation's 2 stays in the
    // table.
    EXPECT_EQ(page->LastSaveResult(), 9017);
    EXPECT_THAT(Messages(), Contains(HasSubstr("Los datos han sido modificado en otro puesto")));
    ASSERT_TRUE(Stored(12, la));
    EXPECT_EQ(+la.Derechos, 2);
}

// A listing shown without a record, whose record the second workstation adds meanwhile: the save
// took that record as it stood then and wrote the page's values over it.
TEST_P(TLaPanelStoresTest, ARecordAddedAtTheSecondWorkstationMeanwhileIsNotOverwritten)
{
    TLaPanel* page = Open();
    Choose(*page, 2);
    {
        TSyncTable& other = SecondWorkstation().SyncCatalog().Table("LISTAUTO");
        // Filled from zero and assigned whole, so no field keeps a value from an earlier record in
        // the table's buffer.
        LA_RECORD theirs{};
        theirs.Estado = ' ';
        theirs.Numero = 2;
        theirs.Derechos = 2;
        other.Rec<LA_RECORD>() = theirs;
        ASSERT_EQ(other.Add(), 0);
    }
    SyncCatalog().WaitForNotices();
    Press(*page, "Recepción");
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), 9017);
    LA_RECORD la{};
    ASSERT_TRUE(Stored(2, la));
    EXPECT_EQ(+la.Derechos, 2);
}

// Runs both conflict tests on both stores, with the store's name in the test name instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Stores, TLaPanelStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

TEST_F(TLaPanelTest, DefaultsAfterTheQuestionRewriteEveryRecordButNotOnAReadOnlyPage)
{
    // Differs from the defaults of listing 12 in both fields, mask 0 against 1 and one operator
    // bit set, so a rewrite shows in either.
    LA_RECORD custom{};
    custom.Numero = 12;
    custom.Derechos = 0;
    custom.Operadores[0] = 0x08;
    StoreTableRecord("LISTAUTO", custom);
    TLaPanel* page = Open();
    Choose(*page, 12);
    int asked = 0;
    // Answers the question while the click on the button is still under way, and counts how often
    // it was asked.
    Application->OnModalForm = [&](TForm& f) {
        ++asked;
        testhelp::Click(*testhelp::Find(f, "No"));
    };
    testhelp::Click(*page->DefaultButton);
    EXPECT_EQ(SyncCatalog().Table("LISTAUTO").Count(), 1);  // "No" changes nothing

    Application->OnModalForm = [&](TForm& f) {
        ++asked;
        testhelp::Click(*testhelp::Find(f, "Si"));
    };
    testhelp::Click(*page->DefaultButton);
    EXPECT_EQ(asked, 2);
    // The same count as from an empty table, so the record of listing 12 was rewritten and not
    // added a second time.
    EXPECT_EQ(SyncCatalog().Table("LISTAUTO").Count(), 93);
    LA_RECORD la{};
    ASSERT_TRUE(Stored(12, la));
    EXPECT_EQ(+la.Derechos, 1);
    EXPECT_EQ(la.Operadores[0], 0);                                    // the single operator cleared
    EXPECT_THAT(Checked(*page), testing::ElementsAre("Facturación"));  // shown again

    // With the custom record back, a rewrite on the read-only page would show as mask 1 instead of
    // 0.
    StoreTableRecord("LISTAUTO", custom);
    page->SetReadOnly(true);
    testhelp::Click(*page->DefaultButton);
    EXPECT_EQ(asked, 2);  // not even asked
    ASSERT_TRUE(Stored(12, la));
    EXPECT_EQ(+la.Derechos, 0);
}

TEST_F(TLaPanelTest, TheStartUpTaskByNameFillsAnEmptyTable)
{
    auto object = ClassRegistry().Create("SetListAutoDefaults");
    auto* task = dynamic_cast<TStartTask*>(object.get());
    ASSERT_NE(task, nullptr);
    task->Run(true);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(SyncCatalog().Table("LISTAUTO").Count(), 93);
    LA_RECORD la{};
    ASSERT_TRUE(Stored(90, la));
    // 16 is the one bit that the -17 of "Siempre" leaves out.
    EXPECT_EQ(+la.Derechos, 16);
}
