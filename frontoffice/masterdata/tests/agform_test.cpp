/*
 * Drives the agency form as an operator does, typing into fields and clicking buttons, and then
 * checks what reached the database. An agency lives in AGENCIA, and its summary in the shared
 * table AGTABLA, from which the name table AGNOMBRE and the name boxes follow; many tests check
 * that these agree after a save, a refusal or a failed write. Notices arrive on another thread, so
 * Settle has to run before a summary, a name table or the notice count is checked. The delete
 * fixture adds price records and answers the confirmation.
 */
#include "frontoffice/masterdata/agform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/agtablaentry.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/masterdata/agnombre.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/estadobox.h"
#include "frontoffice/testkit/fieldlength.h"
#include "frontoffice/testkit/identitycases.h"
#include "frontoffice/testkit/userinput.h"
#include "partnertest.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/types.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr int kOptUsarCupos = 54;
constexpr int kOptNIFObligatorio = 77;

class TAgFormTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        // A name list left from an earlier test would hide agencies stored by this one.
        DiscardAgNameList();
        FollowAgTabla(true);
        SyncCatalog().Table("AGTABLA").SetOnChange([this](int32_t) { ++notices_; });
    }
    void TearDown() override
    {
        // The form goes first, while the tables and the follower it may use are still there.
        form_.reset();
        FollowAgTabla(false);
        // The callback holds a pointer to this fixture and runs on the notice thread, so it is
        // removed before the fixture ends.
        SyncCatalog().Table("AGTABLA").SetOnChange({});
        // The modal handlers set by the tests capture the fixture or use things local to a test,
        // and must not be called afterwards.
        Application->OnModalForm = nullptr;
        Application->ProcessMessages();  // the follower's discards
        DiscardAgNameList();
        PartnerTest::TearDown();
    }

    // Each call builds a fresh form, so text typed into the previous one and its editing state are
    // gone, while the two event counters run on. The handlers are attached before the record is
    // set. Passing shown as false leaves the form unshown, for a test that shows it modally
    // itself.
    TAgForm& Open(const AG_RECORD& record, bool shown = true)
    {
        form_ = CreateUnique<TAgForm>(nullptr);
        form_->OnNumeroChanged = [this](TObject*) { ++numeroChanged_; };
        form_->OnNombreChanged = [this](TObject*) { ++nombreChanged_; };
        form_->SetAgRecord(record);
        if (!shown) return *form_;
        form_->Show();  // typed into and pressed as the user does
        testhelp::ProcessEvents();
        return *form_;
    }
    // An agency stored with its summary, as the form leaves it; the stored record.
    AG_RECORD AddAgency(AG_RECORD ag)
    {
        // A non-fatal check is used because the ASSERT macros cannot return from a function that
        // gives back a value.
        EXPECT_NE(Add(ag), 0);
        // The record is read back so that the caller and the summary get it as the database holds
        // it, with whatever storing it filled in.
        ag = StoredAgency(ag.Numero);
        Store("AGTABLA", AgTablaEntry(ag));
        Settle();
        return ag;
    }
    // Looks an agency up by number through the given workstation's cursors. When there is none,
    // the result is a zeroed record, so a Numero of 0 means "not stored" in the tests.
    static AG_RECORD StoredAgency(int16_t numero, TDbCatalog& cursors = DbCatalog())
    {
        TDbIndex& ix = cursors.Index("AGNUMERO");
        ix.Clear();
        ix.Rec<AG_RECORD>().Numero = numero;
        return ix.Find() ? ix.Rec<AG_RECORD>() : AG_RECORD{};
    }
    // Every notice applied and its callbacks run, then what they posted to the main thread.
    void Settle()
    {
        // Waiting comes first because the callbacks post work to the main thread; pumping messages
        // earlier could miss what they post.
        SyncCatalog().WaitForNotices();
        Application->ProcessMessages();
    }
    static bool InAgTabla(int32_t numero)
    {
        TSyncTable t;
        SyncCatalog().Table("AGTABLA").Clone(t);
        return t.Find(numero);
    }
    // A missing summary gives a zeroed record, whose empty name equals the empty name StoredAgency
    // gives for a missing agency. That lets a test compare the two without asking first whether
    // either exists.
    static AT_RECORD Summary(int32_t numero)
    {
        TSyncTable t;
        SyncCatalog().Table("AGTABLA").Clone(t);
        return t.Find(numero) ? t.Rec<AT_RECORD>() : AT_RECORD{};
    }
    // AGNOMBRE's names in table order.
    static std::vector<std::string> NameTable()
    {
        std::vector<std::string> names;
        TSyncTable t;
        SyncCatalog().Table("AGNOMBRE").Clone(t);
        for (bool ok = t.First(); ok; ok = t.Next()) names.push_back(t.Rec<AN_RECORD>().Nombre.Text());
        return names;
    }
    void SetContaux(const std::string& prefijo, int32_t digitos)
    {
        CX_RECORD cx{};
        cx.Numero = 1;
        ASSERT_TRUE(cx.PrefijoAgencias.SetText(prefijo));
        cx.DigitosCuenta = digitos;
        Store("CONTAUX", cx);
    }
    void SetOperationMask(int op, int32_t mask)
    {
        EN_RECORD rec{};
        // The whole record is read and written back so that the rights of the other operations
        // stay as they were.
        ASSERT_TRUE(ReadEntraRecord(rec));
        // Operations are numbered from 1 and the array from 0: operation 22 is element 21.
        rec.DerechosOperacion[op - 1] = mask;
        Store("ENTRA", rec);
    }
    // The field constants of Fields count from 1, hence the n - 1 here; those of CamposFiscales
    // and CamposContables are used as plain indexes.
    void Type(int n, const std::string& text) { Retype(*form_->Fields[static_cast<size_t>(n - 1)], text); }
    std::string Shown(int n) const { return form_->Fields[static_cast<size_t>(n - 1)]->Caption(); }
    TQCheckBox& CheckBox(int n) { return static_cast<TQCheckBox&>(*form_->Fields[static_cast<size_t>(n - 1)]); }
    void Accept() { testhelp::Click(*form_->ExitBar->AcceptButton()); }
    void Press(int button) { ClickOptionButton(*form_->Opciones, button); }
    // Finds the button by its caption from OptionButtons, so a button that was never created and
    // one that is hidden both count as not shown.
    bool ButtonShown(int n) const
    {
        for (TQButton* b : form_->Opciones->Buttons)
            if (b->Caption() == OptionButtons[static_cast<size_t>(n)] && b->Visible()) return true;
        return false;
    }
    // Counts the agency records, which shows up a second record under a number that a lookup by
    // number would not reveal.
    int32_t UsedAgencies() { return DbCatalog().File("AGENCIA").UsedRecs(); }

    std::unique_ptr<TAgForm> form_;
    int numeroChanged_ = 0, nombreChanged_ = 0;
    std::atomic<int> notices_ = 0;  // AGTABLA notices, counted on the notice thread
};

