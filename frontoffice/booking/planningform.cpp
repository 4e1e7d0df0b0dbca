/*
 * Runs the window where rooms are given to bookings: one grid shows rooms against the days of a
 * month, the other the bookings still short of rooms. An edit works on a copy of the room, puts it
 * back into the TPlanning model, and then SetModificado passes on the form's change flags and
 * starts a writer run; the copy must be back by then. The model's events drive repainting and the
 * exit bar. A grid row plus firstHab_ or firstPend_ gives the 1-based model position, and
 * selected_ points into the model's list, paired with selectedPos_.
 */
#include "frontoffice/booking/planningform.h"

#include <algorithm>
#include <string>

#include "frontoffice/booking/monthbox.h"
#include "frontoffice/booking/newres.h"
#include "frontoffice/booking/showres.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

constexpr int kDayCols = 31;

void SetupGrid(TPageGrid& g, int rows, const std::string& first, const std::string& firstPicture, const std::string& dayPicture)
{
    g.SetColCount(kDayCols + 1);
    g.SetRowCount(rows);
    g.AddColumn(first, firstPicture);
    for (int d = 1; d <= kDayCols; ++d) g.AddColumn(std::to_string(d), dayPicture);
    // A single cell is selected. No frame: the page grid is sized to its rows alone, and a framed
    // grid would lose a pixel row and scroll when its last row is selected.
    g.SetOptions(g.Options() & ~(ogRowSelect | ogFrame));
}

// The colour role of a HATIPO room type (0 without a record).
int32_t ColorTipo(int32_t tipo)
{
    OwnTable tipos("HATIPO");
    return tipos->Find(tipo) ? tipos->Rec<HT_RECORD>().Color : 0;
}

}  // namespace

TPlanningform::TPlanningform(TComponent* owner) : TQForm(owner) {}

TPlanningform::~TPlanningform() = default;

void TPlanningform::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Planning");
    SetWorkWindow();
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject*) { AceptarClick(); };
    ExitBar->OnCancel = [this](TObject*) { CancelarClick(); };
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    MonthBox = Create<TMonthBox>(this);
    MonthBox->SetParent(this);
    MonthBox->OnChange = [this](TMonthBox*) { MesChange(); };

    const int clase = ScreenClass();
    HabGrid = Create<TPageGrid>(this);
    HabGrid->SetParent(this);
    SetupGrid(*HabGrid, 2, "Habitación", OptHabConNombre() ? "X20" : "LZZZ9", clase == 1 ? "X2" : "X3");
    HabGrid->OnSelectRow = [this](TObject*, int row) { AsignarHabitacion(row); };
    HabGrid->InnerGrid().OnMouseClick = [this](TObject*, int x, int y, int b) { HabMouseClick(x, y, b); };
    HabGrid->OnButtonClick = [this](TObject*, int b) { HabPage(b == 1); };

    PendGrid = Create<TPageGrid>(this);
    PendGrid->SetParent(this);
    SetupGrid(*PendGrid, 5, "Nombre", clase <= 2 ? "X30" : "X35", clase == 1 ? "LZ9" : "LZZ9");
    PendGrid->OnSelectRow = [this](TObject*, int row) { SelectPendiente(row); };
    PendGrid->InnerGrid().OnMouseClick = [this](TObject*, int, int, int b) { PendienteMouseClick(b); };
    PendGrid->OnButtonClick = [this](TObject*, int b) { PendientePage(b == 1); };
    PendGrid->SetVisible(!OptSoloHabEnPlanning());

    Planning = Create<TPlanning>(this);
    Planning->OnCargado = [this](TPlanning*) { HabsCargadas(); };
    Planning->OnPendientes = [this](TPlanning*) { PendientesCargados(); };
    Planning->OnEscrito = [this](TPlanning*) { Escrito(); };
    // Raised before the month is asked for and lowered in PendientesCargados, so the exit bar
    // stays disabled through the first load.
    loadingMes_ = true;
    MonthBox->SetBusy(true);
    Planning->SetFecha(BusinessDate());
    CheckExitBar();
    Resize();
}

