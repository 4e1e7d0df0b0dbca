// The distribution statistics (listing 79) over a year of a 100-room hotel (about 10,000 bookings
// of one to five nights) beside the floor of loading the same bookings with their day and billing
// records (target: within one and a fifth of it); and the collection statistics (listing 58) over
// a year of 5,000 collections with 20,000 payments beside the raw floor of TAAGFE and PAAGFE
// streamed on a connection of its own with one prepared exact invoice look-up a payment (target:
// within twice it), and beside the same pass through the cursor layer.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/medianreporter.h"
#include "bench/productionyear.h"
#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/prodprevision.h"
#include "frontoffice/listings/engine/statcobros.h"
#include "frontoffice/listings/engine/statround.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/keys.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// Builds one hotel year and times two listings against cheaper passes over the same records.
// EstYear writes the data and sets g_estFirst, the day the listings' ranges start from, so it must
// be built before a benchmark runs. Distribucion is weighed against CargaReservas; Cobros against
// RawCobros, which reads the database straight through SQLite, and PasadaCobros, which goes
// through cursors. Benchmarks that are compared divide their time by the same item count.
// EstCheckCobros then writes the collection listing to a file and compares it line by line with
// the raw pass.
constexpr int kEstReservas = 10000;
constexpr int kEstCobros = 5000;
constexpr int kEstPagosPorCobro = 4;
constexpr int kEstAgencias = 300;
constexpr int32_t kEstPrimera = 1;
uint16_t g_estFirst = 0;
int64_t g_estSeen = 0;
struct EstYear;
EstYear* g_estYear = nullptr;

struct EstYear : BenchData {
    EstYear()
    {
        g_estYear = this;
        BenchOpenProductionHotel(dir);
        // Starting from the month of the day 400 days ago keeps g_estFirst + 400, the end of the
        // collections' range, from passing today.
        g_estFirst = FirstDayOfMonth(static_cast<uint16_t>(TodaysDate() - 400));
        BenchAddAgencies(kEstAgencias, [](AG_RECORD& a) { (void)a.Nombre.SetText(BenchText("Agencia ", a.Numero)); });
        OwnCursor ta("TAAGFE"), pa("PAAGFE"), fa("FANUMERO");
        BenchWriteProductionYear(
            kEstPrimera, g_estFirst, kEstReservas,
            [](int i, EG_RECORD& h) {
                h.Agencia = static_cast<int16_t>(1 + i % kEstAgencias);
                h.Vip = i % 7 == 0;
            },
            [](int, const TBenchBooking&) {});
        // Collections spread over the year, each paying four invoices of one to twenty days before.
        BenchInGroups(kEstCobros, 500, "cobros", [&](int i) {
            // Agencies come round every 300 collections: 5000 = 16 x 300 + 200, so agencies 1 to
            // 200 get 17 collections and the others 16.
            const auto agencia = static_cast<int16_t>(1 + i % kEstAgencias);
            const uint16_t fecha = BenchSpread(static_cast<uint16_t>(g_estFirst + 30), i, 330, kEstCobros);
            // A collection and its payments share the agency, the date and the number.
            const auto cobro = [&](auto& r, int32_t importe) {
                r.Estado = ' ';
                r.Agencia = agencia;
                r.Fecha = fecha;
                r.Numero = static_cast<int16_t>(i + 1);
                r.Importe = importe;
            };
            ta->Clear();
            cobro(ta->Rec<TA_RECORD>(), 40000);
            BenchCheck(ta->Add(), "TALONES");
            for (int k = 0; k < kEstPagosPorCobro; ++k) {
                // Numbers run without gaps or repeats: collection 0 pays 2600001 to 2600004,
                // collection 4999 pays 2619997 to 2620000. An exact look-up therefore has one
                // invoice to match.
                const int32_t factura = 2600001 + i * kEstPagosPorCobro + k;
                fa->Clear();
                FA_RECORD& f = fa->Rec<FA_RECORD>();
                f.Estado = ' ';
                f.Numero = factura;
                f.Serie = 'T';
                f.Agencia = agencia;
                // Always before the collection's date, so the invoice counts towards the delay:
                // collection 0 pays invoices 1, 2, 3 and 4 days old, collection 18 invoices 19,
                // 20, 1 and 2 days old.
                f.Fecha = static_cast<uint16_t>(fecha - 1 - (i + k) % 20);
                f.Neto = 10000;
                BenchCheck(fa->Add(), "FACTURAS");
                pa->Clear();
                PA_RECORD& p = pa->Rec<PA_RECORD>();
                // Four payments of 10000 make up the collection's 40000.
                cobro(p, 10000);
                p.Factura = factura;
                p.Serie = 'T';
                BenchCheck(pa->Add(), "PAGOS");
            }
        });
    }
};

