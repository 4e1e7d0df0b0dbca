/*
 * Checks that the lines of an invoice print the right amounts and that the VAT calculator receives
 * the matching ones. The fixture stores three extras accounts, links a TLineasFactura to a
 * TCalcIva and catches each printed line in a vector; a test calls a Print method and compares the
 * caught line with the calculator's base, quota or prepayment. Tests with several cases give
 * lineas a fresh calculator and empty the vector, so that one case's amounts can't count in the
 * next.
 */
#include "frontoffice/redodidtion/lineasfactura.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/records/cextra.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/tests/ivatest.h"

namespace {

class TLineasFacturaTest : public IvaTest {
protected:
    const uint16_t llegada = Day(20, 12, 2026);

    void SetUp() override
    {
        IvaTest::SetUp();
        Account(1, true, 3, 4, false);   // bar, VAT included at 16 %, type 4
        Account(2, false, 3, 5, false);  // net
        Account(3, true, 2, 6, true);    // commissionable, VAT included at 7 %
        iva.SetFecha(Day(14, 12, 2026));
        // lineas holds just a pointer: a test may set a calculator of its own, as long as that one
        // lives through the print calls.
        lineas.calcIva = &iva;
        lineas.tipo = '2';
        lineas.habitacion = 101;
        lineas.cabecera = Booking(4711, llegada, static_cast<uint16_t>(llegada + 3));
        // Four days for a stay of three nights: the day indexes 0..3 run from the arrival to the
        // departure day.
        lineas.SetDias(4);
        lineas.printLinea = [this](const LINEA_RECORD& l) { printed.push_back(l); };
    }
    // Stores one extras account under its number. The tipo given here comes back as the type in
    // the VAT breakdown, and clase picks the rate.
    void Account(int32_t numero, bool conIva, int16_t clase, int32_t tipo, bool comisionable)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        ce.IvaIncluido = conIva;
        ce.ClaseIva = clase;
        ce.Cuenta = tipo;
        ce.Comisionable = comisionable;
        StoreTableRecord("CEXTRA", ce);
    }
    // A fecha of 0 stands for the arrival day. The text is checked with EXPECT because ASSERT
    // can't be used in a function that returns a value.
    FX_RECORD Extra(int32_t cuenta, int32_t importe, int16_t cantidad = 0, int32_t hab = 101, uint16_t fecha = 0)
    {
        FX_RECORD x{};
        x.FX_CUENTA = cuenta;
        x.FX_IMPORTE = importe;
        x.FX_CANTIDAD = cantidad;
        x.FX_HABITACION = hab;
        x.FX_FECHA = fecha != 0 ? fecha : llegada;
        EXPECT_TRUE(x.FX_CONCEPTO.SetText("Bar"));
        return x;
    }
    TCalcIva iva;
    TLineasFactura lineas;
    std::vector<LINEA_RECORD> printed;
};

}  // namespace

TEST_F(TLineasFacturaTest, AnExtraIsPrintedNetAndBookedAsItWasStored)
{
    struct Case {
        const char* name;
        FX_RECORD extra;
        std::string texto;
        int32_t importe, precio;
        int clase, tipo;
        int32_t base, cuota;
    };
    // Net is gross / 1.16 at class 3: 1160 gives 1000 and a quota of 160, and over a quantity of 4
    // a unit price of 250. With no quantity the price stays 0.
    const Case cases[] = {
        {"VAT included at 16 %", Extra(1, 1160), "Bar", 1000, 0, 3, 4, 1000, 160},
        {"with a quantity: the unit price", Extra(1, 1160, 4), "Bar", 1000, 250, 3, 4, 1000, 160},
        {"a net account", Extra(2, 1000), "Bar", 1000, 0, 3, 5, 1000, 160},
        {"another room's extra names its room", Extra(2, 1000, 0, 205), "205 Bar", 1000, 0, 3, 5, 1000, 160},
        {"an unknown account: unchanged, no VAT, type 1", Extra(99, 500), "Bar", 500, 0, 0, 1, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcIva v;
        v.SetFecha(Day(14, 12, 2026));
        lineas.calcIva = &v;
        printed.clear();
        lineas.PrintExtra(c.extra);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].Concepto.Text(), c.texto);
        EXPECT_EQ(+printed[0].Importe, c.importe);
        EXPECT_EQ(+printed[0].Precio, c.precio);
        EXPECT_EQ(v.GetBase(c.clase), c.base);
        EXPECT_EQ(v.GetCuota(c.clase), c.cuota);
        EXPECT_EQ(+v.GetTipoImporte(1).Tipo, c.tipo);
    }
}