TEST_F(TAgFormTest, ANewAgencyGetsTheSmallestFreeNumber)
{
    Open(AG_RECORD{});
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 1);  // none stored
    EXPECT_FALSE(form_->NumeroEdit->ReadOnly());
    // The options act on a stored agency, and this one does not exist yet.
    EXPECT_FALSE(form_->Opciones->Enabled());
    // The gap at 4 tells the smallest free number from the highest plus one, which would be 6.
    for (int16_t n : {1, 2, 3, 5}) AddAgency(Agency(n, "Agencia " + std::to_string(n)));
    Open(AG_RECORD{});
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 4);
    Open(StoredAgency(5));
    EXPECT_TRUE(form_->NumeroEdit->ReadOnly());  // a stored agency keeps its number
}

TEST_F(TAgFormTest, ANewAgencysLedgerAccountIsThePrefixPaddedToTheConfiguredLength)
{
    // Just the summaries are stored, without agency records, so the proposed 17 comes from
    // AGTABLA.
    for (int16_t n = 1; n <= 16; ++n) Store("AGTABLA", AgTablaEntry(Agency(n, "Agencia " + std::to_string(n))));
    struct Case {
        int32_t digitos;
        const char* cuenta;
    };
    // With 8 digits, the prefix 430 and the number 17 take five places and three zeros go between
    // them: 43000017. A length of 0 asks for no padding and simply joins them: 43017.
    for (const Case& c : {Case{8, "43000017"}, Case{0, "43017"}}) {
        SCOPED_TRACE(c.digitos);
        SetContaux("430", c.digitos);
        Open(AG_RECORD{});
        EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 17);
        EXPECT_EQ(form_->CamposContables[TAgForm::kCuenta]->Caption(), c.cuenta);
    }
}

// Two workstations proposing the same number must never store two agencies under it.
TEST_F(TAgFormTest, ANumberTakenByAnotherWorkstationMeanwhileIsRefusedAndNothingIsWritten)
{
    Open(AG_RECORD{});
    ASSERT_EQ(form_->NumeroEdit->GetELongInt(), 1);
    Type(TAgForm::kNombre, "Nuestra");  // the number field left while 1 was free
    // The other workstation stores through its own catalog after this form has accepted the
    // number, so the clash can only be found while saving.
    ASSERT_NE(Add(Agency(1, "Ajena"), SecondWorkstation().DbCatalog()), 0);
    Accept();
    EXPECT_THAT(boxes_, ElementsAre("Número ya existe"));
    EXPECT_EQ(UsedAgencies(), 1);
    // The name shows that the refused save did not overwrite the other agency.
    EXPECT_EQ(StoredAgency(1).Nombre.Text(), "Ajena");
    Settle();
    EXPECT_EQ(notices_, 0);  // no summary written either
    EXPECT_TRUE(form_->Editing());

    boxes_.clear();  // another number goes through
    TypeField(*form_->NumeroEdit, "2");
    Accept();
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(StoredAgency(2).Nombre.Text(), "Nuestra");
    Settle();
    EXPECT_EQ(Summary(2).Nombre.Text(), "Nuestra");
    // Once saved, the form holds a stored agency: the number is locked and the next save has to
    // update it and not add a third record.
    EXPECT_TRUE(form_->NumeroEdit->ReadOnly());
    Type(TAgForm::kDireccion, "Calle Real 2");  // saved again: an update of the new agency
    Accept();
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(StoredAgency(2).Direccion.Text(), "Calle Real 2");
    EXPECT_EQ(UsedAgencies(), 2);
}

