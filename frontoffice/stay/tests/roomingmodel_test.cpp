// The rooming list's rules: where the rows come from, a typed name on the rack and the planning,
// and the group's check-out of its vacated rooms.
#include "frontoffice/stay/roomingmodel.h"

#include <gtest/gtest.h>

#include "frontoffice/stay/tests/gueststest.h"

namespace {

using Filas = std::vector<std::pair<int32_t, std::string>>;

// Keeps only room and name, in the order given, so comparing with a literal list checks the row
// order as well.
Filas Of(const std::vector<RoomingFila>& filas)
{
    Filas out;
    for (const RoomingFila& f : filas) out.emplace_back(f.habitacion, f.nombre);
    return out;
}

class RoomingModelTest : public GuestsTest {
protected:
    // Reads the stored record, lets the caller change a copy and stores it whole, so fields the
    // caller leaves alone keep their values. The wait lets the notices of the change arrive before
    // the test goes on.
    template <typename Fn> void SetRack(int32_t room, Fn&& change)
    {
        HR_RECORD e = Rack(room);
        change(e);
        StoreTableRecord("HABRACK", e);
        SyncCatalog().WaitForNotices();
    }
};

TEST(RoomingFilas, ARoomIsInsertedInRoomOrderOrRenamed)
{
    // Five calls give four rows: 103, 101 and 102 come out of order and are sorted in, and the
    // second 101 replaces the name "A" with "A2" instead of adding a row.
    std::vector<RoomingFila> filas;
    AddFilaRooming(filas, 103, "C");
    AddFilaRooming(filas, 101, "A");
    AddFilaRooming(filas, 102, "B");
    AddFilaRooming(filas, 101, "A2");
    AddFilaRooming(filas, 104, "D");
    EXPECT_EQ(Of(filas), (Filas{{101, "A2"}, {102, "B"}, {103, "C"}, {104, "D"}}));
}

TEST_F(RoomingModelTest, TheRowsComeFromTheRackThePlanningArrivalOrTheDepartureDay)
{
    SetOption(kPreAsignacion, true);
    const int32_t loc = 500;
    // Room 102 is stored before 101, yet the rows are expected as 101, 102, so the order must not
    // come from the order of writing.
    SetRack(102, [&](HR_RECORD& e) {
        e.HR_LOCALIZADOR = loc;
        e.HR_NOMBRE.SetTextCut("Rack dos");
    });
    SetRack(101, [&](HR_RECORD& e) {
        e.HR_LOCALIZADOR = loc;
        e.HR_NOMBRE.SetTextCut("Rack uno");
    });
    // An entry holds the room, the booking that takes it and the one that leaves it, then their
    // names in the same order. Room 103 has only the leaving half, which is where booking 700
    // finds "Sale tres".
    Plan(hoy, {{101, 600, 0, "Llega uno"}, {102, 600, 0, "Llega dos"}, {103, 0, 700, "", "Sale tres"}});
    Plan(hoy + 3, {{101, 800, 0, "Futuro"}, {103, 800, 0, "Futuro tres"}});
    // Each booking number is stored in one place only, so the names returned show which source was
    // read. Booking 900 is in none of them and gives an empty list, not an error.
    const struct {
        const char* what;
        EG_RECORD grupo;
        Filas filas;
    } cases[] = {
        {"in house: the rack", Booking(loc, hoy - 1, hoy + 2), {{101, "Rack uno"}, {102, "Rack dos"}}},
        {"arriving today, not on the rack", Booking(600, hoy, hoy + 2), {{101, "Llega uno"}, {102, "Llega dos"}}},
        {"left: the departures halves", Booking(700, hoy - 3, hoy), {{103, "Sale tres"}}},
        {"arriving later", Booking(800, hoy + 3, hoy + 5), {{101, "Futuro"}, {103, "Futuro tres"}}},
        {"another group", Booking(900, hoy, hoy + 1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Of(FilasRooming(c.grupo)), c.filas);
    }
    SetOption(kPreAsignacion, false);
    // The planning still holds booking 600 for today; only the option has changed, and that alone
    // empties the list.
    EXPECT_EQ(Of(FilasRooming(Booking(600, hoy, hoy + 2))), Filas{}) << "without pre-assignment";
}

TEST_F(RoomingModelTest, ATypedNameGoesToTheRackAndThePlanningOfTheRemainingNights)
{
    SetOption(kPreAsignacion, true);
    const int32_t loc = 500;
    const EG_RECORD grupo = Booking(loc, hoy - 1, hoy + 2);
    SetRack(102, [&](HR_RECORD& e) {
        e.HR_LOCALIZADOR = loc;
        e.HR_NOMBRE.SetTextCut("Grupo");
    });
    // Covers one day more than needed at each end: yesterday, which is past, and the departure
    // day, which has no night. Both must keep the old name.
    for (uint16_t d = hoy - 1; d <= hoy + 2; ++d) Plan(d, {{101, loc, 0, "Grupo"}, {102, loc, 0, "Grupo"}, {103, 0}});
    EXPECT_EQ(GrabarNombreRooming(grupo, 102, "Ana Ruiz"), 0);
    EXPECT_EQ(RackName(102), "Ana Ruiz");
    // With a stay from hoy - 1 to hoy + 2, the nights still to come are hoy and hoy + 1, so only
    // those two days take the new name.
    EXPECT_EQ(PlanName(hoy - 1, 102), "Grupo");
    EXPECT_EQ(PlanName(hoy, 102), "Ana Ruiz");
    EXPECT_EQ(PlanName(hoy + 1, 102), "Ana Ruiz");
    EXPECT_EQ(PlanName(hoy + 2, 102), "Grupo");
    EXPECT_EQ(PlanName(hoy, 101), "Grupo");

    // A rack room without a booking keeps its name; the plan is still named.
    EXPECT_EQ(GrabarNombreRooming(grupo, 101, "Luis"), 0);
    // The call returned 0 although the rack was left alone, so a 0 does not mean that the rack
    // took the name.
    EXPECT_EQ(RackName(101), "");
    EXPECT_EQ(PlanName(hoy, 101), "Luis");
}

class SalidaGrupoTest : public RoomingModelTest {
protected:
    // Must stay declared before grupo, whose initialiser uses it: members are initialised in the
    // order of declaration.
    const int32_t loc = 500;
    const EG_RECORD grupo = Booking(loc, hoy - 2, hoy);
    void SetUp() override
    {
        RoomingModelTest::SetUp();
        // 101 and 102 vacated by the group, 103 left by it and taken tonight by another booking.
        for (int32_t room : {101, 102, 103})
            SetRack(room, [&](HR_RECORD& e) {
                // Marks the room as left by the group. Room 103 also gets a current booking, 900,
                // and that is what keeps it out of the check-out.
                e.HR_LOCSALIDA = loc;
                e.HR_ESTADO = 2;
                e.HR_SALIDA = hoy;
                e.HR_LLEGADA = hoy - 2;
                e.HR_PERSONAS = 2;
                e.HR_NOMBRE.SetTextCut("Grupo " + std::to_string(room));
                if (room == 103) e.HR_LOCALIZADOR = 900;
            });
        // Tonight's planning decides what becomes of a freed room: 101 has no booking, 102 awaits
        // booking 77, and 103 agrees with its rack.
        Plan(hoy, {{101, 0}, {102, 77, 0, "Pérez"}, {103, 900, 0, "Otro"}});
    }
};

// With false as the second argument the rooms are not freed: state 2 and the leaving booking stay,
// and only the name goes.
TEST_F(SalidaGrupoTest, DarSalidaEmptiesOnlyTheNamesOfTheVacatedRooms)
{
    EXPECT_EQ(SalidaGrupo(grupo, false), 0);
    SyncCatalog().WaitForNotices();
    for (int32_t room : {101, 102}) {
        SCOPED_TRACE(room);
        const HR_RECORD e = Rack(room);
        EXPECT_EQ(e.HR_NOMBRE.Text(), "");
        EXPECT_EQ(+e.HR_ESTADO, 2);
        EXPECT_EQ(+e.HR_LOCSALIDA, loc);
    }
    EXPECT_EQ(RackName(103), "Grupo 103");
}

TEST_F(SalidaGrupoTest, LiberarFreesTheRoomsAndPreAssignsThoseOfTodaysPlanning)
{
    // Needed for 102 to pass to state 6 with the booking and name of tonight's planning; 101, with
    // nothing planned, goes to 0 with its fields cleared.
    SetOption(kPreAsignacion, true);
    EXPECT_EQ(SalidaGrupo(grupo, true), 0);
    SyncCatalog().WaitForNotices();
    const HR_RECORD libre = Rack(101), pre = Rack(102), otra = Rack(103);
    EXPECT_EQ(+libre.HR_ESTADO, 0);
    EXPECT_EQ(+libre.HR_LOCSALIDA, 0);
    EXPECT_EQ(+libre.HR_SALIDA, 0);
    EXPECT_EQ(+libre.HR_PERSONAS, 0);
    EXPECT_EQ(libre.HR_NOMBRE.Text(), "");
    EXPECT_EQ(+pre.HR_ESTADO, 6);
    EXPECT_EQ(+pre.HR_LOCALIZADOR, 77);
    EXPECT_EQ(pre.HR_NOMBRE.Text(), "Pérez");
    EXPECT_EQ(+otra.HR_LOCALIZADOR, 900);
    EXPECT_EQ(otra.HR_NOMBRE.Text(), "Grupo 103");
}

// Pins the lost update of a check-out: a room changed elsewhere between the read and the mass
// update is left as the other workstation made it and named; the check-out is one write group, so
// the other rooms stay as they were too.
TEST_F(SalidaGrupoTest, ARoomChangedElsewhereBetweenReadAndWriteIsLeftAndNamed)
{
    // The changes are worked out here but not yet written, which leaves room for another
    // workstation to step in. Two are expected, for 101 and 102, since 103 is already taken.
    const std::vector<HR_RECORD> cambios = CambiosSalidaGrupo(grupo, false);
    ASSERT_EQ(cambios.size(), 2u);
    ChangeRackElsewhere(102, [](HR_RECORD& e) { e.HR_NOMBRE.SetTextCut("Nuevo"); });
    std::vector<int32_t> rehusadas;
    EXPECT_EQ(EscribirSalidaGrupo(cambios, &rehusadas), kHabitacionesCambiadas);
    EXPECT_EQ(rehusadas, std::vector<int32_t>{102});
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(RackName(101), "Grupo 101");
    EXPECT_EQ(RackName(102), "Nuevo");
    EXPECT_EQ(TextoHabitacionesCambiadas(rehusadas), "Habitación cambiada en otro puesto, no se ha modificado: 102");
}

// A check-out whose nth write fails (a room's, or the commit) leaves every room as it was.
TEST_F(SalidaGrupoTest, ACheckOutCutAtAnyWriteLeavesEveryRoomAsItWas)
{
    // Fails the first write, then the second, and so on, until a run finishes before reaching the
    // failing one. A check-out of k writes thus fails k times and succeeds at n = k + 1.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        FailNthWrite(n);
        const int rc = SalidaGrupo(grupo, true);
        // True when fewer than n writes were made, so the planned failure was never met. It is
        // read before the failure is switched off below.
        const bool entera = WritesSinceFailNthWrite() < n;
        FailNthWrite(0);
        SyncCatalog().WaitForNotices();
        if (rc == 0) {
            // A success after the failing write was reached would mean that its error had been
            // lost on the way.
            EXPECT_TRUE(entera);
            EXPECT_EQ(+Rack(101).HR_ESTADO, 0);
            // The pre-assignment option is not set in this test, so 102 ends free at 0 and not at
            // 6, although booking 77 is planned for tonight.
            EXPECT_EQ(+Rack(102).HR_ESTADO, 0);
            break;
        }
        for (int32_t room : {101, 102}) {
            EXPECT_EQ(RackName(room), "Grupo " + std::to_string(room));
            EXPECT_EQ(+Rack(room).HR_ESTADO, 2);
        }
        // Ends the test if no run ever succeeds, as the loop has no other limit.
        ASSERT_LT(n, 20);
    }
}

TEST_F(SalidaGrupoTest, OnAnyOtherDayNothingChanges)
{
    // The group still leaves on hoy, which is now tomorrow. Both kinds of check-out return 0 and
    // write nothing, so having nothing to do is not reported as an error.
    SetBusinessDate(hoy - 1);
    for (bool liberar : {false, true}) EXPECT_EQ(SalidaGrupo(grupo, liberar), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(RackName(101), "Grupo 101");
    EXPECT_EQ(+Rack(101).HR_ESTADO, 2);
}

}  // namespace
