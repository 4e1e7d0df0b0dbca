// The invoices outside their period (listing 29) on its classification table, and the period
// closing check: its lines over an idle period and over known figures, the rounding line, its runs
// (captions, early ends, a failed run, "Cancelar" during a run) on plain threads.
#include "frontoffice/listings/engine/cierrelist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/checkfactlist.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"
#include "libraries/testkit/filetext.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// Bookings at 60,00 a night (none on the departure day), or at 0, and their invoices.
class CierreListTest : public ProduccionTest {
protected:
    void TearDown() override
    {
        SetSubListStart(nullptr);
        ProduccionTest::TearDown();
    }
    void Estancia(int32_t loc, uint16_t llegada, uint16_t salida, int32_t precio = 6000)
    {
        const int noches = salida - llegada;
        Reserva(loc, llegada, salida, [=](int i, ED_RECORD& e) {
            if (i < noches || noches == 0) Slots(e, 2, {{1, 1, precio, 0, 0}});
        });
    }
    // An invoice of the booking: bases of classes 0 and 3 (its total another figure) and
    // accounting line 1 with their sum.
    static FA_RECORD Factura(int32_t numero, int32_t loc, uint16_t fecha, int32_t base0, int32_t base3 = 0, char serie = 'C')
    {
        FA_RECORD fa = Invoice(numero, serie, fecha, 99999, loc);
        fa.Base[0] = base0;
        fa.Base[3] = base3;
        fa.Tipos[0] = FaTipo{1, base0 + base3};
        EXPECT_NE(Add(fa), 0);
        return fa;
    }
    // The printed lines after the page header, blanks of two or more as one "|".
    std::vector<std::string> Lineas(TListThread& l)
    {
        std::vector<std::string> out;
        bool cuerpo = false;
        for (const std::string& line : RunPrinted(l)) {
            if (!cuerpo && line.find("Saldo de clientes") == std::string::npos) continue;
            cuerpo = true;
            std::string s;
            size_t blancos = 0;
            for (char ch : line) {
                if (ch == ' ') {
                    ++blancos;
                    continue;
                }
                if (!s.empty()) s += blancos >= 2 ? "|" : blancos == 1 ? " " : "";
                blancos = 0;
                s += ch;
            }
            out.push_back(s);
        }
        return out;
    }
    // The seventeen lines of a reconciliation from these totals (dates of 10-10-26 to 12-10-26).
    static std::vector<std::string> Esperado(const std::vector<std::string>& v)
    {
        return {"Saldo de clientes hospedados al 09-10-26|" + v[0],
                "Producción desde 10-10-26 hasta 12-10-26|" + v[1],
                "------------ +",
                v[2],
                "Facturación desde 10-10-26 hasta 12-10-26|" + v[3],
                "------------ -",
                v[4],
                "Facturas con producción en otro periodo|" + v[5],
                "------------ +",
                v[6],
                "Producciones facturadas en otro periodo|" + v[7],
                "------------ -",
                v[8],
                "Diferencia prod. / fact. desde 10-10-26 hasta 12-10-26|" + v[9],
                "------------ -",
                "Saldo arrastrado al 12-10-26|" + v[10],
                "",
                "",
                "Saldo de clientes hospedados al 12-10-26|" + v[11]};
    }

    const uint16_t f_ = Day(10, 10, 2026), t_ = Day(12, 10, 2026);
};

// Captions of the runs started, in order.
struct CierreRuns {
    std::mutex m;
    std::vector<std::string> captions;
};

// A listing whose Execute throws.
class CierreFallida : public TListThread {
protected:
    void Execute() override { throw std::runtime_error("prueba"); }
};

// The check whose run `falla` is a listing that throws.
class CierreConFallo : public TCierreList {
public:
    int Falla = 2;

protected:
    std::unique_ptr<TListThread> MakeRun(int run) override
    {
        if (run == Falla) return std::make_unique<CierreFallida>();
        return TCierreList::MakeRun(run);
    }
};

}  // namespace

