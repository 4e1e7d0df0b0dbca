// QxIni exports over one IniFile shared by every thread of the process.
#include "libraries/settings/qxini.h"

#include <mutex>

#include "libraries/settings/inifile.h"

namespace {

// Each QxIni export locks `mutex` before it touches the other fields. The lock covers one call, so
// a get followed by a set is two steps and another thread may change the entry in between.
struct Settings {
    std::mutex mutex;
    IniFile ini;
    std::filesystem::path file;
    bool writable = false;
};

Settings& Shared()
{
    // Built on the first call; C++ makes that initialisation happen once even when several threads
    // arrive together.
    static Settings s;
    return s;
}

}  // namespace

int QxIniOpenFile(const std::filesystem::path& file)
{
    Settings& s = Shared();
    std::lock_guard lock(s.mutex);
    s.file = file;
    s.writable = s.ini.Read(file);
    return s.writable ? 0 : 1;
}

int QxIniGetNameEntry(std::string_view section, std::string_view entry, std::string& text)
{
    Settings& s = Shared();
    std::lock_guard lock(s.mutex);
    std::optional<std::string> value = s.ini.Get(section, entry);
    if (!value) {
        text.clear();
        return 1;
    }
    text = value->empty() ? IniFile::NormalName(entry) : std::move(*value);
    return 0;
}

int QxIniSetNameEntry(std::string_view section, std::string_view entry, std::string_view value)
{
    Settings& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.ini.Set(section, entry, value) ? 0 : 2;
}

int QxIniDeleteNameEntry(std::string_view section, std::string_view entry)
{
    Settings& s = Shared();
    std::lock_guard lock(s.mutex);
    // A missing entry is not reported: the result is 0 either way.
    s.ini.Delete(section, entry);
    return 0;
}

int QxIniWriteFile()
{
    Settings& s = Shared();
    std::lock_guard lock(s.mutex);
    // Until an open has succeeded `writable` is false, so this gives 1 without calling Write.
    return s.writable && !s.file.empty() && s.ini.Write(s.file) ? 0 : 1;
}

std::vector<std::string> QxIniEntryNames(std::string_view section)
{
    Settings& s = Shared();
    std::lock_guard lock(s.mutex);
    // The names leave as a vector of their own, usable after the lock is released.
    return s.ini.Names(section);
}
