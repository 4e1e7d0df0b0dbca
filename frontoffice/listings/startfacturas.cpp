// The start entries of the invoice and financial listings: each makes its listing and copies the
// box's values into its fields.
#include <memory>

#include "frontoffice/listings/engine/agcuentalist.h"
#include "frontoffice/listings/engine/agfactlist.h"
#include "frontoffice/listings/engine/cartalist.h"
#include "frontoffice/listings/engine/cobroslist.h"
#include "frontoffice/listings/engine/csfactlist.h"
#include "frontoffice/listings/engine/factciflist.h"
#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/engine/facturacionlist.h"
#include "frontoffice/listings/engine/ivalist.h"
#include "frontoffice/listings/engine/prefactlist.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/listings/liststart.h"

namespace {

// The box's parameters by number.
enum : int32_t {
    // Parameter numbers shared by the functions below. A function reads only the rows its listing
    // uses, and the same row can feed different fields: row 13 is the order for both the billed
    // totals and the agency account.
    pFecha = 1,
    pDesde = 2,
    pHasta = 3,
    pAgencia = 4,
    pDesdeAgencia = 5,
    pHastaAgencia = 6,
    pTipoFactura = 9,
    pEstado = 10,
    pOrdenFacturas = 11,
    pLimite = 12,
    pOrden = 13,
    pDetallado = 15,
    pTipoPeriodo = 16,
    pAcumulado = 17,
    pAgrupadoCuenta = 18,
    pTipoIva = 21,
    pDescuadrados = 22,
    pAgrupadoCif = 23,
    pIntermediarioOrden = 30,
    pOrdenCobros = 38,
    pBanco = 39,
    pCif = 42,
    pSeleccion = 45,
    pDesdeFactura = 46,
    pHastaFactura = 47,
    pEmisor = 51,
    pCliente = 61,
    pFormaCobro = 67,
    pIntermediario = 68,
    pEmpresa = 77,
    pEmisorCs = 79,
    pNochesHab = 82,
    pAbonos = 96,
};

// Positions in the order lists, compared with the raw values of the box. Position 1 is tested
// against row 11 in Facturas and against row 13 in TotalFacturado and CuentaAgencia, so both lists
// have to keep that choice in second place.
constexpr int32_t kPorNombreStartfacturas = 1;  // "Por nombre" / "Por nombre de agencia"
constexpr int32_t kPorNif = 2;                  // listing 13's "Por N.I.F."
// These two are positions in the period list of row 16, read by Produccion and Facturacion.
// Position 2 replaces the date range with a single date, and position 1 adds the cumulative mark.
constexpr int32_t kAcumuladoTipo = 2;
constexpr int32_t kMensualTipo = 1;

// Keeps the low 16 bits of the value, the width of the date fields it fills.
uint16_t Day(const TListStartValues& v, int32_t param) { return static_cast<uint16_t>(v.Value(param)); }
uint8_t Byte(const TListStartValues& v, int32_t param) { return v.Checked(param) ? 1 : 0; }

std::unique_ptr<TListThread> PrevisionFacturacion(const TListStartValues& v)
{
    auto l = std::make_unique<TPreFactList>();
    l->Fecha = Day(v, pFecha);
    SetApaisado(*l, v);
    return l;
}

std::unique_ptr<TListThread> Facturas(const TListStartValues& v)
{
    auto l = std::make_unique<TFactList>();
    l->Emisor = v.Value(pEmisor);
    l->Fecha = Day(v, pFecha);
    l->DesdeFecha = Day(v, pDesde);
    l->HastaFecha = Day(v, pHasta);
    l->DesdeAgencia = v.Value(pDesdeAgencia);
    l->HastaAgencia = v.Value(pHastaAgencia);
    // The invoice kind goes through InvoiceKind instead of Value, so the field gets that method's
    // result for row 9 and not the raw row.
    l->Tipo = v.InvoiceKind(pTipoFactura);
    l->Estado = v.Value(pEstado);
    l->Orden = v.Value(pOrdenFacturas);
    l->Acumulado = Byte(v, pAcumulado);
    // Grouping by tax number counts only when ordering by name, and it reads the Orden stored two
    // lines above, so that assignment has to stay first. A ticked box with Orden 0 gives 0; with
    // Orden 1 it gives 1.
    l->AgrupadoCIF = v.Checked(pAgrupadoCif) && l->Orden == kPorNombreStartfacturas ? 1 : 0;
    l->SoloAbonos = Byte(v, pAbonos);
    return l;
}

// One menu entry leads to two listing classes. Order 2 builds TFactCIFList, while 0, 1 or the
// fallback -1 builds TAgFactList. The two pointers differ in type, and both convert to the base
// pointer on return.
std::unique_ptr<TListThread> TotalFacturado(const TListStartValues& v)
{
    if (v.Value(pOrden, -1) == kPorNif) {
        auto l = std::make_unique<TFactCIFList>();
        l->DesdeFecha = Day(v, pDesde);
        l->HastaFecha = Day(v, pHasta);
        l->Limite = v.Value(pLimite);
        // The detail mark belongs to this branch only; the agency branch below takes the single
        // date, the state, the grouping and the cumulative mark instead.
        l->Detallado = Byte(v, pDetallado);
        return l;
    }
    auto l = std::make_unique<TAgFactList>();
    l->Fecha = Day(v, pFecha);
    l->DesdeFecha = Day(v, pDesde);
    l->HastaFecha = Day(v, pHasta);
    l->Estado = v.Value(pEstado);
    l->Orden = v.Value(pOrden, -1);
    // Uses the Orden just stored. The fallback -1 isn't the name order, so the grouping is then 0
    // even if the box is ticked.
    l->AgrupadoCIF = v.Checked(pAgrupadoCif) && l->Orden == kPorNombreStartfacturas ? 1 : 0;
    l->Acumulado = Byte(v, pAcumulado);
    l->Limite = v.Value(pLimite);
    return l;
}

std::unique_ptr<TListThread> Cobros(const TListStartValues& v)
{
    auto l = std::make_unique<TCobrosList>();
    l->DesdeFecha = Day(v, pDesde);
    l->HastaFecha = Day(v, pHasta);
    // The agency is cut to a signed 16-bit number here, while the letters further down pass the
    // same row on without a cast.
    l->Agencia = static_cast<int16_t>(v.Value(pAgencia));
    l->Banco = v.Value(pBanco);
    l->Orden = v.Value(pOrdenCobros, -1);
    l->Detallado = Byte(v, pDetallado);
    l->Descuadrados = Byte(v, pDescuadrados);
    l->FormaCobro = v.Value(pFormaCobro);
    SetApaisado(*l, v);
    return l;
}

std::unique_ptr<TListThread> Iva(const TListStartValues& v)
{
    auto l = std::make_unique<TIvaList>();
    l->Emisor = v.Value(pEmisor);
    l->DesdeFecha = Day(v, pDesde);
    l->HastaFecha = Day(v, pHasta);
    l->Tipo = v.InvoiceKind(pTipoFactura);
    // Index 1 gives 1. Index 0 and the fallback -1 both give 0, so a missing choice counts the
    // same as the first option.
    l->Soportado = v.Value(pTipoIva, -1) == 1 ? 1 : 0;  // "Soportado"
    SetApaisado(*l, v);
    return l;
}

// The period type decides which fields are filled. Type 0 or -1 takes the range and the detail
// mark, type 1 the range and the cumulative mark, and type 2 only the single date. Fields that are
// skipped keep the value the listing was created with, so Tipo must be read before the conditions.
std::unique_ptr<TListThread> Produccion(const TListStartValues& v)
{
    auto l = std::make_unique<TProduccionList>();
    l->Emisor = v.Value(pEmisor);
    l->Tipo = v.Value(pTipoPeriodo, -1);
    if (l->Tipo != kAcumuladoTipo) {
        l->DesdeFecha = Day(v, pDesde);
        l->HastaFecha = Day(v, pHasta);
    }
    if (l->Tipo == kMensualTipo) l->Acumulado = Byte(v, pAcumulado);
    // The test is "zero or less" so that the fallback -1 is treated like the first option.
    if (l->Tipo <= 0) l->Detallado = Byte(v, pDetallado);
    if (l->Tipo == kAcumuladoTipo) l->Fecha = Day(v, pFecha);
    l->Agrupado = Byte(v, pAgrupadoCuenta);
    SetApaisado(*l, v);
    return l;
}

// Follows the same period rules as Produccion but has no detail mark. With type 2 the date range
// is skipped, yet the invoice number range, the grouping and the selection are still copied, as
// they don't depend on the type.
std::unique_ptr<TListThread> Facturacion(const TListStartValues& v)
{
    auto l = std::make_unique<TFacturacionList>();
    l->Emisor = v.Value(pEmisor);
    l->Seleccion = v.Value(pSeleccion, -1);
    l->Tipo = v.Value(pTipoPeriodo, -1);
    if (l->Tipo != kAcumuladoTipo) {
        l->DesdeFecha = Day(v, pDesde);
        l->HastaFecha = Day(v, pHasta);
    }
    if (l->Tipo == kMensualTipo) l->Acumulado = Byte(v, pAcumulado);
    if (l->Tipo == kAcumuladoTipo) l->Fecha = Day(v, pFecha);
    l->DesdeFactura = v.Value(pDesdeFactura);
    l->HastaFactura = v.Value(pHastaFactura);
    l->Agrupado = Byte(v, pAgrupadoCuenta);
    SetApaisado(*l, v);
    return l;
}

// Shares the class TFactCartaList with CartasPago; Tipo tells the listing which letter to produce.
// Here only the end of the range is set, and neither a start date nor an issuer is passed.
std::unique_ptr<TListThread> CartasReclamacion(const TListStartValues& v)
{
    auto l = std::make_unique<TFactCartaList>();
    l->Tipo = kCartaReclamacion;
    l->Fecha = Day(v, pFecha);
    l->HastaFecha = Day(v, pHasta);
    l->Agencia = v.Value(pAgencia);
    // The box is taken as it is. No order is read for the letters, so the name-order condition
    // used in Facturas doesn't apply.
    l->AgrupadoCIF = Byte(v, pAgrupadoCif);
    return l;
}

// The same listing class as the claim letters with the other Tipo, and with the issuer and the
// start of the range filled in as well.
std::unique_ptr<TListThread> CartasPago(const TListStartValues& v)
{
    auto l = std::make_unique<TFactCartaList>();
    l->Tipo = kCartaPago;
    l->Emisor = v.Value(pEmisor);
    l->Fecha = Day(v, pFecha);
    l->DesdeFecha = Day(v, pDesde);
    l->HastaFecha = Day(v, pHasta);
    l->Agencia = v.Value(pAgencia);
    l->AgrupadoCIF = Byte(v, pAgrupadoCif);
    return l;
}

std::unique_ptr<TListThread> CuentaAgencia(const TListStartValues& v)
{
    auto l = std::make_unique<TAgCuentaList>();
    l->Orden = v.Value(pOrden, -1);
    l->DesdeFecha = Day(v, pDesde);
    l->HastaFecha = Day(v, pHasta);
    l->DesdeAgencia = v.Value(pDesdeAgencia);
    l->HastaAgencia = v.Value(pHastaAgencia);
    // Depends on the Orden set at the top of the function: only value 1 lets the ticked box
    // through.
    l->AgrupadoCIF = v.Checked(pAgrupadoCif) && l->Orden == kPorNombreStartfacturas ? 1 : 0;
    l->CIF = v.Text(pCif);
    return l;
}

std::unique_ptr<TListThread> FacturasIntermediario(const TListStartValues& v)
{
    auto l = std::make_unique<TCsFactList>();
    // The issuer comes from row 79, not from row 51 as in the other listings, and -1 stands for no
    // choice.
    l->Emisor = v.Value(pEmisorCs, -1);
    l->DesdeFecha = Day(v, pDesde);
    l->HastaFecha = Day(v, pHasta);
    l->Orden = v.Value(pIntermediarioOrden, -1);
    l->Intermediario = v.Value(pIntermediario);
    l->Empresa = v.Value(pEmpresa);
    l->Cliente = v.Value(pCliente);
    l->NochesHab = Byte(v, pNochesHab);
    return l;
}

}  // namespace

// Joins each listing number to its function. TotalFacturado is registered once although it can
// build two classes, and the two kinds of letters have separate entries although they share one
// class.
void RegisterFacturaStarts()
{
    AddListStart(kListadoPrevisionFacturacion, PrevisionFacturacion);
    AddListStart(kListadoFacturas, Facturas);
    AddListStart(kListadoTotalFacturado, TotalFacturado);
    AddListStart(kListadoCobros, Cobros);
    AddListStart(kListadoIva, Iva);
    AddListStart(kListadoProduccion, Produccion);
    AddListStart(kListadoFacturacion, Facturacion);
    AddListStart(kListadoCartasReclamacion, CartasReclamacion);
    AddListStart(kListadoCartasPago, CartasPago);
    AddListStart(kListadoCuentaAgencia, CuentaAgencia);
    AddListStart(kListadoFacturasIntermediario, FacturasIntermediario);
}
