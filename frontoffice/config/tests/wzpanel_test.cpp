// The wizard page on the embedded database: which lines show a switch and a default answer, what
// "Aceptar" stores through the notebook and where, and what "Cancelar" shows.
#include "frontoffice/config/wzpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/extctrls.h"

namespace {

using ::testing::ElementsAre;

// Runs the wizard page on WIZARD records built from nine fixed questions. A Question is the plain
// form of one item; Item turns it into a record slot and AddWizard places chosen items in a
// wizard. One test puts the page up alone, while the others open it inside the notebook form,
// which holds the editing state and the accept and cancel buttons. Those tests change a line,
// press one of the buttons and read the record back through Stored.
struct Question {
    int32_t numero;
    const char* texto;
    int32_t clase;
    const char* respuesta;
    uint8_t siempre;
};

// Record 1 as the start-up sets it up.
constexpr Question kIntroducir[] = {
    {1, "Fecha de entrada", 2, "", 1}, {2, "Número de noches", 1, "", 1},   {3, "Nombre", 3, "Cliente de paso", 1},
    {4, "D.N.I.", 3, "", 0},           {5, "Número de personas", 1, "", 1}, {6, "Precio", 5, "", 0},
    {7, "Facturar", 4, "", 0},         {8, "Forma de pago", 6, "", 0},      {9, "Asignar habitaciones", 0, "", 0},
};

WzPregunta Item(const Question& q)
{
    WzPregunta p{};
    p.Numero = q.numero;
    p.Texto.SetTextCut(q.texto);
    p.Respuesta.SetTextCut(q.respuesta);
    p.Clase = q.clase;
    // Both flags start from the same value: a question that must be asked is also marked as asked,
    // and an optional one starts with its switch off.
    p.Preguntar = q.siempre;
    p.SiemprePreguntar = q.siempre;
    return p;
}

class WzPanelTest : public ConfigTest {
protected:
    // The user ticks or clears a switch.
    static void Tick(TQCheckBox& box)
    {
        // The new state is set before Click, so that whatever the click sets off finds it in
        // place.
        box.SetChecked(!box.Checked());
        box.Click();
    }
    void TearDown() override
    {
        // The form goes first, while the database its pages work on is still there.
        fijos_.reset();
        ConfigTest::TearDown();
    }
    void AddWizard(int32_t key, const char* name, const std::vector<int>& slots)
    {
        WZ_RECORD wz{};
        wz.Numero = key;
        ASSERT_TRUE(wz.Titulo.SetText(name));
        // Slots count from 1, and the same number picks the question and its place: {1, 3, 5}
        // leaves slots 2 and 4 empty, with Numero 0. Valid values are 1 to 9, the size of
        // kIntroducir.
        for (int slot : slots) wz.Preguntas[slot - 1] = Item(kIntroducir[slot - 1]);
        Store("WIZARD", wz);
    }
    static WZ_RECORD Stored(int32_t key)
    {
        // Moves the catalog's table to the key and returns a copy, which later calls do not
        // change.
        TSyncTable& t = SyncCatalog().Table("WIZARD");
        EXPECT_TRUE(t.Find(key)) << key;
        return t.Rec<WZ_RECORD>();
    }
    // The notebook open on the wizard page, as an operator with master rights.
    TWzPanel& OpenOnWizardPage()
    {
        Operator(-17, 16, false, {102});
        fijos_ = CreateUnique<TFijosForm>(nullptr);
        fijos_->SetBounds(0, 0, 900, 600);
        fijos_->Show();
        testhelp::ProcessEvents();
        // Looks the tab up by its kind, so the tests do not depend on the order of the tabs.
        const int tab = fijos_->TabOfKind(fkAsistente);
        // EXPECT and not ASSERT here: gtest's ASSERT returns without a value, which a function
        // returning a reference does not allow.
        EXPECT_GE(tab, 0);
        EXPECT_TRUE(testhelp::ClickTab(*fijos_->Notebook, tab));
        testhelp::ProcessEvents();
        auto* page = dynamic_cast<TWzPanel*>(fijos_->PageAt(tab));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    std::unique_ptr<TFijosForm> fijos_;
};

TEST_F(WzPanelTest, TheLinesOfRecordOneShowSwitchesAndDefaultAnswersByTheirItem)
{
    AddWizard(1, "Introducir redodid", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    auto* page = Put<TWzPanel>();
    EXPECT_THAT(page->List->Items().Items(), ElementsAre("Introducir redodid"));
    ASSERT_EQ(page->Editor->Lines.size(), 9u);
    std::vector<int32_t> withSwitch, withAnswer;
    for (TWiItem* line : page->Editor->Lines) {
        // Collects item numbers and not line positions, so that a failure names the question.
        if (line->Switch->Visible()) withSwitch.push_back(+line->Item.Numero);
        if (line->Answer->Visible()) withAnswer.push_back(+line->Item.Numero);
    }
    // Switches belong to the questions that need not be asked; 1, 2, 3 and 5 are asked in any case
    // and show none.
    EXPECT_THAT(withSwitch, ElementsAre(4, 6, 7, 8, 9));
    // Items 3 and 4 are the two of class 3, the class that shows a default answer.
    EXPECT_THAT(withAnswer, ElementsAre(3, 4));
    EXPECT_EQ(page->Editor->Lines[2]->Answer->Text(), "Cliente de paso");
    EXPECT_EQ(page->Editor->Lines[3]->Caption->Caption(), "D.N.I.");
}

TEST_F(WzPanelTest, TickingTheIdentityDocumentAndAcceptingStoresItAsAsked)
{
    AddWizard(1, "Introducir redodid", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    TWzPanel& page = OpenOnWizardPage();
    ASSERT_EQ(page.Editor->Lines.size(), 9u);
    // Lines count from 0, so index 3 is item 4, "D.N.I.".
    Tick(*page.Editor->Lines[3]->Switch);
    EXPECT_TRUE(fijos_->Editing());
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    EXPECT_FALSE(fijos_->Editing());
    const WZ_RECORD wz = Stored(1);
    EXPECT_EQ(wz.Preguntas[3].Preguntar, 1);
    // The neighbouring optional question must stay off, which shows that the switch wrote to its
    // own item.
    EXPECT_EQ(wz.Preguntas[5].Preguntar, 0);
    EXPECT_EQ(wz.Preguntas[2].Respuesta.Text(), "Cliente de paso");
}

// Pins that items moved to the first slots leave no second copy in their old slots.
TEST_F(WzPanelTest, SavingMovesTheItemsToTheFirstSlots)
{
    AddWizard(1, "Introducir redodid", {1, 3, 5});
    TWzPanel& page = OpenOnWizardPage();
    page.Editor->Lines[1]->Answer->SetText("Anónimo");
    ASSERT_TRUE(fijos_->Editing());
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    const WZ_RECORD wz = Stored(1);
    std::vector<int32_t> slots;
    for (const WzPregunta& p : wz.Preguntas) slots.push_back(+p.Numero);
    // The items from slots 1, 3 and 5 end in slots 1, 2 and 3, and the other seven of the ten are
    // cleared.
    EXPECT_THAT(slots, ElementsAre(1, 3, 5, 0, 0, 0, 0, 0, 0, 0));
    // The changed answer has moved along with its item, from slot 3 to slot 2.
    EXPECT_EQ(wz.Preguntas[1].Respuesta.Text(), "Anónimo");
    EXPECT_EQ(wz.Preguntas[2].Texto.Text(), "Número de personas");
}

TEST_F(WzPanelTest, CancelShowsTheLastLoadAgain)
{
    AddWizard(1, "Introducir redodid", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    TWzPanel& page = OpenOnWizardPage();
    // These references are used again after the cancel, so it has to refill the existing lines;
    // rebuilding them would leave the references dangling.
    TWiItem& dni = *page.Editor->Lines[3];
    TWiItem& nombre = *page.Editor->Lines[2];
    Tick(*dni.Switch);
    nombre.Answer->SetText("Otro cliente");
    testhelp::Click(*fijos_->ExitBar->CancelButton());
    EXPECT_FALSE(fijos_->Editing());
    EXPECT_FALSE(dni.Switch->Checked());
    EXPECT_EQ(nombre.Answer->Text(), "Cliente de paso");
    // The record was not written either: the cancel is not a save followed by an undo.
    EXPECT_EQ(Stored(1).Preguntas[3].Preguntar, 0);
}

// Pins that the page saves to the key of the wizard shown, not to list position + 1.
TEST_F(WzPanelTest, AWizardIsSavedUnderItsOwnKey)
{
    AddWizard(1, "Introducir redodid", {1, 2, 3, 4});
    // Key 5 leaves a gap after 1: the second list entry would give key 2 if the position were
    // used.
    AddWizard(5, "Otro", {1, 4});
    TWzPanel& page = OpenOnWizardPage();
    page.List->SetItemIndex(1);
    ASSERT_EQ(page.LoadedKey(), 5);
    ASSERT_EQ(page.Editor->Lines.size(), 2u);
    Tick(*page.Editor->Lines[1]->Switch);
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    // Item 4 was stored in slot 4 of this wizard and the save moved it to slot 2, hence index 1.
    EXPECT_EQ(Stored(5).Preguntas[1].Preguntar, 1);
    // Wizard 1 holds the same question in slot 4 and must not pick up the change.
    EXPECT_EQ(Stored(1).Preguntas[3].Preguntar, 0);
    EXPECT_FALSE(SyncCatalog().Table("WIZARD").Find(2));
}

}  // namespace