TEST_F(TLineasFacturaTest, CommissionableExtrasCountOnTheirDayAndClass)
{
    // Commission counts the gross 1070, not the net 1000, under class 2 and index 1, the day after
    // arrival.
    lineas.PrintExtra(Extra(3, 1070, 0, 101, static_cast<uint16_t>(llegada + 1)));
    lineas.PrintExtra(Extra(1, 1160));  // not commissionable
    EXPECT_EQ(lineas.comisionable[2][1], 1070);
    EXPECT_EQ(lineas.comisionable[3][0], 0);
    // Dated outside the stay: its nearest day, never outside the arrays.
    lineas.PrintExtra(Extra(3, 100, 0, 101, static_cast<uint16_t>(llegada - 2)));
    // Nine days after arrival falls back to index 3, the last of the four days.
    lineas.PrintExtra(Extra(3, 200, 0, 101, static_cast<uint16_t>(llegada + 9)));
    EXPECT_EQ(lineas.comisionable[2][0], 100);
    EXPECT_EQ(lineas.comisionable[2][3], 200);
}

// 11600 with VAT at 16 % prints as 10000 net: positive and dated on the prepayment invoice,
// negative and undated on the final one. Both keep the gross 11600 in GetAnticipo, and
// SumarAnticipo tells them apart.
TEST_F(TLineasFacturaTest, ThePrepaymentLineOfEachKindOfInvoice)
{
    lineas.cabecera.Prepago = 11600;
    lineas.cabecera.FechaPrepago = Day(1, 12, 2026);
    {
        SCOPED_TRACE("the prepayment invoice");
        lineas.tipo = '6';
        lineas.PrintPrepago();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].Concepto.Text(), "Prepago localizador 4711");
        EXPECT_EQ(+printed[0].Importe, 10000);
        EXPECT_EQ(+printed[0].Fecha, Day(1, 12, 2026));
        EXPECT_TRUE(iva.SumarAnticipo());
        EXPECT_EQ(iva.GetAnticipo(), 11600);
    }
    {
        SCOPED_TRACE("the final invoice deducts it");
        TCalcIva v;
        v.SetFecha(Day(14, 12, 2026));
        lineas.calcIva = &v;
        lineas.tipo = '2';
        lineas.prepagoReserva = Invoice(2600012, 'C', Day(1, 12, 2026), 11600, 4711);
        printed.clear();
        lineas.PrintPrepago();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].Concepto.Text(), "Prepago fact." + GetNumeroFactura(lineas.prepagoReserva));
        EXPECT_EQ(+printed[0].Importe, -10000);
        EXPECT_EQ(+printed[0].Fecha, 0);
        EXPECT_FALSE(v.SumarAnticipo());
        EXPECT_EQ(v.GetAnticipo(), 11600);
        printed.clear();
        lineas.restaurante = true;  // a restaurant invoice gets none
        lineas.PrintPrepago();
        EXPECT_TRUE(printed.empty());
    }
}

TEST_F(TLineasFacturaTest, RoomLinesFollowTheAgencyPriceModeAndTheirVatMark)
{
    struct Case {
        const char* name;
        uint8_t modo;
        uint8_t ivaIncluido;
        int32_t importe, precio, agencia, base;
    };
    // In modes 1 and 3 the 11600 doubles to 23200, which goes gross into importeAgencia, and the
    // price becomes 0. Where VAT is included, 23200 / 1.16 = 20000 is printed and booked; without
    // a mode it is 11600 / 1.16 = 10000.
    const Case cases[] = {
        {"mode 3: doubled, no price, booked net", 3, 0, 23200, 0, 23200, 23200},
        {"mode 3 with a VAT-included line", 3, 1, 20000, 0, 23200, 20000},
        {"mode 1 books VAT included", 1, 0, 20000, 0, 23200, 20000},
        {"no mode: a net line as it is", 0, 0, 11600, 11600, 0, 11600},
        {"no mode, VAT included: price net too", 0, 1, 10000, 10000, 0, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcIva v;
        v.SetFecha(Day(14, 12, 2026));
        lineas.calcIva = &v;
        lineas.importeAgencia = 0;
        lineas.agencia.PrecioModo = c.modo;
        printed.clear();
        LINEA_RECORD l{};
        l.Importe = 11600;
        l.Precio = 11600;
        l.IvaIncluido = c.ivaIncluido;
        // PrintLineaConcepto changes l itself, so the checks below read l after the call.
        lineas.PrintLineaConcepto(1, l, 2);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(+l.Importe, c.importe);
        EXPECT_EQ(+l.Precio, c.precio);
        EXPECT_EQ(lineas.importeAgencia, c.agencia);
        EXPECT_EQ(v.GetBase(3), c.base);
        EXPECT_EQ(SumaTipos(v), v.GetBase(3));
    }
}
