// Priced concepts and the price detail.
#include "frontoffice/helpers/conceptos.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/helpers/tablerecords_p.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

struct NamedConcept {
    int32_t code;
    const char* name;
};

// Searched in sequence by GetNombreConcepto. Codes 1 to 20 do not belong here, as their names come
// from HATIPO.
constexpr NamedConcept kNames[] = {
    {51, "Desayuno"},
    {52, "Almuerzo"},
    {53, "Cena"},
    {54, "Media pensión"},
    {55, "Pensión completa"},
    {56, "Niños con descuento"},
    {57, "Comisión"},
    {58, "Release"},
    {59, " "},
    {60, "Descuento"},
    {61, "Desayuno de paso"},
    {62, "Almuerzo de paso"},
    {63, "Bebidas almuerzo"},
    {64, "Cena de paso"},
    {65, "Bebidas cena"},
    {71, "Nº gratis"},
    {72, "Base gratis"},
    {73, "Min. gratis"},
    {81, "Precio talon"},
    {82, "Precio talon neto"},
    {91, "Niños con descuento 1"},
    {92, "Niños con descuento 2"},
    {93, "Adultos con descuento 3"},
    {94, "Adultos con descuento 4"},
    {95, "Descuento en redodid"},
};

// The order of the codes is the order of the rows on screen and in storage. Room types are listed
// up to 10 in the segments that have them; the 'A' segment has none.
constexpr uint8_t kG[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 51, 52, 53, 54, 55, 57, 58, 60, 71, 72, 73, 91, 92, 93, 94};
constexpr uint8_t kP[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 51, 52, 53, 54, 55, 56, 57, 58, 60};
constexpr uint8_t kA[] = {56, 57, 60, 61, 62, 63, 64, 65, 71, 72, 73};
constexpr uint8_t kT[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 51, 52, 53, 54, 55, 81, 82};

// The range is wider than the segment lists use: codes 11 to 20 are also named from HATIPO.
bool IsRoomType(int32_t code) { return code >= 1 && code <= 20; }

bool FindRoomType(int32_t code, HT_RECORD* out = nullptr)
{
    bool found = false;
    const HT_RECORD r = helpers_p::TableRecord<HT_RECORD>("HATIPO", code, &found);
    if (out) *out = r;
    return found;
}

}  // namespace

std::string GetNombreConcepto(int32_t code)
{
    if (IsRoomType(code)) {
        HT_RECORD r{};
        return FindRoomType(code, &r) ? r.Descripcion.Text() : std::string();
    }
    for (const NamedConcept& c : kNames)
        if (c.code == code) return c.name;
    return {};
}

std::span<const uint8_t> ConceptosSegmento(char segment)
{
    switch (segment) {
    case 'G': return kG;
    case 'P': return kP;
    case 'A': return kA;
    case 'T': return kT;
    default: return {};
    }
}

std::vector<uint8_t> FilasSegmento(char segment)
{
    std::vector<uint8_t> rows;
    // Only room types are looked up; the other concepts do not depend on a table and stay in.
    for (uint8_t code : ConceptosSegmento(segment))
        if (!IsRoomType(code) || FindRoomType(code)) rows.push_back(code);
    return rows;
}

TPriceKind PriceKind(int32_t code, char segment)
{
    // Room types are whole numbers in the voucher segment and money in the others: code 2 gives
    // 'L' for 'T' and 'M' for 'G'. For the remaining codes the segment makes no difference.
    if (IsRoomType(code)) return segment == 'T' ? TPriceKind{'L', "Z9", "LZ9"} : TPriceKind{'M', "08", "M8"};
    switch (code) {
    case 56:
    case 57:
    case 60:
    case 91:
    case 92:
    case 93:
    case 94: return {'L', "ZZ9%", "LZZ9%"};
    case 58:
    case 71:
    case 72:
    case 73: return {'L', "ZZ9", "LZZ9"};
    default: return {'M', "08", "M8"};
    }
}

std::vector<PdEntrada> PriceEntries(std::span<const TPriceRow> rows)
{
    std::vector<PdEntrada> entries;
    for (const TPriceRow& row : rows) {
        for (int season = 1; season <= kPriceSeasons; ++season) {
            const int32_t price = row.Precio[static_cast<size_t>(season - 1)];
            // Prices 5000, 5000, 6000, 0 store only season 1 with 5000 and season 3 with 6000. A
            // later season left out loads as 0, which stands for the price of season 1.
            if (price == 0 || (season > 1 && price == row.Precio[0])) continue;
            entries.push_back(PdEntrada{row.Concepto, static_cast<uint8_t>(season), price});
        }
    }
    return entries;
}

