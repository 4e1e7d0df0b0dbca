// What a receptionist waits for, on the benchmarks' hotel (hoteldata.h, `--hotel=small|full`, full
// by default; `--engine=pg` puts it on a scratch PostgreSQL database), each beside the fastest raw
// way to do the same record work (hand-written SQLite or libpq statements on a connection of their
// own, keys built by the engine's own key layout):
// - RedodidLoad, RawLoad: the sample's booking of ten nights and two rooms only loaded;
// - RedodidLoadSave, RawLoadSave: loaded and saved with one night's persons changed (the raw side
//   rewrites the header, the changed day and its day total in one transaction);
// - Planning: TPlanning on the business date's month until read; Invoice: the pro forma of a stay
//   of thirty nights with fifteen extras; Allotment: an allotment agency's nights of the month
//   through tcalcdisponible; Rack: the day's rack of every room; Arrivals: the day detail's
//   arrivals list read again; ListByName, ListByAgency: the window "Redodids" and its first page.
// Prints one table at the end: benchmark, median, raw, ratio, target. On PostgreSQL each benchmark
// also counts its round trips to the server (the engine's connections, the raw side's exchanges)
// and the table shows both sides at 1 ms of latency (time + round trips x 1 ms) against the targets
// for a hotel's network; `--latencia=1ms` runs the screens through a relay that holds every chunk
// back half of it each way (latencyrelay.h), so the same table shows the time on a real socket.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/hoteldata.h"
#include "bench/latencyrelay.h"
#include "bench/medianreporter.h"
#include "frontoffice/booking/fedetpanel.h"
#include "frontoffice/booking/planning.h"
#include "frontoffice/booking/redodidform.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/calcdisponible.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/rackpanel.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/testhelp.h"

namespace {

// main fills these three from the command line before the benchmarks run. The fixture is built on
// first use and reads them just then, so a later change would have no effect on the hotel.
hoteldata::HotelSize g_size = hoteldata::FullHotel();
std::unique_ptr<recordstore::PgScratchDatabase> g_pg;  // --engine=pg: the hotel on PostgreSQL
// Zero leaves the relay out; main refuses a negative value before anything is opened.
std::chrono::microseconds g_latency{0};                // --latencia: the screens through the relay

// The record numbers the booking's load and save touch.
struct Touched {
    // The fixture looks these numbers up once through the engine's indexes, so the raw load can go
    // straight to the records by number and pay for no index search.
    int32_t header = 0;
    // The position in this list matters: Load returns the days in the same order, so the index it
    // reports for the changed night also picks the record number to write back.
    std::vector<int32_t> days;
    int32_t total = 0;  // FECHA of the changed night
    uint16_t noche = 0;
};

// The raw side: hand-written statements on a connection of its own, records as stored bytes.
class Raw {
public:
    // The fixture owns the raw side through a pointer to this base, so the derived destructors
    // that close the connection run only because this one is virtual.
    virtual ~Raw() = default;
    // The default argument lives on this declaration alone; the overrides have none, so Begin()
    // without an argument compiles just through a Raw reference or pointer, which is how the
    // benchmarks call it.
    virtual void Begin(bool write = false) = 0;  // a read snapshot, or the write transaction of LoadSave
    virtual void Commit() = 0;
    // The records of `file` whose `index` key lies from a up to (not with) b, in index order, at
    // most `limit` (-1: all); every record of a table in key order.
    virtual std::vector<std::vector<uint8_t>> RangeRows(const std::string& file, const std::string& index,
                                                        const recordstore::Key& a, const recordstore::Key& b, int limit) = 0;
    virtual std::vector<std::vector<uint8_t>> TableRows(const std::string& table) = 0;
    // Both implementations throw when no record has that number, so callers can use the bytes
    // without checking for an empty result.
    virtual std::vector<uint8_t> Read(const std::string& file, int32_t recno) = 0;
    virtual void Write(const std::string& file, int32_t recno, const void* rec, size_t size) = 0;
    // Exchanges waited for with a server so far.
    virtual uint64_t Exchanges() const { return 0; }

