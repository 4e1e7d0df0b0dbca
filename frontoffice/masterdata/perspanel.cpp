// Stay panel.
#include "frontoffice/masterdata/perspanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Builds the stay panel's labels and editors and keeps arrival, departure, nights and person
// counts consistent while the user types. Date edits reach FechaChange, which works out the new
// pair of dates from the old working one, writes it back to the editors and then raises the
// events; person counts go through PersonasChange. The date and person setters write to those same
// editors, so they hold busy_ to keep the handlers from raising events. SetupComponent has to run
// before these setters, because it creates the editors they use. SetModo chooses between stay and
// single date, and Layout places what is visible in two rows.
enum Control { kLlegada, kSalida, kFecha, kPersonas, kGratis, kDias, kUltMod };
// Indexed by Control, so both lists must keep the same order.
constexpr const char* kCaptionsPerspanel[7] = {"Llegada", "Salida", "Fecha", "Personas", "Gratis", "Días", "Ult. mod"};

TNEdit* NumberEdit(TControl* parent)
{
    auto* edit = Create<TNEdit>(parent);
    edit->SetParent(parent);
    edit->SetEType('I');
    edit->SetEMask("ZZZ9");
    edit->SetWidth(CharWidths(5));
    edit->SetHeight(EditHeight());
    return edit;
}

}  // namespace

TPersPanel::TPersPanel(TComponent* owner) : TQPanel(owner) {}

void TPersPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    for (int i = 0; i < 7; ++i) {
        labels_[i] = Create<TLabel>(this);
        labels_[i]->SetParent(this);
        labels_[i]->SetCaption(kCaptionsPerspanel[i]);
        labels_[i]->SetHeight(EditHeight());
    }
    auto dateEdit = [this] {
        auto* edit = Create<TDEdit>(this);
        edit->SetParent(this);
        edit->SetWidth(CharWidths(11));
        edit->SetHeight(EditHeight());
        edit->OnDateChange = [this](TObject* sender) { FechaChange(sender); };
        edit->OnExit = [this](TObject*) { RaiseExit(); };
        return edit;
    };
    llegadaEdit_ = dateEdit();
    salidaEdit_ = dateEdit();
    fechaEdit_ = Create<TUpDownDate>(this);
    fechaEdit_->SetParent(this);
    fechaEdit_->OnChange = [this](TObject* sender) { FechaChange(sender); };
    // The field's own exit reads the typed day first.
    fechaEdit_->Field()->OnExit = [this, leer = fechaEdit_->Field()->OnExit](TObject* sender) {
        if (leer) leer(sender);
        RaiseExit();
    };
    personasEdit_ = NumberEdit(this);
    gratisEdit_ = NumberEdit(this);
    nochesEdit_ = NumberEdit(this);
    nochesEdit_->SetReadOnly(true);
    nochesEdit_->SetTabStop(false);
    // The nights edit gets no handlers: it is read-only and filled by ShowNoches from the two
    // dates.
    for (TNEdit* edit : {personasEdit_, gratisEdit_}) {
        edit->OnChange = [this](TObject*) { PersonasChange(); };
        edit->OnExit = [this](TObject*) { RaiseExit(); };
    }
    ultModEdit_ = Create<TQEdit>(this);
    ultModEdit_->SetParent(this);
    ultModEdit_->SetReadOnly(true);
    ultModEdit_->SetTabStop(false);
    ultModEdit_->SetWidth(CharWidths(16));
    ultModEdit_->SetHeight(EditHeight());
    // Comes last because SetModo touches the labels and editors created above and lays them out.
    SetModo(kModoEstancia);
}

// Runs when an inner editor is left, so the owner's OnExit also fires when the focus merely moves
// from one of these editors to another.
void TPersPanel::RaiseExit()
{
    if (OnExit) OnExit(this);
}

