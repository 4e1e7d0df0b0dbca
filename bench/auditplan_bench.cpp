// The planning's recovery tasks on the audit's benchmark year (auditdata.h: 300 rooms, a year of
// bookings up to the business date with their HABOCU records of two calendar years and a planning
// day for every date), on the embedded database, each on a worker thread with its own connection as
// the recovery form runs it:
// - Planning (task 13, target under 30 s) and RackHistory (task 31, target under 30 s), each on a
//   fresh copy of the year (the first run, which repairs) and once more on that copy (nothing left
//   to write);
// - beside each, one walk through the cursor layer of the files the task reads (task 13: HCFECHA,
//   HPFECHA, EGRE; task 31: HPFECHA twice, EDFETI, HCFECHA, EGRE): the target is within 3 times;
// - each again on the year with its earlier half of planning days and room-day records deleted:
//   about half the time.
// The money's tasks on the same year with 400 cash closings added over its cash book:
// - Cobros (task 7, target under 30 s, within 3 times of one walk of FACTURAS, TALONES and PAGOS)
//   and Caja (task 22, target under 10 s), the longest time between two progress steps (which
//   bounds every write group, target 1 s), and each on the year's later half (invoices,
//   collections, payment lines, movements and closings dated before its middle deleted).
// `auditplan_bench [--repeticiones=N]`
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/auditdata.h"
#include "bench/benchmain.h"
#include "bench/hoteldata.h"
#include "frontoffice/audit/cobros.h"
#include "frontoffice/audit/planning.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/windows/cajarecalc.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Counts nothing; keeps the longest time between two steps (and from the last step to the end).
class Steps : public TRecoverProgress {
public:
    void SetTotal(int32_t) override {}
    void Step() override
    {
        const auto now = Clock::now();
        longest = std::max(longest, Seconds(last, now));
        last = now;
    }
    Clock::time_point last = Clock::now();
    double longest = 0;
};

void Copy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    for (const auto& e : std::filesystem::directory_iterator(from))
        std::filesystem::copy(e.path(), to / e.path().filename(), std::filesystem::copy_options::recursive);
}

