/*
 * Checks how the days of a booking (ED_RECORD) become its billing days (FB_RECORD), how those are
 * priced, and how they are stored and read back. Prices stores price lists, Stay loads a booking
 * with its days into a TRedodid, and BuildFbRecords turns these into billing days held by the
 * booking's TFbHandling. SaveFbRecords then writes them. A separate TFbHandling given a header or
 * a locator reads stored prices and days by itself, so whatever it should see must be stored
 * first.
 */
#include "frontoffice/redodidtion/fbhandling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

struct Precio {
    uint8_t concepto, temporada;
    int32_t precio;
};

class TFbHandlingTest : public RedodidTest {
protected:
    // Arrival day shared by the tests; it lies inside the default period of Prices, so a list
    // stored without dates covers the stays.
    const uint16_t a = Day(20, 12, 2026);

    void SetUp() override
    {
        RedodidTest::SetUp();
        // Room type 2 sleeps three, one more than type 1. The group and free-place tests need the
        // two capacities to differ.
        HT_RECORD triple{};
        triple.Numero = 2;
        triple.Capacidad = 3;
        StoreTableRecord("HATIPO", triple);
    }

    template <typename R> void AddVia(const char* index, R rec)
    {
        // rec is a by-value copy, so setting its state here leaves the caller's record as it was.
        rec.Estado = ' ';
        TDbIndex ix;
        DbCatalog().Index(index).Clone(ix);
        ix.Rec<R>() = rec;
        EXPECT_TRUE(ix.Add()) << index;
        ix.Done();
    }
    // A price period of an agency ('A') or rate ('T') covering desde..hasta with its detail.
    void Prices(char tipo, int16_t numero, char segmento, const std::vector<Precio>& precios, uint8_t iva = 0,
                int16_t vinculada = 0, uint16_t desde = Day(1, 1, 2026), uint16_t hasta = Day(31, 12, 2027))
    {
        // The period record and its detail are tied by Tipo, Numero and Hasta, so both get the
        // same values. The segment is kept in the detail alone.
        PrRecord pr{};
        pr.Tipo = tipo;
        pr.Numero = numero;
        pr.Desde = desde;
        pr.Hasta = hasta;
        pr.IvaIncluido = iva;
        pr.AgenciaVinculada = vinculada;
        AddVia("PRAGFE", pr);
        PdRecord pd{};
        pd.Tipo = tipo;
        pd.Numero = numero;
        pd.Hasta = hasta;
        pd.Segmento = segmento;
        // Entradas starts at zero and counts the entries as they are copied. The list must fit the
        // Precios array; the longest one used here has 40.
        for (const Precio& p : precios) pd.Precios[pd.Entradas++] = PdEntrada{p.concepto, p.temporada, p.precio};
        AddVia("PDAGFE", pd);
    }
    // A stored booking of the agency from arrival a for `nights` nights whose days come from `day`.
    template <typename F>
    void Stay(TRedodid& r, int nights, F day, char tarifa = 'P', int16_t agencia = kAgencia, int32_t loc = 0)
    {
        // With loc 0 the header is just loaded, not stored, which is enough for tests that build
        // billing days without saving them. A test that saves passes a locator of its own.
        EG_RECORD h = Booking(loc, a, static_cast<uint16_t>(a + nights));
        h.Agencia = agencia;
        h.TipoTarifa = tarifa;
        if (loc != 0) { ASSERT_NE(Add(h), 0); }
        r.LoadEgRecord(h);
        // Runs to nights inclusive because the departure date has a day record too: two nights
        // give three days. A day that the callback leaves alone keeps no persons and no concepts.
        for (int i = 0; i <= nights; ++i) {
            ED_RECORD d{};
            d.Localizador = loc;
            d.Fecha = static_cast<uint16_t>(a + i);
            day(i, d);
            ASSERT_TRUE(r.PutEdRecord(0, d));
        }
    }
    // A stored booking of one room at 8000 a night whose billing records are built and stored.
    void StoredStay(TRedodid& r, int nights, int32_t loc)
    {
        // Passes the same slots for the departure day as for the nights, so a stay of n nights
        // ends up with n + 1 stored billing records.
        Stay(
            r, nights,
            [](int, ED_RECORD& d) {
                Slots(d, 2, {{1, 1, 8000, 0, 0}});
            },
            'P', kAgencia, loc);
        ASSERT_TRUE(r.BuildFbRecords(true));
        ASSERT_EQ(r.SaveFbRecords(), 0);
    }
    static void Slots(ED_RECORD& d, int16_t persons, std::initializer_list<ConceptSlot> slots)
    {
        // Fills from the first slot on; the rest stay zero because Stay hands over a zeroed day.
        d.Personas = persons;
        int n = 0;
        for (const ConceptSlot& s : slots) d.Conceptos[n++] = s;
    }
    // The slot of a concept in a billing record, zero-filled when absent.
    static ConceptSlot Slot(const FB_RECORD& r, uint8_t code)
    {
        for (const ConceptSlot& s : r.Conceptos)
            if (s.Codigo == code) return s;
        return ConceptSlot{};
    }
    static std::vector<int> Codes(const FB_RECORD& r)
    {
        // Keeps the order of the slots, so comparing the result with a vector also checks how the
        // record is sorted.
        std::vector<int> out;
        for (const ConceptSlot& s : r.Conceptos)
            if (s.Codigo != 0) out.push_back(s.Codigo);
        return out;
    }
};

}  // namespace

