// The letter texts page: what an accept stores (six lines of at most 60 characters, a record added
// with its kind as key), what loading shows, the kind locked while a change is pending, cancel,
// and a record changed at the second workstation meanwhile.
#include "frontoffice/accounting/windows/textpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Works the letter texts page inside a shown form: the tests type into the memos and number
// fields, press the page's own buttons and read the CARTAS records back. The kind, 1 or 2, is the
// record key, so moving between the kind buttons moves between records. Stored records are read
// from this workstation's table after waiting for notices, because a write has to come back to it
// first. The conflict test also writes from a second workstation.
class TTextPanelTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up first because the page reads CARTAS as soon as it is created.
        // Showing the form and handling its events lets the later clicks meet controls that are on
        // screen.
        FrontOfficeTest::SetUp();
        form_ = CreateUnique<TForm>(nullptr);
        panel_ = Create<TTextPanel>(form_.get());
        panel_->SetParent(form_.get());
        panel_->SetBounds(0, 0, 700, 400);
        form_->Show();
        testhelp::ProcessEvents();
    }
    void TearDown() override
    {
        // The form goes first and takes the panel with it, while the base fixture is still up.
        // panel_ must not be used after this.
        form_.reset();
        FrontOfficeTest::TearDown();
    }

    // Returns a copy, or a zeroed record when the kind has none. A Numero of 0 therefore means
    // that nothing is stored under that kind.
    static CA_RECORD TextPanelStored(TSyncTable& table, int32_t kind)
    {
        return table.Find(kind) ? table.Rec<CA_RECORD>() : CA_RECORD{};
    }
    static std::vector<std::string> TextPanelLines(TMemo& memo) { return memo.Lines().Items(); }

    std::unique_ptr<TForm> form_;
    // Owned by the form, so this pointer is not deleted here.
    TTextPanel* panel_ = nullptr;
};

}  // namespace

