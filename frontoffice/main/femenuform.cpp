/*
 * Runs the daily menu window: a left column with date, buttons, counters and tariff, and beside it
 * one embedded view at a time. SetFecha is the common path for a new day, whether it comes from
 * the date control, a view or the DETDIA table: it stores the day, recounts and hands the day to
 * the open view. Views are created by class name and answer through the notices; busy_ is raised
 * on opening one and holds back other navigation until the view reports that it has read. Modal
 * windows go through RunModal, which keeps the DETDIA callback off while they are open.
 */
#include "frontoffice/main/femenuform.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/fechacupodisponible.h"
#include "frontoffice/helpers/habitaciones.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/main/main.h"
#include "frontoffice/masterdata/preciosdia.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"

namespace {

// TituloVista cuts to this length in bytes.
constexpr int kTitleWidth = 20;  // the titles' slots hold at most 20 characters

// The class of each view kind, created through the class registry.
const char* VistaClass(int vista)
{
    // A kind without a class gives nullptr; OpenVista takes that as a request to ignore.
    switch (vista) {
    case kVistaEntradas:
    case kVistaEstancias:
    case kVistaSalidas:
    case kVistaPaso: return "TFeDetPanel";
    case kVistaCupos: return "TCuposDetPanel";
    case kVistaRack: return "TRackForm";
    case kVistaPrevision: return "TPrevPanel";
    case kVistaOcSalones: return "TSalonPanel";
    case kVistaResSalones: return "TSalonResPanel";
    default: return nullptr;
    }
}

// Relies on the four list kinds being numbered without a gap from kVistaEntradas to kVistaPaso,
// with no other kind between them.
bool IsList(int vista) { return vista >= kVistaEntradas && vista <= kVistaPaso; }

TLabel* NewLabel(TControl* parent, const std::string& caption)
{
    auto* label = Create<TLabel>(parent);
    label->SetParent(parent);
    label->SetCaption(caption);
    return label;
}

void SetTextColour(TControl& control, uint32_t colour) { control.Font().SetColor(static_cast<TColor>(colour)); }

uint32_t DateColour(uint16_t fecha) { return GetColorRol(IsDiaEspecial(fecha) ? kRolDiasEspeciales : kRolTextosNormales); }

// "Visualizar ocupadas" (byte 223) and "No descontar cupos" (byte 221) of the general data.
GD_RECORD GeneralData()
{
    // Without record 1 the zeroed record stands in: Opciones3 = 0 hides the "Ocup" counter, and
    // Opciones1 = 0, being different from 1, leaves the allotments deducted.
    OwnTable gendat("GENDAT");
    return gendat->Find(1) ? gendat->Rec<GD_RECORD>() : GD_RECORD{};
}

}  // namespace

std::string TituloVista(int vista)
{
    // Indexed by the view kind, so the order must follow the kVista numbers. The trailing blank
    // separates the title from the date that ShowTitle appends.
    static const std::array<const char*, 12> kTitulos{
        "",           "Entradas ",    "Estancias ",    "Salidas ", "Serv. de paso ", "Cupos ", "Redodids de cupo ", "Rack ",
        "Previsión ", "Oc. salones ", "Res. salones ", ""};
    if (vista < 0 || vista >= static_cast<int>(kTitulos.size())) return {};
    std::string title = kTitulos.at(static_cast<size_t>(vista));
    if (title.size() > kTitleWidth) title.resize(kTitleWidth);
    return title;
}

std::string TituloRack(uint16_t fecha, uint16_t businessDate)
{
    // "Rack histórico" is the one rack title without a trailing blank; ShowTitle adds it before
    // the date.
    if (fecha < businessDate) return "Rack histórico";
    if (fecha > businessDate) return "Previsión rack ";
    return "Rack ";
}

TFeMenuForm::TFeMenuForm(TComponent* owner) : TQForm(owner) {}

TFeMenuForm::~TFeMenuForm()
{
    *alive_ = false;
    // Waits for a running callback, so the table no longer calls into the menu afterwards.
    if (callbackDepth_ == 0) SyncCatalog().Table("DETDIA").SetOnChange1({});
    // The view's notices hold a pointer to this menu, so the view is destroyed here, while the
    // menu's members still exist.
    vistaObject_.reset();
}

