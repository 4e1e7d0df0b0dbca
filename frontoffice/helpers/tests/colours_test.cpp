/*
 * Checks how a colour is found from a role number, a room or a date. Rooms and seasons don't hold
 * colours themselves: they lead to a role, whose colour is a row of the COLORES table. The tests
 * therefore store colours first, then the room, option or calendar records that point to them, and
 * compare the resulting colour.
 */
#include "frontoffice/helpers/colours.h"

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

class ColoursTest : public HelpersTest {
protected:
    void SetColour(int32_t rol, uint32_t colour)
    {
        KL_RECORD kl{};
        kl.Numero = static_cast<uint32_t>(rol);
        kl.Color = static_cast<int32_t>(colour);
        StoreTableRecord("COLORES", kl);
    }
};

TEST_F(ColoursTest, DefaultsOnlyForMissingRolesOrForAll)
{
    EXPECT_EQ(GetColorRol(15), kClEntryField);  // no record yet
    SetColour(15, 0x123456);
    uint32_t filled = 0, empty = 0;
    // The handler writes to locals of this test through references, so it has to be removed again
    // before the test ends.
    SetMandatoryColoursHandler([&](uint32_t f, uint32_t e) { filled = f, empty = e; });
    ASSERT_EQ(SetColoresDefecto(true), 0);
    EXPECT_EQ(SyncCatalog().Table("COLORES").Count(), kColorRoles);
    EXPECT_EQ(GetColorRol(15), 0x123456u);  // the user's colour stays
    struct Case {
        int32_t rol;
        uint32_t colour;
    } cases[] = {{1, 0xFF0000}, {10, 0xC6C6C6}, {12, 0xA0FFA0}, {28, 0xFFFF00}, {41, 0x88FFFF}, {53, 0xA0F0F0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rol);
        EXPECT_EQ(GetColorRol(c.rol), c.colour);
    }
    EXPECT_EQ(filled, 0xFFFFC0u);
    EXPECT_EQ(empty, 0xFFFF80u);
    ASSERT_EQ(SetColoresDefecto(false), 0);
    EXPECT_EQ(GetColorRol(15), 0xFF0000u);  // the reset gives every role its default again
    EXPECT_EQ(GetColorRol(54), kClEntryField);
    SetMandatoryColoursHandler(nullptr);
}

TEST_F(ColoursTest, RoomColourFromTheRoomOrItsType)
{
    SetColour(3, 0x008000);
    SetColour(7, 0x00FF00);
    HT_RECORD ht{};
    ht.Numero = 2;
    ht.Color = 3;
    StoreTableRecord("HATIPO", ht);
    HD_RECORD hd{};
    hd.Numero = 201;
    hd.Tipo = 2;
    hd.Color = 7;
    StoreTableRecord("HABDEF", hd);
    // With option 40 off the room's type decides: room 201 is of type 2, which has role 3, hence
    // 0x008000. Once the option is on, the room's own role 7 wins.
    GD_RECORD gd{};
    StoreGendat(gd);
    EXPECT_EQ(GetColorHabitacion(201), 0x008000u);
    SetOpcion(gd, 40, true);
    StoreGendat(gd);
    EXPECT_EQ(GetColorHabitacion(201), 0x00FF00u);
}

TEST_F(ColoursTest, SeasonColoursFollowTheAgencyCalendar)
{
    ASSERT_EQ(SetColoresDefecto(true), 0);
    GD_RECORD gd{};
    gd.AgenciaPropia = 1;
    StoreGendat(gd);
    const uint16_t day = Day(15, 8, 2026);
    TDbIndex& ix = DbCatalog().Index("APAGFE");
    ix.Clear();
    AP_RECORD& ap = ix.Rec<AP_RECORD>();
    ap.Agencia = 1;
    ap.Anyo = FirstDayOfYear(day);
    // The calendar has one entry per day, counted from 0 at the first of January: 15 August 2026
    // is entry 226.
    ap.Temporada[DateDiff(ap.Anyo, day)] = 2;  // high season: role 13
    ASSERT_TRUE(ix.Add());
    EXPECT_EQ(GetColorTemporadaHotel(day), 0xA0FFFFu);
    // Agency 5 has no calendar of its own, so the one of agency 1, set as AgenciaPropia, is used.
    // The day after has no season entered and gives 0xFFFFFF.
    EXPECT_EQ(GetColorTemporada(5, day), 0xA0FFFFu);  // agency 5 falls back to the hotel's
    EXPECT_EQ(GetColorTemporada(5, NextDate(day)), 0xFFFFFFu);
}
