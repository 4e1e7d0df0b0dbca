// The access log listing (listing 90) over 100,000 LOG records of a year into a CSV file, beside a
// hand-written streamed read of LGFECHA (one SQLite statement on a connection of its own, the
// engine's own keys) that writes the same lines; both files are compared after the runs (target:
// the listing within twice the raw read).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/loglist.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// The data set stores this many records in ten write groups of 10,000, and both benchmarks report
// it as their item count, so times come out per record.
constexpr int kLogRecords = 100000;
constexpr int kLogDays = 365;
constexpr int32_t kLogOperators = 20;  // in OPERADOR; the log also names 21 to 25
// First day of the log, set by the LogHotel constructor; the listing and the raw read both take
// their range from it, so neither may run before the data set is built.
uint16_t g_logFirst = 0;

struct LogHotel;
LogHotel* g_logHotel = nullptr;  // set while the data set lives

// The data set, the listing's file chosen while it lives.
struct LogHotel : BenchData {
    // The base BenchData is built before this member, so `dir` already exists here; on the way out
    // the former file chooser is put back before the base closes the database.
    BenchListingFile file{dir.File("ACCESOS.CSV").string()};
    LogHotel()
    {
        g_logHotel = this;
        BenchOpenHotel(dir);
        // 365 days back, so the last day, first + 364, is yesterday.
        g_logFirst = static_cast<uint16_t>(TodaysDate() - kLogDays);
        // Every third operator has an "ó" in the name, two bytes in UTF-8, so the conversion to
        // the file's code page has something to do.
        for (int32_t n = 1; n <= kLogOperators; ++n) {
            OP_RECORD op{};
            op.Numero = n;
            (void)op.Nombre.SetText(n % 3 == 0 ? "Recepción " + std::to_string(n) : "Operador " + std::to_string(n));
            BenchStoreTable("OPERADOR", op);
        }
        OwnCursor lg("LGFECHA");
        // A fixed seed, so that repeated runs work on comparable data.
        BenchRandom next(4242);
        BenchInGroups(kLogRecords, 10000, "log", [&](int i) {
            lg->Clear();
            LG_RECORD& r = lg->Rec<LG_RECORD>();
            r.Estado = ' ';
            // The day follows from the record's index, not from the random numbers.
            r.Fecha = BenchSpread(g_logFirst, i, kLogDays, kLogRecords);
            // Numbers 21 to 25 are not in OPERADOR, so about a fifth of the records take the path
            // for an operator without a name.
            r.Operador = static_cast<int32_t>(1 + next(25));
            r.Operacion = static_cast<int32_t>(next(18));  // 0 and 16, 17 have no name
            // Hundredths of a second since midnight: the highest value, 8,639,999, gives minute
            // 1439, written as 23:59.
            r.Hora = static_cast<int32_t>(next(24 * 60 * 60 * 100));
            r.Conexion = 1;
            BenchCheck(lg->Add(), "LOG");
        });
    }
};

// The last day inclusive: 365 days counted from the first one end at first + 364.
uint16_t LogLast() { return static_cast<uint16_t>(g_logFirst + kLogDays - 1); }
std::string ListingFile() { return g_logHotel->dir.File("ACCESOS.CSV").string(); }
std::string RawFile() { return g_logHotel->dir.File("ACCESOS-RAW.CSV").string(); }

// One run of the listing into its file; false when it did not complete.
bool ListingOnce()
{
    TLogList l;
    l.Desde = g_logFirst;
    l.Hasta = LogLast();
    // The file name comes from the chooser that LogHotel installed, so the listing writes to
    // ListingFile().
    l.SetToFile(true);
    l.Run();
    return l.Completed();
}

void LogToCsv(benchmark::State& state)
{
    for (auto _ : state)
        if (!ListingOnce()) state.SkipWithError("the listing did not complete");
    state.SetItemsProcessed(state.iterations() * kLogRecords);
}

