// Listings on worker threads of the thread manager: the start sequence with its entry in
// "Procesos activos", the preview, the end handler on the main thread and the freeing afterwards;
// a cancelled file choice that starts nothing; a window's progress bar over a walk of 10,000
// clients, and a cancel from the window during that walk.
#include "frontoffice/listings/listrunthread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/fileform.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The clients by number with a total line. At PauseAt records it posts Reached and waits for Go.
class TListRunClientes : public TListThread {
public:
    // Records written so far. It is also the number in the total line and, after a cancel, shows
    // how far the walk got.
    int32_t Contados = 0;
    // 0 means no pause: the count is at least 1 when the two are compared.
    int32_t PauseAt = 0;
    // Both handles belong to the TListRunPause that sets them; the listing just uses them.
    uint32_t Reached = 0;
    uint32_t Go = 0;
    // Written on the worker before the first record, so the main thread may read it once Reached
    // has been posted.
    std::thread::id RanOn;

protected:
    // Runs on the worker thread: defines the columns, walks the clients by number, and writes a
    // line and a progress step for each one.
    void Execute() override
    {
        RanOn = std::this_thread::get_id();
        PrintList().SetHeader(2, "Clientes");
        LineDef().AddColumn("Número", "LZZZZ9");
        LineDef().AddColumn("Nombre", "X12");
        // The columns must be defined by now, because the header and the width come from them. The
        // width is 6 + 1 blank + 12 = 19, the length of the dashed lines in the expected page.
        PrintList().SetHeader(5, LineDef().BuildHeader());
        PrintList().SetWidth(LineDef().LineWidth());
        // The number of stored clients becomes the bar's maximum, and each record is one step:
        // 10000 clients end at 10000 of 10000.
        StartProgress(DbCatalog().File("CLIENTE").UsedRecs());
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        // The cancel is looked at before a record is counted, so one that arrives during the pause
        // at 5000 leaves the count at 5000.
        for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
            ++Contados;
            LineDef().SetCell(1, ix->Rec<CL_RECORD>().Numero);
            LineDef().SetCell(2, ix->Rec<CL_RECORD>().Nombre.Text());
            PrintList().WriteLine(LineDef().BuildLine());
            StepProgress();
            // Comes after the line and the progress step, so the bar can already reach PauseAt
            // during the pause. The wait on Go has no time limit: a test that pauses a listing has
            // to let it go on.
            if (Contados == PauseAt) {
                (void)PostEventSem(Reached);
                (void)WaitEventSem(Go, -1);
            }
        }
        // A cancelled walk gets here too and writes its total; it is the preview that a cancelled
        // listing does not get.
        PrintList().PrintSeparator();
        LineDef().SetCell(1, Contados);
        LineDef().SetCell(2, "Total");
        PrintList().WriteLineNoBreak(LineDef().BuildLine());
    }
};

// Holds a listing at a record until the test lets it go on.
class TListRunPause {
public:
    // Has to be made before the listing is handed to StartListThread, since the worker reads these
    // three plain members without a lock.
    TListRunPause(TListRunClientes& listing, int32_t at)
    {
        CreateEventSem(reached_);
        CreateEventSem(go_);
        listing.PauseAt = at;
        listing.Reached = reached_;
        listing.Go = go_;
    }
    // Closes the handles the listing waits on, so the pause must live until the walk is past its
    // record; the tests wait for the end handler first.
    ~TListRunPause()
    {
        CloseEventSem(reached_);
        CloseEventSem(go_);
    }
    // A copy would close the same two semaphores a second time.
    TListRunPause(const TListRunPause&) = delete;
    TListRunPause& operator=(const TListRunPause&) = delete;

    // The wait is bounded, so a listing that does not get to its record fails the test instead of
    // hanging it. No events are processed meanwhile: the walk must get this far without the main
    // thread's help.
    bool Reached() { return WaitEventSem(reached_, 30000) == 0; }
    void Go() { (void)PostEventSem(go_); }

private:
    uint32_t reached_ = 0;
    uint32_t go_ = 0;
};

// Cuts the blanks at the line ends. For a line of blanks find_last_not_of gives npos, and npos + 1
// wraps to 0, so the result is an empty text.
std::vector<std::string> ListRunTrimmed(const TPrintPage& page)
{
    std::vector<std::string> lines;
    for (const std::string& line : page) lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    return lines;
}

// What the end handler saw, on which thread.
struct TListRunEnd {
    // The tests poll this while they process events. The handler runs within that processing, so
    // the other fields are filled by the time it is seen as true.
    bool Ran = false;
    bool OnMainThread = false;
    bool Completed = false;
    int32_t Contados = 0;
    // Stays -1 when OnEnd was given no bar.
    int BarPosition = -1;
    int BarMax = -1;
};

class TListRunThreadTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        // Takes the place of the preview window and keeps the pages, so the size of previews_ is
        // the number of previews shown.
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            previews_.push_back(engine.KeptPages());
            return engine.PrinterIndex();
        });
    }
    // Numbers the clients from 1 to count and writes them as one group with a single commit. A
    // failed ASSERT leaves this helper, not the calling test.
    static void AddClients(int32_t count)
    {
        recordstore::WriteGroup group(DbEngine());
        for (int32_t n = 1; n <= count; ++n) ASSERT_NE(Add(Client(n, "Ruiz", "Ana")), 0);
        ASSERT_EQ(group.Commit(), 0);
    }
    // The end handler: what it finds, with the bar read on the main thread.
    std::function<void(TListThread&)> OnEnd(TListRunEnd& end, TProgressBar* bar = nullptr)
    {
        // Keeps a reference to "end", so the caller's record must outlive the listing. The cast
        // below makes this handler fit for TListRunClientes alone.
        return [&end, bar](TListThread& listing) {
            end.Ran = true;
            end.OnMainThread = IsMainThread();
            end.Completed = listing.Completed();
            end.Contados = static_cast<TListRunClientes&>(listing).Contados;
            if (bar) {
                end.BarPosition = bar->Position();
                end.BarMax = bar->Max();
            }
        };
    }

    std::vector<std::vector<TPrintPage>> previews_;
};

}  // namespace

TEST_F(TListRunThreadTest, AListingRunsOnAWorkerListedUnderItsCaptionAndFreesItselfAfterItsEndHandler)
{
    AddClients(3);
    // Counted after the clients are stored and before the listing exists, so an equal count at the
    // end means the listing's memory was given back.
    const int64_t blocks = CountedMemBlocks();
    const int threads = ThreadManager().Count();
    TListRunEnd end;
    std::thread::id ranOn;
    {
        auto listing = std::make_unique<TListRunClientes>();
        // Record 3 is the last one: the listing is held there while its entry in the process list
        // is checked.
        TListRunPause pause(*listing, 3);
        listing->SetPreview(true);
        TListRunThread* thread = StartListThread(std::move(listing), "Listado de clientes", OnEnd(end));
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(pause.Reached());
        // The worker is waiting, so the listing still exists. After Go it frees itself, and
        // "thread" must not be used again.
        ranOn = static_cast<TListRunClientes&>(thread->Listing()).RanOn;
        ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().ProcessList() != nullptr; }));
        EXPECT_TRUE(testhelp::ProcessEventsUntil(
            [] { return Lines(*ThreadManager().ProcessList()) == std::vector<std::string>{"Listado de clientes"}; }));
        EXPECT_THAT(ThreadManager().Captions(), Contains("Listado de clientes"));
        pause.Go();
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return end.Ran; }));
    }
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(end.OnMainThread);
    EXPECT_TRUE(end.Completed);
    EXPECT_EQ(end.Contados, 3);
    ASSERT_EQ(previews_.size(), 1u);
    ASSERT_EQ(previews_[0].size(), 1u);
    EXPECT_THAT(ListRunTrimmed(previews_[0][0]),
                ElementsAre(HasSubstr("Fecha 14-12-26 09:30"), "", "Clientes", "", "Número Nombre", std::string(19, '-'),
                            "     1 Ana", "     2 Ana", "     3 Ana", std::string(19, '-'), "     3 Total"));
    EXPECT_EQ(ThreadManager().Count(), threads);
    EXPECT_EQ(CountedMemBlocks(), blocks);  // the listing's layout, print list and choice are gone
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TListRunThreadTest, ACancelledFileChoiceFreesTheListingBeforeItRan)
{
    Application->OnModalForm = [](TForm& form) {
        if (auto* dialog = dynamic_cast<TFileForm*>(&form)) testhelp::Click(*dialog->SecondButton);  // "Cancelar"
    };
    const int64_t blocks = CountedMemBlocks();
    const int threads = ThreadManager().Count();
    // Counts the entries of the data directory, to show later that the cancelled choice left no
    // file behind.
    const auto before = std::distance(std::filesystem::directory_iterator(DataDir()), {});
    TListRunEnd end;
    auto listing = std::make_unique<TListRunClientes>();
    listing->SetListing(8);
    listing->SetToFile(true);  // "Fichero"
    EXPECT_EQ(listing->FileName(), "");
    // The listing was moved into the call, so with a null result nobody else holds it and it has
    // to be freed inside.
    EXPECT_EQ(StartListThread(std::move(listing), "Clientes a fichero", OnEnd(end)), nullptr);
    testhelp::ProcessEventsUntil([] { return true; });
    EXPECT_FALSE(end.Ran);
    EXPECT_EQ(ThreadManager().Count(), threads);
    EXPECT_TRUE(ThreadManager().Captions().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DataDir()), {}), before);  // no file made
    EXPECT_EQ(CountedMemBlocks(), blocks);
}

