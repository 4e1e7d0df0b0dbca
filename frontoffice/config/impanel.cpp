// TImPanel: printer choices as settings keys of the workstation.
#include "frontoffice/config/impanel.h"

#include <algorithm>

#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/options.h"

// Offers a printer list for each kind of output and keeps the choices as workstation settings.
// Captions, keys, boxes, current values and saved selections all share one row index.
// SetupComponent reads the settings and builds the lists, SaveRecord writes the choices and
// remembers them, and RefreshRecord returns to the remembered selections.
const std::array<const char*, TImPanel::kRows> TImPanel::kCaptions{
    "Impresora facturas", "Impresora listados",          "Impresora fax",
    "Impresora PDF",      "Impresora fact. electrónica", "Impresora fact. restaurante",
};

// Same order as kCaptions. The restaurant printer has to stay last, because Resize shows or hides
// the last row.
const std::array<int, TImPanel::kRows> TImPanel::kKeys{
    inikey::factprinter, inikey::listprinter,     inikey::faxprinter,
    inikey::pdfprinter,  inikey::factelectronica, inikey::restprinter,
};

void TImPanel::SetupComponent()
{
    TTablePanel::SetupComponent();
    const bool was = Filling;
    Filling = true;
    for (int row = 0; row < kRows; ++row) captions_[static_cast<size_t>(row)] = kCaptions[static_cast<size_t>(row)];
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(kRows);
    for (int row = 0; row < kRows; ++row) {
        const auto r = static_cast<size_t>(row);
        Boxes[r] = dynamic_cast<TQComboBox*>(fields_[r]);
        Current[r] = GetIniEntry(kKeys[r]);
        // The empty line goes in before the printer names, so index 0 means no printer in each
        // row.
        Boxes[r]->Items().Add("");
    }
    int widest = 0;
    {
        const TQPRinter printers;
        for (const std::string& name : printers.PrinterNames()) {
            widest = std::max(widest, TextWidth(name));
            for (auto* box : Boxes) box->Items().Add(name);
        }
    }
    for (int row = 0; row < kRows; ++row) {
        const auto r = static_cast<size_t>(row);
        TQComboBox& box = *Boxes[r];
        // With three printers listed at 1 to 3, a stored name not among them gives -1, is added as
        // the fifth line and selected at index 4.
        int index = Current[r].empty() ? 0 : box.Items().IndexOf(Current[r]);
        if (index < 0) {
            // Not installed here now: kept, so that accepting the page does not remove it.
            box.Items().Add(Current[r]);
            index = box.Items().Count() - 1;
            widest = std::max(widest, TextWidth(Current[r]));
        }
        box.SetItemIndex(index);
        Saved[r] = index;
    }
    // All rows get one width, taken from the longest name, including names kept though not listed.
    for (auto* box : Boxes) box->SetWidth(10 * GapWidth() + widest);
    Filling = was;
}

void TImPanel::Resize()
{
    if (EditPanel && Boxes[kRows - 1]) {
        const bool restaurant = OptRestauranteSeparado();
        // Labels count from 1 and Boxes from 0, so kRows and kRows - 1 are the same row.
        EditPanel->SetLabelVisible(kRows, restaurant);
        Boxes[kRows - 1]->SetVisible(restaurant);
        EditPanel->SetLeft(GapWidth());
        EditPanel->Resize();
        // The lower limit of 0 applies when the page is not tall enough for the panel and its gap.
        EditPanel->SetBottom(std::max(0, Height() - GapWidth() - EditPanel->Height()));
    }
    TTablePanel::Resize();
}

void TImPanel::SaveRecord()
{
    result_ = 0;
    // Keeps the first failure; the later rows are still attempted.
    const auto keep = [this](int rc) {
        if (result_ == 0) result_ = rc;
    };
    for (int row = 0; row < kRows; ++row) {
        const auto r = static_cast<size_t>(row);
        const int index = Boxes[r]->ItemIndex();
        // A row without a selection leaves its key as it is.
        if (index < 0) continue;
        const std::string text = Boxes[r]->Items()[index];
        Saved[r] = index;
        Current[r] = text;
        // The empty line removes the key, but just when it has a value, so a row that was already
        // empty causes no delete.
        if (!text.empty()) keep(SetIniEntry(kKeys[r], text));
        else if (!GetIniEntry(kKeys[r]).empty()) keep(DeleteIniEntry(kKeys[r]));
    }
    // Runs once after all the rows, even if one of them failed.
    keep(WriteSettingsFile());
}

void TImPanel::RefreshRecord()
{
    // The selections are set under Filling, as in SetupComponent, because they are not the user's
    // edits.
    const bool was = Filling;
    Filling = true;
    for (int row = 0; row < kRows; ++row) Boxes[static_cast<size_t>(row)]->SetItemIndex(Saved[static_cast<size_t>(row)]);
    Filling = was;
}
