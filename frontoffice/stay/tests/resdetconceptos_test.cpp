/*
 * Checks the functions that rewrite the concept slots of one stored day, working on records in
 * memory with no database or window. Each test builds an ED_RECORD from a few slots, applies page
 * lines or discount counts to it in place, and looks the results up by code. The lookup also
 * checks the layout of the whole day, so a wrong order, a gap or a repeated code fails whichever
 * code was asked for.
 */
#include "frontoffice/stay/resdetconceptos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

ConceptSlot Slot(int codigo, int16_t cantidad, int32_t precio, int16_t reservada = 0, int32_t precioReservado = 0)
{
    return ConceptSlot{static_cast<uint8_t>(codigo), cantidad, precio, reservada, precioReservado};
}

// Slots are stored in the order given, unsorted and unmerged, so a case can start from a day that
// breaks the packing rule. The list must fit in kConceptosPorDia, as the loop does not check it.
ED_RECORD Dia(std::initializer_list<ConceptSlot> slots)
{
    ED_RECORD r{};
    r.Estado = ' ';
    r.Fecha = 16000;
    r.Personas = 2;
    int i = 0;
    for (const ConceptSlot& s : slots) r.Conceptos[i++] = s;
    return r;
}

// The slot of a code, or an empty one; the slots must be packed first and in code order.
ConceptSlot Buscar(const ED_RECORD& r, int codigo)
{
    bool vacio = false;
    int anterior = 0;
    ConceptSlot hallado{};
    for (const ConceptSlot& s : r.Conceptos) {
        if (s.Codigo == 0) {
            vacio = true;
            continue;
        }
        EXPECT_FALSE(vacio) << "slot after an empty one";
        // Strictly less, so a repeated code fails as well as a wrong order; starting from 0 lets
        // any first code pass.
        EXPECT_LT(anterior, s.Codigo) << "slots out of order or repeated";
        anterior = s.Codigo;
        if (s.Codigo == codigo) hallado = s;
    }
    return hallado;
}

