// The code-table pages on the embedded database: numbers, renumbering, cut texts, full tables,
// changes from another workstation and the technicians' passwords.
#include "frontoffice/config/codetablepages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/credentials.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/client/records/ubica.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/tedit.h"

namespace {

using ::testing::ElementsAre;

// Drives the code-table pages as a user would and checks what reaches the tables. Each test opens
// a page with Put, changes it through the popup menu, the number box or the edits, calls
// SaveRecord and looks at LastSaveResult before reading the table back. Records come from this
// workstation or from a second one; changes made by the second reach the page as notices, so the
// tests call Settle before they expect its list to follow.
class CodeTableTest : public ConfigTest {
protected:
    void AddUbica(int32_t n, const char* text)
    {
        UB_RECORD ub{};
        ub.Numero = n;
        ASSERT_TRUE(ub.Descripcion.SetText(text));
        Store("UBICA", ub);
    }
    // A location added by the second workstation.
    void AddElsewhere(int32_t n, const char* text)
    {
        // Goes through the second workstation's own catalog instead of Store, so the open page is
        // not told directly and depends on the notice.
        TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("UBICA");
        UB_RECORD ub{};
        // Add is called directly here, so the state byte is filled in by hand; the records handed
        // to Store leave it zero.
        ub.Estado = ' ';
        ub.Numero = n;
        ASSERT_TRUE(ub.Descripcion.SetText(text));
        theirs.Rec<UB_RECORD>() = ub;
        ASSERT_EQ(theirs.Add(), 0);
    }
    static std::vector<int32_t> Keys(const char* table)
    {
        // The walk runs on a clone, so First and Next do not move the shared catalog table that
        // the tests position with Find and read through Rec.
        TSyncTable copy;
        SyncCatalog().Table(table).Clone(copy);
        std::vector<int32_t> keys;
        for (bool more = copy.First(); more; more = copy.Next()) keys.push_back(copy.CurrentKey());
        return keys;
    }
    // The cast to a reference throws std::bad_cast when the row holds no TEdit, so a changed page
    // layout fails the test at once. Row 2 is the description or name on these pages; row 3 is the
    // technician's password.
    static TEdit& Edit(TCodeTablePanel& page, int row) { return dynamic_cast<TEdit&>(*page.Field(row)); }
    static void ChooseNumber(TCodeTablePanel& page, const std::string& number)
    {
        // IndexOf gives a negative index for a number that is not offered, such as one used by
        // another record. The ASSERT then leaves only this helper, and the calling test runs on.
        const int index = page.Number->Items().IndexOf(number);
        ASSERT_GE(index, 0) << number;
        EXPECT_TRUE(testhelp::ChooseItem(*page.Number, index)) << number;
    }
};

TEST_F(CodeTableTest, TheNumberBoxOffersTheFreeNumbersWithTheRecordsOwn)
{
    for (int32_t n : {1, 2, 4}) AddUbica(n, "U");
    auto* page = Put<TUbPanel>();
    EXPECT_EQ(page->CurrentRecNo, 1);  // the first line is shown
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    std::vector<std::string> offered = Lines(*page->Number);
    // Numbers run from 1 to 100 and three are taken: 100 - 3 = 97. This is an ASSERT because the
    // next check takes the first three entries and would run past the end of a shorter list.
    ASSERT_EQ(offered.size(), 97u);
    EXPECT_THAT(std::vector<std::string>(offered.begin(), offered.begin() + 3), ElementsAre("3", "5", "6"));
    EXPECT_EQ(offered.back(), "100");
    EXPECT_EQ(page->Number->Caption(), "3");

    page->ListBox->SetItemIndex(1);
    offered = Lines(*page->Number);
    EXPECT_THAT(std::vector<std::string>(offered.begin(), offered.begin() + 3), ElementsAre("2", "3", "5"));
    EXPECT_EQ(page->Number->Caption(), "2");
}

TEST_F(CodeTableTest, RenumberingMovesTheRecordAndFreesItsOldNumber)
{
    AddUbica(1, "Sótano");
    AddUbica(2, "Azotea");
    AddUbica(4, "Garaje");
    auto* page = Put<TUbPanel>();
    page->ListBox->SetItemIndex(1);
    // 5 is free, so saving is a move: key 2 disappears and 5 appears, leaving 1, 4, 5. The list
    // follows number order, which puts "Azotea" last.
    ChooseNumber(*page, "5");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EXPECT_THAT(Keys("UBICA"), ElementsAre(1, 4, 5));
    ASSERT_TRUE(SyncCatalog().Table("UBICA").Find(5));
    EXPECT_EQ(SyncCatalog().Table("UBICA").Rec<UB_RECORD>().Descripcion.Text(), "Azotea");
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Sótano", "Garaje", "Azotea"));
    EXPECT_EQ(page->GetNumero(), 5);
}

TEST_F(CodeTableTest, ALongDescriptionIsCutToItsField)
{
    const std::string typed = "Descripción de treinta letras.";
    ASSERT_EQ(typed.size(), 31u);  // 30 characters, one of two bytes
    struct Case {
        const char* name;
        std::function<TCodeTablePanel*()> make;
        const char* table;
        std::string stored;
    };
    // The expected texts are cut at 20, 10 and 15 characters. The seasons' text is given without
    // its last letter, which the comparison below adds.
    const Case cases[] = {
        {"locations", [this] { return Put<TUbPanel>(); }, "UBICA", "Descripción de trein"},
        {"seasons", [this] { return Put<TNtPanel>(); }, "TEMPORA", "Descripci"},
        {"discounts", [this] { return Put<TDePanel>(); }, "DESCUENT", "Descripción de "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCodeTablePanel* page = c.make();
        ChooseCommand(*page->PopupMenu, kTableCommandNew);
        Edit(*page, 2).SetText(typed);
        page->SaveRecord();
        ASSERT_EQ(page->LastSaveResult(), 0);
        TSyncTable& t = SyncCatalog().Table(c.table);
        // The table was empty before the save, so the new record took the lowest number, 1.
        ASSERT_TRUE(t.Find(1));
        // The three record types differ, so the text is read from the raw buffer at its byte
        // offset: 17 in DESCUENT, 13 in the other two.
        const char* text = reinterpret_cast<const char*>(t.Buffer() + (std::string(c.table) == "DESCUENT" ? 17 : 13));
        // "Descripción" cut to 10 characters ends in "ó", one byte in code page 850 but two in
        // UTF-8. Cutting the UTF-8 text at 10 bytes would split that letter.
        EXPECT_EQ(Cp850ToUtf8(text), c.stored + (std::string(c.table) == "TEMPORA" ? "ó" : ""));
    }
}

TEST_F(CodeTableTest, SavingASeasonKeepsItsShortNameAndAFullTableTakesNoNewOne)
{
    const char* names[][2] = {{"Normal", "Norm."}, {"Baja", "Baja"}, {"Alta", "Alta"}, {"Promoción", "Promo"}};
    for (int32_t n = 1; n <= 4; ++n) {
        TM_RECORD tm{};
        tm.Numero = n;
        ASSERT_TRUE(tm.Nombre.SetText(names[n - 1][0]));
        ASSERT_TRUE(tm.NombreCorto.SetText(names[n - 1][1]));
        Store("TEMPORA", tm);
    }
    auto* page = Put<TNtPanel>();
    // No command is needed first: the page opens on its first line, record 1. "Normalísima" has 11
    // characters and loses the last one.
    Edit(*page, 2).SetText("Normalísima");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    TSyncTable& t = SyncCatalog().Table("TEMPORA");
    ASSERT_TRUE(t.Find(1));
    EXPECT_EQ(t.Rec<TM_RECORD>().Nombre.Text(), "Normalísim");
    // The short name was not edited, so a save that rebuilt the record from the edited name alone
    // would lose it.
    EXPECT_EQ(t.Rec<TM_RECORD>().NombreCorto.Text(), "Norm.");

    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    // Records 1 to 4 use up every number of this table, so the box has nothing to offer and the
    // save must report kSinNumeroLibre.
    EXPECT_EQ(page->Number->Items().Count(), 0);
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), kSinNumeroLibre);
    EXPECT_THAT(Keys("TEMPORA"), ElementsAre(1, 2, 3, 4));
    // An empty number box must not end up as a record numbered 0.
    EXPECT_FALSE(t.Find(0));
}

