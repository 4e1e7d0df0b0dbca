/*
 * Checks how a date's stored SALONRES records become hall occupancy. The tests store day records,
 * load a date with SetFecha and then ask by hall and session or by hall and booking. GetSesiones
 * answers with a bit mask (1 morning, 2 afternoon, 4 night), while GetLocalizador takes the
 * session as a number from 1 to 3. Edits made through the setters stay in the object, and a loaded
 * date is a snapshot that later writes to the table do not reach.
 */
#include "frontoffice/halls/salondia.h"

#include <gtest/gtest.h>

#include "hallstest.h"

using salones::TSalonDia;

namespace {

class TSalonDiaTest : public HallsTest {
protected:
    const uint16_t hoy = Day(14, 12, 2026);
    static constexpr int32_t A = 11, B = 12;
};

}  // namespace

TEST_F(TSalonDiaTest, HallsSharingASpaceBlockEachOtherOnlyInTheStoredDirection)
{
    AddTo("SALONRES", Dia(A, hoy, {{kAzul, 1, 40000}}));  // morning
    AddTo("SALONRES", Dia(B, hoy, {{kRojo, 4, 25000}}));  // night; Rojo's byte for Azul is set
    TSalonDia dia;
    EXPECT_EQ(dia.SetFecha(hoy), 0);

    // Locator 0 asks for whatever makes the hall unavailable: Azul's own morning (1) plus the
    // night blocked through Rojo (4) gives 5. A real locator counts just the sessions that booking
    // holds in the hall, so blocks drop out.
    EXPECT_EQ(dia.GetSesiones(kAzul, 0), 5u);  // held in the morning, blocked by Rojo at night
    EXPECT_EQ(dia.GetSesiones(kAzul, A), 1u);
    EXPECT_EQ(dia.GetSesiones(kRojo, 0), 4u);  // Azul's byte for Rojo is not set
    EXPECT_EQ(dia.GetSesiones(kRojo, B), 4u);
    EXPECT_EQ(dia.GetSesiones(kAzul, B), 0u);
    EXPECT_EQ(dia.GetSesiones(kVerde, 0), 0u);
    EXPECT_EQ(dia.GetLocalizador(kAzul, 1), A);
    EXPECT_EQ(dia.GetLocalizador(kAzul, 3), 0);  // blocked, but not held
    EXPECT_EQ(dia.GetLocalizador(kRojo, 3), B);
    EXPECT_EQ(dia.GetPrecio(kAzul, A), 40000);
    EXPECT_EQ(dia.GetPrecio(kRojo, A), 0);

    dia.SetPrecio(kRojo, B, 30000);  // the held copy only
    EXPECT_EQ(dia.GetPrecio(kRojo, B), 30000);
    // The unary plus yields a temporary, so EXPECT_EQ does not bind a reference to the record's
    // field.
    EXPECT_EQ(+All<SR_RECORD>("SRFECHA")[1].Salones[0].Precio, 25000);
    dia.SetLocalizador(kVerde, 2, A);
    EXPECT_EQ(dia.GetSesiones(kVerde, A), 2u);
    dia.Refresh();  // from the held records again
    EXPECT_EQ(dia.GetSesiones(kVerde, A), 0u);
}

