// The batch credit invoicing over a month on the embedded database: 2,000 credit bookings of 20
// agencies leaving in December 2026 (three to seven nights, two extras each), every invoice
// computed, stored and printed on the PDF printer by the print thread. First the bookings leaving
// on three days spread over the month are invoiced one by one, each by one invoice request of
// the same values as the run's (the single invoice); then the run invoices the rest of the month
// (the bookings invoiced already are skipped by its test). Prints
// the time per invoice of both and the run's total. Target: the run's time per invoice within
// 1.2 x the single invoice's. `factcredito_bench [--reservas=N]`
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/startedfolder.h"
#include "frontoffice/accounting/windows/batchfact.h"
#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/dates/calendar.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/testhelp.h"

namespace {

constexpr int kAgencias = 20;
constexpr int kDiasSueltos[] = {1, 11, 21};  // departures invoiced one by one

double Segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

class Mes {
public:
    explicit Mes(int reservas)
    {
        BenchPrepareFolder(dir_.Path());
        BenchCheck(IniSetNameEntry(ProgramName(), "pdfprinter", "PDF") == 0, "pdfprinter");
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 1;
        gd.ClaseIvaFactura = 3;
        gd.IvaFacturaElegida = 1;
        gd.FormatoFactura = 1;
        gd.UltimaFacturacionCredito = BenchDay(30, 11, 2026);
        BenchPut("GENDAT", gd);
        FD_RECORD fd{};
        fd.Numero = 1;
        BenchCheck(fd.Descripcion.SetText("Factura"), "FACTDEF");
        BenchPut("FACTDEF", fd);
        BenchPut("TIVA", BenchVat(4, 7, 10, 21));
        HT_RECORD ht{};
        ht.Numero = 1;
        ht.Capacidad = 2;
        BenchCheck(ht.Descripcion.SetText("Doble"), "HATIPO");
        BenchPut("HATIPO", ht);
        for (int a = 2; a < 2 + kAgencias; ++a) {
            AG_RECORD ag{};
            ag.Numero = static_cast<int16_t>(a);
            BenchCheck(ag.Nombre.SetText("Agencia " + std::to_string(a)), "AGENCIA");
            BenchAddRecord("AGENCIA", ag);
        }
        const uint16_t primero = BenchDay(1, 12, 2026);
        for (int i = 0; i < reservas; ++i) {
            const int noches = 3 + i % 5;
            const auto salida = static_cast<uint16_t>(primero + (i * 31) / reservas);
            const auto llegada = static_cast<uint16_t>(salida - noches);
            Reserva(static_cast<int16_t>(2 + i % kAgencias), llegada, salida);
        }
    }

    // The departures of three days spread over the month invoiced one by one; their number and
    // the time.
    int Sueltas(double& segundos)
    {
        std::vector<TSalidaCredito> salidas;
        for (const int dia : kDiasSueltos)
            BenchCheck(ForEachSalidaCredito(BenchDay(dia, 12, 2026), BenchDay(dia, 12, 2026), 0, false,
                                            [&](const TSalidaCredito& s) {
                                                salidas.push_back(s);
                                                return true;
                                            }) == 0,
                       "salidas");
        const auto t0 = std::chrono::steady_clock::now();
        for (const TSalidaCredito& s : salidas) {
            TRedodid r;
            BenchCheck(r.LoadByLocalizador(s.Localizador) == 0, "load");
            r.WaitEdThread();
            auto request = std::make_shared<TPrintFactura>();
            request->Redodid = &r;
            request->Habitacion = s.Habitacion;
            request->Tipo = '1';
            request->RehacerFacturacion = 1;
            request->Imprimir = 1;
            bool fin = false;
            request->OnFin = [&fin](TPrintFactura*) { fin = true; };
            BenchCheck(request->Start(), "start");
            BenchCheck(testhelp::ProcessEventsUntil([&fin] { return fin; }), "invoice");
            BenchCheck(request->Resultado == 0, "invoice " + std::to_string(s.Localizador));
        }
        segundos = Segundos(t0);
        return static_cast<int>(salidas.size());
    }