uint16_t TPlanningform::FechaMes() const
{
    const uint16_t f = Planning->FechaMes();
    // 0 means that no month has been asked for yet; DiasMes then answers 31, the full width of the
    // grids.
    return f == 0 ? 0 : FirstDayOfMonth(f);
}

int TPlanningform::DiasMes() const
{
    const uint16_t mes = FechaMes();
    return mes == 0 ? kDayCols : LastDayOfMonth(mes) - mes + 1;
}

TRes* TPlanningform::FindRes(int32_t localizador) const
{
    if (localizador == 0) return nullptr;
    for (int i = 1; i <= Planning->ResCount(); ++i)
        if (Planning->GetRes(i)->Localizador == localizador) return Planning->GetRes(i);
    return nullptr;
}

void TPlanningform::Resize()
{
    // A call that comes before the children exist, or from within this layout, goes straight to
    // the base class instead of arranging again.
    if (!ExitBar || !HabGrid || !PendGrid || !MonthBox || arranging_) return TQForm::Resize();
    arranging_ = true;
    const int gap = GapWidth();
    ExitBar->Resize();
    MonthBox->Resize();
    const int rowH = std::max(HabGrid->RowHeight(0), 1);
    const int top = ClientHeight() - gap;
    MonthBox->SetBounds(gap, top - MonthBox->Height(), MonthBox->Width(), MonthBox->Height());
    const int bottom = ExitBar->Top() + gap;
    // Heights count upwards here: the month box hangs from the upper edge, the exit bar lies
    // below, and room is what is left between them for the grids.
    const int room = std::max(0, MonthBox->Bottom() - gap - bottom);
    const bool solo = OptSoloHabEnPlanning();
    // The rooms grid: as many rows as fit, at most one per room; the pending grid the rest.
    const int pendMin = solo ? 0 : 3 * rowH + gap;
    // With room 400, rowH 20 and gap 5 the pending grid keeps 65, so (400 - 65) / 20 gives 16
    // rows; with 10 rooms the next line cuts that to 11, title row included. The floor of two rows
    // is the title and one room.
    int habRows = std::max(2, (room - pendMin) / rowH);
    if (Planning && Planning->HabCount() > 0) habRows = std::min(habRows, Planning->HabCount() + 1);
    HabGrid->SetRowCount(habRows);
    HabGrid->RecalcSize();
    const int right = ClientWidth() - gap;
    HabGrid->SetBounds(solo ? gap : std::max(gap, right - HabGrid->Width()), MonthBox->Bottom() - gap - HabGrid->Height(),
                       HabGrid->Width(), HabGrid->Height());
    if (!solo) {
        // Measured from where the rooms grid really ends, so that rows it did not need, having few
        // rooms, go to the pending grid.
        const int left = std::max(0, HabGrid->Bottom() - gap - bottom);
        PendGrid->SetRowCount(std::max(2, left / rowH));
        PendGrid->RecalcSize();
        PendGrid->SetBounds(std::max(gap, right - PendGrid->Width()), HabGrid->Bottom() - gap - PendGrid->Height(),
                            PendGrid->Width(), PendGrid->Height());
    }
    arranging_ = false;
    TQForm::Resize();
}

// ---- painting ----

void TPlanningform::PaintHabitaciones()
{
    // A call that arrives during painting only leaves a note, and the loop below then paints the
    // whole grid once more. This keeps BeginUpdate and EndUpdate from nesting and still shows the
    // latest state.
    if (paintingHabs_) {
        habsDue_ = true;
        return;
    }
    paintingHabs_ = true;
    do {
        habsDue_ = false;
        HabGrid->BeginUpdate();
        const int dias = DiasMes();
        HabGrid->SetColCount(dias + 1);
        for (int d = 0; d < dias; ++d) {
            const uint16_t fecha = static_cast<uint16_t>(FechaMes() + d);
            HabGrid->SetCellColor(d + 1, 0, IsDiaEspecial(fecha) ? GetColorRol(kRolDiaEspecial) : kTituloGrid);
        }
        int row = 1;
        // Row 0 holds the titles and firstHab_ is the number of rooms above the page: with
        // firstHab_ 10, row 1 shows room position 11. Rows past the last room are cleared below.
        for (; row < HabGrid->RowCount() && firstHab_ + row <= Planning->HabCount(); ++row) PaintHabRow(row);
        HabGrid->ClearFrom(row);
        HabGrid->EndUpdate();
    } while (habsDue_);
    paintingHabs_ = false;
}

