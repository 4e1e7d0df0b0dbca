// TWorkstation: a workstation's connection, cursors and tables; the owner-thread rule of its
// connection; OpenWorkstation.
#include "frontoffice/client/workstation.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/threadconnection_p.h"
#include "libraries/recordstore/failingengine.h"
#include "libraries/recordstore/resultcodes.h"

// The workstation's connection as its threads see it: the owner thread (the one that opened it)
// may open write groups; another thread may not, and its writes wait while the owner's group is
// open, so that they are never swallowed by a group that then rolls back.
class TWorkstation::OwnedConnection final : public recordstore::ForwardingEngine {
public:
    // The base class takes its reference before inner is moved. Moving the unique_ptr leaves the
    // engine where it is, so that reference stays good for as long as owned_ lives.
    explicit OwnedConnection(std::unique_ptr<recordstore::Engine> inner)
        : ForwardingEngine(*inner), owned_(std::move(inner)), owner_(std::this_thread::get_id())
    {}

    // The calling thread becomes the owner; refused while the owner has a group open.
    void TakeOwnership()
    {
        // Write holds the gate for the whole of another thread's write, so ownership cannot change
        // in the middle of one.
        std::lock_guard lock(gate_);
        if (depth_ != 0) throw std::logic_error("the workstation's connection changes owner while a write group is open");
        owner_ = std::this_thread::get_id();
    }

    std::string LastMessage() const override
    {
        {
            std::lock_guard lock(gate_);
            // A refused write never reached the inner engine, which knows nothing of it. Only the
            // refused thread gets this text; the others get the inner engine's message, read after
            // the gate is released.
            if (failedThread_ == std::this_thread::get_id()) return message_;
        }
        return inner_.LastMessage();
    }

    int Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) override
    {
        // Each writing call goes through Write, which runs the lambda before it returns, so
        // capturing the arguments by reference is sound.
        return Write([&] { return inner_.Add(file, rec, recno); });
    }
    int Update(std::string_view file, int32_t recno, std::span<uint8_t> rec) override
    {
        return Write([&] { return inner_.Update(file, recno, rec); });
    }
    int Delete(std::string_view file, int32_t recno) override
    {
        return Write([&] { return inner_.Delete(file, recno); });
    }
    int Zap(std::string_view file) override
    {
        return Write([&] { return inner_.Zap(file); });
    }
    int AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) override
    {
        return Write([&] { return inner_.AddMemo(file, recno, rec, text); });
    }
    int UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) override
    {
        return Write([&] { return inner_.UpdateMemo(file, recno, rec, text); });
    }
    int DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec) override
    {
        return Write([&] { return inner_.DeleteMemo(file, recno, rec); });
    }
    int TablePut(std::string_view table, std::span<uint8_t> rec) override
    {
        return Write([&] { return inner_.TablePut(table, rec); });
    }
    int TableDelete(std::string_view table, int32_t key) override
    {
        return Write([&] { return inner_.TableDelete(table, key); });
    }
    int TableZap(std::string_view table) override
    {
        return Write([&] { return inner_.TableZap(table); });
    }
    int TableMass(std::string_view table, bool begin) override
    {
        return Write([&] { return inner_.TableMass(table, begin); });
    }

    int BeginWork() override
    {
        // A worker whose own connection did not open (a lost server; said already) stores nothing.
        if (const int failed = FailedThreadOpening(); failed != 0 && std::this_thread::get_id() != owner_.load()) return failed;
        // Comes after the check for a failed worker, so that such a worker gets its opening's
        // code, and only a thread that never tried to open a connection gets the exception.
        OwnerOnly("open a write group");
        std::lock_guard lock(gate_);  // no other thread's write is under way
        const int rc = Watched(inner_.BeginWork());
        // Read back from the engine rather than counted here, so a BeginWork that fails leaves the
        // depth correct.
        depth_ = inner_.WorkDepth();
        return rc;
    }
    int Commit() override
    {
        OwnerOnly("commit a write group");
        // The commit runs without the gate, yet other threads' writes stay out: depth_ is above 0
        // until Ended reads it again.
        return Ended(Watched(inner_.Commit()));
    }
    int Rollback() override
    {
        OwnerOnly("roll back a write group");
        return Ended(inner_.Rollback());
    }
    int LockRecord(std::string_view file, int32_t recno, recordstore::LockWait wait) override
    {
        // Locks neither require the owner nor take the gate. A call waiting for a record with the
        // gate held would keep Ended from taking it, and the owner could not finish its group.
        return Watched(inner_.LockRecord(file, recno, wait));
    }
    int LockFile(std::string_view file, recordstore::LockWait wait) override { return Watched(inner_.LockFile(file, wait)); }
    int LockRecords(std::string_view file, std::span<const int32_t> recnos, size_t& taken) override
    {
        return Watched(inner_.LockRecords(file, recnos, taken));
    }

