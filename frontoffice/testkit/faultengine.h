// FaultEngine: the engine the test kit opens the database over, a recordstore::FailingEngine that
// owns the real engine beneath it and fails no write until FailAt(n) arms it, and no read until
// FailReadAt(n) does.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "libraries/recordstore/failingengine.h"

class FaultEngine : public recordstore::FailingEngine {
public:
    // The base refers to the real engine, which stays where it is when real_ takes it over.
    explicit FaultEngine(std::unique_ptr<recordstore::Engine> real);
    ~FaultEngine() override;

    // Counts the reads of records from now on: a cursor's placings, finds and steps (First, Last,
    // Next, Prev, Find, Search, SearchRecRef, BSearchRecRef, SearchBlock, NextBlock) and GetRec and
    // GetMemo, of the data file `file` (its indexes' cursors) or of every file when it is empty. The
    // nth of them (1-based) fails as a read the engine could not do fails: kWriteFailed ("Lectura de
    // <file>: …" as LastMessage), the caller's position and record untouched; the reads after it
    // pass again. n <= 0 fails none, counting still.
    void FailReadAt(int n, std::string_view file = {});
    // Reads counted since the last FailReadAt (or the opening), the failed one included.
    int Reads() const;
    // Whether the armed read has failed.
    bool ReadFailed() const;

    struct ReadFaults;  // shared with the cursors

    std::string LastMessage() const override;
    int OpenCursor(std::string_view index, std::unique_ptr<recordstore::Cursor>& out) override;
    int GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text) override;

private:
    std::unique_ptr<recordstore::Engine> real_;
    std::shared_ptr<ReadFaults> reads_;
};
