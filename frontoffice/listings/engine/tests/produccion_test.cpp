// The production table on hand-computed bookings and extras: the period's bounds, no-shows, the
// issuer, price modes and VAT-inclusive days, discount kinds, groups with a free place, package
// offers before and after the cut-over date, USALI codes, silent and compute-only runs, empty
// periods and a cancel.
#include "frontoffice/listings/engine/produccion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class TProduccionTest : public ProduccionTest {};

// Lines and extra cells of each day, as a caller reads them inside OnProduccion.
struct ProdVista {
    std::map<uint16_t, std::map<int, int64_t>> celdas;  // non-zero cells per day
    std::map<uint16_t, int32_t> totalDia;
    bool llamado = false;
};

// A progress bar that cancels its listing when the walk reaches a position.
class TProdCancelProgress : public TListProgress {
public:
    TProdCancelProgress(TListThread& listing, int32_t at) : listing_(listing), at_(at) {}
    void Show() override {}
    void Hide() override {}
    void SetMax(int32_t) override {}
    void SetPosition(int32_t position) override
    {
        if (position >= at_) listing_.Cancel();
    }

private:
    TListThread& listing_;
    int32_t at_;
};

}  // namespace

// Computes the table of the period only and reads every day of it from the handler.
static ProdVista ProdCalcula(uint16_t desde, uint16_t hasta, const std::function<void(TProduccionList&)>& ajustar = {})
{
    ProdVista v;
    TProduccionList l;
    l.DesdeFecha = desde;
    l.HastaFecha = hasta;
    l.Tipo = kProduccionSoloCalculo;
    if (ajustar) ajustar(l);
    l.OnProduccion = [&v](TProduccionList& p) {
        v.llamado = true;
        for (uint32_t d = p.DesdeFecha; d <= p.HastaFecha; ++d) {
            const auto dia = static_cast<uint16_t>(d);
            v.totalDia[dia] = p.TotalDia(dia);
            for (int c = 1; c <= TProduccionList::kCeldas; ++c) {
                const int64_t x = p.Dia(dia)->Importe[static_cast<size_t>(c - 1)];
                if (x != 0) v.celdas[dia][c] = x;
            }
        }
    };
    l.Run();
    EXPECT_EQ(l.Total, 0);  // no layout ran
    return v;
}

