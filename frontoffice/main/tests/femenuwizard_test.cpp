/*
 * Runs the walk-in wizard from the menu's button and checks what it leaves behind. A script plays
 * the guest's answers; the tests then read the booking header, its day record and the room rack
 * back from the database, and look at the invoice requests caught by a replaced runner. Stored
 * wizard questions are changed before the run, since they decide what is asked. Failure cases arm
 * a database fault from inside the script, so that it hits the save that follows acceptance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "femenutest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/records/wizard.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/main/conversions.h"
#include "frontoffice/main/walkin.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/identitycases.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

constexpr int kOptAsistenteWizard = 102;

// Adds to the menu's fixture what a walk-in needs: the wizard option, agency 1, the wizard record,
// a largest room type with a free room 301, and captured invoices. Script items count from 0:
// arrival, nights, name, document, persons, price, invoice and payment form.
class WalkInTest : public DateMenuTest {
protected:
    void SetUp() override
    {
        DateMenuTest::SetUp();
        // Must follow the base SetUp, which puts every option off. SetOptions also names agency 1
        // as the hotel's own, the one added next.
        SetOptions({kOptAsistenteWizard});
        ASSERT_NE(Add(Agency(1, "Hotel")), 0);
        ASSERT_EQ(EnsureWizardRecord(), 0);
        AddRoomType(3, "Suite", 12);  // the type with most rooms
        AddRackRoom(301, 3, 0);
        // Invoices are captured, not computed.
        SetPrintFacturaRunner([this](std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos) {
            facturas_.push_back(datos);
            // Reports the request as finished with result 0 inside the call, so nothing is left
            // running when the click returns.
            request->ThreadDone(0);
            return true;
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        SetPrintFacturaRunner(nullptr);
        DateMenuTest::TearDown();
    }
    // Item i (1..10) of the stored wizard record changed by f.
    template <class F> void ChangeItem(int i, F f)
    {
        auto& t = SyncCatalog().Table("WIZARD");
        ASSERT_TRUE(t.Find(1));
        WZ_RECORD wz = t.Rec<WZ_RECORD>();
        f(wz.Preguntas[i - 1]);
        StoreRecord("WIZARD", wz);
    }
    void AddCard(int32_t numero, const char* nombre)
    {
        TC_RECORD tc{};
        tc.Numero = numero;
        (void)tc.Nombre.SetRaw(nombre);
        StoreRecord("TARJETA", tc);
    }
    // The stored bookings' headers.
    static std::vector<EG_RECORD> Bookings()
    {
        std::vector<EG_RECORD> out;
        OwnCursor eg("EGRE");
        for (bool ok = eg->First(); ok; ok = eg->Next()) out.push_back(eg->Rec<EG_RECORD>());
        return out;
    }
    static std::optional<ED_RECORD> StoredDay(int32_t localizador, uint16_t fecha)
    {
        OwnCursor ed("EDREFE");
        // Emptied first so the search key holds only the booking number and date set below. No
        // match gives nullopt, which a test must check before it reads the day.
        ed->Clear();
        ed->Rec<ED_RECORD>().Localizador = localizador;
        ed->Rec<ED_RECORD>().Fecha = fecha;
        if (!ed->Find()) return std::nullopt;
        return ed->Rec<ED_RECORD>();
    }
    // Runs the wizard from the menu's button with the script.
    void RunWizard(std::function<bool(std::vector<TWizardItem>&, const std::function<void()>&)> script)
    {
        WizardScript() = std::move(script);
        // A menu the test opened itself is reused, so its current view is kept; otherwise one is
        // opened here. The script stays set until the next run or the next SetUp.
        TFeMenuForm& menu = menu_ ? *menu_ : Open();
        testhelp::Click(*menu.Button("Asistente"));
    }
    static std::vector<std::string> Asked(const std::vector<TWizardItem>& items)
    {
        std::vector<std::string> out;
        for (const TWizardItem& i : items)
            if (i.Asked) out.push_back(i.Caption);
        return out;
    }

    std::vector<TPrintFacturaDatos> facturas_;
};

TEST_F(WalkInTest, DefaultWizardAsksFourQuestionsAndStoresAnUnpricedWalkIn)
{
    std::vector<TWizardItem> seen;
    RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>&) {
        seen = items;
        return true;
    });
    EXPECT_EQ(Asked(seen), (std::vector<std::string>{"Fecha de entrada", "Número de noches", "Nombre", "Número de personas"}));
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0].Date, b_);
    EXPECT_EQ(seen[0].MinDate, PrevDate(b_));  // the day before the business date, no earlier
    EXPECT_EQ(seen[2].Text, "Cliente de paso");
    EXPECT_EQ(seen[7].Lista, (std::vector<std::string>{"Efectivo"}));

    const std::vector<EG_RECORD> stored = Bookings();
    ASSERT_EQ(stored.size(), 1u);
    const EG_RECORD& h = stored[0];
    EXPECT_EQ(int{h.Agencia}, 1);
    EXPECT_EQ(h.Nombre.Text(), "Cliente de paso");
    EXPECT_EQ(int{h.Llegada}, b_);
    // One night by default: in on 14 December, out on 15 December.
    EXPECT_EQ(int{h.Salida}, NextDate(b_));
    EXPECT_EQ(h.TipoTarifa, 'P');
    EXPECT_EQ(h.FormaPago, 'O');
    EXPECT_EQ(h.Titular, 'C');
    const std::optional<ED_RECORD> day = StoredDay(h.Localizador, b_);
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(int{day->Conceptos[0].Codigo}, 3);  // one suite, the type with most rooms
    EXPECT_EQ(int{day->Conceptos[0].Cantidad}, 1);
    EXPECT_EQ(int{day->Conceptos[0].Precio}, 0);  // no price for it
    EXPECT_TRUE(facturas_.empty());
    // A missing rack record gives -1, so it cannot pass for a room without a booking, which reads
    // 0.
    EXPECT_EQ(SyncCatalog().Table("HABRACK").Find(301) ? int{SyncCatalog().Table("HABRACK").Rec<HR_RECORD>().HR_LOCALIZADOR} : -1,
              0);
}

TEST_F(WalkInTest, AnswersBecomeTheBookingAndCancellingStoresNothing)
{
    // The cancelled run comes first, while the table is empty, so anything it stored would show.
    RunWizard([](std::vector<TWizardItem>&, const std::function<void()>&) { return false; });
    EXPECT_TRUE(Bookings().empty());

    RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>&) {
        items[0].Date = PrevDate(b_);
        items[1].Number = 3;
        items[2].Text = "García López";
        items[3].Text = "12345678Z";
        items[4].Number = 2;
        items[5].Number = 7500;
        return true;
    });
    const std::vector<EG_RECORD> stored = Bookings();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Nombre.Text(), "García López");
    EXPECT_EQ(stored[0].Documento.Text(), "12345678Z");
    EXPECT_EQ(int{stored[0].Llegada}, PrevDate(b_));
    // Three nights from 13 December end on 16 December. The day read next is the 14th, the second
    // night, which shows that persons and price reach days after the arrival too.
    EXPECT_EQ(int{stored[0].Salida}, DateSum(PrevDate(b_), 3));
    const std::optional<ED_RECORD> day = StoredDay(stored[0].Localizador, b_);
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(int{day->Personas}, 2);
    EXPECT_EQ(int{day->Conceptos[0].Precio}, 7500);

    // An arrival before yesterday is refused: nothing more is stored.
    RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>&) {
        items[0].Date = DateSum(b_, -2);
        return true;
    });
    // Still the one booking from the run before.
    EXPECT_EQ(Bookings().size(), 1u);
    ASSERT_FALSE(Application->MessageLog.empty());
    EXPECT_EQ(Application->MessageLog.back().Text, kLlegadaAnterior);
}

// A price record and its detail share type, number and end date. The detail gives room type 3, the
// suite the wizard picks by default, a price of 9000; the script leaves the offered price alone,
// so the same 9000 must end up in the stored day.
TEST_F(WalkInTest, PricedTypeGivesTheDefaultPrice)
{
    PrRecord pr{};
    pr.Estado = ' ';
    pr.Tipo = 'A';
    pr.Numero = 1;
    pr.Desde = Day(1, 1, 2026);
    pr.Hasta = Day(31, 12, 2027);
    {
        OwnCursor c("PRAGFE");
        c->Rec<PrRecord>() = pr;
        ASSERT_TRUE(c->Add());
    }
    PdRecord pd{};
    pd.Estado = ' ';
    pd.Tipo = 'A';
    pd.Numero = 1;
    pd.Hasta = pr.Hasta;
    pd.Segmento = 'P';
    // Entradas starts at 0, so the entry lands in slot 0 and the count becomes 1 in the same step.
    pd.Precios[pd.Entradas++] = PdEntrada{3, 1, 9000};
    {
        OwnCursor c("PDAGFE");
        c->Rec<PdRecord>() = pd;
        ASSERT_TRUE(c->Add());
    }
    // Starts at a value that is neither the price nor the 0 of an unpriced type, so a script that
    // never ran is noticed.
    int32_t offered = -1;
    RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>&) {
        offered = items[5].Number;
        return true;
    });
    EXPECT_EQ(offered, 9000);
    const std::vector<EG_RECORD> stored = Bookings();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(int{StoredDay(stored[0].Localizador, b_)->Conceptos[0].Precio}, 9000);
}

TEST_F(WalkInTest, InvoicingWithOnlyCashSkipsThePaymentQuestion)
{
    ChangeItem(7, [](WzPregunta& p) { p.Preguntar = 1; });
    ChangeItem(8, [](WzPregunta& p) { p.Preguntar = 1; });
    // Starts true so the check below fails if the script never runs.
    bool paymentAsked = true;
    RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>& changed) {
        items[6].Checked = true;
        // Ticking the box in the script tells nobody; this call makes the menu decide again
        // whether payment is asked. With no cards stored the list holds only "Efectivo", so the
        // question is dropped although the stored record turns it on.
        changed();
        paymentAsked = items[7].Asked;
        return true;
    });
    EXPECT_FALSE(paymentAsked);
    ASSERT_EQ(facturas_.size(), 1u);
    EXPECT_EQ(facturas_[0].Tipo, '3');
    // Cash goes to the invoice as 0.
    EXPECT_EQ(int{facturas_[0].FormaPago}, 0);
    EXPECT_EQ(facturas_[0].Redodid->GetLocalizador(), int{Bookings().at(0).Localizador});
}

// The box is ticked, cleared and ticked again to show that the payment question follows it both
// ways. Choice 2 is the third line of the list, "AMEX", whose card number is 6: the invoice must
// carry 6, not the list position.
TEST_F(WalkInTest, InvoicingWithCardsAsksThePaymentFormAndUsesTheChosenCard)
{
    ChangeItem(7, [](WzPregunta& p) { p.Preguntar = 1; });
    ChangeItem(8, [](WzPregunta& p) { p.Preguntar = 1; });
    AddCard(4, "VISA");
    AddCard(6, "AMEX");
    std::vector<bool> asked;
    RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>& changed) {
        EXPECT_EQ(items[7].Lista, (std::vector<std::string>{"Efectivo", "VISA", "AMEX"}));
        items[6].Checked = true;
        changed();
        asked.push_back(items[7].Asked);
        items[6].Checked = false;
        changed();
        asked.push_back(items[7].Asked);
        items[6].Checked = true;
        changed();
        items[7].Choice = 2;
        return true;
    });
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    ASSERT_EQ(facturas_.size(), 1u);
    EXPECT_EQ(int{facturas_[0].FormaPago}, 6);
}

TEST_F(WalkInTest, AssignedRoomIsCheckedIn)
{
    ChangeItem(9, [](WzPregunta& p) { p.Preguntar = 1; });
    // The room page reads this list when it is asked for its rooms, so setting it before the run
    // is enough.
    ChosenRooms() = {301};
    RunWizard([](std::vector<TWizardItem>&, const std::function<void()>&) { return true; });
    const std::vector<EG_RECORD> stored = Bookings();
    ASSERT_EQ(stored.size(), 1u);
    auto& rack = SyncCatalog().Table("HABRACK");
    // The check-in may finish after the click, so the room is looked up again on each pass. The
    // last lookup leaves the table on room 301, which the next line reads.
    WaitUntil([&] { return rack.Find(301) && rack.Rec<HR_RECORD>().HR_LOCALIZADOR != 0; });
    EXPECT_EQ(int{rack.Rec<HR_RECORD>().HR_LOCALIZADOR}, int{stored[0].Localizador});
}

// A save that fails runs neither the check-in nor the invoice.
TEST_F(WalkInTest, FailedSaveStopsBeforeCheckInAndInvoice)
{
    ChangeItem(7, [](WzPregunta& p) { p.Preguntar = 1; });
    ChangeItem(9, [](WzPregunta& p) { p.Preguntar = 1; });
    ChosenRooms() = {301};
    Open();
    RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>& changed) {
        items[6].Checked = true;
        changed();
        // Armed as the last step of the script, so the writes that prepared the test are past and
        // the first write after acceptance is the one that fails.
        FailNthWrite(1);
        return true;
    });
    // Disarmed before the checks so that no later write is hit.
    FailNthWrite(0);
    // Both follow-up steps were asked for, with a room chosen and the invoice ticked, so their
    // absence comes from the failed save and not from the answers.
    EXPECT_TRUE(Bookings().empty());
    EXPECT_TRUE(facturas_.empty());
    auto& rack = SyncCatalog().Table("HABRACK");
    ASSERT_TRUE(rack.Find(301));
    EXPECT_EQ(int{rack.Rec<HR_RECORD>().HR_LOCALIZADOR}, 0);
}

// A save whose commit answer was lost is looked for by the record it added before it is made
// again: stored, the walk-in goes on with the stored booking; not stored, it is stored once. Either
// way one booking, checked in and invoiced, and the box says which.
class WalkInCorteTest : public WalkInTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WalkInCorteTest, ASaveWhoseCommitAnswerWasLostIsLookedForAndStoredOnce)
{
    const bool guardada = GetParam();
    ChangeItem(7, [](WzPregunta& p) { p.Preguntar = 1; });
    ChangeItem(9, [](WzPregunta& p) { p.Preguntar = 1; });
    std::vector<std::string> boxes;
    // Answers each box with OK and keeps its text. It refers to the local list, so it is removed
    // again before the test ends.
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        boxes.push_back(box.Text);
        return static_cast<int>(mrOk);
    };
    ChosenRooms() = {301};
    RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>& changed) {
        items[6].Checked = true;
        changed();
        // With true the commit did store the booking, with false it did not; in both cases the
        // program gets no answer. Armed last, so it strikes the wizard's own save.
        LoseNextCommit(guardada, true);
        return true;
    });
    FailNthWrite(0);
    Application->OnMessageBox = nullptr;
    const std::vector<EG_RECORD> stored = Bookings();
    // Two bookings would mean the save was repeated without looking, none that it was given up.
    ASSERT_EQ(stored.size(), 1u);
    const int32_t loc = stored[0].Localizador;
    // Exactly one box is expected, and its text names the number of the booking that was stored.
    EXPECT_EQ(boxes, std::vector<std::string>{guardada ? TextoRedodidYaGrabada(loc) : TextoAltaNoGrabada(loc)});
    EXPECT_EQ(facturas_.size(), 1u);
    auto& rack = SyncCatalog().Table("HABRACK");
    WaitUntil([&] { return rack.Find(301) && rack.Rec<HR_RECORD>().HR_LOCALIZADOR == loc; });
}

// Names the two runs after what happened to the commit, so a failure shows at once which case
// broke.
INSTANTIATE_TEST_SUITE_P(Commit, WalkInCorteTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Stored" : "NotStored"; });

TEST_F(WalkInTest, ArrivalsListIsRefreshedAfterTheWizard)
{
    TFeMenuForm& menu = Open();
    ASSERT_EQ(menu.Vista(), kVistaEntradas);
    // Opening the menu has already logged calls to its view; they are dropped so that the list
    // below holds only what the wizard caused. The view is refreshed once and given no new date.
    StandInCalls().clear();
    RunWizard([](std::vector<TWizardItem>&, const std::function<void()>&) { return true; });
    EXPECT_EQ(StandInCalls(), (std::vector<std::string>{"TWizardForm Execute", "TFeDetPanel Refresh"}));
}

// Calls WalkInHeader directly, without the menu. A name of 40 characters keeps 35 and a document
// of 20 keeps 15, while an empty name becomes "Cliente de paso".
TEST_F(WalkInTest, HeaderCutsNameAndDocumentToTheirFields)
{
    const EG_RECORD h = WalkInHeader(10, 12, std::string(40, 'x'), std::string(20, '9'));
    EXPECT_EQ(h.Nombre.Text(), std::string(35, 'x'));
    EXPECT_EQ(h.Documento.Text(), std::string(15, '9'));
    EXPECT_EQ(WalkInHeader(10, 12, "", "").Nombre.Text(), "Cliente de paso");
}

}  // namespace

namespace {

// The walk-in's document answered in every spelling: the wizard refuses a wrong one with its
// reason (it does not go on, nothing stored), a right DNI or NIE is stored normalised, any other
// document as typed.
TEST_F(WalkInTest, TheDocumentIsStoredNormalisedOrRefusedWithItsReason)
{
    std::vector<std::string> refusals;
    std::string answer;
    // The three functions are the steps of a case: take the typed document, run the wizard with
    // it, and report what was stored. They share answer and refusals by reference.
    ExpectIdentityCases(
        kPersonDocuments, refusals, [&](const std::string& typed) { answer = typed; },
        [&] {
            RunWizard([&](std::vector<TWizardItem>& items, const std::function<void()>&) {
                items[3].Text = answer;
                const std::string error =
                    items[3].Comprobar ? items[3].Comprobar(items[3].Text) : std::string("sin comprobación");
                if (!error.empty()) refusals.push_back(error);
                return error.empty();
            });
        },
        [] {
            const std::vector<EG_RECORD> stored = Bookings();
            // The last booking in the cursor's order stands for the result, and "ninguna" for an
            // empty table.
            return stored.empty() ? std::string("ninguna") : stored.back().Documento.Text();
        });
}

}  // namespace
