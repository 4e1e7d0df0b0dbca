/*
 * Checks how tcalcdisponible turns one night's allotments and reservations, held on up to four
 * levels, into free and reserved rooms per type. Noche builds the night's record from short lists,
 * Calcular works on it for a given date or the working date, and the getters give the results. The
 * main test is a table of nights, each with its expected counts. The others cover reuse of one
 * calculator, the default date and the separate test for a release entry that holds rooms.
 */
#include "frontoffice/helpers/calcdisponible.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

namespace {

// One level's release date and its (type, allotted, reserved) entries.
struct Nivel {
    // A level written without a date keeps 0 and counts as released, whatever the working date.
    uint16_t liberacion = 0;
    std::initializer_list<std::array<int, 3>> tipos;
};

// Types count from 1 and the arrays from 0, so {2, 2, 3} puts 2 allotted and 3 reserved rooms at
// index 1. Levels and types not listed stay zero. Nothing checks the bounds: give at most four
// levels and types 1 to 10. The values are copied into the record because the lists last only as
// long as the calling expression.
CQ_RECORD Noche(std::initializer_list<Nivel> niveles)
{
    CQ_RECORD rec{};
    int c = 0;
    for (const Nivel& n : niveles) {
        rec.Niveles[c].Liberacion = n.liberacion;
        for (const auto& [tipo, cupo, reservadas] : n.tipos) {
            rec.Niveles[c].Cupo[tipo - 1] = static_cast<int16_t>(cupo);
            rec.Niveles[c].Reservadas[tipo - 1] = static_cast<int16_t>(reservadas);
        }
        ++c;
    }
    return rec;
}

}  // namespace

class CalcDisponibleTest : public HelpersTest {};

TEST_F(CalcDisponibleTest, OverbookingsMoveToLaterLevelsAndAreWeighedAgainstOtherTypes)
{
    // Relative to hoy, a level dated abierto is still open and one dated liberado is already
    // released.
    const uint16_t hoy = Day(14, 12, 2026), abierto = Day(20, 12, 2026), liberado = Day(10, 12, 2026);
    struct Caso {
        const char* name;
        CQ_RECORD rec;
        std::initializer_list<std::pair<int, int>> libres;      // type, free rooms
        std::initializer_list<std::pair<int, int>> reservadas;  // type, reserved rooms
        int libresTotal;
    };
    // In the first case level 1 has 2 rooms and 3 reservations; the excess of 1 moves to level 2,
    // leaving 0 + (2 - 1) = 1 free. In the second case there is no level 2, so type 1 stays at -1
    // and the total is -1 + 3 = 2. The two type 10 cases form a pair: a spare room of type 9 keeps
    // the excess of type 10 on level 1, while spare rooms of type 10 do not hold back the excess
    // of type 1.
    const Caso casos[] = {
        {"excess of level 1 moves to level 2", Noche({{abierto, {{2, 2, 3}}}, {abierto, {{2, 2, 0}}}}), {{2, 1}}, {{2, 3}}, 1},
        {"excess fits another type by the test only; no next level keeps it on level 1",
         Noche({{abierto, {{1, 2, 3}, {2, 3, 0}}}}),
         {{1, -1}, {2, 3}},
         {{1, 3}, {2, 0}},
         2},
        {"a used level 2 takes the excess of the same type",
         Noche({{abierto, {{1, 2, 3}, {2, 3, 0}}}, {abierto, {{1, 2, 0}}}}),
         {{1, 1}, {2, 3}},
         {{1, 3}},
         4},
        // Level 3 is unused, so the excess stays on (released) level 2: level 4 keeps its rooms.
        {"an excess of level 1 is never put on level 4 directly",
         Noche({{abierto, {{1, 1, 3}}}, {liberado, {{1, 0, 0}}}, {0, {{1, 0, 0}}}, {abierto, {{1, 5, 0}}}}),
         {{1, 5}},
         {{1, 3}},
         5},
        {"an excess of a used level 3 goes on to level 4",
         Noche({{abierto, {}}, {abierto, {}}, {liberado, {{1, 1, 2}}}, {abierto, {{1, 5, 0}}}}),
         {{1, 4}},
         {{1, 2}},
         4},
        {"type 10 never absorbs another type's excess",
         Noche({{abierto, {{1, 1, 2}, {10, 5, 0}}}, {liberado, {{1, 0, 0}}}}),
         {{1, 0}, {10, 5}},
         {{1, 2}},
         5},
        {"an excess of type 10 is weighed against types 1..9",
         Noche({{abierto, {{10, 1, 2}, {9, 1, 0}}}, {liberado, {{10, 0, 0}}}}),
         {{10, -1}, {9, 1}},
         {{10, 2}},
         0},
        {"a released level gives reserved rooms but no free ones",
         Noche({{liberado, {{3, 4, 1}}}, {abierto, {{3, 2, 0}}}}),
         {{3, 2}},
         {{3, 1}},
         2},
        {"a level with release date 0 gives reserved rooms but no free ones",
         Noche({{abierto, {{3, 2, 0}}}, {0, {{3, 4, 1}}}}),
         {{3, 2}},
         {{3, 1}},
         2},
        {"a level released on the working date itself is still open", Noche({{hoy, {{4, 3, 1}}}}), {{4, 2}}, {{4, 1}}, 2},
        // An overbooked type on the same level has no room to give: the excess goes on whole.
        {"an overbooked other type does not enlarge the excess",
         Noche({{abierto, {{1, 1, 2}, {2, 1, 2}}}, {liberado, {}}}),
         {{1, 0}, {2, 0}},
         {{1, 2}, {2, 2}},
         0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.name);
        tcalcdisponible calc;
        calc.Calcular(caso.rec, hoy);
        for (const auto& [tipo, n] : caso.libres) EXPECT_EQ(calc.GetLibres(tipo), n) << "free, type " << tipo;
        for (const auto& [tipo, n] : caso.reservadas) EXPECT_EQ(calc.GetRedodiddas(tipo), n) << "reserved, type " << tipo;
        // The cases list only the types of interest; the total also catches a wrong count in a
        // type that is not listed.
        EXPECT_EQ(calc.GetLibresTotal(), caso.libresTotal);
        int reservadas = 0;
        for (int c = 0; c < 4; ++c)
            for (int t = 0; t < 10; ++t) reservadas += caso.rec.Niveles[c].Reservadas[t];
        EXPECT_EQ(calc.GetRedodiddasTotal(), reservadas);  // moving never loses or adds a reservation
    }
}

