/*
 * Checks the entries behind the tiles without a form or a database. It covers the order used for
 * sorting by name, the conversion of a live rack record and of a plan slot into an entry, and the
 * release of entries to the counted allocator. Names are held in code page 850, so the tests
 * convert to and from UTF-8 at the edges.
 */
#include "frontoffice/stay/rackitem.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/foundation/countedmem.h"
#include "libraries/settings/codepage.h"

namespace {

// Converts the name first, because the comparison works on code page bytes; UTF-8 bytes would give
// another order for accented letters.
RackItem Named(const std::string& utf8, int32_t habitacion)
{
    RackItem item;
    item.Nombre = Utf8ToCp850(utf8);
    item.Habitacion = habitacion;
    return item;
}

TEST(RackItemTest, NamesSortByCodePage850BytesWithAPrefixFirstAndTiesByRoom)
{
    struct Case {
        const char* a;
        int32_t roomA;
        const char* b;
        int32_t roomB;
        bool less;
    };
    // The name decides first and the room only breaks a tie: GARCIA in room 5 comes before GARCIAS
    // in room 1. Lower case sorts after upper case, as 'p' is 0x70 and 'P' 0x50.
    const Case cases[] = {
        {"GARCIA", 5, "GARCIAS", 1, true},    // a prefix sorts first
        {"GARCIAS", 1, "GARCIA", 5, false},   //
        {"ZAMORA", 1, "ÁLVAREZ", 2, true},    // 'Á' is 0xB5 in code page 850, above 'Z'
        {"Ñ", 1, "Ü", 2, false},              // 0xA5 against 0x9A: bytes, not letters
        {"PEREZ", 102, "PEREZ", 101, false},  // equal names by room number
        {"PEREZ", 101, "PEREZ", 102, true},   //
        {"perez", 1, "PEREZ", 2, false},      // no folding of case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(RackNombreMenor(Named(c.a, c.roomA), Named(c.b, c.roomB)), c.less);
    }
}

TEST(RackItemTest, ADepartureWithoutALocatorShowsTheLeavingBookingAndAPlanSlotGivesTheHalfAsked)
{
    HR_RECORD hr{};
    hr.HR_NUMERO = 101;
    hr.HR_TIPO = 2;
    hr.HR_ESTADO = 2;
    // With no locator of its own, the departure takes HR_LOCSALIDA, 4711. Once HR_LOCALIZADOR is
    // 12, that one wins, although HR_LOCSALIDA is still set.
    hr.HR_LOCALIZADOR = 0;
    hr.HR_LOCSALIDA = 4711;
    ASSERT_TRUE(hr.HR_NOMBRE.SetText("Núñez"));
    const RackItem item = RackItemDe(hr);
    EXPECT_EQ(item.Localizador, 4711);
    EXPECT_EQ(item.Tipo, 2);
    EXPECT_EQ(Cp850ToUtf8(item.Nombre), "Núñez");
    hr.HR_LOCALIZADOR = 12;
    EXPECT_EQ(RackItemDe(hr).Localizador, 12);

    HpSlot slot{};
    slot.Habitacion = 7;
    slot.TipoHabitacion = 3;
    slot.Localizador = 20;
    slot.LocalizadorAnterior = 10;
    slot.Estado = 3;
    slot.EstadoAnterior = 2;
    ASSERT_TRUE(slot.Nombre.SetText("Llega"));
    ASSERT_TRUE(slot.NombreAnterior.SetText("Sale"));
    // The flag picks the half: false the arriving booking, true the fields ending in Anterior. The
    // room type is shared by both.
    const RackItem llegadas = RackItemDe(slot, false), salidas = RackItemDe(slot, true);
    EXPECT_EQ(llegadas.Localizador, 20);
    EXPECT_EQ(llegadas.Estado, 3);
    EXPECT_EQ(llegadas.Nombre, "Llega");
    EXPECT_EQ(salidas.Localizador, 10);
    EXPECT_EQ(salidas.Estado, 2);
    EXPECT_EQ(salidas.Nombre, "Sale");
    EXPECT_EQ(salidas.Tipo, 3);
    EXPECT_EQ(salidas.Limpia, 0);
}

TEST(RackItemTest, EntriesComeFromTheCountedAllocatorAndGoBack)
{
    // Compared with a starting count, not with zero, because other blocks may already be in use.
    const int64_t before = CountedMemBlocks();
    {
        RackItemPtr item = NewRackItem(Named("A", 1));
        EXPECT_EQ(CountedMemBlocks(), before + 1);
        EXPECT_EQ(item->Nombre, "A");
    }
    EXPECT_EQ(CountedMemBlocks(), before);
}

}  // namespace
