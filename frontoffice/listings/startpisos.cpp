// The start entries of the housekeeping and kitchen lists and the planning listings: listings 2
// "Gobernanta", 3 (kitchen), 14 "Previsión de ocupación"
// and 36 and 38 "Planning".
#include <cstdint>
#include <memory>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/cocinalist.h"
#include "frontoffice/listings/engine/gobernantalist.h"
#include "frontoffice/listings/engine/planninglist.h"
#include "frontoffice/listings/engine/previsionlist.h"
#include "frontoffice/listings/liststart.h"

namespace {

enum : int32_t {
    kParFechaStartpisos = 1,
    kParDesdeFecha = 2,
    kParHastaFecha = 3,
    kParTipoPlanning = 20,
    kParMes = 26,
    kParSoloEntradas = 28,
    kParApaisado = 50,
    kParDetalleHabitaciones = 55,
    kParEntradas = 63,
    kParSalidas = 64,
};

std::unique_ptr<TListThread> StartGoList(const TListStartValues& v)
{
    auto l = std::make_unique<TGoList>();
    l->Fecha = static_cast<uint16_t>(v.Value(kParFechaStartpisos));
    if (v.Checked(kParApaisado)) l->SetOrientation(1);
    l->Entradas = v.Checked(kParEntradas) ? 1 : 0;
    l->Salidas = v.Checked(kParSalidas) ? 1 : 0;
    return l;
}

std::unique_ptr<TListThread> StartCoList(const TListStartValues& v)
{
    auto l = std::make_unique<TCoList>();
    l->Fecha = static_cast<uint16_t>(v.Value(kParFechaStartpisos));
    return l;
}

std::unique_ptr<TListThread> StartPrevisionList(const TListStartValues& v)
{
    auto l = std::make_unique<TPrevisionList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kParDesdeFecha));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kParHastaFecha));
    l->DetalleHabitaciones = v.Checked(kParDetalleHabitaciones) ? 1 : 0;
    return l;
}

// The first day of the month chosen in "Mes": the business date's month advanced by its position.
uint16_t PrimerDiaDelMes(const TListStartValues& v)
{
    uint16_t dia = FirstDayOfMonth(v.BusinessDate);
    for (int32_t i = 0; i < v.Value(kParMes); ++i) dia = NextDate(LastDayOfMonth(dia));
    return dia;
}

// Listing 36: "Diario" the period, "Mensual" the month; 38: "Diario" the one day, arrivals only as checked.
template <bool kUnDia> std::unique_ptr<TListThread> StartPlanningList(const TListStartValues& v)
{
    auto l = std::make_unique<TPlanningList>();
    l->Tipo = v.Value(kParTipoPlanning);
    if (l->Tipo >= 1) {
        l->DesdeFecha = PrimerDiaDelMes(v);
    } else if (kUnDia) {
        l->DesdeFecha = l->HastaFecha = static_cast<uint16_t>(v.Value(kParFechaStartpisos));
        l->SoloEntradas = v.Checked(kParSoloEntradas) ? 1 : 0;
    } else {
        l->DesdeFecha = static_cast<uint16_t>(v.Value(kParDesdeFecha));
        l->HastaFecha = static_cast<uint16_t>(v.Value(kParHastaFecha));
    }
    return l;
}

}  // namespace

void RegisterPisosStarts()
{
    AddListStart(kListadoGobernanta, StartGoList);
    AddListStart(kListadoCocina, StartCoList);
    AddListStart(kListadoPrevisionOcupacion, StartPrevisionList);
    AddListStart(kListadoPlanning, StartPlanningList<false>);
    AddListStart(kListadoPlanningEntradas, StartPlanningList<true>);
}
