// Where the database client's messages go: failed writes and stale updates for the operator,
// and debug-log lines. Tests and, later, the window layer replace the reporter.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace recordstore {
class Engine;
}

enum class DbReportKind {
    Message,   // shown to the operator (a message box once the window layer exists)
    DebugLog,  // one line of the debug log
};

using DbReporter = std::function<void(DbReportKind kind, const std::string& text)>;

// Installs the reporter; an empty one restores the default, which writes to stderr.
// The reporter may be called from any thread.
void SetDbReporter(DbReporter reporter);
// Reports through the calling thread's redirection when it has one, else the installed reporter.
void DbReport(DbReportKind kind, const std::string& text);

// While a call waits for a lost database server to come back, the handler is called on the
// waiting thread: true when the wait begins and about every 100 ms while it lasts, false once the
// server answers. It runs inside the database call and must not use the database. The window
// layer says that the connection is being retried; none by default.
using DbServerWait = std::function<void(bool waiting)>;
void SetDbServerWait(DbServerWait handler);
void DbServerWaiting(bool waiting);  // calls the handler, if any

// While a call waits for a record or file lock another workstation holds, past about a second,
// the handler is called on the waiting thread with the data file: true then about every quarter
// second (every second on the shared database) while the wait lasts, false at its end (granted, or
// given up at DbLockBound). It runs inside the database call and must not use the database. The
// window layer says that another workstation is saving in that file; none by default.
using DbLockWait = std::function<void(const std::string& file, bool waiting)>;
void SetDbLockWait(DbLockWait handler);
void DbLockWaiting(const std::string& file, bool waiting);  // calls the handler, if any

// A call that a lost server cut off (a write, a group's commit, a lock: kWriteFailed with
// recordstore::kConnectionLostText in the engine's text) counts for the calling thread: the
// workstation's connection and the failed-write reports note each. A window watches its save
// with a TServerCutWatch: a cut while it watched means the save's outcome is not known.
bool IsServerCut(int code, const std::string& engineText);
void NoteServerCut();
class TServerCutWatch {
public:
    TServerCutWatch();
    bool Cut() const;  // a lost server cut off a call of this thread since the watch began

private:
    uint64_t start_;
};

// The records the calling thread adds while it lives, per data file: a window's save of a new
// record keeps the number its add took, also when the commit's answer was lost. Record numbers are
// never handed out twice, so that number tells whether the record is stored, whatever other
// workstations did since (changed it, took its counter's next number for a record of their own).
class TAddWatch {
public:
    TAddWatch();
    ~TAddWatch();
    TAddWatch(const TAddWatch&) = delete;
    TAddWatch& operator=(const TAddWatch&) = delete;

    int32_t First(const std::string& file) const;  // the first record added to file, 0 when none

private:
    friend void NoteAdd(const std::string& file, int32_t recno);
    std::vector<std::pair<std::string, int32_t>> adds_;
    TAddWatch* outer_;
};
void NoteAdd(const std::string& file, int32_t recno);

// Reads record `recno` of `file` through the thread's connection into `rec` (its record size):
// 0, recordstore::kNotFound when the file holds no such record, or the code of a read that failed.
int ReadRecordAt(const std::string& file, int32_t recno, std::vector<uint8_t>& rec);

// How a window's failed save ends. A refusal (a rule, a check of the data, a write the database
// refused) and a record changed at another workstation meanwhile (kChanged, Stale) wrote nothing:
// the window keeps what was typed and stays in editing; its cancel shows what is stored now, so a
// save after it works. A save a lost server cut off
// while `watch` (made before it) looked on may or may not have been made: the window reads what
// is stored again and says so (a read that fails is said, and the window stays as it was).
enum class TSaveFailure { Refused, Stale, OutcomeUnknown };
TSaveFailure SaveFailureOf(int code, const TServerCutWatch& watch);

// While it lives, the calling thread's reports go to `reporter` (other threads are not
// affected); the thread's previous redirection comes back when it ends, on every path.
class TThreadDbReporter {
public:
    explicit TThreadDbReporter(DbReporter reporter);
    ~TThreadDbReporter();
    TThreadDbReporter(const TThreadDbReporter&) = delete;
    TThreadDbReporter& operator=(const TThreadDbReporter&) = delete;

    // Reports where the thread's reports went before this redirection (also what a report made
    // from inside `reporter` does).
    void ReportPast(DbReportKind kind, const std::string& text);

private:
    friend void DbReport(DbReportKind kind, const std::string& text);
    DbReporter reporter_;
    TThreadDbReporter* previous_;
};