// The summary was written after the agency's commit with its result ignored: a refused summary
// left an agency that the name boxes and the bookings' summary never saw.
TEST_F(TAgFormTest, AFailureAtAnyWriteOfASaveLeavesTheAgencyAndItsSummaryAlike)
{
    AddAgency(Agency(3, "Bravo"));
    // Number 4 does not exist until a round succeeds, so each of its failed rounds tries an insert
    // again; number 3 is there from the start and is renamed.
    for (const int16_t numero : {int16_t{4}, int16_t{3}}) {  // a new agency, then a rename
        SCOPED_TRACE(numero);
        bool saved = false;
        // Each round lets one more write through before the failure. When n passes the number of
        // writes a save makes, the save succeeds and the loop ends; the bound of 10 keeps a save
        // that never succeeds from looping for ever.
        for (int n = 1; !saved && n < 10; ++n) {
            SCOPED_TRACE(n);
            const std::string before = StoredAgency(3).Nombre.Text();
            Open(numero == 3 ? StoredAgency(3) : AG_RECORD{});
            // A new agency would be offered 1, the smallest free number, so the number under test
            // is set here.
            form_->NumeroEdit->SetCaption(std::to_string(numero));
            Type(TAgForm::kNombre, "Zulu " + std::to_string(n));
            ClearMessages();
            FailNthWrite(n);
            Accept();
            // Failing is switched off before anything is checked, so that applying notices is not
            // affected by it.
            FailNthWrite(0);
            Settle();
            const AG_RECORD stored = StoredAgency(numero);
            // Either both records exist or neither does.
            EXPECT_EQ(stored.Numero != 0, InAgTabla(numero));
            EXPECT_EQ(stored.Nombre.Text(), Summary(numero).Nombre.Text());
            // The round number is part of the name, so a name left by an earlier round cannot pass
            // for this one's save.
            saved = stored.Nombre.Text() == "Zulu " + std::to_string(n);
            if (!saved) { EXPECT_THAT(Messages(), Not(IsEmpty())); }
            // Whatever happens to agency 4, the one already stored must keep its name.
            if (numero == 4) { EXPECT_EQ(StoredAgency(3).Nombre.Text(), before); }
        }
        EXPECT_TRUE(saved);
    }
}

TEST_F(TAgFormTest, AnAddressChangeSendsNoSummaryAndFiresNoEvent)
{
    AddAgency(Agency(3, "Bravo"));
    // Storing the agency in AddAgency sent a notice of its own, which must not count here.
    notices_ = 0;
    Open(StoredAgency(3));
    Type(TAgForm::kDireccion, "Calle Nueva 5");
    form_->NumeroEdit->SetCaption("9");  // a stored agency keeps its number whatever the field holds
    Accept();
    Settle();
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(StoredAgency(3).Direccion.Text(), "Calle Nueva 5");
    EXPECT_EQ(UsedAgencies(), 1);
    // The field is put back to the stored number after the save, not left at the 9.
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 3);
    EXPECT_EQ(notices_, 0);
    // Neither counter can go below 0, so a sum of 0 means that neither event fired.
    EXPECT_EQ(numeroChanged_ + nombreChanged_, 0);
    EXPECT_FALSE(form_->Editing());
}

TEST_F(TAgFormTest, ARenameReachesTheSummaryTheNameTableAndTheNextNameBox)
{
    AddAgency(Agency(1, "Atlas"));
    AddAgency(Agency(2, "Bravo"));
    EXPECT_THAT(NameTable(), ElementsAre("Atlas", "Bravo"));
    // With a list already built, the test can tell a renewed list from one built for the first
    // time after the rename.
    const auto before = CreateUnique<TAgNameBox>(nullptr);  // the list exists before the rename
    AG_RECORD target{};
    Open(StoredAgency(1));
    // The form copies the saved record to RecordTarget, which is how the code that opened it
    // learns the new name and stamp.
    form_->RecordTarget = &target;
    Type(TAgForm::kNombre, "Zeta Viajes");
    Accept();
    Settle();
    EXPECT_EQ(nombreChanged_, 1);
    EXPECT_EQ(numeroChanged_, 0);
    EXPECT_EQ(Summary(1).Nombre.Text(), "Zeta Viajes");
    EXPECT_EQ(target.Nombre.Text(), "Zeta Viajes");
    EXPECT_NE(+target.Sello, 0.0);
    // The rename also moves the agency: "Atlas" stood before "Bravo" and "Zeta Viajes" comes after
    // it.
    EXPECT_THAT(NameTable(), ElementsAre("Bravo", "Zeta Viajes"));
    auto after = CreateUnique<TAgNameBox>(nullptr);
    EXPECT_EQ(after->Items().Items(), (std::vector<std::string>{"Bravo", "Zeta Viajes"}));
    after->SetAgencia(1);
    EXPECT_EQ(after->Items().Strings(after->ItemIndex()), "Zeta Viajes");
}

// The name table must follow agencies another workstation stores too.
TEST_F(TAgFormTest, TheNameTableFollowsAnotherWorkstationsSummary)
{
    AddAgency(Agency(1, "Atlas"));
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("AGTABLA");
    // The name table holds the part before " - ", so "Delta - Madrid" appears in it as "Delta".
    theirs.Rec<AT_RECORD>() = AgTablaEntry(Agency(2, "Delta - Madrid"));
    // This Add gives 0 on success, the reverse of the fixture's Add, where 0 means failure.
    ASSERT_EQ(theirs.Add(), 0);
    Settle();
    EXPECT_THAT(NameTable(), ElementsAre("Atlas", "Delta"));
}

