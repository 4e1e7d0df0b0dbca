// The listing menu's entries of the accounts listings: the credit status (30), the ledger accounts
// of extras and purchases (44, 73, 74), the received invoices (71) and the owner settlements (87,
// 88, 92).
#include <memory>

#include "frontoffice/listings/engine/cuentaslist.h"
#include "frontoffice/listings/engine/estadocreditoslist.h"
#include "frontoffice/listings/engine/factrecibidaslist.h"
#include "frontoffice/listings/engine/propietarioslist.h"
#include "frontoffice/listings/liststart.h"

namespace {

// Rows of the panel these listings read.
enum : int32_t {
    // These are row numbers of the panel, not a sequence, so each one is written out. Several
    // listings read the same row: 2 and 3 serve the purchases, the received invoices, the
    // settlements and the payments, so changing one number here moves all of them.
    cDesdeFecha = 2,
    cHastaFecha = 3,
    cOrdenAgencias = 13,
    cDetallado = 15,
    cAgrupadoCif = 23,
    cAgrupadoCuenta = 32,
    cApaisado = 50,
    cTipoVencidos = 58,
    cAntiguedad = 72,
    cPorProveedor = 74,
    cPendientes = 75,
    cDesdeApartamento = 86,
    cHastaApartamento = 87,
    cPeriodo = 88,
    cOrdenLiquidaciones = 91,
    cTipoLiquidaciones = 92,
    cPropietario = 97,
    cOrdenCobros = 98,
    cProveedor = 100,
};
constexpr int32_t kPorNombre = 1;  // "Orden" of the agencies
constexpr int32_t kVencidos = 1;   // "Tipo": "Todos", "Vencidos"

// Narrows the row's value to the 16 bits of a date field. Only the low 16 bits survive: 45000
// stays 45000, while 70000 would arrive as 4464.
uint16_t Fecha(const TListStartValues& v, int32_t param) { return static_cast<uint16_t>(v.Value(param)); }
uint8_t Marca(const TListStartValues& v, int32_t param) { return v.Checked(param) ? 1 : 0; }

// The listing is held under its own type while its fields are filled, then returned as a pointer
// to the base class, which takes over ownership.
std::unique_ptr<TListThread> StartEstadoCreditos(const TListStartValues& v)
{
    auto l = std::make_unique<TEstadoCreditosList>();
    // FOrden must be set before FAgruparCIF, which reads it back. With the box ticked and order 1
    // the grouping is 1; with the box ticked and order 0 it is 0.
    l->FOrden = v.Value(cOrdenAgencias);
    l->FDetallado = Marca(v, cDetallado);
    // The menu shows "Agrupados por C.I.F." only while "Orden" is "Por nombre".
    l->FAgruparCIF = v.Checked(cAgrupadoCif) && l->FOrden == kPorNombre ? 1 : 0;
    // Turns the option index into a mark: index 1 gives 1, and every other value, a negative one
    // included, gives 0.
    l->FVencidos = v.Value(cTipoVencidos) == kVencidos ? 1 : 0;
    l->FAntiguedad = v.Value(cAntiguedad);
    return l;
}

std::unique_ptr<TListThread> StartCuentasExtras(const TListStartValues& v)
{
    auto l = std::make_unique<TCuentaExtraList>();
    l->FAgrupado = Marca(v, cAgrupadoCuenta);
    return l;
}

// This listing takes no values from the panel. The unused parameter stays so that the function has
// the same signature as the others and can be registered like them.
std::unique_ptr<TListThread> StartCuentasCompras(const TListStartValues&) { return std::make_unique<TCuentaCompraList>(); }

std::unique_ptr<TListThread> StartComprasCuenta(const TListStartValues& v)
{
    auto l = std::make_unique<TCompraFechaList>();
    l->FDesde = Fecha(v, cDesdeFecha);
    l->FHasta = Fecha(v, cHastaFecha);
    return l;
}

std::unique_ptr<TListThread> StartFacturasRecibidas(const TListStartValues& v)
{
    auto l = std::make_unique<TListFactRecibidas>();
    l->FDesde = Fecha(v, cDesdeFecha);
    l->FHasta = Fecha(v, cHastaFecha);
    l->FProveedor = v.Value(cProveedor);
    l->FPorProveedor = v.Checked(cPorProveedor) ? 1 : 0;
    l->FPendientes = Marca(v, cPendientes);
    // Works on the listing through a reference, so ownership stays with l and the call has to come
    // before the return.
    SetApaisado(*l, v);
    return l;
}

// The two limits are apartments rather than dates, so they are copied with Value and don't pass
// through the 16-bit narrowing of Fecha.
std::unique_ptr<TListThread> StartApartamentos(const TListStartValues& v)
{
    auto l = std::make_unique<TApartamentosList>();
    l->FDesdeApartamento = v.Value(cDesdeApartamento);
    l->FHastaApartamento = v.Value(cHastaApartamento);
    l->FPeriodo = v.Value(cPeriodo);
    return l;
}

std::unique_ptr<TListThread> StartLiquidaciones(const TListStartValues& v)
{
    auto l = std::make_unique<TLiquidacionList>();
    l->FOrden = v.Value(cOrdenLiquidaciones);
    l->FDesde = Fecha(v, cDesdeFecha);
    l->FHasta = Fecha(v, cHastaFecha);
    // Row 75 is the same box that StartFacturasRecibidas reads, so a change to that row affects
    // both listings.
    l->FPendientes = Marca(v, cPendientes);
    l->FTipo = v.Value(cTipoLiquidaciones);
    return l;
}

std::unique_ptr<TListThread> StartCobrosPagos(const TListStartValues& v)
{
    auto l = std::make_unique<TLiqCobroList>();
    l->FDesde = Fecha(v, cDesdeFecha);
    l->FHasta = Fecha(v, cHastaFecha);
    l->FOrden = v.Value(cOrdenCobros);
    l->FPropietario = v.Value(cPropietario);
    return l;
}

}  // namespace

// Ties each listing number to the function that builds it. Only the functions are handed over, and
// no listing is created in this body. The start functions have internal linkage, so a new one can
// be reached from outside only after it gets a line here.
void RegisterCuentaStarts()
{
    AddListStart(kListadoEstadoCreditos, StartEstadoCreditos);
    AddListStart(kListadoCuentasExtras, StartCuentasExtras);
    AddListStart(kListadoCuentasCompras, StartCuentasCompras);
    AddListStart(kListadoComprasCuenta, StartComprasCuenta);
    AddListStart(kListadoFacturasRecibidas, StartFacturasRecibidas);
    AddListStart(kListadoApartamentos, StartApartamentos);
    AddListStart(kListadoLiquidaciones, StartLiquidaciones);
    AddListStart(kListadoCobrosPagos, StartCobrosPagos);
}
