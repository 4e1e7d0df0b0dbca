// The statistics graphs' figures: occupancy rounded to the even neighbour over the rooms of
// HABDEF, days and months without FECHA records, codes outside the room types; ScaleMax;
// invoicing bases with a credit note; production equal to the production table's day totals;
// the chart frame's series, titles, labels and palette colours, and empty yearly ranges.
#include "frontoffice/listings/engine/graficos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// The helpers fall in two groups: the first three store rooms, occupancy records and invoices that
// the graphs then read, and the last two flatten a series into plain values or labels so that a
// matcher can compare it whole.
class TGraficosTest : public ProduccionTest {
protected:
    // Stores rooms 101 to 100 + n. Their number is the divisor of the occupancy percentage, so a
    // test calls this once, before it computes a graph.
    void Habitaciones(int n)
    {
        for (int32_t i = 1; i <= n; ++i) {
            HD_RECORD hd{};
            hd.Numero = 100 + i;
            StoreTableRecord("HABDEF", hd);
        }
    }
    // A date's occupied rooms as (room type, count) pairs.
    static void Ocupacion(uint16_t fecha, std::initializer_list<std::pair<uint8_t, int16_t>> pares)
    {
        OwnCursor fe("FEFE");
        fe->Clear();
        // The reference points into the cursor's own record, so what is filled in here is what Add
        // stores.
        FE_RECORD& r = fe->Rec<FE_RECORD>();
        r.Estado = ' ';
        r.Fecha = fecha;
        int n = 0;
        // The pairs fill the slots from the front, and the rest stay as Clear left them. The list
        // must not be longer than Conceptos.
        for (auto [codigo, cantidad] : pares) r.Conceptos[n++] = FeConcepto{codigo, cantidad};
        ASSERT_TRUE(fe->Add());
    }
    static void Factura(int32_t numero, uint16_t fecha, std::vector<int32_t> bases)
    {
        // The invoice's amount is 0 on purpose: the graph has to take its figures from the bases.
        FA_RECORD fa = Invoice(numero, 'C', fecha, 0);
        // The copy below takes its length from the record, so a short list is first padded with
        // zeros: {-700} becomes {-700, 0, 0, 0, 0}.
        bases.resize(5);
        std::memcpy(&fa.Base, bases.data(), sizeof fa.Base);
        ASSERT_NE(Add(fa), 0);
    }
    static std::vector<double> Valores(const TGraficoSerie& s)
    {
        std::vector<double> out;
        for (const TGraficoValor& v : s.Valores) out.push_back(v.Valor);
        return out;
    }
    static std::vector<std::string> Etiquetas(const TGraficoSerie& s)
    {
        std::vector<std::string> out;
        for (const TGraficoValor& v : s.Valores) out.push_back(v.Etiqueta);
        return out;
    }
};

}  // namespace

TEST_F(TGraficosTest, ScaleTopsAndThePalette)
{
    struct Case {
        int64_t max;
        int32_t top;
    };
    // A maximum that is already a round figure gets a higher top, as 5 gives 10 and 100000 gives
    // 125000. Zero and negative maxima give 1, so the scale keeps some height, and 3000000000 is
    // held at the largest 32-bit value.
    for (const Case& c : {Case{1234, 1250}, Case{60, 100}, Case{40, 50}, Case{0, 1}, Case{-5, 1}, Case{1, 2}, Case{5, 10},
                          Case{10, 12}, Case{100000, 125000}, Case{3000000000LL, 2147483647}}) {
        EXPECT_EQ(ScaleMax(c.max), c.top) << c.max;
    }
    EXPECT_EQ(ColorPaleta(0), 0x0000FFu);
    EXPECT_EQ(ColorPaleta(7), 0x0000FFu);
    EXPECT_EQ(ColorPaleta(15), 0xFF0000u);
    EXPECT_EQ(ColorPaleta(20), 0x808080u);
    EXPECT_EQ(ColorPaleta(21), 0x0000FFu);  // beyond the palette: from the start again
}

