// What a receptionist waits for, on the benchmarks' hotel (hoteldata.h, `--hotel=small|full`, full
// by default), each beside the fastest raw way to do the same record work (hand-written SQLite on a
// connection of its own, keys built by the engine's own key layout):
// - RedodidLoad, RawLoad: the sample's booking of ten nights and two rooms only loaded;
// - RedodidLoadSave, RawLoadSave: loaded and saved with one night's persons changed (the raw side
//   rewrites the header, the changed day and its day total in one transaction);
// - Planning: TPlanning on the business date's month until read; Invoice: the pro forma of a stay
//   of thirty nights with fifteen extras; Allotment: an allotment agency's nights of the month
//   through tcalcdisponible; Rack: the day's rack of every room; Arrivals: the day detail's
//   arrivals list read again; ListByName, ListByAgency: the window "Redodids" and its first page.
// Prints one table at the end: benchmark, median, raw, ratio, target.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/hoteldata.h"
#include "bench/medianreporter.h"
#include "frontoffice/booking/fedetpanel.h"
#include "frontoffice/booking/planning.h"
#include "frontoffice/booking/redodidform.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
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
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/testhelp.h"

namespace {

hoteldata::HotelSize g_size = hoteldata::FullHotel();

// The record numbers the booking's load and save touch.
struct Touched {
    int32_t header = 0;
    std::vector<int32_t> days;
    int32_t total = 0;  // FECHA of the changed night
    uint16_t noche = 0;
};

class Raw {
public:
    explicit Raw(const std::string& path)
    {
        Check(sqlite3_open(path.c_str(), &db_));
        Check(sqlite3_busy_timeout(db_, 5000));
        Exec("PRAGMA synchronous=NORMAL");
        read_ = Prepare("SELECT rec FROM f_ENDIA WHERE recno=?");
        readHeader_ = Prepare("SELECT rec FROM f_ENGRUPO WHERE recno=?");
        readTotal_ = Prepare("SELECT rec FROM f_FECHA WHERE recno=?");
        writeDay_ = Prepare("UPDATE f_ENDIA SET rec=? WHERE recno=?");
        writeHeader_ = Prepare("UPDATE f_ENGRUPO SET rec=? WHERE recno=?");
        writeTotal_ = Prepare("UPDATE f_FECHA SET rec=? WHERE recno=?");
    }
    ~Raw()
    {
        for (sqlite3_stmt* s : {read_, readHeader_, readTotal_, writeDay_, writeHeader_, writeTotal_}) sqlite3_finalize(s);
        for (auto& [name, r] : ranges_) sqlite3_finalize(r.stmt);
        sqlite3_close(db_);
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
    // Reads the header and the days; the index of the changed night's day in `changed`.
    std::vector<ED_RECORD> Load(const Touched& t, std::vector<uint8_t>& header, size_t& changed)
    {
        header = Read(readHeader_, t.header);
        std::vector<ED_RECORD> days;
        for (int32_t recno : t.days) {
            const std::vector<uint8_t> b = Read(read_, recno);
            ED_RECORD d;
            std::memcpy(&d, b.data(), sizeof d);
            if (d.Fecha == t.noche) changed = days.size();
            days.push_back(d);
        }
        return days;
    }
    // Load, then one night's persons and its total changed and written back with the header.
    void LoadSave(const Touched& t, int16_t delta)
    {
        Exec("BEGIN IMMEDIATE");
        std::vector<uint8_t> header;
        size_t changed = 0;
        std::vector<ED_RECORD> days = Load(t, header, changed);
        days[changed].Personas = static_cast<int16_t>(days[changed].Personas + delta);
        std::vector<uint8_t> total = Read(readTotal_, t.total);
        FE_RECORD fe;
        std::memcpy(&fe, total.data(), sizeof fe);
        fe.Personas = static_cast<int16_t>(fe.Personas + delta);
        Write(writeDay_, t.days[changed], &days[changed], sizeof(ED_RECORD));
        Write(writeTotal_, t.total, &fe, sizeof fe);
        Write(writeHeader_, t.header, header.data(), header.size());
        Exec("COMMIT");
    }

    // The records of `file` whose `index` key lies from lo's key up to (not with) hi's, in index
    // order, at most `limit`. The keys are the engine's own, cut to the stored length.
    template <typename R> std::vector<R> Range(const char* file, const char* index, const R& lo, const R& hi, int limit = -1)
    {
        const std::string name = std::string(file) + "." + index;
        auto [it, nuevo] = ranges_.try_emplace(name, RangeStatement{});
        if (nuevo) {
            const std::string f = std::string("f_") + file, k = std::string("k_") + index;
            sqlite3_stmt* len = Prepare(("SELECT length(" + k + ") FROM " + f + " LIMIT 1").c_str());
            it->second.length = sqlite3_step(len) == SQLITE_ROW ? sqlite3_column_int(len, 0) : 0;
            sqlite3_finalize(len);
            it->second.stmt =
                Prepare(("SELECT rec FROM " + f + " WHERE " + k + " >= ?1 AND " + k + " < ?2 ORDER BY " + k + ", recno LIMIT ?3")
                            .c_str());
        }
        const RangeStatement& r = it->second;
        const recordstore::Key a = KeyOf(index, lo), b = KeyOf(index, hi);
        sqlite3_bind_blob(r.stmt, 1, a.data(), r.length, SQLITE_STATIC);
        sqlite3_bind_blob(r.stmt, 2, b.data(), r.length, SQLITE_STATIC);
        sqlite3_bind_int(r.stmt, 3, limit);
        std::vector<R> out;
        while (sqlite3_step(r.stmt) == SQLITE_ROW) {
            R rec;
            std::memcpy(&rec, sqlite3_column_blob(r.stmt, 0), sizeof rec);
            out.push_back(rec);
        }
        sqlite3_reset(r.stmt);
        return out;
    }
    // Every record of a table, in key order.
    template <typename R> std::vector<R> Table(const char* table)
    {
        auto [it, nuevo] = ranges_.try_emplace(table, RangeStatement{});
        if (nuevo) it->second.stmt = Prepare((std::string("SELECT rec FROM t_") + table + " ORDER BY key").c_str());
        std::vector<R> out;
        while (sqlite3_step(it->second.stmt) == SQLITE_ROW) {
            R rec;
            std::memcpy(&rec, sqlite3_column_blob(it->second.stmt, 0), sizeof rec);
            out.push_back(rec);
        }
        sqlite3_reset(it->second.stmt);
        return out;
    }

private:
    struct RangeStatement {
        sqlite3_stmt* stmt = nullptr;
        int length = 0;
    };
    template <typename R> static recordstore::Key KeyOf(const char* index, const R& rec)
    {
        recordstore::Key key{};
        if (DbEngine().RecKey(index, std::span(reinterpret_cast<const uint8_t*>(&rec), sizeof rec), key) != 0)
            throw std::runtime_error(std::string("clave de ") + index);
        return key;
    }
    void Check(int rc)
    {
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr));
        return s;
    }
    std::vector<uint8_t> Read(sqlite3_stmt* s, int32_t recno)
    {
        sqlite3_bind_int(s, 1, recno);
        if (sqlite3_step(s) != SQLITE_ROW) throw std::runtime_error("registro no encontrado");
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
        std::vector<uint8_t> out(p, p + sqlite3_column_bytes(s, 0));
        sqlite3_reset(s);
        return out;
    }
    void Write(sqlite3_stmt* s, int32_t recno, const void* rec, size_t size)
    {
        sqlite3_bind_blob(s, 1, rec, static_cast<int>(size), SQLITE_STATIC);
        sqlite3_bind_int(s, 2, recno);
        Check(sqlite3_step(s));
        sqlite3_reset(s);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *read_ = nullptr, *readHeader_ = nullptr, *readTotal_ = nullptr;
    sqlite3_stmt *writeDay_ = nullptr, *writeHeader_ = nullptr, *writeTotal_ = nullptr;
    std::map<std::string, RangeStatement> ranges_;
};

struct Fixture {
    TempDataFolder dir;
    hoteldata::HotelSummary hotel;
    Touched touched;
    std::unique_ptr<Raw> raw;
    Fixture()
    {
        SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        if (!hoteldata::GenerateHotel(g_size, 81, TodaysDate(), hotel)) throw std::runtime_error(hotel.error);
        const int32_t loc = hotel.muestra.front();
        TDbIndex eg;
        DbCatalog().Index("EGRE").Clone(eg);
        eg.Clear();
        eg.Rec<EG_RECORD>().Localizador = loc;
        if (!eg.Find()) throw std::runtime_error("EGRE");
        touched.header = eg.RecNo;
        touched.noche = static_cast<uint16_t>(eg.Rec<EG_RECORD>().Llegada + 3);
        eg.Done();
        TDbIndex ed;
        DbCatalog().Index("EDREFE").Clone(ed);
        ed.Clear();
        ed.Rec<ED_RECORD>().Localizador = loc;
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
        raw = std::make_unique<Raw>((dir.Path() / "recordstore.db").string());
        hoy = TodaysDate();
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
        filasPorNombre = PageRows([&](TRedodidForm& form) { form.SetNombre(nombre); });
        filasPorAgencia = PageRows([&](TRedodidForm& form) { form.SetAgRecord(agencia); });
    }
    ~Fixture() { CloseDatabase(); }

