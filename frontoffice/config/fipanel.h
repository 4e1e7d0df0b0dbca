// TFiPanel: the page "Calendario" of the configuration notebook, the hotel's special days
// (replicated table FIESTA, one record per year keyed by the year modulo 100). One month shows at a
// time as 42 day cells in 7 weekday rows (Monday at the top) and 6 week columns; a click on a day,
// or on a weekday header for every such day of the month, switches it between normal and special
// in the image of the year's record, which "Aceptar" stores. Special days show in the colour of
// role 15 ("Días especiales"), normal ones in the colour of a role without record. The month and
// the year move with their up/down controls; moving to another month of the same year keeps the
// clicks not yet stored, moving to another year while there are some is refused with a message.
// A new year when the table holds its 50 years is refused with a message and nothing is sent.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/records/fiesta.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"
#include "platform/classlib/extctrls.h"

class TBevel;
class TLabel;
class TQEdit;

constexpr int kFiDayCells = 42;
constexpr int kFiDayCellWidth = 25;
constexpr int kFiDayCellHeight = 20;

// The position of a date in the special-days bitmap: bit value 128 >> (d mod 8) of byte d div 8,
// d counting from 0 for 1 January.
struct TFiBit {
    int Byte;  // within the bitmap
    uint8_t Mask;
};
TFiBit FiestaBit(uint16_t date);

class TFiPanel : public TTablePanel, public TStoredResult {
public:
    using TTablePanel::TTablePanel;
    void SetupComponent() override;
    void Resize() override;
    void DoShow() override;
    void ShowRecord(int32_t recNo) override;  // the month on view; recNo is not used
    void SaveRecord() override;
    void PopupMenuOnClick(TObject*) override {}
    int LastSaveResult() const override { return result_; }

    void DayClick(TObject* cell);
    void WeekDayClick(TObject* header);
    void ToggleDay(uint16_t date);
    void YearUpDownClick(TObject* sender, TUDBtnType button);
    void MonthUpDownClick(TObject* sender, TUDBtnType button);

    uint16_t Month() const { return month_; }  // the first day of the month on view
    const FI_RECORD& Image() const { return image_; }
    bool Pending() const;  // the image differs from the record it was read from

    TBevel* Frame = nullptr;
    std::array<TQPanel*, kFiDayCells> Cells{};  // cell k: week column k / 7, weekday row k % 7
    std::array<TLabel*, 7> Headers{};           // Monday .. Sunday
    TQEdit* MonthText = nullptr;
    TQEdit* YearText = nullptr;
    TUpDown* MonthUpDown = nullptr;
    TUpDown* YearUpDown = nullptr;

private:
    void MoveTo(uint16_t month, TUpDown& control);
    void ShowTexts();
    void LayCells();                                // the month on view from the image
    void ColourCell(TQPanel& cell, uint16_t date);  // special or normal as the image has it

    uint16_t month_ = 0;
    FI_RECORD image_{};
    FI_RECORD read_{};  // the record as read, to tell pending clicks
    int result_ = 0;
    std::array<TControl*, 1> legendFields_{};
    std::array<int32_t, 1> legendKinds_{5};
    std::array<std::string, 1> legendCaptions_{"Días especiales"};
};
