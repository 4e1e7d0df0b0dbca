// The owners' settlements of a year: 200 owners with 250 apartments, a year of letting bookings
// (one to ten nights, about three per apartment and period, some across two periods), two
// automatic charge kinds and two collections per owner. The 24 periods generated for all owners
// (TGenLiquidacion) on a fresh copy, beside their floor on another fresh copy: the production
// calculator alone for every (booking, apartment, days) the run values, plus one transaction per
// period writing the same records through prepared SQLite statements. Target: within 1.5 times the
// floor; a period run again unchanged rewrites no settlement.
//     liquidaciones_bench [--repeticiones=N]
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benchmain.h"
#include "bench/listingbench.h"
#include "bench/productionyear.h"
#include "frontoffice/apartments/genliquidacion.h"
#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// With more apartments than owners, Owner wraps round: owners 1 to 50 have two apartments each and
// owners 51 to 200 have one.
constexpr int kOwners = 200;
constexpr int kApartments = 250;
constexpr int32_t kFirstRoom = 1001;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Turns a failed step into an exception, so a benchmark on incomplete data stops instead of
// printing figures.
void Check(bool ok, const std::string& what)
{
    if (!ok) throw std::runtime_error(what);
}

// Takes the record by value, so setting Estado leaves the caller's copy as it was. The cursor's
// record buffer is overwritten whole before Add.
template <typename R> void AddRec(TDbIndex& ix, R rec, const char* what)
{
    rec.Estado = ' ';
    ix.Rec<R>() = rec;
    Check(ix.Add(), what);
}

// These three map an apartment index from 0 to 249 to its data: index 0 is room 1001, owner 1,
// type 1, and index 201 is room 1202, owner 2, type 2. Writing the year and valuing it both go
// through Room, so the two sides agree on the numbers.
int32_t Room(int i) { return kFirstRoom + i; }
int32_t Owner(int i) { return 1 + i % kOwners; }
int32_t TypeOf(int i) { return 1 + i % 2; }

// Both database calls return 0 on success. The data folder is set before the helpers start.
void Open(const std::filesystem::path& dir)
{
    Check(OpenDatabase(dir) == 0 && SynchronizeAll() == 0, "OpenDatabase");
    SetDataFolder(dir);
    StartHelpers();
}