TEST_F(TProduccionTest, BookingsCountInsideThePeriodAndNoShowsNotAtAll)
{
    const uint16_t d = Day(10, 3, 2026);
    // Arrived two days before the period: counted from its first day; the departure's breakfast too.
    Reserva(101, d - 2, d + 2, [&](int i, ED_RECORD& e) {
        if (i < 4) Slots(e, 2, {{1, 1, 5000, 0, 0}, {53, 2, 1500, 0, 0}});
        else Slots(e, 2, {{51, 2, 500, 0, 0}});
    });
    // Leaves after the period: only up to its last day.
    Reserva(102, d + 2, d + 6, [](int, ED_RECORD& e) { Slots(e, 2, {{1, 1, 7000, 0, 0}}); });
    Reserva(
        103, d + 1, d + 2,
        [](int, ED_RECORD& e) {
            Slots(e, 2, {{1, 1, 9999, 0, 0}});
        },
        [](EG_RECORD& h) { SetNoShow(h, true); });

    const ProdVista v = ProdCalcula(d, d + 3);
    ASSERT_TRUE(v.llamado);
    using C = std::map<int, int64_t>;
    EXPECT_EQ(v.celdas.at(d), (C{{1, 5000}, {2, 3000}}));
    EXPECT_EQ(v.celdas.at(d + 1), (C{{1, 5000}, {2, 3000}}));
    EXPECT_EQ(v.celdas.at(d + 2), (C{{1, 7000}, {2, 1000}}));
    EXPECT_EQ(v.celdas.at(d + 3), (C{{1, 7000}}));
    EXPECT_EQ(v.totalDia.at(d + 2), 8000);
    EXPECT_EQ(v.celdas.size(), 4u);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TProduccionTest, ExtrasAreNetOfIncludedVatAndTheIssuerChoosesRoomsBoardAndAccounts)
{
    const uint16_t d = Day(10, 3, 2026);
    Reserva(201, d, d + 1, [](int i, ED_RECORD& e) {
        if (i == 0) Slots(e, 2, {{1, 1, 5000, 0, 0}, {53, 2, 1500, 0, 0}});
    });
    Extra(201, d, kExtraIva10, 1100);       // VAT included at 10 %: 1000
    Extra(201, d, kExtraSinClase, 1100);    // VAT included, class 0: as stored
    Extra(201, d, kExtraRestaurante, 800);  // a restaurant account
    Extra(201, d, 99, 500);                 // no such account: nothing
    Extra(201, d, kExtraIva10, 0);          // annulled
    using C = std::map<int, int64_t>;
    struct Case {
        const char* name;
        int32_t emisor;
        uint8_t agrupado;
        C esperado;
    };
    const Case cases[] = {
        {"every issuer, per account", 0, 0,
         C{{1, 5000}, {2, 3000}, {20 + kExtraIva10, 1000}, {20 + kExtraSinClase, 1100}, {20 + kExtraRestaurante, 800}}},
        {"every issuer, into the accounting lines", 0, 1, C{{1, 5000}, {2, 3800}, {3, 2100}}},
        {"the hotel: no board, no restaurant accounts", 1, 0,
         C{{1, 5000}, {20 + kExtraIva10, 1000}, {20 + kExtraSinClase, 1100}}},
        {"the restaurant: no rooms, only restaurant accounts", 2, 0, C{{2, 3000}, {20 + kExtraRestaurante, 800}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProdVista v = ProdCalcula(d, d, [&c](TProduccionList& l) {
            l.Emisor = c.emisor;
            l.Agrupado = c.agrupado;
        });
        EXPECT_EQ(v.celdas.at(d), c.esperado);
    }
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TProduccionTest, AnExtraAccountWithoutAccountingLineIsToldOncePerChargeWhenGrouped)
{
    const uint16_t d = Day(10, 3, 2026);
    Extra(0, d, kExtraSinLinea, 300);
    Extra(0, d + 1, kExtraSinLinea, 400);
    const ProdVista v = ProdCalcula(d, d + 1, [](TProduccionList& l) { l.Agrupado = 1; });
    EXPECT_TRUE(v.celdas.empty());
    const std::string texto =
        "Cuenta de extra " + std::to_string(kExtraSinLinea) + " Propinas\r\nno tiene cuenta contable asociada";
    EXPECT_THAT(Messages(), ElementsAre(texto, texto));
    ClearMessages();
    EXPECT_EQ(ProdCalcula(d, d + 1).celdas.at(d).at(20 + kExtraSinLinea), 300);  // per account it is booked
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TProduccionTest, PriceModesAndVatInclusiveDaysFollowTheirSteps)
{
    const uint16_t d = Day(10, 3, 2026);
    // One night: a room of 1100 and two dinners of 550; coupon agencies have a coupon price of 3.
    struct Case {
        const char* name;
        uint8_t modo;
        uint8_t iva;        // the agency's prices include VAT
        int16_t descuento;  // the booking's discount percentage
        int64_t linea1, linea2;
    };
    const Case cases[] = {
        {"mode 1: rooms times the coupon price, net of VAT", 1, 0, 0, 3000, 1100},
        {"mode 3: rooms times the coupon price", 3, 0, 0, 3300, 1100},
        {"mode 5: rooms net of VAT", 5, 0, 0, 1000, 1100},
        {"VAT-inclusive days: rooms and services net", 0, 1, 0, 1000, 1000},
        {"the booking's discount after everything", 0, 0, 10, 990, 990},
        {"plain prices", 0, 0, 0, 1100, 1100},
    };
    int16_t agencia = 30;
    int32_t loc = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddAgencia(agencia, "Agencia " + std::to_string(agencia), "", c.modo);
        Precios(agencia, c.iva, c.modo != 0 ? 'T' : 'P', {{81, 1, 3}});
        Reserva(
            loc, d, d + 1,
            [](int i, ED_RECORD& e) {
                if (i == 0) Slots(e, 2, {{1, 1, 1100, 0, 0}, {53, 2, 550, 0, 0}});
            },
            [&](EG_RECORD& h) {
                h.Agencia = agencia;
                h.Descuento = c.descuento;
            });
        const ProdVista v = ProdCalcula(d, d, [](TProduccionList& l) { l.Emisor = 0; });
        // Only this booking: earlier cases' bookings are deleted below.
        EXPECT_EQ(v.celdas.at(d), (std::map<int, int64_t>{{1, c.linea1}, {2, c.linea2}}));
        BorrarReserva(loc);
        ++agencia;
        ++loc;
    }
}

TEST_F(TProduccionTest, DiscountKindsGroupsAndFreePlacesGiveTheTwoDeductions)
{
    const uint16_t d = Day(10, 3, 2026);
    struct Case {
        const char* name;
        char tarifa;
        std::vector<ConceptSlot> slots;
        int16_t personas, libres;
        int64_t linea1, linea2;
    };
    const Case cases[] = {
        // 10000 - round(2500 / 2 beds); dinners 2 x 1000 + 1000 x 75 %.
        {"private: a child's share of the room per bed",
         'P',
         {{1, 1, 10000, 0, 0}, {56, 1, 25, 0, 0}, {53, 3, 1000, 0, 0}},
         3,
         0,
         8750,
         2750},
        // Per person: two doubles' places 2, the third person on the type: 2 x 10000 + 10000 x 75 %.
        {"group: the units at the reduced rate",
         'G',
         {{1, 1, 10000, 0, 0}, {56, 1, 25, 0, 0}, {53, 3, 1000, 0, 0}},
         3,
         0,
         27500,
         2750},
        {"a room type without beds: no per-bed deduction", 'P', {{3, 1, 10000, 0, 0}, {56, 1, 25, 0, 0}}, 3, 0, 10000, 0},
        // Four persons in two doubles, one free: three places and three dinners are charged.
        {"group with a free place", 'G', {{1, 2, 10000, 0, 0}, {53, 4, 1000, 0, 0}}, 4, 1, 30000, 3000},
    };
    int32_t loc = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reserva(
            loc, d, d + 1,
            [&c](int i, ED_RECORD& e) {
                if (i != 0) return;
                e.Personas = c.personas;
                e.PlazasLibres = c.libres;
                int n = 0;
                for (const ConceptSlot& s : c.slots) e.Conceptos[n++] = s;
            },
            [&c](EG_RECORD& h) { h.TipoTarifa = c.tarifa; });
        const ProdVista v = ProdCalcula(d, d);
        std::map<int, int64_t> esperado{{1, c.linea1}};
        if (c.linea2 != 0) esperado[2] = c.linea2;
        EXPECT_EQ(v.celdas.at(d), esperado);
        BorrarReserva(loc);
        ++loc;
    }
}

