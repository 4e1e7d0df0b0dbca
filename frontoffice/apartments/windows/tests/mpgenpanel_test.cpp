// The generation page in its two modes and the one-owner generation form: the question asked,
// periods ignored, the year proposed from the last settlement, and a run headless with the button
// replaced by the progress bar and the holder's exit bar disabled until the end.
#include "frontoffice/apartments/windows/mpgenpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/apartments/windows/tests/apartwindowstest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/testkit/builders.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tobject.h"

namespace {

// A host window with its exit bar and the page; apartments 101 and 102 (type 1, 2 persons) kept
// by owners 7 and 8 in period 7; a charge kind of 300.
class MpGenPanelTest : public ApartWindowsTest {
protected:
    // The base fixture is set up first, since the records stored here and the window both build on
    // it. Storing the charge kind and the two kept apartments gives a run something to book and
    // something to settle.
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        // The date decides what the year box offers: with today in 2026 its three items are 2025,
        // 2026 and 2027, so tests that choose item 1 mean 2026.
        SetToday(Day(10, 1, 2026));
        QT_RECORD qt{};
        qt.Numero = 1;
        (void)qt.Descripcion.SetText("Limpieza");
        // Amounts are whole hundredths: 300 here is the "importe 3,00" of each owner's line in the
        // run summary.
        qt.Importe = 300;
        ApartStore("MPCARGOS", qt);
        ApartKept(7, {101, 102});
        host_ = CreateUnique<TQForm>(nullptr);
        host_->SetBounds(0, 0, 600, 400);
        exit_ = Create<TExitBar>(host_.get());
        exit_->SetParent(host_.get());
    }
    void TearDown() override
    {
        // The window goes before the base teardown, the reverse of the order in SetUp. exit_
        // points to a control created with this window as its owner, so it must not be used after
        // this line.
        host_.reset();
        ApartWindowsTest::TearDown();
    }
    // Adds one more page to the same host at each call, so pages made earlier in a loop are still
    // there. The mode is set before the host is shown and events are processed, so a test can read
    // the finished page as soon as it has the pointer.
    UMultiPropiedad::TGenPanel* GenPagina(char tipo)
    {
        auto* p = Create<UMultiPropiedad::TGenPanel>(host_.get());
        p->SetParent(host_.get());
        p->SetBounds(0, 50, 400, 200);
        p->SetTipo(tipo);
        // Links the page to the exit bar that a run disables and enables again at its end; the
        // tests watch exit_ to see both.
        p->ControlToDisable = exit_;
        host_->Show();
        testhelp::ProcessEvents();
        return p;
    }
    // The texts of the confirmation asked, each answered with `respuesta`.
    void GenResponder(int respuesta)
    {
        // The handler stays installed until another replaces it, and it sees whatever modal window
        // opens, a run's summary included. Tests that count questions therefore look at preguntas_
        // before they wait for the run to end.
        Application->OnModalForm = [this, respuesta](TForm& f) {
            std::string texto;
            // Takes the labels that are direct children of the window and ends each caption with
            // "|", which lets a test check where a caption stops as well as what it holds.
            for (int i = 0; i < f.ControlCount(); ++i)
                if (auto* l = dynamic_cast<TLabel*>(f.Controls(i))) texto += l->Caption() + "|";
            preguntas_.push_back(texto);
            f.SetModalResult(respuesta);
        };
    }
    // Polls up to 2000 times with a pause of 5 ms, so a run has at least ten seconds before this
    // fails. Messages are processed between the pauses because a sleeping window thread could not
    // handle the end of the run. A failed assertion leaves this helper but not the test that
    // called it.
    static void GenEsperar(const std::function<bool()>& generando)
    {
        for (int i = 0; i < 2000 && generando(); ++i) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(generando());
    }
    static void GenLiquidacion(uint16_t fecha, int32_t periodo)
    {
        TDbIndex& ix = DbCatalog().Index("LQFECHA");
        ix.Clear();
        // The reference points into the index's own record buffer, so the fields set through it
        // are what Add stores.
        LQ_RECORD& lq = ix.Rec<LQ_RECORD>();
        lq.Estado = ' ';
        lq.Fecha = fecha;
        lq.Periodo = periodo;
        // Neither of the fixture's owners, 7 and 8: the page shows the last settlement whoever it
        // belongs to.
        lq.Propietario = 9;
        ASSERT_TRUE(ix.Add());
    }

