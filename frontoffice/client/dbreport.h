// Where the database client's messages go: failed writes and stale updates for the operator,
// and debug-log lines. Tests and, later, the window layer replace the reporter.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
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
void DbReport(DbReportKind kind, const std::string& text);

// The operation a failed write was doing, for its message.
enum class DbWrite { Add, Update, Delete };

// Reports a failed write of a data-file record: "Error <code> añadiendo registro <file>"
// (actualizando, borrando); a stale update gets "Los datos han sido modificado en otro puesto"
// and, when the stored record is given, the time of its change on a second line.
void ReportWriteFailure(int code, DbWrite op, const std::string& file, const uint8_t* stored = nullptr);

// Refuses a rewrite, delete or zap of an append-only file (catalogue.h) with a message: true
// when `file` is one, result then holds kAppendOnlyFile.
bool RefuseAppendOnly(const std::string& file, int32_t& result);

// Adds rec to file; on success recno is the new number, else the failure is reported.
// result takes the record-store code either way.
bool AddRecord(recordstore::Engine& engine, const std::string& file, std::vector<uint8_t>& rec, int32_t& result, int32_t& recno);
