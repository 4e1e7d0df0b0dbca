// DebugLog, DebugMode and the place of the debug files.
#include "frontoffice/foundation/debuglog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/programprofile.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "libraries/settings/codepage.h"

namespace {

std::atomic<bool> debugSwitchedOn{false};
std::mutex logMutex;  // constant-initialised: usable from exit handlers

// "DD-MM-AA hh:mm:ss" of the computer's local time.
std::string Now()
{
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return text;
}

// The program file is SERVER.EXE (or SERVER, as programs are named here), in any case.
bool IsServerProgram()
{
    const std::string name = UpperCaseAscii(std::filesystem::path(ExePath()).filename().string());
    return name == "SERVER.EXE" || name == "SERVER";
}

}  // namespace

bool DebugMode() { return debugSwitchedOn || !GetIniEntry(IniKeyNumber("debug")).empty(); }

void SetDebugMode() { debugSwitchedOn = true; }

std::filesystem::path DebugFile(std::string_view fileName)
{
    std::string prefix;
    if (!(ProgramProfile().ServerLogsInData && IsServerProgram())) prefix = GetIniEntry(IniKeyNumber("localdata"));
    if (prefix.empty()) prefix = GetIniEntry(IniKeyNumber("data"));
    if (prefix.empty()) return DataFolder() / std::string(fileName);
    return DataFolder() / (prefix + std::string(fileName));
}

namespace {

// Typographic characters code page 850 lacks, written as the plain ones a reader of the file
// expects instead of the conversion's '?'.
std::string SinTipografia(std::string_view text)
{
    static constexpr std::pair<std::string_view, std::string_view> kCambios[] = {
        {"\u2026", "..."}, {"\u2013", "-"}, {"\u2014", "-"}, {"\u201C", "\""},
        {"\u201D", "\""},  {"\u2018", "'"}, {"\u2019", "'"}};
    std::string out(text);
    for (const auto& [de, a] : kCambios)
        for (std::size_t at = out.find(de); at != std::string::npos; at = out.find(de, at + a.size()))
            out.replace(at, de.size(), a);
    return out;
}

}  // namespace

void DebugLog(std::string_view text)
{
    const std::string line = Utf8ToCp850(Now() + " " + SinTipografia(text)) + "\r\n";
    const std::filesystem::path file = DebugFile("DEBUG.FIL");
    std::lock_guard lock(logMutex);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

bool RunLoggingExceptions(std::string_view what, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        DebugLog(std::string(what) + ": " + e.what());
    } catch (...) {
        DebugLog(std::string(what) + ": excepción desconocida");
    }
    return false;
}
