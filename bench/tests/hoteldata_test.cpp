// The small hotel of the benchmarks, read back through the booking model: its days, its rooms in
// the occupancy and the day totals agree with the bookings, and the model saves a generated booking.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "bench/hoteldata.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

using hoteldata::HotelSummary;
using ::testing::Contains;

constexpr uint32_t kSeed = 81;

class HotelDataTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        SetToday(hoy_);
        SetTime(10, 0);
        ASSERT_TRUE(hoteldata::GenerateHotel(hoteldata::SmallHotel(), kSeed, hoy_, hotel_)) << hotel_.error;
    }

    // The booking of the room on a night in HABOCU; 0 when free or without a record.
    static int32_t Ocupada(int32_t room, uint16_t noche)
    {
        for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
            if (hc.Habitacion == room && hc.Anyo == FirstDayOfYear(noche)) return hc.Localizador[noche - hc.Anyo];
        return 0;
    }
    // The day totals recomputed from every stored day, compared with FECHA: per date the persons
    // of the nights with rooms and each concept's quantity.
    static void ExpectTotalsAgreeWithDays()
    {
        std::map<uint16_t, std::map<int, int>> expected;  // date -> concept (0: persons) -> count
        for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE")) {
            bool rooms = false;
            for (const ConceptSlot& c : d.Conceptos) {
                if (c.Codigo == 0) continue;
                expected[uint16_t{d.Fecha}][c.Codigo] += c.Cantidad;
                rooms = rooms || (c.Codigo >= 1 && c.Codigo <= 19 && c.Cantidad != 0);
            }
            if (rooms) expected[uint16_t{d.Fecha}][0] += d.Personas;
        }
        std::map<uint16_t, std::map<int, int>> stored;
        for (const FE_RECORD& fe : StoredInKeyOrder<FE_RECORD>("FEFE")) {
            auto& s = stored[uint16_t{fe.Fecha}];
            if (fe.Personas != 0) s[0] = fe.Personas;
            for (const FeConcepto& c : fe.Conceptos)
                if (c.Codigo != 0 && c.Cantidad != 0) s[c.Codigo] = c.Cantidad;
        }
        for (auto& [fecha, counts] : expected) std::erase_if(counts, [](const auto& kv) { return kv.second == 0; });
        std::erase_if(expected, [](const auto& kv) { return kv.second.empty(); });
        std::erase_if(stored, [](const auto& kv) { return kv.second.empty(); });
        EXPECT_EQ(stored, expected);
    }

    const uint16_t hoy_ = Day(14, 12, 2026);
    HotelSummary hotel_;
};