// Builds the controls once. The options are read here to decide which buttons and groups exist, so
// a later change of an option does not add or remove them in an open menu. The controls must exist
// before SetFecha fills them, and the callback is installed last, when the menu can already answer
// it.
void TFeMenuForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Menú diario");
    SetWorkWindow();

    dateGroup_ = Create<TQGroupBox>(this);
    dateGroup_->SetParent(this);
    dia_ = NewLabel(dateGroup_, "");
    dia_->SetFont(LargeFont());
    dia_->SetAlignment(TAlignment::Center);
    date_ = Create<TUpDownDate>(dateGroup_);
    date_->SetParent(dateGroup_);
    date_->SetFont(LargeFont());
    date_->OnChange = [this](TObject*) { DateChange(); };
    titulo_ = NewLabel(this, "");
    titulo_->SetFont(LargeFont());
    titulo_->SetAlignment(TAlignment::Center);

    buttonGroup_ = Create<TQGroupBox>(this);
    buttonGroup_->SetParent(this);
    // Makes the click handler for a view button; the kind is captured by value because the handler
    // outlives this call.
    auto list = [this](int vista) { return [this, vista] { OpenVista(vista); }; };
    AddButton("Entradas", "1", list(kVistaEntradas));
    AddButton("Estancias", "2", list(kVistaEstancias));
    AddButton("Salidas", "3", list(kVistaSalidas));
    AddButton("Serv. de paso", "4", list(kVistaPaso));
    if (OptLibroDeCaja()) AddButton("Caja", "Caja", [this] { CajaClick(); });
    if (OptUsarCupos()) AddButton("Cupos", "5", list(kVistaCupos));
    AddButton("Rack", "Rack", [this] { OpenRack(); });
    if (OptSalones()) {
        AddButton("Res. Salones", "ResSalones", list(kVistaResSalones));
        AddButton("Oc. Salones", "OcSalones", list(kVistaOcSalones));
    }
    if (OptUsarAsistente()) AddButton("Asistente", "Asistente", [this] { WizardClick(); });
    AddButton("Listados", "Listados", [this] { ListadosClick(); });
    AddButton("Previsión", "Prevision", list(kVistaPrevision));
    if (OptPreAsignacion()) AddButton("Planning", "Planning", [this] { PlanningClick(); });
    AddButton("Salir", "Salir", [this] { SalirClick(); });

    BuildCounters();
    if (OptVisualizarTarifa()) {
        tarifaGroup_ = Create<TQGroupBox>(this);
        tarifaGroup_->SetParent(this);
        tarifaLabel_ = NewLabel(tarifaGroup_, "Tarifa en vigor");
        tarifa_ = Create<TQEdit>(tarifaGroup_);
        tarifa_->SetParent(tarifaGroup_);
        tarifa_->SetReadOnly(true);
        tarifa_->SetWidth(CharWidths(12));
        tarifa_->OnDblClick = [this](TObject*) { TarifaDblClick(); };
    }
    // Stays null when allotments are off; RefreshCounts tests the pointer as well as the option,
    // since the option could be switched on later.
    if (OptUsarCupos()) cupos_ = std::make_unique<TFechaCupoDisponible>();

    OnClose = [this](TObject*, TCloseAction&) {
        // The handler is moved out and the member cleared before the call, so it runs at most
        // once, even if it leads to another close.
        if (auto closed = std::move(onClosed_)) {
            onClosed_ = nullptr;
            closed();
        }
    };

    // DETDIA first, so the business date exists before the menu follows it.
    (void)EnsureDetDia();
    // seguida_ is the business day the menu follows. While fecha_ equals it, a new date in DETDIA
    // moves the menu along; once the user has gone to another day, the menu stays there.
    seguida_ = BusinessDate();
    SetFecha(seguida_);
    InstallCallback();
}

// The order of the calls is the order on screen, top down, because Resize places buttons_ by
// index. The group becomes the button's parent; buttons_ keeps plain pointers for layout and
// lookup.
TQButton* TFeMenuForm::AddButton(const std::string& caption, const std::string& name, std::function<void()> click)
{
    auto* button = Create<TQButton>(buttonGroup_);
    button->SetParent(buttonGroup_);
    button->SetName(name);
    button->SetCaption(caption);
    button->OnClick = [click = std::move(click)](TObject*) { click(); };
    buttons_.push_back(button);
    return button;
}

// Finds by the visible caption, not by the name given to AddButton; an option that left the button
// out gives nullptr.
TQButton* TFeMenuForm::Button(const std::string& caption) const
{
    for (TQButton* b : buttons_)
        if (b->Caption() == caption) return b;
    return nullptr;
}

