// TLaPanel: the configuration page "Autorizaciones de listados": for the listing chosen in the
// list, its rights classes (check boxes "Nunca", "Siempre" and the six groups) and, with
// "Listados por operador", its single operators; saved as the listing's LISTAUTO record.
// "Valores por defecto" writes every listing's default record again.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/listauto.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"

class TLabel;
class TOpAutoPanel;
class TQButton;
class TQCheckBox;
class TQEdit;
class TSortListBox;

class TLaPanel : public TTablePanel, public TStoredResult {
public:
    static constexpr int kClases = 8;  // "Nunca", "Siempre", then the six groups

    explicit TLaPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    void ShowRecord(int32_t listing) override;  // a listing without record shows its default class
    void PopupMenuOnClick(TObject*) override {}
    // Stores the shown record over the one read (compare-and-set): a record changed at another
    // workstation meanwhile is refused (9017) and reported.
    void SaveRecord() override;
    void RefreshRecord() override;
    void DoShow() override;  // opens on the first stored listing, or on listing 1
    int LastSaveResult() const override { return result_; }

    void ListClick(TObject* sender);
    void ClassClick(TObject* sender);
    void OperatorsChange(TObject* sender);
    void DefaultsClick(TObject* sender);

    int32_t Mask() const { return mask_; }
    const LA_RECORD& Record() const { return record_; }

    TQButton* DefaultButton = nullptr;
    TQEdit* NameEdit = nullptr;
    std::array<TLabel*, kClases> ClassLabels{};
    std::array<TQCheckBox*, kClases> ClassBoxes{};
    TOpAutoPanel* OpPanel = nullptr;
    TSortListBox* List = nullptr;

private:
    LA_RECORD record_{};    // the working copy, as read (stamp included)
    bool existed_ = false;  // the listing had a record when it was shown
    int32_t mask_ = 0;
    int result_ = 0;
};
