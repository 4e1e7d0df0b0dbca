// RegisterListingClasses.
#include "frontoffice/listings/listingclasses.h"

#include <memory>

#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/listingrun.h"

namespace {

// The invoice listing as the relations window starts it.
void RegisterFactList()
{
    TListInputs inputs;
    inputs.Value("listado", [](TListThread& l, int64_t v) { l.SetListing(static_cast<int32_t>(v)); })
        .Field("tipo", &TFactList::Tipo)
        .Field("pendientes", &TFactList::Estado)
        .Field("fecha", &TFactList::Fecha)
        .Field("agenciadesde", &TFactList::DesdeAgencia)
        .Field("agenciahasta", &TFactList::HastaAgencia)
        .Field("opcion", &TFactList::Acumulado)
        .Value("ultimapagina", [](TListThread& l, int64_t v) { l.SetPreviewLastPage(v != 0); });
    RegisterListing(
        "TFactList", [] { return std::make_unique<TFactList>(); }, std::move(inputs));
}

}  // namespace

void RegisterListingClasses()
{
    RegisterListingOutput();
    RegisterFactList();
}