TEST_F(TAgFormTest, AnInactiveAgencyLosesItsAllotmentAndItsAllotmentButtons)
{
    SetGendat({kOptUsarCupos});
    AG_RECORD ag = Agency(4, "Cupos SA");
    ag.Cupo = 1;
    Open(AddAgency(ag));
    // Buttons 6 and 9 need both the allotment option and an agency with allotment.
    EXPECT_TRUE(ButtonShown(6));
    EXPECT_TRUE(ButtonShown(9));
    EXPECT_TRUE(form_->Cupo->Enabled());
    // State 3 makes the agency inactive. The test never touches the allotment box, so the 0 stored
    // below comes from the save itself.
    form_->Estado->SetEstado(3);
    Type(TAgForm::kTelefono, "910000000");
    Accept();
    Settle();
    EXPECT_THAT(Messages(), IsEmpty());
    const AG_RECORD stored = StoredAgency(4);
    EXPECT_EQ(+stored.EstadoCuenta, 3);
    EXPECT_EQ(+stored.Cupo, 0);
    EXPECT_EQ(+Summary(4).EstadoCuenta, 3);
    EXPECT_FALSE(form_->Cupo->Checked());
    EXPECT_FALSE(ButtonShown(6));
    EXPECT_FALSE(ButtonShown(9));
    EXPECT_FALSE(form_->Cupo->Enabled());  // outside debug mode
}

TEST_F(TAgFormTest, AnAgencyWithInvoicesKeepsItsTypeAndVatFlag)
{
    AG_RECORD ag = Agency(6, "Facturada");
    ag.PrecioModo = 3;
    AddAgency(ag);
    FA_RECORD fa = Invoice(1, 'A', Day(14, 12, 2026), 1000);
    // One invoice that names the agency is enough to lock its type and VAT flag.
    fa.Agencia = 6;
    ASSERT_NE(Add(fa), 0);
    Open(StoredAgency(6));
    EXPECT_TRUE(form_->Facturada);
    EXPECT_TRUE(form_->Tipo->ReadOnly());
    EXPECT_FALSE(form_->IvaIncluido->Enabled());
    EXPECT_EQ(form_->Tipo->GetCode(), 3);
    // An agency without invoices shows that the lock depends on them and not on the form.
    Open(AddAgency(Agency(7, "Sin facturas")));
    EXPECT_FALSE(form_->Tipo->ReadOnly());
    EXPECT_TRUE(form_->IvaIncluido->Enabled());
}

TEST_F(TAgFormTest, WithTheTaxIdOptionOnlyAnAgencyWithVatIncludedSavesWithoutTaxId)
{
    SetGendat({kOptNIFObligatorio});
    struct Case {
        bool iva;
        std::vector<std::string> boxes;
        const char* cif;
    };
    // The refused case comes first and must leave the stored B12345678 in place; the second saves
    // the empty tax id and so ends with none.
    const Case cases[] = {{false, {"NIF obligatorio"}, "B12345678"}, {true, {}, ""}};
    Open(AddAgency(Agency(8, "Fiscal")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iva);
        boxes_.clear();
        Open(StoredAgency(8));
        // Each round opens the stored agency again and empties its tax id, so what was typed in
        // the refused round plays no part in the next.
        form_->CamposFiscales[TAgForm::kCif]->SetCaption("");
        form_->IvaIncluido->SetChecked(c.iva);
        Accept();
        EXPECT_EQ(boxes_, c.boxes);
        EXPECT_EQ(StoredAgency(8).Cif.Text(), c.cif);
    }
    Settle();  // the summary follows the change notice
    EXPECT_EQ(Summary(8).Cif.Text(), "");
}

TEST_F(TAgFormTest, WithoutTheirRightsTheStateAndTheAccountingGroupsAreReadOnly)
{
    AddAgency(Agency(9, "Derechos"));
    Open(StoredAgency(9));
    EXPECT_FALSE(form_->Estado->ReadOnly());
    EXPECT_FALSE(form_->Contables->ReadOnly());
    // Operation 22 governs the state and operation 23 the accounting and fiscal groups. Each
    // change of a mask is followed by a new Open, so that the form is built under the new rights.
    SetOperationMask(22, kDerechoContabilidad);
    Open(StoredAgency(9));
    EXPECT_TRUE(form_->Estado->ReadOnly());
    EXPECT_FALSE(form_->Contables->ReadOnly());
    EXPECT_FALSE(form_->Fiscales->ReadOnly());
    EXPECT_EQ(form_->Fiscales->Caption(), "Datos fiscales");
    // "Siempre" without an identified operator: the hotel's own data can be entered.
    SetOperationMask(23, kDerechoSiempre);
    Open(StoredAgency(9));
    EXPECT_FALSE(form_->Fiscales->ReadOnly());
    // The inner edit is checked as well as its group, because the group's flag alone does not show
    // that the field takes typing.
    EXPECT_FALSE(dynamic_cast<TEdit&>(*form_->CamposFiscales[TAgForm::kNombreFiscal]).ReadOnly());
    SetOperationMask(22, kDerechoNunca);
    SetOperationMask(23, kDerechoContabilidad);
    Open(StoredAgency(9));
    EXPECT_FALSE(form_->Estado->ReadOnly());
    EXPECT_TRUE(form_->Contables->ReadOnly());
    EXPECT_TRUE(form_->Fiscales->ReadOnly());
    EXPECT_TRUE(dynamic_cast<TEdit&>(*form_->CamposFiscales[TAgForm::kNombreFiscal]).ReadOnly());
    EXPECT_EQ(form_->Fiscales->Caption(), "Datos fiscales (solo lectura)");  // it looks read-only too
    EXPECT_EQ(form_->Contables->Caption(), "Datos contables (solo lectura)");
    // A read-only field is told apart by its colour too, compared here with that of the general
    // data group.
    EXPECT_NE(form_->CamposFiscales[TAgForm::kNombreFiscal]->Color(), form_->Datos->Color());
    // A save without the right keeps the stored accounting data whatever the fields hold.
    form_->CamposContables[TAgForm::kCuenta]->SetCaption("43099999");
    Type(TAgForm::kDireccion, "Otra 1");
    Accept();
    EXPECT_EQ(StoredAgency(9).Cuenta.Text(), "");
    EXPECT_EQ(StoredAgency(9).Direccion.Text(), "Otra 1");
}

