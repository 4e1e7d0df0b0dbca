/*
 * Exercises the form that lists an agency's contracts, shows the release entries of the selected
 * one and opens a panel for its period. The tests store contracts, open the form, act through
 * RunCommand or typed input and clicks, and then compare the grid with what is stored. The list is
 * read while events are processed, so WaitRead has to follow whatever starts a read before the
 * grid is looked at. The two longest tests let a second workstation change the same data between
 * the form's read and its accept.
 */
#include "frontoffice/booking/cuposform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cupostest.h"
#include "frontoffice/booking/cuposdetform.h"
#include "frontoffice/booking/cuposdetpanel.h"
#include "frontoffice/booking/cuposfechapanel.h"
#include "frontoffice/booking/cupospanel.h"
#include "frontoffice/booking/updatecupos.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TCuposFormTest : public CuposTest {
protected:
    void TearDown() override
    {
        // The form goes while the base fixture is still set up.
        form_.reset();
        CuposTest::TearDown();
    }
    TCuposForm& Open(int16_t agencia)
    {
        // The new form is built before reset destroys the previous one, so in tests that open
        // several times both exist for a moment.
        form_.reset(Create<TCuposForm>(nullptr));
        form_->SetAgRecord(Agency(agencia));
        WaitRead();
        return *form_;
    }
    void WaitRead()
    {
        (void)testhelp::ProcessEventsUntil([&] { return !form_->Reading(); });
        // Turns a read that never ends into a failure. ASSERT leaves only this helper, so the
        // calling test still goes on.
        ASSERT_FALSE(form_->Reading());
    }
    std::vector<std::string> Desde() const
    {
        std::vector<std::string> v;
        TQPageGrid* g = form_->Grid();
        // Starts below the heading and stops at the first empty cell, so the result holds the rows
        // the grid shows now, not necessarily every contract.
        for (int row = 1; row < g->RowCount() && !g->InnerGrid().GetCell(0, row).empty(); ++row)
            v.push_back(g->InnerGrid().GetCell(0, row));
        return v;
    }
    // Contracts of one month each from January 2027 on.
    void Meses(int16_t agencia, int n)
    {
        for (int m = 0; m < n; ++m) {
            // Each contract lasts ten days from the 1st of its month, which leaves gaps between
            // them. The year rolls over after twelve: m = 13 gives 01-02-2028 to 10-02-2028.
            const uint16_t desde = Day(1, 1 + m % 12, 2027 + m / 12);
            Guardar(Contrato(agencia, desde, static_cast<uint16_t>(desde + 9)));
        }
    }

    std::unique_ptr<TCuposForm> form_;
};

TEST_F(TCuposFormTest, TheListShowsTheAgencysContractsAndTheSelectedOnesEntries)
{
    Meses(kAgencia, 3);
    Meses(kAgencia + 1, 1);
    Open(kAgencia);
    EXPECT_THAT(Desde(), ElementsAre("01-01-2027", "01-02-2027", "01-03-2027"));
    EXPECT_TRUE(form_->NuevoButton->Visible());
    EXPECT_EQ(form_->Releases->Count(), 1);  // a contract without entries: an empty level 1
}

TEST_F(TCuposFormTest, AnAgencyWithoutContractsListsNothingAndProposesEmptyDates)
{
    Meses(kAgencia + 1, 2);
    Open(kAgencia);
    EXPECT_THAT(Desde(), IsEmpty());
    // The button is hidden without contracts, but the command still opens the period panel, with
    // no dates to propose.
    EXPECT_FALSE(form_->NuevoButton->Visible());
    form_->RunCommand(TCuposForm::kIntroducir);
    EXPECT_TRUE(form_->PeriodoShown());
    EXPECT_EQ(form_->Periodo->DesdeEdit->Date(), 0);
    EXPECT_EQ(form_->Periodo->HastaEdit->Date(), 0);
}

