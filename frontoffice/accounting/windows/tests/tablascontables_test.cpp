// The accounting code-table pages on the embedded database: renumbering, records in use, what each
// row stores, full tables and changes from another workstation.
#include "frontoffice/accounting/windows/tablascontables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cuentaswintest.h"
#include "frontoffice/billing/talform.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/codefield.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tedit.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Drives the accounting code-table pages the way an operator would and checks what reaches the
// tables. A test stores its records, puts a page on screen, picks lines, numbers or menu commands,
// types into rows and saves. It then compares the page's save result, the message boxes gathered
// in boxes_ and the record read back. Writes travel through the replicated tables, so Settle comes
// between a save or delete and the reading of its result. Failures are provoked with FailNthWrite,
// and competing changes come from a second workstation with its own catalogue.
class TablasContablesWinTest : public CuentasWinTest {
protected:
    // The USALI code is fixed at "U1" so that a test can tell whether a save kept it. The
    // assertions here end the helper, not the calling test, which goes on after a failure.
    void Cuenta(int32_t n, const char* descripcion, const char* cuenta = "7000")
    {
        CC_RECORD cc{};
        cc.Numero = n;
        ASSERT_TRUE(cc.Descripcion.SetText(descripcion));
        ASSERT_TRUE(cc.Cuenta.SetText(cuenta));
        ASSERT_TRUE(cc.Usali.SetText("U1"));
        Store("CCONT", cc);
    }
    // The cast is to a reference, so a row holding another kind of control throws std::bad_cast
    // and stops the test there.
    static TEdit& EditOf(TCodeTablePanel& page, int row) { return dynamic_cast<TEdit&>(*page.Field(row)); }
    static TCheckBox& CheckOf(TCodeTablePanel& page, int row) { return dynamic_cast<TCheckBox&>(*page.Field(row)); }
    // Picks the number as the operator does, from the list of numbers offered. A number that is
    // not on offer fails the first assertion, which prints it, so the choice also proves that the
    // page offered it.
    static void ChooseNumber(TCodeTablePanel& page, const std::string& number)
    {
        const int index = page.Number->Items().IndexOf(number);
        ASSERT_GE(index, 0) << number;
        ASSERT_TRUE(testhelp::ChooseItem(*page.Number, index));
    }
    // The page shows the line of record n.
    static void ShowLine(TCodeTablePanel& page, int32_t n)
    {
        ASSERT_TRUE(testhelp::ClickListLine(*page.ListBox, page.Table->FindRecNo(n) - 1));
        ASSERT_EQ(page.CurrentRecNo, n);
    }
    // The delete command acts on the record shown, so its line is picked first. Settle then lets
    // the deletion or its refusal finish before the caller looks at the table or at boxes_.
    void Delete(TCodeTablePanel& page, int32_t n)
    {
        ShowLine(page, n);
        ChooseCommand(*page.PopupMenu, kTableCommandDelete);
        Settle();
    }
    // These pages stand on the accounting menu, whose exit bar's "Aceptar" saves them (the menu's
    // tests press it); alone they have no accept of their own.
    static void Save(TCodeTablePanel& page) { page.SaveRecord(); }
    // Adds a record through a named index, without going through Store. The bytes are copied as
    // they are, so the record must be of the type that index holds and size must be its own
    // sizeof. Clear comes first, so nothing of an earlier record stays in the buffer.
    static void AddRecord(const char* index, const void* record, size_t size)
    {
        TDbIndex& ix = DbCatalog().Index(index);
        ix.Clear();
        std::memcpy(ix.Buffer(), record, size);
        ASSERT_TRUE(ix.Add()) << index;
    }
};

}  // namespace