    // The run over the month; the bookings it invoiced. `marcas` gets the moment each request
    // starts (seconds from the run's start).
    int Lote(double& segundos, std::vector<double>& marcas)
    {
        TParametrosFactCredito p;
        p.Desde = BenchDay(1, 12, 2026);
        p.Hasta = BenchDay(31, 12, 2026);
        const auto t0 = std::chrono::steady_clock::now();
        TBatchFactThread run(p);
        run.AntesDeFacturar = [&](const TSalidaCredito&, TPrintFacturaDatos&) { marcas.push_back(Segundos(t0)); };
        run.Resume();
        run.WaitFor();
        segundos = Segundos(t0);
        std::string resumen;
        for (const std::string& linea : run.Resumen()->ShownLines()) resumen += "\n" + linea;
        BenchCheck(run.Fallidas().empty() && run.ResultadoLectura() == 0 && !run.Facturadas().empty(), "the run" + resumen);
        return static_cast<int>(run.Facturadas().size());
    }

private:
    void Reserva(int16_t agencia, uint16_t llegada, uint16_t salida)
    {
        TRedodid r;
        EG_RECORD h{};
        h.Estado = ' ';
        BenchCheck(h.Nombre.SetText("Cliente"), "name");
        h.Llegada = llegada;
        h.Salida = salida;
        h.TipoTarifa = 'P';
        h.FormaPago = 'R';
        h.Titular = 'C';
        h.Agencia = agencia;
        r.LoadEgRecord(h);
        for (uint16_t d = llegada; d <= salida; ++d) {
            ED_RECORD e{};
            e.Fecha = d;
            e.Personas = 2;
            e.Conceptos[0] = ConceptSlot{1, 1, 8000, 0, 0};
            e.Conceptos[1] = ConceptSlot{51, 2, 900, 0, 0};
            BenchCheck(r.PutEdRecord(0, e), "day");
        }
        BenchCheck(r.SetAgencia(agencia) == 0, "agency");
        BenchCheck(r.Save(), "save");
        OwnCursor fx("FXREFE");
        for (int n = 0; n < 2; ++n) {
            fx->Clear();
            FX_RECORD& x = fx->Rec<FX_RECORD>();
            x.Estado = ' ';
            x.FX_LOCALIZADOR = r.GetLocalizador();
            x.FX_FECHA = static_cast<uint16_t>(llegada + n);
            x.FX_CUENTA = 9;
            BenchCheck(x.FX_CONCEPTO.SetText("Bar"), "extra");
            x.FX_IMPORTE = 1200;
            x.FX_FORMAPAGO = 'A';
            x.FX_CANTIDAD = 1;
            BenchCheck(fx->Add(), "extra");
        }
    }

    TempDataFolder dir_;
};

}  // namespace

int main(int argc, char** argv)
{
    int reservas = 2000;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--reservas=", 11) == 0) reservas = std::atoi(argv[i] + 11);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testhelp::TTestApplication app(argc, argv);
    try {
        const auto t0 = std::chrono::steady_clock::now();
        Mes mes(reservas);
        std::printf("factcredito_bench: %d bookings made in %.1f s\n", reservas, Segundos(t0));
        RegisterBillingHooks();
        double sueltas = 0, lote = 0;
        const int nSueltas = mes.Sueltas(sueltas);
        std::vector<double> marcas;
        const int nLote = mes.Lote(lote, marcas);
        ClearBillingHooks();
        const double porSuelta = nSueltas != 0 ? sueltas / nSueltas : 0;
        const double porLote = nLote != 0 ? lote / nLote : 0;
        std::printf("| work | invoices | total | per invoice |\n|---|---|---|---|\n");
        std::printf("| one by one (EjecutarPrintFactura) | %d | %.2f s | %.2f ms |\n", nSueltas, sueltas, porSuelta * 1e3);
        std::printf("| batch run | %d | %.2f s | %.2f ms |\n", nLote, lote, porLote * 1e3);
        // The run's time per invoice by quarter: how it grows with the invoices stored.
        marcas.push_back(lote);
        const std::size_t n = marcas.size() - 1;
        for (int q = 0; q < 4 && n >= 4; ++q) {
            const std::size_t a = n * q / 4, b = n * (q + 1) / 4;
            std::printf("batch quarter %d: %.2f ms per invoice\n", q + 1, (marcas[b] - marcas[a]) / double(b - a) * 1e3);
        }
        std::printf("ratio batch / single: %.2f (target 1.2); month's run %.1f s for %d invoices\n",
                    porSuelta != 0 ? porLote / porSuelta : 0.0, lote, nLote);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "factcredito_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