// Creates labels just for the counters to be shown and leaves the other slots null. RefreshCounts
// computes the hidden counters all the same, and Resize skips them, so the null pointer is the one
// mark that a counter is hidden.
void TFeMenuForm::BuildCounters()
{
    counterGroup_ = Create<TQGroupBox>(this);
    counterGroup_->SetParent(this);
    OwnTable hatipo("HATIPO");
    const GD_RECORD gd = GeneralData();
    for (int j = 0; j < kFeContadores; ++j) {
        // Counter 0, the total, is shown in any case; 1 to 10 need a room type with that number in
        // HATIPO. The two special counters below set their own condition and caption.
        bool shown = j == 0;
        std::string caption = j <= 10 ? GetConceptoCorto(j) : std::string();
        if (j >= 1 && j <= 10) shown = hatipo->Find(j);
        if (j == kFeCupos) {
            shown = OptUsarCupos();
            caption = "Cupos";
        }
        if (j == kFeOcupadas) {
            shown = gd.Opciones3 != 0;
            caption = "Ocup";
        }
        if (!shown) continue;
        contadorCaption_.at(static_cast<size_t>(j)) = NewLabel(counterGroup_, caption);
        contadorValor_.at(static_cast<size_t>(j)) = NewLabel(counterGroup_, "0");
        contadorValor_.at(static_cast<size_t>(j))->SetAlignment(TAlignment::Right);
    }
    for (int m = 0; m < kFeComidas; ++m) {
        const int code = kFeComidaCodigo.at(static_cast<size_t>(m));
        // Codes 61 and 64 depend on options of their own; the remaining meal codes are always
        // shown.
        if ((code == 61 && !OptDesayunosDePaso()) || (code == 64 && !OptCenasDePaso())) continue;
        comidaCaption_.at(static_cast<size_t>(m)) = NewLabel(counterGroup_, GetConceptoCorto(code));
        comidaValor_.at(static_cast<size_t>(m)) = NewLabel(counterGroup_, "0");
        comidaValor_.at(static_cast<size_t>(m))->SetAlignment(TAlignment::Right);
    }
}

