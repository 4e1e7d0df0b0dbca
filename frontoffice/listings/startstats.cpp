// The listing menu's entries of the agency statistics (34, 72) and the sales statistics (40).
#include <memory>

#include "frontoffice/listings/engine/statag.h"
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
};

std::unique_ptr<TListThread> StartStatAgencia(const TListStartValues& v)
{
    auto l = std::make_unique<TStatAgList>();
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

}  // namespace

void RegisterStatVentaStarts()
{
    AddListStart(kListadoStatAgencia, StartStatAgencia);
    AddListStart(kListadoLlegadasAgencia, StartLlegadasAgencia);
    AddListStart(kListadoStatVentas, StartStatVentas);
}
