// TEgPanel: the General page of the booking detail: the 29 header fields (name, document,
// voucher, nationality, tariff, discount, prepayment, cash or credit, season, allotment, remarks,
// release, linen and cleaning, VIP, no-show, full credit, the last change and the creation), each
// shown only while its visibility flag is set, and the principal room of a stay in progress.
// ShowEgRecord, ApplyEgRecord and FillHabitacionBox are the window's operations on this page.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TDEdit;
class TDescPanel;
class TLabel;
class TNacionComunidad;
class TNEdit;
class TPartGrupoBox;
class TQCheckBox;
class TQComboBox;
class TQEdit;
class TRedodid;
class TResHeader;
class TServPanel;
class TTarifaBox;
class TTarjetaPanel;
class TTemporadaBox;

class TEgPanel : public TQPanel {
public:
    static constexpr int kCampos = 29;
    // Field numbers 1..29, in the order of the page.
    enum Campo {
        kNombre = 1,
        kDni,
        kBono,
        kLocAgencia,
        kNacionalidad,
        kConfirmacion,
        kTipoTarifa,
        kDescuento,
        kHabitacion,
        kPrepagoSolicitado,
        kImportePrepago,
        kFechaPrepago,
        kContadoCredito,
        kTemporada,
        kCupo,
        kObsRecepcion,
        kObsCocina,
        kObsGobernanta,
        kUltimaModificacion,
        kCreacion,
        kFechaRelease,
        kExtrasPrincipal,
        kTarifa,
        kCambioSabanas,
        kCambioToallas,
        kFrecuenciaLimpieza,
        kVip,
        kNoShow,
        kFullCredit,
    };

    explicit TEgPanel(TComponent* owner);
    void SetupComponent() override;
    // Two columns (fields 1..15 and 16..29) of the visible fields, label then control.
    void Resize() override;
    // A read-only operator gets a read-only page and nothing else happens. Otherwise the flag (a
    // closed period) makes "Descuento" read-only and disables "Temporada" and "Tarifa";
    // "Prepago solicitado" is enabled while the prepayment is 0, "Cont. / Cred." unless CashLock.
    void SetReadOnly(bool flag) override;

    // The edits' change handler: a prepayment typed while its date is empty dates it today.
    void EditChange(TObject* sender);
    // The other controls' change handler: "Crédito" enables "Full credit", "Contado" unchecks
    // and disables it.
    void BoxChange(TObject* sender);

    // Visibility flag of a field; takes effect at the next Resize.
    bool CampoVisible(int campo) const { return visibles_.at(static_cast<std::size_t>(campo)); }
    void SetCampoVisible(int campo, bool flag) { visibles_.at(static_cast<std::size_t>(campo)) = flag; }

    TLabel* Label(int campo) const { return labels_.at(static_cast<std::size_t>(campo)); }
    TControl* Control(int campo) const { return controls_.at(static_cast<std::size_t>(campo)); }
    // The field's control by its kind (null for a field of another kind).
    TQEdit* Edit(int campo) const;
    TNEdit* NumEdit(int campo) const;
    TDEdit* DateEdit(int campo) const;
    TQCheckBox* Check(int campo) const;
    TQComboBox* Combo(int campo) const;
    TNacionComunidad* Nacion() const;
    TPartGrupoBox* TipoTarifa() const;
    TTemporadaBox* Temporada() const;
    TTarifaBox* Tarifa() const;

    // Set by the window when the agency is of the house or pays cash only.
    bool CashLock = false;
    // Set while the window fills the page: the change handlers report nothing.
    bool Busy = false;
    std::function<void(TObject*)> OnChange;

private:
    void CreateField(int campo);

    std::array<bool, kCampos + 1> visibles_{};
    std::array<TLabel*, kCampos + 1> labels_{};
    std::array<TControl*, kCampos + 1> controls_{};
    bool layingOut_ = false;
};

// The window's other pages that the General page's accept touches; null for a page the window
// does not show.
struct TEgPaginas {
    TDescPanel* PaqDesc = nullptr;     // takes the tariff kind again
    TControl* Habitaciones = nullptr;  // the rooms page: enabled while "No show" is unchecked
    TTarjetaPanel* Tarjeta = nullptr;  // the card data
    TServPanel* Servicios = nullptr;   // the Base page's board: "Servicios incluidos"
    TResHeader* Cabecera = nullptr;    // the header strip, shown again
};

// Fills the page from the booking's working header; cupoDisponible is the window's
// allotment-available flag (field "Cupo" shown).
void ShowEgRecord(TEgPanel& panel, TRedodid& redodid, bool cupoDisponible);
// Takes the page back into the booking's working header (and the principal room of its days
// from the business date on). A read-only operator's page takes nothing back.
void ApplyEgRecord(TEgPanel& panel, TRedodid& redodid, const TEgPaginas& paginas);
// The rooms of the live rack holding the booking, during a stay in progress, with an empty first
// item; the principal room of the business date chosen.
void FillHabitacionBox(TEgPanel& panel, TRedodid& redodid);