void TPlanningform::PaintHabRow(int row)
{
    const THab* hab = Planning->GetHab(firstHab_ + row);
    if (hab == nullptr || row < 1 || row >= HabGrid->RowCount()) return;
    // PaintHabitaciones has already opened an update around its rows, so the row opens and closes
    // one of its own only when painted alone.
    if (!paintingHabs_) HabGrid->BeginUpdate();
    if (OptHabConNombre()) HabGrid->SetValue(0, row, hab->HAB_NOMBRE);
    else HabGrid->SetValue(0, row, hab->HAB_NUMERO);
    HabGrid->SetCellColor(0, row, GetColorRol(hab->HAB_COLOR));
    const bool sinConf = OptColoresResSinConf();
    const uint16_t hoy = BusinessDate();
    int32_t color = kRolPlanning1;
    TRes* res = nullptr;
    int32_t anterior = 0;
    for (int j = 0; j < DiasMes(); ++j) {
        const uint16_t fecha = static_cast<uint16_t>(FechaMes() + j);
        const int idx = Planning->DayIndex(fecha);
        const int32_t l = idx < 0 ? 0 : hab->HAB_LOCALIZADOR[idx];
        // FindRes walks the whole booking list, so its answer is kept while the same locator runs
        // on from day to day.
        if (res == nullptr || res->Localizador != l) res = FindRes(l);
        HabGrid->ClearCell(j + 1, row);
        if (l == 0) {
            HabGrid->SetCellColor(j + 1, row, 0);
            anterior = l;
            continue;
        }
        if (selected_ != nullptr && selected_->Localizador == l) {
            color = kRolResActual;
        } else if (res != nullptr && j > 0 && anterior != l) {
            // Neighbouring bookings alternate between two colours so that their border shows. For
            // locators 5, 5, 0, 7 the first two days get kRolPlanning1, the free day none, and 7
            // gets kRolPlanning2; an unconfirmed 7 would get kRolSinConf2 when that option is on.
            // Days with an unchanged locator fall through and keep the colour. After the selected
            // booking's colour the turn goes back to kRolPlanning1.
            color = (color == kRolPlanning1 || color == kRolSinConf1) ? kRolPlanning2 : kRolPlanning1;
            if (sinConf && res->SinConfirmar) color = color == kRolPlanning1 ? kRolSinConf1 : kRolSinConf2;
        } else if (res != nullptr && j == 0) {
            color = sinConf && res->SinConfirmar ? kRolSinConf1 : kRolPlanning1;
        }
        TColor c = GetColorRol(color);
        if (res != nullptr) {
            // The departure day is already outside the stay: arrival 100 and departure 103 cover
            // 100 to 102. A booking without an arrival date counts as outside from the business
            // date on. The grey replaces the selection colour too.
            const bool fuera = res->Llegada == 0 ? fecha >= hoy : (fecha < res->Llegada || fecha >= res->Salida);
            if (fuera) c = kGrisFueraEstancia;
        }
        HabGrid->SetCellColor(j + 1, row, c);
        anterior = l;
    }
    if (!paintingHabs_) HabGrid->EndUpdate();
}

void TPlanningform::PaintPendientes()
{
    if (paintingPend_) {
        pendDue_ = true;
        return;
    }
    paintingPend_ = true;
    do {
        pendDue_ = false;
        PendGrid->BeginUpdate();
        PendGrid->SetColCount(DiasMes() + 1);
        int row = 1;
        for (; row < PendGrid->RowCount(); ++row) {
            const TRes* r = Planning->GetPendiente(firstPend_ + row);
            if (r == nullptr || r->Localizador == 0) break;
            PendGrid->SetCellColor(0, row, selectedPos_ == firstPend_ + row ? GetColorRol(kRolPlanning1) : 0);
            PaintPendienteRow(row);
        }
        PendGrid->ClearFrom(row);
        PendGrid->EndUpdate();
    } while (pendDue_);
    paintingPend_ = false;
}

