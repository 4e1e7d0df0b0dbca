// The entry generation on the embedded database over a month of documents: 5,000 issued invoices
// (cash and credit, one to three VAT classes, two income pairs and one extra each, one in ten with
// commission, one in twenty with a prepayment), 1,500 agency collections with 4,500 payment
// assignments and 600 received invoices of three lines. Three runs: mode 'G' for ContaPlus (8) and
// for A3 (9, with the payment entries), and day by day for RavadaSoft (3) with "Asientos de pagos";
// each beside the bare walk of the same records through the same indexes. Prints per run the wall
// time, the time per document and its split: walk, entries, export writing, marks' group.
// Targets: each run under 5 s (below 1 ms a document), the marks' group under 0.5 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/medianreporter.h"
#include "bench/startedfolder.h"
#include "frontoffice/accounting/escritoresexportacion.h"
#include "frontoffice/accounting/genapuntes.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "libraries/dates/calendar.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// The counts size the generated month and also the checks on it. Invoice numbers run from 2600001
// to 2605000, and the payments of Cobros are spread over the first 4,500 of them.
constexpr int kFacturas = 5000;
constexpr int kCobros = 1500;
constexpr int kPagosPorCobro = 3;
constexpr int kRecibidas = 600;
constexpr int kAgencias = 20;
// Documents are dated by adding i % kDias to the first of November, so 30 keeps each invoice date
// and collection date inside the month that Generacion asks for.
constexpr int kDias = 30;
// 7,100 documents, the divisor of each per-document time, for the runs and for the bare walks
// alike.
constexpr int kDocumentos = kFacturas + kCobros + kRecibidas;

// The month of November 2026 in a fresh data folder.
class Mes {
public:
    // The settings and accounts are stored first, then all the documents go into one write group:
    // 10,000 records from Facturas, 6,000 from Cobros and 2,400 from Recibidas, written together
    // by the one Commit.
    Mes()
    {
        BenchPrepareFolder(dir_.Path());
        std::filesystem::create_directories(dir_.Path() / "conta");
        RegistrarEscritoresExportacion();
        Configuracion();
        recordstore::WriteGroup group(DbEngine());
        Facturas();
        Cobros();
        Recibidas();
        BenchCheck(group.Commit() == 0, "commit");
    }
    std::filesystem::path Carpeta() const { return dir_.Path() / "conta"; }

    // Program and mode of the next run.
    void Contaux(int programa, bool diario)
    {
        // Rewrites record 1 as Configuracion stored it, changing only the program and the daily
        // flag; the folder, the series letters and the other options stay the same for each run. A
        // table's Update gives 0 on success, whereas the cursor's Update in Reiniciar gives true.
        OwnTable t("CONTAUX");
        BenchCheck(t->Find(1), "CONTAUX");
        CX_RECORD& cx = t->Rec<CX_RECORD>();
        cx.Programa = static_cast<int16_t>(programa);
        cx.AsientosDiarios = diario ? 1 : 0;
        BenchCheck(t->Update() == 0, "CONTAUX");
    }
    // Every document pending again.
    void Pendientes()
    {
        // One group for the whole reset, so the marks of the three files are cleared by a single
        // commit.
        recordstore::WriteGroup group(DbEngine());
        // The walk goes by date while the change touches the transfer marks. Afterwards the zero
        // keys that RecorridoPendientes searches in FATRAS and TATRAS match every invoice and
        // every collection.
        Reiniciar<FA_RECORD>("FAFECHA", [](FA_RECORD& f) { f.Traspaso = 0; });
        Reiniciar<TA_RECORD>("TAFECHA", [](TA_RECORD& t) {
            t.FechaTraspaso = 0;
            t.Contable = 0;
        });
        Reiniciar<LC_RECORD>("LCFECHA", [](LC_RECORD& c) { c.FechaContable = 0; });
        BenchCheck(group.Commit() == 0, "commit");
    }

private:
    template <typename R> void Reiniciar(const char* indice, const std::function<void(R&)>& cambio)
    {
        // Visits the whole index from First to Next, changes the record in the cursor's own buffer
        // and writes it back at once. A failed update is reported under the index name.
        OwnCursor ix(indice);
        ix->Clear();
        for (bool mas = ix->First(); mas; mas = ix->Next()) {
            cambio(ix->Rec<R>());
            BenchCheck(ix->Update(), indice);
        }
    }

