// The day page: accepting a day (quantities limited to the persons, rooms still held refused),
// the date lock while a day is edited, a day use and the read-only operator.
#include "frontoffice/stay/diapanel.h"

#include <gtest/gtest.h>

#include "detailtest.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/perspanel.h"

namespace {

class TDiaPanelTest : public DetailTest {
protected:
    uint16_t hoy = Day(14, 12, 2026);
    int changes = 0;

    // The page on a stay of `nights` nights from the working date, showing its first day.
    TDiaPanel& Page(int nights, int32_t localizador = 0)
    {
        TDiaPanel& p = Place<TDiaPanel>();
        p.SetLocalizador(localizador);
        p.SetLlegada(hoy);
        p.SetSalida(static_cast<uint16_t>(hoy + nights));
        p.Estancia().SetFecha(hoy);
        p.OnChange = [this](TObject*) { ++changes; };
        return p;
    }
};

TEST_F(TDiaPanelTest, AcceptLowersEveryQuantityAboveThePersonsToThePersons)
{
    struct Case {
        const char* name;
        int16_t stored;  // breakfasts before the edit
    };
    const Case cases[] = {
        {"no breakfasts stored", 0},
        // Regression: a line stored at the persons' count kept the quantity typed above it.
        {"breakfasts stored at the persons", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDiaPanel& p = Page(3);
        p.Estancia().SetPersonas(2);
        p.Servicios().SetCantidad(51, c.stored);
        p.Habitaciones().SetCantidad(1, 1);
        p.Servicios().CantidadEdit(51)->SetText("3");
        p.Servicios().CantidadEdit(53)->SetText("2");
        ASSERT_TRUE(p.Aceptar());
        EXPECT_EQ(p.Servicios().GetCantidad(51), 2);
        EXPECT_EQ(p.Servicios().GetCantidad(53), 2);
        EXPECT_EQ(p.Habitaciones().GetCantidad(1), 1);
        p.Cancelar();  // the accepted values are the stored ones now
        EXPECT_EQ(p.Servicios().GetCantidad(51), 2);
        EXPECT_TRUE(boxes.empty());
        delete &p;
    }
}

TEST_F(TDiaPanelTest, FewerRoomsThanTheBookingHoldsAreRefusedAndTheDayComesBack)
{
    TRedodid r;
    ThreeRoomsCheckedIn(r, hoy);  // three rooms in the rack today
    TDiaPanel& p = Page(2, r.GetLocalizador());
    p.Estancia().SetPersonas(6);
    p.Habitaciones().SetCantidad(1, 3);
    p.Estancia().PersonasEdit()->SetText("5");
    p.Habitaciones().CantidadEdit(1)->SetText("2");
    ASSERT_TRUE(p.Editando());

    EXPECT_FALSE(p.Aceptar());
    EXPECT_EQ(boxes, std::vector<std::string>{"Hay que desasignar habitaciones primero"});
    EXPECT_EQ(p.Habitaciones().GetCantidad(1), 3);
    EXPECT_EQ(p.Estancia().Personas(), 6);
    EXPECT_FALSE(p.Editando());
    EXPECT_FALSE(p.Estancia().FechaEdit()->ReadOnly());

    p.Habitaciones().CantidadEdit(1)->SetText("3");  // as many as held: taken
    EXPECT_TRUE(p.Aceptar());
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(TDiaPanelTest, ADayUseShowsNoRoomsBoxAndRequestsNoRooms)
{
    TDiaPanel& p = Page(0);
    EXPECT_FALSE(p.Habitaciones().Visible());
    EXPECT_TRUE(p.Servicios().Visible());
    p.Habitaciones().SetCantidad(1, 2);  // not shown: counts for nothing
    EXPECT_TRUE(p.Aceptar());

    p.SetSalida(static_cast<uint16_t>(hoy + 1));
    EXPECT_TRUE(p.Habitaciones().Visible());
    EXPECT_GT(p.Servicios().Left(), p.Habitaciones().Left());
    EXPECT_GT(p.Estancia().Bottom(), p.Servicios().Bottom());  // the persons along the top
}

TEST_F(TDiaPanelTest, AnyChangeLocksTheDateUntilAcceptOrCancel)
{
    TDiaPanel& p = Page(3);
    p.Estancia().SetPersonas(2);
    TUpDownDate& fecha = *p.Estancia().FechaEdit();
    EXPECT_FALSE(fecha.ReadOnly());

    p.Estancia().PersonasEdit()->SetText("3");
    EXPECT_TRUE(fecha.ReadOnly());
    EXPECT_EQ(changes, 1);
    p.Cancelar();
    EXPECT_FALSE(fecha.ReadOnly());
    EXPECT_EQ(p.Estancia().Personas(), 2);

    p.Servicios().CantidadEdit(52)->SetText("1");
    EXPECT_TRUE(fecha.ReadOnly());
    ASSERT_TRUE(p.Aceptar());
    EXPECT_FALSE(fecha.ReadOnly());
    EXPECT_EQ(changes, 2);
}

TEST_F(TDiaPanelTest, TheServicesAreTheMealsAndWithVariableCommissionTheCommission)
{
    for (bool variable : {false, true}) {
        SCOPED_TRACE(variable);
        SetOption(22, variable);  // "Comisión variable"
        TDiaPanel& p = Page(2);
        for (int32_t code : {51, 52, 53}) EXPECT_TRUE(p.Servicios().Presente(code));
        EXPECT_EQ(p.Servicios().Presente(TConceptBox::kComision), variable);
        EXPECT_EQ(p.Servicios().PrecioEdit(51), nullptr);  // quantities only
        EXPECT_NE(p.Habitaciones().PrecioEdit(1), nullptr);
        delete &p;
    }
}

TEST_F(TDiaPanelTest, AReadOnlyOperatorEditsNothingWhateverTheWindowAsks)
{
    SetOperadorIdentificado(4, true);
    TDiaPanel& p = Page(2);
    p.SetReadOnly(false);
    EXPECT_TRUE(p.Estancia().PersonasEdit()->ReadOnly());
    EXPECT_TRUE(p.Habitaciones().CantidadEdit(1)->ReadOnly());
    EXPECT_TRUE(p.Servicios().CantidadEdit(51)->ReadOnly());
}

}  // namespace
