// The collection form: what a new collection needs, the agency typed or fixed, the fields of each
// kind, the refusals of a change, the question for a transferred collection, and the cash
// movement of a reception collection kept through the form.
#include "frontoffice/billing/newtalonform.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {
// Only the cash movement test turns this option on. It must be set before the form saves, since
// that test expects one LC_RECORD from the save.
constexpr int kOptCajaNuevoTalon = 48;
// SetUp registers this number under the name "VISA". It is what FormaPago holds when part of the
// amount goes to the card, while 0 stands for all cash.
constexpr int32_t kVisa = 3;
}  // namespace

// Fixture that drives one form at a time through its own controls. Nuevo and Cambiar both replace
// form_, so a reference returned by an earlier call dangles after the next one.
class NewTalonFormTest : public CobrosTest {
protected:
    explicit NewTalonFormTest(Store store = Store::Embedded) : CobrosTest(Opener::Kit, store) {}
    void SetUp() override
    {
        CobrosTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the set-up below would run against a store that is not there.
        if (IsSkipped()) return;  // no PostgreSQL cluster
        // Date and time are fixed because the cash movement test compares a stored hour with 9:30.
        SetToday(Day(14, 12, 2026));
        SetTime(9, 30);
        ClearOperador();
        // A fatal failure inside a helper ends just the helper. The macro makes it end SetUp too,
        // so no test runs with an empty agencia_.
        ASSERT_NO_FATAL_FAILURE(agencia_ = AddAgenciaConTabla());
        ASSERT_NO_FATAL_FAILURE(AddTarjeta(kVisa, "VISA"));
        // Records each message box and answers it with OK, so no test waits for an operator. These
        // texts are kept apart from Messages(), where the refusals of the accept button are read.
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // The form goes first, while the records and the application set up by the base fixture
        // are still there for its destructor.
        form_.reset();
        // The handlers capture this fixture or a test's local variables, so they must not stay
        // installed for the next test.
        Application->OnMessageBox = nullptr;
        Application->OnModalForm = nullptr;
        CobrosTest::TearDown();
    }
    // Opens the form without a collection, which makes it a new one. An empty AG_RECORD leaves the
    // agency to be typed, and a filled one fixes it.
    TNewTalonForm& Nuevo(const AG_RECORD& agencia)
    {
        form_ = CreateUnique<TNewTalonForm>(nullptr);
        form_->SetAgRecord(agencia);
        return Shown(*form_);
    }
    // Opens the form on a stored collection. Pass the record as it is stored now: a save is
    // checked against this copy and refused if the store has moved on.
    TNewTalonForm& Cambiar(const TA_RECORD& talon)
    {
        form_ = CreateUnique<TNewTalonForm>(nullptr);
        form_->SetAgRecord(agencia_);
        form_->SetTaRecord(talon);
        return Shown(*form_);
    }
    // Shown without a modal loop, so the test keeps control. The pending events are run before the
    // caller looks at the controls.
    static TNewTalonForm& Shown(TNewTalonForm& f)
    {
        f.Show();
        testhelp::ProcessEvents();
        return f;
    }
    // Chooses the item through the control instead of setting a field, so the form reacts as it
    // does to a user: it empties the bank rows and swaps the visible ones.
    static void Recepcion(TNewTalonForm& f, bool on)
    {
        EXPECT_TRUE(testhelp::ChooseItem(*f.TipoBox, on ? TNewTalonForm::kItemRecepcion : TNewTalonForm::kItemBanco));
    }
    // Finds the item by its text, so a card must have been added before the form opens. Call it
    // after Recepcion(f, true), since the box is hidden for a bank collection.
    static void FormaPago(TNewTalonForm& f, const std::string& forma)
    {
        EXPECT_TRUE(testhelp::ChooseItem(*f.FormaPagoBox, f.FormaPagoBox->Items().IndexOf(forma)));
    }
    // On return the save or its refusal is complete, because the events queued by the click have
    // been run.
    static void Aceptar(TNewTalonForm& f)
    {
        testhelp::Click(*f.Bar->AcceptButton());
        testhelp::ProcessEvents();
    }

    AG_RECORD agencia_{};
    std::vector<std::string> boxes_;
    std::unique_ptr<TNewTalonForm> form_;
};

