/*
 * Drives the company form as an operator would, typing into its fields and pressing its buttons,
 * and then compares three things: the message boxes raised, the state of the form and the record
 * in the EMPRESA file. Open puts a record into a new form, Type fills a field, and Accept or
 * Cancel ends the edit. A refused save of a stored company leaves the form editing with the typed
 * text, and Cancel goes back to what is stored. Other tests cover numbering, ledger accounts,
 * notes, deletion, and writes that fail or compete with a second workstation.
 */
#include "frontoffice/masterdata/emform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/mailing.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/estadobox.h"
#include "frontoffice/masterdata/listascorreo.h"
#include "frontoffice/masterdata/tarjetapanel.h"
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

// Option numbers handed to SetGendat by the tests that need the behaviour; the other tests run
// without them.
constexpr int kOptCuentaObligatoria = 80;
constexpr int kOptMemoEnEmpresas = 99;
constexpr int kOptListasDeCorreo = 64;
constexpr int kOptNIFEmpresas = 78;

// Owns the form under test and counts its three change events. The counters run on from one Open
// to the next, so a test that opens several forms either resets them or checks the total.
class TEmFormTest : public PartnerTest {
protected:
    // The form goes before the base class tears down what it was working on, and the modal handler
    // goes because it may capture locals of the test by reference.
    void TearDown() override
    {
        form_.reset();
        Application->OnModalForm = nullptr;
        PartnerTest::TearDown();
    }

    // Replaces any form opened before, so references to the earlier form or its fields are dead
    // after this call. The events are connected before the record is loaded, so one fired by
    // loading would be counted too.
    TEmForm& Open(const EM_RECORD& record)
    {
        form_ = CreateUnique<TEmForm>(nullptr);
        form_->OnNumeroChanged = [this](TObject*) { ++numeroChanged_; };
        form_->OnNombreChanged = [this](TObject*) { ++nombreChanged_; };
        form_->OnCifChanged = [this](TObject*) { ++cifChanged_; };
        form_->SetEmRecord(record);
        form_->Show();  // typed into and pressed as the user does
        testhelp::ProcessEvents();
        return *form_;
    }
    // Field n of the form (1-based), typed into as the operator does.
    void Type(int n, const std::string& text) { Retype(*form_->Fields[static_cast<size_t>(n - 1)], text); }
    // The text on screen, which during an edit differs from the stored record; use StoredCompany
    // for the latter. Fields are counted from 1, as in Type.
    std::string Shown(int n) const { return form_->Fields[static_cast<size_t>(n - 1)]->Caption(); }
    void Accept() { testhelp::Click(*form_->ExitBar->AcceptButton()); }
    void Cancel() { testhelp::Click(*form_->ExitBar->CancelButton()); }
    // Writes the accounting settings under number 1. It must run before Open in tests of a new
    // company, whose proposed account is built from this prefix and length.
    void SetContaux(const std::string& prefijo, int32_t digitos)
    {
        CX_RECORD cx{};
        cx.Numero = 1;
        ASSERT_TRUE(cx.PrefijoEmpresas.SetText(prefijo));
        cx.DigitosCuenta = digitos;
        Store("CONTAUX", cx);
    }
    // Counts the records in use, which tells an update from an added second record.
    int32_t UsedCompanies() { return DbCatalog().File("EMPRESA").UsedRecs(); }

    std::unique_ptr<TEmForm> form_;
    int numeroChanged_ = 0, nombreChanged_ = 0, cifChanged_ = 0;
};

TEST_F(TEmFormTest, CancellingAnEditRestoresTheStoredValuesAndTheOptions)
{
    Open(AddCompany(Company(5, "Acme")));
    EXPECT_TRUE(form_->Opciones->Enabled());
    EXPECT_FALSE(form_->Editing());
    Type(3, "Otra");
    EXPECT_TRUE(form_->Editing());
    EXPECT_FALSE(form_->Opciones->Enabled());
    Cancel();
    EXPECT_EQ(Shown(3), "Acme");
    EXPECT_FALSE(form_->Editing());
    EXPECT_TRUE(form_->Opciones->Enabled());
    // Shown values alone would not prove that the edit never reached the file.
    EXPECT_EQ(StoredCompany(5).Nombre.Text(), "Acme");
}