TEST_F(TTextPanelTest, AnAcceptStoresSixLinesOfSixtyCharactersUnderTheKind)
{
    EXPECT_EQ(panel_->Kind(), 1);
    EXPECT_FALSE(panel_->Editing());
    EXPECT_FALSE(panel_->AcceptButton->Visible());
    // Ten characters more than a stored line holds, so the record must come back with the first
    // 60.
    const std::string larga(70, 'x');
    TypeLines(*panel_->Cabecera, {"Estimados señores:", larga, "Atentamente"});
    EXPECT_TRUE(panel_->Editing());
    EXPECT_TRUE(panel_->AcceptButton->Visible());
    EXPECT_FALSE(panel_->KindButtons[1]->Enabled());  // the kind cannot change now
    // Eight lines for six places: "6" ends up in the last one, and "7" and "8" are dropped.
    TypeLines(*panel_->Despedida, {"1", "2", "3", "4", "5", "6", "7", "8"});
    TypeField(*panel_->SaltoInicial, "3");
    TypeField(*panel_->Margen, "12");
    testhelp::Click(*panel_->AcceptButton);
    EXPECT_EQ(panel_->LastSaveResult(), 0);
    EXPECT_FALSE(panel_->Editing());
    EXPECT_TRUE(panel_->KindButtons[1]->Enabled());

    SyncCatalog().WaitForNotices();
    const CA_RECORD ca = TextPanelStored(SyncCatalog().Table("CARTAS"), 1);
    EXPECT_EQ(+ca.Numero, 1);
    EXPECT_EQ(ca.Cabecera[0].Text(), "Estimados señores:");
    EXPECT_EQ(ca.Cabecera[1].Text(), std::string(60, 'x'));
    EXPECT_EQ(ca.Cabecera[2].Text(), "Atentamente");
    for (int i = 3; i < 6; ++i) EXPECT_EQ(ca.Cabecera[i].Text(), "");
    EXPECT_EQ(ca.Cierre[5].Text(), "6");
    EXPECT_EQ(+ca.SaltoInicial, 3);
    EXPECT_EQ(+ca.MargenIzquierdo, 12);
    // Saving kind 1 must not create a record for kind 2.
    EXPECT_EQ(+TextPanelStored(SyncCatalog().Table("CARTAS"), 2).Numero, 0);

    // Loaded again: six lines, the last ones empty.
    testhelp::Click(*panel_->KindButtons[1]);
    EXPECT_EQ(panel_->Kind(), 2);
    // A kind without a record shows six empty lines, just as a stored one shows six lines whatever
    // it holds.
    EXPECT_THAT(TextPanelLines(*panel_->Cabecera), ElementsAre("", "", "", "", "", ""));
    testhelp::Click(*panel_->KindButtons[0]);
    EXPECT_THAT(TextPanelLines(*panel_->Cabecera),
                ElementsAre("Estimados señores:", std::string(60, 'x'), "Atentamente", "", "", ""));
    EXPECT_EQ(panel_->Margen->GetELongInt(), 12);
    // Loading fills the same controls that the operator types in. It must not count as an edit.
    EXPECT_FALSE(panel_->Editing());

    // A second accept of the same kind writes over the record it loaded.
    TypeLines(*panel_->Despedida, {"Un saludo"});
    testhelp::Click(*panel_->AcceptButton);
    EXPECT_EQ(panel_->LastSaveResult(), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(TextPanelStored(SyncCatalog().Table("CARTAS"), 1).Cierre[0].Text(), "Un saludo");
    // The first save had stored "2" here. A shorter text has to clear the old lines, not leave
    // them behind the new one.
    EXPECT_EQ(TextPanelStored(SyncCatalog().Table("CARTAS"), 1).Cierre[1].Text(), "");
}

TEST_F(TTextPanelTest, CancelBringsBackTheStoredTexts)
{
    TypeLines(*panel_->Cabecera, {"Primera"});
    testhelp::Click(*panel_->AcceptButton);
    ASSERT_EQ(panel_->LastSaveResult(), 0);
    TypeLines(*panel_->Cabecera, {"Cambiada"});
    TypeField(*panel_->Margen, "7");
    EXPECT_TRUE(panel_->Editing());
    testhelp::Click(*panel_->CancelButton);
    EXPECT_FALSE(panel_->Editing());
    EXPECT_FALSE(panel_->CancelButton->Visible());
    EXPECT_EQ(panel_->Cabecera->Lines()[0], "Primera");
    // The first save left the margin alone, so the stored value is 0 and the typed 7 is gone.
    EXPECT_EQ(panel_->Margen->GetELongInt(), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(TextPanelStored(SyncCatalog().Table("CARTAS"), 1).Cabecera[0].Text(), "Primera");
}

// Runs the conflict twice: over a record both desks know, kind 1, and over one that neither has
// yet, kind 2. In the second case the other desk adds the record while this page still shows an
// empty one.
TEST_F(TTextPanelTest, ATextChangedAtTheSecondWorkstationIsNotOverwritten)
{
    for (bool exists : {true, false}) {
        SCOPED_TRACE(exists);
        const int32_t kind = exists ? 1 : 2;
        if (exists) {
            TypeLines(*panel_->Cabecera, {"Nuestra"});
            testhelp::Click(*panel_->AcceptButton);
            ASSERT_EQ(panel_->LastSaveResult(), 0);
        } else {
            // The first pass ends with an accepted save, so the kind buttons are enabled again and
            // this click takes effect.
            testhelp::Click(*panel_->KindButtons[1]);
        }
        SyncCatalog().WaitForNotices();
        {
            TSyncTable& other = SecondWorkstation().SyncCatalog().Table("CARTAS");
            const bool found = other.Find(kind);
            // Starts from the stored record when there is one, so the other desk changes one line
            // and keeps the rest.
            CA_RECORD ca = found ? other.Rec<CA_RECORD>() : CA_RECORD{};
            ca.Estado = ' ';
            ca.Numero = kind;
            ASSERT_TRUE(ca.Cabecera[0].SetText("De la otra"));
            other.Rec<CA_RECORD>() = ca;
            ASSERT_EQ(found ? other.Update() : other.Add(), 0);
        }
        // Waits up to ten seconds for the other desk's text to reach this desk's table. The page
        // itself is not reloaded, so its copy is out of date by the time of the accept. If the
        // time runs out the test goes on, and the checks below report it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (TextPanelStored(SyncCatalog().Table("CARTAS"), kind).Cabecera[0].Text() != "De la otra" &&
               std::chrono::steady_clock::now() < deadline) {
            SyncCatalog().WaitForNotices();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Cleared here so that the message found below comes from the refused save.
        ClearMessages();
        TypeLines(*panel_->Cabecera, {"Mia"});
        testhelp::Click(*panel_->AcceptButton);
        EXPECT_EQ(panel_->LastSaveResult(), 9017);
        EXPECT_THAT(Messages(), Contains(HasSubstr("Los datos han sido modificado en otro puesto")));
        EXPECT_EQ(panel_->Cabecera->Lines()[0], "Mia");  // the typing kept, still editing
        EXPECT_TRUE(panel_->Editing());
        // The refusal left the other desk's text in place.
        EXPECT_EQ(TextPanelStored(SyncCatalog().Table("CARTAS"), kind).Cabecera[0].Text(), "De la otra");
        // "Cancelar" shows the other desk's texts; a save over them works.
        testhelp::Click(*panel_->CancelButton);
        EXPECT_EQ(panel_->Cabecera->Lines()[0], "De la otra");
        TypeLines(*panel_->Cabecera, {"Mia otra vez"});
        testhelp::Click(*panel_->AcceptButton);
        EXPECT_EQ(panel_->LastSaveResult(), 0);
        EXPECT_FALSE(panel_->Editing());
        EXPECT_EQ(TextPanelStored(SyncCatalog().Table("CARTAS"), kind).Cabecera[0].Text(), "Mia otra vez");
    }
}
