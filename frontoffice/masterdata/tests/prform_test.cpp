/*
 * Drives the price-period window of an agency or a tariff over tables that the tests fill
 * themselves, then compares what it shows, proposes, stores and deletes with what the tables hold.
 * The window reads while events are processed, so opening it, paging and menu commands are
 * followed by a wait until reading has ended. Modal forms are answered by one handler installed
 * for the whole test: it notes the start date handed to a period editor and says yes to other
 * forms. Tests then look at those two results to tell whether an editor or a question appeared at
 * all.
 */
#include "frontoffice/masterdata/prform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/upr.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/precios.h"
#include "frontoffice/masterdata/prlisting.h"
#include "frontoffice/masterdata/tests/partnertest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/listingrecorder.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
constexpr int16_t kAgenciaPrecios = 7;
constexpr int32_t kSeleccionar = 1, kIntroducir = 2, kBorrar = 3, kImprimir = 52;
}  // namespace

// Fixture for the tests of this window. It fills the period and detail tables, opens the window on
// them and gathers what its modal forms were given, so that a test body holds little more than the
// action and the expected result.
class TPrFormTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        // The date given here acts as the last closed day. A new period with nothing to follow is
        // proposed for the day after it, 11 December 2026.
        SetGendat({}, Day(10, 12, 2026));
        // Must be in place before a window is opened, because a command can raise a modal form
        // while its events are being processed.
        Application->OnModalForm = [this](TForm& f) {
            if (auto* editor = dynamic_cast<TPrecios*>(&f)) {
                // Only the proposed start date is kept and no modal result is set, so the editor
                // is never accepted by the tests. The braces copy the field's value into the
                // vector.
                proposed_.push_back(uint16_t{editor->Record.Desde});
                return;
            }
            // Any modal form that is not a period editor is taken for a question and answered with
            // yes. A deletion therefore goes ahead as soon as it is asked for, and a count of zero
            // shows that nothing was asked.
            ++confirmations_;
            f.SetModalResult(mrYes);
        };
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it has to go before the fixture does.
        Application->OnModalForm = nullptr;
        ClearOperador();
        PartnerTest::TearDown();
    }

    // Periods of a month each from January 2027; every one with a 'G' and a 'T' detail.
    static void AddPeriods(int count, char kind = 'A')
    {
        // Dates are day numbers, so adding to them moves by days without regard to month ends.
        uint16_t start = Day(1, 1, 2027);
        for (int i = 0; i < count; ++i) {
            TDbIndex& pr = DbCatalog().Index("PRAGFE");
            pr.Clear();
            PrRecord& p = pr.Rec<PrRecord>();
            p.Estado = ' ';
            p.Tipo = kind;
            p.Numero = kAgenciaPrecios;
            p.Desde = start;
            // Both ends belong to the period, which makes it 28 days long. The first runs from 1
            // to 28 January 2027 and the second starts on 29 January, with no gap and no overlap.
            p.Hasta = static_cast<uint16_t>(start + 27);
            ASSERT_TRUE(pr.Add());
            for (char segment : {'G', 'T'}) {
                TDbIndex& pd = DbCatalog().Index("PDAGFE");
                pd.Clear();
                // The detail is keyed by the end date of its period, not by the start date. It
                // gets a key and no prices, which is what lets the price test expect zero entries
                // in a period nobody typed into.
                pd.Rec<PdRecord>() = PriceDetailKey(kind, kAgenciaPrecios, static_cast<uint16_t>(start + 27), segment);
                ASSERT_TRUE(pd.Add());
            }
            start = static_cast<uint16_t>(start + 28);
        }
    }
    // Counts periods from 1 and must stay in step with the 28 days used in AddPeriods. EndOf(2) is
    // 1 January plus 56 minus 1 days, that is 25 February 2027.
    static uint16_t EndOf(int period) { return static_cast<uint16_t>(Day(1, 1, 2027) + 28 * period - 1); }

    // Processes events until the window has finished its read, and fails if it does not finish.
    // Checks made earlier could see a grid that is only partly filled.
    void Settle(TPrForm& form)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !form.Reading(); });
        ASSERT_FALSE(form.Reading());
    }
    // Gives the window its agency first, then shows it and waits for the read, so the caller gets
    // a grid that is ready to be checked. The default agency carries the number under which
    // AddPeriods stores its periods.
    std::unique_ptr<TPrForm> OpenAgency(const AG_RECORD& ag = Agency(kAgenciaPrecios))
    {
        auto form = CreateUnique<TPrForm>(nullptr);
        form->SetAgRecord(ag);
        form->Show();  // pressed as the user does
        Settle(*form);
        return form;
    }
    // The end dates of the periods the grid shows.
    static std::vector<uint16_t> Ends(TPrForm& form)
    {
        std::vector<uint16_t> ends;
        PrRecord p{};
        // Row 0 is the heading, so periods start at row 1. The loop ends at the first row without
        // a period, which also leaves out the empty rows at the foot of a page.
        for (int row = 1; form.PeriodOfRow(row, p); ++row) ends.push_back(uint16_t{p.Hasta});
        return ends;
    }
    void Command(TPrForm& form, int32_t command)
    {
        // The cast is to a reference, so a menu of another type throws at once and does not go on
        // as a null pointer.
        ChooseCommand(dynamic_cast<TQPopupMenu&>(*form.PopupMenu()), command);
        Settle(form);
    }
    // Counts the records in use in a table. Comparing it before and after a command shows
    // deletions that the grid alone would not prove.
    static int32_t Used(const char* file) { return DbCatalog().File(file).UsedRecs(); }

    std::vector<uint16_t> proposed_;  // start dates of the period editors shown
    int confirmations_ = 0;
};

