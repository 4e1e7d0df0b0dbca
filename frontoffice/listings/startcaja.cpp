// The listing menu's entries of the invoicing summary (5) and the daily invoice detail (6, 69).
#include <memory>

#include "frontoffice/listings/engine/cajalist.h"
#include "frontoffice/listings/engine/listfactdia.h"
#include "frontoffice/listings/liststart.h"

namespace {

// Rows of the panel these listings read.
enum : int32_t {
    kFecha = 1,
    kDesdeFecha = 2,
    kHastaFecha = 3,
    kOrden = 7,
    kDetallarTarjetas = 43,
    kSeleccion = 45,
    kDesdeFactura = 46,
    kHastaFactura = 47,
    kIncluirCobros = 48,
    kFechaCobros = 49,
    kApaisado = 50,
    kEmisor = 51,
};
constexpr int32_t kPorFactura = 1;

// Takes the date of the panel as its only input, narrowed to the 16 bits of a day number.
std::unique_ptr<TListThread> StartResumenFacturacion(const TListStartValues& v)
{
    auto l = std::make_unique<TCajaList>();
    l->Fecha = static_cast<uint16_t>(v.Value(kFecha));
    return l;
}

// What 6 and 69 share: issuer, card detail, collections and the wide page.
std::unique_ptr<TListFactDia> DetalleFacturacion(const TListStartValues& v)
{
    auto l = std::make_unique<TListFactDia>();
    l->Emisor = v.Value(kEmisor);
    l->DetallarTarjetas = v.Checked(kDetallarTarjetas) ? 1 : 0;
    l->IncluirCobros = v.Checked(kIncluirCobros) ? 1 : 0;
    // The orientation is touched only when the box is ticked; otherwise the listing keeps the one
    // it has.
    if (v.Checked(kApaisado)) l->SetOrientation(1);
    return l;
}

// Adds the choices of the one-day listing to the shared ones. Desde and Hasta both get the single
// date, so day 100 gives the range 100 to 100.
std::unique_ptr<TListThread> StartDetalleFacturacion(const TListStartValues& v)
{
    auto l = DetalleFacturacion(v);
    l->Seleccion = v.Value(kSeleccion);
    l->Desde = l->Hasta = static_cast<uint16_t>(v.Value(kFecha));
    l->Orden = v.Value(kOrden);
    l->DesdeFactura = v.Value(kDesdeFactura);
    l->HastaFactura = v.Value(kHastaFactura);
    // The collections date is passed on only when selecting by invoice; otherwise FechaCobros
    // keeps its default.
    if (l->Seleccion == kPorFactura) l->FechaCobros = static_cast<uint16_t>(v.Value(kFechaCobros));
    return l;
}

// Sets a date range and leaves Seleccion, Orden and the invoice numbers at the defaults of
// TListFactDia.
std::unique_ptr<TListThread> StartDetalleFacturacionPeriodo(const TListStartValues& v)
{
    auto l = DetalleFacturacion(v);
    l->Desde = static_cast<uint16_t>(v.Value(kDesdeFecha));
    l->Hasta = static_cast<uint16_t>(v.Value(kHastaFecha));
    return l;
}

}  // namespace

void RegisterCajaStarts()
{
    // Pairs each listing number with the function that builds its thread from the panel values;
    // nothing is built until an entry is used.
    AddListStart(kListadoResumenFacturacion, StartResumenFacturacion);
    AddListStart(kListadoDetalleFacturacion, StartDetalleFacturacion);
    AddListStart(kListadoDetalleFacturacionPeriodo, StartDetalleFacturacionPeriodo);
}
