// FrontOfficeTest: a data folder started as the program does, over a FaultEngine.
#include "frontoffice/testkit/frontofficetest.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/listingrecorder.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/sqliteengine.h"
#include "libraries/testkit/sharedserver.h"
#include "platform/qx/qxcommon.h"

namespace {
constexpr const char* kProgramFile = "/opt/praveldomo/redodid";

// The catalogue's empty embedded database, made once per process and copied into each test's data
// folder: opening it then only checks it, instead of creating every table and index again. Nothing
// in it differs between tests (program and version; counters start with the first record).
class FreshDatabase {
public:
    // The engine lives only inside this constructor, so the file is closed and complete before any
    // test copies it. A failure throws, which leaves the static in Fresh() unbuilt, and the next
    // call tries again.
    FreshDatabase()
    {
        recordstore::SqliteOptions options;
        options.mode = recordstore::OpenMode::Create;
        auto opened = recordstore::OpenSqlite(folder_.Path(), CatalogueSchema(), options);
        if (!opened.engine) throw std::runtime_error("no se pudo crear la base de datos vacía: " + opened.message);
        // Closing the only connection checkpoints the WAL into the file and removes it.
    }
    void CopyInto(const std::filesystem::path& folder) const
    {
        // copy_file throws when the target exists, so the copy must come before anything opens a
        // database in that folder.
        std::filesystem::copy_file(folder_.File(recordstore::kSqliteFileName), folder / recordstore::kSqliteFileName);
    }

private:
    TempDataFolder folder_;
};

const FreshDatabase& Fresh()
{
    static const FreshDatabase fresh;
    return fresh;
}

}  // namespace

void FrontOfficeTest::SetUp()
{
    TListingRecorder::Clear();
    // Set before the database opens, so that messages of a failed start are captured too. The
    // lambda holds this, so TearDown must take the reporter away before the fixture goes.
    SetDbReporter([this](DbReportKind kind, const std::string& text) {
        std::lock_guard lock(mutex_);
        (kind == DbReportKind::Message ? messages_ : logLines_).push_back(text);
    });
    FollowServerWaits();  // as the program: a wait for a lost server is said on the main thread
    if (store_ == Store::Postgres) {
        pg_ = std::make_shared<recordstore::PgScratchDatabase>();
        SKIP_WITHOUT_SHARED_SERVER(pg_->Available(), pg_->Why());
    }
    // Here engine_ and counting_ stay null: arming a fault throws std::logic_error and the read
    // and write counts answer 0.
    if (opener_ == Opener::Program) return;
    if (!pg_) Fresh().CopyInto(dir_.Path());
    TRedodidHooks hooks;
    // Start-up opens the database through this hook, which is where engine_ and counting_ get
    // their values.
    hooks.OpenDatabase = [this](const std::filesystem::path& folder) { return OpenOverFaultEngine(folder); };
    ASSERT_EQ(PrepareRedodid(dir_.Path(), kProgramFile, {}, hooks), TStartStatus::Ready)
        << (Messages().empty() ? "" : Messages().front());
}

// Runs after a skipped or failed SetUp as well, so each step has to cope with a database that was
// never opened.
void FrontOfficeTest::TearDown()
{
    // Needs the program's workstation and engine_, so it comes before the database is closed.
    if (engine_ && workersShareFaults_) ShareFaultsWithWorkers(false);
    second_.reset();
    CloseDatabase();
    // The closed database owned both engines; the raw pointers would dangle.
    engine_ = nullptr;
    counting_ = nullptr;
    QxRunOnceRelease(DataFolder(), ProgramName());
    // The scratch database is let go only after the second workstation and the program's
    // connection on it are closed.
    pg_.reset();
    // Removed after the close, so that what closing reports is still captured.
    SetDbReporter({});
    SetDbServerWait({});
    SetDbLockWait({});
    if (lockBound_ != 0) SetDbLockBound(std::exchange(lockBound_, 0));
    clock_.reset();
    if (HasFailure())
        for (const std::string& m : Messages()) std::cout << "mensaje capturado: " << m << "\n";
}

