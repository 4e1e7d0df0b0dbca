// TGraphMenu, its month and year boxes, the graph panel and the graph threads.
#include "frontoffice/listings/graphmenu.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbarchart.h"
#include "platform/classlib/tbutton.h"

namespace {

// The graph kinds of group 1, in their buttons' order (0 = empty slot).
constexpr std::array<int32_t, TGraphMenu::kBotones> kGrupo1{kGraficoOcupacion, kGraficoProduccion, kGraficoFacturacion};
// Indexed like the first four slots of Controls: 0 the type, 1 the month, 2 and 3 the two years.
// SetGraph gives caption i the text i, so a new order here needs the same order there.
constexpr const char* kTitulosParametro[] = {"Tipo", "Mes", "Desde año", "Hasta año"};

// The first and last FECHA dates; 0 when the file is empty.
std::pair<uint16_t, uint16_t> RangoFecha()
{
    OwnCursor fe("FEFE");
    fe->Clear();
    if (!fe->First()) return {0, 0};
    const uint16_t primera = fe->Rec<FE_RECORD>().Fecha;
    fe->Clear();
    // With no last record to read, the first date stands for both ends and the range is one period
    // long.
    if (!fe->Last()) return {primera, primera};
    const uint16_t ultima = fe->Rec<FE_RECORD>().Fecha;
    return {primera, ultima};
}

// First day of the month or year after dia: 15 January gives 31 January + 1 = 1 February. The
// result is cut to 16 bits, so at the top of the date range it wraps to a small number.
uint16_t Siguiente(uint16_t dia, bool anyos)
{
    return static_cast<uint16_t>((anyos ? LastDayOfYear(dia) : LastDayOfMonth(dia)) + 1);
}

// Fills a month or year box from FECHA and chooses the business date's entry; its first entry.
uint16_t Llenar(TQComboBox& box, bool anyos)
{
    const auto [primera, ultima] = RangoFecha();
    // The box stays empty, and the 0 returned tells Elegido to fall back on the business date.
    if (primera == 0) return 0;
    // Both ends go down to the first day of their period, so the last period is included whole: 15
    // January to 3 March gives the steps 1 January, 1 February and 1 March.
    const uint16_t first = anyos ? FirstDayOfYear(primera) : FirstDayOfMonth(primera);
    const uint16_t last = anyos ? FirstDayOfYear(ultima) : FirstDayOfMonth(ultima);
    const uint16_t hoy = anyos ? FirstDayOfYear(BusinessDate()) : FirstDayOfMonth(BusinessDate());
    int elegido = -1;
    for (uint32_t d = first; d <= last && d != 0; d = Siguiente(static_cast<uint16_t>(d), anyos)) {
        const auto dia = static_cast<uint16_t>(d);
        // Taken before the Add below, the count is the index this entry is about to get.
        if (dia == hoy) elegido = box.Items().Count();
        box.Items().Add(anyos ? EditDate(dia, "AAAA") : MonthName(dia) + " " + EditDate(dia, "AAAA"));
        // Ends the loop when the next period's date has wrapped past 16 bits; otherwise it would
        // go on from a low date and add entries again.
        if (Siguiente(dia, anyos) <= dia) break;
    }
    // A business date outside the range leaves nothing chosen here, and Elegido then answers with
    // the business date's own period.
    if (elegido >= 0) box.SetItemIndex(elegido);
    return first;
}

// Turns the chosen entry back into a date by stepping from first once per index. Llenar adds one
// entry per period without gaps, so the index is the number of periods to step: first 1 November
// and index 2 give 1 January.
uint16_t Elegido(const TQComboBox& box, uint16_t first, bool anyos)
{
    if (box.ItemIndex() < 0 || first == 0) return anyos ? FirstDayOfYear(BusinessDate()) : FirstDayOfMonth(BusinessDate());
    uint16_t d = first;
    for (int i = 0; i < box.ItemIndex(); ++i) d = Siguiente(d, anyos);
    return d;
}

int AnchoItems(TQComboBox& box)
{
    int ancho = 0;
    for (int i = 0; i < box.Items().Count(); ++i) ancho = std::max(ancho, TextWidth(box.Items()[i]));
    return ancho;
}

}  // namespace

// --- month and year boxes ----------------------------------------------------------------------