// The checks run in the order agency, date, amount and stop at the first failure: the first save
// lacks both agency and amount but reports just the agency. Each step below mends one field to
// reach the next refusal.
TEST_F(NewTalonFormTest, ANewCollectionNeedsAnAgencyADateAndAnAmount)
{
    TNewTalonForm& f = Nuevo(AG_RECORD{});
    EXPECT_EQ(f.Caption(), "Cobro de crédito");
    EXPECT_FALSE(f.AgenciaEdit->ReadOnly());  // no agency given: typed here
    TypeField(*f.FechaEdit, ShowDate(Day(10, 12, 2026)));
    Aceptar(f);
    EXPECT_THAT(Messages(), ElementsAre("Agencia errónea"));

    // An unknown agency is refused as soon as it is typed, in a message box and without a click on
    // accept.
    TypeField(*f.AgenciaEdit, "77");
    EXPECT_THAT(boxes_, ElementsAre("Agencia no existe"));
    EXPECT_EQ(f.AgenciaEdit->GetELongInt(), 0);  // the working agency again

    TypeField(*f.AgenciaEdit, "5");
    EmptyField(*f.FechaEdit);
    // Messages() accumulates, and ElementsAre wants the exact list, so the earlier refusal is
    // cleared first.
    ClearMessages();
    Aceptar(f);
    EXPECT_THAT(Messages(), ElementsAre("Fecha errónea"));
    EXPECT_THAT(All<TA_RECORD>("TAFECHA"), IsEmpty());

    TypeField(*f.FechaEdit, ShowDate(Day(10, 12, 2026)));
    ClearMessages();
    Aceptar(f);  // 0,00
    EXPECT_THAT(Messages(), ElementsAre("Falta el importe del cobro"));
    EXPECT_THAT(All<TA_RECORD>("TAFECHA"), IsEmpty());

    TypeField(*f.ImporteEdit, "2,00");
    Aceptar(f);
    const auto stored = All<TA_RECORD>("TAFECHA");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(+stored[0].Agencia, kAgencia);
    EXPECT_EQ(+stored[0].Importe, 200);
    EXPECT_EQ(+stored[0].Numero, 1);
    EXPECT_EQ(+f.TaRecord().Numero, 1);  // the opener reads the stored collection back
    EXPECT_NE(+f.TaRecord().Sello, 0.0);
    EXPECT_FALSE(f.Visible());  // a new collection closes the form
}

TEST_F(NewTalonFormTest, AFixedAgencyCannotBeTypedAndTheReceptionRowsFollowThePaymentForm)
{
    TNewTalonForm& f = Nuevo(agencia_);
    EXPECT_TRUE(f.AgenciaEdit->ReadOnly());
    EXPECT_EQ(f.AgenciaEdit->GetELongInt(), kAgencia);
    EXPECT_TRUE(f.Control(TNewTalonForm::kBanco)->Visible());
    EXPECT_FALSE(f.FormaPagoBox->Visible());
    // Typed so that the emptying by the change of kind can be seen.
    TypeField(*f.IdentEdit, "CHEQUE 1");
    Recepcion(f, true);  // the kind's change empties the bank rows
    EXPECT_EQ(f.IdentEdit->Text(), "");
    EXPECT_FALSE(f.Control(TNewTalonForm::kBanco)->Visible());
    EXPECT_TRUE(f.FormaPagoBox->Visible());
    EXPECT_FALSE(f.EfectivoEdit->Visible());  // "Efectivo" chosen
    FormaPago(f, "VISA");
    EXPECT_TRUE(f.EfectivoEdit->Visible());
    EXPECT_TRUE(f.Bar->Editing());
}

TEST_F(NewTalonFormTest, AReceptionPaymentKeepsItsCardAndCashPartUnlessItIsAllCash)
{
    // Each case collects 200 cents. With "VISA" and 0,50 in cash, the card and the 50 are stored.
    // With "VISA" and 2,00 the cash covers the whole amount, so it is stored like "Efectivo", with
    // 0 in both fields.
    struct Case {
        const char* forma;
        const char* efectivo;  // typed only where the row shows
        int32_t formaGuardada, efectivoGuardado;
    } cases[] = {{"Efectivo", "", 0, 0}, {"VISA", "0,50", kVisa, 50}, {"VISA", "2,00", 0, 0}};
    // The three collections share one date, so they are numbered 1, 2 and 3 in the order they are
    // saved.
    int16_t numero = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forma + std::string(" ") + c.efectivo);
        TNewTalonForm& f = Nuevo(agencia_);
        TypeField(*f.FechaEdit, ShowDate(Day(10, 12, 2026)));
        TypeField(*f.ImporteEdit, "2,00");  // typed in euros, stored in cents
        Recepcion(f, true);
        FormaPago(f, c.forma);
        // The cash row is hidden while "Efectivo" is chosen, so that case has nothing to type.
        if (*c.efectivo) TypeField(*f.EfectivoEdit, c.efectivo);
        Aceptar(f);
        const TA_RECORD t = StoredTalon(Day(10, 12, 2026), ++numero);
        EXPECT_EQ(+t.Importe, 200);
        EXPECT_EQ(+t.EnRecepcion, 1);
        EXPECT_EQ(+t.FormaPago, c.formaGuardada);
        EXPECT_EQ(+t.ImporteContado, c.efectivoGuardado);
    }
}

