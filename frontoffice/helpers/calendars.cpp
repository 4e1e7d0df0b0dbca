/*
 * Answers what season, stay value or holiday mark applies to a date, and converts between dates
 * and the 24 half-month periods of a year. Agency and rate calendars are read by key and first of
 * January, then indexed by day of the year. A rate without a calendar falls back to the agency's,
 * and an agency without one to the hotel's own. The last calendars read are kept under one mutex
 * until replaced or until ClearCalendarCaches drops them.
 */
#include "frontoffice/helpers/calendars.h"

#include <cstdio>
#include <mutex>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/records/tttemp.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/tablerecords_p.h"

namespace {

// A kept calendar: valid once read; a missing calendar is kept as a cleared record with its key.
template <typename R> struct Kept {
    bool valid = false;
    R rec{};
};

// Guards the three kept calendars below. It is not recursive, so no function may call
// AgencyCalendar or ClearCalendarCaches while holding it.
std::mutex cacheMutex;
Kept<AP_RECORD> lastAgency, hotelAgency;
Kept<TeRecord> lastRate;

// Codes 1, 2 and 4 give seasons 2, 3 and 4; anything else, including the 0 of a cleared calendar,
// gives season 1.
int SeasonOfCode(uint8_t code)
{
    switch (code) {
    case 1: return 2;
    case 2: return 3;
    case 4: return 4;
    default: return 1;
    }
}

// The calendar of agency for the year starting jan1 from AGTEMP, on a cursor of the caller's own.
bool ReadAgencyCalendar(int32_t agencia, uint16_t jan1, AP_RECORD& out)
{
    TDbIndex ix;
    DbCatalog().Index("APAGFE").Clone(ix);
    ix.Clear();
    ix.Rec<AP_RECORD>().Agencia = agencia;
    ix.Rec<AP_RECORD>().Anyo = jan1;
    const bool found = ix.Find();
    if (found) out = ix.Rec<AP_RECORD>();
    ix.Done();
    return found;
}

// The agency calendar that applies to (agencia, year of date); a cleared record when none does.
AP_RECORD AgencyCalendar(int32_t agencia, uint16_t date)
{
    const uint16_t jan1 = FirstDayOfYear(date);
    std::lock_guard lock(cacheMutex);
    for (const Kept<AP_RECORD>* k : {&lastAgency, &hotelAgency})
        if (k->valid && k->rec.Agencia == agencia && k->rec.Anyo == jan1) return k->rec;
    AP_RECORD rec{};
    if (ReadAgencyCalendar(agencia, jan1, rec)) {
        lastAgency = {true, rec};
        return rec;
    }
    // An agency's missing calendar is not kept, so it is looked up again on the next call; only
    // the hotel's calendar that stands in for it is cached.
    lastAgency = {};
    const int32_t hotel = helpers_p::TableRecord<GD_RECORD>("GENDAT", 1).AgenciaPropia;
    if (hotelAgency.valid && hotelAgency.rec.Agencia == hotel && hotelAgency.rec.Anyo == jan1) return hotelAgency.rec;
    rec = AP_RECORD{};
    // A missing hotel calendar is kept cleared under its key, which saves further reads but hides
    // a calendar stored later until this entry is replaced or cleared.
    if (!ReadAgencyCalendar(hotel, jan1, rec)) {
        rec = AP_RECORD{};
        rec.Agencia = hotel;
        rec.Anyo = jan1;
    }
    hotelAgency = {true, rec};
    return rec;
}

// Counts from zero: 1 January is 0, which is the index the calendar arrays and bit maps expect.
int DayOfYear(uint16_t date) { return DateDiff(FirstDayOfYear(date), date); }

// The highest bit of each byte is its first day: day 10 is bit 0x20 of byte 1. The 46 bytes hold
// 368 bits, enough for a leap year.
bool MapBit(const uint8_t (&map)[46], int d) { return (map[d / 8] & (0x80 >> (d % 8))) != 0; }

// Day number of yy-mm-dd of the current century's two-digit year; 0 when it is no date.
uint16_t PeriodDay(int periodo, int yearOffset, int day)
{
    if (periodo < 1 || periodo > 24) return 0;
    // The offset must keep the two-digit year within 0..99; it does not carry into another
    // century.
    const int yy = YearNum(TodaysDate()) % 100 + yearOffset;
    if (yy < 0 || yy > 99) return 0;
    char text[16];
    // Two periods share a month: 3 and 4 both give month 2.
    std::snprintf(text, sizeof text, "%02d%02d%02d", yy, (periodo - 1) / 2 + 1, day);
    return DateFromText(text);
}

}  // namespace

void ClearCalendarCaches()
{
    std::lock_guard lock(cacheMutex);
    lastAgency = {};
    hotelAgency = {};
    lastRate = {};
}

int GetTemporada(int32_t agencia, uint16_t date)
{
    if (date == 0) return 1;
    return SeasonOfCode(AgencyCalendar(agencia, date).Temporada[DayOfYear(date)]);
}