// The year written straight through the record layouts. Returns the number of bookings.
int MakeYear(const std::filesystem::path& dir)
{
    Open(dir);
    // The year is the current one, so the data moves with the calendar. Day positions in the
    // arrays below are offsets from enero.
    const uint16_t enero = FirstDayOfYear(TodaysDate()), fin = LastDayOfYear(TodaysDate());
    GD_RECORD gd{};
    gd.Numero = 1;
    gd.AgenciaPropia = 1;
    BenchStoreTable("GENDAT", gd);
    DT_RECORD dt{};
    dt.Numero = 1;
    dt.Fecha = PrevDate(enero);
    BenchStoreTable("DETDIA", dt);
    TV_RECORD tv{};
    tv.Numero = 1;
    // 65535 is the highest value a 16-bit date can hold, so this one entry reaches past every date
    // of the year.
    tv.UltimoDia = 65535;
    BenchStoreTable("TIVA", tv);
    for (int32_t t : {1, 2}) {
        HT_RECORD ht{};
        ht.Numero = t;
        ht.Capacidad = 2;
        BenchStoreTable("HATIPO", ht);
    }
    for (int i = 0; i < kApartments; ++i) {
        HD_RECORD hd{};
        hd.Numero = Room(i);
        hd.Tipo = TypeOf(i);
        BenchStoreTable("HABDEF", hd);
        HR_RECORD hr{};
        hr.HR_NUMERO = Room(i);
        hr.HR_TIPO = TypeOf(i);
        BenchStoreTable("HABRACK", hr);
    }
    BenchStoreTable("MPLIQ", MQ_RECORD{' ', 0, 1, 15});
    for (int32_t k : {1, 2}) {
        QT_RECORD qt{};
        qt.Numero = k;
        (void)qt.Descripcion.SetText(k == 1 ? "Limpieza" : "Jardín");
        qt.Importe = k == 1 ? 3000 : 1500;
        // The second charge kind carries type 2, which TypeOf gives to the apartments with an odd
        // index.
        qt.TipoHabitacion = k == 1 ? 0 : 2;
        BenchStoreTable("MPCARGOS", qt);
    }

    // Each apartment's stays back to back, a free night now and then: one to ten nights.
    std::vector<std::vector<int32_t>> noches(kApartments, std::vector<int32_t>(366, 0));
    // Both tables are indexed by apartment and by date minus enero, with 366 places so that a leap
    // year fits. A 0 in noches means a free night.
    std::vector<std::vector<int16_t>> personas(kApartments, std::vector<int16_t>(366, 0));
    int32_t loc = 0;
    OwnCursor eg("EGRE"), ed("EDREFE"), hc("HCNUFE"), hp("HPFECHA"), mp("MPHDPE"), lp("LPCLPR");
    // The seed is fixed, so the same sequence of stays is drawn each time the year is made.
    uint32_t h = 12345;
    // A linear congruential generator: it steps h and returns bits 16 to 30, a value from 0 to
    // 32767, because the low bits of such a generator repeat after short cycles.
    auto next = [&] { return h = h * 1103515245u + 12345u, (h >> 16) & 0x7fff; };
    for (int i = 0; i < kApartments; i += 10) {
        // Ten apartments share one transaction, so the 250 are written in 25 commits instead of
        // one per record.
        recordstore::WriteGroup group(DbEngine());
        for (int a = i; a < i + 10; ++a) {
            // Starts are staggered by 0 to 3 days, so that not all apartments change guests on the
            // same dates.
            uint32_t d = enero + static_cast<uint32_t>(a % 4);
            for (;;) {
                const uint32_t r = next();
                // One draw sets the length: r = 19 ends in 9 and gives 10 nights, r = 12 gives 1 +
                // 12 % 8 = 5. The same r also sets the price and the gap after the stay.
                const int n = r % 10 == 9 ? 10 : 1 + static_cast<int>(r % 8);
                // The first stay that would depart after the year's last day ends the apartment's
                // year, which keeps every date offset below within the 366 places.
                if (d + n > fin) break;
                EG_RECORD e{};
                e.Localizador = ++loc;
                e.Llegada = static_cast<uint16_t>(d);
                e.Salida = static_cast<uint16_t>(d + n);
                e.TipoTarifa = 'P';
                (void)e.Nombre.SetText("Huésped " + std::to_string(loc));
                AddRec(*eg, e, "ENGRUPO");
                // A stay of n nights gets n + 1 day records, the departure day included. For n = 3
                // the TipoDia values run 1, 2, 2, 3.
                for (int k = 0; k <= n; ++k) {
                    ED_RECORD x{};
                    x.Localizador = loc;
                    x.Fecha = static_cast<uint16_t>(d + k);
                    x.TipoDia = k == 0 ? 1 : k == n ? 3 : 2;
                    x.Personas = 2;
                    x.Habitacion = static_cast<int16_t>(Room(a));
                    // The third value runs from 6000 to 10000 in steps of 1000: r % 5 = 2 gives
                    // 8000. It stays the same over all days of a booking.
                    x.Conceptos[0] =
                        ConceptSlot{static_cast<uint8_t>(TypeOf(a)), 1, 6000 + 1000 * static_cast<int32_t>(r % 5), 0, 0};
                    x.Conceptos[1] = ConceptSlot{51, 2, 900, 0, 0};
                    AddRec(*ed, x, "ENDIA");
                    // The departure day holds no night, so it is left to the next guest, who may
                    // arrive that same day.
                    if (k < n) {
                        noches[a][d + k - enero] = loc;
                        personas[a][d + k - enero] = 2;
                    }
                }
                // The next arrival falls on this departure day, or one day later when r is a
                // multiple of 7: a stay from day 10 of 3 nights is followed on day 13 or 14.
                d += static_cast<uint32_t>(n) + (r % 7 == 0 ? 1 : 0);
            }
            HC_RECORD y{};
            y.Habitacion = static_cast<int16_t>(Room(a));
            y.Anyo = enero;
            // The length is that of the record's own array, so a row of noches must have the same
            // element type and at least as many places.
            std::memcpy(y.Localizador, noches[a].data(), sizeof y.Localizador);
            AddRec(*hc, y, "HABOCU");
            // One record per period ties the apartment to its owner, and the owner is the same in
            // all 24.
            for (int p = 1; p <= 24; ++p) {
                MP_RECORD m{};
                m.Propietario = Owner(a);
                m.Apartamento = Room(a);
                m.Periodo = p;
                AddRec(*mp, m, "MULTIPR");
            }
        }
        Check(group.Commit() == 0, "reservas");
    }
    // The same nights as in HABOCU, now by day instead of by apartment, 20 days to a transaction.
    // The inner loop also stops at fin, as the last group is shorter.
    for (uint32_t d = enero; d <= fin; d += 20) {
        recordstore::WriteGroup group(DbEngine());
        for (uint32_t f = d; f < d + 20 && f <= fin; ++f) {
            HP_RECORD day{};
            day.Fecha = static_cast<uint16_t>(f);
            for (int a = 0; a < kApartments; ++a) {
                // The slot position is the apartment index, so the record must have room for at
                // least kApartments slots.
                HpSlot& s = day.Slots[a];
                s.Habitacion = static_cast<int16_t>(Room(a));
                s.TipoHabitacion = TypeOf(a);
                s.Localizador = noches[a][f - enero];
                s.Personas = personas[a][f - enero];
                s.Estado = s.Localizador != 0 ? 4 : 0;
            }
            AddRec(*hp, day, "HABPLAN");
        }
        Check(group.Commit() == 0, "planning");
    }
    {
        // Two collections per owner, 400 in all, are the first records put into LIQPAGO.
        // WhatTheRunWrote tells them from later ones by their record number, so a change in their
        // count must be made there too.
        recordstore::WriteGroup group(DbEngine());
        for (int o = 1; o <= kOwners; ++o) {
            AddRec(*lp, LP_RECORD{' ', 0, static_cast<uint16_t>(enero + 4), o, 0, 0, 20000}, "LIQPAGO");
            AddRec(*lp, LP_RECORD{' ', 0, static_cast<uint16_t>(enero + 33), o, 0, 0, -10000}, "LIQPAGO");
        }
        Check(group.Commit() == 0, "cobros");
    }
    // Closed before returning, because Run and Floor copy this folder file by file and need a
    // database at rest.
    CloseDatabase();
    return loc;
}