TEST_F(TEmFormTest, ANumberAnotherCompanyHoldsIsRefusedOnLeavingTheField)
{
    AddCompany(Company(6, "Beta"));
    Open(AddCompany(Company(5, "Acme")));
    TypeField(*form_->NumeroEdit, "6");
    EXPECT_THAT(boxes_, ElementsAre("Número ya existe"));
    // The refused 6 is replaced by the company's own number, not by 0 or a blank.
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 5);
    boxes_.clear();
    TypeField(*form_->NumeroEdit, "7");  // free: taken without a word
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 7);
}

TEST_F(TEmFormTest, RenumberingUpdatesTheCompanyFoundByItsOldNumber)
{
    Open(AddCompany(Company(5, "Acme")));
    EM_RECORD target{};
    // RecordTarget points at a record of the caller's, which the save fills in; it must outlive
    // the form's use of it.
    form_->RecordTarget = &target;
    TypeField(*form_->NumeroEdit, "9");
    Accept();
    // Still one record, and none under 5: the save finds the company by the number it was loaded
    // with and changes it in place. Looking for the typed 9 would find nothing to update.
    EXPECT_EQ(UsedCompanies(), 1);
    EXPECT_EQ(+StoredCompany(5).Numero, 0);
    EXPECT_EQ(StoredCompany(9).Nombre.Text(), "Acme");
    EXPECT_EQ(+target.Numero, 9);
    // The loaded number has to follow the save, or the next one would search for 5 again.
    EXPECT_EQ(form_->LoadedNumero, 9);
    EXPECT_EQ(numeroChanged_, 1);
    EXPECT_EQ(nombreChanged_, 0);
    EXPECT_FALSE(form_->Editing());
}