UGraphics::TMonthBox::TMonthBox(TComponent* owner) : TQComboBox(owner) {}

void UGraphics::TMonthBox::SetupComponent()
{
    TQComboBox::SetupComponent();
    // Kept because the entries hold only text; GetMonth counts its date from this one.
    first_ = Llenar(*this, false);
    SetWidth(AnchoItems(*this) + CharWidths(4));
}

uint16_t UGraphics::TMonthBox::GetMonth() const { return Elegido(*this, first_, false); }

TYearBox::TYearBox(TComponent* owner) : TQComboBox(owner) {}

void TYearBox::SetupComponent()
{
    TQComboBox::SetupComponent();
    first_ = Llenar(*this, true);
    SetWidth(CharWidths(10));
}

uint16_t TYearBox::GetYear() const { return Elegido(*this, first_, true); }

// --- graph panel -------------------------------------------------------------------------------

TOcupPanel::TOcupPanel(TComponent* owner) : TQPanel(owner) {}

// The flag is shared with the graph thread and its queued drawing, so it can still be read after
// the panel itself is gone.
TOcupPanel::~TOcupPanel() { *alive_ = false; }

void TOcupPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Chart = Create<TBarChart>(this);
    Chart->SetParent(this);
    Chart->SetVAxisGrid(true);
    Chart->SetHAxisGrid(true);
    Chart->SetStyle(OptColoresDeGraficosContinuos() ? 0 : 1);
    Chart->SetView3D(!OptGraficosEn2Dimensiones());
    Chart->SetPercentBarWidth(30);
    Chart->SetVisible(false);  // until its thread has filled it
    Salir = Create<TQButton>(this);
    Salir->SetParent(this);
    Salir->SetCaption("Salir");
    Salir->OnClick = [this](TObject* sender) { SalirClick(sender); };
}

void TOcupPanel::Resize()
{
    // Salir is created after Chart, so once it is set both controls exist.
    if (Salir) {
        const int gap = GapWidth();
        Salir->SetBounds(gap, gap, std::max(Salir->Width(), TextWidth("Salir") + CharWidths(4)), Salir->Height());
        // Positions count upwards from the panel's bottom edge: the button sits one gap above it
        // and the chart takes the height left over the button.
        const int bottom = TopPlusGap(*Salir);
        Chart->SetBounds(gap, bottom, std::max(0, Width() - 2 * gap), std::max(0, Height() - bottom - gap));
    }
    TQPanel::Resize();
}

void TOcupPanel::SalirClick(TObject*)
{
    *alive_ = false;  // a result still on its way draws nothing
    // The menu's PanelClosed runs here and only queues the deletion, so the panel still exists for
    // the call that follows.
    if (OnClose) OnClose();
    SetVisible(false);
}

// Replaces whatever the chart held. AddSeries returns the index by which the series' marks, colour
// and values are then set, and the chart becomes visible only after the last value is in.
void TOcupPanel::Show(const TGraficoModelo& modelo)
{
    Chart->BeginUpdate();
    Chart->Clear();
    Chart->SetForcedMaxValue(modelo.MaximoForzado);
    Chart->SetShowLegend(false);
    for (const TGraficoSerie& s : modelo.Series) {
        const int n = Chart->AddSeries(s.Titulo, true);
        Chart->SetShowMarks(n, false);
        Chart->SetSeriesColor(n, s.Color);
        for (const TGraficoValor& v : s.Valores) Chart->AddValue(n, v.Valor, v.Etiqueta, v.Color, clBlack);
    }
    Chart->EndUpdate();
    Chart->SetVisible(true);
}

// --- graph threads -----------------------------------------------------------------------------

TGraphThread::TGraphThread(int32_t kind, TOcupPanel* panel, const TGraficoPeriodo& periodo)
    : TThread(true), kind_(kind), panel_(panel), alive_(panel->Alive()), periodo_(periodo)
{}