TEST_F(CodeTableTest, TheListShowsAChangeOfTheSecondWorkstationWhenItsNoticeArrives)
{
    AddUbica(1, "Sótano");
    auto* page = Put<TUbPanel>();
    AddElsewhere(3, "Cocina");
    Settle();
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Sótano", "Cocina"));
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("UBICA");
    // Delete acts on the current record, so Find has to position the table first.
    ASSERT_TRUE(theirs.Find(1));
    ASSERT_EQ(theirs.Delete(), 0);
    Settle();
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Cocina"));
}

// Pins that a notice arriving while a record is edited rebuilds the list but keeps the edits.
TEST_F(CodeTableTest, ANoticeWhileEditingKeepsTheRecordAndTheEdits)
{
    AddUbica(2, "Sótano");
    auto* page = Put<TUbPanel>();
    Edit(*page, 2).SetText("Sótano nuevo");
    AddElsewhere(1, "Azotea");
    Settle();
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Azotea", "Sótano"));
    EXPECT_EQ(page->ListBox->ItemIndex(), 1);
    EXPECT_EQ(page->CurrentRecNo, 2);
    EXPECT_EQ(Edit(*page, 2).Text(), "Sótano nuevo");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    ASSERT_TRUE(SyncCatalog().Table("UBICA").Find(2));
    EXPECT_EQ(SyncCatalog().Table("UBICA").Rec<UB_RECORD>().Descripcion.Text(), "Sótano nuevo");
}

