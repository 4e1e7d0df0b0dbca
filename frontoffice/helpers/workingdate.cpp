/*
 * Answers date, closing and agency questions from single records of the replicated tables, read
 * again at each call. The closed-period test rests on GetUltimoDiaCerrado, which combines the
 * general record with the working date and the clock's hour. Only the cut-over date and the
 * alternate-series flag are kept in memory; their getters call EnsureStarted first, so they work
 * even before the program's own StartHelpers. InvalidateFechaCalculo is the one function here that
 * writes to a table.
 */
#include "frontoffice/helpers/workingdate.h"

#include <algorithm>
#include <atomic>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablerecords_p.h"

namespace {

std::atomic<bool> started{false};
std::atomic<uint16_t> corteCalculo{0};
std::atomic<bool> altFact{false};

// The first use before StartHelpers starts the helpers (a second start on a race is harmless).
void EnsureStarted()
{
    if (!started) StartHelpers();
}

GD_RECORD Gendat() { return helpers_p::TableRecord<GD_RECORD>("GENDAT", 1); }

// The clock counts hundredths of a second, 360000 to the hour: 13:30 is 4860000, which divides
// down to 13.
int HourNow() { return TimeOfDay() / 360000; }

}  // namespace

void StartHelpers()
{
    corteCalculo = DateFromText("040827");
    altFact = !GetIniEntry(inikey::altfact).empty();
    ClearCalendarCaches();
    ClearOperador();
    // Set last, so that a thread that sees it true also finds the two values above stored.
    started = true;
}

uint16_t BusinessDate()
{
    TSyncTable detdia;
    SyncCatalog().Table("DETDIA").Clone(detdia);
    return detdia.First() ? detdia.Rec<DT_RECORD>().Fecha : 0;
}

uint16_t GetUltimoDiaCerrado()
{
    const GD_RECORD gd = Gendat();
    const uint16_t manual = gd.UltimoCierreManual;
    if (gd.CierreAutomatico == 0) return manual;
    // Without a working date there is no day to count back from, so the manual date stands alone.
    const uint16_t business = BusinessDate();
    if (business == 0) return manual;
    // The day before the working date closes once the hour is past the closing hour; the two-digit
    // texts of the program compare as the numbers do for hours 0..99.
    const uint16_t yesterday = PrevDate(business);
    // With working date the 10th and closing hour 6, the 9th is closed from 7:00; during hour 6
    // and before, only the 8th is.
    const uint16_t closed = HourNow() > gd.HoraCierre ? yesterday : PrevDate(yesterday);
    return std::max(closed, manual);
}

bool IsPeriodoCerrado(uint16_t date, bool showMsg)
{
    const bool closed = date != 0 && date <= GetUltimoDiaCerrado();
    if (closed && showMsg) DbReport(DbReportKind::Message, "Periodo ya cerrado");
    return closed;
}

int InvalidateFechaCalculo(uint16_t date)
{
    if (date == 0) return 0;
    TSyncTable gendat;
    SyncCatalog().Table("GENDAT").Clone(gendat);
    if (!gendat.Find(1)) return 0;
    GD_RECORD& gd = gendat.Rec<GD_RECORD>();
    // A later date lies beyond what is computed, so nothing needs lowering and the record is not
    // written.
    if (date > gd.EstadisticasHasta) return 0;
    gd.EstadisticasHasta = PrevDate(date);
    return gendat.Update();
}

uint16_t FechaCorteCalculo()
{
    EnsureStarted();
    return corteCalculo;
}

bool IsTarde()
{
    const int hour = HourNow();
    return hour >= 12 && hour < 24;
}

bool IsAgenciaPropia(int16_t agencia)
{
    const GD_RECORD gd = Gendat();
    if (agencia == gd.AgenciaPropia) return true;
    if (OpcionEnRecord(gd, 42) && agencia == gd.AgenciaRestaurante) return true;
    bool found = false;
    // found tells a missing agency from a stored one, since the record comes back either way.
    const AT_RECORD at = helpers_p::TableRecord<AT_RECORD>("AGTABLA", agencia, &found);
    return found && at.Propia != 0;
}

bool OptModificarTarifa() { return Gendat().CambiarTarifa != 0; }

bool IsPayLinkConfigured()
{
    const GD_RECORD gd = Gendat();
    return gd.Intermediario == 2 && gd.IpIntermediario != 0;
}

bool HasAltFact()
{
    EnsureStarted();
    return altFact;
}
