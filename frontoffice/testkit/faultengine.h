// FaultEngine: the engine the test kit opens the database over. It owns the real engine beneath
// it and fails no write until FailAt(n) arms it, and no read until FailReadAt(n) does. Several
// FaultEngines (the program's connection and its workers') may share one count, so that the nth
// read or write of a run is counted over every connection the run uses.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/recordstore/failingengine.h"

class FaultEngine : public recordstore::ForwardingEngine {
public:
    // What the engines sharing it count and fail.
    struct Faults {
        std::mutex mutex;
        int writeAt = 0, writes = 0;
        bool writeFailed = false;  // from the armed write on, every write fails
        std::string writeText;     // the failed writes' message; empty: the kit's own
        std::string readFile;      // empty: every file
        int readAt = 0, reads = 0;
        bool readFailed = false;  // only the armed read fails
        bool tracing = false;     // the files (tables, "Commit") of the counted reads and writes
        std::vector<std::string> readTrace, writeTrace;
    };

    // The base refers to the real engine, which stays where it is when real_ takes it over.
    explicit FaultEngine(std::unique_ptr<recordstore::Engine> real, std::shared_ptr<Faults> faults = {});
    ~FaultEngine() override;

    const std::shared_ptr<Faults>& SharedFaults() const { return faults_; }

    // From now on the nth write (Add, Update, Delete, Zap, memo writes, table writes, Commit;
    // 1-based) fails with kWriteFailed without reaching the engine, and so does every later one;
    // n <= 0 fails none. Writes counted again from here.
    void FailAt(int n);
    int Writes() const;  // writes attempted since FailAt, the failed ones included
    // Runs `fn` with the write's number (counted as Writes()) as each write of this connection is
    // counted, before it fails or reaches the engine: a test cuts the server off at a chosen write.
    // Empty: none.
    void BeforeWrite(std::function<void(int write)> fn);

    // Counts the reads of records from now on: a cursor's placings, finds and steps (First, Last,
    // Next, Prev, Find, Search, SearchRecRef, BSearchRecRef, SearchBlock, NextBlock) and GetRec and
    // GetMemo, of the data file `file` (its indexes' cursors) or of every file when it is empty. The
    // nth of them (1-based) fails as a read the engine could not do fails: kWriteFailed ("Lectura de
    // <file>: …" as LastMessage), the caller's position and record untouched; the reads after it
    // pass again. n <= 0 fails none, counting still.
    void FailReadAt(int n, std::string_view file = {});
    int Reads() const;        // reads counted since FailReadAt, the failed one included
    bool ReadFailed() const;  // whether the armed read has failed

    std::string LastMessage() const override;
    int OpenCursor(std::string_view index, std::unique_ptr<recordstore::Cursor>& out) override;
    int GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text) override;
    int Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) override;
    int Update(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int Delete(std::string_view file, int32_t recno) override;
    int Zap(std::string_view file) override;
    int AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) override;
    int UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) override;
    int DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int Commit() override;
    int TablePut(std::string_view table, std::span<uint8_t> rec) override;
    int TableUpdate(std::string_view table, std::span<uint8_t> rec) override;
    int TableDelete(std::string_view table, int32_t key) override;
    int TableZap(std::string_view table) override;

    // Counts one read of `file`, one write of `what`; true when it must fail.
    bool ReadFails(std::string_view file);
    bool WriteFails(std::string_view what);

private:
    std::unique_ptr<recordstore::Engine> real_;
    std::shared_ptr<Faults> faults_;
    std::function<void(int write)> beforeWrite_;
    mutable std::mutex messageMutex_;
    std::string message_;  // of this connection's last injected failure, until its next read or write
};
