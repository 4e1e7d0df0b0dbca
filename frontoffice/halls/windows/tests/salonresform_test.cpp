/*
 * Drives the hall booking windows with simulated typing and clicks, then compares what they show
 * with the rows stored in EGRE, SRREFE and SXREFE. A test usually stores a booking, opens it with
 * Abrir (or a new one with Nueva), edits, accepts or cancels, and reads the tables again. Nested
 * modal windows and message boxes end in hooks on Application, which answer them and note them in
 * the fixture's vectors. Those vectors keep growing through a test, so a step that expects an
 * exact list has to clear them first. Some cases change the booking from a second workstation to
 * see that the open window refuses to save over it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/billing/factdetform.h"
#include "frontoffice/booking/resventanas.h"
#include "frontoffice/booking/salonpanel.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/halls/salonprintfactura.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/newsalonform.h"
#include "frontoffice/halls/windows/salondiapanel.h"
#include "frontoffice/halls/windows/salonegpanel.h"
#include "frontoffice/halls/windows/salonextrapanel.h"
#include "frontoffice/halls/windows/salonpanel.h"
#include "frontoffice/halls/windows/salonprintthread.h"
#include "frontoffice/halls/windows/salonresform.h"
#include "frontoffice/halls/windows/tests/hallswintest.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/masterdata/identbox.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identem.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The hall booking windows over the halls' fixture: the business date 14-12-2026, operator 3
// "Marta" identified, the hotel's own agency 5, an ordinary agency 7 and an agency 8 marked at
// AGTABLA +65. Modal windows are answered: the long-stay question with `respuesta_`, the hall
// booking window recorded with the locator it shows.
class THallFormsTest : public HallsWinTest {
protected:
    // The default keeps plain TEST_F cases on the embedded store; the two-store fixture further
    // down passes its parameter here instead.
    explicit THallFormsTest(Store store = Store::Embedded) : HallsWinTest(store) {}
    // The base fixture comes first because the rows below need its store. The hooks are set last,
    // once the operators and agencies that the windows look up exist.
    void SetUp() override
    {
        HallsWinTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        // Operator 3 is the one identified in most tests; 4 serves as the creator of a booking and
        // as the read-only operator.
        for (int32_t n : {3, 4}) {
            OP_RECORD op{};
            op.Numero = n;
            EXPECT_TRUE(op.Nombre.SetText(n == 3 ? "Marta" : "Jesús"));
            StoreTable("OPERADOR", op);
        }
        // Each agency gets two rows, its own record and one in AGTABLA under the same number. Just
        // agency 8 has PrecioModo 1, which is what turns the billing letter of its new bookings
        // from 'A' to 'C'.
        for (int16_t n : {kAgenciaPropia, int16_t{7}, int16_t{8}}) {
            ASSERT_NE(Add(Agency(n, n == kAgenciaPropia ? "Hotel" : "Viajes")), 0);
            AT_RECORD at{};
            at.Numero = n;
            at.PrecioModo = n == 8 ? 1 : 0;
            StoreTable("AGTABLA", at);
        }
        SetOperadorIdentificado(3);
        // Both hooks capture this, so they must not outlive the fixture; TearDown clears them.
        Application->OnModalForm = [this](TForm& f) { Modal(f); };
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            avisos_.push_back(box.Text);
            // A box gets mrOk whatever it asks. A test that needs another answer sets its own
            // hook.
            return static_cast<int>(mrOk);
        };
    }
    // The second workstation names hall booking `loc` "Otro puesto" and saves it.
    void RenombrarEnOtroPuesto(int32_t loc)
    {
        // The change runs in its own thread with its own connection, as another desk would make
        // it. The join means it is stored before the test goes on. An ASSERT that fails in here
        // leaves just the lambda, so the test itself continues with the failure recorded.
        std::thread([&] {
            TWorkerConnection conn(SecondWorkstationPtr());
            salones::TSalonRedodid otra;
            ASSERT_EQ(otra.LoadByLocalizador(loc), 0);
            EG_RECORD eg = otra.GetEgRecord();
            eg.Nombre.SetTextCut("Otro puesto");
            otra.PutEgRecord(eg);
            ASSERT_EQ(otra.SaveAndKeep(), 0);
        }).join();
    }
    // GoogleTest calls this even when SetUp skipped the test, so each step has to work with
    // nothing set up. The hooks go before the base fixture is torn down, and the factura runner
    // returns to the real one in case a test replaced it.
    void TearDown() override
    {
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        salones::SetSalonFacturaRunner(salones::StartSalonPrintThread);
        ClearOperador();
        HallsWinTest::TearDown();
    }
    // Answers a modal window in place of a user. The caption is noted before anything else, so
    // ventanas_ lists the windows in the order they opened, whichever branch handles them.
    void Modal(TForm& f)
    {
        ventanas_.push_back(f.Caption());
        // This window is answered through its own buttons, and the return keeps the mrCancel at
        // the end from overwriting that answer.
        if (f.Caption() == "Pedir conformidad") {
            testhelp::Click(*testhelp::Find(f, respuesta_ ? "Si" : "No"));
            return;
        } else if (auto* s = dynamic_cast<salones::TSalonResForm*>(&f)) {
            // A window opened without a booking is noted as -1, so it cannot be confused with a
            // locator.
            abiertas_.push_back(s->SalonRedodid() ? s->SalonRedodid()->GetLocalizador() : -1);
            if (enSalonRes_) enSalonRes_(*s);
        } else if (auto* n = dynamic_cast<salones::TNewSalonForm*>(&f)) {
            // For a new booking window the noted number is its first date, not a locator. Both
            // kinds share abiertas_, so a test reading it must know which window it expects at
            // each position.
            abiertas_.push_back(n->Control->GetFechaDesde());
        }
        // Windows not answered above are cancelled, the operator identification among them; that
        // is how a test gets a save with nobody identified.
        f.SetModalResult(mrCancel);
    }
    // Starts from the stored row 1 when there is one, so changing one option keeps the others and
    // the rest of the row.
    static void SetOption(int n, bool on)
    {
        OwnTable t("GENDAT");
        GD_RECORD gd = t->Find(1) ? t->Rec<GD_RECORD>() : GD_RECORD{};
        SetOpcion(gd, n, on);
        StoreTable("GENDAT", gd);
    }
    // The form over a stored booking, as the openers give it.
    std::unique_ptr<salones::TSalonResForm> Abrir(salones::TSalonRedodid& r, int32_t localizador)
    {
        EXPECT_EQ(r.LoadByLocalizador(localizador), 0);
        auto f = CreateUnique<salones::TSalonResForm>(nullptr);
        // The form works on the caller's object by pointer. Callers declare the booking before the
        // form, so that the form is destroyed first.
        f->SetSalonRedodid(&r);
        Mostrar(*f);
        return f;
    }
    static std::unique_ptr<salones::TNewSalonForm> Nueva(uint16_t fecha)
    {
        auto f = CreateUnique<salones::TNewSalonForm>(nullptr);
        f->SetFecha(fecha);  // the opener's day
        Mostrar(*f);
        return f;
    }
    // Events are pumped after Show so that work the window has queued is done before the test
    // reads or types anything.
    static void Mostrar(TForm& f)
    {
        f.Show();
        testhelp::ProcessEvents();
    }
    // Clicks the tab as a user would instead of setting the page index, so a tab that is locked
    // during an edit makes the test fail with its page number.
    static void Pestana(salones::TSalonResForm& f, int pagina)
    {
        EXPECT_TRUE(testhelp::ClickTab(*f.Tabs, pagina)) << pagina;
        testhelp::ProcessEvents();
    }
    // Fills in the client's name in the identification panel. The booking's own name is a
    // different field, Control->Nombre, and the tests type that one separately.
    static void TypeName(salones::TNewSalonForm& f, const std::string& nombre)
    {
        TypeField(*f.Ident->Cliente->NombreEdit, nombre);
    }
    static void TypeAgencia(TIdentPanel& ident, int n) { TypeField(*ident.Agencia->NumeroEdit, std::to_string(n)); }

    // The default lets a long stay through; a test that wants the refusal sets it to false.
    bool respuesta_ = true;
    std::vector<std::string> ventanas_, avisos_;
    // Locators of opened booking windows and first dates of opened new-booking windows, in opening
    // order.
    std::vector<int32_t> abiertas_;
    std::function<void(salones::TSalonResForm&)> enSalonRes_;
};

}  // namespace

// The limit lies between 16 and 17 days: 16 are stored without a question, 17 ask first. "No" must
// store nothing and leave the window open, "yes" must store one SRREFE row per date.
TEST_F(THallFormsTest, ANewBookingHasOneDayPerDateAndAsksAboutALongStay)
{
    struct Caso {
        const char* name;
        int dias;        // from the 1st, both included
        bool respuesta;  // to the long-stay question
        bool pregunta, guardada;
    } casos[] = {
        {"sixteen days", 16, false, false, true},
        {"seventeen days, no", 17, false, true, false},
        {"seventeen days, yes", 17, true, true, true},
        {"one day", 1, false, false, true},
    };
    const uint16_t primero = Day(1, 2, 2027);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        // The vectors belong to the fixture and would still hold the windows of the previous case.
        ventanas_.clear();
        abiertas_.clear();
        respuesta_ = c.respuesta;
        const size_t antes = All<EG_RECORD>("EGRE").size();
        auto f = Nueva(primero);
        TypeName(*f, "Boda Pérez");
        // Differs from the client's name on purpose, so the stored header shows that the booking's
        // own name was taken.
        TypeField(*f->Control->Nombre, "Boda Pérez Núñez");
        TypeField(*f->Control->Personas, "80");
        // Both ends count, hence the minus one: 17 days from 01-02-2027 end on 17-02-2027, and one
        // day ends on the day it starts.
        TypeField(*f->Control->Hasta, ShowDate(static_cast<uint16_t>(primero + c.dias - 1)));
        ASSERT_TRUE(f->ExitBar->AcceptButton()->Enabled());
        testhelp::Click(*f->ExitBar->AcceptButton());
        EXPECT_EQ(std::count(ventanas_.begin(), ventanas_.end(), "Pedir conformidad"), c.pregunta ? 1 : 0);
        if (!c.guardada) {
            EXPECT_THAT(abiertas_, IsEmpty());
            EXPECT_EQ(All<EG_RECORD>("EGRE").size(), antes);
            EXPECT_TRUE(f->ExitBar->Editing());  // unchanged, still open
            // After a refusal the booking in memory has no days either, so a later accept would
            // not begin with leftovers of this one.
            EXPECT_EQ(f->SalonRedodid().GetDiaCount(), 0);
            continue;
        }
        const int32_t loc = f->SalonRedodid().GetLocalizador();
        EXPECT_THAT(abiertas_, ElementsAre(loc));  // the saved booking in its window
        const EG_RECORD eg = StoredHeader(loc);
        EXPECT_EQ(+eg.Salon, 1);
        EXPECT_EQ(+eg.Operador, 3);
        EXPECT_EQ(eg.Nombre.Text(), "Boda Pérez Núñez");
        std::vector<uint16_t> fechas;
        for (const SR_RECORD& d : All<SR_RECORD>("SRREFE")) {
            // Bookings of the earlier cases are still in the table, so the rows are picked by
            // locator.
            if (d.Localizador != loc) continue;
            fechas.push_back(+d.Fecha);
            EXPECT_EQ(+d.Personas, 80);
            // A new booking has its days but no hall yet; halls are chosen afterwards in the
            // booking window.
            EXPECT_EQ(+d.Salones[0].Salon, 0);
        }
        // An ASSERT, because front() and back() on an empty vector would be undefined.
        ASSERT_EQ(fechas.size(), static_cast<size_t>(c.dias));
        EXPECT_EQ(fechas.front(), primero);
        EXPECT_EQ(fechas.back(), primero + c.dias - 1);
    }
}

// Three agencies cover the combinations: the hotel's own gives 'O' and 'C', agency 7 gives 'R' and
// 'A', agency 8 gives 'R' and 'C'. The payment kind thus depends on whether the agency is the
// hotel's, the letter also on the AGTABLA mark.
TEST_F(THallFormsTest, TheAgencyGivesTheNewBookingsPaymentKindAndBillingLetter)
{
    struct Caso {
        const char* name;
        int16_t agencia;
        char formaPago, titular;
    } casos[] = {{"the hotel's own", kAgenciaPropia, 'O', 'C'},
                 {"an ordinary agency", 7, 'R', 'A'},
                 {"marked at AGTABLA +65", 8, 'R', 'C'}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        auto f = Nueva(hoy);
        // A new form already starts with the hotel's own agency, so that case types nothing and
        // checks the default.
        if (c.agencia != kAgenciaPropia) TypeAgencia(*f->Ident, c.agencia);
        TypeName(*f, "Congreso");
        testhelp::Click(*f->ExitBar->AcceptButton());
        // A locator of 0 means that nothing was saved, and the header lookup below would then make
        // no sense.
        ASSERT_NE(f->SalonRedodid().GetLocalizador(), 0);
        const EG_RECORD eg = StoredHeader(f->SalonRedodid().GetLocalizador());
        EXPECT_EQ(+eg.Agencia, c.agencia);
        EXPECT_EQ(eg.FormaPago, c.formaPago);
        EXPECT_EQ(eg.Titular, c.titular);
    }
}

TEST_F(THallFormsTest, ANewBookingsAcceptSaysWhatIsMissingAndClosedDaysCannotBeTyped)
{
    // No agency of the hotel to start from; the last closed day yesterday.
    GD_RECORD gd{};
    gd.Numero = 1;
    // With 13-12-2026 closed, the first day that can be typed is the business date itself,
    // 14-12-2026.
    gd.UltimoCierreManual = hoy - 1;
    StoreTable("GENDAT", gd);
    auto f = Nueva(hoy + 2);
    TAcceptButton& accept = *f->ExitBar->AcceptButton();
    // Setting the opener's date does not count as an edit; the first typed field does.
    EXPECT_FALSE(f->ExitBar->Editing());
    TypeField(*f->Control->Nombre, "Comida");
    EXPECT_TRUE(f->ExitBar->Editing());
    // Each press while data is missing says what, stores nothing and keeps the typing.
    const size_t antes = All<EG_RECORD>("EGRE").size();
    // Presses accept and expects exactly one message. The button stays enabled while data is
    // missing, since pressing it is how the user learns what to fill in.
    const auto pulsar = [&](const char* falta) {
        avisos_.clear();
        ASSERT_TRUE(accept.Enabled());
        testhelp::Click(accept);
        EXPECT_THAT(avisos_, ElementsAre(falta));
        EXPECT_TRUE(f->ExitBar->Editing());
        EXPECT_THAT(abiertas_, IsEmpty());
        EXPECT_EQ(All<EG_RECORD>("EGRE").size(), antes);
    };
    // Neither agency nor client has been given, yet one message appears: the agency is checked
    // first.
    pulsar("Falta la agencia");
    TypeName(*f, "Comida de empresa");
    TypeField(*f->Control->Nombre, "Comida.");
    pulsar("Falta la agencia");  // still no agency
    TypeAgencia(*f->Ident, 7);
    // Identifying the agency must not replace a booking name the user has already typed.
    EXPECT_EQ(f->Control->Nombre->Text(), "Comida.");
    EXPECT_TRUE(accept.Enabled());

    // Days on or before the last closed day are refused in both dates.
    for (TDEdit* edit : {f->Control->Desde, f->Control->Hasta}) {
        // The minimum is the day after the last closed one, in both fields.
        EXPECT_EQ(edit->MinDate(), hoy);
        avisos_.clear();
        // Two days before the business date and so before the last closed day. The field must end
        // on an allowed date, not keep the typed one.
        TypeField(*edit, "12-12-2026");
        EXPECT_GE(edit->Date(), hoy);
        EXPECT_EQ(avisos_.size(), 1u);  // refused as the field is left
    }
    // The two dates keep their order.
    TypeField(*f->Control->Desde, "23-12-2026");
    // Moving the first date past the last pulls the last one along to 23-12. Below, a last date of
    // 18-12 pulls the first one back to 18-12, so the range never runs backwards.
    EXPECT_EQ(f->Control->GetFechaDesde(), Day(23, 12, 2026));
    EXPECT_EQ(f->Control->GetFechaHasta(), Day(23, 12, 2026));
    TypeField(*f->Control->Hasta, "18-12-2026");
    EXPECT_EQ(f->Control->GetFechaHasta(), Day(18, 12, 2026));
    EXPECT_EQ(f->Control->GetFechaDesde(), Day(18, 12, 2026));
    ExpectInsideParents(*f);
    (void)KeepImage(*f, "nueva-salon");
}

TEST_F(THallFormsTest, ANewBookingForACompanyWithoutClientAsksForTheClientThenStoresBoth)
{
    EM_RECORD em{};
    em.Estado = ' ';
    em.Numero = 3;
    ASSERT_TRUE(em.Nombre.SetText("Construcciones Ebro"));
    {
        // The block closes the cursor before the form opens, so the company is already stored when
        // its number is typed.
        OwnCursor ix("EMNUMERO");
        ix->Clear();
        ix->Rec<EM_RECORD>() = em;
        ASSERT_TRUE(ix->Add());
    }
    const size_t antes = All<EG_RECORD>("EGRE").size();
    auto f = Nueva(hoy);
    TypeField(*f->Ident->Empresa->NumeroEdit, "3");
    TypeField(*f->Control->Nombre, "Junta anual");
    TypeField(*f->Control->Personas, "40");
    ASSERT_TRUE(f->ExitBar->Editing());
    testhelp::Click(*f->ExitBar->AcceptButton());
    // The agency is there by default in this test, so the check gets as far as the client.
    EXPECT_THAT(avisos_, ElementsAre("Falta el cliente"));
    EXPECT_THAT(abiertas_, IsEmpty());
    EXPECT_EQ(All<EG_RECORD>("EGRE").size(), antes);
    EXPECT_TRUE(f->ExitBar->Editing());
    // The refused accept keeps the company; it is the client name typed next that resets it.
    EXPECT_EQ(f->Ident->GetEmpresa(), 3);

    // The client's name typed (the panel then shows the client's company, none) and the company
    // again: the booking is stored for both.
    avisos_.clear();
    TypeName(*f, "Ana Ruiz");
    EXPECT_EQ(f->Ident->GetEmpresa(), 0);
    TypeField(*f->Ident->Empresa->NumeroEdit, "3");
    testhelp::Click(*f->ExitBar->AcceptButton());
    EXPECT_THAT(avisos_, IsEmpty());
    const int32_t loc = f->SalonRedodid().GetLocalizador();
    ASSERT_NE(loc, 0);
    EXPECT_THAT(abiertas_, ElementsAre(loc));
    const EG_RECORD eg = StoredHeader(loc);
    EXPECT_EQ(+eg.Empresa, 3);
    // A client name that was merely typed gives no client number, so the header has the company's
    // number and 0 for the client.
    EXPECT_EQ(+eg.Cliente, 0);
    EXPECT_EQ(eg.Nombre.Text(), "Junta anual");
}

// Follows one edit through the tab locks and the date that the "Detalle" and "Cargos" tabs share.
// The stored booking covers three days, which leaves room to move the date twice.
TEST_F(THallFormsTest, EditingOneTabLocksTheOthersAndTheDayTabsShareTheirDate)
{
    Guardada(1, hoy, hoy + 2, {{kAzul, 1, 40000}});
    const testhelp::TScreenSize screen(1600, 1200);  // the window as wide as its extras' list
    salones::TSalonRedodid r;
    auto f = Abrir(r, 1);
    EXPECT_EQ(f->Tabs->PageIndex(), salones::TSalonResForm::kDetalle);
    Pestana(*f, salones::TSalonResForm::kCargos);
    // Stops the test here if the charges page does not exist once its tab has been shown; the
    // steps below dereference it.
    ASSERT_NE(f->Cargos, nullptr);
    Pestana(*f, salones::TSalonResForm::kDetalle);
    // Moving the date on "Detalle" moves "Cargos", and the reverse.
    ClickDateArrow(*f->Detalle->Pers()->FechaEdit(), +1);
    EXPECT_EQ(f->Cargos->GetFecha(), hoy + 1);
    Pestana(*f, salones::TSalonResForm::kCargos);
    // Starts from the hoy + 1 taken over from "Detalle", so one more arrow gives hoy + 2 on both
    // tabs.
    ClickDateArrow(*f->Cargos->Pers()->FechaEdit(), +1);
    EXPECT_EQ(f->Detalle->GetFecha(), hoy + 2);
    Pestana(*f, salones::TSalonResForm::kDetalle);
    TypeField(*f->Detalle->Pers()->FechaEdit()->Field(), ShowDate(hoy));  // the day typed back
    EXPECT_EQ(f->Detalle->GetFecha(), hoy);

    EXPECT_FALSE(f->Editing());
    // Azul's session 1 is already stored; adding Verde's session 2 is the edit that locks the
    // other tabs.
    testhelp::Click(*f->Detalle->Salones()->Row(kVerde)->Sesion(2));
    EXPECT_TRUE(f->Editing());
    EXPECT_FALSE(f->ExitButton->Enabled());
    // While an edit is pending, just the tab being edited can be reached, so accept and cancel
    // concern a single page.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f->Tabs->TabEnabled(i), i == salones::TSalonResForm::kDetalle) << i;
    testhelp::Click(*f->AcceptButton);
    EXPECT_FALSE(f->Editing());
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(f->Tabs->TabEnabled(i)) << i;
    const EG_RECORD eg = StoredHeader(1);
    EXPECT_EQ(+eg.Operador, 3);
    bool verde = false;
    // Looks for Verde's session on the edited date itself, since the booking has a row for each of
    // its three days.
    for (const SR_RECORD& d : All<SR_RECORD>("SRREFE"))
        for (const SrSalon& e : d.Salones) verde = verde || (d.Fecha == hoy && e.Salon == kVerde && e.Sesiones == 2);
    EXPECT_TRUE(verde);
    (void)KeepImage(*f, "salonres-detalle");
    for (int pagina :
         {salones::TSalonResForm::kAgencia, salones::TSalonResForm::kGeneral, salones::TSalonResForm::kExtras,
          salones::TSalonResForm::kObservaciones, salones::TSalonResForm::kFacturas, salones::TSalonResForm::kCargos}) {
        // "Cargos" comes last in the list, so it is the page on show for the checks after the
        // loop.
        Pestana(*f, pagina);
        EXPECT_EQ(f->Tabs->PageIndex(), pagina);
        ExpectLaidOut(*f);  // the page's panel and what it holds, uncut
        (void)KeepImage(*f, "salonres-" + std::to_string(pagina));
    }
    // "Cargos" shown again: the date of "Detalle" and the halls it saved.
    EXPECT_EQ(f->Cargos->GetFecha(), hoy);
    EXPECT_THAT(Lines(*f->Cargos->Pers()->SalonBox()), ElementsAre("Salón Azul - Mañana", "Salón Verde - Tarde"));
}

TEST_F(THallFormsTest, TheChargesTabFollowsTheHallsTheDetailTabSaved)
{
    // Just Verde is booked at first, so it is also the first entry in the charges tab's hall
    // choice.
    Guardada(1, hoy, hoy, {{kVerde, 1, 900}});
    AddTo("SALEXTRA", SalExtra(1, hoy, kVerde, 1));  // 2 of concept 7
    ES_RECORD es{};
    es.Numero = 7;
    ASSERT_TRUE(es.Descripcion.SetText("Café"));
    // The concept needs its own EXSALON record, because the test reads and clicks row 7 of the
    // extras list.
    StoreTable("EXSALON", es);
    salones::TSalonRedodid r;
    auto f = Abrir(r, 1);
    Pestana(*f, salones::TSalonResForm::kCargos);
    ASSERT_NE(f->Cargos, nullptr);
    // Verde is the one hall there is, so the quantity stored for it is shown straight away.
    EXPECT_EQ(f->Cargos->Extras()->Row(7)->Cantidad(), 2);
    // Azul comes before Verde: the choice's first item names another hall now.
    Pestana(*f, salones::TSalonResForm::kDetalle);
    testhelp::Click(*f->Detalle->Salones()->Row(kAzul)->Sesion(1));
    testhelp::Click(*f->AcceptButton);
    EXPECT_FALSE(f->Editing());
    Pestana(*f, salones::TSalonResForm::kCargos);
    EXPECT_THAT(Lines(*f->Cargos->Pers()->SalonBox()), ElementsAre("Salón Azul - Mañana", "Salón Verde - Mañana"));
    EXPECT_EQ(f->Cargos->Extras()->Row(7)->Cantidad(), 0);  // Azul's charges, not Verde's
    // Ticking an extra that had no quantity gives it a quantity of 1, the value expected for Azul
    // below.
    testhelp::Click(*f->Cargos->Extras()->Row(7)->Check());
    testhelp::Click(*f->AcceptButton);
    EXPECT_FALSE(f->Editing());
    std::vector<std::vector<int32_t>> claves;
    for (const SX_RECORD& x : All<SX_RECORD>("SXREFE")) claves.push_back({+x.Salon, +x.Sesion, +x.Items[0].Cantidad});
    // Azul gets a row of its own with quantity 1 and Verde keeps its 2. Had the tab still been
    // tied to Verde, the tick would have changed Verde's row.
    EXPECT_THAT(claves, ElementsAre(ElementsAre(kAzul, 1, 1), ElementsAre(kVerde, 1, 2)));
}

TEST_F(THallFormsTest, AcceptOnAgencyAndNotesWritesWhatTheTabHolds)
{
    // Starts as a credit booking ('R') of agency 7, so that moving it to the hotel's own agency
    // has a payment kind to change.
    Guardada(1, hoy, hoy + 1, {}, 'R', 7);
    salones::TSalonRedodid r;
    auto f = Abrir(r, 1);
    // A credit booking moved to the hotel's own agency pays cash.
    Pestana(*f, salones::TSalonResForm::kAgencia);
    TypeAgencia(*f->Ident, kAgenciaPropia);
    EXPECT_TRUE(f->Editing());
    testhelp::Click(*f->AcceptButton);
    EXPECT_FALSE(f->Editing());
    EG_RECORD eg = StoredHeader(1);
    EXPECT_EQ(+eg.Agencia, kAgenciaPropia);
    EXPECT_EQ(eg.FormaPago, 'O');

    // The notes alone: no other header field is written, even one changed in memory.
    Pestana(*f, salones::TSalonResForm::kObservaciones);
    ASSERT_NE(f->Notas, nullptr);
    // Changes the name in memory without saving it. If accepting the notes wrote the whole header,
    // this name would reach the table and the comparison below would fail.
    EG_RECORD enMemoria = r.GetEgRecord();
    enMemoria.Nombre.SetTextCut("Cambiado sin guardar");
    r.PutEgRecord(enMemoria);
    testhelp::TypeText(*f->Notas->Memo, "Montaje en U");
    EXPECT_TRUE(f->Editing());
    testhelp::Click(*f->AcceptButton);
    EXPECT_FALSE(f->Editing());
    const EG_RECORD conNotas = StoredHeader(1);
    // A nonzero Memo in the header shows that the booking now has notes attached.
    EXPECT_NE(+conNotas.Memo, 0);
    EXPECT_EQ(conNotas.Nombre.Text(), eg.Nombre.Text());
    // A second object reads the notes from the store, so the check does not depend on what the
    // window's own booking holds.
    salones::TSalonRedodid otra;
    ASSERT_EQ(otra.LoadByLocalizador(1), 0);
    ASSERT_EQ(otra.LoadMemo(), 0);
    EXPECT_THAT(otra.GetMemo(), HasSubstr("Montaje en U"));
}

// An agency typed and not accepted, the window left by its close box or by Escape: asked
// "¿Desea guardar los cambios?"; "Sí" stores it and closes, "No" drops it and closes, "Cancelar"
// stays editing with what was typed.
TEST_F(THallFormsTest, LeftWithAnUnacceptedEditItAsksWhetherToSaveIt)
{
    Guardada(1, hoy, hoy + 1, {}, 'R', 7);
    // The cases share one stored booking. Just the last one stores agency 8; placed earlier, it
    // would break the cases that expect 7 to be still there.
    const struct {
        const char* name;
        int answer;
        bool escape;
        int16_t stored;
        bool closed;
    } cases[] = {
        {"No, close box", mrNo, false, 7, true},        {"Cancelar, close box", mrCancel, false, 7, false},
        {"Cancelar, Escape", mrCancel, true, 7, false}, {"No, Escape", mrNo, true, 7, true},
        {"Sí, close box", mrYes, false, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        salones::TSalonRedodid r;
        auto f = Abrir(r, 1);
        Pestana(*f, salones::TSalonResForm::kAgencia);
        TypeAgencia(*f->Ident, 8);
        ASSERT_TRUE(f->Editing());
        avisos_.clear();
        // Takes the place of the fixture's hook, whose mrOk is none of the three answers this
        // question needs.
        Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
            avisos_.push_back(box.Text);
            return box.Text == "¿Desea guardar los cambios?" ? c.answer : static_cast<int>(mrOk);
        };
        if (c.escape) testhelp::PressKey(*f, vk::Escape);
        else testhelp::PressCloseBox(*f);
        testhelp::ProcessEvents();
        EXPECT_THAT(avisos_, ElementsAre("¿Desea guardar los cambios?"));
        // "No" and "Sí" both end the edit and hide the window; "Cancelar" must leave both as they
        // were.
        EXPECT_EQ(f->Visible(), !c.closed);
        EXPECT_EQ(f->Editing(), !c.closed);
        EXPECT_EQ(+StoredHeader(1).Agencia, c.stored);
        if (!c.closed) { EXPECT_EQ(f->Ident->GetAgencia(), 8); }
    }
}

// Two separate reasons to refuse a save, tried one after the other on the same pending edit: first
// no operator with option 6 on, then an invoice still printing.
TEST_F(THallFormsTest, NothingIsSavedWithoutTheOperatorTheOptionAsksForNorWhileAnInvoicePrints)
{
    Guardada(1, hoy, hoy);
    salones::TSalonRedodid r;
    auto f = Abrir(r, 1);
    SetOption(6, true);
    ClearOperador();
    // Copies of the whole tables, compared byte by byte later, so a change in any field of a
    // header or a day would be noticed.
    const auto before = All<EG_RECORD>("EGRE");
    const auto days = All<SR_RECORD>("SRREFE");
    testhelp::Click(*f->Detalle->Salones()->Row(kAzul)->Sesion(1));
    testhelp::Click(*f->AcceptButton);  // the identification cancelled: nothing saved
    EXPECT_THAT(ventanas_, Contains(std::string("Identificar operador")));
    EXPECT_TRUE(SameBytes(All<EG_RECORD>("EGRE"), before));
    EXPECT_TRUE(SameBytes(All<SR_RECORD>("SRREFE"), days));
    EXPECT_TRUE(f->Editing());
    // The ticked session survives the refusal, so the second half can press accept again without a
    // new edit.
    EXPECT_TRUE(f->Detalle->Salones()->Row(kAzul)->Sesion(1)->Checked());
    EXPECT_THAT(avisos_, ElementsAre(kNoHayOperador));  // told what is missing
    avisos_.clear();

    // An invoice of the booking being printed: told, and nothing written until it ends.
    SetOption(6, false);
    SetOperadorIdentificado(3);
    std::vector<std::shared_ptr<salones::TSalonPrintFactura>> started;
    // The runner keeps the job in started and reports success without printing, so the booking
    // counts as being invoiced for as long as the test needs.
    salones::SetSalonFacturaRunner([&](std::shared_ptr<salones::TSalonPrintFactura> p, const salones::TSalonFacturaDatos&) {
        started.push_back(std::move(p));
        return true;
    });
    r.opcionesFactura.Tipo = '2';
    r.PrintFactura();
    ASSERT_TRUE(r.Facturando());
    testhelp::Click(*f->AcceptButton);
    // The runner's lambda refers to the local vector started, so the real runner is put back
    // before that vector goes out of scope.
    salones::SetSalonFacturaRunner(salones::StartSalonPrintThread);
    EXPECT_THAT(avisos_, ElementsAre("La factura de este salón se está imprimiendo"));
    EXPECT_TRUE(SameBytes(All<SR_RECORD>("SRREFE"), days));
    EXPECT_TRUE(f->Editing());
}

// The booking changes at another desk after this window loaded it. The save must be refused with
// the typed voucher kept, and "Cancelar" must reload the booking so that the same edit then
// succeeds.
TEST_F(THallFormsTest, ASaveTheModelRefusesLeavesTheFormEditingWithItsMessage)
{
    Guardada(1, hoy, hoy);
    salones::TSalonRedodid r;
    auto f = Abrir(r, 1);
    // Must come after Abrir: the window has to hold the older header for the save to conflict.
    RenombrarEnOtroPuesto(1);
    Pestana(*f, salones::TSalonResForm::kGeneral);
    TypeField(*f->General->Edit(salones::TEgPanel::kBono), "B-77");
    EXPECT_TRUE(f->Editing());
    ClearMessages();
    testhelp::Click(*f->AcceptButton);
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
    EXPECT_TRUE(f->Editing());
    // The typed text stays on screen so the user can still read it, while the store has the other
    // desk's name.
    EXPECT_EQ(f->General->Edit(salones::TEgPanel::kBono)->Text(), "B-77");
    EXPECT_EQ(StoredHeader(1).Nombre.Text(), "Otro puesto");
    testhelp::Click(*f->CancelButton);
    EXPECT_FALSE(f->Editing());
    EXPECT_EQ(f->General->Edit(salones::TEgPanel::kBono)->Text(), "");
    // "Cancelar" showed what is stored now: a save after it works and keeps the other desk's name.
    EXPECT_EQ(f->General->Edit(salones::TEgPanel::kNombre)->Text(), "Otro puesto");
    TypeField(*f->General->Edit(salones::TEgPanel::kBono), "B-77");
    testhelp::Click(*f->AcceptButton);
    EXPECT_FALSE(f->Editing());
    EXPECT_EQ(StoredHeader(1).Nombre.Text(), "Otro puesto");
    EXPECT_EQ(StoredHeader(1).Bono.Text(), "B-77");
}

// Runs the same windows against both stores. The parameter reaches HallsWinTest through the
// constructor, before SetUp prepares the store.
class THallFormsDosPuestosTest : public THallFormsTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    THallFormsDosPuestosTest() : THallFormsTest(GetParam()) {}
};

// Pins: the notes were written over the stored header and took its fresh stamp, so the window's
// next save wrote its old header over another desk's change without a word.
TEST_P(THallFormsDosPuestosTest, NotesAfterAnotherDesksHeaderChangeAreRefusedAndSavedAfterCancel)
{
    Guardada(1, hoy, hoy);
    salones::TSalonRedodid r;
    auto f = Abrir(r, 1);
    Pestana(*f, salones::TSalonResForm::kObservaciones);
    ASSERT_NE(f->Notas, nullptr);
    testhelp::TypeText(*f->Notas->Memo, "Montaje en U");
    // The notes are already typed, so the other desk's change arrives while this edit is pending.
    RenombrarEnOtroPuesto(1);
    // Taken after the rename, so the byte comparison covers the other desk's header, and any field
    // the refused save had touched would show.
    const EG_RECORD suyo = StoredHeader(1);
    ClearMessages();
    testhelp::Click(*f->AcceptButton);
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
    EXPECT_TRUE(f->Editing());
    EXPECT_THAT(f->Notas->Memo->Lines().Text(), HasSubstr("Montaje en U"));
    EXPECT_TRUE(SameBytes(StoredHeader(1), suyo));  // nothing stored

    testhelp::Click(*f->CancelButton);
    EXPECT_FALSE(f->Editing());
    EXPECT_THAT(f->Notas->Memo->Lines().Text(), Not(HasSubstr("Montaje en U")));
    // Typed again because "Cancelar" dropped the text along with the old header. This time the
    // header in memory matches the stored one and the save goes through.
    testhelp::TypeText(*f->Notas->Memo, "Montaje en U");
    testhelp::Click(*f->AcceptButton);
    EXPECT_FALSE(f->Editing());
    EXPECT_NE(+StoredHeader(1).Memo, 0);
    // The window's next save goes over the header as stored: the other desk's name stays.
    Pestana(*f, salones::TSalonResForm::kGeneral);
    EXPECT_EQ(f->General->Edit(salones::TEgPanel::kNombre)->Text(), "Otro puesto");
    // Saving the header after the notes shows that the window's copy was brought up to date as
    // well; an old copy would put back the former name.
    TypeField(*f->General->Edit(salones::TEgPanel::kBono), "B-78");
    testhelp::Click(*f->AcceptButton);
    EXPECT_FALSE(f->Editing());
    EXPECT_EQ(StoredHeader(1).Nombre.Text(), "Otro puesto");
    EXPECT_EQ(StoredHeader(1).Bono.Text(), "B-78");
    // Read into a new object after both saves, to see that the later header save did not lose the
    // notes.
    salones::TSalonRedodid leida;
    ASSERT_EQ(leida.LoadByLocalizador(1), 0);
    ASSERT_EQ(leida.LoadMemo(), 0);
    EXPECT_THAT(leida.GetMemo(), HasSubstr("Montaje en U"));
}

INSTANTIATE_TEST_SUITE_P(Stores, THallFormsDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// Two sources of locking. An invoice locks the agency alone, since client and name stay editable;
// a read-only operator locks the whole window, though not looking at other days.
TEST_F(THallFormsTest, ABookingWithInvoicesKeepsItsAgencyAndAReadOnlyOperatorEditsNothing)
{
    Guardada(1, hoy, hoy, {{kAzul, 1, 40000}});
    // The last argument ties the invoice to booking 1.
    ASSERT_NE(Add(Invoice(2026000001, 'C', hoy, 40000, 1)), 0);
    {
        salones::TSalonRedodid r;
        auto f = Abrir(r, 1);
        EXPECT_TRUE(f->Ident->Agencia->ReadOnly());
        EXPECT_FALSE(f->Ident->Cliente->ReadOnly());
        EXPECT_FALSE(f->General->Edit(salones::TEgPanel::kNombre)->ReadOnly());
    }
    // This booking has no invoice, so its locked agency can only come from the operator. It spans
    // two days to give the date arrow a day to move to.
    Guardada(2, hoy, hoy + 1, {{kVerde, 1, 100}});
    SetOperadorIdentificado(4, true);
    salones::TSalonRedodid r;
    auto f = Abrir(r, 2);
    EXPECT_TRUE(f->Ident->Agencia->ReadOnly());
    for (int fila = 1; fila <= salones::TEgPanel::kFilas; ++fila) {
        // Walks the rows by number and checks each kind of control through its own class. A
        // control of any other kind is reported as a failure, so a new sort of row cannot slip by
        // unchecked.
        const TControl* c = f->General->Control(fila);
        if (auto* edit = dynamic_cast<const TQEdit*>(c)) EXPECT_TRUE(edit->ReadOnly()) << fila;
        else if (auto* box = dynamic_cast<const TQComboBox*>(c)) EXPECT_TRUE(box->ReadOnly()) << fila;
        else if (auto* check = dynamic_cast<const TQCheckBox*>(c)) EXPECT_TRUE(check->ReadOnly()) << fila;
        else ADD_FAILURE() << fila;
    }
    EXPECT_TRUE(f->Detalle->Pers()->PersonasEdit()->ReadOnly());
    testhelp::Click(*f->Detalle->Salones()->Row(kVerde)->Sesion(2));
    // The click on a session is ignored: the box stays unticked and no edit begins.
    EXPECT_FALSE(f->Detalle->Salones()->Row(kVerde)->Sesion(2)->Checked());
    EXPECT_FALSE(f->Editing());
    ClickDateArrow(*f->Detalle->Pers()->FechaEdit(), +1);  // looking at another day is not editing
    EXPECT_EQ(f->Detalle->GetFecha(), hoy + 1);
    EXPECT_FALSE(f->Editing());
}

// The "D.N.I." of a hall booking is refused where typed when its letter does not correspond, as the
// guest forms refuse it; a right one or a foreign document is stored.
TEST_F(THallFormsTest, AHallBookingsDniWithAWrongLetterIsRefused)
{
    Guardada(1, hoy, hoy);
    salones::TSalonRedodid r;
    auto f = Abrir(r, 1);
    struct Case {
        const char* dni;
        const char* refusal;  // nullptr: stored
    };
    // The letter follows from the number modulo 23: 12345678 leaves 14, which stands for Z. So A
    // is refused, and a small z is accepted and stored as typed. The third value does not have the
    // form of a DNI and is not checked.
    const Case cases[] = {
        {"12345678A", "La letra del DNI no corresponde; debería ser Z"},
        {"12345678z", nullptr},
        {"PA1234567", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dni);
        // Read anew for each case, because an accepted one changes the stored document.
        const EG_RECORD before = StoredHeader(1);
        Pestana(*f, salones::TSalonResForm::kGeneral);
        TypeField(*f->General->Edit(salones::TEgPanel::kDni), c.dni);
        ClearMessages();
        avisos_.clear();
        testhelp::Click(*f->AcceptButton);
        if (c.refusal) {
            EXPECT_THAT(avisos_, ElementsAre(c.refusal));
            EXPECT_TRUE(f->Editing());
            EXPECT_EQ(StoredHeader(1).Documento.Text(), before.Documento.Text());
            // Ends the refused edit, so the next case starts from the stored booking with its tabs
            // unlocked.
            testhelp::Click(*f->CancelButton);
        } else {
            EXPECT_THAT(Messages(), IsEmpty());
            EXPECT_THAT(avisos_, IsEmpty());
            EXPECT_FALSE(f->Editing());
            EXPECT_EQ(StoredHeader(1).Documento.Text(), c.dni);
        }
    }
}

// Tests the header panel by itself in a plain form: records go in with SetEgRecord and come back
// through Store and EgRecord, with no booking and no save involved.
TEST_F(THallFormsTest, TheGeneralTabShowsTheHeaderAndStoresItCut)
{
    auto form = CreateUnique<TQForm>(nullptr);
    auto* p = Create<salones::TEgPanel>(form.get());
    p->SetParent(form.get());
    form->SetBounds(0, 0, 700, 600);
    Mostrar(*form);
    EG_RECORD eg = SalonHeader(1, hoy, 1);
    eg.Agencia = 7;
    // Neither 'O' nor 'R', so the combo has no matching entry and shows none. Store must then
    // leave the letter alone instead of writing a default.
    eg.FormaPago = 'X';
    eg.Operador = 3;
    eg.Sello = 46370.5;  // a stamp of the clock's day
    eg.Creacion = Day(2, 12, 2026);
    // The time is kept in hundredths of a second: 9 hours and 5 minutes are 32700 seconds, so
    // 3270000, shown as 09:05.
    eg.HoraCreacion = (9 * 3600 + 5 * 60) * 100;
    eg.OperadorCreacion = 4;
    p->SetEgRecord(eg);
    EXPECT_EQ(p->Combo(salones::TEgPanel::kContadoCredito)->ItemIndex(), -1);
    EXPECT_EQ(p->Edit(salones::TEgPanel::kCreacion)->Text(), "02-12-26 09:05 Jesús");
    EXPECT_THAT(p->Edit(salones::TEgPanel::kUltimaModificacion)->Text(), testing::EndsWith(" Marta"));
    EXPECT_TRUE(p->Edit(salones::TEgPanel::kCreacion)->ReadOnly());

    int changes = 0;
    p->OnChange = [&](TObject*) { ++changes; };
    // A prepayment typed while its date is empty dates it today; later changes leave the date.
    TNEdit& importe = *p->NumEdit(salones::TEgPanel::kImportePrepago);
    TDEdit& fecha = *p->DateEdit(salones::TEgPanel::kFechaPrepago);
    TypeField(importe, "100");
    EXPECT_EQ(fecha.Date(), hoy);
    TypeField(fecha, ShowDate(hoy - 3));
    // Going through zero and up again must not count as a first prepayment: the date is no longer
    // empty, so it stays at hoy - 3.
    TypeField(importe, "0");
    TypeField(importe, "250");
    EXPECT_EQ(fecha.Date(), hoy - 3);
    EXPECT_GT(changes, 0);

    // Forty characters exceed each of the four fields, which hold 35, 12, 15 and 35, so each has
    // to be cut.
    const std::string largo(40, 'x');
    for (int fila :
         {salones::TEgPanel::kNombre, salones::TEgPanel::kBono, salones::TEgPanel::kLocAgencia, salones::TEgPanel::kObs1})
        TypeField(*p->Edit(fila), largo);
    p->Store();  // what the form's Aceptar stores of the tab
    const EG_RECORD& stored = p->EgRecord();
    EXPECT_EQ(stored.Nombre.Text(), std::string(35, 'x'));
    EXPECT_EQ(stored.Bono.Text(), std::string(12, 'x'));
    EXPECT_EQ(stored.LocalizadorAgencia.Text(), std::string(15, 'x'));
    EXPECT_EQ(stored.ObsRecepcion.Text(), std::string(35, 'x'));
    EXPECT_EQ(stored.FormaPago, 'X');  // nothing chosen: unchanged
    // The amount is stored in hundredths: 250 typed becomes 25000.
    EXPECT_EQ(+stored.Prepago, 25000);
    EXPECT_EQ(+stored.FechaPrepago, hoy - 3);

    // The hotel's own agency is cash and stays so.
    eg.Agencia = kAgenciaPropia;
    eg.FormaPago = 'O';
    p->SetEgRecord(eg);
    EXPECT_EQ(p->Combo(salones::TEgPanel::kContadoCredito)->ItemIndex(), 0);
    // The lock depends on the record shown, not on the panel: the same combo is editable again
    // below, when a record of agency 7 is set.
    EXPECT_TRUE(p->Combo(salones::TEgPanel::kContadoCredito)->ReadOnly());
    eg.Agencia = 7;
    eg.FormaPago = 'R';
    p->SetEgRecord(eg);
    EXPECT_EQ(p->Combo(salones::TEgPanel::kContadoCredito)->ItemIndex(), 1);
    EXPECT_FALSE(p->Combo(salones::TEgPanel::kContadoCredito)->ReadOnly());
}

TEST_F(THallFormsTest, TheOpenersReachTheFormsByName)
{
    // Opens the windows from three places: the direct call, the day panel's menu and the invoice
    // detail. Each must lead to the right booking or date.
    Guardada(1, hoy, hoy, {{kAzul, 1, 40000}});
    auto opener = CreateUnique<TQForm>(nullptr);
    opener->SetBounds(0, 0, 700, 500);
    Mostrar(*opener);
    // The booking list and the locate dialog.
    EXPECT_TRUE(ShowSalonRes(*opener, 1, false));
    Mostrar(*opener);  // the locate dialog is left hidden (it closes); the same form opens the rest
    // The day views' "Introducir": the new booking on their date.
    auto* dia = Create<TSalonPanel>(opener.get());
    dia->SetParent(opener.get());
    dia->SetBounds(0, 0, 600, 400);
    dia->SetFecha(hoy + 3);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return dia->Visible(); }));  // shown once its day is read
    // Opens the new booking window modally; the fixture's hook notes its date and cancels it, so
    // nothing is stored.
    ChooseCommand(*dia->PopupMenu(), TSalonPanel::kIntroducir);
    // The invoice detail's "Redodid" on the booking's invoice.
    FA_RECORD fa = Invoice(2026000001, 'C', hoy, 40000, 1);
    fa.Agencia = 7;
    ASSERT_NE(Add(fa), 0);
    auto det = CreateUnique<TFactDetForm>(nullptr);
    det->SetFaRecord(fa);
    Mostrar(*det);
    ClickOptionButton(*det->Buttons, TFactDetForm::kRedodid);
    // In opening order: booking 1 by the direct call, the new booking on the day panel's date,
    // then booking 1 again, found from the invoice.
    EXPECT_THAT(abiertas_, ElementsAre(1, hoy + 3, 1));
    EXPECT_THAT(ventanas_, Contains(std::string("Nueva redodid de salones")));
}
