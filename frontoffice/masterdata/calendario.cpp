/*
 * Paints the days of a year with seasons, month by month, and stores them as one record per owner
 * and year, the owner being an agency or a tariff. The derived form receives its owner, fills the
 * identity frame and calls ShowStart, which loads the current year. A click on a day writes a
 * season code into the working record and starts edit mode; the month buttons then stay locked
 * until Save stores the record or CancelEdit loads it again. Resize lays nothing out until the
 * exit bar and the identity frame exist.
 */
#include "frontoffice/masterdata/calendario.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/rebevel.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr uint16_t kFirstSunday = 6;  // day 6 is a Sunday

std::string SeasonName(int season)
{
    TSyncTable& t = SyncCatalog().Table("TEMPORA");
    return t.Find(season) ? t.Rec<TM_RECORD>().Nombre.Text() : std::string();
}

// The owner's number of a calendar record (a packed field: assigned by name, never by reference).
void SetOwner(AP_RECORD& record, int32_t number) { record.Agencia = number; }
void SetOwner(TeRecord& record, int32_t number) { record.Tarifa = number; }
// The argument only picks the overload that names the index or the file; its contents are not
// read.
const char* IndexOf(const AP_RECORD&) { return "APAGFE"; }
const char* IndexOf(const TeRecord&) { return "TETTFE"; }
const char* FileOf(const AP_RECORD&) { return "AGTEMP"; }
const char* FileOf(const TeRecord&) { return "TTTEMP"; }

// The working record of owner's year of date: the stored one, else a zero-filled one keyed.
template <class R> void LoadCalendar(const char* index, R& record, int32_t number, uint16_t date)
{
    OwnCursor ix(index);
    ix->Clear();
    SetOwner(ix->Rec<R>(), number);
    // The key is the first day of the year, so 15 March and 1 December find the same record.
    ix->Rec<R>().Anyo = FirstDayOfYear(date);
    if (ix->Find()) {
        record = ix->Rec<R>();
        return;
    }
    // Zeroing also leaves Sello at 0, which later sends SaveCalendar down its adding branch.
    std::memset(&record, 0, sizeof record);
    record.Estado = ' ';
    SetOwner(record, number);
    record.Anyo = FirstDayOfYear(date);
}

// Adds a record never stored, under the file's lock and only while its owner's year has none
// (another workstation's year stored meanwhile is refused, 9017, never doubled); else updates the
// stored one of its key with the stamp it was loaded with (a record deleted meanwhile is added
// again). The stored record becomes the working one.
template <class R> bool SaveCalendar(const char* index, R& record)
{
    OwnCursor ix(index);
    ix->Rec<R>() = record;
    bool ok = false;
    if (record.Sello == 0) {
        // Held to the end of this branch, so the lookup and the Add are one step for everyone who
        // takes the same lock.
        const FileLock lock(FileOf(record));
        if (!lock.Locked()) return false;  // reported by the file cursor
        if (ix->Find()) ReportWriteFailure(recordstore::kChanged, DbWrite::Update, FileOf(record), ix->Buffer());
        else if (IsNoRecord(ix->Result)) {
            ix->Rec<R>() = record;
            ok = ix->Add();
        }
    } else if (ix->Find()) {
        // Find has filled the buffer with the stored record, so the edited one has to be copied in
        // again before Update.
        ix->Rec<R>() = record;
        ok = ix->Update();
    } else {
        ix->Rec<R>() = record;
        ok = ix->Add();
    }
    // Without this a second save would still carry the old stamp; after an Add that is 0, and the
    // year just stored would be refused as a duplicate.
    if (ok) record = ix->Rec<R>();
    return ok;
}

}  // namespace

// Seasons 1, 2 and 3 become codes 0, 1 and 2, while 4 stays 4; code 3 is never produced. Other
// numbers are clamped, so 0 gives 0 and 9 gives 2.
uint8_t CodigoTemporada(int season) { return season == 4 ? 4 : static_cast<uint8_t>(std::clamp(season, 1, 3) - 1); }

// Has to agree with the role Season + 10 used in SeasonClick: season 2 is stored as code 1 and
// gives role 12. Code 0 and unknown codes take role 11.
int32_t RolTemporada(uint8_t code)
{
    switch (code) {
    case 1: return 12;
    case 2: return 13;
    case 4: return 14;
    default: return 11;
    }
}

TCalendarioForm::TCalendarioForm(TComponent* owner) : TQForm(owner) {}

void TCalendarioForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Calendario");
    SoloLectura = IsSoloLectura();
    Colour = GetColorRol(11);
    for (size_t i = 0; i < Seasons.size(); ++i) {
        TRadioButton* button = Create<TRadioButton>(this);
        button->SetParent(this);
        button->SetCaption("Tarifa " + SeasonName(static_cast<int>(i) + 1));
        button->SetColor(GetColorRol(static_cast<int32_t>(i) + 11));
        button->SetWidth(TextWidth(button->Caption()) + CharWidths(4));
        button->SetHeight(CharHeights(1));
        button->OnClick = [this](TObject* sender) { SeasonClick(sender); };
        Seasons[i] = button;
    }
    Seasons[0]->SetChecked(true);
    for (TButton** month : {&Anterior, &Siguiente}) {
        *month = Create<TButton>(this);
        (*month)->SetParent(this);
        (*month)->OnClick = [this](TObject* sender) { MonthButtonClick(sender); };
    }
    Anterior->SetCaption("Mes anterior");
    Siguiente->SetCaption("Mes siguiente");
    for (TButton* month : {Anterior, Siguiente}) {
        month->SetWidth(TextWidth(month->Caption()) + 2 * GapWidth());
        month->SetHeight(TExitBar::ButtonHeight());
    }
    Title = Create<TLabel>(this);
    Title->SetParent(this);
    Title->SetWidth(CharWidths(40));
    for (size_t i = 0; i < WeekDays.size(); ++i) {
        WeekDays[i] = Create<TLabel>(this);
        WeekDays[i]->SetParent(this);
        // Column 0 is Sunday, and FirstCell uses WeekDayNum as a column number in the same order.
        WeekDays[i]->SetCaption(WeekDayName(static_cast<uint16_t>(kFirstSunday + i)));
    }
    for (TQPanel*& cell : Cells) {
        cell = Create<TQPanel>(this);
        cell->SetParent(this);
        cell->SetWidth(CharWidths(3));
        cell->SetHeight(std::max(CharHeights(1), WeekDays[0]->Height()));
        cell->OnClick = [this](TObject* sender) { DayClick(sender); };
    }
    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    Bar->OnAccept = [this](TObject*) { (void)Save(); };
    Bar->OnCancel = [this](TObject*) { CancelEdit(); };
}

// Owner and the identity frame have to be set before this call, since LoadYear looks up by Owner
// and Resize needs the frame.
void TCalendarioForm::ShowStart()
{
    Month = FirstDayOfMonth(TodaysDate());
    LoadYear(Month);
    ShowMonth();
    Resize();
}

int TCalendarioForm::FirstCell() const { return WeekDayNum(Month); }

// The index counts from 1 January, which is 0; 31 December of a leap year is 365, the last of the
// 366 places. A date outside them is drawn with code 0.
uint32_t TCalendarioForm::DayColor(uint16_t date)
{
    const int index = DateDiff(FirstDayOfYear(date), date);
    const uint8_t code = index >= 0 && index < 366 ? Codes()[index] : 0;
    return GetColorRol(RolTemporada(code));
}

void TCalendarioForm::ShowMonth()
{
    Title->SetCaption(MonthName(Month) + " " + MaskEdit(Month, "JAAAA"));
    const int first = FirstCell();
    const int days = DateDiff(Month, LastDayOfMonth(Month)) + 1;
    for (int k = 0; k < kCells; ++k) {
        TQPanel* cell = Cells[static_cast<size_t>(k)];
        // With the first of the month in cell 3, cells 0 to 2 give days below 1 and are hidden,
        // cell 3 gives 1, and a month of 30 days ends in cell 32.
        const int day = k - first + 1;
        const bool shown = day >= 1 && day <= days;
        cell->SetVisible(shown);
        if (!shown) continue;
        cell->SetCaption(std::to_string(day));
        cell->SetColor(DayColor(DateSum(Month, day - 1)));
    }
}

void TCalendarioForm::SeasonClick(TObject* sender)
{
    for (size_t i = 0; i < Seasons.size(); ++i) {
        if (Seasons[i] != sender) continue;
        Season = static_cast<int>(i) + 1;
        Colour = GetColorRol(Season + 10);
    }
}

// Changes only the working record and the cell's colour; nothing is stored until Save.
void TCalendarioForm::DayClick(TObject* sender)
{
    if (SoloLectura) return;
    const auto it = std::find(Cells.begin(), Cells.end(), sender);
    if (it == Cells.end() || !(*it)->Visible()) return;
    const int k = static_cast<int>(it - Cells.begin());
    const uint16_t day = DateSum(Month, k - FirstCell());
    const int index = DateDiff(YearStart(), day);
    if (index < 0 || index >= 366) return;  // only the shown month's cells are visible: never
    Codes()[index] = CodigoTemporada(Season);
    (*it)->SetColor(Colour);
    SetEditing(true);
}

void TCalendarioForm::MonthButtonClick(TObject* sender)
{
    if (Editing) return;  // the buttons are disabled meanwhile
    // The day before the first of this month lies in the previous one, whatever that month's
    // length.
    if (sender == Anterior) Month = FirstDayOfMonth(PrevDate(Month));
    else if (sender == Siguiente) Month = NextDate(LastDayOfMonth(Month));
    else return;
    // The record is reloaded only when the month leaves its year, for instance from December to
    // January. No painted day is lost, as edit mode blocks this path.
    if (FirstDayOfYear(Month) != YearStart()) LoadYear(Month);
    ShowMonth();
}

