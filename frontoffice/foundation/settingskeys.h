// The workstation's settings: VANDORE.INI in the data folder, section ProgramName, and the
// front office's numbered key table 0-70. Texts are UTF-8.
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

constexpr int kIniKeyCount = 71;
constexpr int kKeySetFrontOffice = 1;

// Name of key n; empty for a reserved number or one outside 0-70.
std::string_view IniKeyName(int key);
// The key table of a program kind (1 = front office); empty for kinds without one here.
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
