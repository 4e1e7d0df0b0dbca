// Invoice layouts: the sorted element list, the background name and the one-time conversion of
// the older numbering on the embedded database.
#include "frontoffice/client/factdeflayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "testkit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using Entry = std::tuple<int, int, int>;

// Puts the entries into the slots in the order given, without sorting, so the lists in these tests
// are written in ascending code order. The slots after the last entry stay zero, which is how an
// empty slot looks. The entries must not outnumber kFdElementos, as nothing here checks it.
FD_RECORD Layout(int32_t numero, std::initializer_list<Entry> entries, uint8_t opciones = 0)
{
    FD_RECORD fd{};
    fd.Estado = ' ';
    fd.Numero = numero;
    int n = 0;
    for (const auto& [code, line, position] : entries)
        fd.Elementos[n++] = {static_cast<uint8_t>(code), static_cast<uint8_t>(line), static_cast<uint8_t>(position)};
    fd.Opciones = opciones;
    return fd;
}

// A slot is left out when all three of its numbers are zero, so {55, 3, 0}, which has a line but
// no position, is still listed.
std::vector<Entry> Entries(const FD_RECORD& fd)
{
    std::vector<Entry> v;
    for (const FdElemento& e : fd.Elementos)
        if (e.Codigo != 0 || e.Linea != 0 || e.Posicion != 0) v.emplace_back(e.Codigo, e.Linea, e.Posicion);
    return v;
}

