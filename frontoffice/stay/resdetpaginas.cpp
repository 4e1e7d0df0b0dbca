/*
 * Decides which optional pages a booking's detail window offers, and holds the tab texts of the
 * fixed and optional pages. CondicionesDe gathers the inputs from the booking header, the business
 * date, the options and the LOGOP table; PaginasDebidas then turns that plain struct into one flag
 * per page without reading anything itself. A new condition therefore goes into the struct first,
 * so that the rules keep depending on their argument alone.
 */
#include "frontoffice/stay/resdetpaginas.h"

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"

const std::array<const char*, kPaginasFijas> kTextosPaginasFijas = {
    "Cliente|Datos del cliente",           "General|Datos generales de la redodid",   "Base|Datos básicos de la redodid",
    "Detalle|Datos diarios de la redodid", "Original|Datos originales de la redodid",
};

// Indexed by PaginaResDet: the order must follow the enum, since a text moved on its own would
// label another page.
const std::array<const char*, kPaginasOpcionales> kTextosPaginasOpcionales = {
    "Habitaciones|Distribución de la redodid",
    "Internet",
    "Tarjeta|Tarjeta de crédito",
    "Log|Historial",
    "Obs. contr.|Observaciones del contrato",
    "Facturas|Facturas emitidas",
    "Extras|Extras de la redodid",
    "Observaciones|Observaciones",
    "Roominglist",
    "Detalle clientes|Detalle clientes",
    "Paq / Desc|Paquetes y descuentos",
};

namespace {

constexpr uint32_t kMarcaInternet = 2;  // header +329 bit value 2

// With the option off LOGOP is not touched. Otherwise a clone of the table looks for key 1, and
// one nonzero switch is enough; without that record the answer is no.
bool LogRedodids()
{
    if (!OptLogging()) return false;
    TSyncTable table;
    SyncCatalog().Table("LOGOP").Clone(table);
    bool on = false;
    if (table.Find(1)) {
        for (uint8_t s : table.Rec<LO_RECORD>().Interruptores) on = on || s != 0;
    }
    table.FreeRecord();
    return on;
}

}  // namespace

CondicionesPaginas CondicionesDe(const EG_RECORD& cabecera)
{
    CondicionesPaginas c;
    c.llegada = cabecera.Llegada;
    c.salida = cabecera.Salida;
    c.hoy = BusinessDate();
    c.internet = (cabecera.Marcas & kMarcaInternet) != 0;
    c.prepago = cabecera.Prepago;
    c.agenciaPropia = IsAgenciaPropia(cabecera.Agencia);
    c.preAsignacion = OptPreAsignacion();
    c.rackHistorico = OptRackHistorico();
    c.roominglist = OptRoominglist();
    c.ocupacionMultiple = OptOcupacionMultiple();
    c.memo = OptMemoEnRedodids();
    c.facturasPrepagos = OptFacturasDePrepagos();
    c.log = LogRedodids();
    return c;
}

std::array<bool, kPaginasOpcionales> PaginasDebidas(const CondicionesPaginas& c)
{
    std::array<bool, kPaginasOpcionales> d{};
    auto set = [&d](PaginaResDet p, bool v) { d.at(static_cast<std::size_t>(p)) = v; };
    const bool conNoches = c.llegada != c.salida;
    // Both ends count: with llegada 100 and salida 103, hoy 103 is still in course. On 104
    // Habitaciones is no longer due, and Roominglist is so only with both its own option and
    // rackHistorico.
    const bool enCurso = c.llegada <= c.hoy && c.hoy <= c.salida;
    // A day use has no rooms to distribute, also under pre-assignment.
    set(PaginaResDet::kHabitaciones, conNoches && (enCurso || (c.hoy < c.salida && c.preAsignacion)));
    set(PaginaResDet::kInternet, c.internet);
    set(PaginaResDet::kTarjeta, true);
    set(PaginaResDet::kLog, c.log);
    set(PaginaResDet::kObsContrato, !c.agenciaPropia);
    set(PaginaResDet::kFacturas, c.hoy >= c.llegada || (c.facturasPrepagos && c.prepago != 0));
    set(PaginaResDet::kExtras, true);
    set(PaginaResDet::kObservaciones, c.memo);
    set(PaginaResDet::kRoominglist,
        c.roominglist && conNoches &&
            (enCurso || (c.hoy < c.llegada && c.preAsignacion) || (c.salida < c.hoy && c.rackHistorico)));
    set(PaginaResDet::kDetalleClientes, c.ocupacionMultiple);
    set(PaginaResDet::kPaqDesc, true);
    return d;
}
