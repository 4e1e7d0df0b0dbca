// TApartDetalleForm ("Propietarios del apartamento"): the owners of one apartment, one row
// TApartDetallePanel per half-month period in two columns (first halves at the left). A row
// offers "~Borrar" and "~Asignar propietario" (a client chosen in "Localizar", where
// "~Introducir" makes a new one); every change is written when its command completes. A
// read-only operator is offered neither: the form only shows.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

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

    // Shows the image and keeps a reference to it (the form owns it).
    void SetRecord(MP_RECORD& rec);
    // Writes the change from old to rec with the owners' flags (GrabarEnlace); rec comes back as
    // stored, also after a failure or another workstation's change. 0 or the failing result.
    int SaveLink(MP_RECORD& rec, const MP_RECORD& old);
    void PopupClick(TObject* sender);  // commands 2, 3 and 54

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
    void Borrar();
    void AsignarPropietario();
    void NuevoCliente();

    int height_ = 0;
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
    int32_t apartamento_ = 0;
    bool resizing_ = false;
};
