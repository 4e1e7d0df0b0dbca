// A new hall booking.
#include "frontoffice/halls/windows/newsalonform.h"

#include <algorithm>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/salonresform.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identpanel.h"
#include "platform/classlib/stdctrls.h"

namespace salones {

namespace {

// Entry i captions row i of the control list in Resize, so both must keep the same order. The two
// empty captions belong to the second and third remark lines, which need no title of their own.
constexpr const char* kTitulosControl[7] = {"Nombre", "Personas", "Fecha desde", "Fecha hasta", "Observaciones", "", ""};
constexpr int kMaxDias = 15;  // a longer stay is asked about

// Reads record 1 of the general data table. Without that record the result is 0, which Falta
// treats as no agency, so a booking cannot be accepted until one is chosen.
int16_t AgenciaDelHotel()
{
    OwnTable gendat("GENDAT");
    return gendat->Find(1) ? gendat->Rec<GD_RECORD>().AgenciaPropia : int16_t{0};
}

// Agency 0 is turned down before the table is searched, and the record is read only after Find has
// succeeded. BuildEgRecord uses the answer to choose the holder letter.
bool AgenciaTitular(int16_t agencia)
{
    OwnTable agtabla("AGTABLA");
    return agencia != 0 && agtabla->Find(agencia) && agtabla->Rec<AT_RECORD>().PrecioModo != 0;
}

}  // namespace

TControlPanel::TControlPanel(TComponent* owner) : TQPanel(owner) {}

void TControlPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    for (int i = 0; i < 7; ++i) {
        labels_[i] = Create<TLabel>(this);
        labels_[i]->SetParent(this);
        labels_[i]->SetCaption(kTitulosControl[i]);
        labels_[i]->SetHeight(EditHeight());
    }
    // The sender is passed on because Change must tell Desde from Hasta; for the other edits it
    // makes no difference.
    auto change = [this](TObject* sender) { Change(sender); };
    auto texto = [&] {
        auto* edit = Create<TQEdit>(this);
        edit->SetParent(this);
        edit->SetMaxLength(35);
        edit->SetWidth(CharWidths(35));
        edit->OnChange = change;
        return edit;
    };
    Nombre = texto();
    Personas = Create<TNEdit>(this);
    Personas->SetParent(this);
    Personas->SetEType('L');
    Personas->SetEMask("ZZZ9");
    Personas->SetWidth(CharWidths(6));
    Personas->OnChange = change;
    // Both dates start no earlier than the day after the last closed one.
    const uint16_t primero = NextDate(GetUltimoDiaCerrado());
    for (TDEdit** edit : {&Desde, &Hasta}) {
        *edit = Create<TDEdit>(this);
        (*edit)->SetParent(this);
        (*edit)->SetWidth(CharWidths(11));
        (*edit)->SetMinDate(primero);
        (*edit)->OnDateChange = change;
    }
    for (TQEdit*& obs : Observaciones) obs = texto();
    Resize();
}

void TControlPanel::Resize()
{
    TQPanel::Resize();
    // The third remark line is the last control created, so while it is null a Resize raised
    // during setup has nothing complete to lay out.
    if (!Observaciones[2]) return;
    const int gap = GapWidth();
    const int h = EditHeight();
    TControl* controls[7] = {Nombre, Personas, Desde, Hasta, Observaciones[0], Observaciones[1], Observaciones[2]};
    int labelWidth = 0;
    for (const char* t : kTitulosControl) labelWidth = std::max(labelWidth, TextWidth(t) + gap);
    SetHeight(7 * (h + gap) + gap);
    for (int i = 0; i < 7; ++i) {
        // Positions count from the bottom edge, so row 0 is the top one. With h 20 and gap 4 the
        // height is 172: row 0 lies at 172 - 24 = 148 and row 6 at 172 - 168 = 4.
        const int bottom = Height() - (i + 1) * (h + gap);
        labels_[i]->SetBounds(gap, bottom, labelWidth, h);
        controls[i]->SetBounds(gap + labelWidth + gap, bottom, controls[i]->Width(), h);
    }
    // The name edit is as wide as the remark lines and wider than the number and date edits, so
    // its right edge sets the panel's width.
    SetWidth(RightPlusGap(*Nombre));
}

