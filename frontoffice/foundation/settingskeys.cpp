// The front office's settings key table and the wrappers over the settings library.
#include "frontoffice/foundation/settingskeys.h"

#include <array>
#include <charconv>

#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/programprofile.h"
#include "libraries/settings/codepage.h"
#include "libraries/settings/qxini.h"

namespace {

// Maps key numbers to the names stored in the settings file and reads, writes and deletes entries
// through the settings library. The program profile selects the key table; numbered access looks
// the name up there and then uses the ProgramName section. Changes stay in memory until the file
// is written, so OpenSettingsFile comes first and WriteSettingsFile last. MigrateTpvKeys writes
// the file itself.
constexpr std::size_t kMaxEntryChars = 255;

// Alphabetical by name; numbers without a known name stay empty (reserved).
constexpr std::array<std::string_view, kIniKeyCount> kFrontOfficeKeys = [] {
    // Value initialisation leaves each number that is not assigned below as an empty name, which
    // the lookups treat as no key.
    std::array<std::string_view, kIniKeyCount> k{};
    k[inikey::altfact] = "altfact";
    k[inikey::backgroundcolor] = "backgroundcolor";
    k[inikey::centralita] = "centralita";
    k[inikey::centralitafile] = "centralitafile";
    k[inikey::conecta] = "conecta";
    k[inikey::data] = "data";
    k[inikey::dataphonefile] = "dataphonefile";
    k[inikey::dataphoneprog] = "dataphoneprog";
    k[inikey::debug] = "debug";
    k[inikey::duplexscan] = "duplexscan";
    k[inikey::emaildirectory] = "emaildirectory";
    k[inikey::etiquetadef] = "etiquetadef";
    k[inikey::factelectronica] = "factelectronica";
    k[inikey::factprinter] = "factprinter";
    k[inikey::faxprinter] = "faxprinter";
    k[inikey::fontname] = "fontname";
    k[inikey::fontsize] = "fontsize";
    k[inikey::gapwidth] = "gapwidth";
    k[inikey::image] = "image";
    k[inikey::lectordocumentos] = "lectordocumentos";
    k[inikey::lectortarjeta] = "lectortarjeta";
    k[inikey::listprinter] = "listprinter";
    k[inikey::localdata] = "localdata";
    k[inikey::minimize] = "minimize";
    k[inikey::multiplesdocumentos] = "multiplesdocumentos";
    k[inikey::name] = "name";
    k[inikey::nodatechange] = "nodatechange";
    k[inikey::pasarelainternet] = "pasarelainternet";
    k[inikey::pdfprinter] = "pdfprinter";
    k[inikey::policiadirectory] = "policiadirectory";
    k[inikey::printfiledirectory] = "printfiledirectory";
    k[inikey::printfiledrive] = "printfiledrive";
    k[inikey::printfilefilter] = "printfilefilter";
    k[inikey::printfilename] = "printfilename";
    k[inikey::restprinter] = "restprinter";
    k[inikey::server] = "server";
    k[inikey::serverport] = "serverport";
    k[inikey::solohabenplanning] = "solohabenplanning";
    k[inikey::textcolor] = "textcolor";
    k[inikey::tpvdetfilename] = "tpvdetfilename";
    k[inikey::tpvfilename] = "tpvfilename";
    k[inikey::tpvinterval] = "tpvinterval";
    k[inikey::tpvrackfile] = "tpvrackfile";
    return k;
}();

// resweb's table: 59 names sorted by name; only the numbers it uses are known.
constexpr std::array<std::string_view, kResWebKeyCount> kResWebKeys = [] {
    // The same name can have another number here: localdata is 36 in this table and 41 in the
    // front office's, so a number is valid only with its own key set.
    std::array<std::string_view, kResWebKeyCount> k{};
    k[reswebkey::data] = "data";
    k[reswebkey::localdata] = "localdata";
    k[reswebkey::tpvfilename] = "tpvfilename";
    k[reswebkey::tpvinterval] = "tpvinterval";
    return k;
}();

// Checks at compile time that names rise with their numbers, skipping the empty slots. An equal
// name fails as well, so no name can stand under two numbers.
template <std::size_t N> constexpr bool SortedWithGaps(std::array<std::string_view, N> keys)
{
    std::string_view last;
    for (std::string_view k : keys) {
        if (k.empty()) continue;
        if (k <= last) return false;
        last = k;
    }
    return true;
}
// A key entered under a number that breaks the order stops the build: "data" at 13, for example,
// would come before "conecta" at 14.
static_assert(SortedWithGaps(kFrontOfficeKeys), "key numbers follow the names' alphabetical order");
static_assert(SortedWithGaps(kResWebKeys), "key numbers follow the names' alphabetical order");

// Old names and the key each one moves to.
struct MovedKey {
    std::string_view OldName;
    int NewKey;
};
constexpr MovedKey kMovedTpvKeys[] = {{"vectronfilename", reswebkey::tpvfilename}, {"vectroninterval", reswebkey::tpvinterval}};

// Asked anew on each lookup, so the numbers follow the key set that the profile holds at that
// moment.
std::span<const std::string_view> ActiveKeys() { return SettingsKeySet(ProgramProfile().KeySet); }

}  // namespace