    // Reads the header and the days; the index of the changed night's day in `changed`.
    std::vector<ED_RECORD> Load(const Touched& t, std::vector<uint8_t>& header, size_t& changed)
    {
        // The header stays as raw bytes because nothing in it is changed; LoadSave writes the same
        // bytes back, which costs the update without needing the record's layout.
        header = Read("ENGRUPO", t.header);
        std::vector<ED_RECORD> days;
        for (int32_t recno : t.days) {
            const ED_RECORD d = As<ED_RECORD>(Read("ENDIA", recno));
            // `changed` is left alone when no day falls on the night, so the caller has to give it
            // a starting value. It is the index the day is about to take, hence the assignment
            // before push_back.
            if (d.Fecha == t.noche) changed = days.size();
            days.push_back(d);
        }
        return days;
    }
    // Load, then one night's persons and its total changed and written back with the header.
    void LoadSave(const Touched& t, int16_t delta)
    {
        // The write transaction opens before the first read, so the reads, the three updates and
        // the commit belong to one unit and no other writer can slip in between on SQLite.
        Begin(true);
        std::vector<uint8_t> header;
        size_t changed = 0;
        std::vector<ED_RECORD> days = Load(t, header, changed);
        // The same delta goes to the day and to the night's total, which keeps the two in step.
        // With 2 persons on the day, 180 in the total and a delta of 1, the records are written
        // back as 3 and 181.
        days[changed].Personas = static_cast<int16_t>(days[changed].Personas + delta);
        FE_RECORD fe = As<FE_RECORD>(Read("FECHA", t.total));
        fe.Personas = static_cast<int16_t>(fe.Personas + delta);
        Write("ENDIA", t.days[changed], &days[changed], sizeof(ED_RECORD));
        Write("FECHA", t.total, &fe, sizeof fe);
        Write("ENGRUPO", t.header, header.data(), header.size());
        Commit();
    }
    // Keys are the engine's own, cut to the stored length.
    template <typename R> std::vector<R> Range(const char* file, const char* index, const R& lo, const R& hi, int limit = -1)
    {
        // Both bounds pass through KeyOf, so `lo` and `hi` are ordinary records with their key
        // fields filled in. The upper one is excluded: for all days of booking 500 the bounds are
        // the keys of 500 and 501.
        return All<R>(RangeRows(file, index, KeyOf(index, lo), KeyOf(index, hi), limit));
    }
    template <typename R> std::vector<R> Table(const char* table) { return All<R>(TableRows(table)); }

protected:
    template <typename R> static R As(const std::vector<uint8_t>& b)
    {
        // Copying into a local record avoids reading the struct through a byte buffer with no
        // alignment promise. A stored record longer than the struct is accepted and its tail
        // ignored; a shorter one throws, as the copy would run past its end.
        R rec;
        if (b.size() < sizeof rec) throw std::runtime_error("registro corto");
        std::memcpy(&rec, b.data(), sizeof rec);
        return rec;
    }
    template <typename R> static std::vector<R> All(const std::vector<std::vector<uint8_t>>& rows)
    {
        std::vector<R> out;
        out.reserve(rows.size());
        for (const auto& b : rows) out.push_back(As<R>(b));
        return out;
    }
    template <typename R> static recordstore::Key KeyOf(const char* index, const R& rec)
    {
        // The engine builds the key, so field order and byte encoding match what is stored in the
        // index column, and the bytes can be compared directly in SQL. This needs the engine's
        // database to be open, also for the raw benchmarks. The buffer starts zeroed and is longer
        // than most uses need; RangeRows passes just the stored length.
        recordstore::Key key{};
        if (DbEngine().RecKey(index, std::span(reinterpret_cast<const uint8_t*>(&rec), sizeof rec), key) != 0)
            throw std::runtime_error(std::string("clave de ") + index);
        return key;
    }
};

class SqliteRaw final : public Raw {
public:
    explicit SqliteRaw(const std::string& path)
    {
        Check(sqlite3_open(path.c_str(), &db_));
        // The engine has its own connection to the same database file, so a lock may be held for a
        // moment; waiting up to five seconds turns that into a delay instead of an immediate busy
        // error.
        Check(sqlite3_busy_timeout(db_, 5000));
        Exec("PRAGMA synchronous=NORMAL");
    }
    ~SqliteRaw() override
    {
        // SQLite refuses to close a connection that still has prepared statements, so the cached
        // ones are finalized first.
        for (auto& [sql, st] : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take a read snapshot at the
    // first SELECT and could then fail when LoadSave tries to turn it into a write transaction.
    void Begin(bool write) override { Exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
    void Commit() override { Exec("COMMIT"); }
    std::vector<std::vector<uint8_t>> RangeRows(const std::string& file, const std::string& index, const recordstore::Key& a,
                                                const recordstore::Key& b, int limit) override
    {
        const std::string f = "f_" + file, k = "k_" + index;
        // The stored key length is asked for once for each file and index pair and then
        // remembered, so the extra query falls in the first use and not in each iteration.
        auto [len, nuevo] = lengths_.try_emplace(f + "." + k, 0);
        if (nuevo) {
            sqlite3_stmt* st = Statement("SELECT length(" + k + ") FROM " + f + " LIMIT 1");
            // An empty file has no key to measure and gives length 0. Both bounds are then empty
            // blobs, and no key can be at or above the lower one and below the equal upper one, so
            // the result is empty as it should be.
            len->second = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
            // Without the reset the statement would stay in the middle of its result and hold its
            // read lock open.
            sqlite3_reset(st);
        }
        // The record number breaks ties between equal keys, so a limited page comes out in a fixed
        // order. The names are joined into the text because SQL parameters can stand for values
        // but not for tables or columns.
        sqlite3_stmt* st =
            Statement("SELECT rec FROM " + f + " WHERE " + k + " >= ?1 AND " + k + " < ?2 ORDER BY " + k + ", recno LIMIT ?3");
        // SQLITE_STATIC makes SQLite use the caller's bytes without a copy. That holds here
        // because Rows steps through the whole result before this call returns, while both keys
        // are still alive.
        sqlite3_bind_blob(st, 1, a.data(), len->second, SQLITE_STATIC);
        sqlite3_bind_blob(st, 2, b.data(), len->second, SQLITE_STATIC);
        // SQLite takes a negative LIMIT as no limit, so the -1 of the interface needs no
        // translation; the PostgreSQL side has to replace it.
        sqlite3_bind_int(st, 3, limit);
        return Rows(st);
    }
    std::vector<std::vector<uint8_t>> TableRows(const std::string& table) override
    {
        return Rows(Statement("SELECT rec FROM t_" + table + " ORDER BY key"));
    }
    std::vector<uint8_t> Read(const std::string& file, int32_t recno) override
    {
        sqlite3_stmt* st = Statement("SELECT rec FROM f_" + file + " WHERE recno=?");
        sqlite3_bind_int(st, 1, recno);
        std::vector<std::vector<uint8_t>> rows = Rows(st);
        if (rows.empty()) throw std::runtime_error("registro no encontrado");
        return rows.front();
    }
    void Write(const std::string& file, int32_t recno, const void* rec, size_t size) override
    {
        sqlite3_stmt* st = Statement("UPDATE f_" + file + " SET rec=? WHERE recno=?");
        sqlite3_bind_blob(st, 1, rec, static_cast<int>(size), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, recno);
        // An UPDATE returns no rows, so a single step runs it to the end. The reset that follows
        // makes the cached statement ready for new bindings.
        Check(sqlite3_step(st));
        sqlite3_reset(st);
    }

private:
    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
    void Check(int rc)
    {
        // One check serves both the calls that answer OK and sqlite3_step, which reports success
        // as ROW or DONE.
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* Statement(const std::string& sql)
    {
        // The SQL text itself is the cache key. Callers build the same text for the same file and
        // index, so preparing happens once and the loops measure execution, as hand-written code
        // with kept statements would.
        auto [it, nuevo] = statements_.try_emplace(sql, nullptr);
        if (nuevo) Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &it->second, nullptr));
        return it->second;
    }
    static std::vector<std::vector<uint8_t>> Rows(sqlite3_stmt* st)
    {
        std::vector<std::vector<uint8_t>> out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
            // The column's pointer is valid just until the next step, so the bytes are copied out
            // at once. Since the whole result is copied before returning, a caller may run the
            // same cached statement again while walking over the rows, as the nested lookups do.
            out.emplace_back(p, p + sqlite3_column_bytes(st, 0));
        }
        sqlite3_reset(st);
        return out;
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
    std::map<std::string, int> lengths_;
};

// The same on PostgreSQL: prepared statements, binary in and out, the engine's quoted names.
class PgRaw final : public Raw {
public:
    explicit PgRaw(const recordstore::PgOptions& o)
    {
        exchanges_ += 3;  // the connection's opening, as the engine counts it
        // The connection parameters are strings, so the port needs a variable of its own that
        // lives until the connect call; a null entry ends both arrays.
        const std::string port = std::to_string(o.port);
        const char* keys[] = {"host", "port", "dbname", nullptr};
        const char* values[] = {o.host.c_str(), port.c_str(), o.database.c_str(), nullptr};
        c_ = PQconnectdbParams(keys, values, 0);
        if (PQstatus(c_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c_));
        Exec("SET synchronous_commit = off");  // as the engine's default flush mode
    }
    ~PgRaw() override { PQfinish(c_); }
    uint64_t Exchanges() const override { return exchanges_; }
    void Begin(bool) override { Exec("BEGIN"); }
    void Commit() override { Exec("COMMIT"); }
    std::vector<std::vector<uint8_t>> RangeRows(const std::string& file, const std::string& index, const recordstore::Key& a,
                                                const recordstore::Key& b, int limit) override
    {
        const std::string f = "\"f_" + file + "\"", k = "\"k_" + index + "\"";
        auto [len, nuevo] = lengths_.try_emplace(f + "." + k, 0);
        if (nuevo) {
            // Counted by hand next to the call, since libpq keeps no such figure. A new libpq call
            // that waits for the server must add to the counter as well, or the table will show
            // the raw side with too few round trips.
            ++exchanges_;
            PGresult* r = PQexec(c_, ("SELECT octet_length(" + k + ") FROM " + f + " LIMIT 1").c_str());
            len->second = PQntuples(r) == 1 ? std::atoi(PQgetvalue(r, 0, 0)) : 0;
            PQclear(r);
        }
        // PostgreSQL rejects a negative LIMIT, so "all" becomes the largest 32-bit integer, which
        // still fits the ::integer cast in the statement.
        const std::string lim = std::to_string(limit < 0 ? std::numeric_limits<int32_t>::max() : limit);
        const std::string name = Prepared(
            "SELECT rec FROM " + f + " WHERE " + k + " >= $1 AND " + k + " < $2 ORDER BY " + k + ", recno LIMIT $3::integer", 3);
        const char* values[] = {reinterpret_cast<const char*>(a.data()), reinterpret_cast<const char*>(b.data()), lim.c_str()};
        // The lengths matter for the two binary keys, which may contain zero bytes. The limit goes
        // as text, format 0, where libpq ignores the length and reads up to the terminator.
        const int lengths[] = {len->second, len->second, 0};
        const int formats[] = {1, 1, 0};
        ++exchanges_;
        // The final 1 asks for the result in binary, so Rows gets the record's bytes as stored and
        // not a hexadecimal text it would have to decode.
        return Rows(PQexecPrepared(c_, name.c_str(), 3, values, lengths, formats, 1));
    }
    std::vector<std::vector<uint8_t>> TableRows(const std::string& table) override
    {
        const std::string name = Prepared("SELECT rec FROM \"t_" + table + "\" ORDER BY key", 0);
        ++exchanges_;
        return Rows(PQexecPrepared(c_, name.c_str(), 0, nullptr, nullptr, nullptr, 1));
    }
    std::vector<uint8_t> Read(const std::string& file, int32_t recno) override
    {
        const std::string name = Prepared("SELECT rec FROM \"f_" + file + "\" WHERE recno = $1::integer", 1);
        const std::string n = std::to_string(recno);
        const char* values[] = {n.c_str()};
        // Each record read by number is one exchange. Loading a booking of eleven day records
        // therefore costs twelve, the header included, before BEGIN and COMMIT; this is what the
        // latency column makes visible.
        ++exchanges_;
        std::vector<std::vector<uint8_t>> rows = Rows(PQexecPrepared(c_, name.c_str(), 1, values, nullptr, nullptr, 1));
        if (rows.empty()) throw std::runtime_error("registro no encontrado");
        return rows.front();
    }
    void Write(const std::string& file, int32_t recno, const void* rec, size_t size) override
    {
        const std::string name = Prepared("UPDATE \"f_" + file + "\" SET rec = $1 WHERE recno = $2::integer", 2);
        const std::string n = std::to_string(recno);
        const char* values[] = {static_cast<const char*>(rec), n.c_str()};
        const int lengths[] = {static_cast<int>(size), 0};
        const int formats[] = {1, 0};
        ++exchanges_;
        PGresult* r = PQexecPrepared(c_, name.c_str(), 2, values, lengths, formats, 1);
        // The status is taken before the result is freed. The error text belongs to the
        // connection, so it can still be read after PQclear, and the result does not leak when the
        // function throws.
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) throw std::runtime_error(PQerrorMessage(c_));
    }

private:
    void Exec(const char* sql)
    {
        ++exchanges_;
        PGresult* r = PQexec(c_, sql);
        const auto st = PQresultStatus(r);
        PQclear(r);
        // Both statuses count as success, so the helper serves commands and statements that return
        // rows alike.
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(c_));
    }
    std::string Prepared(const std::string& sql, int params)
    {
        auto [it, nuevo] = statements_.try_emplace(sql, "");
        if (nuevo) {
            ++exchanges_;
            // The map already holds the new entry when its size is read, so the first statement is
            // named s1, the second s2, and names never repeat because nothing is removed.
            // Preparing is an exchange of its own, paid the first time a text is seen.
            it->second = std::to_string(statements_.size());
            it->second.insert(0, 1, 's');
            PGresult* r = PQprepare(c_, it->second.c_str(), sql.c_str(), params, nullptr);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok) throw std::runtime_error(PQerrorMessage(c_));
        }
        return it->second;
    }
    std::vector<std::vector<uint8_t>> Rows(PGresult* r)
    {
        // Takes over the result and frees it on both paths, so callers pass the return of
        // PQexecPrepared straight in. A failed statement and a lost connection both end here as a
        // wrong status.
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            throw std::runtime_error(PQerrorMessage(c_));
        }
        std::vector<std::vector<uint8_t>> out;
        for (int i = 0, n = PQntuples(r); i < n; ++i) {
            const auto* p = reinterpret_cast<const uint8_t*>(PQgetvalue(r, i, 0));
            out.emplace_back(p, p + PQgetlength(r, i, 0));
        }
        PQclear(r);
        return out;
    }

    // The connection carries one command at a time and the counter is a plain integer, so an
    // object of this class is for one thread.
    PGconn* c_ = nullptr;
    uint64_t exchanges_ = 0;
    std::map<std::string, std::string> statements_;
    std::map<std::string, int> lengths_;
};

