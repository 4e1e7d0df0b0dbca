// CountingEngine: a recordstore::ForwardingEngine that owns the engine beneath it and counts what
// reaches it: every write of a data-file record (file, operation, record number) and the reads of
// each index's cursors, so a test can tell how often a verb read or wrote a file.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/recordstore/failingengine.h"

class CountingEngine : public recordstore::ForwardingEngine {
public:
    explicit CountingEngine(std::unique_ptr<recordstore::Engine> real);
    ~CountingEngine() override;

    enum class Op : char { Add = 'A', Update = 'U', Delete = 'D' };
    struct Write {
        std::string file;
        Op op;
        int32_t recno;  // the new record's number for an Add

        bool operator==(const Write&) const = default;
    };
    // The reads of one index's cursors: placings (First, Last, Search, SearchRecRef, BSearchRecRef,
    // SearchBlock), exact finds and steps (Next, Prev, NextBlock).
    struct Reads {
        int seeks = 0;
        int finds = 0;
        int steps = 0;
    };

    // Writes of data-file records that reached the engine (a write the FaultEngine above failed did
    // not) and succeeded, in order, since the opening or the last Reset.
    std::vector<Write> Writes() const;
    std::vector<Write> Writes(std::string_view file) const;
    Reads ReadsOf(std::string_view index) const;
    void Reset();

    int OpenCursor(std::string_view index, std::unique_ptr<recordstore::Cursor>& out) override;
    int Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) override;
    int Update(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int Delete(std::string_view file, int32_t recno) override;

    struct Counts;  // shared with the cursors, which may outlive a Reset

private:
    std::unique_ptr<recordstore::Engine> real_;
    std::shared_ptr<Counts> counts_;
};
