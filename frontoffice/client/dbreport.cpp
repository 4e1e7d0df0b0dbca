// DbReport: the replaceable reporter of the database client.
#include "frontoffice/client/dbreport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

// Carries the database client's messages from the call that failed to whoever shows them. A failed
// write, lock or commit becomes an explanation and a full text, which the thread's innermost
// TWriteReport holds if there is one. Otherwise DbReport passes the text through the thread's
// redirections, innermost first, and then to the installed reporter or stderr. Redirections, write
// reports and add watches are thread-local chains of scope objects that save the previous head and
// put it back, so they must end in reverse order on the thread that made them. The installed
// reporter and wait handlers are shared by all threads under one mutex.
std::mutex& ReporterMutex()
{
    static std::mutex m;
    return m;
}

DbReporter& Reporter()
{
    static DbReporter r;
    return r;
}

thread_local TThreadDbReporter* threadReporter = nullptr;  // the calling thread's innermost
thread_local bool handingOnLogged = false;                 // TWorkerReports::HandOn runs

// The installed reporter, or the default.
void ReportGlobally(DbReportKind kind, const std::string& text)
{
    // The reporter is copied under the lock and called after its release. It may then report again
    // or call SetDbReporter without deadlocking, and another thread can replace it while the copy
    // runs.
    DbReporter r;
    {
        std::lock_guard lock(ReporterMutex());
        r = Reporter();
    }
    if (r) {
        r(kind, text);
        return;
    }
    std::fprintf(stderr, "%s%s\n", kind == DbReportKind::Message ? "" : "debug: ", text.c_str());
}

}  // namespace

void SetDbReporter(DbReporter reporter)
{
    std::lock_guard lock(ReporterMutex());
    Reporter() = std::move(reporter);
}

namespace {
// The installed wait handler of type H (DbServerWait, DbLockWait), guarded by the reporter's mutex.
template <class H> H& WaitHandler()
{
    // Each handler type gets its own static, so the server and lock handlers do not overwrite each
    // other.
    static H h;
    return h;
}
template <class H> void SetWaitHandler(H handler)
{
    std::lock_guard lock(ReporterMutex());
    WaitHandler<H>() = std::move(handler);
}
template <class H> H CurrentWaitHandler()
{
    std::lock_guard lock(ReporterMutex());
    return WaitHandler<H>();
}
}  // namespace

void SetDbServerWait(DbServerWait handler) { SetWaitHandler(std::move(handler)); }

void DbServerWaiting(bool waiting)
{
    if (const DbServerWait w = CurrentWaitHandler<DbServerWait>()) w(waiting);
}

void SetDbLockWait(DbLockWait handler) { SetWaitHandler(std::move(handler)); }

void DbLockWaiting(const std::string& file, bool waiting)
{
    if (const DbLockWait w = CurrentWaitHandler<DbLockWait>()) w(file, waiting);
}

namespace {
// Grows and is not reset; a watch compares it with its value at the start, so watches may overlap.
thread_local uint64_t serverCuts = 0;
}  // namespace

bool IsServerCut(int code, const std::string& engineText)
{
    return code == recordstore::kWriteFailed && engineText.find(recordstore::kConnectionLostText) != std::string::npos;
}

void NoteServerCut() { ++serverCuts; }

TServerCutWatch::TServerCutWatch() : start_(serverCuts) {}

bool TServerCutWatch::Cut() const { return serverCuts != start_; }

namespace {
thread_local TAddWatch* addWatch = nullptr;
}  // namespace

TAddWatch::TAddWatch() : outer_(addWatch) { addWatch = this; }

TAddWatch::~TAddWatch() { addWatch = outer_; }

int32_t TAddWatch::First(const std::string& file) const
{
    // Adds are kept in order, so the earliest wins: after A 12, B 40, A 13, First("A") gives 12.
    for (const auto& [f, recno] : adds_)
        if (f == file) return recno;
    return 0;
}

void NoteAdd(const std::string& file, int32_t recno)
{
    // The number goes to the outer watches too, so an outer save also sees adds made inside a
    // nested one.
    for (TAddWatch* w = addWatch; w; w = w->outer_) w->adds_.emplace_back(file, recno);
}

int ReadRecordAt(const std::string& file, int32_t recno, std::vector<uint8_t>& rec)
{
    rec.assign(static_cast<size_t>(DbCatalog().File(file).RecLen()), 0);
    const int rc = DbEngine().GetRec(file, recno, rec);
    NoteRead(rc);
    return rc;
}

