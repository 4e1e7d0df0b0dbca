// TFiPanel: the special-days calendar.
#include "frontoffice/config/fipanel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"

namespace {

// Shows one month of a year's special days as clickable cells and keeps them in image_, a copy of
// the year's FIESTA record. month_ chooses the month and, through YearKey, the record: ShowRecord
// reads it into image_ and read_, LayCells lays the month out, and clicks flip bits in image_
// alone. Pending compares the two copies, and MoveTo refuses to leave the year while they differ.
// SaveRecord writes image_ to the table and makes both copies equal again.
constexpr int32_t kRoleEspeciales = 15;  // "Días especiales"

uint32_t SpecialColour() { return GetColorRol(kRoleEspeciales); }
uint32_t NormalColour() { return GetColorRol(0); }  // no role 0: the colour of a role without record

int32_t YearKey(uint16_t day) { return YearNum(day) % 100; }

// Day numbers the month controls may reach: a month and a year either way stay real dates.
constexpr uint16_t kFirstMonth = 1;     // January 1980
constexpr uint16_t kLastMonth = 65134;  // a year and more short of the last date, 65534

}  // namespace

// 1 January is byte 0 with mask 0x80. 1 February has d = 31: byte 31 / 8 = 3, mask 0x80 >> 7 =
// 0x01. The last day of a leap year, d = 365, falls in byte 45.
TFiBit FiestaBit(uint16_t date)
{
    const int d = DateDiff(FirstDayOfYear(date), date);
    return {d / 8, static_cast<uint8_t>(0x80 >> (d % 8))};
}

void TFiPanel::SetupComponent()
{
    TTablePanel::SetupComponent();
    const int gap = GapWidth();
    Frame = Create<TBevel>(this);
    Frame->SetParent(this);
    Frame->SetLeft(gap);
    Frame->SetBottom(gap);
    MonthText = Create<TQEdit>(Frame);
    MonthText->SetParent(Frame);
    MonthText->SetReadOnly(true);
    MonthText->SetWidth(CharWidths(11));  // "Septiembre"
    YearText = Create<TQEdit>(Frame);
    YearText->SetParent(Frame);
    YearText->SetReadOnly(true);
    YearText->SetWidth(CharWidths(5));
    // Each control rests in the middle of 0 to 2, so a step up and a step down are both possible;
    // MoveTo puts it back to 1 after a click.
    for (TUpDown** control : {&YearUpDown, &MonthUpDown}) {
        *control = Create<TUpDown>(Frame);
        (*control)->SetParent(Frame);
        (*control)->SetMin(0);
        (*control)->SetMax(2);
        (*control)->SetPosition(1);
        (*control)->SetBounds(0, 0, (*control)->Width(), MonthText->Height());
    }
    for (size_t row = 0; row < Headers.size(); ++row) {
        auto* header = Create<TLabel>(Frame);
        header->SetParent(Frame);
        header->SetCaption(WeekDayName(static_cast<uint16_t>(row)));  // day 0 was a Monday
        header->SetLeft(gap);
        header->SetHeight(kFiDayCellHeight);
        header->OnClick = [this](TObject* sender) { WeekDayClick(sender); };
        Headers[row] = header;
    }
    for (TQPanel*& cell : Cells) {
        cell = Create<TQPanel>(Frame);
        cell->SetParent(Frame);
        cell->SetVisible(false);
        cell->SetBounds(0, 0, kFiDayCellWidth, kFiDayCellHeight);
        cell->OnClick = [this](TObject* sender) { DayClick(sender); };
    }
    // The legend: one row whose caption has the special-day colour, its radio button set.
    EditPanel->CaptionArray = legendCaptions_;
    EditPanel->Kinds = legendKinds_;
    EditPanel->Fields = legendFields_;
    EditPanel->CreateFields(1);
    if (TLabel* label = EditPanel->Label(1)) label->SetPenColor(SpecialColour());
    if (auto* radio = dynamic_cast<TRadioButton*>(legendFields_[0])) {
        radio->SetChecked(true);
        radio->OnClick = [radio](TObject*) { radio->SetChecked(true); };  // a legend, not a field
    }
    uint16_t business = BusinessDate();
    if (business == 0) business = TodaysDate();
    // ShowTexts and ShowFilling below both work from month_, so it must hold the first day of a
    // month in range before them.
    month_ = std::clamp(FirstDayOfMonth(business), kFirstMonth, kLastMonth);
    ShowTexts();
    MonthUpDown->OnClick = [this](TObject* sender, TUDBtnType button) { MonthUpDownClick(sender, button); };
    YearUpDown->OnClick = [this](TObject* sender, TUDBtnType button) { YearUpDownClick(sender, button); };
    ShowFilling(0);
    Resize();
}