TEST_F(TFbHandlingTest, PricesComeFromTheFirstSourceThatHasThemAndBoardComesAsASet)
{
    Prices('A', kHotel, 'P', {{1, 1, 5000}, {51, 1, 500}, {52, 1, 1500}, {71, 1, 1}});
    // Concept 60 holds the discount, 10 percent: 10000 becomes 9000, the season-3 price 11000
    // becomes 9900 and concept 53 falls from 2000 to 1800. Concept 57, the commission, stays at
    // 15. The final argument sets the mark that GetDiaFlag returns.
    Prices('A', kAgencia, 'P', {{1, 1, 10000}, {1, 3, 11000}, {53, 1, 2000}, {60, 1, 10}, {57, 1, 15}}, 1);
    struct Case {
        const char* name;
        uint8_t season;
        int32_t room, breakfast, dinner, commission, free;
    };
    const Case cases[] = {
        {"season 1: the agency's price less its discount", 1, 9000, 0, 1800, 15, 1},
        {"high season: the agency's season-3 price wins", 3, 9900, 0, 1800, 15, 1},
        {"low season: season 1 serves every season", 2, 9000, 0, 1800, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EG_RECORD h = Booking(0, a, static_cast<uint16_t>(a + 2));
        h.Agencia = kAgencia;
        h.Temporada = c.season;
        TFbHandling fb;
        // The header must be complete before SetEgRecord, because that call reads the prices for
        // its agency and season.
        fb.SetEgRecord(h);
        const uint16_t d = static_cast<uint16_t>(a + 1);
        EXPECT_EQ(fb.GetPrecio(1, d), c.room);
        EXPECT_EQ(fb.GetPrecio(51, d), c.breakfast);  // the agency prices board: the hotel's breakfast is not taken
        EXPECT_EQ(fb.GetPrecio(53, d), c.dinner);
        EXPECT_EQ(fb.GetPrecio(57, d), c.commission);                 // no discount on the commission
        EXPECT_EQ(fb.GetComision(d), c.commission);                   // the day has no commission slot
        EXPECT_EQ(fb.GetNumGratis(d), c.free);                        // from the hotel: the agency has none
        EXPECT_EQ(fb.GetDiaFlag(d), 1);                               // the agency's mark beats the hotel's
        EXPECT_EQ(fb.GetPrecio(1, static_cast<uint16_t>(a + 3)), 0);  // outside the stay
    }
}

TEST_F(TFbHandlingTest, ALinkedAgencyPricesWhatTheAgencyLacksAndItsMarkWins)
{
    Prices('A', kHotel, 'P', {{1, 1, 5000}, {52, 1, 1500}});
    // The last argument links agency 9. Prices are sought in the agency's own list, then in the
    // linked one, then in the hotel's: concept 1 stays at 7000 although both others have it, and
    // concept 51 comes from agency 9.
    Prices('A', kAgencia, 'P', {{1, 1, 7000}}, 0, 9);
    Prices('A', 9, 'P', {{1, 1, 6000}, {51, 1, 800}}, 1);
    EG_RECORD h = Booking(0, a, static_cast<uint16_t>(a + 1));
    h.Agencia = kAgencia;
    TFbHandling fb;
    fb.SetEgRecord(h);
    EXPECT_EQ(fb.GetPrecio(1, a), 7000);
    EXPECT_EQ(fb.GetPrecio(51, a), 800);
    EXPECT_EQ(fb.GetPrecio(52, a), 0);  // the linked agency's board is the set
    EXPECT_EQ(fb.GetDiaFlag(a), 1);
}

TEST_F(TFbHandlingTest, GroupRoomsCountPersonsAndTheRestGoesToTheLargestType)
{
    // Two doubles and a triple for 8 persons: 4 + 3 persons, the 8th on the triple.
    TRedodid r;
    // Rate type 'G' makes a room slot's quantity count persons instead of rooms. Two doubles
    // become 4, the triple becomes 3, and the person left over raises it to 4, so the two
    // quantities add up to the 8 persons of the day.
    Stay(
        r, 1,
        [](int i, ED_RECORD& d) {
            if (i == 0) Slots(d, 8, {{1, 2, 6000, 0, 0}, {2, 1, 9000, 0, 0}});
        },
        'G');
    ASSERT_TRUE(r.BuildFbRecords(true));
    const FB_RECORD day = r.GetFbHandling().GetFbRecord(a);
    EXPECT_EQ(+Slot(day, 1).Cantidad, 4);
    EXPECT_EQ(+Slot(day, 2).Cantidad, 4);
    EXPECT_EQ(+day.Personas, 8);
    EXPECT_TRUE(Codes(r.GetFbHandling().GetFbRecord(static_cast<uint16_t>(a + 1))).empty());  // no rooms on the departure day
}

TEST_F(TFbHandlingTest, FreePlacesComeOffBoardAndOffTheSmallestOrLargestRoomType)
{
    // Concepts 71 and 72 together give 1 free place for 20 persons. 45 persons earn two, as the
    // remaining 5 do not reach another 20, so concept 53 goes from 45 to 43.
    Prices('A', kAgencia, 'P', {{71, 1, 1}, {72, 1, 20}, {73, 1, 0}});
    for (bool fromMax : {false, true}) {
        SCOPED_TRACE(fromMax ? "from the greatest capacity" : "from the smallest capacity");
        // Option 62 picks the room type that gives up the two places: off, type 1 goes from 20 to
        // 18; on, type 2 goes from 5 to 3.
        SetOption(62, fromMax);
        TRedodid r;
        Stay(r, 1, [](int i, ED_RECORD& d) {
            if (i == 0) Slots(d, 45, {{1, 20, 6000, 0, 0}, {2, 5, 9000, 0, 0}, {53, 45, 1400, 0, 0}});
        });
        ASSERT_TRUE(r.BuildFbRecords(true));
        const FB_RECORD day = r.GetFbHandling().GetFbRecord(a);
        EXPECT_EQ(+day.PlazasLibres, 2);
        EXPECT_EQ(+Slot(day, 53).Cantidad, 43);
        EXPECT_EQ(+Slot(day, 1).Cantidad, fromMax ? 20 : 18);
        EXPECT_EQ(+Slot(day, 2).Cantidad, fromMax ? 3 : 5);
        // The second build starts again from the booking's days, not from the reduced records, so
        // the full 45 returns.
        ASSERT_TRUE(r.BuildFbRecords(false));  // the listings: no free places
        EXPECT_EQ(+Slot(r.GetFbHandling().GetFbRecord(a), 53).Cantidad, 45);
    }
}

TEST_F(TFbHandlingTest, BoardMovesToTheNightBeforeAndBreakfastToTheDeparture)
{
    struct Case {
        const char* name;
        bool halfBoardPrice;
        int nights;
        std::vector<std::vector<ConceptSlot>> days;
        std::vector<std::vector<std::pair<uint8_t, int16_t>>> expected;  // (concept, quantity) per day
    };
    // A breakfast (51) belongs to the night before it. With board prices on file it merges with
    // that night's dinner (53) into 54, or with 52 and 53 into 55. Without them the meals keep
    // their own concepts, and the arrival day's breakfast, having no night before it, moves to the
    // departure: 1 + 2 = 3 there and 0 on arrival.
    const Case cases[] = {
        {"dinner and the next breakfast make half board on the first night",
         true,
         1,
         {{{1, 1, 0, 0, 0}, {53, 2, 0, 0, 0}}, {{51, 2, 0, 0, 0}}},
         {{{1, 1}, {54, 2}}, {}}},
        {"full board every night",
         true,
         2,
         {{{1, 1, 0, 0, 0}, {52, 2, 0, 0, 0}, {53, 2, 0, 0, 0}},
          {{1, 1, 0, 0, 0}, {51, 2, 0, 0, 0}, {52, 2, 0, 0, 0}, {53, 2, 0, 0, 0}},
          {{51, 2, 0, 0, 0}}},
         {{{1, 1}, {55, 2}}, {{1, 1}, {55, 2}}, {}}},
        {"without a board price the meals stay; the arrival's breakfast goes to the departure",
         false,
         2,
         {{{1, 1, 0, 0, 0}, {51, 2, 0, 0, 0}}, {{1, 1, 0, 0, 0}, {51, 2, 0, 0, 0}}, {{51, 1, 0, 0, 0}}},
         {{{1, 1}, {51, 0}}, {{1, 1}, {51, 2}}, {{51, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        Stay(r, c.nights, [&c](int i, ED_RECORD& d) {
            int n = 0;
            d.Personas = 2;
            for (const ConceptSlot& s : c.days[i]) d.Conceptos[n++] = s;
        });
        if (c.halfBoardPrice) {
            Prices('A', kAgencia, 'P', {{1, 1, 8000}, {51, 1, 500}, {52, 1, 1500}, {53, 1, 1400}, {54, 1, 3000}, {55, 1, 4500}});
            // The prices were stored after Stay loaded the booking, so a new handling is made to
            // be sure that they are read.
            r.CreateFbHandling();
        }
        ASSERT_TRUE(r.BuildFbRecords(true));
        for (int i = 0; i <= c.nights; ++i) {
            SCOPED_TRACE(i);
            const FB_RECORD day = r.GetFbHandling().GetFbRecord(static_cast<uint16_t>(a + i));
            for (auto [code, qty] : c.expected[i]) { EXPECT_EQ(+Slot(day, code).Cantidad, qty) << +code; }
            for (uint8_t meal : {51, 52, 53}) {
                if (c.halfBoardPrice && i < c.nights) { EXPECT_EQ(+Slot(day, meal).Cantidad, 0) << +meal; }
            }
        }
        // c is a reference into cases, so comparing addresses picks out the first case. The day's
        // slots carry no price, so 3000 can come from the agency's list alone.
        if (&c == &cases[0]) { EXPECT_EQ(+Slot(r.GetFbHandling().GetFbRecord(a), 54).Precio, 3000); }
        // A later booking's prices must not leak into the next case.
        EXPECT_TRUE(DbCatalog().File("PRECIOS").Zap());
        EXPECT_TRUE(DbCatalog().File("PRDETALL").Zap());
    }
}

TEST_F(TFbHandlingTest, AOneDateStayIsPricedAsPassThroughAndHasNoRooms)
{
    Prices('A', kAgencia, 'A', {{61, 1, 700}});
    Prices('A', kAgencia + 1, 'P', {{61, 1, 999}});
    TRedodid r;
    // Arrival and departure are the same date. Stay passes rate type 'P', yet the price comes from
    // segment 'A', as the 700 below shows.
    Stay(r, 0, [](int, ED_RECORD& d) { Slots(d, 2, {{1, 1, 0, 0, 0}, {61, 2, 0, 0, 0}, {51, 2, 0, 0, 0}}); });
    ASSERT_TRUE(r.BuildFbRecords(true));
    const FB_RECORD day = r.GetFbHandling().GetFbRecord(a);
    EXPECT_EQ(r.GetFbHandling().DayCount(), 1);
    // The day was given as 1, 61, 51: the room concept is dropped, since there is no night, and
    // the others come out in code order.
    EXPECT_EQ(Codes(day), (std::vector<int>{51, 61}));
    EXPECT_EQ(+Slot(day, 61).Precio, 700);
    EXPECT_EQ(+Slot(day, 51).Cantidad, 2);  // not moved
}

TEST_F(TFbHandlingTest, ANoShowBookingIsBilledNothingWhenTheOptionIsOn)
{
    SetOption(69, true);
    TRedodid r;
    Stay(r, 2, [](int, ED_RECORD& d) { Slots(d, 2, {{1, 1, 8000, 0, 0}}); });
    EG_RECORD h = r.GetEgRecord();
    SetNoShow(h, true);
    // GetEgRecord gave a copy, so the no-show mark has no effect on the build until the header is
    // put back.
    r.SetEgRecord(h);
    ASSERT_TRUE(r.BuildFbRecords(true));
    // The days do carry a room and two persons, departure included, so empty records here come
    // from the mark and not from missing input.
    for (int i = 0; i <= 2; ++i) {
        const FB_RECORD day = r.GetFbHandling().GetFbRecord(static_cast<uint16_t>(a + i));
        EXPECT_EQ(+day.Personas, 0);
        EXPECT_TRUE(Codes(day).empty());
    }
}

TEST_F(TFbHandlingTest, AWriteBackLeavesExactlyTheStayAndAShorterStayDropsTheRest)
{
    TRedodid r;
    StoredStay(r, 3, 501);
    std::vector<FB_RECORD> stored = Stored<FB_RECORD>("FBREFE");
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(+Slot(stored[0], 1).Precio, 8000);
    EXPECT_NE(+r.GetFbHandling().GetFbRecord(a).Sello, 0.0);  // the stored record came back

    // A new handling reads what was stored.
    r.CreateFbHandling();
    // The records held in memory went with the old handling, so this quantity has to come from the
    // store.
    EXPECT_EQ(+Slot(r.GetFbHandling().GetFbRecord(static_cast<uint16_t>(a + 2)), 1).Cantidad, 1);

    EG_RECORD h = r.GetEgRecord();
    // Leaves one night, hence two billing days. The write-back must delete the stored records of a
    // + 2 and a + 3 as well as write the two that remain.
    h.Salida = static_cast<uint16_t>(a + 1);
    r.SetEgRecord(h);
    ASSERT_TRUE(r.BuildFbRecords(true));
    ASSERT_EQ(r.SaveFbRecords(), 0);
    stored = Stored<FB_RECORD>("FBREFE");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(+stored[0].Fecha, a);
    EXPECT_EQ(+stored[1].Fecha, static_cast<uint16_t>(a + 1));
    EXPECT_EQ(+stored[1].Localizador, 501);
}

// A read of the stored billing days or of the prices that fails is not "none stored": the
// handling says so, with the engine's code; a missing record or the end of the walk is no failure.
TEST_F(TFbHandlingTest, AFailedReadOfTheBillingDaysOrPricesIsNotNoRecord)
{
    Prices('A', kAgencia, 'P', {{1, 1, 7000}});
    TRedodid r;
    StoredStay(r, 2, 501);
    const EG_RECORD h = r.GetEgRecord();
    {
        TFbHandling fb;
        fb.SetEgRecord(h);
        EXPECT_EQ(fb.ReadResult(), 0);
        EXPECT_EQ(+Slot(fb.GetFbRecord(a), 1).Precio, 8000);
        EXPECT_EQ(fb.GetPrecio(1, a), 7000);
    }
    {
        TFbHandling none;  // a locator without billing records
        EG_RECORD otra = h;
        otra.Localizador = 777;
        none.SetEgRecord(otra);
        EXPECT_EQ(none.ReadResult(), 0);
    }
    const char* const files[] = {"FBBASE", "PRECIOS"};
    for (const char* file : files) {
        // Fails the first read of the file and then the second, so an error while the walk is
        // under way is covered as well as one at its start.
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(std::string(file) + " " + std::to_string(n));
            // Set just before SetEgRecord, which does the reading, and lifted right after it, so
            // that the result is queried with reads working again.
            FailNthRead(n, file);
            TFbHandling fb;
            fb.SetEgRecord(h);
            FailNthRead(0);
            // A simulated read failure is reported with this code, despite its name.
            EXPECT_EQ(fb.ReadResult(), recordstore::kWriteFailed);
        }
    }
    // Read again undisturbed, all is there.
    r.CreateFbHandling();
    EXPECT_EQ(r.GetFbHandling().ReadResult(), 0);
    EXPECT_EQ(+Slot(r.GetFbHandling().GetFbRecord(static_cast<uint16_t>(a + 1)), 1).Cantidad, 1);
}

// Pins a write-back that ran in the starter's open group and vanished with its rollback.
TEST_F(TFbHandlingTest, TheWriteBackNeverJoinsAGroupTheStarterHoldsOpen)
{
    TRedodid r;
    Stay(
        r, 2,
        [](int, ED_RECORD& d) {
            Slots(d, 2, {{1, 1, 8000, 0, 0}});
        },
        'P', kAgencia, 503);
    ASSERT_TRUE(r.BuildFbRecords(true));
    {
        // Shortens the wait for the lock, which is certain to run out here. The destructor puts
        // the longer wait back even when an ASSERT leaves the block early.
        struct ShortWait {
            ShortWait() { SetDbBusyWait(200); }
            ~ShortWait() { SetDbBusyWait(5000); }
        } shortWait;
        recordstore::WriteGroup group(DbEngine());
        ASSERT_EQ(group.Status(), 0);
        ASSERT_NE(Add(Client(7)), 0);  // the group holds the write lock
        // The busy result is the proof: a write-back inside the open group would already own the
        // lock and succeed, and would then be lost with the rollback.
        EXPECT_EQ(r.SaveFbRecords(), recordstore::kBusy);
        ASSERT_EQ(group.Rollback(), 0);
    }
    EXPECT_TRUE(Stored<FB_RECORD>("FBREFE").empty());  // nothing half-written
    // The failed save left the built days in the handling, so the same call succeeds without a new
    // build once the lock is free.
    ASSERT_EQ(r.SaveFbRecords(), 0);
    EXPECT_EQ(Stored<FB_RECORD>("FBREFE").size(), 3u);
}

TEST_F(TFbHandlingTest, OneDayIsWrittenAloneAndOutsideTheStayNothingHappens)
{
    TRedodid r;
    StoredStay(r, 2, 502);
    TFbHandling fb;
    // The locator is enough: the handling finds the stay's dates and the stored days by itself,
    // with no header passed in.
    fb.SetLocalizador(502);  // as the form that edits one day starts
    EXPECT_EQ(fb.FirstDate(), a);
    EXPECT_EQ(fb.GetTemporadaDia(a), 1);  // no calendar: normal season
    FB_RECORD day = fb.GetFbRecord(static_cast<uint16_t>(a + 1));
    day.Conceptos[0].Precio = 7500;
    // Changes the day in memory; the store keeps 8000 until SaveFbDay.
    fb.PutFbRecord(static_cast<uint16_t>(a + 1), day);
    EXPECT_EQ(fb.LastChanged(), static_cast<uint16_t>(a + 1));
    fb.PutFbRecord(static_cast<uint16_t>(a + 5), day);  // outside: ignored
    // The ignored call must not move the last changed day either, so it still names a + 1.
    EXPECT_EQ(fb.LastChanged(), static_cast<uint16_t>(a + 1));
    EXPECT_EQ(+fb.GetFbRecord(static_cast<uint16_t>(a + 5)).Localizador, 0);
    ASSERT_EQ(fb.SaveFbDay(static_cast<uint16_t>(a + 1)), 0);
    const std::vector<FB_RECORD> stored = Stored<FB_RECORD>("FBREFE");
    ASSERT_EQ(stored.size(), 3u);
    // The neighbouring day keeps its price, which shows that SaveFbDay wrote the one date it was
    // given.
    EXPECT_EQ(+stored[0].Conceptos[0].Precio, 8000);
    EXPECT_EQ(+stored[1].Conceptos[0].Precio, 7500);
}

TEST_F(TFbHandlingTest, TheFilterDropsBoardOrRoomsAndTheSavedCopyBringsThemBack)
{
    TRedodid r;
    Stay(r, 1, [](int i, ED_RECORD& d) {
        if (i == 0) Slots(d, 2, {{51, 2, 500, 0, 0}, {1, 1, 8000, 0, 0}, {53, 2, 1400, 0, 0}, {81, 1, 100, 0, 0}});
    });
    ASSERT_TRUE(r.BuildFbRecords(true));
    TFbHandling& fb = r.GetFbHandling();
    fb.SetFilterMode(kFbSinPension);
    fb.FilterConcepts();
    EXPECT_EQ(Codes(fb.GetFbRecord(a)), (std::vector<int>{1, 81}));
    // Filtering removes slots from the working records. Without the restore the second filter
    // would start from 1 and 81 and leave just 81, while the test expects 51 and 53 back.
    fb.RestoreFbRecords();
    fb.SetFilterMode(kFbSinHabitaciones);
    fb.FilterConcepts();
    EXPECT_EQ(Codes(fb.GetFbRecord(a)), (std::vector<int>{51, 53, 81}));
}

TEST_F(TFbHandlingTest, MoreThanFifteenConceptsOrSeventyFivePricesAreRefused)
{
    {
        TRedodid r;
        Stay(
            r, 1,
            [](int i, ED_RECORD& d) {
                if (i == 0) {
                    d.Personas = 2;
                    // Concepts 61 to 75 take up the 15 slots of a billing record, so a single
                    // added concept is one too many.
                    for (int k = 0; k < 15; ++k) d.Conceptos[k] = ConceptSlot{static_cast<uint8_t>(61 + k), 1, 100, 0, 0};
                }
            },
            'P', kAgencia);
        Prices('A', kAgencia, 'P', {{81, 1, 50}});
        AT_RECORD at{};
        at.Numero = kAgencia;
        at.PrecioModo = 1;  // voucher mark: a 16th concept
        StoreTableRecord("AGTABLA", at);
        ClearMessages();
        // The build must return false and tell the user, not drop the sixteenth concept silently.
        EXPECT_FALSE(r.BuildFbRecords(true));
        EXPECT_THAT(Messages(), testing::Contains(testing::HasSubstr("más de 15 conceptos")));
    }
    {
        // 40 prices of the hotel and 40 others of the agency make 80 different ones.
        std::vector<Precio> hotel, agency;
        // No pair of concept and season occurs in both lists: the hotel's are season 1, the
        // agency's seasons 2 and 3. Nothing replaces anything else, so all 80 prices compete for
        // the 75 places.
        for (int c = 1; c <= 20; ++c) hotel.push_back({static_cast<uint8_t>(c), 1, 100});
        for (int c = 51; c <= 70; ++c) hotel.push_back({static_cast<uint8_t>(c), 1, 100});
        for (int c = 71; c <= 100; ++c) agency.push_back({static_cast<uint8_t>(c), 2, 200});
        for (int c = 1; c <= 10; ++c) agency.push_back({static_cast<uint8_t>(c), 3, 200});
        Prices('A', kHotel, 'P', hotel);
        // Uses another agency number because the first block has already stored a list for
        // kAgencia.
        Prices('A', kAgencia + 2, 'P', agency);
        EG_RECORD h = Booking(0, a, static_cast<uint16_t>(a + 1));
        h.Agencia = kAgencia + 2;
        ClearMessages();
        TFbHandling fb;
        fb.SetEgRecord(h);
        EXPECT_TRUE(fb.PreciosExcedidos());
        // The table stops at its limit and stays readable; PreciosExcedidos is how a caller learns
        // that prices were left out.
        EXPECT_EQ(+fb.GetPreciosDia(a).Entradas, 75);
        EXPECT_THAT(Messages(), testing::Contains(testing::HasSubstr("más de 75 precios")));
    }
}