void TPlanningform::PaintPendienteRow(int row)
{
    const TRes* r = Planning->GetPendiente(firstPend_ + row);
    if (r == nullptr || row < 1 || row >= PendGrid->RowCount()) return;
    if (!paintingPend_) PendGrid->BeginUpdate();
    PendGrid->SetValue(0, row, r->Nombre);
    for (int j = 0; j < DiasMes(); ++j) {
        const TResDia& d = r->Dias[j];
        int tipo = 0;
        // The first type whose figures differ gives the cell its colour, while the number is the
        // shortfall over the types together. Asked {2, 1} and assigned {2, 0} gives tipo 2 and
        // shows 1.
        for (int t = 1; t <= kResTipos && tipo == 0; ++t)
            if (d.Pedidas[t - 1] != d.Asignadas[t - 1]) tipo = t;
        if (tipo == 0) {
            PendGrid->ClearCell(j + 1, row);
            PendGrid->SetCellColor(j + 1, row, 0);
        } else {
            PendGrid->SetValue(j + 1, row, d.TotalPedidas - d.TotalAsignadas);
            PendGrid->SetCellColor(j + 1, row, GetColorRol(ColorTipo(tipo)));
        }
    }
    if (!paintingPend_) PendGrid->EndUpdate();
}

void TPlanningform::RepaintLocalizador(int32_t localizador)
{
    if (localizador == 0) return;
    for (int row = 1; row < HabGrid->RowCount(); ++row) {
        const THab* hab = Planning->GetHab(firstHab_ + row);
        if (hab == nullptr) break;
        for (int j = 0; j < DiasMes(); ++j) {
            const int idx = Planning->DayIndex(static_cast<uint16_t>(FechaMes() + j));
            if (idx >= 0 && hab->HAB_LOCALIZADOR[idx] == localizador) {
                // One matching day is enough, as PaintHabRow redraws the whole row.
                PaintHabRow(row);
                break;
            }
        }
    }
}

// ---- selection and assignment ----

void TPlanningform::SelectPendiente(int row)
{
    int deselected = 0;
    if (selected_ != nullptr) {
        const int32_t l = selected_->Localizador;
        // The row where the old selection stands on the current page: selectedPos_ 12 with
        // firstPend_ 10 is row 2. A selection on another page falls outside the grid's rows, so no
        // cell is touched.
        const int visible = selectedPos_ - firstPend_;
        if (visible >= 1 && visible < PendGrid->RowCount()) {
            PendGrid->SetCellColor(0, visible, 0);
            PendGrid->SetValue(0, visible, selected_->Nombre);
        }
        deselected = visible;
        selectedPos_ = 0;
        // Cleared before the repaint, because PaintHabRow gives the selected booking its own
        // colour and would draw it as selected again.
        selected_ = nullptr;
        RepaintLocalizador(l);
    }
    // A click on the row that was selected ends here, so a second click on a booking just
    // deselects it.
    if (row == deselected || row < 1 || row >= PendGrid->RowCount()) return;
    TRes* r = Planning->GetPendiente(firstPend_ + row);
    if (r == nullptr) return;
    PendGrid->SetCellColor(0, row, GetColorRol(kRolPlanning1));
    selectedPos_ = firstPend_ + row;
    selected_ = r;
    PendGrid->SetValue(0, row, r->Nombre);
    RepaintLocalizador(r->Localizador);
}

