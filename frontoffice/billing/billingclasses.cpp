#include "frontoffice/billing/billingclasses.h"

#include <memory>

#include "frontoffice/billing/factform.h"
#include "frontoffice/controls/controlclasses.h"

void RegisterBillingClasses()
{
    ClassRegistry().Register("TFactForm", [] { return std::unique_ptr<TObject>(Create<TFactForm>(nullptr)); });
}
