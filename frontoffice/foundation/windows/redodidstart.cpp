// Front-office start.
#include "frontoffice/foundation/windows/redodidstart.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/exitreport.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/iniform.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/serialtimer.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "platform/classlib/tapplication.h"

namespace {

constexpr const char* kSettingsFile = "VANDORE.INI";
// Shared by SetRedodidExitCode, which writes it, and by RunRedodid and EndWithServerLost, which
// end the program with it.
int exitCode = 0;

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
    // The result of create_directories is not looked at; this test decides, so a folder that
    // already existed passes and a path taken by a plain file fails.
    if (!std::filesystem::is_directory(dataFolder, ec)) return TStartStatus::NoDataFolder;
    // Made absolute so that a relative folder, such as the "." RunRedodid falls back to, still
    // means the same place if the current folder changes later.
    SetDataFolder(std::filesystem::absolute(dataFolder, ec));
    // Must come before RunOnce and the settings, which both work with ProgramName().
    SetProgramIdentity(exeFile, params);
    // The lock is taken before the settings file and the database are touched, so a second copy
    // returns without opening or changing either.
    switch (RunOnce(ProgramName())) {
    case kRunOnceAlone: break;
    case kRunOnceFolderReadOnly: return TStartStatus::FolderNotWritable;
    case kRunOnceLockUnusable: return TStartStatus::LockFileUnusable;
    default: return TStartStatus::AlreadyRunning;
    }

    // Asked before OpenSettingsFile, so the answer describes the folder as the start found it.
    const bool firstRun = !std::filesystem::exists(DataFolder() / kSettingsFile, ec);
    if (OpenSettingsFile() != 0) return TStartStatus::SettingsUnreadable;
    // Written before ReadLookSettings, so a first run already takes its look from these defaults.
    if (firstRun) WriteDefaultSettings();
    ReadLookSettings();

    // An unset hook skips the step; a non-zero result ends the start before the scanner is begun.
    if (hooks.OpenDatabase && hooks.OpenDatabase(DataFolder()) != 0) return TStartStatus::DatabaseFailed;
    StartScanner(hooks.ScanKitLibrary);  // not ready: the scan commands are not offered
    return TStartStatus::Ready;
}

int StartExitCode(TStartStatus status)
{
    switch (status) {
    case TStartStatus::Ready: return 0;
    case TStartStatus::AlreadyRunning: return 2;
    case TStartStatus::NoDataFolder: return 3;
    case TStartStatus::FolderNotWritable: return 4;
    case TStartStatus::LockFileUnusable: return 5;
    case TStartStatus::SettingsUnreadable: return 6;
    case TStartStatus::DatabaseFailed: return 7;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new status is given no code.
    return 1;
}

TStartStatus BeginRedodid(const std::filesystem::path& folder, const std::filesystem::path& exeFile,
                          const std::vector<std::string>& params, const TRedodidHooks& hooks)
{
    const TStartStatus status = PrepareRedodid(folder, exeFile, params, hooks);
    switch (status) {
    case TStartStatus::Ready: break;
    case TStartStatus::AlreadyRunning: ShowMessageBeep(std::string(kProgramaYaActivo)); break;
    case TStartStatus::NoDataFolder:
        // Shown, not logged: without a data folder the debug log would land in the current folder.
        ShowMessageBox("No se puede crear la carpeta de datos " + folder.string() +
                           ": compruebe que la ruta es correcta y que el usuario puede escribir en ella",
                       1, 4);
        break;
    case TStartStatus::FolderNotWritable: ErrorMessage(RunOnceText(kRunOnceFolderReadOnly, ProgramName()), false); break;
    case TStartStatus::LockFileUnusable: ErrorMessage(RunOnceText(kRunOnceLockUnusable, ProgramName()), false); break;
    case TStartStatus::SettingsUnreadable:
        ErrorMessage("No se puede leer " + (DataFolder() / kSettingsFile).string(), false);
        break;
    case TStartStatus::DatabaseFailed: break;  // the database client has shown why
    }
    // A start that failed returns here with its message shown, so the steps below, AtStart
    // included, run only for Ready.
    if (status != TStartStatus::Ready) return status;
    InstallExitReport();
    InstallSerialPortTimers();
    // The core halts through this hook, so the operator sees why before the program ends.
    SetHaltHandler([](const std::string& message) {
        ErrorMessage(message, false);
        ExitReport();
        // std::_Exit runs neither destructors nor atexit functions, so whatever must happen before
        // the end, such as the report above, has to be called explicitly in this handler.
        std::_Exit(1);
    });
    if (hooks.AtStart) hooks.AtStart();
    return status;
}

void FinishRedodid(const TRedodidHooks& hooks)
{
    // Runs ahead of the thread report, so a thread that the hook ends and waits for is no longer
    // running when the report is made.
    if (hooks.AtEnd) hooks.AtEnd();
    ReportActiveThreads(ThreadManager());
    ThreadManager().CloseProcessWindow();
}

int RunRedodid(int argc, char** argv, const TRedodidHooks& hooks)
{
    // Declared first and therefore destroyed last: the messages of a failed start, the forms and
    // the hooks all run while it exists.
    TApplication app(argc, argv);
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    // The std::min keeps the range valid when no folder is given: argc 1 gives an empty list, argc
    // 4 gives argv[2] and argv[3].
    std::vector<std::string> params(argv + std::min(argc, 2), argv + argc);
    const TStartStatus status = BeginRedodid(folder, app.ExeName(), params, hooks);
    // Tested before StartExitCode, which would give 2 for this status.
    if (status == TStartStatus::AlreadyRunning) return 0;
    if (status != TStartStatus::Ready) return StartExitCode(status);

    // Reset after the start and before the first window is made: a code set in AtStart is dropped,
    // one set while MainForm creates its window is kept.
    exitCode = 0;
    std::unique_ptr<TForm> form;
    if (hooks.MainForm) {
        form = hooks.MainForm();
    } else {
        auto info = CreateUnique<TIniForm>(nullptr);
        info->ShowAcknowledgement(2);
        info->SetProgramName(ProgramName());
        info->SetKeySet(kKeySetFrontOffice);
        info->ShowProgramVersions();
        form = std::move(info);
    }
    app.SetMainForm(form.get());
    app.Run();
    FinishRedodid(hooks);
    // The application lets go of the form before it is freed, so it is not left holding a dangling
    // pointer. AtEnd has already run by then, with the form still alive.
    app.SetMainForm(nullptr);
    form.reset();
    StopScanner();
    return exitCode;
}

void SetRedodidExitCode(int code) { exitCode = code; }

void EndWithServerLost()
{
    DebugLog("Salida del programa pedida mientras se esperaba al servidor de base de datos; lo no confirmado no se ha grabado");
    // std::_Exit may leave stdio buffers unwritten, so all open output streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
