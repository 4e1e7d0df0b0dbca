/*
 * Edits who owns one apartment in each half-month period, one row per period, and writes a change
 * as soon as it is made. The form holds the link records in Images and each row edits its own
 * record there through a pointer. Both row commands run through Change, Accept and SaveLink; a row
 * whose write was refused keeps the link it started from in pendiente_. After each write attempt
 * the row's OnChange lets the form set its exit bar to editing or not, and the bar's two buttons
 * then walk all the rows.
 */
#include "frontoffice/apartments/windows/apartdetalle.h"

#include <algorithm>
#include <memory>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "platform/classlib/stdctrls.h"

// ---------------------------------------------------------------- one period

namespace {

// The link of rec's apartment and period as stored now into rec; 0, or the failed read's code
// (said; rec left).
int ReadStoredLink(MP_RECORD& rec)
{
    // LeerPeriodos works by apartment, so the whole year goes into a local array. rec is replaced
    // only after a good read, which keeps the user's choice in the row when the read fails.
    TPeriodosApartamento periodos{};
    if (const int rc = LeerPeriodos(rec.Apartamento, periodos); rc != 0) {
        ShowWarning(kLecturaGuardadaFallida);
        return rc;
    }
    // Periodo counts from 1, the array from 0: period 3 is index 2. rec.Periodo must lie in
    // 1..kPeriodosAno.
    rec = periodos[static_cast<size_t>(rec.Periodo - 1)];
    return 0;
}

}  // namespace

TApartDetallePanel::TApartDetallePanel(TComponent* owner) : TQPanel(owner) {}

// Measures the longest text by its character count, so every row gets the same label width and the
// edits of a column line up.
int TApartDetallePanel::PeriodLabelWidth()
{
    size_t widest = 0;
    for (int p = 1; p <= kPeriodosAno; ++p) widest = std::max(widest, GetTextoPeriodo(p).size());
    return CharWidths(static_cast<int>(widest));
}

void TApartDetallePanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Popup = Create<TQPopupMenu>(this);
    Popup->AddCommand(kTableCommandDelete);  // not for a read-only operator (restricted)
    // Borrar and AsignarPropietario test IsSoloLectura again, so the menu is not the only guard.
    if (!IsSoloLectura()) Popup->AddCommand(kCommandAsignarPropietario);
    Popup->OnClick = [this](TObject* sender) { PopupClick(sender); };
    PeriodoLabel = Create<TLabel>(this);
    PeriodoLabel->SetParent(this);
    height_ = EditHeight();  // measured once: every measure asks the font database
    PeriodoLabel->SetWidth(PeriodLabelWidth());
    PeriodoLabel->SetHeight(height_);
    NumeroEdit = Create<TNEdit>(this);
    NumeroEdit->SetParent(this);
    NumeroEdit->SetEType('L');
    NumeroEdit->SetEMask("ZZZZZ9");
    NumeroEdit->SetWidth(CharWidths(7));
    NombreEdit = Create<TQEdit>(this);
    NombreEdit->SetParent(this);
    NombreEdit->SetWidth(CharWidths(25));
    for (TEdit* edit : {static_cast<TEdit*>(NumeroEdit), static_cast<TEdit*>(NombreEdit)}) {
        edit->SetHeight(height_);
        edit->SetReadOnly(true);
        edit->SetPopupMenu(Popup);
    }
}

void TApartDetallePanel::Resize()
{
    TQPanel::Resize();
    // Resize may run before the children exist. NombreEdit is made last, so once it is there the
    // other two are as well.
    if (!NombreEdit) return;
    const int gap = GapWidth();
    int left = 0;
    // With widths 80, 40 and 150 and a gap of 5 the lefts are 0, 85 and 130, and the row becomes
    // 280 wide.
    for (TControl* c :
         {static_cast<TControl*>(PeriodoLabel), static_cast<TControl*>(NumeroEdit), static_cast<TControl*>(NombreEdit)}) {
        c->SetBounds(left, 0, c->Width(), height_);
        left += c->Width() + gap;
    }
    SetWidth(NombreEdit->Left() + NombreEdit->Width());
    SetHeight(height_);
}