TEST_F(TListRunThreadTest, TheBoundProgressBarRunsToItsMaximumAndHidesAndCancelStopsTheWalk)
{
    AddClients(10000);
    auto form = CreateUnique<TForm>(nullptr);
    auto* bar = Create<TProgressBar>(form.get());
    bar->SetParent(form.get());
    bar->Hide();
    form->Show();
    // Serves both listings below and is declared before them, so it is still there when they
    // report progress.
    TListProgressBar progress(*bar);

    TListRunEnd whole;
    auto listing = std::make_unique<TListRunClientes>();
    listing->SetProgressBar(&progress);
    listing->SetPreview(true);
    ASSERT_NE(StartListThread(std::move(listing), "Clientes", OnEnd(whole, bar)), nullptr);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return whole.Ran; }));
    EXPECT_TRUE(whole.Completed);
    EXPECT_EQ(whole.BarMax, 10000);
    EXPECT_EQ(whole.BarPosition, 10000);
    EXPECT_FALSE(bar->Visible());  // hidden before the end handler ran
    ASSERT_EQ(previews_.size(), 1u);

    // Cancelled from the window while the walk waits at record 5000.
    TListRunEnd cancelled;
    auto second = std::make_unique<TListRunClientes>();
    TListRunPause pause(*second, 5000);
    second->SetProgressBar(&progress);
    second->SetPreview(true);
    TListRunThread* thread = StartListThread(std::move(second), "Clientes", OnEnd(cancelled, bar));
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(pause.Reached());
    // The worker stands at 5000 already, but the bar catches up as the main thread processes
    // events.
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return bar->Visible() && bar->Position() == 5000; }));
    EXPECT_EQ(bar->Max(), 10000);
    // Cancel comes before Go; the other way round the walk could run past record 5000 before it
    // sees the cancel.
    thread->Listing().Cancel();
    pause.Go();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return cancelled.Ran; }));
    EXPECT_FALSE(cancelled.Completed);
    EXPECT_EQ(cancelled.Contados, 5000);  // stopped at the next record
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(previews_.size(), 1u);  // no preview of the cancelled listing
    EXPECT_TRUE(Messages().empty());
}

namespace {

// A line of 299 characters, too wide for a printer: the listing asks to go to a file first.
class TListRunAncha : public TListThread {
protected:
    void Execute() override
    {
        // Three columns of 99 with a blank between them: 3 * 99 + 2 = 299.
        for (int i = 0; i < 3; ++i) LineDef().AddColumn("", "X99");
        // False when the file dialog was cancelled: the listing ends without a line and does not
        // count as completed.
        if (!FitPrinter()) return;
        LineDef().SetCell(1, "ancha");
        PrintList().WriteLine(LineDef().BuildLine());
    }
};

}  // namespace

TEST_F(TListRunThreadTest, ALineTooWideToPrintIsToldAndItsFileChosenOnTheMainThread)
{
    struct Case {
        const char* name;
        std::string file;  // typed in the dialog; empty: "Cancelar"
        bool completed;
    };
    const Case cases[] = {{"file chosen", "ANCHO.CSV", true}, {"file dialog cancelled", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> boxes;
        std::vector<bool> onMain;
        // Notes the thread as well as the text: the listing runs on a worker, but its messages and
        // its dialog must come up on the main thread.
        Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            onMain.push_back(IsMainThread());
            return static_cast<int>(mrOk);
        };
        Application->OnModalForm = [&](TForm& form) {
            auto* dialog = dynamic_cast<TFileForm*>(&form);
            if (!dialog) return;
            onMain.push_back(IsMainThread());
            if (c.file.empty()) return testhelp::Click(*dialog->SecondButton);
            dialog->NameBox->SetCaption(c.file);
            testhelp::Click(*dialog->FirstButton);
        };
        bool ended = false;
        bool completed = false;
        auto listing = std::make_unique<TListRunAncha>();
        // Asks for a preview although none may come: the chosen file takes its place, and a cancel
        // ends the listing.
        listing->SetPreview(true);
        ASSERT_NE(StartListThread(std::move(listing), "Ancho",
                                  [&](TListThread& l) {
                                      ended = true;
                                      completed = l.Completed();
                                  }),
                  nullptr);
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ended; }));
        Application->OnMessageBox = nullptr;
        if (c.completed) {  // the notice, the dialog, then where the file went
            EXPECT_THAT(boxes, ElementsAre(kListadoDemasiadoGrande, "Fichero generado: " + ListingFilePath(c.file).string()));
            EXPECT_THAT(onMain, ElementsAre(true, true, true));
        } else {
            EXPECT_THAT(boxes, ElementsAre(kListadoDemasiadoGrande));
            EXPECT_THAT(onMain, ElementsAre(true, true));
        }
        EXPECT_EQ(completed, c.completed);
        if (c.completed) {
            // Only the first cell was set, so the other two columns come out as empty quoted
            // texts.
            EXPECT_EQ(FileText(ListingFilePath(c.file)), "\"ancha\";\"\";\"\"\r\n");  // texts without the columns' blanks
        }
        EXPECT_TRUE(previews_.empty());  // never printed
    }
}