TEST_F(TGraficosTest, OccupancyRoundsHalvesToTheEvenNeighbour)
{
    // With eight rooms each one is worth 12.5 %, so one or three occupied rooms fall exactly on a
    // half. Rounding halves upwards would give 13 on the first day instead of 12.
    Habitaciones(8);
    const uint16_t enero = Day(1, 1, 2004);
    Ocupacion(enero, {{1, 1}});                       // 12.5 % → 12
    Ocupacion(enero + 1, {{1, 2}, {2, 1}});           // 37.5 % → 38
    Ocupacion(enero + 2, {{1, 4}, {21, 3}, {0, 2}});  // codes outside 1..20 count nothing: 50
    // This record lies outside the month drawn first and shows only in the yearly graph.
    Ocupacion(Day(1, 3, 2004), {{1, 8}});             // March: 8 rooms one day of 31
    // A first value of 0 draws the month of the second, one value a day, and the third can stay 0.
    // A first value of 1 draws a series of twelve months for each year from the second date to the
    // third.
    const TGraficoModelo mes = GraficoOcupacion({0, enero, 0});
    ASSERT_EQ(mes.Series.size(), 1u);
    EXPECT_EQ(mes.Series[0].Titulo, "Enero 2004");
    EXPECT_EQ(mes.Series[0].Color, 0x0000FFu);
    const auto v = Valores(mes.Series[0]);
    ASSERT_EQ(v.size(), 31u);
    EXPECT_THAT(std::vector<double>(v.begin(), v.begin() + 4), ElementsAre(12, 38, 50, 0));  // no record: 0
    EXPECT_EQ(Etiquetas(mes.Series[0]).front(), "1");
    EXPECT_EQ(Etiquetas(mes.Series[0]).back(), "31");
    // The fullest day reaches only 50 %, yet the scale runs to 100.
    EXPECT_EQ(mes.MaximoForzado, 100);
    EXPECT_EQ(mes.Series[0].Valores[0].Color, 0x0000FFu);

    const TGraficoModelo anual = GraficoOcupacion({1, enero, Day(1, 1, 2004)});
    ASSERT_EQ(anual.Series.size(), 1u);
    EXPECT_EQ(anual.Series[0].Titulo, "Año 2004");
    // January: (1 + 3 + 4) x 100 / (8 x 31) = 3.2 → 3; February none; March 800 / 248 = 3.2 → 3.
    EXPECT_THAT(Valores(anual.Series[0]), ElementsAre(3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(Etiquetas(anual.Series[0]),
                ElementsAre("Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"));
}

TEST_F(TGraficosTest, AHotelWithoutRoomsShowsNoOccupancy)
{
    const uint16_t enero = Day(1, 1, 2004);
    // The day does have an occupied room, so the zeros below come from the lack of rooms to divide
    // by and not from a missing record.
    Ocupacion(enero, {{1, 1}});
    EXPECT_EQ(Valores(GraficoOcupacion({0, enero, 0}).Series[0])[0], 0);
    EXPECT_EQ(Valores(GraficoOcupacion({1, enero, enero}).Series[0])[0], 0);
}

TEST_F(TGraficosTest, YearlySeriesTakeTheirKindsPaletteAndAnEmptyRangeDrawsNothing)
{
    Habitaciones(2);
    const uint16_t y2003 = Day(1, 1, 2003), y2004 = Day(1, 1, 2004), y2005 = Day(1, 1, 2005);
    struct Case {
        int32_t kind;
        uint32_t primero, segundo;
    };
    // The three kinds start at different palette entries that hold the same colours, so the
    // expected pair is equal for all of them.
    for (const Case& c : {Case{kGraficoOcupacion, 0x0000FF, 0xFF0000}, Case{kGraficoProduccion, 0x0000FF, 0xFF0000},
                          Case{kGraficoFacturacion, 0x0000FF, 0xFF0000}}) {
        SCOPED_TRACE(NombreGrafico(c.kind));
        const TGraficoModelo m = CalcularGrafico(c.kind, {1, y2003, y2004});
        ASSERT_EQ(m.Series.size(), 2u);
        EXPECT_EQ(m.Series[0].Titulo, "Año 2003");
        EXPECT_EQ(m.Series[1].Titulo, "Año 2004");
        EXPECT_EQ(m.Series[0].Color, c.primero);  // entries 0, 7 and 14 are all blue
        EXPECT_EQ(m.Series[1].Color, c.segundo);
        EXPECT_EQ(m.Series[1].Valores[5].Color, c.segundo);
        // The first year is later than the last, which gives a model without series and not one
        // with empty bars.
        EXPECT_TRUE(CalcularGrafico(c.kind, {1, y2005, y2004}).Series.empty());
    }
    // Eight years: the ninth entry of the production palette (7 + 8 = 15) is red.
    EXPECT_EQ(CalcularGrafico(kGraficoProduccion, {1, y2003, Day(1, 1, 2011)}).Series[8].Color, 0xFF0000u);
    EXPECT_EQ(NombreGrafico(kGraficoOcupacion), "Ocupación");
    EXPECT_EQ(NombreGrafico(kGraficoProduccion), "Producción");
    EXPECT_EQ(NombreGrafico(kGraficoFacturacion), "Facturación");
}

TEST_F(TGraficosTest, InvoicingSumsTheBasesAndACreditNoteLowersItsDay)
{
    const uint16_t marzo = Day(1, 3, 2026);
    // The bases add up to 3500; the credit note of the same day takes off 700, which leaves 2800.
    Factura(2600001, marzo + 1, {1000, 2000, 0, 0, 500});
    Factura(2600002, marzo + 1, {-700});
    Factura(2600003, marzo + 4, {300});
    // April's invoice must stay out of the March graph and appear in the fourth month of the
    // yearly one.
    Factura(2600004, Day(1, 4, 2026), {9999});
    const TGraficoModelo m = GraficoFacturacion({0, marzo, 0});
    ASSERT_EQ(m.Series.size(), 1u);
    EXPECT_EQ(m.Series[0].Titulo, "Marzo 2026");
    const auto v = Valores(m.Series[0]);
    ASSERT_EQ(v.size(), 31u);
    // The position is the day less one: 2800 on the 2nd and 300 on the 5th.
    EXPECT_THAT(std::vector<double>(v.begin(), v.begin() + 6), ElementsAre(0, 2800, 0, 0, 300, 0));
    // The highest day, 2800, goes up to a top of 5000.
    EXPECT_EQ(m.MaximoForzado, 5000);
    const TGraficoModelo a = GraficoFacturacion({1, Day(1, 1, 2026), Day(1, 1, 2026)});
    // March is 2800 + 300 = 3100.
    EXPECT_THAT(Valores(a.Series[0]), ElementsAre(0, 0, 3100, 9999, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(a.MaximoForzado, 10000);
    EXPECT_EQ(GraficoFacturacion({0, Day(1, 2, 2026), 0}).MaximoForzado, 1);  // nothing: a top of 1
}

TEST_F(TGraficosTest, ProductionBarsAreTheTablesDayTotals)
{
    const uint16_t marzo = Day(1, 3, 2026);
    Reserva(901, marzo + 2, marzo + 5, [](int i, ED_RECORD& e) {
        // Only the three nights from the 3rd to the 5th get slots. Each is worth 1 x 5000 + 2 x
        // 1000 = 7000.
        if (i < 3) Slots(e, 2, {{1, 1, 5000, 0, 0}, {53, 2, 1000, 0, 0}});
    });
    // The 1100 include 10 % VAT, so they add 1000 to the production of the 4th.
    Extra(901, marzo + 3, kExtraIva10, 1100);
    std::vector<double> totales;
    {
        // The listing lives only in this block; the totals are copied out because they must
        // outlast it.
        TProduccionList l;
        l.DesdeFecha = marzo;
        l.HastaFecha = LastDayOfMonth(marzo);
        l.Tipo = kProduccionSoloCalculo;
        // Run calls this once the production can be read, and the vector is captured by reference
        // so that the totals reach the test.
        l.OnProduccion = [&totales](TProduccionList& p) {
            // The counter is wider than a date, so the increment cannot wrap round at the last
            // 16-bit day.
            for (uint32_t d = p.DesdeFecha; d <= p.HastaFecha; ++d) totales.push_back(p.TotalDia(static_cast<uint16_t>(d)));
        };
        l.Run();
    }
    const TGraficoModelo m = GraficoProduccion({0, marzo, 0});
    ASSERT_EQ(m.Series.size(), 1u);
    // Comparing the whole vectors also checks that both have the same number of days.
    EXPECT_EQ(Valores(m.Series[0]), totales);
    // The 4th has its night and the extra: 7000 + 1000.
    EXPECT_EQ(totales[3], 8000);
    EXPECT_EQ(m.MaximoForzado, 10000);
    // An end date of 0 still draws the year of the start date, unlike an end in an earlier year,
    // which draws nothing. March adds up to 3 x 7000 + 1000 = 22000.
    const TGraficoModelo a = GraficoProduccion({1, Day(1, 1, 2026), 0});
    EXPECT_EQ(Valores(a.Series[0])[2], 22000);
    EXPECT_EQ(a.MaximoForzado, 25000);
    // No period: nothing is computed or drawn.
    const TGraficoModelo vacio = GraficoProduccion({0, 0, 0});
    EXPECT_TRUE(vacio.Series.empty());
    EXPECT_THAT(Messages(), IsEmpty());
}
