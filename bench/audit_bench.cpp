// The recovery tasks on the audit's benchmark year (auditdata.h: 300 rooms, 20,000 bookings in the
// year up to the business date, 40 agencies with allotment periods, 200 for the consistency tasks
// and the checks; here 730 planning days) and on a year of half its bookings, on the embedded database, each task on a worker thread with
// its own connection as the recovery form runs it, every repetition on a copy of the same folder:
// - Fecha (task 1): target under 10 s and within 3x of one walk of ENDIA and CUDETAIL through the
//   cursor layer (RawWalkFecha);
// - Rack (task 2, pre-assignment on): target under 15 s, its write group under 1 s;
// - Cupos (task 10): target under 20 s, no agency's lock held longer than 1 s;
// - Engrupo and Endia (tasks 4 and 5): each under 30 s and within 3x of one walk of ENGRUPO and
//   ENDIA through the cursor layer (RawWalkReservas).
// - the consistency tasks 14, 20 and 23 and the booking checks 17, 18, 19 and 27 (on the year
//   extended by ExtendForChecks): each under 30 s and within 3x of one walk of the files it reads
//   through the cursor layer, on its first run (which repairs) and on a second over what the
//   first left;
// - the agency and supplier tables (task 3) refilled from 2,000 agencies: under 5 s.
// The ratio full / half shows that no walk grows faster than the records.
// `audit_bench [--repeticiones=N] [--solo=comprobaciones] [--tarea=NOMBRE]` (--solo: only the
// consistency tasks, the checks and the tables; --tarea: of these, only the task whose name begins
// with NOMBRE, e.g. Memos).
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
#include "bench/benchmain.h"
#include "bench/hoteldata.h"
#include "frontoffice/audit/bookingchecks.h"
#include "frontoffice/audit/bookingrepair.h"
#include "frontoffice/audit/consistency.h"
#include "frontoffice/audit/cuposrebuild.h"
#include "frontoffice/audit/fecharebuild.h"
#include "frontoffice/audit/rackrebuild.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/agtablaentry.h"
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

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(what);
}

// What the consistency tasks and the booking checks act on: prepaying agencies (every fifth) and
// clients (every tenth); agencies selling VAT included (every fourth) with an unmarked period;
// every third agency billing the guest in AGTABLA; a price detail of segments 'P' and 'G' per
// agency, release days (concept 58) in every tenth agency's; a billing day per invoice; a notes
// memo on every 50th header, shared with the header after it.
void ExtendForChecks(uint16_t hoy)
{
    recordstore::WriteGroup group(DbEngine());
    std::vector<AT_RECORD> tabla;
    OwnCursor ag("AGNUMERO"), pr("PRAGFE"), pd("PDAGFE");
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        AG_RECORD& a = ag->Rec<AG_RECORD>();
        a.EstadoCuenta = a.Numero % 5 == 0 ? 1 : 0;
        a.IvaIncluido = a.Numero % 4 == 0 ? 1 : 0;
        a.PrecioModo = a.Numero % 3 == 0 ? 1 : 0;
        Check(ag->Update(), "AGENCIA");
        tabla.push_back(AgTablaEntry(a));
        pr->Clear();
        PrRecord& p = pr->Rec<PrRecord>();
        p.Estado = ' ';
        p.Tipo = 'A';
        p.Numero = a.Numero;
        p.Hasta = static_cast<uint16_t>(hoy + 400);
        Check(pr->Add(), "PRECIOS");
        for (char segmento : {'G', 'P'}) {
            pd->Clear();
            PdRecord& d = pd->Rec<PdRecord>();
            d.Estado = ' ';
            d.Tipo = 'A';
            d.Numero = a.Numero;
            d.Hasta = p.Hasta;
            d.Segmento = segmento;
            d.Precios[0] = PdEntrada{1, 1, 8000};
            if (a.Numero % 10 == 0) d.Precios[1] = PdEntrada{58, 1, 7};
            Check(pd->Add(), "PRDETALL");
        }
    }
    OwnTable at("AGTABLA");
    Check(at->MassInsert() == 0, "AGTABLA");
    for (const AT_RECORD& e : tabla) {  // the hotel's entries rewritten, any other added
        const bool existe = at->Find(e.Numero);
        const double sello = existe ? at->Rec<AT_RECORD>().Sello : 0.0;
        at->Rec<AT_RECORD>() = e;
        at->Rec<AT_RECORD>().Sello = sello;
        Check((existe ? at->Update() : at->Add()) == 0, "AGTABLA");
    }
    Check(at->EndMassInsert() == 0, "AGTABLA");
    OwnCursor cl("CLNUMERO");
    for (bool ok = cl->First(); ok; ok = cl->Next())
        if (cl->Rec<CL_RECORD>().Numero % 10 == 0) {
            cl->Rec<CL_RECORD>().EstadoCuenta = 1;
            Check(cl->Update(), "CLIENTE");
        }
    OwnCursor fa("FAFECHA"), fb("FBREFE");
    for (bool ok = fa->First(); ok; ok = fa->Next()) {
        fb->Clear();
        fb->Rec<FB_RECORD>().Estado = ' ';
        fb->Rec<FB_RECORD>().Localizador = fa->Rec<FA_RECORD>().Localizador;
        fb->Rec<FB_RECORD>().Fecha = fa->Rec<FA_RECORD>().Fecha;
        if (fb->Find()) continue;  // the hotel's invoices have their days
        fb->Clear();
        fb->Rec<FB_RECORD>().Estado = ' ';
        fb->Rec<FB_RECORD>().Localizador = fa->Rec<FA_RECORD>().Localizador;
        fb->Rec<FB_RECORD>().Fecha = fa->Rec<FA_RECORD>().Fecha;
        Check(fb->Add(), "FBBASE");
    }
    OwnCursor eg("EGRE");
    TDbFile& f = DbCatalog().File("ENGRUPO");
    int n = 0;
    int32_t compartida = 0;
    for (bool ok = eg->First(); ok; ok = eg->Next(), ++n) {
        if (compartida != 0) {
            eg->Rec<EG_RECORD>().Memo = compartida;
            Check(eg->Update(), "ENGRUPO");
            compartida = 0;
        }
        if (n % 50 != 0) continue;
        f.Rec<EG_RECORD>() = eg->Rec<EG_RECORD>();
        f.RecNo = eg->RecNo;
        Check(f.StoreMemoText("Cliente habitual; cuna en la habitación"), "nota");
        f.FreeMemo();
        eg->Rec<EG_RECORD>() = f.Rec<EG_RECORD>();
        compartida = f.Rec<EG_RECORD>().Memo;
    }
    Check(group.Commit() == 0, "grupo");
}

