/*
 * Shows a document's kept pages one at a time in a read-only text view and prints a page range
 * from there. ShowPrintPreview creates the window on the main thread, hands it the engine's pages
 * and settings, runs it modally and returns the printer chosen. The print bar holds the current
 * page, the range and the printer, and its events lead back to ShowPage and PrintPages. The pages
 * are only pointed to, so their owner must outlive the window. Font size drives the layout:
 * FitToDocument measures text at the current font and may shrink it before sizing the window.
 */
#include "frontoffice/controls/qprintscreen.h"

#include <algorithm>
#include <cctype>

#include "frontoffice/controls/printbar.h"
#include "frontoffice/controls/printerselect.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/tstringlist.h"

namespace {
constexpr int kFitFontSize = 9;  // the smallest font the window opens with to fit its width

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (binary 10xxxxxx). "año"
// takes four bytes but gives 3, so accented text does not widen the window needlessly.
std::size_t Utf8Length(const std::string& s)
{
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

std::string PreviewFontName()
{
    const auto fonts = Screen->Fonts();
    // The wanted names form the outer loop, so their order decides and not the order in which the
    // screen lists its fonts. The name is returned as the screen spells it.
    for (const char* wanted : {"courier new", "courier", "terminal", "fixedsys"})
        for (const auto& f : fonts)
            if (f.FixedPitch && Lower(f.Name) == wanted) return f.Name;
    for (const auto& f : fonts)
        if (f.FixedPitch) return f.Name;
    return {};
}

TQPrintScreen::TQPrintScreen(TComponent* owner) : TQForm(owner) {}

void TQPrintScreen::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Vista previa");
    fontSize_ = 15;
    font_ = FixedFont();
    // With no fixed-pitch font on the screen the name stays empty and the one from FixedFont() is
    // kept.
    if (const std::string name = PreviewFontName(); !name.empty()) font_.SetName(name);
    view_ = Create<TMemo>(this);
    view_->SetParent(this);
    view_->SetReadOnly(true);
    view_->SetWordWrap(false);
    exit_ = Create<TExitButton>(this);
    exit_->SetParent(this);
    bar_ = Create<TPrintBar>(this);
    bar_->SetParent(this);
    bar_->OnPrint = [this] { (void)PrintPages(); };
    bar_->OnPageChange = [this] { ShowPage(); };
    zoom_ = Create<TUpDown>(this);
    zoom_->SetParent(this);
    // Resting at 1 within 0 to 2 leaves one step free in both directions. The click handler puts
    // the position back to 1, so neither arrow ever reaches its end stop.
    zoom_->SetMin(0);
    zoom_->SetMax(2);
    zoom_->SetPosition(1);
    zoom_->OnClick = [this](TObject*, TUDBtnType button) {
        zoom_->SetPosition(1);  // only the direction counts
        if (button == TUDBtnType::Up) ZoomLarger();
        else ZoomSmaller();
    };
    ApplyFont();
    FitToDocument();
}

// Runs again whenever the pages or the document width change, and returns at once while the
// controls do not exist yet.
void TQPrintScreen::FitToDocument()
{
    if (!view_ || !bar_) return;
    // Columns: the document's width, or its widest line when one is wider.
    std::size_t columns = static_cast<std::size_t>(std::max(width_, 1));
    std::size_t rows = 1;
    if (pages_)
        for (const TPrintPage& page : *pages_) {
            rows = std::max(rows, page.size());
            for (const std::string& line : page) columns = std::max(columns, Utf8Length(line));
        }
    const TRect area = Screen->WorkArea();
    const int gap = GapWidth();
    const int barHeight = std::max(exit_->Height(), bar_->Height());
    // At the page view's font: its lines, its frame and scroll bars (two lines' height), and the
    // window's gaps around it.
    const auto needs = [&] {
        TCanvas& canvas = view_->Canvas();
        const int frame = 2 * canvas.TextHeight("M") + 2 * gap;
        // Measured anew on each call, because the text sizes change with every ApplyFont in the
        // loop below.
        return std::pair{canvas.TextWidth(std::string(columns, 'M')) + frame,
                         static_cast<int>(rows) * canvas.TextHeight("M") + frame + barHeight + gap};
    };
    // A smaller font when the width does not fit the screen (the zoom still changes it).
    while (fontSize_ > kFitFontSize && needs().first > area.Width()) {
        --fontSize_;
        ApplyFont();
    }
    const auto [width, height] = needs();
    // The bar is laid out first, since its width is read on the next line.
    bar_->Resize();
    const int barWidth = exit_->Width() + bar_->Width() + CharWidths(2) + 4 * gap;
    // The work area wins over the minimum: a needed width of 700 becomes 780, but on a work area
    // 640 wide it becomes 640.
    SetWidth(std::min(area.Width(), std::max({width, barWidth, 780})));
    SetHeight(std::min(area.Height(), std::max(height, 560)));
    Center();
}

void TQPrintScreen::Resize()
{
    TQForm::Resize();
    // Moving the children can lead back here, so inLayout_ stops nested calls. The null tests
    // cover a resize that arrives before SetupComponent has made the controls.
    if (inLayout_ || !bar_ || !view_ || !zoom_ || !exit_) return;
    inLayout_ = true;
    const int gap = GapWidth();
    const int barHeight = std::max(exit_->Height(), bar_->Height());
    // With a height of 560, a gap of 5 and a bar 30 high this is 525. The page view then spans 5
    // to 520, one gap short of the bar.
    const int barBottom = Height() - gap - barHeight;
    exit_->SetLeft(gap);
    exit_->SetBottom(barBottom);
    bar_->SetLeft(RightPlusGap(*exit_));
    bar_->SetBottom(barBottom);
    bar_->Resize();
    // Placed after bar_->Resize(), because its left edge follows from the bar's final width.
    zoom_->SetBounds(RightPlusGap(*bar_), barBottom, CharWidths(2), barHeight);
    view_->SetBounds(gap, gap, std::max(gap, Width() - 2 * gap), std::max(gap, barBottom - 2 * gap));
    inLayout_ = false;
}

void TQPrintScreen::ApplyFont()
{
    font_.SetSize(fontSize_);
    view_->SetFont(font_);
}

void TQPrintScreen::ZoomSmaller()
{
    if (fontSize_ <= 3) return;
    --fontSize_;
    ApplyFont();
}

void TQPrintScreen::ZoomLarger()
{
    if (fontSize_ >= 22) return;
    ++fontSize_;
    ApplyFont();
}

void TQPrintScreen::SetOpenOnLastPage(bool flag)
{
    lastPage_ = flag;
    bar_->OpenOnLastPage = flag;
}

// Keeps the pointer without copying. Null or empty pages still refit the window but leave the
// view's text as it was. The page count is set before ShowPage, which asks the bar for the current
// page.
void TQPrintScreen::SetPages(const std::vector<TPrintPage>* pages)
{
    pages_ = pages;
    FitToDocument();
    if (!pages_ || pages_->empty()) return;
    bar_->SetPageCount(static_cast<int>(pages_->size()));
    ShowPage();
}

// Read from the bar's selector, so it reflects what the user picked and not just the last
// SetPrinterIndex.
int TQPrintScreen::PrinterIndex() const { return bar_->Printers().Index(); }

void TQPrintScreen::SetPrinterIndex(int index)
{
    printerIndex_ = index;
    bar_->Printers().SetIndex(index);
}

void TQPrintScreen::SetReprint(std::function<void()> handler)
{
    // An empty function counts as no handler: the print count then stays visible and PrintPages
    // prints the kept pages itself.
    reprint_ = std::move(handler);
    bar_->SetPrintCountVisible(!reprint_);
}

void TQPrintScreen::ShowPage()
{
    if (!pages_) return;
    const int page = bar_->CurrentPage();
    view_->BeginUpdate();
    view_->Lines().Clear();
    // Page numbers start at 1 and the vector at 0. A number out of range leaves the view empty.
    if (page >= 1 && page <= static_cast<int>(pages_->size()))
        for (const std::string& line : (*pages_)[static_cast<size_t>(page - 1)]) view_->Lines().Add(line);
    view_->EndUpdate();
}

int TQPrintScreen::PrintPages()
{
    // A reprint handler replaces printing altogether: the bar's page range is not used, the window
    // closes with mrOk and the result is 0.
    if (reprint_) {
        reprint_();
        SetModalResult(mrOk);
        Close();
        return 0;
    }
    if (!pages_ || pages_->empty()) return 0;
    TQPRinter engine;
    engine.SetPrinterIndex(bar_->Printers().Index());
    if (!pdfFile_.empty()) engine.SetPdfFile(pdfFile_);  // the PDF printer's only
    engine.SetOrientation(orientation_);
    engine.SetWidth(width_);
    engine.SetTitle(title_);
    (void)engine.SetBackgroundImage(background_);  // kept until the document begins
    int rc = engine.BeginDoc();
    for (int page = bar_->FromPage(); rc == 0 && page <= bar_->ToPage(); ++page) {
        // BeginDoc already provides the first page, so a range of 2 to 4 calls NewPage twice,
        // before pages 3 and 4.
        if (page != bar_->FromPage()) rc = engine.NewPage();
        for (const std::string& line : (*pages_)[static_cast<size_t>(page - 1)])
            if (rc == 0) rc = engine.PrintLine(line);
    }
    // EndDoc runs even after a failure, so a document that was begun is also ended. Its own result
    // counts only when nothing failed earlier, which keeps the first error for the message.
    const int end = engine.EndDoc();
    if (rc == 0) rc = end;
    if (rc != 0) ShowWarning(PrintErrorText(rc));
    return rc;
}

int ShowPrintPreview(TQPRinter& engine)
{
    int index = engine.PrinterIndex();
    RunOnMainThread([&] {
        auto window = CreateUnique<TQPrintScreen>(nullptr);
        window->SetBackgroundImage(engine.BackgroundImage());
        window->SetOpenOnLastPage(engine.PreviewLastPage);
        window->SetPages(&engine.KeptPages());
        window->SetPrinterIndex(engine.PrinterIndex());
        // Refits the window a second time, now with the document's own width instead of the
        // default 80 columns.
        window->SetDocumentWidth(engine.Width());
        window->SetReprint(engine.Reprint);
        window->SetOrientation(engine.Orientation());
        window->SetTitle(engine.Title());
        window->SetPdfFile(engine.GivenPdfFile());
        // The action holds a bare pointer to the window, so it is valid only during ShowModal and
        // is cleared before the window is destroyed at the end of this block.
        engine.PreviewPrintAction = [w = window.get()] { (void)w->PrintPages(); };
        (void)window->ShowModal();
        engine.PreviewPrintAction = nullptr;
        index = window->PrinterIndex();
    });
    return index;
}
