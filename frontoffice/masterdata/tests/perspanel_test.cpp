/*
 * Checks how a panel with arrival, departure, nights, a single date and person counts reacts to
 * typed values, to its setters and to the closed period. The stay tests get their panel from
 * Panel(), which sets the dates and then attaches handlers that count the two change events. A
 * test then types into an edit or calls a setter, and compares the panel's values, what its edits
 * show and the two counters. The tests of locking and of the single date place a bare panel
 * instead, because they need another mode or a state set before the dates. Dates are day numbers,
 * so the tests add and subtract whole days.
 */
#include "frontoffice/masterdata/perspanel.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/testkit/builders.h"
#include "masterdatatest.h"
#include "platform/classlib/tapplication.h"

namespace {

class TPersPanelTest : public MasterdataTest {
protected:
    // The handlers are attached after the dates are set, so the counters hold only what the test
    // itself causes.
    TPersPanel& Panel(uint16_t llegada, uint16_t salida, bool independientes = false)
    {
        TPersPanel& p = Place<TPersPanel>();
        p.SetModo(TPersPanel::kModoEstancia);
        p.SetFechasIndependientes(independientes);
        p.SetLlegada(llegada);
        p.SetSalida(salida);
        p.OnChange = [this](TObject*) { ++changes_; };
        p.OnFechasChange = [this](TObject*) { ++dateChanges_; };
        return p;
    }

