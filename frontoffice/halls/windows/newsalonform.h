// salones::TNewSalonForm: a new banquet or meeting-hall booking: who books (agency, client,
// company) and, in salones::TControlPanel, the name, persons, first and last day and three remark
// lines. Accept builds the header, one day record per day of the stay, saves the booking and
// opens it in the hall booking window; a save that fails leaves the form open as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TDEdit;
class TExitBar;
class TIdentPanel;
class TLabel;
class TNEdit;
class TQEdit;

namespace salones {

class TSalonRedodid;
class TSalonResForm;

class TControlPanel : public TQPanel {
public:
    explicit TControlPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetFecha(uint16_t fecha);
    uint16_t GetFechaDesde() const;
    uint16_t GetFechaHasta() const;
    std::string GetNombre() const;
    std::string GetObservaciones(int n) const;  // 1..3
    int32_t GetPersonas() const;

    TQEdit* Nombre = nullptr;
    TNEdit* Personas = nullptr;
    TDEdit* Desde = nullptr;
    TDEdit* Hasta = nullptr;
    TQEdit* Observaciones[3] = {};
    std::function<void(TObject*)> OnChange;

private:
    void Change(TObject* sender);

    TLabel* labels_[7] = {};
    bool changing_ = false;
};

class TNewSalonForm : public TQForm, public TNewSalonWindow {
public:
    explicit TNewSalonForm(TComponent* owner);
    ~TNewSalonForm() override;
    void SetupComponent() override;
    void Resize() override;

    void SetFecha(uint16_t fecha) override;
    void SetAgencia(int16_t agencia);
    void SetEditing(bool editing);
    void UpdateAccept();
    std::string Falta() const;  // what the booking still lacks: agency, client, dates; empty: nothing
    void BuildEgRecord();

    void AgenciaChange();
    void ClienteChange();
    void EmpresaChange();
    void IdentExit();
    void DatosChange();
    // 0 when the booking was saved (and its window shown); otherwise nothing was saved.
    int AcceptClick();
    void CancelClick();

    TSalonRedodid& SalonRedodid() const { return *redodid_; }
    const std::string& Titular() const { return nombre_; }

    TSalonResForm* SalonRes() const { return salonRes_.get(); }  // after a saved accept
    TExitBar* ExitBar = nullptr;
    TIdentPanel* Ident = nullptr;
    TControlPanel* Control = nullptr;

private:
    // The booking stored (saved now, or found stored by the check after a cut save): its window.
    void Mostrar();

    std::unique_ptr<TSalonRedodid> redodid_;
    std::unique_ptr<TSalonResForm> salonRes_;  // freed before the booking it shows
    TAltaIncierta alta_{"ENGRUPO"};            // a save cut off: looked for before the next
    bool layingOut_ = false;
    bool settingAgency_ = false;
    TQGroupBox* grupoIdent_ = nullptr;
    TQGroupBox* grupoControl_ = nullptr;
    std::string nombre_;
    uint16_t llegada_ = 0, salida_ = 0;
    std::string dni_;
    int16_t agencia_ = 0;
    int32_t cliente_ = 0;
    CL_RECORD clRecord_{};
    int32_t empresa_ = 0;
};

}  // namespace salones
