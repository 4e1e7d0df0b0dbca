// TLdScroll ("Detalle factura recibida"): the header of one received invoice (TLcPanel, "Totales"),
// its LIBDET lines in a grid of 15 rows (list kind 2; always the first 15) and the line editor
// TLdPanel. A line save or delete stores the invoice's line sums with it (GuardarLineaFactura,
// BorrarLineaFactura); "Suma detalles" turns red while the gross sum of the lines differs from the
// invoice total. An invoice never stored takes no lines.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TAcceptButton;
class TCancelButton;
class TCuentaGastoBox;
class TExitButton;
class TLabel;
class TNEdit;
class TQEdit;
class TQPageGrid;
class TQPopupMenu;
class TTipoIvaBox;

class TLcPanel : public TQGroupBox {
public:
    explicit TLcPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void ShowRecord(const LC_RECORD& factura);
    void SetDetailSum(int64_t suma);

    PV_RECORD Proveedor{};            // the supplier last shown
    std::array<TQEdit*, 4> Textos{};  // "Fecha / Hora", "Proveedor", "Concepto", "Forma de pago"
    TNEdit* Importe = nullptr;
    TNEdit* SumaDetalles = nullptr;

private:
    LC_RECORD factura_{};
    std::array<TLabel*, 6> labels_{};
    bool arranging_ = false;
};

class TLdPanel : public TQPanel, public TPendingEdits {
public:
    explicit TLdPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void ShowLine(const LD_RECORD& linea);
    void CalcLine();
    // Stores the edited line with the invoice's sums. 0 or the store's code (reported).
    [[nodiscard]] int AcceptClick();
    void CancelClick();
    bool Editing() const { return editing_; }
    // Its window left while editing asks whether to save.
    bool HasPendingEdits() const override { return editing_; }
    bool SavePendingEdits() override { return AcceptClick() == 0 && !editing_; }
    void DropPendingEdits() override { CancelClick(); }

    std::function<void(TObject*)> OnLineSaved;
    std::function<void(TObject*)> OnInvoiceChanged;
    LC_RECORD Factura{};
    int32_t FacturaRecNo = 0;
    LD_RECORD Linea{};

    TCuentaGastoBox* Cuenta = nullptr;
    TNEdit* Cantidad = nullptr;
    TNEdit* Precio = nullptr;
    TNEdit* Importe = nullptr;
    TTipoIvaBox* ClaseIva = nullptr;
    TNEdit* Iva = nullptr;
    TNEdit* Total = nullptr;
    TAcceptButton* Aceptar = nullptr;
    TCancelButton* Cancelar = nullptr;

private:
    void ShowFields();
    void SetEditing(bool editing);
    void NumberChanged(TObject* sender);
    void BoxChanged(TObject* sender);

    bool loading_ = false;
    bool editing_ = false;
    bool arranging_ = false;
    std::array<TLabel*, 7> labels_{};
};

class TLdScroll : public TQForm {
public:
    static constexpr int kFilas = 15;

    explicit TLdScroll(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The invoice read at record number `recno` and its lines.
    void SetLcRecord(const LC_RECORD& factura, int32_t recno);
    void FillGrid();
    void SumLines();
    void RowSelect(int row);
    void PopupClick(int command);

    std::function<void(TObject*)> OnChange;  // the invoice record changed (its sums)
    PV_RECORD PvRecord{};
    const LC_RECORD& Factura() const { return factura_; }
    const std::vector<LD_RECORD>& Lineas() const { return lineas_; }

    TLcPanel* Header = nullptr;
    TLdPanel* Editor = nullptr;
    TQPageGrid* Grid = nullptr;
    TQPopupMenu* Popup = nullptr;
    TExitButton* Salir = nullptr;

private:
    void ShowRow(int row);
    void LineSaved();
    void InvoiceChanged();

    LC_RECORD factura_{};
    int32_t recno_ = 0;
    std::vector<LD_RECORD> lineas_;
    bool arranging_ = false;
};