void LoadPriceRows(const PdRecord& detail, std::span<TPriceRow> rows)
{
    for (TPriceRow& row : rows) row.Precio = {};
    // The stored count is limited to the array, so a negative or too large value cannot lead the
    // loop outside it.
    const int count = std::clamp<int>(detail.Entradas, 0, kPriceEntries);
    for (int i = 0; i < count; ++i) {
        const PdEntrada& e = detail.Precios[i];
        // The season becomes an array index below, so a value outside 1 to 4 has to be dropped
        // here.
        if (e.Temporada < 1 || e.Temporada > kPriceSeasons) continue;
        for (TPriceRow& row : rows) {
            if (row.Concepto != e.Concepto) continue;
            row.Precio[static_cast<size_t>(e.Temporada - 1)] = e.Precio;
            // The first row with the concept takes the price; a second row for it would stay at 0.
            break;
        }
    }
}

PdRecord PriceDetailKey(char ownerKind, int16_t number, uint16_t date, char segment)
{
    // Everything not set here is zero, the stamp and the entry count included.
    PdRecord key{};
    key.Estado = ' ';
    key.Tipo = ownerKind;
    key.Numero = number;
    key.Hasta = date;
    key.Segmento = segment;
    return key;
}

bool ReadPriceDetail(const PdRecord& key, PdRecord& detail)
{
    OwnCursor cursor("PDAGFE");
    std::memcpy(cursor->Buffer(), &key, sizeof key);
    // Set before the search, so that a detail not found still leaves the caller with a key that
    // SavePriceDetail accepts.
    detail = key;
    if (!cursor->Find()) return false;
    std::memcpy(&detail, cursor->Buffer(), sizeof detail);
    return true;
}

// Saves against the state the caller loaded. The stored record is looked up again and compared
// with found: both missing leads to an add, both present to an update or a delete, and a mismatch
// returns kChanged without writing.
int SavePriceDetail(PdRecord& loaded, bool found, std::span<const PdEntrada> entries)
{
    if (entries.size() > static_cast<size_t>(kPriceEntries)) return -1;
    // Starting from the loaded record keeps its key and its stamp; only the entries are replaced.
    PdRecord record = loaded;
    record.Entradas = static_cast<int16_t>(entries.size());
    // Clears the old entries, so that a shorter list leaves no remains behind the new count.
    std::memset(record.Precios, 0, sizeof record.Precios);
    std::copy(entries.begin(), entries.end(), record.Precios);

    OwnCursor cursor("PDAGFE");
    std::memcpy(cursor->Buffer(), &loaded, sizeof loaded);
    const bool storedNow = cursor->Find();
    if (!storedNow && !IsNoRecord(cursor->Result)) return cursor->Result;
    if (!found && storedNow) return recordstore::kChanged;  // added elsewhere meanwhile
    if (!found && entries.empty()) return 0;
    if (!found) {
        std::memcpy(cursor->Buffer(), &record, sizeof record);
        if (!cursor->Add()) return cursor->Result;
    } else if (!storedNow) {
        return recordstore::kChanged;  // deleted elsewhere meanwhile
    } else {
        double storedStamp = 0;
        // Copied bytewise because a double inside a raw record buffer need not be aligned.
        std::memcpy(&storedStamp, cursor->Buffer() + offsetof(PdRecord, Sello), sizeof storedStamp);
        const bool changed = storedStamp != loaded.Sello;
        std::memcpy(cursor->Buffer(), &record, sizeof record);  // with the stamp as loaded
        // An empty list deletes only a record whose stamp is still the loaded one. If it changed,
        // control goes on to the update, whose old stamp gets it refused.
        if (entries.empty() && !changed) {
            if (!cursor->Delete()) return cursor->Result;
            // Back to a bare key without a stamp, so the next save with found false can add the
            // detail anew.
            loaded = PriceDetailKey(loaded.Tipo, loaded.Numero, loaded.Hasta, loaded.Segmento);
            return 0;
        }
        // A changed detail: the update is refused with 9017, reported, and nothing is written.
        if (!cursor->Update()) return cursor->Result;
    }
    // Brings the new stamp back; a second save from the same screen would otherwise look like a
    // change made elsewhere.
    std::memcpy(&loaded, cursor->Buffer(), sizeof loaded);
    return 0;
}