TSaveFailure SaveFailureOf(int code, const TServerCutWatch& watch)
{
    // The cut is tested first because after it the code cannot tell whether the write was made.
    if (watch.Cut()) return TSaveFailure::OutcomeUnknown;
    return code == recordstore::kChanged ? TSaveFailure::Stale : TSaveFailure::Refused;
}

namespace {
// The calling thread's redirection set to `r` until the end of the scope.
struct ThreadReporterScope {
    explicit ThreadReporterScope(TThreadDbReporter* r) : saved(threadReporter) { threadReporter = r; }
    ~ThreadReporterScope() { threadReporter = saved; }
    TThreadDbReporter* saved;
};
}  // namespace

void DbReport(DbReportKind kind, const std::string& text)
{
    TThreadDbReporter* const r = threadReporter;
    if (!r) return ReportGlobally(kind, text);
    // The head points outward while the redirection runs; otherwise a report made inside it would
    // call it again without end. With an empty reporter, the DbReport below simply continues at
    // the previous redirection.
    ThreadReporterScope outward(r->previous_);  // a report the redirection makes goes on outward
    if (r->reporter_) r->reporter_(kind, text);
    else DbReport(kind, text);
}

TThreadDbReporter::TThreadDbReporter(DbReporter reporter) : reporter_(std::move(reporter)), previous_(threadReporter)
{
    threadReporter = this;
}

TThreadDbReporter::~TThreadDbReporter() { threadReporter = previous_; }

void TThreadDbReporter::ReportPast(DbReportKind kind, const std::string& text)
{
    // Starts from this object's previous_, not the thread's current head, so redirections nested
    // inside this one are skipped as well.
    ThreadReporterScope outward(previous_);
    DbReport(kind, text);
}

TWorkerReports::TWorkerReports()
    : redirect_(std::make_unique<TThreadDbReporter>([this](DbReportKind kind, const std::string& text) {
          // The DbReport below does not come back here, since the redirection is already set aside
          // while it runs. The lambda holds `this`, so the object must stay where it was made.
          if (kind == DbReportKind::Message) kept_.push_back(text);
          DbReport(DbReportKind::DebugLog, text);
      }))
{}

TWorkerReports::~TWorkerReports() { HandOn(); }

void TWorkerReports::HandOn()
{
    // Taking the messages out first means a second HandOn, such as the destructor's, does not
    // report them again.
    auto kept = std::move(kept_);
    kept_.clear();
    // The old value is restored afterwards, so a nested HandOn does not clear the flag for the
    // outer one.
    const bool before = std::exchange(handingOnLogged, true);
    for (const std::string& text : kept) redirect_->ReportPast(DbReportKind::Message, text);
    handingOnLogged = before;
}

bool DbReportLogged() { return handingOnLogged; }