// The raw side: its own connection, records as stored bytes.
class RawLog {
public:
    // Opens the database read-only and prepares both statements once; Write resets them after use,
    // so one object serves many runs.
    explicit RawLog(const std::string& path)
    {
        Check(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr));
        // Waits up to five seconds for a lock held by the engine's connection instead of failing
        // at once.
        Check(sqlite3_busy_timeout(db_, 5000));
        // The range is half-open, and recno settles the order of equal keys, which the byte
        // comparison of the files depends on.
        Check(sqlite3_prepare_v2(db_, "SELECT rec FROM f_LOG WHERE k_LGFECHA >= ?1 AND k_LGFECHA < ?2 ORDER BY k_LGFECHA, recno",
                                 -1, &log_, nullptr));
        Check(sqlite3_prepare_v2(db_, "SELECT rec FROM t_OPERADOR", -1, &operadores_, nullptr));
        sqlite3_stmt* st = nullptr;
        Check(sqlite3_prepare_v2(db_, "SELECT length(k_LGFECHA) FROM f_LOG LIMIT 1", -1, &st, nullptr));
        // The stored key's length in bytes, taken from one row, tells how much of a
        // recordstore::Key to bind; it stays 0 for an empty table, where the scan finds nothing
        // anyway.
        keyLength_ = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
    }
    ~RawLog()
    {
        // The statements go first: SQLite refuses to close a connection that still has some open.
        // Finalizing a null one does nothing.
        sqlite3_finalize(log_);
        sqlite3_finalize(operadores_);
        sqlite3_close(db_);
    }

    // The lines of the days from..to into `file`, as the listing writes them.
    void Write(uint16_t from, uint16_t to, const std::string& file)
    {
        std::map<int32_t, std::string> nombres;  // operator → its quoted field
        while (sqlite3_step(operadores_) == SQLITE_ROW) {
            OP_RECORD op;
            CopyRow(operadores_, op);
            // An operator in another state is left out, so its log lines get the field without a
            // name.
            if (op.Estado == ' ') nombres[op.Numero] = Field(op.Nombre.Text());
        }
        // Back to the first row, or the next Write would not read the operators from the start.
        sqlite3_reset(operadores_);
        std::string operaciones[18];
        // Quoted and converted once per run, so a log line only appends a ready field.
        for (int32_t n = 0; n < 18; ++n) operaciones[n] = Field(GetNombreOperacion(n));
        const std::string sinNombre = Field("");

        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("open " + file);
        std::string out;
        out.reserve(kBuffer + 256);
        LG_RECORD key{};
        key.Fecha = from;
        const recordstore::Key a = KeyOf(key);
        // The day after `to` is the excluded upper bound, which takes in the whole last day at
        // whatever time: for days 100 to 464 the keys run from 100 to below 465.
        key.Fecha = static_cast<uint16_t>(to + 1);
        const recordstore::Key b = KeyOf(key);
        // SQLITE_STATIC makes no copy, so `a` and `b` must outlive the loop below; the next Write
        // binds its own keys before it steps.
        sqlite3_bind_blob(log_, 1, a.data(), keyLength_, SQLITE_STATIC);
        sqlite3_bind_blob(log_, 2, b.data(), keyLength_, SQLITE_STATIC);
        uint16_t dia = 0;
        std::string fecha;
        while (sqlite3_step(log_) == SQLITE_ROW) {
            LG_RECORD lg;
            CopyRow(log_, lg);
            if (lg.Estado != ' ') continue;
            // Rows come in date order, so the date is formatted once per day, about 365 times
            // rather than 100,000.
            if (lg.Fecha != dia) {
                dia = lg.Fecha;
                // With the month's first day at 1000, day 1014 gives 15.
                const int d = dia - FirstDayOfMonth(dia) + 1, m = MonthNum(dia), y = YearNum(dia);
                char text[48];
                std::snprintf(text, sizeof text, "\"%02d-%02d-%04d\";", d, m, y);
                fecha = text;
            }
            out += fecha;
            // 6000 hundredths make a minute: 5,025,000 gives 837, and the digits below come out as
            // 1, 3, 5 and 7, that is 13:57.
            const int32_t minutos = lg.Hora / 6000;
            const char hora[] = {'"',
                                 static_cast<char>('0' + minutos / 600 % 10),
                                 static_cast<char>('0' + minutos / 60 % 10),
                                 ':',
                                 static_cast<char>('0' + minutos % 60 / 10),
                                 static_cast<char>('0' + minutos % 10),
                                 '"',
                                 ';'};
            // The array has no terminating zero, so its size is passed.
            out.append(hora, sizeof hora);
            const auto nombre = nombres.find(lg.Operador);
            out += nombre != nombres.end() ? nombre->second : sinNombre;
            out += ';';
            out += lg.Operacion >= 0 && lg.Operacion < 18 ? operaciones[lg.Operacion] : sinNombre;
            out += "\r\n";
            // Checked after a whole line, so the buffer can pass 64 KB by one line; the extra 256
            // bytes reserved are for that.
            if (out.size() >= kBuffer) BenchWriteAll(fd, out);
        }
        // SQLite accepts new bounds only on a statement that has been reset.
        sqlite3_reset(log_);
        BenchWriteAll(fd, out);
        ::close(fd);
    }

