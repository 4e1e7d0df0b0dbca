#include "frontoffice/redodidtion/calciva.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "frontoffice/redodidtion/tests/ivatest.h"

namespace {

class TCalcIvaTest : public IvaTest {
protected:
    const uint16_t fecha = Day(20, 12, 2026);

    void SetUp() override
    {
        IvaTest::SetUp();
        iva.SetFecha(fecha);
    }
    int64_t SumaTipos() const { return IvaTest::SumaTipos(iva); }
    int64_t SumaBases() const
    {
        int64_t s = 0;
        for (int c = 0; c < 5; ++c) s += iva.GetBase(c);
        return s;
    }

    TCalcIva iva;
};

}  // namespace

TEST_F(TCalcIvaTest, TheWorkedExampleComesOutToTheCent)
{
    iva.AddTotal(1, 2, 10700);
    iva.AddBase(3, 2, 1000);
    EXPECT_EQ(iva.GetBase(2), 11000);
    EXPECT_EQ(iva.GetCuota(2), 770);
    EXPECT_EQ(iva.GetTotal(2), 11770);
    EXPECT_EQ(+iva.GetTipoImporte(1).Tipo, 1);
    EXPECT_EQ(+iva.GetTipoImporte(1).Importe, 10000);
    EXPECT_EQ(+iva.GetTipoImporte(2).Tipo, 3);
    EXPECT_EQ(+iva.GetTipoImporte(2).Importe, 1000);
    EXPECT_EQ(+iva.GetTipoImporte(3).Tipo, 0);
}

TEST_F(TCalcIvaTest, AmountsRoundToTheNearestCentHalvesAwayFromZero)
{
    struct Case {
        const char* name;
        bool incluido;
        int clase;
        int32_t importe, base, cuota;
    };
    const Case cases[] = {
        {"105 with VAT at 5 %", true, 4, 105, 100, 5},
        {"1 with VAT at 16 %: 0.862 gives 1", true, 3, 1, 1, 0},
        {"-1 with VAT at 16 %", true, 3, -1, -1, 0},
        {"a net amount: quota rounded on its own", false, 3, 1003, 1003, 160},
        {"a net amount whose quota is half a cent", false, 4, 10, 10, 1},
        {"class 0 carries no VAT", true, 0, 999, 999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcIva v;
        v.SetFecha(fecha);
        if (c.incluido) v.AddTotal(1, c.clase, c.importe);
        else v.AddBase(1, c.clase, c.importe);
        EXPECT_EQ(v.GetBase(c.clase), c.base);
        EXPECT_EQ(v.GetCuota(c.clase), c.cuota);
        EXPECT_EQ(v.GetTotal(c.clase), c.base + c.cuota);
    }
    EXPECT_EQ(Nearest(12.5L), 13);
    EXPECT_EQ(Nearest(-12.5L), -13);
}

TEST_F(TCalcIvaTest, TheBreakdownAlwaysSumsToTheBases)
{
    // Amounts of every type and class, with and without VAT: after every addition the breakdown
    // must add up to the bases exactly (the roundings go to the largest type).
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> tipo(0, 21), clase(0, 4), importe(-5000, 50000), incluido(0, 1);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        if (incluido(random) != 0) iva.AddTotal(tipo(random), clase(random), importe(random));
        else iva.AddBase(tipo(random), clase(random), importe(random));
        ASSERT_EQ(SumaTipos(), SumaBases());
    }
    // A prepayment to subtract, not invoiced on its own: no part of the bases nor of the breakdown
    // (which exceeded the bases by its base).
    iva.SetAnticipo(11600);
    EXPECT_EQ(iva.GetBaseAnticipo(), 10000);
    EXPECT_EQ(SumaTipos(), SumaBases());
}

TEST_F(TCalcIvaTest, OddTypesAndClassesAreKeptAndOneClassFoldsEverything)
{
    iva.AddTotal(0, 3, 1160);
    iva.AddBase(21, 1, 1000);
    iva.AddBase(5, 7, 300);  // a damaged class: booked without VAT, not lost
    EXPECT_EQ(+iva.GetTipoImporte(1).Tipo, 1);
    EXPECT_EQ(+iva.GetTipoImporte(1).Importe, 2000);
    EXPECT_EQ(iva.GetBase(0), 300);
    EXPECT_EQ(iva.GetBase(-1), 0);
    EXPECT_EQ(iva.GetBase(5), 0);
    EXPECT_EQ(+iva.GetTipoImporte(0).Tipo, 0);
    EXPECT_EQ(+iva.GetTipoImporte(21).Tipo, 0);
    iva.SetUnaClase(true);
    iva.Calcular();
    EXPECT_EQ(iva.GetBase(0), 2300);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(iva.GetBase(c), 0);
        EXPECT_EQ(iva.GetCuota(c), 0);
    }
}

TEST_F(TCalcIvaTest, APrepaymentIsSubtractedOrAddedInTheAccommodationClass)
{
    SetOption(37, true);  // "Facturas de prepagos"
    iva.SetFecha(fecha);  // the general data are read with the date
    iva.AddTotal(1, 3, 23200);
    iva.SetAnticipo(11600);  // a final invoice deducts it
    EXPECT_EQ(iva.GetBase(3), 10000);
    EXPECT_EQ(iva.GetCuota(3), 1600);
    EXPECT_EQ(SumaTipos(), SumaBases() + iva.GetBaseAnticipo());

    TCalcIva prepago;  // the prepayment invoice itself adds it
    prepago.SetFecha(fecha);
    prepago.SetSumarAnticipo(true);
    prepago.SetAnticipo(11600);
    EXPECT_EQ(prepago.GetBase(3), 10000);
    EXPECT_EQ(prepago.GetTotal(3), 11600);
}