// Image is set before Show, which dereferences it. A pending link is dropped because it may belong
// to the apartment shown before.
void TApartDetallePanel::SetRecord(MP_RECORD& rec)
{
    Image = &rec;
    pendiente_.reset();
    Show();
}

// ClRecord also serves as a cache: the client is looked up only when its number differs from the
// owner's. After an assignment it already holds the chosen client, so no read is needed.
void TApartDetallePanel::Show()
{
    BusyScope busy(Filling);
    const MP_RECORD& rec = *Image;
    PeriodoLabel->SetCaption(GetTextoPeriodo(rec.Periodo));
    NumeroEdit->SetValue(int32_t{rec.Propietario});
    if (rec.Propietario == 0) {
        ClRecord = CL_RECORD{};  // no owner: no name left from the last one
    } else if (rec.Propietario != ClRecord.Numero) {
        OwnCursor cl("CLNUMERO");
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = rec.Propietario;
        if (cl->Find()) {
            ClRecord = cl->Rec<CL_RECORD>();
        } else {
            ClRecord = CL_RECORD{};
            // The number is kept even without a client record, so the next Show does not search
            // again and AsignarPropietario still sees an unchanged owner.
            ClRecord.Numero = rec.Propietario;
        }
    }
    NombreEdit->SetText(GetNombreCliente(ClRecord));
}

int TApartDetallePanel::SaveLink(MP_RECORD& rec, const MP_RECORD& old)
{
    // Must exist before the write starts, since SaveFailureOf uses it afterwards to judge how the
    // write failed.
    const TServerCutWatch corte;
    const int rc = GrabarEnlace(rec, old);
    if (rc == 0) {
        pendiente_.reset();
    } else if (SaveFailureOf(rc, corte) != TSaveFailure::OutcomeUnknown) {
        pendiente_ = old;  // reported; nothing stored, the choice stays
    } else if (ReadStoredLink(rec) == 0) {
        // The write may or may not have been stored. rec now holds what was read back, so nothing
        // is left to retry and the operator is told to check.
        pendiente_.reset();
        ShowWarning(kGrabacionIncierta);
    } else {
        // Neither the write's outcome nor the stored link is known, so the change stays pending
        // over old.
        pendiente_ = old;
    }
    // rc stays non-zero even when the link was read back and nothing is pending; ask Pending(),
    // not the result, whether a change still waits.
    return rc;
}

int TApartDetallePanel::Accept()
{
    if (!pendiente_) return 0;
    // Copied because SaveLink resets or assigns pendiente_ while old is in use; a reference into
    // the optional would not survive that.
    const MP_RECORD old = *pendiente_;
    const int rc = SaveLink(*Image, old);
    // Shown after failures too, as SaveLink may have replaced the record with the stored one.
    // OnChange follows once Pending() is settled.
    Show();
    if (OnChange) OnChange(this);
    return rc;
}

void TApartDetallePanel::Cancel()
{
    // The stored link is read before the pending one is dropped, so a failed read leaves the row
    // as it was.
    if (!pendiente_ || ReadStoredLink(*Image) != 0) return;
    pendiente_.reset();
    Show();
    if (OnChange) OnChange(this);
}

void TApartDetallePanel::Change(int32_t propietario)
{
    // Taken before the owner is overwritten, and not retaken while a change waits. If 10 was read,
    // 20 refused and 30 is chosen next, the write still goes from 10 to 30.
    if (!pendiente_) pendiente_ = *Image;
    Image->Propietario = propietario;
    (void)Accept();  // reported there
}

