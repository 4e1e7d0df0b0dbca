/*
 * Enters factories for five master-data windows and panels in the class registry, so that they can
 * be created from their class name.
 */
#include "frontoffice/masterdata/masterdataclasses.h"

#include <memory>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/masterdata/aginternet.h"
#include "frontoffice/masterdata/calendario.h"
#include "frontoffice/masterdata/preciosdia.h"
#include "frontoffice/masterdata/ttpanel.h"

namespace {
template <class T> void RegisterClass(const char* name)
{
    // Nothing is created at registration: each call of the factory makes a new object without an
    // owner component, and the returned unique_ptr owns it.
    ClassRegistry().Register(name, [] { return std::unique_ptr<TObject>(Create<T>(nullptr)); });
}
}  // namespace

void RegisterMasterDataClasses()
{
    RegisterClass<TPreciosDiaForm>("TPreciosDiaForm");
    RegisterClass<TAgCalendarioForm>("TAgCalendarioForm");
    RegisterClass<TTtCalendarioForm>("TTtCalendarioForm");
    RegisterClass<TTtPanel>("TTtPanel");
    RegisterClass<TAgInternetForm>("TAgInternetForm");
}
