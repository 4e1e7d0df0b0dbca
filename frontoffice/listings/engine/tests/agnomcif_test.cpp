// The agencies in name order with those of one tax id together: the order of the groups and inside
// them, the end of the walk, and agencies the agency file no longer holds.
#include "frontoffice/listings/engine/agnomcif.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::ElementsAreArray;

namespace {

class TAgNomCIFTest : public ListingTest {};

struct AgNomCifAgency {
    const char* nombre;
    const char* cif;
    uint8_t precioModo;
};

struct AgNomCifCase {
    const char* name;
    std::vector<AgNomCifAgency> agencias;  // numbered 11, 12, … in this order
    std::vector<std::string> orden;        // names in walk order
};

bool AgNomCifAllZero(const AG_RECORD& ag)
{
    static const AG_RECORD zero{};
    return std::memcmp(&ag, &zero, sizeof ag) == 0;
}

// The names the walk gives, with AgRecord checked all zero once it is over.
std::vector<std::string> AgNomCifWalk(TAgNomCIF& it)
{
    std::vector<std::string> names;
    for (it.First(); it.Valid(); it.Next()) names.push_back(it.AgRecord.Nombre.Text());
    EXPECT_TRUE(AgNomCifAllZero(it.AgRecord));
    it.Next();  // past the end again: nothing changes
    EXPECT_FALSE(it.Valid());
    EXPECT_TRUE(AgNomCifAllZero(it.AgRecord));
    return names;
}

}  // namespace

TEST_F(TAgNomCIFTest, GroupsOfOneTaxIdStandAtTheirFirstMemberWithItsFirstVoucherAgencyLast)
{
    const AgNomCifCase cases[] = {
        {"groups pushed up, the price mode behind its group",
         {{"A", "X", 0}, {"B", "Y", 0}, {"C", "Y", 1}, {"D", "X", 0}, {"E", "Y", 0}},
         {"A", "D", "B", "E", "C"}},
        {"one tax id, first two with a price mode", {{"A", "Z", 1}, {"B", "Z", 1}, {"C", "Z", 0}}, {"B", "C", "A"}},
        // Tax ids compare byte for byte: b1 and B1 are two groups.
        {"case apart", {{"A", "b1", 0}, {"B", "B1", 0}, {"C", "b1", 0}}, {"A", "C", "B"}},
        {"no tax ids: name order", {{"C", "", 0}, {"A", "", 1}, {"B", "", 0}}, {"A", "B", "C"}},
        // Entered out of name order: the walk starts from AGNOMBRE's order.
        {"name order first", {{"E", "Q", 0}, {"A", "", 0}, {"C", "Q", 0}}, {"A", "C", "E"}},
    };
    for (const AgNomCifCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SyncCatalog().Table("AGTABLA").Zap(), 0);
        ASSERT_TRUE(DbCatalog().File("AGENCIA").Zap());
        int16_t numero = 11;
        for (const AgNomCifAgency& a : c.agencias) AddAgencia(numero++, a.nombre, a.cif, a.precioModo);
        SyncCatalog().WaitForNotices();
        TAgNomCIF it;
        EXPECT_EQ(it.Count(), static_cast<int32_t>(c.agencias.size()));
        EXPECT_THAT(AgNomCifWalk(it), ElementsAreArray(c.orden));
    }
}

TEST_F(TAgNomCIFTest, WithoutAgenciesTheWalkIsOverAtOnce)
{
    TAgNomCIF it;
    EXPECT_FALSE(it.Valid());
    it.First();
    EXPECT_FALSE(it.Valid());
    EXPECT_TRUE(AgNomCifAllZero(it.AgRecord));
}

TEST_F(TAgNomCIFTest, AnAgencyGoneFromTheFileGivesAZeroRecordNotThePreviousOne)
{
    AddAgencia(1, "Alfa", "A1");
    AddAgencia(2, "Beta", "B2");
    AddAgencia(3, "Gamma", "G3");
    {
        OwnCursor ix("AGNUMERO");
        ix->Clear();
        ix->Rec<AG_RECORD>().Numero = 2;
        ASSERT_TRUE(ix->Find());
        ASSERT_TRUE(ix->Delete());
    }
    const int64_t blocks = CountedMemBlocks();
    {
        TAgNomCIF it;
        EXPECT_EQ(CountedMemBlocks(), blocks + 3);  // one 104-byte copy per entry
        it.First();
        EXPECT_EQ(+it.AgRecord.Numero, 1);
        EXPECT_EQ(it.AgRecord.Cif.Text(), "A1");
        it.Next();
        ASSERT_TRUE(it.Valid());
        EXPECT_EQ(+it.Entry(1).Numero, 2);
        EXPECT_TRUE(AgNomCifAllZero(it.AgRecord));  // not Alfa's record left in the buffer
        it.Next();
        EXPECT_EQ(it.AgRecord.Nombre.Text(), "Gamma");
        it.First();  // the walk starts again
        EXPECT_EQ(+it.AgRecord.Numero, 1);
    }
    EXPECT_EQ(CountedMemBlocks(), blocks);  // every copy given back
}
