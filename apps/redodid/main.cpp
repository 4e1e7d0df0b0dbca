// redodid: the front office.
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/redodidstart.h"

int main(int argc, char** argv)
{
    SetDbReporter([](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) ErrorMessage(text, false);
        else DebugLog(text);
    });
    TRedodidHooks hooks;
    hooks.OpenDatabase = [](const std::filesystem::path& folder) {
        int rc = OpenDatabase(folder, DbLocationFromSettings());
        return rc ? rc : SynchronizeAll();
    };
    const int code = RunRedodid(argc, argv, hooks);
    CloseDatabase();
    return code;
}
