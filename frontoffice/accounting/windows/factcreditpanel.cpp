// TFactCreditPanel: the batch credit invoicing page.
#include "frontoffice/accounting/windows/factcreditpanel.h"

#include <algorithm>

#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tfont.h"
#include "platform/classlib/types.h"

namespace {

// Indexed like Labels. Facturar also names the missing date from the first two, and Resize
// measures all three, so the caption column keeps its width when the document row is hidden.
constexpr const char* kEtiquetas[] = {"Desde fecha", "Hasta fecha", "Documento"};
constexpr uint16_t kSinTope = 65535;

}  // namespace

TFactActive::TFactActive(TComponent* owner) : TQForm(owner) {}

void TFactActive::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Facturando");
    Label = Create<TLabel>(this);
    Label->SetParent(this);
    TFont font = LargeFont();
    font.SetColor(clRed);
    Label->SetFont(font);
    Label->SetAlignment(TAlignment::Center);
    Label->SetCaption("F A C T U R A N D O");
    Label->SetBounds(0, 0, font.AverageCharWidth() * 19, font.Height());
    Resize();
}

// Closing is refused until BatchDone has set Terminado, so the operator cannot dismiss the window
// while the run goes on.
bool TFactActive::CanClose() { return Terminado && TQForm::CanClose(); }

void TFactActive::Resize()
{
    // Label is null until SetupComponent has made it, and arranging_ cuts short a nested Resize
    // brought on by the size changes below.
    if (!arranging_ && Label) {
        arranging_ = true;
        const int gap = GapWidth();
        Label->SetLeft(3 * gap);
        Label->SetBottom(3 * gap);
        // Three gaps are left on each side: with a gap of 4 and a label 200 wide, the client is
        // 200 + 24 = 224 wide and the label starts at 12.
        SetClientWidth(Label->Width() + 6 * gap);
        SetClientHeight(Label->Height() + 6 * gap);
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}

TFactCreditPanel::TFactCreditPanel(TComponent* owner) : TQPanel(owner) {}

void TFactCreditPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    const bool documentos = OptMultiplesDocumentos();
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        Labels[i] = Create<TLabel>(this);
        Labels[i]->SetParent(this);
        Labels[i]->SetCaption(kEtiquetas[i]);
    }
    Labels[2]->SetVisible(documentos);
    for (TDEdit** edit : {&Desde, &Hasta}) {
        *edit = Create<TDEdit>(this);
        (*edit)->SetParent(this);
        (*edit)->OnDateChange = [this](TObject* sender) { FieldChanged(sender); };
    }
    // Without the option the third label stays hidden and Documento null. Resize then skips the
    // row and Facturar passes format 0.
    if (documentos) {
        Documento = Create<TFactDocuBox>(this);
        Documento->SetParent(this);
        Documento->SetCode(DatosGenerales().FormatoFactura);
    }
    Agencia = Create<TIdentAg>(this);
    Agencia->SetParent(this);
    Agencia->OnChange = [this](TObject* sender) { FieldChanged(sender); };
    // Comes last because it reads both date edits and the agency's record, which must exist by
    // then.
    SetFechas();
}

// Coordinates grow upwards from the bottom edge: labels from the top down, each field on its
// label's line, the agency box under the last visible label.
void TFactCreditPanel::Resize()
{
    const int gap = GapWidth();
    int ancho = 0;
    for (const char* e : kEtiquetas) ancho = std::max(ancho, TextWidth(e));
    int top = Height() - gap;
    TLabel* ultima = nullptr;
    // Lays one row below top and moves top under it. With a height of 200 and a gap of 5, top
    // starts at 195; a label 15 high beside an edit 20 high takes a row of 20, so both stand on
    // 175 and the next row starts at 170.
    const auto fila = [&](TLabel* l, TControl* campo) {
        const int alto = std::max(l->Height(), campo != nullptr ? campo->Height() : 0);
        l->SetBounds(gap, top - alto, ancho, alto);
        if (campo != nullptr) campo->SetBounds(RightPlusGap(*l), l->Bottom(), campo->Width(), campo->Height());
        top = l->Bottom() - gap;
        ultima = l;
    };
    fila(Labels[0], Desde);
    fila(Labels[1], Hasta);
    if (Documento != nullptr) fila(Labels[2], Documento);
    // ultima is set by now, since the two date rows are laid in every case.
    Agencia->SetBounds(gap, ultima->Bottom() - gap - Agencia->Height(), Agencia->Width(), Agencia->Height());
    TQPanel::Resize();
}