// Lays the whole window out again from its current size. Vertical positions grow upwards from the
// bottom edge, so y starts near the top and each group is placed at y minus its height.
void TFeMenuForm::Resize()
{
    TQForm::Resize();
    // Placing the groups may cause another resize, which the flag stops; the null test covers a
    // resize that comes before SetupComponent has built the groups.
    if (layingOut_ || !buttonGroup_) return;
    layingOut_ = true;
    const int gap = GapWidth();
    const int rowHeight = CharHeights(1) + gap;
    const int columnWidth = CharWidths(16);

    // Left column, top down: buttons with the date above them, counters, tariff. Groups never
    // overlap: a column taller than the window reaches below it, and the window grows to it.
    int y = ClientHeight() - gap;
    // Two large lines with a gap below, between and above: the weekday sits in the upper one, the
    // date control in the lower.
    const int dateHeight = 2 * CharHeights(2) + 3 * gap;
    dateGroup_->SetBounds(gap, y - dateHeight, columnWidth, dateHeight);
    dia_->SetBounds(gap, dateHeight - gap - CharHeights(2), columnWidth - 2 * gap, CharHeights(2));
    date_->SetBounds(gap, gap, columnWidth - 2 * gap, CharHeights(2));
    y -= dateHeight + gap;

    // With 10 buttons, a row height of 20 and a gap of 4 the group is 204 high: the first button
    // gets bottom 204 - 20 = 184, the last 204 - 200 = 4, which is the gap.
    const int buttonsHeight = static_cast<int>(buttons_.size()) * rowHeight + gap;
    buttonGroup_->SetBounds(gap, y - buttonsHeight, columnWidth, buttonsHeight);
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->SetBounds(gap, buttonsHeight - static_cast<int>(i + 1) * rowHeight, columnWidth - 2 * gap, CharHeights(1));
    y -= buttonsHeight + gap;

    // Only the counters that have labels, collected first so that hidden ones leave no empty rows
    // and the group's height follows from the number of rows.
    std::vector<std::pair<TLabel*, TLabel*>> rows;
    for (int j = 0; j < kFeContadores; ++j)
        if (contadorValor_[static_cast<size_t>(j)])
            rows.emplace_back(contadorCaption_[static_cast<size_t>(j)], contadorValor_[static_cast<size_t>(j)]);
    for (int m = 0; m < kFeComidas; ++m)
        if (comidaValor_[static_cast<size_t>(m)])
            rows.emplace_back(comidaCaption_[static_cast<size_t>(m)], comidaValor_[static_cast<size_t>(m)]);
    const int countersHeight = static_cast<int>(rows.size()) * rowHeight + gap;
    counterGroup_->SetBounds(gap, y - countersHeight, columnWidth, countersHeight);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int bottom = countersHeight - static_cast<int>(i + 1) * rowHeight;
        rows[i].first->SetBounds(gap, bottom, CharWidths(6), CharHeights(1));
        rows[i].second->SetBounds(columnWidth - gap - CharWidths(6), bottom, CharWidths(6), CharHeights(1));
    }
    y -= countersHeight + gap;
    if (tarifaGroup_) {
        const int tarifaHeight = 2 * rowHeight + gap;
        tarifaGroup_->SetBounds(gap, y - tarifaHeight, columnWidth, tarifaHeight);
        tarifaLabel_->SetBounds(gap, tarifaHeight - rowHeight, columnWidth - 2 * gap, CharHeights(1));
        tarifa_->SetBounds(gap, gap, columnWidth - 2 * gap, CharHeights(1) + 4);
    }

    // The view area right of the button group; the title above it.
    const int left = RightPlusGap(*buttonGroup_);
    titulo_->SetBounds(left, ClientHeight() - gap - CharHeights(2), std::max(0, ClientWidth() - left - gap), CharHeights(2));
    if (vistaObject_) {
        if (auto* control = dynamic_cast<TControl*>(vistaObject_.get())) PlaceVista(*control);
    }
    layingOut_ = false;

    // The first layout opens the arrivals, because only now is the view area known. The same
    // happens on a later resize when no view is open. It comes after layingOut_ is cleared, as it
    // starts a step of its own.
    if (vista_ == kVistaNinguna) OpenVista(kVistaEntradas);
    if (IsList(vista_) && vistaObject_) {
        if (auto* control = dynamic_cast<TControl*>(vistaObject_.get())) control->BringToFront();
    }
}

// Fills the area right of the buttons and one gap below the title. With a client height of 600, a
// gap of 8 and a title 32 high, the title starts at 560, top is 552 and the view is 544 high.
// Widths and heights are held at 0 or more for a very small window.
void TFeMenuForm::PlaceVista(TControl& control)
{
    const int gap = GapWidth();
    const int left = RightPlusGap(*buttonGroup_);
    const int top = ClientHeight() - 2 * gap - CharHeights(2);
    control.SetBounds(left, gap, std::max(0, ClientWidth() - left - gap), std::max(0, top - gap));
}

// ---------------------------------------------------------------- date and counts

void TFeMenuForm::SetFecha(uint16_t fecha)
{
    // Stored first: RefreshCounts, ShowTitle and the check in DateChange work from fecha_, not
    // from a parameter.
    fecha_ = fecha;
    if (tarifa_) {
        tarifa_->SetText(GetNombreTemporadaHotel(fecha));
        tarifa_->SetColor(static_cast<TColor>(GetColorTemporadaHotel(fecha)));
    }
    RefreshCounts();
    // Setting the control can fire its OnChange; the flag makes DateChange ignore that, as it
    // would otherwise come back here.
    settingDate_ = true;
    date_->SetDate(fecha);
    settingDate_ = false;
    // Date 0 means no day: no weekday name, no date in the title and no FEFE lookup in the counts.
    dia_->SetCaption(fecha ? WeekDayName(fecha) : std::string());
    const uint32_t colour = DateColour(fecha);
    SetTextColour(*dia_, colour);
    SetTextColour(*date_, colour);
    if (date_->Field()) SetTextColour(*date_->Field(), colour);
    // vistaDay_ is null while no view is open, and also while OpenRack corrects the date before
    // creating the rack; then the menu alone changes.
    if (vistaDay_) vistaDay_->SetFecha(fecha);
    ShowTitle();
    if (date_->CanFocus()) date_->SetFocus();
}