    void Configuracion()
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        // Outside the agencies 1 to 20 created below, so no invoice here is billed to the house's
        // own agency.
        gd.AgenciaPropia = 99;
        // Class 2 is the default that Facturas builds on: an extra in class 2 moves no amount
        // between the bases.
        gd.ClaseIvaFactura = 2;
        gd.IvaFacturaElegida = 1;
        gd.ClaseIvaComision = 3;
        BenchPut("GENDAT", gd);
        DT_RECORD dt{};
        dt.Numero = 1;
        // The day after the last day generated, so the whole month lies before the business date.
        dt.Fecha = BenchDay(1, 12, 2026);
        BenchPut("DETDIA", dt);
        BenchPut("TIVA", BenchVat(4, 10, 21));
        CX_RECORD cx{};
        cx.Numero = 1;
        cx.AsientosCobros = 1;
        cx.AsientosPagos = 1;
        cx.Detallado = 1;
        cx.LetraCaja = 'C';
        cx.LetraCredito = 'T';
        cx.LetraCobros = 'P';
        cx.Diario = 1;
        // The path has to fit the record's field; the check catches a temporary folder whose name
        // is too long to store.
        BenchCheck(cx.Carpeta.SetText(Carpeta().string()), "carpeta");
        BenchPut("CONTAUX", cx);
        CO_RECORD co{};
        co.Numero = 4;
        int i = 0;
        // Each code gets an account made from it, for example 201 gives 50000000 + 20100 =
        // 50020100. The index moves on only in the second statement, after both fields of the same
        // slot have been filled.
        for (int codigo : {201, 202, 203, 204, 205, 206, 208, 209, 211, 212, 213, 214, 215, 216}) {
            co.Plazas[i].Codigo = static_cast<uint8_t>(codigo);
            BenchCheck(co.Plazas[i++].CuentaPropia.SetText(std::to_string(50000000 + codigo * 100)), "CONTA");
        }
        BenchPut("CONTA", co);
        // Each agency needs two records under one number: AGTABLA with its account, 43000001 to
        // 43000020, and AGENCIA with its name.
        for (int a = 1; a <= kAgencias; ++a) {
            AT_RECORD at{};
            at.Numero = static_cast<int16_t>(a);
            BenchCheck(at.Cuenta.SetText(std::to_string(43000000 + a)), "AGTABLA");
            BenchPut("AGTABLA", at);
            AG_RECORD ag{};
            ag.Numero = static_cast<int16_t>(a);
            BenchCheck(ag.Nombre.SetText("Agencia " + std::to_string(a)), "AGENCIA");
            BenchAddRecord("AGENCIA", ag);
        }
        // Accounts for the two income concepts that each invoice carries in Tipos.
        for (int c = 1; c <= 2; ++c) {
            CC_RECORD cc{};
            cc.Numero = c;
            BenchCheck(cc.Cuenta.SetText(std::to_string(70500000 + c)), "CCONT");
            BenchPut("CCONT", cc);
        }
        // Pairs of extra code and VAT class. Facturas picks the code from the class by the same
        // pairs, so both places must change together.
        for (auto [numero, clase] : {std::pair{40, 3}, {41, 1}, {42, 2}}) {
            BenchPut("CEXTRA", BenchExtraCode(numero, 2, clase, false));
        }
        // Card 3 is the payment form used by part of the issued invoices and by a third of the
        // received ones; bank 4 below is the one on every collection.
        TC_RECORD tc{};
        tc.Numero = 3;
        BenchCheck(tc.Cuenta.SetText("57300003"), "TARJETA");
        BenchPut("TARJETA", tc);
        BaRecord ba{};
        ba.Numero = 4;
        BenchCheck(ba.Cuenta.SetText("57200004"), "BANCOS");
        BenchPut("BANCOS", ba);
        // The expense accounts named by the three lines of each received invoice. The 50 suppliers
        // after them cover the numbers 1 + i % 50 used there.
        for (int g = 60; g <= 62; ++g) {
            GU_RECORD gu{};
            gu.Numero = g;
            BenchCheck(gu.Cuenta.SetText(std::to_string(60000000 + g)), "GCUENTAS");
            BenchPut("GCUENTAS", gu);
        }
        for (int p = 1; p <= 50; ++p) {
            PV_RECORD pv{};
            pv.Numero = p;
            BenchCheck(pv.Cuenta.SetText(std::to_string(40000000 + p)), "PROVE");
            BenchAddRecord("PROVE", pv);
        }
    }

    // Balanced invoices: lodging (concept 1) and restaurant (concept 2) in class 2, an extra of
    // the restaurant in class 3, 1 or 2 (so one to three classes with the exempt part).
    void Facturas()
    {
        const uint16_t primero = BenchDay(1, 11, 2026);
        for (int i = 0; i < kFacturas; ++i) {
            FA_RECORD f{};
            f.Numero = 2600001 + i;
            f.Serie = i % 3 == 0 ? 'T' : 'C';
            f.Agencia = static_cast<int16_t>(1 + i % kAgencias);
            f.Localizador = 10000 + i;
            f.Fecha = static_cast<uint16_t>(primero + i % kDias);
            f.TipoPagador = 'A';
            f.Pagador = f.Agencia;
            f.Sociedad = 1;
            // Lodging runs from 10000 to 59900 in steps of 100 and the extra is 1000, 2000 or
            // 3000. The extra is part of the restaurant amount, not added to it, so the two income
            // pairs already make up the whole base.
            const int32_t alojamiento = 10000 + i % 500 * 100, restaurante = 5000, extra = 1000 * (1 + i % 3);
            const int clase = 3 - i % 3;  // 3, 2 (the default: no move), 1
            f.Tipos[0] = {1, alojamiento};
            f.Tipos[1] = {2, restaurante};
            const int32_t exento = i % 2 == 0 ? 1000 : 0;  // part of the lodging exempt
            f.Base[0] = exento;
            // The extra leaves class 2 for its own class, and the exempt part leaves it too. For i
            // = 0: 10000 + 5000 - 1000 - 1000 = 13000 in class 2, 1000 in class 3 and 1000 exempt,
            // together the 15000 of the income pairs.
            f.Base[2] = alojamiento + restaurante - exento - (clase == 2 ? 0 : extra);
            f.Base[clase] += clase == 2 ? 0 : extra;
            // Cuota has no entry for the exempt base, hence k - 1. The bases are multiples of 100,
            // so the division leaves no remainder. Class 4 has rate 0.
            for (int k = 1; k <= 4; ++k)
                f.Cuota[k - 1] = static_cast<int32_t>(f.Base[k] * (k == 1 ? 4 : k == 2 ? 10 : k == 3 ? 21 : 0) / 100);
            f.Total = f.Base[0];
            // For i = 0 this gives 1000 + 13000 + 1300 + 1000 + 210 = 16510.
            for (int k = 1; k <= 4; ++k) f.Total += f.Base[k] + f.Cuota[k - 1];
            f.Neto = f.Total;
            // The commission with its 21 % VAT lowers Neto only; Total stays. The invoice i = 0
            // ends with 16510 - 1210 = 15300.
            if (i % 10 == 0) {
                f.BaseComision = 1000;
                f.IvaComision = 210;
                f.Neto -= 1210;
            }
            // These 250 invoices never carry a commission, as i % 10 is 5, but they all have
            // payment form 3, as i % 4 is 1.
            if (i % 20 == 5) f.Prepago = 2000;
            f.FormaPago = static_cast<int16_t>(i % 4 == 1 ? 3 : 0);
            // Half of the invoices with payment form 3 name an amount for it; the others leave it
            // at 0.
            if (f.FormaPago != 0 && i % 8 == 1) f.ImporteFormaPago = 1000;
            BenchAddRecord("FACTURAS", f);
            // The extra repeats the invoice's locator, number and series, and its amount is the
            // one used above for the bases. Changing one side alone would unbalance the invoice.
            FX_RECORD x{};
            x.FX_LOCALIZADOR = f.Localizador;
            x.FX_FECHA = f.Fecha;
            x.FX_CUENTA = clase == 3 ? 40 : clase == 1 ? 41 : 42;
            x.FX_IMPORTE = extra;
            x.FX_FACTURA = f.Numero;
            x.FX_SERIE = f.Serie;
            BenchAddRecord("EXTRAS", x);
        }
    }

    void Cobros()
    {
        const uint16_t primero = BenchDay(1, 11, 2026);
        for (int i = 0; i < kCobros; ++i) {
            TA_RECORD t{};
            t.Agencia = static_cast<int16_t>(1 + i % kAgencias);
            t.Fecha = static_cast<uint16_t>(primero + i % kDias);
            // The number goes up every 30 collections, which keeps agency, date and number unique
            // together: i = 0 and i = 60 share agency 1 and the first day but get numbers 1 and 3.
            t.Numero = static_cast<int16_t>(1 + i / kDias);
            // Equals the sum of the payments below, so the 3 has to follow kPagosPorCobro and the
            // 2500 has to follow pa.Importe.
            t.Importe = 3 * 2500;
            t.Banco = 4;
            t.Sociedad = 1;
            BenchAddRecord("TALONES", t);
            for (int p = 0; p < kPagosPorCobro; ++p) {
                PA_RECORD pa{};
                // Consecutive collections take consecutive invoices; the last payment is for
                // 2600001 + 4499, so the modulo does not wrap with the present counts.
                pa.Factura = 2600001 + (i * kPagosPorCobro + p) % kFacturas;
                pa.Serie = 'T';
                pa.Agencia = t.Agencia;
                pa.Fecha = t.Fecha;
                pa.Numero = t.Numero;
                pa.Importe = 2500;
                BenchAddRecord("PAGOS", pa);
            }
        }
    }

    // Three lines at 4, 10 and 21 %; paid the same day, or by card a week later one in three.
    void Recibidas()
    {
        const uint16_t primero = BenchDay(1, 11, 2026);
        for (int i = 0; i < kRecibidas; ++i) {
            LC_RECORD c{};
            c.FechaFactura = static_cast<uint16_t>(primero + i % kDias);
            // Paying a week later takes some invoices out of the month: those of 25 and 28
            // November are paid on 2 and 5 December. That is 40 of the 600, which the walk by
            // Fecha in RecorridoDiario does not meet.
            c.Fecha = i % 3 == 0 ? static_cast<uint16_t>(c.FechaFactura + 7) : c.FechaFactura;
            c.Hora = 100000 + i;
            c.Proveedor = 1 + i % 50;
            c.FormaPago = i % 3 == 0 ? 3 : 0;
            c.FechaCreacion = c.FechaFactura;
            // The creation date and time tie the lines to their header. Adding i makes the time
            // different for each invoice, so the lines of two invoices of one day do not mix.
            c.HoraCreacion = 100000 + i;
            BenchCheck(c.Concepto.SetText("Factura proveedor " + std::to_string(i)), "LIBCAJA");
            int32_t pago = 0;
            int16_t linea = 1;
            for (auto [cuenta, importe, clase] : {std::tuple{60, 10000, 1}, {61, 20000, 2}, {62, 30000, 3}}) {
                LD_RECORD d{};
                d.Fecha = c.FechaCreacion;
                d.Hora = static_cast<uint32_t>(c.HoraCreacion);
                d.Linea = linea++;
                d.Cuenta = cuenta;
                d.Importe = importe;
                d.ClaseIva = clase;
                BenchAddRecord("LIBDET", d);
                // Multiplies before dividing to keep the integer result exact. The three lines
                // give 10400 + 22000 + 36300 = 68700, stored in the header once the loop has seen
                // them all.
                pago += importe + importe * (clase == 1 ? 4 : clase == 2 ? 10 : 21) / 100;
            }
            c.Pago = pago;
            BenchAddRecord("LIBCAJA", c);
        }
    }

    TempDataFolder dir_;
};