// Any mode other than kModoEstancia shows the single date. gratisPermitido_ is overwritten from
// the mode here, so an earlier SetGratisPermitido would be lost.
void TPersPanel::SetModo(int mode)
{
    modo_ = mode;
    const bool stay = mode == kModoEstancia;
    for (int i : {kLlegada, kSalida, kDias}) labels_[i]->SetVisible(stay);
    llegadaEdit_->SetVisible(stay);
    salidaEdit_->SetVisible(stay);
    nochesEdit_->SetVisible(stay);
    labels_[kFecha]->SetVisible(!stay);
    fechaEdit_->SetVisible(!stay);
    gratisPermitido_ = mode == kModoFechaGratis;
    labels_[kGratis]->SetVisible(gratisPermitido_);
    gratisEdit_->SetVisible(gratisPermitido_);
    labels_[kUltMod]->SetVisible(DebugMode());
    ultModEdit_->SetVisible(DebugMode());
    Layout();
}

void TPersPanel::SetGratisPermitido(bool flag)
{
    gratisPermitido_ = flag;
    labels_[kGratis]->SetVisible(flag);
    gratisEdit_->SetVisible(flag);
    Layout();
}

void TPersPanel::SetGrupo(bool flag)
{
    grupo_ = flag;
    gratisEdit_->SetEnabled(flag);
}

// Shows the date and locks the edit where needed. With a last closed day of 200, date 205 gets 201
// as its minimum, while date 200 becomes read-only and leaves the minimum alone. It only tightens;
// SetFechasFijas and SetReadOnly are what release the edit, so dates set after them get these
// checks again.
void TPersPanel::SetDateEdit(TDEdit* edit, uint16_t date)
{
    const uint16_t closed = GetUltimoDiaCerrado();
    // Lowered first, so that the date is not moved onto an older bound.
    if (date > closed) edit->SetMinDate(static_cast<uint16_t>(closed + 1));
    edit->SetDate(date);
    // Never made editable here: a fixed or locked date stays read-only.
    if (date <= closed || bloqueoFechas_ != 0 || fechasFijas_ || edit->ReadOnly()) edit->SetReadOnly(true);
}

void TPersPanel::SetPersonasReadOnly(bool flag)
{
    personasEdit_->SetReadOnly(flag);
    gratisEdit_->SetReadOnly(flag);
    nochesEdit_->SetReadOnly(true);
}

void TPersPanel::SetLlegada(uint16_t date)
{
    BusyScope busy(busy_);
    llegadaGuardada_ = llegada_ = date;
    SetDateEdit(llegadaEdit_, date);
    SetPersonasReadOnly(IsPeriodoCerrado(date, false) || readOnly_ || fechasFijas_);
    // With the maximum set in SetSalida, this confines the single date to the stay.
    fechaEdit_->SetMinDate(date);
    // A zero departure means it is not set yet; arrival 100 would otherwise show -100 nights.
    if (salida_ != 0) ShowNoches();
}

void TPersPanel::SetSalida(uint16_t date)
{
    BusyScope busy(busy_);
    salidaGuardada_ = salida_ = date;
    SetDateEdit(salidaEdit_, date);
    fechaEdit_->SetMaxDate(date);
    if (llegada_ != 0) ShowNoches();
}

void TPersPanel::SetFecha(uint16_t date)
{
    BusyScope busy(busy_);
    fechaEdit_->SetDate(date);
    // Read back from the edit, so fecha_ matches what is shown even if the edit adjusted the date.
    // It has no stored copy, so Store and Restore leave it alone.
    fecha_ = fechaEdit_->Date();
}

void TPersPanel::SetPersonas(int16_t count)
{
    BusyScope busy(busy_);
    personasGuardadas_ = personas_ = count;
    personasEdit_->SetValue(count);
}

void TPersPanel::SetGratis(int16_t count)
{
    BusyScope busy(busy_);
    gratisGuardados_ = gratis_ = count;
    gratisEdit_->SetValue(count);
}

void TPersPanel::SetPersonasBloqueadas(bool flag)
{
    personasBloqueadas_ = flag;
    SetPersonasReadOnly(flag);
}

