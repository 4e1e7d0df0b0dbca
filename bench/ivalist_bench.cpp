// The VAT register (output VAT) over a year of 100,000 invoices of agencies, companies and clients
// into a CSV file, beside a bare walk of FAFECHA in read-ahead blocks with the same holder lookups
// (AGTABLA, then the agency, company or client) and no lines (target: within twice that walk).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/ivalist.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kInvoices = 100000;
constexpr int kAgencies = 500;
constexpr int kClients = 5000;
constexpr int kCompanies = 200;
constexpr int kDays = 365;
uint16_t g_first = 0;  // the first invoice date; the last is g_first + kDays - 1

struct IvHotel;
IvHotel* g_hotel = nullptr;  // set while the data set lives

// 500 agencies (one in five with a price mode), 200 companies, 5,000 clients; invoices spread
// evenly over the year, half to agencies, a quarter to companies and a quarter to clients, with
// bases in classes 0, 1 and 2.
struct IvHotel : BenchData {
    IvHotel()
    {
        g_hotel = this;
        GD_RECORD gd{};
        gd.ClaseIvaComision = 2;
        BenchOpenHotel(dir, gd);
        g_first = static_cast<uint16_t>(TodaysDate() - kDays);
        BenchStoreVat(4, 10, 21);
        BenchAddAgencies(kAgencies, [](AG_RECORD& r) {
            (void)r.Nombre.SetText(BenchText("Agencia de viajes ", r.Numero));
            if (r.Numero % 2 == 0) (void)r.NombreFiscal.SetText(BenchText("Viajes Fiscales S.L. ", r.Numero));
        });
        BenchAddNumbered<EM_RECORD>("EMNUMERO", kCompanies, "EMPRESA",
                                    [](EM_RECORD& r) { (void)r.Nombre.SetText(BenchText("Empresa ", r.Numero)); });
        BenchAddNumbered<CL_RECORD>("CLNUMERO", kClients, "CLIENTE", [](CL_RECORD& r) {
            (void)r.Apellido1.SetText(BenchText("Peñalver ", r.Numero));
            (void)r.Nombre.SetText("José");
        });
        for (int16_t n = 1; n <= kAgencies; ++n) {
            AT_RECORD at{};
            at.Numero = n;
            (void)at.Nombre.SetText(BenchText("Agencia de viajes ", n));
            at.PrecioModo = n % 5 == 0 ? 1 : 0;
            BenchStoreTable("AGTABLA", at);
        }
        BenchWriteInvoices(kInvoices, 5000, 2600000, g_first, kDays, [](int i, FA_RECORD& f) {
            f.Serie = i % 3 == 0 ? 'T' : 'C';
            f.Agencia = static_cast<int16_t>(1 + i % kAgencies);
            f.TipoPagador = i % 4 < 2 ? 'A' : i % 4 == 2 ? 'E' : 'C';
            f.Pagador = f.TipoPagador == 'E' ? 1 + i % kCompanies : f.TipoPagador == 'C' ? 1 + i % kClients : 0;
            f.Base[2] = 10000 + i % 9000;
            f.Cuota[1] = f.Base[2] / 10;
            if (i % 4 == 0) f.Base[0] = 500;
            if (i % 7 == 0) {
                f.Base[1] = 2000;
                f.Cuota[0] = 80;
            }
            f.Total = f.Neto = f.Base[0] + f.Base[1] + f.Base[2] + f.Cuota[0] + f.Cuota[1];
            (void)f.Cif.SetText(BenchText("B", 10000000 + i % 9000));
        });
    }
};

int64_t g_seen = 0;  // keeps the bare walk's reads from being dropped

void RegisterToCsv(benchmark::State& state)
{
    const BenchListingFile file(g_hotel->dir.File("IVA.CSV").string());
    for (auto _ : state) {
        auto l = std::make_unique<TIvaList>();
        l->Tipo = 5;
        l->DesdeFecha = g_first;
        l->HastaFecha = static_cast<uint16_t>(g_first + kDays - 1);
        l->SetListing(kListadoIva);
        l->SetToFile(true);
        l->Run();
        if (!l->Completed()) state.SkipWithError("the listing did not complete");
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

// FAFECHA in read-ahead blocks with each invoice's AGTABLA entry and holder record.
void BareRegister(benchmark::State& state)
{
    for (auto _ : state) {
        OwnCursor ix("FAFECHA");
        OwnCursor ag("AGNUMERO");
        OwnCursor em("EMNUMERO");
        OwnCursor cl("CLNUMERO");
        OwnCursor eg("EGRE");
        OwnTable at("AGTABLA");
        BenchFafechaRange(*ix, g_first, static_cast<uint16_t>(g_first + kDays - 1));
        for (bool ok = ix->Search(); ok; ok = ix->Next()) {
            const FA_RECORD& f = ix->Rec<FA_RECORD>();
            (void)at->Find(f.Agencia);
            if (f.TipoPagador == 'A' && at->Rec<AT_RECORD>().PrecioModo == 0) {
                ag->Clear();
                ag->Rec<AG_RECORD>().Numero = f.Agencia;
                if (ag->Find()) g_seen += ag->Rec<AG_RECORD>().Nombre.Raw().size();
            } else if (f.TipoPagador == 'E') {
                em->Clear();
                em->Rec<EM_RECORD>().Numero = f.Pagador;
                if (em->Find()) g_seen += em->Rec<EM_RECORD>().Nombre.Raw().size();
            } else if (f.Pagador == 0) {
                eg->Clear();
                eg->Rec<EG_RECORD>().Localizador = f.Localizador;
                if (eg->Find()) g_seen += eg->Rec<EG_RECORD>().Nombre.Raw().size();
            } else {
                cl->Clear();
                cl->Rec<CL_RECORD>().Numero = f.Pagador;
                if (cl->Find()) g_seen += GetNombreCliente(cl->Rec<CL_RECORD>()).size();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<IvHotel>(argc, argv, g_seen, "per invoice", {5, false},
                                   {
                                       {"RegisterToCsv", RegisterToCsv, "BareRegister", BareRegister, 2},
                                   });
}
