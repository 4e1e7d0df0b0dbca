// TPrForm: the price window "Precios" of one agency or tariff: its price periods page by page
// (newest last, read by TPrThread), the prices of the selected period in one price editor per
// segment and its three observation lines, edited in place; from the popup a new period, the
// deletion of the last one, the print of the selected one; a double click opens the period editor.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"

class TAgBevel;
class TLabel;
class TQEdit;
class TTabbedNotebook;
class TTtBevel;
class UPr;

// Sets pages on PRAGFE and selects the periods of kind and number, the last page first.
void SelectPeriodos(TUbp& pages, char kind, int16_t number);

class TPrThread : public TListReadThread {
public:
    char Mode = 'A';
    int16_t Numero = 0;

protected:
    void NewSelection(TUbp& pages) override { SelectPeriodos(pages, Mode, Numero); }
};

class TPrForm : public TScrollForm {
public:
    explicit TPrForm(TComponent* owner);
    ~TPrForm() override;

    void SetupComponent() override;
    void Resize() override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void AfterRead() override;

    void SetAgRecord(const AG_RECORD& ag);
    void SetTtRecord(const TtRecord& tt);
    void SetPages(int priceMode);
    void RowSelected();
    void ShowPeriod(uint16_t end, uint16_t start);
    void SetEditable(bool editable);
    void FieldChange(TObject* sender);
    void AcceptEdit();
    int SaveObservaciones();  // 0 or the refusal, reported
    void CancelEdit();
    void SetEditing(bool editing);
    // n: the grid rows from row 1 that hold a period, up to the first empty one.
    int CountPeriods() const;
    bool PageFull() const { return CountPeriods() >= Grid()->RowCount() - 1; }
    bool Editing() const { return preciosChanged_ || obsChanged_; }
    // The period of a grid row; false for an empty row.
    bool PeriodOfRow(int row, PrRecord& period) const;
    // The period of period's key as stored now; false when it could not be read.
    bool ReadStoredPeriod(PrRecord& period) const;

    static constexpr char kSegmentos[] = "GPAT";
    char Mode = 'A';
    int16_t Numero = 0;
    AG_RECORD Ag{};
    TtRecord Tt{};
    int PriceMode = 0;
    TAgBevel* AgBevel = nullptr;
    TTtBevel* TtBevel = nullptr;
    TLabel* Title = nullptr;
    TTabbedNotebook* Notebook = nullptr;
    std::array<UPr*, 4> Editors{};  // segments G, P, A, T
    std::array<TQEdit*, 3> Observaciones{};

private:
    void RunEditor(const PrRecord& period, bool editable);
    bool preciosChanged_ = false;
    bool obsChanged_ = false;
    PrRecord leido_{};  // the selected period as read by the last Cancel (its key 0: the page's copy)
    bool guard_ = false;
    bool laidOut_ = false;
};
