// "Relacionar cuentas": the groups of CONTA brought into line, the grid's pages, the edit rows of
// the roles, the accept and its refusal after a change at another workstation.
#include "frontoffice/accounting/windows/cepanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "cuentaswintest.h"
#include "frontoffice/accounting/gruposconta.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/codefield.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/stdctrls.h"

namespace {

using ::testing::ElementsAre;

// Fixture for the page that ties concepts to ledger accounts. Its helpers work through the page's
// own controls, as a user would, so a test passes through the same events as the desk. The store
// is a parameter so that a derived fixture can run the same set-up over another one.
class CePanelTest : public CuentasWinTest {
protected:
    explicit CePanelTest(FrontOfficeTest::Store store = FrontOfficeTest::Store::Embedded) : CuentasWinTest(store) {}

    void SetUp() override
    {
        CuentasWinTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone; without this check the
        // loop below would still go on to store records.
        if (IsSkipped()) return;  // no PostgreSQL cluster here
        for (int32_t n : {1, 2, 3}) {
            // Made anew for each account, so nothing of the previous one is carried over. The name
            // is built from the number, and ChooseAccount relies on that: account 2 is chosen as
            // "Cuenta 2".
            CC_RECORD cc{};
            cc.Numero = n;
            ASSERT_TRUE(cc.Descripcion.SetText("Cuenta " + std::to_string(n)));
            Store("CCONT", cc);
        }
    }
    // The concept names the grid shows on its data rows.
    static std::vector<std::string> Conceptos(TCePanel& page)
    {
        std::vector<std::string> shown;
        // Row 0 is the heading, so data starts at row 1. The first blank name ends the list, which
        // makes its size the number of places filled on the page shown, not in the whole group.
        for (int row = 1; row < page.Grid->RowCount(); ++row) {
            const std::string text = page.Grid->InnerGrid().GetCell(0, row);
            if (text.empty()) break;
            shown.push_back(text);
        }
        return shown;
    }
    // Groups count from 1 and the box's items from 0, so group 3 is item 2. A failed ASSERT in
    // this helper ends the helper but not the test that called it.
    static void ChooseGroup(TCePanel& page, int32_t grupo) { ASSERT_TRUE(testhelp::ChooseItem(*page.GroupBox, grupo - 1)); }
    static void ChooseRow(TCePanel& page, int row) { ClickGridRow(*page.Grid, row); }
    // Chooses by text, so it depends on the names given in SetUp; the box has to be a TComboBox,
    // or the cast throws.
    static void ChooseAccount(TCePanel& page, int32_t cuenta)
    {
        ChooseText(dynamic_cast<TComboBox&>(*page.CuentaBox), "Cuenta " + std::to_string(cuenta));
    }
    static void Accept(TCePanel& page) { testhelp::Click(*page.EditPanel->AcceptButton); }
    // Gives the grid row of the first name that begins with the text: the third name shown is row
    // 3, since the heading takes row 0. It looks through the page shown and nothing further, and
    // returns -1 when the name is not there.
    static int RowOf(TCePanel& page, const std::string& concepto)
    {
        const std::vector<std::string> shown = Conceptos(page);
        const auto at = std::find_if(shown.begin(), shown.end(), [&](const std::string& s) { return s.rfind(concepto, 0) == 0; });
        return at == shown.end() ? -1 : static_cast<int>(at - shown.begin()) + 1;
    }
};

}  // namespace