std::string_view IniKeyName(int key)
{
    const auto keys = ActiveKeys();
    // Reserved and out-of-range numbers, negative ones included, both give an empty name, so
    // callers need only one test.
    return key >= 0 && static_cast<std::size_t>(key) < keys.size() ? keys[static_cast<std::size_t>(key)] : std::string_view();
}

int IniKeyNumber(std::string_view name)
{
    const auto keys = ActiveKeys();
    // An empty name is refused, since it would otherwise match the first reserved slot and return
    // its number.
    for (std::size_t n = 0; n < keys.size() && !name.empty(); ++n)
        if (keys[n] == name) return static_cast<int>(n);
    return -1;
}

std::span<const std::string_view> SettingsKeySet(int programKind)
{
    if (programKind == kKeySetFrontOffice) return kFrontOfficeKeys;
    if (programKind == kKeySetResWeb) return kResWebKeys;
    return {};
}

// The name must stay equal to kSettingsFile in redodidstart.cpp, which looks for this file to
// recognise a first run.
int OpenSettingsFile() { return QxIniOpenFile(DataFolder() / "VANDORE.INI"); }

std::string IniGetNameEntry(std::string_view section, std::string_view key)
{
    std::string text;
    // Any non-zero result gives an empty text, so a caller cannot tell a missing entry from
    // another failure.
    return QxIniGetNameEntry(section, key, text) == 0 ? text : std::string();
}

int IniSetNameEntry(std::string_view section, std::string_view key, std::string_view value)
{
    return QxIniSetNameEntry(section, key, value);
}

int IniDeleteNameEntry(std::string_view section, std::string_view key) { return QxIniDeleteNameEntry(section, key); }

int IniWriteFile() { return QxIniWriteFile(); }

std::string GetIniEntry(int key)
{
    const std::string_view name = IniKeyName(key);
    if (name.empty()) return {};
    // The length limit applies to reads by number; GetSetting returns the value uncut.
    return std::string(Utf8Prefix(IniGetNameEntry(ProgramName(), name), kMaxEntryChars));
}

int32_t GetIniInt(int key)
{
    const std::string text = GetIniEntry(key);
    int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus but no plus, so a leading plus is skipped: "+5" gives 5. In "+-5"
    // it is kept, which makes the conversion fail and give 0.
    if (last - first > 1 && *first == '+' && first[1] != '-') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be a number in range: "12a" stops before the end and "3000000000"
    // overflows 32 bits, so both give 0.
    return ec == std::errc() && end == last ? value : 0;
}

int SetIniEntry(int key, std::string_view text)
{
    const std::string_view name = IniKeyName(key);
    // 2 is returned without touching the settings when the number has no name in the active table.
    return name.empty() ? 2 : IniSetNameEntry(ProgramName(), name, text);
}

int SetIniInt(int key, int32_t value) { return SetIniEntry(key, std::to_string(value)); }

int DeleteIniEntry(int key)
{
    const std::string_view name = IniKeyName(key);
    return name.empty() ? 2 : IniDeleteNameEntry(ProgramName(), name);
}

int WriteSettingsFile() { return IniWriteFile(); }

std::string GetSetting(std::string_view name) { return IniGetNameEntry(ProgramName(), name); }

int MigrateTpvKeys()
{
    // The new names come from resweb's table, so the move is the same under either profile.
    // The new entry is written before the old one goes, so a refused write loses no value.
    int result = 0;
    for (const MovedKey& moved : kMovedTpvKeys) {
        const std::string value = IniGetNameEntry(ProgramName(), moved.OldName);
        // A key that was already moved is absent and skipped, so running this again does nothing
        // and returns 0.
        if (value.empty()) continue;
        const std::string_view newName = kResWebKeys[static_cast<std::size_t>(moved.NewKey)];
        int rc = IniSetNameEntry(ProgramName(), newName, value);
        if (rc == 0) rc = IniDeleteNameEntry(ProgramName(), moved.OldName);
        // Written after each key, so the first move is already on disk if the second one fails.
        if (rc == 0) rc = IniWriteFile();
        // Keeps the first failure but goes on with the next key, as the two moves do not depend on
        // each other.
        if (rc != 0 && result == 0) result = rc;
    }
    return result;
}
