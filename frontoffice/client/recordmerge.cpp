// MergeEdits, StoreEdits.
#include "frontoffice/client/recordmerge.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/synctable.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

// Carries a user's edits onto a record that may have changed since it was read, by comparing three
// versions field by field: as read, as edited and as stored now. MergeEdits decides whether the
// edits fit and applies them; StoreEdits runs it against the table's buffer and repeats it when
// the update reports a later record. Comparison and writing both go through a field's bit mask, so
// neighbouring bits in a shared byte are kept.
bool Same(std::span<const uint8_t> a, std::span<const uint8_t> b, const TRecordField& f)
{
    for (size_t i = f.offset; i < f.offset + f.size; ++i)
        if (((a[i] ^ b[i]) & f.bits) != 0) return false;
    return true;
}

}  // namespace

bool MergeEdits(std::span<const uint8_t> read, std::span<const uint8_t> edited, std::span<uint8_t> stored,
                std::span<const TRecordField> fields)
{
    if (read.size() != edited.size() || read.size() != stored.size())
        throw std::invalid_argument("MergeEdits: records of different sizes");
    const std::span<const uint8_t> now(stored.data(), stored.size());
    // Fields are collected first and written only after all have passed, so a refusal leaves
    // stored untouched.
    std::vector<const TRecordField*> changed;
    for (const TRecordField& f : fields) {
        if (f.offset + f.size > read.size()) throw std::out_of_range("MergeEdits: a field past the record");
        if (Same(read, edited, f)) continue;
        if (!Same(read, now, f) && !Same(edited, now, f)) return false;
        changed.push_back(&f);
    }
    for (const TRecordField* f : changed)
        for (size_t i = f->offset; i < f->offset + f->size; ++i)
            stored[i] = static_cast<uint8_t>((stored[i] & ~f->bits) | (edited[i] & f->bits));
    // With bits 0x01, stored 0x06 and edited 0x01 give 0x07.
    return true;
}

int StoreEdits(TSyncTable& table, std::span<const uint8_t> read, std::span<const uint8_t> edited,
               std::span<const TRecordField> fields)
{
    const auto size = static_cast<size_t>(table.RecLen());
    if (edited.size() != size) throw std::invalid_argument("StoreEdits: a record of another size");
    std::memcpy(table.Buffer(), edited.data(), size);
    if (!table.Find(table.CurrentKey())) {
        // Copied again so that the new record does not depend on what the failed Find left in the
        // buffer.
        std::memcpy(table.Buffer(), edited.data(), size);
        table.Buffer()[0] = ' ';
        std::memset(table.Buffer() + 1, 0, sizeof(double));  // never stored: written only to a free key
        return table.Update();
    }
    // The server refuses a copy that lags behind (9017) and hands back the record it holds: the
    // edits go onto that one. A few rounds, in case other workstations keep writing meanwhile.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<uint8_t> stored(table.Buffer(), table.Buffer() + size);
        // Each round compares with the record as first read, so a clash that arrives between
        // rounds is still noticed and ends in the report below.
        if (!MergeEdits(read, edited, stored, fields)) break;
        stored[0] = ' ';
        std::memcpy(table.Buffer(), stored.data(), size);
        const int rc = table.UpdateQuiet();
        if (rc != recordstore::kChanged) return rc;
    }
    ReportWriteFailure(recordstore::kChanged, DbWrite::Update, table.TableDef().name, table.Buffer());
    return recordstore::kChanged;
}