// Returns the calendar's EstanciaMinima for the day, with the same fallback to the hotel's
// calendar as GetTemporada.
int32_t GetTarifaDia(int32_t agencia, uint16_t date)
{
    if (date == 0) return 0;
    return AgencyCalendar(agencia, date).EstanciaMinima[DayOfYear(date)];
}

int GetTemporadaTarifa(int32_t tarifa, int32_t agencia, uint16_t date)
{
    if (date == 0) return 1;
    const uint16_t jan1 = FirstDayOfYear(date);
    TeRecord rec{};
    {
        // The lock ends with this block because GetTemporada below takes the same mutex and would
        // otherwise deadlock.
        std::lock_guard lock(cacheMutex);
        if (!(lastRate.valid && lastRate.rec.Tarifa == tarifa && lastRate.rec.Anyo == jan1)) {
            TDbIndex ix;
            DbCatalog().Index("TETTFE").Clone(ix);
            ix.Clear();
            ix.Rec<TeRecord>().Tarifa = tarifa;
            ix.Rec<TeRecord>().Anyo = jan1;
            // The key is compared after Search, so a record of another rate or year does not count
            // as found.
            const bool found = ix.Search() && ix.Rec<TeRecord>().Tarifa == tarifa && ix.Rec<TeRecord>().Anyo == jan1;
            TeRecord kept{};
            if (found) kept = ix.Rec<TeRecord>();
            ix.Done();
            kept.Tarifa = tarifa;
            kept.Anyo = jan1;
            lastRate = {true, kept};
        }
        rec = lastRate.rec;
    }
    // Sello 0 marks the cleared record kept for a rate without a calendar; the agency's season
    // then decides, or season 1 without an agency.
    if (rec.Sello == 0.0) return agencia != 0 ? GetTemporada(agencia, date) : 1;
    return SeasonOfCode(rec.Temporada[DayOfYear(date)]);
}

std::string GetNombreTemporada(int temporada) { return helpers_p::TableRecord<TM_RECORD>("TEMPORA", temporada).Nombre.Text(); }

std::string GetNombreTemporadaHotel(uint16_t date)
{
    const int32_t hotel = helpers_p::TableRecord<GD_RECORD>("GENDAT", 1).AgenciaPropia;
    return GetNombreTemporada(GetTemporada(hotel, date));
}

FI_RECORD CargarFiesta(uint16_t date)
{
    // The key is the two-digit year: 2007 looks up 7.
    const auto key = static_cast<int32_t>(YearNum(date) % 100);
    bool found = false;
    FI_RECORD rec = helpers_p::TableRecord<FI_RECORD>("FIESTA", key, &found);
    if (!found) rec.Anyo = static_cast<uint32_t>(key);
    return rec;
}

bool IsDiaEspecial(uint16_t date)
{
    if (date == 0) return false;
    return MapBit(CargarFiesta(date).Festivos, DayOfYear(date));
}

int GetTemporadaCalendario(uint16_t date)
{
    if (date == 0) return 1;
    const FI_RECORD fi = CargarFiesta(date);
    const int d = DayOfYear(date);
    int season = 1;
    // Later maps win: a day marked in both Temporada2 and Temporada4 is season 4.
    if (MapBit(fi.Temporada2, d)) season = 2;
    if (MapBit(fi.Temporada3, d)) season = 3;
    if (MapBit(fi.Temporada4, d)) season = 4;
    return season;
}

int GetPeriodoFecha(uint16_t date)
{
    if (date == 0) return 0;
    const int day = DateDiff(FirstDayOfMonth(date), date) + 1;
    // 14 March gives 2 * 3 - 1 = 5, 15 March gives 6.
    return 2 * MonthNum(date) - (day <= 14 ? 1 : 0);
}

uint16_t GetInicioPeriodo(int periodo, int yearOffset) { return PeriodDay(periodo, yearOffset, periodo % 2 ? 1 : 15); }

uint16_t GetFinPeriodo(int periodo, int yearOffset)
{
    // Odd periods end on the 14th; even ones run to the end of the month, whose length depends on
    // the year.
    if (periodo % 2) return PeriodDay(periodo, yearOffset, 14);
    const uint16_t start = PeriodDay(periodo, yearOffset, 15);
    return start ? LastDayOfMonth(start) : 0;
}

std::string GetTextoPeriodo(int periodo)
{
    const uint16_t start = GetInicioPeriodo(periodo, 0);
    if (start == 0) return {};
    char last[16];
    // The difference between first and last day is one short of the month's length, hence the + 1.
    std::snprintf(last, sizeof last, "%02d", DateDiff(FirstDayOfMonth(start), LastDayOfMonth(start)) + 1);
    return std::string(periodo % 2 ? "Del 1 al 14" : std::string("Del 15 al ") + last) + " de " + MonthName(start);
}
