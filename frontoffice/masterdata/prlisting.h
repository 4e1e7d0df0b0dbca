// The price listing of one period by class name: the listing folder registers its "TPreciosList"
// here (a thread created suspended, holding a copy of the 145-byte period), and the price window's
// "~Imprimir" starts it through the thread manager.
#pragma once
#include <memory>

#include "frontoffice/client/records/precios.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "platform/classlib/tthread.h"

using TPrListingFactories = TFactoryRegistry<TThread, const PrRecord&>;
TPrListingFactories& PrListingFactories();

inline constexpr char kPreciosListClass[] = "TPreciosList";

// Creates the registered price listing for period and hands it to the thread manager without a
// caption, which starts it. False, with one DebugLog line, while no listing is registered.
bool StartPreciosList(const PrRecord& period);