void TGraphThread::Execute()
{
    // Must exist before the calculation starts, so that the reads made in it are watched.
    TReadWatch lecturas;
    TGraficoModelo modelo = CalcularGrafico(kind_, periodo_);
    if (const int fallo = lecturas.FirstFailure(); fallo != 0) {  // a graph with figures missing is not drawn
        // Nothing is posted in this case, so the chart stays hidden and the panel shows only its
        // button.
        DbReport(DbReportKind::Message, "No se han podido leer los datos del gráfico (error " + std::to_string(fallo) + ")");
        return;
    }
    // The function carries its own copies and not this thread object, which may already be freed
    // when the main thread gets to it.
    PostToMainThread([alive = alive_, panel = panel_, modelo = std::move(modelo)] {
        // The flag is tested on the thread that also closes the panel, so it cannot change between
        // the test and the drawing.
        if (*alive) panel->Show(modelo);
    });
}

// --- graph menu --------------------------------------------------------------------------------

TGraphMenu::TGraphMenu(TComponent* owner) : TQPanel(owner) {}

// Tells a panel deletion still queued by PanelClosed that the menu has already taken its children
// with it.
TGraphMenu::~TGraphMenu() { *alive_ = false; }

void TGraphMenu::SetupComponent()
{
    TQPanel::SetupComponent();
    Choice = Create<TRadioGroup>(this);
    Choice->SetParent(this);
    // All the buttons are made once and hidden; SetGroup later names and shows those whose slot
    // holds a graph.
    for (auto& b : Buttons) {
        b = Create<TRadioButton>(Choice);
        b->SetParent(Choice);
        b->SetVisible(false);
        b->OnClick = [this](TObject* sender) { GraphClick(sender); };
    }
    Params = Create<TQGroupBox>(this);
    Params->SetParent(this);
    int ancho = 0;
    for (const char* c : kTitulosParametro) ancho = std::max(ancho, TextWidth(c));
    for (auto& l : Captions) {
        l = Create<TLabel>(Params);
        l->SetParent(Params);
        l->SetWidth(ancho);
        l->SetVisible(false);
    }
    Generar = Create<TQButton>(this);
    Generar->SetParent(this);
    Generar->SetCaption("Generar");
    Generar->OnClick = [this](TObject* sender) { GenerarClick(sender); };
}

// Any other group is ignored and leaves the menu as it was. Until group 1 has been set, GraphClick
// chooses no graph.
void TGraphMenu::SetGroup(int32_t group)
{
    if (group != 1) return;
    group_ = group;
    int ancho = 0;
    for (int i = 0; i < kBotones; ++i) {
        // Only the first three slots are filled; the other seven are 0, and their buttons stay
        // hidden and disabled.
        const int32_t kind = kGrupo1[static_cast<size_t>(i)];
        TRadioButton* b = Buttons[static_cast<size_t>(i)];
        b->SetEnabled(kind != 0);
        b->SetVisible(kind != 0);
        if (kind == 0) continue;
        b->SetCaption(NombreGrafico(kind));
        ancho = std::max(ancho, TextWidth(NombreGrafico(kind)));
    }
    for (TRadioButton* b : Buttons) b->SetWidth(15 * GapWidth() + ancho);
    Resize();
}

void TGraphMenu::GraphClick(TObject* sender)
{
    for (int i = 0; i < kBotones; ++i)
        if (Buttons[static_cast<size_t>(i)] == sender && group_ == 1) SetGraph(kGrupo1[static_cast<size_t>(i)]);
    Resize();
}

// Throws away the previous graph's parameter controls and builds those of this kind. busy_ is held
// meanwhile, so a change event cannot make UpdateShown work on a half-filled Controls.
void TGraphMenu::SetGraph(int32_t kind)
{
    kind_ = kind;
    busy_ = true;
    for (int i = 0; i < kParametros; ++i) {
        delete Controls[static_cast<size_t>(i)];
        Controls[static_cast<size_t>(i)] = nullptr;
        Captions[static_cast<size_t>(i)]->SetVisible(false);
    }
    if (kind >= kGraficoOcupacion && kind <= kGraficoFacturacion) {
        const auto cambio = [this](TObject* sender) { ParamChange(sender); };
        auto* tipo = Create<TQComboBox>(Params);
        tipo->Items().Add("Mensual");
        tipo->Items().Add("Anual");
        tipo->SetWidth(std::max(TextWidth("Mensual"), TextWidth("Anual")) + CharWidths(4));
        // "Mensual" is chosen before OnChange is connected, so this raises no ParamChange.
        tipo->SetItemIndex(0);
        Controls[0] = tipo;
        // The slot order is fixed: Mes, DesdeAnyo and HastaAnyo find their boxes by these indexes.
        Controls[1] = Create<UGraphics::TMonthBox>(Params);
        Controls[2] = Create<TYearBox>(Params);
        Controls[3] = Create<TYearBox>(Params);
        for (int i = 0; i < 4; ++i) {
            auto* box = static_cast<TQComboBox*>(Controls[static_cast<size_t>(i)]);
            box->SetParent(Params);
            box->OnChange = cambio;
            Captions[static_cast<size_t>(i)]->SetCaption(kTitulosParametro[i]);
            Captions[static_cast<size_t>(i)]->SetVisible(true);
        }
    }
    // Has to be cleared first, or UpdateShown would return at once and the new controls would not
    // be laid out.
    busy_ = false;
    UpdateShown(kind);
}

