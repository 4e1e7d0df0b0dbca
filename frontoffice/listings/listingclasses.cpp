// RegisterListingClasses.
#include "frontoffice/listings/listingclasses.h"

#include <memory>

#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"

#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/engine/listauto.h"
#include "frontoffice/listings/entradaviajero.h"
#include "frontoffice/listings/lapanel.h"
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

// The entry sheet and admission document as the day detail and the guests window start them.
void RegisterEntradaViajero()
{
    TListInputs inputs;
    inputs.Field("admision", &TEntradaViajero::PrintAdmission)
        .Field("entrada", &TEntradaViajero::PrintEntry)
        .Field("cliente", &TEntradaViajero::Guest)
        .Field("redodid", &TEntradaViajero::Redodidtion)
        .Field("enlace", &TEntradaViajero::GuestLink)
        .Field("habitacion", &TEntradaViajero::Room);
    RegisterListing(
        "TEntradaViajero", [] { return std::make_unique<TEntradaViajero>(); }, std::move(inputs));
}

// The main window's start-up task: the default listing rights of an empty LISTAUTO.
class TListAutoDefaults : public TObject, public TStartTask {
public:
    void Run(bool onlyMissing) override { (void)SetListAutoDefaults(onlyMissing); }  // failures reported
};

}  // namespace

void RegisterListingClasses()
{
    RegisterListingOutput();
    RegisterFactList();
    RegisterEntradaViajero();
    ClassRegistry().Register("SetListAutoDefaults", [] { return std::make_unique<TListAutoDefaults>(); });
    FijosPages().Register("TLaPanel", [] { return std::unique_ptr<TControl>(Create<TLaPanel>(nullptr)); });
}
