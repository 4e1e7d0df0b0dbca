// The listing menu's entries of the agency statistics (34, 72), the sales statistics (40), the
// collection statistics (58, and 59's "Crédito") and the distribution statistics (79).
#include <algorithm>
#include <memory>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/prodprevision.h"
#include "frontoffice/listings/engine/statag.h"
#include "frontoffice/listings/engine/statcobros.h"
#include "frontoffice/listings/engine/statventa.h"
#include "frontoffice/listings/liststart.h"

namespace {

// Rows of the panel these listings read.
enum : int32_t {
    kVentaDesdeFecha = 2,
    kVentaHastaFecha = 3,
    kVentaAgencia = 4,
    kVentaOrden = 13,  // "Por número", "Por nombre", "Por N.I.F."
    kVentaMensual = 76,
    kVentaExcluirInterno = 95,
    kCobrosOrden = 59,          // "Por número de agencia", "Por nombre de agencia"
    kCobrosMesesHistoria = 60,  // "1" .. "12"
};

std::unique_ptr<TListThread> StartStatAgencia(const TListStartValues& v)
{
    auto l = std::make_unique<TStatAgList>();
    // The start functions here all take their period from rows 2 and 3. In StartPrevisionCredito
    // these rows are the forecast's period, not the history's.
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kVentaDesdeFecha));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kVentaHastaFecha));
    l->Agencia = static_cast<int16_t>(v.Value(kVentaAgencia));
    l->Mensual = v.Checked(kVentaMensual) ? 1 : 0;
    l->ExcluirInterno = v.Checked(kVentaExcluirInterno) ? 1 : 0;
    return l;
}

std::unique_ptr<TListThread> StartLlegadasAgencia(const TListStartValues& v)
{
    auto l = std::make_unique<TStatAgLlegadas>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kVentaDesdeFecha));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kVentaHastaFecha));
    // The index of row 13 is passed on as it is: 0 by number, 1 by name, 2 by N.I.F.
    l->Orden = v.Value(kVentaOrden);
    return l;
}

std::unique_ptr<TListThread> StartStatVentas(const TListStartValues& v)
{
    auto l = std::make_unique<TStatVentaList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kVentaDesdeFecha));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kVentaHastaFecha));
    l->ExcluirInterno = v.Checked(kVentaExcluirInterno) ? 1 : 0;
    return l;
}

std::unique_ptr<TListThread> StartDistribucion(const TListStartValues& v)
{
    // Only the period is taken from the panel; the list's other fields keep the values it was made
    // with.
    auto l = std::make_unique<TProdPrevisionList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kVentaDesdeFecha));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kVentaHastaFecha));
    return l;
}

std::unique_ptr<TListThread> StartStatCobros(const TListStartValues& v)
{
    auto l = std::make_unique<TStatCobrosList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kVentaDesdeFecha));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kVentaHastaFecha));
    // The order comes from row 59, which offers agency number or name, and not from row 13, which
    // StartLlegadasAgencia reads.
    l->Orden = v.Value(kCobrosOrden);
    return l;
}

}  // namespace

// Starts the same list class as StartStatCobros, but as a forecast with two periods:
// PrevisionDesde to PrevisionHasta is the forecast, DesdeFecha to HastaFecha the history before
// it. It stands outside the unnamed namespace and is not among the starts that
// RegisterStatVentaStarts adds.
std::unique_ptr<TListThread> StartPrevisionCredito(const TListStartValues& v)
{
    auto l = std::make_unique<TStatCobrosList>();
    l->Prevision = 1;
    l->PrevisionDesde = static_cast<uint16_t>(v.Value(kVentaDesdeFecha));
    l->PrevisionHasta = static_cast<uint16_t>(v.Value(kVentaHastaFecha));
    // The history: whole months before the forecast's first day, back n months from its month.
    const int32_t meses = std::max(v.Value(kCobrosMesesHistoria, -1), 0) + 1;
    // The history ends the day before the forecast begins, so the two periods never share a day.
    // PrevisionDesde must be set before this line.
    l->HastaFecha = PrevDate(l->PrevisionDesde);
    uint16_t desde = FirstDayOfMonth(l->PrevisionDesde);
    // Each turn steps from the first of a month to the day before it, then to the first of that
    // month, so months of different lengths need no care. A forecast from 15-12-2026 with index 2
    // ("3") starts at 1-12 and goes to 1-11, 1-10 and 1-9; the history is then 1-9-2026 to
    // 14-12-2026. With nothing chosen, -1 is raised to 0 and one month is taken.
    for (int32_t i = 0; i < meses; ++i) desde = FirstDayOfMonth(PrevDate(desde));
    l->DesdeFecha = desde;
    return l;
}

void RegisterStatVentaStarts()
{
    AddListStart(kListadoStatAgencia, StartStatAgencia);
    AddListStart(kListadoLlegadasAgencia, StartLlegadasAgencia);
    AddListStart(kListadoStatVentas, StartStatVentas);
    AddListStart(kListadoDistribucion, StartDistribucion);
    AddListStart(kListadoStatCobros, StartStatCobros);
}
