// TRunSummaryForm: the one window an unattended run ends with (ShowRunSummary): the run's caption,
// the summary's lines (the run's own, then each heading with its lines) in a read-only text that
// scrolls when it outgrows the screen, and "Aceptar".
#pragma once
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qform.h"

class TMemo;
class TQButton;
class TRunSummary;

class TRunSummaryForm : public TQForm {
public:
    explicit TRunSummaryForm(TComponent* owner);
    void SetupComponent() override;

    // The lines shown and the window sized to them, within the screen's work area.
    void SetLines(const std::string& caption, const std::vector<std::string>& lines);

    TMemo* Texto = nullptr;
    TQButton* AcceptButton = nullptr;
};

// Shows the summary modally and returns when it was closed (from a worker: posted to the main
// thread, not waited for). Nothing goes to the debug log: the summary wrote its lines there.
void ShowRunSummary(const TRunSummary& summary);
