// The window of a hall booking.
#include "frontoffice/halls/windows/salonresform.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/controls/factpanel.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/halls/salondia.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/hallsclasses.h"
#include "frontoffice/halls/windows/salondiapanel.h"
#include "frontoffice/halls/windows/salonegpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/stay/extrapanel.h"
#include "platform/classlib/extctrls.h"

namespace salones {

namespace {

// Runs the window of a hall booking: panels on notebook tabs are filled from one booking object,
// and a change on a tab puts the form into editing, which disables the other tabs and the exit
// button. Accepting identifies the operator, stores the open tab into the booking and saves it;
// cancelling rereads the booking and refills that tab. The day and charges panels share one day
// object and follow each other's date. Three panels are built when their tab is first shown, so
// code reaching them checks for null.
constexpr const char* kPaginas[] = {
    "Agencia|Datos de la agencia",
    "General|Datos generales de la redodid",
    "Detalle|Datos diarios de la redodid",
    "Cargos|Cargos diarios por salón",
    "Extras|Cargos extras generales",
    "Observaciones|Observaciones",
    "Facturas|Facturas",
};

// The notes as a memo block (its length first) and back.
TMemoBlock BloqueDe(const std::string& notas)
{
    // Empty notes give a block without even a length; NotasDe turns both that and a bare four-byte
    // block back into an empty string.
    if (notas.empty()) return {};
    // The length counts its own four bytes: "abc" gives 7, followed by the three characters.
    const int32_t total = static_cast<int32_t>(notas.size() + 4);
    TMemoBlock block(4);
    std::memcpy(block.data(), &total, 4);
    block.insert(block.end(), notas.begin(), notas.end());
    return block;
}
std::string NotasDe(const TMemoBlock& block)
{
    // The size of the block decides where the text ends; the stored length is skipped, not read.
    return block.size() <= 4 ? std::string() : std::string(block.begin() + 4, block.end());
}

}  // namespace

TSalonResForm::TSalonResForm(TComponent* owner) : TQForm(owner) {}
// Defined here because the unique_ptr to TSalonDia needs the complete type to delete it, and the
// header only declares it forward.
TSalonResForm::~TSalonResForm() = default;

void TSalonResForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Redodid de salones");
    ExitButton = Create<TExitButton>(this);
    ExitButton->SetParent(this);
    AcceptButton = Create<TAcceptButton>(this);
    AcceptButton->SetParent(this);
    AcceptButton->OnClick = [this](TObject*) { (void)AcceptClick(); };
    CancelButton = Create<TCancelButton>(this);
    CancelButton->SetParent(this);
    CancelButton->OnClick = [this](TObject*) { CancelClick(); };
    for (TControl* b :
         {static_cast<TControl*>(ExitButton), static_cast<TControl*>(AcceptButton), static_cast<TControl*>(CancelButton)}) {
        b->SetVisible(true);
        b->SetHeight(TExitBar::ButtonHeight());
        b->SetWidth(TExitBar::ButtonWidth());
    }
    Tabs = Create<TTabbedNotebook>(this);
    Tabs->SetParent(this);
    // Pages are added in the order of the Pagina enum, whose values are used as page indexes; a
    // new page needs its entry at the same position in both.
    for (const char* pagina : kPaginas) Tabs->AddPage(pagina);
    Cabecera = Create<TResHeader>(this);
    Cabecera->SetParent(this);
    Ident = Create<TIdentPanel>(Tabs->Page(kAgencia));
    Ident->SetParent(Tabs->Page(kAgencia));
    General = Create<TEgPanel>(Tabs->Page(kGeneral));
    General->SetParent(Tabs->Page(kGeneral));
    // Must exist before SetSalonDia hands its raw pointer to Detalle; Cargos later gets the same
    // object, so both panels work on one day.
    dia_ = std::make_unique<TSalonDia>();
    Detalle = Create<TDiaPanel>(Tabs->Page(kDetalle));
    Detalle->SetParent(Tabs->Page(kDetalle));
    Extras = Create<TExtraPanel>(Tabs->Page(kExtras));
    Extras->SetParent(Tabs->Page(kExtras));
    Extras->SetModo('S');
    Extras->ExitButton = ExitButton;
    Ident->OnChange = [this](TObject*) { DatosChange(); };
    General->OnChange = [this](TObject*) { DatosChange(); };
    Detalle->OnChange = [this](TDiaPanel*) { DatosChange(); };
    Detalle->OnFechaChange = [this](TDiaPanel* p) { FechaChange(p); };
    Detalle->SetSalonDia(dia_.get());
    // Chosen before the notebook's OnChange is attached, so this first selection does not run
    // TabChange.
    Tabs->SetPageIndex(kDetalle);
    Tabs->OnChange = [this](TObject*) { TabChange(); };
    SetEditing(false);
    Resize();
}