TEST_F(TProduccionTest, PackageOffersSpreadOrScaleTheStay)
{
    AddOferta(7, 7, 6);
    AddOferta(8, 0, 3);
    struct Case {
        const char* name;
        uint16_t llegada;
        int32_t oferta;
        int32_t precio;
        std::vector<int64_t> noches;  // line 1 from the arrival to the departure
    };
    const uint16_t despues = Day(1, 3, 2026), antes = Day(1, 8, 2004);
    const Case cases[] = {
        // 6 x 1000 over 7 nights: 857 each, the remainder unit to the first night.
        {"after the cut-over, remainder 1", despues, 7, 1000, {858, 857, 857, 857, 857, 857, 857, 0}},
        // 6 x 1003 = 6018 over 7: 860 each, two units taken back from the first nights.
        {"after the cut-over, remainder -2", despues, 7, 1003, {859, 859, 860, 860, 860, 860, 860, 0}},
        {"on or before the cut-over: every day times 6 / 7", antes, 7, 1000, {857, 857, 857, 857, 857, 857, 857, 0}},
        {"N = 0: each day's own amounts", despues, 8, 1000, {1000, 1000, 1000, 0, 0, 0, 0, 0}},
        {"an offer that is not in the table: nothing scaled", antes, 9, 1000, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 0}},
    };
    int32_t loc = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto salida = static_cast<uint16_t>(c.llegada + 7);
        Reserva(
            loc, c.llegada, salida,
            [&c](int i, ED_RECORD& e) {
                if (i < 7) Slots(e, 2, {{1, 1, c.precio, 0, 0}});
            },
            [&c](EG_RECORD& h) { h.Oferta = c.oferta; });
        ProdVista v = ProdCalcula(c.llegada, salida);
        std::vector<int64_t> linea1;
        int64_t suma = 0;
        for (uint32_t dd = c.llegada; dd <= salida; ++dd) {
            const auto& dia = v.celdas[static_cast<uint16_t>(dd)];
            linea1.push_back(dia.count(1) ? dia.at(1) : 0);
            suma += linea1.back();
        }
        EXPECT_EQ(linea1, c.noches);
        if (c.oferta == 7 && c.llegada == despues) { EXPECT_EQ(suma, 6 * c.precio); }  // the stay's total unchanged
        // A period that starts inside the stay takes the same days.
        const ProdVista medio = ProdCalcula(static_cast<uint16_t>(c.llegada + 3), salida);
        for (int i = 3; i <= 7; ++i) {
            const auto dia = static_cast<uint16_t>(c.llegada + i);
            const int64_t x = medio.celdas.count(dia) && medio.celdas.at(dia).count(1) ? medio.celdas.at(dia).at(1) : 0;
            EXPECT_EQ(x, c.noches[static_cast<size_t>(i)]) << i;
        }
        BorrarReserva(loc);
        ++loc;
    }
}