// Recomputes the counters from the tables for fecha_ and writes them into the labels. Each type
// starts from its defined rooms and loses blocked, sold and allotted ones in turn. Example: 20
// defined, 1 in state 1 today, 12 sold and 2 still free in allotments show 20 - 1 - 12 - 2 = 5.
void TFeMenuForm::RefreshCounts()
{
    contador_.fill(0);
    comida_.fill(0);
    // The rooms defined of each type, not the type's quantity: a room not defined cannot be sold.
    const auto definidas = HabitacionesPorTipo();
    OwnTable hatipo("HATIPO");
    for (bool found = hatipo->First(); found; found = hatipo->Next()) {
        const HT_RECORD& ht = hatipo->Rec<HT_RECORD>();
        const int32_t numero = ht.Numero;  // packed: copied before use
        const auto it = definidas.find(numero);
        // A type in HATIPO without defined rooms starts at 0, so sales on it show as a negative
        // number.
        if (numero >= 1 && numero <= 10) contador_.at(static_cast<size_t>(numero)) = it == definidas.end() ? 0 : it->second;
    }
    const uint16_t business = BusinessDate();
    // HABRACK carries no date in this use and describes the present state of the rooms, so its
    // rows count for the business date alone.
    if (!OptNoDescontarBloqueosDeLibres() && fecha_ == business) {
        OwnTable rack("HABRACK");
        for (bool found = rack->First(); found; found = rack->Next()) {
            const HR_RECORD& hr = rack->Rec<HR_RECORD>();
            if (hr.HR_ESTADO == 1 && hr.HR_TIPO >= 1 && hr.HR_TIPO <= 10) --contador_.at(static_cast<size_t>(hr.HR_TIPO));
        }
    }
    if (cupos_ && OptUsarCupos()) {
        if (cupos_->LoadFecha(fecha_) != 0) DebugLog("Menú diario: cupos no leídos");
        // Argument 0 asks for the figure over all types, 1 to 10 for a single type, as used in the
        // loop further down.
        contador_[kFeCupos] = cupos_->GetDisponible(0);
    }

    // The day's entries come from DETDIA when its record is for this day, otherwise from the FEFE
    // record of the day. If neither has the day, the array stays zeroed and nothing is sold.
    FeConcepto entradas[20]{};
    bool leidas = false;
    {
        OwnTable detdia("DETDIA");
        if (detdia->Find(1) && detdia->Rec<DT_RECORD>().Fecha == fecha_) {
            std::copy(std::begin(detdia->Rec<DT_RECORD>().Conceptos), std::end(detdia->Rec<DT_RECORD>().Conceptos),
                      std::begin(entradas));
            leidas = true;
        }
    }
    if (!leidas && fecha_ != 0) {
        OwnCursor fe("FEFE");
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = fecha_;
        // The date is compared again after Find, so that totals of another day are never taken for
        // this one.
        if (fe->Find() && fe->Rec<FE_RECORD>().Fecha == fecha_)
            std::copy(std::begin(fe->Rec<FE_RECORD>().Conceptos), std::end(fe->Rec<FE_RECORD>().Conceptos), std::begin(entradas));
    }
    for (const FeConcepto& e : entradas) {
        const int code = e.Codigo;
        const int count = e.Cantidad;
        // Codes 1 to 10 are room types: an entry with code 3 and count 12 lowers counter 3 by 12
        // and raises "Ocup" by 12. Other codes are looked up among the meals, and those not listed
        // there are skipped.
        if (code >= 1 && code <= 10) {
            contador_.at(static_cast<size_t>(code)) -= count;
            contador_[kFeOcupadas] += count;
            continue;
        }
        const auto at = std::find(kFeComidaCodigo.begin(), kFeComidaCodigo.end(), code);
        if (at != kFeComidaCodigo.end()) comida_.at(static_cast<size_t>(at - kFeComidaCodigo.begin())) += count;
    }

    const bool descontarCupos = GeneralData().Opciones1 != 1;
    // The order matters: the total adds each type before its allotments come off, and then loses
    // the overall allotment figure once. Swapping the two lines would deduct the allotments twice
    // from the total.
    for (int t = 1; t <= 10; ++t) {
        contador_[0] += contador_.at(static_cast<size_t>(t));
        if (cupos_ && OptUsarCupos() && descontarCupos) contador_.at(static_cast<size_t>(t)) -= cupos_->GetDisponible(t);
    }
    // Without allotments contador_[kFeCupos] is still 0 from the fill, so this changes nothing.
    if (descontarCupos) contador_[0] -= contador_[kFeCupos];

    const uint32_t normal = GetColorRol(kRolTextosNormales);
    const uint32_t overbooking = GetColorRol(kRolOverbooking);
    for (int j = 0; j < kFeContadores; ++j) {
        TLabel* label = contadorValor_.at(static_cast<size_t>(j));
        if (!label) continue;
        const int32_t value = contador_.at(static_cast<size_t>(j));
        label->SetCaption(std::to_string(value));
        // A negative value means more sold or held back than there is, and takes the overbooking
        // colour.
        SetTextColour(*label, value < 0 ? overbooking : normal);
    }
    for (int m = 0; m < kFeComidas; ++m)
        if (TLabel* label = comidaValor_.at(static_cast<size_t>(m)))
            label->SetCaption(std::to_string(comida_.at(static_cast<size_t>(m))));
}

