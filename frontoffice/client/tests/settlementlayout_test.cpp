// Settlement layouts: the field table by section and the placements on the record's bytes.
#include "frontoffice/client/settlementlayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ::testing::ElementsAre;

using Colocacion = std::tuple<int, int, int>;

// The 100 entries read from the record's bytes at 112 + 3n; the used ones, and whether every
// byte after them is zero.
std::vector<Colocacion> ColocacionesEnBytes(const FP_RECORD& fp, bool& restoCero)
{
    unsigned char bytes[sizeof(FP_RECORD)];
    std::memcpy(bytes, &fp, sizeof fp);
    std::vector<Colocacion> v;
    restoCero = true;
    bool fin = false;
    for (int n = 1; n <= 100; ++n) {
        const unsigned char* e = bytes + 112 + 3 * n;
        if (e[0] == 0) fin = true;
        if (!fin) v.emplace_back(e[0], e[1], e[2]);
        else if (e[0] != 0 || e[1] != 0 || e[2] != 0) restoCero = false;
    }
    return v;
}

}  // namespace

TEST(SettlementLayoutTest, TheFieldsBySectionInCodeOrder)
{
    std::vector<int> cabecera, detalle, pie;
    for (const auto& c : CamposLiquidacion(SeccionLiquidacion::Cabecera)) cabecera.push_back(c.Codigo);
    for (const auto& c : CamposLiquidacion(SeccionLiquidacion::Detalle)) detalle.push_back(c.Codigo);
    for (const auto& c : CamposLiquidacion(SeccionLiquidacion::Pie)) pie.push_back(c.Codigo);
    EXPECT_THAT(cabecera, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    EXPECT_THAT(detalle, ElementsAre(21, 22, 23, 24, 25, 26, 27));
    EXPECT_THAT(pie, ElementsAre(51, 52, 53, 54, 55, 56));
    EXPECT_EQ(CamposLiquidacion().size(), 24u);
    EXPECT_EQ(CamposLiquidacion(SeccionLiquidacion::Cabecera).front().Nombre, "Fecha");
    EXPECT_EQ(CamposLiquidacion(SeccionLiquidacion::Cabecera).back().Nombre, "Hasta fecha");
    EXPECT_EQ(NombreCampoLiquidacion(22), "Cargos");
    EXPECT_EQ(NombreCampoLiquidacion(56), "Total pendiente de liquidar");
    EXPECT_EQ(NombreCampoLiquidacion(12), "");
}

TEST(SettlementLayoutTest, PlacementsStaySortedWithoutGapsAndEachCodeOnce)
{
    FP_RECORD fp{};
    SetColocacion(fp, 1, 2, 5);
    SetColocacion(fp, 51, 60, 40);
    struct Paso {
        int codigo, linea, columna;
        std::vector<Colocacion> despues;
    };
    const Paso pasos[] = {
        {22, 0, 30, {{1, 2, 5}, {22, 0, 30}, {51, 60, 40}}},  // a detail field between them
        {22, 0, 35, {{1, 2, 5}, {22, 0, 35}, {51, 60, 40}}},  // placed again: replaced
        {27, 0, 0, {{1, 2, 5}, {22, 0, 35}, {51, 60, 40}}},   // not placed: nothing
        {99, 0, 0, {{1, 2, 5}, {22, 0, 35}, {51, 60, 40}}},   // past the end, not placed
        {22, 0, 0, {{1, 2, 5}, {51, 60, 40}}},                // removed: the footer back to second
        {1, 0, 0, {{51, 60, 40}}},
        {51, 0, 0, {}},
    };
    for (const Paso& p : pasos) {
        SetColocacion(fp, p.codigo, p.linea, p.columna);
        bool restoCero = false;
        EXPECT_EQ(ColocacionesEnBytes(fp, restoCero), p.despues) << p.codigo << " " << p.columna;
        EXPECT_TRUE(restoCero) << p.codigo;
    }
    // Every field of the table placed in reverse order ends sorted, each found at its own place.
    for (auto it = CamposLiquidacion().rbegin(); it != CamposLiquidacion().rend(); ++it)
        SetColocacion(fp, it->Codigo, 3, it->Codigo);
    bool restoCero = false;
    const auto todas = ColocacionesEnBytes(fp, restoCero);
    ASSERT_EQ(todas.size(), 24u);
    EXPECT_TRUE(restoCero);
    for (std::size_t i = 0; i < todas.size(); ++i) EXPECT_EQ(std::get<0>(todas[i]), CamposLiquidacion()[i].Codigo);
    const FpColocacion* c = FindColocacion(fp, 24);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(+c->Columna, 24);
    EXPECT_EQ(FindColocacion(fp, 12), nullptr);
}
