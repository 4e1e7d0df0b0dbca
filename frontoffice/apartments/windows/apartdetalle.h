// TApartDetalleForm ("Propietarios del apartamento"): the owners of one apartment, one row
// TApartDetallePanel per half-month period in two columns (first halves at the left). A row
// offers "~Borrar" and "~Asignar propietario" (a client chosen in "Localizar", where
// "~Introducir" makes a new one); every change is written when its command completes. A change
// refused (also as changed at another workstation) stays in its row and puts the form in editing:
// "Aceptar" writes it again, "Cancelar" shows the link as stored now. A read-only operator is
// offered neither command: the form only shows.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "frontoffice/apartments/propietarios.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TExitBar;
class TLabel;
class TNEdit;
class TQEdit;
class TQGroupBox;
class TQPopupMenu;
class TReScrollForm;

constexpr int32_t kCommandAsignarPropietario = 54;

class TApartDetallePanel : public TQPanel {
public:
    explicit TApartDetallePanel(TComponent* owner);
    void SetupComponent() override;  // popup menu, period label, number and name edits
    void Resize() override;          // side by side, one gap apart; the row fitted to them

    // Shows the image and keeps a reference to it (the form owns it); a pending change goes.
    void SetRecord(MP_RECORD& rec);
    // Writes the change from old to rec with the owners' flags (GrabarEnlace); rec comes back as
    // stored. Refused (a failure, or changed at another workstation): nothing stored, rec as given
    // and the change pending over old. Cut off by a lost server: rec as stored now, and said.
    // 0 or the failing result.
    int SaveLink(MP_RECORD& rec, const MP_RECORD& old);
    void PopupClick(TObject* sender);  // commands 2, 3 and 54
    bool Pending() const { return pendiente_.has_value(); }
    int Accept();   // the pending change written again; 0 when none
    void Cancel();  // the link as stored now instead of the pending change (unread: said, kept)

    std::function<void(TObject*)> OnChange;  // after a write: the pending change may differ

    // Widths of the period labels: the widest of the 24 period texts.
    static int PeriodLabelWidth();

    TReScrollForm* SearchForm = nullptr;  // while command 54 runs
    CL_RECORD ClRecord{};                 // the client shown
    MP_RECORD* Image = nullptr;           // not owned
    TLabel* PeriodoLabel = nullptr;
    TNEdit* NumeroEdit = nullptr;
    TQEdit* NombreEdit = nullptr;
    TQPopupMenu* Popup = nullptr;
    bool Filling = false;  // set while SetRecord fills the edits

private:
    void Show();
    void Change(int32_t propietario);  // the image's owner, written over the link read
    void Borrar();
    void AsignarPropietario();
    void NuevoCliente();

    int height_ = 0;
    std::optional<MP_RECORD> pendiente_;  // the link as read, while a refused change waits
};

class TApartDetalleForm : public TQForm {
public:
    explicit TApartDetalleForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Loads and shows the 24 periods of the apartment; the apartment already shown is not read again.
    void SetApartamento(int32_t numero);
    int32_t Apartamento() const { return apartamento_; }

    TQGroupBox* ApartamentoBox = nullptr;
    TQGroupBox* PropietariosBox = nullptr;
    TLabel* Titulo = nullptr;
    TPeriodosApartamento Images{};  // image i - 1: period i
    std::array<TApartDetallePanel*, kPeriodosAno> Rows{};
    TExitBar* ExitBar = nullptr;
    bool Busy = false;  // set while the form fills its rows

private:
    void AcceptClick();    // every pending change written again
    void CancelClick();    // every pending row shown as stored now
    void FollowPending();  // editing while a row holds a pending change

    int32_t apartamento_ = 0;
    bool resizing_ = false;
};
