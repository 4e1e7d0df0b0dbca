// RegisterListingClasses.
#include "frontoffice/listings/listingclasses.h"

#include <memory>
#include <mutex>

#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"

#include "frontoffice/listings/cierrerun.h"
#include "frontoffice/listings/engine/cajacierrelist.h"
#include "frontoffice/listings/engine/extralist.h"
#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/engine/facturacionlist.h"
#include "frontoffice/listings/engine/listauto.h"
#include "frontoffice/listings/engine/preciolist.h"
#include "frontoffice/listings/engine/prefactlist.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/listings/entradaviajero.h"
#include "frontoffice/listings/graphmenu.h"
#include "frontoffice/listings/lapanel.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/listingrun.h"
#include "frontoffice/listings/listmenu.h"
#include "frontoffice/listings/listmenuform.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/printliquidacion.h"
#include "frontoffice/listings/redodidprints.h"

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

// The production listing as the menu, the recovery task (compute only) and the period closing
// check start it; the closing check runs it silently: output off, its semaphore posted at the end
// and the period's total through the pointer to an int64_t it hands over as the record "resultado".
void RegisterProduccionList()
{
    TListInputs inputs;
    inputs.Value("listado", [](TListThread& l, int64_t v) { l.SetListing(static_cast<int32_t>(v)); })
        .Field("emisor", &TProduccionList::Emisor)
        .Field("tipo", &TProduccionList::Tipo)
        .Field("fecha", &TProduccionList::Fecha)
        .Field("desdefecha", &TProduccionList::DesdeFecha)
        .Field("hastafecha", &TProduccionList::HastaFecha)
        .Field("acumulado", &TProduccionList::Acumulado)
        .Field("detallado", &TProduccionList::Detallado)
        .Field("agrupado", &TProduccionList::Agrupado)
        .Value("apaisado",
               [](TListThread& l, int64_t v) {
                   if (v != 0) l.SetOrientation(1);
               })
        .Value("silencioso", [](TListThread& l, int64_t v) { l.SetNoOutput(v != 0); })
        .Value("semaforo", [](TListThread& l, int64_t v) { l.SetCompletionSem(static_cast<uint32_t>(v)); })
        .Field("resultado", &TProduccionList::Resultado);
    RegisterListing(
        "TProduccionList", [] { return std::make_unique<TProduccionList>(); }, std::move(inputs));
}

// The invoicing listing as the listing menu starts it.
void RegisterFacturacionList()
{
    TListInputs inputs;
    inputs.Value("listado", [](TListThread& l, int64_t v) { l.SetListing(static_cast<int32_t>(v)); })
        .Field("emisor", &TFacturacionList::Emisor)
        .Field("seleccion", &TFacturacionList::Seleccion)
        .Field("desdefactura", &TFacturacionList::DesdeFactura)
        .Field("hastafactura", &TFacturacionList::HastaFactura)
        .Field("desdefecha", &TFacturacionList::DesdeFecha)
        .Field("hastafecha", &TFacturacionList::HastaFecha)
        .Field("fecha", &TFacturacionList::Fecha)
        .Field("tipo", &TFacturacionList::Tipo)
        .Field("acumulado", &TFacturacionList::Acumulado)
        .Field("agrupado", &TFacturacionList::Agrupado)
        .Value("apaisado", [](TListThread& l, int64_t v) {
            if (v != 0) l.SetOrientation(1);
        });
    RegisterListing(
        "TFacturacionList", [] { return std::make_unique<TFacturacionList>(); }, std::move(inputs));
}

// The invoicing forecast as the rooming list ("Saldos pendientes") and the listing menu start it.
void RegisterPreFactList()
{
    TListInputs inputs;
    inputs.Value("listado", [](TListThread& l, int64_t v) { l.SetListing(static_cast<int32_t>(v)); })
        .Field("localizador", &TPreFactList::Localizador)
        .Field("fecha", &TPreFactList::Fecha);
    RegisterListing(
        "TPreFactList", [] { return std::make_unique<TPreFactList>(); }, std::move(inputs));
}

// A booking's extras as the extras window prints them.
void RegisterExtraList()
{
    TListInputs inputs;
    inputs.Field("habitacion", &TExtraList::Habitacion)
        .Field("localizador", &TExtraList::Localizador)
        .Field("nombre", &TExtraList::Nombre);
    RegisterListing(
        "TExtraList", [] { return std::make_unique<TExtraList>(); }, std::move(inputs));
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

// The cash closing as the cash desk starts it: the closing record and whether it is provisional.
void RegisterCajaCierreList()
{
    TListInputs inputs;
    inputs.Field("cierre", &TCajaCierreList::Cierre).Field("provisional", &TCajaCierreList::Provisional);
    RegisterListing(
        "TCajaCierreList", [] { return std::make_unique<TCajaCierreList>(); }, std::move(inputs));
}

// "TPreciosList" as the price window starts it, with the period's record "periodo".
void RegisterPreciosList()
{
    TListInputs inputs;
    inputs.Field("periodo", &TPreciosList::Periodo);
    RegisterListing(
        "TPreciosList", [] { return std::make_unique<TPreciosList>(); }, std::move(inputs));
}

// The main window's start-up task: the default listing rights of an empty LISTAUTO.
class TListAutoDefaults : public TObject, public TStartTask {
public:
    void Run(bool onlyMissing) override { (void)SetListAutoDefaults(onlyMissing); }  // failures reported
};

}  // namespace

void RegisterListingClasses()
{
    // The registries keep a class for the whole process: a later call (a test's) registers nothing again.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterListingOutput();
        RegisterFactList();
        RegisterProduccionList();
        RegisterFacturacionList();
        RegisterPreFactList();
        RegisterExtraList();
        RegisterEntradaViajero();
        RegisterCajaCierreList();
        RegisterRedodidPrints();
        RegisterPreciosList();
        RegisterListStarts();
        RegisterCierreRuns();
        RegisterGraphMenu();
        RegisterPrintLiquidacion();
        ClassRegistry().Register("SetListAutoDefaults", [] { return std::make_unique<TListAutoDefaults>(); });
        ClassRegistry().Register("TListMenu", [] { return std::unique_ptr<TObject>(Create<TListMenu>(nullptr)); });
        ClassRegistry().Register("TListMenuForm", [] { return std::unique_ptr<TObject>(Create<TListMenuForm>(nullptr)); });
        FijosPages().Register("TLaPanel", [] { return std::unique_ptr<TControl>(Create<TLaPanel>(nullptr)); });
    });
}
