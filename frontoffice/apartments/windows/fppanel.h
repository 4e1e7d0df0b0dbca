// TFpPanel: the settlement document layouts of FORMPAG. The list of the layouts at the left
// (popup "~Introducir", "~Borrar") and, to its right, the tabs "Documento", "Cabeceras",
// "Detalles", "Pie", each a TFcPanel editing the panel's working layout with accept and cancel
// buttons of its own; an accept stores the whole layout at once, over the layout as it was shown.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/formpag.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TModBevel;
class TNotebook;
class TQListBox;
class TQPopupMenu;
class TSyncTable;
class TTabSet;

constexpr int kFpTablaLlena = 9891;       // "No se pueden definir más de 100 documentos"
constexpr int kFpFicheroNoValido = 9892;  // a background or logo that is no plain file name

// The editor of one section of a layout.
class TFcPanel : public TQPanel {
public:
    enum Tipo { Documento = 1, Cabeceras = 2, Detalles = 3, Pie = 4 };

    explicit TFcPanel(TComponent* owner);
    void Resize() override;
    void SetReadOnly(bool flag) override;

    // The section's field list (kinds 2 to 4) and its rows.
    void SetTipo(int tipo);
    // The document rows (kind 1), or the selected field's placement (the first when none is).
    void ShowRecord();
    void ShowDocument();
    void ShowPlacement(int index);
    // The rows into the layout; a background or logo that is no plain file name is refused with
    // a message and the layout is left as it was.
    [[nodiscard]] int StoreDocument();
    void StorePlacement(int index);
    void SetEditing(bool editing);

    // The first field code of the section (1, 21, 51; 0 for the document).
    int Base() const;
    TControl* Field(int n) const;  // 1-based, null outside
    bool Editing() const { return editing_; }

    void ModAccept(TObject* sender);
    void ModCancel(TObject* sender);

    int Kind = 0;
    bool Busy = false;
    FP_RECORD* Layout = nullptr;  // the editor's working layout
    TQListBox* FieldList = nullptr;
    TModBevel* EditPanel = nullptr;
    std::function<void(TObject*)> OnChange, OnCancel;
    std::function<int(TObject*)> OnAccept;  // stores the layout: 0 or the failure (reported)

private:
    void ModChange(TObject* sender);
    int shown_ = 0;
    bool editing_ = false;
    std::vector<std::string> captions_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<TControl*> fields_;
};

class TFpPanel : public TQPanel {
public:
    explicit TFpPanel(TComponent* owner);
    ~TFpPanel() override;
    void SetupComponent() override;
    void Resize() override;
    void DoShow() override;
    void SetReadOnly(bool flag) override;

    void ShowLayout(uint32_t number);  // 0: a cleared working layout, a new one
    void FillList();
    void ListClick(TObject* sender);
    void PopupClick(TObject* sender);
    void TabChange(TObject* sender);
    void SetEditing(bool editing);
    void SectionChange(TObject* sender);
    void SectionCancel(TObject* sender);
    [[nodiscard]] int SectionAccept(TObject* sender);

    TFcPanel* Section(int kind) const;  // 1..4

    FP_RECORD Work{};   // the layout shown and edited
    FP_RECORD Saved{};  // as last shown or stored
    bool Busy = false;
    TSyncTable* Table = nullptr;
    TQListBox* LayoutList = nullptr;
    TNotebook* Book = nullptr;
    TTabSet* Tabs = nullptr;
    TQPopupMenu* Popup = nullptr;

private:
    void SelectLine(uint32_t number);
    std::array<TFcPanel*, 4> section_{};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
