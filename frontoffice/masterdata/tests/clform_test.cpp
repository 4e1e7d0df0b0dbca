/*
 * Tests the client form as a user works it: a record is loaded, fields are retyped, Accept is
 * clicked, and then the messages, the form's state and the stored client are checked. Message
 * texts gather in boxes_, which loops clear before each case. The document type decides how the
 * document is checked, while country and nationality decide which fields are shown or required.
 * Some tests change the same data through a second workstation's catalogue while the form is open,
 * to check how a save copes with a number already taken or a client already deleted.
 */
#include "frontoffice/masterdata/clform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/scanrecord.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/identem.h"
#include "frontoffice/testkit/fieldlength.h"
#include "frontoffice/testkit/identitycases.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/scanner/geography.h"
#include "partnertest.h"
#include "platform/classlib/tapplication.h"

namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The other types with a check of their own in these tests are 1, the DNI, and 5, the Spanish
// residence permit with its NIE.
constexpr int32_t kPasaporte = 2;

// Holds one form at a time and counts its number and name events. Tests that open several clients
// in a row replace the form each time, together with its unsaved edits.
class TClFormTest : public PartnerTest {
protected:
    void TearDown() override
    {
        // The form is destroyed before the base fixture cleans up, so it is not still open while
        // that happens.
        cl_.reset();
        // Application outlives the test, so a handler left here could be called after the fixture
        // it refers to is gone.
        Application->OnModalForm = nullptr;
        PartnerTest::TearDown();
    }
    TClForm& Open(const CL_RECORD& record)
    {
        // The assignment destroys the form opened before, so a reference returned by an earlier
        // Open is no longer valid after this line.
        cl_ = CreateUnique<TClForm>(nullptr);
        // The handlers are connected before the record is set, so events raised by loading would
        // be counted as well.
        cl_->OnNumeroChanged = [this](TObject*) { ++numeroChanged_; };
        cl_->OnNombreChanged = [this](TObject*) { ++nombreChanged_; };
        cl_->SetClRecord(record);
        cl_->Show();  // typed into and pressed as the user does
        testhelp::ProcessEvents();
        return *cl_;
    }
    // A new client proposed with the number the lists propose.
    TClForm& OpenNew(int32_t numero = 1)
    {
        CL_RECORD cl{};
        cl.Numero = numero;
        return Open(cl);
    }
    void Type(int field, const std::string& text) { Retype(*cl_->Field(field), text); }
    void Accept() { testhelp::Click(*cl_->ExitBar->AcceptButton()); }
    // Looks the button up by its caption, not its position. A button that is hidden and one that
    // is not there at all both count as not offered.
    bool Offered(int button) const
    {
        for (TQButton* b : cl_->Opciones->Buttons)
            if (b->Caption() == OptionButtons[static_cast<size_t>(button)]) return b->Visible();
        return false;
    }
    static CL_RECORD StoredClient(int32_t numero, TDbCatalog& cursors = DbCatalog())
    {
        TDbIndex& ix = cursors.Index("CLNUMERO");
        ix.Clear();
        ix.Rec<CL_RECORD>().Numero = numero;
        // A client that is not found comes back as an empty record; tests read number 0 or an
        // empty surname as "not stored".
        return ix.Find() ? ix.Rec<CL_RECORD>() : CL_RECORD{};
    }
    static CL_RECORD Person(int32_t numero, const std::string& documento, int32_t tipo, int32_t nacion)
    {
        CL_RECORD cl = Client(numero, "Garcia", "Ana", documento);
        cl.TipoDocumento = tipo;
        cl.Nacionalidad = static_cast<int16_t>(nacion);
        return cl;
    }

    std::unique_ptr<TClForm> cl_;
    int numeroChanged_ = 0, nombreChanged_ = 0;
};

