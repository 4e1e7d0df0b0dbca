#include "frontoffice/booking/bookingclasses.h"

#include <memory>

#include "frontoffice/booking/planningform.h"
#include "frontoffice/controls/controlclasses.h"

void RegisterBookingClasses()
{
    ClassRegistry().Register("TPlanningform", [] { return std::unique_ptr<TObject>(Create<TPlanningform>(nullptr)); });
}