// The page buffer leaves the last five rows of a page read from the end empty, so the newest
// periods show with room below them; a full page is one paged back to.
TEST_F(TPrFormTest, TwentyPeriodsShowTheNewestLastAndOnAFullPageNothingIsOpenedOrDeleted)
{
    AddPeriods(20);
    auto form = OpenAgency();
    // One heading row and 15 rows for periods. With the last five left empty, 10 of the 20 periods
    // fit, the 11th to the 20th.
    EXPECT_EQ(form->Grid()->RowCount(), 16);
    std::vector<uint16_t> newest;
    for (int i = 11; i <= 20; ++i) newest.push_back(EndOf(i));
    EXPECT_EQ(Ends(*form), newest);
    EXPECT_FALSE(form->PageFull());
    // Going back a page is what fills all 15 rows. The window has to be settled again before its
    // page is examined.
    ClickPageButton(*form->Grid(), false);
    Settle(*form);
    ASSERT_TRUE(form->PageFull());
    EXPECT_EQ(Ends(*form).size(), 15u);
    // Row 15 is the last one on the page and holds a period, so it is the full page that stops the
    // double click and the deletion, not an empty row.
    form->Grid()->SetRow(15);
    form->DblClickRow(nullptr);
    Settle(*form);
    EXPECT_TRUE(proposed_.empty());
    Command(*form, kBorrar);
    EXPECT_EQ(confirmations_, 0);
    EXPECT_EQ(Used("PRECIOS"), 20);
    // Introducing a period still works on a full page, but the proposal does not follow the
    // periods in the table. It is the day after the date set in SetUp.
    Command(*form, kIntroducir);
    EXPECT_THAT(proposed_, ElementsAre(Day(11, 12, 2026)));
}

TEST_F(TPrFormTest, WithThreePeriodsANewOneFollowsTheThirdUnlessThatDayIsClosed)
{
    AddPeriods(3);
    auto form = OpenAgency();
    EXPECT_EQ(form->CountPeriods(), 3);
    Command(*form, kIntroducir);
    // Closes 26 March 2027, the very day the first command proposed. The second command, in the
    // same open window, must then move on to 27 March, so the date has to be looked up at the time
    // of the command.
    SetGendat({}, NextDate(EndOf(3)));
    Command(*form, kIntroducir);
    // The first proposal was not stored, since the editor was never accepted. Both commands
    // therefore start from the same third period.
    EXPECT_THAT(proposed_, ElementsAre(NextDate(EndOf(3)), NextDate(NextDate(EndOf(3)))));
}

