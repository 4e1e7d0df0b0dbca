// The recovery form's repair, deletion and renumbering tasks on the audit's benchmark year
// (auditdata.h: 300 rooms, 40 agencies, 5,000 clients, 20,000 bookings with their invoices,
// collections, extras and links) and on half of it, on the embedded database, each on a worker
// thread with its own connection as the program runs it, from a fresh copy of the data folder:
// - Cifs (task 8) and Facturas (task 12), each beside one walk of the files it reads through the
//   cursor layer (target under 30 s and within 3 times the walk);
// - Extras (9), Precios (11), Digitos (21), Cuentas (26): under 10 s each;
// - Eleccion (task 32, kind 4: the choice of the bookings) under 10 s, and the deletion of the
//   first `--borrar=N` candidates beside the same bookings deleted by the booking model directly
//   (target each deletion within 1.5 times);
// - Renumerar (task 28) with the client in the middle removed, so the half after it moves (target
//   under 30 s), with the longest time between two clients (what one client's lock can last).
// `auditrepair_bench [--repeticiones=N] [--borrar=N]`.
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
#include "frontoffice/audit/accountrepair.h"
#include "frontoffice/audit/clientrenumber.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/redodiddeletion.h"
#include "frontoffice/audit/repairtasks.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Counts steps and keeps the longest time between two.
class Progress : public TRecoverProgress {
public:
    void SetTotal(int32_t) override { last_ = Clock::now(); }
    void Step() override
    {
        const auto now = Clock::now();
        longest = std::max(longest, Seconds(last_, now));
        last_ = now;
        if (++steps == mark + 1) markAt_ = now;
        if (steps > mark && mark > 0) sinceMark = Seconds(markAt_, now);
    }
    int steps = 0;
    double longest = 0;
    int mark = 0;          // the steps of a first pass (the choice)
    double sinceMark = 0;  // from the first step after it to the last
    double direct = 0;     // a time the work measures itself

private:
    Clock::time_point last_ = Clock::now();
    Clock::time_point markAt_;
};

struct Year {
    TempDataFolder dir;
    uint16_t hoy = 0;
    explicit Year(const hoteldata::HotelSize& size)
    {
        hoy = TodaysDate();
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        hoteldata::HotelSummary hotel;
        const auto start = Clock::now();
        if (!hoteldata::GenerateHotel(size, 81, hoy, hotel)) throw std::runtime_error(hotel.error);
        auditdata::AuditSummary audit;
        if (!auditdata::ExtendForAudit(hotel, hoy, 25, 20, 15, audit)) throw std::runtime_error(audit.error);
        CX_RECORD cx{};
        cx.Estado = ' ';
        cx.Numero = 1;
        cx.DigitosCuenta = 9;
        (void)cx.PrefijoAgencias.SetRaw("430");
        (void)cx.PrefijoEmpresas.SetRaw("440");
        SyncCatalog().Table("CONTAUX").Rec<CX_RECORD>() = cx;
        if (SyncCatalog().Table("CONTAUX").Add() != 0) throw std::runtime_error("CONTAUX");
        std::printf("año: %d redodids, %d facturas, %d cobros, %d extras, %d enlaces: %.1f s\n", hotel.redodids, hotel.facturas,
                    hotel.cobros, hotel.extras, hotel.enlaces, Seconds(start, Clock::now()));
        CloseDatabase();
    }
};