// Sizes the form from its panels in one pass. layingOut_ sends a nested Resize straight to the
// base class, and also keeps TabChange from acting while the pages are flipped through.
void TSalonResForm::Resize()
{
    if (!Tabs || !Cabecera || layingOut_) return TQForm::Resize();
    layingOut_ = true;
    const int gap = GapWidth();
    // As wide as the widest page needs: the extras' list keeps its columns' width.
    const int width = std::max({Ident->Width(), General->Width(), Detalle->Width(), Extras->Width(), 600}) + 4 * gap;
    // The client width is only ever raised here. With a gap of 8 and panels no wider than 600,
    // width is 632 and the client area at least 648.
    if (ClientWidth() < width + 2 * gap) SetClientWidth(width + 2 * gap);
    Cabecera->Resize();
    const int height = std::max({Ident->Height(), General->Height(), Detalle->Height(), 380}) + 8 * gap;
    // From the bottom up: the header strip, the notebook, the buttons.
    Cabecera->SetBounds(gap, gap, width, Cabecera->Height());
    Tabs->SetBounds(gap, TopPlusGap(*Cabecera), width, height);
    const int buttons = TopPlusGap(*Tabs);
    ExitButton->SetBounds(gap, buttons, std::max(ExitButton->Width(), TextWidth(ExitButton->Caption()) + 4 * gap),
                          ExitButton->Height());
    CancelButton->SetBounds(gap + width - CancelButton->Width(), buttons, CancelButton->Width(), CancelButton->Height());
    AcceptButton->SetBounds(CancelButton->Left() - gap - AcceptButton->Width(), buttons, AcceptButton->Width(),
                            AcceptButton->Height());
    // Each page shown once to place its panel at its top and as wide as the page where it grows.
    const int actual = Tabs->PageIndex();
    for (int i = kAgencia; i <= kFacturas; ++i) {
        Tabs->SetPageIndex(i);
        TControl* page = Tabs->Page(i);
        for (int c = 0; c < page->ControlCount(); ++c) {
            TControl* panel = page->Controls(c);
            const bool ancho = panel == Detalle || panel == Extras || panel == Cargos || panel == Notas || panel == Facturas;
            const int w = ancho ? std::max(page->ClientWidth() - 2 * gap, 0) : panel->Width();
            const int h = ancho ? std::max(page->ClientHeight() - 2 * gap, 0) : panel->Height();
            // Positions count from the bottom, so a panel is raised until its upper edge is one
            // gap below the page's: page height 400, gap 8 and panel height 300 give 92, ending at
            // 392. A panel too tall for the page starts at the gap instead.
            panel->SetBounds(gap, std::max(gap, page->ClientHeight() - gap - h), w, h);
        }
    }
    // The page that was open comes back while layingOut_ is still set, so TabChange does not
    // reload it.
    if (actual >= 0) Tabs->SetPageIndex(actual);
    if (ClientHeight() != TopPlusGap(*ExitButton)) SetClientHeight(TopPlusGap(*ExitButton));
    layingOut_ = false;
    TQForm::Resize();
    Center();
}

void TSalonResForm::SetSalonRedodid(TSalonRedodidModel& redodid)
{
    // A model of another class is ignored and the form keeps the booking it had.
    if (auto* object = dynamic_cast<TSalonRedodidObject*>(&redodid)) SetSalonRedodid(&object->Redodid());
}

void TSalonResForm::Keep(std::shared_ptr<TSalonRedodidObject> redodid)
{
    // redodid_ is a plain pointer into this object, so the shared pointer has to be held for as
    // long as the form shows it.
    propio_ = std::move(redodid);
    if (propio_) SetSalonRedodid(&propio_->Redodid());
}

// Switches the form to another booking, which must outlive its use here unless it came through
// Keep. Null just clears the pointer: the panels keep their contents, and TabChange, accept and
// cancel then touch no booking.
void TSalonResForm::SetSalonRedodid(TSalonRedodid* redodid)
{
    redodid_ = redodid;
    if (!redodid_) return;
    ShowRedodid();
    Detalle->SetSalonRedodid(redodid_);
    // If the charges tab has not been opened yet, TabChange passes the booking when it creates the
    // panel.
    if (Cargos) Cargos->SetSalonRedodid(redodid_);
    Extras->SetRedodid(redodid_->GetEgRecord());
    Extras->Resize();
    ApplyReadOnly();
    Resize();
}