void TFiPanel::Resize()
{
    if (!Frame) return TTablePanel::Resize();
    const int gap = GapWidth();
    int headerWidth = 0;
    for (const TLabel* header : Headers) headerWidth = std::max(headerWidth, TextWidth(header->Caption()));
    const int lineHeight = MonthText->Height();
    const int rowPitch = kFiDayCellHeight + gap;
    const int colPitch = kFiDayCellWidth + gap;
    const int firstCell = gap + headerWidth + gap;
    const int textsWidth = RightPlusGap(*MonthText) + MonthUpDown->Width() + gap + YearText->Width() + YearUpDown->Width() + gap;
    const int width = std::max(firstCell + 6 * colPitch, textsWidth);
    const int height = gap + lineHeight + gap + 7 * rowPitch;
    Frame->SetBounds(gap, gap, width, height);
    // Positions below are measured down from the frame's top edge.
    const auto place = [height](TControl& control, int left, int fromTop) {
        // Turns a distance from the top into the bottom-based position SetBounds takes: in a frame
        // 200 high, a control 20 high placed 4 from the top gets 200 - 4 - 20 = 176.
        control.SetBounds(left, height - fromTop - control.Height(), control.Width(), control.Height());
    };
    place(*MonthText, gap, gap);
    place(*MonthUpDown, MonthText->Left() + MonthText->Width(), gap);
    place(*YearText, MonthUpDown->Left() + MonthUpDown->Width() + gap, gap);
    place(*YearUpDown, YearText->Left() + YearText->Width(), gap);
    const int firstRow = gap + lineHeight + gap;
    for (size_t row = 0; row < Headers.size(); ++row) {
        Headers[row]->SetWidth(headerWidth);
        place(*Headers[row], gap, firstRow + static_cast<int>(row) * rowPitch);
    }
    // Cells run down a week before going right: cell 9 is column 9 / 7 = 1, row 9 % 7 = 2, the
    // Wednesday of the second week column.
    for (size_t k = 0; k < Cells.size(); ++k)
        place(*Cells[k], firstCell + static_cast<int>(k / 7) * colPitch, firstRow + static_cast<int>(k % 7) * rowPitch);
    EditPanel->SetBounds(RightPlusGap(*Frame), Frame->Bottom(), EditPanel->Width(), Frame->Height());
    EditPanel->FitWidth();
    TTablePanel::Resize();
}

void TFiPanel::DoShow()
{
    ShowFilling(0);
    Resize();
    TTablePanel::DoShow();
}

// Only the bitmap counts, not the record's other fields. A day clicked twice is back to its first
// state and leaves nothing pending.
bool TFiPanel::Pending() const { return std::memcmp(image_.Festivos, read_.Festivos, sizeof image_.Festivos) != 0; }

void TFiPanel::ShowRecord(int32_t)
{
    TSyncTable fiesta;
    SyncCatalog().Table("FIESTA").Clone(fiesta);
    const int32_t key = YearKey(month_);
    if (fiesta.Find(key)) {
        image_ = fiesta.Rec<FI_RECORD>();
    } else {
        // A year without a record starts with no special day; its key is set here because
        // SaveRecord looks the year up by image_.Anyo.
        image_ = FI_RECORD{};
        image_.Anyo = static_cast<uint32_t>(key);
    }
    read_ = image_;
    LayCells();
}

void TFiPanel::LayCells()
{
    // A month of 30 days that starts on a Wednesday has first = (3 + 6) % 7 = 2 and last = 2 + 29
    // = 31. The longest case, 31 days from a Sunday, ends at cell 36, within the 42.
    const int first = (WeekDayNum(month_) + 6) % 7;  // Monday first
    const int last = first + DateDiff(month_, LastDayOfMonth(month_));
    for (int k = 0; k < kFiDayCells; ++k) {
        TQPanel& cell = *Cells[static_cast<size_t>(k)];
        if (k < first || k > last) {
            cell.SetVisible(false);
            continue;
        }
        cell.SetCaption(std::to_string(k - first + 1));
        ColourCell(cell, DateSum(month_, k - first));
        cell.SetVisible(true);
    }
}

void TFiPanel::ColourCell(TQPanel& cell, uint16_t date)
{
    const TFiBit bit = FiestaBit(date);
    const uint32_t colour = (image_.Festivos[bit.Byte] & bit.Mask) ? SpecialColour() : NormalColour();
    if (cell.Color() != colour) cell.SetColor(colour);
}

