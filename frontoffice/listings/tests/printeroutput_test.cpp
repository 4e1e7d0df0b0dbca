// The print list on the print engine: the preview's kept pages, a PDF file of three pages, and a
// document printed from a worker thread, whose engine is made there.
#include "frontoffice/listings/printeroutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/controls/printbar.h"
#include "frontoffice/controls/qprintscreen.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/printlist.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/pdftext.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"

using testing::ElementsAre;

namespace {

// Writes print lists through the print engine and checks what comes out: the kept pages handed to
// a preview shower, the text read back from a PDF file, and the lines in the preview window. Each
// list is set up first, with its preview or printer and its headers, then written line by line and
// closed, and the results are read after the close. Two tests write from a worker thread; in the
// one with the preview window the main thread has to go on processing events until the worker is
// done.
class TPrinterOutputTest : public TListingsTest {};

// Splits at newlines. A newline at the end adds no empty line, and an empty page gives no lines at
// all.
std::vector<std::string> Lines(const std::string& page)
{
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

TEST_F(TPrinterOutputTest, ThePreviewKeepsTheFirstPageWithItsHeaders)
{
    std::vector<TPrintPage> shown;
    TQPRinter::SetPreviewShower([&](TQPRinter& engine) {
        // Copied, because the checks read the pages after the close, when the engine need not
        // exist any more.
        shown = engine.KeptPages();
        return engine.PrinterIndex();
    });
    TPrintList list;
    list.SetPreview(true);
    list.SetHeader(2, "Llegadas del día");
    list.SetHeader(3, "Sección A");
    list.SetHeader(4, "Desde 01-12-26");
    list.SetHeader(5, "Hab Nombre");
    list.WriteLine("101 Ruiz");
    list.Close();
    EXPECT_FALSE(list.Failed());
    ASSERT_EQ(shown.size(), 1u);
    // The headers come in the order of their numbers, with an empty line after the title line and
    // after headers 2 and 3. The rule under header 5 is as long as its text: ten characters for
    // "Hab Nombre".
    EXPECT_THAT(shown[0], ElementsAre("* * * Hotel Sol * * *     Fecha 14-12-26 09:30   Página 1", "", "Llegadas del día", "",
                                      "Sección A", "", "Desde 01-12-26", "Hab Nombre", "----------", "101 Ruiz"));
    EXPECT_TRUE(Messages().empty());
}

// A cancelled listing: its kept pages are not shown, and the PDF printer's file goes.
TEST_F(TPrinterOutputTest, ACancelledDocumentShowsNoPreviewAndLeavesNoPdfFile)
{
    int shown = 0;
    TQPRinter::SetPreviewShower([&](TQPRinter& engine) {
        ++shown;
        return engine.PrinterIndex();
    });
    TPrintList previewed;
    previewed.SetPreview(true);
    previewed.WriteLine("101 Ruiz");
    previewed.Cancel();
    // Written after the cancel on purpose: a late line must neither bring the preview back nor
    // count as a failure.
    previewed.WriteLineNoBreak("Total");
    previewed.Close();
    EXPECT_EQ(shown, 0);

    const std::string pdf = (DataDir() / "cancelado.pdf").string();
    TPrintList printed;
    printed.SetPrinter("PDF");
    printed.SetPdfFile(pdf);
    printed.WriteLine("101 Ruiz");
    // Without this check the last one would also pass if no file had ever been made.
    ASSERT_TRUE(std::filesystem::exists(pdf));  // begun with the document
    printed.Cancel();
    printed.Close();
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_FALSE(previewed.Failed() || printed.Failed());
    EXPECT_TRUE(Messages().empty());
}

// The print engine belongs to the thread that made it: the listing's, when its first page starts.
TEST_F(TPrinterOutputTest, AListingPrintedFromAWorkerToThePdfPrinterGivesItsPagesInAFile)
{
    const std::string pdf = (DataDir() / "llegadas.pdf").string();
    TLineDef def;
    def.AddColumn("Hab", "LZZZ9");
    def.AddColumn("Nombre", "X20");
    def.AddColumn("Noches", "LZZ9");
    TPrintList list;  // configured on the main thread
    std::thread::id madeOn;
    // Wraps the printer output's maker to note the thread it is called on. Setting it here makes
    // nothing yet; the call has to come from the worker.
    list.SetOutputMaker([&] {
        madeOn = std::this_thread::get_id();
        return MakePrinterPageOutput();
    });
    list.SetPrinter("PDF");
    list.SetPdfFile(pdf);
    list.SetHeader(2, "Llegadas");
    list.SetHeader(5, def.BuildHeader());
    std::thread::id worker;
    std::thread([&] {
        worker = std::this_thread::get_id();
        for (int page = 1; page <= 3; ++page) {
            for (int i = 1; i <= 4; ++i) {
                // Page and row are both in the number: the first row of page 2 is 201, which lets
                // the checks below tell the pages apart.
                def.SetCell(1, int32_t{page * 100 + i});
                def.SetCell(2, "Huésped " + std::to_string(page * 100 + i));
                def.SetCell(3, int32_t{i});
                list.WriteLine(def.BuildLine());
            }
            // Also runs after the third page, right before the close. The file must still have
            // three pages, so a break with nothing after it adds no empty one.
            list.ForcePageBreak();
        }
        list.Close();
    }).join();
    // The worker has been joined, so both ids are final and can be read without a lock.
    EXPECT_EQ(madeOn, worker);
    EXPECT_FALSE(list.Failed());
    EXPECT_TRUE(Messages().empty());

    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u);
    // pdftotext counts columns by the font's advance while cells are whole pixels: a text may
    // land one column early in its reckoning, never more.
    auto near = [](size_t found, size_t want) { return found != std::string::npos && found + 1 >= want && found <= want; };
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const std::vector<std::string> lines = Lines(pages[p]);
        size_t at = 0;
        while (at < lines.size() && lines[at].find("Fecha 14-12-26 09:30") == std::string::npos) ++at;
        ASSERT_LT(at, lines.size()) << pages[p];
        EXPECT_NE(lines[at].find("Página " + std::to_string(p + 1)), std::string::npos) << lines[at];
        while (at < lines.size() && lines[at].find("Nombre") == std::string::npos) ++at;
        // Two lines below the titles have to exist: the separator and the page's first row.
        ASSERT_LT(at + 2, lines.size()) << pages[p];
        // The search text begins with a space, so the title itself starts at titles + 1.
        const size_t titles = lines[at].find(" Hab");
        // p counts from 0: for p = 1 this is (1 + 1) * 100 + 1, that is 201.
        const std::string first = std::to_string((p + 1) * 100 + 1);
        const std::string& row = lines[at + 2];  // after the separator
        const size_t number = row.find(first);
        ASSERT_NE(number, std::string::npos) << pages[p];
        // If the title starts at column 3, a number found at 2 or 3 passes, and one at 1 or 4 does
        // not.
        EXPECT_PRED2(near, number, titles + 1) << row;
        EXPECT_PRED2(near, row.find("Huésped " + first), lines[at].find("Nombre")) << row;
    }
}

