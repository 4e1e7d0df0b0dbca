// TAskFactura: the dialog "Facturar" that the reception fills in before a booking's invoice is
// computed: the invoice kind (cash, credit, pro forma, a prepayment invoice or its credit note),
// the room, the voucher, the payment form with the cash part of a card payment, accumulated or
// partial invoicing, screen, fax or PDF, the layout and copies, the restaurant invoice, the card
// terminal and the holder. It writes nothing: the caller takes the results in OnAceptar.
// RegisterAskFactura puts it behind the booking model's TAskFacturaDialog.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/windows/qform.h"

class TCheckBox;
class TFactDocuBox;
class TLabel;
class TNEdit;
class TQButton;
class TQComboBox;
class TQEdit;
class TQGroupBox;
class TResHeader;
class TTarjetaBox;

class TAskFactura : public TQForm {
public:
    // The 17 rows, in their order from the top.
    enum Fila {
        kPrepago,
        kAbono,
        kTipo,
        kHabitacion,
        kBono,
        kFormaPago,
        kEfectivo,
        kAcumulada,
        kParcial,
        kPantalla,
        kFax,
        kPdf,
        kDocumento,
        kCopias,
        kRestaurante,
        kDatafono,
        kTitular,
        kFilas
    };
    struct TFila {
        TLabel* Label = nullptr;
        TControl* Control = nullptr;
        bool Beside = false;  // stands on the row above, right of its control
        bool Shown = true;
    };

    explicit TAskFactura(TComponent* owner);
    void SetupComponent() override;
    // Labels in one column as wide as the widest, each control one gap right of its label, hidden
    // rows taking no place; the buttons below the rows, the header strip above the group.
    void Resize() override;

    void SetOrigen(char origen);  // 'F' lists and day detail, 'R' rack or room extras, 'S' hall
    void SetAgencia(const AG_RECORD& agencia);
    void SetRedodid(const EG_RECORD& cabecera);
    void SetFacturaParcial(bool flag);  // set: "Factura parcial" ticked and fixed
    bool UsarDatafono() const;

    // The rows' rules evaluated again, then the layout.
    void Actualizar();
    // The accept ("Facturar") and cancel buttons.
    void Aceptar(TObject* sender);
    void Cancelar(TObject* sender);
    // A row's control shows (its rule held at the last refresh).
    bool FilaVisible(Fila fila) const { return Filas[fila].Shown; }

    // Inputs.
    char Origen = 'F';
    AG_RECORD Agencia{};
    EG_RECORD Cabecera{};
    int32_t HabitacionDefecto = 0;
    int32_t HabitacionFija = 0;  // 0: none
    uint8_t AbonosPermitidos = 0;
    uint8_t PrepagoForzado = 0;
    uint8_t FacturaParcialFija = 0;
    std::function<void(TObject*)> OnAceptar, OnCancelar;

    // Results, valid in OnAceptar.
    int32_t Operador = 0;
    std::string Bono;
    int32_t Habitacion = 0;
    char TipoFactura = '0';
    int32_t Tarjeta = 0;  // payment form code, 0 cash
    int32_t Efectivo = 0;
    bool Acumulada = false;
    bool Parcial = false;
    bool Restaurante = false;
    char Titular = 'C';
    bool Pantalla = false;
    bool Fax = false;
    bool Pdf = false;
    int32_t Copias = 0;
    int32_t Documento = 0;

    std::array<TFila, kFilas> Filas{};
    TResHeader* Header = nullptr;
    TQGroupBox* Group = nullptr;
    TCheckBox* PrepagoBox = nullptr;
    TCheckBox* AbonoBox = nullptr;
    TQComboBox* TipoBox = nullptr;
    TQComboBox* HabitacionBox = nullptr;
    TQEdit* BonoEdit = nullptr;
    TTarjetaBox* FormaPagoBox = nullptr;
    TNEdit* EfectivoEdit = nullptr;
    TCheckBox* AcumuladaBox = nullptr;
    TCheckBox* ParcialBox = nullptr;
    TCheckBox* PantallaBox = nullptr;
    TCheckBox* FaxBox = nullptr;
    TCheckBox* PdfBox = nullptr;
    TFactDocuBox* DocumentoBox = nullptr;
    TNEdit* CopiasEdit = nullptr;
    TCheckBox* RestauranteBox = nullptr;
    TCheckBox* DatafonoBox = nullptr;
    TQComboBox* TitularBox = nullptr;
    TQButton* AcceptButton = nullptr;
    TQButton* CancelButton = nullptr;
    std::vector<char> Letras;      // the kind letter of each item of TipoBox
    std::vector<int32_t> Numeros;  // the room of each item of HabitacionBox

private:
    bool Empezada() const;  // the stay has begun or the prepayment box is ticked
    char LetraElegida() const;
    void LlenarTipos();
    void LlenarHabitaciones();
    void TipoCambiado();
    void DocumentoCambiado();
    void FormaPagoCambiada();
    void MostrarDocumento(int32_t codigo);
    bool arranging_ = false;
    bool tipoCambiando_ = false;
};

// Copies of a FACTDEF layout: the third byte of its last element of kind 'K'; `copias` when the
// layout has no such element or no record.
int32_t CopiasDeFormato(int32_t formato, int32_t copias);

class TAskFacturaDialog;
// TAskFactura seen as the booking model's invoice-options dialog; RegisterAskFactura makes it the
// model's factory (main() calls it).
std::unique_ptr<TAskFacturaDialog> NewAskFacturaDialog();
void RegisterAskFactura();