void TPersPanel::SetFechasFijas(bool flag)
{
    fechasFijas_ = flag;
    llegadaEdit_->SetReadOnly(flag || readOnly_);
    salidaEdit_->SetReadOnly(flag || readOnly_);
    fechaEdit_->SetReadOnly(flag);
}

void TPersPanel::SetRequerido(bool flag)
{
    requerido_ = flag;
    llegadaEdit_->SetRequired(flag);
    salidaEdit_->SetRequired(flag);
    personasEdit_->SetRequired(flag);
}

void TPersPanel::SetUltimaModificacion(double stamp) { ultModEdit_->SetText(TimeStampText(stamp)); }

void TPersPanel::SetAnchoEtiquetas(int width)
{
    anchoEtiquetas_ = width;
    Layout();
}

void TPersPanel::SetReadOnly(bool flag)
{
    // In this state the request is ignored: the whole panel goes read-only, even when flag is
    // false.
    if (IsSoloLectura()) {
        readOnly_ = true;
        TQPanel::SetReadOnly(true);
        return;
    }
    readOnly_ = flag;
    llegadaEdit_->SetReadOnly(flag || fechasFijas_);
    salidaEdit_->SetReadOnly(flag || fechasFijas_);
    personasEdit_->SetReadOnly(flag);
    gratisEdit_->SetReadOnly(flag);
    nochesEdit_->SetReadOnly(true);
}

void TPersPanel::Store()
{
    llegadaGuardada_ = llegada_;
    salidaGuardada_ = salida_;
    personasGuardadas_ = personas_;
    gratisGuardados_ = gratis_;
}

void TPersPanel::Restore()
{
    // The setters below overwrite the stored fields as well as the working ones, so the values are
    // taken out first.
    const uint16_t llegada = llegadaGuardada_, salida = salidaGuardada_;
    const int16_t personas = personasGuardadas_, gratis = gratisGuardados_;
    SetLlegada(llegada);
    SetSalida(salida);
    SetPersonas(personas);
    SetGratis(gratis);
}

void TPersPanel::ShowNoches()
{
    BusyScope busy(busy_);
    nochesEdit_->SetValue(static_cast<int16_t>(Noches()));
}

void TPersPanel::FechaChange(TObject* sender)
{
    const bool dateEdit = sender == llegadaEdit_ || sender == salidaEdit_;
    // busy_ drops changes made by the panel itself. inChange_ drops arrival and departure changes
    // that arise while an earlier change, including its events, is still being handled.
    if (busy_ || (dateEdit && inChange_)) return;
    inChange_ = true;
    if (sender == fechaEdit_) {
        {
            BusyScope busy(busy_);
            fecha_ = fechaEdit_->Date();
        }
        if (OnFechasChange) OnFechasChange(this);
        inChange_ = false;
        return;
    }
    const bool arrival = sender == llegadaEdit_;
    // Still the old length, since the working dates have not been updated, whereas a and d below
    // are what the editors now show.
    const int noches = Noches();
    int a = llegadaEdit_->Date();
    int d = salidaEdit_->Date();
    const bool salidaAntes = !arrival && d < a;  // refused: the arrival is never moved back for it
    if (salidaAntes) {
        ShowWarning(kSalidaAntesDeLlegada);
        // Falling back to the working pair makes the test for an unchanged stay succeed, which
        // puts the old dates back in the editors.
        a = llegada_;
        d = salida_;
    } else if (a > d) {
        // Moving the arrival past the departure keeps the length: a stay 100 to 103 with arrival
        // 105 becomes 105 to 108.
        if (arrival) d = a + noches;
        else a = d - noches;
    } else if (noches > 0 && a == d) {
        // A stay that had nights keeps one.
        if (arrival) a = d - 1;
        else d = a + 1;
    }
    // A stay without nights moves as one day: from 100 to 100, typing departure 105 gives 105 to
    // 105.
    if (!fechasIndependientes_ && noches == 0) {
        if (arrival) d = a;
        else a = d;
    }
    const auto newA = static_cast<uint16_t>(a), newD = static_cast<uint16_t>(d);
    const bool same = newA == llegada_ && newD == salida_;
    if (same || newD <= GetUltimoDiaCerrado()) {
        // Not taken: the edits show the working dates again.
        {
            BusyScope busy(busy_);
            llegadaEdit_->SetDate(llegada_);
            salidaEdit_->SetDate(salida_);
        }
        if (OnChange) OnChange(this);
    } else {
        // Stored before the events, because the owner reads the working values from its handlers.
        llegada_ = newA;
        salida_ = newD;
        {
            BusyScope busy(busy_);
            llegadaEdit_->SetDate(llegada_);
            salidaEdit_->SetDate(salida_);
        }
        if (OnFechasChange) OnFechasChange(this);
        if (OnChange) OnChange(this);
    }
    ShowNoches();
    inChange_ = false;
}

