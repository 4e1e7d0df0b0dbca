// The date menu's hall views get the halls' own classes from the program's registrations.
#include <gtest/gtest.h>

#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/halls/windows/hallsclasses.h"
#include "frontoffice/program/redodidprogram.h"

TEST(HallClassesTest, TheProgramRegistersTheHallsOccupancyAndBooking)
{
    SetUpRedodid();
    auto dia = MakeByName<TSalonDiaModel>("TSalonDia");
    auto redodid = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    EXPECT_NE(dynamic_cast<salones::TSalonDiaObject*>(dia.Object.get()), nullptr);
    EXPECT_NE(dynamic_cast<salones::TSalonRedodidObject*>(redodid.Object.get()), nullptr);
}