TEST_F(HotelDataTest, EveryBookingHasItsDaysItsRoomsInTheOccupancyAndTheDayTotalsAgree)
{
    const hoteldata::HotelSize size = hoteldata::SmallHotel();
    EXPECT_EQ(hotel_.redodids, size.redodidsPorAnyo * (size.anyosPasados + size.anyosFuturos));
    EXPECT_EQ(static_cast<int>(hotel_.muestra.size()), size.muestra);
    EXPECT_LT(hotel_.sinHabitacion, hotel_.redodids / 10) << "a hotel this full turns most guests away";
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), hotel_.redodids + size.muestra);
    EXPECT_EQ(static_cast<int>(hotel_.habitaciones.size()), size.habitaciones);

    // Every header has one day per date of its stay; every night of an assigned booking holds its
    // principal room in the occupancy, and every occupied night belongs to a booking staying then.
    std::map<int32_t, EG_RECORD> headers;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE")) headers[int32_t{eg.Localizador}] = eg;
    std::map<int32_t, std::vector<ED_RECORD>> days;
    for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE")) days[int32_t{d.Localizador}].push_back(d);
    ASSERT_EQ(days.size(), headers.size());
    std::map<std::pair<int32_t, uint16_t>, int32_t> occupied;  // (room, night) -> booking
    for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
        for (int i = 0; i < 366; ++i)
            if (hc.Localizador[i] != 0)
                occupied[{int32_t{hc.Habitacion}, static_cast<uint16_t>(hc.Anyo + i)}] = hc.Localizador[i];
    for (const auto& [loc, eg] : headers) {
        const std::vector<ED_RECORD>& d = days[loc];
        ASSERT_EQ(static_cast<int>(d.size()), eg.Salida - eg.Llegada + 1) << "localizador " << loc;
        for (size_t i = 0; i + 1 < d.size(); ++i) {
            if (d[i].Habitacion == 0) continue;
            const auto it = occupied.find({int32_t{d[i].Habitacion}, static_cast<uint16_t>(d[i].Fecha)});
            ASSERT_NE(it, occupied.end()) << "localizador " << loc;
            EXPECT_EQ(it->second, loc);
        }
    }
    for (const auto& [roomNight, loc] : occupied) {
        const EG_RECORD& eg = headers.at(loc);
        EXPECT_TRUE(roomNight.second >= eg.Llegada && roomNight.second < eg.Salida) << "localizador " << loc;
    }
    ExpectTotalsAgreeWithDays();

    // From the business date on, the planning days hold each room's booking as the occupancy does.
    std::map<std::pair<int32_t, uint16_t>, int32_t> planned;
    for (const HP_RECORD& hp : StoredInKeyOrder<HP_RECORD>("HPFECHA"))
        for (const HpSlot& slot : hp.Slots)
            if (slot.Localizador != 0) planned[{int32_t{slot.Habitacion}, uint16_t{hp.Fecha}}] = slot.Localizador;
    std::map<std::pair<int32_t, uint16_t>, int32_t> occupiedFromToday;
    for (const auto& [roomNight, loc] : occupied)
        if (roomNight.second >= hoy_) occupiedFromToday[roomNight] = loc;
    EXPECT_FALSE(planned.empty());
    EXPECT_EQ(planned, occupiedFromToday);

    // Tonight's rack names the booking that holds each room tonight.
    int enRack = 0;
    for (int32_t room : hotel_.habitaciones) {
        TSyncTable t;
        SyncCatalog().Table("HABRACK").Clone(t);
        ASSERT_TRUE(t.Find(room)) << room;
        const auto tonight = occupied.find({room, hoy_});
        EXPECT_EQ(+t.Rec<HR_RECORD>().HR_LOCALIZADOR, tonight == occupied.end() ? 0 : tonight->second) << room;
        enRack += t.Rec<HR_RECORD>().HR_LOCALIZADOR != 0;
        t.FreeRecord();
    }
    EXPECT_GT(enRack, 0);
}

TEST_F(HotelDataTest, TheBookingModelLoadsTheSampleAndSavesAGeneratedBookingWithADayChanged)
{
    // The sample's first booking: ten nights, two rooms, both held in the occupancy every night.
    TRedodid muestra;
    ASSERT_EQ(muestra.LoadByLocalizador(hotel_.muestra.front()), 0);
    const EG_RECORD h = muestra.GetEgRecord();
    const int32_t loc0 = h.Localizador;
    ASSERT_EQ(muestra.DayCount(), 11);
    EXPECT_EQ(HabitacionesDia(muestra.GetEdRecord(h.Llegada)), 2);
    std::vector<int32_t> rooms;
    for (int32_t room : hotel_.habitaciones)
        if (Ocupada(room, h.Llegada) == loc0) rooms.push_back(room);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_THAT(rooms, Contains(+muestra.GetEdRecord(h.Llegada).Habitacion));
    for (uint32_t n = h.Llegada; n < h.Salida; ++n)
        for (int32_t room : rooms) EXPECT_EQ(Ocupada(room, static_cast<uint16_t>(n)), loc0) << room;

    // A generated future booking of several nights with a room: loaded, one night's persons
    // changed, saved; the day totals still agree with the days.
    int32_t loc = 0;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
        if (eg.Llegada > hoy_ + 30 && eg.Salida - eg.Llegada >= 3 && eg.TipoTarifa == 'P') {
            loc = eg.Localizador;
            break;
        }
    ASSERT_NE(loc, 0);
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    const uint16_t noche = static_cast<uint16_t>(r.GetEgRecord().Llegada + 1);
    ED_RECORD d = r.GetEdRecord(noche);
    d.Personas = static_cast<int16_t>(d.Personas + 1);
    ASSERT_TRUE(r.PutEdRecord(noche, d));
    ASSERT_TRUE(r.Save()) << r.LastResult();
    TRedodid again;
    ASSERT_EQ(again.LoadByLocalizador(loc), 0);
    EXPECT_EQ(+again.GetEdRecord(noche).Personas, +d.Personas);
    ExpectTotalsAgreeWithDays();
}

}  // namespace
