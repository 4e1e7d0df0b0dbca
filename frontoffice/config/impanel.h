// TImPanel: the page "Impresoras" of the configuration notebook. It chooses, for this workstation,
// the printer of each kind of output: six rows whose choices are settings keys of the
// workstation (factprinter, listprinter, faxprinter, pdfprinter, factelectronica, restprinter),
// offered from the print engine's list (the eight text-printer kinds, then the system's printers)
// after an empty line meaning no printer. A stored name the list does not hold is kept as an extra
// line of its row, so accepting the page keeps it. Row 6 shows only with the restaurant's own
// invoices (OptRestauranteSeparado), but is written back as it stands.
#pragma once
#include <array>
#include <string>

#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"

class TQComboBox;

class TImPanel : public TTablePanel, public TStoredResult {
public:
    static constexpr int kRows = 6;
    static const std::array<const char*, kRows> kCaptions;
    static const std::array<int, kRows> kKeys;  // settings key numbers, row order

    using TTablePanel::TTablePanel;
    void SetupComponent() override;
    void Resize() override;

    void ShowRecord(int32_t) override {}  // no table: the rows show the settings
    void PopupMenuOnClick(TObject*) override {}
    // Every row with a selection: its key written, or removed for the empty line; then the
    // settings file written. LastSaveResult: 0 or the first failure.
    void SaveRecord() override;
    void RefreshRecord() override;  // the selections of the last save again
    int LastSaveResult() const override { return result_; }

    std::array<TQComboBox*, kRows> Boxes{};
    std::array<std::string, kRows> Current;  // each key's value as last read or written
    std::array<int, kRows> Saved{};          // selection of each row at the last save

private:
    std::array<TControl*, kRows> fields_{};
    std::array<int32_t, kRows> kinds_{1, 1, 1, 1, 1, 1};
    std::array<std::string, kRows> captions_;
    int result_ = 0;
};