void TControlPanel::SetFecha(uint16_t fecha)
{
    Desde->SetDate(fecha);
    Hasta->SetDate(fecha);
}

uint16_t TControlPanel::GetFechaDesde() const { return Desde->Date(); }
uint16_t TControlPanel::GetFechaHasta() const { return Hasta->Date(); }
std::string TControlPanel::GetNombre() const { return Nombre->Text(); }
// Lines count from 1 while the array counts from 0; a number outside 1 to 3 gives an empty text.
std::string TControlPanel::GetObservaciones(int n) const
{
    return n >= 1 && n <= 3 ? Observaciones[n - 1]->Text() : std::string();
}
int32_t TControlPanel::GetPersonas() const { return Personas->GetELongInt(); }

// Keeps the first day from passing the last: the date just moved wins and drags the other along.
// In a stay from 10 to 12, moving Desde to 15 makes it 15 to 15, and moving Hasta to 8 makes it 8
// to 8. The flag swallows the change event of the dragged date, so OnChange is raised once, after
// both dates agree, and with the panel as sender.
void TControlPanel::Change(TObject* sender)
{
    if (changing_) return;
    {
        BusyScope busy(changing_);
        if (sender == Desde && Hasta->Date() < Desde->Date()) Hasta->SetDate(Desde->Date());
        if (sender == Hasta && Hasta->Date() < Desde->Date()) Desde->SetDate(Hasta->Date());
    }
    if (OnChange) OnChange(this);
}

TNewSalonForm::TNewSalonForm(TComponent* owner) : TQForm(owner) {}
// Defined here because the header only forward-declares the two classes held by unique_ptr, and
// deleting them needs their full definitions.
TNewSalonForm::~TNewSalonForm() = default;

void TNewSalonForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Nueva redodid de salones");
    grupoIdent_ = Create<TQGroupBox>(this);
    grupoIdent_->SetParent(this);
    grupoControl_ = Create<TQGroupBox>(this);
    grupoControl_->SetParent(this);
    Ident = Create<TIdentPanel>(grupoIdent_);
    Ident->SetParent(grupoIdent_);
    Control = Create<TControlPanel>(grupoControl_);
    Control->SetParent(grupoControl_);
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    Ident->OnAgenciaChange = [this](TObject*) { AgenciaChange(); };
    Ident->OnClienteChange = [this](TObject*) { ClienteChange(); };
    Ident->OnEmpresaChange = [this](TObject*) { EmpresaChange(); };
    // Leaving the panel and changing it both refresh nombre_, the name Falta checks.
    Ident->OnExit = [this](TObject*) { IdentExit(); };
    Ident->OnChange = [this](TObject*) { IdentExit(); };
    Control->OnChange = [this](TObject*) { DatosChange(); };
    ExitBar->OnAccept = [this](TObject*) { (void)AcceptClick(); };
    ExitBar->OnCancel = [this](TObject*) { CancelClick(); };
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    // DatosChange writes the header into this object, so it must exist before the user can edit
    // the control panel.
    redodid_ = std::make_unique<TSalonRedodid>();
    UpdateAccept();
    SetAgencia(AgenciaDelHotel());
    Resize();
}

// Sizing the client area may call Resize again, which layingOut_ cuts short. ExitBar is created
// after both panels, so once it is set they can be measured too.
void TNewSalonForm::Resize()
{
    if (layingOut_ || !ExitBar) return TQForm::Resize();
    layingOut_ = true;
    const int gap = GapWidth();
    const int width = std::max(Ident->Width(), Control->Width()) + 2 * gap;
    // The width only grows, leaving a form the user has widened as it is, while the height below
    // is fitted exactly to the boxes.
    if (ClientWidth() < width + 2 * gap) SetClientWidth(width + 2 * gap);
    ExitBar->Resize();
    // From the bottom up: the bar, the control panel's box, the identification's box.
    grupoControl_->SetBounds(gap, TopPlusGap(*ExitBar), width, Control->Height() + 2 * gap + CharHeights(1));
    Control->SetBounds(gap, gap, Control->Width(), Control->Height());
    grupoIdent_->SetBounds(gap, TopPlusGap(*grupoControl_), width, Ident->Height() + 2 * gap + CharHeights(1));
    Ident->SetBounds(gap, gap, Ident->Width(), Ident->Height());
    if (ClientHeight() != TopPlusGap(*grupoIdent_)) SetClientHeight(TopPlusGap(*grupoIdent_));
    layingOut_ = false;
    TQForm::Resize();
    Center();
}