// Changing an account's number involves several writes, and a failure in the middle must not leave
// the account lost or doubled. The test breaks the first, second and third write in turn, then
// lets the same change go through.
TEST_F(TablasContablesWinTest, RenumberingAnAccountMovesItAndAFailedWriteLeavesItWhereItWas)
{
    Cuenta(1, "Alojamiento");
    Cuenta(3, "Restaurante", "7050");
    // A full image of record 3, kept to be compared byte by byte after each failed attempt. That
    // also catches a change in a field the test does not name.
    CC_RECORD before{};
    ASSERT_TRUE(Replicated("CCONT", 3, &before));
    auto* page = Put<TCcPanel>();
    // Each write of the renumbering failing in turn: record 3 stays as it was, no record 7.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // Every pass starts again from record 3 and picks 7 afresh, so one failed attempt does not
        // depend on what the last one left on the page.
        ShowLine(*page, 3);
        ChooseNumber(*page, "7");
        FailNthWrite(n);
        Save(*page);
        // Zero lifts the fault before Settle, so later writes are not hit by it.
        FailNthWrite(0);
        Settle();
        EXPECT_NE(page->LastSaveResult(), 0);
        CC_RECORD now{};
        ASSERT_TRUE(Replicated("CCONT", 3, &now));
        EXPECT_EQ(std::memcmp(&now, &before, sizeof now), 0);
        EXPECT_FALSE(Replicated<CC_RECORD>("CCONT", 7));
    }
    ShowLine(*page, 3);
    ChooseNumber(*page, "7");
    Save(*page);
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    // The move leaves one record: number 3 is gone and number 7 carries all its fields, including
    // the USALI code.
    EXPECT_FALSE(Replicated<CC_RECORD>("CCONT", 3));
    CC_RECORD moved{};
    ASSERT_TRUE(Replicated("CCONT", 7, &moved));
    EXPECT_EQ(moved.Descripcion.Text(), "Restaurante");
    EXPECT_EQ(moved.Cuenta.Text(), "7050");
    EXPECT_EQ(moved.Usali.Text(), "U1");
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Alojamiento", "Restaurante"));
}