TEST_F(CalcDisponibleTest, ResultsAreReplacedAndTheRecordIsKeptUnchanged)
{
    // This night leaves an overbooked type 1 and 4 reservations of type 5, both absent from the
    // second night, so results added up instead of replaced would show.
    const CQ_RECORD lleno = Noche({{Day(20, 12, 2026), {{1, 2, 3}, {5, 4, 4}}}});
    const CQ_RECORD libre = Noche({{Day(20, 12, 2026), {{2, 6, 1}}}});
    tcalcdisponible calc;
    calc.Calcular(lleno, Day(14, 12, 2026));
    calc.Calcular(libre, Day(14, 12, 2026));
    EXPECT_EQ(calc.GetLibres(1), 0);  // nothing left from the first night
    EXPECT_EQ(calc.GetRedodiddas(5), 0);
    EXPECT_EQ(calc.GetLibres(2), 5);
    EXPECT_EQ(std::memcmp(&calc.Record(), &libre, sizeof libre), 0);
    EXPECT_EQ(calc.GetLibres(0), 0);  // outside 1..10
    EXPECT_EQ(calc.GetRedodiddas(11), 0);
}

TEST_F(CalcDisponibleTest, TheWorkingDateDecidesWhichLevelsAreReleased)
{
    SetBusinessDate(Day(15, 12, 2026));
    tcalcdisponible calc;
    // Without a date argument the working date applies. The level dated the 14th is released and
    // its 3 rooms do not count; the one dated the 15th is still open and gives 2.
    calc.Calcular(Noche({{Day(14, 12, 2026), {{1, 3, 0}}}, {Day(15, 12, 2026), {{1, 2, 0}}}}));
    EXPECT_EQ(calc.GetLibres(1), 2);
}

TEST_F(CalcDisponibleTest, AReleaseEntryHoldsRoomsWhenAnyCountIsNotZero)
{
    CP_RECORD cp{};
    EXPECT_FALSE(HasCupoHabitaciones(cp));
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE(t + 1);
        CP_RECORD una{};
        // One type is set at a time, so a type left out of the check would be noticed. The sign
        // alternates, -1 for type 1 and 1 for type 2, because a negative count must be recognised
        // as well.
        una.Habitaciones[t] = t % 2 ? 1 : -1;
        EXPECT_TRUE(HasCupoHabitaciones(una));
    }
}
