// A listing started from the menu's output buttons: "Pantalla" previews the chosen invoices and the
// bar hides at the end; "Fichero" and "PDF" ask for their file before anything runs (a cancel starts
// nothing), "PDF" and "Fax" preview on their printers and printing from the preview writes the PDF;
// a press while a listing runs or for a number without an entry does nothing; a column choice goes
// with the next start only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/controls/printbar.h"
#include "frontoffice/controls/printerselect.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/controls/qprintscreen.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/defineform.h"
#include "frontoffice/listings/engine/agcuentalist.h"
#include "frontoffice/listings/engine/columncatalogue.h"
#include "frontoffice/listings/engine/defineline.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/listingnames.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/fileform.h"
#include "frontoffice/listings/printbutton.h"
#include "frontoffice/listings/tests/listmenutest.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/pdftext.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/testhelp.h"

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Drives a listings menu the way a user does: choose a listing, fill in its parameter rows, press
// an output button, then let the worker thread finish. The fixture replaces the preview window and
// answers modal forms from a script, so each test compares what was recorded: preview lines,
// printers, dialogs, message boxes and the thread count. A typical test goes from Facturas()
// through Press() to Ended(), and reads the recorded previews after that. Other tests hold a run
// at a gate, swap entries of the start table, or look at the start values without starting
// anything. The last one checks how a letter's file name is joined to its folder.
constexpr char kStartTitulo[] = "FACTURAS POR FECHA  DESDE 01-12-26 HASTA 31-12-26";

// Holds its run until let go.
class TStartGateListing : public TListThread {
public:
    // Both events are made with the object, not in Execute(), so the test can wait on Reached as
    // soon as it has the pointer, whether or not the worker has got going.
    TStartGateListing()
    {
        CreateEventSem(Reached);
        CreateEventSem(Go);
    }
    // Closes handles that Execute() waits on, so the run must be over by now. The test's last use
    // of the object is posting Go; after that the run can end and the pointer must not be
    // followed.
    ~TStartGateListing() override
    {
        CloseEventSem(Reached);
        CloseEventSem(Go);
    }
    uint32_t Reached = 0;
    uint32_t Go = 0;

protected:
    void Execute() override
    {
        SetOwnOutput();  // it only holds the run
        (void)PostEventSem(Reached);
        (void)WaitEventSem(Go, -1);
    }
};