// Called by the table on a change. It touches no control itself but posts the work to the main
// thread; the weak pointer and the flag cleared by the destructor let a posted call that arrives
// after the menu has gone do nothing.
void TFeMenuForm::DetDiaChanged(int32_t /*key*/)
{
    PostToMainThread([this, alive = std::weak_ptr<bool>(alive_)] {
        const auto living = alive.lock();
        if (living && *living) DetDiaOnMain();
    });
}

void TFeMenuForm::DetDiaOnMain()
{
    // The date is copied out in a block so that the table object is released before SetFecha or
    // RefreshCounts open DETDIA again.
    uint16_t fecha = 0;
    {
        OwnTable detdia("DETDIA");
        if (!detdia->Find(1)) return;
        fecha = detdia->Rec<DT_RECORD>().Fecha;
    }
    if (fecha_ != seguida_) return;
    // Same day, so only the totals can have changed: recounting leaves the date control, focus and
    // open view alone.
    if (fecha == fecha_) {
        RefreshCounts();
        return;
    }
    seguida_ = fecha;
    SetFecha(fecha);
}

// Creates DETDIA record 1 when it is missing and answers 0 or the result of Add. The date is the
// business date, or today's when there is none; the totals stay zero if the lock is refused or
// FEFE has no record for that day.
int TFeMenuForm::EnsureDetDia()
{
    OwnTable detdia("DETDIA");
    if (detdia->Find(1)) return 0;
    uint16_t d = BusinessDate();
    if (d == 0) d = TodaysDate();
    DT_RECORD rec{};
    rec.Estado = ' ';
    rec.Numero = 1;
    rec.Fecha = d;
    {
        // The day's totals are copied under their key's lock, which every save that writes them holds.
        TKeyLocks lock;
        OwnCursor fe("FEFE");
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = d;
        if (lock.Lock({TKeyLock::Fecha(d)}) && fe->Find() && fe->Rec<FE_RECORD>().Fecha == d)
            std::copy(std::begin(fe->Rec<FE_RECORD>().Conceptos), std::end(fe->Rec<FE_RECORD>().Conceptos),
                      std::begin(rec.Conceptos));
    }
    detdia->Rec<DT_RECORD>() = rec;
    return detdia->Add();
}

// Pairs with RemoveCallback through a depth count, so nested modal windows work: two removals take
// the depth from 0 to 2, the first install brings it to 1 and does nothing more, the second
// reaches 0 and sets the callback again. The depth must be above 0 for an install to have any
// effect.
void TFeMenuForm::InstallCallback()
{
    if (callbackDepth_ > 0 && --callbackDepth_ == 0)
        SyncCatalog().Table("DETDIA").SetOnChange1([this](int32_t key) { DetDiaChanged(key); });
}

void TFeMenuForm::RemoveCallback()
{
    if (callbackDepth_++ == 0) SyncCatalog().Table("DETDIA").SetOnChange1({});
}

// With neither rack history nor pre-assignment the rack can show just the business date, so the
// date control is made read-only.
bool TFeMenuForm::RackDateLocked() const { return vista_ == kVistaRack && !OptRackHistorico() && !OptPreAsignacion(); }

void TFeMenuForm::UpdateDateWritable() { date_->SetReadOnly(busy_ || RackDateLocked()); }