TEST_F(TPrFormTest, DeletingTheLastPeriodAfterConfirmationRemovesItAndItsDetails)
{
    AddPeriods(3);
    auto form = OpenAgency();
    // Deleting from the middle would leave a gap between periods, so only the last one can go. The
    // refusal comes before the question, which is why no confirmation is counted.
    form->Grid()->SetRow(2);  // not the last one: nothing
    Command(*form, kBorrar);
    EXPECT_EQ(confirmations_, 0);
    form->Grid()->SetRow(3);
    Command(*form, kBorrar);
    EXPECT_EQ(confirmations_, 1);
    EXPECT_EQ(Used("PRECIOS"), 2);
    // Three periods started with two details each, six in all. Deleting one period takes its 'G'
    // and 'T' details with it and leaves four.
    EXPECT_EQ(Used("PRDETALL"), 4);
    EXPECT_THAT(Ends(*form), ElementsAre(EndOf(1), EndOf(2)));
}

TEST_F(TPrFormTest, TheDoubleClickOnAPeriodOfAPageNotFullOpensTheEditor)
{
    AddPeriods(3);
    auto form = OpenAgency();
    form->Grid()->SetRow(2);
    form->DblClickRow(nullptr);
    Settle(*form);
    // The editor opens on the chosen period itself, which starts 28 days after the first one, on
    // 29 January 2027. It is not a proposal for a new period.
    EXPECT_THAT(proposed_, ElementsAre(Day(1, 1, 2027) + 28));
}

