// The scrolling lists by class name.
#include "frontoffice/controls/listclasses.h"

#include <stdexcept>

#include "frontoffice/controls/factpanel.h"
#include "frontoffice/controls/gridcolumns.h"

TListFactories& ListFactories()
{
    // Built on the first call, so a registration works however early it runs.
    static TListFactories factories;
    return factories;
}

void RegisterList(const std::string& className, TListFactories::Factory factory)
{
    // Checked before anything is registered: a misspelt or unlisted class stops the program at
    // registration, not later when CreateList would only return null.
    if (ListKindOfClass(className) == 0)
        throw std::logic_error("RegisterList: " + className + " shows no list kind of the table");
    ListFactories().Register(className, std::move(factory));
}

std::unique_ptr<TControl> CreateList(const std::string& className) { return ListFactories().Create(className); }

void RegisterControlsLists()
{
    RegisterList("TFactPanel", [] { return std::unique_ptr<TControl>(CreateUnique<TFactPanel>(nullptr)); });
}
