// The start entries of the housekeeping and kitchen lists and the planning listings: listings 2
// "Gobernanta", 3 (kitchen) and 14 "Previsión de ocupación".
#include <cstdint>
#include <memory>

#include "frontoffice/listings/engine/cocinalist.h"
#include "frontoffice/listings/engine/gobernantalist.h"
#include "frontoffice/listings/engine/previsionlist.h"
#include "frontoffice/listings/liststart.h"

namespace {

enum : int32_t {
    kParFecha = 1,
    kParDesdeFecha = 2,
    kParHastaFecha = 3,
    kParApaisado = 50,
    kParDetalleHabitaciones = 55,
    kParEntradas = 63,
    kParSalidas = 64,
};

std::unique_ptr<TListThread> StartGoList(const TListStartValues& v)
{
    auto l = std::make_unique<TGoList>();
    l->Fecha = static_cast<uint16_t>(v.Value(kParFecha));
    if (v.Checked(kParApaisado)) l->SetOrientation(1);
    l->Entradas = v.Checked(kParEntradas) ? 1 : 0;
    l->Salidas = v.Checked(kParSalidas) ? 1 : 0;
    return l;
}

std::unique_ptr<TListThread> StartCoList(const TListStartValues& v)
{
    auto l = std::make_unique<TCoList>();
    l->Fecha = static_cast<uint16_t>(v.Value(kParFecha));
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

}  // namespace

void RegisterPisosStarts()
{
    AddListStart(kListadoGobernanta, StartGoList);
    AddListStart(kListadoCocina, StartCoList);
    AddListStart(kListadoPrevisionOcupacion, StartPrevisionList);
}