void TApartDetallePanel::PopupClick(TObject*)
{
    const int32_t command = Popup->Command();
    if (SearchForm) {  // the search list uses this menu meanwhile
        if (command == kTableCommandNew) NuevoCliente();
        return;
    }
    if (!Image) return;
    if (command == kTableCommandDelete) Borrar();
    else if (command == kCommandAsignarPropietario) AsignarPropietario();
}

void TApartDetallePanel::Borrar()
{
    // Owner 0 means the period has none, so there is nothing to delete.
    if (Image->Propietario == 0 || IsSoloLectura()) return;
    if (!Confirm("")) return;
    Change(0);
}

void TApartDetallePanel::AsignarPropietario()
{
    if (IsSoloLectura()) return;
    auto form = CreateUnique<TReScrollForm>(this);
    form->SetTipo('C');
    // Left before the shared menu is altered, so there is nothing to undo.
    if (!form->List) return;
    form->List->BuscarNombre(ClRecord.Apellido1.Text());
    // The choice lands directly in ClRecord, a member of the row, which outlives the search form.
    form->List->ChoiceTarget = &ClRecord;
    form->List->SetPopupMenu(Popup);
    form->List->Choosing = true;
    Popup->AddCommand(kTableCommandNew);
    // While this is set, PopupClick sends the menu's commands to the search; it is cleared before
    // the form goes, so no pointer to it remains.
    SearchForm = form.get();
    form->ShowModal();
    SearchForm = nullptr;
    Popup->RemoveCommand(kTableCommandNew);
    CloseAndRefocus(*this, form);
    // The same number means no new choice was made, so nothing is written.
    if (ClRecord.Numero == Image->Propietario) return;
    Change(ClRecord.Numero);
}

void TApartDetallePanel::NuevoCliente()
{
    // The cast fails for a missing list as well as for one of another type; the handlers below
    // need the client list.
    auto* clients = dynamic_cast<TClScroll*>(SearchForm->List);
    if (!clients) return;
    OwnCursor ix("CLNUMERO");
    ix->Clear();
    ix->Last();  // all zero when the file is empty
    CL_RECORD nuevo{};
    // Last number 412 proposes 413; an empty file proposes 1.
    nuevo.Numero = ix->Rec<CL_RECORD>().Numero + 1;  // a proposal: the form numbers it under the file lock
    auto form = CreateUnique<TClForm>(this);
    form->SetClRecord(nuevo);
    // The handlers keep a bare pointer to the list. It stays valid because the search form is
    // still open beneath this modal one.
    form->OnButton = [clients](TObject* s) { clients->Selected(s); };
    form->OnNumeroChanged = [clients](TObject* s) { clients->NumeroChanged(s); };
    form->OnNombreChanged = [clients](TObject* s) { clients->NombreChanged(s); };
    form->OnCifChanged = [clients](TObject* s) { clients->CifChanged(s); };
    form->ShowModal();
    CloseAndRefocus(*this, form);
}

// ---------------------------------------------------------------- the form

TApartDetalleForm::TApartDetalleForm(TComponent* owner) : TQForm(owner) {}

void TApartDetalleForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Propietarios del apartamento");
    ApartamentoBox = Create<TQGroupBox>(this);
    ApartamentoBox->SetParent(this);
    ApartamentoBox->SetCaption("Apartamento");
    PropietariosBox = Create<TQGroupBox>(this);
    PropietariosBox->SetParent(this);
    PropietariosBox->SetCaption("Propietarios");
    Titulo = Create<TLabel>(this);
    Titulo->SetParent(ApartamentoBox);
    for (int p = 1; p <= kPeriodosAno; ++p) {
        // Rows keep the address of their element, so Images may be refilled but its elements must
        // stay in place. With owner 0 the first Show looks up no client.
        MP_RECORD& image = Images[static_cast<size_t>(p - 1)];
        image = MP_RECORD{};
        image.Periodo = p;
        auto* row = Create<TApartDetallePanel>(this);
        row->SetParent(PropietariosBox);
        row->SetRecord(image);
        row->OnChange = [this](TObject*) { FollowPending(); };
        Rows[static_cast<size_t>(p - 1)] = row;
    }
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject*) { AcceptClick(); };
    ExitBar->OnCancel = [this](TObject*) { CancelClick(); };
    // Earlier calls return while ExitBar is missing, so the first real layout happens here.
    Resize();
}