Mes& ElMes()
{
    // Built on the first call and shared by the benches after it. The callers ask for it ahead of
    // their timed loop, so generating the data is not measured.
    static Mes mes;
    return mes;
}

// The last run's split, kept for the table at the end.
std::map<std::string, TGenApuntes::TTiempos> gTiempos;

// One run of the generation per iteration on pending documents (reset untimed).
void Generacion(benchmark::State& state, const char* nombre, int programa, bool diario)
{
    Mes& mes = ElMes();
    TGenApuntes::TTiempos suma;
    for (auto _ : state) {
        // The settings, the reset and the creation of the generator stay outside the measured
        // time. The reset is needed in each iteration so that the run finds the whole month
        // pending.
        state.PauseTiming();
        mes.Contaux(programa, diario);
        mes.Pendientes();
        // Receives the generator's output: entries are dropped, so no screen work is measured,
        // while errors and messages go to stderr to keep them out of the results table.
        struct : TSalidaApuntes {
            void Asiento(const std::vector<APUNTE_RECORD>&, int64_t, int64_t) override {}
            void Errores(const std::vector<std::string>& textos) override
            {
                for (const std::string& t : textos) std::fprintf(stderr, "error: %s\n", t.c_str());
            }
            void Mensaje(const std::string& texto) override { std::fprintf(stderr, "mensaje: %s\n", texto.c_str()); }
        } salida;
        TGenApuntes gen(salida);
        gen.Desde = BenchDay(1, 11, 2026);
        gen.Hasta = BenchDay(30, 11, 2026);
        state.ResumeTiming();
        BenchCheck(gen.Generar() == 0, nombre);
        state.PauseTiming();
        // Assigned, not added up: the split is that of the last iteration. The timer is resumed
        // afterwards because the library expects it running when the loop ends.
        suma = gen.Tiempos;
        state.ResumeTiming();
    }
    gTiempos[nombre] = suma;
    state.SetItemsProcessed(state.iterations() * kDocumentos);
}

