// TDetCobroPanel and TDetCobroForm ("Detalle operaciones PayLink"): the read-only list of the
// PayLink card operations (FACTTARJ, list kind 22), either one invoice's under its header box
// (mode 'F') or all of them by date from the oldest (mode 'T'), read a page at a time by TFjThread.
#pragma once
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/foundation/windows/qform.h"

class TExitBar;
class TFhBevel;
class TQGroupBox;

class TDetCobroPanel : public TScrollPanel {
public:
    explicit TDetCobroPanel(TComponent* owner);
    void SetupComponent() override;  // the grid group and its grid of 15 rows
    void Resize() override;          // header box and grid group one above the other, equally wide

    // Sets the mode ('F' one invoice, 'T' all) and starts the list; the columns are made once.
    void SetModo(char modo);
    // Mode 'F' for that invoice, shown in the header box.
    void SetFaRecord(const FA_RECORD& factura);
    char Modo() const { return modo_; }
    TFhBevel* Header() const { return header_; }
    TQGroupBox* GridGroup() const { return group_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject*) override {}  // read-only: no action on a row

private:
    char modo_ = 0;
    FA_RECORD factura_{};
    TFhBevel* header_ = nullptr;
    TQGroupBox* group_ = nullptr;
    bool resizing_ = false;
};

class TDetCobroForm : public TQForm {
public:
    explicit TDetCobroForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // the exit bar under the panel, the form fitted and centred

    void SetFaRecord(const FA_RECORD& factura);
    TDetCobroPanel* Panel() const { return panel_; }
    TExitBar* Bar() const { return bar_; }

private:
    TDetCobroPanel* panel_ = nullptr;
    TExitBar* bar_ = nullptr;
    bool resizing_ = false;
};

// The invoice detail's "Detalle PayLink": the card operations of the invoice, shown modally.
void ShowDetallePayLink(const FA_RECORD& factura);
