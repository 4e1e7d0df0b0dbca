// resweb's start.
#include "resweb/reswebstart.h"

#include <system_error>

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/exitreport.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/programprofile.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/windowprofile.h"
#include "platform/classlib/tapplication.h"
#include "platform/qx/maskedit.h"
#include "platform/qx/qxtcp.h"
#include "resweb/tmain.h"

int PrepareResWeb(const std::filesystem::path& dataFolder, const std::filesystem::path& exeFile,
                  const std::vector<std::string>& params)
{
    std::error_code ec;
    SetDataFolder(std::filesystem::absolute(dataFolder, ec));
    SetProgramIdentity(exeFile, params);
    SetProgramProfile(ResWebProfile());
    SetWindowProfile(ResWebWindowProfile());
    InstallExitReport();
    const int settings = OpenSettingsFile();
    if (settings != 0)
        DebugLog("No se puede leer " + (DataFolder() / "VANDORE.INI").string() + ": se usan los valores por defecto");
    ReadLookSettings();
    SetCurrencyMode(2);  // euro, with 2 decimals
    SetMaskMoneyDecimals(2);
    TCPStartup();
    if (const int rc = MigrateTpvKeys(); rc != 0) DebugLog("No se han podido mover las claves vectron: " + std::to_string(rc));
    return settings;
}

int RunResWeb(int argc, char** argv)
{
    TApplication app(argc, argv);
    std::error_code ec;
    const std::vector<std::string> params(argv + std::min(argc, 1), argv + argc);
    PrepareResWeb(std::filesystem::current_path(ec), app.ExeName(), params);
    {
        auto form = CreateUnique<TMain>(nullptr);
        app.SetMainForm(form.get());
        app.Run();
        app.SetMainForm(nullptr);
    }
    TCPCleanup();
    return 0;
}
