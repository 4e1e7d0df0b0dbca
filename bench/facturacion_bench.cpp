// The invoicing listing on a year of 50,000 invoices with 60,000 extras: the daily kind onto the
// recording page output, beside a bare walk of FAFECHA that reads each invoice's extras through
// FXREFE and adds nothing (target: within twice that walk).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/facturacionlist.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kFacturas = 50000;
constexpr int kExtras = 60000;  // six for every five invoices
constexpr int kDias = 365;
constexpr int kCodigos = 40;
uint16_t g_desde = 0;  // the first day of the year

// Ten accounting concepts, forty extra codes (every other one with VAT included), one booking per
// invoice spread evenly over the year, each invoice with two concept lines, and 60,000 extras
// billed by the invoices (one invoice in five has two).
struct Hotel : BenchData {
    Hotel()
    {
        GD_RECORD gd{};
        gd.ClaseIvaFactura = 2;
        gd.IvaFacturaElegida = 1;
        BenchOpenHotel(dir, gd);
        g_desde = static_cast<uint16_t>(TodaysDate() - kDias);
        BenchStoreVat(4, 10, 21);
        BenchStoreNumbered<CC_RECORD>("CCONT", 10, "Concepto ", [](CC_RECORD&) {});
        BenchStoreNumbered<CE_RECORD>("CEXTRA", kCodigos, "Extra ", [](CE_RECORD& ce) {
            ce.Cuenta = 1 + ce.Numero % 10;
            ce.IvaIncluido = ce.Numero % 2;
            ce.ClaseIva = static_cast<int16_t>(ce.Numero % 4);
        });
        OwnCursor fx("FXREFE");
        BenchWriteInvoices(
            kFacturas, 5000, 2600000, g_desde, kDias,
            [](int i, FA_RECORD& f) {
                f.Serie = i % 3 == 0 ? 'T' : 'C';
                f.Localizador = 1000000 + i;
                f.Tipos[0] = FaTipo{1, 20000 + i % 5000};
                f.Tipos[1] = FaTipo{static_cast<uint8_t>(2 + i % 9), 3000 + i % 700};
                f.Total = f.Neto = f.Tipos[0].Neto + f.Tipos[1].Neto;
            },
            [&fx](int i, const FA_RECORD& f) {
                for (int e = 0; e < (i % 5 == 0 ? 2 : 1); ++e)
                    BenchAddExtra(*fx, f.Localizador, static_cast<uint16_t>(f.Fecha - e), 1 + (i + e) % kCodigos,
                                  500 + (i * 7 + e) % 4000, [&f](FX_RECORD& x) {
                                      x.FX_CANTIDAD = 1;
                                      x.FX_FACTURA = f.Numero;
                                      x.FX_SERIE = f.Serie;
                                  });
            });
    }
};

int64_t g_seen = 0;  // keeps the bare walk's reads from being dropped

void DiarioToRecorder(benchmark::State& state)
{
    for (auto _ : state) {
        TPageRecorder recorder;
        TFacturacionList l;
        l.DesdeFecha = g_desde;
        l.HastaFecha = static_cast<uint16_t>(g_desde + kDias - 1);
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        if (!l.Completed()) state.SkipWithError("the listing did not complete");
        g_seen += recorder.PageCount();
    }
    state.SetItemsProcessed(state.iterations() * kFacturas);
}

void BareWalk(benchmark::State& state)
{
    for (auto _ : state) {
        OwnCursor ix("FAFECHA");
        OwnCursor fx("FXREFE");
        BenchFafechaRange(*ix, 0, static_cast<uint16_t>(g_desde + kDias - 1));
        for (bool ok = ix->Search(); ok; ok = ix->Next()) {
            const int32_t localizador = ix->Rec<FA_RECORD>().Localizador;
            fx->Clear();
            fx->Rec<FX_RECORD>().FX_LOCALIZADOR = localizador;
            for (bool more = fx->Search(); more && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == localizador; more = fx->Next())
                g_seen += fx->Rec<FX_RECORD>().FX_IMPORTE;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFacturas);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<Hotel>(argc, argv, g_seen, "per invoice", {5, false},
                                 {
                                     {"DiarioToRecorder", DiarioToRecorder, "BareWalk", BareWalk, 2},
                                 });
}
