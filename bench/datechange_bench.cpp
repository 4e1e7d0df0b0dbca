// The night's date change on the audit's benchmark year (auditdata.h: 300 rooms, 20,000 bookings in
// the year up to the business date, a planning day for every date, 40 agencies with allotment
// periods of three release levels; on the old date 60 arrivals, 25 checked in, 20 pre-assigned and
// 15 no-shows), on the embedded database, on a worker thread with its own connection as the
// program runs it:
// - OneDayChange: the business date to the next day (target under 5 s, its write group under 1 s);
// - Jump7Days: CONTROL seven days behind the new date (target under 10 s).
// Each beside the time of the booking saves it makes (check-ins, no-shows) and of its write group.
// Every repetition starts from a copy of the same data folder: `datechange_bench [--repeticiones=N]`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/auditdata.h"
#include "bench/benchmain.h"
#include "bench/hoteldata.h"
#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

struct Times {
    double total = 0, entradas = 0, noShows = 0, grupo = 0;
};

// The data folder every repetition copies.
struct Year {
    TempDataFolder dir;
    uint16_t hoy = 0;
    Year()
    {
        hoy = TodaysDate();
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        hoteldata::HotelSummary hotel;
        const auto start = Clock::now();
        if (!hoteldata::GenerateHotel(auditdata::AuditYear(), 81, hoy, hotel)) throw std::runtime_error(hotel.error);
        auditdata::AuditSummary audit;
        if (!auditdata::ExtendForAudit(hotel, hoy, 25, 20, 15, audit)) throw std::runtime_error(audit.error);
        CloseDatabase();
        std::printf("año de prueba: %d redodids, %d días, %d llegadas (%d entradas, %d preasignadas, %d no show), %d periodos "
                    "de cupo, %d días de planning añadidos: %.1f s\n",
                    hotel.redodids + audit.llegadas, hotel.dias, audit.llegadas, audit.entradas, audit.preasignadas,
                    audit.noShows, audit.periodos, audit.diasPlan, Seconds(start, Clock::now()));
    }
};

// One change on a fresh copy of the year; controlAtras: CONTROL that many days before the old date.
Times Run(const Year& year, int controlAtras)
{
    TempDataFolder work;
    for (const auto& e : std::filesystem::directory_iterator(year.dir.Path()))
        std::filesystem::copy(e.path(), work.Path() / e.path().filename(), std::filesystem::copy_options::recursive);
    if (OpenDatabase(work.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
    if (controlAtras != 0) {
        OwnCursor cn("CNNUMERO");
        cn->Clear();
        cn->Rec<CN_RECORD>().Numero = 1;
        if (!cn->Find()) throw std::runtime_error("CONTROL");
        cn->Rec<CN_RECORD>().Fecha = static_cast<uint16_t>(year.hoy - controlAtras);
        if (!cn->Update()) throw std::runtime_error("CONTROL");
    }
    const auto nueva = static_cast<uint16_t>(year.hoy + 1);
    std::map<std::string, Clock::time_point> at;
    TDateChangeEnd end = TDateChangeEnd::Failed;
    Clock::time_point start, finish;
    std::thread([&] {
        TWorkerConnection connection;
        if (connection.Status() != 0) return;
        TRackDateChange change(nueva);
        change.OnStep = [&](const char* step) { at[step] = Clock::now(); };
        start = Clock::now();
        end = change.Execute();
        finish = Clock::now();
    }).join();
    const bool moved = BusinessDate() == nueva;
    CloseDatabase();
    if (end != TDateChangeEnd::Done || !moved) throw std::runtime_error("el cambio de fecha no se ha hecho");
    Times t;
    t.total = Seconds(start, finish);
    t.entradas = Seconds(at["entradas"], at["no show"]);
    t.noShows = Seconds(at["no show"], at["reglas"]);
    t.grupo = Seconds(at["antes del grupo"], at["fin del grupo"]);
    return t;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Report(const char* name, const std::vector<Times>& runs, double target)
{
    std::vector<double> total, entradas, noShows, grupo;
    for (const Times& t : runs) {
        total.push_back(t.total);
        entradas.push_back(t.entradas);
        noShows.push_back(t.noShows);
        grupo.push_back(t.grupo);
    }
    const double saves = Median(entradas) + Median(noShows);
    std::printf("%-13s %7.3f s (objetivo %4.1f s)  entradas %6.3f s  no show %6.3f s  grabaciones %5.1f %%  grupo %6.3f s\n",
                name, Median(total), target, Median(entradas), Median(noShows), 100.0 * saves / Median(total), Median(grupo));
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeticiones = benchmain::Repeticiones(argc, argv, 5);
    return benchmain::Ejecutar([&] {
        const Year year;
        std::vector<Times> oneDay, jump;
        for (int i = 0; i < repeticiones; ++i) oneDay.push_back(Run(year, 0));
        for (int i = 0; i < repeticiones; ++i) jump.push_back(Run(year, 6));
        std::printf("\nmedianas de %d repeticiones (grabaciones: entradas y no show del modelo de reservas)\n", repeticiones);
        Report("OneDayChange", oneDay, 5);
        Report("Jump7Days", jump, 10);
    });
}