TEST_F(TEmFormTest, TheChangeEventsFireOnlyForWhatChanged)
{
    struct Case {
        int field;
        const char* text;
        int nombre, cif;
    };
    // The last two figures are the expected name and tax id events. Changing field 11, the
    // telephone, must raise neither.
    const Case cases[] = {{3, "Acme Nueva", 1, 0}, {9, "B99999997", 0, 1}, {11, "982999999", 0, 0}};
    AddCompany(Company(5, "Acme"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Open creates a new form but keeps the counters, so each case starts them at zero.
        nombreChanged_ = cifChanged_ = numeroChanged_ = 0;
        Open(StoredCompany(5));
        Type(c.field, c.text);
        Accept();
        EXPECT_THAT(Messages(), IsEmpty());
        EXPECT_EQ(nombreChanged_, c.nombre);
        EXPECT_EQ(cifChanged_, c.cif);
        EXPECT_EQ(numeroChanged_, 0);
        EXPECT_EQ(Shown(c.field), c.text);
    }
    // Each case saved over the result of the one before, and the file still holds a single
    // company.
    EXPECT_EQ(StoredCompany(5).Telefono.Text(), "982999999");
    EXPECT_EQ(UsedCompanies(), 1);
}

// A save over a company another workstation changed meanwhile must not overwrite it silently.
TEST_F(TEmFormTest, ASaveOverAChangeFromAnotherWorkstationKeepsTheTypingAndCancelShowsTheStoredRecord)
{
    Open(AddCompany(Company(5, "Acme")));
    TDbCatalog& other = SecondWorkstation().DbCatalog();
    // Read and updated through the other workstation's own catalog after the form has loaded its
    // copy, so the form now holds an outdated record.
    EM_RECORD theirs = StoredCompany(5, other);
    theirs.Nombre.SetTextCut("Acme Ajena");
    TDbIndex& ix = other.Index("EMNUMERO");
    ix.Rec<EM_RECORD>() = theirs;
    ASSERT_TRUE(ix.Update());

    Type(11, "981000000");
    Accept();
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
    // The refused save must not throw away the operator's work: the typed telephone stays on
    // screen until Cancel.
    EXPECT_EQ(Shown(11), "981000000");
    EXPECT_TRUE(form_->Editing());
    Cancel();
    // Cancel reads the company again instead of going back to the copy loaded first, so the other
    // workstation's name appears, without a name event.
    EXPECT_EQ(Shown(3), "Acme Ajena");
    EXPECT_EQ(Shown(11), "982000000");
    EXPECT_FALSE(form_->Editing());
    EXPECT_EQ(StoredCompany(5).Telefono.Text(), "982000000");
    EXPECT_EQ(nombreChanged_, 0);
}

TEST_F(TEmFormTest, ANewCompanyIsNumberedAfterTheLastAndGetsItsLedgerAccount)
{
    SetContaux("430", 8);
    AddCompany(Company(24, "Acme"));
    Open(EM_RECORD{});
    // The highest number is 24, so 25 is proposed. The account is filled with zeros to 8 digits:
    // 430, then 00025.
    EXPECT_EQ(form_->NumeroEdit->GetELongInt(), 25);
    EXPECT_EQ(Shown(16), "43000025");
    EXPECT_FALSE(form_->Opciones->Enabled());  // only a stored company has options
    Type(3, "Nueva");
    Accept();
    EXPECT_THAT(Messages(), IsEmpty());
    const EM_RECORD stored = StoredCompany(25);
    EXPECT_EQ(stored.Nombre.Text(), "Nueva");
    EXPECT_EQ(stored.Cuenta.Text(), "43000025");
    EXPECT_NE(+stored.Sello, 0.0);
    EXPECT_FALSE(form_->Nuevo);
    EXPECT_TRUE(form_->Opciones->Enabled());

    EXPECT_EQ(CuentaEmpresa("430", 8, 25), "43000025");
    EXPECT_EQ(CuentaEmpresa("", 8, 25), "");
    // Both parts are cut to their first five characters: 4300000 gives 43000 and 123456 gives
    // 12345, so ten characters come out although 12 were asked for.
    EXPECT_EQ(CuentaEmpresa("4300000", 12, 123456), "4300012345");  // prefix 5, number 5
    // The length is held to ten: the prefix 430 leaves seven places, filled as 0000001.
    EXPECT_EQ(CuentaEmpresa("430", 2000000000, 1), "4300000001");   // a wild length stays bounded
}

TEST_F(TEmFormTest, WithTheAccountOptionTheAccountMustHaveTheConfiguredLength)
{
    SetGendat({kOptCuentaObligatoria});
    SetContaux("430", 6);
    Open(AddCompany(Company(5, "Acme")));
    // Five digits against the configured six. An empty account gets a message of its own further
    // down.
    Type(16, "43001");
    Accept();
    EXPECT_THAT(boxes_, ElementsAre("Cuenta tiene que tener 6 digitos"));
    EXPECT_TRUE(form_->Editing());
    Type(16, "");
    Accept();
    EXPECT_EQ(boxes_.back(), "Cuenta contable obligatoria");
    Type(16, "430005");
    Accept();
    // Still the two earlier refusals, so the save with six digits raised no box.
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(StoredCompany(5).Cuenta.Text(), "430005");
}

TEST_F(TEmFormTest, ANewCompanyNamedLikeAStoredOneIsRefusedButARenameIsAccepted)
{
    AddCompany(Company(5, "Acme"));
    Open(EM_RECORD{});
    Type(3, "Acme");
    Accept();
    EXPECT_THAT(boxes_, ElementsAre("Nombre ya existe en la base de datos"));
    EXPECT_EQ(UsedCompanies(), 1);
    // A new company that is refused leaves Editing false, unlike a refused change to a stored
    // company.
    EXPECT_FALSE(form_->Editing());

    boxes_.clear();
    // The duplicate name is refused only for new companies; two stored ones may end up with the
    // same name, as 5 and 6 do here.
    Open(AddCompany(Company(6, "Beta")));
    Type(3, "Acme");
    Accept();
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(StoredCompany(6).Nombre.Text(), "Acme");
}

TEST_F(TEmFormTest, ACompanyIsDeletedOnlyWithoutBookingsClientsOrInvoices)
{
    Open(AddCompany(Company(5, "Acme")));
    EG_RECORD eg = Booking(1001, Day(20, 12, 2026));
    eg.Empresa = 5;
    ASSERT_NE(Add(eg), 0);
    // The invoice refers to the company by two fields together: payer type 'E' and payer number 5.
    FA_RECORD fa = Invoice(1, 'A', Day(14, 12, 2026), 1000);
    fa.TipoPagador = 'E';
    fa.Pagador = 5;
    ASSERT_NE(Add(fa), 0);
    int confirmations = 0;
    // Answers yes to the question before a deletion and counts it. A count of zero shows that the
    // refusal came before any question.
    Application->OnModalForm = [&](TForm& f) {
        ++confirmations;
        f.SetModalResult(mrYes);
    };
    ClickOptionButton(*form_->Opciones, 7);
    EXPECT_THAT(boxes_, ElementsAre("Empresa tiene facturas"));  // the last refusal found wins
    EXPECT_EQ(confirmations, 0);
    EXPECT_EQ(UsedCompanies(), 1);

    boxes_.clear();
    Open(AddCompany(Company(8, "Libre")));
    ClickOptionButton(*form_->Opciones, 7);
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(+StoredCompany(8).Numero, 0);
    // The counters cover both presses: the refused one and the deletion of company 8 raise three
    // events in all.
    EXPECT_EQ(numeroChanged_ + nombreChanged_ + cifChanged_, 3);
}

TEST_F(TEmFormTest, NotesAreAddedUpdatedAndDeletedWithTheCompany)
{
    SetGendat({kOptMemoEnEmpresas});
    Open(AddCompany(Company(5, "Acme")));
    ASSERT_NE(form_->MemoPanel, nullptr);
    // Reads the notes straight from the file, not from the form. The memo is freed before reading,
    // so that none from an earlier call is taken for this one, and the text is copied before it is
    // freed again. No memo, or one that cannot be read, gives an empty string.
    auto memoText = [](const EM_RECORD& em) {
        TDbFile& file = DbCatalog().File("EMPRESA");
        file.Rec<EM_RECORD>() = em;
        file.FreeMemo();
        if (em.Memo == 0 || !file.GetMemo()) return std::string();
        std::string text = file.MemoText();
        file.FreeMemo();
        return text;
    };
    form_->MemoPanel->Memo->SetCaption("Pago a 30 días");
    EXPECT_TRUE(form_->Editing());
    Accept();
    EM_RECORD stored = StoredCompany(5);
    ASSERT_NE(+stored.Memo, 0);
    EXPECT_THAT(memoText(stored), HasSubstr("Pago a 30"));

    // A new form has to load the note from the file, which proves it was stored and not merely
    // left on screen.
    Open(stored);
    EXPECT_EQ(form_->MemoPanel->Memo->Caption(), "Pago a 30 días");
    form_->MemoPanel->Memo->SetCaption("Pago a 60 días");
    Accept();
    stored = StoredCompany(5);
    EXPECT_THAT(memoText(stored), HasSubstr("Pago a 60"));

    // Emptying the text deletes the note, and the record's Memo goes back to 0 so that it points
    // at nothing.
    form_->MemoPanel->Memo->SetCaption("");
    Accept();
    EXPECT_EQ(+StoredCompany(5).Memo, 0);
    EXPECT_THAT(Messages(), IsEmpty());
}

// Two workstations proposing the same number must both end with a company of their own.
TEST_F(TEmFormTest, TwoWorkstationsCreatingACompanyAtOnceEndWithTwoCompanies)
{
    SetContaux("430", 8);
    Open(EM_RECORD{});
    // The number is proposed on opening, not reserved, so the other workstation can still store
    // its own company as 1 before this form saves.
    ASSERT_EQ(form_->NumeroEdit->GetELongInt(), 1);
    EM_RECORD theirs = Company(1, "Ajena");
    AddCompany(theirs, SecondWorkstation().DbCatalog());
    Type(3, "Nuestra");
    Accept();
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(UsedCompanies(), 2);
    EXPECT_EQ(StoredCompany(1).Nombre.Text(), "Ajena");
    // The save moves on to the next number rather than refusing or overwriting, and does so
    // without a message.
    const EM_RECORD ours = StoredCompany(2);
    EXPECT_EQ(ours.Nombre.Text(), "Nuestra");
    EXPECT_EQ(ours.Cuenta.Text(), "43000002");  // the account follows the new number
    EXPECT_EQ(form_->LoadedNumero, 2);
}

TEST_F(TEmFormTest, TheFormShowsAndStoresEveryField)
{
    EM_RECORD em = Company(5, "Acme", "B11111119");
    em.EstadoCuenta = 2;
    em.Tarjeta.Tipo = 0;
    em.Tarjeta.Anyo = 2027;
    em.Tarjeta.Mes = 3;
    em.Contacto.SetTextCut("Luis");
    Open(AddCompany(em));
    EXPECT_EQ(form_->Estado->GetEstado(), 2);
    EXPECT_EQ(Shown(4), "Luis");
    EXPECT_EQ(form_->Caption(), "Empresa");
    // Choosing a status counts as an edit just like typing does, and must reach the record as 1 in
    // place of the stored 2.
    form_->Estado->SetItemIndex(1);
    EXPECT_TRUE(form_->Editing());
    Type(13, "info@acme.es");
    Accept();
    const EM_RECORD stored = StoredCompany(5);
    EXPECT_EQ(+stored.EstadoCuenta, 1);
    // Contact and card date were not touched in the form; they are checked because a save writes
    // back the whole record and could lose them.
    EXPECT_EQ(stored.EMail.Text(), "info@acme.es");
    EXPECT_EQ(stored.Contacto.Text(), "Luis");
    EXPECT_EQ(+stored.Tarjeta.Anyo, 2027);
    EXPECT_EQ(+stored.Tarjeta.Mes, 3);
    EXPECT_EQ(+stored.Tarjeta.CodigoSeguridad, 0);
}

TEST_F(TEmFormTest, TheListsChosenInTheChooserAreStoredWithTheCompany)
{
    SetGendat({kOptListasDeCorreo});
    for (int32_t code : {1, 2}) {
        ML_RECORD ml{};
        ml.Numero = code;
        ASSERT_TRUE(ml.Nombre.SetText("Lista " + std::to_string(code)));
        Store("MAILING", ml);
    }
    Open(AddCompany(Company(5, "Acme")));
    ASSERT_TRUE(form_->ListasButton->Visible());
    // Takes the operator's place in the chooser, moving one list by a double click before closing
    // it.
    Application->OnModalForm = [](TForm& f) {
        auto& chooser = dynamic_cast<TListasDeCorreoForm&>(f);
        EXPECT_TRUE(testhelp::DoubleClickListLine(*chooser.Lists[1], 1));
        chooser.Close();
    };
    testhelp::Click(*form_->ListasButton);
    // The moved list is one bit of the mask, 1u << 1 or 2, and the save puts the same value into
    // Mailing.
    EXPECT_EQ(form_->Listas->Mask, 1u << 1);
    EXPECT_TRUE(form_->Editing());
    Accept();
    EXPECT_EQ(+StoredCompany(5).Mailing, 1u << 1);

    // The save above ended the edit, so Editing would turn true here only if closing the chooser
    // counted as a change by itself.
    Application->OnModalForm = [](TForm& f) { f.Close(); };  // nothing moved: nothing changes
    testhelp::Click(*form_->ListasButton);
    EXPECT_FALSE(form_->Editing());
}

TEST_F(TEmFormTest, AnOperatorWhoMayOnlyReadGetsNoDeleteButtonAndReadOnlyFields)
{
    // The operator is set outside the form and has to be known before Open, since the form's
    // buttons and fields depend on it. It is cleared at the end so that the read-only right does
    // not outlast the test.
    SetOperadorIdentificado(4, true);
    Open(AddCompany(Company(5, "Acme")));
    for (TQButton* b : form_->Opciones->Buttons) EXPECT_NE(b->Caption(), OptionButtons[7]);
    EXPECT_EQ(form_->Opciones->Buttons.size(), 2u);
    EXPECT_TRUE(dynamic_cast<TEdit&>(*form_->Fields[2]).ReadOnly());
    ClearOperador();
}

// The record and its notes are one write: notes that fail must take the record's change with them.
// Nothing stored, the form keeps what was typed in editing; "Cancelar" shows the stored company.
TEST_F(TEmFormTest, ASaveWhoseNotesFailWritesNothing)
{
    SetGendat({kOptMemoEnEmpresas});
    Open(AddCompany(Company(5, "Acme")));
    Type(11, "981000000");
    form_->MemoPanel->Memo->SetCaption("Nota");
    // Lets the first write through and makes the second fail, so there is already something to
    // undo. The call with 0 switches the failure off before the file is read.
    FailNthWrite(2);
    Accept();
    FailNthWrite(0);
    EXPECT_THAT(Messages(), Not(IsEmpty()));
    const EM_RECORD stored = StoredCompany(5);
    // The telephone had been part of the save, so finding the old one shows that the record's
    // change was taken back along with the notes.
    EXPECT_EQ(stored.Telefono.Text(), "982000000");
    EXPECT_EQ(+stored.Memo, 0);
    EXPECT_EQ(Shown(11), "981000000");
    EXPECT_TRUE(form_->Editing());
    Cancel();
    EXPECT_EQ(Shown(11), "982000000");
    EXPECT_FALSE(form_->Editing());
}

TEST_F(TEmFormTest, EachReferenceRefusesTheDeletionWithItsOwnText)
{
    struct Case {
        int32_t numero;
        bool booking, client;
        const char* refusal;
    };
    // Each case has a company of its own with just one kind of reference, so the text can come
    // only from that reference. With several at once only one refusal is shown.
    const Case cases[] = {{5, true, false, "Empresa tiene redodids"}, {6, false, true, "Empresa tiene clientes"}};
    int32_t localizador = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        boxes_.clear();
        Open(AddCompany(Company(c.numero, "Empresa " + std::to_string(c.numero))));
        if (c.booking) {
            EG_RECORD eg = Booking(++localizador, Day(20, 12, 2026));
            eg.Empresa = c.numero;
            ASSERT_NE(Add(eg), 0);
        }
        if (c.client) {
            CL_RECORD cl = Client(c.numero * 10);
            cl.Empresa = c.numero;
            ASSERT_NE(Add(cl), 0);
        }
        ClickOptionButton(*form_->Opciones, 7);
        EXPECT_THAT(boxes_, ElementsAre(c.refusal));
        // The company is still found under its number, so the refused press deleted nothing.
        EXPECT_EQ(+StoredCompany(c.numero).Numero, c.numero);
    }
}