namespace {
// "hh:mm:ss" of a change stamp (days since 30 December 1899, the time of day as fraction).
std::string StampTime(const uint8_t* record)
{
    double stamp = 0;
    // The stamp starts at byte 1, after the status byte, where a double is not aligned; hence the
    // copy.
    std::memcpy(&stamp, record + 1, sizeof stamp);
    const double day = stamp - std::floor(stamp);
    // Rounding can reach 86400, which would print 24:00:00, so it is capped at 23:59:59. A
    // fraction of 0.75 gives 64800 seconds, 18:00:00.
    const int seconds = std::min(86399, static_cast<int>(std::lround(day * 86400.0)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}
}  // namespace

namespace {

thread_local TWriteReport* writeReport = nullptr;  // the calling thread's innermost

// What the record store says about a failure beyond its code, for the operator: a lost server (and
// whether the write may have been made), a record another workstation holds, a wait for another
// connection's group, a stale copy with the time of its change. Empty when it says nothing more.
std::string Explanation(int code, const uint8_t* stored, const std::string& engineText)
{
    if (code == recordstore::kChanged) {
        std::string text = "Los datos han sido modificado en otro puesto";
        if (stored) text += "\n" + StampTime(stored);
        return text;
    }
    if (code == recordstore::kBusy) return recordstore::HeldElsewhere(engineText) ? engineText : recordstore::ResultText(code);
    if (IsServerCut(code, engineText)) return engineText;
    return {};
}

}  // namespace

void ReportWriteFailure(int code, DbWrite op, const std::string& file, const uint8_t* stored, const std::string& engineText)
{
    // Counted before the report is held or shown, so a TServerCutWatch sees the cut even if the
    // message is later dropped.
    if (IsServerCut(code, engineText)) NoteServerCut();
    const std::string explanation = Explanation(code, stored, engineText);
    std::string text = explanation;
    // A stale copy is told by its explanation alone; other codes add a line such as "Error 9020
    // actualizando registro X".
    if (code != recordstore::kChanged) {
        const char* verb = op == DbWrite::Add      ? " añadiendo registro "
                           : op == DbWrite::Update ? " actualizando registro "
                                                   : " borrando registro ";
        const std::string line = "Error " + std::to_string(code) + verb + file;
        text = explanation.empty() ? line : explanation + "\n" + line;
    }
    if (writeReport) return writeReport->Hold(explanation, text);
    DbReport(DbReportKind::Message, text);
}

void ReportLockFailure(int code, const std::string& file, const std::string& engineText)
{
    if (IsServerCut(code, engineText)) NoteServerCut();
    // The stale-copy text speaks of changed data, so for a lock kChanged gets the plain error line
    // instead.
    const std::string explanation = code == recordstore::kChanged ? std::string() : Explanation(code, nullptr, engineText);
    const std::string text = explanation.empty() ? "Error " + std::to_string(code) + " bloqueando " + file : explanation;
    if (writeReport) return writeReport->Hold(explanation, text);
    DbReport(DbReportKind::Message, text);
}

TWriteReport::TWriteReport() : previous_(writeReport) { writeReport = this; }

TWriteReport::~TWriteReport()
{
    // Unlinked before the loop: a write failure reported from inside the reporter would otherwise
    // be appended to held_ while it is being walked.
    writeReport = previous_;
    for (const Held& h : held_) {
        // An outer report takes over the failures in their order, so its operation can still merge
        // them into its own message.
        if (previous_) previous_->Hold(h.explanation, h.text);
        else DbReport(DbReportKind::Message, h.text);
    }
}

void TWriteReport::Hold(const std::string& explanation, const std::string& text) { held_.push_back({explanation, text}); }

std::string TWriteReport::Text(const std::string& text)
{
    std::string out;
    // Failures without an explanation are dropped, and one already contained in the text is not
    // repeated: two identical lost-server texts give one.
    for (const Held& h : held_)
        if (!h.explanation.empty() && out.find(h.explanation) == std::string::npos) out += h.explanation + "\n";
    // Emptied so that the destructor does not report these failures a second time.
    held_.clear();
    return out + text;
}

// Goes straight to DbReport, so an outer TWriteReport does not hold this message.
void TWriteReport::Report(const std::string& text) { DbReport(DbReportKind::Message, Text(text)); }

std::string WithEngineText(const recordstore::Engine& engine, const std::string& text)
{
    const std::string engineText = engine.LastMessage();
    if (engineText.find(recordstore::kConnectionLostText) == std::string::npos && !recordstore::HeldElsewhere(engineText))
        return text;
    return engineText + "\n" + text;
}

std::string TOperationReport::Text(const std::string& failed)
{
    // An empty text yields the explanations alone and drops the held failures. If they say "X" and
    // the sentence is "F", the result is "X", newline, "F", or just "X" after a cut.
    std::string said = report_.Text("");
    while (!said.empty() && said.back() == '\n') said.pop_back();
    if (said.empty()) return failed;
    return cut_.Cut() ? said : said + "\n" + failed;
}

void ReportCommitFailure(const recordstore::Engine& engine, int code, const std::string& text)
{
    const std::string full = WithEngineText(engine, text);
    if (writeReport) return writeReport->Hold(Explanation(code, nullptr, engine.LastMessage()), full);
    DbReport(DbReportKind::Message, full);
}

bool RefuseAppendOnly(const std::string& file, int32_t& result)
{
    if (!AppendOnlyFile(file)) return false;
    // Set only on refusal; for other files the caller's result stays as it was.
    result = kAppendOnlyFile;
    DbReport(DbReportKind::Message, "El fichero " + file + " solo admite altas: sus registros no se modifican ni se borran");
    return true;
}

bool AddRecord(recordstore::Engine& engine, const std::string& file, std::vector<uint8_t>& rec, int32_t& result, int32_t& recno)
{
    // A local takes the number, so the caller's recno is unchanged when the add fails.
    int32_t added = 0;
    BlankNeverStored(file, rec);
    result = engine.Add(file, rec, added);
    if (result != 0) {
        ReportWriteFailure(result, DbWrite::Add, file, nullptr, engine.LastMessage());
        return false;
    }
    recno = added;
    // Noted right after the add, before any commit by the caller, so a watch has the number even
    // if that commit's answer is lost.
    NoteAdd(file, added);
    return true;
}
