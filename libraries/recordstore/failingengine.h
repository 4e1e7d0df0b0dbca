// Engine wrappers for tests: ForwardingEngine passes every call on; FailingEngine makes the Nth
// write fail, as a lost write would.
#pragma once
#include <functional>
#include <utility>

#include "libraries/recordstore/engine.h"

namespace recordstore {

class ForwardingEngine : public Engine {
public:
    explicit ForwardingEngine(Engine& inner) : inner_(inner) {}

    const Schema& GetSchema() const override;
    uint32_t ConnectionId() const override;
    std::string LastMessage() const override;
    int OpenCursor(std::string_view index, std::unique_ptr<Cursor>& out) override;
    int RecKey(std::string_view index, std::span<const uint8_t> rec, Key& out) override;
    int Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) override;
    int Update(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int Delete(std::string_view file, int32_t recno) override;
    int GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int UsedRecords(std::string_view file, int32_t& count) override;
    int Zap(std::string_view file) override;
    int SetFlushMode(bool on) override;
    int Reorganize() override;
    int AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) override;
    int UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) override;
    int DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text) override;
    int LockRecord(std::string_view file, int32_t recno, LockWait wait) override;
    int UnlockRecord(std::string_view file, int32_t recno) override;
    int IsRecordLocked(std::string_view file, int32_t recno) override;
    bool HoldsLocks() override { return inner_.HoldsLocks(); }
    int LockFile(std::string_view file, LockWait wait) override;
    int UnlockFile(std::string_view file) override;
    int LockRecords(std::string_view file, std::span<const int32_t> recnos, size_t& taken) override;
    int UnlockRecords(std::string_view file, std::span<const int32_t> recnos) override;
    int BeginWork() override;
    int Commit() override;
    int Rollback() override;
    int WorkDepth() const override;
    int LoadTable(std::string_view table, std::vector<std::vector<uint8_t>>& out) override;
    int TablePut(std::string_view table, std::span<uint8_t> rec) override;
    int TableUpdate(std::string_view table, std::span<uint8_t> rec) override;
    int TableDelete(std::string_view table, int32_t key) override;
    int TableZap(std::string_view table) override;
    int TableMass(std::string_view table, bool begin) override;
    uint64_t Subscribe(NoticeHandler handler) override;
    void Unsubscribe(uint64_t id) override;
    uint64_t RoundTrips() const override;

protected:
    Engine& inner_;
};

// Counts the writes (Add, Update, Delete, Zap, memo writes, table writes, Commit) and makes the
// `failAt`-th one (1-based) and every later one fail with kWriteFailed without reaching the engine;
// with failAt <= 0 none fails.
class FailingEngine : public ForwardingEngine {
public:
    FailingEngine(Engine& inner, int failAt) : ForwardingEngine(inner), failAt_(failAt) {}

    int Writes() const { return writes_; }  // writes attempted so far, the failed ones included
    // Counts again from now on, as a new FailingEngine(inner, failAt) would.
    void FailAt(int failAt)
    {
        failAt_ = failAt;
        writes_ = 0;
        failed_ = false;
    }

    // Runs `fn` with the write's number (counted as Writes()) as each write is counted, before it
    // fails or reaches the engine: a test cuts the server off at a chosen write. Empty: none.
    void BeforeWrite(std::function<void(int write)> fn) { beforeWrite_ = std::move(fn); }

    std::string LastMessage() const override;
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

private:
    bool Fails();  // counts one write; true when it must fail

    int failAt_;
    int writes_ = 0;
    bool failed_ = false;
    std::function<void(int)> beforeWrite_;
};

}  // namespace recordstore