TEST_F(TProduccionTest, AccountsOfOneUsaliCodeEndInTheLowerCell)
{
    const uint16_t d = Day(10, 3, 2026);
    SetUsali(true);
    Extra(0, d, kExtraIva10, 1100);
    Extra(0, d, kExtraSinClase, 500);  // same code as kExtraIva10
    const ProdVista v = ProdCalcula(d, d);
    EXPECT_EQ(v.celdas.at(d), (std::map<int, int64_t>{{20 + kExtraIva10, 1500}}));
    EXPECT_EQ(v.totalDia.at(d), 1500);
}

TEST_F(TProduccionTest, SilentCheckComputeOnlyEmptyPeriodsAndCancel)
{
    const uint16_t d = Day(10, 3, 2026);
    Reserva(601, d, d + 3, [](int i, ED_RECORD& e) {
        if (i < 3) Slots(e, 2, {{1, 1, 4000, 0, 0}});
    });
    Extra(601, d + 1, kExtraSinClase, 250);

    // The closing check: daily kind, output off, result and completion semaphore.
    {
        uint32_t sem = 0;
        CreateEventSem(sem);
        int64_t resultado = -1;
        TPageRecorder recorder;
        TProduccionList l;
        l.DesdeFecha = d;
        l.HastaFecha = d + 3;
        l.Resultado = &resultado;
        l.SetNoOutput(true);
        l.SetCompletionSem(sem);
        l.PrintList().SetOutputMaker(recorder.Maker());
        std::thread worker([&] { l.Run(); });
        EXPECT_EQ(WaitEventSem(sem, 30000), 0);
        EXPECT_EQ(resultado, 3 * 4000 + 250);
        worker.join();
        EXPECT_TRUE(l.Completed());
        EXPECT_EQ(l.Total, 12250);
        EXPECT_FALSE(recorder.Begun());
        CloseEventSem(sem);
    }
    // Compute-only: nothing printed, Total 0, the handler reads the period.
    {
        TPageRecorder recorder;
        TProduccionList l;
        int64_t resultado = -1;
        l.DesdeFecha = d;
        l.HastaFecha = d + 3;
        l.Tipo = kProduccionSoloCalculo;
        l.Resultado = &resultado;
        std::vector<int64_t> dias;
        l.OnProduccion = [&dias](TProduccionList& p) {
            for (uint32_t x = p.DesdeFecha - 1; x <= p.HastaFecha + 1u; ++x) dias.push_back(p.TotalDia(static_cast<uint16_t>(x)));
        };
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        EXPECT_THAT(dias, ElementsAre(0, 4000, 4250, 4000, 0, 0));  // outside the period: 0
        EXPECT_EQ(l.TotalDia(d), 0);                                // the table is gone
        EXPECT_EQ(resultado, 0);
        EXPECT_FALSE(recorder.Begun());
    }
    // Reversed and empty periods, and a first room day after the last day: nothing but "No hay datos".
    struct Vacio {
        const char* name;
        uint16_t desde, hasta;
    };
    for (const Vacio& c : {Vacio{"reversed", static_cast<uint16_t>(d + 3), d}, Vacio{"no last day", d, 0},
                           Vacio{"first room day after the last day", 0, static_cast<uint16_t>(d - 1)}}) {
        SCOPED_TRACE(c.name);
        TPageRecorder recorder;
        TProduccionList l;
        int64_t resultado = -1;
        bool llamado = false;
        l.DesdeFecha = c.desde;
        l.HastaFecha = c.hasta;
        l.Resultado = &resultado;
        l.OnProduccion = [&llamado](TProduccionList&) { llamado = true; };
        l.PrintList().SetOutputMaker(recorder.Maker());
        ClearMessages();
        l.Run();
        EXPECT_TRUE(l.Completed());
        EXPECT_FALSE(llamado);
        EXPECT_EQ(resultado, 0);
        EXPECT_FALSE(recorder.Begun());
        EXPECT_THAT(Messages(), ElementsAre("No hay datos"));
        ClearMessages();
    }
    // From the first room day on file.
    EXPECT_EQ(ProdCalcula(0, d + 3).totalDia.at(d), 4000);
    // "Cancelar" while it walks: no layout, no handler, not completed, the semaphore posted.
    {
        uint32_t sem = 0;
        CreateEventSem(sem);
        TPageRecorder recorder;
        TProduccionList l;
        int64_t resultado = -1;
        bool llamado = false;
        l.DesdeFecha = d;
        l.HastaFecha = d + 3;
        l.Resultado = &resultado;
        l.OnProduccion = [&llamado](TProduccionList&) { llamado = true; };
        TProdCancelProgress progress(l, 1);
        l.SetProgressBar(&progress);
        l.SetCompletionSem(sem);
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        EXPECT_EQ(WaitEventSem(sem, 0), 0);
        EXPECT_FALSE(l.Completed());
        EXPECT_EQ(resultado, -1);
        EXPECT_FALSE(llamado);
        EXPECT_FALSE(recorder.Begun());
        CloseEventSem(sem);
    }
    EXPECT_THAT(Messages(), IsEmpty());
}