void TPersPanel::PersonasChange()
{
    // Both counts are read whichever edit changed, and also while busy_ is set; only the event is
    // held back then.
    personas_ = static_cast<int16_t>(personasEdit_->GetELongInt());
    gratis_ = static_cast<int16_t>(gratisEdit_->GetELongInt());
    if (!busy_ && OnChange) OnChange(this);
}

void TPersPanel::Layout()
{
    // The width and mode setters can call this before SetupComponent has created the controls.
    if (!llegadaEdit_) return;
    const int gap = GapWidth();
    int width = anchoEtiquetas_;
    // Hidden labels count too, so the columns keep their width when the mode changes. The
    // requested width is only a minimum: with a widest caption of 50, asking for 30 gives 50 and
    // asking for 80 gives 80. kUltMod is left out and must stay last in Control.
    for (int i = kLlegada; i <= kDias; ++i) width = std::max(width, TextWidth(labels_[i]->Caption()));
    anchoEtiquetas_ = width;
    for (int i = 0; i < 7; ++i) labels_[i]->SetWidth(i == kUltMod ? TextWidth(labels_[i]->Caption()) : width);
    const bool stay = modo_ == kModoEstancia;
    const int lower = gap;
    // Bottoms count upwards from the panel's lower edge. With a gap of 4 and an edit height of 20,
    // the rows sit at 4 and 28 and the panel is 52 high.
    const int upper = lower + EditHeight() + gap;
    auto place = [&](TLabel* label, TControl* editor, int left, int bottom) {
        label->SetLeft(left);
        label->SetBottom(bottom);
        editor->SetLeft(left + width + gap);
        editor->SetBottom(bottom);
        return editor->Left() + editor->Width();
    };
    // Upper row: arrival (or the single date), departure, last change.
    int right = stay ? place(labels_[kLlegada], llegadaEdit_, gap, upper) : place(labels_[kFecha], fechaEdit_, gap, upper);
    int nochesLeft = gap;
    if (stay) {
        nochesLeft = right + 4 * gap;
        right = place(labels_[kSalida], salidaEdit_, nochesLeft, upper);
    }
    if (ultModEdit_->Visible()) {
        const int left = right + 4 * gap;
        labels_[kUltMod]->SetLeft(left);
        labels_[kUltMod]->SetBottom(upper);
        ultModEdit_->SetLeft(left + labels_[kUltMod]->Width() + gap);
        ultModEdit_->SetBottom(upper);
    }
    // Lower row: free persons, persons, and the nights under the departure.
    int left = gap;
    if (gratisEdit_->Visible()) left = place(labels_[kGratis], gratisEdit_, left, lower) + gap;
    left = place(labels_[kPersonas], personasEdit_, left, lower) + gap;
    // Aligned with the departure label, or pushed further right when the person fields already
    // reach beyond it.
    if (stay) place(labels_[kDias], nochesEdit_, std::max(left, nochesLeft), lower);
    SetHeight(upper + EditHeight() + gap);
}