// A refused save leaves the form in edit mode with the painted days kept, so the operator can try
// again or cancel.
bool TCalendarioForm::Save()
{
    if (!SaveYear()) return false;
    SetEditing(false);
    return true;
}

void TCalendarioForm::CancelEdit()
{
    LoadYear(Month);
    ShowMonth();
    SetEditing(false);
}

// The month buttons are off while editing because moving into another year would load over the
// unsaved days.
void TCalendarioForm::SetEditing(bool editing)
{
    Editing = editing;
    Bar->SetEditing(editing);
    Anterior->SetEnabled(!editing);
    Siguiente->SetEnabled(!editing);
}

void TCalendarioForm::Resize()
{
    TControl* identity = Identity();
    if (layingOut_ || !Bar || !identity) return;
    layingOut_ = true;
    const int gap = GapWidth();
    const int cell = Cells[0]->Width();
    const int column = std::max(cell, CharWidths(8));  // room for "Miércoles"
    int bottom = TExitBar::ButtonHeight() + 2 * gap;
    // Vertical positions count upward from the bottom edge, so the last week is placed first and
    // everything above builds on the running bottom.
    for (int row = 5; row >= 0; --row) {
        for (int col = 0; col < 7; ++col) {
            TQPanel* c = Cells[static_cast<size_t>(row * 7 + col)];
            // Centres the cell in its wider column: with a gap of 8, columns of 64 and cells of
            // 24, column 2 puts its cell at 8 + 144 + 20 = 172.
            c->SetLeft(gap + col * (column + gap) + (column - cell) / 2);
            c->SetBottom(bottom);
        }
        bottom += Cells[0]->Height() + gap;
    }
    for (size_t col = 0; col < WeekDays.size(); ++col) {
        WeekDays[col]->SetLeft(gap + static_cast<int>(col) * (column + gap));
        WeekDays[col]->SetBottom(bottom);
    }
    bottom += WeekDays[0]->Height() + gap;
    Anterior->SetLeft(gap);
    Anterior->SetBottom(bottom);
    Title->SetLeft(RightPlusGap(*Anterior));
    Title->SetBottom(bottom + (Anterior->Height() - Title->Height()) / 2);
    Siguiente->SetLeft(RightPlusGap(*Title));
    Siguiente->SetBottom(bottom);
    bottom += Anterior->Height() + gap;
    int left = gap;
    for (TRadioButton* button : Seasons) {
        button->SetLeft(left);
        button->SetBottom(bottom);
        left = RightPlusGap(*button);
    }
    bottom += Seasons[0]->Height() + gap;
    // The right edge of the widest row, but at least 60 characters. The identity frame is
    // stretched to end at that edge.
    const int width = std::max({7 * (column + gap), RightPlusGap(*Siguiente) - gap, left - gap, CharWidths(60)});
    identity->SetWidth(width - gap);
    identity->SetLeft(gap);
    identity->SetBottom(bottom);
    SetClientWidth(width + gap);
    SetClientHeight(identity->Top() + gap);
    Bar->Resize();
    Center();
    layingOut_ = false;
}

template <class R> void TCalendarioDe<R>::LoadYear(uint16_t date) { LoadCalendar(IndexOf(Record), Record, Owner, date); }

template <class R> bool TCalendarioDe<R>::SaveYear() { return SaveCalendar(IndexOf(Record), Record); }

// The template bodies live in this source file, so each record type has to be instantiated here. A
// new one also needs its SetOwner, IndexOf and FileOf overloads.
template class TCalendarioDe<AP_RECORD>;
template class TCalendarioDe<TeRecord>;

// May be called again for another agency: the frame is created once and then refilled. Owner is
// set before ShowStart, which loads by it.
void TAgCalendarioForm::SetAgRecord(const AG_RECORD& ag)
{
    Ag = ag;
    Owner = ag.Numero;
    if (!AgBevel) {
        AgBevel = Create<TAgBevel>(this);
        AgBevel->SetParent(this);
    }
    AgBevel->SetAgRecord(ag);
    ShowStart();
}

TControl* TAgCalendarioForm::Identity() const { return AgBevel; }

// Works as SetAgRecord does, with the tariff's number as the owner and a TTtBevel as the identity
// frame.
void TTtCalendarioForm::SetTtRecord(const TtRecord& tt)
{
    Tt = tt;
    Owner = tt.Numero;
    if (!TtBevel) {
        TtBevel = Create<TTtBevel>(this);
        TtBevel->SetParent(this);
    }
    TtBevel->SetTtRecord(tt);
    ShowStart();
}

TControl* TTtCalendarioForm::Identity() const { return TtBevel; }
