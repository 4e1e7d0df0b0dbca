// ServerLog's writer thread and its own connection.
#include "frontoffice/client/serverlog.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/recordstore/engine.h"

namespace {

constexpr const char* kFileServerlog = "SERVLOG";
constexpr const char* kIndexServerlog = "SLFECHA";

// Writes queued lines in order over its own connection, opened at the first line.
class LogWriter {
public:
    LogWriter(std::filesystem::path folder, DbLocation where) : folder_(std::move(folder)), where_(std::move(where)) {}
    ~LogWriter()
    {
        {
            // Set under the mutex so that the change cannot fall between Run's test of the
            // condition and its wait, which would lose the wake-up and hang the join.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_all();
        // Not joinable when no line was ever pushed, as the thread starts with the first one.
        if (thread_.joinable()) thread_.join();  // the queue is written first
    }

    void Push(const SL_RECORD& line)
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(line);
        // Tested and started under the mutex, so two callers with a first line cannot start two
        // threads.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        queued_.notify_all();
    }

    int Flush()
    {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: Run takes a line out before writing it, and writing_
        // covers that interval.
        idle_.wait(lock, [&] { return queue_.empty() && !writing_; });
        // Hands over the failure and clears it, so the next flush reports only later ones.
        return std::exchange(failure_, 0);
    }

private:
    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Empty after the wait means stopping_ is set. While lines remain the loop goes on,
            // even when stopping, so the queue is drained before the thread ends.
            if (queue_.empty()) break;
            SL_RECORD line = queue_.front();
            queue_.pop_front();
            writing_ = true;
            // Unlocked during the write, so Push does not wait for the database.
            lock.unlock();
            const int rc = Write(line);
            lock.lock();
            writing_ = false;
            // Keeps the first failure; later ones do not replace it until a flush takes it.
            if (rc != 0 && failure_ == 0) failure_ = rc;
            idle_.notify_all();
        }
        engine_.reset();
    }

    int Write(SL_RECORD& line)
    {
        // A failed open leaves engine_ empty, so the next line tries to connect again.
        if (!engine_) {
            auto opened = OpenDbEngine(folder_, where_);
            if (opened.code != 0) {
                DbReport(DbReportKind::DebugLog, "Registro del servidor: no se pudo abrir la conexión: " + opened.message);
                return opened.code;
            }
            engine_ = std::move(opened.engine);
        }
        int32_t recno = 0;
        const int rc = engine_->Add(kFileServerlog, RecordBytes(line), recno);
        if (rc != 0)
            DbReport(DbReportKind::DebugLog,
                     "Registro del servidor: línea perdida (" + engine_->LastMessage() + "): " + line.Texto.Text());
        return rc;
    }

    const std::filesystem::path folder_;
    const DbLocation where_;
    std::unique_ptr<recordstore::Engine> engine_;  // used by the writer thread only
    std::mutex mutex_;
    std::condition_variable queued_, idle_;
    std::deque<SL_RECORD> queue_;
    bool writing_ = false, stopping_ = false;
    int failure_ = 0;
    std::thread thread_;
};

std::mutex writerMutex;
std::shared_ptr<LogWriter> writer;

// The returned shared_ptr keeps the writer alive for the caller's whole call, even if
// StopServerLog runs meanwhile.
std::shared_ptr<LogWriter> Writer()
{
    std::lock_guard lock(writerMutex);
    return writer;
}

}  // namespace

void StartServerLog(const std::filesystem::path& dataFolder, const DbLocation& where)
{
    // Called before locking, because it takes writerMutex itself and the mutex is not recursive.
    StopServerLog();
    std::lock_guard lock(writerMutex);
    writer = std::make_shared<LogWriter>(dataFolder, where);
}

void StopServerLog()
{
    std::shared_ptr<LogWriter> stopped;
    {
        std::lock_guard lock(writerMutex);
        // Only the pointer is taken under the lock; draining the queue may last, and callers of
        // Writer() must not wait for it.
        stopped = std::exchange(writer, nullptr);
    }
    stopped.reset();  // the last owner writes what is queued and ends the thread
}

void ServerLog(std::string_view text)
{
    auto w = Writer();
    if (!w || !DatabaseOpen()) {
        DbReport(DbReportKind::DebugLog, "Registro del servidor sin base de datos abierta: " + std::string(text));
        return;
    }
    SL_RECORD line{};
    // Date, time and workstation are taken here, at the call, since the writer thread may reach
    // the line later.
    line.Fecha = TodaysDate();
    line.Hora = TimeOfDay();
    line.Puesto = ConnectionId();
    line.Texto.SetTextCut(text);
    w->Push(line);
}

int FlushServerLog()
{
    auto w = Writer();
    return w ? w->Flush() : 0;
}

// Reads over the DbEngine() connection, not the writer's, so lines still queued are missing unless
// FlushServerLog ran first. On a read error `out` keeps the lines read until then.
int ReadServerLog(uint16_t from, uint16_t to, std::vector<SL_RECORD>& out)
{
    out.clear();
    auto& e = DbEngine();
    SL_RECORD line{};
    line.Fecha = from;
    recordstore::Key key{};
    std::unique_ptr<recordstore::Cursor> cursor;
    recordstore::Position at;
    int rc = SeekRecord(e, kIndexServerlog, RecordBytes(line), false, cursor, at, key);
    // The day `to` is included; the first later date ends the loop with rc still 0, which counts
    // as success just like the end of the index.
    while (rc == 0 && line.Fecha <= to) {
        out.push_back(line);
        rc = cursor->Next(at, RecordBytes(line));
    }
    if (rc == 0 || rc == recordstore::kEndOfIndex) return 0;
    DbReport(DbReportKind::DebugLog, "Lectura de " + std::string(kFileServerlog) + ": " + e.LastMessage());
    return rc;
}
