// TNewResForm: the dialog "Nueva redodid": who a new booking is for (identification panel), its
// stay (stay panel) and twelve option rows. Accept checks the agency's allotment and the length of
// the stay, identifies the operator when the hotel requires it, builds the header, saves it under a
// new locator and pre-assigns the rooms chosen on the room page, all in one write group. After a
// future arrival the dialog clears for the next booking ("Serie" keeps every field).
// TNewRes runs it: the class made by the name "TNewRes" through the class registry.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/booking/newres.h"
#include "frontoffice/booking/newresdatos.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/tobject.h"

class TAgCupoDisponible;
class TBasePanel;
class TControl;
class TExitBar;
class TIdentPanel;
class TLabel;
class TNEdit;
class TPartGrupoBox;
class TQButton;
class TQCheckBox;
class TQEdit;
class TQGroupBox;
class TQPanel;
class TRedodid;
class TRoomAssignPage;
class TTarifaBox;
class TTemporadaBox;

// Result codes of the dialog's acceptance.
constexpr int kNuevaHabitacionOcupada = kHabitacionTomada;  // 9717: a chosen room was taken meanwhile
constexpr int kNuevaSinCupo = 9718;                         // "No hay cupo" or the short-allotment question answered "No"
constexpr int kNuevaEstanciaLarga = 9719;                   // the long-stay question answered "No"
constexpr int kNuevaSinOperador = 9720;                     // no operator identified under "Operador obligatorio"
constexpr int kNuevaIncompleta = 9721;                      // something is missing (Falta(), shown)
constexpr int kNuevaDniNoValido = 9725;                     // the D.N.I. typed fails its check (said)

constexpr int kNuevaFilas = 12;
constexpr int kNuevaMaxNoches = 15;  // a longer stay is asked about

class TNewResForm : public TQForm {
public:
    // The option rows, 1-based as the dialog numbers them.
    enum Fila {
        kTipoTarifa = 1,
        kTarifa,
        kTemporada,
        kCupo,
        kBono,
        kLocAgencia,
        kPrepago,
        kImportePrepago,
        kObsRecepcion,
        kObsCocina,
        kObsGobernanta,
        kSerie
    };

    explicit TNewResForm(TComponent* owner);
    ~TNewResForm() override;
    void SetupComponent() override;
    void Resize() override;

    void SetTipo(int32_t tipo) { tipo_ = tipo; }
    void SetRedodid(TRedodid& redodid);
    void SetLlegada(uint16_t fecha);
    void SetSalida(uint16_t fecha);  // a departure shown first, after SetLlegada
    void SetHabitacion(int32_t habitacion) { habitacion_ = habitacion; }
    int32_t Habitacion() const { return habitacion_; }
    void SetCerrarAlGuardar(bool flag) { cerrarAlGuardar_ = flag; }
    bool CerrarAlGuardar() const { return cerrarAlGuardar_; }
    void SetAgRecord(const AG_RECORD& ag);
    void SetClRecord(const CL_RECORD& cl);
    const CL_RECORD& GetClRecord() const { return clRecord_; }
    std::function<void(TNewResForm*)> OnRedodidNueva;
    // The operator identification; the controls' form by default (tests replace it).
    std::function<int32_t()> IdentificarOperadorFn;

    // The handlers.
    void AceptarClick();
    void CancelarClick();
    void DatosChange(TObject* sender);
    void IdentChange();
    void ClienteChange();
    void AgenciaChange();
    void EmpresaChange();
    void BoxChange();
    void HabitacionesClick();
    void SalirHabitacionesClick();
    void VisualizarClick();

    void CheckAceptar();
    // Why "Aceptar" is not offered yet ("" when it is), as the line beside it says.
    std::string Falta() const;
    void BuildEgRecord();
    [[nodiscard]] bool CheckCupo();
    void Clear();
    void ClearEstancia();
    void SetEditing(bool editing);

