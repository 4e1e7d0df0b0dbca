// TScrollIrPanel: the internet gateway's requests (INTRES), one per row, newest first: every request
// by date (kind 'F', IRFECHA) or one client's (kind 'C', IRCLFE), filtered to the requests answered
// with an error or to the accepted ones. A row opens the request's detail (TIrForm) or the booking
// the gateway made of it (the detail window "TResDetForm" by class name). TIrThread reads.
#pragma once
#include <cstdint>
#include <memory>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"

class TDEdit;
class TQButton;
class TQComboBox;
class TRedodid;

class TIrThread : public TListReadThread {
public:
    char Tipo = 'F';
    int32_t Cliente = 0;  // kind 'C'
    int32_t Filtro = 0;   // copied at the start: the row filter never reads the panel

    // Keeps the row by the filter: 0 every request, 1 answered with an error, 2 accepted.
    static bool ValidateIr(int32_t filtro, const IR_RECORD& ir);

protected:
    void Execute() override;  // the row filter set on the page buffer, then the command
    void NewSelection(TUbp& pages) override;
};

class TScrollIrPanel : public TScrollPanel {
public:
    static constexpr int32_t kListKind = 23;
    static constexpr int kFilas = 25;  // with the title row
    static constexpr int32_t kComandoRedodid = 18;
    static constexpr int32_t kComandoDetalle = 43;
    static constexpr int32_t kRolError = 45;
    static constexpr int32_t kRolPrecio = 44;
    static constexpr int32_t kRolSinAutorizacion = 50;
    static constexpr int32_t kRolRedodid = 43;

    explicit TScrollIrPanel(TComponent* owner);
    ~TScrollIrPanel() override;
    void SetupComponent() override;
    void Resize() override;

    void SetTipo(char tipo);                     // 'F' or 'C': a new selection
    void SetClRecord(const CL_RECORD& cliente);  // the client's requests (kind 'C')
    void SetFiltro(int32_t filtro);              // as choosing the filter box's item

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;         // the request's detail
    void PopupMenuOnClick(TObject* sender) override;     // 18 the booking, 43 the detail
    void SearchButtonOnClick(TObject* sender) override;  // the page from the search date on

    // The row's request; false on an empty row or while reading.
    bool CurrentRequest(IR_RECORD& ir) const;
    void Detalle();
    void AbrirRedodid();

    char Tipo() const { return tipo_; }
    int32_t Filtro() const { return filtro_; }

    TQButton* BuscarButton = nullptr;
    TDEdit* FechaBusqueda = nullptr;
    TQComboBox* FiltroBox = nullptr;

private:
    void FiltroChange();

    char tipo_ = 0;
    int32_t filtro_ = 0;
    CL_RECORD cliente_{};
    IR_RECORD actual_{};
    std::unique_ptr<TRedodid> redodid_;
    bool arranging_ = false;
};
