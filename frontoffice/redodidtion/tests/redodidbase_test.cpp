/*
 * Checks the base of a booking, the one set of persons, rooms, prices and board plan that stands
 * for all its days, in both directions. CalcRedodidBase derives it from the day records, together
 * with flags telling whether the days agree; ApplyRedodidBase writes an edited base back over the
 * days. Days builds the booking in memory, header first and then day by day. After the days
 * change, the base has to be calculated again before its flags describe them.
 */
#include <gtest/gtest.h>

#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"

namespace {

class TRedodidBaseTest : public RedodidTest {
protected:
    const uint16_t a = Day(20, 12, 2026);

    // A booking in memory whose days carry the given concepts (code, quantity) besides room type 1.
    void Days(TRedodid& r, int nights, const std::vector<std::vector<std::pair<uint8_t, int16_t>>>& board, int16_t persons = 2)
    {
        r.LoadEgRecord(Booking(0, a, static_cast<uint16_t>(a + nights)));
        for (int i = 0; i <= nights; ++i) {
            ED_RECORD d{};
            d.Fecha = static_cast<uint16_t>(a + i);
            d.Personas = persons;
            int n = 0;
            // The departure day has no room, since nobody sleeps there that night; a day-use
            // booking has a single day, which does get one. The last two figures are the booked
            // quantity and price.
            if (i < nights || nights == 0) d.Conceptos[n++] = ConceptSlot{1, 1, 8000, 1, 8000};
            // board needs an entry for every day, departure included: nights + 1 in all.
            for (auto [code, qty] : board[i]) d.Conceptos[n++] = ConceptSlot{code, qty, 0, 0, 0};
            ASSERT_TRUE(r.PutEdRecord(0, d));
        }
    }
};

}  // namespace

TEST_F(TRedodidBaseTest, TheBaseTellsPlanRuleAndWhetherEveryDayAgrees)
{
    struct Case {
        const char* name;
        int nights;
        std::vector<std::vector<std::pair<uint8_t, int16_t>>> board;
        int32_t plan, rule;
        bool same, consistent;
    };
    // Codes 51, 52 and 53 are breakfast, lunch and dinner. Half board gives rule 1 when lunch
    // starts the day after arrival and rule 3 when dinner replaces it. The last row has one
    // breakfast for two persons, which fails both flags.
    const Case cases[] = {
        {"one night, breakfast on the departure day", 1, {{}, {{51, 2}}}, 1, 0, true, true},
        {"half board, lunch from the day after arrival", 2, {{}, {{51, 2}, {52, 2}}, {{51, 2}, {52, 2}}}, 2, 1, true, true},
        {"half board with dinner instead of lunch", 2, {{{53, 2}}, {{51, 2}, {53, 2}}, {{51, 2}}}, 2, 3, true, true},
        {"full board", 2, {{{52, 2}, {53, 2}}, {{51, 2}, {52, 2}, {53, 2}}, {{51, 2}}}, 3, 0, true, true},
        {"day use with pass-through breakfast and lunch", 0, {{{61, 2}, {62, 2}}}, 0x14, 0, true, false},
        {"breakfast for fewer persons", 1, {{}, {{51, 1}}}, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        Days(r, c.nights, c.board);
        r.CalcRedodidBase();
        ASSERT_TRUE(r.BaseValid());
        EXPECT_EQ(+r.Base().regimen, +c.plan);
        EXPECT_EQ(+r.Base().regla, +c.rule);
        EXPECT_EQ(+r.Base().mismosDias, +c.same);
        // The day-use plan 0x14 is above 3, so its consistent column is not compared.
        if (c.plan <= 3) { EXPECT_EQ(+r.Base().regimenCoherente, +c.consistent); }
        EXPECT_EQ(r.Base().GetHabitaciones(1), 1);
        EXPECT_EQ(r.Base().GetPrecio(1), 8000);
    }
}

TEST_F(TRedodidBaseTest, AppliedBaseRebuildsEveryDayAndACheaperNightBreaksSameEveryDay)
{
    TRedodid r;
    Days(r, 3, {{}, {{51, 2}}, {{51, 2}}, {{51, 2}}});
    ED_RECORD d = r.GetEdRecord(a + 1);
    d.Conceptos[0].Precio = 7000;
    // Slots 0 and 1 of this day hold the room and the breakfast, so 2 is the first free one.
    d.Conceptos[2] = ConceptSlot{80, 1, 500, 0, 0};  // another concept stays as it is
    ASSERT_TRUE(r.PutEdRecord(0, d));
    r.CalcRedodidBase();
    EXPECT_FALSE(r.Base().mismosDias);

    r.Base().personas = 3;
    r.Base().regimen = 2;
    r.Base().regla = 0;
    ASSERT_TRUE(r.ApplyRedodidBase());
    for (int i = 0; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const ED_RECORD x = r.GetEdRecord(a + i);
        EXPECT_EQ(+x.Personas, 3);
        int rooms = 0, breakfast = 0, lunch = 0, other = 0;
        for (const ConceptSlot& s : x.Conceptos) {
            if (s.Codigo == 1) {
                rooms = s.Cantidad;
                // The base's single price also replaces the 7000 set on the second night.
                EXPECT_EQ(+s.Precio, 8000);
            }
            if (s.Codigo == 51) breakfast = s.Cantidad;
            if (s.Codigo == 52) lunch = s.Cantidad;
            if (s.Codigo == 80) other = s.Cantidad;
        }
        // For three nights rooms and lunch fall on days 0 to 2 and breakfast on days 1 to 3, the
        // meals for the base's 3 persons.
        EXPECT_EQ(rooms, i < 3 ? 1 : 0);
        EXPECT_EQ(breakfast, i == 0 ? 0 : 3);
        EXPECT_EQ(lunch, i < 3 ? 3 : 0);
        EXPECT_EQ(other, i == 1 ? 1 : 0);
    }
    r.CalcRedodidBase();
    // Concept 80 is still on one day only, so such extras do not count against equal days.
    EXPECT_TRUE(r.Base().mismosDias);
    EXPECT_TRUE(r.Base().regimenCoherente);

    // A cleared base leaves rooms and board at zero and keeps their booked figures.
    r.Base().Clear();
    ASSERT_TRUE(r.ApplyRedodidBase());
    const ED_RECORD x = r.GetEdRecord(a);
    ASSERT_EQ(+x.Conceptos[0].Codigo, 1);
    EXPECT_EQ(+x.Conceptos[0].Cantidad, 0);
    EXPECT_EQ(+x.Conceptos[0].CantidadReservada, 1);
    EXPECT_EQ(+x.Conceptos[0].PrecioReservado, 8000);
    // The lunch added by the first apply had no booked figures, and its slot is free again.
    EXPECT_EQ(+x.Conceptos[1].Codigo, 0);
}

TEST_F(TRedodidBaseTest, AGroupKeepsTheBaseFreePlacesAndAnIndividualBookingNone)
{
    for (char tipo : {'G', 'P'}) {
        SCOPED_TRACE(tipo);
        TRedodid r;
        Days(r, 1, {{}, {}});
        EG_RECORD h = r.GetEgRecord();
        h.TipoTarifa = tipo;
        r.SetEgRecord(h);
        // Set straight on the base, without calculating it first; only rate type G carries it into
        // the days.
        r.Base().plazasLibres = 4;
        ASSERT_TRUE(r.ApplyRedodidBase());
        EXPECT_EQ(+r.GetEdRecord(a).PlazasLibres, tipo == 'G' ? 4 : 0);
    }
}
