// Start of resweb: profiles, settings, look, picture defaults, sockets and the moved keys,
// then the request form until it is closed.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The start before any window: the data folder (where VANDORE.INI and habtipo.txt lie), the
// program identity (Params name the instance, as for ProgramName), resweb's profiles, the exit
// report, the settings file, the look, the picture defaults, the socket library and
// MigrateTpvKeys. Non-zero when the settings file exists but cannot be read; the program then
// goes on with the defaults.
int PrepareResWeb(const std::filesystem::path& dataFolder, const std::filesystem::path& exeFile,
                  const std::vector<std::string>& params);

// The whole program, started in its data folder; the parameters name the instance. Returns the
// exit code.
int RunResWeb(int argc, char** argv);
