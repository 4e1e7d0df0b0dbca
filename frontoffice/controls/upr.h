// UPr: the editor of the prices of one price period for one segment letter: a page grid with
// one row per concept of the segment and a price column per season, loaded from and saved to
// one record of PRDETALL. A cell opens a numeric edit over it; paging is refused while the open
// edit's text has changed. More than 75 prices are refused with a message, and a detail changed
// elsewhere since it was loaded is not overwritten.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/helpers/conceptos.h"
#include "platform/classlib/tobject.h"

class TControl;
class TNEdit;
class TPageGrid;

class UPr : public TObject {
public:
    explicit UPr(TControl* owner);  // the grid is the owner's
    ~UPr() override;
    UPr(const UPr&) = delete;
    UPr& operator=(const UPr&) = delete;

    void SetTipo(char letter);  // once, only 'A', 'G', 'P' or 'T'
    void SetAgencia(int16_t number);
    void SetFecha(uint16_t day);
    void SetNombre(const std::string& name) { Name = name; }
    void Refresh();
    // Commits an open cell and writes the prices; 0, -1 for more than 75 prices (a message was
    // shown), or the cursor's result.
    int Save();
    void Cancel();
    void SetEnabled(bool enabled);
    void SetParent(TControl* parent);
    int GetWidth() const;
    int GetHeight() const;

    // Grid events, public for the screens' keys and the tests.
    void PageButtonClick(TObject* sender, int button);
    void CellClick(int col, int row);
    void EndEdit();
    std::string RowCaption(int row) const;  // row 1..NumRows
    void Paint();
    void Reload();

    PdRecord Detail{};
    bool Found = false;  // Detail is the stored record, as loaded
    int16_t Agency = 0;
    std::string Name;
    char Kind = ' ';
    char OwnerKind = 'T';
    int16_t NumRows = 0;
    uint16_t Date = 0;
    std::array<TPriceRow, kPriceRows> Rows{};
    int16_t FirstRow = 0;
    TPageGrid* Grid = nullptr;
    bool Modified = false;
    TNEdit* Editor = nullptr;
    int32_t EditRow = 0, EditCol = 0;
    std::function<void(TObject*)> OnChange;
    bool Assigning = false;
    bool Changed = false;
    bool Editable = false;

private:
    void EditorChange();
    bool Keyed() const { return Agency != 0 && Kind != ' ' && Date != 0; }
};