class TAgFormDeleteTest : public TAgFormTest {
protected:
    void SetUp() override
    {
        TAgFormTest::SetUp();
        AddAgency(Agency(1, "Atlas"));
        AddAgency(Agency(2, "Bravo"));
        // Agency 2 gets two price periods, each with a price record and a detail record under the
        // same closing date.
        for (uint16_t hasta : {Day(31, 12, 2026), Day(31, 3, 2027)}) {
            PrRecord pr{};
            pr.Estado = ' ';
            pr.Tipo = 'A';
            pr.Numero = 2;
            pr.Hasta = hasta;
            TDbIndex& ix = DbCatalog().Index("PRAGFE");
            ix.Rec<PrRecord>() = pr;
            ASSERT_TRUE(ix.Add());
            PdRecord pd{};
            pd.Estado = ' ';
            pd.Tipo = 'A';
            pd.Numero = 2;
            pd.Hasta = hasta;
            pd.Segmento = 'G';
            TDbIndex& dx = DbCatalog().Index("PDAGFE");
            dx.Rec<PdRecord>() = pd;
            ASSERT_TRUE(dx.Add());
        }
        PrRecord other{};  // another agency's period stays
        other.Estado = ' ';
        other.Tipo = 'A';
        other.Numero = 3;
        other.Hasta = Day(31, 12, 2026);
        // With this one PRECIOS starts at 3 records and PRDETALL at 2, the numbers the delete
        // tests count from.
        DbCatalog().Index("PRAGFE").Rec<PrRecord>() = other;
        ASSERT_TRUE(DbCatalog().Index("PRAGFE").Add());
        // Answers yes to each modal form and counts it, so a refusal can be shown to come before
        // the question.
        Application->OnModalForm = [this](TForm& f) {
            ++confirmations_;
            f.SetModalResult(mrYes);
        };
    }
    static int32_t Used(const char* file) { return DbCatalog().File(file).UsedRecs(); }
    int confirmations_ = 0;
};

TEST_F(TAgFormDeleteTest, AnAgencyWithInvoicesAndBookingsIsRefusedForItsInvoices)
{
    EG_RECORD eg = Booking(1001, Day(20, 12, 2026));
    eg.Agencia = 2;
    ASSERT_NE(Add(eg), 0);
    Open(StoredAgency(2));
    Press(7);
    // With a booking and no invoice, the booking is the reason given.
    EXPECT_THAT(boxes_, ElementsAre("Agencia tiene redodids"));
    FA_RECORD fa = Invoice(1, 'A', Day(14, 12, 2026), 1000);
    fa.Agencia = 2;
    ASSERT_NE(Add(fa), 0);
    boxes_.clear();
    Press(7);
    // With both present the invoices are named, so they are looked at before the bookings.
    EXPECT_THAT(boxes_, ElementsAre("Agencia tiene facturas"));
    // Both refusals came without asking the operator to confirm anything.
    EXPECT_EQ(confirmations_, 0);
    EXPECT_EQ(Used("AGENCIA"), 2);
}

TEST_F(TAgFormDeleteTest, AConfirmedDeleteRemovesTheAgencyItsSummaryItsNameAndItsPrices)
{
    // An open name box makes the deletion reach a list that is already in use, not just one built
    // later.
    const auto box = CreateUnique<TAgNameBox>(nullptr);  // the list exists before
    ASSERT_TRUE(AgNameListExists());
    Open(StoredAgency(2));
    Press(7);
    Settle();
    EXPECT_EQ(confirmations_, 1);
    EXPECT_THAT(Messages(), IsEmpty());
    // A Numero of 0 is what StoredAgency gives when the lookup finds nothing.
    EXPECT_EQ(+StoredAgency(2).Numero, 0);
    EXPECT_FALSE(InAgTabla(2));
    EXPECT_THAT(NameTable(), ElementsAre("Atlas"));
    // The list was discarded; the open box took it again as it now is.
    EXPECT_THAT(box->Items().Items(), ElementsAre("Atlas"));
    EXPECT_THAT(AgNameList().Nombres, ElementsAre("Atlas"));
    // Of the three price records, the two of agency 2 went.
    EXPECT_EQ(Used("PRECIOS"), 1);  // the other agency's
    EXPECT_EQ(Used("PRDETALL"), 0);
    // A deletion is reported through the form's events as well, and the two counters together
    // reach 2.
    EXPECT_EQ(numeroChanged_ + nombreChanged_, 2);
}

