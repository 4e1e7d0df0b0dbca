// TCajaPanel: the scrolling list of the cash book (LIBCAJA, list kind 1) in one of three modes:
// 'C' the cash movements of one period (the current cash or a closing's), 'F' the received
// supplier invoices of every supplier by invoice date, 'P' those of one supplier; optionally only
// the pending (unpaid) invoices. TLcThread reads its pages. From the list a movement opens in the
// movement editor, an invoice in the received invoice form, its lines in the lines window, and
// rows are deleted (BorrarMovimientoCaja).
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"

// A paid received invoice in a closed period of the cash book is not deleted (outside debug mode).
constexpr int kFacturaPeriodoCerrado = 9651;
// The row's record is no longer stored at its record number (deleted or moved meanwhile).
constexpr int kMovimientoNoEncontrado = 9652;
// The row's record was changed at another workstation since the list read it.
constexpr int kMovimientoCambiado = 9654;

// Deletes the list row `fila`, read at record number `recno`, in list mode `modo`: in mode 'C' a
// received invoice is made pending again (its lines kept); anything else is deleted with all the
// LIBDET lines of its creation date and time, in one write group, under the cash book's lock. The
// record is re-found by key and record number and must equal the row byte for byte
// (kMovimientoCambiado otherwise); outside debug mode a row of a closed period is refused
// (kFacturaPeriodoCerrado for a received invoice, kMovimientoEnPeriodoCerrado for a movement).
// 0 or the failed step's code (reported).
[[nodiscard]] int BorrarMovimientoCaja(const LC_RECORD& fila, int32_t recno, char modo);

// The rows a mode lists: 'C' dated movements not of a bank kept out of the cash lists ("Mostrar
// en caja" unticked); 'F' and 'P' received invoices, only the unpaid ones when `pendientes`.
bool ValidateLc(const LC_RECORD& rec, char modo, bool pendientes);

class TLcThread : public TListReadThread {
public:
    char Modo = 0;
    bool Pendientes = false;
    int32_t Proveedor = 0;  // mode 'P'
    uint16_t DesdeFecha = 0, HastaFecha = 0;
    int32_t DesdeHora = 0, HastaHora = 0;

protected:
    void Execute() override;
    void NewSelection(TUbp& pages) override;
};

class TCajaPanel : public TScrollPanel {
public:
    explicit TCajaPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetModo(char modo);
    // Mode 'P' for that supplier.
    void SetPvRecord(const PV_RECORD& proveedor);
    void SetPendientes(bool flag);
    // The start of the current cash (the last closing's date and time), set by the cash desk.
    void SetInicioPeriodo(uint16_t fecha, int32_t hora);
    // Mode 'C' on the closing's period, or on the current cash for a closing of date 0.
    void SetCierre(const LR_RECORD& cierre);

    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    // "~Borrar" on the selected row, after the confirmation.
    void BorrarMovimiento();

    char Modo() const { return modo_; }
    bool Pendientes() const { return pendientes_; }
    bool CierreMostrado() const { return cierre_.Fecha != 0; }
    const PV_RECORD& Proveedor() const { return proveedor_; }
    // The key of an invoice search in the list's index: the first invoice on or after `fecha`
    // (of the list's supplier in mode 'P').
    TUbp::TKey ClaveBusqueda(uint16_t fecha) const;

    // Windows of the invoices, installed by their folder part: a received invoice (record,
    // record number; a new one gets the selected row's), its lines. Unset: nothing is opened.
    std::function<void(LC_RECORD& factura, int32_t recno, const PV_RECORD& proveedor)> OnAbrirFactura;
    std::function<void(const LC_RECORD& factura, int32_t recno)> OnAbrirDetalle;

private:
    void SetComandos();
    void AbrirMovimiento(LC_RECORD* fila, int32_t recno);

    bool pendientes_ = false;
    char modo_ = 0;
    uint16_t inicioFecha_ = 0;
    int32_t inicioHora_ = 0;
    uint16_t desdeFecha_ = 0, hastaFecha_ = 0;
    int32_t desdeHora_ = 0, hastaHora_ = 0;
    PV_RECORD proveedor_{};
    LR_RECORD cierre_{};
    bool resizing_ = false;
};