// Answers the user's change of the date control. A day that is not allowed is replaced by fecha_,
// which then leads to the branch that writes the old day back into the control. On the rack,
// earlier days need the history option and later ones the pre-assignment option.
void TFeMenuForm::DateChange()
{
    if (settingDate_) return;
    uint16_t d = date_->Date();
    if (busy_) d = fecha_;  // the arrows do nothing while a view reads
    if (d != fecha_ && vista_ == kVistaRack) {
        const uint16_t business = BusinessDate();
        if ((d < business && !OptRackHistorico()) || (d > business && !OptPreAsignacion())) d = fecha_;
    }
    if (d == fecha_) {
        settingDate_ = true;
        date_->SetDate(fecha_);
        settingDate_ = false;
    } else {
        SetFecha(d);
    }
    if (date_->CanFocus()) date_->SetFocus();
}

void TFeMenuForm::ShowTitle()
{
    std::string title = vista_ == kVistaRack ? TituloRack(fecha_, BusinessDate()) : TituloVista(vista_);
    if (vista_ != kVistaNinguna && fecha_ != 0) {
        if (title.back() != ' ') title += ' ';
        title += EditDate(fecha_, "DD-MM-AAAA");
    }
    titulo_->SetCaption(title);
    SetTextColour(*titulo_, DateColour(fecha_));
}

// ---------------------------------------------------------------- views

TDayViewNotices TFeMenuForm::Notices()
{
    TDayViewNotices n;
    n.Busy = [this] { SetBusy(); };
    n.Idle = [this] { SetIdle(); };
    n.ReadDone = [this] { ViewIdle(); };
    n.BeforeModal = [this] { BeforeModal(); };
    n.AfterModal = [this] { AfterModal(); };
    n.Closed = [this] { VistaClosed(); };
    n.DaySelected = [this](uint16_t fecha) { SetFecha(fecha); };
    n.Changed = [this] { ShowTitle(); };
    n.RoomChanged = [this] { RefreshCounts(); };
    return n;
}

void TFeMenuForm::CloseVista()
{
    // The plain pointer is cleared before the object it points into is freed, so nothing reached
    // from the view's destruction can call it.
    vistaDay_ = nullptr;
    vistaObject_.reset();
    vista_ = kVistaNinguna;
}

// Replaces the open view by another. The object must be both a control, to be placed, and a
// TDayView, to receive the date; it stays hidden until it is set up. busy_ is raised here and
// normally lowered by the view's ReadDone or Idle notice, so a view that sends neither would leave
// the menu blocked.
void TFeMenuForm::OpenVista(int vista)
{
    if (vista == kVistaRack) {
        OpenRack();
        return;
    }
    if (busy_ || vista == vista_ || !VistaClass(vista)) return;
    SetBusy();
    CloseVista();
    std::unique_ptr<TObject> object = ClassRegistry().Create(VistaClass(vista));
    auto* control = dynamic_cast<TControl*>(object.get());
    auto* day = dynamic_cast<TDayView*>(object.get());
    if (!control || !day) {
        // A view this build does not hold yet: the menu stays usable without it.
        if (!missingLogged_) DebugLog(std::string("Vista no disponible: ") + VistaClass(vista));
        // One log line for the life of the menu, shared with OpenRack, however often the button is
        // pressed.
        missingLogged_ = true;
        SetIdle();
        return;
    }
    vista_ = vista;
    vistaObject_ = std::move(object);
    vistaDay_ = day;
    control->SetVisible(false);
    control->SetParent(this);
    PlaceVista(*control);
    // The notices first: a view that reads at once reports its read to the menu.
    day->SetNotices(Notices());
    // A list class serves four kinds, so it is told which one before it gets the date.
    if (IsList(vista)) day->SetTipo(vista);
    if (vista == kVistaCupos) {
        control->Font().SetSize(9);
        day->SetFecha(fecha_);
        day->SetModo('F');
    } else {
        day->SetFecha(fecha_);
    }
    control->Show();
    ShowTitle();
}

void TFeMenuForm::OpenRack()
{
    if (busy_) return;
    if (vista_ != kVistaRack) {
        SetBusy();
        CloseVista();
        // Set before the view exists, so that the title and the date lock already follow the
        // rack's rules.
        vista_ = kVistaRack;
        const uint16_t business = BusinessDate();
        // Brings a day the rack may not show back to the business date before the rack is created,
        // so it never gets the forbidden day.
        if ((!OptRackHistorico() && fecha_ < business) || (!OptPreAsignacion() && fecha_ > business)) SetFecha(business);
        ShowTitle();
        std::unique_ptr<TObject> object = ClassRegistry().Create(VistaClass(kVistaRack));
        auto* control = dynamic_cast<TControl*>(object.get());
        auto* day = dynamic_cast<TDayView*>(object.get());
        if (!control || !day) {
            if (!missingLogged_) DebugLog("Vista no disponible: TRackForm");
            missingLogged_ = true;
            vista_ = kVistaNinguna;
            SetIdle();
            ShowTitle();
            return;
        }
        vistaObject_ = std::move(object);
        vistaDay_ = day;
        control->SetVisible(false);
        control->SetParent(this);
        PlaceVista(*control);
        day->SetNotices(Notices());
        day->SetFecha(fecha_);
        control->Show();
        if (control->CanFocus()) control->SetFocus();
    }
    // Also reached when the rack is already open, so the date control's lock is brought up to
    // date.
    UpdateDateWritable();
}