TEST_F(TEmFormTest, WithTheTaxIdOptionACompanyWithoutOneIsRefused)
{
    SetGendat({kOptNIFEmpresas});
    Open(AddCompany(Company(5, "Acme")));
    Type(9, "");
    Accept();
    EXPECT_THAT(boxes_, ElementsAre("NIF obligatorio"));
    EXPECT_TRUE(form_->Editing());
    // The tax id that the test company came with is still stored; the blank did not replace it.
    EXPECT_EQ(StoredCompany(5).Cif.Text(), "B00000000");
}

TEST_F(TEmFormTest, RowsStackUpwardsAndHiddenRowsTakeNoPlace)
{
    Open(AddCompany(Company(5, "Acme")));
    // Takes the field number counted from 1, while Fields counts from 0.
    auto field = [this](int n) { return form_->Fields[static_cast<size_t>(n - 1)]; };
    EXPECT_EQ(field(2)->Bottom(), field(1)->Bottom());  // "-Estado" beside the number
    EXPECT_GT(field(2)->Left(), field(1)->Left() + field(1)->Width());
    EXPECT_EQ(field(7)->Bottom(), field(6)->Bottom());    // the city beside the postal code
    EXPECT_GT(field(1)->Bottom(), field(3)->Bottom());    // the number on top
    EXPECT_LT(field(17)->Bottom(), field(16)->Bottom());  // the last field lowest
    EXPECT_FALSE(form_->ListasButton->Visible());         // without the mailing-lists option
    EXPECT_FALSE(form_->Labels[13]->Visible());
    // The distance between two neighbouring rows is measured here instead of written as a number,
    // so the check below holds for any row height.
    const int oneRow = field(16)->Bottom() - field(17)->Bottom();
    EXPECT_EQ(field(13)->Bottom() - field(16)->Bottom(), oneRow);  // rows 14 and 15 left out
    EXPECT_GE(form_->Opciones->Left(), form_->Datos->Left() + form_->Datos->Width());
    // Bottom grows upwards, so the card panel's top may reach the bottom of the fields but not
    // pass above it.
    EXPECT_LT(form_->TarjetaPanel->Top(), form_->Datos->Bottom() + 1);  // the card panel below the fields
}

}  // namespace

