// redodid: the front office.
#include <array>
#include <memory>

#include "frontoffice/accounting/escritoresexportacion.h"
#include "frontoffice/billing/billingclasses.h"
#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/config/configclasses.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/listclasses.h"
#include "frontoffice/controls/pagebuttons.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/main/main.h"
#include "frontoffice/main/mainclasses.h"
#include "frontoffice/masterdata/askfactura.h"
#include "frontoffice/masterdata/codeboxfields.h"
#include "frontoffice/masterdata/factread.h"
#include "frontoffice/masterdata/masterdataclasses.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/stay/stayclasses.h"

namespace {

// Each subsystem's registration function (classes by name, tasks, listings), called here
// explicitly so that a static link keeps it.
// Sized by its list, so a registration added needs no count.
constexpr auto kRegistrations = std::to_array<TRegistration>(
    {RegisterControlsLists, RegisterControlClasses, RegistrarEscritoresExportacion, RegisterMasterDataFieldBoxes,
     RegisterMasterDataClasses, RegisterAskFactura, RegisterFactRead, RegisterStayClasses, RegisterBookingClasses,
     RegisterBillingHooks, RegisterBillingClasses, RegisterConfigClasses, RegisterMainClasses});

}  // namespace

int main(int argc, char** argv)
{
    RunRegistrations(kRegistrations);
    SetDbReporter([](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) ErrorMessage(text, false);
        else DebugLog(text);
    });
    TRedodidHooks hooks;
    // The main window shows first; its start-up thread opens and synchronises the database.
    hooks.MainForm = [] { return std::unique_ptr<TForm>(CreateUnique<TMain>(nullptr).release()); };
    hooks.AtStart = [] {
        (void)LoadPageButtonBitmaps();  // each failure is shown by name
        StartPayLink();                 // the card reader of settings key `lectortarjeta`
    };
    hooks.AtEnd = StopPayLink;  // the reader's poll timer goes while the application exists
    const int code = RunRedodid(argc, argv, hooks);
    FreePageButtonBitmaps();
    CloseDatabase();
    return code;
}
