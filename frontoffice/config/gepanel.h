// TGePanel: the page "General" of the notebook, the hotel's general data (GENDAT record 1) in 37
// fields and its 119 option flags as check boxes shown by category, with the rules that keep
// dependent flags consistent (UpdateDependencies). Three fields live elsewhere: the police folder
// and the hotel's name of the listings' headers are the workstation's settings keys
// `policiadirectory` and `name`, the last entry-form number is CONTROL record 1. "I.V.A. sobre
// facturas" shows blank until it is chosen ("Sin I.V.A." too), and marks the record chosen. A save
// writes the fields the user changed onto the record as stored at that moment, so the fields other
// work writes (the closed days, statistics, the card terminal, the gateway) keep their stored
// values; a field another workstation changed since the page showed it refuses the save (9017,
// the edits stay). GENDAT, CONTROL and the wipe of the per-operator listing permissions go in one
// write group. Another workstation's change shows at once while the page is not being edited.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/records/gendat.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"

class TQCheckBox;
class TQGroupBox;
class TRadioButton;
class TScrollBox;

constexpr int kGeFields = 37;
constexpr int kSociedadSinAgencia = 9878;   // the hotel's or the restaurant's agency does not exist
constexpr int kSociedadCifNoValido = 9880;  // an agency's tax id fails its check or does not fit the company's 10 characters
constexpr int kGeCategories = 14;

// A rule between two flags: the dependent is enabled exactly when its masters are ticked, and
// stays ticked only while they are (second master 0: none). Applied in table order, so chains
// settle in one pass.
struct TOptionRule {
    int dependent, master, master2;
};
extern const std::array<TOptionRule, 23> kOptionRules;

class TGePanel : public TTablePanel, public TStoredResult {
public:
    using TTablePanel::TTablePanel;
    void SetupComponent() override;
    void DoShow() override;
    // The field panel at its full height inside the scroll box (one gap from the page's left and
    // bottom edges, the page's height less two gaps), the category box one gap right of it; every
    // category button as wide as the widest, every option box as wide as the widest flag caption.
    void Resize() override;
    void Changed(TObject* sender) override;
    void ShowRecord(int32_t recNo) override;  // the single record; recNo is not used
    void SaveRecord() override;
    void PopupMenuOnClick(TObject*) override {}
    int LastSaveResult() const override { return result_; }

    void UpdateDependencies();
    // The one-time set-up of two companies, from the hotel's agency (company 1) and the
    // restaurant's (company 2): invoices of series C, N and T go to company 1, R and S to 2, and
    // so do the collections by the series of their first assigned invoice; each relabelled
    // invoice's stored record goes to the invoice history first. One write group; refused with a
    // message, writing nothing, when either agency does not exist. 0 or the failure.
    [[nodiscard]] int SetupSociedades(const GD_RECORD& gd);
    void CategoryClick(int category);  // 1..14

    TControl* Field(int n) const;        // field 1..36
    TQCheckBox* OptionBox(int n) const;  // flag 1..119
    TRadioButton* CategoryButton(int c) const;
    TQGroupBox* CategoryPanel(int c) const;  // null until category c was chosen
    TScrollBox* FieldScroll() const { return scroll_; }

    GD_RECORD Record{};  // the record as shown

private:
    void PutFields();
    void TakeFields(GD_RECORD& rec) const;
    // The fields kept in the workstation's settings (an empty one deletes its key), then the file.
    [[nodiscard]] int SaveSettingsFields() const;
    // "Ult. parte entrada" into CONTROL record 1 when the user changed it. 0 or the failure.
    [[nodiscard]] int SaveParte();
    void FitFieldPanel();
    void SizeCategories();

    std::array<TControl*, kGeFields> fields_{};
    std::array<std::string, kGeFields> captions_{};
    std::array<int32_t, kGeFields> kinds_{};
    std::array<int32_t, kGeFields> lengths_{};
    std::array<TQCheckBox*, 120> options_{};  // index = flag number; 0 unused
    TScrollBox* scroll_ = nullptr;
    TQGroupBox* categoryBox_ = nullptr;
    std::array<TRadioButton*, kGeCategories> buttons_{};
    std::array<TQGroupBox*, kGeCategories> panels_{};
    int result_ = 0;
    int32_t parte_ = 0;  // "Ult. parte entrada" as shown
    bool built_ = false;
};
