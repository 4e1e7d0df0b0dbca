// The scrolling lists by class name: the lists of the list-kind table (ListKindClasses) are made
// by factories that their folders register, so a folder above this one adds its lists without
// touching it. Each folder's registration function is called once by the program's main();
// RegisterControlsLists registers the lists of this folder.
#pragma once
#include <memory>
#include <string>

#include "frontoffice/foundation/factoryregistry.h"
#include "platform/classlib/tcontrol.h"

// A new list, with no owner: the caller keeps it (or gives it a parent and keeps it).
using TListFactories = TFactoryRegistry<TControl>;
TListFactories& ListFactories();

// Registers a list of the list-kind table; a class the table does not name, or a name registered
// twice, is a programming error (std::logic_error).
void RegisterList(const std::string& className, TListFactories::Factory factory);
// The list of that class; null when no factory has the name.
std::unique_ptr<TControl> CreateList(const std::string& className);

void RegisterControlsLists();