void TPlanningform::AsignarHabitacion(int row)
{
    if (IsSoloLectura()) return;
    THab* hab = Planning->GetHab(firstHab_ + row);
    if (hab == nullptr) return;
    clickedPos_ = firstHab_ + row;
    // The event brings the row alone, so the day is taken from the grid's current column; column 0
    // is the room name or number and is turned away below.
    clickedCol_ = HabGrid->Col();
    clickedRow_ = row;
    if (clickedCol_ < 1 || clickedCol_ > DiasMes()) return;
    const uint16_t fecha = static_cast<uint16_t>(FechaMes() + clickedCol_ - 1);
    const int idx = Planning->DayIndex(fecha);
    if (idx < 0) return;
    const int32_t l = hab->HAB_LOCALIZADOR[idx];
    const uint16_t hoy = BusinessDate();
    const TRes* ocupante = FindRes(l);
    if (l != 0 && ocupante != nullptr && ocupante->Llegada != 0 && ocupante->Llegada < hoy) {
        ShowWarning("Redodid histórica, no se puede desasignar");
        return;
    }
    // Arrival 0 is let through by both history checks, since as a plain number it would pass for a
    // date before today; such a booking gets its own message further down.
    if (selected_ != nullptr && selected_->Llegada != 0 && selected_->Llegada < hoy) {
        ShowWarning(l == 0 ? "Redodid histórica, no se puede asignar" : "Redodid histórica, no se puede desasignar");
        return;
    }
    if (selected_ == nullptr) {
        if (l != 0 && Confirm("Desasignar habitación")) Desasignar(clickedPos_, l);
        return;
    }
    // Asignar must not see an arrival of 0: the later of 0 and PrimeraFecha() is PrimeraFecha(),
    // and the room would be filled from the start of the period.
    if (selected_->Llegada == 0) {
        ShowWarning("Redodid de estancia, asignar en el detalle de la redodid");
        return;
    }
    Asignar(clickedPos_, *selected_);
}

bool TPlanningform::Desasignar(int pos, int32_t l)
{
    THab hab = *Planning->GetHab(pos);
    TRes* res = FindRes(l);
    const uint16_t hoy = BusinessDate();
    // A stay in progress: the live rack and the booking first, so a refusal changes nothing here.
    if (res != nullptr && res->Llegada != 0 && res->Llegada <= hoy && res->Salida > hoy) {
        TOperationReport report;
        if (!LiberarEstancia(hab.HAB_NUMERO, l)) {
            ShowWarning(report.Text("No se ha podido desasignar la habitación " + std::to_string(hab.HAB_NUMERO)));
            // After a refusal the rooms on screen may no longer match what is stored, so they are
            // read again.
            Planning->LoadHabs();
            return false;
        }
    }
    // The whole period is searched, not just the month shown, so the booking loses this room on
    // each day it held it. The array may run past the last date of the period, and days beyond it
    // get no flag.
    for (int i = 0; i < kPlanningDays; ++i) {
        if (hab.HAB_LOCALIZADOR[i] != l) continue;
        hab.HAB_LOCALIZADOR[i] = 0;
        const uint16_t fecha = static_cast<uint16_t>(Planning->PrimeraFecha() + i);
        if (fecha <= Planning->UltimaFecha()) diaCambiado_[i] = 1;
    }
    if (pos < TPlanning::kMaxFlags) habCambiada_[pos] = 1;
    // The copy goes back and the booking is marked before SetModificado, because StartWriter may
    // take its snapshot at once and would otherwise store the old row.
    Planning->PutHab(hab, pos);
    if (res != nullptr) res->Cambiada = 1;
    SetModificado(true);
    PaintHabRow(pos - firstHab_);
    // The freed nights may put the booking back among the pending ones. Recalc counts it from the
    // room rows, so the changed room must be in the model already.
    Planning->Recalc(l, true);
    return true;
}

bool TPlanningform::LiberarEstancia(int32_t habitacion, int32_t l)
{
    TRedodid r;
    if (r.LoadByLocalizador(l) != 0) return false;
    r.WaitEdThread();
    // One operation of one write group: tonight's rack entry when this booking holds it (read again
    // inside the group: another booking's meanwhile refuses it), and the room taken off the
    // booking's days from today; a failure leaves both as stored.
    TRoomMove m;
    m.habitacion = habitacion;
    OwnTable rack("HABRACK");
    // The rack change is added only when the entry holds this booking now; otherwise m.rack stays
    // unset. The lambda tests the locator again because it is given the entry later, inside the
    // group.
    if (rack->Find(habitacion) && rack->Rec<HR_RECORD>().HR_LOCALIZADOR == l)
        m.rack = [l](HR_RECORD& e) {
            if (e.HR_LOCALIZADOR != l) return;
            e.HR_LOCALIZADOR = 0;
            e.HR_ESTADO = 0;
            e.HR_PERSONAS = 0;
            e.HR_LLEGADA = 0;
            e.HR_SALIDA = 0;
            (void)e.HR_NOMBRE.SetRaw("");
        };
    // The booking's main room for today is set to 0 only if it is the room being freed; a booking
    // with several rooms may have another one there.
    if (r.GetEdRecord(BusinessDate()).Habitacion == habitacion) m.principal = int16_t{0};
    return r.MoveRoom(m);
}