// Records what a start produces instead of showing it. The members filled by the preview shower
// and the modal handler build up over a whole test, so a test that starts several listings has to
// clear them or count the total.
class TListStartMenuTest : public TListMenuTestBase {
protected:
    void SetUp() override
    {
        TListMenuTestBase::SetUp();
        // A skip raised in the base SetUp() does not stop this body. Without the return, the
        // handlers and records below would be set up on a fixture that is not ready.
        if (IsSkipped()) return;
        SetFileChooser(ChooseOutputFile);  // the output-file dialog, scripted; put back by the fixture
        // Joins all the pages of one run into a single list of lines, so previews_[i] is the whole
        // text of the i-th previewed listing. The printer's name is kept at the same index in
        // printers_, and the engine gets back the index it already had.
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            const std::lock_guard lock(mutex_);
            std::vector<std::string> lines;
            for (const TPrintPage& page : engine.KeptPages()) lines.insert(lines.end(), page.begin(), page.end());
            previews_.push_back(lines);
            printers_.push_back(engine.PrinterNames()[static_cast<size_t>(engine.PrinterIndex())]);
            return engine.PrinterIndex();
        });
        // Answers each modal form by its type. The column dialog is worked but not recorded; a
        // form of an unknown type is recorded by its caption, so an expectation that dialogs_ is
        // empty also catches an unforeseen window.
        Application->OnModalForm = [this](TForm& form) {
            if (auto* dialog = dynamic_cast<TFileForm*>(&form)) {
                dialogs_.push_back(dialog->PdfMode() ? "PDF" : "CSV");
                // Taken while the dialog is open. If it equals threads_, the listing had not yet
                // been registered when the file was asked for.
                registeredAtDialog_ = ThreadManager().Count();
                dialog->NameBox->SetCaption(fileName_);
                // The scripted name also decides the answer: an empty fileName_ presses the second
                // button, which cancels, and any other name is accepted with the first.
                testhelp::Click(*(fileName_.empty() ? dialog->SecondButton : dialog->FirstButton));
            } else if (auto* screen = dynamic_cast<TQPrintScreen*>(&form)) {
                dialogs_.push_back("Vista previa " + screen->Bar().Printers().Items()[screen->Bar().Printers().Index()]);
                printed_ = screen->PrintPages();
                form.Close();
            } else if (auto* define = dynamic_cast<TDefineForm*>(&form)) {
                // The first column goes back to "Disponible".
                EXPECT_TRUE(testhelp::DoubleClickListLine(*define->SelectedList, 0));
                testhelp::Click(*define->ExitBar->AcceptButton());
            } else {
                dialogs_.push_back(form.Caption());
            }
        };
        AddAgencia(kAgenciaPropia, "Hotel Sol");
        AddAgencia(5, "Alfa Viajes");
        // Gives one invoice of each kind on successive days: n = 1 is 2600001 'C' on 2 December
        // for 10000, n = 2 is 2600002 'T' on the 3rd for 20000, n = 3 is 2600003 'N' on the 4th
        // for 30000. The listings show them as "2600001C", "2600002T" and "2600003N".
        for (int n : {1, 2, 3}) {
            FA_RECORD fa = Invoice(2600000 + n, n == 3 ? 'N' : n == 2 ? 'T' : 'C', Day(n + 1, 12, 2026), 10000 * n);
            fa.Agencia = 5;
            ASSERT_NE(Add(fa), 0);
        }
        // Counted last, so whatever the fixture itself has registered belongs to the idle level.
        // Ended() and the "nothing started" checks compare with this number, not with zero.
        threads_ = ThreadManager().Count();
    }
    void TearDown() override
    {
        // The shower holds this fixture's pointer but is set on the class, so it would outlive the
        // test and write into a destroyed object.
        TQPRinter::SetPreviewShower(nullptr);
        TListMenuTestBase::TearDown();
    }

    // Group 3 with "Facturas" chosen: every kind, by date, December 2026.
    TListMenu& Facturas()
    {
        TListMenu& menu = Menu(3);
        Choose(menu, "Facturas");
        SetRow(menu, 9, 4);  // "Todos"
        SetRow(menu, 11, 2);
        SetRow(menu, 2, Day(1, 12, 2026));
        SetRow(menu, 3, Day(31, 12, 2026));
        return menu;
    }
    // Takes a parameter number, not a position. FindParam() answers with a slot counted from 1,
    // and 0 or less fails, while ParamControls counts from 0: slot 1 is ParamControls[0]. A failed
    // ASSERT here leaves this helper only; the calling test goes on.
    static void SetRow(TListMenu& menu, int32_t param, int32_t value)
    {
        const int slot = menu.FindParam(param);
        ASSERT_GT(slot, 0) << param;
        TControl* c = menu.ParamControls[static_cast<size_t>(slot - 1)];
        if (dynamic_cast<TDEdit*>(c)) {
            // A date row is filled by typing its text, so the value is a day number and has to fit
            // in 16 bits.
            TypeField(*c, ShowDate(static_cast<uint16_t>(value)));
        } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
            ASSERT_TRUE(testhelp::ChooseItem(*combo, value)) << param;
        } else {
            ADD_FAILURE() << param;
        }
    }
    // Finds the button by its caption, skipping empty places in the array, and clicks the first
    // match. A hidden button fails the test but is still clicked; a caption that is not there
    // fails without a click.
    static void Press(TListMenu& menu, const std::string& caption)
    {
        for (TQButton* b : menu.PrintButton->Buttons)
            if (b && b->Caption() == caption) {
                EXPECT_TRUE(b->Visible()) << caption;
                testhelp::Click(*b);
                return;
            }
        ADD_FAILURE() << caption;
    }
    // Until the menu's listing has ended and left the thread manager.
    bool Ended(TListMenu& menu)
    {
        // Both conditions are needed: the menu letting go of its listing and the thread leaving
        // the manager are separate facts, and the next press or count relies on both. False means
        // the wait ran out, so callers assert it.
        return testhelp::ProcessEventsUntil([&] { return menu.Running == nullptr && ThreadManager().Count() == threads_; });
    }
    std::vector<std::vector<std::string>> Previews()
    {
        // Returns a copy made under the lock, so the caller can walk through the lines without
        // holding it.
        const std::lock_guard lock(mutex_);
        return previews_;
    }
    // Line 5 of the first page: the column titles.
    std::string Columns(size_t preview)
    {
        // Finds the titles by the first dashed rule and takes the line above it. A preview that
        // does not exist, a text without a rule, or a rule on the very first line gives an empty
        // string.
        const auto previews = Previews();
        if (preview >= previews.size()) return {};
        const auto& lines = previews[preview];
        // rfind() from position 0 can match only at the start of the line, so dashes further along
        // do not count as the rule.
        const auto rule = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("---", 0) == 0; });
        return rule == lines.begin() || rule == lines.end() ? std::string() : *(rule - 1);
    }

    // Held while the shower appends to previews_ and printers_, and while Previews() copies.
    // printers_ is read without it, after Ended() has returned.
    std::mutex mutex_;
    std::vector<std::vector<std::string>> previews_;
    std::vector<std::string> printers_;
    std::vector<std::string> dialogs_;  // the modal windows, in order
    // Starts at -1, which no thread count can equal, so a dialog that did not open cannot pass for
    // one that opened in time.
    int registeredAtDialog_ = -1;
    // Result of printing from the preview window. The test expects 0, so -1 tells "not printed"
    // apart from "printed well".
    int printed_ = -1;
    std::string fileName_;  // typed into the file dialog; empty cancels it
    int threads_ = 0;
};