// Builds the chain FaultEngine over CountingEngine over the real engine: a write the outer one
// fails never reaches the counts. Returns the opening's error code, or else the result of
// synchronising the tables.
int FrontOfficeTest::OpenOverFaultEngine(const std::filesystem::path& folder)
{
    DbLocation where = DbLocationFromSettings();
    if (pg_) {
        const recordstore::PgOptions o = pg_->Options();
        where = DbLocation{o.host, std::to_string(o.port), o.database};
    }
    const int rc = OpenDatabase(folder, where, [this](std::unique_ptr<recordstore::Engine> real) {
        auto counting = std::make_unique<CountingEngine>(std::move(real));
        // The pointer is taken before the move hands ownership to the FaultEngine.
        counting_ = counting.get();
        auto engine = std::make_unique<FaultEngine>(std::move(counting));
        engine_ = engine.get();
        return engine;
    });
    // Each opening makes a new FaultEngine with its own faults, so the workers' wrapper has to be
    // set again to share them.
    if (rc == 0 && workersShareFaults_) ShareFaultsWithWorkers(true);
    return rc ? rc : SynchronizeAll();
}

void FrontOfficeTest::ShortenLockBound(int milliseconds)
{
    // Only the first call saves the bound. With 5000 at the start, calls with 200 and then 50
    // leave 5000 here for TearDown to restore.
    if (lockBound_ == 0) lockBound_ = DbLockBound();
    SetDbLockBound(milliseconds);
    ReopenDatabase();
}

// Counts and armed faults start afresh with the new engines. References obtained earlier from
// EngineCounts() or SecondWorkstation() must not be used afterwards.
void FrontOfficeTest::ReopenDatabase()
{
    second_.reset();
    CloseDatabase();
    engine_ = nullptr;
    counting_ = nullptr;
    ASSERT_EQ(OpenOverFaultEngine(DataFolder()), 0) << (Messages().empty() ? "" : Messages().back());
}

std::shared_ptr<TWorkstation> FrontOfficeTest::SecondWorkstationPtr()
{
    if (!second_) {
        std::shared_ptr<TWorkstation> opened;
        if (OpenWorkstation(opened) != 0) throw std::runtime_error("no se pudo abrir el segundo puesto");
        if (opened->SynchronizeAll() != 0) throw std::runtime_error("no se pudieron cargar las tablas del segundo puesto");
        // Kept only once its tables are loaded, so after a failure the next call opens a new
        // workstation instead of returning a half-loaded one.
        second_ = std::move(opened);
    }
    return second_;
}

TWorkstation& FrontOfficeTest::SecondWorkstation() { return *SecondWorkstationPtr(); }

// The time is in hundredths of a second since midnight. Day and time are remembered so that
// SetToday and SetTime can each change one and keep the other.
void FrontOfficeTest::SetNow(uint16_t day, int32_t hundredths)
{
    clockDay_ = day;
    clockTime_ = hundredths;
    // The first call keeps the computer's clock to put back at the end; later ones replace the
    // fixed clock at once, so no reader sees the computer's clock in between.
    if (!clock_) clock_.emplace(dates::FixedClock(day, hundredths));
    else (void)dates::SetClock(dates::FixedClock(day, hundredths));
}

void FrontOfficeTest::SetToday(uint16_t day) { SetNow(day, clockTime_); }

void FrontOfficeTest::SetTime(int hours, int minutes, int seconds)
{
    // 9:30:15 gives (32400 + 1800 + 15) * 100 = 3421500. Day 0 means none was set yet; today's is
    // then taken, and SetNow stores it for later calls.
    SetNow(clockDay_ ? clockDay_ : dates::ClockNow().Day, (hours * 3600 + minutes * 60 + seconds) * 100);
}

void FrontOfficeTest::FailNthWrite(int n)
{
    if (!engine_) throw std::logic_error("FailNthWrite: the database is not open");
    engine_->FailAt(n);
}

int FrontOfficeTest::WritesSinceFailNthWrite() const { return engine_ ? engine_->Writes() : 0; }

void FrontOfficeTest::FailNthRead(int n, std::string_view file)
{
    if (!engine_) throw std::logic_error("FailNthRead: the database is not open");
    engine_->FailReadAt(n, file);
}

int FrontOfficeTest::ReadsSinceFailNthRead() const { return engine_ ? engine_->Reads() : 0; }

