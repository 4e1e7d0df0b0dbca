/*
 * Tests the booking panel that joins the stay, the rooms with their prices and the services. A
 * typed date makes the panel ask the day-by-day planning whether the booking can keep its rooms,
 * which may refuse the date or only warn. Aceptar compares the rooms typed with those still
 * assigned in HABRACK, then either stores the values or shows the stored ones again. Where a test
 * needs settings or planning rows, it writes them before it builds the panel. The fixture gathers
 * the messages shown and counts the events raised, and both outlast a single panel.
 */
#include "frontoffice/masterdata/basepanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/masterdata/servpanel.h"
#include "frontoffice/testkit/builders.h"
#include "masterdatatest.h"
#include "platform/classlib/testhelp.h"

using ::testing::ElementsAre;

namespace {

// Numbers handed to SetGendat, which switches on the ones listed. A call replaces the list of the
// one before, so a case names everything it needs.
constexpr int kPreAsignacion = 16, kAlojYDesayuno = 26, kNoAmpliarPreAsignadas = 70;

class TBasePanelTest : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        AddRoomTypes(3);
        // Calendar day and working date are both fixed to today_, so past and future arrivals mean
        // the same on whatever day the tests run.
        SetToday(today_);
        SetBusinessDate(today_);
    }

    // The planning of one day: the rooms and the booking holding each (0 = free).
    static void Plan(uint16_t day, const std::vector<std::pair<int16_t, int32_t>>& rooms)
    {
        TDbIndex ix;
        DbCatalog().Index("HPFECHA").Clone(ix);
        ix.Clear();
        HP_RECORD& hp = ix.Rec<HP_RECORD>();
        hp.Estado = ' ';
        hp.Fecha = day;
        // Rooms fill the slots from the first on, and the remaining slots keep what Clear left
        // there. A room and its booking share a slot, as that pairing tells who holds the room.
        for (size_t i = 0; i < rooms.size(); ++i) {
            hp.Slots[i].Habitacion = rooms[i].first;
            hp.Slots[i].Localizador = rooms[i].second;
        }
        // ASSERT can be used because the helper returns void; a failure leaves only the helper,
        // and the test goes on, marked as failed.
        ASSERT_TRUE(ix.Add());
        ix.Done();
    }
    static void Rack(int32_t room, int32_t localizador)
    {
        TSyncTable& t = SyncCatalog().Table("HABRACK");
        // The table's record buffer is used again by the next call, so it is emptied first;
        // otherwise a field not set here would carry over from the row before.
        t.Rec<HR_RECORD>() = HR_RECORD{};
        t.Rec<HR_RECORD>().Estado = ' ';
        t.Rec<HR_RECORD>().HR_NUMERO = room;
        t.Rec<HR_RECORD>().HR_LOCALIZADOR = localizador;
        t.Rec<HR_RECORD>().HR_ESTADO = 4;
        ASSERT_EQ(t.Add(), 0);
    }

    TBasePanel& Panel(int32_t localizador, uint16_t llegada, uint16_t salida)
    {
        // The setters below give the stored state: 2 persons, service 1, meal option 0. The
        // handlers are attached last, so the counters do not see the filling. A localizador of 0
        // stands for a new booking.
        TBasePanel& b = Place<TBasePanel>();
        b.SetWidth(form_->ClientWidth());
        b.SetLocalizador(localizador);
        b.SetLlegada(llegada);
        b.SetSalida(salida);
        b.Estancia().SetPersonas(2);
        b.Servicios().SetServicios(1);
        b.Servicios().SetOpcionComida(0);
        b.OnChange = [this](TObject*) { ++changes_; };
        b.OnFechasChange = [this](TObject*) { ++dateChanges_; };
        return b;
    }

    const uint16_t today_ = Day(14, 12, 2026);
    int changes_ = 0;
    int dateChanges_ = 0;
};

