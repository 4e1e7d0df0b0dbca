/*
 * Checks how a client's stays become history totals and a suggested tariff. Bookings and tariffs
 * are stored first; then the history box, or the bare history object, is given a client number and
 * works out its figures from them. The business date is fixed, so the windows counted back from it
 * have known edges. The month arithmetic behind such windows is tested on its own, without a
 * database.
 */
#include "frontoffice/masterdata/historiacliente.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/masterdata/historiaclientebox.h"
#include "frontoffice/testkit/builders.h"
#include "historiatest.h"
#include "masterdatatest.h"

namespace {

// Without this number in the Gendat list, the suggested tariff is expected to be 0, whatever the
// client's stays.
constexpr int kOptTarifaHistoria = 118;

class THistoriaClienteTest : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        // One year back from here is 14-12-2025; the stays in the tests are placed on both sides
        // of that day.
        SetBusinessDate(Day(14, 12, 2026));
    }
    // Stores a tariff that asks for `noches` room-nights within `meses` months. The table's record
    // is reset first, so nothing from the previous tariff stays in it. A failed assertion leaves
    // only this helper; the calling test goes on.
    static void Tarifa(int32_t numero, int32_t noches, int32_t meses)
    {
        TSyncTable& t = SyncCatalog().Table("TARIFA");
        t.Rec<TtRecord>() = TtRecord{};
        t.Rec<TtRecord>().Estado = ' ';
        t.Rec<TtRecord>().Numero = numero;
        t.Rec<TtRecord>().UmbralNoches = noches;
        t.Rec<TtRecord>().PeriodoMeses = meses;
        // Zero means success here, while the test kit's Add for a record, used in AddStay, reports
        // success with a value other than zero.
        ASSERT_EQ(t.Add(), 0);
    }
};

}  // namespace

TEST(MesesAtrasTest, GivesTheSameDayOrTheLastDayOfAShorterMonth)
{
    struct Case {
        uint16_t fecha;
        int32_t meses;
        uint16_t esperada;
    };
    // A day that the target month lacks falls back to that month's last day, so leap years decide
    // between 28 and 29 February. 25 months cross two years and one month more: 14-12-2026 gives
    // 14-11-2024. Date 0 stays 0 and does not wrap around in the unsigned type.
    const Case cases[] = {
        {Day(31, 3, 2027), 12, Day(31, 3, 2026)},
        {Day(29, 2, 2028), 12, Day(28, 2, 2027)},
        {Day(31, 3, 2026), 1, Day(28, 2, 2026)},
        {Day(31, 3, 2028), 1, Day(29, 2, 2028)},
        {Day(15, 1, 2026), 1, Day(15, 12, 2025)},
        {Day(14, 12, 2026), 25, Day(14, 11, 2024)},
        {0, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fecha << " " << c.meses);
        EXPECT_EQ(MesesAtras(c.fecha, c.meses), c.esperada);
    }
}

