// The listing rights: the rights test on its table of cases and on the live table and options,
// and the default records written as one group.
#include "frontoffice/listings/engine/listauto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/listauto.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::IsEmpty;
using testing::Not;

namespace {

// Option numbers handed to SetOpciones. In the live test they play the part that conClave and
// porOperador play as plain arguments in the table of cases.
constexpr int kOptListadosConClave = 72, kOptListadosPorOperador = 73;

class TListAutoTest : public ListingTest {
protected:
    // Stores a rights record through the catalog, so that the live test and the defaults tests
    // find it by its listing number.
    void StoreListAuto(int32_t listing, int32_t mask, std::vector<int> operadores = {})
    {
        LA_RECORD la{};
        la.Numero = listing;
        la.Derechos = mask;
        // One bit per operator: operator 3 is bit 3 of byte 0 (value 8), operator 159 is bit 7 of
        // byte 19. The number is not range-checked, so it must lie inside the field.
        for (int op : operadores) la.Operadores[op / 8] |= static_cast<uint8_t>(1 << (op % 8));
        StoreTableRecord("LISTAUTO", la);
    }
    // Returns a copy, since the table object ends with the call. A missing record is reported with
    // its listing number, but the test goes on.
    static LA_RECORD ListAuto(int32_t listing)
    {
        OwnTable t("LISTAUTO");
        EXPECT_TRUE(t->Find(listing)) << listing;
        return t->Rec<LA_RECORD>();
    }
    static int ListAutoCount() { return SyncCatalog().Table("LISTAUTO").Count(); }
};

// Same operator bits as StoreListAuto, without touching the table. Numero stays 0 because the
// cases pass the listing separately.
LA_RECORD ListAutoRecord(int32_t mask, std::vector<int> operadores = {})
{
    LA_RECORD la{};
    la.Derechos = mask;
    for (int op : operadores) la.Operadores[op / 8] |= static_cast<uint8_t>(1 << (op % 8));
    return la;
}

// Compares the whole field, so a single bit left set for any operator makes it false.
bool ListAutoNoOperators(const LA_RECORD& la)
{
    static const uint8_t zero[sizeof la.Operadores] = {};
    return std::memcmp(la.Operadores, zero, sizeof zero) == 0;
}

}  // namespace

TEST(ListAutoRights, EachCaseAdmitsOnlyWhomItShould)
{
    // In two's complement -17 is every bit except 16, while -1 has that bit too; both must admit
    // everyone. The record with mask 0 can admit only through its operator bits, 3 and 159.
    const LA_RECORD siempre1 = ListAutoRecord(-1), siempre17 = ListAutoRecord(-17), proteccion = ListAutoRecord(16),
                    nunca = ListAutoRecord(0, {3, 159}), facturacion = ListAutoRecord(1);
    struct Case {
        const char* name;
        int32_t listing;
        // Null stands for a listing without a record, which is then judged by its default class.
        const LA_RECORD* record;
        int32_t derechos, operador;
        bool conClave, porOperador, permitido;
    };
    // A positive mask needs a bit in common with derechos: 16 against 16|4 leaves 16 and admits,
    // 16 against 15 leaves 0 and refuses. The Siempre cases pass derechos 0, which shares no bit
    // with any mask, so they pass only if those masks are treated apart.
    const Case cases[] = {
        {"-1 counts as Siempre", 2, &siempre1, 0, 5, true, false, true},
        {"-17 is Siempre", 2, &siempre17, 0, 5, true, false, true},
        {"16 admits the bit of value 16", 2, &proteccion, 16 | 4, 5, true, false, true},
        {"16 refuses the others", 2, &proteccion, 4 | 1 | 2 | 8, 5, true, true, false},
        {"a group bit in common", 2, &facturacion, 1 | 4, 5, true, false, true},
        {"no group bit in common", 2, &facturacion, 4, 5, true, true, false},
        {"0 admits a listed operator", 2, &nunca, 0, 3, true, true, true},
        {"the last operator bit", 2, &nunca, 0, 159, true, true, true},
        {"0 refuses a listed operator without per-operator rights", 2, &nunca, -1, 3, true, false, false},
        {"0 refuses one not listed", 2, &nunca, 4, 4, true, true, false},
        {"an operator with no bit", 2, &nunca, 0, 160, true, true, false},
        {"nothing refused without listing passwords", 2, &nunca, 0, 4, false, false, true},
        // Without a record the default class judges.
        {"no record: default Siempre", 1, nullptr, 0, 5, true, true, true},
        {"no record: default Facturación refuses Recepción", 12, nullptr, 4, 5, true, true, false},
        {"no record: default Facturación admits it", 12, nullptr, 1, 5, true, true, true},
        {"no record: default Prot. datos", 90, nullptr, 4, 5, true, true, false},
        {"no record: default of both groups", 32, nullptr, 2, 5, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListadoPermitido(c.listing, c.record, c.derechos, c.operador, c.conClave, c.porOperador), c.permitido);
    }
}