// Builds one link of each kind that makes a record count as in use, beside a free record for
// comparison, and runs the same checks over all of them.
TEST_F(TablasContablesWinTest, ARecordInUseIsNeitherDeletedNorRenumbered)
{
    for (int32_t n : {1, 2, 3, 4}) Cuenta(n, ("Cuenta " + std::to_string(n)).c_str());
    CE_RECORD ce{};
    ce.Numero = 5;
    ASSERT_TRUE(ce.Descripcion.SetText("Minibar"));
    ce.Cuenta = 1;
    Store("CEXTRA", ce);
    ce.Numero = 6;
    // Concept 6 names no account, and no charge names it, so it is the free counterpart of concept
    // 5.
    ce.Cuenta = 0;
    ASSERT_TRUE(ce.Descripcion.SetText("Lavandería"));
    Store("CEXTRA", ce);
    ES_RECORD es{};
    es.Numero = 1;
    ASSERT_TRUE(es.Descripcion.SetText("Café"));
    es.Cuenta = 2;
    Store("EXSALON", es);
    CO_RECORD co{};
    co.Numero = 4;
    // The link sits in the tenth place of the CONTA record, so a search that looked at just the
    // first places would miss account 3.
    co.Plazas[9].Codigo = 210;
    co.Plazas[9].Cuenta = 3;
    Store("CONTA", co);
    BaRecord ba{};
    ba.Numero = 2;
    ASSERT_TRUE(ba.Banco.SetText("Banco del Sur"));
    Store("BANCOS", ba);
    ba.Numero = 3;
    ASSERT_TRUE(ba.Banco.SetText("Caja Norte"));
    Store("BANCOS", ba);
    FX_RECORD fx{};
    fx.Estado = ' ';
    // This charge is what puts concept 5 in use. The cheque below does the same for bank 2.
    fx.FX_CUENTA = 5;
    AddRecord("FXACFE", &fx, sizeof fx);
    TA_RECORD ta{};
    ta.Estado = ' ';
    ta.Numero = 1;
    ta.Banco = 2;
    AddRecord("TABANCO", &ta, sizeof ta);

    struct Case {
        const char* name;
        // A function rather than a page, so that the page is created inside the loop, once the
        // records exist. The three page types are returned through their common base.
        std::function<TCuentasPanel*()> make;
        const char* table;
        int32_t numero;
        bool enUso;
    };
    // The rows share one database, but their order does not matter. The deletions that succeed, of
    // account 4, concept 6 and bank 3, remove nothing that another row relies on.
    const Case cases[] = {
        {"account of an extra concept", [this] { return Put<TCcPanel>(); }, "CCONT", 1, true},
        {"account of a hall concept", [this] { return Put<TCcPanel>(); }, "CCONT", 2, true},
        {"account of a CONTA place", [this] { return Put<TCcPanel>(); }, "CCONT", 3, true},
        {"account named nowhere", [this] { return Put<TCcPanel>(); }, "CCONT", 4, false},
        {"extra concept with a charge", [this] { return Put<TCxPanel>(); }, "CEXTRA", 5, true},
        {"extra concept without charges", [this] { return Put<TCxPanel>(); }, "CEXTRA", 6, false},
        {"bank with a cheque", [this] { return Put<TBaPanel>(); }, "BANCOS", 2, true},
        {"bank without cheques", [this] { return Put<TBaPanel>(); }, "BANCOS", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the message check below counts that case's boxes alone.
        boxes_.clear();
        TCuentasPanel* page = c.make();
        ShowLine(*page, c.numero);
        // These pages test for use as soon as a record is shown, and lock its number then.
        EXPECT_EQ(page->Number->Enabled(), !c.enUso);
        if (std::string(c.table) == "CEXTRA") {
            // For an extra concept with charges the lock covers these four rows as well as the
            // number.
            for (int row : {4, 5, 6, 11}) EXPECT_EQ(page->Field(row)->Enabled(), !c.enUso) << row;
        }
        Delete(*page, c.numero);
        TSyncTable copy;
        SyncCatalog().Table(c.table).Clone(copy);
        // The record must still be there exactly when it is in use. Account 1 is found after the
        // attempt and one box was shown; account 4 is gone and no box appeared.
        EXPECT_EQ(copy.Find(c.numero), c.enUso);
        if (c.enUso) EXPECT_THAT(boxes_, ElementsAre("Cuenta en uso, no se puede borrar"));
        else EXPECT_TRUE(boxes_.empty());
    }
}

// The hall concepts page leaves the number open and looks for uses when the operator saves or
// deletes, so both refusals are tried here.
TEST_F(TablasContablesWinTest, AHallConceptNamedByAHallExtraIsNeitherDeletedNorRenumbered)
{
    for (int32_t n : {1, 2}) {
        ES_RECORD es{};
        es.Numero = n;
        ASSERT_TRUE(es.Descripcion.SetText(n == 1 ? "Café" : "Agua"));
        Store("EXSALON", es);
    }
    SX_RECORD sx{};
    sx.Estado = ' ';
    sx.Localizador = 10;
    // Concept 1 is named by the second item, behind concept 2, so the search has to go beyond the
    // first item to find it.
    sx.Items[0].Codigo = 2;
    sx.Items[1].Codigo = 1;
    AddRecord("SXREFE", &sx, sizeof sx);
    auto* page = Put<TXsPanel>();
    ShowLine(*page, 1);
    EXPECT_TRUE(page->Number->Enabled());  // not tested at each showing
    ChooseNumber(*page, "9");
    Save(*page);
    EXPECT_EQ(page->LastSaveResult(), kCuentaEnUso);
    Settle();
    EXPECT_TRUE(Replicated<ES_RECORD>("EXSALON", 1));
    // The refused save must not leave a copy behind under the new number.
    EXPECT_FALSE(Replicated<ES_RECORD>("EXSALON", 9));
    Delete(*page, 1);
    EXPECT_TRUE(Replicated<ES_RECORD>("EXSALON", 1));
    // Two boxes: the first from the refused renumbering, the second from the refused delete.
    EXPECT_THAT(boxes_, ElementsAre("Cuenta en uso, no se puede borrar", "Cuenta en uso, no se puede borrar"));
}

// Runs the page's "Cobros" command and inspects the form it opens from the modal hook.
TEST_F(TablasContablesWinTest, CobrosListsTheChequesOfTheBankShown)
{
    BaRecord ba{};
    ba.Numero = 4;
    ASSERT_TRUE(ba.Banco.SetText("Banco del Sur"));
    Store("BANCOS", ba);
    auto* page = Put<TBaPanel>();
    // Collects the captions of the forms opened. The checks inside the hook would pass unnoticed
    // if no form came up, so the list proves that exactly one did.
    std::vector<std::string> shown;
    Application->OnModalForm = [&](TForm& form) {
        auto* tal = dynamic_cast<TTalForm*>(&form);
        ASSERT_NE(tal, nullptr);
        shown.push_back(form.Caption());
        EXPECT_EQ(tal->Panel()->Modo(), 'B');
    };
    ChooseCommand(*page->PopupMenu, kCommandCobros);
    EXPECT_THAT(shown, ElementsAre("Cobros"));
}

// Goes through five pages in one database. The order matters: the last part relies on the account
// that the first part renames.
TEST_F(TablasContablesWinTest, EachRowStoresItsFieldAsItsPageSays)
{
    // Without "Sistema USALI" the ledger accounts have four rows and keep the stored code.
    Cuenta(1, "Alojamiento");
    auto* cc = Put<TCcPanel>();
    EXPECT_EQ(cc->Field(5), nullptr);
    TypeField(*cc->Field(2), "Habitaciones");
    Save(*cc);
    ASSERT_EQ(cc->LastSaveResult(), 0);
    Settle();
    CC_RECORD ccr{};
    ASSERT_TRUE(Replicated("CCONT", 1, &ccr));
    EXPECT_EQ(ccr.Descripcion.Text(), "Habitaciones");
    // The page has no row for the USALI code here, so a save must carry over the value it read.
    EXPECT_EQ(ccr.Usali.Text(), "U1");
    EXPECT_FALSE(EditOf(*cc, 4).Text().empty());  // "Ult. modif."

    // An empty letter is a space; a typed one keeps its first character.
    auto* so = Put<TSoPanel>();
    ChooseCommand(*so->PopupMenu, kTableCommandNew);
    TypeField(*so->Field(2), "Hoteles del Sur, S.A.");
    // Row 7 is emptied, row 8 gets a "C" and the invoice letter is not touched. Both letters left
    // without text must come back as a space, not as a zero byte.
    EmptyField(*so->Field(7));
    TypeField(*so->Field(8), "C");
    Save(*so);
    ASSERT_EQ(so->LastSaveResult(), 0);
    Settle();
    SO_RECORD sor{};
    // The table was empty, so the new company takes number 1.
    ASSERT_TRUE(Replicated("SOCIEDAD", 1, &sor));
    EXPECT_EQ(sor.LetraCredito, ' ');
    EXPECT_EQ(sor.LetraCaja, 'C');
    EXPECT_EQ(sor.LetraFactura, ' ');

    // "Mostrar en caja" is stored inverted.
    auto* ba = Put<TBaPanel>();
    ChooseCommand(*ba->PopupMenu, kTableCommandNew);
    TypeField(*ba->Field(2), "Caja Norte");
    ASSERT_TRUE(CheckOf(*ba, 6).Checked());  // a new bank is shown at the cash desk
    Save(*ba);
    ASSERT_EQ(ba->LastSaveResult(), 0);
    Settle();
    BaRecord bar{};
    ASSERT_TRUE(Replicated("BANCOS", 1, &bar));
    // The unary plus hands the macro a plain value instead of a reference to the record's field.
    EXPECT_EQ(+bar.OcultarEnCaja, 0);
    // One click clears the box that a new bank starts with, so the hidden flag goes from 0 to 1.
    testhelp::Click(CheckOf(*ba, 6));
    Save(*ba);
    Settle();
    ASSERT_TRUE(Replicated("BANCOS", 1, &bar));
    EXPECT_EQ(+bar.OcultarEnCaja, 1);

    // The card bytes the page does not show stay as they were.
    TC_RECORD tc{};
    tc.Numero = 2;
    // Eleven different bytes, 0xA0 to 0xAA, so that a shifted or cleared byte would show up in the
    // comparison.
    for (int i = 0; i < 11; ++i) tc.Reservado13[i] = static_cast<uint8_t>(0xA0 + i);
    ASSERT_TRUE(tc.Nombre.SetText("VISA"));
    Store("TARJETA", tc);
    auto* tj = Put<TTjPanel>();
    TypeField(*tj->Field(3), "4300001");
    Save(*tj);
    ASSERT_EQ(tj->LastSaveResult(), 0);
    Settle();
    TC_RECORD tcr{};
    ASSERT_TRUE(Replicated("TARJETA", 2, &tcr));
    EXPECT_EQ(std::memcmp(tcr.Reservado13, tc.Reservado13, sizeof tc.Reservado13), 0);
    EXPECT_EQ(tcr.Cuenta.Text(), "4300001");
    EXPECT_EQ(tcr.Nombre.Text(), "VISA");

    // An extra concept's account, VAT class and price.
    auto* cx = Put<TCxPanel>();
    ChooseCommand(*cx->PopupMenu, kTableCommandNew);
    TypeField(*cx->Field(2), "Minibar");
    // "Habitaciones" is the name account 1 was given at the start of this test, which is why the
    // stored account is 1.
    ChooseText(dynamic_cast<TComboBox&>(*cx->Field(3)), "Habitaciones");
    ChooseText(dynamic_cast<TComboBox&>(*cx->Field(4)), "Normal");
    Save(*cx);
    ASSERT_EQ(cx->LastSaveResult(), 0);
    Settle();
    CE_RECORD cer{};
    ASSERT_TRUE(Replicated("CEXTRA", 1, &cer));
    EXPECT_EQ(+cer.Cuenta, 1);
    EXPECT_EQ(+cer.ClaseIva, 3);
}

// Twenty accounts fill CCONT. The operator can still start a new record and type in it; the
// refusal comes at the save.
TEST_F(TablasContablesWinTest, AFullTableOffersNoNumberAndRefusesTheSave)
{
    for (int32_t n = 1; n <= 20; ++n) Cuenta(n, ("Cuenta " + std::to_string(n)).c_str());
    auto* page = Put<TCcPanel>();
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    // An empty number list is the first sign that the table is full.
    EXPECT_EQ(page->Number->Items().Count(), 0);
    TypeField(*page->Field(2), "Una más");
    Save(*page);
    EXPECT_EQ(page->LastSaveResult(), kSinNumeroLibre);
    Settle();
    // Still twenty: the refused record was neither added nor written over another.
    EXPECT_EQ(SyncCatalog().Table("CCONT").Count(), 20);
    EXPECT_THAT(boxes_, Contains("No queda ningún número libre: la tabla está completa"));
}

// The list follows the other desk's change, while the fields being edited stay as they were read.
// That difference is what makes the later save stale.
TEST_F(TablasContablesWinTest, AnotherWorkstationsChangeReachesTheListAndRefusesAStaleSave)
{
    Cuenta(1, "Alojamiento");
    auto* page = Put<TCcPanel>();
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("CCONT");
    // Find places the table on the record, Rec is changed in place and Update writes it, all on
    // the second workstation's own copy.
    ASSERT_TRUE(theirs.Find(1));
    ASSERT_TRUE(theirs.Rec<CC_RECORD>().Descripcion.SetText("Alojamiento y desayuno"));
    ASSERT_EQ(theirs.Update(), 0);
    SecondWorkstation().SyncCatalog().WaitForNotices();
    Settle();
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Alojamiento y desayuno"));

    // The page still shows the record as it read it: its save is refused, the typing kept.
    TypeField(*page->Field(3), "7001");
    Save(*page);
    EXPECT_EQ(page->LastSaveResult(), 9017);
    Settle();
    CC_RECORD now{};
    ASSERT_TRUE(Replicated("CCONT", 1, &now));
    // The refused save leaves the stored account at 7000, while the page keeps the 7001 just
    // typed.
    EXPECT_EQ(now.Cuenta.Text(), "7000");
    EXPECT_EQ(EditOf(*page, 3).Text(), "7001");
    page->RefreshRecord();  // what the host's "Cancelar" does
    // Reading the record again replaces both rows: the new name arrives and the typed account is
    // dropped.
    EXPECT_EQ(EditOf(*page, 2).Text(), "Alojamiento y desayuno");
    EXPECT_EQ(EditOf(*page, 3).Text(), "7000");
}

// A ledger account holds digits only: one typed with a letter is refused and nothing is stored.
TEST_F(TablasContablesWinTest, ALedgerAccountWithALetterIsRefused)
{
    Cuenta(1, "Alojamiento", "7000000");
    struct Case {
        const char* cuenta;
        int result;
    };
    // The accepted value stands last because it changes the record. The first two cases show that
    // a letter and a space are both refused.
    const Case cases[] = {{"70A0000", kSoloCifras}, {"7000 00", kSoloCifras}, {"7050000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cuenta);
        boxes_.clear();
        auto* cc = Put<TCcPanel>();
        ShowLine(*cc, 1);
        // Taken before the typing: it is what the table must still hold after a refusal, "7000000"
        // in the first two cases.
        const std::string before = EditOf(*cc, 3).Text();
        TypeField(*cc->Field(3), c.cuenta);
        Save(*cc);
        EXPECT_EQ(cc->LastSaveResult(), c.result);
        Settle();
        CC_RECORD ccr{};
        ASSERT_TRUE(Replicated("CCONT", 1, &ccr));
        if (c.result != 0) {
            // The message ends with the text as typed, so the first case expects it to close with
            // "70A0000".
            EXPECT_THAT(boxes_, ElementsAre(std::string("Cuenta contable sólo admite cifras: ") + c.cuenta));
            EXPECT_EQ(ccr.Cuenta.Text(), before);
        } else {
            EXPECT_THAT(boxes_, ::testing::IsEmpty());
            EXPECT_EQ(ccr.Cuenta.Text(), c.cuenta);
        }
        // The page goes before the next pass puts a new one, and the refused typing goes with it.
        delete cc;
    }
}