// The deletion is one write: a failure in its middle must leave the agency, its summary, its name
// and every price record in place.
TEST_F(TAgFormDeleteTest, AFailureInTheMiddleOfTheDeleteLeavesEverythingInPlace)
{
    Open(StoredAgency(2));
    // The first write succeeds before the second fails, so the test passes only if that first one
    // is undone as well.
    FailNthWrite(2);  // the first price period's delete
    Press(7);
    FailNthWrite(0);
    Settle();
    EXPECT_THAT(Messages(), Not(IsEmpty()));
    EXPECT_EQ(StoredAgency(2).Nombre.Text(), "Bravo");
    EXPECT_TRUE(InAgTabla(2));
    EXPECT_THAT(NameTable(), ElementsAre("Atlas", "Bravo"));
    // All three price records and both details are still there, as SetUp left them.
    EXPECT_EQ(Used("PRECIOS"), 3);
    EXPECT_EQ(Used("PRDETALL"), 2);
    // No event may tell the opener of a deletion that did not happen.
    EXPECT_EQ(numeroChanged_ + nombreChanged_, 0);
}

// A save over a change from another workstation must show theirs and leave the summary alone.
TEST_F(TAgFormTest, ASaveOverAnotherWorkstationsChangeKeepsTheTypingAndCancelShowsTheirRecord)
{
    AddAgency(Agency(5, "Acme"));
    notices_ = 0;
    // The form takes its copy before the other workstation writes, which makes that copy out of
    // date by the time it is saved.
    Open(StoredAgency(5));
    TDbCatalog& other = SecondWorkstation().DbCatalog();
    AG_RECORD theirs = StoredAgency(5, other);
    // The other side changes the telephone and the form the name. The save is refused although the
    // two do not touch the same field.
    theirs.Telefono.SetTextCut("999999999");
    TDbIndex& ix = other.Index("AGNUMERO");
    ix.Rec<AG_RECORD>() = theirs;
    ASSERT_TRUE(ix.Update());
    Type(TAgForm::kNombre, "Acme Nueva");
    Accept();
    Settle();
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
    // What was typed stays on screen after the refusal, and it goes only when the operator
    // cancels.
    EXPECT_EQ(Shown(TAgForm::kNombre), "Acme Nueva");
    EXPECT_TRUE(form_->Editing());
    // Cancelling reads the stored record again, so the other workstation's telephone appears and
    // not the one loaded at the start.
    testhelp::Click(*form_->ExitBar->CancelButton());
    EXPECT_EQ(Shown(TAgForm::kTelefono), "999999999");
    EXPECT_EQ(Shown(TAgForm::kNombre), "Acme");
    EXPECT_EQ(notices_, 0);
    EXPECT_EQ(nombreChanged_, 0);
    EXPECT_FALSE(form_->Editing());
}

TEST_F(TAgFormTest, OwnAgencyAndInternalUseFollowEachOther)
{
    SetGendat({94, 114});  // several own agencies, internal use
    Open(AddAgency(Agency(2, "Propia")));
    // Internal use is offered only for an own agency, and this one is not one yet.
    EXPECT_FALSE(form_->UsoInterno->Visible());
    testhelp::Click(*form_->Propia);
    EXPECT_TRUE(form_->UsoInterno->Visible());
    testhelp::Click(*form_->UsoInterno);
    Accept();
    Settle();
    // Both boxes share the one field Propia, which holds 3 when own agency and internal use are
    // ticked.
    EXPECT_EQ(+StoredAgency(2).Propia, 3);
    EXPECT_EQ(+Summary(2).Propia, 3);
    testhelp::Click(*form_->Propia);
    EXPECT_FALSE(form_->UsoInterno->Visible());
    // Unticking own agency also clears the hidden box; otherwise the save below could not store 0.
    EXPECT_FALSE(form_->UsoInterno->Checked());
    Accept();
    EXPECT_EQ(+StoredAgency(2).Propia, 0);
}

TEST_F(TAgFormTest, WithTheAccountOptionTheAccountMustHaveTheConfiguredLength)
{
    SetGendat({79});  // "Cuenta obligatoria en agencias"
    // The required length is 6, so "43001" with its five digits is refused and "430005" fits.
    SetContaux("430", 6);
    Open(AddAgency(Agency(5, "Cuentas")));
    auto& cuenta = *form_->CamposContables[TAgForm::kCuenta];
    struct Case {
        const char* cuenta;
        const char* refusal;
    };
    const Case cases[] = {
        {"43001", "Cuenta tiene que tener 6 digitos"}, {"", "Cuenta contable obligatoria"}, {"430005", nullptr}};
    // The cases run in one form on purpose: a refusal leaves it editing and the next account is
    // set in the same field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cuenta);
        boxes_.clear();
        cuenta.SetCaption(c.cuenta);
        Accept();
        if (c.refusal) {
            EXPECT_THAT(boxes_, ElementsAre(c.refusal));
            EXPECT_TRUE(form_->Editing());
        } else {
            EXPECT_THAT(boxes_, IsEmpty());
        }
    }
    EXPECT_EQ(StoredAgency(5).Cuenta.Text(), "430005");
    Settle();
    EXPECT_EQ(Summary(5).Cuenta.Text(), "430005");
}