TEST_F(NewTalonFormTest, AChangeBelowTheAssignedAmountIsRefusedAndATransferredDateAsks)
{
    TA_RECORD t = NuevoTalon(Day(10, 12, 2026), 500);
    // WriteTalon takes the new record and the one it replaces, so the stored state is copied
    // before the fields change.
    TA_RECORD viejo = t;
    t.Asignado = 300;
    t.FechaTraspaso = Day(11, 12, 2026);
    ASSERT_EQ(WriteTalon(t, viejo), 0);

    TNewTalonForm& f = Cambiar(t);
    EXPECT_TRUE(f.AgenciaEdit->ReadOnly());  // a stored collection keeps its agency
    // 200 cents is less than the 300 already assigned, so the save is refused and the stored 500
    // stays.
    TypeField(*f.ImporteEdit, "2,00");
    Aceptar(f);
    EXPECT_THAT(Messages(), ElementsAre("Importe erróneo"));
    EXPECT_EQ(+StoredTalon(t.Fecha, t.Numero).Importe, 500);

    // Zero or negative amounts are kept as they are, even while assigned; the refused amount is
    // typed over.
    TypeField(*f.ImporteEdit, "0");
    Aceptar(f);
    EXPECT_EQ(+StoredTalon(t.Fecha, t.Numero).Importe, 0);
    EXPECT_FALSE(f.Bar->Editing());  // a change leaves the form open, browsing
    EXPECT_TRUE(f.Visible());

    std::vector<std::string> questions;
    // Answers the modal question with "No" and keeps its caption, so the test can count how often
    // it was asked.
    Application->OnModalForm = [&](TForm& q) {
        questions.push_back(q.Caption());
        testhelp::Click(*testhelp::Find(q, "No"));
    };
    // The collection carries a FechaTraspaso, so moving its date from the 10th to the 12th needs
    // the operator's consent.
    TypeField(*f.FechaEdit, ShowDate(Day(12, 12, 2026)));
    Aceptar(f);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(All<TA_RECORD>("TAFECHA").size(), 1u);
    EXPECT_EQ(+All<TA_RECORD>("TAFECHA")[0].Fecha, Day(10, 12, 2026));  // "No" changes nothing
}

TEST_F(NewTalonFormTest, TheFormKeepsTheCashMovementOfAReceptionCollection)
{
    SetOption(kOptCajaNuevoTalon, true);
    TNewTalonForm& f = Nuevo(agencia_);
    TypeField(*f.FechaEdit, ShowDate(Day(14, 12, 2026)));
    TypeField(*f.ImporteEdit, "2,00");
    Recepcion(f, true);
    Aceptar(f);
    auto movs = All<LC_RECORD>("LCFECHA");
    ASSERT_EQ(movs.size(), 1u);
    EXPECT_EQ(movs[0].Concepto.Text(), "COBRO CREDITO AG. 5");
    // Taken as a copy because Cambiar below destroys the form that f refers to.
    const TA_RECORD stored = f.TaRecord();

    // The clock moves on so that a movement written anew with the current time would show 11:00
    // instead of 9:30.
    SetTime(11, 0);
    TNewTalonForm& g = Cambiar(stored);
    TypeField(*g.ImporteEdit, "2,50");
    Aceptar(g);
    movs = All<LC_RECORD>("LCFECHA");
    ASSERT_EQ(movs.size(), 1u);
    EXPECT_EQ(+movs[0].Cobro, 250);
    EXPECT_EQ(+movs[0].Hora, Hora(9, 30));  // its time and concept kept

    // The form is still open after the change, so the same one is used to switch the kind.
    Recepcion(g, false);  // "Banco": the movement goes
    Aceptar(g);
    EXPECT_THAT(All<LC_RECORD>("LCFECHA"), IsEmpty());
    EXPECT_EQ(+g.TaRecord().EnRecepcion, 0);
}