void Open(const std::filesystem::path& folder)
{
    if (OpenDatabase(folder) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
}

// The planning days and room-day records dated before `hasta` deleted, in one group.
void DeleteBefore(uint16_t hasta)
{
    recordstore::WriteGroup group(DbEngine());
    for (const char* index : {"HPFECHA", "EDFETI"}) {
        OwnCursor ix(index);
        ix->Clear();
        const bool planning = std::string_view(index) == "HPFECHA";
        while (ix->First() && (planning ? ix->Rec<HP_RECORD>().Fecha : ix->Rec<ED_RECORD>().Fecha) < hasta)
            if (!ix->Delete()) throw std::runtime_error(index);
    }
    if (group.Commit() != 0) throw std::runtime_error("DeleteBefore");
}

// Every record of the index's file for which `antes` holds deleted, in one group.
template <typename R, typename F> void DeleteWhere(const char* index, F antes)
{
    std::vector<int32_t> recnos;
    OwnCursor ix(index);
    ix->Clear();
    for (bool ok = ix->First(); ok; ok = ix->Next())
        if (antes(ix->Rec<R>())) recnos.push_back(ix->RecNo);
    recordstore::WriteGroup group(DbEngine());
    for (int32_t r : recnos) {
        ix->RecNo = r;
        if (!ix->Delete()) throw std::runtime_error(index);
    }
    if (group.Commit() != 0) throw std::runtime_error(index);
}

// 400 closings over the cash book's dates, each after the one before, balances left to the task.
void AddClosings()
{
    OwnCursor lc("LCFECHA");
    lc->Clear();
    uint16_t first = 0, last = 0;
    for (bool ok = lc->First(); ok; ok = lc->Next())
        if (lc->Rec<LC_RECORD>().Fecha != 0) {
            first = lc->Rec<LC_RECORD>().Fecha;
            break;
        }
    if (lc->Last()) last = lc->Rec<LC_RECORD>().Fecha;
    recordstore::WriteGroup group(DbEngine());
    OwnCursor lr("LRFECHA");
    LR_RECORD before{};
    for (int k = 1; k <= 400; ++k) {
        LR_RECORD r{};
        r.Estado = ' ';
        r.Fecha = static_cast<uint16_t>(first + (last - first) * k / 400);
        r.Hora = 23 * 360000 + 59 * 6000 + k % 100;
        if (!(before.Fecha < r.Fecha || (before.Fecha == r.Fecha && before.Hora < r.Hora))) continue;
        r.FechaAnterior = before.Fecha;
        r.HoraAnterior = before.Hora;
        lr->Clear();
        lr->Rec<LR_RECORD>() = r;
        if (!lr->Add()) throw std::runtime_error("LIBCIER");
        before = r;
    }
    if (group.Commit() != 0) throw std::runtime_error("LIBCIER");
}

void Print(const char* what, double seconds)
{
    std::printf("%s: %d días de redodid, %d días de planning, %d habocu, %d facturas, %d talones, %d pagos, %d "
                "movimientos de caja, %d cierres (%.1f s)\n",
                what, DbCatalog().File("ENDIA").UsedRecs(), DbCatalog().File("HABPLAN").UsedRecs(),
                DbCatalog().File("HABOCU").UsedRecs(), DbCatalog().File("FACTURAS").UsedRecs(),
                DbCatalog().File("TALONES").UsedRecs(), DbCatalog().File("PAGOS").UsedRecs(),
                DbCatalog().File("LIBCAJA").UsedRecs(), DbCatalog().File("LIBCIER").UsedRecs(), seconds);
}

// The data folders every repetition copies: the whole year and its later half.
struct Year {
    TempDataFolder whole, half;
    Year()
    {
        const uint16_t hoy = TodaysDate();
        Open(whole.Path());
        hoteldata::HotelSummary hotel;
        const auto start = Clock::now();
        if (!hoteldata::GenerateHotel(auditdata::AuditYear(), 81, hoy, hotel)) throw std::runtime_error(hotel.error);
        auditdata::AuditSummary audit;
        if (!auditdata::ExtendForAudit(hotel, hoy, 25, 20, 15, audit)) throw std::runtime_error(audit.error);
        AddClosings();
        Print("año de prueba", Seconds(start, Clock::now()));
        CloseDatabase();
        Copy(whole.Path(), half.Path());
        Open(half.Path());
        uint16_t first = 0, last = 0;
        {
            OwnCursor hp("HPFECHA");
            hp->Clear();
            if (hp->First()) first = hp->Rec<HP_RECORD>().Fecha;
            if (hp->Last()) last = hp->Rec<HP_RECORD>().Fecha;
        }
        const auto mitad = static_cast<uint16_t>(first + (last - first) / 2);
        DeleteBefore(mitad);
        DeleteWhere<FA_RECORD>("FANUMERO", [&](const FA_RECORD& r) { return r.Fecha < mitad; });
        DeleteWhere<TA_RECORD>("TAFECHA", [&](const TA_RECORD& r) { return r.Fecha < mitad; });
        DeleteWhere<PA_RECORD>("PAFAFE", [&](const PA_RECORD& r) { return r.Fecha < mitad; });
        DeleteWhere<LC_RECORD>("LCFECHA", [&](const LC_RECORD& r) { return r.Fecha < mitad; });
        DeleteWhere<LR_RECORD>("LRFECHA", [&](const LR_RECORD& r) { return r.Fecha < mitad; });
        Print("mitad", 0);
        CloseDatabase();
    }
};

// What one run took on a worker thread of its own connection.
double OnWorker(const std::function<int()>& work)
{
    int rc = -1;
    Clock::time_point start, finish;
    std::thread([&] {
        TWorkerConnection connection;
        if (connection.Status() != 0) return;
        start = Clock::now();
        rc = work();
        finish = Clock::now();
    }).join();
    if (rc != 0) throw std::runtime_error("la tarea ha fallado: " + std::to_string(rc));
    return Seconds(start, finish);
}

struct Task {
    const char* name;
    double target;
    int (*work)(TRecoverProgress&);
    std::vector<const char*> reads;  // the indexes one walk of the files it reads goes through
};

const std::vector<Task>& Tasks()
{
    static const std::vector<Task> tasks{
        {"Planning", 30, [](TRecoverProgress& p) { return RecalcularPlanning(p); }, {"HCFECHA", "HPFECHA", "EGRE"}},
        {"RackHistory", 30, RecuperarPlanningHistorico, {"HPFECHA", "HPFECHA", "EDFETI", "HCFECHA", "EGRE"}},
        {"Cobros", 30, RecalcularCobros, {"FANUMERO", "TAFECHA", "PAFAFE"}},
        {"Caja", 10, RecalcularCaja, {"LRFECHA", "LCFECHA", "LDFECHA"}},
    };
    return tasks;
}

struct Times {
    double first = 0, again = 0, walk = 0, halfFirst = 0, halfAgain = 0, longest = 0;
};

Times Run(const Year& year, const Task& task)
{
    double longest = 0;
    const auto run = [&] {
        Steps steps;
        const int rc = task.work(steps);
        steps.Step();
        longest = std::max(longest, steps.longest);
        return rc;
    };
    const auto walk = [&] {
        for (const char* index : task.reads) (void)benchmain::RecorrerIndice(index);
        return 0;
    };
    Times t;
    {
        TempDataFolder work;
        Copy(year.whole.Path(), work.Path());
        Open(work.Path());
        t.walk = OnWorker(walk);
        t.first = OnWorker(run);
        t.again = OnWorker(run);
        CloseDatabase();
    }
    TempDataFolder work;
    Copy(year.half.Path(), work.Path());
    Open(work.Path());
    (void)OnWorker(walk);  // the same warm start as the whole year's
    t.halfFirst = OnWorker(run);
    t.halfAgain = OnWorker(run);
    CloseDatabase();
    t.longest = longest;
    return t;
}

double Median(const std::vector<Times>& runs, double Times::*field)
{
    std::vector<double> v;
    for (const Times& t : runs) v.push_back(t.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Report(const Task& task, const std::vector<Times>& runs)
{
    const double first = Median(runs, &Times::first), again = Median(runs, &Times::again), walk = Median(runs, &Times::walk);
    const double halfFirst = Median(runs, &Times::halfFirst), halfAgain = Median(runs, &Times::halfAgain);
    std::printf("%-11s primera %6.3f s (objetivo %2.0f s)  otra vez %6.3f s  recorrido %6.3f s  razón %5.2f/%5.2f "
                "(objetivo 3)  mitad %6.3f s / %6.3f s (%.2f / %.2f)  paso más largo %6.3f s\n",
                task.name, first, task.target, again, walk, first / walk, again / walk, halfFirst, halfAgain, halfFirst / first,
                halfAgain / again, Median(runs, &Times::longest));
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeticiones = benchmain::Repeticiones(argc, argv, 3);
    return benchmain::Ejecutar([&] {
        const Year year;
        std::vector<std::vector<Times>> runs(Tasks().size());
        for (size_t k = 0; k < Tasks().size(); ++k)
            for (int i = 0; i < repeticiones; ++i) runs[k].push_back(Run(year, Tasks()[k]));
        std::printf("\nmedianas de %d repeticiones (razón: primera y otra vez frente al recorrido; mitad: primera y "
                    "otra vez sobre la mitad posterior, y su parte de las del año entero)\n",
                    repeticiones);
        for (size_t k = 0; k < Tasks().size(); ++k) Report(Tasks()[k], runs[k]);
    });
}