void TNewSalonForm::SetFecha(uint16_t fecha)
{
    llegada_ = salida_ = fecha;
    Control->SetFecha(fecha);
    UpdateAccept();
}

// The flag silences the identification panel's handlers, so an agency set from code does not put
// the form into editing as a user's choice would.
void TNewSalonForm::SetAgencia(int16_t agencia)
{
    BusyScope busy(settingAgency_);
    agencia_ = agencia;
    Ident->SetAgencia(agencia);
}

void TNewSalonForm::SetEditing(bool editing)
{
    ExitBar->SetEditing(editing);
    if (editing) UpdateAccept();
}

// "Aceptar" stays pressable while editing: pressed with data missing, it says which.
void TNewSalonForm::UpdateAccept() { ExitBar->SetAcceptEnabled(true); }

// Names only the first thing lacking, in the order agency, client, dates. The name checked is the
// client's from the identification panel, not the one typed in the control panel. A date of 0
// counts as missing.
std::string TNewSalonForm::Falta() const
{
    if (agencia_ == 0) return "Falta la agencia";
    if (nombre_.empty()) return "Falta el cliente";
    if (Control->GetFechaDesde() == 0 || Control->GetFechaHasta() == 0) return "Faltan las fechas";
    return {};
}

// Starts from a zeroed record each time and fills it from the controls and the form's own fields.
// Whatever else was in the header is lost, so a value set from outside, such as the operator, has
// to be put in after this call.
void TNewSalonForm::BuildEgRecord()
{
    EG_RECORD eg{};
    // The holder is 'C' for the hotel's own agency or one whose PrecioModo is not 0, and 'A' for
    // the rest.
    eg.Titular = IsAgenciaPropia(agencia_) || AgenciaTitular(agencia_) ? 'C' : 'A';
    eg.Documento.SetTextCut(dni_);
    eg.Agencia = agencia_;
    eg.Nombre.SetTextCut(Control->GetNombre());
    eg.Llegada = Control->GetFechaDesde();
    eg.Salida = Control->GetFechaHasta();
    eg.Cliente = cliente_;
    eg.Empresa = empresa_;
    eg.Salon = 1;
    eg.ObsRecepcion.SetTextCut(Control->GetObservaciones(1));
    eg.ObsCocina.SetTextCut(Control->GetObservaciones(2));
    eg.ObsPisos.SetTextCut(Control->GetObservaciones(3));
    // 'O' is what the general data panel shows as "Contado" and 'R' as "Crédito": the own agency
    // starts with the first, others with the second.
    eg.FormaPago = IsAgenciaPropia(agencia_) ? 'O' : 'R';
    (void)redodid_->SetEgRecord(eg);  // no days yet: read nothing
}

void TNewSalonForm::DatosChange()
{
    if (settingAgency_) return;
    BuildEgRecord();
    SetEditing(true);
}

void TNewSalonForm::AgenciaChange()
{
    if (settingAgency_ || Ident->GetAgencia() == agencia_) return;
    agencia_ = static_cast<int16_t>(Ident->GetAgencia());
    SetEditing(true);
}

// The same registered client is not taken twice, but code 0 is let through each time, since two
// clients without a code can still differ in name. The company comes from the client's record and
// replaces one chosen before; EmpresaChange can then set another.
void TNewSalonForm::ClienteChange()
{
    if (settingAgency_ || (Ident->GetCliente() == cliente_ && cliente_ != 0)) return;
    nombre_ = Ident->GetNombreCliente();
    dni_ = Ident->GetDniCliente();
    cliente_ = Ident->GetCliente();
    clRecord_ = Ident->GetClRecord();
    empresa_ = clRecord_.Empresa;
    SetEditing(true);
}

void TNewSalonForm::EmpresaChange()
{
    if (settingAgency_) return;
    empresa_ = Ident->GetEmpresa();
    SetEditing(true);
}

