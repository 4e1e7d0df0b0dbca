// Start of the front office: the data folder (created when missing, reported when it cannot be
// made or written) with its settings file
// VANDORE.INI (written with the defaults on first run), a single copy per data folder, the
// database through the caller's hook, then the first window.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

struct TRedodidHooks {
    // Opens (on first run creates) the database of the data folder; 0 on success. The database
    // client shows its own messages. Unset: the program runs without a database.
    std::function<int(const std::filesystem::path& dataFolder)> OpenDatabase;
    // The scanner kit started once the database is open; empty: libscankit.so next to the program.
    std::string ScanKitLibrary;
    // Run once the start succeeded, before the first window: loads the program's resources.
    std::function<void()> AtStart;
    // Run once the message loop has ended, while the application object still exists: frees what
    // AtStart made that uses its windows or timers.
    std::function<void()> AtEnd;
    // Creates the program's first window, which RunRedodid frees after its message loop; unset:
    // the program-information form.
    std::function<std::unique_ptr<TForm>()> MainForm;
};

enum class TStartStatus {
    Ready,
    AlreadyRunning,
    NoDataFolder,       // missing and cannot be made, or not a folder
    FolderNotWritable,  // the run-once lock file cannot be made in it
    LockFileUnusable,   // the run-once lock file is there but cannot be opened
    SettingsUnreadable,
    DatabaseFailed
};

// The program's exit code for a start that ends there: 0 for Ready, a code of its own for each
// other status (2 already running, 3 no data folder, 4 folder not writable, 5 lock file, 6
// settings, 7 database).
int StartExitCode(TStartStatus status);

// Program start up to the first window, without touching windows: data folder, program identity
// (Params name the instance, as for ProgramName), run-once lock, settings file and defaults, look
// settings, database, document scanner (IsScannerReady).
TStartStatus PrepareRedodid(const std::filesystem::path& dataFolder, const std::filesystem::path& exeFile,
                            const std::vector<std::string>& params, const TRedodidHooks& hooks);

// RunRedodid's start, shared with the end-to-end test: PrepareRedodid, the message of a start
// that cannot go on, then, once ready, the exit report, the serial ports' timers, the halt handler
// and the hooks' AtStart. The start's status.
TStartStatus BeginRedodid(const std::filesystem::path& dataFolder, const std::filesystem::path& exeFile,
                          const std::vector<std::string>& params, const TRedodidHooks& hooks);
// RunRedodid's end once its message loop has ended: the hooks' AtEnd, the threads still running
// reported, the thread window closed.
void FinishRedodid(const TRedodidHooks& hooks);

// The whole program: argv[1] is the data folder (the current folder when absent), later
// parameters name the instance; the scanner is released at the end. Returns the exit code: a
// second copy ends with 0 after its message (nothing went wrong), another failed start with its
// StartExitCode, a run with what the first window set through SetRedodidExitCode (0 unless set).
int RunRedodid(int argc, char** argv, const TRedodidHooks& hooks);

// The code RunRedodid returns once its message loop has ended (main thread).
void SetRedodidExitCode(int code);
// The operator leaves the program while the main thread waits for a lost database server (the
// wait notice's "Salir"): one debug-log line, then the program ends at once with the code
// RunRedodid would return. Nothing waits for the server: a write group left open is rolled back
// by the server with the lost connection, so nothing of it is stored.
[[noreturn]] void EndWithServerLost();
