// The recovery tasks on the audit's benchmark year (auditdata.h: 300 rooms, 20,000 bookings in the
// year up to the business date, 40 agencies with allotment periods; here 730 planning days)
// and on a year of half its bookings, on the embedded database, each task on a worker thread with
// its own connection as the recovery form runs it, every repetition on a copy of the same folder:
// - Fecha (task 1): target under 10 s and within 3x of one walk of ENDIA and CUDETAIL through the
//   cursor layer (RawWalkFecha);
// - Rack (task 2, pre-assignment on): target under 15 s, its write group under 1 s;
// - Cupos (task 10): target under 20 s, no agency's lock held longer than 1 s;
// - Engrupo and Endia (tasks 4 and 5): each under 30 s and within 3x of one walk of ENGRUPO and
//   ENDIA through the cursor layer (RawWalkReservas).
// The ratio full / half shows that no walk grows faster than the records.
// `audit_bench [--repeticiones=N]`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/auditdata.h"
#include "bench/hoteldata.h"
#include "frontoffice/audit/bookingrepair.h"
#include "frontoffice/audit/cuposrebuild.h"
#include "frontoffice/audit/fecharebuild.h"
#include "frontoffice/audit/rackrebuild.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/habplanday.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

class NoProgress : public TRecoverProgress {
public:
    void SetTotal(int32_t) override {}
    void Step() override {}
};

// Planning days with the rooms and no booking, so that `days` dates from `from` have one.
void AddPlanningDays(uint16_t from, int days)
{
    recordstore::WriteGroup group(DbEngine());
    OwnCursor hp("HPFECHA");
    for (uint32_t f = from; f < from + uint32_t(days); ++f) {
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = static_cast<uint16_t>(f);
        if (hp->Find()) continue;
        InitHabPlanDia(*hp, static_cast<uint16_t>(f));
        hp->Rec<HP_RECORD>().Estado = ' ';
        if (!hp->Add()) throw std::runtime_error("HABPLAN");
    }
    if (group.Commit() != 0) throw std::runtime_error("HABPLAN");
}

// The data folder every repetition copies.
struct Year {
    TempDataFolder dir;
    uint16_t hoy = 0;
    int32_t dias = 0;
    explicit Year(int32_t redodids)
    {
        hoy = TodaysDate();
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        hoteldata::HotelSize size = auditdata::AuditYear();
        size.redodidsPorAnyo = redodids;
        hoteldata::HotelSummary hotel;
        const auto start = Clock::now();
        if (!hoteldata::GenerateHotel(size, 81, hoy, hotel)) throw std::runtime_error(hotel.error);
        auditdata::AuditSummary audit;
        if (!auditdata::ExtendForAudit(hotel, hoy, 25, 20, 15, audit)) throw std::runtime_error(audit.error);
        AddPlanningDays(hotel.primerDia, 730);
        dias = DbCatalog().File("ENDIA").UsedRecs();
        std::printf("año de prueba: %d redodids, %d días, %d días de planning, %d periodos de cupo: %.1f s\n",
                    hotel.redodids + audit.llegadas, dias, DbCatalog().File("HABPLAN").UsedRecs(), audit.periodos,
                    Seconds(start, Clock::now()));
        CloseDatabase();
    }
};

struct Times {
    double total = 0, grupo = 0;
};

