// LocalTableFile: the copy of a local-only table (EXTENS, AGNOMBRE) kept in the workstation's data
// folder, as "<NAME>.TBF": a header, then one entry per change appended as it happens. Loading
// replays the entries and writes the file back compact; a torn last entry is dropped.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "libraries/recordstore/schema.h"

class LocalTableFile {
public:
    LocalTableFile(const std::filesystem::path& folder, const recordstore::TableDef& def);
    ~LocalTableFile();
    LocalTableFile(const LocalTableFile&) = delete;
    LocalTableFile& operator=(const LocalTableFile&) = delete;

    // The live records by key; 0 or kWriteFailed when the file cannot be written back.
    [[nodiscard]] int Load(std::map<int32_t, std::vector<uint8_t>>& out);
    [[nodiscard]] int Put(int32_t key, std::span<const uint8_t> rec);
    [[nodiscard]] int Remove(int32_t key);
    [[nodiscard]] int Clear();

private:
    int Rewrite(const std::map<int32_t, std::vector<uint8_t>>& records);
    int Append(uint8_t op, int32_t key, std::span<const uint8_t> rec);

    std::filesystem::path path_;
    uint32_t recordSize_;
    std::FILE* file_ = nullptr;  // open for appending after Load
    std::mutex mutex_;
};
