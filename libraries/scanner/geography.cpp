// Geography lookups over the country, province and community tables.
#include "libraries/scanner/geography.h"

#include <algorithm>
#include <vector>

#include "libraries/scanner/geography_p.h"

namespace {

// Turns names, ISO codes and postal codes into table numbers, and numbers back into texts. A
// number is the row's index plus one, which leaves 0 free to mean no match. A name lookup builds a
// key list from its table on first use, folds the asked text the same way as the keys, and lets
// BestMatch compare them; ISO codes are folded too but compared straight with the country table.
// The way back is a range check and an array read. The key lists and the home country are set once
// and then only read.
constexpr int32_t kProvinceCount = 50;
// A table with too few rows still compiles and ends in null names, which BuildKeys cannot read, so
// the count and the rows have to change together.
constexpr int32_t kCommunityCount = 18;

struct NamedEntry {
    const char* Name;
    const char* Aliases;  // '|' between them
};

// Official order of the statistics office; Ceuta and Melilla share the last number.
constexpr NamedEntry kCommunities[kCommunityCount] = {
    {"Andalucía", ""},
    {"Aragón", ""},
    {"Principado de Asturias", "Asturias"},
    {"Illes Balears", "Islas Baleares|Baleares"},
    {"Canarias", "Islas Canarias"},
    {"Cantabria", ""},
    {"Castilla y León", ""},
    {"Castilla-La Mancha", ""},
    {"Cataluña", "Catalunya"},
    {"Comunitat Valenciana", "Comunidad Valenciana"},
    {"Extremadura", ""},
    {"Galicia", ""},
    {"Comunidad de Madrid", "Madrid"},
    {"Región de Murcia", "Murcia"},
    {"Comunidad Foral de Navarra", "Navarra"},
    {"País Vasco", "Euskadi"},
    {"La Rioja", "Rioja"},
    {"Ceuta y Melilla", "Ceuta|Melilla"},
};

struct ProvinceEntry {
    const char* Name;  // a '/' separates the two official forms; each is accepted alone
    const char* Aliases;
    // Row in kCommunities, counted from 1: the 16 of Araba/Álava is País Vasco. Reordering the
    // communities means renumbering this column.
    int32_t Community;
};

// Index + 1 is the province's statistical code and the first two digits of its postal codes.
constexpr ProvinceEntry kProvinces[kProvinceCount] = {
    {"Araba/Álava", "", 16},
    {"Albacete", "", 8},
    {"Alicante/Alacant", "", 10},
    {"Almería", "", 1},
    {"Ávila", "", 7},
    {"Badajoz", "", 11},
    {"Illes Balears", "Islas Baleares|Baleares", 4},
    {"Barcelona", "", 9},
    {"Burgos", "", 7},
    {"Cáceres", "", 11},
    {"Cádiz", "", 1},
    {"Castellón/Castelló", "Castellón de la Plana", 10},
    {"Ciudad Real", "", 8},
    {"Córdoba", "", 1},
    {"A Coruña", "La Coruña|Coruña", 12},
    {"Cuenca", "", 8},
    {"Girona", "Gerona", 9},
    {"Granada", "", 1},
    {"Guadalajara", "", 8},
    {"Gipuzkoa", "Guipúzcoa", 16},
    {"Huelva", "", 1},
    {"Huesca", "", 2},
    {"Jaén", "", 1},
    {"León", "", 7},
    {"Lleida", "Lérida", 9},
    {"La Rioja", "Rioja|Logroño", 17},
    {"Lugo", "", 12},
    {"Madrid", "", 13},
    {"Málaga", "", 1},
    {"Murcia", "", 14},
    {"Navarra", "Nafarroa", 15},
    {"Ourense", "Orense", 12},
    {"Asturias", "Oviedo", 3},
    {"Palencia", "", 7},
    {"Las Palmas", "Palmas|Gran Canaria", 5},
    {"Pontevedra", "", 12},
    {"Salamanca", "", 7},
    {"Santa Cruz de Tenerife", "Tenerife", 5},
    {"Cantabria", "Santander", 6},
    {"Segovia", "", 7},
    {"Sevilla", "", 1},
    {"Soria", "", 7},
    {"Tarragona", "", 9},
    {"Teruel", "", 2},
    {"Toledo", "", 8},
    {"Valencia/València", "", 10},
    {"Valladolid", "", 7},
    {"Bizkaia", "Vizcaya", 16},
    {"Zamora", "", 7},
    {"Zaragoza", "", 2},
};

// Unicode U+00C0..U+00FF as plain letters; ' ' for the two signs in that range.
constexpr char kLatin1Letters[] = "AAAAAAACEEEEIIIIDNOOOOO OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO OUUUUYTY";
// FoldChar indexes with cp - 0xC0, from 0 to 0x3F, so exactly 64 letters are needed; the extra one
// is the terminator.
static_assert(sizeof kLatin1Letters == 0x40 + 1);

// Decodes one UTF-8 character at text[i], advancing i; malformed bytes count as 0xFFFD.
char32_t NextCodePoint(std::string_view text, size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    // The lead byte tells how many continuation bytes follow; -1 marks a continuation byte
    // standing where a character should start.
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    // Keeps the value bits of the lead byte. For ñ, bytes C3 B1, the mask 0x1F leaves 3, and the
    // loop makes 3 << 6 | 0x31 = 0xF1.
    char32_t cp = lead & (0x3F >> more);
    for (; more > 0; --more) {
        // The byte that breaks the sequence stays unread, so the next call starts on it and a
        // plain letter there is not lost.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

// Gives A-Z, 0-9 or a blank, where the blank means a break between words. Characters above U+00FF,
// including the 0xFFFD of malformed input, become blanks too.
char FoldChar(char32_t cp)
{
    if (cp >= 'a' && cp <= 'z') return static_cast<char>(cp - 'a' + 'A');
    if ((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')) return static_cast<char>(cp);
    if (cp >= 0xC0 && cp <= 0xFF) return kLatin1Letters[cp - 0xC0];
    return ' ';
}

// One comparison key per accepted name of an entry.
struct Key {
    std::string Folded;
    int32_t Number;
};

// Splits names at the separator and adds one key for each piece that still holds a letter or digit
// after folding; an empty list adds nothing.
void AddKeys(std::vector<Key>& keys, std::string_view names, int32_t number, char separator)
{
    while (!names.empty()) {
        // The last piece has no separator and find gives npos, so the end is cut to the length;
        // the limit in remove_prefix likewise stops it from stepping past the end.
        const size_t end = std::min(names.find(separator), names.size());
        if (std::string folded = FoldName(names.substr(0, end)); !folded.empty()) keys.push_back({std::move(folded), number});
        names.remove_prefix(std::min(end + 1, names.size()));
    }
}

// Exact keys are tried over the whole list before prefixes, so a full name that also begins
// another entry's name finds its own entry. If two entries share a key, the earlier row wins.
int32_t BestMatch(const std::vector<Key>& keys, std::string_view text)
{
    const std::string wanted = FoldName(text);
    // An empty text would count as the beginning of every key.
    if (wanted.empty()) return 0;
    for (const Key& k : keys)
        if (k.Folded == wanted) return k.Number;
    int32_t found = 0;
    for (const Key& k : keys) {
        if (k.Folded.compare(0, wanted.size(), wanted) != 0) continue;
        // Several hits are fine while they belong to one entry: among the provinces "cast" meets
        // only Castellón keys and gives 12, while "al" meets Álava and then Albacete and gives 0.
        if (found != 0 && found != k.Number) return 0;
        found = k.Number;
    }
    return found;
}

template <typename Entry> std::vector<Key> BuildKeys(const Entry* entries, int32_t count)
{
    std::vector<Key> keys;
    for (int32_t i = 0; i < count; ++i) {
        // A C string holds no '\0' before its end, so this adds the whole name as one key, "ARABA
        // ALAVA", before the next line adds "ARABA" and "ALAVA". A name without '/' is added twice
        // under the same number, which BestMatch tolerates.
        AddKeys(keys, entries[i].Name, i + 1, '\0');
        AddKeys(keys, entries[i].Name, i + 1, '/');  // each form of a two-form name alone
        AddKeys(keys, entries[i].Aliases, i + 1, '|');
    }
    return keys;
}

bool InRange(int32_t n, int32_t count) { return n >= 1 && n <= count; }

// Folding lets lower case and surrounding blanks through, so " esp" is compared as "ESP"; the
// codes in the table must be in upper case to match.
int32_t FindCode(std::string_view code, size_t width, bool alpha3)
{
    const std::string wanted = FoldName(code);
    if (wanted.size() != width) return 0;
    for (int32_t i = 0; i < kCountryCount; ++i)
        if (wanted == (alpha3 ? kCountries[i].Iso3 : kCountries[i].Iso2)) return i + 1;
    return 0;
}

}  // namespace

std::string FoldName(std::string_view utf8)
{
    std::string out;
    bool gap = false;
    for (size_t i = 0; i < utf8.size();) {
        const char c = FoldChar(NextCodePoint(utf8, i));
        if (c == ' ') {
            // The blank is held back until another letter or digit arrives, so trailing ones
            // vanish and a run of signs gives just one. Before the first letter nothing is noted,
            // so there is no leading blank.
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

int32_t CountryCount() { return kCountryCount; }

std::string CountryName(int32_t country) { return InRange(country, kCountryCount) ? kCountries[country - 1].Name : ""; }

int32_t CountryNumber(std::string_view name)
{
    // Built on the first call; the language makes this initialisation thread-safe.
    static const std::vector<Key> keys = BuildKeys(kCountries, kCountryCount);
    return BestMatch(keys, name);
}

int32_t CountryNumberIso(std::string_view alpha3) { return FindCode(alpha3, 3, true); }
int32_t CountryNumberIso2(std::string_view alpha2) { return FindCode(alpha2, 2, false); }

std::string CountryIso3(int32_t country) { return InRange(country, kCountryCount) ? kCountries[country - 1].Iso3 : ""; }

std::string CountryIso2(int32_t country) { return InRange(country, kCountryCount) ? kCountries[country - 1].Iso2 : ""; }

int32_t HomeCountryNumber()
{
    // Looked up by name, so the number follows the table if rows move. The result is kept for the
    // rest of the run, even a 0.
    static const int32_t home = CountryNumber("ESPAÑA");
    return home;
}

int32_t CommunityCount() { return kCommunityCount; }

std::string CommunityName(int32_t community)
{
    return InRange(community, kCommunityCount) ? kCommunities[community - 1].Name : "";
}

int32_t CommunityNumber(std::string_view name)
{
    static const std::vector<Key> keys = BuildKeys(kCommunities, kCommunityCount);
    return BestMatch(keys, name);
}

int32_t ProvinceCount() { return kProvinceCount; }

// A two-form name comes back whole, as "Araba/Álava", and ProvinceNumber finds the same row from
// it.
std::string ProvinceName(int32_t province) { return InRange(province, kProvinceCount) ? kProvinces[province - 1].Name : ""; }

int32_t ProvinceNumber(std::string_view name)
{
    static const std::vector<Key> keys = BuildKeys(kProvinces, kProvinceCount);
    return BestMatch(keys, name);
}

int32_t ProvinceCommunityNumber(int32_t province)
{
    return InRange(province, kProvinceCount) ? kProvinces[province - 1].Community : 0;
}

int32_t PostalCodeProvince(std::string_view postalCode)
{
    while (!postalCode.empty() && postalCode.front() == ' ') postalCode.remove_prefix(1);
    while (!postalCode.empty() && postalCode.back() == ' ') postalCode.remove_suffix(1);
    // The length is tested before the digits, so the two characters read below exist.
    if (postalCode.size() != 5 || !std::all_of(postalCode.begin(), postalCode.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // "28013" gives 2 * 10 + 8 = 28, Madrid. The prefixes 00 and 51 to 99 have no row and give 0.
    const int32_t province = (postalCode[0] - '0') * 10 + (postalCode[1] - '0');
    return InRange(province, kProvinceCount) ? province : 0;
}

int32_t IneGroupCount() { return kIneGroupCount; }

std::string IneGroupName(int32_t group) { return InRange(group, kIneGroupCount) ? kIneGroupNames[group - 1] : ""; }

int32_t IneGroupOfCountry(int32_t country) { return InRange(country, kCountryCount) ? kCountries[country - 1].IneGroup : 0; }