// The bare walk: the same records through the same indexes in read-ahead blocks, nothing built.
template <typename R> int64_t Recorrer(const char* indice, const R& desde, const R& hasta)
{
    OwnCursor ix(indice);
    ix->Clear();
    ix->ReadAhead = true;
    ix->BlockSize = 500;
    // Rec holds the lower bound and Rec2 the upper one. Two empty records select the zero key,
    // which is how the pending invoices and collections are found.
    ix->Rec<R>() = desde;
    ix->Rec2<R>() = hasta;
    int64_t n = 0;
    for (bool mas = ix->Search(); mas; mas = ix->Next()) ++n;
    return n;
}

void RecorridoPendientes(benchmark::State& state)
{
    Mes& mes = ElMes();
    mes.Pendientes();
    for (auto _ : state) {
        int64_t n = Recorrer("FATRAS", FA_RECORD{}, FA_RECORD{}) + Recorrer("TATRAS", TA_RECORD{}, TA_RECORD{});
        OwnCursor pa("PAAGFE");  // each collection's payments, as the detailed collections read them
        for (int i = 0; i < kCobros; ++i) {
            // Rebuilds the collection's key with the formulas of Cobros; the two must stay equal
            // or the count below fails.
            const auto agencia = static_cast<int16_t>(1 + i % kAgencias);
            const auto fecha = static_cast<uint16_t>(BenchDay(1, 11, 2026) + i % kDias);
            const auto numero = static_cast<int16_t>(1 + i / kDias);
            pa->Clear();
            PA_RECORD& k = pa->Rec<PA_RECORD>();
            k.Agencia = agencia;
            k.Fecha = fecha;
            k.Numero = numero;
            for (bool mas = pa->Search(); mas; mas = pa->Next()) {
                const PA_RECORD& p = pa->Rec<PA_RECORD>();
                // No upper bound is set for this search, so the loop itself has to stop at the
                // first payment of another collection.
                if (p.Agencia != agencia || p.Fecha != fecha || p.Numero != numero) break;
                ++n;
            }
        }
        // 5,000 invoices plus 1,500 collections with three payments each make 11,000 records; a
        // different count means the walk missed or repeated some.
        BenchCheck(n == kFacturas + kCobros * (1 + kPagosPorCobro), "recorrido");
    }
    state.SetItemsProcessed(state.iterations() * kDocumentos);
}