// One call of the calculator: a booking, an apartment and the days to value, already cut to the
// period.
struct Valuation {
    int32_t loc, hab;
    uint16_t desde, hasta;
};

// What the run values in period p: every booking on a night of the period in each apartment
// (and one whose departure is the period's first day), over its days in the period.
std::vector<Valuation> Valuations(int p)
{
    // Dates become positions in the HABOCU array by subtracting enero, the first day of the
    // period's own year.
    const uint16_t primero = GetInicioPeriodo(p, 0), ultimo = GetFinPeriodo(p, 0);
    const uint16_t enero = FirstDayOfYear(primero);
    std::vector<Valuation> out;
    OwnCursor hc("HCNUFE"), eg("EGRE");
    for (int a = 0; a < kApartments; ++a) {
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(Room(a));
        hc->Rec<HC_RECORD>().Anyo = enero;
        if (!hc->Find()) continue;
        const HC_RECORD y = hc->Rec<HC_RECORD>();
        std::vector<int32_t> vistos;
        // Starts one night early to catch a booking that departs on the period's first day, since
        // it holds no night inside the period. When the period begins the year there is no earlier
        // night in the record, and the position would fall below 0.
        for (uint32_t d = primero > enero ? primero - 1u : primero; d <= ultimo; ++d) {
            const int32_t loc = y.Localizador[d - enero];
            // A booking holds several nights in a row, but it is valued once per apartment and
            // period.
            if (loc == 0 || std::find(vistos.begin(), vistos.end(), loc) != vistos.end()) continue;
            vistos.push_back(loc);
            eg->Clear();
            eg->Rec<EG_RECORD>().Localizador = loc;
            Check(eg->Find(), "EGRE");
            const EG_RECORD e = eg->Rec<EG_RECORD>();
            // A booking found on the night before counts only if it departs on the first day or
            // still holds that day's night.
            if (d < primero && e.Salida != primero && y.Localizador[primero - enero] != loc) continue;
            // Cuts the stay to the period: for days 10 to 18 and a period of 16 to 31, the range
            // is 16 to 18.
            out.push_back({loc, Room(a), std::max(primero, uint16_t{e.Llegada}), std::min(ultimo, uint16_t{e.Salida})});
        }
    }
    return out;
}

