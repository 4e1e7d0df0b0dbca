// salones::TSalonResForm: the window of a hall booking, one tab each for the agency and client,
// the general data, the halls of a day ("Detalle"), the charges per hall of a day ("Cargos"), the
// extras, the notes and the invoices. Any change on a tab locks the others until accept (the tab
// stored into the booking and saved) or cancel (the tab shows the booking again). The booking
// shown is not owned.
#pragma once
#include <cstdint>
#include <memory>

#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/foundation/windows/qform.h"

class TExitButton;
class TAcceptButton;
class TCancelButton;
class TExtraPanel;
class TFactPanel;
class TIdentPanel;
class TMemoPanel;
class TResHeader;
class TTabbedNotebook;

namespace salones {

class TDiaExtraPanel;
class TDiaPanel;
class TEgPanel;
class TSalonDia;
class TSalonRedodid;
class TSalonRedodidObject;

class TSalonResForm : public TQForm, public TSalonResWindow, public TPendingEdits {
public:
    enum Pagina { kAgencia, kGeneral, kDetalle, kCargos, kExtras, kObservaciones, kFacturas };
    // AcceptClick wrote nothing: no operator under "Operador obligatorio", or an invoice of the
    // booking is being printed.
    static constexpr int kNoGuardado = -1;

    explicit TSalonResForm(TComponent* owner);
    ~TSalonResForm() override;
    void SetupComponent() override;
    void Resize() override;

    // The registered booking of the openers (TSalonRedodidObject).
    void SetSalonRedodid(TSalonRedodidModel& redodid) override;
    void SetSalonRedodid(TSalonRedodid* redodid);
    // A booking the form keeps alive until it closes (the invoice windows' opening).
    void Keep(std::shared_ptr<TSalonRedodidObject> redodid);
    TSalonRedodid* SalonRedodid() const { return redodid_; }

    void TabChange();
    // Stores the tab shown and saves the booking: 0, or what refused it (the form stays editing).
    int AcceptClick();
    // The tab's edits dropped: the booking as stored now is shown.
    void CancelClick();
    void DatosChange();
    void FechaChange(TObject* sender);
    void SetEditing(bool editing);
    bool Editing() const { return editing_; }
    // Left by its close box or Escape while editing: asked whether to save.
    bool HasPendingEdits() const override;
    bool SavePendingEdits() override;
    void DropPendingEdits() override { CancelClick(); }

    TExtraPanel* Extras = nullptr;
    TDiaExtraPanel* Cargos = nullptr;  // created when its tab is first shown
    TDiaPanel* Detalle = nullptr;
    TIdentPanel* Ident = nullptr;
    TMemoPanel* Notas = nullptr;     // created when its tab is first shown
    TFactPanel* Facturas = nullptr;  // created when its tab is first shown
    TEgPanel* General = nullptr;
    TResHeader* Cabecera = nullptr;
    TExitButton* ExitButton = nullptr;
    TAcceptButton* AcceptButton = nullptr;
    TCancelButton* CancelButton = nullptr;
    TTabbedNotebook* Tabs = nullptr;

private:
    void ShowRedodid();
    // A read-only operator: every tab read-only.
    void ApplyReadOnly();
    int Guardar(int pagina);
    // The booking read again as stored now and its header shown; false when the read failed (said).
    bool Releer();

    std::unique_ptr<TSalonDia> dia_;
    TSalonRedodid* redodid_ = nullptr;
    std::shared_ptr<TSalonRedodidObject> propio_;
    bool editing_ = false;
    bool layingOut_ = false;
};

}  // namespace salones