TEST_F(TClFormTest, ADniIsCompletedWithItsLetterAndAWrongLetterIsRefused)
{
    struct Case {
        std::string typed;
        std::string shown;
        std::vector<std::string> boxes;
    };
    // The number is padded to eight digits and its letter follows from the remainder by 23:
    // 01234567 leaves 19, which is L. In the same way 12345678 leaves 14, which is Z.
    const std::string completed = CompletarDni("1234567");
    ASSERT_EQ(completed.substr(0, 8), "01234567");
    const Case cases[] = {
        {"1234567", completed, {}},
        {"12345678z", "12345678Z", {}},
        {"12345678A", "12345678A", {"La letra del DNI no corresponde; debería ser Z"}},
        {"12AB", "12AB", {"DNI erróneo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        OpenNew();
        // The type has to be chosen before typing, because it decides which check the document
        // gets on leaving the field.
        cl_->TipoDoc->SetCode(1);
        Type(TClForm::kFieldDni, c.typed);
        EXPECT_EQ(cl_->Dni->Caption(), c.shown);
        EXPECT_EQ(boxes_, c.boxes);
    }
}

// What a new client is refused for, and what is taken: a document that looks like a DNI is checked
// before its type is chosen, the first name is required, a Spanish postcode holds digits only.
TEST_F(TClFormTest, ANewClientIsRefusedWhatWouldSpoilItsData)
{
    // The home country's number comes from the installation, so the foreign one is chosen to
    // differ from it, whatever it is.
    const int32_t home = HomeCountryNumber(), other = home == 1 ? 2 : 1;
    struct Case {
        const char* dni;
        const char* nombre;
        int32_t pais;
        const char* cp;
        const char* refusal;  // nullptr: saved
    } const cases[] = {
        {"12345678A", "Ana", 0, "", "La letra del DNI no corresponde; debería ser Z"},
        {"12345678Z", " ", 0, "", "Falta el nombre"},
        {"12345678Z", "Ana", home, "18O01", "El código postal de una dirección en España lleva sólo cifras"},
        {"X1234", "Ana", other, "SW1A 1", nullptr},
        {"12345678Z", "Ana", home, "18001", nullptr},
    };
    int guardados = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dni) + " " + c.cp);
        boxes_.clear();
        OpenNew();
        // Type 0 leaves the document type open, so the refusal of a wrong letter cannot depend on
        // a type having been chosen.
        cl_->TipoDoc->SetCode(0);
        if (c.pais != 0) cl_->Pais->SetCode(c.pais);
        if (c.pais == other) cl_->TipoDoc->SetCode(kPasaporte);
        Type(TClForm::kFieldApellido1, "Ruiz");
        Type(TClForm::kFieldNombre, c.nombre);
        Type(TClForm::kFieldCodigoPostal, c.cp);
        Type(TClForm::kFieldDni, c.dni);
        Accept();
        // The same message may come on leaving the field and again on Accept, so the number of
        // boxes is left open. Each alone would also pass on an empty list, hence the check that
        // there is at least one.
        if (c.refusal) EXPECT_THAT(boxes_, AllOf(Not(IsEmpty()), Each(std::string(c.refusal))));  // said on leaving too
        else EXPECT_THAT(boxes_, IsEmpty());
        // The clients saved stay in the file from case to case, so the expected count grows: 0
        // through the refusals, then 1 and 2.
        guardados += c.refusal ? 0 : 1;
        EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), guardados);
    }
}

TEST_F(TClFormTest, TypingAnotherStoredClientsDniLoadsThatClient)
{
    // The client is stored under the completed document but typed below without the leading zero
    // and letter, so the lookup has to use the completed form.
    const std::string dni = CompletarDni("1111111");
    ASSERT_NE(Add(Person(7, dni, 1, HomeCountryNumber())), 0);
    OpenNew(8);
    cl_->TipoDoc->SetCode(1);
    Type(TClForm::kFieldApellido1, "Otro");
    Type(TClForm::kFieldDni, "1111111");
    // The stored client replaces the proposed one entirely: number 8 and the surname just typed
    // are dropped, and nothing is left to save.
    EXPECT_EQ(+cl_->Record.Numero, 7);
    EXPECT_EQ(cl_->Field(TClForm::kFieldApellido1)->Caption(), "Garcia");
    EXPECT_FALSE(cl_->Editing());
}

