// The cash closings (LIBCIER) as the cash desk lists them: TCierrePanel, the list (kind 3, oldest
// at the top, opening on its last page), read by TLrThread; selecting a row hands the cash desk a
// period (OnCierreSelected): a stored closing, or the current cash after the newest closing (a
// record with closing date and time 0 and the newest closing's as previous). Its commands show the
// detail (TLrForm, "Detalle cierre de caja"), delete the newest closing, recalculate one, and print
// or export one through the closing listing.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "frontoffice/client/records/libcier.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/foundation/windows/qform.h"

class TExitButton;
class TLabel;
class TNEdit;
class TQEdit;
class TQGroupBox;

class TLrThread : public TListReadThread {
protected:
    void NewSelection(TUbp& pages) override;  // LRFECHA, everything, from the end
};

class TCierrePanel : public TScrollPanel {
public:
    static constexpr int32_t kSeleccionar = 1, kBorrar = 3, kImprimir = 37, kRecalcular = 60, kExportar = 64;

    explicit TCierrePanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // grid rows follow the height; a new row count reads the list again

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void AfterRead() override;
    void PopupMenuOnClick(TObject* sender) override;
    void GridDblClick(TObject* sender) override;

    void Refresh() { StartReader('R', nullptr); }  // after a closing
    void RowSelected(int row);

    const LR_RECORD& Selected() const { return selected_; }
    // The cash desk's selection event: runs after every read and every row selected.
    std::function<void(const LR_RECORD&)> OnCierreSelected;
    // The detail while it is shown modally (tests answer it).
    TForm* Detail() const { return detail_.get(); }

    void BorrarCierre();
    void Recalcular();

private:
    int FilledRows() const;
    bool RowRecord(int row, LR_RECORD& cierre) const;
    void Notify();

    LR_RECORD selected_{};
    std::unique_ptr<TForm> detail_;
    bool resizing_ = false;
};

class TLrForm : public TQForm {
public:
    explicit TLrForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetLrRecord(const LR_RECORD& cierre);
    const LR_RECORD& Cierre() const { return cierre_; }

    // The shown texts, for the tests: the three details and, per row, code, label, initial, final.
    std::string Detalle(int n) const;
    struct Fila {
        int32_t codigo;
        TLabel* label;
        TNEdit* inicial;  // null but in the cash row
        TNEdit* final;
    };
    const std::vector<Fila>& Filas() const { return filas_; }
    TExitButton* Exit() const { return exit_; }

private:
    void ShowRecord();

    LR_RECORD cierre_{};
    TQGroupBox* detalles_ = nullptr;
    TQGroupBox* saldos_ = nullptr;
    std::vector<TLabel*> labels_;
    std::vector<TQEdit*> edits_;
    std::vector<TLabel*> titulos_;
    std::vector<Fila> filas_;
    TExitButton* exit_ = nullptr;
    bool resizing_ = false;
};
