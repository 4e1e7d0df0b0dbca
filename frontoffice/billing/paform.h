// TPaForm ("Detalle de cobro"): the window of the payment detail on its model TPagoDetalle. Mode
// 'T' shows a collection with its assignments ("Facturas cobradas") and, while part of it is not
// yet assigned, its agency's pending invoices ("Facturas pendientes"), where a double click
// assigns; mode 'F' shows an invoice with the collections that paid it. In both modes a double
// click on an assignment's amount changes it in place. Every step is stored at once.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/billing/pagodetalle.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TExitButton;
class TFaBevel;
class TNEdit;
class TPageGrid;
class TQGroupBox;
class TTaBevel;

class TPaForm : public TQForm {
public:
    static constexpr int kFilas = 10;  // items shown per page of each grid

    explicit TPaForm(TComponent* owner);
    void SetupComponent() override;
    // Agency box on top, collection or invoice box under it, "Facturas cobradas" under that with
    // "Facturas pendientes" to its right while shown, the exit button at the bottom; centred.
    void Resize() override;

    // Mode 'T' for the collection / mode 'F' for the invoice: reads the model and builds the form.
    void SetTaRecord(const TA_RECORD& talon);
    void SetFaRecord(const FA_RECORD& factura);
    char Modo() const { return modelo_.Modo(); }
    // The working records as stored now, for the opener's close event.
    const TA_RECORD& TaRecord() const { return modelo_.Talon(); }
    const FA_RECORD& FaRecord() const { return modelo_.Factura(); }
    const TPagoDetalle& Modelo() const { return modelo_; }

    // Double click on row `row` of FAGRID (mode 'T'): assigns the pending invoice shown there.
    void AsignarFactura(int row);
    // Double click on PAGRID's selected cell: the amount edit over it for the assignment shown
    // there (nothing on the first column or an empty row).
    void PAGRIDONDBLCLICK(TObject* sender);
    // Leaving the amount edit: the typed amount stored, or refused ("Valor no permitido").
    void ImporteExit(TObject* sender);
    // Page buttons: 0 a page up (not above the first item), 1 a page down (while items remain).
    void PAGRIDBUTTONONCLICK(TObject* sender, int button);
    void FAGRIDBUTTONONCLICK(TObject* sender, int button);
    bool Cambiado() const { return cambiado_; }  // an amount was changed in place
    int PrimerPago() const { return primerPago_; }
    int PrimerPendiente() const { return primerPendiente_; }

    TPageGrid* PAGRID = nullptr;
    TPageGrid* FAGRID = nullptr;  // mode 'T' only
    TQGroupBox* GROUPBOX1 = nullptr;
    TQGroupBox* GROUPBOX2 = nullptr;  // mode 'T' only
    TNEdit* Importe() const { return importe_; }
    TExitButton* ExitButton() const { return exit_; }
    TTaBevel* TaBox() const { return taBox_; }
    TFaBevel* FaBox() const { return faBox_; }
    TAgBevel* AgBox() const { return agBox_; }

private:
    void Build();
    void ShowRecords();  // the boxes and both grids from the model
    void PintarPagos();
    void PintarPendientes();

    TPagoDetalle modelo_;
    TTaBevel* taBox_ = nullptr;
    TFaBevel* faBox_ = nullptr;
    TAgBevel* agBox_ = nullptr;
    TExitButton* exit_ = nullptr;
    TNEdit* importe_ = nullptr;
    int primerPago_ = 0, primerPendiente_ = 0;  // items scrolled past above each page
    bool conCif_ = false;                       // the pending grid names each invoice's agency
    bool cambiado_ = false;
    bool editando_ = false;  // the amount edit is shown for the model's working assignment
    bool resizing_ = false;
};

// The invoice detail's "Cobros": the payment detail of the invoice shown modally; `factura` takes
// the invoice as stored when the form closes.
void ShowPagosFactura(FA_RECORD& factura);
