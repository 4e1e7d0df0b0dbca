/*
 * Exercises the box of concept lines, where a code can carry a quantity editor and a price editor,
 * through its public calls and through text put into its editors. Box places a fresh box for each
 * test and counts its change events. The tests keep apart the stored values, which the setters
 * compare against and Restore brings back, and the values shown in the editors, which typing
 * alters. The rule behind most of them is that a price can be edited only while its line has a
 * quantity, the commission line being the exception.
 */
#include "frontoffice/masterdata/conceptbox.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/foundation/windows/nedit.h"
#include "masterdatatest.h"
#include "platform/classlib/stdctrls.h"

namespace {

class TConceptBoxTest : public MasterdataTest {
protected:
    // With prices false a line added later gets no price editor, apart from the commission: after
    // Box(false), PrecioEdit(51) is null and PrecioEdit(57) is not.
    TConceptBox& Box(bool prices)
    {
        TConceptBox& b = Place<TConceptBox>();
        b.PreciosVisibles(prices);
        b.OnChange = [this](TObject*) { ++changes_; };
        return b;
    }
    int changes_ = 0;
};

TEST_F(TConceptBoxTest, CodesWithoutALineAddNothingAndReadZero)
{
    TConceptBox& b = Box(true);
    // 56 and 58 sit on either side of the commission's 57, so the range check is tried right at
    // its edges. The setters must ignore such a code rather than create a line for it.
    for (int32_t code : {0, 21, 56, 58, 100}) {
        SCOPED_TRACE(code);
        b.AddConcepto(code);
        EXPECT_FALSE(b.Presente(code));
        b.SetCantidad(code, 4);
        b.SetPrecio(code, 900);
        EXPECT_EQ(b.GetCantidad(code), 0);
        EXPECT_EQ(b.GetPrecio(code), 0);
        EXPECT_EQ(b.CantidadEdit(code), nullptr);
    }
}

TEST_F(TConceptBoxTest, TheCommissionHasAPercentageEditorAndNoQuantity)
{
    TConceptBox& b = Box(false);
    b.AddConcepto(TConceptBox::kComision);
    b.AddConcepto(51);
    ASSERT_NE(b.PrecioEdit(57), nullptr);
    EXPECT_EQ(b.PrecioEdit(57)->EType(), 'L');
    EXPECT_EQ(b.PrecioEdit(57)->EMask(), "Z9%");
    EXPECT_EQ(b.CantidadEdit(57), nullptr);
    EXPECT_FALSE(b.PrecioEdit(57)->ReadOnly());  // typed without a quantity to open it
    EXPECT_EQ(b.PrecioEdit(51), nullptr);        // prices not shown
    EXPECT_EQ(b.Etiqueta(57)->Caption(), "Comisión");

    b.SetCantidad(57, 4);
    b.SetPrecio(57, 12);
    EXPECT_EQ(b.GetCantidad(57), 0);
    EXPECT_EQ(b.GetPrecio(57), 12);
    b.SetPrecioModo(0);
    EXPECT_EQ(b.PrecioEdit(57)->EMask(), "Z9%");  // a percentage in every price mode
}

TEST_F(TConceptBoxTest, AZeroQuantityClearsAndLocksThePriceUntilAQuantityIsTyped)
{
    TConceptBox& b = Box(true);
    b.AddConcepto(1);
    TNEdit& price = *b.PrecioEdit(1);
    EXPECT_TRUE(price.ReadOnly());  // a new line has no quantity yet
    b.SetCantidad(1, 1);
    b.SetPrecio(1, 5000);
    EXPECT_FALSE(price.ReadOnly());
    EXPECT_TRUE(price.TabStop());
    // Values set by the program raise no OnChange; only the two texts put into the quantity editor
    // below are counted.
    EXPECT_EQ(changes_, 0);

    b.CantidadEdit(1)->SetText("0");
    EXPECT_EQ(b.GetPrecio(1), 0);
    EXPECT_TRUE(price.ReadOnly());
    EXPECT_FALSE(price.TabStop());
    b.CantidadEdit(1)->SetText("2");
    EXPECT_FALSE(price.ReadOnly());
    EXPECT_TRUE(price.TabStop());
    EXPECT_EQ(changes_, 2);

    b.CantidadEdit(1)->SetText("0");
    b.Restore();  // the stored price was never touched
    EXPECT_EQ(b.GetCantidad(1), 1);
    EXPECT_EQ(b.GetPrecio(1), 5000);
    // Pins a restored quantity leaving its price locked.
    EXPECT_FALSE(price.ReadOnly());

    // The stored quantity is 1 here, so 0 differs from it and the setter acts, clearing and
    // locking the price just as a typed 0 does.
    b.SetCantidad(1, 0);
    EXPECT_EQ(b.GetPrecio(1), 0);
    EXPECT_TRUE(price.ReadOnly());
}

TEST_F(TConceptBoxTest, SettersActOnlyWhereTheStoredValueDiffers)
{
    TConceptBox& b = Box(true);
    b.AddConcepto(2);
    b.SetCantidad(2, 2);
    b.CantidadEdit(2)->SetText("5");
    b.SetCantidad(2, 2);  // the stored value: nothing changes
    EXPECT_EQ(b.GetCantidad(2), 5);
    // Store makes the shown 5 the stored value, so the same call with 2, ignored a moment ago, now
    // differs and takes effect.
    b.Store();
    b.SetCantidad(2, 2);
    EXPECT_EQ(b.GetCantidad(2), 2);

    b.SetPrecio(2, 300);
    b.RemoveConcepto(2);
    EXPECT_EQ(b.CantidadEdit(2), nullptr);
    // A line added again starts from zero; the 2 and 300 it held before its removal must not come
    // back.
    b.AddConcepto(2);
    EXPECT_EQ(b.GetCantidad(2), 0);
    EXPECT_EQ(b.GetPrecio(2), 0);
    b.SetPrecio(2, 0);  // stored 0 after the removal
    b.SetCantidad(2, 3);
    b.SetPrecio(2, 300);
    b.Clear();
    EXPECT_EQ(b.GetCantidad(2), 0);
    EXPECT_EQ(b.GetPrecio(2), 0);
}

TEST_F(TConceptBoxTest, LimitarCantidadesLowersOnlyTheLinesAboveTheLimit)
{
    TConceptBox& b = Box(true);
    for (int16_t type = 1; type <= 3; ++type) b.AddConcepto(type);
    b.SetCantidad(2, 1);
    b.SetCantidad(3, 3);
    b.LimitarCantidades(1);
    EXPECT_EQ(b.GetCantidad(1), 0);
    EXPECT_EQ(b.GetCantidad(2), 1);
    EXPECT_EQ(b.GetCantidad(3), 1);
    // Regression: a quantity typed above a stored value equal to the limit stayed as typed.
    b.CantidadEdit(2)->SetText("4");
    b.LimitarCantidades(1);
    EXPECT_EQ(b.GetCantidad(2), 1);
}

TEST_F(TConceptBoxTest, PriceModesOneAndThreeMakePricesTwoDigitFigures)
{
    TConceptBox& b = Box(true);
    b.AddConcepto(1);
    struct Case {
        int32_t mode;
        char letter;
        const char* picture;
    };
    // 0x103 has low byte 3 and so behaves as mode 3; 0x200 has low byte 0 and behaves as mode 0.
    const Case cases[] = {{0, 'M', "10"},    {1, 'L', "Z9"},     {2, 'M', "10"},
                          {3, 'L', "Z9"},    {0x103, 'L', "Z9"},  // only the low byte counts
                          {0x200, 'M', "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        b.SetPrecioModo(c.mode);
        EXPECT_EQ(b.PrecioEdit(1)->EType(), c.letter);
        EXPECT_EQ(b.PrecioEdit(1)->EMask(), c.picture);
    }
    // The loop ended on 0x200, so the new line must start with the letter 'M' of mode 0.
    b.AddConcepto(51);  // a line added later takes the mode too
    EXPECT_EQ(b.PrecioEdit(51)->EType(), 'M');
    b.SetPrecioModo(1);
    EXPECT_EQ(b.PrecioEdit(51)->EType(), 'L');
}

TEST_F(TConceptBoxTest, RoomTypesComeFromTheRoomTypeTable)
{
    AddRoomTypes(3);
    TConceptBox& b = Box(true);
    b.AddHabTipos();
    EXPECT_EQ(b.Caption(), "Habitaciones");
    for (int32_t type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(b.Presente(type));
        EXPECT_EQ(b.Etiqueta(type)->Caption(), "Tipo " + std::to_string(type));
    }
    EXPECT_FALSE(b.Presente(4));
    b.Layout();
    // Bottom is measured upwards, so the higher line has the greater value.
    EXPECT_GT(b.Etiqueta(1)->Bottom(), b.Etiqueta(2)->Bottom());  // lines in line order, top down
    EXPECT_EQ(b.Etiqueta(1)->Width(), b.Etiqueta(3)->Width());
    b.RemoveHabTipos();
    EXPECT_FALSE(b.Presente(1));
}

TEST_F(TConceptBoxTest, ReadOnlyKeepsZeroQuantityPricesLocked)
{
    TConceptBox& b = Box(true);
    b.AddConcepto(1);
    b.AddConcepto(2);
    b.SetCantidad(1, 1);
    b.SetReadOnly(true);
    EXPECT_TRUE(b.CantidadEdit(1)->ReadOnly());
    EXPECT_TRUE(b.PrecioEdit(1)->ReadOnly());
    b.SetReadOnly(false);
    EXPECT_FALSE(b.CantidadEdit(1)->ReadOnly());
    EXPECT_FALSE(b.PrecioEdit(1)->ReadOnly());
    EXPECT_TRUE(b.PrecioEdit(2)->ReadOnly());  // quantity 0
}

}  // namespace
