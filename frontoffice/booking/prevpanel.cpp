/*
 * Draws a table of free rooms, meals and persons per day, whose records are read on a worker
 * thread. SetFecha and PageButton move the first date and start a read; the thread fills the
 * buffer of its own TFeRun, and ReaderDone takes that buffer over and rebuilds the grid. run_ is
 * set while a read is under way, and further date requests are dropped until it is cleared.
 * LoadTipos, Figuras and BuildGrid share one column order, kept in codes_, and have to be changed
 * together.
 */
#include "frontoffice/booking/prevpanel.h"

#include <algorithm>
#include <exception>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/fechacupodisponible.h"
#include "frontoffice/helpers/habitaciones.h"
#include "frontoffice/helpers/options.h"
#include "platform/classlib/tstringlist.h"
#include "platform/classlib/types.h"

namespace {

// The first n characters of a UTF-8 text ("Mié" of "Miércoles").
std::string FirstChars(const std::string& text, int n)
{
    // Counts characters, not bytes: a step takes a lead byte and then its continuation bytes
    // (10xxxxxx), so three characters of "Miércoles" end after byte 4.
    std::size_t end = 0;
    for (int k = 0; k < n && end < text.size(); ++k)
        for (++end; end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;) ++end;
    return text.substr(0, end);
}
constexpr int kMaxTipo = 20;  // concept codes 1..20 are room types
constexpr int kDesayunos = 51, kAlmuerzos = 52, kCenas = 53, kDesayunosPaso = 61, kAlmuerzosPaso = 62, kCenasPaso = 64,
              kCupo = 70;
constexpr int kOpcionNoDescontarCupos = 1;
constexpr int kOpcionVisualizarOcupadas = 3;
constexpr int kFilasPorDefecto = 15;  // with the title row, before the panel has a height
constexpr int kMaxFilas = 62;
}  // namespace

void TFeRun::Finish()
{
    {
        // Done is set under the mutex, so a waiter can't test it, miss the notice and then sleep
        // for good.
        std::lock_guard lock(Mutex);
        Done = true;
    }
    Ended.notify_all();
}

void TFeRun::WaitUntilDone()
{
    std::unique_lock lock(Mutex);
    Ended.wait(lock, [this] { return Done; });
}

TFeThread::TFeThread() : TThread(true) {}

void TFeThread::Execute()
{
    // A failed read is logged here and still reaches Finish, or the panel's destructor would wait
    // forever; days not yet read stay zero.
    try {
        std::vector<FE_RECORD>& buffer = Run->Buffer;
        std::fill(buffer.begin(), buffer.end(), FE_RECORD{});
        OwnCursor fefe("FEFE");
        fefe->Clear();
        fefe->Rec<FE_RECORD>().Fecha = Run->Fecha;
        bool ok = fefe->Search();
        // Merges the days with the records, both in date order: with a first date of 100 and
        // records for 100 and 103, entries 0 and 3 are filled and entries 1 and 2 stay zero.
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            const auto d = static_cast<uint16_t>(Run->Fecha + i);
            while (ok && fefe->Rec<FE_RECORD>().Fecha < d) ok = fefe->Next();
            if (ok && fefe->Rec<FE_RECORD>().Fecha == d) {
                buffer[i] = fefe->Rec<FE_RECORD>();
                ok = fefe->Next();
            }
        }
    } catch (const std::exception& e) {
        DebugLog(std::string("Lectura de la previsión: ") + e.what());
    }
    Run->Finish();
}

TPrevPanel::TPrevPanel(TComponent* owner) : TQPanel(owner) {}

TPrevPanel::~TPrevPanel()
{
    *alive_ = false;
    // Holds the destructor until a running read has signalled its end; run_ is null when none
    // runs.
    if (run_) run_->WaitUntilDone();
}

void TPrevPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    grid_ = Create<TPageGrid>(this);
    grid_->SetParent(this);
    grid_->SetRowCount(kFilasPorDefecto);
    grid_->OnButtonClick = [this](TObject*, int button) { PageButton(button == 1); };
    grid_->OnDblClick = [this](TObject*) { DblClickRow(grid_->Row()); };
    days_ = grid_->RowCount() - 1;
    BuildGrid();
}

void TPrevPanel::Resize()
{
    if (grid_) {
        int rows = kFilasPorDefecto;
        const int rowHeight = std::max(1, grid_->RowHeight(0));
        // Height 320, gap 5 and rows of 20 give (320 - 10) / 20 = 15 rows, thus 14 days; the lower
        // limit of 2 keeps one day under the title.
        if (Height() > 2 * GapWidth() + 2 * rowHeight) rows = std::clamp((Height() - 2 * GapWidth()) / rowHeight, 2, kMaxFilas);
        if (rows != grid_->RowCount()) grid_->SetRowCount(rows);
        // A read under way keeps its own day count; the new one applies from the next read.
        days_ = grid_->RowCount() - 1;
        grid_->SetBounds(GapWidth(), GapWidth(), grid_->Width(), grid_->Height());
    }
    TQPanel::Resize();
}