// Decides which parameter rows are seen: every filled slot at first, then the month or the two
// years by the type. The boxes are hidden and not deleted, so their choices survive a change of
// type and back.
void TGraphMenu::UpdateShown(int32_t kind)
{
    if (busy_) return;
    busy_ = true;
    for (int i = 0; i < kParametros; ++i) shown_[static_cast<size_t>(i)] = Controls[static_cast<size_t>(i)] != nullptr;
    if (kind >= kGraficoOcupacion && kind <= kGraficoFacturacion && Tipo() != nullptr) {
        // Index 1 is "Anual", the second entry added. Nothing chosen (-1) counts as monthly, as in
        // GenerarClick.
        const bool anual = Tipo()->ItemIndex() == 1;
        shown_[1] = !anual;
        shown_[2] = shown_[3] = anual;
    }
    for (int i = 0; i < kParametros; ++i) {
        const bool on = shown_[static_cast<size_t>(i)];
        if (Controls[static_cast<size_t>(i)]) Controls[static_cast<size_t>(i)]->SetVisible(on);
        Captions[static_cast<size_t>(i)]->SetVisible(on);
    }
    // Comes after shown_ is complete, since the layout gives a row only to the slots marked there.
    Resize();
    busy_ = false;
}

void TGraphMenu::ParamChange(TObject*) { UpdateShown(kind_); }

// These four give null while their slot is empty, as it is before a graph is chosen.
TQComboBox* TGraphMenu::Tipo() const { return dynamic_cast<TQComboBox*>(Controls[0]); }
UGraphics::TMonthBox* TGraphMenu::Mes() const { return dynamic_cast<UGraphics::TMonthBox*>(Controls[1]); }
TYearBox* TGraphMenu::DesdeAnyo() const { return dynamic_cast<TYearBox*>(Controls[2]); }
TYearBox* TGraphMenu::HastaAnyo() const { return dynamic_cast<TYearBox*>(Controls[3]); }

void TGraphMenu::GenerarClick(TObject*)
{
    // Past this test SetGraph has filled all four slots, so the boxes read below exist.
    if (kind_ < kGraficoOcupacion || kind_ > kGraficoFacturacion || Tipo() == nullptr) return;
    // An earlier panel's destructor clears its flag, so a result still on its way to it is
    // dropped.
    delete panel_;
    panel_ = Create<TOcupPanel>(this);
    TGraficoPeriodo periodo;
    periodo.Tipo = Tipo()->ItemIndex();
    // A monthly graph sets only Inicio; Fin keeps its initial value.
    if (periodo.Tipo < 1) {
        periodo.Inicio = Mes()->GetMonth();
    } else {
        periodo.Inicio = DesdeAnyo()->GetYear();
        periodo.Fin = HastaAnyo()->GetYear();
    }
    const int gap = GapWidth();
    panel_->SetParent(this);
    panel_->SetBounds(Choice->Left(), Generar->Bottom(), std::max(0, Width() - gap - Choice->Left()),
                      std::max(0, Height() - gap - Generar->Bottom()));
    panel_->OnClose = [this] { PanelClosed(); };
    Generar->SetVisible(false);
    Params->SetVisible(false);
    Choice->SetVisible(false);
    TGraphThread* thread = nullptr;
    // The test at the top lets only three kinds through, so the default is kGraficoFacturacion.
    switch (kind_) {
    case kGraficoOcupacion: thread = new TOcGraph(panel_, periodo); break;
    case kGraficoProduccion: thread = new TProdGraph(panel_, periodo); break;
    default: thread = new TFactGraph(panel_, periodo); break;
    }
    // The thread was created suspended and starts from here, when the panel is already placed and
    // connected.
    ThreadManager().AddThread(thread, NombreGrafico(kind_));
}