void TPlanningform::Asignar(int pos, TRes& res)
{
    THab hab = *Planning->GetHab(pos);
    const uint16_t desde = std::max(res.Llegada, Planning->PrimeraFecha());
    const uint16_t hasta = std::min<uint16_t>(static_cast<uint16_t>(res.Salida - 1), Planning->UltimaFecha());
    // The whole stay is checked before anything is marked, so an occupied night leaves room, flags
    // and booking as they were. The last night is the day before departure, and both ends are cut
    // to the period, which keeps DayIndex from answering -1.
    for (uint32_t d = desde; d <= hasta; ++d)
        if (hab.HAB_LOCALIZADOR[Planning->DayIndex(static_cast<uint16_t>(d))] != 0) {
            ShowWarning("Habitación ocupada");
            return;
        }
    if (pos < TPlanning::kMaxFlags) habCambiada_[pos] = 1;
    const uint16_t mes = FechaMes();
    const uint16_t finMes = LastDayOfMonth(mes);
    for (uint32_t d = desde; d <= hasta; ++d) {
        const int idx = Planning->DayIndex(static_cast<uint16_t>(d));
        hab.HAB_LOCALIZADOR[idx] = res.Localizador;
        diaCambiado_[idx] = 1;
        if (d < mes || d > finMes) continue;
        TResDia& dia = res.Dias[d - mes];
        // Each night of the month shown takes one room off the first type still short: asked {1,
        // 2} and assigned {1, 0} raises type 2 to 1. Nights in other months are written to the
        // room but have no slot in Dias.
        for (int t = 0; t < kResTipos; ++t)
            if (dia.Pedidas[t] > dia.Asignadas[t]) {
                ++dia.Asignadas[t];
                ++dia.TotalAsignadas;
                break;
            }
    }
    Planning->PutHab(hab, pos);
    SetModificado(true);
    PaintHabRow(pos - firstHab_);
    const int antes = Planning->PendienteCount();
    // If the booking is now complete, this erases it from the pending list and fires
    // PendientesCargados, which drops the selection. The reference res stays good, because the
    // model's booking list still owns the object.
    Planning->UpdatePendiente(&res, selectedPos_);
    res.Cambiada = 1;
    if (Planning->IsPendiente(res)) {
        if (Planning->PendienteCount() == antes) PaintPendienteRow(selectedPos_ - firstPend_);
        return;
    }
    const int32_t l = res.Localizador;
    selected_ = nullptr;
    selectedPos_ = 0;
    // The rows were painted in the selection colour while the booking was selected; with selected_
    // cleared they return to the normal ones.
    RepaintLocalizador(l);
    PaintPendientes();
}

void TPlanningform::FillFlags()
{
    // Room flags here are indexed by 1-based position, so slot 0 is skipped; the model stores
    // position 4 in its slot 3. Day flags count from 0 and travel as dates: slot 31 becomes
    // PrimeraFecha() + 31, which DayIndex turns back into 31.
    for (int i = 1; i < TPlanning::kMaxFlags; ++i)
        if (habCambiada_[i]) Planning->SetHabCambiada(i);
    for (int i = 0; i < TPlanning::kMaxFlags && i < kPlanningDays; ++i)
        if (diaCambiado_[i]) Planning->SetDiaCambiado(static_cast<uint16_t>(Planning->PrimeraFecha() + i));
}

void TPlanningform::SetModificado(bool flag)
{
    if (IsSoloLectura() || !flag) return;
    // The snapshot takes bookings with Cambiada set, so the mark must come before StartWriter.
    // Asignar relies on this, as it sets its own mark later.
    if (selected_ != nullptr) selected_->Cambiada = 1;
    FillFlags();
    Planning->StartWriter();
    CheckExitBar();
}

void TPlanningform::CheckExitBar()
{
    // Escribiendo() also covers a run that is merely due, so the bar stays disabled between two
    // runs in a row.
    if (ExitBar) ExitBar->SetEnabled(!loadingMes_ && !Planning->Escribiendo());
}

// ---- mouse and paging ----