// `work` on a worker connection over a fresh copy of the year; `prepare` first on the program's.
double OnCopy(const Year& year, const std::function<void()>& prepare, const std::function<int(Progress&)>& work,
              Progress& progress)
{
    TempDataFolder copy;
    for (const auto& e : std::filesystem::directory_iterator(year.dir.Path()))
        std::filesystem::copy(e.path(), copy.Path() / e.path().filename(), std::filesystem::copy_options::recursive);
    if (OpenDatabase(copy.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
    if (prepare) prepare();
    int rc = -1;
    double seconds = 0;
    std::thread([&] {
        TWorkerConnection connection;
        if (connection.Status() != 0) return;
        const auto start = Clock::now();
        rc = work(progress);
        seconds = Seconds(start, Clock::now());
    }).join();
    CloseDatabase();
    if (rc != 0) throw std::runtime_error("la tarea ha fallado: " + std::to_string(rc));
    return seconds;
}

// One walk of every record of the indexes through the cursor layer.
int Walk(std::initializer_list<const char*> indexes)
{
    for (const char* index : indexes) {
        OwnCursor ix(index);
        for (bool ok = ix->First(); ok; ok = ix->Next()) {}
    }
    return 0;
}

// The headers of the invoices looked up as tasks 8 and 12 do, by the invoice's locator.
int WalkWithHeaders(const char* index)
{
    OwnCursor fa(index), eg("EGRE");
    for (bool ok = fa->First(); ok; ok = fa->Next()) {
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = fa->Rec<FA_RECORD>().Localizador;
        (void)eg->Find();
    }
    return 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Line {
    std::string name;
    double model = 0, raw = 0, target = 0;
};

void RemoveMiddleClient()
{
    OwnCursor cl("CLNUMERO");
    cl->Clear();
    cl->Rec<CL_RECORD>().Numero = DbCatalog().File("CLIENTE").UsedRecs() / 2;
    if (!cl->Find() || !cl->Delete()) throw std::runtime_error("CLIENTE");
}

std::vector<Line> Measure(const Year& year, int repeticiones, int borrar)
{
    std::vector<Line> out;
    const auto repeat = [&](const std::string& name, double target, const std::function<void()>& prepare,
                            const std::function<int(Progress&)>& work, const std::function<int(Progress&)>& raw) {
        std::vector<double> m, r;
        for (int i = 0; i < repeticiones; ++i) {
            Progress p;
            m.push_back(OnCopy(year, prepare, work, p));
            if (raw) {
                Progress q;
                r.push_back(OnCopy(year, prepare, raw, q));
            }
            if (name == "Renumerar" && i == 0) std::printf("  Renumerar: %d clientes, el más largo %.3f s\n", p.steps, p.longest);
        }
        out.push_back({name, Median(m), raw ? Median(r) : 0, target});
    };
    repeat(
        "Cifs", 30, {}, [](Progress& p) { return AdjudicarCifs(p); },
        [](Progress&) {
            Walk({"AGNUMERO", "CLNUMERO", "EMNUMERO", "EGRE", "TAAGFE"});
            return WalkWithHeaders("FANUMERO");
        });
    repeat(
        "Facturas", 30, {}, [](Progress& p) { return ConectarIntermediarios(p); },
        [](Progress&) {
            Walk({"PAFAFE"});
            return WalkWithHeaders("FAFECHA");
        });
    repeat(
        "Extras", 10, {}, [](Progress& p) { return ReconstruirExtras(p); }, [](Progress&) { return Walk({"FXREFE"}); });
    repeat(
        "Precios", 10, {}, [](Progress& p) { return ComprobarPrecios(p); },
        [](Progress&) {
            return Walk({"PDAGFE", "PRAGFE"});
        });
    repeat(
        "Digitos", 10, {}, [](Progress& p) { return AjustarDigitosCuentas(p); },
        [](Progress&) {
            return Walk({"AGNUMERO", "EMNUMERO", "PVNUMERO"});
        });
    repeat(
        "Cuentas", 10, {}, [](Progress& p) { return AdjudicarCuentas(p); },
        [](Progress&) {
            return Walk({"AGNUMERO", "EMNUMERO"});
        });
    const uint16_t limite = static_cast<uint16_t>(year.hoy - 270);
    std::vector<int32_t> candidatos;
    repeat("Eleccion", 10, {},
           [&](Progress& p) {
               int rc = 0;
               candidatos = ElegirRedodids(kBorrarTodas, limite, p, rc);
               return rc;
           },
           {});
    std::printf("  Eleccion: %zu redodids elegidas hasta %s\n", candidatos.size(), ShowDate(limite).c_str());
    // The deletions: the task on the bookings gone `borrar` days after the first departure, its
    // time after the choice per booking, beside the same bookings deleted by the model directly.
    const uint16_t corto = static_cast<uint16_t>(year.hoy - 365 + borrar / 20);
    size_t borradas = 0;
    std::vector<double> task, direct;
    for (int i = 0; i < repeticiones; ++i) {
        Progress p;
        OnCopy(
            year, {},
            [&](Progress& q) {
                const int32_t headers = DbCatalog().File("ENGRUPO").UsedRecs();
                q.mark = headers;
                return BorrarRedodids(kBorrarTodas, corto, q);
            },
            p);
        borradas = static_cast<size_t>(p.steps - p.mark);
        task.push_back(p.sinceMark / static_cast<double>(std::max<size_t>(1, borradas)));
        Progress d;
        OnCopy(
            year, {},
            [&](Progress& q) {
                int rc = 0;
                const std::vector<int32_t> elegir = ElegirRedodids(kBorrarTodas, corto, q, rc);
                const auto start = Clock::now();
                for (int32_t loc : elegir) {
                    TRedodid r;
                    if (r.LoadByLocalizador(loc) != 0) continue;
                    r.WaitEdThread();
                    if (!r.EliminarConFacturas()) return r.LastResult();
                }
                q.direct = Seconds(start, Clock::now());
                return rc;
            },
            d);
        direct.push_back(d.direct / static_cast<double>(std::max<size_t>(1, borradas)));
    }
    std::printf("  Borrar: %zu redodids hasta %s\n", borradas, ShowDate(corto).c_str());
    out.push_back({"Borrar (cada una)", Median(task), Median(direct), 0});
    repeat(
        "Renumerar", 30, RemoveMiddleClient, [](Progress& p) { return RenumerarClientes(p); },
        [](Progress&) {
            return Walk({"CLNUMERO", "EGCLFE", "FATIPA", "ELCLFE", "IRCLFE"});
        });
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeticiones = benchmain::Repeticiones(argc, argv, 3);
    const std::string_view n = benchmain::Opcion(argc, argv, "borrar");
    const int borrar = n.empty() ? 500 : std::max(1, std::stoi(std::string(n)));
    return benchmain::Ejecutar([&] {
        hoteldata::HotelSize half = auditdata::AuditYear();
        half.clientes /= 2;
        half.redodidsPorAnyo /= 2;
        std::vector<std::vector<Line>> sizes;
        for (const hoteldata::HotelSize& size : {auditdata::AuditYear(), half}) {
            const Year year(size);
            sizes.push_back(Measure(year, repeticiones, borrar));
        }
        std::printf(
            "\nmedianas de %d repeticiones\n| tarea | año | medio año | proporción | bruto | modelo / bruto | objetivo |\n",
            repeticiones);
        for (size_t i = 0; i < sizes[0].size(); ++i) {
            const Line& l = sizes[0][i];
            std::printf("| %s | %.3f s | %.3f s | %.2f | %.3f s | %.2f | %.0f s |\n", l.name.c_str(), l.model, sizes[1][i].model,
                        sizes[1][i].model / l.model, l.raw, l.raw > 0 ? l.model / l.raw : 0.0, l.target);
        }
    });
}
