/*
 * Checks the planning's pending list apart from its window: bookings are saved first, a planning
 * is opened on December 2026, and rooms or counts are then changed by hand. Recalc and
 * UpdatePendiente decide whether an entry leaves the list, and the callback counters show when
 * listeners are told. Positions in the lists count from 1, entries of Dias from 0.
 */
#include "frontoffice/booking/planning.h"

#include <gtest/gtest.h>

#include "planningtest.h"

namespace {

class TPlanningTest : public PlanningTest {};

}  // namespace

TEST_F(TPlanningTest, RoomsGivenOnThePlanningTakeABookingOffThePendingList)
{
    const int32_t loc = SaveBooking(Day(15, 12, 2026), Day(17, 12, 2026), 2);
    auto p = OpenPlanning(Day(14, 12, 2026));
    ASSERT_EQ(p->PendienteCount(), 1);
    TRes* res = p->GetPendiente(1);
    EXPECT_EQ(res->Localizador, loc);
    int pendientes = 0, cargados = 0;
    p->OnPendientes = [&](TPlanning*) { ++pendientes; };
    p->OnCargado = [&](TPlanning*) { ++cargados; };

    // The last argument is the last night, not the departure: a stay from the 15th to the 17th
    // holds the 15th and 16th, Dias[14] and Dias[15].
    Assign(*p, 101, loc, Day(15, 12, 2026), Day(16, 12, 2026));
    p->Recalc(loc, true);
    EXPECT_EQ(res->Dias[14].TotalAsignadas, 1);
    EXPECT_EQ(res->Dias[14].TotalPedidas, 2);
    ASSERT_EQ(p->PendienteCount(), 1);  // one room of two
    EXPECT_EQ(pendientes, 1);
    EXPECT_EQ(cargados, 0);  // no repaint asked for

    Assign(*p, 103, loc, Day(15, 12, 2026), Day(16, 12, 2026));
    p->Recalc(loc, true);
    EXPECT_EQ(res->Dias[15].Asignadas[0], 1);
    EXPECT_EQ(res->Dias[15].Asignadas[1], 1);  // by the rooms' types
    EXPECT_FALSE(p->IsPendiente(*res));
    EXPECT_EQ(p->PendienteCount(), 0);
    p->UpdatePendiente(res, 1);  // outside the list now: nothing
    EXPECT_EQ(pendientes, 2);
}

TEST_F(TPlanningTest, APendingEntryIsRemovedOnlyWhenItsBookingHasItsRooms)
{
    const int32_t loc = SaveBooking(Day(15, 12, 2026), Day(16, 12, 2026));
    auto p = OpenPlanning(Day(14, 12, 2026));
    ASSERT_EQ(p->PendienteCount(), 1);
    TRes* res = p->GetPendiente(1);
    int pendientes = 0;
    p->OnPendientes = [&](TPlanning*) { ++pendientes; };
    p->UpdatePendiente(res, 1);  // still pending: kept
    EXPECT_EQ(p->PendienteCount(), 1);
    EXPECT_EQ(pendientes, 0);

    // The count is raised by hand and nothing is recalculated, so the removal comes from
    // UpdatePendiente alone.
    ++res->Dias[14].TotalAsignadas;  // the window counted the room it gave
    p->UpdatePendiente(res, 1);
    EXPECT_EQ(p->PendienteCount(), 0);
    EXPECT_EQ(pendientes, 1);
    EXPECT_EQ(p->ResCount(), 1);  // still a booking of the month

    auto added = std::make_unique<TRes>();
    added->Localizador = loc + 1;
    added->Llegada = Day(20, 12, 2026);
    added->Salida = Day(21, 12, 2026);
    added->Dias[19].TotalPedidas = 1;
    p->AddRes(std::move(added));
    ASSERT_EQ(p->ResCount(), 2);
    // The entry was added without a MesInicio, so AddRes filled in the month's first day.
    EXPECT_EQ(p->GetRes(2)->MesInicio, Day(1, 12, 2026));
    ASSERT_EQ(p->PendienteCount(), 1);
    EXPECT_EQ(p->GetPendiente(1)->Localizador, loc + 1);
    EXPECT_EQ(p->GetRes(3), nullptr);
    EXPECT_EQ(p->GetPendiente(0), nullptr);
}
