/*
 * Checks the panel where a stay's services are chosen by ten boxes and a list of meal options. The
 * service code has two forms: 0 to 3 name no service or a board plan, and larger codes add up bits
 * for pass-through meals and drinks. Clicks change the code and raise OnChange, setters change it
 * silently, and the hotel options set through SetGendat decide the default meal option and which
 * boxes are shown. Store and Restore keep and bring back one earlier state.
 */
#include "frontoffice/masterdata/servpanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "masterdatatest.h"
#include "platform/classlib/testhelp.h"

namespace {

constexpr int kDesayunosDePaso = 58, kCenasDePaso = 59, kNoPermitirServIncl = 83;
constexpr int kMPConAlmuerzoEntrada = 86, kEntradaPCConAlmuerzo = 7;

class TServPanelTest : public MasterdataTest {
protected:
    // Nights come first, then the code and the meal option. The change handler is attached last,
    // so changes_ counts only what happens after the panel is set up.
    TServPanel& Panel(bool conNoches, int16_t code = 0)
    {
        TServPanel& p = Place<TServPanel>();
        p.SetConNoches(conNoches);
        p.SetServicios(code);
        p.SetOpcionComida(0);
        p.OnChange = [this](TObject*) { ++changes_; };
        return p;
    }
    static void ClickBox(TServPanel& p, int n) { testhelp::Click(*p.Caja(n)); }
    static std::vector<std::string> Offered(TServPanel& p)
    {
        std::vector<std::string> items;
        for (int i = 0; i < p.Comidas()->Items().Count(); ++i) items.push_back(p.Comidas()->Items()[i]);
        return items;
    }
    int changes_ = 0;
};

// Box 5 is bit 4 with its drinks, bit 8, in box 6; box 7 is bit 32 with its drinks, bit 64, in box
// 8; box 4 is bit 16. Drinks need their meal, a meal does not need its drinks: from 16 a click on
// box 8 gives 16 + 32 + 64 = 112, and a second click on box 5 takes 12 down to 0.
TEST_F(TServPanelTest, ClicksOnPassThroughBoxesCombineMealsWithTheirDrinks)
{
    SetGendat({kDesayunosDePaso, kCenasDePaso});
    struct Case {
        const char* name;
        bool conNoches;  // the board plans are shown with nights, the pass-through boxes without
        int16_t start;
        std::vector<int> clicks;
        std::vector<int16_t> codes;  // after each click
    };
    const std::vector<Case> cases = {
        {"lunch, its drinks, then lunch again takes the drinks away", false, 0, {5, 6, 5}, {4, 12, 0}},
        {"dinner drinks bring the dinner", false, 16, {8}, {112}},
        {"breakfast alone", false, 0, {4, 4}, {16, 0}},
        {"drinks taken away leave the meal", false, 0, {6, 6}, {12, 4}},
        // Pins a board plan being combined with a pass-through bit into a code of no service.
        {"a board plan starts the set afresh", false, 1, {5}, {4}},
        // A set stored without nights, shown once the stay has nights: the plans are offered.
        {"a plan clicked on a set replaces it", true, 12, {3, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TServPanel& p = Panel(c.conNoches, c.start);
        changes_ = 0;
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            ClickBox(p, c.clicks[i]);
            EXPECT_EQ(p.Servicios(), c.codes[i]) << "click " << i;
        }
        EXPECT_EQ(changes_, static_cast<int>(c.clicks.size()));
        const int16_t code = p.Servicios();
        for (int n = 4; n <= 8; ++n) {
            const int16_t bits[] = {16, 4, 8, 32, 64};
            EXPECT_EQ(p.Caja(n)->Checked(), code >= 4 && (code & bits[n - 4]) != 0) << "box " << n;
        }
        EXPECT_EQ(p.Caja(0)->Checked(), code == 0);
    }
}

// A plan's code equals its box number. Half board offers four options and starts on 3, dinner, or
// on 0 with option 86; full board offers three and starts on 1, or on 0 with option 7.
TEST_F(TServPanelTest, BoardPlansChooseTheirMealOptionByTheHotelOptions)
{
    struct Case {
        const char* name;
        std::vector<int> options;
        int box;
        int16_t option;
        size_t offered;
    };
    const std::vector<Case> cases = {
        {"half board with dinner", {}, 2, 3, 4},
        {"half board with lunch on arrival", {kMPConAlmuerzoEntrada}, 2, 0, 4},
        {"full board with lunch on departure", {}, 3, 1, 3},
        {"full board with lunch on arrival", {kEntradaPCConAlmuerzo}, 3, 0, 3},
        {"bed and breakfast offers no meals", {}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGendat({c.options.begin(), c.options.end()});
        TServPanel& p = Panel(true);
        ClickBox(p, c.box);
        EXPECT_EQ(p.Servicios(), c.box);
        EXPECT_EQ(p.OpcionComida(), c.option);
        EXPECT_EQ(p.Comidas()->Visible(), c.offered > 0);
        if (c.offered == 0) continue;
        EXPECT_EQ(Offered(p).size(), c.offered);
        EXPECT_EQ(p.Comidas()->ItemIndex(), c.option);
    }
    TServPanel& p = Panel(true, 2);
    p.Comidas()->SetItemIndex(2);  // the user picks another option
    EXPECT_EQ(p.OpcionComida(), 2);
    EXPECT_EQ(Offered(p)[2], "Almuerzo entrada y salida");
    EXPECT_EQ(Offered(p)[3], "Cena");
}

// Pins the list showing one option while the owner reads another.
TEST_F(TServPanelTest, FullBoardOnAnOptionBeyondItsListTakesTheLastOfferedOption)
{
    TServPanel& p = Panel(true, 2);
    // 3 is valid for half board, whose options run from 0 to 3; full board ends at 2, so the
    // switch has to move both the list and the option its owner reads to 2.
    p.SetOpcionComida(3);
    EXPECT_EQ(p.Comidas()->ItemIndex(), 3);
    p.SetServicios(3);
    EXPECT_EQ(Offered(p).size(), 3u);
    EXPECT_EQ(p.Comidas()->ItemIndex(), 2);
    EXPECT_EQ(p.OpcionComida(), 2);
    EXPECT_EQ(changes_, 0);  // setters raise nothing
}

TEST_F(TServPanelTest, NightsSwapThePassThroughBoxesForThePlans)
{
    struct Case {
        const char* name;
        std::vector<int> options;
        bool conNoches;
        std::vector<bool> shown;  // boxes 0..9
    };
    const std::vector<Case> cases = {
        {"a stay with nights",
         {kDesayunosDePaso, kCenasDePaso},
         true,
         {true, true, true, true, false, false, false, false, false, true}},
        {"no included services allowed",
         {kNoPermitirServIncl},
         true,
         {true, true, true, true, false, false, false, false, false, false}},
        {"a day visit",
         {kDesayunosDePaso, kCenasDePaso},
         false,
         {true, false, false, false, true, true, true, true, true, false}},
        {"a day visit without pass-through breakfasts and dinners",
         {},
         false,
         {true, false, false, false, false, true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGendat({c.options.begin(), c.options.end()});
        // The panel starts in the opposite state, so that the following call has to swap the
        // boxes.
        TServPanel& p = Panel(!c.conNoches);
        p.SetConNoches(c.conNoches);
        for (int n = 0; n < TServPanel::kCajas; ++n) EXPECT_EQ(p.Caja(n)->Visible(), c.shown[n]) << "box " << n;
        // Box 1 is shown in both cases with nights and box 5 in both without, whatever the
        // options, so each can serve for the comparison.
        EXPECT_GT(p.Caja(0)->Bottom(), p.Caja(c.conNoches ? 1 : 5)->Bottom());  // "Sin servicios" on top
    }
}

TEST_F(TServPanelTest, IncludedServicesFollowTheirBoxAndStayClickableWhenReadOnly)
{
    TServPanel& p = Panel(true, 0);
    p.SetServiciosIncluidos(true);
    EXPECT_TRUE(p.ServiciosIncluidos());
    EXPECT_FALSE(p.Caja(9)->Checked());  // shown unticked beside "Sin servicios"
    ClickBox(p, 0);
    EXPECT_FALSE(p.ServiciosIncluidos());  // a click reads the box

    p.SetServicios(1);
    p.SetReadOnly(true);
    ClickBox(p, 2);
    EXPECT_EQ(p.Servicios(), 1);
    EXPECT_TRUE(p.Caja(1)->Checked());
    ClickBox(p, 9);
    EXPECT_TRUE(p.ServiciosIncluidos());
    EXPECT_TRUE(p.Comidas()->ReadOnly());
}

TEST_F(TServPanelTest, RestoreBringsBackTheStoredValues)
{
    TServPanel& p = Panel(true, 1);
    // The setters also set what Restore returns to; the click on box 3 below does not, so plan 3
    // and its option 1 are dropped.
    p.SetServiciosIncluidos(true);
    ClickBox(p, 3);
    EXPECT_EQ(p.OpcionComida(), 1);
    p.Restore();
    EXPECT_EQ(p.Servicios(), 1);
    EXPECT_EQ(p.OpcionComida(), 0);
    EXPECT_TRUE(p.ServiciosIncluidos());
    EXPECT_TRUE(p.Caja(1)->Checked());
    EXPECT_FALSE(p.Caja(3)->Checked());
    EXPECT_FALSE(p.Comidas()->Visible());

    ClickBox(p, 2);
    // From here on Restore returns to half board with its default option 3, although box 0 is
    // clicked afterwards.
    p.Store();
    ClickBox(p, 0);
    p.Restore();
    EXPECT_EQ(p.Servicios(), 2);
    EXPECT_EQ(p.OpcionComida(), 3);
}

TEST(ServiciosTrasClick, BoxNineAndUnknownBoxesLeaveTheCode)
{
    // Box 9 belongs to the included services and 10 and -1 are no boxes, so 20, that is 16 + 4,
    // must come back as it is.
    for (int box : {9, 10, -1}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(ServiciosTrasClick(20, box), 20);
    }
    EXPECT_EQ(OpcionesComida(2), 4);
    EXPECT_EQ(OpcionesComida(3), 3);
    // 12 is a set of a meal and its drinks, not a board plan, so it has no meal options.
    EXPECT_EQ(OpcionesComida(12), 0);
}

}  // namespace