// Pins that a new record under a number another workstation took meanwhile is refused instead of
// replacing that workstation's record.
TEST_F(CodeTableTest, ANumberTakenElsewhereMeanwhileIsRefused)
{
    AddUbica(1, "Sótano");
    auto* page = Put<TUbPanel>();
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    EXPECT_EQ(page->Number->Caption(), "2");
    Edit(*page, 2).SetText("Mía");
    // The page chose 2 while it was free; the other workstation takes it before the save.
    AddElsewhere(2, "Suya");
    page->SaveRecord();  // whether this copy has had the notice yet or not
    // Any nonzero result will do, as the test does not fix which check refuses the number.
    EXPECT_NE(page->LastSaveResult(), 0);
    Settle();
    ASSERT_TRUE(SyncCatalog().Table("UBICA").Find(2));
    EXPECT_EQ(SyncCatalog().Table("UBICA").Rec<UB_RECORD>().Descripcion.Text(), "Suya");
    EXPECT_EQ(Edit(*page, 2).Text(), "Mía");  // the edits stay for another number
}

TEST_F(CodeTableTest, ATechniciansPasswordIsKeptOnlyAsAHash)
{
    auto* page = Put<TTnPanel>();
    TEdit& clave = Edit(*page, 3);
    EXPECT_TRUE(clave.Password());
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    Edit(*page, 2).SetText("Luis");
    clave.SetText("Llave-7");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    TSyncTable& t = SyncCatalog().Table("TECNICO");
    ASSERT_TRUE(t.Find(1));
    // The record's own password field stays empty. The password is checked through
    // CheckCredential, by kind of owner and number.
    EXPECT_EQ(t.Rec<TN_RECORD>().Clave.Text(), "");
    EXPECT_EQ(t.Rec<TN_RECORD>().Nombre.Text(), "Luis");
    EXPECT_TRUE(CheckCredential(CredentialOwner::Technician, 1, "Llave-7"));
    EXPECT_EQ(clave.Text(), "");  // never shown back

    Edit(*page, 2).SetText("Luis Pérez");  // an empty edit keeps the password
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_TRUE(CheckCredential(CredentialOwner::Technician, 1, "Llave-7"));

    // Credentials are looked up by number, so moving from 1 to 4 needs one under 4, and the page
    // has no plain text to make it from.
    ChooseNumber(*page, "4");  // moved without typing it again: refused
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), kClaveNecesaria);
    EXPECT_THAT(Keys("TECNICO"), ElementsAre(1));
    // The refused save left 4 chosen, so typing a password is enough for the second attempt to go
    // through.
    clave.SetText("Llave-8");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EXPECT_THAT(Keys("TECNICO"), ElementsAre(4));
    // The move must also remove the credential of the old number, or a later technician 1 would
    // start with a password already set.
    EXPECT_FALSE(HasCredential(CredentialOwner::Technician, 1));
    EXPECT_TRUE(CheckCredential(CredentialOwner::Technician, 4, "Llave-8"));

    page->ListBox->SetItemIndex(0);
    ChooseCommand(*page->PopupMenu, kTableCommandDelete);
    EXPECT_FALSE(HasCredential(CredentialOwner::Technician, 4));
}

TEST_F(CodeTableTest, ClientTypesAndDiscountsStoreTheirNumbers)
{
    auto* types = Put<TTlPanel>();
    ChooseCommand(*types->PopupMenu, kTableCommandNew);
    Edit(*types, 2).SetText("Empresa");
    types->SaveRecord();
    ASSERT_EQ(types->LastSaveResult(), 0);
    TSyncTable& tl = SyncCatalog().Table("TIPOCL");
    ASSERT_TRUE(tl.Find(1));
    // The braces make a temporary of the field, since EXPECT_EQ takes its arguments by reference.
    // No tariff was chosen, so 0 is stored.
    EXPECT_EQ(int32_t{tl.Rec<TP_RECORD>().Tarifa}, 0);
    EXPECT_EQ(tl.Rec<TP_RECORD>().Descripcion.Text(), "Empresa");

    auto* discounts = Put<TDePanel>();
    ChooseCommand(*discounts->PopupMenu, kTableCommandNew);
    Edit(*discounts, 2).SetText("7x6");
    // Rows 3 and 4 are the nights stayed and the nights charged: 7 and 6 for "7x6".
    dynamic_cast<TNEdit&>(*discounts->Field(3)).SetText("7");
    dynamic_cast<TNEdit&>(*discounts->Field(4)).SetText("6");
    discounts->SaveRecord();
    ASSERT_EQ(discounts->LastSaveResult(), 0);
    TSyncTable& ds = SyncCatalog().Table("DESCUENT");
    ASSERT_TRUE(ds.Find(1));
    EXPECT_EQ(int16_t{ds.Rec<DS_RECORD>().Noches}, 7);
    EXPECT_EQ(int16_t{ds.Rec<DS_RECORD>().NochesFacturadas}, 6);
    EXPECT_EQ(ds.Rec<DS_RECORD>().Descripcion.Text(), "7x6");
}

}  // namespace
