// UMultiPropiedad::TGenPanel and TClGenForm: a period chosen, confirmed and generated on a worker.
#include "frontoffice/apartments/windows/mpgenpanel.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "frontoffice/apartments/windows/genliquidacionthread.h"
#include "frontoffice/apartments/windows/genredodidthread.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/masterdata/rebevel.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr TColor kColorBarra = 0x0000FF;  // blue
constexpr TColor kColorLapiz = 0x008000;  // green

// The width is measured from the text once, here. The layouts below compare these widths to find
// the widest label, so a later change of caption would need a new SetWidth.
TLabel* NuevaEtiqueta(TControl* parent, const std::string& caption)
{
    auto* l = Create<TLabel>(parent);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetWidth(TextWidth(caption));
    return l;
}

// The mask does not hold the range: 0 or 25 to 99 can still be typed, and PeriodoValido turns them
// down when the button is pressed.
TNEdit* NuevoPeriodo(TControl* parent)
{
    auto* e = Create<TNEdit>(parent);
    e->SetParent(parent);
    e->SetEType('L');
    e->SetEMask("Z9");
    e->SetWidth(CharWidths(4));
    return e;
}

// Last year, this year and next year of the computer's date; nothing chosen.
TQComboBox* NuevoAnyo(TControl* parent)
{
    auto* box = Create<TQComboBox>(parent);
    box->SetParent(parent);
    const int anyo = std::stoi(EditDate(TodaysDate(), "JAAAA"));
    // The order matters: OffsetDe turns the position in this list into a year offset. With 2024 as
    // the computer's year the items are 2023, 2024 and 2025, at indexes 0, 1 and 2.
    for (int a : {anyo - 1, anyo, anyo + 1}) box->Items().Add(std::to_string(a));
    box->SetWidth(CharWidths(8));
    return box;
}

// The summary of a generation worker that has ended.
std::shared_ptr<const TRunSummary> ResumenDe(const TThread* thread)
{
    // The panel holds either worker through a TThread pointer, so the real type is found by
    // casting. Null comes back for a null or foreign thread. The shared pointer lets the summary
    // outlive the worker.
    if (const auto* t = dynamic_cast<const TGenLiquidacionThread*>(thread)) return t->Resumen();
    if (const auto* t = dynamic_cast<const TGenRedodidThread*>(thread)) return t->Resumen();
    return nullptr;
}

constexpr char kPeriodoFueraDeRango[] = "El periodo debe estar entre 1 y 24";

// A period 1..24; any other is refused with a message.
bool PeriodoValido(int32_t periodo)
{
    if (periodo >= 1 && periodo <= 24) return true;
    BeepMessage(kPeriodoFueraDeRango);
    return false;
}

// Index 0, 1 or 2 gives -1, 0 or 1. With nothing chosen the index is negative and the current year
// is meant, offset 0.
int32_t OffsetDe(const TQComboBox* box) { return box->ItemIndex() < 0 ? 0 : box->ItemIndex() - 1; }

// The control one gap right of its label, on the label's line.
void JuntoA(TControl& control, const TLabel& label, int labelWidth)
{
    // Takes the column's label width, not this label's own, so that controls on different rows
    // start at the same left edge. The label must be placed first, since its Left and Bottom are
    // read here.
    control.SetBounds(label.Left() + labelWidth + GapWidth(), label.Bottom(), control.Width(), control.Height());
}

}  // namespace

namespace UMultiPropiedad {

TGenPanel::TGenPanel(TComponent* owner) : TQPanel(owner) {}

// Defined here and not in the header, where TThread is merely declared: the unique_ptr needs the
// complete type to delete the worker.
TGenPanel::~TGenPanel() = default;  // a running worker is waited for

// Builds the controls, but the panel is not ready until SetTipo has been called: until then tipo_
// is 0 and the row of the last settlement has not been decided.
void TGenPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    UltimoLabel = NuevaEtiqueta(this, "Ult. periodo generado");
    PeriodoLabel = NuevaEtiqueta(this, "Periodo");
    AnyoLabel = NuevaEtiqueta(this, "Año");
    UltimoEdit = Create<TQEdit>(this);
    UltimoEdit->SetParent(this);
    UltimoEdit->SetReadOnly(true);
    UltimoEdit->SetWidth(CharWidths(8));
    PeriodoEdit = NuevoPeriodo(this);
    AnyoBox = NuevoAnyo(this);
    Generar = Create<TQButton>(this);
    Generar->SetParent(this);
    Generar->SetCaption("Generar");
    Generar->SetLeft(GapWidth());
    Generar->SetBottom(GapWidth());
    Generar->OnClick = [this](TObject* sender) { GenerarOnClick(sender); };
    ProgressBar = Create<TProgressBar>(this);
    ProgressBar->SetParent(this);
    // The bar takes the button's place at the bottom. The two are shown in turn, the button while
    // idle and the bar during a run.
    ProgressBar->SetBounds(GapWidth(), GapWidth(), Generar->Width(), Generar->Height());
    ProgressBar->SetColor(kColorBarra);
    ProgressBar->SetPenColor(kColorLapiz);
    ProgressBar->SetVisible(false);
}