void RecorridoDiario(benchmark::State& state)
{
    for (auto _ : state) {
        int64_t n = 0;
        // Unlike the other benches, this one does not call ElMes, so it relies on an earlier one
        // having built the month.
        for (uint16_t dia = BenchDay(1, 11, 2026); dia <= BenchDay(30, 11, 2026); ++dia) {
            FA_RECORD fd{}, fh{};
            fd.Fecha = fh.Fecha = dia;
            // The bounds differ only in the number, from 0 to the largest value of its type, which
            // takes in all the day's invoices. The collections below do the same with a 16-bit
            // number.
            fh.Numero = INT32_MAX;
            n += Recorrer("FAFECHA", fd, fh);
            TA_RECORD td{}, th{};
            td.Fecha = th.Fecha = dia;
            th.Numero = INT16_MAX;
            n += Recorrer("TAFECHA", td, th);
            LC_RECORD lf{};
            // The first pass over the received invoices goes by invoice date, with equal bounds,
            // and reads each one's lines through the creation date and time they share with the
            // header.
            lf.FechaFactura = dia;
            OwnCursor lc("LCFAFE");
            lc->Clear();
            lc->ReadAhead = true;
            lc->Rec<LC_RECORD>() = lf;
            lc->Rec2<LC_RECORD>() = lf;
            for (bool mas = lc->Search(); mas; mas = lc->Next()) {
                const LC_RECORD& c = lc->Rec<LC_RECORD>();
                LD_RECORD ld{}, lh{};
                ld.Fecha = lh.Fecha = c.FechaCreacion;
                ld.Hora = lh.Hora = static_cast<uint32_t>(c.HoraCreacion);
                lh.Linea = INT16_MAX;
                n += 1 + Recorrer("LDFECHA", ld, lh);
            }
            LC_RECORD cd{}, ch{};
            cd.Fecha = ch.Fecha = dia;
            // The second pass goes by Fecha, the payment day, over the full signed range of Hora.
            // An invoice paid on its own date is therefore counted in both passes.
            cd.Hora = INT32_MIN;
            ch.Hora = INT32_MAX;
            n += Recorrer("LCFECHA", cd, ch);
        }
        // The count is not checked here, so this keeps the compiler from treating the result as
        // unused.
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kDocumentos);
}