// Listing 29's classification over the period 10 to 20: by invoice date and departure, a same-day
// booking as a departure, a prepayment before the period, an invoice whose header is gone; the
// amount is the five bases.
TEST_F(CierreListTest, InvoicesOutsideThePeriodAreClassifiedByDeparture)
{
    const uint16_t d = Day(10, 10, 2026);
    Estancia(51, d - 2, d + 5);
    Estancia(52, d + 5, d + 11);
    Estancia(53, d + 6, d + 8);
    Estancia(54, d + 4, d + 4);
    Factura(2600001, 51, d + 2, 1000);                          // in the period, leaves in it: neither
    const FA_RECORD s1 = Factura(2600002, 52, d + 2, 100, 50);  // leaves the day after: section 1
    const FA_RECORD s2 = Factura(2600003, 53, d - 5, 700);      // prepayment before: section 2
    const FA_RECORD s3 = Factura(2600004, 54, d + 15, 200);     // same-day booking: section 2
    const FA_RECORD s4 = Factura(2600005, 99, d + 3, 30);       // no header: section 1, no dates
    TCheckFactList l;
    l.DesdeFecha = d;
    l.HastaFecha = d + 10;
    int64_t facturas = -1, produccion = -1;
    l.ResultadoFacturas = &facturas;
    l.ResultadoProduccion = &produccion;
    l.SetListing(29);
    EXPECT_THAT(ListingCsvJoined(RunToFile(l)),
                ElementsAre("Factura|Fecha|Entrada|Salida|Importe",
                            GetNumeroFactura(s1) + "|12-10-2026|15-10-2026|21-10-2026|1,50",
                            GetNumeroFactura(s4) + "|13-10-2026|||0,30", "||||1,80",
                            GetNumeroFactura(s3) + "|25-10-2026|14-10-2026|14-10-2026|2,00",
                            GetNumeroFactura(s2) + "|05-10-2026|16-10-2026|18-10-2026|7,00", "||||9,00"));
    EXPECT_EQ(facturas, 180);
    EXPECT_EQ(produccion, 900);
}

// A section whose invoices add up to 0 has no totals line and leaves its result as it was; the
// printed titles come with the section that has lines.
TEST_F(CierreListTest, ASectionSummingToZeroHasNoTotalsLine)
{
    const uint16_t d = Day(10, 10, 2026);
    Estancia(52, d + 5, d + 11);
    const FA_RECORD a = Factura(2600002, 52, d + 2, 500);
    const FA_RECORD b = Factura(2600003, 52, d + 3, -500);
    TCheckFactList l;
    l.DesdeFecha = d;
    l.HastaFecha = d + 10;
    int64_t facturas = -1;
    l.ResultadoFacturas = &facturas;
    l.SetListing(29);
    const std::vector<std::string> lines = RunPrinted(l);
    EXPECT_EQ(facturas, -1);
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.back(), testing::HasSubstr(GetNumeroFactura(b)));
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("Facturas del periodo con producción en otro periodo")));
    EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr("Producción del periodo facturado"))));
    (void)a;
}

// An idle period prints the seventeen lines with the opening balance carried through and no
// rounding line; a one-day period takes the opening balance at the day before.
TEST_F(CierreListTest, AnIdlePeriodCarriesTheOpeningBalanceThrough)
{
    Reserva(61, f_ - 1, t_ + 3, [](int i, ED_RECORD& e) { Slots(e, 2, {{1, 1, i == 0 ? 6000 : 0, 0, 0}}); });
    std::vector<std::string> captions;
    std::mutex m;
    SetSubListStart([&](TListThread& listing, const std::string& caption) -> std::function<void()> {
        {
            std::lock_guard lock(m);
            captions.push_back(caption);
        }
        listing.Run();  // ended before the check waits
        return {};
    });
    TCierreList l;
    l.DesdeFecha = f_;
    l.HastaFecha = t_;
    ListingBar bar;  // run k of six while it goes on
    l.SetProgressBar(&bar);
    EXPECT_THAT(Lineas(l), ElementsAreArray(Esperado({"60,00", "0,00", "60,00", "0,00", "60,00", "0,00", "60,00", "0,00", "60,00",
                                                      "0,00", "60,00", "60,00"})));
    EXPECT_TRUE(l.Completed());
    EXPECT_THAT(bar.Positions, ElementsAre(0, 1, 2, 3, 4, 5, 6));
    EXPECT_THAT(captions,
                ElementsAre("Calcular facturado", "Calcular producido", "Calcular saldo inicial", "Calcular saldo final",
                            "Calcular diferencia prod / fact", "Calcular resultados otros periodos"));

    SetSubListStart(nullptr);  // plain threads
    TCierreList dia;
    dia.DesdeFecha = dia.HastaFecha = f_;
    const std::vector<std::string> lines = Lineas(dia);
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "Saldo de clientes hospedados al 09-10-26|60,00");
    EXPECT_EQ(lines[18], "Saldo de clientes hospedados al 10-10-26|60,00");
}

