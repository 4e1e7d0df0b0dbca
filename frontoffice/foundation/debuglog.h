// The debug log DEBUG.FIL and the debug mode of the workstation.
#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

// True when settings key `debug` is not empty or SetDebugMode was called in this run.
bool DebugMode();
// Debug mode on until the program ends.
void SetDebugMode();

// Appends "DD-MM-AA hh:mm:ss text" and CR LF to DEBUG.FIL (code page 850), creating the file;
// written whatever the debug mode; a failure to write is not reported.
void DebugLog(std::string_view text);

// Runs `work` and catches whatever it throws: its text goes to the debug log as "<what>: <text>",
// never to the operator (the caller says in Spanish what failed). False when it threw.
[[nodiscard]] bool RunLoggingExceptions(std::string_view what, const std::function<void()>& work);

// A file of the debug folder: the value of `localdata`, else of `data`, used as a prefix exactly
// as stored (folder keys end with their separator), else the data folder. A relative prefix
// counts from the data folder. Under resweb's profile a program file SERVER.EXE takes `data`.
std::filesystem::path DebugFile(std::string_view fileName);
