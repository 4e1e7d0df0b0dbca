// The start entries of the imports and exports of customers: 56 "Exportar agencias", 61
// "Exportar clientes", 62 "Importar clientes", 77 "Exportar cuentas contables" and 78 "Importar
// agencias".
#include <cstdint>
#include <memory>

#include "frontoffice/listings/exportag.h"
#include "frontoffice/listings/exportclientes.h"
#include "frontoffice/listings/importlist.h"
#include "frontoffice/listings/liststart.h"

namespace {

constexpr int32_t kParImportFechaActividad = 81;

// The imports choose the file to read: import mode before the file dialog (their constructor).
template <class L> std::unique_ptr<TListThread> StartSinValores(const TListStartValues&) { return std::make_unique<L>(); }

std::unique_ptr<TListThread> StartExportCuentas(const TListStartValues& v)
{
    auto l = std::make_unique<TExportCuentas>();
    l->FechaActividad = static_cast<uint16_t>(v.Value(kParImportFechaActividad));
    return l;
}

}  // namespace

void RegisterImportStarts()
{
    AddListStart(kListadoExportarAgencias, StartSinValores<TExportAg>);
    AddListStart(kListadoExportarClientes, StartSinValores<TExportClientes>);
    AddListStart(kListadoImportarClientes, StartSinValores<TImportClientes>);
    AddListStart(kListadoExportarCuentas, StartExportCuentas);
    AddListStart(kListadoImportarAgencias, StartSinValores<TImportAg>);
}