// Looks for the text anywhere within a line, for invoice numbers that share their line with other
// columns.
bool StartMenuNames(const std::vector<std::string>& lines, const char* text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace

TEST_F(TListStartMenuTest, PantallaPreviewsTheChosenInvoicesAndTheBarHidesWhenTheListingEnds)
{
    TListMenu& menu = Facturas();
    Press(menu, "Pantalla");
    ASSERT_NE(menu.Running, nullptr);
    EXPECT_TRUE(menu.ProgressBar->Visible());
    EXPECT_TRUE(menu.CancelButton->Visible());
    ASSERT_TRUE(Ended(menu));
    EXPECT_FALSE(menu.ProgressBar->Visible());
    EXPECT_FALSE(menu.CancelButton->Visible());
    const auto previews = Previews();
    ASSERT_EQ(previews.size(), 1u);
    // Contains() compares whole lines here, so the title must stand alone on its line, without
    // padding; the invoice numbers below are searched for inside the lines.
    EXPECT_THAT(previews[0], Contains(kStartTitulo));
    for (const char* factura : {"2600001C", "2600002T", "2600003N"}) EXPECT_TRUE(StartMenuNames(previews[0], factura)) << factura;
    EXPECT_THAT(dialogs_, IsEmpty());
    EXPECT_THAT(boxes_, IsEmpty());
}

// A listing that finds nothing said nothing ("Clientes alojados" with nobody in the hotel showed
// no window): whatever the listing and its output, it says "No hay datos" and shows no preview.
TEST_F(TListStartMenuTest, AListingWithNoLinesSaysNoHayDatosOnEveryOutput)
{
    const std::string statAg(ListingName(34));
    // The fixture's invoices are dated 2 to 4 December 2026, so a January 2027 period leaves
    // "Facturas" with no lines.
    const int32_t enero = Day(1, 1, 2027), fin = Day(31, 1, 2027);
    struct Case {
        int group;
        std::string listing;
        std::vector<std::pair<int32_t, int32_t>> rows;  // parameter, value
        const char* output;
    };
    const Case cases[] = {
        {1, "Clientes alojados", {}, "Pantalla"},
        {1, "Clientes alojados", {}, "Impresora"},
        {1, "Clientes alojados", {}, "Fichero"},
        {3, "Facturas", {{9, 4}, {11, 2}, {2, enero}, {3, fin}}, "Pantalla"},  // none in January
        {3, "Facturas", {{9, 4}, {11, 2}, {2, enero}, {3, fin}}, "Fichero"},
        {5, statAg, {{2, enero}, {3, fin}}, "Pantalla"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing + " " + c.output);
        // Each case gets its own name, "vacio1.csv" to "vacio6.csv", even if its output asks for
        // no file. An empty name would cancel the "Fichero" dialog, the listing would not start
        // and the expected box would not come.
        fileName_ = (DataDir() / ("vacio" + std::to_string(++n) + ".csv")).string();
        TListMenu& menu = Menu(c.group);
        Choose(menu, c.listing);
        for (const auto& [param, value] : c.rows) SetRow(menu, param, value);
        // Cleared after the rows are filled, so the comparison below covers just the boxes this
        // press brings.
        boxes_.clear();
        Press(menu, c.output);
        ASSERT_TRUE(Ended(menu));
        EXPECT_EQ(boxes_, std::vector<std::string>{"No hay datos"});
        // The previews are not cleared between cases, so this also holds for all the cases before.
        EXPECT_THAT(Previews(), IsEmpty());
    }
}

// A listing whose dates were left empty started and did nothing: the first empty date is asked
// for, nothing starts, and once the dates are given it runs.
TEST_F(TListStartMenuTest, AListingWithItsDatesLeftEmptyAsksForThem)
{
    const std::string statAg(ListingName(34));
    struct Case {
        int group;
        std::string listing;
        std::vector<std::pair<int32_t, int32_t>> rows;
        const char* asked;
    };
    // The rows left out decide which date is asked for: with neither given it is "Desde fecha",
    // and with parameter 2 filled it moves on to "Hasta fecha". One box is expected per press,
    // even when both dates are missing.
    const Case cases[] = {
        {5, statAg, {}, "Falta la fecha \"Desde fecha\""},
        {5, statAg, {{2, Day(1, 12, 2026)}}, "Falta la fecha \"Hasta fecha\""},
        {5, "Estadística de ventas", {}, "Falta la fecha \"Desde fecha\""},
        {3, "Facturas", {{11, 2}, {2, Day(1, 12, 2026)}}, "Falta la fecha \"Hasta fecha\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        TListMenu& menu = Menu(c.group);
        Choose(menu, c.listing);
        for (const auto& [param, value] : c.rows) SetRow(menu, param, value);
        boxes_.clear();
        Press(menu, "Pantalla");
        // Checked straight after the press, with no wait: a refused start must leave neither a
        // running listing nor a registered thread behind.
        EXPECT_EQ(menu.Running, nullptr);
        EXPECT_EQ(ThreadManager().Count(), threads_);
        EXPECT_EQ(boxes_, std::vector<std::string>{c.asked});
    }
    TListMenu& menu = Menu(3);
    Choose(menu, "Facturas");
    // Parameter 9 is left as the menu offers it, unlike in Facturas(): the two dates are what was
    // lacking, and with them the same listing runs without a box.
    SetRow(menu, 11, 2);
    SetRow(menu, 2, Day(1, 12, 2026));
    SetRow(menu, 3, Day(31, 12, 2026));
    boxes_.clear();
    Press(menu, "Pantalla");
    ASSERT_TRUE(Ended(menu));
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_EQ(Previews().size(), 1u);
}

TEST_F(TListStartMenuTest, FicheroAsksForItsFileBeforeTheStartAndACancelLeavesTheMenuReady)
{
    TListMenu& menu = Facturas();
    // fileName_ is still empty at this point, which is what makes the scripted dialog cancel.
    Press(menu, "Fichero");  // cancelled
    EXPECT_THAT(dialogs_, testing::ElementsAre("CSV"));
    EXPECT_EQ(menu.Running, nullptr);
    EXPECT_EQ(ThreadManager().Count(), threads_);
    EXPECT_THAT(ThreadManager().Captions(), Not(Contains("Facturas")));
    EXPECT_FALSE(menu.ProgressBar->Visible());

    fileName_ = (DataDir() / "facturas.csv").string();
    Press(menu, "Fichero");
    EXPECT_EQ(registeredAtDialog_, threads_);  // asked before the thread was registered
    ASSERT_TRUE(Ended(menu));
    const std::string csv = FileText(fileName_);
    EXPECT_THAT(csv, HasSubstr("2600002T"));
    EXPECT_THAT(Previews(), IsEmpty());
}

TEST_F(TListStartMenuTest, PdfAsksForItsFilePreviewsOnThePdfPrinterAndPrintingFromThePreviewWritesIt)
{
    ASSERT_EQ(SetIniEntry(inikey::pdfprinter, "PDF"), 0);
    // With the fixture's shower gone the engine opens its own preview window. The modal handler
    // meets it as a TQPrintScreen, prints its pages and closes it, which is how the PDF comes to
    // be written.
    TQPRinter::SetPreviewShower(nullptr);  // the preview window, scripted
    TListMenu& menu = Facturas();
    Press(menu, "PDF");  // cancelled: nothing starts
    EXPECT_THAT(dialogs_, testing::ElementsAre("PDF"));
    EXPECT_EQ(menu.Running, nullptr);
    EXPECT_EQ(ThreadManager().Count(), threads_);

    // Forgets the cancelled dialog, so the order checked below, file first and preview second,
    // belongs to the second press alone.
    dialogs_.clear();
    const std::filesystem::path pdf = DataDir() / "facturas.pdf";
    fileName_ = pdf.string();
    Press(menu, "PDF");
    EXPECT_EQ(registeredAtDialog_, threads_);
    ASSERT_TRUE(Ended(menu));
    EXPECT_THAT(dialogs_, testing::ElementsAre("PDF", "Vista previa PDF"));
    EXPECT_EQ(printed_, 0);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = PdfText(pdf);
    // pdftotext may widen a run of blanks: the title line by its two parts.
    EXPECT_THAT(text, testing::ContainsRegex("FACTURAS POR FECHA +DESDE 01-12-26 HASTA 31-12-26"));
    EXPECT_THAT(text, HasSubstr("2600003N"));

    // A chooser's name without a folder counts from the data folder, as the CSV file's does.
    SetFileChooser([](const TFileRequest&) { return std::string("relativo.pdf"); });
    Press(menu, "PDF");
    ASSERT_TRUE(Ended(menu));
    // Both places are checked: a relative name resolved against the working directory would still
    // produce a file, but in the wrong folder.
    EXPECT_FALSE(std::filesystem::exists("relativo.pdf"));
    ASSERT_TRUE(std::filesystem::exists(DataDir() / "relativo.pdf"));
    EXPECT_THAT(PdfText(DataDir() / "relativo.pdf"), HasSubstr("2600001C"));
}

TEST_F(TListStartMenuTest, FaxPreviewsOnTheFaxPrinter)
{
    const TQPRinter engine;
    // Taken from the engine's own list, so the name put in the settings is one the engine can find
    // on this machine.
    const std::string fax = engine.PrinterNames().back();
    ASSERT_EQ(SetIniEntry(inikey::faxprinter, fax), 0);
    TListMenu& menu = Facturas();
    Press(menu, "Fax");
    ASSERT_TRUE(Ended(menu));
    ASSERT_EQ(Previews().size(), 1u);
    EXPECT_THAT(printers_, testing::ElementsAre(fax));
    EXPECT_THAT(dialogs_, IsEmpty());
}

TEST_F(TListStartMenuTest, APressWhileAListingRunsOrForANumberWithoutAnEntryDoesNothing)
{
    TListMenu& menu = Facturas();
    // The listing's entry held at its gate for this press.
    const TListStartFn facturas = *FindListStart(12);
    TStartGateListing* running = nullptr;
    // The entry runs during the press and passes ownership of the gate on; running keeps a plain
    // pointer for the test to watch and release it.
    AddListStart(12, [&running](const TListStartValues&) {
        auto gate = std::make_unique<TStartGateListing>();
        running = gate.get();
        return gate;
    });
    Press(menu, "Pantalla");
    // Put back at once, before any ASSERT can leave the test: the replacement refers to a local
    // variable and must not stay in the table. The listing already made is not affected.
    AddListStart(12, facturas);
    ASSERT_NE(running, nullptr);
    // Waits until the worker is inside Execute(), so the presses that follow surely fall within a
    // run.
    ASSERT_EQ(WaitEventSem(running->Reached, 30000), 0);
    EXPECT_THAT(ThreadManager().Captions(), Contains("Facturas"));  // "Procesos activos"
    const int busy = ThreadManager().Count();
    // "Fichero" is among them to show that a press during a run does not even ask for a file;
    // dialogs_ is still expected to be empty further down.
    for (const char* output : {"Pantalla", "Fichero", "Impresora"}) Press(menu, output);
    EXPECT_EQ(ThreadManager().Count(), busy);
    EXPECT_EQ(menu.Running, running);
    EXPECT_TRUE(menu.ProgressBar->Visible());
    (void)PostEventSem(running->Go);
    ASSERT_TRUE(Ended(menu));
    EXPECT_FALSE(menu.ProgressBar->Visible());

    // A listing whose text has not given it an entry yet, and the numbers without a case.
    const TListStartFn* kept = FindListStart(1);
    // An entry that does not exist is kept as an empty function, so the restore after the loop
    // works in both cases.
    const TListStartFn later = kept ? *kept : TListStartFn();
    AddListStart(1, nullptr);
    for (int32_t listing : {1, 48, 52, 57, 63, 66, 67, 70, 76, 80, 81, 84}) {
        SCOPED_TRACE(listing);
        // Set directly, without choosing in the menu, so that numbers the menu may not offer can
        // be tried too.
        menu.Listing = listing;
        for (const char* output : {"Pantalla", "Fichero", "Impresora"}) Press(menu, output);
        EXPECT_EQ(menu.Running, nullptr);
        EXPECT_EQ(ThreadManager().Count(), threads_);
        EXPECT_FALSE(menu.ProgressBar->Visible());
    }
    AddListStart(1, later);
    // Lets pending events through first; a late preview, dialog or box would otherwise arrive
    // after the checks and go unnoticed.
    testhelp::ProcessEvents();
    EXPECT_THAT(Previews(), IsEmpty());
    EXPECT_THAT(dialogs_, IsEmpty());
    EXPECT_THAT(boxes_, IsEmpty());

    // The menu is ready again.
    menu.Listing = 12;
    Press(menu, "Pantalla");
    ASSERT_TRUE(Ended(menu));
    EXPECT_EQ(Previews().size(), 1u);
}

TEST_F(TListStartMenuTest, AColumnChoiceAcceptedInTheDesignDialogGoesWithTheNextStartOnly)
{
    TListMenu& menu = Facturas();
    // Copied before the dialog changes the selection. The list of ids counts from 1, so the loop
    // runs from 1 up to and including Count().
    const std::vector<int32_t> defaults = [&] {
        std::vector<int32_t> ids;
        for (int32_t i = 1; i <= menu.DefineLine->SelectedIds().Count(); ++i)
            ids.push_back(menu.DefineLine->SelectedIds().Get(i));
        return ids;
    }();
    // "Facturas" has no initial column choice, so its menu offers no "Diseño listado": the
    // dialog is opened here as the button would open it.
    ASSERT_FALSE(menu.DesignButton->Visible());
    // The modal handler answers within this call: it double-clicks the first selected column away
    // and accepts, so the selection is one shorter on return.
    menu.DesignClick(nullptr);
    ASSERT_EQ(menu.DefineLine->SelectedIds().Count(), static_cast<int32_t>(defaults.size()) - 1);
    Press(menu, "Pantalla");
    ASSERT_TRUE(Ended(menu));
    // The menu's choice is the listing's saved or default one again.
    ASSERT_NE(menu.DefineLine, nullptr);
    EXPECT_EQ(menu.DefineLine->ListingNumber(), 12);
    EXPECT_EQ(menu.DefineLine->SelectedIds().Count(), static_cast<int32_t>(defaults.size()));
    Press(menu, "Pantalla");
    ASSERT_TRUE(Ended(menu));
    ASSERT_EQ(Previews().size(), 2u);
    // The first preview was made with the reduced choice, the second after the menu had gone back
    // to its defaults.
    const std::string chosen = Columns(0), again = Columns(1);
    ASSERT_FALSE(again.empty());
    EXPECT_LT(chosen.size(), again.size());  // one column fewer
    const TColumnKind& gone = ColumnKind(defaults.front());
    const std::string heading(gone.ShortTitle.empty() ? gone.Title : gone.ShortTitle);
    EXPECT_EQ(chosen.find(heading), std::string::npos) << chosen;
    EXPECT_NE(again.find(heading), std::string::npos) << again;
}

TEST_F(TListStartMenuTest, TheBoxsTextAndTheChosenLetterReachTheStartValues)
{
    constexpr int kOptListasCorreo = 64;
    const std::filesystem::path folder = DataDir() / "correo";
    std::filesystem::create_directories(folder);
    // "b.eml" is created before "a.eml", so the expected "a.eml" cannot come from the order of
    // creation. The files are empty; their names are all that matters here.
    for (const char* name : {"b.eml", "a.eml", "nota.txt"}) std::ofstream(folder / name).flush();
    ASSERT_EQ(SetIniEntry(inikey::emaildirectory, folder.string()), 0);
    SetOpciones({kOptListasCorreo});
    TListMenu& correo = Menu(2);
    Choose(correo, "Enviar correo");
    // Reads the values a start would get without pressing a button, so nothing runs and no letter
    // is sent.
    const TListStartValues mail = correo.StartValues();
    EXPECT_EQ(mail.Listing, 68);
    EXPECT_EQ(mail.Text(70), "a.eml");
    // Called with the letter alone, EmailLetterFile() takes the folder from the settings entry
    // written above.
    EXPECT_EQ(EmailLetterFile(mail.Text(70)), (folder / "a.eml").string());

    TListMenu& cuenta = Menu(3);
    Choose(cuenta, "Extracto de cuenta de agencia");
    SetRow(cuenta, 13, 2);
    auto* cif = dynamic_cast<TQEdit*>(cuenta.ParamControls[static_cast<size_t>(cuenta.FindParam(42) - 1)]);
    ASSERT_NE(cif, nullptr);
    cif->SetCaption("B12345678");
    const TListStartValues values = cuenta.StartValues();
    EXPECT_EQ(values.Text(42), "B12345678");
    EXPECT_EQ(values.Value(13), 2);
    EXPECT_EQ(values.BusinessDate, Day(14, 12, 2026));
    // Follows the typed text one step further, through the start table's entry into the field of
    // the listing it makes.
    auto made = StartedAs<TAgCuentaList>(values);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CIF, "B12345678");
}

TEST(TListStartEmailTest, TheLetterIsAPlainNameJoinedToTheFolderWithOneSeparator)
{
    struct Case {
        const char* folder;
        const char* letter;
        const char* file;  // empty: nothing starts
    };
    // A folder with or without its final separator gives the same path: "/datos/correo/" and
    // "oferta.eml" make "/datos/correo/oferta.eml", not a doubled slash. An empty folder or letter
    // gives an empty result, and so does a letter that is ".." or holds a slash or a backslash,
    // even where the platform does not treat the backslash as a separator.
    const Case cases[] = {
        {"/datos/correo", "oferta.eml", "/datos/correo/oferta.eml"},
        {"/datos/correo/", "oferta.eml", "/datos/correo/oferta.eml"},
        {"C:\\CORREO\\", "oferta.eml", "C:\\CORREO\\oferta.eml"},
        {"/datos/correo", "", ""},
        {"", "oferta.eml", ""},
        {"/datos/correo", "../clave.eml", ""},
        {"/datos/correo", "..", ""},
        {"/datos/correo", "sub/oferta.eml", ""},
        {"/datos/correo", "sub\\oferta.eml", ""},
        {"/datos/correo", "/etc/passwd", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EmailLetterFile(c.folder, c.letter), c.file) << c.folder << " " << c.letter;
}