// The listing waits on its own thread while the preview window shows its pages on the main thread.
TEST_F(TPrinterOutputTest, APreviewAskedForOnAWorkerShowsOnTheMainThread)
{
    std::vector<std::string> shown;
    int pages = 0;
    Application->OnModalForm = [&](TForm& form) {
        // Other modal forms are passed over. The handler runs on the main thread, which also reads
        // pages and shown later, so they need no lock.
        if (auto* screen = dynamic_cast<TQPrintScreen*>(&form)) {
            pages = screen->Bar().PageCount();
            for (int i = 0; i < screen->PageView().Lines().Count(); ++i) shown.push_back(screen->PageView().Lines()[i]);
        }
    };
    TPrintList list;
    list.SetPreview(true);
    list.SetHeader(5, "Hab");
    std::atomic<bool> done = false;
    std::thread worker([&] {
        // One row a page: 100, 101 and 102 give the three pages expected below.
        for (int i = 0; i < 3; ++i) {
            list.WriteLine("10" + std::to_string(i));
            list.ForcePageBreak();
        }
        list.Close();
        done = true;
    });
    // The worker can be joined only after this loop. Its list waits for the main thread to show
    // the preview, so a join here first would leave both threads waiting for each other.
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return done.load(); }));
    worker.join();
    // The handler holds references to this test's locals, so it must go before they do.
    Application->OnModalForm = nullptr;
    EXPECT_EQ(pages, 3);
    ASSERT_FALSE(shown.empty());
    EXPECT_THAT(shown, testing::Contains(testing::HasSubstr("Página 1")));
    // The row of the first page, so the window opened there and not on the last page written.
    EXPECT_THAT(shown, testing::Contains("100"));
}
