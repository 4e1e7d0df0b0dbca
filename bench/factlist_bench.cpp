// The invoice listing on 100,000 invoices of 500 agencies over two years: by date into a CSV file
// and by agency name onto the recording page output, each beside a bare walk of the same index with
// the same booking-header finds and no lines; and the total invoiced per agency by name beside the
// bare walk of each agency's FAAGFE (targets: within twice the walk).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/agfactlist.h"
#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// A prefix and a number as one text.
std::string Texto(const char* prefix, int64_t n)
{
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

constexpr int kInvoices = 100000;
constexpr int kAgencies = 500;
constexpr int kDays = 730;
uint16_t g_first = 0;  // the first invoice date; the last is g_first + kDays - 1

// 500 agencies, one booking header per invoice, invoices spread evenly over the days, a third
// of them credit invoices half pending.
struct Hotel {
    TempDataFolder dir;
    Hotel()
    {
        BenchOpenHotel(dir);
        g_first = static_cast<uint16_t>(TodaysDate() - kDays);
        {
            OwnCursor ag("AGNUMERO");
            recordstore::WriteGroup group(DbEngine());
            for (int16_t n = 1; n <= kAgencies; ++n) {
                ag->Clear();
                AG_RECORD& r = ag->Rec<AG_RECORD>();
                r.Estado = ' ';
                r.Numero = n;
                (void)r.Nombre.SetText(Texto("Agencia de viajes ", 1000 + (n * 7919) % kAgencies));
                (void)r.Cif.SetText(Texto("B", 10000000 + n / 3));  // three agencies a tax id
                BenchCheck(ag->Add(), "AGENCIA");
            }
            BenchCheck(group.Commit() == 0, "agencias");
        }
        {
            OwnCursor ag("AGNUMERO");
            ag->Clear();
            for (bool ok = ag->First(); ok; ok = ag->Next()) {
                AT_RECORD at{};
                at.Numero = ag->Rec<AG_RECORD>().Numero;
                (void)at.Nombre.SetRaw(ag->Rec<AG_RECORD>().Nombre.Raw());
                (void)at.Cif.SetRaw(ag->Rec<AG_RECORD>().Cif.Raw());
                BenchStoreTable("AGTABLA", at);
            }
        }
        BenchCheck(RebuildAgNombre() == 0, "AGNOMBRE");
        OwnCursor eg("EGRE");
        OwnCursor fa("FAFECHA");
        for (int start = 0; start < kInvoices; start += 5000) {
            recordstore::WriteGroup group(DbEngine());
            for (int i = start; i < start + 5000; ++i) {
                eg->Clear();
                EG_RECORD& h = eg->Rec<EG_RECORD>();
                h.Estado = ' ';
                h.Localizador = 1000000 + i;
                (void)h.Nombre.SetText(Texto("Huésped Peñalver ", i));
                (void)h.Bono.SetText(i % 5 == 0 ? std::string("-") : Texto("V", i));
                BenchCheck(eg->Add(), "ENGRUPO");
                fa->Clear();
                FA_RECORD& f = fa->Rec<FA_RECORD>();
                f.Estado = ' ';
                f.Numero = 2600000 + i;
                f.Serie = i % 3 == 0 ? 'T' : 'C';
                f.Agencia = static_cast<int16_t>(1 + i % kAgencies);
                f.Localizador = 1000000 + i;
                f.Fecha = static_cast<uint16_t>(g_first + static_cast<int64_t>(i) * kDays / kInvoices);
                f.Total = f.Neto = 10000 + i % 9000;
                f.Pendiente = f.Serie == 'T' && i % 2 == 0 ? f.Neto : 0;
                f.ConPendiente = f.Pendiente != 0;
                (void)f.Cif.SetText(Texto("B", 10000000 + f.Agencia / 3));
                BenchCheck(fa->Add(), "FACTURAS");
            }
            BenchCheck(group.Commit() == 0, "facturas");
        }
    }
    ~Hotel() { CloseDatabase(); }
};

Hotel* g_hotel = nullptr;
int64_t g_seen = 0;  // keeps the bare walks' reads from being dropped

std::unique_ptr<TFactList> Listado(int32_t orden)
{
    auto l = std::make_unique<TFactList>();
    l->Orden = orden;
    l->Tipo = 5;
    l->HastaFecha = static_cast<uint16_t>(g_first + kDays);
    l->SetListing(kListadoFacturas);
    return l;
}

// The header of the invoice's booking, as the listing reads it.
void FindHeader(TDbIndex& eg, const FA_RECORD& f)
{
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = f.Localizador;
    if (eg.Find()) g_seen += eg.Rec<EG_RECORD>().Nombre.Raw().size();
}

void ByDateToCsv(benchmark::State& state)
{
    const BenchListingFile file(g_hotel->dir.File("FACTURAS.CSV").string());
    for (auto _ : state) {
        auto l = Listado(2);
        l->SetToFile(true);
        l->Run();
        if (!l->Completed()) state.SkipWithError("the listing did not complete");
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void BareByDate(benchmark::State& state)
{
    for (auto _ : state) {
        OwnCursor ix("FAFECHA");
        OwnCursor eg("EGRE");
        ix->Clear();
        std::copy(ix->Buffer(), ix->Buffer() + ix->RecLen(), ix->Buffer2());
        ix->Rec2<FA_RECORD>().Fecha = static_cast<uint16_t>(g_first + kDays);
        ix->Rec2<FA_RECORD>().Numero = INT32_MAX;
        ix->ReadAhead = true;
        ix->BlockSize = 50;
        for (bool ok = ix->Search(); ok; ok = ix->Next()) FindHeader(*eg, ix->Rec<FA_RECORD>());
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void ByNameToRecorder(benchmark::State& state)
{
    for (auto _ : state) {
        TPageRecorder recorder;
        auto l = Listado(1);
        l->PrintList().SetOutputMaker(recorder.Maker());
        l->Run();
        if (!l->Completed()) state.SkipWithError("the listing did not complete");
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void BareByName(benchmark::State& state)
{
    for (auto _ : state) {
        OwnCursor ag("AGNOMBRE");
        OwnCursor eg("EGRE");
        ag->Clear();
        for (bool ok = ag->First(); ok; ok = ag->Next()) {
            OwnCursor fa("FAAGFE");
            fa->Clear();
            const int16_t numero = ag->Rec<AG_RECORD>().Numero;
            fa->Rec<FA_RECORD>().Agencia = numero;
            for (bool more = fa->Search(); more && fa->Rec<FA_RECORD>().Agencia == numero; more = fa->Next())
                FindHeader(*eg, fa->Rec<FA_RECORD>());
        }
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

// Listing 13 "Total facturado" by name: every agency's invoices summed, one line each.
void TotalByName(benchmark::State& state)
{
    for (auto _ : state) {
        TPageRecorder recorder;
        TAgFactList l;
        l.Orden = 1;
        l.HastaFecha = static_cast<uint16_t>(g_first + kDays);
        l.SetListing(kListadoTotalFacturado);
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        if (!l.Completed()) state.SkipWithError("the listing did not complete");
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void BareTotalByName(benchmark::State& state)
{
    for (auto _ : state) {
        OwnCursor ag("AGNOMBRE");
        ag->Clear();
        for (bool ok = ag->First(); ok; ok = ag->Next()) {
            OwnCursor fa("FAAGFE");
            fa->Clear();
            const int16_t numero = ag->Rec<AG_RECORD>().Numero;
            fa->Rec<FA_RECORD>().Agencia = numero;
            for (bool more = fa->Search(); more && fa->Rec<FA_RECORD>().Agencia == numero; more = fa->Next())
                g_seen += fa->Rec<FA_RECORD>().Total;
        }
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

BENCHMARK(BareByDate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(ByDateToCsv)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BareByName)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(ByNameToRecorder)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BareTotalByName)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(TotalByName)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    Hotel hotel;
    g_hotel = &hotel;
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nper invoice (medians)\n");
    for (const auto& [listing, bare] : {std::pair{"ByDateToCsv", "BareByDate"}, std::pair{"ByNameToRecorder", "BareByName"},
                                        std::pair{"TotalByName", "BareTotalByName"}}) {
        const auto l = reporter.perItem.find(listing);
        const auto b = reporter.perItem.find(bare);
        if (l == reporter.perItem.end() || b == reporter.perItem.end()) continue;
        std::printf("  %-17s %7.2f us  %-11s %7.2f us  ratio %.2f (target <= 2)\n", listing, l->second * 1e6, bare,
                    b->second * 1e6, l->second / b->second);
    }
    std::printf("(%lld)\n", static_cast<long long>(g_seen % 10));
    benchmark::Shutdown();
    return 0;
}