// A worker's messages held back while it may hold a write group or a lock: each message goes to
// the debug log at once and is kept; debug lines pass as usual. HandOn (or the end of the object)
// reports the kept messages through the installed reporter, which shows them on the main thread.
// Make it before the worker's connection and group, so that it ends after them:
//
//     TWorkerReports reports;  // ends last: the messages are handed on after the group
//     TWorkerConnection connection;
//     recordstore::WriteGroup group(DbEngine());
class TWorkerReports {
public:
    TWorkerReports();
    ~TWorkerReports();  // HandOn, then the thread's reports go where they went before
    TWorkerReports(const TWorkerReports&) = delete;
    TWorkerReports& operator=(const TWorkerReports&) = delete;

    const std::vector<std::string>& Kept() const { return kept_; }
    // Reports the kept messages; while it does, DbReportLogged() is true on this thread.
    void HandOn();

private:
    std::vector<std::string> kept_;
    std::unique_ptr<TThreadDbReporter> redirect_;
};

// True while the calling thread hands on messages whose lines the debug log holds already
// (TWorkerReports::HandOn): a reporter shows them without writing them there again.
bool DbReportLogged();

// Reports a record or file lock of `file` that a waiting request did not get: the engine's text
// (engineText, LastMessage) when it tells of a lock held elsewhere past its bound or of a lost
// server, else "Error <code> bloqueando <file>". Held by a TWriteReport as a write's failure.
void ReportLockFailure(int code, const std::string& file, const std::string& engineText);

// The operation a failed write was doing, for its message.
enum class DbWrite { Add, Update, Delete };

// Reports a failed write of a data-file record: "Error <code> añadiendo registro <file>"
// (actualizando, borrando); a stale update gets "Los datos han sido modificado en otro puesto"
// and, when the stored record is given, the time of its change on a second line. A write the
// server's loss cut off (engineText, the engine's LastMessage, says so) shows that text first: it
// tells whether the write may have been made; so does a write that waited in vain for a record
// another workstation holds (kBusy). Inside a TWriteReport the report waits for the operation's own.
void ReportWriteFailure(int code, DbWrite op, const std::string& file, const uint8_t* stored = nullptr,
                        const std::string& engineText = {});

// One message for one failure: an operation that tells its own failure ("Error 9020 actualizando
// factura", the Part's text) makes one of these on its thread before its writes. While it lives, the
// write failures the cursors and tables report (ReportWriteFailure) are held; Report shows the
// operation's text after what the record store said about them (a lost server, a record another
// workstation holds, a stale copy), in one box, and drops them. Held reports that no Report replaced
// are reported as they came when it ends.
class TWriteReport {
public:
    TWriteReport();
    ~TWriteReport();
    TWriteReport(const TWriteReport&) = delete;
    TWriteReport& operator=(const TWriteReport&) = delete;

    // The one message: the held failures' explanations, then `text`.
    std::string Text(const std::string& text);
    void Report(const std::string& text);

    // ReportWriteFailure's: a failure's explanation and its whole report.
    void Hold(const std::string& explanation, const std::string& text);

private:
    struct Held {
        std::string explanation, text;
    };

    std::vector<Held> held_;
    TWriteReport* previous_;
};

// One message for a window's operation that failed, made before it: what the database said of
// its failures (held meanwhile, as by a TWriteReport), then the window's own sentence; after a
// lost server cut a call off, what the database said alone: it tells whether the operation may
// have been made, which the sentence ("No se ha podido …") would contradict.
class TOperationReport {
public:
    std::string Text(const std::string& failed);

private:
    TWriteReport report_;
    TServerCutWatch cut_;
};

// The operator's text of a failed engine call that no cursor reports (a commit): the engine's own
// text first when it tells of a lost server (whether the commit may have been made) or of a record
// another workstation holds, then `text`.
std::string WithEngineText(const recordstore::Engine& engine, const std::string& text);
// Reports WithEngineText's message of a failed commit (held, as a cursor's report, while a
// TWriteReport lives on the thread).
void ReportCommitFailure(const recordstore::Engine& engine, int code, const std::string& text);

// Refuses a rewrite, delete or zap of an append-only file (catalogue.h) with a message: true
// when `file` is one, result then holds kAppendOnlyFile.
bool RefuseAppendOnly(const std::string& file, int32_t& result);

// Adds rec to file; on success recno is the new number, else the failure is reported.
// result takes the record-store code either way.
bool AddRecord(recordstore::Engine& engine, const std::string& file, std::vector<uint8_t>& rec, int32_t& result, int32_t& recno);