void TPlanningform::HabMouseClick(int x, int y, int button)
{
    // The grid's own hit test: it adds the column widths and row heights from its edges and
    // knows how far it is scrolled (a grid a little short of its rows scrolls on selection).
    int col = -1, row = -1;
    (void)HabGrid->InnerGrid().HitTest(TPoint{x, y}, col, row);
    if (col < 1 || col > DiasMes() || row < 1 || row >= HabGrid->RowCount()) return;
    const THab* hab = Planning->GetHab(firstHab_ + row);
    if (hab == nullptr) return;
    const uint16_t fecha = static_cast<uint16_t>(FechaMes() + col - 1);
    const int idx = Planning->DayIndex(fecha);
    if (idx < 0) return;
    const int32_t l = hab->HAB_LOCALIZADOR[idx];
    clickedCol_ = col;
    clickedRow_ = row;
    // Button 0 opens the booking in the cell; on a free day FindRes(0) gives null and nothing
    // happens. Another button starts a new booking, but only on a free day from the business date
    // on, with no pending booking selected, since the selection belongs to assigning.
    if (button == 0) {
        if (const TRes* res = FindRes(l)) ShowRedodid(*res);
    } else if (!IsSoloLectura() && selected_ == nullptr && l == 0 && fecha >= BusinessDate()) {
        NuevaRedodid(hab->HAB_NUMERO, fecha);
    }
}

void TPlanningform::ShowRedodid(const TRes& res)
{
    auto form = CreateUnique<TShowRes>(this);
    if (!form->SetRes(*Planning, res)) return;
    form->ShowModal();
    form.reset();
    SetFocus();
}

void TPlanningform::NuevaRedodid(int32_t habitacion, uint16_t fecha)
{
    std::unique_ptr<TObject> object = ClassRegistry().Create("TNewRes");
    auto* dialog = dynamic_cast<TNewResDialog*>(object.get());
    if (dialog == nullptr) {
        DebugLog("Clase no registrada: TNewRes");
        return;
    }
    // Kept in a member because RedodidNueva, called from the dialog, reads it there.
    nueva_ = std::make_unique<TRedodid>();
    TNewResParams p;
    p.Redodid = nueva_.get();
    p.Llegada = fecha;
    p.Salida = NextDate(fecha);
    p.Habitacion = habitacion;
    p.CerrarAlGuardar = true;
    p.OnRedodidNueva = [this] { RedodidNueva(); };
    dialog->Execute(p);
    // The dialog was given a raw pointer to the booking, so it is destroyed before the booking.
    object.reset();
    nueva_.reset();
    SetFocus();
}

void TPlanningform::RedodidNueva()
{
    if (!nueva_ || nueva_->GetLocalizador() == 0) return;
    auto res = std::make_unique<TRes>();
    res->MesInicio = FechaMes();
    res->SetRedodid(*nueva_);
    const std::vector<int32_t> rooms = nueva_->checkInRooms;
    // This writes the locator into the room rows before AddRes recounts from them. RecountRes
    // starts from zero, so the counts added in AddPreasignada are not doubled.
    for (int32_t room : rooms) AddPreasignada(room, *res);
    Planning->AddRes(std::move(res));
    // Painted after AddRes, because PaintHabRow looks the booking up in the model's list to choose
    // its colour.
    for (int row = 1; row < HabGrid->RowCount(); ++row) {
        const THab* hab = Planning->GetHab(firstHab_ + row);
        if (hab != nullptr && std::find(rooms.begin(), rooms.end(), hab->HAB_NUMERO) != rooms.end()) PaintHabRow(row);
    }
}

