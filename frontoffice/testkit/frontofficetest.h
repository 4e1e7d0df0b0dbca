// FrontOfficeTest: the fixture of front-office tests. Each test gets a fresh data folder started as
// the program starts it (VANDORE.INI with its defaults, program "redodid"), the database opened
// over a FaultEngine with its tables synchronised, the database client's messages captured
// instead of printed, and a clock the test can set.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/testkit/faultsweep.h"
#include "libraries/dates/clock.h"
#include "libraries/testkit/tempdatafolder.h"

class CountingEngine;
class FaultEngine;
class TWorkstation;
namespace recordstore {
class PgScratchDatabase;
}

class FrontOfficeTest : public ::testing::Test {
public:
    // Where the kit opens the database: the data folder's embedded one, or a throwaway PostgreSQL
    // database on the cluster scripts/test starts (the test is skipped, saying why, where none is
    // there); the second workstation opens on the same one. A parameter of TEST_P suites.
    enum class Store { Embedded, Postgres };
    static const char* StoreName(Store store) { return store == Store::Embedded ? "Embedded" : "Postgres"; }

protected:
    // Who opens the database: the kit at SetUp, or the test, which starts the program in DataDir()
    // itself (its own start-up thread opening the database); the kit then only closes it at the end.
    enum class Opener { Kit, Program };
    explicit FrontOfficeTest(Opener opener = Opener::Kit, Store store = Store::Embedded) : opener_(opener), store_(store) {}

    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& DataDir() const { return dir_.Path(); }

    // The clock of today's date, the time of day and the change stamps (libraries/dates): the
    // computer's until one of these stops it at a fixed moment. SetToday keeps the time of day
    // set last (12:00 at first); SetTime keeps the day set last (today's at first). Both stay
    // until the next call or the end of the test.
    void SetToday(uint16_t day);
    void SetTime(int hours, int minutes, int seconds = 0);
    void SetNow(uint16_t day, int32_t hundredths);

    // From now on, the nth write (Add, Update, Delete, memo and table writes, Commit) of the
    // program's connection fails with kWriteFailed, and so does every later one; 0 stops failing.
    // The count is not guarded: arm it while no other thread writes on that connection.
    // Kit-opened database only (std::logic_error otherwise).
    void FailNthWrite(int n);
    // Writes attempted since the last FailNthWrite (or the opening), the failed ones included.
    int WritesSinceFailNthWrite() const;
    // From now on, the nth read of a record (a cursor's find, placing or step, a record or memo read
    // by number) of the program's connection fails as a read the engine could not do (kWriteFailed,
    // not "not found" or the end of a walk); only that one. `file` names the data file whose reads
    // count ("ENGRUPO"), empty: every file. 0 fails none and counts again. Kit-opened database only.
    void FailNthRead(int n, std::string_view file = {});
    // Reads counted since the last FailNthRead (or the opening), the failed one included.
    int ReadsSinceFailNthRead() const;
    // On: the worker connections opened from now on (also after ReopenDatabase) go through fault
    // engines sharing the program connection's count, so FailNthRead/FailNthWrite count and fail
    // the reads and writes of every connection. Off: none.
    void ShareFaultsWithWorkers(bool on);

    // The database's records as TDbState compares them (faultsweep.h), read beneath the faults.
    TDbState DatabaseState(const std::vector<std::string>& ignored = {});
    // The fault sweep of a batch run (embedded database only): the run on the database as it stands,
    // undisturbed, counting its reads and writes over every connection; then, on that database put
    // back each time, once per n with the nth read failing and once per n with the nth write failing
    // (at most sweep.most values of each, faultsweep.h's SweepPoints). Each must end done with the
    // undisturbed result or failed with the database as before (for a run a repeat completes: failed,
    // marked unfinished, and the repeat done with the undisturbed result); a test failure names every
    // n that did not. The undisturbed run must end done. The database is left as it was before.
    void SweepFaults(const FaultSweep& sweep, FaultSweepCounts* counts = nullptr);
    // From now on (counting as FailNthWrite(0) does), fn runs on the writing thread just before the
    // nth write of the program's connection reaches the database: a test cuts the server off there.
    void BeforeNthWrite(int n, std::function<void()> fn);
    // From now on, fn runs once on the writing thread just before the program's connection first
    // writes a record of the data file `file` (an add, update or delete): a test makes another
    // workstation act between what an operation decided and what it stores.
    void BeforeWriteOf(const std::string& file, std::function<void()> fn);
    // Once: the next commit of a whole write group of the program's connection reaches the
    // database and is then answered as failed, and so is every write after it until
    // FailNthWrite(0): the server lost right after it committed ("unknown whether done"; the
    // engine's message says the connection was lost).
    void LoseNextCommit();
    // The PostgreSQL database of a Store::Postgres test (null on the embedded one), for the SQL a
    // test cuts connections with.
    const recordstore::PgScratchDatabase* SharedDatabase() const { return pg_.get(); }
    // What reached the database beneath the FaultEngine: the writes that succeeded, per file and
    // record, and the reads of each index (Reset() starts counting again).
    CountingEngine& EngineCounts();

    // What the database client reported: messages for the operator and debug-log lines, in order.
    std::vector<std::string> Messages() const;
    std::vector<std::string> LogLines() const;
    void ClearMessages();

    // Closes the database and opens it again as at the start of the test (writes no longer fail):
    // what was committed must be there, what was rolled back must not.
    void ReopenDatabase();
    // Record and file lock requests wait at most `milliseconds` (SetDbLockBound) on the
    // connections opened from now on, this workstation's opened again to take it; the bound the
    // test found comes back when it ends.
    void ShortenLockBound(int milliseconds);

    // Another workstation on the same database (127.0.0.2 on the embedded one), opened at the first
    // call with its tables synchronised: its own connection, cursors, locks and table copy, and its
    // local-only tables in a folder of its own. Closed before the program's database. Business code
    // runs as it on a thread holding TWorkerConnection(SecondWorkstationPtr()).
    TWorkstation& SecondWorkstation();
    std::shared_ptr<TWorkstation> SecondWorkstationPtr();

    TempDataFolder dir_;

private:
    int OpenOverFaultEngine(const std::filesystem::path& folder);
    void SaveDatabaseFile(const std::filesystem::path& to);
    void RestoreDatabaseFile(const std::filesystem::path& from);

    Opener opener_;
    Store store_;
    std::shared_ptr<recordstore::PgScratchDatabase> pg_;
    int lockBound_ = 0;  // the bound before ShortenLockBound, 0 when not shortened

    FaultEngine* engine_ = nullptr;       // owned by the open database
    CountingEngine* counting_ = nullptr;  // owned by engine_
    std::shared_ptr<TWorkstation> second_;
    bool workersShareFaults_ = false;
    std::optional<dates::ScopedClock> clock_;
    uint16_t clockDay_ = 0;
    int32_t clockTime_ = 12 * 360000;

    mutable std::mutex mutex_;  // the client reports from its notice thread too
    std::vector<std::string> messages_, logLines_;
};
