/*
 * Maps operation codes, switch groups and switch numbers to the Spanish texts shown for them. The
 * caption tables are indexed directly by switch number, so slot 0 is an empty filler.
 */
#include "frontoffice/stay/logvocab.h"

#include <array>

#include "frontoffice/helpers/oplog.h"

namespace {

constexpr std::array<const char*, 9> kRedodids = {
    "", "Creado", "Anulado", "Eliminado", "Facturado", "Cambio estancia", "Cambio personas", "Check-in", "Anulado factura"};
constexpr std::array<const char*, 7> kExtras = {
    "", "Creado", "Anulado", "Borrado", "Añadido a factura", "Quitado de factura", "Modificar importe"};

}  // namespace

std::string NombreOperacionLog(int32_t operacion)
{
    // The log's own names where they differ from the writer's.
    switch (operacion) {
    case kLogAnulacion: return "Anular redodid";
    case kLogEliminacion: return "Eliminar redodid";
    case kLogFacturacion: return "Factur redodid";
    default: return GetNombreOperacion(operacion);
    }
}

std::string NombreGrupoLog(int32_t grupo)
{
    if (grupo == 1) return "Redodids";
    if (grupo == 2) return "Extras";
    return "";
}

std::string CaptionInterruptorLog(int32_t grupo, int interruptor)
{
    if (interruptor < 1) return "";
    // The size includes the filler, so group 1 has captions for switches 1 to 8 and group 2 for 1
    // to 6; switch 9 of group 1 falls through to the empty text.
    if (grupo == 1 && interruptor < static_cast<int>(kRedodids.size())) return kRedodids[interruptor];
    if (grupo == 2 && interruptor < static_cast<int>(kExtras.size())) return kExtras[interruptor];
    return "";
}