void TPrevPanel::SetFecha(uint16_t fecha)
{
    if (Reading()) return;
    firstDate_ = fecha;
    StartReader();
}

void TPrevPanel::PageButton(bool down)
{
    if (Reading()) return;
    // Going back stops at day 0: from day 10 with 14 days shown, the first date becomes 0 and not
    // a wrapped unsigned number.
    SetFecha(static_cast<uint16_t>(down ? firstDate_ + days_ : std::max(0, firstDate_ - days_)));
}

void TPrevPanel::DblClickRow(int row)
{
    if (row <= 0 || row >= grid_->RowCount()) return;
    // Counts from shownDate_, the date of the rows on screen, since firstDate_ already moves when
    // a new read starts. Row 3 with shownDate_ 100 is day 102.
    selectedDate_ = static_cast<uint16_t>(shownDate_ + row - 1);
    if (OnSelectDate) OnSelectDate(this, selectedDate_);
    if (notices_.DaySelected) notices_.DaySelected(selectedDate_);
}

void TPrevPanel::StartReader()
{
    auto* thread = new TFeThread();
    thread->Run->Fecha = firstDate_;
    thread->Run->Buffer.assign(static_cast<std::size_t>(std::max(0, days_)), FE_RECORD{});
    run_ = thread->Run;
    Fire(notices_.Busy);
    // The handler may outlive the panel, so it tests alive_ before it uses this; capturing the run
    // as well lets ReaderDone tell which read has ended.
    thread->OnTerminate = [this, alive = std::weak_ptr<bool>(alive_), run = run_](TObject*) {
        if (auto a = alive.lock(); a && *a) ReaderDone(run);
    };
    readerId_ = ThreadManager().AddThread(thread, "");
}

void TPrevPanel::ReaderDone(const std::shared_ptr<TFeRun>& run)
{
    if (run != run_) return;
    shown_ = std::move(run->Buffer);
    shownDate_ = run->Fecha;
    // Reading() has to be false before the notices go out, so that a handler can ask for another
    // date; the run itself lives on in the caller's capture.
    run_.reset();
    readerId_ = 0;
    BuildGrid();
    if (OnBuilt) OnBuilt(this);
    Fire(notices_.Idle);
    Fire(notices_.ReadDone);
}

void TPrevPanel::LoadTipos()
{
    tipos_.clear();
    const auto definidas = HabitacionesPorTipo();  // the rooms defined, not the types' quantities
    OwnTable ht("HATIPO");
    for (bool ok = ht->First(); ok; ok = ht->Next()) {
        const HT_RECORD& r = ht->Rec<HT_RECORD>();
        std::string titulo(r.DescCorta.Text());
        if (titulo.empty()) titulo = r.Descripcion.Text();
        const int32_t numero = r.Numero;  // packed: copied before use
        const auto it = definidas.find(numero);
        tipos_.push_back({numero, static_cast<int16_t>(it == definidas.end() ? 0 : it->second), titulo});
    }
    // A code's place in codes_ is its place in Valores less one, so this order must match the
    // columns BuildGrid adds, options included.
    codes_.clear();
    for (const Tipo& t : tipos_) codes_.push_back(t.Numero);
    codes_.insert(codes_.end(), {kDesayunos, kAlmuerzos, kCenas});
    if (OptDesayunosDePaso()) codes_.push_back(kDesayunosPaso);
    codes_.push_back(kAlmuerzosPaso);
    if (OptCenasDePaso()) codes_.push_back(kCenasPaso);
    if (OptUsarCupos()) codes_.push_back(kCupo);
}