TEST_F(TPrFormTest, TheAgencysPriceModeChoosesThePagesAndTheHotelsAgencyOpensOnTheNotes)
{
    struct Case {
        const char* name;
        uint8_t priceMode;
        bool own;
        size_t pages;
        int pageIndex;
    };
    // Modes 1 and 3 both give two pages and mode 0 gives four. The own agency opens on page index
    // 1, the last of its two pages, which is the one with the notes.
    const Case cases[] = {
        {"voucher book", 1, false, 2, 0}, {"voucher book, own agency", 3, true, 2, 1}, {"normal", 0, false, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        ASSERT_TRUE(t.Find(1));
        // The own agency's number lives in the shared settings record, so it must be written
        // before the window opens. The other cases write 0, which also undoes the setting left by
        // the case before.
        t.Rec<GD_RECORD>().AgenciaPropia = c.own ? kAgenciaPrecios : 0;
        // This table reports success as 0, unlike the indexes used above, whose Update returns
        // true.
        ASSERT_EQ(t.Update(), 0);
        AG_RECORD ag = Agency(kAgenciaPrecios);
        ag.PrecioModo = c.priceMode;
        auto form = OpenAgency(ag);
        const std::vector<std::string> pages = form->Notebook->Pages();
        ASSERT_EQ(pages.size(), c.pages);
        // Only the first 13 characters are compared, the length of the word itself, so the caption
        // may carry more text after it.
        EXPECT_EQ(pages.back().substr(0, 13), "Observaciones");
        EXPECT_EQ(form->Notebook->PageIndex(), c.pageIndex);
        // The fourth editor belongs to the voucher book layout and must not take input in the
        // four-page one.
        EXPECT_EQ(form->Editors[3]->Grid->Enabled(), c.pages == 2);
    }
}

TEST_F(TPrFormTest, ATariffsPeriodsShowTheirDatesOnly)
{
    // Same number as the agency but another kind. The kind is part of the key, so tariffs and
    // agencies with equal numbers keep separate periods.
    AddPeriods(2, 'T');
    TtRecord tt{};
    tt.Estado = ' ';
    tt.Numero = kAgenciaPrecios;
    auto form = CreateUnique<TPrForm>(nullptr);
    form->SetTtRecord(tt);
    // The window is not shown here. Handing it the tariff is enough to have the periods read.
    Settle(*form);
    EXPECT_EQ(form->Grid()->ShownColumns().Count(), 2);
    EXPECT_EQ(Ends(*form), (std::vector<uint16_t>{EndOf(1), EndOf(2)}));
}

TEST_F(TPrFormTest, AnOperatorWhoMayOnlyReadGetsOnlySelectAndReadOnlyEditors)
{
    AddPeriods(2);
    // Set before the window is opened, so that the menu and the editors are prepared for this
    // operator. TearDown clears it again.
    SetOperadorIdentificado(5, true);
    auto form = OpenAgency();
    EXPECT_NE(form->PopupMenu()->Item(kSeleccionar), nullptr);
    for (int32_t command : {kIntroducir, kBorrar, kImprimir}) EXPECT_EQ(form->PopupMenu()->Item(command), nullptr) << command;
    form->Grid()->SetRow(2);
    // Moving the grid's row from code is followed by this call, which makes the window load the
    // period of that row into its editors and note lines.
    form->RowSelected();
    EXPECT_FALSE(form->Editors[0]->Grid->Enabled());
    for (TQEdit* line : form->Observaciones) EXPECT_TRUE(line->ReadOnly());
}

TEST_F(TPrFormTest, ObservationLinesAreSavedIntoTheSelectedPeriod)
{
    AddPeriods(2);
    auto form = OpenAgency();
    form->Grid()->SetRow(2);
    form->RowSelected();
    form->Observaciones[1]->SetText("Cena gratis");
    EXPECT_TRUE(form->Editing());
    form->AcceptEdit();
    Settle(*form);
    PrRecord p{};
    // Read back through the grid's row after settling, so this checks that the window shows the
    // new text as well as having accepted it.
    ASSERT_TRUE(form->PeriodOfRow(2, p));
    EXPECT_EQ(p.Observaciones[1].Text(), "Cena gratis");
    EXPECT_FALSE(form->Editing());
}

// Another desk changed the period's notes after the window read them: a line the user typed too
// refuses the save with the typing kept, "Cancelar" shows the stored lines and a save then works;
// another line stays beside the typed one.
TEST_F(TPrFormTest, NotesChangedElsewhereRefuseTheTypedLineOrKeepTheirs)
{
    AddPeriods(2);
    // The second period's notes written at the second workstation: `line` (0..2) says "Suya", the others empty.
    const auto elsewhere = [this](int line) {
        TDbIndex theirs;
        SecondWorkstation().DbCatalog().Index("PRAGFE").Clone(theirs);
        theirs.Clear();
        theirs.Rec<PrRecord>().Tipo = 'A';
        theirs.Rec<PrRecord>().Numero = kAgenciaPrecios;
        // Kind, number and end date together are the key of a period, and all three must be set
        // before Find.
        theirs.Rec<PrRecord>().Hasta = EndOf(2);
        ASSERT_TRUE(theirs.Find());
        for (int i = 0; i < 3; ++i) theirs.Rec<PrRecord>().Observaciones[i].SetTextCut(i == line ? "Suya" : "");
        ASSERT_TRUE(theirs.Update());
        theirs.Done();
    };
    for (const int suya : {1, 2}) {
        SCOPED_TRACE(suya);
        // Both passes work on the same stored period, so its notes are emptied first. Otherwise
        // the second pass would start with the text saved by the first.
        elsewhere(-1);
        auto form = OpenAgency();
        form->Grid()->SetRow(2);
        form->RowSelected();
        // Must come after the row is selected: the window has then read the empty notes, and its
        // copy is out of date when the user accepts.
        elsewhere(suya);
        ClearMessages();

        form->Observaciones[1]->SetText("Cena gratis");
        testhelp::Click(*form->ExitBar->AcceptButton());
        Settle(*form);
        PrRecord stored{};
        stored.Tipo = 'A';
        stored.Numero = kAgenciaPrecios;
        stored.Hasta = EndOf(2);
        // Reads the period from the table by the key filled in above. The window's own fields
        // cannot be used here, because after a refusal they still show the typing.
        ASSERT_TRUE(form->ReadStoredPeriod(stored));
        EXPECT_EQ(stored.Observaciones[suya].Text(), "Suya");
        if (suya != 1) {
            EXPECT_FALSE(form->Editing());
            EXPECT_EQ(stored.Observaciones[1].Text(), "Cena gratis");
            continue;
        }
        EXPECT_TRUE(form->Editing());
        EXPECT_EQ(form->Observaciones[1]->Text(), "Cena gratis");
        EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
        testhelp::Click(*form->ExitBar->CancelButton());
        EXPECT_FALSE(form->Editing());
        EXPECT_EQ(form->Observaciones[1]->Text(), "Suya");
        // Cancelling made the stored "Suya" the text the window starts from. Typing over it is now
        // an ordinary change, so the same save that was refused goes through.
        form->Observaciones[1]->SetText("Cena gratis");
        testhelp::Click(*form->ExitBar->AcceptButton());
        Settle(*form);
        EXPECT_FALSE(form->Editing());
        ASSERT_TRUE(form->ReadStoredPeriod(stored));
        EXPECT_EQ(stored.Observaciones[1].Text(), "Cena gratis");
    }
}

// Each segment's editor writes its own detail of the selected period on accepting; the other
// period's details stay as they were.
TEST_F(TPrFormTest, PricesTypedInEachSegmentsEditorAreSavedIntoTheSelectedPeriod)
{
    struct Case {
        const char* name;
        uint8_t priceMode;
        size_t editor;
        char segment;
    };
    const Case cases[] = {
        {"per person", 0, 0, 'G'}, {"per room", 0, 1, 'P'}, {"pass-through services", 0, 2, 'A'}, {"voucher book", 1, 3, 'T'}};
    AddPeriods(2);
    // Raised before each use, so the four cases type 11, 12, 13 and 14 and a price left over from
    // another case cannot pass for the right one.
    int32_t price = 10;  // fits every kind of first row, percentages included
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AG_RECORD ag = Agency(kAgenciaPrecios);
        ag.PrecioModo = c.priceMode;
        auto form = OpenAgency(ag);
        // A real click on the row, so the selection runs the way it does for a user, without a
        // separate call to RowSelected.
        ClickGridRow(*form->Grid(), 2);
        UPr& editor = *form->Editors[c.editor];
        ASSERT_TRUE(editor.Grid->Enabled());
        editor.CellClick(1, 1);
        ASSERT_NE(editor.Editor, nullptr);
        editor.Editor->SetText(std::to_string(++price));
        editor.EndEdit();
        // Copied before accepting, because the save and the read after it may fill the editor's
        // rows anew.
        const TPriceRow typed = editor.Rows[static_cast<size_t>(editor.FirstRow)];
        // A zero would mean that the typed text never reached the row, and the comparisons below
        // would prove nothing.
        ASSERT_NE(typed.Precio[0], 0);
        EXPECT_TRUE(form->Editing());
        form->AcceptEdit();
        Settle(*form);
        EXPECT_FALSE(form->Editing());
        PdRecord stored{};
        // AddPeriods stores details for 'G' and 'T' only. For 'P' and 'A' the detail found here
        // did not exist at the start of the test.
        ASSERT_TRUE(ReadPriceDetail(PriceDetailKey('A', kAgenciaPrecios, EndOf(2), c.segment), stored));
        ASSERT_EQ(+stored.Entradas, 1);
        EXPECT_EQ(stored.Precios[0].Concepto, typed.Concepto);
        // Seasons count from 1 and the row's prices from 0, so the first price column is stored as
        // season 1.
        EXPECT_EQ(stored.Precios[0].Temporada, 1);
        EXPECT_EQ(+stored.Precios[0].Precio, typed.Precio[0]);
        PdRecord other{};
        // The first period has no detail at all for 'P' and 'A', so not finding one is as good as
        // finding it without entries.
        if (ReadPriceDetail(PriceDetailKey('A', kAgenciaPrecios, EndOf(1), c.segment), other)) { EXPECT_EQ(+other.Entradas, 0); }
    }
}