TEST_F(CePanelTest, ChoosingAGroupBringsItsStoredRecordIntoLine)
{
    // A record with sixteen codes, each with account 1 and the own text "X", except code 52, which
    // gets account 2. That odd one shows that an account stays with its code, whatever place the
    // code ends up in.
    CO_RECORD co{};
    co.Numero = 1;
    const std::vector<int> codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 51, 52, 53, 54, 55, 57};
    for (size_t i = 0; i < codes.size(); ++i) {
        co.Plazas[i].Codigo = static_cast<uint8_t>(codes[i]);
        co.Plazas[i].Cuenta = codes[i] == 52 ? 2 : 1;
        ASSERT_TRUE(co.Plazas[i].CuentaPropia.SetText("X"));
    }
    Store("CONTA", co);
    // The record is stored before the page is made, because making the page is the step under
    // test: it chooses the group and rewrites the record.
    auto* page = Put<TCePanel>();  // the layout chooses group 1
    EXPECT_EQ(page->Grupo(), 1);
    CO_RECORD stored{};
    ASSERT_TRUE(Replicated("CONTA", 1, &stored));
    const auto wanted = CodigosGrupo(1);
    // Goes over the record's places beyond the group's codes too: past the end of the wanted list
    // the code must be 0, with no account and no text left behind.
    for (size_t i = 0; i < 35; ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_EQ(+stored.Plazas[i].Codigo, i < wanted.size() ? wanted[i] : 0);
        const int code = stored.Plazas[i].Codigo;
        // Codes from 91 on are not in the record stored above, so they must come in with account 0
        // and an empty text, while the older ones keep theirs.
        const bool nuevo = code >= 91;
        EXPECT_EQ(+stored.Plazas[i].Cuenta, code == 0 || nuevo ? 0 : code == 52 ? 2 : 1);
        EXPECT_EQ(stored.Plazas[i].CuentaPropia.Text(), code == 0 || nuevo ? "" : "X");
    }
    // A group never chosen has no record; choosing it makes one with its codes and no accounts.
    EXPECT_FALSE(Replicated<CO_RECORD>("CONTA", 3));
    ChooseGroup(*page, 3);
    ASSERT_TRUE(Replicated("CONTA", 3, &stored));
    // Group 3 fills six places, 56 in the first and 65 in the sixth; the 0 in the seventh ends it,
    // and the grid must then show six names.
    EXPECT_EQ(+stored.Plazas[0].Codigo, 56);
    EXPECT_EQ(+stored.Plazas[5].Codigo, 65);
    EXPECT_EQ(+stored.Plazas[6].Codigo, 0);
    EXPECT_THAT(Conceptos(*page), ElementsAre("Niños con descuento", "Desayuno de paso", "Almuerzo de paso", "Bebidas almuerzo",
                                              "Cena de paso", "Bebidas cena"));
}

