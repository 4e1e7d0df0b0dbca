// TAgInternetForm: "Conexión internet", an agency's terms for bookings over the internet
// gateway (replicated table AGINET): the address of the web server that may book for it, the
// defaults its bookings get and the request fields it must send. Only a dotted IPv4 address is
// accepted: a host name would let a name server decide which peer may book. An empty address
// removes the agency's record.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TExitBar;
class TIntermediarioBox;
class TLabel;
class TModBevel;
class TNEdit;
class TPasarelaBox;
class TProcedenciaBox;
class TQCheckBox;
class TQEdit;
class TQGroupBox;
class TTarifaBox;
class TTarjetaBox;

inline constexpr char kDireccionNoValida[] =
    "La dirección IP tiene que ser de la forma n.n.n.n con números de 0 a 255 (no un nombre)";

// A dotted IPv4 address ("n.n.n.n", each 0..255 in at most three digits) in TCPIpNum's numbering;
// false for anything else, host names included (no name server is asked).
bool DireccionIpv4(std::string_view text, uint32_t& address);

class TAgInternetForm : public TQForm {
public:
    explicit TAgInternetForm(TComponent* owner);

    void SetupComponent() override;
    void Resize() override;

    void SetAgRecord(const AG_RECORD& ag);
    void ShowRecord();
    // False when the address was refused (a message was shown) or the table refused the write;
    // nothing was stored then and editing stays on.
    bool Save();
    // The agency's record as stored now shown, out of editing (also after a refused save).
    void CancelEdit();
    void FieldChange(TObject* sender);
    void SetEditing(bool editing);

    // The request fields the form shows (n of the request, 1-based) and their labels.
    static constexpr std::array<int, 11> kCampos{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13};
    static constexpr std::array<int, 4> kSiempre{1, 5, 6, 13};

    AG_RECORD Ag{};
    AgInetRecord Record{};  // the working record
    bool Editing = false;
    TAgBevel* AgBevel = nullptr;
    TQGroupBox* Datos = nullptr;
    TModBevel* Fields = nullptr;
    TQEdit* Direccion = nullptr;
    TNEdit* EstanciaMaxima = nullptr;
    TTarifaBox* Tarifa = nullptr;
    TProcedenciaBox* Procedencia = nullptr;
    TIntermediarioBox* Intermediario = nullptr;
    TQCheckBox* Prepago = nullptr;
    TNEdit* PrepagoPorcentaje = nullptr;
    TNEdit* PrepagoNoches = nullptr;
    TTarjetaBox* Tarjeta = nullptr;
    TPasarelaBox* Pasarela = nullptr;
    TNEdit* Minutos = nullptr;
    TQGroupBox* Obligatorios = nullptr;
    std::array<TLabel*, 11> CampoLabels{};
    std::array<TQCheckBox*, 11> Campos{};
    TExitBar* Bar = nullptr;

private:
    // Record := the agency's record as the table holds it now (an empty one when it has none).
    void LoadRecord();

    std::array<TControl*, 11> fields_{};
    std::array<int32_t, 11> kinds_{2, 3, 19, 19, 19, 19, 3, 3, 19, 19, 3};
    std::array<std::string, 11> captions_{
        "Dirección IP página web", "Máxima estancia", "Tarifa",   "Procedencia cliente", "Intermediario", "Prepago", "% prepago",
        "Noches prepago",          "Tarjeta",         "Pasarela", "Min. temporizador"};
    bool loading_ = false;
    bool layingOut_ = false;
};