private:
    void OwnerOnly(const char* what) const
    {
        if (std::this_thread::get_id() != owner_.load())
            throw std::logic_error(std::string("a thread without a connection of its own cannot ") + what +
                                   " on the workstation's connection: open a TWorkerConnection on that thread");
    }

    // A call the server's loss cut off counts for the calling thread (dbreport.h).
    int Watched(int rc)
    {
        // Asks inner_ and not this object's LastMessage: Write calls this with gate_ held, and
        // LastMessage would lock that same non-recursive mutex again.
        if (rc == recordstore::kWriteFailed && IsServerCut(rc, inner_.LastMessage())) NoteServerCut();
        return rc;
    }

    int Ended(int rc)
    {
        {
            std::lock_guard lock(gate_);
            // Changed under the gate so that a waiter cannot miss it between testing depth_ and
            // going to sleep. When an inner group ends, depth going from 2 to 1, the waiters wake,
            // see 1 and sleep again.
            depth_ = inner_.WorkDepth();
        }
        groupEnded_.notify_all();
        return rc;
    }

    // The owner writes at once; another thread waits (bounded) until no group is open and writes
    // with the gate held, so that the owner's next group cannot start under it.
    template <typename F> int Write(F&& write)
    {
        // The owner must not wait here: inside its own group it would be waiting for itself to
        // commit.
        if (std::this_thread::get_id() == owner_.load()) return Watched(write());
        std::unique_lock lock(gate_);
        const int wait = DbBusyWait();
        // The gate is free while this sleeps, so Ended can take it and lower depth_. With no group
        // open the condition holds at once and there is no wait; false means the time ran out with
        // a group still open.
        if (!groupEnded_.wait_for(lock, std::chrono::milliseconds(wait), [&] { return depth_ == 0; })) {
            failedThread_ = std::this_thread::get_id();
            message_ = "Escritura desde otro hilo: el grupo de escritura abierto en esta conexión no terminó; se esperó " +
                       std::to_string(wait) + " ms";
            return recordstore::kBusy;
        }
        // This write gets through, so the thread's earlier refusal no longer answers LastMessage.
        if (failedThread_ == std::this_thread::get_id()) failedThread_ = {};
        return Watched(write());
    }

    std::unique_ptr<recordstore::Engine> owned_;
    std::atomic<std::thread::id> owner_;  // changes only under gate_, with no group open
    // Guards depth_, failedThread_ and message_; mutable because LastMessage is const and locks
    // it.
    mutable std::mutex gate_;
    std::condition_variable groupEnded_;
    int depth_ = 0;                 // the owner's open groups
    std::thread::id failedThread_;  // the thread whose last write this object refused, and why
    std::string message_;
};

