// The print preview with its print bar and printer choice.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include "frontoffice/controls/printbar.h"
#include "frontoffice/controls/printerselect.h"
#include "frontoffice/controls/qprintscreen.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/testkit/pdftext.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tstringlist.h"
#include "printtest.h"

namespace {

// The first page has a blank middle line and an indented last one, so a comparison with its text
// also catches lost empty lines or leading spaces.
const std::vector<TPrintPage> kThreePages = {{"Página uno", "", "  fin 1"}, {"Página dos"}, {"Página tres"}};

class TQPrintScreenTest : public TPrintTest {
protected:
    // Builds a preview without showing it; tests that depend on layout call Show themselves. The
    // pages go in by address, and the default is a constant that outlives the windows made from
    // it. Whether to open on the last page is set before the pages are given.
    std::unique_ptr<TQPrintScreen> Open(bool lastPage, const std::vector<TPrintPage>& pages = kThreePages)
    {
        auto w = CreateUnique<TQPrintScreen>(nullptr);
        w->SetOpenOnLastPage(lastPage);
        w->SetPages(&pages);
        return w;
    }
    static std::string Shown(TQPrintScreen& w) { return w.PageView().Caption(); }
    // Looks the button up by name inside the bar. A failed ASSERT leaves only this helper, so the
    // calling test goes on with the failure already recorded.
    static void Press(TQPrintScreen& w, const char* button)
    {
        TControl* b = testhelp::Find(w.Bar(), button);
        ASSERT_NE(b, nullptr) << button;
        testhelp::Click(*b);
    }
};

TEST_F(TQPrintScreenTest, OpensOnTheLastPageWhenAskedAndPagesWithTheButtons)
{
    auto w = Open(true);
    EXPECT_EQ(w->Bar().CurrentPage(), 3);
    EXPECT_EQ(w->Bar().CountLabel().Caption(), " de 3");
    EXPECT_EQ(Shown(*w), "Página tres");
    struct Step {
        const char* Button;
        int Page;
        const char* Text;
    };
    // Each step starts from the page the one before it left. From page 3, "sbright" has nowhere to
    // go and stays, "sbleft" gives 2, "sbdleft" jumps to 1, "sbleft" stays there and "sbdright"
    // jumps back to 3.
    for (const Step& s :
         {Step{"sbright", 3, "Página tres"}, Step{"sbleft", 2, "Página dos"}, Step{"sbdleft", 1, "Página uno\r\n\r\n  fin 1"},
          Step{"sbleft", 1, "Página uno\r\n\r\n  fin 1"}, Step{"sbdright", 3, "Página tres"}}) {
        SCOPED_TRACE(s.Button);
        Press(*w, s.Button);
        EXPECT_EQ(w->Bar().CurrentPage(), s.Page);
        // The edit box must follow the buttons too, or a number typed later would start from a
        // stale one.
        EXPECT_EQ(w->Bar().PageEdit().GetELongInt(), s.Page);
        EXPECT_EQ(Shown(*w), s.Text);
    }
    w->Bar().PageEdit().SetCaption("2");  // a typed page number goes there
    // Setting the text is enough to change the page; no Enter or button press is needed.
    EXPECT_EQ(Shown(*w), "Página dos");
    w->Bar().PageEdit().SetCaption("9");  // outside the document: stays
    EXPECT_EQ(w->Bar().CurrentPage(), 2);
    auto first = Open(false);
    EXPECT_EQ(first->Bar().CurrentPage(), 1);
}

TEST_F(TQPrintScreenTest, ThePageRangeStaysInsideTheDocument)
{
    auto w = Open(false);
    TPrintBar& bar = w->Bar();
    EXPECT_EQ(bar.FromPage(), 1);
    EXPECT_EQ(bar.ToPage(), 3);
    struct Typed {
        bool From;
        const char* Text;
        int FromPage, ToPage;
    };
    // The entries build on each other, starting from 1 to 3. "5" and "0" lie outside the document
    // and change nothing. From 3 gives 3 to 3; to 2 would then end before it starts, so the start
    // is pulled down as well, giving 2 to 2. From 1 finally widens it to 1 to 2.
    for (const Typed& t : {Typed{false, "5", 1, 3},  // outside: the previous to page comes back
                           Typed{true, "0", 1, 3}, Typed{true, "3", 3, 3}, Typed{false, "2", 2, 2}, Typed{true, "1", 1, 2}}) {
        SCOPED_TRACE(std::string(t.From ? "desde " : "hasta ") + t.Text);
        (t.From ? bar.FromEdit() : bar.ToEdit()).SetCaption(t.Text);
        EXPECT_EQ(bar.FromPage(), t.FromPage);
        EXPECT_EQ(bar.ToPage(), t.ToPage);
        // The boxes are compared as well as the values, so a refused number may not stay on
        // display.
        EXPECT_EQ(bar.FromEdit().GetELongInt(), t.FromPage);
        EXPECT_EQ(bar.ToEdit().GetELongInt(), t.ToPage);
    }
}

TEST_F(TQPrintScreenTest, PrintsTheChosenRangeWithoutALeadingPageBreak)
{
    auto w = Open(false);
    w->SetPrinterIndex(0);  // "LPT1 80 Cols"
    w->Bar().FromEdit().SetCaption("2");
    w->Bar().ToEdit().SetCaption("2");
    ASSERT_EQ(w->PrintPages(), 0);
    // A page is closed by its own form feed and nothing goes before the first one, so a range that
    // starts at page 2 doesn't push out an empty sheet. The letter g is no hex digit, so the
    // escape ends after A0.
    EXPECT_EQ(Sent(1), "P\xA0gina dos\r\n\f");  // code page 850
    // The next expectation holds the second job alone, so the output of the first has to be gone
    // from the port.
    ClearPort(1);
    // The end of the range is still 2 from the first job, so this prints pages 1 and 2, each with
    // one form feed after it.
    w->Bar().FromEdit().SetCaption("1");
    ASSERT_EQ(w->PrintPages(), 0);
    EXPECT_EQ(Sent(1), "P\xA0gina uno\r\n\r\n  fin 1\r\n\fP\xA0gina dos\r\n\f");
}

TEST_F(TQPrintScreenTest, AReprintHandlerPrintsInsteadOfThePages)
{
    auto w = Open(false);
    w->SetPrinterIndex(0);
    int reprinted = 0;
    w->SetReprint([&] { ++reprinted; });
    // With a handler set, the bar no longer offers the number of copies, even before the window is
    // shown.
    EXPECT_FALSE(w->Bar().PrintCountVisible());
    w->Show();
    Press(*w, "Impresora");  // the preview's print action, as the user presses it
    EXPECT_EQ(reprinted, 1);
    // The handler here only counts, so an empty port shows that the preview didn't send its own
    // pages as well.
    EXPECT_EQ(Sent(1), "");
}

// The bar is as wide as its row: on an invoice's preview (a reprint handler, no page range) the
// printer chooser and "Impresora" lie inside the window.
TEST_F(TQPrintScreenTest, ThePrinterAndItsButtonLieInsideTheWindow)
{
    auto w = Open(false);
    w->SetReprint([] {});
    w->Show();
    // Positions are measured after the pending events have run, so that layout work still queued
    // by Show is included.
    testhelp::ProcessEvents();
    TControl* imprimir = testhelp::Find(w->Bar(), "Impresora");
    ASSERT_NE(imprimir, nullptr);
    // The right edges are checked as a chain: the button within the bar, the bar within the
    // window, and then the printer chooser within the bar.
    EXPECT_LE(imprimir->Left() + imprimir->Width(), w->Bar().Width());
    EXPECT_LE(w->Bar().Left() + w->Bar().Width(), w->Width());
    EXPECT_LE(w->Bar().Printers().Left() + w->Bar().Printers().Width(), w->Bar().Width());
}

TEST_F(TQPrintScreenTest, ZoomStopsAt3And22)
{
    // Declared before the window, so the screen size is in force when the preview is built and
    // lasts until after the window is destroyed.
    testhelp::TScreenSize screen(1280, 1024);  // wide enough for the page at the first size
    auto w = Open(false);
    EXPECT_EQ(w->FontSize(), 15);
    // One call changes the size by one: 15 less 11 is 4, the next gives 3, and a further one
    // leaves it at 3. Thirty steps up from 3 would reach 33 but stop at 22.
    for (int i = 0; i < 11; ++i) w->ZoomSmaller();
    EXPECT_EQ(w->FontSize(), 4);
    w->ZoomSmaller();
    EXPECT_EQ(w->FontSize(), 3);
    w->ZoomSmaller();
    EXPECT_EQ(w->FontSize(), 3);
    for (int i = 0; i < 30; ++i) w->ZoomLarger();
    EXPECT_EQ(w->FontSize(), 22);
    // The size the window reports must also be the one the page is drawn with.
    EXPECT_EQ(w->PageView().Font().Size(), 22);
}

// Pins previews that opened 780 pixels wide whatever the document, cutting the amounts at the
// right of an invoice or a landscape listing: the window takes the document's widest line whole,
// within the screen, with a smaller font where the screen is too narrow for it at the first size.
TEST_F(TQPrintScreenTest, OpensAsWideAsTheDocumentsWidestLineWithinTheScreen)
{
    struct Case {
        const char* name;
        int width, height, columns;
        bool firstSize;  // fits at the first font size
    };
    const Case cases[] = {
        {"an invoice on a large screen", 1280, 1024, 80, true},
        {"a landscape listing on a large screen", 1280, 1024, 132, false},
        {"a landscape listing on a small screen", 1024, 768, 132, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testhelp::TScreenSize screen(c.width, c.height);
        // Blanks fill all but the last eight columns and the amount takes those, so the line is
        // exactly as long as the document is wide: 72 + 8 = 80 for the invoice. The amount is thus
        // the first thing lost if the window is too narrow.
        std::string line(static_cast<std::size_t>(c.columns) - 8, ' ');
        line += "1.234,56";
        const std::vector<TPrintPage> pages = {{"Fecha      Concepto", line}};
        auto w = CreateUnique<TQPrintScreen>(nullptr);
        // The width in columns is given before the pages and before Show, so it is known when the
        // window takes its size.
        w->SetDocumentWidth(c.columns);
        w->SetPages(&pages);
        w->Show();
        testhelp::ProcessEvents();
        const TRect area = Screen->WorkArea();
        EXPECT_GE(w->Left(), area.Left);
        EXPECT_LE(w->Left() + w->Width(), area.Right);
        // Together with the next check, this asks for a window that covers the full height of the
        // work area, while the two above keep it within the sides.
        EXPECT_GE(w->Bottom(), area.Bottom);
        EXPECT_LE(w->Top(), area.Top);
        // The line is measured with the page's own canvas, so the check holds at whatever font
        // size the window settled on.
        EXPECT_LE(w->PageView().Canvas().TextWidth(line), w->PageView().ClientWidth());
        // Cases marked false don't demand a smaller font; they leave the size open as long as the
        // line fits.
        if (c.firstSize) { EXPECT_EQ(w->FontSize(), 15); }
    }
}

TEST_F(TQPrintScreenTest, TheEngineShowsItsPagesAndTakesBackThePrinterChosen)
{
    int shown = 0;
    // Plays the user while EndDoc shows the preview: it checks the window, picks another printer
    // and closes the form so that EndDoc can return.
    Application->OnModalForm = [&](TForm& form) {
        auto* w = dynamic_cast<TQPrintScreen*>(&form);
        ASSERT_NE(w, nullptr);
        ++shown;
        EXPECT_EQ(w->Bar().PageCount(), 2);
        EXPECT_EQ(w->PageView().Caption(), "segunda");  // opened on the last page
        w->Bar().Printers().SetIndex(1);
        form.Close();
    };
    TQPRinter p;
    p.SetPrinterName("PDF");
    p.Preview = true;
    p.PreviewLastPage = true;
    ASSERT_EQ(p.BeginDoc(), 0);
    ASSERT_EQ(p.PrintLine("primera"), 0);
    ASSERT_EQ(p.NewPage(), 0);
    ASSERT_EQ(p.PrintLine("segunda"), 0);
    ASSERT_EQ(p.EndDoc(), 0);
    // The hook refers to locals of this test, while Application lives on, so it is removed before
    // they go.
    Application->OnModalForm = nullptr;
    EXPECT_EQ(shown, 1);
    // The printer was set by name before the document began; index 1 is the choice made in the
    // preview, carried back to the engine.
    EXPECT_EQ(p.PrinterIndex(), 1);
}

// A previewed document given a PDF file: printing it from the preview on the PDF printer writes
// that file, not a new one of the PDF folder.
TEST_F(TQPrintScreenTest, PrintingAPreviewOnThePdfPrinterWritesTheDocumentsOwnFile)
{
    const std::filesystem::path pdf = DataDir() / "elegido.pdf";
    // Starts as a failure, so the test can't pass if the preview never opens.
    int rc = -1;
    Application->OnModalForm = [&](TForm& form) {
        auto* w = dynamic_cast<TQPrintScreen*>(&form);
        ASSERT_NE(w, nullptr);
        // Prints while the preview is still open inside EndDoc, as a user would.
        rc = w->PrintPages();
        form.Close();
    };
    TQPRinter p;
    p.SetPrinterName("PDF");
    p.SetPdfFile(pdf.string());
    p.Preview = true;
    ASSERT_EQ(p.BeginDoc(), 0);
    ASSERT_EQ(p.PrintLine("Listado de prueba"), 0);
    ASSERT_EQ(p.EndDoc(), 0);
    Application->OnModalForm = nullptr;
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(PdfText(pdf).find("Listado de prueba"), std::string::npos);
    std::error_code ec;
    // The folder may be empty or not exist at all. For a missing folder is_empty sets the error
    // code and returns false, so the second half accepts that case.
    EXPECT_TRUE(std::filesystem::is_empty(PdfFolder(), ec) || !std::filesystem::exists(PdfFolder()));
}

// A document printed on a listing thread shows its preview from the main thread.
TEST_F(TQPrintScreenTest, APreviewFromAWorkerOpensOnTheMainThread)
{
    const auto mainThread = std::this_thread::get_id();
    std::thread::id windowThread;
    Application->OnModalForm = [&](TForm& form) {
        windowThread = std::this_thread::get_id();
        form.Close();
    };
    std::atomic<bool> done = false;
    int rc = -1;
    std::thread worker([&] {
        TQPRinter p;
        p.SetPrinterIndex(0);
        p.Preview = true;
        rc = p.BeginDoc();
        // The first error is kept, yet EndDoc runs in any case.
        if (rc == 0) rc = p.PrintLine("listado");
        const int end = p.EndDoc();
        if (rc == 0) rc = end;
        // Set last and on every path, so the loop below ends even when printing fails. After it
        // the worker touches none of the test's variables.
        done = true;
    });
    while (!done) testhelp::ProcessEvents();
    // The main thread has to handle events until the worker is done, since the preview opens
    // there; joining first would leave nobody to show it. The join also makes rc readable without
    // a lock.
    worker.join();
    Application->OnModalForm = nullptr;
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(windowThread, mainThread);
}

TEST_F(TQPrintScreenTest, PrinterSelectListsTheEnginesPrinters)
{
    // The chooser is compared with a separate engine object: same printers, same order, same
    // default.
    auto select = CreateUnique<TPrinterSelect>(nullptr);
    const TQPRinter engine;
    ASSERT_EQ(select->Count(), engine.PrinterCount());
    for (int i = 0; i < select->Count(); ++i) EXPECT_EQ(select->Items()[i], engine.PrinterNames()[static_cast<size_t>(i)]);
    EXPECT_EQ(select->Index(), engine.DefaultPrinterIndex());
    // Needs at least four printers in the list, as indexes start at 0.
    select->SetIndex(3);
    EXPECT_EQ(select->Index(), 3);
    // Count is one past the last valid index, the smallest value that must be refused.
    select->SetIndex(select->Count());  // outside: ignored
    EXPECT_EQ(select->Index(), 3);
    EXPECT_GT(select->Width(), 0);
}

}  // namespace