    std::unique_ptr<TQForm> host_;
    TExitBar* exit_ = nullptr;
    std::vector<std::string> preguntas_;
    // The message boxes shown since the last call.
    static std::vector<std::string> Avisos()
    {
        std::vector<std::string> out;
        for (const TMessageBoxInfo& m : Application->MessageLog) out.push_back(m.Text);
        // Emptying the log starts a new span, which is why tests call this and drop the result
        // before the action they want to check.
        Application->MessageLog.clear();
        return out;
    }
};

// A year has 24 periods, two to a month: an odd one runs from the 1st to the 14th, an even one
// from the 15th to the end of the month. Period 6 is thus the second half of March and period 4
// that of February, ending on the 28th in 2005 and on the 29th in 2004. The cases 0 and 25 lie
// just outside the range.
TEST_F(MpGenPanelTest, TheQuestionNamesThePeriodsDaysAndOtherPeriodsOrNoDoNothing)
{
    // With today in 2004 the year items 0, 1 and 2 give 2003, 2004 and 2005, as the questions
    // below show; with no item chosen the current year is taken.
    SetToday(Day(20, 5, 2004));
    struct Caso {
        char tipo;
        int32_t periodo;
        int anyo;  // item of the year box, -1 none
        const char* pregunta;
    } casos[] = {
        {'L', 6, 1, "Generar liquidaciones desde 15-03-04 hasta 31-03-04"},
        {'R', 1, 0, "Generar redodids desde 01-01-03 hasta 14-01-03"},
        {'R', 4, 2, "Generar redodids desde 15-02-05 hasta 28-02-05"},
        {'R', 4, -1, "Generar redodids desde 15-02-04 hasta 29-02-04"},
        {'L', 0, 1, nullptr},
        {'L', 25, 1, nullptr},
    };
    // Answering "No" lets the wording be checked without starting a run.
    GenResponder(mrNo);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodo);
        // The responder appends, so the texts of the previous case must go before this one's are
        // counted.
        preguntas_.clear();
        (void)Avisos();
        auto* p = GenPagina(c.tipo);
        if (c.anyo >= 0) { ASSERT_TRUE(testhelp::ChooseItem(*p->AnyoBox, c.anyo)); }  // -1: none chosen
        TypeField(*p->PeriodoEdit, std::to_string(c.periodo));
        testhelp::Click(*p->Generar);
        if (c.pregunta) {
            ASSERT_EQ(preguntas_.size(), 1u);
            // The "|" after the expected text pins the end of the label: the caption must stop
            // right after the closing date.
            EXPECT_THAT(preguntas_[0], testing::HasSubstr(std::string(c.pregunta) + "|"));
            EXPECT_THAT(preguntas_[0], testing::HasSubstr("¿Está seguro?"));
            EXPECT_THAT(Avisos(), testing::IsEmpty());
        } else {
            EXPECT_THAT(preguntas_, testing::IsEmpty());
            EXPECT_THAT(Avisos(), testing::ElementsAre("El periodo debe estar entre 1 y 24"));  // told why
        }
        EXPECT_FALSE(p->Generando());  // "No" starts nothing
        EXPECT_TRUE(p->Generar->Visible());
        EXPECT_TRUE(exit_->Enabled());
    }
    // The last case asked nothing, so preguntas_ is empty here and the checks below speak for this
    // press alone.
    auto* vacia = GenPagina('R');
    (void)Avisos();
    testhelp::Click(*vacia->Generar);  // an empty period edit reads 0
    EXPECT_THAT(preguntas_, testing::IsEmpty());
    // Covers the cases above as well: none of the refused or invalid presses left a booking
    // behind.
    EXPECT_THAT(StoredInKeyOrder<EG_RECORD>("EGRE"), testing::IsEmpty());
    EXPECT_THAT(Messages(), testing::IsEmpty());
    EXPECT_THAT(Avisos(), testing::ElementsAre("El periodo debe estar entre 1 y 24"));
}