// The data folder every repetition copies.
struct Year {
    TempDataFolder dir;
    uint16_t hoy = 0;
    int32_t dias = 0;
    Year(hoteldata::HotelSize size, int32_t redodids)
    {
        hoy = TodaysDate();
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        size.redodidsPorAnyo = redodids;
        hoteldata::HotelSummary hotel;
        const auto start = Clock::now();
        if (!hoteldata::GenerateHotel(size, 81, hoy, hotel)) throw std::runtime_error(hotel.error);
        auditdata::AuditSummary audit;
        if (!auditdata::ExtendForAudit(hotel, hoy, 25, 20, 15, audit)) throw std::runtime_error(audit.error);
        AddPlanningDays(hotel.primerDia, 730);
        ExtendForChecks(hoy);
        dias = DbCatalog().File("ENDIA").UsedRecs();
        std::printf("año de prueba: %d agencias, %d redodids, %d días, %d días de planning, %d periodos de cupo: %.1f s\n",
                    size.agencias, hotel.redodids + audit.llegadas, dias, DbCatalog().File("HABPLAN").UsedRecs(), audit.periodos,
                    Seconds(start, Clock::now()));
        CloseDatabase();
    }
};

// 2,000 agencies and 200 suppliers, AGTABLA and PROVTAB empty.
struct Agencias {
    TempDataFolder dir;
    Agencias()
    {
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        recordstore::WriteGroup group(DbEngine());
        OwnCursor ag("AGNUMERO"), pv("PVNUMERO");
        for (int16_t a = 1; a <= 2000; ++a) {
            ag->Clear();
            AG_RECORD& r = ag->Rec<AG_RECORD>();
            r.Estado = ' ';
            r.Numero = a;
            r.Nombre.SetTextCut("Viajes " + std::to_string(a) + " - Madrid");
            r.Cif.SetTextCut("B" + std::to_string(10000000 + a));
            Check(ag->Add(), "AGENCIA");
        }
        for (int32_t p = 1; p <= 200; ++p) {
            pv->Clear();
            PV_RECORD& r = pv->Rec<PV_RECORD>();
            r.Estado = ' ';
            r.Numero = p;
            r.Nombre.SetTextCut("Proveedor " + std::to_string(p));
            Check(pv->Add(), "PROVE");
        }
        Check(group.Commit() == 0, "grupo");
        CloseDatabase();
    }
};

struct Times {
    double total = 0, grupo = 0;
};

