// The accounting menu: its buttons by CONTAUX and the options, pages made at their first choice in
// frame 2's size, read-only pages for a read-only operator, and the exit bar of a table page: accept
// stores, cancel shows the stored record, a refused save keeps editing, no other page meanwhile.
#include "frontoffice/accounting/windows/contmenuform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backmenustest.h"
#include "frontoffice/accounting/windows/capanel.h"
#include "frontoffice/accounting/windows/cepanel.h"
#include "frontoffice/accounting/windows/genpanel.h"
#include "frontoffice/accounting/windows/tablascontables.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/codebox.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tedit.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Fixture for the accounting menu. It writes the records that the menu and its pages read, and
// reaches into page 2, the ledger accounts, which is there as soon as the menu opens.
class ContMenuFormTest : public BackMenusTest {
protected:
    // Writes the whole of record 1, so any other CONTAUX setting goes back to zero along with it.
    void AsientosDiarios(uint8_t valor)
    {
        CX_RECORD cx{};
        cx.Numero = 1;
        cx.AsientosDiarios = valor;
        Store("CONTAUX", cx);
    }
    void CuentaContable(int32_t n, const char* descripcion, const char* cuenta)
    {
        CC_RECORD cc{};
        cc.Numero = n;
        ASSERT_TRUE(cc.Descripcion.SetText(descripcion));
        ASSERT_TRUE(cc.Cuenta.SetText(cuenta));
        Store("CCONT", cc);
    }
    // Page 2 needs no choice beforehand; any other page is null until it is first chosen and could
    // not be reached in this way.
    static TCcPanel& Cuentas(const TContMenuForm& menu) { return dynamic_cast<TCcPanel&>(*menu.Page(2)); }
    // Field 3 of the accounts page is the account's digits; field 2, used further down, is its
    // name.
    static TEdit& CuentaEdit(const TContMenuForm& menu) { return dynamic_cast<TEdit&>(*Cuentas(menu).Field(3)); }
    // Reads the replicated copy, so a test settles after a save before asking. An absent record
    // and a blank account both give "", which is why the tests compare with a text that is not
    // empty.
    static std::string CuentaGuardada(int32_t n)
    {
        CC_RECORD cc{};
        return Replicated("CCONT", n, &cc) ? cc.Cuenta.Text() : "";
    }
};

// One state of the menu and the buttons it must show, in order. Button numbers are the page number
// plus 20, so 22 opens page 2 and 34 page 14.
struct ContMenuButtonsCase {
    const char* name;
    uint8_t diarios;  // CONTAUX "Asientos diarios"
    std::vector<int> options;
    bool soloLectura;
    std::vector<int32_t> shown;
};

}  // namespace