// Changes both the amount and the kind before cancelling, since the two are shown by different
// controls and both must return to the stored values.
TEST_F(NewTalonFormTest, CancelShowsTheWorkingCollectionAgain)
{
    const TA_RECORD t = NuevoTalon(Day(10, 12, 2026), 500);
    TNewTalonForm& f = Cambiar(t);
    TypeField(*f.ImporteEdit, "9,00");
    Recepcion(f, true);
    testhelp::Click(*f.Bar->CancelButton());
    testhelp::ProcessEvents();
    EXPECT_EQ(f.ImporteEdit->GetELongInt(), 500);
    EXPECT_EQ(f.TipoBox->ItemIndex(), 0);
    EXPECT_FALSE(f.Bar->Editing());
    EXPECT_FALSE(f.Bar->AcceptButton()->Visible());
    EXPECT_EQ(+StoredTalon(t.Fecha, t.Numero).Importe, 500);
}

// Runs its tests once for each store, because the refusal of a stale save has to hold on both.
class NewTalonFormDosPuestosTest : public NewTalonFormTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    NewTalonFormDosPuestosTest() : NewTalonFormTest(GetParam()) {}
};

// Pins that after a save refused as changed at another workstation "Cancelar" shows the
// collection as stored now and a save after it works (it showed the copy read before the change,
// and every later save was refused again).
TEST_P(NewTalonFormDosPuestosTest, CancelAfterAStaleRefusalShowsTheStoredCollectionAndASaveAfterItWorks)
{
    const TA_RECORD t = NuevoTalon(Day(10, 12, 2026), 500);
    TNewTalonForm& f = Cambiar(t);
    // The second desk writes over its own connection, opened in its own thread. The join comes
    // before the form saves, so the 700 is in the store by then and the form's copy is stale each
    // time.
    std::thread([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        TA_RECORD suyo = t;
        suyo.Importe = 700;
        EXPECT_EQ(WriteTalon(suyo, t), 0);
    }).join();
    TypeField(*f.ImporteEdit, "9,00");
    for (int vez = 0; vez < 2; ++vez) {  // a repeat before "Cancelar" is refused too
        ClearMessages();
        Aceptar(f);
        EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
        EXPECT_TRUE(f.Bar->Editing());
        // A refusal keeps what the user typed, 900 cents, while the store keeps the other desk's
        // 700.
        EXPECT_EQ(f.ImporteEdit->GetELongInt(), 900);
        EXPECT_EQ(+StoredTalon(t.Fecha, t.Numero).Importe, 700);
    }
    testhelp::Click(*f.Bar->CancelButton());
    testhelp::ProcessEvents();
    EXPECT_FALSE(f.Bar->Editing());
    EXPECT_EQ(f.ImporteEdit->GetELongInt(), 700);
    // After the cancel the form works from the stored 700, so the same amount that was refused
    // twice is now accepted.
    TypeField(*f.ImporteEdit, "9,00");
    ClearMessages();
    Aceptar(f);
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_FALSE(f.Bar->Editing());
    EXPECT_EQ(+StoredTalon(t.Fecha, t.Numero).Importe, 900);
}

// The PostgreSQL run is skipped in SetUp when there is no cluster. StoreName puts the store into
// the name of each run.
INSTANTIATE_TEST_SUITE_P(Stores, NewTalonFormDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// A stored collection left by its close box with its amount typed and not yet accepted.
TEST_F(NewTalonFormTest, LeftWithAnUnsavedAmountItAsksWhetherToSaveIt)
{
    const TA_RECORD t = NuevoTalon(Day(10, 12, 2026), 500);
    // The opener reads the collection again each time it is called, so a form opened after a save
    // does not start from a stale copy. The last two texts are the stored cents before and after
    // saving.
    ExpectLeavingAsksToSave({"Cobro de crédito", [&]() -> TForm& { return Cambiar(StoredTalon(t.Fecha, t.Numero)); },
                             [&](TForm&) { TypeField(*form_->ImporteEdit, "9,00"); },
                             [&] { return std::to_string(+StoredTalon(t.Fecha, t.Numero).Importe); }, "500", "900"});
}
