// The guests' rules: the link writes, the main guest and the names carried into the rack and the
// planning, on a booking of three rooms checked in (101 its own room, 102 and 103 more).
#include "frontoffice/stay/addicionmodel.h"

#include <gtest/gtest.h>

#include "frontoffice/helpers/texts.h"
#include "frontoffice/stay/tests/gueststest.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

using AddicionModelTest = InHouseGuestsTest;

TEST_F(AddicionModelTest, ALinkIsAddedChangedOverItsStampAndDeleted)
{
    DaEntry e = Guest(5, "Ruiz", loc, 102, hoy, hoy + 2);
    // An empty previous entry means the link is new. The call also fills in e's record number,
    // which the next line checks.
    ASSERT_EQ(GrabarHuesped(loc, e, DaEntry{}), 0);
    ASSERT_NE(+e.EnlaceRecNo, 0);
    ASSERT_EQ(Links().size(), 1u);
    EXPECT_EQ(+Links()[0].Habitacion, 102);

    // Keeps the link as it stood before the room change, to serve first as the valid previous
    // state and then as an outdated one.
    const DaEntry read = e;
    e.Enlace.Habitacion = 103;
    ASSERT_EQ(GrabarHuesped(loc, e, read), 0);
    EXPECT_EQ(+Links()[0].Habitacion, 103);

    // Pins an edit written over a link changed since it was read: refused, not overwritten.
    DaEntry late = read;
    // Built from the old copy, so it still carries room 102 while the stored link says 103.
    // Checking both room and start date afterwards shows that no part of the late edit was
    // written.
    late.Enlace.Desde = hoy + 1;
    EXPECT_NE(GrabarHuesped(loc, late, read), 0);
    EXPECT_EQ(+Links()[0].Habitacion, 103);
    EXPECT_EQ(+Links()[0].Desde, hoy);

    // This works because the second save brought e up to date; an entry read before a change is
    // refused, as the next test shows.
    EXPECT_EQ(BorrarHuesped(e), 0);
    EXPECT_TRUE(Links().empty());
    EXPECT_EQ(BorrarHuesped(e), 0) << "a link already gone is no failure";
}

// Pins the lost update of a deletion: a link changed elsewhere after it was read is kept.
TEST_F(AddicionModelTest, ALinkChangedSinceItWasReadIsNotDeleted)
{
    DaEntry e = Guest(5, "Ruiz", loc, 102, hoy, hoy + 2);
    ASSERT_EQ(GrabarHuesped(loc, e, DaEntry{}), 0);
    const DaEntry read = e;
    DaEntry changed = e;
    changed.Enlace.Hasta = hoy + 1;
    // Saving over the same starting state makes the stored link newer than the copy in read, while
    // changed itself stays current and can delete it at the end.
    ASSERT_EQ(GrabarHuesped(loc, changed, read), 0);
    EXPECT_EQ(BorrarHuesped(read), recordstore::kChanged);
    ASSERT_EQ(Links().size(), 1u);
    EXPECT_EQ(+Links()[0].Hasta, hoy + 1);
    EXPECT_EQ(BorrarHuesped(changed), 0);
    EXPECT_TRUE(Links().empty());
}

TEST_F(AddicionModelTest, AGuestInAnotherRoomNamesItOnTheRackAndLeavesItWithTheBookingsName)
{
    // Both rooms start with the booking's name, so a different name later can only come from
    // ActualizarNombres.
    ASSERT_EQ(RackName(102), header);
    DaEntry e = Guest(5, "Ruiz", loc, 102, hoy, hoy + 2);
    ASSERT_EQ(GrabarHuesped(loc, e, DaEntry{}), 0);
    // Takes the new entry and then the previous one: an empty previous entry means a guest added,
    // an empty new one a guest gone. Saving the link is a separate step.
    EXPECT_EQ(ActualizarNombres(r, e, DaEntry{}), 0);
    EXPECT_EQ(RackName(102), GetNombreCliente(e.Cliente));
    EXPECT_EQ(RackName(101), header);

    // A guest of the booking's own room never renames it.
    DaEntry own = Guest(6, "Gil", loc, 101, hoy, hoy + 2);
    EXPECT_EQ(ActualizarNombres(r, own, DaEntry{}), 0);
    EXPECT_EQ(RackName(101), header);

    // Moving the guest to 103: 102 gets the booking's name back, 103 the guest's.
    DaEntry moved = e;
    moved.Enlace.Habitacion = 103;
    EXPECT_EQ(ActualizarNombres(r, moved, e), 0);
    EXPECT_EQ(RackName(102), header);
    EXPECT_EQ(RackName(103), GetNombreCliente(e.Cliente));

    // The move to 103 was never saved, so e still matches the stored link and can delete it. The
    // names, however, were moved, so the next call needs moved as the previous entry to clear 103.
    ASSERT_EQ(BorrarHuesped(e), 0);
    EXPECT_EQ(ActualizarNombres(r, DaEntry{}, moved), 0);
    EXPECT_EQ(RackName(103), header);
}