TEST_F(CePanelTest, TheGroupsOfferedFollowTheHallsOption)
{
    struct Case {
        const char* name;
        std::vector<int> options;
        int groups;
    };
    const Case cases[] = {{"without halls", {}, 4}, {"with halls", {18}, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the page is made, so that the page fills its group box under these options.
        // The fifth group goes after "Otras cuentas", so the last line tells the two cases apart.
        SetOptions(c.options);
        auto* page = Put<TCePanel>();
        EXPECT_EQ(page->GroupBox->Items().Count(), c.groups);
        EXPECT_EQ(Lines(*page->GroupBox).back(), c.groups == 5 ? "Salones" : "Otras cuentas");
        // Being offered is not enough to create a record: group 5 has none until somebody chooses
        // it.
        EXPECT_FALSE(Replicated<CO_RECORD>("CONTA", 5));
    }
}

TEST_F(CePanelTest, EightRowsPageThroughTheTwentyPlacesOfGroupOne)
{
    for (int32_t n = 1; n <= 10; ++n) {  // the names of concepts 1..10
        HT_RECORD ht{};
        ht.Numero = n;
        ASSERT_TRUE(ht.Descripcion.SetText("Tipo " + std::to_string(n)));
        Store("HATIPO", ht);
    }
    auto* page = Put<TCePanel>();
    // Nine rows are the heading and eight of data. The group is chosen again below so that the
    // grid is filled for this height, and the assert after it makes sure that the choice left the
    // height alone.
    page->Grid->SetRowCount(9);  // a page of eight rows
    ASSERT_EQ(page->Grupo(), 1);
    ChooseGroup(*page, 1);
    ASSERT_EQ(page->Grid->RowCount(), 9);
    EXPECT_EQ(Conceptos(*page).size(), 8u);
    EXPECT_EQ(+page->FirstShown, 0);
    // Each press moves on by eight places over the record's 35, not over the group's twenty codes.
    // From 32 the next step would be 40, past the end, so the fifth press stays at 32, where the
    // names have run out.
    const int expected[] = {8, 16, 24, 32, 32};
    for (int first : expected) {
        ClickPageButton(*page->Grid, true);
        EXPECT_EQ(+page->FirstShown, first);
    }
    EXPECT_EQ(Conceptos(*page).size(), 0u);
    // Three steps back from 32 go through 24 and 16 to 8, a full page again.
    ClickPageButton(*page->Grid, false);
    ClickPageButton(*page->Grid, false);
    ClickPageButton(*page->Grid, false);
    EXPECT_EQ(+page->FirstShown, 8);
    EXPECT_EQ(Conceptos(*page).size(), 8u);
    ClickPageButton(*page->Grid, false);
    EXPECT_EQ(+page->FirstShown, 0);
    // Two pages on from 0 starts at place 16, which leaves the last four of the twenty.
    ClickPageButton(*page->Grid, true);
    ClickPageButton(*page->Grid, true);
    EXPECT_THAT(Conceptos(*page), ElementsAre("Niños con descuento 2", "Adultos con descuento 3", "Adultos con descuento 4",
                                              "Descuento en redodid"));
}

TEST_F(CePanelTest, TheRolesOfOtherAccountsShowTheBoxOrTheOwnTextAndAcceptStoresThem)
{
    auto* page = Put<TCePanel>();
    ChooseGroup(*page, 4);

    // This role takes its account from the box. Choosing the row shows the right control but does
    // not start an edit; choosing an account does.
    ChooseRow(*page, RowOf(*page, "Descuentos"));
    EXPECT_TRUE(page->CuentaBox->Visible());
    EXPECT_FALSE(page->PropiaEdit->Visible());
    EXPECT_FALSE(page->Editing());
    ChooseAccount(*page, 2);
    EXPECT_TRUE(page->Editing());
    Accept(*page);
    EXPECT_EQ(page->LastWriteResult(), 0);
    EXPECT_FALSE(page->Editing());

    // This role has a text of its own, so the box gives way to the edit in the same spot, label
    // included.
    ChooseRow(*page, RowOf(*page, "I.V.A. reducida"));
    EXPECT_FALSE(page->CuentaBox->Visible());
    ASSERT_TRUE(page->PropiaEdit->Visible());
    EXPECT_EQ(page->PropiaEdit->Bottom(), page->CuentaBox->Bottom());  // in row 2's place
    EXPECT_EQ(page->EditPanel->Label(3)->Bottom(), page->EditPanel->Label(2)->Bottom());
    // Eleven digits are typed, one more than is kept, so the final 1 is lost.
    TypeField(*page->PropiaEdit, "47700000001");
    Accept(*page);
    Settle();

    CO_RECORD stored{};
    // Both accepts write the same group record. Place 9 must still hold account 2 after the second
    // one has written place 0, or the later save would have undone the earlier.
    ASSERT_TRUE(Replicated("CONTA", 4, &stored));
    EXPECT_EQ(+stored.Plazas[9].Codigo, 210);
    EXPECT_EQ(+stored.Plazas[9].Cuenta, 2);
    EXPECT_EQ(+stored.Plazas[0].Codigo, 201);
    EXPECT_EQ(stored.Plazas[0].CuentaPropia.Text(), "4770000000");  // cut to 10
    EXPECT_EQ(page->Grid->InnerGrid().GetCell(1, RowOf(*page, "Descuentos")), "Cuenta 2");
}

// A role's own account holds digits only: one typed with anything else is refused where it is
// accepted, nothing stored, the typing kept and the page still editing.
TEST_F(CePanelTest, AnOwnAccountWithAnythingButDigitsIsRefused)
{
    auto* page = Put<TCePanel>();
    ChooseGroup(*page, 4);
    struct Case {
        const char* typed;
        const char* refusal;  // nullptr: stored
    } const cases[] = {
        {"477A000", "Cuenta contable sólo admite cifras: 477A000"},
        {"477.0000", "Cuenta contable sólo admite cifras: 477.0000"},
        {"4770000", nullptr},
    };
    // The cases share one page and one record, so their order matters: the refused ones come
    // first, while the stored text is still empty, and the one that stores comes last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, so that the refusal of the one before is not counted again.
        boxes_.clear();
        ChooseRow(*page, RowOf(*page, "I.V.A. reducida"));
        TypeField(*page->PropiaEdit, c.typed);
        Accept(*page);
        Settle();
        CO_RECORD stored{};
        const bool found = Replicated("CONTA", 4, &stored);
        if (c.refusal) {
            EXPECT_THAT(boxes_, ElementsAre(c.refusal));
            EXPECT_TRUE(page->Editing());
            EXPECT_EQ(page->PropiaEdit->Text(), c.typed);
            // Either no record or a record with an empty text will do; what matters is that the
            // refused typing did not reach it.
            EXPECT_TRUE(!found || stored.Plazas[0].CuentaPropia.Text().empty());
            // Drops the refused text, so that the next case chooses its row while browsing.
            testhelp::Click(*page->EditPanel->CancelButton);
        } else {
            EXPECT_TRUE(boxes_.empty());
            EXPECT_FALSE(page->Editing());
            ASSERT_TRUE(found);
            EXPECT_EQ(stored.Plazas[0].CuentaPropia.Text(), c.typed);
        }
    }
}

