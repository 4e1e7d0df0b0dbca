#include "frontoffice/masterdata/prlisting.h"

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/threadmanager.h"

TPrListingFactories& PrListingFactories()
{
    static TPrListingFactories registry;
    return registry;
}

bool StartPreciosList(const PrRecord& period)
{
    std::unique_ptr<TThread> thread = PrListingFactories().Create(kPreciosListClass, period);
    if (!thread) {
        DebugLog("Imprimir precios: listado no disponible");
        return false;
    }
    (void)ThreadManager().AddThread(thread.release(), "");  // starts it; it frees itself
    return true;
}