// Both operators are added with the same second argument, so their different results on listing 12
// come from the operator bit alone.
TEST_F(TListAutoTest, TheIdentifiedOperatorIsJudgedOnTheLiveTableAndOptions)
{
    AddOperador(3, 4);
    AddOperador(4, 4);
    StoreListAuto(12, 0, {3});
    struct Case {
        std::initializer_list<int> opciones;
        int32_t operador, listing;
        bool permitido;
    };
    // With only the first option on, operator 3 loses the access its bit gave; with neither on,
    // even operator 4 gets in.
    const Case cases[] = {
        {{kOptListadosConClave, kOptListadosPorOperador}, 3, 12, true},
        {{kOptListadosConClave, kOptListadosPorOperador}, 4, 12, false},
        {{kOptListadosConClave}, 3, 12, false},
        {{}, 4, 12, true},
        {{kOptListadosConClave}, 4, 13, false},  // no record: "Facturación" by default
        {{kOptListadosConClave}, 4, 82, true},   // no record: "Recepción" by default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operador << " " << c.listing << " " << c.opciones.size());
        SetOpciones(c.opciones);
        SetOperadorIdentificado(c.operador);
        EXPECT_EQ(ListadoPermitido(c.listing), c.permitido);
    }
}

TEST_F(TListAutoTest, DefaultsFillOnlyWhatIsMissingOrRewriteEveryRecord)
{
    // Both stored records differ from their defaults (mask 1 without operators, and mask 16), so
    // keeping and rewriting give different results. A mask of 0 still counts as an existing
    // record.
    StoreListAuto(12, 4, {3});
    StoreListAuto(90, 0);
    ASSERT_EQ(SetListAutoDefaults(true), 0);
    EXPECT_EQ(ListAutoCount(), 93);
    EXPECT_EQ(+ListAuto(12).Derechos, 4);  // kept as it was
    EXPECT_FALSE(ListAutoNoOperators(ListAuto(12)));
    EXPECT_EQ(+ListAuto(90).Derechos, 0);
    EXPECT_EQ(+ListAuto(1).Derechos, -17);
    // 3 is 1 | 2, a default that admits either of two groups.
    EXPECT_EQ(+ListAuto(33).Derechos, 3);
    EXPECT_EQ(+ListAuto(93).Derechos, 4);

    ASSERT_EQ(SetListAutoDefaults(false), 0);
    // Still 93: existing records are overwritten, not added a second time.
    EXPECT_EQ(ListAutoCount(), 93);
    EXPECT_EQ(+ListAuto(12).Derechos, 1);
    EXPECT_TRUE(ListAutoNoOperators(ListAuto(12)));  // every single operator cleared
    EXPECT_EQ(+ListAuto(90).Derechos, 16);
    EXPECT_THAT(Messages(), IsEmpty());
}

// A failure in the middle leaves none of the defaults behind.
TEST_F(TListAutoTest, AFailedWriteLeavesTheTableAsItWasAndIsReported)
{
    StoreListAuto(12, 4, {3});
    // Makes the fifth write fail, partway through the group; the call with 0 below turns the
    // failure off again.
    FailNthWrite(5);
    EXPECT_NE(SetListAutoDefaults(true), 0);
    FailNthWrite(0);
    SyncCatalog().WaitForNotices();
    // Only the record stored beforehand remains, so anything written ahead of the failure was
    // undone.
    EXPECT_EQ(ListAutoCount(), 1);
    EXPECT_EQ(+ListAuto(12).Derechos, 4);
    EXPECT_THAT(Messages(), Not(IsEmpty()));
    ASSERT_EQ(SetListAutoDefaults(true), 0);  // nothing left over to trip over
    EXPECT_EQ(ListAutoCount(), 93);
}