TEST_F(CePanelTest, AResizeWhileEditingKeepsTheGroupAndTheTypedAccount)
{
    auto* page = Put<TCePanel>();
    ChooseGroup(*page, 3);
    ChooseRow(*page, 2);
    // The reference is taken before the resize and read after it, so the box must remain the same
    // control, with the choice still in it.
    auto& box = dynamic_cast<TCodeField&>(*page->CuentaBox);
    ChooseAccount(*page, 3);
    ASSERT_TRUE(page->Editing());
    // A layout pass while browsing chooses group 1; during an edit it must not, or the accept
    // below would go to another group's record.
    page->SetBounds(0, 0, 860, 540);
    testhelp::ProcessEvents();
    EXPECT_EQ(page->Grupo(), 3);
    EXPECT_EQ(box.GetCode(), 3);
    Accept(*page);
    CO_RECORD stored{};
    ASSERT_TRUE(Replicated("CONTA", 3, &stored));
    // Row 2 of the grid is the record's second place, index 1, which in group 3 has code 61.
    EXPECT_EQ(+stored.Plazas[1].Codigo, 61);
    EXPECT_EQ(+stored.Plazas[1].Cuenta, 3);
    // Browsing again, a layout pass chooses group 1 as before.
    page->SetBounds(0, 0, 880, 560);
    testhelp::ProcessEvents();
    EXPECT_EQ(page->Grupo(), 1);
}

TEST_F(CePanelTest, AnAcceptOverAGroupChangedAtAnotherWorkstationIsRefused)
{
    auto* page = Put<TCePanel>();
    ChooseGroup(*page, 3);
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("CONTA");
    // Group 3's record has just been made by the page, so the second workstation waits for that
    // notice before it looks for it.
    SecondWorkstation().SyncCatalog().WaitForNotices();
    ASSERT_TRUE(theirs.Find(3));
    // The other desk changes the first place and this one the second. They still collide, because
    // a group is a single record and the page wrote from the one it had read earlier.
    theirs.Rec<CO_RECORD>().Plazas[0].Cuenta = 1;
    ASSERT_EQ(theirs.Update(), 0);
    SecondWorkstation().SyncCatalog().WaitForNotices();
    Settle();

    ChooseRow(*page, 2);
    ChooseAccount(*page, 3);
    Accept(*page);
    EXPECT_EQ(page->LastWriteResult(), 9017);
    CO_RECORD stored{};
    ASSERT_TRUE(Replicated("CONTA", 3, &stored));
    EXPECT_EQ(+stored.Plazas[0].Cuenta, 1);
    // Nothing of the refused save may get through, not even the place that the other desk left
    // alone.
    EXPECT_EQ(+stored.Plazas[1].Cuenta, 0);
    // The typing kept, still editing; "Cancelar" shows the other desk's account, and a save works.
    EXPECT_TRUE(page->Editing());
    EXPECT_EQ(dynamic_cast<TCodeField&>(*page->CuentaBox).GetCode(), 3);
    testhelp::Click(*page->EditPanel->CancelButton);
    EXPECT_FALSE(page->Editing());
    EXPECT_EQ(page->Grid->InnerGrid().GetCell(1, 1), "Cuenta 1");
    ChooseRow(*page, 2);
    ChooseAccount(*page, 3);
    Accept(*page);
    EXPECT_EQ(page->LastWriteResult(), 0);
    // With the record read again after the cancel, the save keeps the other desk's account in the
    // first place and adds this one's in the second.
    ASSERT_TRUE(Replicated("CONTA", 3, &stored));
    EXPECT_EQ(+stored.Plazas[0].Cuenta, 1);
    EXPECT_EQ(+stored.Plazas[1].Cuenta, 3);
}