TEST_F(TAgFormTest, TheOptionButtonsGoToTheOpenerExceptDeleteAndNotes)
{
    AG_RECORD ag = Agency(2, "Botones");
    ag.Cupo = 1;
    Open(AddAgency(ag), false);  // shown below, as a list opens it to choose
    std::vector<int> pressed;
    // The sender is the form itself, and Button says which option was pressed.
    form_->OnButton = [&](TObject* sender) { pressed.push_back(static_cast<TAgForm*>(sender)->Button); };
    // Button 7, delete, and button 60, notes, are left out because the form handles them itself.
    for (int n : {1, 2, 3, 4, 5, 6, 8, 9}) Press(n);
    EXPECT_EQ(pressed, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9}));
    EXPECT_FALSE(ButtonShown(60));  // without "Memo en agencias"
    EXPECT_TRUE(form_->Opciones->Visible());
    const int wide = form_->ClientWidth();
    form_->Choosing = true;  // opened by a list to choose: no options once shown
    // Closes the form as soon as it is shown, so ShowModal returns and the layout can be checked.
    Application->OnModalForm = [](TForm& f) { f.Close(); };
    form_->ShowModal();
    EXPECT_FALSE(form_->Opciones->Visible());
    // Hiding the options also gives back the room they took up.
    EXPECT_LT(form_->ClientWidth(), wide);
}

TEST_F(TAgFormTest, NotesAreSavedWithTheAgencyAndReachTheTarget)
{
    SetGendat({100});  // "Memo en agencias"
    Open(AddAgency(Agency(2, "Notas")));
    AG_RECORD target{};
    form_->RecordTarget = &target;
    ASSERT_TRUE(ButtonShown(60));
    // Stands for the operator in the notes window: adds a line, accepts it and closes. The
    // reference cast throws if some other form opens instead.
    Application->OnModalForm = [](TForm& f) {
        auto& notes = dynamic_cast<TMemoForm&>(f);
        notes.MemoPanel->Memo->Lines().Add("Pago a 30 días");
        testhelp::Click(*notes.ExitBar->AcceptButton());
        f.Close();
    };
    Press(60);
    EXPECT_THAT(Messages(), IsEmpty());
    // The agency record refers to its note through Memo, and 0 means it has none.
    EXPECT_NE(+StoredAgency(2).Memo, 0);
    // The target is brought up to date by saving the note alone, before the agency form has been
    // accepted.
    EXPECT_EQ(+target.Memo, +StoredAgency(2).Memo);
    Type(TAgForm::kDireccion, "Calle 1");  // a later save carries the stored note's stamp
    Accept();
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(StoredAgency(2).Direccion.Text(), "Calle 1");
}

TEST_F(TAgFormTest, RowsFollowTheOptionsAndTheFieldWidthsTheRecord)
{
    Open(AddAgency(Agency(2, "Filas")));
    EXPECT_FALSE(form_->Cupo->Visible());
    EXPECT_FALSE(form_->Propia->Visible());
    EXPECT_FALSE(form_->ListasButton->Visible());
    // The general and the fiscal province have different lengths in the record, 20 and 25, so each
    // edit takes its own limit.
    EXPECT_EQ(dynamic_cast<TEdit&>(*form_->Fields[TAgForm::kProvincia - 1]).MaxLength(), 20);
    EXPECT_EQ(dynamic_cast<TEdit&>(*form_->CamposFiscales[TAgForm::kProvinciaFiscal]).MaxLength(), 25);
    EXPECT_EQ(form_->Fields[TAgForm::kEstado - 1]->Bottom(), form_->NumeroEdit->Bottom());  // "-Estado" beside
    // Heights count upwards from the bottom, so the group placed higher has the larger values.
    EXPECT_GT(form_->Datos->Bottom(), form_->Contables->Top());                             // general data on top
    EXPECT_GT(form_->Contables->Bottom(), form_->Fiscales->Top());
    EXPECT_EQ(form_->Contables->Width(), form_->Datos->Width());
    EXPECT_EQ(form_->Fiscales->Width(), form_->Datos->Width());
    SetGendat({kOptUsarCupos, 94, 64});  // allotments, own agencies, mailing lists
    // The options are read when a form is opened, so the agency is opened again to show the new
    // rows.
    Open(StoredAgency(2));
    EXPECT_TRUE(form_->Cupo->Visible());
    EXPECT_TRUE(form_->Propia->Visible());
    EXPECT_TRUE(form_->ListasButton->Visible());
    // Internal use stays hidden because its own option, 114, is not among those set.
    EXPECT_FALSE(form_->UsoInterno->Visible());
}

}  // namespace