TEST(SetLayoutElementTest, KeepsTheEntriesSortedAndWithoutGaps)
{
    // Setting a code with line and position both zero removes it: {35, 0, 0} takes 35 out and 71
    // moves up behind 21. Removing a code that is not there also returns 0 and changes nothing.
    struct Case {
        const char* name;
        std::initializer_list<Entry> before;
        Entry set;
        std::vector<Entry> after;
    };
    const Case cases[] = {
        {"placed between", {{21, 1, 1}, {35, 2, 2}, {71, 0, 9}}, {30, 4, 5}, {{21, 1, 1}, {30, 4, 5}, {35, 2, 2}, {71, 0, 9}}},
        {"first of all", {{21, 1, 1}}, {3, 0, 12}, {{3, 0, 12}, {21, 1, 1}}},
        {"after the last", {{21, 1, 1}}, {91, 30, 2}, {{21, 1, 1}, {91, 30, 2}}},
        {"into an empty layout", {}, {76, 0, 251}, {{76, 0, 251}}},
        {"changed in place", {{21, 1, 1}, {35, 2, 2}}, {35, 7, 8}, {{21, 1, 1}, {35, 7, 8}}},
        {"removed, gap closed", {{21, 1, 1}, {35, 2, 2}, {71, 0, 9}}, {35, 0, 0}, {{21, 1, 1}, {71, 0, 9}}},
        {"last one removed", {{21, 1, 1}}, {21, 0, 0}, {}},
        {"removing an absent code", {{21, 1, 1}}, {30, 0, 0}, {{21, 1, 1}}},
        {"line only", {}, {55, 3, 0}, {{55, 3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FD_RECORD fd = Layout(1, c.before);
        const auto [code, line, position] = c.set;
        ASSERT_EQ(SetLayoutElement(fd, code, line, position), 0);
        EXPECT_THAT(Entries(fd), ElementsAreArray(c.after));
    }
}

// Pins that a full list refuses a further element instead of pushing the highest code out.
TEST(SetLayoutElementTest, AFullListRefusesAFurtherElementAndStaysAsItWas)
{
    FD_RECORD fd{};
    for (int i = 0; i < kFdElementos; ++i) fd.Elementos[i] = {static_cast<uint8_t>(2 * i + 2), 1, 1};  // 2, 4 … 100
    const FD_RECORD before = fd;
    // One code before the first, one between 50 and 52 and one after 100: wherever the new element
    // would belong, the list must refuse it and stay as it was.
    for (int code : {1, 51, 101}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SetLayoutElement(fd, code, 1, 1), kFdElementosLlenos);
        EXPECT_EQ(Entries(fd), Entries(before));
    }
    EXPECT_EQ(SetLayoutElement(fd, 50, 9, 9), 0);  // a stored one still changes
    EXPECT_EQ(FindLayoutElement(fd, 50)->Linea, 9);
    // Line and position zero remove 100, so the codes now end at 98. The next one, 101, goes
    // behind it into the last slot and the list is full again.
    EXPECT_EQ(SetLayoutElement(fd, 100, 0, 0), 0);  // and one can go, making room
    EXPECT_EQ(SetLayoutElement(fd, 101, 1, 1), 0);
    EXPECT_EQ(LayoutElementCount(fd), kFdElementos);
    EXPECT_EQ(fd.Elementos[kFdElementos - 1].Codigo, 101);
}

TEST(LayoutBackgroundTest, OnlyAPlainFileNameIsAccepted)
{
    // An empty name is accepted, and so is one with a space. Two dots in a row are refused
    // wherever they stand, so "x..y" fails although it has no path separator.
    for (const char* name : {"", "fondo.bmp", "viajeros 2.png"}) EXPECT_TRUE(IsValidLayoutBackground(name)) << name;
    for (const char* name : {"../fondo.bmp", "..", "a/b.bmp", "/etc/passwd", "c:\\fondo.bmp", "x..y"})
        EXPECT_FALSE(IsValidLayoutBackground(name)) << name;
}

using LayoutConversionTest = ClientTest;

// The option bit kFdNumeracionNueva decides whether a row is still to be converted. A row without
// it gets it at the first start, whether or not its codes had to move, and this is what keeps
// later starts from touching it.
TEST_F(LayoutConversionTest, AnOlderLayoutIsConvertedOnceAndANewOneNever)
{
    TSyncTable& t = SyncCatalog().Table("FACTDEF");
    const FD_RECORD stored[] = {
        Layout(1, {{21, 2, 3}, {61, 40, 60}, {61 + 1, 0, 50}, {63, 0, 8}, {66, 0, 251}}),  // older: footer total 61 absent
        Layout(2, {{21, 2, 3}, {61, 40, 60}}, kFdNumeracionNueva),                         // stored by the page: total stays 61
        Layout(3, {{21, 2, 3}, {61, 40, 60}, {71, 0, 20}}),                                // older but already at 71: left alone
    };
    // The cursor's record buffer is overwritten whole and Add stores it as a new row.
    for (const FD_RECORD& fd : stored) {
        t.Rec<FD_RECORD>() = fd;
        ASSERT_EQ(t.Add(), 0);
    }
    // The first pass converts; the second and third must find the same rows and leave them alone.
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ASSERT_EQ(ConvertInvoiceLayouts(), 0);
        SyncCatalog().WaitForNotices();
        ASSERT_TRUE(t.Find(1));
        // The footer codes move up by ten, 61 to 71, 62 to 72, 63 to 73 and 66 to 76, keeping
        // their line and position. Code 21 lies outside that range and stays.
        EXPECT_THAT(Entries(t.Rec<FD_RECORD>()),
                    ElementsAre(Entry{21, 2, 3}, Entry{71, 40, 60}, Entry{72, 0, 50}, Entry{73, 0, 8}, Entry{76, 0, 251}));
        EXPECT_EQ(t.Rec<FD_RECORD>().Opciones, kFdNumeracionNueva);
        ASSERT_TRUE(t.Find(2));
        // Row 2 begins with the same two elements as row 1; its option bit alone keeps its 61 from
        // becoming 71.
        EXPECT_THAT(Entries(t.Rec<FD_RECORD>()), ElementsAre(Entry{21, 2, 3}, Entry{61, 40, 60}));
        ASSERT_TRUE(t.Find(3));
        EXPECT_THAT(Entries(t.Rec<FD_RECORD>()), ElementsAre(Entry{21, 2, 3}, Entry{61, 40, 60}, Entry{71, 0, 20}));
        // Row 3 keeps its codes because a 71 beside the 61 shows the newer numbering, but it still
        // receives the bit.
        EXPECT_EQ(t.Rec<FD_RECORD>().Opciones, kFdNumeracionNueva);
    }
}

// The first starts of earlier versions wrote the default layout with the title "Factura / Invoice "
// and the room naming one room, then titled in Spanish naming every room, on rows where the room
// list ran into the arrival date: left as written, either becomes today's default at the next
// start; changed in any byte, it is the hotel's own and stays.
TEST_F(LayoutConversionTest, ALayoutLeftAsAnEarlierDefaultBecomesTodaysDefault)
{
    const auto earlier = [](int32_t numero, uint8_t opciones) {
        FD_RECORD fd =
            Layout(numero, {{1, 0, 1},    {2, 0, 12},   {3, 0, 24},   {8, 0, 64},   {10, 0, 52},  {21, 2, 70},  {23, 7, 45},
                            {24, 8, 45},  {25, 9, 45},  {26, 9, 53},  {27, 10, 45}, {28, 15, 1},  {29, 15, 38}, {31, 4, 70},
                            {33, 12, 45}, {35, 15, 12}, {36, 15, 25}, {39, 1, 1},   {40, 5, 1},   {41, 2, 1},   {42, 3, 1},
                            {43, 3, 8},   {44, 4, 1},   {45, 6, 1},   {57, 48, 45}, {58, 49, 45}, {61, 51, 45}, {63, 48, 1},
                            {64, 48, 13}, {65, 48, 20}, {71, 0, 18},  {72, 0, 28},  {91, 54, 1},  {92, 55, 1},  {93, 56, 1}},
                   opciones);
        EXPECT_TRUE(fd.Descripcion.SetText("Factura"));
        fd.ImprimirTitulos = 1;
        return fd;
    };
    const uint8_t todays = kFdNumeracionNueva | kFdMultiplesHab | kFdTituloEspanol;
    FD_RECORD moved = earlier(2, kFdNumeracionNueva);
    ASSERT_EQ(SetLayoutElement(moved, 21, 3, 70), 0);
    // This row differs in its description alone, to show that the text counts as the hotel's
    // change just as an element does.
    FD_RECORD named = earlier(3, todays);
    ASSERT_TRUE(named.Descripcion.SetText("Factura hotel"));
    TSyncTable& t = SyncCatalog().Table("FACTDEF");
    for (const FD_RECORD& fd : {earlier(1, kFdNumeracionNueva), moved, named, earlier(4, todays)}) {
        t.Rec<FD_RECORD>() = fd;
        ASSERT_EQ(t.Add(), 0);
    }
    // Compares everything from Numero to the end of the record, so a difference in a field not
    // checked by name shows too. The string is built from two pointers and therefore keeps zero
    // bytes instead of stopping at the first.
    const auto bytes = [](const FD_RECORD& fd) {  // after the record store's status and stamp
        const char* p = reinterpret_cast<const char*>(&fd);
        return std::string(p + offsetof(FD_RECORD, Numero), p + sizeof fd);
    };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_EQ(ConvertInvoiceLayouts(), 0);
        SyncCatalog().WaitForNotices();
        for (int32_t n : {1, 4}) {
            ASSERT_TRUE(t.Find(n));
            // The expected default is built with the row's own number, since Numero is part of the
            // compared bytes.
            EXPECT_EQ(bytes(t.Rec<FD_RECORD>()), bytes(DefaultInvoiceLayout(n))) << n;
            EXPECT_EQ(t.Rec<FD_RECORD>().Opciones, todays) << n;
            EXPECT_EQ(FindLayoutElement(t.Rec<FD_RECORD>(), 28)->Linea, 15) << n;  // the room list's own row
            EXPECT_EQ(FindLayoutElement(t.Rec<FD_RECORD>(), 35)->Linea, 13) << n;
        }
        ASSERT_TRUE(t.Find(2));
        EXPECT_EQ(bytes(t.Rec<FD_RECORD>()), bytes(moved));
        ASSERT_TRUE(t.Find(3));
        EXPECT_EQ(bytes(t.Rec<FD_RECORD>()), bytes(named));
        // The edited rows 2 and 3 must not be reported as waiting either, or each start would take
        // them up again.
        for (int32_t n : {1, 2, 3, 4}) {
            ASSERT_TRUE(t.Find(n));
            EXPECT_FALSE(LayoutNeedsConversion(t.Rec<FD_RECORD>())) << n;
        }
    }
}

}  // namespace
