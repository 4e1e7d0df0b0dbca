// TCePanel: the page "Relacionar cuentas": the concept accounts of CONTA, one record per group.
// Choosing a group brings its stored record into line with the group's fixed list (written over
// the record as read; a group without record gets one); the grid shows the places a page at a
// time, a row chosen goes into the edit rows, and "Aceptar" writes the group's record over the
// one it was read as (changed meanwhile at another workstation: refused, the stored one shown).
// The grid's account names follow CCONT, as the account box does.
// Its window left with edits not yet accepted asks whether to save them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/conta.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TControl;
class TModBevel;
class TQComboBox;
class TQEdit;
class TQPageGrid;
class TTableWatch;

class TCePanel : public TQPanel, public TPendingEdits {
public:
    explicit TCePanel(TComponent* owner);
    ~TCePanel() override;
    void SetupComponent() override;
    void Resize() override;

    void GroupChange(TObject* sender);
    void FillGrid();
    void PageButtonClick(bool down);
    void RowClick(int row);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    void FieldChanged(TObject* sender);
    void SetEditing(bool editing);

    int32_t Grupo() const;  // the group chosen, 1..5 (0: none)
    bool Editing() const { return editing_; }
    // The result of the last write of the group's record (0 when it was stored or nothing needed it).
    int LastWriteResult() const { return result_; }

    bool HasPendingEdits() const override { return editing_; }
    bool SavePendingEdits() override
    {
        AcceptClick(nullptr);
        return !editing_;
    }
    void DropPendingEdits() override { CancelClick(nullptr); }

    int32_t FirstShown = 0;  // 0-based place shown on the grid's first data row
    CO_RECORD Copia{};       // the chosen group's record as read and edited
    TQComboBox* GroupBox = nullptr;
    TQPageGrid* Grid = nullptr;
    TModBevel* EditPanel = nullptr;
    TQEdit* ConceptoEdit = nullptr;  // row 1
    TControl* CuentaBox = nullptr;   // row 2, the CCONT account box
    TQEdit* PropiaEdit = nullptr;    // row 3, the place's own text

private:
    void ShowOwnText(bool own);     // row 3 in row 2's place, or row 2
    int PlaceOfRow(int row) const;  // 0-based place of the grid row's code, -1 none
    void ReadStored();              // the working copy from CONTA after a write

    bool filling_ = false;
    bool editing_ = false;
    int result_ = 0;
    uint8_t rowMap_[21] = {};  // the code shown on grid rows 1..20
    std::vector<std::string> captions_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<TControl*> fields_;
    std::unique_ptr<TTableWatch> cuentas_;  // CCONT
};
