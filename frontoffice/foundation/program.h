// Program identity: the data folder the program works in, its name (settings section and
// run-once name), its own file, and the test that it runs only once per data folder.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kProgramaYaActivo = "Programa ya activo en este ordenador";

// The folder of VANDORE.INI, the embedded database and the run-once lock; the current folder
// until the program sets it at start.
void SetDataFolder(const std::filesystem::path& folder);
std::filesystem::path DataFolder();

// The name from a program file and its start parameters: the file name without folder and
// extension, replaced by the last parameter that does not begin with "/"; at most 15 characters.
std::string ProgramNameFrom(const std::filesystem::path& exeFile, const std::vector<std::string>& params);

// Fixes ExePath and ProgramName for the run; params are the ones that name the instance.
void SetProgramIdentity(const std::filesystem::path& exeFile, const std::vector<std::string>& params);
// Full path and file name of the running program.
std::string ExePath();
std::string ProgramName();

// Results of RunOnce.
inline constexpr int kRunOnceAlone = 0;           // the lock is ours until the program ends
inline constexpr int kRunOnceActive = 1;          // a program of that name runs on the data folder
inline constexpr int kRunOnceFolderReadOnly = 2;  // the lock file cannot be made: folder not writable
inline constexpr int kRunOnceLockUnusable = 3;    // the lock file is there but cannot be opened

// Takes the run-once lock of a program of that name on the data folder (one result above).
int RunOnce(std::string_view name);
// The Spanish message for a RunOnce result other than kRunOnceAlone.
std::string RunOnceText(int result, std::string_view name);