void TApartDetalleForm::AcceptClick()
{
    // A refused row does not stop the others; rows without a pending change return at once.
    for (TApartDetallePanel* row : Rows) (void)row->Accept();  // each refusal reported there
    FollowPending();
}

void TApartDetalleForm::CancelClick()
{
    // A row whose read fails stays pending, so the form may remain in editing afterwards.
    for (TApartDetallePanel* row : Rows) row->Cancel();
    FollowPending();
}

void TApartDetalleForm::FollowPending()
{
    ExitBar->SetEditing(std::any_of(Rows.begin(), Rows.end(), [](const TApartDetallePanel* r) { return r->Pending(); }));
}

void TApartDetalleForm::SetApartamento(int32_t numero)
{
    if (numero == apartamento_) return;
    BusyScope busy(Busy);
    // The records are refilled in place, then handed to the rows again so that each redraws and
    // forgets its pending change.
    apartamento_ = numero;
    Titulo->SetCaption("Propietarios apartamento " + std::to_string(numero));
    const int rc = LeerPeriodos(numero, Images);
    for (size_t i = 0; i < Rows.size(); ++i) {
        Rows[i]->SetRecord(Images[i]);
        Rows[i]->SetEnabled(rc == 0);  // periods not read are not shown as free to give
    }
    FollowPending();
    if (rc != 0)
        ErrorMessage("No se han podido leer los propietarios del apartamento " + std::to_string(numero) + " (error " +
                         std::to_string(rc) + ")",
                     false);
}

void TApartDetalleForm::Resize()
{
    TQForm::Resize();
    // The flag stops a nested call while this one sets sizes. Rows.back() is the last row made, so
    // it stands for all of them.
    if (resizing_ || !ExitBar || !Rows.back()) return;
    resizing_ = true;
    // Heights count upwards: the exit bar at the bottom, "Propietarios" above it, "Apartamento" on top.
    const int gap = GapWidth();
    // Rows fit themselves first, because the grid below takes its cell size from the first one.
    for (TApartDetallePanel* row : Rows) row->Resize();
    const int w = Rows[0]->Width();
    const int h = Rows[0]->Height();
    constexpr int kLines = kPeriodosAno / 2;
    for (int p = 1; p <= kPeriodosAno; ++p) {
        const int column = (p - 1) % 2;
        const int line = (p - 1) / 2;  // 0: periods 1 and 2, on top
        // With 24 periods, period 1 gets column 0 and 11 steps up; period 24 gets column 1 and
        // sits one gap above the bottom.
        Rows[static_cast<size_t>(p - 1)]->SetBounds(gap + column * (w + gap), gap + (kLines - 1 - line) * (h + gap), w, h);
    }
    const int barSpace = TExitBar::ButtonHeight() + 2 * gap;
    PropietariosBox->SetBounds(gap, barSpace, 0, 0);
    // Row index 1 is the right column and index 0 the top line, so these two reach the box's outer
    // edges.
    PropietariosBox->FitWidth(Rows[1]);
    PropietariosBox->FitHeight(Rows[0]);
    Titulo->SetBounds(gap, gap, std::max(PropietariosBox->Width() - 2 * gap, 0), h);
    // Top() is the upper edge here, so this box can be placed only after the one below it has been
    // fitted.
    ApartamentoBox->SetBounds(gap, PropietariosBox->Top() + gap, PropietariosBox->Width(), 0);
    ApartamentoBox->FitHeight(Titulo);
    SetClientWidth(PropietariosBox->Width() + 2 * gap);
    SetClientHeight(ApartamentoBox->Top() + gap);
    ExitBar->Resize();
    Center();
    resizing_ = false;
}