private:
    static constexpr size_t kBuffer = 64 * 1024;

    void Check(int rc)
    {
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    template <typename R> static void CopyRow(sqlite3_stmt* st, R& rec)
    {
        // A blob shorter than the record would make the copy read past its end; of a longer one
        // only the record's own bytes are taken.
        if (static_cast<size_t>(sqlite3_column_bytes(st, 0)) < sizeof rec) throw std::runtime_error("registro corto");
        std::memcpy(&rec, sqlite3_column_blob(st, 0), sizeof rec);
    }
    static recordstore::Key KeyOf(const LG_RECORD& rec)
    {
        recordstore::Key key{};
        // The engine builds the key itself, so the bounds have the same byte form as the stored
        // column they are compared with.
        BenchCheck(DbEngine().RecKey("LGFECHA", std::span(reinterpret_cast<const uint8_t*>(&rec), sizeof rec), key) == 0,
                   "clave de LGFECHA");
        return key;
    }
    // A text whole without the blanks around it, quoted, in the file's code page, with the mark the
    // listing puts before a formula's text.
    static std::string Field(const std::string& utf8)
    {
        // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, which
        // leaves an empty text. The leading blanks are still there when the mark is decided and go
        // afterwards.
        const std::string cp = CsvSafeText(Utf8ToCp1252(utf8.substr(0, utf8.find_last_not_of(' ') + 1)));
        std::string out = "\"";
        // The minimum keeps substr within the text when there is nothing but blanks; npos as a
        // start would throw.
        for (const char c : std::string_view(cp).substr(std::min(cp.size(), cp.find_first_not_of(' ')))) {
            // A quote inside the field is doubled: a"b becomes "a""b".
            if (c == '"') out += '"';
            out += c;
        }
        return out + '"';
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* log_ = nullptr;
    sqlite3_stmt* operadores_ = nullptr;
    int keyLength_ = 0;
};

void RawLgfecha(benchmark::State& state)
{
    // Opened outside the loop, so connecting and preparing do not count in the measured time.
    RawLog raw((g_logHotel->dir.Path() / "recordstore.db").string());
    for (auto _ : state) raw.Write(g_logFirst, LogLast(), RawFile());
    state.SetItemsProcessed(state.iterations() * kLogRecords);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<LogHotel>(argc, argv, kBenchNothingSeen, "per LOG record", {5, false},
                                    {
                                        {"LogToCsv", LogToCsv, "RawLgfecha", RawLgfecha, 2},
                                    },
                                    [] {
                                        // One connection serves the paired runs; the result is the
                                        // exit code, 1 when the two files differ.
                                        RawLog side((g_logHotel->dir.Path() / "recordstore.db").string());
                                        return BenchPairsThenSameFiles(
                                            ListingOnce, [&side] { side.Write(g_logFirst, LogLast(), RawFile()); }, ListingFile(),
                                            RawFile());
                                    });
}
