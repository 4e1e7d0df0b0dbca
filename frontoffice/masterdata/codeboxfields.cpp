/*
 * Registers a creator for each master-data box under its class name, so that a field can ask for
 * its control by a string. Each creator builds the box without an owner component and hands it
 * over in a unique_ptr, so whoever receives it owns it. The name strings are the lookup keys and
 * must match the names the fields use.
 */
#include "frontoffice/masterdata/codeboxfields.h"

#include <memory>
#include <mutex>

#include "frontoffice/controls/modbevel.h"
#include "frontoffice/masterdata/carhabselect.h"
#include "frontoffice/masterdata/codeboxmembers.h"

namespace {

template <class T> void Register(const char* name)
{
    RegisterFieldBox(name, [] { return std::unique_ptr<TControl>(CreateUnique<T>(nullptr)); });
}

void RegisterAll()
{
    Register<TCuentaExtraBox>("TCuentaExtraBox");
    Register<TCuentaBox>("TCuentaBox");
    Register<TNacionBox>("TNacionBox");
    Register<TTipoDocBox>("TTipoDocBox");
    Register<TSexoBox>("TSexoBox");
    Register<THabTituloBox>("THabTituloBox");
    Register<TSalonBox>("TSalonBox");
    Register<TFactDocuBox>("TFactDocuBox");
    Register<TTipoIvaBox>("TTipoIvaBox");
    Register<TTarifaBox>("TTarifaBox");
    // Registered by hand because this box's Fill adds nothing: its items come from SetMask, which
    // has to run before the box is handed out.
    RegisterFieldBox("TSelectedListasDeCorreoBox", [] {
        auto box = CreateUnique<TSelectedListasDeCorreoBox>(nullptr);
        box->SetMask(~0u);  // every mailing list is offered
        return std::unique_ptr<TControl>(std::move(box));
    });
    Register<TTipoEstablecimientoBox>("TTipoEstablecimientoBox");
    Register<TProcedenciaBox>("TProcedenciaBox");
    Register<TCarSelect>("TCarSelect");
    Register<TIntermediarioBox>("TIntermediarioBox");
    Register<TSociedadBox>("TSociedadBox");
    Register<TTarjetaBox>("TTarjetaBox");
    Register<TPasarelaBox>("TPasarelaBox");
    Register<THabTipoBox>("THabTipoBox");
    Register<TDocumentTipoBox>("TDocumentTipoBox");
}

}  // namespace

void RegisterMasterDataFieldBoxes()
{
    static std::once_flag once;
    // A second caller returns without registering again, and one arriving during the first call
    // waits for it to finish.
    std::call_once(once, RegisterAll);
}