// The records a run left, to be written again by the floor's transactions.
struct Written {
    // The three arrays run in parallel: entry i of a period has its bytes, file name and record
    // number at the same position. Periods are 1 to 24, so place 0 stays empty.
    std::vector<std::vector<uint8_t>> porPeriodo[25];  // file name + record bytes, in order
    std::vector<std::string> fichero[25];
    std::vector<int32_t> recno[25];  // > 0: an update of that record (LIQPAGO assignments)
};

// recno > 0 marks an update of that record; period 0 leaves the record out.
template <typename R, typename F> void Collect(Written& w, const char* file, const char* index, F periodAndRecno)
{
    // Walks the whole index in key order and keeps a byte copy of each record, so the result
    // outlives the cursor and the database it came from.
    OwnCursor ix(index);
    ix->Clear();
    for (bool ok = ix->First(); ok; ok = ix->Next()) {
        const R r = ix->Rec<R>();
        const auto [p, recno] = periodAndRecno(r, ix->RecNo);
        if (p == 0) continue;
        const auto* b = reinterpret_cast<const uint8_t*>(&r);
        w.porPeriodo[p].emplace_back(b, b + sizeof r);
        w.fichero[p].push_back(file);
        w.recno[p].push_back(recno);
    }
}

Written WhatTheRunWrote()
{
    Written w;
    using P = std::pair<int, int32_t>;
    // The template holds no records of these three files, so they are all inserts, filed under the
    // period of their date.
    Collect<QC_RECORD>(w, "LIQCARGO", "QCHDFE", [](const QC_RECORD& r, int32_t) { return P{GetPeriodoFecha(r.Fecha), 0}; });
    Collect<QH_RECORD>(w, "LIQHAB", "QHHDFE", [](const QH_RECORD& r, int32_t) { return P{GetPeriodoFecha(r.Fecha), 0}; });
    Collect<LQ_RECORD>(w, "LIQUIDA", "LQCLFE", [](const LQ_RECORD& r, int32_t) { return P{GetPeriodoFecha(r.Fecha), 0}; });
    // The collections: the owners' own assigned (updates); the split's remainders added (in the
    // last period's transaction when still unassigned).
    Collect<LP_RECORD>(w, "LIQPAGO", "LPCLPR", [](const LP_RECORD& r, int32_t recno) {
        // Records 1 to 400 are the collections MakeYear stored, and the floor's fresh copy has
        // them under the same numbers, so they become updates. Record 401 onwards came from the
        // run and is inserted. An original with no settlement date was not assigned, gets period 0
        // and is left out.
        const bool original = recno <= 2 * kOwners;
        const int p = r.FechaLiquidacion != 0 ? GetPeriodoFecha(static_cast<uint16_t>(r.FechaLiquidacion)) : original ? 0 : 24;
        return P{p, original ? recno : 0};
    });
    return w;
}