void TGenPanel::SetTipo(char kind)
{
    tipo_ = kind;
    const bool liquidaciones = kind == 'L';
    UltimoLabel->SetVisible(liquidaciones);
    UltimoEdit->SetVisible(liquidaciones);
    if (liquidaciones) {
        OwnCursor ix("LQFECHA");
        ix->Clear();
        // The last entry of LQFECHA is the newest settlement. An empty file, or a last record with
        // no date, counts as nothing generated yet and leaves the field blank.
        if (ix->Last() && ix->Rec<LQ_RECORD>().Fecha != 0) {
            const LQ_RECORD lq = ix->Rec<LQ_RECORD>();
            // The year comes from the settlement's date and the period from its own field: a date
            // in 2024 with period 7 shows 2024/7.
            UltimoEdit->SetText(EditDate(lq.Fecha, "JAAAA") + "/" + std::to_string(lq.Periodo));
            AnyoBox->SetItemIndex(lq.Periodo < 24 ? 1 : 0);
        } else {
            UltimoEdit->SetText("");
            AnyoBox->SetItemIndex(1);
        }
    }
    // Showing or hiding the first row moves the others, so the layout is done again.
    Resize();
}

// Rows are stacked downwards from the top edge while positions are measured from the bottom. With
// a client height of 300, a gap of 8 and rows 20 high, the first row's bottom is 292 - 20 = 272
// and the next row's top is 264.
void TGenPanel::Resize()
{
    TQPanel::Resize();
    // The base class may resize the panel before SetupComponent has created the controls.
    if (!Generar) return;
    const int gap = GapWidth();
    const bool conUltimo = tipo_ == 'L';
    int ancho = std::max(PeriodoLabel->Width(), AnyoLabel->Width());
    if (conUltimo) ancho = std::max(ancho, UltimoLabel->Width());
    int top = ClientHeight() - gap;  // the top edge of the next row
    for (auto [label, control] :
         {std::pair<TLabel*, TControl*>{UltimoLabel, UltimoEdit}, {PeriodoLabel, PeriodoEdit}, {AnyoLabel, AnyoBox}}) {
        // The hidden row takes no space, so the period row moves up to the top.
        if (label == UltimoLabel && !conUltimo) continue;
        const int alto = std::max(label->Height(), control->Height());
        label->SetBounds(gap, top - alto, label->Width(), alto);
        JuntoA(*control, *label, ancho);
        top = label->Bottom() - gap;
    }
    // The width is kept at 1 or more, even when the panel is narrower than its two gaps.
    ProgressBar->SetBounds(gap, gap, std::max(1, ClientWidth() - 2 * gap), Generar->Height());
}

void TGenPanel::GenerarOnClick(TObject*)
{
    // thread_ is set for the whole run, so a second click while a worker exists does nothing.
    if (thread_) return;
    yearOffset_ = OffsetDe(AnyoBox);
    // Kept in members because the question, the worker and the accessors all use the same values.
    // They are stored before the check, so Periodo() can also return a number that was refused.
    periodo_ = PeriodoEdit->GetELongInt();
    if (!PeriodoValido(periodo_)) return;
    pregunta_ = std::string(tipo_ == 'L' ? "Generar liquidaciones" : "Generar redodids") + " desde " +
                ShowDate(GetInicioPeriodo(periodo_, yearOffset_)) + " hasta " + ShowDate(GetFinPeriodo(periodo_, yearOffset_));
    if (!Confirm(pregunta_)) return;
    // From here until GenerarDone the holder's exit bar stays disabled, since the worker has been
    // given a pointer to this panel's progress bar.
    if (ControlToDisable) ControlToDisable->SetEnabled(false);
    if (tipo_ == 'L') {
        auto t = std::make_unique<TGenLiquidacionThread>();
        t->Periodo = periodo_;
        t->YearOffset = yearOffset_;
        // Zero stands for all owners; TClGenForm puts one owner's number here instead.
        t->Propietario = 0;
        t->ProgressBar = ProgressBar;
        thread_ = std::move(t);
    } else {
        auto t = std::make_unique<TGenRedodidThread>();
        t->Periodo = periodo_;
        t->YearOffset = yearOffset_;
        t->ProgressBar = ProgressBar;
        thread_ = std::move(t);
    }
    // Set before Resume: a short run could otherwise end with no handler, leaving the exit bar
    // disabled and the button hidden.
    thread_->OnTerminate = [this](TObject* sender) { GenerarDone(sender); };
    Generar->SetVisible(false);
    ProgressBar->SetPosition(0);
    ProgressBar->SetVisible(true);
    thread_->Resume();
}

