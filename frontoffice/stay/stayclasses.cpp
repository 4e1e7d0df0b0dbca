/*
 * Ties class names to factories, so that windows and pages can be created from a string without
 * the caller including their headers. Each factory runs only when its name is asked for and hands
 * the new object over as a unique_ptr to TObject.
 */
#include "frontoffice/stay/stayclasses.h"

#include <memory>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/factpanel.h"
#include "frontoffice/masterdata/tarjetapanel.h"
#include "frontoffice/stay/addicionpanel.h"
#include "frontoffice/stay/averiaform.h"
#include "frontoffice/stay/extrapanel.h"
#include "frontoffice/stay/habpage.h"
#include "frontoffice/stay/llform.h"
#include "frontoffice/stay/logpanel.h"
#include "frontoffice/stay/rackform.h"
#include "frontoffice/stay/redodidwindows.h"
#include "frontoffice/stay/resdetform.h"
#include "frontoffice/stay/roomingpanel.h"

void RegisterStayClasses()
{
    TClassRegistry& registry = ClassRegistry();
    // Created without an owner, because the returned unique_ptr owns the form. The string is what
    // callers look up: renaming the class alone still compiles, but changing the string breaks
    // them.
    registry.Register("TAveriaForm", [] { return std::unique_ptr<TObject>(Create<TAveriaForm>(nullptr)); });
    // The booking lists' extras of one booking (mode 'R').
    registry.Register("TLlForm", [] { return std::unique_ptr<TObject>(Create<TLlForm>(nullptr)); });
    registry.Register("TResDetForm", [] { return std::unique_ptr<TObject>(Create<TResDetForm>(nullptr)); });
    registry.Register("TRackForm", [] { return std::unique_ptr<TObject>(Create<TRackForm>(nullptr)); });
    // The reservation's room page; the split form's own THabPanel is never created by name.
    registry.Register("THabPanel", [] { return std::unique_ptr<TObject>(Create<resdet::THabPanel>(nullptr)); });
    // The booking detail's pages made by class name (TResDetPage).
    registry.Register("TTarjetaPanel", [] { return std::unique_ptr<TObject>(Create<TTarjetaPanel>(nullptr)); });
    registry.Register("TLogPanel", [] { return std::unique_ptr<TObject>(Create<TLogPanel>(nullptr)); });
    registry.Register("TFactPanel", [] { return std::unique_ptr<TObject>(Create<TFactPanel>(nullptr)); });
    registry.Register("TExtraPanel", [] { return std::unique_ptr<TObject>(Create<TExtraPanel>(nullptr)); });
    // A panel made this way keeps Modo at ' ' and so fills its parent; mode 'R' is for the body of
    // TRoomingForm.
    registry.Register("TRoomingPanel", [] { return std::unique_ptr<TObject>(Create<TRoomingPanel>(nullptr)); });
    registry.Register("TAddicionPanel", [] { return std::unique_ptr<TObject>(Create<TAddicionPanel>(nullptr)); });
    RegisterRedodidOpeners();
}