TEST(ResDetConceptos, DetalleRewriteTable)
{
    struct Caso {
        const char* nombre;
        ED_RECORD dia;
        std::vector<LineaDia> lineas;
        int codigo;
        ConceptSlot esperado;
    };
    // In the merge case the current quantity 3 comes from the page line, while the original
    // quantity is summed from both slots, 1 + 3 = 4, and the original price expected is 1500, not
    // 1400.
    const std::vector<Caso> casos = {
        {"zero quantity with an original quantity keeps its slot",
         Dia({Slot(52, 2, 1500, 2, 1500)}),
         {{52, 0, 1500}},
         52,
         Slot(52, 0, 0, 2, 1500)},
        {"neither quantity: the code disappears", Dia({Slot(53, 2, 1800)}), {{53, 0, 1800}}, 53, ConceptSlot{}},
        {"commission survives by its price", Dia({Slot(57, 0, 1200)}), {{57, 0, 1300}}, 57, Slot(57, 0, 1300)},
        {"commission without page line keeps its original price",
         Dia({Slot(57, 0, 0, 0, 1000)}),
         {},
         57,
         Slot(57, 0, 0, 0, 1000)},
        {"two slots of one code merge quantities and original quantities",
         Dia({Slot(52, 1, 1500, 1, 1400), Slot(1, 1, 9000, 1, 9000), Slot(52, 2, 1500, 3, 1500)}),
         {{1, 1, 9000}, {52, 3, 1500}},
         52,
         Slot(52, 3, 1500, 4, 1500)},
        {"a room type not on the page is dropped", Dia({Slot(4, 1, 8000)}), {}, 4, ConceptSlot{}},
        {"the children's discount is not a page line and stays", Dia({Slot(56, 1, 0)}), {}, 56, Slot(56, 1, 0)},
        {"a price without quantity is not kept", Dia({}), {{51, 0, 700}}, 51, ConceptSlot{}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ED_RECORD r = c.dia;
        ASSERT_EQ(AplicarDia(r, false, 3, c.lineas), 0);
        EXPECT_EQ(+r.Personas, 3);
        // A dropped code comes back as an empty slot, which is what the cases expecting
        // ConceptSlot{} compare with.
        const ConceptSlot s = Buscar(r, c.codigo);
        // The unary plus promotes the one-byte code, so a failure prints it as a number and not as
        // a character.
        EXPECT_EQ(+s.Codigo, +c.esperado.Codigo);
        EXPECT_EQ(+s.Cantidad, +c.esperado.Cantidad);
        EXPECT_EQ(+s.Precio, +c.esperado.Precio);
        EXPECT_EQ(+s.CantidadReservada, +c.esperado.CantidadReservada);
        EXPECT_EQ(+s.PrecioReservado, +c.esperado.PrecioReservado);
    }
}

TEST(ResDetConceptos, OriginalWritesOriginalValuesOnly)
{
    // Current and original values differ in both slots, so a write to the wrong half shows.
    ED_RECORD r = Dia({Slot(1, 2, 9000, 2, 8500), Slot(51, 2, 600, 0, 0)});
    const std::vector<LineaDia> lineas = {{1, 1, 8000}, {51, 2, 650}};
    ASSERT_EQ(AplicarDia(r, true, 4, lineas), 0);
    EXPECT_EQ(+r.Personas, 2);
    EXPECT_EQ(+r.PersonasReservadas, 4);
    const ConceptSlot hab = Buscar(r, 1);
    EXPECT_EQ(+hab.Cantidad, 2);
    EXPECT_EQ(+hab.Precio, 9000);
    EXPECT_EQ(+hab.CantidadReservada, 1);
    EXPECT_EQ(+hab.PrecioReservado, 8000);
    EXPECT_EQ(+Buscar(r, 51).CantidadReservada, 2);
    EXPECT_EQ(+Buscar(r, 51).Cantidad, 2);
}

// Pins the fixed-size record: a sixteenth concept is refused and the day is left as it was.
TEST(ResDetConceptos, SixteenthSlotIsRefused)
{
    ED_RECORD r{};
    // Fills all 15 slots with codes 1 to 10 and then 51 to 55; the lines below repeat these and
    // add 61, which finds no slot.
    for (int i = 0; i < kConceptosPorDia; ++i) r.Conceptos[i] = Slot(i < 10 ? i + 1 : 51 + (i - 10), 1, 100);
    r.Personas = 2;
    const ED_RECORD antes = r;
    const std::vector<LineaDia> lineas = {{1, 1, 100},  {2, 1, 100},  {3, 1, 100},  {4, 1, 100},  {5, 1, 100},  {6, 1, 100},
                                          {7, 1, 100},  {8, 1, 100},  {9, 1, 100},  {10, 1, 100}, {51, 1, 100}, {52, 1, 100},
                                          {53, 1, 100}, {54, 1, 100}, {55, 1, 100}, {61, 1, 100}};
    EXPECT_EQ(AplicarDia(r, false, 5, lineas), kDemasiadosConceptos);
    // Covers the persons too: they must still be 2, though 5 was passed.
    EXPECT_EQ(std::memcmp(&r, &antes, sizeof r), 0);
    EXPECT_NE(TextoDemasiadosConceptos(16000).find("caben 15"), std::string::npos);
}

TEST(ResDetConceptos, PaqDescWritesOneKindAndClearsTheOther)
{
    // Holds discounts of both kinds, 56 and 92, beside a room and a commission that neither call
    // may touch.
    const ED_RECORD dia = Dia({Slot(1, 1, 9000), Slot(56, 1, 0), Slot(57, 0, 1000), Slot(92, 2, 0)});
    {
        SCOPED_TRACE("individual");
        ED_RECORD r = dia;
        // Only the first count belongs to the individual kind; the three fives must leave no trace
        // in 91 to 94.
        ASSERT_EQ(AplicarDescuentos(r, true, {2, 5, 5, 5}), 0);
        EXPECT_EQ(+Buscar(r, 56).Cantidad, 2);
        for (int c = 91; c <= 94; ++c) EXPECT_EQ(+Buscar(r, c).Codigo, 0) << c;
        EXPECT_EQ(+Buscar(r, 57).Precio, 1000);
        EXPECT_EQ(+Buscar(r, 1).Cantidad, 1);
    }
    {
        SCOPED_TRACE("group");
        ED_RECORD r = dia;
        // The counts go to 91 to 94 in order, so the 0 must remove the stored 92 rather than leave
        // its 2.
        ASSERT_EQ(AplicarDescuentos(r, false, {1, 0, 3, 4}), 0);
        EXPECT_EQ(+Buscar(r, 56).Codigo, 0);
        EXPECT_EQ(+Buscar(r, 91).Cantidad, 1);
        EXPECT_EQ(+Buscar(r, 92).Codigo, 0);
        EXPECT_EQ(+Buscar(r, 93).Cantidad, 3);
        EXPECT_EQ(+Buscar(r, 94).Cantidad, 4);
    }
}

}  // namespace
