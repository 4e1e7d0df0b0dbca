// The season calendars: TAgCalendarioForm (an agency's days, file AGTEMP) and TTtCalendarioForm (a
// tariff's, file TTTEMP) paint the days of a month with one of the four seasons. One year's record
// is held at a time; a year never stored shows season 1 and is stored only when accepted.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/records/tttemp.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TButton;
class TExitBar;
class TLabel;
class TQPanel;
class TRadioButton;
class TTtBevel;

// Season codes of a day: seasons 1..4 are stored as 0, 1, 2 and 4.
uint8_t CodigoTemporada(int season);
// The colour role of a stored code: 12 for 1, 13 for 2, 14 for 4, else 11.
int32_t RolTemporada(uint8_t code);

// The design both calendars share; the derived forms hold the record and its file.
class TCalendarioForm : public TQForm {
public:
    explicit TCalendarioForm(TComponent* owner);

    void SetupComponent() override;
    void Resize() override;

    void ShowMonth();
    void SeasonClick(TObject* sender);
    void DayClick(TObject* sender);
    void MonthButtonClick(TObject* sender);
    // False when the cursor refused the write (reported by the database client): still editing.
    bool Save();
    void CancelEdit();
    void SetEditing(bool editing);
    uint32_t DayColor(uint16_t date);
    // Column of the shown month's 1st (0 = Sunday).
    int FirstCell() const;

    static constexpr int kCells = 42;
    uint16_t Month = 0;  // first day of the shown month
    int Season = 1;
    uint32_t Colour = 0;
    bool SoloLectura = false;
    bool Editing = false;
    TExitBar* Bar = nullptr;
    std::array<TRadioButton*, 4> Seasons{};
    TButton* Anterior = nullptr;
    TButton* Siguiente = nullptr;
    TLabel* Title = nullptr;
    std::array<TLabel*, 7> WeekDays{};
    std::array<TQPanel*, kCells> Cells{};

protected:
    void ShowStart();  // the current month of the clock, its year loaded and shown
    virtual void LoadYear(uint16_t date) = 0;
    virtual bool SaveYear() = 0;
    virtual uint8_t* Codes() = 0;            // the 366 day codes of the working record
    virtual uint16_t YearStart() const = 0;  // 1 January of the working record
    virtual TControl* Identity() const = 0;

private:
    bool layingOut_ = false;
};

// The calendar of one record type: the agency's AP_RECORD on APAGFE or the tariff's TeRecord on
// TETTFE, of the owner numbered Owner.
template <class R> class TCalendarioDe : public TCalendarioForm {
public:
    using TCalendarioForm::TCalendarioForm;

    R Record{};  // the year shown

protected:
    void LoadYear(uint16_t date) override;
    bool SaveYear() override;
    uint8_t* Codes() override { return Record.Temporada; }
    uint16_t YearStart() const override { return Record.Anyo; }

    int32_t Owner = 0;
};
extern template class TCalendarioDe<AP_RECORD>;
extern template class TCalendarioDe<TeRecord>;

class TAgCalendarioForm : public TCalendarioDe<AP_RECORD> {
public:
    using TCalendarioDe::TCalendarioDe;
    // For an agency whose number is not 0: shown, and the current month of its calendar loaded.
    void SetAgRecord(const AG_RECORD& ag);

    AG_RECORD Ag{};
    TAgBevel* AgBevel = nullptr;

protected:
    TControl* Identity() const override;
};

class TTtCalendarioForm : public TCalendarioDe<TeRecord> {
public:
    using TCalendarioDe::TCalendarioDe;
    void SetTtRecord(const TtRecord& tt);

    TtRecord Tt{};
    TTtBevel* TtBevel = nullptr;

protected:
    TControl* Identity() const override;
};