TEST_F(ContMenuFormTest, ItsButtonsFollowTheDailyEntriesTheOptionsAndTheOperator)
{
    // Measured against the first case, daily entries take away 28, the three options add 31, 33
    // and 34, and a read-only operator loses 27, 28 and 29 but keeps 31, which option 18 brings.
    const ContMenuButtonsCase cases[] = {
        {"no option", 0, {}, false, {22, 23, 24, 25, 26, 27, 28, 29, 30, 32}},
        {"day by day: no repetition", 1, {}, false, {22, 23, 24, 25, 26, 27, 29, 30, 32}},
        {"halls, received invoices, companies", 0, {18, 66, 81}, false, {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34}},
        {"read-only: nothing generated or exported", 0, {18}, true, {22, 23, 24, 25, 26, 30, 31, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting, the options and the operator are all in place before the menu opens, since
        // the buttons are checked as they stand on opening.
        AsientosDiarios(c.diarios);
        SetOptions(c.options);
        SoloLectura(c.soloLectura);
        auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
        EXPECT_EQ(menu.Caption(), "Contabilidad");
        EXPECT_THAT(ShownButtons(*menu.Opciones), ElementsAreArray(c.shown));
        EXPECT_EQ(menu.CurrentPage(), 0);
        // On opening there is a frame for each page from 2 to 14, all of them hidden, but just one
        // page inside them.
        for (int page = 2; page <= 14; ++page) {
            EXPECT_FALSE(menu.Frame(page)->Visible()) << page;
            EXPECT_EQ(menu.Page(page) != nullptr, page == 2) << page;  // only the accounts page so far
        }
        EXPECT_EQ(menu.Frame(31), nullptr);  // pages are 2..14, not button numbers
        EXPECT_EQ(menu.Frame(13)->Caption(), "Cuentas para caja");
        EXPECT_EQ(Cuentas(menu).ReadOnly(), c.soloLectura);
    }
}

TEST_F(ContMenuFormTest, PagesAreMadeAtTheirFirstChoiceInTheFirstFramesSize)
{
    // Option 18 brings button 31. Nothing here brings 33 or 34, so pages 13 and 14 are the ones
    // refused at the end.
    SetOptions({18});
    SoloLectura(true);
    auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
    // Chosen out of order, so that a page cannot depend on the one before it having been made.
    for (int32_t button : {30, 26, 24, 25, 31, 32, 23}) {
        SCOPED_TRACE(button);
        // Button 30 gives page 10, and so on for the rest.
        const int page = button - 20;
        Choose(*menu.Opciones, button);
        EXPECT_EQ(menu.CurrentPage(), page);
        ASSERT_NE(menu.Page(page), nullptr);
        EXPECT_TRUE(menu.Frame(page)->Visible());
        for (int other = 2; other <= 14; ++other)
            if (other != page) { EXPECT_FALSE(menu.Frame(other)->Visible()) << other; }
        // Frame 2 is the measure for the others: a page made late must get the same size and left
        // edge as the first.
        EXPECT_EQ(menu.Frame(page)->Width(), menu.Frame(2)->Width());
        EXPECT_EQ(menu.Frame(page)->Height(), menu.Frame(2)->Height());
        EXPECT_EQ(menu.Frame(page)->Left(), menu.Frame(2)->Left());
        // The cast gives null for a page that is not a TQPanel, and the check is then passed over;
        // button 26's page is left out by number.
        if (auto* panel = dynamic_cast<TQPanel*>(menu.Page(page)); panel && button != 26) { EXPECT_TRUE(panel->ReadOnly()); }
        ExpectInsideParents(menu);
        (void)KeepImage(menu, "contmenuform-" + std::to_string(button));
    }
    EXPECT_EQ(GroupOf(menu.Page(6)), 4);
    // The concept accounts' grid took its rows from the room above its group box and covered it.
    const auto& relacion = dynamic_cast<const TCePanel&>(*menu.Page(4));
    EXPECT_LE(relacion.Grid->Top(), relacion.GroupBox->Bottom());
    // The pages that are not allowed make nothing, even when asked for (no button offers them).
    for (int page : {13, 14}) {
        menu.CreatePage(page);
        EXPECT_EQ(menu.Page(page), nullptr) << page;
    }
    AsientosDiarios(1);
    menu.CreatePage(8);
    EXPECT_EQ(menu.Page(8), nullptr);
}

TEST_F(ContMenuFormTest, TheRepetitionPageRepeatsAndTheExportsPageShowsGroupEight)
{
    auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
    Choose(*menu.Opciones, 28);
    // Pages 8 and 7 are the same class and differ in their mode, 'R' or 'G', so the type alone
    // would not show that the right one was made.
    auto* repetir = dynamic_cast<contabilidad::TGenPanel*>(menu.Page(8));
    ASSERT_NE(repetir, nullptr);
    EXPECT_EQ(repetir->Modo(), 'R');
    Choose(*menu.Opciones, 27);
    EXPECT_EQ(dynamic_cast<contabilidad::TGenPanel&>(*menu.Page(7)).Modo(), 'G');
    Choose(*menu.Opciones, 29);
    EXPECT_EQ(GroupOf(menu.Page(9)), 8);
    // Moving between these pages is not an edit, so the bar must still be browsing.
    EXPECT_FALSE(menu.ExitBar->Editing());
}

TEST_F(ContMenuFormTest, ATablePagesChangeIsAcceptedOrCancelledBeforeAnotherPage)
{
    // Stored before the menu opens, so that the page has a record to show and a cancel has
    // something to go back to.
    CuentaContable(1, "Alojamiento", "7000");
    auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
    Choose(*menu.Opciones, 22);
    ASSERT_EQ(CuentaEdit(menu).Text(), "7000");

    // The first typing is what starts the edit, and the page, the menu and the bar must agree on
    // it. The other buttons are then disabled, while the page's own stays enabled.
    TypeField(CuentaEdit(menu), "7001");
    EXPECT_TRUE(menu.Editing());
    EXPECT_TRUE(menu.ExitBar->Editing());
    EXPECT_FALSE(ButtonOf(*menu.Opciones, 23).Enabled());
    EXPECT_TRUE(ButtonOf(*menu.Opciones, 22).Enabled());
    EXPECT_FALSE(testhelp::CanPress(ButtonOf(*menu.Opciones, 23)));  // no other page while editing
    EXPECT_EQ(menu.CurrentPage(), 2);
    // The page behind the disabled button must not have been made in the background either.
    EXPECT_EQ(menu.Page(3), nullptr);

    // Cancel is checked on three sides: the field shows the stored account again, the record has
    // not changed, and the other buttons are back.
    testhelp::Click(*menu.ExitBar->CancelButton());
    EXPECT_FALSE(menu.ExitBar->Editing());
    EXPECT_EQ(CuentaEdit(menu).Text(), "7000");
    EXPECT_EQ(CuentaGuardada(1), "7000");
    EXPECT_TRUE(ButtonOf(*menu.Opciones, 23).Enabled());

    TypeField(CuentaEdit(menu), "7002");
    testhelp::Click(*menu.ExitBar->AcceptButton());
    // Lets the save reach the replicated copy that CuentaGuardada reads.
    Settle();
    EXPECT_FALSE(menu.ExitBar->Editing());
    EXPECT_EQ(CuentaGuardada(1), "7002");
    EXPECT_THAT(boxes_, IsEmpty());
    Choose(*menu.Opciones, 23);
    EXPECT_EQ(menu.CurrentPage(), 3);
}

// The ledger account made on "Definición cuentas" is offered at once on "Relacionar cuentas", a
// page opened before it: its account box and its grid follow CCONT.
TEST_F(ContMenuFormTest, AnAccountDefinedIsOfferedOnTheConceptAccountsPageWithoutReopeningIt)
{
    CuentaContable(1, "Alojamiento", "7000");
    auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
    Choose(*menu.Opciones, 24);
    // Both references are used after going to another page and back, so the menu must keep a page
    // it has made and not build it again.
    auto& relacion = dynamic_cast<TCePanel&>(*menu.Page(4));
    auto& cuentas = dynamic_cast<TTdBox&>(*relacion.CuentaBox);
    // The first line is blank and stands for no account, which moves the accounts on by one:
    // "Alojamiento" is item 1 and "Restaurante" will be item 2.
    EXPECT_THAT(Lines(cuentas), ElementsAre("", "Alojamiento"));

    Choose(*menu.Opciones, 22);
    testhelp::Click(*menu.NuevoButton);
    TypeField(*Cuentas(menu).Field(2), "Restaurante");
    TypeField(CuentaEdit(menu), "7050");
    testhelp::Click(*menu.ExitBar->AcceptButton());
    Settle();
    // The new account has taken the next number, 2, which the CONTA check below expects.
    ASSERT_EQ(CuentaGuardada(2), "7050");

    Choose(*menu.Opciones, 24);
    // Runs the pending events before the box is read, so that the list has had the chance to
    // follow the new account.
    testhelp::ProcessEvents();
    EXPECT_THAT(Lines(cuentas), ElementsAre("", "Alojamiento", "Restaurante"));
    ClickGridRow(*relacion.Grid, 1);
    ASSERT_TRUE(testhelp::ChooseItem(cuentas, 2));
    ASSERT_TRUE(relacion.EditPanel->AcceptButton->Visible());
    testhelp::Click(*relacion.EditPanel->AcceptButton);
    Settle();
    CO_RECORD co{};
    ASSERT_TRUE(Replicated("CONTA", 1, &co));
    // Row 1 of the grid is the record's first place. What is stored there is the account's number,
    // not its position in the box, though here both happen to be 2.
    EXPECT_EQ(+co.Plazas[0].Cuenta, 2);
    EXPECT_EQ(relacion.Grid->InnerGrid().GetCell(1, 1), "Restaurante");

    // Renamed on its page, the account's name follows on the grid.
    Choose(*menu.Opciones, 22);
    ASSERT_TRUE(testhelp::ClickListLine(*Cuentas(menu).ListBox, 1));
    ASSERT_EQ(Cuentas(menu).CurrentRecNo, 2);
    TypeField(*Cuentas(menu).Field(2), "Restaurante y bar");
    testhelp::Click(*menu.ExitBar->AcceptButton());
    Settle();
    testhelp::ProcessEvents();
    // CONTA has the number 2 and was not written again, so the new name on the grid can only come
    // from CCONT.
    EXPECT_EQ(relacion.Grid->InnerGrid().GetCell(1, 1), "Restaurante y bar");
    EXPECT_THAT(Lines(cuentas), ElementsAre("", "Alojamiento", "Restaurante y bar"));
    EXPECT_THAT(boxes_, IsEmpty());
}

// "Nuevo" on the exit bar, as on "Datos fijos": shown on a code-table page only, it starts a new
// record there, which the exit bar then accepts or cancels.
TEST_F(ContMenuFormTest, NuevoStartsANewRecordOnATablePage)
{
    CuentaContable(1, "Alojamiento", "7000");
    auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
    ASSERT_NE(menu.NuevoButton, nullptr);
    Choose(*menu.Opciones, 24);  // the concept accounts: no table page
    EXPECT_FALSE(menu.NuevoButton->Visible());
    Choose(*menu.Opciones, 22);
    ASSERT_TRUE(menu.NuevoButton->Visible());
    EXPECT_EQ(menu.NuevoButton->Caption(), "Nuevo");
    testhelp::Click(*menu.NuevoButton);
    // Number 0 marks a record that has not been stored yet. The press alone starts the edit,
    // before anything is typed, so the other pages are already closed off.
    EXPECT_EQ(Cuentas(menu).CurrentRecNo, 0);
    EXPECT_TRUE(menu.Editing());
    EXPECT_FALSE(ButtonOf(*menu.Opciones, 23).Enabled());
    testhelp::Click(*menu.ExitBar->CancelButton());
    EXPECT_FALSE(menu.Editing());
    // Giving up the new record must leave alone the one that was on show before it.
    EXPECT_EQ(CuentaGuardada(1), "7000");
}

// A save the page refuses is not reported as stored: the bar stays editing, the page's message shown.
TEST_F(ContMenuFormTest, ASaveRefusedAsStaleKeepsTheBarEditing)
{
    CuentaContable(1, "Alojamiento", "7000");
    auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
    Choose(*menu.Opciones, 22);
    // Typed before the other desk saves, so that the page is working from a record that is about
    // to become old.
    TypeField(CuentaEdit(menu), "7001");
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("CCONT");
    ASSERT_TRUE(theirs.Find(1));
    ASSERT_TRUE(theirs.Rec<CC_RECORD>().Cuenta.SetText("7100"));
    ASSERT_EQ(theirs.Update(), 0);
    // The other desk's change has fully arrived here before the accept. The page must still
    // refuse, and must not have replaced the typed text with the new account.
    SecondWorkstation().SyncCatalog().WaitForNotices();
    Settle();

    testhelp::Click(*menu.ExitBar->AcceptButton());
    Settle();
    // The same result that the concept accounts' page gives when its record was changed elsewhere.
    EXPECT_EQ(Cuentas(menu).LastSaveResult(), 9017);
    EXPECT_TRUE(menu.ExitBar->Editing());
    EXPECT_FALSE(ButtonOf(*menu.Opciones, 23).Enabled());
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("modificado en otro puesto")));
    // The other desk's account stands; the refused save has not written over it.
    EXPECT_EQ(CuentaGuardada(1), "7100");
    EXPECT_EQ(CuentaEdit(menu).Text(), "7001");  // the typing kept
    testhelp::Click(*menu.ExitBar->CancelButton());
    EXPECT_FALSE(menu.ExitBar->Editing());
    // Cancel shows the record as it is stored now, 7100, and not the 7000 that the page first
    // read. That fresh reading is what lets the next save through.
    EXPECT_EQ(CuentaEdit(menu).Text(), "7100");
    // Over what is stored now, a save works.
    TypeField(CuentaEdit(menu), "7200");
    testhelp::Click(*menu.ExitBar->AcceptButton());
    Settle();
    EXPECT_EQ(Cuentas(menu).LastSaveResult(), 0);
    EXPECT_FALSE(menu.ExitBar->Editing());
    EXPECT_EQ(CuentaGuardada(1), "7200");
}

