#include "frontoffice/billing/billingclasses.h"

#include <memory>

#include "frontoffice/billing/cajaform.h"
#include "frontoffice/billing/factform.h"
#include "frontoffice/billing/lcscroll.h"
#include "frontoffice/billing/talform.h"
#include "frontoffice/controls/controlclasses.h"

void RegisterBillingClasses()
{
    TClassRegistry& registry = ClassRegistry();
    registry.Register("TFactForm", [] { return std::unique_ptr<TObject>(Create<TFactForm>(nullptr)); });
    registry.Register("TTalForm", [] { return std::unique_ptr<TObject>(Create<TTalForm>(nullptr)); });
    registry.Register("TLcScroll", [] { return std::unique_ptr<TObject>(Create<TLcScroll>(nullptr)); });
    registry.Register("TCajaForm", [] { return std::unique_ptr<TObject>(Create<TCajaForm>(nullptr)); });
}