// Runs `work` on a worker thread over a fresh copy of the year.
Times OnCopy(const Year& year, const std::function<int(Times&)>& work)
{
    TempDataFolder copy;
    for (const auto& e : std::filesystem::directory_iterator(year.dir.Path()))
        std::filesystem::copy(e.path(), copy.Path() / e.path().filename(), std::filesystem::copy_options::recursive);
    if (OpenDatabase(copy.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
    Times t;
    int rc = -1;
    std::thread([&] {
        TWorkerConnection connection;
        if (connection.Status() != 0) return;
        const auto start = Clock::now();
        rc = work(t);
        t.total = Seconds(start, Clock::now());
    }).join();
    CloseDatabase();
    if (rc != 0) throw std::runtime_error("la tarea ha fallado: " + std::to_string(rc));
    return t;
}

int Fecha(Times&)
{
    NoProgress progress;
    return RecalcularFecha(progress);
}

int Rack(Times& t)
{
    NoProgress progress;
    Clock::time_point grupo;
    return ReconstruirRack(progress, nullptr, [&](const char* step) {
        if (std::string_view(step) == "antes del grupo") grupo = Clock::now();
        else t.grupo = Seconds(grupo, Clock::now());
    });
}

// The longest an agency's lock was held goes into grupo.
int Cupos(Times& t)
{
    NoProgress progress;
    Clock::time_point bloqueo;
    return RecalcularCupos(progress, [&](int16_t, const char* step) {
        if (std::string_view(step) == "bloqueo") bloqueo = Clock::now();
        else if (std::string_view(step) == "fin") t.grupo = std::max(t.grupo, Seconds(bloqueo, Clock::now()));
    });
}

int Engrupo(Times&)
{
    NoProgress progress;
    return RecuperarEngrupo(progress);
}

int Endia(Times&)
{
    NoProgress progress;
    return RecuperarEndia(progress);
}

// One walk of ENGRUPO (EGRE) and ENDIA (EDREFE) through the cursor layer.
int RawWalkReservas(Times&)
{
    int64_t sum = 0;
    OwnCursor eg("EGRE");
    for (bool ok = eg->First(); ok; ok = eg->Next()) sum += eg->Rec<EG_RECORD>().Agencia;
    OwnCursor ed("EDREFE");
    for (bool ok = ed->First(); ok; ok = ed->Next()) sum += ed->Rec<ED_RECORD>().Personas;
    return sum < 0 ? 1 : 0;
}

// One walk of ENDIA (EDFETI) and CUDETAIL (CDFE) through the cursor layer.
int RawWalkFecha(Times&)
{
    int64_t sum = 0;
    OwnCursor ed("EDFETI");
    for (bool ok = ed->First(); ok; ok = ed->Next()) sum += ed->Rec<ED_RECORD>().Personas;
    OwnCursor cd("CDFE");
    for (bool ok = cd->First(); ok; ok = cd->Next()) sum += cd->Rec<CD_RECORD>().Agencia;
    return sum < 0 ? 1 : 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Result {
    double total, grupo;
};

Result Measure(const Year& year, int repeticiones, const std::function<int(Times&)>& work)
{
    std::vector<double> total, grupo;
    for (int i = 0; i < repeticiones; ++i) {
        const Times t = OnCopy(year, work);
        total.push_back(t.total);
        grupo.push_back(t.grupo);
    }
    return {Median(total), Median(grupo)};
}

}  // namespace

int main(int argc, char** argv)
{
    int repeticiones = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.starts_with("--repeticiones=")) repeticiones = std::max(1, std::stoi(std::string(a.substr(15))));
    }
    SetDbReporter([](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) std::fprintf(stderr, "%s\n", text.c_str());
    });
    try {
        const Year full(auditdata::AuditYear().redodidsPorAnyo);
        const Year half(auditdata::AuditYear().redodidsPorAnyo / 2);
        const Result walk = Measure(full, repeticiones, RawWalkFecha);
        const Result fecha = Measure(full, repeticiones, Fecha), fechaHalf = Measure(half, repeticiones, Fecha);
        const Result rack = Measure(full, repeticiones, Rack), rackHalf = Measure(half, repeticiones, Rack);
        const Result cupos = Measure(full, repeticiones, Cupos), cuposHalf = Measure(half, repeticiones, Cupos);
        const Result walk2 = Measure(full, repeticiones, RawWalkReservas);
        const Result engrupo = Measure(full, repeticiones, Engrupo), engrupoHalf = Measure(half, repeticiones, Engrupo);
        const Result endia = Measure(full, repeticiones, Endia), endiaHalf = Measure(half, repeticiones, Endia);
        std::printf("\nmedianas de %d repeticiones; mitad: el año con la mitad de las redodids\n", repeticiones);
        std::printf("%-14s %8.3f s (objetivo 10 s)  recorrido ENDIA+CUDETAIL %6.3f s  razón %5.2f (objetivo 3)  "
                    "mitad %6.3f s (%.2f)\n",
                    "Fecha", fecha.total, walk.total, fecha.total / walk.total, fechaHalf.total, fechaHalf.total / fecha.total);
        std::printf("%-14s %8.3f s (objetivo 15 s)  grupo %6.3f s (objetivo 1 s)  mitad %6.3f s (%.2f)\n", "Rack", rack.total,
                    rack.grupo, rackHalf.total, rackHalf.total / rack.total);
        std::printf("%-14s %8.3f s (objetivo 20 s)  bloqueo máximo de una agencia %6.3f s (objetivo 1 s)  mitad %6.3f s (%.2f)\n",
                    "Cupos", cupos.total, cupos.grupo, cuposHalf.total, cuposHalf.total / cupos.total);
        for (const auto& [name, r, h] : {std::tuple{"Engrupo", engrupo, engrupoHalf}, std::tuple{"Endia", endia, endiaHalf}})
            std::printf("%-14s %8.3f s (objetivo 30 s)  recorrido ENGRUPO+ENDIA %6.3f s  razón %5.2f (objetivo 3)  mitad %6.3f s "
                        "(%.2f)\n",
                        name, r.total, walk2.total, r.total / walk2.total, h.total, h.total / r.total);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