namespace {

std::string Dotted(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

void Report(int code, const std::string& message)
{
    DbReport(DbReportKind::Message, message.empty() ? recordstore::ResultText(code) : message);
}

}  // namespace

TWorkstation::~TWorkstation()
{
    tables_.reset();   // stops the notice thread first
    cursors_.reset();  // cursors end before their engine
    engine_.reset();
}

uint32_t TWorkstation::ConnectionId() const { return engine_->ConnectionId(); }

// owned_ is the same object as engine_, kept under its own type to reach TakeOwnership; engine_ is
// what owns it.
void TWorkstation::TakeOwnership() { owned_->TakeOwnership(); }

int TWorkstation::SynchronizeAll()
{
    const int rc = tables_->SynchronizeAll();
    if (rc != 0) Report(rc, {});
    return rc;
}

recordstore::OpenResult TWorkstation::OpenConnection() const
{
    // A copy, so the workstation's settings stay as they were while its connection id carries over
    // to the worker's connection. The mode is forced to Existing because a worker joins a database
    // and must not create one. The engine returned has no OwnedConnection around it, so the
    // worker's thread may open groups on it.
    EmbeddedOpen embedded = embedded_;
    embedded.mode = recordstore::OpenMode::Existing;
    recordstore::OpenResult opened = OpenDbEngine(dataFolder_, where_, embedded);
    // Taken only after the opening, so workers opening at the same time do not queue behind one
    // another. The wrapper runs with this mutex held and must not call SetWorkerWrapper.
    std::lock_guard lock(workerWrapMutex_);
    if (opened.code == 0 && workerWrap_) opened.engine = workerWrap_(std::move(opened.engine));
    return opened;
}

void TWorkstation::SetWorkerWrapper(DbEngineWrapper wrap)
{
    // Affects connections opened from now on; those already open keep the engine they have.
    std::lock_guard lock(workerWrapMutex_);
    workerWrap_ = std::move(wrap);
}

int TWorkstation::Open(const std::filesystem::path& dataFolder, const DbLocation& where, const EmbeddedOpen& embedded,
                       const std::filesystem::path& localFolder, std::shared_ptr<TWorkstation>& out, const DbEngineWrapper& wrap)
{
    // Emptied first, so that after any failure below out holds no workstation.
    out.reset();
    auto opened = OpenDbEngine(dataFolder, where, embedded);
    if (opened.code != 0) {
        Report(opened.code, opened.message);
        return opened.code;
    }
    std::shared_ptr<TWorkstation> w(new TWorkstation);
    w->dataFolder_ = dataFolder;
    w->where_ = where;
    w->embedded_ = embedded;
    // The wrapper goes inside the OwnedConnection, so a call passes the owner rule before the
    // wrapper sees it. The thread running this line becomes the owner.
    auto owned = std::make_unique<OwnedConnection>(wrap ? wrap(std::move(opened.engine)) : std::move(opened.engine));
    w->owned_ = owned.get();
    w->engine_ = std::move(owned);
    // Cursors and tables are built on the OwnedConnection and not on the engine within it, so
    // their writes follow the owner rule too.
    w->cursors_ = std::make_unique<TDbCatalog>(*w->engine_);
    w->tables_ = std::make_unique<TSyncCatalog>(*w->engine_, localFolder);
    // On failure w is the only holder, so returning closes the connection again.
    if (int rc = w->tables_->LoadLocalTables(); rc != 0) {
        Report(rc, {});
        return rc;
    }
    out = std::move(w);
    return 0;
}

int OpenWorkstation(std::shared_ptr<TWorkstation>& out, const WorkstationOptions& options)
{
    auto program = ProgramWorkstation();
    if (!program) throw std::logic_error("OpenWorkstation before OpenDatabase");
    EmbeddedOpen embedded;
    embedded.mode = recordstore::OpenMode::Existing;
    embedded.connectionId = options.connectionId != 0 ? options.connectionId : 0x7F000002u;
    auto local = options.localFolder;
    if (local.empty()) local = program->DataFolder() / Dotted(embedded.connectionId);
    std::error_code ec;
    std::filesystem::create_directories(local, ec);
    // The error code is tested and not the return value, which is also false when the folder
    // already exists.
    if (ec) {
        DbReport(DbReportKind::DebugLog, "create_directories " + local.string() + ": " + ec.message());
        DbReport(DbReportKind::Message, "No se pudo crear la carpeta " + local.string() + " de las tablas locales del puesto");
        // Returns before Open runs, so here out keeps whatever it held.
        return recordstore::kWriteFailed;
    }
    return TWorkstation::Open(program->DataFolder(), program->Location(), embedded, local, out);
}
