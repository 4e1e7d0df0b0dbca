// The start entries of the extracts for outside programs: 45 (the bookings created in a range),
// 35 and 85 (the invoices of a range as a listing or as the accounting program's files).
#include <memory>

#include "frontoffice/listings/factextractlist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/locextractlist.h"

namespace {

enum : int32_t { kExtDesde = 2, kExtHasta = 3, kExtTipo = 9 };

uint16_t ExtractFecha(const TListStartValues& v, int32_t param) { return static_cast<uint16_t>(v.Value(param)); }

std::unique_ptr<TListThread> StartFactExtract(const TListStartValues& v)
{
    auto l = std::make_unique<TFactExtractList>();
    l->Desde = ExtractFecha(v, kExtDesde);
    l->Hasta = ExtractFecha(v, kExtHasta);
    l->Tipo = v.InvoiceKind(kExtTipo);
    l->Extracto = v.Listing == kListadoExportarRavada ? 1 : 0;
    return l;
}

}  // namespace

void RegisterExtractStarts()
{
    AddListStart(kListadoExportarLocalizadores, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TLocExtractList>();
        l->Desde = ExtractFecha(v, kExtDesde);
        l->Hasta = ExtractFecha(v, kExtHasta);
        return l;
    });
    AddListStart(kListadoExportarFacturas, StartFactExtract);
    AddListStart(kListadoExportarRavada, StartFactExtract);
}