void TFactCreditPanel::SetFechas()
{
    // Setting the edits may fire OnDateChange. busy_ makes FieldChanged ignore it, which would
    // otherwise bound one edit from the other's half-written date.
    busy_ = true;
    // The edits bound with 65535 where the rules say 0 (no bound).
    const auto regla = [](uint16_t d) { return d == kSinTope ? uint16_t{0} : d; };
    const auto tope = [](uint16_t d) { return d == 0 ? kSinTope : d; };
    TFechasCredito f{Desde->Date(), Desde->MinDate(), regla(Desde->MaxDate()),
                     Hasta->Date(), Hasta->MinDate(), regla(Hasta->MaxDate())};
    const int32_t agencia = Agencia->Record.Numero;
    // f goes in with the current dates and bounds and is changed in place; the lines below write
    // the outcome back to the edits.
    SetFechasCredito(f, DatosGenerales().UltimaFacturacionCredito, BusinessDate(), agencia != 0, OptFacturacionMasivaPorAgencia(),
                     DebugMode());
    // Bounds widened first, so that no date is moved by a bound about to change.
    Desde->SetMinDate(0);
    Desde->SetMaxDate(kSinTope);
    Hasta->SetMinDate(0);
    Hasta->SetMaxDate(kSinTope);
    Desde->SetDate(f.Desde);
    Hasta->SetDate(f.Hasta);
    Desde->SetMinDate(f.DesdeMin);
    Desde->SetMaxDate(tope(f.DesdeMax));
    Hasta->SetMinDate(f.HastaMin);
    Hasta->SetMaxDate(tope(f.HastaMax));
    busy_ = false;
    // The bar is left editing, so Facturar and Cancelar set their own state only after calling
    // SetFechas.
    SetEditing(true);
}

void TFactCreditPanel::FieldChanged(TObject* sender)
{
    if (busy_) return;
    // Whether an agency is chosen is an input of the date rules, so a change of agency works out
    // dates and bounds anew.
    if (sender == Agencia) {
        SetFechas();
        return;
    }
    busy_ = true;
    // Keeps the period in order: a Desde of 100 becomes the minimum of Hasta, and a Hasta of 120
    // the maximum of Desde. Emptying Hasta (0) lifts that maximum to 65535 again.
    if (sender == Desde) Hasta->SetMinDate(Desde->Date());
    else if (sender == Hasta) Desde->SetMaxDate(Hasta->Date() != 0 ? Hasta->Date() : kSinTope);
    busy_ = false;
    SetEditing(true);
}

void TFactCreditPanel::SetEditing(bool editing)
{
    // ExitBar is null until the menu links its own; without one the panel works and the state is
    // simply not shown.
    if (ExitBar != nullptr) ExitBar->SetEditing(editing);
}

void TFactCreditPanel::Facturar()
{
    if (worker_ != nullptr) {
        ErrorMessage("Facturación ya en curso", false);
        return;
    }
    // Date 0 is an empty edit. The first empty one is named and focused, before anything of the
    // last run has been reset.
    for (TDEdit* fecha : {Desde, Hasta}) {
        if (fecha->Date() != 0) continue;
        ErrorMessage(std::string("Falta la fecha \"") + (fecha == Desde ? kEtiquetas[0] : kEtiquetas[1]) + "\"", false);
        if (fecha->CanFocus()) fecha->SetFocus();
        return;
    }
    // Cleared first, so that the operator of an earlier run is not carried into this one when the
    // option is off.
    operador_ = 0;
    if (OptFacturasConOperador()) {
        operador_ = IdentificarOperadorOAvisar();
        if (operador_ == 0) return;
    }
    // Dropped before the question, so a declined run leaves UltimoResumen null and not with the
    // previous run's summary.
    resumen_.reset();
    if (Confirm("")) {
        TParametrosFactCredito p;
        p.Desde = Desde->Date();
        p.Hasta = Hasta->Date();
        p.Agencia = Agencia->Record.Numero;
        p.Operador = operador_;
        p.Formato = Documento != nullptr ? Documento->GetCode() : 0;
        worker_ = new TBatchFactThread(p);
        // Both callbacks are set before AddThread, as the worker may need them as soon as it is
        // started.
        worker_->AntesDeFacturar = AntesDeFacturar;
        worker_->OnTerminate = [this](TObject* sender) { BatchDone(sender); };
        // Made before the thread is added, because BatchDone closes the window through active_.
        active_.reset(Create<TFactActive>(nullptr));
        (void)ThreadManager().AddThread(worker_, "");
        // If the run ended before AddThread returned, BatchDone has already cleared worker_; a
        // modal window opened now would have nobody left to end it.
        if (worker_ != nullptr) (void)active_->ShowModal();
        active_.reset();
        if (resumen_) ShowRunSummary(*resumen_);  // the run's one window
    }
    // Reached after a declined question too. The agency is cleared first because SetFechas reads
    // it.
    Agencia->SetAgencia(0);
    SetFechas();
    SetEditing(false);
}

void TFactCreditPanel::Cancelar()
{
    const uint16_t desde = Desde->Date(), hasta = Hasta->Date();
    const int32_t agencia = Agencia->Record.Numero;
    Agencia->SetAgencia(0);
    SetFechas();
    // Compares with the values taken before the reset: if a date moved or an agency was cleared
    // the bar stays editing, and a cancel that changes nothing ends it.
    SetEditing(desde != Desde->Date() || hasta != Hasta->Date() || agencia != Agencia->Record.Numero);
}

void TFactCreditPanel::BatchDone(TObject* sender)
{
    // The summary is taken while worker_ still points to the worker; sharing it keeps it alive for
    // Facturar to show afterwards.
    if (sender == worker_) resumen_ = worker_->Resumen();
    worker_ = nullptr;
    if (active_) {
        // Terminado goes first, since CanClose refuses to close the window without it.
        active_->Terminado = true;
        active_->SetModalResult(mrOk);
    }
}