std::string EstDbPath() { return (g_estYear->dir.Path() / "recordstore.db").string(); }

// The floor: each booking loaded with its day records and its billing records built.
void CargaReservas(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kEstReservas; ++i) {
            TRedodid r;
            BenchCheck(r.LoadByLocalizador(kEstPrimera + i) == 0, "LoadByLocalizador");
            // The wait comes before the billing records are built and the days counted, and its
            // time is part of the floor.
            r.WaitEdThread();
            r.BuildFbRecords(false);
            g_estSeen += r.DayCount();
        }
    }
    state.SetItemsProcessed(state.iterations() * kEstReservas);
}

void Distribucion(benchmark::State& state)
{
    for (auto _ : state) {
        TProdPrevisionList l;
        l.SetListing(kListadoDistribucion);
        l.SetNoOutput(true);
        l.DesdeFecha = g_estFirst;
        l.HastaFecha = static_cast<uint16_t>(g_estFirst + 370);
        l.Run();
        BenchCheck(l.Completed(), "Distribucion");
    }
    state.SetItemsProcessed(state.iterations() * kEstReservas);
}

// The bare pass: every collection of TAAGFE, its payments of PAAGFE, each invoice found exactly.
void PasadaCobros(benchmark::State& state)
{
    for (auto _ : state) {
        // Opened inside the timed loop, so each iteration also pays for three cursors; RawCobros
        // opens its connection outside the loop.
        OwnCursor ta("TAAGFE"), pa("PAAGFE"), fa("FANUMERO");
        for (bool ok = ta->First(); ok; ok = ta->Next()) {
            const TA_RECORD t = ta->Rec<TA_RECORD>();
            pa->Clear();
            pa->Rec<PA_RECORD>().Agencia = t.Agencia;
            pa->Rec<PA_RECORD>().Fecha = t.Fecha;
            pa->Rec<PA_RECORD>().Numero = t.Numero;
            for (bool p = pa->Search(); p; p = pa->Next()) {
                const PA_RECORD r = pa->Rec<PA_RECORD>();
                // PAAGFE runs straight on into the next collection's payments, so the first record
                // with another agency, date or number ends the walk.
                if (r.Agencia != t.Agencia || r.Fecha != t.Fecha || r.Numero != t.Numero) break;
                fa->Clear();
                fa->Rec<FA_RECORD>().Numero = r.Factura;
                fa->Rec<FA_RECORD>().Serie = r.Serie;
                if (fa->Find()) g_estSeen += t.Fecha - fa->Rec<FA_RECORD>().Fecha;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kEstCobros * kEstPagosPorCobro);
}

// One agency's figures as listing 58 prints them.
struct EstCobrosAgencia {
    int16_t agencia = 0;
    int64_t cobros = 0, importe = 0, facturas = 0, demora = 0;
};

// The raw floor: a connection of its own, the records as stored bytes; TAAGFE and PAAGFE streamed
// side by side in key order (their keys share the agency, date and number prefix), each payment's
// invoice found by a prepared exact look-up on FANUMERO.
class EstRawCobros {
public:
    // Waits up to five seconds on a lock held by another connection, and prepares the statements
    // once so that Pass only has to step and reset them.
    explicit EstRawCobros(const std::string& path)
    {
        Check(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr));
        Check(sqlite3_busy_timeout(db_, 5000));
        Check(sqlite3_prepare_v2(db_, "SELECT rec, k_TAAGFE FROM f_TALONES ORDER BY k_TAAGFE", -1, &talones_, nullptr));
        Check(sqlite3_prepare_v2(db_, "SELECT rec, k_PAAGFE FROM f_PAGOS ORDER BY k_PAAGFE", -1, &pagos_, nullptr));
        Check(sqlite3_prepare_v2(db_, "SELECT rec FROM f_FACTURAS WHERE k_FANUMERO = ?1 ORDER BY recno LIMIT 1", -1, &factura_,
                                 nullptr));
        const recordstore::FileDef* def = FindFileDef("FACTURAS");
        BenchCheck(def != nullptr, "FACTURAS");
        // fanumero_ points into the definition FindFileDef returned, which must outlive this
        // object; InvoiceDate builds its keys from it.
        for (const auto& ix : def->indexes)
            if (ix.name == "FANUMERO") fanumero_ = &ix;
        BenchCheck(fanumero_ != nullptr, "FANUMERO");
    }
    ~EstRawCobros()
    {
        // Statements go before the connection, since sqlite3_close refuses with SQLITE_BUSY while
        // one is left. Finalizing a null statement does nothing.
        sqlite3_finalize(talones_);
        sqlite3_finalize(pagos_);
        sqlite3_finalize(factura_);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same connection a second time.
    EstRawCobros(const EstRawCobros&) = delete;
    EstRawCobros& operator=(const EstRawCobros&) = delete;

    // Merges two streams sorted by the same prefix, so the payments only ever move forward.
    // Returns one entry per agency, in key order, for collections dated desde to hasta inclusive.
    // Each prefix must occur once in TAAGFE, as the numbers i + 1 ensure: a second collection with
    // it would find its payments already consumed.
    std::vector<EstCobrosAgencia> Pass(uint16_t desde, uint16_t hasta)
    {
        std::vector<EstCobrosAgencia> out;
        EstCobrosAgencia cur;
        bool pago = sqlite3_step(pagos_) == SQLITE_ROW;
        while (sqlite3_step(talones_) == SQLITE_ROW) {
            TA_RECORD ta;
            CopyRow(talones_, ta);
            // The payments of a collection outside the range stay unread here; the skip loop of
            // the next collection inside it passes over them.
            if (ta.Fecha < desde || ta.Fecha > hasta) continue;
            // A new agency closes the running entry and leaves an empty one in its place. The
            // count test keeps an empty entry from being pushed before the first collection.
            if (cur.cobros != 0 && cur.agencia != ta.Agencia) out.push_back(std::exchange(cur, {}));
            cur.agencia = ta.Agencia;
            ++cur.cobros;
            cur.importe += ta.Importe;
            // clave stays valid until talones_ is stepped again, while the payment's key is
            // fetched on each call because pagos_ moves in between. SQLite orders blobs as memcmp
            // does, so comparing the leading bytes agrees with both ORDER BY clauses.
            const void* clave = sqlite3_column_blob(talones_, 1);
            const auto orden = [&] { return std::memcmp(sqlite3_column_blob(pagos_, 1), clave, kPrefijo); };
            while (pago && orden() < 0) pago = sqlite3_step(pagos_) == SQLITE_ROW;
            for (; pago && orden() == 0; pago = sqlite3_step(pagos_) == SQLITE_ROW) {
                PA_RECORD pa;
                CopyRow(pagos_, pa);
                const uint16_t fecha = InvoiceDate(pa.Factura, pa.Serie);
                // A missing invoice, or one dated on or after the collection's day, adds neither
                // to the count nor to the delay. Collection 0 adds 4 invoices and 1 + 2 + 3 + 4 =
                // 10 days.
                if (fecha == 0 || fecha >= ta.Fecha) continue;
                ++cur.facturas;
                cur.demora += int64_t{ta.Fecha} - fecha;
            }
        }
        // No later agency closes the last entry, so it is pushed here, unless no collection fell
        // in the range.
        if (cur.cobros != 0) out.push_back(cur);
        // Rewinds both streams so that the next call starts again from the first rows.
        sqlite3_reset(talones_);
        sqlite3_reset(pagos_);
        return out;
    }

private:
    // Agency (2), date (2) and number (2): the part of PAAGFE's key that is TAAGFE's.
    static constexpr size_t kPrefijo = 6;

    // The invoice's date, 0 when no invoice has that number and series.
    uint16_t InvoiceDate(int32_t numero, char serie)
    {
        FA_RECORD fa{};
        fa.Numero = numero;
        fa.Serie = serie;
        BenchCheck(recordstore::BuildKey(*fanumero_, {reinterpret_cast<const uint8_t*>(&fa), sizeof fa}, key_) == 0, "clave");
        // SQLITE_STATIC makes SQLite read key_ in place without a copy; as a member it outlives
        // the step that uses it.
        sqlite3_bind_blob(factura_, 1, key_.data(), fanumero_->KeyLength(), SQLITE_STATIC);
        uint16_t fecha = 0;
        if (sqlite3_step(factura_) == SQLITE_ROW) {
            BenchCheck(static_cast<size_t>(sqlite3_column_bytes(factura_, 0)) >= sizeof fa, "registro corto");
            // Copied before the reset below, which ends the blob's life.
            std::memcpy(&fecha, static_cast<const uint8_t*>(sqlite3_column_blob(factura_, 0)) + offsetof(FA_RECORD, Fecha),
                        sizeof fecha);
        }
        // A stepped statement has to be reset before SQLite accepts the next key bound to it.
        sqlite3_reset(factura_);
        return fecha;
    }
    // Takes column 0 as the record's stored bytes, so R must be trivially copyable and laid out as
    // stored. The length check comes first because a shorter blob would be read past its end.
    template <typename R> static void CopyRow(sqlite3_stmt* st, R& rec)
    {
        BenchCheck(static_cast<size_t>(sqlite3_column_bytes(st, 0)) >= sizeof rec, "registro corto");
        std::memcpy(&rec, sqlite3_column_blob(st, 0), sizeof rec);
    }
    // db_ is null when sqlite3_open_v2 could not allocate a connection, and then there is none to
    // ask for a message.
    void Check(int rc) const { BenchCheck(rc == SQLITE_OK, db_ ? sqlite3_errmsg(db_) : "sqlite3_open"); }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *talones_ = nullptr, *pagos_ = nullptr, *factura_ = nullptr;
    const recordstore::IndexDef* fanumero_ = nullptr;
    recordstore::Key key_{};
};

// Collections are spread over 330 days from day 30, so 400 days leave room after the last one.
uint16_t EstCobrosHasta() { return static_cast<uint16_t>(g_estFirst + 400); }

// Listing 58 over the year's collections, computed only or written to the chosen file.
void EstRunCobros(bool toFile)
{
    TStatCobrosList l;
    l.SetListing(kListadoStatCobros);
    if (toFile) l.SetToFile(true);
    else l.SetNoOutput(true);
    l.DesdeFecha = g_estFirst;
    l.HastaFecha = EstCobrosHasta();
    l.Run();
    BenchCheck(l.Completed(), "Cobros");
}

// Listing 58 written once to a file, each agency's line checked against the raw floor's figures.
void EstCheckCobros()
{
    const std::string ruta = g_estYear->dir.File("COBROS.CSV").string();
    {
        // The block ends this object's life before the file is opened for reading below.
        const BenchListingFile file(ruta);
        EstRunCobros(true);
    }
    EstRawCobros raw(EstDbPath());
    const auto figuras = raw.Pass(g_estFirst, EstCobrosHasta());
    std::ifstream in(ruta);
    std::string linea;
    size_t n = 0, iguales = 0;
    while (std::getline(in, linea)) {
        std::vector<std::string> celdas;
        std::stringstream ss(linea);
        for (std::string c; std::getline(ss, c, ';');) {
            std::string v;
            for (char ch : c)
                if (ch != '"' && ch != ' ' && ch != '\r') v += ch;
            celdas.push_back(v);
        }
        if (n == 0) std::printf("listing 58, first line: %s\n", linea.c_str());
        // Joins a cell's digits and drops everything else, so 400,00 reads as 40000, the unit of
        // the records. An absent cell gives 0, and signs are ignored.
        const auto numero = [&](size_t i) {
            int64_t x = 0;
            if (i < celdas.size())
                for (char ch : celdas[i])
                    if (ch >= '0' && ch <= '9') x = x * 10 + (ch - '0');
            return x;
        };
        // Line n is held against agency n, so the order counts as much as the figures. Agency 1
        // has 17 collections of 10 days' delay each: 170 days over 68 invoices, rounded by
        // StatRoundDiv.
        if (n < figuras.size() && celdas.size() >= 8) {
            const EstCobrosAgencia& f = figuras[n];
            if (numero(0) == f.agencia && numero(2) == f.cobros && numero(3) == f.importe && numero(4) == f.facturas &&
                numero(celdas.size() - 1) == StatRoundDiv(f.demora, f.facturas))
                ++iguales;
        }
        ++n;
    }
    std::printf("listing 58 against the raw floor: %zu lines, %zu agencies, %zu equal\n", n, figuras.size(), iguales);
    // The line count must match too, so a heading or a total line in the file would fail here.
    BenchCheck(n == figuras.size() && iguales == n, "Cobros: el listado y la pasada directa difieren");
}

void RawCobros(benchmark::State& state)
{
    // Opening and preparing stay outside the timed loop, so only the passes are measured.
    EstRawCobros raw(EstDbPath());
    for (auto _ : state) {
        const auto figuras = raw.Pass(g_estFirst, EstCobrosHasta());
        g_estSeen += static_cast<int64_t>(figuras.size());
    }
    state.SetItemsProcessed(state.iterations() * kEstCobros * kEstPagosPorCobro);
}

void Cobros(benchmark::State& state)
{
    for (auto _ : state) EstRunCobros(false);
    state.SetItemsProcessed(state.iterations() * kEstCobros * kEstPagosPorCobro);
}

// Wall-clock time also counts waits for other threads, which the main thread's CPU time would
// leave out.
BENCHMARK(CargaReservas)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Distribucion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(RawCobros)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(PasadaCobros)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Cobros)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // The last argument of each ratio is its target. The check runs in this callback, outside the
    // benchmark loops, so writing its file is not timed.
    return BenchListingMain<EstYear>(argc, argv, g_estSeen, [](const MedianPerItemReporter& reporter) {
        std::printf("\nper item (medians)\n");
        BenchPrintRatio(reporter, "Distribucion", "CargaReservas", 1.2);
        BenchPrintRatio(reporter, "Cobros", "RawCobros", 2.0);
        BenchPrintRatio(reporter, "Cobros", "PasadaCobros", 2.0);
        EstCheckCobros();
    });
}