// One transaction per period on a connection of its own: inserts with their key columns, updates.
class RawWriter {
public:
    // The engine keeps its own connection to the same file open, so this one waits up to 5 seconds
    // for a lock before it gives up.
    explicit RawWriter(const std::filesystem::path& db)
    {
        Check(sqlite3_open(db.string().c_str(), &db_) == SQLITE_OK, "sqlite3_open");
        sqlite3_busy_timeout(db_, 5000);
        Exec("PRAGMA synchronous=NORMAL");
    }
    ~RawWriter()
    {
        // Statements go first, because sqlite3_close refuses to close a connection that still has
        // prepared ones.
        for (auto& [k, st] : st_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    void Period(const Written& w, int p)
    {
        // Takes the write lock at the start, so the transaction does not have to upgrade from a
        // read lock halfway through.
        Exec("BEGIN IMMEDIATE");
        for (size_t i = 0; i < w.porPeriodo[p].size(); ++i) {
            const std::string& file = w.fichero[p][i];
            const std::vector<uint8_t>& rec = w.porPeriodo[p][i];
            const recordstore::FileDef* def = FindFileDef(file);
            std::string sql;
            if (w.recno[p][i] > 0) {
                // Parameter 1 is the record, the index keys follow in catalogue order and the
                // record number comes last. With indexes A and B this reads SET rec = ?1, k_A =
                // ?2, k_B = ?3 WHERE recno = ?4.
                sql = "UPDATE f_" + file + " SET rec = ?1";
                int n = 2;
                for (const auto& ix : def->indexes) sql += ", k_" + ix.name + " = ?" + std::to_string(n++);
                sql += " WHERE recno = ?" + std::to_string(n);
            } else {
                // The same parameter order as the update, without the record number, so one
                // binding loop serves both.
                sql = "INSERT INTO f_" + file + "(rec";
                std::string vals = "?1";
                int n = 2;
                for (const auto& ix : def->indexes) sql += ", k_" + ix.name, vals += ", ?" + std::to_string(n++);
                sql += ") VALUES (" + vals + ")";
            }
            sqlite3_stmt* st = Statement(sql);
            sqlite3_bind_blob(st, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
            // SQLITE_STATIC makes SQLite keep the pointers without copying, so rec and keys must
            // stay in place until the step is done. The vector gets its full size here and never
            // grows.
            std::vector<recordstore::Key> keys(def->indexes.size());
            int n = 2;
            for (size_t k = 0; k < def->indexes.size(); ++k) {
                const auto& ix = def->indexes[k];
                Check(recordstore::BuildKey(ix, rec, keys[k]) == 0, "clave");
                sqlite3_bind_blob(st, n++, keys[k].data(), ix.KeyLength(), SQLITE_STATIC);
            }
            // After the loop n is one past the last key, which is the place of the record number
            // in the update.
            if (w.recno[p][i] > 0) sqlite3_bind_int(st, n, w.recno[p][i]);
            Check(sqlite3_step(st) == SQLITE_DONE, sqlite3_errmsg(db_));
            // Makes the cached statement ready for the next record of the same kind. Its
            // parameters are all bound anew before the next step.
            sqlite3_reset(st);
        }
        Exec("COMMIT");
    }

private:
    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db_)); }
    // The SQL text is the cache key, so a statement is prepared once per file and kind of write,
    // and later periods reuse it.
    sqlite3_stmt* Statement(const std::string& sql)
    {
        auto [it, nuevo] = st_.try_emplace(sql, nullptr);
        if (nuevo) Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &it->second, nullptr) == SQLITE_OK, sqlite3_errmsg(db_));
        return it->second;
    }
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> st_;
};

// Reads in index order, so two lists taken before and after a run can be compared position by
// position.
std::vector<LQ_RECORD> Settlements()
{
    std::vector<LQ_RECORD> v;
    OwnCursor ix("LQCLFE");
    ix->Clear();
    for (bool ok = ix->First(); ok; ok = ix->Next()) v.push_back(ix->Rec<LQ_RECORD>());
    return v;
}

// The timing together with the figures that show what was done: the number of valuations, the
// income, and the records handed to the floor.
struct RunResult {
    double seconds = 0;
    size_t valuations = 0, rewritten = 0;
    int64_t ingresos = 0;
    Written written;
};