// The planning holds names cut to 25 characters, so both the booking's and the guest's name are
// compared in that length, while the rack is compared with the full name.
TEST_F(AddicionModelTest, UnderPreAssignmentThePlanningNamesChangeFromTheBusinessDateToTheLastNight)
{
    SetOption(kPreAsignacion, true);
    const std::string h25 = header.substr(0, 25);
    Plan(hoy - 1, {{101, loc, 0, h25}, {102, loc, 0, h25}});
    for (uint16_t d = hoy; d <= hoy + 2; ++d) Plan(d, {{101, loc, 0, h25}, {102, loc, 0, h25}, {103, loc, 0, h25}});
    // The stay starts a day before the business date on purpose: of the nights hoy - 1, hoy and
    // hoy + 1, only the last two may take the guest's name.
    DaEntry e = Guest(5, "Ruiz", loc, 102, hoy - 1, hoy + 2);
    const std::string name = GetNombreCliente(e.Cliente);
    EXPECT_EQ(ActualizarNombres(r, e, DaEntry{}), 0);
    EXPECT_EQ(RackName(102), name) << "in house: the rack too";
    EXPECT_EQ(PlanName(hoy - 1, 102), h25) << "before the business date";
    EXPECT_EQ(PlanName(hoy, 102), name.substr(0, 25));
    EXPECT_EQ(PlanName(hoy + 1, 102), name.substr(0, 25));
    EXPECT_EQ(PlanName(hoy + 2, 102), h25) << "the departure day";
    EXPECT_EQ(PlanName(hoy + 1, 101), h25);

    // With the guest gone, the same two nights and the rack must return to the booking's name.
    EXPECT_EQ(ActualizarNombres(r, DaEntry{}, e), 0);
    EXPECT_EQ(PlanName(hoy, 102), h25);
    EXPECT_EQ(PlanName(hoy + 1, 102), h25);
    EXPECT_EQ(RackName(102), header);
}

TEST_F(AddicionModelTest, TheMainGuestGivesTheHeaderAndHisRoomToTheRemainingNights)
{
    TDaList& lista = r.GetHuespedes();
    DaEntry e = Guest(5, "Ruiz", loc, 102, hoy, hoy + 2);
    ASSERT_EQ(GrabarHuesped(loc, e, DaEntry{}), 0);
    lista.Add(e);
    e.Marca = 1;
    // Checked beforehand, so that the later positive answer is known to come from HacerPrincipal.
    EXPECT_FALSE(EsPrincipal(r.GetEgRecord(), e.Cliente));
    ASSERT_TRUE(HacerPrincipal(r, e, lista));

    // Loaded afresh into a second object, so the checks see what was stored and not what r holds
    // in memory.
    TRedodid stored;
    ASSERT_EQ(stored.LoadByLocalizador(loc), 0);
    const EG_RECORD h = stored.GetEgRecord();
    // The header keeps at most 35 characters of the name, unlike the 25 of the planning.
    EXPECT_EQ(h.Nombre.Text(), GetNombreCliente(e.Cliente).substr(0, 35));
    EXPECT_EQ(+h.Cliente, 5);
    EXPECT_EQ(h.Documento.Text(), "11115");
    EXPECT_TRUE(EsPrincipal(h, e.Cliente));
    // The stay runs from hoy to hoy + 2, so the nights to change are hoy and hoy + 1.
    EXPECT_EQ(+stored.GetEdRecord(hoy).Habitacion, 102);
    EXPECT_EQ(+stored.GetEdRecord(hoy + 1).Habitacion, 102);
    EXPECT_NE(+stored.GetEdRecord(hoy + 2).Habitacion, 102) << "never the departure day";
    EXPECT_EQ(+lista.Entry(0)->Marca, 1) << "the marks are recomputed";
}

}  // namespace
