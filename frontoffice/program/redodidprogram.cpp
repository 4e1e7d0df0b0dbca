// The program's set-up, shared by main() and the program test.
#include "frontoffice/program/redodidprogram.h"

#include <array>
#include <memory>

#include "frontoffice/accounting/escritoresexportacion.h"
#include "frontoffice/accounting/windows/genapuntesthread.h"
#include "frontoffice/apartments/windows/apartmentsclasses.h"
#include "frontoffice/audit/windows/schedule.h"
#include "frontoffice/billing/billingclasses.h"
#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/config/configclasses.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/listclasses.h"
#include "frontoffice/controls/pagebuttons.h"
#include "frontoffice/feeds/windows/externprocesses.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/halls/windows/hallsclasses.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/main/main.h"
#include "frontoffice/main/mainclasses.h"
#include "frontoffice/masterdata/askfactura.h"
#include "frontoffice/masterdata/codeboxfields.h"
#include "frontoffice/masterdata/factread.h"
#include "frontoffice/masterdata/masterdataclasses.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/stay/stayclasses.h"
#include "libraries/recordstore/engine.h"
#include "platform/classlib/tapplication.h"

namespace {

// Each subsystem's registration function (classes by name, tasks, listings), called here
// explicitly so that a static link keeps it. Sized by its list, so a registration added needs no count.
constexpr auto kRegistrations = std::to_array<TRegistration>(
    {RegisterControlsLists, RegisterControlClasses, RegistrarEscritoresExportacion, RegisterMasterDataFieldBoxes,
     RegisterMasterDataClasses, RegisterAskFactura, RegisterFactRead, RegisterStayClasses, RegisterBillingHooks,
     RegisterBillingClasses, RegisterConfigClasses, RegisterMainClasses, RegisterBookingClasses, RegisterAuditClasses,
     RegisterListingClasses, RegisterHallsClasses, RegisterAccountingWindows, RegisterFeedsClasses, RegisterApartmentsClasses});

void ReportToOperator(DbReportKind kind, const std::string& text)
{
    if (kind != DbReportKind::Message) return DebugLog(text);
    if (!DbReportLogged()) DebugLog(text);  // a worker's message handed on is in the log already
    if (IsMainThread() && !(DatabaseOpen() && (DbEngine().WorkDepth() > 0 || DbEngine().HoldsLocks()))) {
        Beep(1000, 200);
        (void)ShowMessageBox(text, 1, 4);
        return;
    }
    // Nobody waits for the operator while holding a write group or a lock: a worker never, the
    // main thread not inside its group nor under its locks. The box when the main thread gets to
    // it (after them).
    PostToMainThread([text] { (void)ShowMessageBox(text, 1, 4); });
}

}  // namespace

void SetUpRedodid()
{
    static const bool registered = (RunRegistrations(kRegistrations), true);
    (void)registered;
    SetDbReporter(ReportToOperator);
    FollowServerWaits();
}

void HandleInternalError(const std::string& what)
{
    DebugLog("Error interno: " + what);
    if (!IsMainThread()) {  // a worker's: its connection and group ended with it; it waits for nobody
        PostToMainThread([] { ErrorMessage(kInternalError, false); });
        return;
    }
    // The handler's own write groups were rolled back while the exception left them; a group
    // opened without one is rolled back here, so nothing half-stored stays.
    if (DatabaseOpen())
        while (DbEngine().WorkDepth() > 0)
            if (DbEngine().Rollback() != 0) break;
    ErrorMessage(kInternalError, false);
}

TRedodidHooks RedodidHooks()
{
    TRedodidHooks hooks;
    // The main window shows first; its start-up thread opens and synchronises the database.
    hooks.MainForm = [] { return std::unique_ptr<TForm>(CreateUnique<TMain>(nullptr).release()); };
    hooks.AtStart = [] {
        if (Application) Application->OnException = HandleInternalError;
        (void)LoadPageButtonBitmaps();  // each failure is shown by name
        StartPayLink();                 // the card reader of settings key `lectortarjeta`
    };
    hooks.AtEnd = StopPayLink;  // the reader's poll timer goes while the application exists
    return hooks;
}

void EndRedodid()
{
    FreePageButtonBitmaps();
    CloseDatabase();
}

int RunRedodidProgram(int argc, char** argv)
{
    SetUpRedodid();
    const int code = RunRedodid(argc, argv, RedodidHooks());
    EndRedodid();
    return code;
}