// A client without a code has just the name held by the panel; one with a code gets the name
// composed from its record.
void TNewSalonForm::IdentExit()
{
    if (settingAgency_) return;
    nombre_ = Ident->GetCliente() == 0 ? Ident->GetNombreCliente() : GetNombreCliente(Ident->GetClRecord());
    UpdateAccept();
}

// Checks the data, asks what must be asked, builds header and days, and only then saves. The
// questions come after the checks, so nobody is asked to confirm or identify themselves for an
// incomplete booking.
int TNewSalonForm::AcceptClick()
{
    if (!Ident->Cliente->TakeDni()) return TSalonResForm::kNoGuardado;
    IdentExit();
    if (const std::string falta = Falta(); !falta.empty()) {
        BeepMessage(falta);
        return TSalonResForm::kNoGuardado;
    }
    const uint16_t desde = Control->GetFechaDesde(), hasta = Control->GetFechaHasta();
    // The difference is compared, not the number of days: from 100 to 115 nothing is asked, from
    // 100 to 116 it is. The sum is done in int, so a late date does not wrap.
    if (hasta > desde + kMaxDias && !Confirm("Estancia de más de 15 días")) return TSalonResForm::kNoGuardado;
    // Built again because the agency, client and company handlers only update the form's fields,
    // not the header.
    BuildEgRecord();
    const int32_t operador = IdentificarOperador();
    if (OptOperadorObligatorio() && operador == 0) {
        BeepMessage(kNoHayOperador);
        return TSalonResForm::kNoGuardado;
    }
    // BuildEgRecord has just zeroed the operator, so it is added to a copy of the header and put
    // back.
    EG_RECORD eg = redodid_->GetEgRecord();
    eg.Operador = operador;
    redodid_->PutEgRecord(eg);
    std::vector<SR_RECORD> dias;
    // Both ends count: 100 to 102 gives three records with the same persons. The counter is wider
    // than the dates, because a 16-bit one would wrap and never pass a Salida of 65535.
    for (uint32_t d = eg.Llegada; d <= eg.Salida && d != 0; ++d) {
        SR_RECORD dia{};
        dia.Fecha = static_cast<uint16_t>(d);
        dia.Personas = Control->GetPersonas();
        dias.push_back(dia);
    }
    redodid_->SetDias(std::move(dias));
    // A booking whose last save was cut off is looked for first: stored, it is not stored again.
    switch (alta_.Antes()) {
    // With no answer about the earlier save nothing is stored, as that could duplicate the
    // booking.
    case TAltaIncierta::TAntes::SinLeer: return TSalonResForm::kNoGuardado;
    case TAltaIncierta::TAntes::Grabada:
        // Loading replaces the header and days just built with the stored ones, so the window
        // shows what was really saved.
        if (const int rc = redodid_->LoadByLocalizador(alta_.Registro<EG_RECORD>().Localizador); rc != 0) {
            ShowWarning(kLecturaGuardadaFallida);
            return rc;
        }
        ShowWarning(kAltaYaGrabada);
        Mostrar();
        return 0;
    case TAltaIncierta::TAntes::Grabar: break;
    }
    // Made before the save, since after a failure Tras needs it together with the result code.
    const TAltaIncierta::TGuardia guardia;
    if (int rc = redodid_->SaveAndKeep(); rc != 0) {  // told by the model; the form stays
        (void)alta_.Tras(guardia, rc);
        return rc;
    }
    alta_.Hecha();
    Mostrar();
    return 0;
}

// The modal window works on this form's booking through a plain pointer, so redodid_ must stay
// alive while it is open. This form only hides meanwhile and closes once ShowModal returns.
void TNewSalonForm::Mostrar()
{
    Ident->Store();
    SetVisible(false);
    salonRes_ = CreateUnique<TSalonResForm>(nullptr);
    salonRes_->SetSalonRedodid(redodid_.get());
    salonRes_->ShowModal();
    Close();
}

void TNewSalonForm::CancelClick()
{
    // Cancelling also drops the memory of a save that was cut off.
    alta_.Olvidar();
    agencia_ = AgenciaDelHotel();
    // Cleared before the panel is restored, so that a change event raised by Restore can still
    // fill the name again.
    nombre_.clear();
    Ident->Restore();
    SetEditing(false);
}

}  // namespace salones