// The state all benchmarks share: the open database with its generated hotel, the raw connection
// beside it and the values looked up in advance. The constructor's order matters: the hotel is
// made first, then the database is reopened through the relay if there is latency, then the
// records are located, the raw side connected, the long stay saved and the page sizes counted. Any
// failure throws, so no benchmark runs on a half-built hotel.
struct Fixture {
    TempDataFolder dir;
    std::unique_ptr<LatencyRelay> relay;
    hoteldata::HotelSummary hotel;
    Touched touched;
    std::unique_ptr<Raw> raw;
    Fixture()
    {
        // Set before the database is opened, so that errors from opening it and from generating
        // the hotel are already printed to stderr.
        SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        DbLocation where;
        if (g_pg) {
            if (!g_pg->Available()) throw std::runtime_error("PostgreSQL: " + g_pg->Why());
            const recordstore::PgOptions o = g_pg->Options();
            where = DbLocation{o.host, std::to_string(o.port), o.database};
        }
        if (OpenDatabase(dir.Path(), where) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        // Besides filling the tables this returns the sample bookings and the last generated day,
        // on which the lookups below and the long stay depend.
        if (!hoteldata::GenerateHotel(g_size, 81, TodaysDate(), hotel)) throw std::runtime_error(hotel.error);
        recordstore::PgOptions rawAt = g_pg ? g_pg->Options() : recordstore::PgOptions{};
        if (g_pg && g_latency.count() > 0) {  // made directly, read through the relay
            relay = std::make_unique<LatencyRelay>(rawAt.port, g_latency);
            // The raw side gets the relay's port too, so both sides of the comparison travel with
            // the same delay. The hotel was generated over the direct connection, where its many
            // writes do not pay the latency.
            rawAt.port = relay->Port();
            CloseDatabase();
            where.port = std::to_string(rawAt.port);
            if (OpenDatabase(dir.Path(), where) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase (relé)");
        }
        const int32_t loc = hotel.muestra.front();
        TDbIndex eg;
        DbCatalog().Index("EGRE").Clone(eg);
        eg.Clear();
        eg.Rec<EG_RECORD>().Localizador = loc;
        if (!eg.Find()) throw std::runtime_error("EGRE");
        touched.header = eg.RecNo;
        // The fourth night, which lies well inside a stay of ten nights, so the changed day is
        // neither the arrival nor the departure.
        touched.noche = static_cast<uint16_t>(eg.Rec<EG_RECORD>().Llegada + 3);
        eg.Done();
        TDbIndex ed;
        DbCatalog().Index("EDREFE").Clone(ed);
        ed.Clear();
        ed.Rec<ED_RECORD>().Localizador = loc;
        // The index keeps a booking's days together: the search starts with only the locator set,
        // and the walk ends at the first record of another booking or at the end of the file.
        for (bool ok = ed.Search(); ok && ed.Rec<ED_RECORD>().Localizador == loc; ok = ed.Next())
            touched.days.push_back(ed.RecNo);
        ed.Done();
        TDbIndex fe;
        DbCatalog().Index("FEFE").Clone(fe);
        fe.Clear();
        fe.Rec<FE_RECORD>().Fecha = touched.noche;
        if (!fe.Find()) throw std::runtime_error("FEFE");
        touched.total = fe.RecNo;
        fe.Done();
        // Opened after the tables and the hotel exist. Without PostgreSQL the raw side opens the
        // very file the engine uses in the temporary folder, so both read the same records.
        if (g_pg) raw = std::make_unique<PgRaw>(rawAt);
        else raw = std::make_unique<SqliteRaw>((dir.Path() / "recordstore.db").string());
        hoy = TodaysDate();
        // This has to come before the page sizes are counted below: the long stay copies the
        // sample's header with its name, so it can appear in the same lists.
        MakeLongStay();
        {
            OwnCursor ag("AGNUMERO");
            ag->Clear();
            ag->Rec<AG_RECORD>().Numero = kAgenciaCupo;
            if (!ag->Find()) throw std::runtime_error("AGNUMERO");
            agencia = ag->Rec<AG_RECORD>();
        }
        {
            TRedodid m;
            if (m.LoadByLocalizador(hotel.muestra.front()) != 0) throw std::runtime_error("muestra");
            nombre = m.GetEgRecord().Nombre.Text();
        }
        // The windows decide how many rows a first page has. The raw benchmarks use these counts
        // as their limit and so read as many headers as the screen shows.
        filasPorNombre = PageRows([&](TRedodidForm& form) { form.SetNombre(nombre); });
        filasPorAgencia = PageRows([&](TRedodidForm& form) { form.SetAgRecord(agencia); });
    }
    ~Fixture()
    {
        // The raw connection is closed before the engine's database. The relay and the temporary
        // folder are members and go after this body, so both connections are gone before what they
        // run on disappears.
        raw.reset();
        CloseDatabase();
    }

    // A stay of thirty nights after the sample's bookings, saved through the model, with fifteen
    // extras charged to it.
    void MakeLongStay()
    {
        TRedodid m;
        if (m.LoadByLocalizador(hotel.muestra.front()) != 0) throw std::runtime_error("muestra");
        EG_RECORD h = m.GetEgRecord();
        // Three days of the sample serve as patterns: its arrival, its second day for all the days
        // in between, and its departure.
        const ED_RECORD llegada = m.GetEdRecord(h.Llegada), noche = m.GetEdRecord(static_cast<uint16_t>(h.Llegada + 1)),
                        salida = m.GetEdRecord(h.Salida);
        // The copied locator is cleared so that Save stores a new booking instead of overwriting
        // the sample; the number it was given is read back after saving. The days get the same
        // treatment.
        h.Localizador = 0;
        // Placed 120 days after the last generated day, so the stay does not touch the nights that
        // the month's screens measure.
        h.Llegada = static_cast<uint16_t>(hotel.ultimoDia + 120);
        h.Salida = static_cast<uint16_t>(h.Llegada + 30);
        TRedodid r;
        r.LoadEgRecord(h);
        // The departure has a day record too, so the loop includes it: thirty nights make 31
        // records.
        for (uint32_t f = h.Llegada; f <= h.Salida; ++f) {
            ED_RECORD d = f == h.Llegada ? llegada : (f == h.Salida ? salida : noche);
            d.Localizador = 0;
            d.Fecha = static_cast<uint16_t>(f);
            d.Habitacion = 0;
            d.Lista = 0;
            if (!r.PutEdRecord(0, d)) throw std::runtime_error("día de la estancia larga");
        }
        if (!r.Save()) throw std::runtime_error("estancia larga: " + std::to_string(r.LastResult()));
        estanciaLarga = r.GetLocalizador();
        OwnCursor fx("FXREFE");
        for (int k = 0; k < 15; ++k) {
            fx->Clear();
            FX_RECORD& x = fx->Rec<FX_RECORD>();
            x.Estado = ' ';
            x.FX_LOCALIZADOR = estanciaLarga;
            // One extra every second day: k from 0 to 14 gives arrival + 0 to arrival + 28, which
            // stays inside the thirty nights.
            x.FX_FECHA = static_cast<uint16_t>(h.Llegada + 2 * k);
            x.FX_CUENTA = 1 + k % 5;
            x.FX_CONCEPTO.SetTextCut("Bar");
            x.FX_CANTIDAD = 1;
            // The prices run through 350, 700, 1050 and 1400. The quantity is 1, so the amount
            // below equals the price.
            x.FX_PRECIO = 350 * (1 + k % 4);
            x.FX_IMPORTE = x.FX_PRECIO;
            x.FX_FORMAPAGO = 'C';
            if (!fx->Add()) throw std::runtime_error("extra");
        }
    }

    // The rows of the booking list's first page as `open` shows it.
    template <typename F> static int PageRows(F open)
    {
        std::unique_ptr<TRedodidForm> form(Create<TRedodidForm>(nullptr));
        open(*form);
        // The window reads its list while events are processed, so counting has to wait until it
        // reports that it is no longer reading. Running out of time is an error and not an empty
        // page.
        if (!testhelp::ProcessEventsUntil([&] { return !form->Reading(); })) throw std::runtime_error("lista");
        // Records are numbered from 1, so rows + 1 is the next one to ask for, and the count is
        // final when that one is missing.
        int rows = 0;
        while (form->Pages() && form->Pages()->GetRecord(rows + 1)) ++rows;
        return rows;
    }

    static constexpr int16_t kAgenciaCupo = 2;
    uint16_t hoy = 0;
    int32_t estanciaLarga = 0;
    AG_RECORD agencia{};
    std::string nombre;
    int filasPorNombre = 0, filasPorAgencia = 0;
};

// Built at the first call, which comes from the first benchmark to run. By then main has read the
// arguments and created the application object that the fixture's windows need. Benchmarks call
// this before their loop, so the construction is not in the measured time.
Fixture& Data()
{
    static Fixture f;
    return f;
}

// Round trips of a benchmark's iterations (set up before its loop, so only the loop counts), per
// iteration: the counter "idas".
class RoundTrips {
public:
    // Create it after the setup and directly before the loop: whatever was exchanged earlier,
    // including the building of the fixture, is then already in the starting value.
    explicit RoundTrips(benchmark::State& state) : state_(state), start_(Now()) {}
    ~RoundTrips()
    {
        // The library divides the difference by the number of iterations: 1200 exchanges in 100
        // iterations are reported as 12.
        state_.counters["idas"] = benchmark::Counter(static_cast<double>(Now() - start_), benchmark::Counter::kAvgIterations);
    }
    // A copy would write the counter a second time when it is destroyed.
    RoundTrips(const RoundTrips&) = delete;
    RoundTrips& operator=(const RoundTrips&) = delete;

private:
    // The sum of both sides' counters. It can be used for either kind of benchmark because only
    // the difference over the loop is reported, and a side that did nothing adds nothing.
    static uint64_t Now() { return recordstore::PgRoundTripsOfProcess() + (Data().raw ? Data().raw->Exchanges() : 0); }
    benchmark::State& state_;
    uint64_t start_;
};

void RedodidLoadSave(benchmark::State& state)
{
    Fixture& f = Data();
    // The sign flips after each iteration, so the night's persons go up by one and back down.
    // Every save has a real change to store, and the value does not drift however many iterations
    // the library chooses.
    int16_t delta = 1;
    const RoundTrips trips(state);
    for (auto _ : state) {
        TRedodid r;
        if (r.LoadByLocalizador(f.hotel.muestra.front()) != 0) state.SkipWithError("load");
        ED_RECORD d = r.GetEdRecord(f.touched.noche);
        d.Personas = static_cast<int16_t>(d.Personas + delta);
        // The first argument names the night whose record is replaced; the long stay passes 0
        // there because its days are new.
        if (!r.PutEdRecord(f.touched.noche, d) || !r.Save()) state.SkipWithError("save");
        delta = static_cast<int16_t>(-delta);
    }
    state.SetItemsProcessed(state.iterations());
}

void RedodidLoad(benchmark::State& state)
{
    Fixture& f = Data();
    const RoundTrips trips(state);
    for (auto _ : state) {
        TRedodid r;
        if (r.LoadByLocalizador(f.hotel.muestra.front()) != 0) state.SkipWithError("load");
        // The wait belongs to the measurement: without it the iteration could end while the
        // booking's days are still being read, and the raw side, which reads them all, would be
        // compared with less work.
        r.WaitEdThread();
    }
    state.SetItemsProcessed(state.iterations());
}

void RawLoad(benchmark::State& state)
{
    Fixture& f = Data();
    const RoundTrips trips(state);
    for (auto _ : state) {
        std::vector<uint8_t> header;
        size_t changed = 0;
        f.raw->Begin();
        // The result is not used otherwise, so it is handed to the library to keep the compiler
        // from dropping the work.
        benchmark::DoNotOptimize(f.raw->Load(f.touched, header, changed));
        f.raw->Commit();
    }
    state.SetItemsProcessed(state.iterations());
}

void RawLoadSave(benchmark::State& state)
{
    Fixture& f = Data();
    int16_t delta = 1;
    const RoundTrips trips(state);
    for (auto _ : state) {
        f.raw->LoadSave(f.touched, delta);
        delta = static_cast<int16_t>(-delta);
    }
    state.SetItemsProcessed(state.iterations());
}

// Records built for a key: zeros with the key's fields set by `set`.
template <typename R, typename F> R Key(F set)
{
    R r;
    // Zeroing the whole record, padding included, gives the fields that `set` leaves out their
    // lowest unsigned value. A key with just the first field set therefore works as the lower end
    // of everything that shares it.
    std::memset(&r, 0, sizeof r);
    set(r);
    return r;
}
ED_RECORD DayKey(int32_t loc, uint16_t fecha = 0, uint8_t tipo = 0)
{
    // With the defaults, DayKey(loc) to DayKey(loc + 1) spans all days of one booking. With
    // locator 0 the same function makes bounds for the index by date and type, where the locator
    // is not what selects.
    return Key<ED_RECORD>([&](ED_RECORD& d) {
        d.Localizador = loc;
        d.Fecha = fecha;
        d.TipoDia = tipo;
    });
}
EG_RECORD HeaderKey(int32_t loc)
{
    return Key<EG_RECORD>([&](EG_RECORD& h) { h.Localizador = loc; });
}

// The month of the business date in the planning: its rooms with three years of occupancy and the
// bookings arriving in the month or staying on its first day, each loaded with its days.
void Planning(benchmark::State& state)
{
    Fixture& f = Data();
    const RoundTrips trips(state);
    for (auto _ : state) {
        // A new control for each iteration, so nothing an earlier one has read into itself
        // shortens the next; creating and destroying it is part of the time.
        auto p = CreateUnique<TPlanning>(nullptr);
        p->SetFecha(f.hoy);
        if (!testhelp::ProcessEventsUntil([&] { return !p->Leyendo(); })) state.SkipWithError("planning");
        benchmark::DoNotOptimize(p->ResCount());
    }
    state.SetItemsProcessed(state.iterations());
}

void RawPlanning(benchmark::State& state)
{
    Fixture& f = Data();
    Raw& raw = *f.raw;
    const uint16_t inicio = FirstDayOfMonth(f.hoy), fin = LastDayOfMonth(f.hoy);
    const uint16_t anyos[] = {FirstDayOfYear(DateSum(f.hoy, -365)), FirstDayOfYear(f.hoy), FirstDayOfYear(DateSum(f.hoy, 365))};
    const RoundTrips trips(state);
    for (auto _ : state) {
        raw.Begin();
        size_t n = raw.Table<HD_RECORD>("HABDEF").size();
        for (const uint16_t enero : anyos) {  // every room's year in one range
            // The bounds are one day apart, so just the records whose year field holds exactly
            // that 1 January match, for all rooms at once.
            auto key = [&](uint16_t anyo) { return Key<HC_RECORD>([&](HC_RECORD& hc) { hc.Anyo = anyo; }); };
            n += raw.Range("HABOCU", "HCFECHA", key(enero), key(static_cast<uint16_t>(enero + 1))).size();
        }
        // The month's days in one range; the headers in runs of close locators.
        std::set<int32_t> locs;
        for (const ED_RECORD& d : raw.Range("ENDIA", "EDFETI", DayKey(0, inicio), DayKey(0, static_cast<uint16_t>(fin + 1))))
            if (d.TipoDia == 1 || (d.Fecha == inicio && d.TipoDia == 2)) locs.insert(d.Localizador);
        // Joins locators less than 64 apart into one range. With 100, 130, 190 and 300 the gaps
        // are 30, 60 and 110, so two statements read 100 to 190 and 300 alone. Headers of other
        // bookings inside a gap are read as well, which costs less than a statement for each
        // booking. It relies on the set being sorted and free of duplicates.
        for (auto it = locs.begin(); it != locs.end();) {
            auto last = it;
            while (std::next(last) != locs.end() && *std::next(last) - *last < 64) ++last;
            n += raw.Range("ENGRUPO", "EGRE", HeaderKey(*it), HeaderKey(*last + 1)).size();
            it = std::next(last);
        }
        raw.Commit();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
void Invoice(benchmark::State& state)
{
    Fixture& f = Data();
    const RoundTrips trips(state);
    for (auto _ : state) {
        TRedodid r;
        if (r.LoadByLocalizador(f.estanciaLarga) != 0) state.SkipWithError("load");
        r.WaitEdThread();
        TCalcFactura doc;
        doc.SetRedodid(r);
        doc.FTIPO = '0';
        doc.FIMPRIMIR = 0;
        doc.RehacerFacturacion = 1;
        doc.Calcular();
        // Guards the measurement: an invoice that came out with a zero base would be fast for the
        // wrong reason, so it is reported as an error instead of a time.
        if (doc.FTOTAL_BASE == 0) state.SkipWithError("factura vacía");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawInvoice(benchmark::State& state)
{
    Fixture& f = Data();
    Raw& raw = *f.raw;
    const int32_t loc = f.estanciaLarga;
    const RoundTrips trips(state);
    for (auto _ : state) {
        raw.Begin();
        size_t n = raw.Range("ENGRUPO", "EGRE", HeaderKey(loc), HeaderKey(loc + 1)).size();
        n += raw.Range("ENDIA", "EDREFE", DayKey(loc), DayKey(loc + 1)).size();
        // Each of these helpers builds a key with just the leading number set, so the pair for n
        // and n + 1 takes in all the records of n.
        auto fx = [](int32_t l) { return Key<FX_RECORD>([&](FX_RECORD& x) { x.FX_LOCALIZADOR = l; }); };
        n += raw.Range("EXTRAS", "FXREFE", fx(loc), fx(loc + 1)).size();
        auto fb = [](int32_t l) { return Key<FB_RECORD>([&](FB_RECORD& x) { x.Localizador = l; }); };
        n += raw.Range("FBBASE", "FBREFE", fb(loc), fb(loc + 1)).size();
        auto ag = [](int16_t a) { return Key<AG_RECORD>([&](AG_RECORD& x) { x.Numero = a; }); };
        n += raw.Range("AGENCIA", "AGNUMERO", ag(1), ag(2)).size();
        // These tables are read whole, one statement for each, so their cost does not depend on
        // the stay.
        n += raw.Table<GD_RECORD>("GENDAT").size() + raw.Table<TV_RECORD>("TIVA").size() + raw.Table<HT_RECORD>("HATIPO").size() +
             raw.Table<CE_RECORD>("CEXTRA").size();
        raw.Commit();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}

// One agency's allotment nights of the business date's month, each through the availability
// computation.
CQ_RECORD NightKey(int16_t agencia, uint16_t noche)
{
    return Key<CQ_RECORD>([&](CQ_RECORD& cq) {
        cq.Agencia = agencia;
        cq.Noche = noche;
    });
}
void Allotment(benchmark::State& state)
{
    Fixture& f = Data();
    const uint16_t inicio = FirstDayOfMonth(f.hoy), fin = LastDayOfMonth(f.hoy);
    const RoundTrips trips(state);
    for (auto _ : state) {
        OwnCursor cq("CQAGFE");
        cq->Clear();
        cq->Rec<CQ_RECORD>() = NightKey(Fixture::kAgenciaCupo, inicio);
        tcalcdisponible calc;
        int32_t libres = 0;
        // The search may land on a later night than the first of the month when that one has no
        // allotment, or on another agency's record when there is none; the condition is therefore
        // tested before the first computation too.
        for (bool ok = cq->Search();
             ok && cq->Rec<CQ_RECORD>().Agencia == Fixture::kAgenciaCupo && cq->Rec<CQ_RECORD>().Noche <= fin; ok = cq->Next()) {
            calc.Calcular(cq->Rec<CQ_RECORD>());
            libres += calc.GetLibresTotal();
        }
        benchmark::DoNotOptimize(libres);
    }
    state.SetItemsProcessed(state.iterations());
}

void RawAllotment(benchmark::State& state)
{
    Fixture& f = Data();
    const uint16_t inicio = FirstDayOfMonth(f.hoy), fin = LastDayOfMonth(f.hoy);
    const RoundTrips trips(state);
    for (auto _ : state) {
        f.raw->Begin();
        // The same computation as on the model's side, also created anew in each iteration. The
        // two benchmarks differ in how the allotment records are fetched, not in what is
        // calculated from them.
        tcalcdisponible calc;
        int32_t libres = 0;
        for (const CQ_RECORD& cq : f.raw->Range("CUPODET", "CQAGFE", NightKey(Fixture::kAgenciaCupo, inicio),
                                                NightKey(Fixture::kAgenciaCupo, static_cast<uint16_t>(fin + 1)))) {
            calc.Calcular(cq);
            libres += calc.GetLibresTotal();
        }
        f.raw->Commit();
        benchmark::DoNotOptimize(libres);
    }
    state.SetItemsProcessed(state.iterations());
}

// The rack of the business date: 300 rooms' entries loaded, the lists built, the page filled.
void Rack(benchmark::State& state)
{
    Fixture& f = Data();
    // The window is built, sized and shown once, outside the loop, so the iterations measure the
    // day's rack and not the creation of the form.
    auto form = CreateUnique<TQForm>(nullptr);
    form->SetBounds(0, 0, 790, 560);
    TRackPanel* panel = Create<TRackPanel>(form.get());
    panel->SetParent(form.get());
    form->Show();
    const RoundTrips trips(state);
    for (auto _ : state) {
        // The same date is set each time; events are then processed so that work the panel has
        // left in the queue falls inside the iteration.
        panel->SetFecha(f.hoy);
        testhelp::ProcessEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void RawRack(benchmark::State& state)
{
    Fixture& f = Data();
    const RoundTrips trips(state);
    for (auto _ : state) {
        f.raw->Begin();
        // The table is read in one statement and its records copied out, with no lists built from
        // them, which makes it the floor for the screen above.
        benchmark::DoNotOptimize(f.raw->Table<HR_RECORD>("HABRACK").size());
        f.raw->Commit();
    }
    state.SetItemsProcessed(state.iterations());
}

// The day detail's arrivals of the business date, read again into its list.
void Arrivals(benchmark::State& state)
{
    Fixture& f = Data();
    auto form = CreateUnique<TQForm>(nullptr);
    form->SetBounds(0, 0, 790, 560);
    TFeDetPanel* panel = Create<TFeDetPanel>(form.get());
    panel->SetParent(form.get());
    panel->SetTipo(1);
    panel->SetFecha(f.hoy);
    form->Show();
    // Both flags have to be down: the panel may have finished reading and still be busy, or the
    // other way round.
    auto leido = [&] { return !panel->Busy() && !panel->Reading(); };
    // The first reading, started by the setup, is waited for here. Otherwise it would run into the
    // first iteration and its round trips would be counted there.
    if (!testhelp::ProcessEventsUntil(leido)) state.SkipWithError("llegadas");
    const RoundTrips trips(state);
    for (auto _ : state) {
        panel->Refresh();
        if (!testhelp::ProcessEventsUntil(leido)) state.SkipWithError("llegadas");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawArrivals(benchmark::State& state)
{
    Fixture& f = Data();
    const RoundTrips trips(state);
    for (auto _ : state) {
        f.raw->Begin();
        size_t n = 0;
        // The bounds are types 1 and 2 of the same date with the upper one excluded, so just the
        // arrivals match. Each arrival then costs a statement for its header: on PostgreSQL 40
        // arrivals make 1 + 40 exchanges, and BEGIN and COMMIT bring them to 43 once the
        // statements are prepared.
        for (const ED_RECORD& d : f.raw->Range("ENDIA", "EDFETI", DayKey(0, f.hoy, 1), DayKey(0, f.hoy, 2)))
            n += f.raw->Range("ENGRUPO", "EGRE", HeaderKey(d.Localizador), HeaderKey(d.Localizador + 1)).size();
        f.raw->Commit();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}

// The window "Redodids" opened on a name and on an allotment agency: its first page read.
template <typename F> void OpenList(benchmark::State& state, F open)
{
    const RoundTrips trips(state);
    for (auto _ : state) {
        // The window is created and destroyed inside the loop, because opening it is part of what
        // the user waits for.
        std::unique_ptr<TRedodidForm> form(Create<TRedodidForm>(nullptr));
        open(*form);
        if (!testhelp::ProcessEventsUntil([&] { return !form->Reading(); })) state.SkipWithError("lista");
    }
    state.SetItemsProcessed(state.iterations());
}
void ListByName(benchmark::State& state)
{
    Fixture& f = Data();
    OpenList(state, [&](TRedodidForm& form) { form.SetNombre(f.nombre); });
}
void ListByAgency(benchmark::State& state)
{
    Fixture& f = Data();
    OpenList(state, [&](TRedodidForm& form) { form.SetAgRecord(f.agencia); });
}

// The page's headers from the first key on and each one's arrival day.
void RawPage(benchmark::State& state, const char* index, const EG_RECORD& lo, const EG_RECORD& hi, int rows)
{
    Fixture& f = Data();
    const RoundTrips trips(state);
    for (auto _ : state) {
        f.raw->Begin();
        size_t n = 0;
        // `rows` is the page size counted in the fixture. The day's range runs from the arrival to
        // the day after it, excluded, so the arrival day alone is read for each header.
        for (const EG_RECORD& eg : f.raw->Range("ENGRUPO", index, lo, hi, rows))
            n += f.raw->Range("ENDIA", "EDREFE", DayKey(eg.Localizador, eg.Llegada), DayKey(eg.Localizador, eg.Llegada + 1))
                     .size();
        f.raw->Commit();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
void RawListByName(benchmark::State& state)
{
    Fixture& f = Data();
    // The page starts at the first booking with this name and runs on in index order. The upper
    // bound fills the name with the highest byte value, so the row limit is what ends the page and
    // not a change of name.
    EG_RECORD lo = Key<EG_RECORD>([&](EG_RECORD& h) { h.Nombre.SetTextCut(f.nombre); });
    EG_RECORD hi = Key<EG_RECORD>([&](EG_RECORD& h) { std::memset(&h.Nombre, 0xFF, sizeof h.Nombre); });
    RawPage(state, "EGNOMBRE", lo, hi, f.filasPorNombre);
}
void RawListByAgency(benchmark::State& state)
{
    Fixture& f = Data();
    // Starts at the agency's arrivals of the business date and leaves out the earlier ones. The
    // upper bound is the next agency with date zero, so the range ends with this agency's last
    // booking even if the page is not full.
    EG_RECORD lo = Key<EG_RECORD>([&](EG_RECORD& h) {
        h.Agencia = Fixture::kAgenciaCupo;
        h.Llegada = f.hoy;
    });
    EG_RECORD hi = Key<EG_RECORD>([&](EG_RECORD& h) { h.Agencia = Fixture::kAgenciaCupo + 1; });
    RawPage(state, "EGAGFE", lo, hi, f.filasPorAgencia);
}

// Real time is used because much of a screen's wait is spent on the disk, the server or other
// threads, which CPU time would miss. Each benchmark runs five times and only the aggregates are
// reported; the reporter picks the median from them.
#define SCREEN(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly()
// They run in the order of registration, each raw benchmark right after its screen, so both sides
// of a ratio are measured close together in time.
SCREEN(RedodidLoad);
SCREEN(RawLoad);
SCREEN(RedodidLoadSave);
SCREEN(RawLoadSave);
SCREEN(Planning);
SCREEN(RawPlanning);
SCREEN(Invoice);
SCREEN(RawInvoice);
SCREEN(Allotment);
SCREEN(RawAllotment);
SCREEN(Rack);
SCREEN(RawRack);
SCREEN(Arrivals);
SCREEN(RawArrivals);
SCREEN(ListByName);
SCREEN(RawListByName);
SCREEN(ListByAgency);
SCREEN(RawListByAgency);

// Keeps each benchmark's median round trips per iteration besides its median time.
class ScreensReporter : public MedianPerItemReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        MedianPerItemReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            // Single repetitions and the other aggregates are passed over, so one value for each
            // benchmark remains, from the same aggregate as its time.
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const auto it = r.counters.find("idas");
            if (it != r.counters.end()) trips[r.run_name.function_name] = it->second.value;
        }
    }
    // The key is the function's name, the same text that the rows in main use to look up both
    // sides.
    std::map<std::string, double> trips;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!hoteldata::TakeHotelArgument(argc, argv, g_size)) return 2;
    g_latency = TakeLatencyArgument(argc, argv);
    if (g_latency.count() < 0) {
        std::fprintf(stderr, "screens_bench: --latencia=N ms o N us\n");
        return 2;
    }
    // The argument is cut out once found: the ones behind it move one place down and argc shrinks,
    // so the library below does not see it. From {prog, --engine=pg, --x} remains {prog, --x}.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--engine=pg") == 0) {
            g_pg = std::make_unique<recordstore::PgScratchDatabase>();
            if (!g_pg->Available()) {
                std::printf("screens_bench: skipped on PostgreSQL: %s\n", g_pg->Why().c_str());
                // A machine without PostgreSQL counts as skipped and not as failed, hence the exit
                // code 0.
                return 0;
            }
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    // The last argument 0 keeps a platform already set in the environment, so the screens can
    // still be watched on a real display. It has to be set before the application object is
    // created, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testhelp::TTestApplication app(argc, argv);
    ScreensReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Row {
        const char* model;
        const char* raw;
        const char* target;
        double targetAt1ms;  // ms, on PostgreSQL at 1 ms of latency (0: none)
    };
    // The names must match the benchmark functions exactly, since they are looked up as text. A
    // row whose screen or raw side did not run, for example because of a filter, is left out of
    // the tables.
    static constexpr Row kRows[] = {
        {"RedodidLoad", "RawLoad", "-", 10},
        {"RedodidLoadSave", "RawLoadSave", "20 ms", 40},
        {"Planning", "RawPlanning", "100 ms", 150},
        {"Invoice", "RawInvoice", "10 ms", 20},
        {"Allotment", "RawAllotment", "10 ms", 20},
        {"Rack", "RawRack", "50 ms", 50},
        {"Arrivals", "RawArrivals", "50 ms", 50},
        {"ListByName", "RawListByName", "20 ms", 30},
        {"ListByAgency", "RawListByAgency", "20 ms", 30},
    };
    if (g_pg) {
        const bool relayed = g_latency.count() > 0;
        std::printf("\n| benchmark | median%s | round trips | at 1 ms | raw | raw round trips | raw at 1 ms | ratio at 1 ms | "
                    "target at 1 ms |\n|---|---|---|---|---|---|---|---|---|\n",
                    relayed ? " through the relay" : "");
        for (const Row& row : kRows) {
            const auto m = reporter.perItem.find(row.model);
            const auto r = reporter.perItem.find(row.raw);
            if (m == reporter.perItem.end() || r == reporter.perItem.end()) continue;
            const double mt = reporter.trips[row.model], rt = reporter.trips[row.raw];
            // Through the relay the latency is in the time already.
            const double m1 = m->second * 1e3 + (relayed ? 0 : mt), r1 = r->second * 1e3 + (relayed ? 0 : rt);
            // The medians are in seconds, hence the factor 1000. A median of 3.2 ms with 12 round
            // trips gives 15.2 ms at 1 ms of latency; measured through the relay it stays at 3.2
            // ms, as the wait is already in it. "(no)" marks a time that is not below the target.
            std::printf("| %s (PostgreSQL%s) | %.3f ms | %.1f | %.1f ms | %.3f ms | %.1f | %.1f ms | %.1f | %.0f ms%s |\n",
                        row.model, relayed ? ", relay" : "", m->second * 1e3, mt, m1, r->second * 1e3, rt, r1, m1 / r1,
                        row.targetAt1ms, m1 < row.targetAt1ms ? "" : " (no)");
        }
    }
    // Printed on both engines, after the latency table if there is one. The target here is text to
    // be read beside the median; nothing is compared with it, and the exit code does not depend on
    // the times.
    std::printf("\n| benchmark | median | raw | ratio | target |\n|---|---|---|---|---|\n");
    for (const Row& row : kRows) {
        const auto m = reporter.perItem.find(row.model);
        const auto r = reporter.perItem.find(row.raw);
        if (m == reporter.perItem.end() || r == reporter.perItem.end()) continue;
        std::printf("| %s%s | %.3f ms | %.3f ms | %.1f | %s |\n", row.model, g_pg ? " (PostgreSQL)" : "", m->second * 1e3,
                    r->second * 1e3, m->second / r->second, row.target);
    }
    benchmark::Shutdown();
    return 0;
}
