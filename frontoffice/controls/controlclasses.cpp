/*
 * Holds the one registry that creates objects from class names and enters four classes in it;
 * RegisterControlClasses must run before those names are used.
 */
#include "frontoffice/controls/controlclasses.h"

#include <memory>

#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/pagegrid.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tstringlist.h"

TClassRegistry& ClassRegistry()
{
    // Built on the first call, so it is ready whenever another static's start-up asks for it.
    static TClassRegistry registry;
    return registry;
}

void RegisterControlClasses()
{
    TClassRegistry& registry = ClassRegistry();
    registry.Register("TAlignGrid", [] { return std::unique_ptr<TObject>(Create<TAlignGrid>(nullptr)); });
    registry.Register("TPageGrid", [] { return std::unique_ptr<TObject>(Create<TPageGrid>(nullptr)); });
    registry.Register("TUpDown", [] { return std::unique_ptr<TObject>(Create<TUpDown>(nullptr)); });
    registry.Register("TStringList", [] { return std::unique_ptr<TObject>(std::make_unique<TStringList>()); });
}
