// The workstation's settings: VANDORE.INI in the data folder, section ProgramName, and the
// numbered key tables of the programs (front office 0-70, resweb 0-58). Texts are UTF-8.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Numbers of the front office's settings keys (names as stored in the file).
namespace inikey {
constexpr int altfact = 0;
constexpr int backgroundcolor = 1;
constexpr int centralita = 12;
constexpr int centralitafile = 13;
constexpr int conecta = 14;
constexpr int data = 15;
constexpr int dataphonefile = 16;
constexpr int dataphoneprog = 17;
constexpr int debug = 19;
constexpr int duplexscan = 21;
constexpr int emaildirectory = 22;
constexpr int etiquetadef = 23;
constexpr int factelectronica = 25;
constexpr int factprinter = 26;
constexpr int faxprinter = 28;
constexpr int fontname = 29;
constexpr int fontsize = 30;
constexpr int gapwidth = 31;
constexpr int image = 32;
constexpr int lectordocumentos = 38;  // folder the document scanner reads
constexpr int lectortarjeta = 39;
constexpr int listprinter = 40;
constexpr int localdata = 41;
constexpr int minimize = 42;
constexpr int multiplesdocumentos = 44;
constexpr int name = 45;
constexpr int nodatechange = 46;
constexpr int pasarelainternet = 48;
constexpr int pdfprinter = 49;
constexpr int policiadirectory = 50;
constexpr int printfiledirectory = 51;
constexpr int printfiledrive = 52;
constexpr int printfilefilter = 53;
constexpr int printfilename = 54;
constexpr int restprinter = 57;
constexpr int server = 58;
constexpr int serverport = 59;
constexpr int solohabenplanning = 61;
constexpr int textcolor = 62;
constexpr int tpvdetfilename = 66;
constexpr int tpvfilename = 67;
constexpr int tpvinterval = 68;
constexpr int tpvrackfile = 69;
}  // namespace inikey

// Numbers of resweb's settings keys; its table numbers the same names differently.
namespace reswebkey {
constexpr int data = 15;
constexpr int localdata = 36;
constexpr int tpvfilename = 56;
constexpr int tpvinterval = 57;
}  // namespace reswebkey

constexpr int kIniKeyCount = 71;
constexpr int kResWebKeyCount = 59;
constexpr int kKeySetFrontOffice = 1;
constexpr int kKeySetResWeb = 2;

// Name of key n in the key table of the program profile; empty for a reserved number or one
// outside the table.
std::string_view IniKeyName(int key);
// Number of a key name in that table; -1 when it has none.
int IniKeyNumber(std::string_view name);
// The key table of a program kind (1 = front office, 2 = resweb); empty for kinds without one here.
std::span<const std::string_view> SettingsKeySet(int programKind);

// Loads DataFolder()/VANDORE.INI; a missing file gives empty settings. Non-zero when the file
// exists but cannot be read (it is then never overwritten).
int OpenSettingsFile();

// Wrappers of the settings library: the value (the entry's name when stored empty), or an
// empty text when the entry is missing; the others give the library's result.
std::string IniGetNameEntry(std::string_view section, std::string_view key);
int IniSetNameEntry(std::string_view section, std::string_view key, std::string_view value);
int IniDeleteNameEntry(std::string_view section, std::string_view key);
int IniWriteFile();

// Numbered keys in the ProgramName section. A key stored with an empty value reads back as its
// own name, so a non-empty read means present. At most 255 characters.
std::string GetIniEntry(int key);
// The value as a signed 32-bit decimal; 0 when absent, empty or not such a number.
int32_t GetIniInt(int key);
// In memory until WriteSettingsFile; an empty text keeps the key present. Non-zero for a
// reserved key number.
int SetIniEntry(int key, std::string_view text);
int SetIniInt(int key, int32_t value);
int DeleteIniEntry(int key);
int WriteSettingsFile();

// A named key of the ProgramName section ("image", "minfactc" …); empty when absent.
std::string GetSetting(std::string_view name);

// Moves the old keys vectronfilename and vectroninterval of the ProgramName section to
// tpvfilename and tpvinterval: each one present is deleted, its value written under the new
// name and the settings file written. 0, or the first failing result.
int MigrateTpvKeys();