TEST_F(TBasePanelTest, AnEarlierArrivalOntoARoomOfAnotherBookingIsReported)
{
    // On day a booking 1234 holds room 101, but the day before 101 belongs to 999, so arriving on
    // a - 1 clashes there. Room 102 is held by 1234 on the day before but not on day a, and so
    // takes no part.
    const uint16_t a = today_ + 10;
    Plan(a - 1, {{100, 0}, {101, 999}, {102, 1234}});
    Plan(a, {{100, 0}, {101, 1234}, {102, 0}});
    const std::string occupied = "Habitación 101 ocupado el día " + ShowDate(a - 1) + "\r\n";
    struct Case {
        const char* name;
        bool noAmpliar;
        std::string message;
        // An int, because a - 1 is an int and a uint16_t in a braced list would not take it
        // without a cast.
        int llegada;
    };
    const Case cases[] = {
        {"refused", true, occupied + "No se puede ampliar la estancia", a},
        {"only warned", false, occupied + "Asignar habitación en el detalle diario de habitaciones", a - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.noAmpliar) SetGendat({kPreAsignacion, kNoAmpliarPreAsignadas});
        else SetGendat({kPreAsignacion});
        // Messages and counts of the previous case are dropped, so the checks below see this
        // panel's alone.
        boxes_.clear();
        dateChanges_ = 0;
        TBasePanel& b = Panel(1234, a, a + 2);
        Type(*b.Estancia().LlegadaEdit(), a - 1);
        EXPECT_THAT(boxes_, ElementsAre(c.message));
        // When refused, the panel, the stay and the edit field must all be back on day a, with no
        // date event. When only warned, all three keep a - 1 and the event is raised once.
        EXPECT_EQ(b.Llegada(), c.llegada);
        EXPECT_EQ(b.Estancia().Llegada(), c.llegada);
        EXPECT_EQ(b.Estancia().LlegadaEdit()->Date(), c.llegada);
        EXPECT_EQ(b.Salida(), a + 2);
        EXPECT_EQ(dateChanges_, c.noAmpliar ? 0 : 1);
    }
}

TEST_F(TBasePanelTest, NoCheckForANewBookingOrWithoutPreAssignment)
{
    const uint16_t a = today_ + 10;
    // Room 101 would clash for booking 1234 with pre-assignment on, as in the test above. A new
    // booking has the number 0, which in the plan marks a free room, so there is nothing of its
    // own to look up.
    Plan(a - 1, {{101, 999}});
    Plan(a, {{101, 1234}});
    struct Case {
        const char* name;
        int32_t localizador;
        bool preAsignacion;
    };
    const Case cases[] = {{"a new booking", 0, true}, {"pre-assignment off", 1234, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.preAsignacion) SetGendat({kPreAsignacion, kNoAmpliarPreAsignadas});
        else SetGendat({kNoAmpliarPreAsignadas});
        boxes_.clear();
        TBasePanel& b = Panel(c.localizador, a, a + 2);
        Type(*b.Estancia().LlegadaEdit(), a - 1);
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(b.Llegada(), a - 1);
    }
}

