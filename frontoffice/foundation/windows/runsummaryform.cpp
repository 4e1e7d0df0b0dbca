// TRunSummaryForm and ShowRunSummary.
#include "frontoffice/foundation/windows/runsummaryform.h"

#include <algorithm>
#include <memory>

#include "frontoffice/client/runsummary.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"

TRunSummaryForm::TRunSummaryForm(TComponent* owner) : TQForm(owner) {}

void TRunSummaryForm::SetupComponent()
{
    TQForm::SetupComponent();
    Texto = Create<TMemo>(this);
    Texto->SetParent(this);
    Texto->SetReadOnly(true);
    AcceptButton = Create<TQButton>(this);
    AcceptButton->SetParent(this);
    AcceptButton->SetName("Aceptar");
    AcceptButton->SetCaption("Aceptar");
    AcceptButton->SetModalResult(mrOk);
}

// The text as wide and as tall as its lines (a margin for the scroll bars), never past the
// screen's work area; the button under it at the left.
void TRunSummaryForm::SetLines(const std::string& caption, const std::vector<std::string>& lines)
{
    SetCaption(caption);
    Texto->Lines().Assign(lines);
    const int gap = GapWidth();
    // With 8-pixel characters, a 200-pixel caption asks for 264; a longest line of 300 raises that
    // to 300, and the margin below makes it 332.
    int ancho = TextWidth(caption) + CharWidths(8);  // the caption fits the title bar
    for (const std::string& l : lines) ancho = std::max(ancho, TextWidth(l));
    ancho += CharWidths(4);
    // Two rows more than the lines: ten lines give a text twelve rows high.
    int alto = CharHeights(static_cast<int>(lines.size()) + 2);
    const TRect area = Screen->WorkArea();
    // The button row and its three gaps: below the button, between it and the text, and above the
    // text.
    const int botones = TExitBar::ButtonHeight() + 3 * gap;
    // An empty work area gives no limits to apply; using it would make both sizes negative.
    if (!area.Empty()) {
        ancho = std::min(ancho, area.Width() - 4 * gap);
        alto = std::min(alto, area.Height() - botones - CharHeights(3));
    }
    AcceptButton->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    // The lower limits are applied after the screen's: the text is at least as wide as the button
    // and three rows high, even for an empty summary or a very small screen.
    Texto->SetBounds(gap, TopPlusGap(*AcceptButton), std::max(ancho, AcceptButton->Width()), std::max(alto, CharHeights(3)));
    FitWidth(*Texto);
    FitHeight(*Texto);
    // Comes after both fits, because centring needs the final size.
    Center();
    SetActiveControl(AcceptButton);
}

void ShowRunSummary(const TRunSummary& summary)
{
    const std::string caption = summary.Caption();
    const std::vector<std::string> lines = summary.ShownLines();
    // The caption and lines are captured by value, so the caller may free the summary before a
    // posted run happens. The form is created inside the lambda, hence on the main thread in both
    // cases.
    const auto show = [caption, lines] {
        std::unique_ptr<TRunSummaryForm> form = CreateUnique<TRunSummaryForm>(nullptr);
        form->SetLines(caption, lines);
        (void)form->ShowModal();
    };
    if (IsMainThread()) show();
    else PostToMainThread(show);
}