TEST_F(TClFormTest, APassportNumberIsDuplicateOnlyForTheSameNationality)
{
    // Gives three different countries for any home number: home 1 gives 2 and 3, home 2 gives 1
    // and 3, home 3 gives 1 and 4.
    const int32_t home = HomeCountryNumber(), other = home == 1 ? 2 : 1, third = home == 3 ? 4 : 3;
    ASSERT_NE(Add(Person(7, "X1234", kPasaporte, other)), 0);
    // The duplicate case comes first: it is refused, so number 8 is still free when the second
    // case saves a client under it.
    for (const auto& [nacion, duplicate] : {std::pair{other, true}, std::pair{third, false}}) {
        SCOPED_TRACE(nacion);
        boxes_.clear();
        OpenNew(8);
        cl_->TipoDoc->SetCode(kPasaporte);
        cl_->Nacionalidad->SetCode(nacion);
        Type(TClForm::kFieldApellido1, "Smith");
        Type(TClForm::kFieldNombre, "John");
        Type(TClForm::kFieldDni, "X1234");
        Accept();
        EXPECT_EQ(boxes_, duplicate ? std::vector<std::string>{"D.N.I. duplicado"} : std::vector<std::string>{});
        EXPECT_EQ(cl_->Editing(), duplicate);
        EXPECT_EQ(StoredClient(8).Apellido1.Text(), duplicate ? "" : "Smith");
    }
}

TEST_F(TClFormTest, TheCountryDecidesBetweenProvinceBoxAndTextAndTheNationalitySurname2)
{
    const int32_t home = HomeCountryNumber(), other = home == 1 ? 2 : 1;
    ASSERT_NE(Add(Person(7, "Y1", kPasaporte, other)), 0);
    CL_RECORD stored = StoredClient(7);
    // Country and province are set only in this copy, not in the file, so the form is loaded with
    // a home address.
    stored.Pais = home;
    stored.ProvinciaNum = 27;
    Open(stored);
    EXPECT_TRUE(cl_->Provincia->Visible());
    EXPECT_FALSE(cl_->Field(TClForm::kFieldProvinciaTexto)->Visible());
    EXPECT_EQ(cl_->TipoDoc->GetCode(), 1);  // the home country makes a passport a DNI

    cl_->Pais->SetCode(other);
    EXPECT_FALSE(cl_->Provincia->Visible());
    EXPECT_TRUE(cl_->Field(TClForm::kFieldProvinciaTexto)->Visible());
    Type(TClForm::kFieldProvinciaTexto, "Bretagne");
    // Loading turned the type into a DNI. It is set back to passport before saving, since "Y1" is
    // no DNI.
    cl_->TipoDoc->SetCode(kPasaporte);
    Accept();
    const CL_RECORD saved = StoredClient(7);
    // Only the province that fits the country is kept: the number 27 goes to 0 once the address is
    // foreign and the text takes its place.
    EXPECT_EQ(+saved.ProvinciaNum, 0);
    EXPECT_EQ(saved.Provincia.Text(), "Bretagne");
    EXPECT_EQ(+saved.Pais, other);

    auto* apellido2 = dynamic_cast<TQEdit*>(cl_->Field(TClForm::kFieldApellido2));
    ASSERT_NE(apellido2, nullptr);
    cl_->Nacionalidad->SetCode(other);
    EXPECT_FALSE(apellido2->Required());
    // The country is still the foreign one here, so it is the nationality alone that makes the
    // second surname required.
    cl_->Nacionalidad->SetCode(home);
    EXPECT_TRUE(apellido2->Required());
}

