// The listing menu's entries of the traveller statistics (19, 20) and the occupancy and services
// statistics (21).
#include <memory>

#include "frontoffice/listings/engine/statentrada.h"
#include "frontoffice/listings/engine/statocc.h"
#include "frontoffice/listings/liststart.h"

namespace {

// Rows of the panel these listings read.
enum : int32_t {
    kStatDesdeFecha = 2,
    kStatHastaFecha = 3,
    kStatTipo = 20,  // "Diario", "Mensual"
};
constexpr int32_t kStatMensual = 1;

std::unique_ptr<TListThread> StartStatEntrada(const TListStartValues& v)
{
    auto l = std::make_unique<TStatEntradaList>();
    // Both dates are day numbers held in 16 bits, hence the casts.
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kStatDesdeFecha));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kStatHastaFecha));
    // One function serves two listings, so the listing number and not a panel row decides the
    // type: kListadoEntradaViajeros gives 1, the other one 2.
    l->Tipo = v.Listing == kListadoEntradaViajeros ? 1 : 2;
    // Row 20 is an index: 1, "Mensual", sets the flag, and any other value leaves the listing
    // daily.
    l->Mensual = v.Value(kStatTipo) == kStatMensual ? 1 : 0;
    return l;
}

std::unique_ptr<TListThread> StartStatOcc(const TListStartValues& v)
{
    auto l = std::make_unique<TStatOccList>();
    l->DesdeFecha = static_cast<uint16_t>(v.Value(kStatDesdeFecha));
    l->HastaFecha = static_cast<uint16_t>(v.Value(kStatHastaFecha));
    // Here the index of row 20 goes into Tipo unchanged, not reduced to a flag as in
    // StartStatEntrada.
    l->Tipo = v.Value(kStatTipo);
    return l;
}

}  // namespace

void RegisterStatStarts()
{
    AddListStart(kListadoEntradaViajeros, StartStatEntrada);
    AddListStart(kListadoPlazasOcupadas, StartStatEntrada);
    AddListStart(kListadoOcupacionServicios, StartStatOcc);
}