    // What the controls hold, as the header is built from it.
    TNewResDatos Datos() const { return datos_; }
    int32_t UltimoLocalizador() const { return ultimo_; }
    int32_t Guardadas() const { return guardadas_; }
    int LastResult() const { return lastResult_; }
    bool RoomPageShown() const { return pageShown_; }
    TRoomAssignPage* RoomPage() const { return page_; }
    TControl* RowControl(int fila) const { return filas_[static_cast<size_t>(fila - 1)]; }
    TLabel* RowLabel(int fila) const { return etiquetas_[static_cast<size_t>(fila - 1)]; }

    TExitBar* ExitBar = nullptr;
    TQGroupBox* Grupo1 = nullptr;
    TQGroupBox* Grupo2 = nullptr;
    TIdentPanel* Ident = nullptr;
    TBasePanel* Base = nullptr;
    TQPanel* Filas = nullptr;
    TQButton* HabitacionesButton = nullptr;  // option "Pre-asignación"
    TQButton* VisualizarButton = nullptr;
    TLabel* UltimoLabel = nullptr;
    TLabel* FaltaLabel = nullptr;  // on the exit bar: what "Aceptar" still waits for
    TQEdit* UltimoEdit = nullptr;
    TAgCupoDisponible* Cupos = nullptr;  // option "Usar cupos"
    TQPanel* PageHolder = nullptr;       // the room page's holder, from its first use
    TQButton* SalirPageButton = nullptr;
    TPartGrupoBox* TipoTarifa = nullptr;
    TTarifaBox* Tarifa = nullptr;
    TTemporadaBox* Temporada = nullptr;
    TQCheckBox* Cupo = nullptr;
    TQEdit* Bono = nullptr;
    TQEdit* LocAgencia = nullptr;
    TQCheckBox* Prepago = nullptr;
    TNEdit* ImportePrepago = nullptr;
    TQEdit* ObsRecepcion = nullptr;
    TQEdit* ObsCocina = nullptr;
    TQEdit* ObsGobernanta = nullptr;
    TQCheckBox* Serie = nullptr;

private:
    void BuildFilas();
    void LayoutFilas();
    void ShowFila(int fila, bool shown);
    void StoreRedodidBase();
    void AgenciaRecord(int16_t numero);
    void ShowSerie();
    void PlaceCupos(bool abajo);
    bool MakeRoomPage();
    // The save and the pre-assignment of the chosen rooms, one write group; false: nothing stays
    // (a room taken meanwhile is named), or a lost server cut it off (said; the next accept first
    // looks for the booking it wrote). `aviso`: what to say once the window shows the result.
    bool Guardar(std::string& aviso);
    // After a cut save: the booking it wrote stored (loaded into the booking object, true) or not;
    // false with `leida` false when it could not be looked for (said).
    bool AltaYaGrabada(bool& leida);
    void ShowMain(bool shown);

    TRedodid* redodid_ = nullptr;
    TNewResDatos datos_;
    AG_RECORD agRecord_{};
    CL_RECORD clRecord_{};
    int32_t tipo_ = 0;
    int32_t habitacion_ = 0;
    bool cerrarAlGuardar_ = false;
    uint16_t llegadaPreset_ = 0;
    int16_t agenciaDefecto_ = 0;
    int32_t clienteDefecto_ = 0, empresaDefecto_ = 0;
    bool prepagoDefecto_ = false;
    int32_t personasVistas_ = 0;
    int32_t guardadas_ = 0;
    int32_t ultimo_ = 0;
    int lastResult_ = 0;
    bool altaIncierta_ = false;  // the last save was cut off: whether it was stored is not known
    bool ocupado_ = false;
    bool layingOut_ = false;
    bool pageShown_ = false;
    std::array<TControl*, kNuevaFilas> filas_{};
    std::array<TLabel*, kNuevaFilas> etiquetas_{};
    std::array<bool, kNuevaFilas> construida_{};  // its option on
    std::array<bool, kNuevaFilas> mostrada_{};
    std::unique_ptr<TObject> pageObject_;
    TRoomAssignPage* page_ = nullptr;
    TControl* pageControl_ = nullptr;
};

// The parameter object the screens run the dialog through (registered as "TNewRes").
class TNewRes : public TObject, public TNewResDialog {
public:
    void Execute(TNewResParams& params) override;
    // The dialog while it runs.
    TNewResForm* Form = nullptr;
};