TEST_F(TSalonDiaTest, WhatLiesOutsideTheHallsAndSessionsGivesNothing)
{
    // 0xFFF9 has bits 0 and 3 set and bits 1 and 2 clear, so masking with 7 leaves 1, the morning
    // alone.
    AddTo("SALONRES", Dia(A, hoy, {{kAzul, 0xFFF9}, {kVerde, 0}, {9, 7}}));  // bits beyond 2; no session; no such hall
    TSalonDia dia;
    ASSERT_EQ(dia.SetFecha(hoy), 0);
    struct Caso {
        const char* name;
        int32_t salon;
        int sesion;
        int32_t localizador;
    } const casos[] = {
        {"morning, from bit 0", kAzul, 1, A},
        {"afternoon, bit 1 clear", kAzul, 2, 0},
        {"night, from bit 3", kAzul, 3, 0},
        {"session 4", kAzul, 4, 0},
        {"session 0", kAzul, 0, 0},
        {"a negative session", kAzul, -1, 0},
        {"an entry without sessions", kVerde, 1, 0},
        {"a hall not in SALONES", 9, 1, 0},
        {"hall 0", 0, 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dia.GetLocalizador(c.salon, c.sesion), c.localizador);
    }
    EXPECT_EQ(dia.GetSesiones(kAzul, 0), 1u);
    EXPECT_EQ(dia.GetSesiones(kVerde, 0), 0u);
    EXPECT_EQ(dia.GetSesiones(9, 0), 0u);
    EXPECT_EQ(dia.GetSesiones(9, A), 0u);
    EXPECT_EQ(dia.GetSesiones(-3, 0), 0u);
    EXPECT_EQ(dia.GetPrecio(9, A), 0);
    dia.SetLocalizador(kAzul, 4, B);  // no effect
    dia.SetLocalizador(9, 1, B);
    EXPECT_EQ(dia.GetSesiones(kAzul, B), 0u);
}

TEST_F(TSalonDiaTest, ADateWithoutBookingsIsFreeEverywhere)
{
    // Had the date been ignored, Azul and Rojo would show 7 here instead of 0.
    AddTo("SALONRES", Dia(A, hoy + 1, {{kAzul, 7}, {kRojo, 7}}));
    TSalonDia dia;
    ASSERT_EQ(dia.SetFecha(hoy), 0);
    for (int32_t salon : {kAzul, kRojo, kVerde}) {
        SCOPED_TRACE(salon);
        EXPECT_EQ(dia.GetSesiones(salon, 0), 0u);
        for (int sesion = 1; sesion <= 3; ++sesion) EXPECT_EQ(dia.GetLocalizador(salon, sesion), 0);
    }
}

TEST_F(TSalonDiaTest, SettingTheSameDateAgainKeepsTheFirstSnapshot)
{
    AddTo("SALONRES", Dia(A, hoy, {{kAzul, 1}}));
    TSalonDia dia;
    ASSERT_EQ(dia.SetFecha(hoy), 0);
    // Stored after the load, so the second SetFecha must return 0 without reading this record.
    AddTo("SALONRES", Dia(B, hoy, {{kVerde, 2}}));
    ASSERT_EQ(dia.SetFecha(hoy), 0);
    EXPECT_EQ(dia.GetLocalizador(kVerde, 2), 0);
    EXPECT_EQ(dia.Dias().size(), 1u);

    // Loading another date drops the snapshot, which is what makes the return to the first date
    // read both records.
    ASSERT_EQ(dia.SetFecha(hoy + 1), 0);
    EXPECT_EQ(dia.GetLocalizador(kAzul, 1), 0);
    ASSERT_EQ(dia.SetFecha(hoy), 0);  // away and back: read again
    EXPECT_EQ(dia.GetLocalizador(kVerde, 2), B);
    EXPECT_EQ(dia.GetLocalizador(kAzul, 1), A);
}

TEST_F(TSalonDiaTest, OfTwoBookingsClaimingOneSessionTheOneReadLaterWins)
{
    AddTo("SALONRES", Dia(A, hoy, {{kAzul, 1}}));
    AddTo("SALONRES", Dia(B, hoy, {{kAzul, 4}}));  // night
    // Locator 16 is both the last stored and the highest, so it follows 11 in either order and
    // takes the morning from it.
    AddTo("SALONRES", Dia(A + 5, hoy, {{kAzul, 1}}));
    TSalonDia dia;
    ASSERT_EQ(dia.SetFecha(hoy), 0);
    EXPECT_EQ(dia.GetLocalizador(kAzul, 1), A + 5);
    EXPECT_EQ(dia.GetSesiones(kAzul, A), 0u);
    EXPECT_EQ(dia.GetSesiones(kAzul, 0), 5u);
}