TEST_F(ContMenuFormTest, LeavingAPageWithUnsavedEditsAsksWhetherToSaveThem)
{
    // A page of the menu with its own "Aceptar": what the user types on it and what is stored.
    struct Page {
        const char* name;
        int32_t button;
        // Returns nothing, so ASSERT can be used inside it; the reader below returns a text and
        // has to make do with EXPECT.
        std::function<void(TContMenuForm&)> type;
        std::function<std::string()> stored;
        // What "stored" must give when the edits were saved and when they were not. For the first
        // page, an empty record reads "0 ": program 0, a space and no folder.
        std::string typed, before;
    };
    const Page pages[] = {
        {"Contabilidad externa", 25,
         [](TContMenuForm& menu) {
             auto& ca = dynamic_cast<TCaPanel&>(*menu.Page(5));
             // Item 2 is stored as program 2, the first part of "2 C:\CONTA".
             ASSERT_TRUE(testhelp::ChooseItem(dynamic_cast<TQComboBox&>(*ca.Field(TCaPanel::kPrograma)), 2));
             TypeField(*ca.Field(TCaPanel::kCarpeta), "C:\\CONTA");
         },
         [] {
             CX_RECORD stored{};
             EXPECT_TRUE(Replicated("CONTAUX", 1, &stored));
             return std::to_string(stored.Programa) + " " + stored.Carpeta.Text();
         },
         "2 C:\\CONTA", "0 "},
        {"Relacionar cuentas", 24,
         [](TContMenuForm& menu) {
             auto& relacion = dynamic_cast<TCePanel&>(*menu.Page(4));
             ClickGridRow(*relacion.Grid, 1);
             // The blank line is item 0, so item 2 is the second account, "Restaurante".
             ASSERT_TRUE(testhelp::ChooseItem(dynamic_cast<TTdBox&>(*relacion.CuentaBox), 2));
         },
         [] {
             CO_RECORD co{};
             EXPECT_TRUE(Replicated("CONTA", 1, &co));
             return std::to_string(co.Plazas[0].Cuenta);
         },
         "2", "0"},
    };
    // Written once for all the rounds, because no round changes the accounts.
    CuentaContable(1, "Alojamiento", "7000");
    CuentaContable(2, "Restaurante", "7050");
    for (const Page& page : pages) {
        // Each page is left by "Salir" and by the close box, with each of the answers, since both
        // ways out must ask the same question and treat its answer alike.
        for (const bool closeBox : {false, true}) {
            for (const SaveAnswer& a : kSaveAnswers) {
                SCOPED_TRACE(std::string(page.name) + (closeBox ? ", close box, " : ", Salir, ") + a.name);
                CX_RECORD cx{};
                cx.Numero = 1;
                // Both records go back to empty before the menu opens, because an earlier round
                // may have saved into them and "before" would no longer be true.
                Store("CONTAUX", cx);
                CO_RECORD co{};
                co.Numero = 1;
                Store("CONTA", co);
                auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
                Choose(*menu.Opciones, page.button);
                page.type(menu);
                // Read again after the menu has been left, and so is the menu itself: closing has
                // to hide the form and not destroy it.
                auto& edits = dynamic_cast<TPendingEdits&>(*menu.Page(page.button - 20));
                ASSERT_TRUE(edits.HasPendingEdits());
                std::vector<std::string> asked;
                // The handler set below refers to variables of this round, so the previous one is
                // put back before the round ends.
                const auto before = Application->OnMessageBox;
                Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
                    asked.push_back(box.Text);
                    return a.answer;
                };
                const auto leave = [&] {
                    if (closeBox) testhelp::PressCloseBox(menu);
                    else testhelp::Click(*menu.ExitBar->ExitButton());
                    Settle();
                };
                leave();
                // Exactly one question: asking twice, or asking about each control, would fail
                // here.
                EXPECT_THAT(asked, ElementsAre("¿Desea guardar los cambios?"));
                EXPECT_EQ(page.stored(), a.stored ? page.typed : page.before);
                EXPECT_EQ(menu.Visible(), !a.closed);
                EXPECT_EQ(edits.HasPendingEdits(), !a.closed);

                // Nothing typed: left without a question.
                if (!a.closed) {
                    TControl& shown = *menu.Page(page.button - 20);
                    // The two pages have no shared type used here that offers the edit panel, so
                    // the button decides which cast is made.
                    TModBevel* bevel =
                        page.button == 25 ? dynamic_cast<TCaPanel&>(shown).EditPanel : dynamic_cast<TCePanel&>(shown).EditPanel;
                    testhelp::Click(*bevel->CancelButton);
                    asked.clear();
                    leave();
                    EXPECT_THAT(asked, IsEmpty());
                    EXPECT_FALSE(menu.Visible());
                    EXPECT_EQ(page.stored(), page.before);
                }
                Application->OnMessageBox = before;
            }
        }
    }
}

