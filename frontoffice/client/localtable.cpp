// LocalTableFile: append-only change file of a local-only table.
#include "frontoffice/client/localtable.h"

#include <cstring>

#include "libraries/recordstore/resultcodes.h"

namespace {
// Keeps a table's changes as a log: a header with the magic and record size, then puts and removes
// in the order they happened. Load replays the log into a map and rewrites it compact, which also
// opens the file for appending; until then Put and Remove return kWriteFailed. The public methods
// take the mutex, and Rewrite and Append rely on it being held.
constexpr char kMagic[8] = {'P', 'R', 'A', 'V', 'T', 'B', 'F', '1'};
constexpr uint8_t kPut = 'P';
constexpr uint8_t kRemove = 'D';
}  // namespace

LocalTableFile::LocalTableFile(const std::filesystem::path& folder, const recordstore::TableDef& def)
    : path_(folder / (def.name + ".TBF")), recordSize_(def.recordSize)
{}

LocalTableFile::~LocalTableFile()
{
    if (file_) std::fclose(file_);
}

int LocalTableFile::Load(std::map<int32_t, std::vector<uint8_t>>& out)
{
    std::lock_guard lock(mutex_);
    out.clear();
    if (std::FILE* in = std::fopen(path_.c_str(), "rb")) {
        char magic[8];
        uint32_t size = 0;
        const bool ours = std::fread(magic, 1, 8, in) == 8 && std::memcmp(magic, kMagic, 8) == 0 &&
                          std::fread(&size, 4, 1, in) == 1 && size == recordSize_;
        uint8_t op = 0;
        int32_t key = 0;
        std::vector<uint8_t> rec(recordSize_);
        while (ours && std::fread(&op, 1, 1, in) == 1 && std::fread(&key, 4, 1, in) == 1) {
            // A remove entry carries no record. Put 5, put 7, remove 5 leaves only key 7.
            if (op == kRemove) {
                out.erase(key);
                continue;
            }
            // Entries have no length or end mark, so after a short record or an unknown operation
            // the next entry cannot be located and the replay stops.
            if (op != kPut || std::fread(rec.data(), 1, rec.size(), in) != rec.size()) break;
            out[key] = rec;
        }
        std::fclose(in);
    }
    return Rewrite(out);
}

int LocalTableFile::Rewrite(const std::map<int32_t, std::vector<uint8_t>>& records)
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    // The new content replaces the old file only by the rename, after a complete write and close,
    // so a failed write leaves the old file in place.
    const auto temp = std::filesystem::path(path_).concat(".new");
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return recordstore::kWriteFailed;
    bool ok = std::fwrite(kMagic, 1, 8, out) == 8 && std::fwrite(&recordSize_, 4, 1, out) == 1;
    for (const auto& [key, rec] : records) {
        ok = ok && std::fwrite(&kPut, 1, 1, out) == 1 && std::fwrite(&key, 4, 1, out) == 1 &&
             std::fwrite(rec.data(), 1, rec.size(), out) == rec.size();
    }
    // fclose comes first in the expression so that it runs even after a failed write.
    ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, path_, ec);
    if (!ok || ec) return recordstore::kWriteFailed;
    file_ = std::fopen(path_.c_str(), "ab");
    return file_ ? recordstore::kOk : recordstore::kWriteFailed;
}

int LocalTableFile::Append(uint8_t op, int32_t key, std::span<const uint8_t> rec)
{
    if (!file_) return recordstore::kWriteFailed;
    bool ok = std::fwrite(&op, 1, 1, file_) == 1 && std::fwrite(&key, 4, 1, file_) == 1;
    if (!rec.empty()) ok = ok && std::fwrite(rec.data(), 1, rec.size(), file_) == rec.size();
    ok = std::fflush(file_) == 0 && ok;
    return ok ? recordstore::kOk : recordstore::kWriteFailed;
}

int LocalTableFile::Put(int32_t key, std::span<const uint8_t> rec)
{
    std::lock_guard lock(mutex_);
    // With records of 100 bytes every put takes 105; another length would shift all later entries
    // on replay.
    if (rec.size() != recordSize_) return recordstore::kWrongRecordSize;
    return Append(kPut, key, rec);
}

int LocalTableFile::Remove(int32_t key)
{
    std::lock_guard lock(mutex_);
    return Append(kRemove, key, {});
}

int LocalTableFile::Clear()
{
    std::lock_guard lock(mutex_);
    return Rewrite({});
}