// Runs `work` on a worker thread over a fresh copy of the year.
Times OnCopy(const std::filesystem::path& folder, const std::function<int(Times&)>& work)
{
    TempDataFolder copy;
    for (const auto& e : std::filesystem::directory_iterator(folder))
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

// One walk of each index's file through the cursor layer.
std::function<int(Times&)> Walk(std::vector<const char*> indexes)
{
    return [indexes](Times&) {
        int64_t n = 0;
        for (const char* index : indexes) n += benchmain::RecorrerIndice(index);
        return n < 0 ? 1 : 0;
    };
}

// One walk of ENGRUPO reading every header's notes memo.
int WalkMemos(Times&)
{
    OwnCursor eg("EGRE");
    TDbFile& f = DbCatalog().File("ENGRUPO");
    for (bool ok = eg->First(); ok; ok = eg->Next()) {
        if (eg->Rec<EG_RECORD>().Memo == 0) continue;
        f.Rec<EG_RECORD>() = eg->Rec<EG_RECORD>();
        if (!f.GetMemo()) return f.Result;
        f.FreeMemo();
    }
    return 0;
}

// A recovery task's work on its own progress-less run; its second run, over what the first left,
// timed into grupo.
std::function<int(Times&)> Task(int (*work)(TRecoverProgress&))
{
    return [work](Times& t) {
        NoProgress progress;
        if (const int rc = work(progress); rc != 0) return rc;
        const auto start = Clock::now();
        const int rc = work(progress);
        t.grupo = Seconds(start, Clock::now());
        return rc;
    };
}

struct CheckTask {
    const char* name;
    int (*work)(TRecoverProgress&);
    std::function<int(Times&)> walk;  // one walk of the files it reads
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Result {
    double total, grupo;
};

Result Measure(const std::filesystem::path& folder, int repeticiones, const std::function<int(Times&)>& work)
{
    std::vector<double> total, grupo;
    for (int i = 0; i < repeticiones; ++i) {
        const Times t = OnCopy(folder, work);
        total.push_back(t.total);
        grupo.push_back(t.grupo);
    }
    return {Median(total), Median(grupo)};
}

// The consistency tasks and the booking checks on both years, then the tables from 2,000 agencies.
void Comprobaciones(const std::filesystem::path& full, const std::filesystem::path& half, int repeticiones,
                    std::string_view tarea)
{
    const CheckTask tasks[] = {
        {"Prepagos (14)", MarcarPrepagos, Walk({"AGNUMERO", "CLNUMERO", "EGAGFE"})},
        {"Iva (17)", PropagarIvaIncluido, Walk({"AGNUMERO", "PRAGFE", "FAAGFE", "FBREFE"})},
        {"Descuentos (18)", ComprobarDescuentos, Walk({"EGRE", "EDREFE"})},
        {"Release (19)", ComprobarRelease, Walk({"EGRE", "PDAGFE"})},
        {"Facturas (20)", DistribuirFacturas, Walk({"FAFECHA", "EGRE"})},
        {"Enlaces (23)", ComprobarEnlaces, Walk({"ELREFE", "EGRE"})},
        {"Memos (27)", ComprobarMemos, WalkMemos},
    };
    std::printf("\nmedianas de %d repeticiones; mitad: el año con la mitad de las redodids\n", repeticiones);
    for (const CheckTask& t : tasks) {
        if (!tarea.empty() && !std::string_view(t.name).starts_with(tarea)) continue;
        const Result walk = Measure(full, repeticiones, t.walk);
        const Result r = Measure(full, repeticiones, Task(t.work)), h = Measure(half, repeticiones, Task(t.work));
        const double primera = r.total - r.grupo, primeraMitad = h.total - h.grupo;
        std::printf("%-16s %7.3f s (objetivo 30 s)  recorrido %6.3f s  razón %5.2f (objetivo 3)  mitad %6.3f s (%.2f)  "
                    "segunda pasada %6.3f s (razón %5.2f, mitad %.2f)\n",
                    t.name, primera, walk.total, primera / walk.total, primeraMitad, primeraMitad / primera, r.grupo,
                    r.grupo / walk.total, h.grupo / r.grupo);
    }
    if (!tarea.empty() && !std::string_view("Tablas").starts_with(tarea)) return;
    const Agencias agencias;
    const Result tablas = Measure(agencias.dir.Path(), repeticiones, Task(RecuperarTablasAgencias));
    std::printf("%-16s %7.3f s (objetivo 5 s) con 2000 agencias y 200 proveedores; segunda pasada %6.3f s\n", "Tablas (3)",
                tablas.total - tablas.grupo, tablas.grupo);
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeticiones = benchmain::Repeticiones(argc, argv, 3);
    const bool soloComprobaciones = benchmain::Opcion(argc, argv, "solo") == "comprobaciones";
    const std::string_view tarea = benchmain::Opcion(argc, argv, "tarea");
    return benchmain::Ejecutar([&] {
        const hoteldata::HotelSize checks = auditdata::AuditYearChecks();
        const Year checksYear(checks, checks.redodidsPorAnyo), checksHalf(checks, checks.redodidsPorAnyo / 2);
        if (soloComprobaciones) {
            Comprobaciones(checksYear.dir.Path(), checksHalf.dir.Path(), repeticiones, tarea);
            return;
        }
        const hoteldata::HotelSize size = auditdata::AuditYear();
        const Year fullYear(size, size.redodidsPorAnyo), halfYear(size, size.redodidsPorAnyo / 2);
        const std::filesystem::path& full = fullYear.dir.Path();
        const std::filesystem::path& half = halfYear.dir.Path();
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
        Comprobaciones(checksYear.dir.Path(), checksHalf.dir.Path(), repeticiones, tarea);
    });
}
