// TIrForm: the read-only window "Detalle redodid de internet" of one internet booking request: who
// asked, the stay and the rooms per room type (one row per HATIPO record, in table order), the
// payment data and the gateway's answer.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/intres.h"
#include "frontoffice/foundation/windows/qform.h"

class TControl;
class TDEdit;
class TExitButton;
class TLabel;
class TNEdit;
class TQCheckBox;
class TQEdit;
class TQGroupBox;

class TIrForm : public TQForm {
public:
    static constexpr int kTipos = 10;

    explicit TIrForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetIrRecord(const IR_RECORD& ir);  // keeps a copy and fills every row
    const IR_RECORD& IrRecord() const { return ir_; }

    // The room-type codes of the shown rows, HATIPO order (row i: TipoLabels[i], TipoEdits[i]).
    const std::vector<int32_t>& Tipos() const { return tipos_; }

    std::array<TQGroupBox*, 4> Grupos{};  // "Datos generales", "Habitaciones", "Datos cobro", "Resultado"
    TQEdit* FechaSolicitud = nullptr;
    TQEdit* HoraSolicitud = nullptr;
    TQEdit* Apellido1 = nullptr;
    TQEdit* Apellido2 = nullptr;
    TQEdit* Nombre = nullptr;
    TQEdit* Dni = nullptr;
    TDEdit* Entrada = nullptr;
    TDEdit* Salida = nullptr;
    TQEdit* Telefono = nullptr;
    TQEdit* Fax = nullptr;
    TQEdit* Regimen = nullptr;
    TQEdit* Comida = nullptr;
    TQEdit* EMail = nullptr;
    TQEdit* Observaciones = nullptr;
    TNEdit* Personas = nullptr;
    TNEdit* Ninos = nullptr;
    TQCheckBox* ProForma = nullptr;
    std::array<TLabel*, kTipos> TipoLabels{};
    std::array<TNEdit*, kTipos> TipoEdits{};
    TQEdit* Autorizacion = nullptr;
    TQEdit* Transaccion = nullptr;
    TQEdit* Factura = nullptr;
    TQEdit* Resultado = nullptr;
    TNEdit* Localizador = nullptr;
    TNEdit* Base = nullptr;
    TNEdit* Iva = nullptr;
    TNEdit* Total = nullptr;
    TNEdit* Prepago = nullptr;
    TExitButton* Salir = nullptr;

private:
    struct Row {
        TLabel* label;
        TControl* control;
    };
    TQEdit* AddEdit(int grupo, const char* titulo, int ancho);
    TNEdit* AddNumber(int grupo, const char* titulo, char tipo, const char* picture);
    void AddRow(int grupo, const char* titulo, TControl* control);
    void ShowTiposHabitacion();

    std::array<std::vector<Row>, 4> rows_;
    std::vector<int32_t> tipos_;
    IR_RECORD ir_{};
    bool arranging_ = false;
};