// Known figures: every line carries its run's total (a series N invoice in the invoiced amount),
// and the difference the tolerance keeps out of D shows as the rounding line.
TEST_F(CierreListTest, KnownFiguresReconcileWithARoundingLine)
{
    Estancia(71, f_ - 1, f_ + 1);  // 60,00 before, 60,00 in the period, leaves on the 11th
    Factura(2600001, 71, f_ + 1, 11700);
    Factura(2600002, 71, f_ + 1, 295, 0, 'N');  // balance 0,05: under the tolerance
    Estancia(72, f_, f_ + 1);                   // leaves in the period, prepaid 10,00 too much before it
    Factura(2600003, 72, f_ - 5, 7000);
    Estancia(73, f_ + 1, f_ + 10, 0);  // leaves after the period, invoiced in it
    Factura(2600004, 73, f_ + 1, 500);
    TCierreList l;
    l.DesdeFecha = f_;
    l.HastaFecha = t_;
    std::vector<std::string> esperado =
        Esperado({"60,00", "120,00", "180,00", "124,95", "55,05", "5,00", "60,05", "70,00", "-9,95", "-10,00", "0,05", "0,00"});
    esperado.push_back("------------ -");
    esperado.push_back("Diferencias por redondeo|0,05");
    EXPECT_THAT(Lineas(l), ElementsAreArray(esperado));
    {
        TCierreList archivo;  // to a file: the check's lines only, none of its runs'
        archivo.DesdeFecha = f_;
        archivo.HastaFecha = t_;
        const std::vector<std::vector<std::string>> filas = ListingCsvLines(RunToFile(archivo));
        ASSERT_GE(filas.size(), 20u);
        EXPECT_EQ(filas.front(), (std::vector<std::string>{"Texto", "Saldo", ""}));
        for (const auto& f : filas) EXPECT_EQ(f.size(), 3u) << testing::PrintToString(f);
        EXPECT_EQ(filas.back(), (std::vector<std::string>{"Diferencias por redondeo", "0,05", ""}));
    }
    const TCierreList::TCifras& c = l.Cifras();
    EXPECT_EQ(c.Facturado, 12495);
    EXPECT_EQ(c.Producido, 12000);
    EXPECT_EQ(c.SaldoInicial, 6000);
    EXPECT_EQ(c.SaldoFinal, 0);
    EXPECT_EQ(c.Diferencia, -1000);
    EXPECT_EQ(c.OtrasFacturas, 500);
    EXPECT_EQ(c.OtraProduccion, 7000);
}

// A run that fails or a check cancelled during a run: no line at all; the failed run is named once
// to the operator.
TEST_F(CierreListTest, AFailedOrCancelledRunPrintsNothing)
{
    Estancia(71, f_ - 1, f_ + 1);
    {
        CierreConFallo l;
        l.DesdeFecha = f_;
        l.HastaFecha = t_;
        TPageRecorder recorder;
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        EXPECT_FALSE(l.Completed());
        EXPECT_FALSE(recorder.Begun());
        const std::string nombre = "\"Calcular saldo inicial\" no ha terminado";
        int veces = 0;
        for (const std::string& m : Messages()) veces += m.find(nombre) != std::string::npos ? 1 : 0;
        EXPECT_EQ(veces, 1);
    }
    ClearMessages();
    // A gate holds run 2 until the check is cancelled.
    std::mutex m;
    std::condition_variable cv;
    bool abierta = false;
    std::atomic<int> iniciadas{0};
    SetSubListStart([&](TListThread& listing, const std::string&) -> std::function<void()> {
        const int n = ++iniciadas;
        auto worker = std::make_shared<std::thread>([&, n] {
            if (n == 2) {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return abierta; });
            }
            listing.Run();
        });
        return [worker] { worker->join(); };
    });
    TCierreList l;
    l.DesdeFecha = f_;
    l.HastaFecha = t_;
    TPageRecorder recorder;
    l.PrintList().SetOutputMaker(recorder.Maker());
    std::thread check([&] { l.Run(); });
    while (iniciadas < 2) std::this_thread::yield();
    l.Cancel();
    {
        std::lock_guard lock(m);
        abierta = true;
    }
    cv.notify_all();
    check.join();
    EXPECT_EQ(iniciadas, 2);  // no run after the cancelled one
    EXPECT_FALSE(l.Completed());
    EXPECT_FALSE(recorder.Begun());
}
