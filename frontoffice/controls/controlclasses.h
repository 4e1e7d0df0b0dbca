// The class registry through which stored forms name classes, and the registration of the
// controls' classes in it, run once at program start.
#pragma once
#include "frontoffice/foundation/factoryregistry.h"
#include "platform/classlib/tobject.h"

// A new object of a registered class, by its class name, without an owner (the caller frees
// it or hands it to an owner). Controls come set up, on the main thread.
using TClassRegistry = TFactoryRegistry<TObject>;
TClassRegistry& ClassRegistry();

// Registers "TAlignGrid", "TPageGrid", "TUpDown" and "TStringList"; a second call is a
// programming error (the registry refuses a repeated name).
void RegisterControlClasses();