// Header strip, general data and identification from the booking as it is now.
void TSalonResForm::ShowRedodid()
{
    const EG_RECORD& eg = redodid_->GetEgRecord();
    Cabecera->SetAgencia(redodid_->GetAgRecord());
    Cabecera->SetRedodid(eg);
    General->SetEgRecord(eg);
    Ident->SetAgRecord(redodid_->GetAgRecord());
    Ident->SetClRecord(redodid_->GetClRecord());
    Ident->SetEmRecord(redodid_->GetEmRecord());
    Ident->SetIntermediario(eg.Intermediario);
    // An agency with invoices issued stays.
    Ident->SetReadOnly(redodid_->TieneFacturas() || IsSoloLectura());
}

void TSalonResForm::ApplyReadOnly()
{
    // This only locks and never unlocks, so it can be repeated whenever a panel is created late.
    if (!IsSoloLectura()) return;
    // The qualified call runs the base panel's version instead of an override in TIdentPanel, in
    // addition to the SetReadOnly that ShowRedodid makes.
    Ident->TQPanel::SetReadOnly(true);
    General->SetReadOnly(true);
    Detalle->SetReadOnly(true);
    if (Cargos) Cargos->SetReadOnly(true);
    if (Notas) Notas->SetReadOnly(true);
}

void TSalonResForm::TabChange()
{
    // Page flips made by Resize must not create panels or read notes, and without a booking there
    // is nothing to fill them from.
    if (layingOut_ || !redodid_) return;
    switch (Tabs->PageIndex()) {
    case kCargos:
        if (!Cargos) {
            Cargos = Create<TDiaExtraPanel>(Tabs->Page(kCargos));
            Cargos->SetParent(Tabs->Page(kCargos));
            Cargos->SetSalonDia(dia_.get());
            Cargos->SetSalonRedodid(redodid_);
            Cargos->SetFecha(Detalle->GetFecha());
            // The handlers are attached after the first fill, so loading the date cannot reach
            // DatosChange or FechaChange.
            Cargos->OnChange = [this](TDiaExtraPanel*) { DatosChange(); };
            Cargos->OnFechaChange = [this](TDiaExtraPanel* p) { FechaChange(p); };
            ApplyReadOnly();
            Resize();
        } else {
            Cargos->SetFecha(Detalle->GetFecha());  // and the halls "Detalle" saved since
        }
        break;
    case kExtras: Extras->Resize(); break;
    case kObservaciones:
        if (!Notas) {
            Notas = Create<TMemoPanel>(Tabs->Page(kObservaciones));
            Notas->SetParent(Tabs->Page(kObservaciones));
            Notas->OnChange = [this](TObject*) { DatosChange(); };
            ApplyReadOnly();
            Resize();
        }
        // The notes are read each time the tab is shown, not just when the panel is created.
        if (redodid_->LoadMemo() != 0) ShowWarning("No se han podido leer las observaciones");
        Notas->SetMemo(BloqueDe(redodid_->GetMemo()));
        break;
    case kFacturas:
        if (!Facturas) {
            Facturas = Create<TFactPanel>(Tabs->Page(kFacturas));
            Facturas->SetParent(Tabs->Page(kFacturas));
            Facturas->SetLocalizador(redodid_->GetLocalizador());
            Resize();
        }
        break;
    default: break;
    }
}

void TSalonResForm::DatosChange()
{
    if (!IsSoloLectura()) SetEditing(true);
}

void TSalonResForm::FechaChange(TObject* sender)
{
    // The panel that raised the event is the source and the other follows. While Cargos does not
    // exist nothing is lost, as TabChange gives it Detalle's date on creation.
    if (sender == Detalle && Cargos) Cargos->SetFecha(Detalle->GetFecha());
    else if (sender == Cargos) Detalle->SetFecha(Cargos->GetFecha());
}

void TSalonResForm::SetEditing(bool editing)
{
    editing_ = editing;
    ExitButton->SetEnabled(!editing);
    AcceptButton->SetEnabled(editing);
    CancelButton->SetEnabled(editing);
    const int actual = Tabs->PageIndex();
    // Only the current tab stays enabled while editing, so the page index AcceptClick passes to
    // Guardar is the tab that was changed.
    for (int i = 0; i < Tabs->PageCount(); ++i) Tabs->SetTabEnabled(i, !editing || i == actual);
}