TEST_F(TBasePanelTest, TheExtensionCheckWalksOnlyTheAddedDays)
{
    const uint16_t a = today_ + 10;
    // Booking 1234 holds both rooms on the nights a and a + 1. Before the stay, 101 is free on a -
    // 1 and taken by 999 on a - 2; after it, 102 is free on a + 2 and taken by 555 on a + 3.
    Plan(a - 2, {{101, 999}, {102, 0}});
    Plan(a - 1, {{101, 0}, {102, 0}});
    Plan(a, {{101, 1234}, {102, 1234}});
    Plan(a + 1, {{101, 1234}, {102, 1234}});  // the last night
    Plan(a + 2, {{101, 1234}, {102, 0}});     // the old departure day: another booking's? none
    Plan(a + 3, {{101, 0}, {102, 555}});
    struct Case {
        const char* name;
        int llegada, salida;  // the new stay, days from a
        bool taken;
        int16_t room;
        int day;
    };
    // The departure day is not a night: the stay from a to a + 2 covers a and a + 1, so leaving on
    // a + 4 adds a + 2 and a + 3. On a + 2 room 101 is held by 1234 itself, which is no clash, and
    // 102 is free; on a + 3 booking 555 has 102.
    const Case cases[] = {
        {"two days earlier meets booking 999", -2, 2, true, 101, -2},
        {"one day earlier is free", -1, 2, false, 0, 0},
        {"a later departure meets booking 555 on its second new night", 0, 4, true, 102, 3},
        {"one night more is free", 0, 3, false, 0, 0},
        {"a shorter stay is never checked", 1, 2, false, 0, 0},
        {"a later stay checks only the new nights", 1, 4, true, 102, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old stay comes first, then the new one; the result names the room and the day of the
        // clash.
        const auto taken = CheckAmpliacion(1234, a, a + 2, a + c.llegada, a + c.salida);
        ASSERT_EQ(taken.has_value(), c.taken);
        // Without a clash there is no value to read, and the room and day of such a case are only
        // fillers.
        if (!c.taken) continue;
        EXPECT_EQ(taken->Habitacion, c.room);
        EXPECT_EQ(taken->Dia, a + c.day);
    }
    // A booking that holds no room on the edge of its stay has nothing to check.
    EXPECT_FALSE(CheckAmpliacion(777, a, a + 2, a - 2, a + 4).has_value());
}

TEST_F(TBasePanelTest, FewerRoomsThanStillAssignedAreRefusedAndTheTypedValuesGoBack)
{
    // Three rooms are assigned while two are typed below, and that difference is what makes
    // Aceptar refuse.
    for (int32_t room : {101, 102, 103}) Rack(room, 1234);
    struct Case {
        const char* name;
        uint16_t llegada;
        bool readOnly;
        bool stored;
    };
    const Case cases[] = {
        {"from today", today_, false, false},
        {"an arrival in the past counts from the working date", static_cast<uint16_t>(today_ - 1), false, false},
        {"a read-only panel stores", today_, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        TBasePanel& b = Panel(1234, c.llegada, today_ + 3);
        b.Conceptos().SetCantidad(1, 3);
        b.Conceptos().SetPrecio(1, 5000);
        // Rooms, price, persons, service and departure are all changed, so a refusal that put back
        // just the room count would fail below.
        b.Conceptos().CantidadEdit(1)->SetText("2");
        b.Conceptos().PrecioEdit(1)->SetText("40");
        b.Estancia().PersonasEdit()->SetText("4");
        testhelp::Click(*b.Servicios().Caja(2));
        Type(*b.Estancia().SalidaEdit(), today_ + 5);
        // Set only after the typing, so that the read-only panel also has new values to store. The
        // check on assigned rooms does not hold it back.
        b.SetReadOnly(c.readOnly);
        // Read before Aceptar, so the test need not know how the text 40 turns into a stored
        // price.
        const int32_t typedPrice = b.Conceptos().GetPrecio(1);
        EXPECT_EQ(b.Aceptar(), c.stored);
        if (c.stored) {
            EXPECT_TRUE(boxes_.empty());
            b.Restore();  // what was typed is what is stored now
            EXPECT_EQ(b.Conceptos().GetCantidad(1), 2);
            EXPECT_EQ(b.Conceptos().GetPrecio(1), typedPrice);
            EXPECT_EQ(b.Estancia().Personas(), 4);
            EXPECT_EQ(b.Servicios().Servicios(), 2);
            EXPECT_EQ(b.Salida(), today_ + 5);
            continue;
        }
        EXPECT_THAT(boxes_, ElementsAre("Hay que desasignar habitaciones primero"));
        EXPECT_EQ(b.Conceptos().GetCantidad(1), 3);
        EXPECT_EQ(b.Conceptos().GetPrecio(1), 5000);
        // Persons and services are each checked twice, as a value and in the editor, because a
        // value put back without its editor would leave the typed entry on screen.
        EXPECT_EQ(b.Estancia().Personas(), 2);
        EXPECT_EQ(b.Estancia().PersonasEdit()->GetELongInt(), 2);
        EXPECT_EQ(b.Servicios().Servicios(), 1);
        EXPECT_TRUE(b.Servicios().Caja(1)->Checked());
        EXPECT_EQ(b.Estancia().Salida(), today_ + 3);
        EXPECT_EQ(b.Salida(), today_ + 3);  // the panel's dates follow the stay shown again
    }
}

TEST_F(TBasePanelTest, AcceptingWithoutPersonsZeroesEveryLineAndSetsTheBoard)
{
    // The setting decides which service remains without persons: 1 when it is on, 0 when it is
    // off. The meal option goes from 3 to 0 either way.
    for (bool alojYDesayuno : {true, false}) {
        SCOPED_TRACE(alojYDesayuno);
        if (alojYDesayuno) SetGendat({kAlojYDesayuno});
        else SetGendat({});
        TBasePanel& b = Panel(0, today_ + 1, today_ + 3);
        b.Conceptos().SetCantidad(1, 2);
        b.Conceptos().SetPrecio(1, 5000);
        b.Servicios().SetServicios(2);
        b.Servicios().SetOpcionComida(3);
        // Pins rooms typed since the last store being kept with no persons.
        b.Conceptos().CantidadEdit(2)->SetText("1");
        // Type 2 exists only as typed text, 1 room at 30, when Aceptar runs. It is not kept: the
        // loop below expects 0 for it as for types 1 and 3.
        b.Conceptos().PrecioEdit(2)->SetText("30");
        b.Estancia().PersonasEdit()->SetText("0");
        ASSERT_TRUE(b.Aceptar());
        // Restore shows what was last stored, so zeros after it prove that Aceptar stored them and
        // did not just blank the editors.
        b.Restore();
        for (int32_t type = 1; type <= 3; ++type) {
            SCOPED_TRACE(type);
            EXPECT_EQ(b.Conceptos().GetCantidad(type), 0);
            EXPECT_EQ(b.Conceptos().GetPrecio(type), 0);
        }
        EXPECT_EQ(b.Servicios().Servicios(), alojYDesayuno ? 1 : 0);
        EXPECT_EQ(b.Servicios().OpcionComida(), 0);
    }
}

TEST_F(TBasePanelTest, AStayWithoutNightsHidesTheRoomsAndOffersPassThroughServices)
{
    TBasePanel& b = Panel(0, today_ + 1, today_ + 3);
    EXPECT_TRUE(b.Conceptos().Visible());
    EXPECT_TRUE(b.Servicios().Caja(2)->Visible());
    EXPECT_GT(b.Servicios().Left(), b.Conceptos().Left());
    EXPECT_GT(b.Estancia().Bottom(), b.Servicios().Top());  // the stay stands on top
    EXPECT_EQ(b.Conceptos().Height(), b.Servicios().Height());

    // Leaving on the arrival day gives no nights, so the room list goes and the services change
    // their boxes, 5 in place of 2.
    b.SetSalida(today_ + 1);
    EXPECT_FALSE(b.Conceptos().Visible());
    EXPECT_TRUE(b.Servicios().Caja(5)->Visible());
    EXPECT_FALSE(b.Servicios().Caja(2)->Visible());
    EXPECT_EQ(b.Servicios().Left(), GapWidth());  // in the rooms' place

    // Typed back to two nights, with independent dates on.
    b.SetFechasIndependientes(true);
    // The typed date raises the event while SetSalida above did not, which is why the count is
    // exactly 1. Two nights bring the rooms back, and box 9 shows along with them.
    Type(*b.Estancia().SalidaEdit(), today_ + 3);
    EXPECT_EQ(dateChanges_, 1);
    EXPECT_GE(changes_, 1);
    EXPECT_TRUE(b.Conceptos().Visible());
    EXPECT_TRUE(b.Servicios().Caja(9)->Visible());
    EXPECT_EQ(b.Salida(), today_ + 3);
}

TEST_F(TBasePanelTest, AnOperatorWhoMayOnlyReadGetsEveryEditorReadOnly)
{
    TBasePanel& open = Panel(0, today_ + 1, today_ + 3);
    open.Conceptos().SetCantidad(1, 1);
    // With no restricted operator, SetReadOnly locks the rooms and services and can be lifted
    // again.
    open.SetReadOnly(true);
    EXPECT_TRUE(open.Conceptos().CantidadEdit(1)->ReadOnly());
    EXPECT_TRUE(open.Servicios().Caja(1)->ReadOnly());
    EXPECT_FALSE(open.Estancia().PersonasEdit()->ReadOnly());  // the owner locks the persons itself
    open.SetReadOnly(false);
    EXPECT_FALSE(open.Conceptos().CantidadEdit(1)->ReadOnly());
    EXPECT_FALSE(open.Servicios().Comidas()->ReadOnly());

    SetOperadorIdentificado(5, true);
    // Built after the operator is set. SetReadOnly(false) must not open this panel, and the
    // persons are locked too, which SetReadOnly(true) alone did not do above.
    TBasePanel& b = Panel(0, today_ + 1, today_ + 3);
    b.SetReadOnly(false);
    EXPECT_TRUE(b.Estancia().PersonasEdit()->ReadOnly());
    EXPECT_TRUE(b.Estancia().LlegadaEdit()->ReadOnly());
    EXPECT_TRUE(b.Conceptos().CantidadEdit(1)->ReadOnly());
    EXPECT_TRUE(b.Servicios().Caja(2)->ReadOnly());
    EXPECT_TRUE(b.Servicios().Comidas()->ReadOnly());
    // The operator is not part of the panel and would otherwise still be set after this test.
    ClearOperador();
}

TEST_F(TBasePanelTest, LabelWidthsAreSharedWithTheOwner)
{
    TBasePanel& b = Panel(0, today_ + 1, today_ + 3);
    const int own = b.GetAnchoEtiquetas();
    EXPECT_GT(own, 0);
    // An owner can line up labels by giving the panel a wider column, here 40 more than its own;
    // the stay inside must take the same width or its fields would stand out of line.
    b.SetAnchoEtiquetas(own + 40);
    EXPECT_EQ(b.GetAnchoEtiquetas(), own + 40);
    EXPECT_EQ(b.Estancia().GetAnchoEtiquetas(), own + 40);
}

}  // namespace