TEST_F(TCuposFormTest, BorrarActsOnlyOnTheLastContractShownWithAFreeRow)
{
    struct Case {
        const char* name;
        int contratos;
        int fila;  // 0: the last row holding a contract
        bool borra;
    };
    const Case cases[] = {
        {"not the last", 3, 1, false},
        {"the last", 3, 0, true},
        // a page from the end leaves five rows free: the last contract's page has room after 15
        {"the last of fifteen", TCuposForm::kFilas - 1, 0, true},
    };
    int16_t agencia = kAgencia;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own agency, so contracts left by the one before are not counted.
        ++agencia;
        Meses(agencia, c.contratos);
        Open(agencia);
        const int filas = static_cast<int>(Desde().size());
        // Noted before the deletion, to be looked for afterwards. The list must not be empty here,
        // as back() needs an element.
        const std::string ultima = Desde().back();
        // With the heading at row 0, the number of contracts shown is also the row of the last
        // one.
        form_->Grid()->SetRow(c.fila == 0 ? filas : c.fila);
        preguntas_ = 0;
        form_->RunCommand(TCuposForm::kBorrar);
        WaitRead();
        // Away from the last contract the command does nothing at all: it does not even ask.
        EXPECT_EQ(preguntas_, c.borra ? 1 : 0);
        EXPECT_EQ(static_cast<int>(Periodos(agencia).size()), c.contratos - (c.borra ? 1 : 0));
        if (c.borra) {  // the list read again without it
            // Without this check an empty list would pass the next one.
            EXPECT_FALSE(Desde().empty());
            EXPECT_THAT(Desde(), ::testing::Not(::testing::Contains(ultima)));
        }
    }
}

TEST_F(TCuposFormTest, ANewContractIsWrittenOnAcceptAndTheListReadAgain)
{
    Meses(kAgencia, 1);  // 01-01-27 .. 10-01-27
    Open(kAgencia);
    form_->RunCommand(TCuposForm::kIntroducir);
    // The day after the stored contract's end on the 10th; only the last night has to be typed.
    EXPECT_EQ(form_->Periodo->DesdeEdit->Date(), Day(11, 1, 2027));
    form_->Periodo->HastaEdit->SetText("20-01-2027");
    ASSERT_TRUE(form_->Periodo->HastaEdit->Validate());
    EXPECT_TRUE(form_->Editing());
    form_->AcceptClick();
    WaitRead();
    EXPECT_FALSE(form_->Editing());
    EXPECT_FALSE(form_->PeriodoShown());
    EXPECT_THAT(Periodos(kAgencia), ElementsAre(std::make_pair(Day(1, 1, 2027), Day(10, 1, 2027)),
                                                std::make_pair(Day(11, 1, 2027), Day(20, 1, 2027))));
    EXPECT_THAT(Desde(), ElementsAre("01-01-2027", "11-01-2027"));
}

// The list read again after a period save shows every contract: the first one listed, whose last
// night moved earlier (its key below the one the list read it at), stays on it.
TEST_F(TCuposFormTest, AContractWhoseLastNightMovedEarlierStaysListedAfterItsSave)
{
    Meses(kAgencia, 2);  // 01-01-27 .. 10-01-27, 01-02-27 .. 10-02-27
    Open(kAgencia);
    ASSERT_THAT(Desde(), ElementsAre("01-01-2027", "01-02-2027"));
    form_->Show();
    // Row 1 is the January contract. Contracts are looked up by agency and last night, so moving
    // its end from the 10th to the 5th lowers its key.
    form_->Grid()->SetRow(1);
    form_->RunCommand(TCuposForm::kSeleccionar);
    ASSERT_TRUE(form_->PeriodoShown());
    TypeField(*form_->Periodo->HastaEdit, "05-01-2027");
    testhelp::Click(*form_->ExitBar->AcceptButton());
    WaitRead();
    EXPECT_FALSE(form_->PeriodoShown());
    EXPECT_THAT(Periodos(kAgencia),
                ElementsAre(std::make_pair(Day(1, 1, 2027), Day(5, 1, 2027)), std::make_pair(Day(1, 2, 2027), Day(10, 2, 2027))));
    EXPECT_THAT(Desde(), ElementsAre("01-01-2027", "01-02-2027"));
}

