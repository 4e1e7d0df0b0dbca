/*
 * Checks how a booking is loaded from the record store by its locator and how its days follow a
 * change of dates. StoreBooking writes a header and one record per date, with the persons counting
 * up from the arrival, so that a test can tell which stored day ended up on which date. The tests
 * load a TRedodid from those records and compare its working days with the loaded originals, which
 * have getters of their own.
 */
#include "frontoffice/redodidtion/redodid.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

class TRedodidLoadTest : public RedodidTest {
protected:
    // Stores booking `loc` with a day record for every date but those in `missing`.
    void StoreBooking(int32_t loc, uint16_t llegada, uint16_t salida, std::initializer_list<uint16_t> missing = {})
    {
        ASSERT_NE(Add(Booking(loc, llegada, salida)), 0);
        // The counter is wider than the dates: a uint16_t would wrap to 0 after 65535 and could
        // never pass such a departure. The departure day gets a record too.
        for (uint32_t d = llegada; d <= salida; ++d) {
            if (std::find(missing.begin(), missing.end(), d) != missing.end()) continue;
            ED_RECORD day = Dia(loc, static_cast<uint16_t>(d), d == salida ? 0 : 1, static_cast<int16_t>(d - llegada + 1));
            TDbIndex& ix = DbCatalog().Index("EDREFE");
            ix.Rec<ED_RECORD>() = day;
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(ix.Add());
        }
    }
};

}  // namespace

TEST_F(TRedodidLoadTest, AnUnknownLocatorIsNotFoundAndLeavesAnEmptyObject)
{
    StoreBooking(5, Day(20, 12, 2026), Day(22, 12, 2026));
    TRedodid r;
    // Loading a real booking first gives the failed load something to clear: two nights, so three
    // days.
    ASSERT_EQ(r.LoadByLocalizador(5), 0);
    EXPECT_EQ(r.DayCount(), 3);
    EXPECT_EQ(r.LoadByLocalizador(6), recordstore::kNotFound);
    EXPECT_EQ(r.GetLocalizador(), 0);
    EXPECT_EQ(r.DayCount(), 0);
    EXPECT_EQ(+r.GetEdRecord(Day(20, 12, 2026)).Localizador, 0);
}

TEST_F(TRedodidLoadTest, TheLoaderFillsTheStoredDaysAndLeavesMissingOnesDatedButEmpty)
{
    const uint16_t a = Day(20, 12, 2026);
    StoreBooking(5, a, a + 3, {static_cast<uint16_t>(a + 2)});
    StoreBooking(6, a, a + 1);  // another booking's days are not taken
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(5), 0);
    EXPECT_EQ(+r.GetEdRecord(a).Personas, 1);
    EXPECT_EQ(+r.GetEdRecord(a + 1).Personas, 2);
    // The gap is filled in the working days only: it has locator and date but no persons.
    const ED_RECORD missing = r.GetEdRecord(a + 2);
    EXPECT_EQ(+missing.Localizador, 5);
    EXPECT_EQ(+missing.Fecha, a + 2);
    EXPECT_EQ(+missing.Personas, 0);
    EXPECT_EQ(+r.GetLoadedEdRecord(a + 2).Fecha, 0);  // nothing stored for it
    EXPECT_EQ(+r.GetEdRecord(a - 1).Fecha, 0);
    EXPECT_EQ(+r.GetEdRecord(a + 4).Fecha, 0);
    EXPECT_EQ(r.GetHabitacionesLlegada(), 1);
    // A second load waits for the first one's loader instead of losing its days.
    ASSERT_EQ(r.LoadByLocalizador(6), 0);
    EXPECT_EQ(+r.GetEdRecord(a + 1).Personas, 2);
}

TEST_F(TRedodidLoadTest, SetFechasRepeatsOrDropsTheLoadedDaysAndRedatesThem)
{
    const uint16_t a = Day(20, 12, 2026);
    StoreBooking(5, a, a + 2);  // persons 1, 2, 3 on the three days
    struct Case {
        const char* name;
        int shift, nights;
        std::vector<int> persons;  // of the new days in order
    };
    // With persons 1, 2, 3 loaded, one night keeps 1 and the departure day's 3; the 2 between them
    // goes.
    const Case cases[] = {
        {"longer: the loaded departure day repeats up to the new departure", 0, 4, {1, 2, 3, 3, 3}},
        {"shorter: the last loaded nights go", 0, 1, {1, 3}},
        {"same length one day later: every day kept and re-dated", 1, 2, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each case, because SetFechas changes the object's days.
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(5), 0);
        const uint16_t na = static_cast<uint16_t>(a + c.shift), nd = static_cast<uint16_t>(na + c.nights);
        r.SetFechas(na, nd);
        ASSERT_EQ(r.DayCount(), c.nights + 1);
        for (int i = 0; i <= c.nights; ++i) {
            const ED_RECORD d = r.GetEdRecord(static_cast<uint16_t>(na + i));
            EXPECT_EQ(+d.Personas, +c.persons[i]) << i;
            EXPECT_EQ(+d.Fecha, na + i);
            // The day type is worked out again for the new stay: 1 arrival, 2 in between, 3
            // departure.
            EXPECT_EQ(+d.TipoDia, i == 0 ? 1 : (i == c.nights ? 3 : 2));
        }
        EXPECT_EQ(+r.GetEgRecord().Llegada, na);
        EXPECT_EQ(+r.GetLoadedEgRecord().Llegada, a);
    }
}
