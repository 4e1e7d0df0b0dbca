// The groups of CONTA: their fixed lists, the names of their codes and the merge of a stored record.
#include "frontoffice/accounting/gruposconta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/testkit/frontofficetest.h"

namespace {

// Checks how a group's stored record is brought into line with its fixed code list, and which
// names and account kinds the codes have. The helpers build a record from a plain list of codes,
// deriving account and text from the code, so after AjustarGrupoConta the first test can tell at
// each place whether the three moved together. The wanted list of group 1 is written out there and
// not taken from CodigosGrupo, whose sizes the second test checks.
class GruposContaTest : public FrontOfficeTest {};

// A group-1 record whose places hold these codes, each with account code + 100 and own text "T<code>".
CO_RECORD GrupoConCodigos(const std::vector<int>& codes)
{
    // Places beyond the given codes keep code 0, account 0 and an empty text. The loop below has
    // no bounds check, so the list must not be longer than the record's 35 places.
    CO_RECORD r{};
    r.Estado = ' ';
    r.Numero = 1;
    for (size_t i = 0; i < codes.size(); ++i) {
        r.Plazas[i].Codigo = static_cast<uint8_t>(codes[i]);
        r.Plazas[i].Cuenta = codes[i] + 100;
        EXPECT_TRUE(r.Plazas[i].CuentaPropia.SetText("T" + std::to_string(codes[i])));
    }
    return r;
}

std::vector<int> CodigosDeA(int from, int to)
{
    std::vector<int> v;
    for (int c = from; c <= to; ++c) v.push_back(c);
    return v;
}

std::vector<int> UnirCodigos(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(GruposContaTest, AStoredGroupFollowsItsListAndKeepsTheAccountsOfTheCodesItKeeps)
{
    const std::vector<int> grupo1 = UnirCodigos(CodigosDeA(1, 10), {51, 52, 53, 54, 55, 91, 92, 93, 94, 95});
    struct Case {
        const char* name;
        std::vector<int> stored;
        std::vector<int> kept;  // codes whose account and text must survive
        bool changed;
    };
    const Case cases[] = {
        {"91..95 missing are added", UnirCodigos(CodigosDeA(1, 10), {51, 52, 53, 54, 55}),
         UnirCodigos(CodigosDeA(1, 10), {51, 52, 53, 54, 55}), true},
        {"a stored 57 goes and the places after it move up",
         UnirCodigos(UnirCodigos(CodigosDeA(1, 10), {51, 52, 53, 54, 55, 57}), {91, 92, 93, 94, 95}), grupo1, true},
        // A code above the wanted one is kept further down, not written over with its account lost.
        {"a missing 2 before a stored 3",
         UnirCodigos({1}, UnirCodigos(CodigosDeA(3, 10), {51, 52, 53, 54, 55, 91, 92, 93, 94, 95})),
         UnirCodigos({1}, UnirCodigos(CodigosDeA(3, 10), {51, 52, 53, 54, 55, 91, 92, 93, 94, 95})), true},
        {"codes past the list's end are emptied", UnirCodigos(grupo1, {96, 99}), grupo1, true},
        {"already in line", grupo1, grupo1, false},
        {"empty record", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CO_RECORD r = GrupoConCodigos(c.stored);
        EXPECT_EQ(AjustarGrupoConta(r, 1), c.changed);
        for (size_t i = 0; i < 35; ++i) {
            // From place 21 on the wanted code is 0, which no kept list holds, so account and text
            // must be empty there too. In the case of the missing 2, place 2 must hold code 2 with
            // account 0, and place 3 code 3 with account 103 and text T3.
            const int code = i < grupo1.size() ? grupo1[i] : 0;
            // The unary plus makes the one-byte code an int, so that a failure prints a number and
            // not a character.
            ASSERT_EQ(+r.Plazas[i].Codigo, code) << "place " << i + 1;
            const bool kept = std::find(c.kept.begin(), c.kept.end(), code) != c.kept.end();
            EXPECT_EQ(+r.Plazas[i].Cuenta, kept ? code + 100 : 0) << "place " << i + 1;
            EXPECT_EQ(r.Plazas[i].CuentaPropia.Text(), kept ? "T" + std::to_string(code) : "") << "place " << i + 1;
        }
    }
}

TEST_F(GruposContaTest, NamesAndAccountKindsOfTheCodes)
{
    EXPECT_EQ(CodigosGrupo(1).size(), 20u);
    EXPECT_EQ(CodigosGrupo(2).size(), 17u);
    EXPECT_EQ(CodigosGrupo(3).size(), 6u);
    EXPECT_EQ(CodigosGrupo(4).size(), 16u);
    EXPECT_EQ(CodigosGrupo(5).size(), 1u);
    EXPECT_TRUE(CodigosGrupo(6).empty());
    EXPECT_EQ(NombreGrupoConta(2), "Tarifas por habitación");
    EXPECT_EQ(NombreCodigoConta(51), "Desayuno");
    EXPECT_EQ(NombreCodigoConta(201), "I.V.A. reducida");
    EXPECT_EQ(NombreCodigoConta(216), "Ventas genérica");
    EXPECT_EQ(NombreCodigoConta(218), "");
    EXPECT_EQ(NombreCodigoConta(221), "Salones");
    // 210 answers differently from its neighbours 209 and 211, so the account kind does not follow
    // from a single range of codes.
    for (int code : {1, 95, 210, 221}) EXPECT_TRUE(UsaCuentaCcont(code)) << code;
    for (int code : {201, 209, 211, 216}) EXPECT_FALSE(UsaCuentaCcont(code)) << code;
    const CO_RECORD nuevo = NuevoGrupoConta(3);
    EXPECT_EQ(+nuevo.Numero, 3);
    EXPECT_EQ(+nuevo.Plazas[0].Codigo, 56);
    EXPECT_EQ(+nuevo.Plazas[5].Codigo, 65);
    EXPECT_EQ(+nuevo.Plazas[6].Codigo, 0);
}