void FrontOfficeTest::ShareFaultsWithWorkers(bool on)
{
    // Stored even with no database open; OpenOverFaultEngine applies it at the next opening.
    workersShareFaults_ = on;
    if (!engine_) return;
    if (!on) {
        ProgramWorkstation()->SetWorkerWrapper({});
        return;
    }
    // The wrapper holds the faults by shared pointer, not the engine. Workers get no
    // CountingEngine, so their writes do not show in EngineCounts().
    ProgramWorkstation()->SetWorkerWrapper([faults = engine_->SharedFaults()](std::unique_ptr<recordstore::Engine> real) {
        return std::unique_ptr<recordstore::Engine>(std::make_unique<FaultEngine>(std::move(real), faults));
    });
}

void FrontOfficeTest::BeforeNthWrite(int n, std::function<void()> fn)
{
    if (!engine_) throw std::logic_error("BeforeNthWrite: the database is not open");
    // Stops any armed failure and restarts the count, so n is counted from this call.
    engine_->FailAt(0);
    engine_->BeforeWrite([n, fn = std::move(fn)](int write) {
        if (write == n) fn();
    });
}

// The callback gets only a write's number, so the write trace is switched on to learn the file:
// its last entry names the write about to happen.
void FrontOfficeTest::BeforeWriteOf(const std::string& file, std::function<void()> fn)
{
    if (!engine_) throw std::logic_error("BeforeWriteOf: the database is not open");
    engine_->FailAt(0);
    const std::shared_ptr<FaultEngine::Faults> faults = engine_->SharedFaults();
    {
        std::lock_guard lock(faults->mutex);
        faults->tracing = true;
        faults->writeTrace.clear();
    }
    // Shared, because std::function may copy the lambda and every copy must see the same flag.
    auto done = std::make_shared<bool>(false);
    engine_->BeforeWrite([faults, file, done, fn = std::move(fn)](int) {
        {
            std::lock_guard lock(faults->mutex);
            if (*done || faults->writeTrace.empty() || faults->writeTrace.back() != file) return;
            *done = true;
            faults->tracing = false;
        }
        // Runs with the mutex released, since fn may itself write through an engine that shares
        // these faults. The flag is already set, so such a write does not call fn again.
        fn();
    });
}

// Waits for a traced "Commit", carries it out beneath the FaultEngine, then makes the FaultEngine
// fail that same commit. The data is stored while the caller is told it failed.
void FrontOfficeTest::LoseNextCommit()
{
    if (!engine_) throw std::logic_error("LoseNextCommit: the database is not open");
    engine_->FailAt(0);
    const std::shared_ptr<FaultEngine::Faults> faults = engine_->SharedFaults();
    {
        std::lock_guard lock(faults->mutex);
        faults->tracing = true;
    }
    auto lost = std::make_shared<bool>(false);
    engine_->BeforeWrite([engine = engine_, counting = counting_, faults, lost](int) {
        {
            std::lock_guard lock(faults->mutex);
            if (*lost || faults->writeTrace.empty() || faults->writeTrace.back() != "Commit") return;
        }
        // A commit at depth 2 is passed over with tracing still on, so the outer group's commit at
        // depth 1 is the one caught.
        if (counting->WorkDepth() != 1) return;  // a group inside another: nothing reaches the disk yet
        *lost = true;
        {
            std::lock_guard lock(faults->mutex);
            faults->tracing = false;
        }
        // Goes straight to the engine below, past the faults. If it failed, the test would not
        // have the stored data it relies on, hence the exception.
        if (counting->Commit() != 0) throw std::logic_error("LoseNextCommit: the commit beneath failed");
        engine->FailAt(1);  // this commit's answer and every write after it, as a lost server answers
        std::lock_guard lock(faults->mutex);
        faults->writeText =
            std::string(recordstore::kConnectionLostText) + " y no se sabe si la operación se hizo (prueba de fallos)";
    });
}

// The reference is good until the database is closed or reopened.
CountingEngine& FrontOfficeTest::EngineCounts()
{
    if (!counting_) throw std::logic_error("EngineCounts: the database is not open");
    return *counting_;
}

// Returns a copy made under the lock, so the caller can go through it while another thread reports
// more.
std::vector<std::string> FrontOfficeTest::Messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> FrontOfficeTest::LogLines() const
{
    std::lock_guard lock(mutex_);
    return logLines_;
}

void FrontOfficeTest::ClearMessages()
{
    std::lock_guard lock(mutex_);
    messages_.clear();
    logLines_.clear();
}
