/*
 * Checks two setup helpers against the tables of SyncCatalog: one rebuilds the name-ordered
 * AGNOMBRE from the agencies in AGTABLA, the other stores a document layout in DOCDEF. Both tests
 * run the helper, read the result through a cloned table, change a stored row and run the helper
 * again. The second run must replace all AGNOMBRE entries but leave the DOCDEF row as it was
 * edited.
 */
#include "frontoffice/helpers/tablesetup.h"

#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/docdef.h"
#include "helperstest.h"

class TableSetupTest : public HelpersTest {
protected:
    void AddAgency(int32_t numero, const char* nombre)
    {
        AT_RECORD at{};
        at.Numero = numero;
        ASSERT_TRUE(at.Nombre.SetText(nombre));
        StoreTableRecord("AGTABLA", at);
    }
    // (position, agency, name) of AGNOMBRE in key order.
    std::vector<std::pair<int32_t, std::string>> Entries()
    {
        std::vector<std::pair<int32_t, std::string>> out;
        TSyncTable t;
        SyncCatalog().Table("AGNOMBRE").Clone(t);
        // Positions must count 1, 2, 3 without gaps in key order, so a call to this helper checks
        // the numbering too.
        int32_t expectedPos = 1;
        for (bool ok = t.First(); ok; ok = t.Next()) {
            const AN_RECORD& an = t.Rec<AN_RECORD>();
            EXPECT_EQ(int32_t{an.Posicion}, expectedPos++);
            out.emplace_back(int32_t{an.Agencia}, an.Nombre.Text());
        }
        return out;
    }
};

TEST_F(TableSetupTest, AgencyNamesCutBeforeTheirLastDashAndSorted)
{
    AddAgency(1, "VIAJES SOL - MADRID");
    AddAgency(2, "-ZETA");
    AddAgency(3, "ÁGUILA TOURS");  // code page 850: Á (0xB5) sorts after every ASCII letter
    AddAgency(4, "VIAJES SOL - SEVILLA");
    AddAgency(5, "ALFA-BETA-GAMMA");
    AddAgency(6, "BETA");
    ASSERT_EQ(RebuildAgNombre(), 0);
    using E = std::pair<int32_t, std::string>;
    // The cut falls one character before the last dash: in "ALFA-BETA-GAMMA" that dash is at index
    // 9, so 8 characters remain. A leading dash cuts nothing, and equal names follow agency
    // number.
    EXPECT_EQ(
        Entries(),
        (std::vector<E>{{2, "-ZETA"}, {5, "ALFA-BET"}, {6, "BETA"}, {1, "VIAJES SOL"}, {4, "VIAJES SOL"}, {3, "ÁGUILA TOURS"}}));

    // A rebuild after the agencies change leaves no old entry behind.
    TSyncTable& agencies = SyncCatalog().Table("AGTABLA");
    ASSERT_TRUE(agencies.Find(1));
    ASSERT_EQ(agencies.Delete(), 0);
    ASSERT_EQ(RebuildAgNombre(), 0);
    EXPECT_EQ(Entries().size(), 5u);
    EXPECT_EQ(Entries()[3], (E{4, "VIAJES SOL"}));
}

TEST_F(TableSetupTest, TravellerRegisterLayoutOnlyWhenMissing)
{
    ASSERT_EQ(CrearDocDefViajeros(), 0);
    TSyncTable t;
    SyncCatalog().Table("DOCDEF").Clone(t);
    ASSERT_TRUE(t.Find(3));
    DD_RECORD dd = t.Rec<DD_RECORD>();
    EXPECT_EQ(dd.Fondo.Text(), "viajeros.bmp");
    // Element n takes three bytes from offset 62 + 3 * n, the first holding n itself; element 11
    // starts at byte 95.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&dd);
    EXPECT_EQ(bytes[65], 1);  // element 1 at +62 + 3
    EXPECT_EQ(bytes[66], 24);
    EXPECT_EQ(bytes[67], 31);
    EXPECT_EQ(bytes[62 + 3 * 11], 11);
    EXPECT_EQ(bytes[62 + 3 * 11 + 1], 35);
    EXPECT_EQ(bytes[62 + 3 * 11 + 2], 4);
    EXPECT_EQ(bytes[62 + 3 * 19 + 1], 16);
    EXPECT_EQ(bytes[62 + 3 * 20], 0);  // nothing after element 19

    ASSERT_TRUE(dd.Fondo.SetText("otro.bmp"));
    t.Rec<DD_RECORD>() = dd;
    ASSERT_EQ(t.Update(), 0);
    ASSERT_EQ(CrearDocDefViajeros(), 0);
    // Finds the row again so the comparison does not rest on the buffer edited above.
    ASSERT_TRUE(t.Find(3));
    EXPECT_EQ(t.Rec<DD_RECORD>().Fondo.Text(), "otro.bmp");  // an existing layout is kept
}