namespace {

// The same fixture over PostgreSQL, for a test in which one connection has to wait on another's
// open write group. Without a cluster it is skipped.
class CePanelServerTest : public CePanelTest {
protected:
    CePanelServerTest() : CePanelTest(FrontOfficeTest::Store::Postgres) {}
};

}  // namespace

// An accept over a group another workstation's open write group had written waited without a
// word; then it gave up, and the table and the page each said so, in two boxes. It gives up after
// the bounded wait with one message, the record store's, and the page stays as typed.
TEST_F(CePanelServerTest, AnAcceptOverAGroupAnotherWorkstationHoldsEndsWithOneMessage)
{
    // Kept short so that the accept gives up while the other desk still holds the record; it must
    // be set before the reopening, and 5000 is put back at the end.
    SetDbBusyWait(300);
    ReopenDatabase();  // the desk's connection takes the bounded wait
    auto* page = Put<TCePanel>();
    ChooseGroup(*page, 3);
    // Two signals set the order: "held" says that the group has been written and is still open,
    // "done" lets the other thread commit.
    std::promise<void> held, done;
    std::shared_future<void> finish = done.get_future().share();
    std::thread other([&] {
        // Made first, so that what this thread does afterwards is done as the second workstation,
        // over its own connection.
        TWorkerConnection connection(SecondWorkstationPtr());
        recordstore::WriteGroup group(DbEngine());
        TSyncTable& t = SyncCatalog().Table("CONTA");
        // EXPECT and not ASSERT: an early return from here would skip "held", and the test would
        // wait for it for ever.
        EXPECT_TRUE(t.Find(3));
        t.Rec<CO_RECORD>().Plazas[2].Cuenta = 2;
        EXPECT_EQ(t.Update(), 0);
        held.set_value();
        // The write group stays open here, and with it the hold on the record, until the accept
        // has come back.
        finish.wait();
        EXPECT_EQ(group.Commit(), 0);
    });
    // Without this wait the accept could get in before the other desk's write and simply succeed.
    held.get_future().wait();
    ClearMessages();

    ChooseRow(*page, 2);
    ChooseAccount(*page, 3);
    Accept(*page);
    // Released only after the accept has returned, so an accept that waited without limit would
    // hang the test here. The join must follow, since destroying a thread that has not been joined
    // ends the program.
    done.set_value();
    other.join();
    SetDbBusyWait(5000);

    EXPECT_EQ(page->LastWriteResult(), recordstore::kBusy);
    // One element that has to contain both texts: the reason and the record's error must come in
    // the same message, and a second box would fail the match.
    EXPECT_THAT(Messages(), ElementsAre(::testing::AllOf(::testing::HasSubstr("otro puesto tiene bloqueado el registro"),
                                                         ::testing::HasSubstr("Error 9030 actualizando registro CONTA"))));
    EXPECT_EQ(dynamic_cast<TCodeField&>(*page->CuentaBox).GetCode(), 3);  // still as typed
}