TEST_F(TClFormTest, AClientWithBookingsKeepsItsNumberAndDeletionIsRefusedByLinksAndInvoices)
{
    ASSERT_NE(Add(Client(7)), 0);
    ASSERT_NE(Add(Client(9, "Sin reservas", "Luis", "22222222J")), 0);
    EG_RECORD eg = Booking(4321, Day(20, 12, 2026));
    // The booking is what sets client 7 apart from client 9: it locks the number and hides the
    // delete button, which is option 7.
    eg.Cliente = 7;
    ASSERT_NE(Add(eg), 0);
    Open(StoredClient(7));
    EXPECT_TRUE(cl_->NumeroEdit->ReadOnly());
    EXPECT_FALSE(Offered(7));
    Open(StoredClient(9));
    EXPECT_FALSE(cl_->NumeroEdit->ReadOnly());
    EXPECT_TRUE(Offered(7));

    struct Case {
        bool link;
        std::string refusal;
    };
    // Client 7 is held by a link to booking 4321 and client 9 by an invoice, so each refusal is
    // reached on its own.
    for (const Case& c : {Case{true, "Cliente tiene redodids 4321"}, Case{false, "Cliente tiene facturas"}}) {
        SCOPED_TRACE(c.refusal);
        const int32_t numero = c.link ? 7 : 9;
        if (c.link) {
            EL_RECORD el{};
            el.Estado = ' ';
            el.Cliente = numero;
            el.Localizador = 4321;
            TDbIndex& ix = DbCatalog().Index("ELCLFE");
            ix.Rec<EL_RECORD>() = el;
            ASSERT_TRUE(ix.Add()) << ix.Result;
        } else {
            FA_RECORD fa = Invoice(2600001, 'A', Day(14, 12, 2026), 1000);
            // The invoice belongs to the client only through both fields together: payer type 'C'
            // and the client's number as payer.
            fa.TipoPagador = 'C';
            fa.Pagador = numero;
            ASSERT_NE(Add(fa), 0);
        }
        boxes_.clear();
        Open(StoredClient(numero));
        if (c.link) {  // "Borrar" is hidden for a client with bookings: the delete's own check, pressed in code
            cl_->Opciones->Button = 7;
            cl_->OptionsClick(cl_->Opciones);
        } else {
            ClickOptionButton(*cl_->Opciones, 7);
        }
        EXPECT_THAT(boxes_, ElementsAre(c.refusal));
        // The client must still be in the file; the message alone would not show that the deletion
        // was stopped.
        EXPECT_EQ(+StoredClient(numero).Numero, numero);
    }
}

TEST_F(TClFormTest, ANewClientTakesTheNextNumberAlsoWhenAnotherWorkstationTookTheProposedOne)
{
    ASSERT_NE(Add(Client(4)), 0);
    OpenNew(5);
    // The other workstation takes number 5 after the form has already proposed it, so the clash
    // appears only on saving.
    ASSERT_NE(Add(Client(5, "Ajeno", "Pedro", "33333333P"), SecondWorkstation().DbCatalog()), 0);
    Type(TClForm::kFieldApellido1, "Nuestro");
    Type(TClForm::kFieldNombre, "Luis");
    Accept();
    // Taking the next number happens without a message; the user learns of it through the number
    // shown.
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(StoredClient(5).Apellido1.Text(), "Ajeno");
    EXPECT_EQ(StoredClient(6).Apellido1.Text(), "Nuestro");
    // The form must go on with 6, the number really stored, or a later save would go to the other
    // workstation's client 5.
    EXPECT_EQ(cl_->LoadedNumero, 6);
    EXPECT_EQ(numeroChanged_, 1);
    EXPECT_EQ(nombreChanged_, 1);
}

TEST_F(TClFormTest, AClientDeletedAtAnotherWorkstationIsNotWrittenAgainAndTheFormStaysEditing)
{
    ASSERT_NE(Add(Client(7)), 0);
    Open(StoredClient(7));
    // Deleted through the second workstation's own catalogue, so the open form still holds the
    // client as it was read.
    TDbIndex& theirs = SecondWorkstation().DbCatalog().Index("CLNUMERO");
    theirs.Clear();
    theirs.Rec<CL_RECORD>().Numero = 7;
    ASSERT_TRUE(theirs.Find());
    ASSERT_TRUE(theirs.Delete());
    Type(TClForm::kFieldApellido1, "Cambiado");
    Accept();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(cl_->Editing());
    // Number 0 means not found: saving a change must not bring a deleted client back as a new one.
    EXPECT_EQ(+StoredClient(7).Numero, 0);
}

TEST_F(TClFormTest, AScanOfAnotherPersonChangesNothingWhileAClientWithADocumentIsShown)
{
    ASSERT_NE(Add(Client(7, "Garcia", "Ana", "11111111H")), 0);
    Open(StoredClient(7));
    // The scan differs from the client shown in name and in document, and the document is the one
    // the message speaks of.
    SCAN_RECORD scan{};
    scan.Apellido1.SetTextCut("Otra");
    scan.Nombre.SetTextCut("Persona");
    scan.Documento.SetTextCut("12345678Z");
    scan.TipoDocumento = 1;
    cl_->ApplyScan(scan);
    EXPECT_THAT(boxes_, ElementsAre("D.N.I. diferente, no se modifica datos"));
    EXPECT_EQ(+cl_->Record.Numero, 7);
    EXPECT_EQ(cl_->Field(TClForm::kFieldApellido1)->Caption(), "Garcia");
    // The refused scan must not have been stored as a second client either.
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 1);
}

}  // namespace