TEST_F(THistoriaClienteTest, CountsTheStaysFromOneYearBackOnFutureOnesIncluded)
{
    AddStay(1, 7, Day(10, 12, 2025), Day(20, 12, 2025), 1);   // arrived before 14-12-2025: left out
    AddStay(2, 7, Day(1, 3, 2026), Day(4, 3, 2026), 1);       // 3 nights, 1 room, 2 persons
    AddStay(3, 7, Day(20, 1, 2027), Day(22, 1, 2027), 2, 3);  // a future booking: 2 nights, 2 rooms, 3 persons
    AddStay(4, 8, Day(1, 6, 2026), Day(2, 6, 2026), 1, 1);
    AddStay(5, 9, Day(1, 6, 2026), Day(2, 6, 2026), 1, 1);

    auto& box = Place<THistoriaClienteBox>();
    box.SetCliente(7);
    EXPECT_EQ(box.Historia.Desde, Day(14, 12, 2025));
    // The arrival date decides: stay 1 has nights after 14-12-2025 but arrived on the 10th, so
    // none of it counts.
    EXPECT_EQ(box.Historia.Items.size(), 2u);
    EXPECT_EQ(box.UltimaEstancia->Date(), Day(20, 1, 2027));
    EXPECT_EQ(box.Estancias->GetELongInt(), 2);
    EXPECT_EQ(box.Noches->GetELongInt(), 5);
    // Room-nights: 3 nights of 1 room and 2 nights of 2 rooms. Neither the breakfast line nor the
    // departure day's record may add to them.
    EXPECT_EQ(box.Habitaciones->GetELongInt(), 3 + 4);
    // Persons are per night for the whole booking, not per room: stay 3 adds 2 nights of 3
    // persons, although it has 2 rooms.
    EXPECT_EQ(box.Pernoctaciones->GetELongInt(), 3 * 2 + 2 * 3);

    // Another client: only his figures.
    box.SetCliente(8);
    EXPECT_EQ(box.Historia.Items.size(), 1u);
    EXPECT_EQ(box.UltimaEstancia->Date(), Day(1, 6, 2026));
    EXPECT_EQ(box.Estancias->GetELongInt(), 1);
    EXPECT_EQ(box.Noches->GetELongInt(), 1);
    EXPECT_EQ(box.Habitaciones->GetELongInt(), 1);
    EXPECT_EQ(box.Pernoctaciones->GetELongInt(), 1);

    // A client without stays: zeros and an empty date.
    box.SetCliente(55);
    EXPECT_EQ(box.UltimaEstancia->Date(), 0);
    EXPECT_EQ(box.Estancias->GetELongInt(), 0);
    EXPECT_EQ(box.Habitaciones->GetELongInt(), 0);
    EXPECT_EQ(box.Pernoctaciones->GetELongInt(), 0);
}

TEST_F(THistoriaClienteTest, SuggestsTheMostDemandingTariffTheClientMeets)
{
    Tarifa(1, 10, 12);  // A: 0.83 a month
    Tarifa(2, 3, 1);    // B: 3 a month, tried first
    Tarifa(3, 0, 1);    // no demand: never suggested
    // Client 1: 3 room-nights last month, 9 in the year; client 2: 2 and 12; client 3: 2 and 4.
    AddStay(1, 1, Day(20, 11, 2026), Day(23, 11, 2026), 1);
    AddStay(2, 1, Day(1, 3, 2026), Day(7, 3, 2026), 1);
    AddStay(3, 2, Day(20, 11, 2026), Day(22, 11, 2026), 1);
    AddStay(4, 2, Day(1, 3, 2026), Day(11, 3, 2026), 1);
    AddStay(5, 3, Day(20, 11, 2026), Day(22, 11, 2026), 1);
    AddStay(6, 3, Day(1, 3, 2026), Day(3, 3, 2026), 1);
    struct Case {
        bool dinamica;
        int32_t cliente;
        int32_t tarifa;
    };
    // Client 1 has 3 room-nights in the month and meets tariff 2. Client 2 has 2, too few for it,
    // but 12 in the year meet the 10 of tariff 1. Client 3, with 2 and 4, meets neither. With the
    // option off the answer is 0.
    const Case cases[] = {{true, 1, 2}, {true, 2, 1}, {true, 3, 0}, {false, 1, 0}, {false, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dinamica << " " << c.cliente);
        SetGendat(c.dinamica ? std::vector<int>{kOptTarifaHistoria} : std::vector<int>{});
        auto& box = Place<THistoriaClienteBox>();
        box.SetCliente(c.cliente);
        EXPECT_EQ(box.GetTarifa(), c.tarifa);
    }
    // Used without a box, the history needs its start date set by hand before the client.
    THistoriaCliente h;
    h.Desde = Day(14, 12, 2025);
    h.SetCliente(2);
    // One month back starts at 14-11-2026 and takes in the November stay alone; twelve months add
    // the 10 nights of March.
    EXPECT_EQ(h.GetNochesPeriodo(1), 2);
    EXPECT_EQ(h.GetNochesPeriodo(12), 12);
}