TEST_F(MpGenPanelTest, TheSettlementModeProposesTheYearAfterTheLastSettlement)
{
    struct Caso {
        uint16_t fecha;
        int32_t periodo;
        const char* ultimo;
        int anyo;
    } casos[] = {
        {0, 0, "", 1},
        {Day(14, 12, 2025), 23, "2025/23", 1},
        {Day(31, 12, 2025), 24, "2025/24", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodo);
        // A zero date stands for no settlement at all, which must leave the text empty. The cases
        // build on each other: 2025/23 is still stored when 2025/24 is added, so the later one has
        // to be picked.
        if (c.fecha != 0) GenLiquidacion(c.fecha, c.periodo);
        auto* p = GenPagina('L');
        EXPECT_TRUE(p->UltimoLabel->Visible());
        EXPECT_TRUE(p->UltimoEdit->Visible());
        EXPECT_EQ(p->UltimoEdit->Text(), c.ultimo);
        EXPECT_EQ(p->AnyoBox->ItemIndex(), c.anyo);
        EXPECT_EQ(p->AnyoBox->Items().Count(), 3);
        // The items run from the year before the current one to the year after it, here around
        // 2026.
        EXPECT_EQ(p->AnyoBox->Items()[0], "2025");
        EXPECT_EQ(p->AnyoBox->Items()[2], "2027");
    }
    // Owners' bookings: the row hidden, LIQUIDA not read, no year chosen.
    auto* r = GenPagina('R');
    EXPECT_FALSE(r->UltimoLabel->Visible());
    EXPECT_FALSE(r->UltimoEdit->Visible());
    // Two settlements are stored by now, so an empty text cannot come from an empty table.
    EXPECT_EQ(r->UltimoEdit->Text(), "");
    EXPECT_EQ(r->AnyoBox->ItemIndex(), -1);
    EXPECT_EQ(r->PeriodoLabel->Top(), r->Height() - GapWidth());
}

TEST_F(MpGenPanelTest, DuringARunTheProgressBarReplacesTheButtonAndTheHolderCannotBeLeft)
{
    // Both modes run on one database and for the same period, so the counts after the loop cover
    // the bookings of the first run and the settlements of the second.
    for (char tipo : {'R', 'L'}) {
        SCOPED_TRACE(tipo);
        auto* p = GenPagina(tipo);
        TypeField(*p->PeriodoEdit, "7");
        ASSERT_TRUE(testhelp::ChooseItem(*p->AnyoBox, 1));
        GenResponder(mrYes);
        // The click returns while the run is still going, which leaves room to check the state
        // during it before messages are processed again.
        testhelp::Click(*p->Generar);
        ASSERT_TRUE(p->Generando());
        EXPECT_FALSE(p->Generar->Visible());
        EXPECT_TRUE(p->ProgressBar->Visible());
        EXPECT_EQ(p->ProgressBar->Color(), TColor{0x0000FF});
        EXPECT_EQ(p->ProgressBar->PenColor(), TColor{0x008000});
        EXPECT_FALSE(exit_->Enabled());
        EXPECT_FALSE(host_->CanClose());
        // The pointer is captured by value; the page belongs to the host and outlives the wait.
        GenEsperar([p] { return p->Generando(); });
        EXPECT_TRUE(p->Generar->Visible());
        EXPECT_FALSE(p->ProgressBar->Visible());
        EXPECT_TRUE(exit_->Enabled());
        EXPECT_TRUE(host_->CanClose());
    }
    // No booking exists before the first run, so those counted here were written by it: one for
    // owner 7's apartment 101 and one for owner 8's 102.
    int propias = 0;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
        if (eg.Marcas & 4) ++propias;
    EXPECT_EQ(propias, 2);
    EXPECT_EQ(StoredInKeyOrder<LQ_RECORD>("LQCLFE").size(), 2u);
    EXPECT_THAT(Messages(), testing::IsEmpty());
}

TEST_F(MpGenPanelTest, TheOwnerFormComputesItsOwnersSettlementsOnlyAndClosesWhenDone)
{
    // Must outlive the form, which keeps a pointer to this record and not a copy, as the check on
    // ClRecord shows.
    CL_RECORD cl = Client(7);
    auto form = CreateUnique<TClGenForm>(nullptr);
    form->SetCliente(cl);
    EXPECT_EQ(form->ClRecord, &cl);
    form->Show();
    TypeField(*form->PeriodoEdit, "0");
    GenResponder(mrYes);
    (void)Avisos();
    testhelp::Click(*form->Generar);
    EXPECT_THAT(preguntas_, testing::IsEmpty());  // period 0: nothing started, and told why
    EXPECT_THAT(Avisos(), testing::ElementsAre("El periodo debe estar entre 1 y 24"));
    // No year is chosen in this test, so the current one applies: period 7 of 2026 ends on 14
    // April, the date the stored settlement must carry.
    TypeField(*form->PeriodoEdit, "7");
    testhelp::Click(*form->Generar);
    // Checked before the wait, because the responder would also record the summary window at the
    // end of the run. Unlike the page, the form asks without naming the period.
    ASSERT_EQ(preguntas_.size(), 1u);
    EXPECT_EQ(preguntas_[0], "¿Está seguro?|");
    ASSERT_TRUE(form->Generando());
    EXPECT_FALSE(form->ExitBar->Enabled());
    EXPECT_FALSE(form->CanClose());
    GenEsperar([&] { return form->Generando(); });
    EXPECT_TRUE(form->ExitBar->Enabled());
    EXPECT_FALSE(form->Visible());
    const auto lq = StoredInKeyOrder<LQ_RECORD>("LQCLFE");
    // Owner 8 also keeps an apartment in this period; a single settlement shows that the run left
    // him out.
    ASSERT_EQ(lq.size(), 1u);
    // The unary plus passes a plain value to the check instead of a reference to the record's
    // field.
    EXPECT_EQ(+lq[0].Propietario, 7);
    EXPECT_EQ(+lq[0].Fecha, Day(14, 4, 2026));
}