namespace {

// A client's document is checked by the kind its type stores, in every spelling typed: a DNI (its
// letter put in when missing), a NIE for the Spanish residence permit, any other a person's
// document; what passes is stored normalised, what fails is refused with its reason.
TEST_F(TClFormTest, TheDocumentIsStoredOrRefusedByTheKindItsTypeStores)
{
    // Each row gives the text typed, the document stored and the message; a null document means
    // that it is refused. Dots, dashes and small letters are accepted and normalised away.
    const IdentityCase dni[] = {
        {"12345678z", "12345678Z", ""},
        {"12.345.678-z", "12345678Z", ""},
        {"1234567", "01234567L", ""},
        {"12345678A", nullptr, "La letra del DNI no corresponde; debería ser Z"},
        {"1234567A", nullptr, "La letra del DNI no corresponde; debería ser L"},
        {"Z1234567R", nullptr, "DNI erróneo"},
        {"AAA123456", nullptr, "DNI erróneo"},
    };
    // For the check letter, X, Y and Z count as 0, 1 and 2: Z1234567 is taken as 21234567, which
    // leaves 1 when divided by 23 and so needs an R.
    const IdentityCase nie[] = {
        {"z1234567r", "Z1234567R", ""},
        {"X-1234567", "X1234567L", ""},
        {"Z1234567T", nullptr, "La letra del N.I.E. no corresponde; debería ser R"},
        {"Z1234567R9", nullptr, "El N.I.E. Z1234567R9 no es válido: tiene más de nueve caracteres"},
        {"12345678Z", nullptr, "El permiso de residencia español lleva un N.I.E.: X, Y o Z, siete cifras y su letra"},
    };
    const int32_t home = HomeCountryNumber(), other = home == 1 ? 2 : 1;
    for (const int32_t tipo : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("tipo " + std::to_string(tipo));
        // One client per type, numbered 10 to 16, so that no type works on a client another has
        // changed.
        const int32_t numero = 10 + tipo;
        ASSERT_NE(Add(Person(numero, "", tipo, tipo == 1 || tipo == 5 ? home : other)), 0);
        const std::span<const IdentityCase> cases = tipo == 1   ? std::span<const IdentityCase>(dni)
                                                    : tipo == 5 ? std::span<const IdentityCase>(nie)
                                                                : std::span<const IdentityCase>(kPersonDocuments);
        // The callbacks are the three steps of a case: reopen the stored client and type, accept,
        // then read back the document stored. Reopening drops whatever a refused case left in the
        // form.
        ExpectIdentityCases(
            cases, boxes_,
            [&](const std::string& typed) {
                Open(StoredClient(numero));
                Type(TClForm::kFieldDni, typed);
            },
            [this] { Accept(); }, [&] { return StoredClient(numero).Documento.Text(); });
    }
}

}  // namespace

namespace {

TEST_F(TClFormTest, EveryTextFieldStopsAtWhatItStores)
{
    const int32_t home = HomeCountryNumber(), other = home == 1 ? 2 : 1;
    // A foreign client with a passport shows the province as a text field, so that its length is
    // tested too, and the document is not held to the form of a DNI.
    CL_RECORD cl = Person(8, "", kPasaporte, other);
    cl.Pais = other;
    ASSERT_NE(Add(cl), 0);
    // The form is opened from the stored client through the first callback; the second accepts it
    // and demands that no message appears, so a field filled to its limit must also be storable.
    ExpectTextFieldsStopAtTheirLength([this]() -> TControl& { return Open(StoredClient(8)); },
                                      [this] {
                                          Accept();
                                          EXPECT_THAT(boxes_, IsEmpty());
                                      },
                                      [](TControl& form) {
                                          return std::vector<const TControl*>{
                                              static_cast<const TControl*>(dynamic_cast<TClForm&>(form).Empresa)};
                                      });
}

}  // namespace
