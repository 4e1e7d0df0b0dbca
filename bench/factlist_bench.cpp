// The invoice listing on 100,000 invoices of 500 agencies over two years: by date into a CSV file
// and by agency name onto the recording page output, each beside a bare walk of the same index with
// the same booking-header finds and no lines; and the total invoiced per agency by name beside the
// bare walk of each agency's FAAGFE (targets: within twice the walk).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/benchyear.h"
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

constexpr int kInvoices = 100000;
constexpr int kAgencies = 500;
constexpr int kDays = 730;
uint16_t g_first = 0;  // the first invoice date; the last is g_first + kDays - 1

struct Hotel;
Hotel* g_hotel = nullptr;  // set while the data set lives

// 500 agencies, one booking header per invoice, invoices spread evenly over the days, a third
// of them credit invoices half pending.
struct Hotel : BenchData {
    Hotel()
    {
        g_hotel = this;
        BenchOpenHotel(dir);
        g_first = static_cast<uint16_t>(TodaysDate() - kDays);
        BenchAddAgencies(kAgencies, [](AG_RECORD& r) {
            (void)r.Nombre.SetText(BenchAgencyName(r.Numero, kAgencies));
            (void)r.Cif.SetText(BenchText("B", 10000000 + r.Numero / 3));  // three agencies a tax id
        });
        BenchAgTablaFromAgencies();
        BenchCheck(RebuildAgNombre() == 0, "AGNOMBRE");
        OwnCursor eg("EGRE");
        BenchWriteInvoices(
            kInvoices, 5000, 2600000, g_first, kDays,
            [](int i, FA_RECORD& f) {
                f.Serie = i % 3 == 0 ? 'T' : 'C';
                f.Agencia = static_cast<int16_t>(1 + i % kAgencies);
                f.Localizador = 1000000 + i;
                f.Total = f.Neto = 10000 + i % 9000;
                f.Pendiente = f.Serie == 'T' && i % 2 == 0 ? f.Neto : 0;
                f.ConPendiente = f.Pendiente != 0;
                (void)f.Cif.SetText(BenchText("B", 10000000 + f.Agencia / 3));
            },
            [&eg](int i, const FA_RECORD& f) {
                eg->Clear();
                EG_RECORD& h = eg->Rec<EG_RECORD>();
                h.Estado = ' ';
                h.Localizador = f.Localizador;
                (void)h.Nombre.SetText(BenchText("Huésped Peñalver ", i));
                (void)h.Bono.SetText(i % 5 == 0 ? std::string("-") : BenchText("V", i));
                BenchCheck(eg->Add(), "ENGRUPO");
            });
    }
};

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
        BenchFafechaRange(*ix, 0, static_cast<uint16_t>(g_first + kDays));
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
        OwnCursor eg("EGRE");
        BenchEachAgencyInvoice(
            "FAAGFE", [](FA_RECORD&) {}, [&eg](const FA_RECORD& f) { FindHeader(*eg, f); });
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
    for (auto _ : state)
        BenchEachAgencyInvoice(
            "FAAGFE", [](FA_RECORD&) {}, [](const FA_RECORD& f) { g_seen += f.Total; });
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<Hotel>(argc, argv, g_seen, "per invoice", {5, false},
                                 {
                                     {"ByDateToCsv", ByDateToCsv, "BareByDate", BareByDate, 2},
                                     {"ByNameToRecorder", ByNameToRecorder, "BareByName", BareByName, 2},
                                     {"TotalByName", TotalByName, "BareTotalByName", BareTotalByName, 2},
                                 });
}