void TFiPanel::DayClick(TObject* sender)
{
    auto* cell = dynamic_cast<TQPanel*>(sender);
    if (!cell || ReadOnly() || !cell->Visible()) return;
    // The caption is where a cell keeps its day, so LayCells must leave it a bare number.
    const int day = std::stoi(cell->Caption());
    const uint16_t date = DateSum(month_, day - 1);
    ToggleDay(date);
    ColourCell(*cell, date);  // the cell shows what the image now holds
    Changed(this);
}

void TFiPanel::WeekDayClick(TObject* sender)
{
    const auto row = std::find(Headers.begin(), Headers.end(), sender);
    if (row == Headers.end()) return;
    // From row 2 this visits cells 2, 9, 16, 23, 30 and 37. Each day is switched by itself, so a
    // row with some special days comes out inverted, not uniform.
    for (auto k = static_cast<size_t>(row - Headers.begin()); k < Cells.size(); k += 7)
        if (Cells[k]->Visible()) DayClick(Cells[k]);
}

void TFiPanel::ToggleDay(uint16_t date)
{
    const TFiBit bit = FiestaBit(date);
    image_.Festivos[bit.Byte] ^= bit.Mask;
}

void TFiPanel::ShowTexts()
{
    MonthText->SetText(MonthName(month_));
    YearText->SetText(std::to_string(YearNum(month_)));
}

void TFiPanel::MoveTo(uint16_t month, TUpDown& control)
{
    // Reset before the checks, so a refused move also leaves the control able to step either way.
    control.SetPosition(1);
    if (month < kFirstMonth || month > kLastMonth) return;
    // image_ holds a whole year, so a move within it needs no other record. Leaving the year
    // replaces image_, and clicks not stored would be lost.
    const bool sameYear = YearNum(month) == YearNum(month_);
    if (!sameYear && Pending()) {
        BeepMessage("Acepte o cancele los cambios del calendario de " + std::to_string(YearNum(month_)) +
                    " antes de pasar a otro año");
        return;
    }
    month_ = month;
    ShowTexts();
    // Clicks not yet stored stay with their year; otherwise the year's record is read again.
    if (sameYear && Pending()) LayCells();
    else ShowFilling(0);
}

// From 1 March 2024, 360 days back is 7 March 2023 and 367 forward is 3 March 2025;
// FirstDayOfMonth brings either to the 1st. A plain 365 forward from 1 March 2023 would stop at 29
// February 2024.
void TFiPanel::YearUpDownClick(TObject*, TUDBtnType button)
{
    // 360 days back or 367 forward land in the same month of the year before or after.
    const int32_t days = button == TUDBtnType::Down ? -360 : 367;
    MoveTo(FirstDayOfMonth(DateSum(month_, days)), *YearUpDown);
}

void TFiPanel::MonthUpDownClick(TObject*, TUDBtnType button)
{
    const uint16_t month = button == TUDBtnType::Down ? FirstDayOfMonth(PrevDate(month_)) : NextDate(LastDayOfMonth(month_));
    MoveTo(month, *MonthUpDown);
}

// result_ stays 0 when there was nothing to store. On a failure image_ and read_ are left as they
// are, so the clicks are still pending for another try.
void TFiPanel::SaveRecord()
{
    result_ = 0;
    TSyncTable fiesta;
    SyncCatalog().Table("FIESTA").Clone(fiesta);
    const bool found = fiesta.Find(static_cast<int32_t>(image_.Anyo));
    if (!found) {
        if (!Pending()) return;  // a year without special days needs no record
        // Only a new year takes up a place; a year already stored can be changed even when the
        // table is full.
        if (fiesta.Count() >= fiesta.Capacity()) {
            result_ = recordstore::kTableFull;
            BeepMessage("El calendario ya guarda " + std::to_string(fiesta.Capacity()) +
                        " años, los que caben: no se pueden marcar días especiales de " + std::to_string(YearNum(month_)));
            return;
        }
    }
    // The image keeps the stamp it was read with (0.0 for a new year), so a year that another
    // workstation stored meanwhile is refused rather than overwritten.
    fiesta.Rec<FI_RECORD>() = image_;
    fiesta.Rec<FI_RECORD>().Estado = ' ';
    result_ = fiesta.Update();  // a failure is reported by the table
    if (result_ != 0) return;
    // The record as it stands after the write becomes the base for the next save, and Pending is
    // false again.
    image_ = fiesta.Rec<FI_RECORD>();
    read_ = image_;
}
