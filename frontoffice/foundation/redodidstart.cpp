// Front-office start.
#include "frontoffice/foundation/redodidstart.h"

#include <system_error>

#include "frontoffice/foundation/exitreport.h"
#include "frontoffice/foundation/iniform.h"
#include "frontoffice/foundation/look.h"
#include "frontoffice/foundation/messages.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/serialtimer.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/threadmanager.h"
#include "platform/classlib/tapplication.h"

namespace {

// Prepares the data folder, the single-instance check, the settings, the database and the scanner,
// then runs the application and cleans up after it. PrepareRedodid works in a fixed order and
// returns at the first step that fails; only the scanner may fail without stopping the start.
// RunRedodid turns the returned status into an exit code and enters the message loop only on
// Ready.
constexpr const char* kSettingsFile = "VANDORE.INI";

// The look keys a new settings file starts with.
void WriteDefaultSettings()
{
    IniSetNameEntry(ProgramName(), "fontname", "MS Sans Serif");
    IniSetNameEntry(ProgramName(), "fontsize", "8");
    IniSetNameEntry(ProgramName(), "textcolor", "80000008");
    IniSetNameEntry(ProgramName(), "backgroundcolor", "8000001B");
    WriteSettingsFile();
}

}  // namespace

TStartStatus PrepareRedodid(const std::filesystem::path& dataFolder, const std::filesystem::path& exeFile,
                            const std::vector<std::string>& params, const TRedodidHooks& hooks)
{
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    // The folder itself is tested, not the error code of the creation: a folder that already
    // exists is fine, while a plain file of that name ends here.
    if (!std::filesystem::is_directory(dataFolder, ec)) return TStartStatus::NoDataFolder;
    SetDataFolder(std::filesystem::absolute(dataFolder, ec));
    SetProgramIdentity(exeFile, params);
    if (RunOnce(ProgramName()) != 0) return TStartStatus::AlreadyRunning;

    // Must be asked before the file is opened: OpenSettingsFile also returns 0 for a missing file,
    // so its result cannot tell a first run from a later one.
    const bool firstRun = !std::filesystem::exists(DataFolder() / kSettingsFile, ec);
    if (OpenSettingsFile() != 0) return TStartStatus::SettingsUnreadable;
    if (firstRun) WriteDefaultSettings();
    ReadLookSettings();

    if (hooks.OpenDatabase && hooks.OpenDatabase(DataFolder()) != 0) return TStartStatus::DatabaseFailed;
    StartScanner(hooks.ScanKitLibrary);  // not ready: the scan commands are not offered
    return TStartStatus::Ready;
}

int RunRedodid(int argc, char** argv, const TRedodidHooks& hooks)
{
    TApplication app(argc, argv);
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    // Skips the program name and the data folder. With argc 3 only argv[2] is passed on; with argc
    // 1 the range is empty, because the minimum keeps its start from passing argv + argc.
    std::vector<std::string> params(argv + std::min(argc, 2), argv + argc);
    switch (PrepareRedodid(folder, app.ExeName(), params, hooks)) {
    case TStartStatus::Ready: break;
    case TStartStatus::AlreadyRunning: ShowMessageBeep(kProgramaYaActivo.data()); return 0;
    // Uses the folder as given, since DataFolder() is set only after this check has passed.
    case TStartStatus::NoDataFolder: ErrorMessage("No se puede crear la carpeta de datos " + folder.string(), false); return 1;
    case TStartStatus::SettingsUnreadable:
        ErrorMessage("No se puede leer " + (DataFolder() / kSettingsFile).string(), false);
        return 1;
    case TStartStatus::DatabaseFailed: return 1;
    }
    InstallExitReport();
    InstallSerialPortTimers();

    // Until the main window exists, the program-information form is the first window.
    auto form = CreateUnique<TIniForm>(nullptr);
    form->ShowAcknowledgement(2);
    form->SetProgramName(ProgramName());
    form->SetKeySet(kKeySetFrontOffice);
    form->ShowProgramVersions();
    app.SetMainForm(form.get());
    app.Run();

    ReportActiveThreads(ThreadManager());
    ThreadManager().CloseProcessWindow();
    // The early returns above need no such call, because the scanner is started as the last step
    // before Ready.
    StopScanner();
    return 0;
}