// An entry changed or deleted at the second workstation after the window showed it: the accept is
// refused as stale with the typing kept in editing; "Cancelar" shows the entries as stored now and
// a save typed after it is written.
TEST_F(TCuposFormTest, AnEntryChangedElsewhereRefusesTheAcceptKeepsTheTypingAndCancelShowsTheStoredOne)
{
    struct Case {
        const char* what;
        int16_t theirs;  // the other desk's rooms of type 1 at level 1; 0 deletes the entry
    };
    const Case cases[] = {{"changed there", 4}, {"deleted there", 0}};
    const CG_RECORD cg = Guardar(Contrato(kAgencia, Day(1, 3, 2027), Day(10, 3, 2027)));
    // Level 1 rewritten with `rooms` rooms of type 1 (none: removed), as a window does.
    const auto write = [&cg](int16_t rooms) {
        // Works from whatever is stored: an existing entry is the old image, otherwise a blank one
        // with the contract's agency and dates is made. The same lambda can thus create, change or
        // remove the entry.
        const std::vector<CP_RECORD> stored = Entradas(cg);
        CP_RECORD old{};
        if (!stored.empty()) {
            old = stored[0];
        } else {
            old.Estado = ' ';
            old.Agencia = cg.Agencia;
            old.Desde = cg.Desde;
            old.Hasta = cg.Hasta;
            old.Nivel = 1;
        }
        CP_RECORD nuevo = old;
        nuevo.Dias = 30;
        nuevo.Habitaciones[0] = rooms;
        TUpdateCupos u;
        // SetRelease takes the old and new images and SaveDias completes the write; both return 0
        // on success.
        ASSERT_EQ(u.SetRelease(old, nuevo), 0);
        ASSERT_EQ(u.SaveDias(), 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case finds the 6 rooms saved at the end of the first, and this brings the
        // entry back to 5.
        write(5);
        Open(kAgencia);
        form_->Show();
        UCupos::TCuposPanel& releases = *form_->Releases;
        ASSERT_EQ(releases.EditA[0][0]->GetELongInt(), 5);
        std::atomic<bool> done{false};
        // write takes no connection, so the other desk's change runs on a thread that first sets
        // up a TWorkerConnection to the second workstation. A failed ASSERT leaves only write, so
        // done is still set and the wait below ends.
        std::thread other([&write, &c, &done, second = SecondWorkstationPtr()] {
            TWorkerConnection connection(second);
            write(c.theirs);
            done = true;
        });
        (void)testhelp::ProcessEventsUntil([&done] { return done.load(); });  // its wait window is made here
        // Joined only after done is set: a join straight away would block this thread, which has
        // to keep processing events for the other one. The thread also holds references to locals
        // of this loop.
        other.join();
        // Drops whatever was shown so far, so the check after the accept sees just the refusal.
        ClearMessages();
        TypeField(*releases.EditA[0][0], "7");
        EXPECT_TRUE(form_->Editing());
        testhelp::Click(*form_->ExitBar->AcceptButton());
        EXPECT_THAT(Messages(), ElementsAre(::testing::StartsWith("Los datos han sido modificado en otro puesto")));
        EXPECT_TRUE(form_->Editing());
        EXPECT_EQ(releases.EditA[0][0]->GetELongInt(), 7);
        const std::vector<CP_RECORD> stored = Entradas(cg);
        // The refused accept must not touch the store: one entry with 4 rooms, or none after the
        // deletion, and the nights carry the same count.
        ASSERT_EQ(stored.size(), c.theirs != 0 ? 1u : 0u);
        if (c.theirs != 0) { EXPECT_EQ(int{stored[0].Habitaciones[0]}, c.theirs); }
        for (const CQ_RECORD& n : Noches(kAgencia)) EXPECT_EQ(int{n.Niveles[0].Cupo[0]}, c.theirs);

        // "Cancelar" shows the other desk's entry; a save typed over it is written.
        testhelp::Click(*form_->ExitBar->CancelButton());
        EXPECT_FALSE(form_->Editing());
        // Shows 4, or 0 where the entry is gone.
        EXPECT_EQ(releases.EditA[0][0]->GetELongInt(), c.theirs);
        // After a deletion the save creates a new entry, so its days are typed along with the
        // rooms.
        TypeField(*releases.DiasEdits[0], "30");
        TypeField(*releases.EditA[0][0], "6");
        testhelp::Click(*form_->ExitBar->AcceptButton());
        EXPECT_FALSE(form_->Editing());
        ASSERT_EQ(Entradas(cg).size(), 1u);
        EXPECT_EQ(int{Entradas(cg)[0].Habitaciones[0]}, 6);
        for (const CQ_RECORD& n : Noches(kAgencia)) EXPECT_EQ(int{n.Niveles[0].Cupo[0]}, 6);
    }
}

// The contract's period changed or deleted at the second workstation after the window showed it:
// the accept is refused as stale with the typed date kept in editing; "Cancelar" shows the
// period as stored now (a deleted one: the list without it) and a save typed after it is written.
TEST_F(TCuposFormTest, APeriodChangedElsewhereRefusesTheAcceptKeepsTheTypingAndCancelShowsTheStoredOne)
{
    struct Case {
        const char* what;
        bool borrado;
    };
    // The deletion comes first because it leaves no contract behind; the other case ends with one
    // stored, which a following Guardar would join with a second.
    for (const Case& c : {Case{"deleted there", true}, Case{"changed there", false}}) {
        SCOPED_TRACE(c.what);
        Guardar(Contrato(kAgencia, Day(1, 3, 2027), Day(31, 3, 2027)));
        Open(kAgencia);
        form_->Show();
        form_->Grid()->SetRow(1);
        form_->RunCommand(TCuposForm::kSeleccionar);
        ASSERT_TRUE(form_->PeriodoShown());
        {
            TDbIndex ix;  // the other desk's change, after the window read the contract
            SecondWorkstation().DbCatalog().Index("CGAGFE").Clone(ix);
            ix.Clear();
            ix.Rec<CG_RECORD>().Agencia = kAgencia;
            // The contract is found by agency and last night. Only its first night is altered
            // below, so the key used here still fits it.
            ix.Rec<CG_RECORD>().Hasta = Day(31, 3, 2027);
            ASSERT_TRUE(ix.Find());
            ix.Rec<CG_RECORD>().Desde = Day(5, 3, 2027);
            ASSERT_TRUE(c.borrado ? ix.Delete() : ix.Update());
            ix.Done();
        }
        ClearMessages();
        TypeField(*form_->Periodo->DesdeEdit, "10-03-2027");
        EXPECT_TRUE(form_->Editing());
        testhelp::Click(*form_->ExitBar->AcceptButton());
        EXPECT_THAT(Messages(), ElementsAre(::testing::StartsWith("Los datos han sido modificado en otro puesto")));
        EXPECT_TRUE(form_->Editing());
        EXPECT_TRUE(form_->PeriodoShown());
        EXPECT_EQ(form_->Periodo->DesdeEdit->Date(), Day(10, 3, 2027));
        if (c.borrado) {
            EXPECT_THAT(Periodos(kAgencia), IsEmpty());
            testhelp::Click(*form_->ExitBar->CancelButton());
            // With the contract gone, cancel closes the period panel and reads the list again, so
            // there is a read to wait for.
            WaitRead();
            EXPECT_FALSE(form_->Editing());
            EXPECT_FALSE(form_->PeriodoShown());
            EXPECT_THAT(Desde(), IsEmpty());
            continue;
        }
        EXPECT_THAT(Periodos(kAgencia), ElementsAre(std::make_pair(Day(5, 3, 2027), Day(31, 3, 2027))));

        testhelp::Click(*form_->ExitBar->CancelButton());
        EXPECT_FALSE(form_->Editing());
        // The contract still exists here, so cancel keeps the panel open and loads the other
        // desk's 05-03 in place of the typed 10-03. The same date typed again is then saved, as
        // the panel now holds the current record.
        EXPECT_EQ(form_->Periodo->DesdeEdit->Date(), Day(5, 3, 2027));
        EXPECT_EQ(form_->Periodo->HastaEdit->Date(), Day(31, 3, 2027));
        TypeField(*form_->Periodo->DesdeEdit, "10-03-2027");
        testhelp::Click(*form_->ExitBar->AcceptButton());
        WaitRead();
        EXPECT_FALSE(form_->Editing());
        EXPECT_FALSE(form_->PeriodoShown());
        EXPECT_THAT(Periodos(kAgencia), ElementsAre(std::make_pair(Day(10, 3, 2027), Day(31, 3, 2027))));
        EXPECT_THAT(Desde(), ElementsAre("10-03-2027"));
    }
}

}  // namespace

namespace {

TEST_F(TCuposFormTest, DetalleOpensTheAvailabilityFromTheBusinessDateInsideTheContract)
{
    Guardar(Contrato(kAgencia, Day(1, 12, 2026), Day(31, 12, 2026)));  // covers the 14th
    Guardar(Contrato(kAgencia, Day(1, 2, 2027), Day(10, 2, 2027)));
    Open(kAgencia);
    std::vector<uint16_t> desde;
    Application->OnModalForm = [&desde](TForm& f) {
        // Only the availability form's date is recorded, but every modal form is closed with mrOk
        // so that RunCommand returns.
        if (auto* d = dynamic_cast<TCuposDetForm*>(&f)) desde.push_back(d->Panel->Fecha());
        f.SetModalResult(mrOk);
    };
    for (int row : {1, 2}) {
        form_->Grid()->SetRow(row);
        form_->RunCommand(TCuposForm::kDetalle);
    }
    // The start is the later of the business date and the contract's first night: 01-12 gives way
    // to 14-12, while 01-02-2027 is still ahead and stays.
    EXPECT_THAT(desde, ElementsAre(Day(14, 12, 2026), Day(1, 2, 2027)));
}

}  // namespace
