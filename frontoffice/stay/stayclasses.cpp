#include "frontoffice/stay/stayclasses.h"

#include <memory>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/stay/rackform.h"

void RegisterStayClasses()
{
    TClassRegistry& registry = ClassRegistry();
    registry.Register("TRackForm", [] { return std::unique_ptr<TObject>(Create<TRackForm>(nullptr)); });
}