TPrevDia TPrevPanel::Figuras(const FE_RECORD& fe, int32_t cupoLibre) const
{
    TPrevDia dia;
    dia.Valores.assign(codes_.size() + 1, 0);
    // Types start with all their rooms free, and the slots below take the occupied ones off. With
    // 10 and 5 rooms the total starts at 15; a slot of 3 for the second type leaves 12 in total, 2
    // of that type and 3 occupied.
    for (std::size_t i = 0; i < tipos_.size(); ++i) {
        dia.Valores[0] += tipos_[i].Unidades;
        dia.Valores[i + 1] = tipos_[i].Unidades;
    }
    for (const FeConcepto& slot : fe.Conceptos) {
        // Unused slots are skipped, and so is the allotment's, whose figure comes from cupoLibre.
        if (slot.Codigo == 0 || slot.Codigo == kCupo) continue;
        const auto it = std::find(codes_.begin(), codes_.end(), static_cast<int>(slot.Codigo));
        if (it == codes_.end()) continue;  // a room type without a HATIPO record, or an option's code that is off
        const std::size_t pos = static_cast<std::size_t>(it - codes_.begin()) + 1;
        if (slot.Codigo <= kMaxTipo) {
            dia.Valores[0] -= slot.Cantidad;
            dia.Valores[pos] -= slot.Cantidad;
            dia.Ocupadas += slot.Cantidad;
        } else {
            dia.Valores[pos] = slot.Cantidad;
        }
    }
    if (OptUsarCupos()) {
        // The allotment's code is the last one in codes_, so its figure is the last value.
        dia.Valores.back() = cupoLibre;
        if (!GetOpcion(kOpcionNoDescontarCupos)) dia.Valores[0] -= cupoLibre;
    }
    dia.Personas = fe.Personas;
    return dia;
}

void TPrevPanel::BuildGrid()
{
    LoadTipos();
    const bool compacta = ScreenClass() <= 1;
    const bool tarifa = OptVisualizarTarifa();
    const bool ocupadas = GetOpcion(kOpcionVisualizarOcupadas);
    const bool cupos = OptUsarCupos();
    TStringList titles, masks;
    auto column = [&](const std::string& title, const std::string& mask) {
        titles.Add(title);
        masks.Add(mask);
    };
    column("Fecha", compacta ? "JDD-MM-AA" : "J");
    column("", compacta ? "X4" : "X9");
    if (tarifa) column("Tarifa", "X10");
    // Column 2, or 3 when the tariff column is shown.
    freeCol_ = titles.Count();
    column("Libres", "I-ZZ9");
    for (const Tipo& t : tipos_) column(t.Titulo, "I-ZZ9");
    column("Des", "IZZ9");
    column("Alm", "IZZ9");
    column("Cen", "IZZ9");
    if (OptDesayunosDePaso()) column("Des. paso", "IZZ9");
    column("Alm. paso", "IZZ9");
    if (OptCenasDePaso()) column("Cena paso", "IZZ9");
    if (cupos) column("Cupo", "IZZ9");
    if (ocupadas) column("Ocup.", "I-ZZ9");
    column("Pers.", "IZZZ9");
    grid_->BeginUpdate();
    grid_->SetHeaders(titles);
    grid_->SetMasks(masks);
    grid_->SetColCount(titles.Count());

    const auto overbooking = static_cast<TColor>(GetColorRol(kRolOverbooking));
    const auto especial = static_cast<TColor>(GetColorRol(kRolDiaEspecial));
    TFechaCupoDisponible disponible;
    // The grid may have been resized since the read, so the smaller of both counts limits the
    // rows; before the first read that is 0 and just the headings appear.
    const int rows = std::min<int>(grid_->RowCount() - 1, static_cast<int>(shown_.size()));
    for (int r = 1; r <= rows; ++r) {
        const auto d = static_cast<uint16_t>(shownDate_ + r - 1);
        grid_->SetValue(0, r, d);
        grid_->SetCellColor(0, r, IsDiaEspecial(d) ? especial : 0);
        std::string dia = WeekDayName(d);
        if (compacta) dia = FirstChars(dia, 3);
        grid_->SetValue(1, r, dia);
        if (tarifa) {
            grid_->SetValue(2, r, GetNombreTemporadaHotel(d));
            grid_->SetCellColor(2, r, static_cast<TColor>(GetColorTemporadaHotel(d)));
        }
        int32_t cupoLibre = 0;
        if (cupos && disponible.LoadFecha(d) == 0) cupoLibre = disponible.GetDisponible(0);
        const TPrevDia figuras = Figuras(shown_[static_cast<std::size_t>(r - 1)], cupoLibre);
        int col = freeCol_;
        for (int32_t v : figuras.Valores) {
            grid_->SetValue(col, r, v);
            // More rooms taken than defined gives a negative figure, which gets the overbooking
            // colour.
            grid_->SetCellColor(col, r, v < 0 ? overbooking : 0);
            ++col;
        }
        if (ocupadas) grid_->SetValue(col++, r, figuras.Ocupadas);
        grid_->SetValue(col, r, figuras.Personas);
    }
    grid_->ClearFrom(rows + 1);
    grid_->EndUpdate();
    grid_->RecalcSize();
    grid_->BringToFront();
    Repaint();
}
