#include "frontoffice/booking/bookingclasses.h"

#include <memory>

#include "frontoffice/booking/cuposdetpanel.h"
#include "frontoffice/booking/cuposform.h"
#include "frontoffice/booking/planningform.h"
#include "frontoffice/booking/scrollirform.h"
#include "frontoffice/controls/controlclasses.h"

void RegisterBookingClasses()
{
    auto& registry = ClassRegistry();
    registry.Register("TCuposDetPanel", [] { return std::unique_ptr<TObject>(Create<TCuposDetPanel>(nullptr)); });
    registry.Register("TCuposForm", [] { return std::unique_ptr<TObject>(Create<TCuposForm>(nullptr)); });
    registry.Register("TScrollIrForm", [] { return std::unique_ptr<TObject>(Create<TScrollIrForm>(nullptr)); });
    registry.Register("TPlanningform", [] { return std::unique_ptr<TObject>(Create<TPlanningform>(nullptr)); });
}