    // A stay of thirty nights after the sample's bookings, saved through the model, with fifteen
    // extras charged to it.
    void MakeLongStay()
    {
        TRedodid m;
        if (m.LoadByLocalizador(hotel.muestra.front()) != 0) throw std::runtime_error("muestra");
        EG_RECORD h = m.GetEgRecord();
        const ED_RECORD llegada = m.GetEdRecord(h.Llegada), noche = m.GetEdRecord(static_cast<uint16_t>(h.Llegada + 1)),
                        salida = m.GetEdRecord(h.Salida);
        h.Localizador = 0;
        h.Llegada = static_cast<uint16_t>(hotel.ultimoDia + 120);
        h.Salida = static_cast<uint16_t>(h.Llegada + 30);
        TRedodid r;
        r.LoadEgRecord(h);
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
            x.FX_FECHA = static_cast<uint16_t>(h.Llegada + 2 * k);
            x.FX_CUENTA = 1 + k % 5;
            x.FX_CONCEPTO.SetTextCut("Bar");
            x.FX_CANTIDAD = 1;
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
        if (!testhelp::ProcessEventsUntil([&] { return !form->Reading(); })) throw std::runtime_error("lista");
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

Fixture& Data()
{
    static Fixture f;
    return f;
}

void RedodidLoadSave(benchmark::State& state)
{
    Fixture& f = Data();
    int16_t delta = 1;
    for (auto _ : state) {
        TRedodid r;
        if (r.LoadByLocalizador(f.hotel.muestra.front()) != 0) state.SkipWithError("load");
        ED_RECORD d = r.GetEdRecord(f.touched.noche);
        d.Personas = static_cast<int16_t>(d.Personas + delta);
        if (!r.PutEdRecord(f.touched.noche, d) || !r.Save()) state.SkipWithError("save");
        delta = static_cast<int16_t>(-delta);
    }
    state.SetItemsProcessed(state.iterations());
}

void RedodidLoad(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        TRedodid r;
        if (r.LoadByLocalizador(f.hotel.muestra.front()) != 0) state.SkipWithError("load");
        r.WaitEdThread();
    }
    state.SetItemsProcessed(state.iterations());
}

void RawLoad(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        std::vector<uint8_t> header;
        size_t changed = 0;
        f.raw->Exec("BEGIN");
        benchmark::DoNotOptimize(f.raw->Load(f.touched, header, changed));
        f.raw->Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawLoadSave(benchmark::State& state)
{
    Fixture& f = Data();
    int16_t delta = 1;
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
    std::memset(&r, 0, sizeof r);
    set(r);
    return r;
}
ED_RECORD DayKey(int32_t loc, uint16_t fecha = 0, uint8_t tipo = 0)
{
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
    for (auto _ : state) {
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
    for (auto _ : state) {
        raw.Exec("BEGIN");
        size_t n = 0;
        for (const HD_RECORD& hd : raw.Table<HD_RECORD>("HABDEF"))
            for (const uint16_t enero : anyos) {
                auto key = [&](uint16_t anyo) {
                    return Key<HC_RECORD>([&](HC_RECORD& hc) {
                        hc.Habitacion = static_cast<int16_t>(hd.Numero);
                        hc.Anyo = anyo;
                    });
                };
                n += raw.Range("HABOCU", "HCNUFE", key(enero), key(static_cast<uint16_t>(enero + 1))).size();
            }
        std::vector<int32_t> locs;
        std::set<int32_t> vistos;
        for (const ED_RECORD& d : raw.Range("ENDIA", "EDFETI", DayKey(0, inicio), DayKey(0, static_cast<uint16_t>(fin + 1))))
            if ((d.TipoDia == 1 || (d.Fecha == inicio && d.TipoDia == 2)) && vistos.insert(d.Localizador).second)
                locs.push_back(d.Localizador);
        for (int32_t loc : locs) {
            n += raw.Range("ENGRUPO", "EGRE", HeaderKey(loc), HeaderKey(loc + 1)).size();
            n += raw.Range("ENDIA", "EDREFE", DayKey(loc), DayKey(loc + 1)).size();
        }
        raw.Exec("COMMIT");
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}

// The pro forma of the stay of thirty nights with its fifteen extras: the billing days rebuilt from
// the booking's days, the lines, VAT and totals; nothing printed or stored.
void Invoice(benchmark::State& state)
{
    Fixture& f = Data();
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
        if (doc.FTOTAL_BASE == 0) state.SkipWithError("factura vacía");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawInvoice(benchmark::State& state)
{
    Fixture& f = Data();
    Raw& raw = *f.raw;
    const int32_t loc = f.estanciaLarga;
    for (auto _ : state) {
        raw.Exec("BEGIN");
        size_t n = raw.Range("ENGRUPO", "EGRE", HeaderKey(loc), HeaderKey(loc + 1)).size();
        n += raw.Range("ENDIA", "EDREFE", DayKey(loc), DayKey(loc + 1)).size();
        auto fx = [](int32_t l) { return Key<FX_RECORD>([&](FX_RECORD& x) { x.FX_LOCALIZADOR = l; }); };
        n += raw.Range("EXTRAS", "FXREFE", fx(loc), fx(loc + 1)).size();
        auto fb = [](int32_t l) { return Key<FB_RECORD>([&](FB_RECORD& x) { x.Localizador = l; }); };
        n += raw.Range("FBBASE", "FBREFE", fb(loc), fb(loc + 1)).size();
        auto ag = [](int16_t a) { return Key<AG_RECORD>([&](AG_RECORD& x) { x.Numero = a; }); };
        n += raw.Range("AGENCIA", "AGNUMERO", ag(1), ag(2)).size();
        n += raw.Table<GD_RECORD>("GENDAT").size() + raw.Table<TV_RECORD>("TIVA").size() + raw.Table<HT_RECORD>("HATIPO").size() +
             raw.Table<CE_RECORD>("CEXTRA").size();
        raw.Exec("COMMIT");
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
    for (auto _ : state) {
        OwnCursor cq("CQAGFE");
        cq->Clear();
        cq->Rec<CQ_RECORD>() = NightKey(Fixture::kAgenciaCupo, inicio);
        tcalcdisponible calc;
        int32_t libres = 0;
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
    for (auto _ : state) {
        f.raw->Exec("BEGIN");
        tcalcdisponible calc;
        int32_t libres = 0;
        for (const CQ_RECORD& cq : f.raw->Range("CUPODET", "CQAGFE", NightKey(Fixture::kAgenciaCupo, inicio),
                                                NightKey(Fixture::kAgenciaCupo, static_cast<uint16_t>(fin + 1)))) {
            calc.Calcular(cq);
            libres += calc.GetLibresTotal();
        }
        f.raw->Exec("COMMIT");
        benchmark::DoNotOptimize(libres);
    }
    state.SetItemsProcessed(state.iterations());
}

// The rack of the business date: 300 rooms' entries loaded, the lists built, the page filled.
void Rack(benchmark::State& state)
{
    Fixture& f = Data();
    auto form = CreateUnique<TQForm>(nullptr);
    form->SetBounds(0, 0, 790, 560);
    TRackPanel* panel = Create<TRackPanel>(form.get());
    panel->SetParent(form.get());
    form->Show();
    for (auto _ : state) {
        panel->SetFecha(f.hoy);
        testhelp::ProcessEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void RawRack(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        f.raw->Exec("BEGIN");
        benchmark::DoNotOptimize(f.raw->Table<HR_RECORD>("HABRACK").size());
        f.raw->Exec("COMMIT");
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
    auto leido = [&] { return !panel->Busy() && !panel->Reading(); };
    if (!testhelp::ProcessEventsUntil(leido)) state.SkipWithError("llegadas");
    for (auto _ : state) {
        panel->Refresh();
        if (!testhelp::ProcessEventsUntil(leido)) state.SkipWithError("llegadas");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawArrivals(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        f.raw->Exec("BEGIN");
        size_t n = 0;
        for (const ED_RECORD& d : f.raw->Range("ENDIA", "EDFETI", DayKey(0, f.hoy, 1), DayKey(0, f.hoy, 2)))
            n += f.raw->Range("ENGRUPO", "EGRE", HeaderKey(d.Localizador), HeaderKey(d.Localizador + 1)).size();
        f.raw->Exec("COMMIT");
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}

// The window "Redodids" opened on a name and on an allotment agency: its first page read.
template <typename F> void OpenList(benchmark::State& state, F open)
{
    for (auto _ : state) {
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
    for (auto _ : state) {
        f.raw->Exec("BEGIN");
        size_t n = 0;
        for (const EG_RECORD& eg : f.raw->Range("ENGRUPO", index, lo, hi, rows))
            n += f.raw->Range("ENDIA", "EDREFE", DayKey(eg.Localizador, eg.Llegada), DayKey(eg.Localizador, eg.Llegada + 1))
                     .size();
        f.raw->Exec("COMMIT");
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
void RawListByName(benchmark::State& state)
{
    Fixture& f = Data();
    EG_RECORD lo = Key<EG_RECORD>([&](EG_RECORD& h) { h.Nombre.SetTextCut(f.nombre); });
    EG_RECORD hi = Key<EG_RECORD>([&](EG_RECORD& h) { std::memset(&h.Nombre, 0xFF, sizeof h.Nombre); });
    RawPage(state, "EGNOMBRE", lo, hi, f.filasPorNombre);
}
void RawListByAgency(benchmark::State& state)
{
    Fixture& f = Data();
    EG_RECORD lo = Key<EG_RECORD>([&](EG_RECORD& h) {
        h.Agencia = Fixture::kAgenciaCupo;
        h.Llegada = f.hoy;
    });
    EG_RECORD hi = Key<EG_RECORD>([&](EG_RECORD& h) { h.Agencia = Fixture::kAgenciaCupo + 1; });
    RawPage(state, "EGAGFE", lo, hi, f.filasPorAgencia);
}

#define SCREEN(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly()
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

}  // namespace

int main(int argc, char** argv)
{
    if (!hoteldata::TakeHotelArgument(argc, argv, g_size)) return 2;
    benchmark::Initialize(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testhelp::TTestApplication app(argc, argv);
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Row {
        const char* model;
        const char* raw;
        const char* target;
    };
    static constexpr Row kRows[] = {
        {"RedodidLoad", "RawLoad", "-"},
        {"RedodidLoadSave", "RawLoadSave", "20 ms"},
        {"Planning", "RawPlanning", "100 ms"},
        {"Invoice", "RawInvoice", "10 ms"},
        {"Allotment", "RawAllotment", "10 ms"},
        {"Rack", "RawRack", "50 ms"},
        {"Arrivals", "RawArrivals", "50 ms"},
        {"ListByName", "RawListByName", "20 ms"},
        {"ListByAgency", "RawListByAgency", "20 ms"},
    };
    std::printf("\n| benchmark | median | raw | ratio | target |\n|---|---|---|---|---|\n");
    for (const Row& row : kRows) {
        const auto m = reporter.perItem.find(row.model);
        const auto r = reporter.perItem.find(row.raw);
        if (m == reporter.perItem.end() || r == reporter.perItem.end()) continue;
        std::printf("| %s | %.3f ms | %.3f ms | %.1f | %s |\n", row.model, m->second * 1e3, r->second * 1e3,
                    m->second / r->second, row.target);
    }
    benchmark::Shutdown();
    return 0;
}
