#include "frontoffice/billing/cajaclasses.h"

#include <memory>

#include "frontoffice/billing/lcscroll.h"
#include "frontoffice/controls/controlclasses.h"

void RegisterCashBookClasses()
{
    ClassRegistry().Register("TLcScroll", [] { return std::unique_ptr<TObject>(Create<TLcScroll>(nullptr)); });
}
