/*
 * Shows and edits a single breakdown, keeping the last stored record, its number and its text as
 * members beside the controls. Fill copies these into the controls under a flag that keeps its own
 * changes from counting as edits; a change by the user swaps the exit button for accept and
 * cancel. Accepting builds a new record from the stored one plus the controls, and the members
 * follow only after the write succeeds. Cancelling reads the record again, so the next save starts
 * from its current stamp.
 */
#include "frontoffice/stay/mantpanel.h"

#include <algorithm>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/horaresolucion.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/ubicgroup.h"
#include "frontoffice/stay/mantenpanel.h"
#include "platform/classlib/stdctrls.h"

namespace {

// The order is shared with the controls and widths arrays in Resize, which are indexed alongside
// it; index 2 is the taller room or location group.
constexpr std::array<const char*, 7> kCaptionsMantpanel = {"Fecha",    "Hora",    "Hab / Ubic", "Descripción",
                                                           "Operador", "Técnico", "Solución"};

}  // namespace

TMantPanel::TMantPanel(TComponent* owner) : TQPanel(owner), IdentificarOperadorFn([] { return IdentificarOperador(); }) {}

void TMantPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    for (std::size_t i = 0; i < kCaptionsMantpanel.size(); ++i) {
        Captions[i] = Create<TLabel>(this);
        Captions[i]->SetParent(this);
        Captions[i]->SetCaption(kCaptionsMantpanel[i]);
    }
    Fecha = Create<TDEdit>(this);
    Hora = Create<TQEdit>(this);
    HabUbic = Create<TUbicGroup>(this);
    Descripcion = Create<TQEdit>(this);
    Operador = Create<TQEdit>(this);
    Tecnico = Create<TTecnicoBox>(this);
    Solucion = Create<TQEdit>(this);
    Memo = Create<TMemoPanel>(this);
    for (TControl* c : std::initializer_list<TControl*>{Fecha, Hora, HabUbic, Descripcion, Operador, Tecnico, Solucion, Memo})
        c->SetParent(this);
    // These four are filled by the panel itself: date and time on creation, the operator on
    // saving, the solution from the list's commands.
    Fecha->SetReadOnly(true);
    Hora->SetReadOnly(true);
    Operador->SetReadOnly(true);
    Solucion->SetReadOnly(true);
    Descripcion->SetMaxLength(40);
    Descripcion->OnChange = [this](TObject*) { Changed(); };
    HabUbic->OnChange = [this](TObject*) { Changed(); };
    Tecnico->OnChange = [this](TObject*) { Changed(); };
    // The text has its own flag, so that Aceptar can leave an untouched memo out of the write.
    Memo->OnChange = [this](TObject*) {
        if (filling_) return;
        memoChanged_ = true;
        Changed();
    };
    SalirButton = Create<TQButton>(this);
    SalirButton->SetParent(this);
    SalirButton->SetCaption("Salir");
    SalirButton->OnClick = [this](TObject*) {
        if (OnClose) OnClose();
    };
    AcceptButton = Create<TAcceptButton>(this);
    AcceptButton->SetParent(this);
    AcceptButton->OnClick = [this](TObject*) { (void)Aceptar(); };
    CancelButton = Create<TCancelButton>(this);
    CancelButton->SetParent(this);
    CancelButton->OnClick = [this](TObject*) { Cancelar(); };
    SetEditing(false);
}

void TMantPanel::ShowAveria(int32_t recNo, const MT_RECORD& mt)
{
    recNo_ = recNo;
    mt_ = mt;
    // Needs mt_ and recNo_ to be set already. A new breakdown has memo number 0 and gets an empty
    // block without a read.
    memo_ = LeerMemoAveria(mt_, recNo_);
    SetEditing(false);
    Fill();
}

void TMantPanel::Fill()
{
    filling_ = true;
    // The defaults go into a copy only. mt_ keeps its zeros, so a new breakdown shown at 10:00 and
    // accepted at 10:07 is stored with 10:07.
    MT_RECORD shown = mt_;
    if (shown.Fecha == 0) shown.Fecha = BusinessDate();
    if (shown.Hora == 0) shown.Hora = TimeOfDay();
    Fecha->SetDate(shown.Fecha);
    Hora->SetText(TimeStr(shown.Hora).substr(0, 5));
    HabUbic->SetHabitacion(shown.Habitacion);
    HabUbic->SetUbicacion(shown.Ubicacion);
    Descripcion->SetText(shown.Descripcion.Text());
    Operador->SetText(GetNombreOperador(shown.Operador));
    Tecnico->SetCode(shown.Tecnico);
    Solucion->SetText(shown.FechaResolucion == 0
                          ? std::string()
                          : ShowDate(shown.FechaResolucion) + " " + HoraResolucionText(shown.HoraResolucion));
    Memo->SetMemo(memo_);
    memoChanged_ = false;
    const bool soloLectura = IsSoloLectura();
    Descripcion->SetReadOnly(soloLectura);
    HabUbic->SetReadOnly(soloLectura);
    Tecnico->SetReadOnly(soloLectura);
    filling_ = false;
}

