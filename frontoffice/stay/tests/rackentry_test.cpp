/*
 * Puts rooms in different states on the rack and checks the texts, colours and visibility of the
 * numbered fields on their tiles. Options, where a test needs them, and the room records or plan
 * day come first, then SetFecha, which loads the day and fills the tiles that are read back. A
 * later change to a stored record reaches the tile through a change notice, so the tests call
 * Settle before they read the field again.
 */
#include "frontoffice/stay/rackentry.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/foundation/windows/nedit.h"
#include "racktest.h"

namespace {

class TRackEntryTest : public RackTest {};

// Field 2 and the colours of field 2 and of the name, one room per case, on the live rack.
TEST_F(TRackEntryTest, StateTextsDatesAndColoursFollowTheStateAndTheBusinessDate)
{
    SetOptions({kEntradaSalidaEnRack, kLimpiaSucia});
    const uint16_t dia7 = Day(7, 12, 2026), dia12 = Day(12, 12, 2026);
    struct Case {
        RackRoom room;
        std::string campo2;
        int rolCampo2;  // 0: white
        int rolNombre;  // 0: the default field colour
    };
    // The dates text is the arrival day, a backslash and the departure day, two digits each. A
    // stay from the 7th to the 12th gives 07\12, and as today_ is the 10th, the arrival reads
    // 10\12 and the departure 07\10. States 0, 1 and 6 show their own text even with the dates
    // option on: room 104 has both dates and still reads "Pre-as".
    const Case cases[] = {
        {{101, 4, "ESTANCIA", dia7, dia12, 11, 0, 2}, "07\\12", 31, 0},
        {{102, 0, "", 0, 0}, "Libre", 0, 51},
        {{103, 1, "", 0, 0}, "Bloqu.", 0, 42},
        {{104, 6, "PREASIGNADA", today_, dia12, 12}, "Pre-as", 30, 49},
        {{105, 3, "LLEGA", today_, dia12, 13}, "10\\12", 30, 0},
        {{106, 2, "SALE", dia7, today_, 0, 14}, "07\\10", 32, 0},
        {{107, 5, "CAMBIA", dia7, dia12, 15}, "07\\12", 48, 0},
    };
    for (const Case& c : cases) AddRack(c.room);
    Rack().SetFecha(today_);
    // Room 101 is the reference for the default name colour; the other cases with rolNombre 0 are
    // compared with it.
    const uint32_t fieldColour = TileOf(101)->Campo(5).Color();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room.numero);
        TRackEntry* tile = TileOf(c.room.numero);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->Campo(1).Text(), std::to_string(c.room.numero));
        EXPECT_EQ(tile->Campo(1).Color(), GetColorRol(1));  // the room type's role
        EXPECT_EQ(tile->Campo(2).Text(), c.campo2);
        EXPECT_EQ(tile->Campo(2).Color(), c.rolCampo2 ? RoleColour(c.rolCampo2) : 0xFFFFFFu);
        EXPECT_EQ(tile->Campo(5).Color(), c.rolNombre ? RoleColour(c.rolNombre) : fieldColour);
        EXPECT_EQ(tile->Campo(3).Text(), "Limpia");
        EXPECT_EQ(tile->Campo(3).Color(), RoleColour(24));
    }
    EXPECT_EQ(Field(101, 4), "2");
    EXPECT_NE(fieldColour, RoleColour(51));
}

TEST_F(TRackEntryTest, WithoutTheDatesOptionFieldTwoShowsTheStateAndTheCleanFieldIsHidden)
{
    AddRack({101, 4, "ESTANCIA", Day(7, 12, 2026), Day(12, 12, 2026), 11});
    AddRack({102, 2, "SALE", Day(7, 12, 2026), today_, 0, 12});
    Rack().SetFecha(today_);
    // With the option off, the stay that would read 07\12 shows the word for its state, while the
    // colour role stays 31.
    EXPECT_EQ(Field(101, 2), "Estancia");
    EXPECT_EQ(TileOf(101)->Campo(2).Color(), RoleColour(31));
    EXPECT_EQ(Field(102, 2), "Salida");
    EXPECT_FALSE(TileOf(101)->Campo(3).Visible());
    EXPECT_EQ(TileOf(101)->Campo(4).Left(), TileOf(101)->Campo(3).Left());  // persons take its place
}

TEST_F(TRackEntryTest, ClearedDatesEmptyFieldTwoAndTheFreeStateThenShowsLibre)
{
    SetOptions({kEntradaSalidaEnRack});
    AddRack({101, 4, "ESTANCIA", Day(7, 12, 2026), Day(12, 12, 2026), 11});
    Rack().SetFecha(today_);
    ASSERT_EQ(Field(101, 2), "07\\12");
    // The state stays 4 and only the dates become zero, so the field must go empty and not fall
    // back to "Estancia".
    ASSERT_EQ(ChangeRack(SyncCatalog(), 101, [](HR_RECORD& r) { r.HR_LLEGADA = r.HR_SALIDA = 0; }), 0);
    Settle();
    EXPECT_EQ(Field(101, 2), "");
    ASSERT_EQ(ChangeRack(SyncCatalog(), 101, [](HR_RECORD& r) { r.HR_ESTADO = 0; }), 0);
    Settle();
    EXPECT_EQ(Field(101, 2), "Libre");
    // Back from a state that shows its text, a stay shows its dates again.
    ASSERT_EQ(ChangeRack(SyncCatalog(), 101, [](HR_RECORD& r) { r.HR_ESTADO = 1; }), 0);
    Settle();
    ASSERT_EQ(Field(101, 2), "Bloqu.");
    ASSERT_EQ(ChangeRack(SyncCatalog(), 101,
                         [&](HR_RECORD& r) {
                             r.HR_ESTADO = 4;
                             r.HR_LLEGADA = Day(8, 12, 2026);
                             r.HR_SALIDA = Day(11, 12, 2026);
                         }),
              0);
    Settle();
    EXPECT_EQ(Field(101, 2), "08\\11");
}

TEST_F(TRackEntryTest, TheCleanFieldOfAnotherDayShowsDirty)
{
    SetOptions({kLimpiaSucia});
    AddRoom(101);
    // An entry built from a plan slot has Limpia 0, which the tile shows as "Sucia" with colour
    // role 25.
    AddPlanDay(today_ - 2, {{101, "SALE", "LLEGA"}});
    Rack().SetFecha(today_ - 2);
    EXPECT_EQ(Field(101, 3), "Sucia");
    EXPECT_EQ(TileOf(101)->Campo(3).Color(), RoleColour(25));
}

}  // namespace