// Every run ends in one window, its summary, once its worker has gone and the holder is usable
// again: the page's two modes and the owner form; no box.
TEST_F(MpGenPanelTest, EachRunEndsInOneSummaryWindowNamingWhatItWrote)
{
    // Period 7 is the first half of April. The owner form's first line is this text with the owner
    // added.
    const std::string periodo = "Periodo 7 de 2026: del 01-04-26 al 14-04-26";
    struct Caso {
        char tipo;  // 'C' the owner form
        std::string titulo;
        std::vector<std::string> lineas;  // after the first, the period's
    } casos[] = {
        {'R', "Generar redodids", {"Redodids creadas: 2", "propietario 7, apartamento 101", "propietario 8, apartamento 102"}},
        {'L',
         "Generar liquidaciones",
         {"Liquidaciones: 2", "    Propietario 7: importe 3,00", "    Propietario 8: importe 3,00"}},
        {'C', "Generar liquidaciones", {"Liquidaciones: 1", "    Propietario 7: importe 3,00"}},
    };
    CL_RECORD cl = Client(7);
    // The cases share one database: the owner form runs after 'L' has already settled owner 7 for
    // this period, and still reports one settlement of 3,00.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        std::vector<std::string> resumen;
        bool holderUsable = false;
        // Emptied for each case, so that the log can be compared with exactly two windows, the
        // confirmation and then the summary.
        Application->ModalLog.clear();
        // Tells the two windows of a run apart by class: the summary is read and accepted, and the
        // other, the confirmation, is answered with yes.
        Application->OnModalForm = [&](TForm& f) {
            if (auto* r = dynamic_cast<TRunSummaryForm*>(&f)) {
                resumen = r->Texto->Lines().Items();
                // Sampled while the summary is open, to show that the exit bar is enabled before
                // the user sees it and not after he closes it. The owner form has its own exit
                // bar, so the value counts for the page cases alone.
                holderUsable = exit_->Enabled();
                testhelp::Click(*r->AcceptButton);
            } else {
                f.SetModalResult(mrYes);
            }
        };
        // Declared outside the branch so that the form lives until the checks at the end of the
        // case.
        std::unique_ptr<TClGenForm> form;
        if (c.tipo == 'C') {
            form = CreateUnique<TClGenForm>(nullptr);
            form->SetCliente(cl);
            form->Show();
            TypeField(*form->PeriodoEdit, "7");
            ASSERT_TRUE(testhelp::ChooseItem(*form->AnyoBox, 1));
            testhelp::Click(*form->Generar);
            GenEsperar([&] { return form->Generando(); });
            EXPECT_FALSE(form->Visible());  // closed once its summary was seen
        } else {
            auto* p = GenPagina(c.tipo);
            TypeField(*p->PeriodoEdit, "7");
            ASSERT_TRUE(testhelp::ChooseItem(*p->AnyoBox, 1));
            testhelp::Click(*p->Generar);
            GenEsperar([p] { return p->Generando(); });
            EXPECT_TRUE(holderUsable);
        }
        EXPECT_EQ(Application->ModalLog, (std::vector<std::string>{"Pedir conformidad", c.titulo}));
        ASSERT_EQ(resumen.size(), c.lineas.size() + 1);
        EXPECT_EQ(resumen[0], c.tipo == 'C' ? periodo + ", propietario 7" : periodo);
        // Matches parts of lines, offset by one for the period's line, so the summary may say more
        // about a booking than is listed here.
        for (std::size_t i = 0; i < c.lineas.size(); ++i) EXPECT_THAT(resumen[i + 1], testing::HasSubstr(c.lineas[i]));
        EXPECT_TRUE(boxes_.empty());
        EXPECT_THAT(Messages(), testing::IsEmpty());
    }
}

}  // namespace