void TPlanningform::AddPreasignada(int32_t habitacion, TRes& res)
{
    const THab* found = Planning->FindHab(habitacion);
    // A departure of 0 must stop here: minus 1 it wraps to 65535, and the room would be filled up
    // to the end of the period.
    if (found == nullptr || res.Salida == 0) return;
    THab hab = *found;
    const uint16_t desde = std::max(res.Llegada, Planning->PrimeraFecha());
    const uint16_t hasta = std::min<uint16_t>(static_cast<uint16_t>(res.Salida - 1), Planning->UltimaFecha());
    const uint16_t mes = FechaMes(), finMes = LastDayOfMonth(mes);
    const int tipo = hab.HAB_HT_NUMERO;
    for (uint32_t d = desde; d <= hasta; ++d) {
        const int idx = Planning->DayIndex(static_cast<uint16_t>(d));
        hab.HAB_LOCALIZADOR[idx] = res.Localizador;
        diaCambiado_[idx] = 1;
        // The locator is written for the whole stay, but the counts need a slot in Dias and a type
        // between 1 and kResTipos.
        if (d < mes || d > finMes || tipo < 1 || tipo > kResTipos) continue;
        ++res.Dias[d - mes].Asignadas[tipo - 1];
        ++res.Dias[d - mes].TotalAsignadas;
    }
    // found points at the model's own room, which stays unchanged until this call copies the row
    // back and flags the room.
    Planning->SetHab(hab, habitacion);
}

void TPlanningform::HabPage(bool down)
{
    // The title row does not count: 11 rows make a page of 10. With 25 rooms firstHab_ goes 0, 10,
    // 20 and stops there, as 30 would be past the end.
    const int page = std::max(HabGrid->RowCount() - 1, 1);
    if (down) {
        if (firstHab_ + page >= Planning->HabCount()) return;
        firstHab_ += page;
    } else {
        if (firstHab_ <= 0) return;
        firstHab_ = std::max(0, firstHab_ - page);
    }
    PaintHabitaciones();
}

void TPlanningform::PendienteMouseClick(int button)
{
    if (button == 0 && selected_ != nullptr) ShowRedodid(*selected_);
}

void TPlanningform::PendientePage(bool down)
{
    const int page = std::max(PendGrid->RowCount() - 1, 1);
    if (down) {
        if (firstPend_ + page >= Planning->PendienteCount()) return;
        firstPend_ += page;
    } else {
        if (firstPend_ <= 0) return;
        firstPend_ = std::max(0, firstPend_ - page);
    }
    PaintPendientes();
}

// ---- month, model events, exit bar ----

void TPlanningform::MesChange()
{
    loadingMes_ = true;
    CheckExitBar();
    MonthBox->SetBusy(true);
    Planning->SetFecha(MonthBox->Fecha());
}

void TPlanningform::HabsCargadas()
{
    firstHab_ = 0;
    // Resize comes before the painting because the number of rows depends on how many rooms were
    // read.
    Resize();
    PaintHabitaciones();
}

void TPlanningform::PendientesCargados()
{
    // A shorter list may leave the page past its end: with firstPend_ 10 and 4 bookings left,
    // paging goes back to the start.
    if (Planning->PendienteCount() < firstPend_) firstPend_ = 0;
    // The selection points into the lists the model just replaced.
    if (selected_ != nullptr && Planning->GetPendiente(selectedPos_) != selected_) {
        selected_ = nullptr;
        selectedPos_ = 0;
    }
    PaintPendientes();
    // The event also comes from UpdatePendiente, which does not look at the readers, so a month
    // still loading must not be reported as finished here.
    if (!Planning->Leyendo()) {
        loadingMes_ = false;
        MonthBox->SetBusy(false);
    }
    CheckExitBar();
}

void TPlanningform::Escrito()
{
    const THabWriteResult& w = Planning->UltimaEscritura();
    CheckExitBar();
    // Conflicts without an error code get the fixed message, an error shows the run's own text if
    // it has one. Both lead to a fresh read of the rooms; if a due run has already started,
    // LoadHabs waits for its end.
    if (w.Codigo != 0 || !w.Conflictos.empty()) {
        if (w.Codigo == 0) ShowWarning("Habitaciones cambiadas en otro puesto");
        else if (!w.Texto.empty()) ShowWarning(w.Texto);
        Planning->LoadHabs();
    }
}

void TPlanningform::AceptarClick()
{
    if (ExitBar) ExitBar->SetEnabled(false);
    FillFlags();
    Planning->StartWriter();
    // The run is now going or due, so Escribiendo() is true and the bar stays disabled until
    // Escrito checks it again.
    CheckExitBar();
}

// Assignments start their writer run as they are made, so this takes back nothing that was stored;
// it reads the rooms again, after a run in progress.
void TPlanningform::CancelarClick() { Planning->LoadHabs(); }