namespace {

// A company, a supplier and an intermediary refuse a blank name and a Spanish tax id whose check
// character does not correspond; nothing is stored and the form stays editing.
TEST_F(TEmFormTest, ANamelessCompanyOrAWrongTaxIdIsRefused)
{
    Open(AddCompany(Company(5, "Acme")));
    struct Case {
        int field;
        const char* text;
        const char* refusal;  // nullptr: stored
    };
    // The Spanish check digit for B9200000 is 9: the 9 in first place doubles to 18 and counts 1 +
    // 8 = 9, the 2 in second place counts as it is, and 11 needs 9 to reach 20. So B92000001 is
    // refused and B92000009 stored. The GB number is not Spanish and is stored without that check.
    // The account is refused for its letter A.
    const Case cases[] = {
        {3, "", "Falta el nombre"},
        {9, "B92000001", "El N.I.F. B92000001 no es válido: su carácter de control no corresponde"},
        {16, "43A0001", "Cuenta contable sólo admite cifras: 43A0001"},
        {9, "B92000009", nullptr},
        {9, "GB123456789", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes_.clear();
        // Taken afresh for each case, because the accepted ones change the company for those that
        // follow.
        const EM_RECORD before = StoredCompany(5);
        Open(before);
        Type(c.field, c.text);
        Accept();
        if (c.refusal) {
            EXPECT_THAT(boxes_, ElementsAre(c.refusal));
            EXPECT_TRUE(form_->Editing());
            const EM_RECORD after = StoredCompany(5);
            // Compares the whole record byte by byte, so a refused save may not alter even a field
            // the form does not show.
            EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
        } else {
            EXPECT_THAT(boxes_, IsEmpty());
            // Compares the tax id because both accepted cases type into field 9; an accepted case
            // for another field would need its own comparison.
            EXPECT_EQ(StoredCompany(5).Cif.Text(), c.text);
        }
    }
}

}  // namespace

namespace {

TEST_F(TEmFormTest, TheTaxIdIsStoredNormalisedOrRefusedWithItsReason)
{
    AddCompany(Company(5, "Acme"));
    // The callbacks type, save and read back. The first opens a new form on the stored company, so
    // text or editing state left by a refused case cannot carry over into the next.
    ExpectIdentityCases(
        kTaxIds, boxes_,
        [this](const std::string& typed) {
            Open(StoredCompany(5));
            Type(9, typed);
        },
        [this] { Accept(); }, [] { return StoredCompany(5).Cif.Text(); });
}

}  // namespace

namespace {

TEST_F(TEmFormTest, EveryTextFieldStopsAtWhatItStores)
{
    AddCompany(Company(5, "Acme"));
    // The first callback opens the form whose fields are filled, and the second saves it. The save
    // must raise no box, so the text left in the fields has to be acceptable to the form as well
    // as short enough.
    ExpectTextFieldsStopAtTheirLength([this]() -> TControl& { return Open(StoredCompany(5)); },
                                      [this] {
                                          Accept();
                                          EXPECT_THAT(boxes_, IsEmpty());
                                      });
}

}  // namespace
