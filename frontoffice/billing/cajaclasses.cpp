/*
 * Enters two window factories in the class registry; each makes a window without an owner and
 * hands it over in a unique_ptr.
 */
#include "frontoffice/billing/cajaclasses.h"

#include <memory>

#include "frontoffice/billing/cajaform.h"
#include "frontoffice/billing/lcscroll.h"
#include "frontoffice/controls/controlclasses.h"

void RegisterCashBookClasses()
{
    ClassRegistry().Register("TCajaForm", [] { return std::unique_ptr<TObject>(Create<TCajaForm>(nullptr)); });
    ClassRegistry().Register("TLcScroll", [] { return std::unique_ptr<TObject>(Create<TLcScroll>(nullptr)); });
}
