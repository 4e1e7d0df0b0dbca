/*
 * Fills the class registry with one factory for each booking window, so that other code can create
 * these windows from a name without including their headers. Each factory returns a new object as
 * a TObject in a unique_ptr, which the caller then owns.
 */
#include "frontoffice/booking/bookingclasses.h"

#include <memory>

#include "frontoffice/booking/cuposdetpanel.h"
#include "frontoffice/booking/cuposform.h"
#include "frontoffice/booking/fedetpanel.h"
#include "frontoffice/booking/localizar.h"
#include "frontoffice/booking/newresform.h"
#include "frontoffice/booking/planningform.h"
#include "frontoffice/booking/prevpanel.h"
#include "frontoffice/booking/redodidform.h"
#include "frontoffice/booking/reform.h"
#include "frontoffice/booking/salonpanel.h"
#include "frontoffice/booking/salonrespanel.h"
#include "frontoffice/booking/scrollirform.h"
#include "frontoffice/booking/wizardform.h"
#include "frontoffice/controls/controlclasses.h"

// The names are plain strings that the compiler cannot check against the classes, so a caller must
// spell them exactly as here, including the small f in "TPlanningform". A caller gets only a
// TObject and has to cast it to the type it needs, as TCgResForm::OpenRow does with its detail
// window.
void RegisterBookingClasses()
{
    auto& registry = ClassRegistry();
    // The null owner leaves the unique_ptr as the object's owner.
    registry.Register("TCuposDetPanel", [] { return std::unique_ptr<TObject>(Create<TCuposDetPanel>(nullptr)); });
    registry.Register("TCuposForm", [] { return std::unique_ptr<TObject>(Create<TCuposForm>(nullptr)); });
    registry.Register("TFeDetPanel", [] { return std::unique_ptr<TObject>(Create<TFeDetPanel>(nullptr)); });
    // TNewRes is built directly with make_unique and takes no owner argument.
    registry.Register("TNewRes", [] { return std::unique_ptr<TObject>(std::make_unique<TNewRes>()); });
    registry.Register("TScrollIrForm", [] { return std::unique_ptr<TObject>(Create<TScrollIrForm>(nullptr)); });
    registry.Register("TPlanningform", [] { return std::unique_ptr<TObject>(Create<TPlanningform>(nullptr)); });
    registry.Register("TPrevPanel", [] { return std::unique_ptr<TObject>(Create<TPrevPanel>(nullptr)); });
    registry.Register("TSalonPanel", [] { return std::unique_ptr<TObject>(Create<TSalonPanel>(nullptr)); });
    registry.Register("TSalonResPanel", [] { return std::unique_ptr<TObject>(Create<TSalonResPanel>(nullptr)); });
    registry.Register("TWizardForm", [] { return std::unique_ptr<TObject>(Create<TWizardForm>(nullptr)); });
    registry.Register("TRedodidForm", [] { return std::unique_ptr<TObject>(Create<TRedodidForm>(nullptr)); });
    registry.Register("TLocalizar", [] { return std::unique_ptr<TObject>(Create<TLocalizar>(nullptr)); });
    registry.Register("TReForm", [] { return std::unique_ptr<TObject>(Create<TReForm>(nullptr)); });
}