// A day whose production passes 32 bits (it used to be refused) is printed and handed back whole.
TEST_F(TProduccionTest, AFigureBeyondThirtyTwoBitsIsPrintedAndHandedBackWhole)
{
    const uint16_t d = Day(10, 3, 2026);
    Extra(0, d, kExtraSinClase, 2000000000);
    Extra(0, d, kExtraRestaurante, 2000000000);  // the day's total passes 2^31 cents
    struct Case {
        const char* name;
        int32_t tipo;
    };
    for (const Case& c : {Case{"the daily layout", 0}, Case{"the handler's day total", kProduccionSoloCalculo}}) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        TPageRecorder recorder;
        TProduccionList l;
        int64_t resultado = -1;
        int64_t dia = -1;
        l.DesdeFecha = d;
        l.HastaFecha = d;
        l.Tipo = c.tipo;
        l.Resultado = &resultado;
        l.OnProduccion = [&dia, d](TProduccionList& p) { dia = p.TotalDia(d); };
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        EXPECT_TRUE(l.Completed());
        EXPECT_EQ(dia, 4000000000);
        EXPECT_THAT(Messages(), IsEmpty());
        if (c.tipo == kProduccionSoloCalculo) continue;
        EXPECT_EQ(resultado, 4000000000);
        int filas = 0, totales = 0;
        for (const auto& page : recorder.Pages())
            for (const std::string& line : page) {
                filas += line.find("20.000.000,00") != std::string::npos ? 1 : 0;
                totales += line.find("40.000.000,00") != std::string::npos ? 1 : 0;
            }
        EXPECT_EQ(filas, 2);    // each account's row
        EXPECT_EQ(totales, 1);  // the day's totals line
    }
}