// The 24 periods for all owners on a fresh copy, then period 6 again unchanged.
RunResult Run(const std::filesystem::path& plantilla)
{
    RunResult r;
    TempDataFolder dir;
    std::filesystem::copy(plantilla, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    Open(dir.Path());
    // The clock covers only the 24 calls of Generar. Copying the folder and opening the database
    // stay outside it.
    const auto a = Clock::now();
    for (int p = 1; p <= 24; ++p) Check(TGenLiquidacion(p, 0, 0).Generar() == 0, "Generar");
    r.seconds = Seconds(a, Clock::now());
    {
        // The valuations are counted from the debug log, one per line with this text. It is read
        // before period 6 runs again, so that the second pass cannot add to the count.
        std::ifstream log(DebugFile("DEBUG.FIL"), std::ios::binary);
        for (std::string line; std::getline(log, line);) r.valuations += line.find(" Desde ") != std::string::npos;
    }
    const std::vector<LQ_RECORD> antes = Settlements();
    Check(TGenLiquidacion(6, 0, 0).Generar() == 0, "Generar");
    const std::vector<LQ_RECORD> despues = Settlements();
    // The comparison below goes by position, so the two lists must have the same length.
    Check(antes.size() == despues.size(), "settlements");
    // Compares whole records byte by byte, so a change in any field counts the settlement as
    // rewritten.
    for (size_t i = 0; i < antes.size(); ++i) r.rewritten += std::memcmp(&antes[i], &despues[i], sizeof(LQ_RECORD)) != 0;
    for (const LQ_RECORD& lq : despues) r.ingresos += lq.Ingresos;
    // Read through cursors, so it has to come before the database is closed.
    r.written = WhatTheRunWrote();
    CloseDatabase();
    return r;
}

// The two parts are timed apart. Their sum is the floor, while the count and the income allow a
// comparison with the run.
struct FloorResult {
    double calc = 0, write = 0;
    size_t valuations = 0;
    int64_t ingresos = 0;
};

// The floor on a fresh copy: the calculator for every valuation of the 24 periods, then one raw
// transaction per period (the raw connection's writes would empty the engine connection's page
// cache between periods, which the run does not suffer).
FloorResult Floor(const std::filesystem::path& plantilla, const Written& w)
{
    FloorResult f;
    TempDataFolder dir;
    std::filesystem::copy(plantilla, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    Open(dir.Path());
    {
        for (int p = 1; p <= 24; ++p) {
            // Finding the bookings is done before the clock starts, so calc holds only the
            // calculator's own time.
            const std::vector<Valuation> vs = Valuations(p);
            f.valuations += vs.size();
            const auto a = Clock::now();
            for (const Valuation& v : vs) {
                // A new calculator for each valuation, so nothing set for one booking carries over
                // to the next.
                TRedodidProdu prod;
                f.ingresos += BenchProduce(prod, v.loc, [&v](TRedodidProdu& q) {
                    q.FDesde = v.desde;
                    q.FHasta = v.hasta;
                    q.FHabitacion = v.hab;
                    q.FDesdeFacturas = true;
                    q.FSinFacturado = true;
                    q.FGratuidadesHabitacion = true;
                });
            }
            f.calc += Seconds(a, Clock::now());
        }
        RawWriter raw(dir.Path() / "recordstore.db");  // opened after: its connection is no burden on the reads
        // Started after the connection is open, so the write time covers the transactions and the
        // statements they prepare.
        const auto a = Clock::now();
        for (int p = 1; p <= 24; ++p) raw.Period(w, p);
        f.write = Seconds(a, Clock::now());
    }
    // The block above has ended by now, so the raw connection is closed before the engine's.
    CloseDatabase();
    return f;
}

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: 1, 2, 3, 4 gives 3. The list must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeticiones = benchmain::Repeticiones(argc, argv, 3);
    // Lets the heap keep up to 256 MiB of free memory at its top, so that a repetition does not
    // spend its time giving pages back to the system and faulting them in again.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    benchmain::MensajesAStderr();
    TempDataFolder plantilla;
    const auto t0 = Clock::now();
    const int reservas = MakeYear(plantilla.Path());
    std::printf("year: %d owners, %d apartments, %d bookings, made in %.1f s\n", kOwners, kApartments, reservas,
                Seconds(t0, Clock::now()));
    // It also runs before any timed repetition, so the floor has its records ready even when its
    // turn comes first.
    const RunResult primera = Run(plantilla.Path());  // untimed: what the floor writes
    std::vector<double> runs, floors, calcs, writes;
    RunResult run;
    FloorResult floor;
    for (int r = 0; r < repeticiones; ++r) {
        // Each side first in turn.
        if (r % 2 == 0) run = Run(plantilla.Path());
        floor = Floor(plantilla.Path(), primera.written);
        if (r % 2 == 1) run = Run(plantilla.Path());
        runs.push_back(run.seconds);
        calcs.push_back(floor.calc);
        writes.push_back(floor.write);
        floors.push_back(floor.calc + floor.write);
        std::printf("repetition %d: run %.2f s; floor %.2f s (calculator %.2f s for %zu valuations, writes %.2f s)\n", r + 1,
                    run.seconds, floors.back(), floor.calc, floor.valuations, floor.write);
    }
    // The median is taken of each repetition's sum, so the printed calculator and write medians
    // need not add up to the floor shown.
    const double r = Median(runs), f = Median(floors);
    std::printf("\nthe year's 24 periods (medians of %d): run %.2f s, floor %.2f s (calculator %.2f s, writes %.2f s), "
                "ratio %.2f (target <= 1.5)\n",
                repeticiones, r, f, Median(calcs), Median(writes), r / f);
    // These come from the last repetition and let a reader see whether both sides did the same
    // work, without which the ratio would mean little.
    std::printf("valuations: run %zu, floor %zu; income: run %lld, floor %lld\n", run.valuations, floor.valuations,
                static_cast<long long>(run.ingresos), static_cast<long long>(floor.ingresos));
    std::printf("a period run again unchanged: %zu settlements rewritten (target 0)\n", run.rewritten);
    // The targets are only printed: a ratio above 1.5 does not change the exit code.
    return 0;
}