    // Shared by each panel made through Panel(), so a test that makes several must set both back
    // to 0 between rounds.
    int changes_ = 0;
    int dateChanges_ = 0;
};

// Types one date into a fresh stay per row and checks that arrival, departure and nights still
// agree.
TEST_F(TPersPanelTest, TheDateRuleKeepsAStayConsistent)
{
    const uint16_t d = Day(10, 3, 2027);
    struct Case {
        const char* name;
        // The stay before typing runs from d to d + nights.
        int nights;
        bool independientes;
        bool arrival;  // the arrival edit is typed, else the departure edit
        int typed;     // days from d
        // The expected dates, also as days from d.
        int llegada, salida;
    };
    // In the first row the stay is d to d + 3 and d + 5 is typed as arrival, so the departure
    // moves to d + 8 and the 3 nights remain. In the fourth row the arrival is typed on the
    // departure, d + 2: here the departure stays and the arrival goes back to d + 1, which leaves
    // one night.
    const Case cases[] = {
        {"an arrival after the departure keeps the nights", 3, false, true, 5, 5, 8},
        {"a departure before the arrival is refused", 3, false, false, -2, 0, 3},
        {"a departure on the arrival keeps one night", 2, false, false, 0, 0, 1},
        {"an arrival on the departure keeps one night", 2, false, true, 2, 1, 2},
        {"without nights the arrival follows the departure", 0, false, false, 2, 2, 2},
        {"without nights a departure before the arrival is refused", 0, false, false, -1, 0, 0},
        {"without nights the departure follows the arrival", 0, false, true, 3, 3, 3},
        {"independent dates give the stay nights", 0, true, false, 2, 0, 2},
        {"a later departure simply lengthens the stay", 2, false, false, 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters and message log outlive a round, so both are emptied before the next panel is
        // made.
        changes_ = dateChanges_ = 0;
        Application->MessageLog.clear();
        TPersPanel& p = Panel(d, static_cast<uint16_t>(d + c.nights), c.independientes);
        Type(c.arrival ? *p.LlegadaEdit() : *p.SalidaEdit(), static_cast<uint16_t>(d + c.typed));
        EXPECT_EQ(p.Llegada(), d + c.llegada);
        EXPECT_EQ(p.Salida(), d + c.salida);
        EXPECT_EQ(p.LlegadaEdit()->Date(), p.Llegada());
        EXPECT_EQ(p.SalidaEdit()->Date(), p.Salida());
        EXPECT_EQ(p.NochesEdit()->GetELongInt(), c.salida - c.llegada);
        // A refused departure still raises OnChange once, but not OnFechasChange, and leaves one
        // message. The other rows raise both once and leave none, also where the typed date was
        // adjusted.
        const bool refused = !c.arrival && c.typed < 0;
        EXPECT_EQ(dateChanges_, refused ? 0 : 1);
        EXPECT_EQ(changes_, 1);
        if (refused) {
            ASSERT_EQ(Application->MessageLog.size(), 1u);
            EXPECT_EQ(Application->MessageLog[0].Text, kSalidaAntesDeLlegada);
        } else {
            EXPECT_TRUE(Application->MessageLog.empty());
        }
    }
}

// Pins a departure into the closed period being taken as the stay's new end.
TEST_F(TPersPanelTest, ADepartureInTheClosedPeriodIsNotTakenAndRaisesOnlyOnChange)
{
    const uint16_t d = Day(10, 3, 2027);
    // The panel takes its dates while they are still open; an arrival set after the closing would
    // be locked. The typed d + 4 lies after the arrival, so only the closed day d + 5 can be the
    // reason to turn it down.
    TPersPanel& p = Panel(d, d + 3);
    SetGendat({}, d + 5);  // days up to d + 5 were closed meanwhile
    Type(*p.SalidaEdit(), d + 4);
    EXPECT_EQ(p.Llegada(), d);
    EXPECT_EQ(p.Salida(), d + 3);
    EXPECT_EQ(p.SalidaEdit()->Date(), d + 3);  // the edit shows the working departure again
    EXPECT_EQ(dateChanges_, 0);
    EXPECT_EQ(changes_, 1);
}

TEST_F(TPersPanelTest, SettersRaiseNoEventAndStoreWhatTheySet)
{
    const uint16_t d = Day(10, 3, 2027);
    TPersPanel& p = Panel(d, d + 2);
    p.SetLlegada(d + 1);
    p.SetSalida(d + 4);
    p.SetPersonas(3);
    p.SetGratis(1);
    p.SetFecha(d + 2);
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(dateChanges_, 0);
    // The nights display follows the setters too: d + 1 to d + 4 is 3.
    EXPECT_EQ(p.NochesEdit()->GetELongInt(), 3);

    p.PersonasEdit()->SetText("5");  // typed
    EXPECT_EQ(p.Personas(), 5);
    EXPECT_EQ(changes_, 1);
    Type(*p.SalidaEdit(), d + 6);
    // Restore goes back to the values the setters gave, 3 persons and departure d + 4, and drops
    // the typed 5 and d + 6.
    p.Restore();
    EXPECT_EQ(p.Personas(), 3);
    EXPECT_EQ(p.PersonasEdit()->GetELongInt(), 3);
    EXPECT_EQ(p.Salida(), d + 4);
    EXPECT_EQ(p.SalidaEdit()->Date(), d + 4);

    p.PersonasEdit()->SetText("6");
    // Store makes the typed 6 the value that Restore returns to.
    p.Store();
    p.Restore();
    EXPECT_EQ(p.Personas(), 6);
}

// SetLlegada may add a lock for a closed date but must not lift one that was there before.
TEST_F(TPersPanelTest, SetLlegadaNeverMakesAReadOnlyArrivalEditable)
{
    const uint16_t closed = Day(5, 3, 2027);
    SetGendat({}, closed);
    struct Case {
        const char* name;
        bool readOnlyBefore;
        int llegada;
        bool readOnlyAfter;
    };
    const Case cases[] = {
        {"an open date leaves it editable", false, closed + 3, false},
        {"a closed date locks it", false, closed, true},
        {"an arrival made read-only before stays so", true, closed + 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPersPanel& p = Place<TPersPanel>();
        p.LlegadaEdit()->SetReadOnly(c.readOnlyBefore);
        p.SetLlegada(static_cast<uint16_t>(c.llegada));
        EXPECT_EQ(p.LlegadaEdit()->ReadOnly(), c.readOnlyAfter);
        // The person count follows the closed day alone: in the third row the arrival stays locked
        // while the persons can be edited.
        EXPECT_EQ(p.PersonasEdit()->ReadOnly(), c.llegada <= closed);
        if (c.llegada > closed) { EXPECT_EQ(p.LlegadaEdit()->MinDate(), closed + 1); }
    }

    // Fixed dates and blocked dates must both hold although the arrival given afterwards is open.
    TPersPanel& fixed = Place<TPersPanel>();
    fixed.SetFechasFijas(true);
    fixed.SetLlegada(closed + 3);
    fixed.SetSalida(closed + 4);
    EXPECT_TRUE(fixed.LlegadaEdit()->ReadOnly());
    EXPECT_TRUE(fixed.SalidaEdit()->ReadOnly());
    EXPECT_TRUE(fixed.FechaEdit()->ReadOnly());
    TPersPanel& locked = Place<TPersPanel>();
    locked.SetBloqueoFechas(7);
    locked.SetLlegada(closed + 3);
    EXPECT_TRUE(locked.LlegadaEdit()->ReadOnly());
}

TEST_F(TPersPanelTest, TheSingleDateStaysBetweenTheArrivalAndDepartureLastGiven)
{
    const uint16_t d = Day(10, 3, 2027);
    TPersPanel& p = Place<TPersPanel>();
    p.SetModo(TPersPanel::kModoFecha);
    p.SetLlegada(d);
    p.SetSalida(d + 3);
    p.SetFecha(d + 1);
    int dateChanges = 0;
    p.OnFechasChange = [&](TObject*) { ++dateChanges; };
    EXPECT_TRUE(p.FechaEdit()->Visible());
    EXPECT_FALSE(p.LlegadaEdit()->Visible());
    // From d + 1 two steps reach d + 3 and the other three do nothing; going down, three of the
    // six steps reach d. That makes the 5 date changes expected below.
    for (int i = 0; i < 5; ++i) p.FechaEdit()->Step(+1);
    EXPECT_EQ(p.Fecha(), d + 3);
    for (int i = 0; i < 6; ++i) p.FechaEdit()->Step(-1);
    EXPECT_EQ(p.Fecha(), d);
    EXPECT_EQ(dateChanges, 5);  // one per day moved
    // The setter is held to the same limits as the steps.
    p.SetFecha(d + 9);
    EXPECT_EQ(p.Fecha(), d + 3);
}

TEST_F(TPersPanelTest, ReadOnlyKeepsTheNightsLockedAndFollowsFixedDates)
{
    TPersPanel& p = Place<TPersPanel>();
    p.SetFechasFijas(true);
    // Lifting the read-only state frees the persons, but neither the fixed dates nor the nights.
    p.SetReadOnly(false);
    EXPECT_TRUE(p.LlegadaEdit()->ReadOnly());  // the dates stay fixed
    EXPECT_FALSE(p.PersonasEdit()->ReadOnly());
    EXPECT_TRUE(p.NochesEdit()->ReadOnly());
    p.SetPersonasBloqueadas(true);
    EXPECT_TRUE(p.PersonasEdit()->ReadOnly());
    EXPECT_TRUE(p.GratisEdit()->ReadOnly());
    // Unblocking the persons must not free the nights along with them.
    p.SetPersonasBloqueadas(false);
    EXPECT_FALSE(p.PersonasEdit()->ReadOnly());
    EXPECT_TRUE(p.NochesEdit()->ReadOnly());
}

}  // namespace