namespace {

// What the agency form refuses where it is typed: nothing stored, the form still editing; a valid
// or a foreign tax id is stored.
TEST_F(TAgFormTest, ANamelessAgencyAWrongTaxIdOrAnAccountWithLettersIsRefused)
{
    AG_RECORD ag = Agency(3, "Bravo");
    // The stored tax id is a valid one. For 1234567 the 2, 4 and 6 add up to 12 and the doubled 1,
    // 3, 5 and 7 give 2, 6, 1 and 5, in all 26, so the control digit is 4.
    ASSERT_TRUE(ag.Cif.SetText("B12345674"));
    AddAgency(ag);
    struct Case {
        const char* name;
        const char* cif;
        const char* cuenta;
        const char* refusal;  // nullptr: stored
        // Which account field gets the text; cases that leave it out use the main account.
        int cuentaCampo = TAgForm::kCuenta;
    };
    // In the personal numbers the letter follows from the remainder by 23: 12345678 leaves 14,
    // which asks for Z and not A, and X1234567 leaves 19, which asks for L. The refused cases come
    // before the stored ones, so the agency is still "Bravo" while they run.
    const Case cases[] = {
        {"", "B12345674", "", "Falta el nombre"},
        {"   ", "B12345674", "", "Falta el nombre"},
        {"Bravo", "B12345675", "", "El N.I.F. B12345675 no es válido: su carácter de control no corresponde"},
        {"Bravo", "12345678A", "", "El N.I.F. 12345678A no es válido: su carácter de control no corresponde"},
        {"Bravo", "X1234567A", "", "El N.I.F. X1234567A no es válido: su carácter de control no corresponde"},
        {"Bravo", "B12345674", "70A0000", "Cuenta contable sólo admite cifras: 70A0000"},
        {"Bravo", "B12345674", "4380-01", "Cuenta contable sólo admite cifras: 4380-01", TAgForm::kCuentaPrepago},
        {"Bravo", "B12345674", "62 30000", "Cuenta contable sólo admite cifras: 62 30000", TAgForm::kCuentaComision},
        {"Bravo Viajes", "X1234567L", "7000000", nullptr},
        {"Bravo Tours", "FR40303265045", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.cif + " " + c.cuenta);
        boxes_.clear();
        // Read anew in each round, because the accepted cases at the end do change the stored
        // agency.
        const AG_RECORD before = StoredAgency(3);
        Open(before);
        Type(TAgForm::kNombre, c.name);
        Retype(*form_->CamposFiscales[TAgForm::kCif], c.cif);
        Retype(*form_->CamposContables[static_cast<size_t>(c.cuentaCampo)], c.cuenta);
        Accept();
        Settle();
        const AG_RECORD after = StoredAgency(3);
        if (c.refusal) {
            EXPECT_THAT(boxes_, ElementsAre(c.refusal));
            EXPECT_TRUE(form_->Editing());
            // Compares the whole record byte by byte, so a refusal that changed any field at all
            // would be noticed.
            EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
        } else {
            EXPECT_THAT(boxes_, IsEmpty());
            EXPECT_EQ(after.Nombre.Text(), c.name);
            EXPECT_EQ(after.Cif.Text(), c.cif);
            // The last case also empties an account: the one before it had stored 7000000.
            EXPECT_EQ(after.Cuenta.Text(), c.cuenta);
        }
    }
}

}  // namespace

namespace {

// The agency's tax id in every spelling typed: a right Spanish one stored normalised, a foreign
// one as typed, a wrong one refused with its reason and nothing stored.
TEST_F(TAgFormTest, TheTaxIdIsStoredNormalisedOrRefusedWithItsReason)
{
    AddAgency(Agency(3, "Bravo"));
    ExpectIdentityCases(
        kTaxIds, boxes_,
        [this](const std::string& typed) {
            // Each spelling starts from a freshly opened form, so one left editing after a refusal
            // does not affect the next.
            Open(StoredAgency(3));
            Retype(*form_->CamposFiscales[TAgForm::kCif], typed);
        },
        [this] {
            Accept();
            Settle();
        },
        [] { return StoredAgency(3).Cif.Text(); });
}

}  // namespace

namespace {

TEST_F(TAgFormTest, EveryTextFieldStopsAtWhatItStores)
{
    AddAgency(Agency(3, "Bravo"));
    // The first function opens a form on the stored agency and the second saves it.
    ExpectTextFieldsStopAtTheirLength([this]() -> TControl& { return Open(StoredAgency(3)); },
                                      [this] {
                                          Accept();
                                          Settle();
                                          // Texts cut to their field's length must be accepted
                                          // without a message.
                                          EXPECT_THAT(boxes_, IsEmpty());
                                      });
}

// Ctrl+A then typing replaces the tax id: the old text is not kept in front of the new one.
TEST_F(TAgFormTest, CtrlAThenTypingReplacesAFieldsText)
{
    AG_RECORD ag = Agency(3, "Bravo");
    // The wrong control digit is put straight into the record, which the form would not accept. If
    // the old text stayed in front of the new, the save would be refused.
    ASSERT_TRUE(ag.Cif.SetText("B12345675"));
    AddAgency(ag);
    Open(StoredAgency(3));
    TypeOverWithCtrlA(*form_->CamposFiscales[TAgForm::kCif], "B12345674");
    // The name is typed over in the same way, so the behaviour is checked on a general field as
    // well as a fiscal one.
    TypeOverWithCtrlA(*form_->Fields[TAgForm::kNombre - 1], "Bravo Viajes");
    Accept();
    Settle();
    EXPECT_EQ(StoredAgency(3).Cif.Text(), "B12345674");
    EXPECT_EQ(StoredAgency(3).Nombre.Text(), "Bravo Viajes");
}

}  // namespace