void TGraphMenu::PanelClosed()
{
    // The panel left is freed from the main thread's queue, after its own click has ended.
    TOcupPanel* cerrado = panel_;
    // Cleared before the deletion is queued, so that a new "Generar" click does not delete the
    // same panel a second time.
    panel_ = nullptr;
    if (cerrado)
        PostToMainThread([cerrado, menu = alive_] {
            if (*menu) delete cerrado;  // else the menu's end freed it with its other children
        });
    Generar->SetVisible(true);
    Params->SetVisible(true);
    Choice->SetVisible(true);
    Resize();
}

// Lays the controls out from the bottom up: "Generar", the graph choice above it, and the
// parameters to the right of the choice with their bottoms level.
void TGraphMenu::Resize()
{
    if (Choice) {
        const int gap = GapWidth();
        const int alto = CharHeights(1) + gap;
        int filas = 0, anchoBoton = 0;
        for (TRadioButton* b : Buttons)
            if (b->Visible()) {
                ++filas;
                anchoBoton = std::max(anchoBoton, b->Width());
            }
        const int altoChoice = CharHeights(1) + filas * alto + gap;
        Generar->SetBounds(gap, gap, std::max(Generar->Width(), TextWidth("Generar") + CharWidths(4)), Generar->Height());
        Choice->SetBounds(gap, TopPlusGap(*Generar), anchoBoton + 2 * gap, altoChoice);
        // Rows are filled downwards from under the title. With a character height of 16, a gap of
        // 4 and three buttons, alto is 20 and altoChoice 80; top starts at 64 and the buttons
        // stand at 44, 24 and 4, the last just one gap above the bottom.
        int top = altoChoice - CharHeights(1);
        for (TRadioButton* b : Buttons) {
            if (!b->Visible()) continue;
            b->SetBounds(gap, top - alto, anchoBoton, alto - gap);
            top -= alto;
        }
        int anchoCaption = 0;
        for (const char* c : kTitulosParametro) anchoCaption = std::max(anchoCaption, TextWidth(c));
        int anchoControl = 0;
        int shown = 0;
        for (int i = 0; i < kParametros; ++i)
            if (Controls[static_cast<size_t>(i)] && shown_[static_cast<size_t>(i)]) {
                anchoControl = std::max(anchoControl, Controls[static_cast<size_t>(i)]->Width());
                ++shown;
            }
        // Keeps the group box at a usable width while no graph is chosen or its controls are
        // narrow.
        const int minimo = 6 * gap + anchoCaption + CharWidths(15);
        const int anchoParams = std::max(minimo, 3 * gap + anchoCaption + anchoControl);
        // Counts at least one row, so the box keeps some height before a graph is chosen. With the
        // same sizes, the yearly type's three rows give 16 + 3 * 24 + 4 = 92, and the rows stand
        // at 52, 28 and 4.
        const int altoParams = CharHeights(1) + std::max(1, shown) * (alto + gap) + gap;
        Params->SetBounds(RightPlusGap(*Choice), Choice->Bottom(), anchoParams, altoParams);
        int y = altoParams - CharHeights(1);
        for (int i = 0; i < kParametros; ++i) {
            TControl* c = Controls[static_cast<size_t>(i)];
            // A hidden slot takes no row, so the year boxes move up directly under the type.
            if (!c || !shown_[static_cast<size_t>(i)]) continue;
            y -= alto + gap;
            Captions[static_cast<size_t>(i)]->SetBounds(gap, y, anchoCaption, alto);
            c->SetBounds(2 * gap + anchoCaption, y, c->Width(), c->Height());
        }
    }
    TQPanel::Resize();
}

void RegisterGraphMenu()
{
    // The menu is created without an owner, so it belongs to the pointer handed out.
    ClassRegistry().Register("TGraphMenu", [] { return std::unique_ptr<TObject>(Create<TGraphMenu>(nullptr)); });
}