// Typed on a new record and pressed "Aceptar": a company's Spanish tax id with a wrong check
// character and a ledger account with anything but digits are refused with their message, nothing
// stored and the bar still editing; a valid or foreign id and an account of digits are stored.
TEST_F(ContMenuFormTest, ATaxIdOrALedgerAccountTypedWrongIsRefusedAtAceptar)
{
    // Without these options the menu does not show buttons 33 and 34, which some of the cases
    // press.
    SetOptions({66, 81});
    // The check characters can be worked out. For B1234567 the even digits add 2+4+6=12 and the
    // doubled odd ones 2+6+1+5=14, 26 in all, so the control is 4 and a final 5 is wrong. For
    // 12345678 the remainder by 23 is 14, which is the letter Z and not A. An id starting with DE
    // is not held to either rule.
    struct Case {
        const char* name;
        int32_t button;
        const char* table;
        int row;  // the field typed
        const char* typed;
        const char* refusal;  // empty: stored
    } const cases[] = {
        {"the hotel's own id", 34, "SOCIEDAD", 6, "B12345675",
         "El N.I.F. B12345675 no es válido: su carácter de control no corresponde"},
        {"a personal NIF", 34, "SOCIEDAD", 6, "12345678A",
         "El N.I.F. 12345678A no es válido: su carácter de control no corresponde"},
        {"a valid CIF", 34, "SOCIEDAD", 6, "B12345674", ""},
        {"a foreign id", 34, "SOCIEDAD", 6, "DE12345678", ""},
        {"a bank's account", 30, "BANCOS", 5, "57A0000", "Cuenta contable sólo admite cifras: 57A0000"},
        {"a card's account", 32, "TARJETA", 3, "5720-01", "Cuenta contable sólo admite cifras: 5720-01"},
        {"a cash account", 33, "GCUENTAS", 3, "570 0000", "Cuenta contable sólo admite cifras: 570 0000"},
        {"a bank's account of digits", 30, "BANCOS", 5, "5720001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
        Choose(*menu.Opciones, c.button);
        auto& page = dynamic_cast<TCodeTablePanel&>(*menu.Page(c.button - 20));
        // Counted afresh for each case, because the accepted ones leave their record in the table
        // for those that follow.
        const int antes = SyncCatalog().Table(c.table).Count();
        // Starts a new record, so that the typing does not go over one that an earlier case has
        // stored.
        testhelp::Click(*menu.NuevoButton);
        TypeField(*page.Field(2), "Nuevo");
        TypeField(*page.Field(c.row), c.typed);
        boxes_.clear();
        testhelp::Click(*menu.ExitBar->AcceptButton());
        Settle();
        const bool refused = std::string(c.refusal).size() > 0;
        // The count shows a record stored in spite of the refusal, which the message and the bar
        // alone would not.
        EXPECT_EQ(SyncCatalog().Table(c.table).Count(), refused ? antes : antes + 1);
        EXPECT_EQ(menu.ExitBar->Editing(), refused);
        if (refused) {
            EXPECT_THAT(boxes_, ElementsAre(c.refusal));
            EXPECT_EQ(dynamic_cast<TEdit&>(*page.Field(c.row)).Text(), c.typed);  // the typing kept
            // Ends the refused edit, so that the next case does not open the menu over one still
            // pending.
            testhelp::Click(*menu.ExitBar->CancelButton());
        } else {
            EXPECT_THAT(boxes_, IsEmpty());
        }
    }
}

// A fresh install: a code-table page of an empty table shows a new record, so what is typed there
// and accepted without "Nuevo" is stored as its first record.
TEST_F(ContMenuFormTest, TypingOnAnEmptyTablesPageStoresItsFirstRecord)
{
    struct Case {
        int32_t button;
        const char* table;
        int row;  // the account typed
    } const cases[] = {{22, "CCONT", 3}, {30, "BANCOS", 5}, {32, "TARJETA", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The test means nothing unless the table starts empty. Each case has a table of its own,
        // so the record stored by one does not spoil the next.
        ASSERT_EQ(SyncCatalog().Table(c.table).Count(), 0);
        auto& menu = OpenMenu<TContMenuForm>("TContMenuForm");
        Choose(*menu.Opciones, c.button);
        auto& page = dynamic_cast<TCodeTablePanel&>(*menu.Page(c.button - 20));
        // Typed straight away, with no press of "Nuevo": the page must already be on a new record,
        // or there would be nothing to save into.
        TypeField(*page.Field(2), "Primera");
        TypeField(*page.Field(c.row), "5720000");
        boxes_.clear();
        testhelp::Click(*menu.ExitBar->AcceptButton());
        Settle();
        EXPECT_THAT(boxes_, IsEmpty());
        EXPECT_FALSE(menu.ExitBar->Editing());
        // The search is made on a copy, so it does not move the catalogue's own table from the
        // record it is on.
        TSyncTable copy;
        SyncCatalog().Table(c.table).Clone(copy);
        // The first record must get number 1, and the count below makes sure that a single one was
        // written.
        ASSERT_TRUE(copy.Find(1));
        EXPECT_EQ(SyncCatalog().Table(c.table).Count(), 1);
    }
}