void TMantPanel::Changed()
{
    if (!filling_) SetEditing(true);
}

void TMantPanel::SetEditing(bool editing)
{
    editing_ = editing;
    // The flag can change before the buttons exist; SetupComponent sets their visibility at its
    // end.
    if (!SalirButton) return;
    SalirButton->SetVisible(!editing);
    AcceptButton->SetVisible(editing);
    CancelButton->SetVisible(editing);
}

int TMantPanel::Aceptar()
{
    if (!editing_) return 0;
    const int32_t operador = IdentificarOperadorFn ? IdentificarOperadorFn() : 0;
    if (OptOperadorObligatorio() && operador <= 0) {
        BeepMessage(kNoHayOperador);
        Fill();  // nothing is written; the stored fields again
        // Editing stays on, so SavePendingEdits, which also tests editing_, does not take this 0
        // for a completed save.
        return 0;
    }
    MT_RECORD mt = mt_;
    if (mt.Fecha == 0) mt.Fecha = BusinessDate();
    if (mt.Hora == 0) mt.Hora = TimeOfDay();
    mt.Descripcion.SetTextCut(Descripcion->Text());
    mt.Tecnico = Tecnico->GetCode();
    mt.Operador = operador;
    // Derived from the resolution date, as in SolucionarAveria and ReabrirAveria, so that the
    // pending lists agree with it.
    mt.Pendiente = mt.FechaResolucion == 0 ? 1 : 0;
    mt.Habitacion = HabUbic->GetHabitacion();
    // A breakdown has a room or a location, not both, and the room wins: with room 204 chosen the
    // location is stored as 0.
    mt.Ubicacion = mt.Habitacion != 0 ? 0 : HabUbic->GetUbicacion();
    // GrabarAveria may alter its arguments before it fails, so it gets local copies and the
    // members still describe the stored record.
    int32_t recNo = recNo_;
    TMemoBlock memo;
    if (memoChanged_) memo = Memo->GetMemo();
    if (const int rc = GrabarAveria(mt, recNo, memoChanged_ ? &memo : nullptr); rc != 0) return rc;  // stays editing
    recNo_ = recNo;
    // Takes over the new stamp and memo number; without them a second save of a new breakdown
    // would add it again.
    mt_ = mt;
    if (memoChanged_) memo_ = memo;
    SetEditing(false);
    Fill();
    return 0;
}

void TMantPanel::Cancelar()
{
    // A stored breakdown as it is stored now (also after a save refused as changed at another
    // workstation), so that a save after it works.
    if (recNo_ != 0) {
        MT_RECORD mt{};
        TMemoBlock memo;
        if (const int rc = LeerAveria(recNo_, mt, memo); rc == 0) {
            mt_ = mt;
            memo_ = memo;
        } else if (!IsNoRecord(rc)) {
            ErrorMessage(kLecturaGuardadaFallida, false);
            return;
        }
    }
    // For a new breakdown mt_ is still as ShowAveria received it, so Fill brings back the blank
    // form.
    SetEditing(false);
    Fill();
}

void TMantPanel::Resize()
{
    TQPanel::Resize();
    if (arranging_ || !SalirButton) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int rowHeight = Descripcion->Height() + gap;
    const int captionWidth = CharWidths(12);
    TControl* controls[] = {Fecha, Hora, HabUbic, Descripcion, Operador, Tecnico, Solucion};
    const int widths[] = {CharWidths(10), CharWidths(5),    HabUbic->Width(), CharWidths(40),
                          CharWidths(15), Tecnico->Width(), CharWidths(20)};
    // y-up: the buttons at the bottom, the rows above them from the top down, the memo at the right.
    SalirButton->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    // Accept takes the same place as the exit button; SetEditing shows one or the other.
    AcceptButton->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    CancelButton->SetBounds(RightPlusGap(*AcceptButton), gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    // In a low panel the rows start high enough to clear the buttons. With a field height of 20, a
    // gap of 5 and a group 50 high, the rows take 6 x 25 + 50 = 200 and 7 x 25 + 50 = 225 is
    // reserved.
    int top = std::max(Height() - gap, TopPlusGap(*SalirButton) + 7 * rowHeight + HabUbic->Height());
    for (std::size_t i = 0; i < kCaptionsMantpanel.size(); ++i) {
        const int height = i == 2 ? HabUbic->Height() : Descripcion->Height();
        const int bottom = top - height;
        Captions[i]->SetBounds(gap, bottom, captionWidth, Descripcion->Height());
        controls[i]->SetBounds(gap + captionWidth + gap, bottom, widths[i], height);
        top = bottom - gap;
    }
    // One character cell beyond the 40-character description, so the memo starts clear of it.
    const int memoLeft = gap + captionWidth + gap + CharWidths(41);
    Memo->SetBounds(memoLeft, TopPlusGap(*SalirButton), std::max(Width() - memoLeft - gap, CharWidths(20)),
                    std::max(Height() - TopPlusGap(*SalirButton) - gap, rowHeight));
    arranging_ = false;
}