void TFeMenuForm::SetBusy()
{
    busy_ = true;
    UpdateDateWritable();
}

void TFeMenuForm::SetIdle()
{
    busy_ = false;
    UpdateDateWritable();
}

// The end of a view's read also releases the arrow lock of the date control, which the plain Idle
// notice does not do.
void TFeMenuForm::ViewIdle()
{
    date_->SetArrowLock(false);
    SetIdle();
}

void TFeMenuForm::BeforeModal() { RemoveCallback(); }

void TFeMenuForm::AfterModal()
{
    // Changes made to DETDIA while the callback was off were not reported, so the counts are read
    // again before it is installed.
    RefreshCounts();
    InstallCallback();
}

void TFeMenuForm::VistaClosed()
{
    // The view is inside its own notice: it is freed once that has returned.
    if (TObject* closed = vistaObject_.release()) {
        if (auto* control = dynamic_cast<TControl*>(closed)) {
            control->SetVisible(false);
            control->SetParent(nullptr);  // the menu may go before the posted delete runs
        }
        // The lambda holds only the released pointer and not the menu, so the delete works even
        // when the menu has been freed first.
        PostToMainThread([closed] { delete closed; });
    }
    const bool rack = vista_ == kVistaRack;
    vistaDay_ = nullptr;
    vista_ = kVistaNinguna;
    if (rack) SetIdle();
    UpdateDateWritable();
    ShowTitle();
    SetFocus();
}

// ---------------------------------------------------------------- modal windows

bool TFeMenuForm::RunModal(const char* className, const std::function<void(TObject&)>& setup)
{
    std::unique_ptr<TObject> object = ClassRegistry().Create(className);
    auto* form = dynamic_cast<TForm*>(object.get());
    if (!form) {
        DebugLog(std::string("Clase no registrada: ") + className);
        ShowMessageBeep(kAreaNoDisponible);
        return false;
    }
    if (setup) setup(*object);
    BeforeModal();
    form->ShowModal();
    AfterModal();
    object.reset();
    return true;
}

void TFeMenuForm::CajaClick()
{
    if (busy_) return;
    (void)RunModal("TCajaForm", nullptr);
}

void TFeMenuForm::ListadosClick()
{
    if (busy_) return;
    (void)RunModal("TListMenuForm", [this](TObject& object) {
        // The two roles are tested separately, since one form may have both: group 1 is chosen
        // first, then the menu's day is given.
        if (auto* area = dynamic_cast<TMenuArea*>(&object)) area->ShowGroup(1);
        if (auto* day = dynamic_cast<TDayView*>(&object)) day->SetFecha(fecha_);
    });
}

void TFeMenuForm::PlanningClick()
{
    if (busy_) return;
    (void)RunModal("TPlanningform", nullptr);
    SetFocus();
}

void TFeMenuForm::TarifaDblClick()
{
    if (inPrecios_ || !tarifa_) return;  // one at a time
    inPrecios_ = true;
    (void)RunModal("TPreciosDiaForm", [this](TObject& object) {
        // The form's own SetFecha is preferred; any other registered class gets the day through
        // TDayView, if it has that interface.
        if (auto* precios = dynamic_cast<TPreciosDiaForm*>(&object)) precios->SetFecha(fecha_);
        else if (auto* day = dynamic_cast<TDayView*>(&object)) day->SetFecha(fecha_);
    });
    inPrecios_ = false;
    if (tarifa_->CanFocus()) tarifa_->SetFocus();
}

void TFeMenuForm::SalirClick()
{
    // A view that is still reading keeps the menu open; closing then leads to the OnClose handler
    // set in SetupComponent.
    if (busy_) return;
    Close();
}
