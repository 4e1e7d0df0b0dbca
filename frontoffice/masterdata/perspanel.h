// TPersPanel: the stay of a booking (arrival, departure and nights, or one single date), its
// persons and free persons, and in debug mode the time of the record's last change. Every value
// is kept twice: the stored one (set by the setters or taken by Store) and the working one (what
// the editors show and the owner reads); Restore puts the stored values back. The setters raise
// no events; only the user's own edits raise OnChange and OnFechasChange.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TDEdit;
class TLabel;
class TNEdit;
class TQEdit;
class TUpDownDate;

// A departure typed before the arrival: refused, the stay stays as it was.
inline constexpr char kSalidaAntesDeLlegada[] = "La fecha de salida no puede ser anterior a la de llegada";

class TPersPanel : public TQPanel {
public:
    static constexpr int kModoEstancia = 1;
    static constexpr int kModoFecha = 2;
    static constexpr int kModoFechaGratis = 3;

    explicit TPersPanel(TComponent* owner);
    void SetupComponent() override;
    void Layout();
    void SetReadOnly(bool flag) override;

    void SetModo(int mode);  // before SetGratisPermitido
    int Modo() const { return modo_; }
    void SetLlegada(uint16_t date);
    void SetSalida(uint16_t date);
    void SetFecha(uint16_t date);
    void SetPersonas(int16_t count);
    void SetGratis(int16_t count);
    void SetGratisPermitido(bool flag);
    void SetGrupo(bool flag);
    void SetPersonasBloqueadas(bool flag);
    void SetFechasFijas(bool flag);
    void SetRequerido(bool flag);
    void SetUltimaModificacion(double stamp);
    void SetAnchoEtiquetas(int width);
    int GetAnchoEtiquetas() const { return anchoEtiquetas_; }
    // Non-zero keeps the arrival and departure edits read-only.
    void SetBloqueoFechas(int32_t value) { bloqueoFechas_ = value; }
    // Off: a stay without nights keeps its arrival equal to its departure.
    void SetFechasIndependientes(bool flag) { fechasIndependientes_ = flag; }

    void Store();
    void Restore();

    // Working values, read by the owner after every change.
    uint16_t Llegada() const { return llegada_; }
    uint16_t Salida() const { return salida_; }
    uint16_t Fecha() const { return fecha_; }
    int16_t Personas() const { return personas_; }
    int16_t Gratis() const { return gratis_; }
    int Noches() const { return static_cast<int>(salida_) - static_cast<int>(llegada_); }

    TDEdit* LlegadaEdit() const { return llegadaEdit_; }
    TDEdit* SalidaEdit() const { return salidaEdit_; }
    TUpDownDate* FechaEdit() const { return fechaEdit_; }
    TNEdit* PersonasEdit() const { return personasEdit_; }
    TNEdit* GratisEdit() const { return gratisEdit_; }
    TNEdit* NochesEdit() const { return nochesEdit_; }
    TQEdit* UltimaModificacionEdit() const { return ultModEdit_; }

    std::function<void(TObject*)> OnChange;
    std::function<void(TObject*)> OnFechasChange;

private:
    void FechaChange(TObject* sender);
    void PersonasChange();
    void ShowNoches();
    void SetDateEdit(TDEdit* edit, uint16_t date);
    void SetPersonasReadOnly(bool flag);
    void RaiseExit();

    bool requerido_ = false;
    bool gratisPermitido_ = false;
    bool grupo_ = false;
    bool fechasIndependientes_ = false;
    int32_t bloqueoFechas_ = 0;
    bool personasBloqueadas_ = false;
    bool fechasFijas_ = false;
    bool readOnly_ = false;
    uint16_t llegadaGuardada_ = 0, salidaGuardada_ = 0;
    int16_t personasGuardadas_ = 0, gratisGuardados_ = 0;
    uint16_t llegada_ = 0, salida_ = 0;
    int16_t personas_ = 0, gratis_ = 0;
    uint16_t fecha_ = 0;
    TLabel* labels_[7] = {};
    TDEdit* llegadaEdit_ = nullptr;
    TDEdit* salidaEdit_ = nullptr;
    TUpDownDate* fechaEdit_ = nullptr;
    TNEdit* personasEdit_ = nullptr;
    TNEdit* gratisEdit_ = nullptr;
    TNEdit* nochesEdit_ = nullptr;
    TQEdit* ultModEdit_ = nullptr;
    bool busy_ = false;
    bool inChange_ = false;
    int modo_ = kModoEstancia;
    int anchoEtiquetas_ = 0;
};
