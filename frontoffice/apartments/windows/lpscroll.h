// TScrollLpPanel: the collections and payments of LIQPAGO, a page at a time, read by TLpThread.
// Kind 'M' every owner's, newest first, with the owner's name; 'P' one owner's, newest first, with
// the settlement period's text; 'L' one settlement's, oldest first. A row opens the entry form
// TLpForm; the settlement it updated comes back on close (OnChange) and the page is read again.
// TLpBevel ("Cobros / Pagos") holds a kind 'L' list of four rows for a settlement's detail.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/tform.h"

class TLpForm;

class TLpThread : public TListReadThread {
public:
    char Tipo = 'L';
    int32_t Propietario = 0;  // kind 'P'
    LQ_RECORD Liquidacion{};  // kind 'L'

protected:
    void NewSelection(TUbp& pages) override;
};

class TScrollLpPanel : public TScrollPanel {
public:
    static constexpr int32_t kListKind = 31;
    static constexpr int32_t kComandoSeleccionar = 1;
    static constexpr int32_t kComandoIntroducir = 2;
    static constexpr int32_t kComandoBorrar = 3;
    static constexpr int kFilas = 15;      // with the title row
    static constexpr int kFilasBevel = 4;  // the list inside TLpBevel

    explicit TScrollLpPanel(TComponent* owner);
    void SetupComponent() override;
    // Grid at the bottom; rows from the room above it (below 15 becomes 15, except 4); the panel
    // ends at the grid's top and right edges.
    void Resize() override;

    // Once, after the owner ('P') or the settlement ('L') was set: columns and the first read.
    void SetTipo(char tipo);
    char Tipo() const { return tipo_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    // Enter: the list from the lowest key of its range.

    // The entry form's close: the settlement back (kind 'L'), OnChange, the page again.
    void LpFormClose(TObject* sender, TCloseAction& action);
    // "~Borrar": after "¿Está seguro?" the row's record deleted and its settlement recomputed.
    void Borrar();

    CL_RECORD Propietario{};  // kind 'P'
    LQ_RECORD Liquidacion{};  // kind 'L'
    std::function<void(TObject*)> OnChange;

private:
    // The entry form for the row's record (or a new one), kept as the pending edit form.
    TLpForm* NuevoLpForm();
    void Nuevo();
    void Modificar();
    void Cambiado();

    char tipo_ = 0;
    bool arranging_ = false;
};

class TLpBevel : public TQGroupBox {
public:
    explicit TLpBevel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The settlement's collections and payments, read anew.
    void SetLiquidacion(const LQ_RECORD& lq);
    const LQ_RECORD& Liquidacion() const { return lq_; }

    TScrollLpPanel* List = nullptr;
    std::function<void(TObject*)> OnChange;

private:
    void ListChange();

    LQ_RECORD lq_{};
    bool arranging_ = false;
};