// Returns 0 also when there was nothing to save. The checks run before the booking is touched, so
// a refusal there leaves both the booking and the typed values as they were.
int TSalonResForm::AcceptClick()
{
    if (!redodid_ || !editing_) return 0;
    if (IsSoloLectura()) {
        CancelClick();
        return 0;
    }
    if (redodid_->Facturando()) {
        ShowWarning("La factura de este salón se está imprimiendo");
        return kNoGuardado;
    }
    const int32_t operador = IdentificarOperador();
    // Without the operator the option asks for, nothing is written; the tab keeps what was typed.
    if (OptOperadorObligatorio() && operador == 0) {
        BeepMessage(kNoHayOperador);
        return kNoGuardado;
    }
    const int pagina = Tabs->PageIndex();
    EG_RECORD eg = redodid_->GetEgRecord();
    eg.Operador = operador;
    // The operator goes into the working header first, because Guardar starts from that header
    // whichever tab it stores.
    redodid_->PutEgRecord(eg);
    const int rc = Guardar(pagina);
    if (rc != 0) return rc;  // told by the model; still editing
    ShowRedodid();
    // Comes after the refill, so a change event raised by filling the panels cannot leave the form
    // editing.
    SetEditing(false);
    return 0;
}

bool TSalonResForm::HasPendingEdits() const { return redodid_ && editing_ && !IsSoloLectura(); }

// The result alone is not enough: AcceptClick also returns 0 without a booking, and editing would
// still be on.
bool TSalonResForm::SavePendingEdits() { return AcceptClick() == 0 && !editing_; }

int TSalonResForm::Guardar(int pagina)
{
    EG_RECORD eg = redodid_->GetEgRecord();
    switch (pagina) {
    case kAgencia: {
        // Ident's values are stored first, then read through its getters into the header.
        Ident->Store();
        eg.Agencia = static_cast<int16_t>(Ident->GetAgencia());
        eg.Cliente = Ident->GetCliente();
        eg.Empresa = Ident->GetEmpresa();
        eg.Intermediario = Ident->GetIntermediario();
        // Payment form 'R' is not kept with an agency that IsAgenciaPropia accepts; it becomes 'O'
        // before the save.
        if (eg.FormaPago == 'R' && IsAgenciaPropia(eg.Agencia)) eg.FormaPago = 'O';
        (void)redodid_->SetEgRecord(eg);
        return redodid_->SaveAndKeep();
    }
    case kGeneral: {
        // Checked before General accepts its edits, so a rejected value never reaches the booking
        // and the cursor goes back to the field.
        if (const std::string error = DniLetraError(General->Edit(TEgPanel::kDni)->Text()); !error.empty()) {
            BeepMessage(error);
            if (General->Edit(TEgPanel::kDni)->CanFocus()) General->Edit(TEgPanel::kDni)->SetFocus();
            return kNoGuardado;
        }
        General->Accept();
        EG_RECORD editado = General->EgRecord();
        // General's record was filled before the operator was identified; without this line its
        // older operator would replace the one just entered.
        editado.Operador = eg.Operador;
        (void)redodid_->SetEgRecord(editado);
        return redodid_->SaveAndKeep();
    }
    // The day panel does its own storing and saving, and its result decides whether the form stays
    // in editing.
    case kDetalle: return Detalle->Accept();
    case kCargos: return Cargos ? Cargos->Accept() : redodid_->SaveAndKeep();
    case kObservaciones: redodid_->SetMemo(NotasDe(Notas ? Notas->GetMemo() : TMemoBlock{})); return redodid_->SaveMemo();
    default: return redodid_->SaveAndKeep();
    }
}

void TSalonResForm::CancelClick()
{
    if (redodid_) {
        // What is stored now, also after a save refused as changed at another workstation; while
        // the invoice prints, or when the read fails (said), what this window read last.
        const bool leida = !redodid_->Facturando() && Releer();
        switch (Tabs->PageIndex()) {
        case kAgencia:
        case kGeneral:
            // What a refused save left in the working header goes too.
            if (!leida) redodid_->PutEgRecord(redodid_->GetLoadedEgRecord());
            Ident->Restore();
            ShowRedodid();
            break;
        case kDetalle:
            if (leida) {
                (void)dia_->Releer();
                // Setting the same date again makes the panel take up the day object just reread.
                Detalle->SetFecha(Detalle->GetFecha());
            } else {
                Detalle->Restore();
            }
            break;
        case kCargos:
            if (Cargos) Cargos->Restore();
            break;
        case kObservaciones:
            if (Notas && leida) Notas->SetMemo(BloqueDe(redodid_->GetMemo()));
            else if (Notas) Notas->Reload();
            break;
        default: break;
        }
    }
    // Editing ends even when the reread failed, so the exit button and the other tabs are enabled
    // again.
    SetEditing(false);
}

bool TSalonResForm::Releer()
{
    // The header and identification are refilled only after a successful read; on failure the
    // caller chooses what to restore.
    if (redodid_->Releer() != 0) {
        ShowWarning(kLecturaGuardadaFallida);
        return false;
    }
    ShowRedodid();
    return true;
}

}  // namespace salones
