/*
 * Loads one billing day into a TCalculo and checks the price totals and unit counts read back per
 * concept code. Most tests build the day with a helper and pass it through AddFbRecord; single
 * slots can then be changed on the loaded object. Each test or case starts from a new TCalculo, so
 * no counts carry over.
 */
#include "frontoffice/redodidtion/calculo.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

FB_RECORD Dia(int16_t personas, int16_t libres, std::initializer_list<ConceptSlot> slots)
{
    FB_RECORD r{};
    r.Fecha = 17000;
    r.Personas = personas;
    r.PlazasLibres = libres;
    // Slots fill from index 0 with no bounds check, so a list must fit in Conceptos; the rest stay
    // zero.
    int n = 0;
    for (const ConceptSlot& s : slots) r.Conceptos[n++] = s;
    return r;
}

}  // namespace

TEST(TCalculoTest, HalfAndFullBoardWithoutAPriceAreTheSumOfTheMeals)
{
    TCalculo c;
    c.AddFbRecord(Dia(2, 0, {{51, 2, 500, 0, 0}, {53, 2, 900, 0, 0}}));
    EXPECT_EQ(c.GetTotal(54), 1400);  // breakfast and dinner when there is no lunch
    EXPECT_EQ(c.GetTotal(55), 1400);
    // With lunch present, 54 becomes 500 + 1200 = 1700, leaving dinner out, and 55 adds all three
    // meals. The 2 units don't multiply these prices.
    c.SetSlot({52, 2, 1200, 0, 0});
    EXPECT_EQ(c.GetTotal(54), 1700);
    EXPECT_EQ(c.GetTotal(55), 2600);
    // A price of its own replaces the sum of the meals.
    c.SetSlot({54, 2, 3000, 0, 0});
    EXPECT_EQ(c.GetTotal(54), 3000);
    EXPECT_EQ(c.GetTotal(0), 0);
    EXPECT_EQ(c.GetTotal(101), 0);
}

TEST(TCalculoTest, DiscountedPersonsComeOffTheRoomsAndTheBoard)
{
    struct Case {
        const char* name;
        int16_t personas, libres;
        int32_t roomFull, roomChildren, breakfastFull, breakfastChildren;
    };
    const Case cases[] = {
        {"rooms count the paying persons", 4, 0, 2, 2, 2, 2},
        {"rooms counted per room: the room's full price stays", 6, 0, 4, 2, 2, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TCalculo c;
        // With 4 persons the 2 under code 56 come out of the 4 room units; with 6 they count
        // beside them. Breakfast is 4 - 2 = 2 both times.
        c.AddFbRecord(Dia(k.personas, k.libres, {{3, 4, 5000, 0, 0}, {51, 4, 500, 0, 0}, {56, 2, 0, 0, 0}}));
        EXPECT_EQ(c.GetImporte(3, 0), k.roomFull);
        EXPECT_EQ(c.GetImporte(3, 56), k.roomChildren);
        EXPECT_EQ(c.GetImporte(51, 0), k.breakfastFull);
        EXPECT_EQ(c.GetImporte(51, 56), k.breakfastChildren);
        EXPECT_EQ(c.GetImporte(51, 91), 0);
        EXPECT_TRUE(c.HasImporte(3));
        EXPECT_FALSE(c.HasImporte(52));
    }
}

TEST(TCalculoTest, DiscountsGoToTheHighestRoomTypeAndCarryDown)
{
    TCalculo c;
    // 3 adults with discount 3 against one unit of type 5 and four of type 2: one comes off
    // type 5, the two left over carry to type 2.
    c.AddFbRecord(Dia(5, 0, {{2, 4, 5000, 0, 0}, {5, 1, 9000, 0, 0}, {93, 3, 0, 0, 0}}));
    EXPECT_EQ(c.GetImporte(5, 0), 0);
    EXPECT_EQ(c.GetImporte(5, 93), 1);
    EXPECT_EQ(c.GetImporte(2, 0), 2);
    EXPECT_EQ(c.GetImporte(2, 93), 2);
}

TEST(TCalculoTest, CodesOutsideTheConceptsAreIgnored)
{
    TCalculo c;
    c.SetSlot({0, 5, 100, 0, 0});
    c.SetSlot({101, 5, 100, 0, 0});
    // Writes to codes 0 and 101 are dropped, so reading them gives 0.
    c.SetImporte(101, 0, 7);
    c.SetImporte(0, 0, 7);
    EXPECT_EQ(c.GetImporte(0, 0), 0);
    EXPECT_EQ(c.GetImporte(101, 0), 0);
    EXPECT_EQ(TCalculo::ColumnaDe(57), 0);
    EXPECT_EQ(TCalculo::ColumnaDe(94), 5);
    c.SetImporte(7, 92, 3);
    EXPECT_EQ(c.GetImporte(7, 92), 3);
}