// The text passed to Generacion is the key of gTiempos, and main looks up the reporter with the
// same text, so the function names, these strings and the list in main must agree.
void ContaPlusG(benchmark::State& state) { Generacion(state, "ContaPlusG", 8, false); }
void A3G(benchmark::State& state) { Generacion(state, "A3G", 9, false); }
void RavadaDiario(benchmark::State& state) { Generacion(state, "RavadaDiario", 3, true); }

// One iteration in each of three repetitions, measured by wall clock, so disk waits count as well.
// The benches run in the order registered here.
BENCHMARK(RecorridoPendientes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(ContaPlusG)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(A3G)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(RecorridoDiario)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(RavadaDiario)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nrun, per document (median), bare walk, last run's split (walk, entries, writing, marks' group)\n");
    for (const auto& [run, walk] : {std::pair{"ContaPlusG", "RecorridoPendientes"}, std::pair{"A3G", "RecorridoPendientes"},
                                    std::pair{"RavadaDiario", "RecorridoDiario"}}) {
        const auto r = reporter.perItem.find(run);
        const auto w = reporter.perItem.find(walk);
        const auto t = gTiempos.find(run);
        // A bench left out by a command-line filter has no figures, so its row is skipped.
        if (r == reporter.perItem.end() || w == reporter.perItem.end() || t == gTiempos.end()) continue;
        const TGenApuntes::TTiempos& s = t->second;
        // Total holds everything, and Asientos includes Escritura. With a total of 2.0, entries
        // 1.2 of which 0.5 writing, and marks 0.3, the row shows walk 0.5, entries 0.7, writing
        // 0.5 and marks 0.3, which add up to 2.0 again.
        const double recorrido = s.Total - s.Asientos - s.Marcas;
        // The per-document figures are medians of the repetitions, while the split comes from the
        // last one, so the two need not match exactly.
        std::printf(
            "| %s | %.3f ms/doc | %.4f ms/doc | total %.2f s: walk %.2f s, entries %.2f s, writing %.2f s, marks %.3f s |\n", run,
            r->second * 1e3, w->second * 1e3, s.Total, recorrido, s.Asientos - s.Escritura, s.Escritura, s.Marcas);
    }
    benchmark::Shutdown();
    return 0;
}
