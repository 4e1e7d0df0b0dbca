// TFfPanel: the page "Facturas" of the notebook, the invoice document layouts of FACTDEF. A list
// of the layouts at the left (popup "~Introducir", "~Borrar", "Duplicar") and, to its right, one
// tab per section of the layout shown: "Documento", "Cabeceras", "Detalles", "Pie" and, when the
// card-payment service is configured, "Tarjeta crédito". Each section is a TFtPanel editing the
// page's working record with accept and cancel buttons of its own; an accept stores the layout at
// once (the page takes no part in the notebook's editing state). Every layout the page stores is
// marked as being in the new element numbering (kFdNumeracionNueva), so the start-up conversion
// never touches it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/factdef.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TModBevel;
class TNotebook;
class TQListBox;
class TQPopupMenu;
class TSyncTable;
class TTabSet;

constexpr int32_t kFfCommandDuplicate = 67;  // "Duplicar"
constexpr int kFfTablaLlena = 9883;          // no layout number left

// The editor of one section of a layout.
class TFtPanel : public TQPanel {
public:
    enum Section { Documento = 1, Cabeceras = 2, Detalles = 3, Pie = 4, Tarjeta = 5 };

    explicit TFtPanel(TComponent* owner);
    void Resize() override;
    void SetReadOnly(bool flag) override;

    // Creates the section's element list (sections 2 to 5) and its fields.
    void SetupSection(int section);
    // The document fields (section 1), or the selected element (the first when none is).
    void ShowSection();
    void ShowDocument();
    // The fields into the record; refused (nothing changed, a message) for a background name
    // with a folder or "..", or a setting that does not fit into a full element list.
    [[nodiscard]] int SaveDocument();
    void ShowElement(int index);
    [[nodiscard]] int SaveElement(int index);
    // SetLayoutElement on the record, with the message of a refusal.
    [[nodiscard]] int SetElement(int code, int line, int position);
    void SetEditing(bool editing);

    // The section's first element code (21, 1, 51, 91; 71 for the document settings).
    static int FirstCode(int section);
    TControl* Field(int n) const;  // 1-based, null outside
    int SelectedElement() const;   // the index shown in sections 2 to 5
    bool Editing() const { return editing_; }

    int SectionNumber = 0;
    bool Filling = false;
    FD_RECORD* Record = nullptr;  // the layout page's working record
    TQListBox* ElementList = nullptr;
    TModBevel* EditBevel = nullptr;
    std::function<void(TObject*)> OnChange, OnCancel;
    std::function<int(TObject*)> OnAccept;  // stores the record: 0 or the failure (reported)

    // The bevel's buttons.
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);

private:
    void FieldChanged(TObject* sender);
    int shown_ = 0;  // element index shown
    bool editing_ = false;
    std::vector<std::string> captions_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<TControl*> fields_;
};

class TFfPanel : public TQPanel {
public:
    explicit TFfPanel(TComponent* owner);
    ~TFfPanel() override;
    void SetupComponent() override;
    void Resize() override;
    void DoShow() override;
    void SetReadOnly(bool flag) override;

    void ShowLayout(int32_t number);  // 0: an empty working record, a new layout
    void FillList();
    void ListClick(TObject* sender);
    void PopupClick(TObject* sender);
    void TabChange(TObject* sender);
    void SetEditing(bool editing);
    void SectionChanged(TObject* sender);
    void SectionCancel(TObject* sender);
    [[nodiscard]] int SectionAccept(TObject* sender);

    TFtPanel* Section(int section) const;  // 1..5, null when that tab is not offered
    int SectionCount() const { return sections_; }

    FD_RECORD Work{};   // the layout shown and edited
    FD_RECORD Saved{};  // as last shown or stored
    bool Filling = false;
    TSyncTable* Table = nullptr;
    TQListBox* LayoutList = nullptr;
    TNotebook* SectionBook = nullptr;
    TTabSet* SectionTabs = nullptr;
    TQPopupMenu* Popup = nullptr;

private:
    void Duplicate();
    void SelectLine(int32_t number);
    std::array<TFtPanel*, 5> section_{};
    int sections_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
