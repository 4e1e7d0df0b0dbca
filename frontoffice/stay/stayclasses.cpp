#include "frontoffice/stay/stayclasses.h"

#include <memory>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/stay/addicionpanel.h"
#include "frontoffice/stay/averiaform.h"
#include "frontoffice/stay/habpage.h"
#include "frontoffice/stay/llform.h"
#include "frontoffice/stay/rackform.h"
#include "frontoffice/stay/redodidwindows.h"
#include "frontoffice/stay/resdetform.h"
#include "frontoffice/stay/roomingpanel.h"

void RegisterStayClasses()
{
    TClassRegistry& registry = ClassRegistry();
    registry.Register("TAveriaForm", [] { return std::unique_ptr<TObject>(Create<TAveriaForm>(nullptr)); });
    // The booking lists' extras of one booking (mode 'R').
    registry.Register("TLlForm", [] { return std::unique_ptr<TObject>(Create<TLlForm>(nullptr)); });
    registry.Register("TResDetForm", [] { return std::unique_ptr<TObject>(Create<TResDetForm>(nullptr)); });
    registry.Register("TRackForm", [] { return std::unique_ptr<TObject>(Create<TRackForm>(nullptr)); });
    // The reservation's room page; the split form's own THabPanel is never created by name.
    registry.Register("THabPanel", [] { return std::unique_ptr<TObject>(Create<resdet::THabPanel>(nullptr)); });
    // The guests and the rooming list as pages of the detail window.
    registry.Register("TAddicionPanel", [] { return std::unique_ptr<TObject>(Create<TAddicionPanel>(nullptr)); });
    registry.Register("TRoomingPanel", [] { return std::unique_ptr<TObject>(Create<TRoomingPanel>(nullptr)); });
    RegisterRedodidOpeners();
}