TEST_F(TPrFormTest, PrintStartsTheRegisteredPriceListingWithTheSelectedPeriod)
{
    AddPeriods(3);
    auto form = OpenAgency();
    form->Grid()->SetRow(2);
    form->RowSelected();
    // The message appears only while no listing is registered under this class, so this part is
    // left out when the program already has one.
    if (!ListingFactories().Contains(kPreciosListClass)) {
        Application->MessageLog.clear();
        Command(*form, kImprimir);  // nothing registered yet: the user is told
        ASSERT_EQ(Application->MessageLog.size(), 1u);
        EXPECT_EQ(Application->MessageLog[0].Text, kOpcionNoDisponible);
        EXPECT_NE(FileText(DebugFile("DEBUG.FIL")).find(std::string("Clase no registrada: ") + kPreciosListClass),
                  std::string::npos);
    }
    // From here on the recorder stands in for the listing and keeps what it is started with.
    // Clearing it makes the single run counted below the one of this test.
    TListingRecorder::Install(kPreciosListClass);
    TListingRecorder::Clear();
    Command(*form, kImprimir);
    const auto runs = TListingRecorder::Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].preview);
    const auto period = runs[0].Record<PrRecord>("periodo");
    EXPECT_EQ(+period.Hasta, EndOf(2));
    EXPECT_EQ(+period.Numero, kAgenciaPrecios);
}
