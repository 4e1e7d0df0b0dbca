// TScrollLqPanel: the owner settlements of LIQUIDA (list kind 27), a page at a time, read by
// TLqThread from the newest: 'M' every owner's (LQFECHA, the owner's name from the row's second
// record), 'P' one owner's (LQCLFE, no number or name). A row opens its detail (TScrollQhForm) or
// its collections and payments (TScrollLpForm) on a copy of the settlement, which comes back on
// close and is drawn again; "~Imprimir" starts the settlement document in preview.
// TScrollLqForm ("Liquidaciones"): one owner's settlements under the owner's box. Browsing only.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/tform.h"

class TClBevel;
class TExitBar;

class TLqThread : public TListReadThread {
public:
    char Tipo = 'M';
    int32_t Propietario = 0;  // kind 'P'

protected:
    void NewSelection(TUbp& pages) override;
};

class TScrollLqPanel : public TScrollPanel {
public:
    static constexpr int32_t kListKind = 27;
    static constexpr int32_t kComandoSeleccionar = 1;
    static constexpr int32_t kComandoDetalle = 46;
    static constexpr int32_t kComandoImprimir = 52;
    static constexpr int32_t kComandoCobros = 66;
    static constexpr int kFilas = 15;  // with the title row

    explicit TScrollLqPanel(TComponent* owner);
    void SetupComponent() override;
    // Grid at the bottom; rows from the room above it, at least 15; the panel ends at the grid's
    // top and right edges.
    void Resize() override;

    // Once, after the owner ('P') was set: columns and the first read.
    void SetTipo(char tipo);
    char Tipo() const { return tipo_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    // Enter: the list from the lowest key of its range.

    // The detail of the row's settlement, kept as the pending edit form.
    void OpenDetalle();
    // The form's settlement over the row's record, the row drawn again.
    void DetalleClose(TObject* sender, TCloseAction& action);
    void CobrosClose(TObject* sender, TCloseAction& action);

    CL_RECORD Propietario{};  // kind 'P'

private:
    void OpenCobros();
    void RowBack(const LQ_RECORD& lq);

    char tipo_ = 0;
    bool arranging_ = false;
};

class TScrollLqForm : public TQForm {
public:
    explicit TScrollLqForm(TComponent* owner);
    void SetupComponent() override;
    // Upwards from the exit bar: the list, the owner; as wide as the list.
    void Resize() override;

    // The owner's box and the owner's settlements.
    void SetClRecord(const CL_RECORD& cl);

    TClBevel* ClBevel = nullptr;
    TScrollLqPanel* List = nullptr;
    TExitBar* Bar = nullptr;

private:
    CL_RECORD cl_{};
    bool arranging_ = false;
};