// Puts back what GenerarOnClick changed. The summary is fetched first because the reset destroys
// the worker, and it is shown last, when the button and the exit bar are already usable again.
void TGenPanel::GenerarDone(TObject*)
{
    const std::shared_ptr<const TRunSummary> resumen = ResumenDe(thread_.get());
    Generar->SetVisible(true);
    ProgressBar->SetVisible(false);
    // An empty thread_ also makes Generando() false and lets the next click through.
    thread_.reset();
    if (ControlToDisable) ControlToDisable->SetEnabled(true);
    if (resumen) ShowRunSummary(*resumen);  // the run's one window
}

}  // namespace UMultiPropiedad

// ---------------------------------------------------------------- one owner

TClGenForm::TClGenForm(TComponent* owner) : TQForm(owner) {}

TClGenForm::~TClGenForm() = default;

void TClGenForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Generar liquidación");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    Propietario = Create<TClBevel>(this);
    Propietario->SetParent(this);
    Propietario->SetPropietario(true);
    PeriodoLabel = NuevaEtiqueta(this, "Periodo");
    AnyoLabel = NuevaEtiqueta(this, "Año");
    PeriodoEdit = NuevoPeriodo(this);
    AnyoBox = NuevoAnyo(this);
    Generar = Create<TQButton>(this);
    Generar->SetParent(this);
    Generar->SetCaption("Generar");
    Generar->OnClick = [this](TObject* sender) { GenerarOnClick(sender); };
    Resize();
}

// Keeps a pointer to the caller's record, which must therefore outlive the form. The owner's
// number is read from it at the click, not here.
void TClGenForm::SetCliente(CL_RECORD& cliente)
{
    ClRecord = &cliente;
    Propietario->SetClRecord(cliente);
}

// Builds upwards from the exit bar: button, year, period, owner box. The form then takes its width
// and height from the owner box, the topmost control.
void TClGenForm::Resize()
{
    TQForm::Resize();
    if (!Generar) return;
    const int gap = GapWidth();
    ExitBar->Resize();
    Generar->SetBounds(gap, TopPlusGap(*ExitBar), Generar->Width(), Generar->Height());
    const int ancho = std::max(PeriodoLabel->Width(), AnyoLabel->Width());
    // Both rows take the height of the year row, so the labels and their controls line up alike.
    const int alto = std::max(AnyoLabel->Height(), AnyoBox->Height());
    AnyoLabel->SetBounds(gap, TopPlusGap(*Generar), AnyoLabel->Width(), alto);
    JuntoA(*AnyoBox, *AnyoLabel, ancho);
    PeriodoLabel->SetBounds(gap, TopPlusGap(*AnyoLabel), PeriodoLabel->Width(), alto);
    JuntoA(*PeriodoEdit, *PeriodoLabel, ancho);
    Propietario->SetBounds(gap, TopPlusGap(*PeriodoLabel), Propietario->Width(), Propietario->Height());
    Propietario->Resize();
    FitWidth(*Propietario);
    FitHeight(*Propietario);
    // Resized a second time because the form's width has just changed; the first call was needed
    // for the bar's height, on which the rows above rest.
    ExitBar->Resize();
}

void TClGenForm::GenerarOnClick(TObject*)
{
    // Without SetCliente there is no owner to generate for, and the click does nothing.
    if (thread_ || !ClRecord) return;
    // This form proposes no year, so an untouched box gives offset 0, the current year.
    yearOffset_ = OffsetDe(AnyoBox);
    const int32_t periodo = PeriodoEdit->GetELongInt();
    if (!PeriodoValido(periodo)) return;
    if (!Confirm("")) return;
    ExitBar->SetEnabled(false);
    auto t = std::make_unique<TGenLiquidacionThread>();
    t->Periodo = periodo;
    t->YearOffset = yearOffset_;
    // A number other than zero limits the run to this owner. No progress bar is handed over, as
    // the form has none.
    t->Propietario = ClRecord->Numero;
    t->OnTerminate = [this](TObject* sender) { GenerarDone(sender); };
    thread_ = std::move(t);
    thread_->Resume();
}

// The summary is taken before the worker is destroyed and shown before the form closes. The form
// closes even when there is no summary, so another run needs a new form.
void TClGenForm::GenerarDone(TObject*)
{
    const std::shared_ptr<const TRunSummary> resumen = ResumenDe(thread_.get());
    ExitBar->SetEnabled(true);
    thread_.reset();
    if (resumen) ShowRunSummary(*resumen);
    Close();
}
