// The sales statistics: month columns and their capacity, a period cut to 12 months, the origin
// groups, room production with its running sums, extras net of included VAT, occupancy, average
// prices, person-nights and the average stay, and the sections by "Desayunos separados".
#include "frontoffice/listings/engine/statventa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/tests/statprodutest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;

namespace {

// 10 rooms. Agencies: 1 the
// house's, 10 an ordinary one, 40 with a price mode, 50 for internal use; 99 has no record.
class StatVentaTest : public StatProduTest {
protected:
    void SetUp() override
    {
        StatProduTest::SetUp();
        StatProduHotel(10);
        AddAgencia(1, "Casa");
        AddAgencia(10, "Viajes");
        AddAgencia(40, "Talonario", "", 1);
        AG_RECORD interna = Agency(50, "Interna", "");
        interna.Propia = 2;
        EXPECT_NE(Add(interna), 0);
    }
    static void VentaExtra(int32_t cuenta, uint16_t fecha, int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("FXACFE");
        ix.Clear();
        FX_RECORD& fx = ix.Rec<FX_RECORD>();
        fx.Estado = ' ';
        fx.FX_CUENTA = cuenta;
        fx.FX_FECHA = fecha;
        fx.FX_IMPORTE = importe;
        ASSERT_TRUE(ix.Add());
    }
    // The file's rows (fields joined by '|') whose first field is `label`.
    static std::vector<std::string> VentaFilas(const std::vector<std::string>& lines, const std::string& label)
    {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind(label + "|", 0) == 0) out.push_back(l);
        return out;
    }
    std::vector<std::string> VentaFichero(TStatVentaList& l)
    {
        l.SetListing(kListadoStatVentas);
        std::vector<std::string> lines = ListingCsvJoined(Cp1252ToUtf8(RunToFile(l)));
        EXPECT_TRUE(l.Completed());
        return lines;
    }

    static constexpr ConceptSlot kHabVenta{1, 1, 10000, 0, 0};
};

}  // namespace

// 15 January to 20 February: January has 17 days of 10 rooms, February 20.
TEST_F(StatVentaTest, MonthColumnsCoverTheirDaysOfThePeriod)
{
    StatProduReserva(10, Day(15, 1, 2027), Day(21, 2, 2027), 2, {kHabVenta});
    TStatVentaList l;
    l.DesdeFecha = Day(15, 1, 2027);
    l.HastaFecha = Day(20, 2, 2027);
    const std::vector<std::string> lines = VentaFichero(l);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Concepto|Enero|Febrero|Total");
    EXPECT_EQ(l.Meses, 2);
    EXPECT_THAT(VentaFilas(lines, "% Ocup. Part. Agencia"), ElementsAre("% Ocup. Part. Agencia|10,00|10,00|10,00"));
    EXPECT_THAT(VentaFilas(lines, "Prod. Habs Part. Agencia"),
                ElementsAre("Prod. Habs Part. Agencia|1.700,00|2.000,00|3.700,00"));
    EXPECT_THAT(VentaFilas(lines, "Prod. Habs Total"), ElementsAre("Prod. Habs Total|1.700,00|2.000,00|3.700,00"));
    EXPECT_THAT(VentaFilas(lines, "Pr. medio Part. Agencia"),
                ElementsAre("Pr. medio Part. Agencia|100,00|100,00|100,00", "Pr. medio Part. Agencia|50,00|50,00|50,00"));
    EXPECT_THAT(VentaFilas(lines, "Nº pers. Part. Agencia"), ElementsAre("Nº pers. Part. Agencia|34|40|74"));
    // The running sums of the total over the columns, the total cell empty.
    EXPECT_EQ(VentaFilas(lines, "Acumulado").at(0), "Acumulado|1.700,00|3.700,00|");
}

// 1 November to 28 February: four columns, January in the third; 14 months: 12 columns, the to
// date the last day of the 12th month.
TEST_F(StatVentaTest, PeriodsOverTheYearsEndAndLongerThanTwelveMonths)
{
    StatProduReserva(10, Day(10, 1, 2027), Day(12, 1, 2027), 1, {kHabVenta});
    TStatVentaList cuatro;
    cuatro.DesdeFecha = Day(1, 11, 2026);
    cuatro.HastaFecha = Day(28, 2, 2027);
    std::vector<std::string> lines = VentaFichero(cuatro);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Concepto|Noviembre|Diciembre|Enero|Febrero|Total");
    EXPECT_THAT(VentaFilas(lines, "Prod. Habs Part. Agencia"),
                ElementsAre("Prod. Habs Part. Agencia|0,00|0,00|200,00|0,00|200,00"));

    TStatVentaList largo;
    largo.SetListing(kListadoStatVentas);
    largo.DesdeFecha = Day(1, 1, 2027);
    largo.HastaFecha = Day(28, 2, 2028);
    const std::vector<std::string> printed = RunPrinted(largo);
    EXPECT_EQ(largo.Meses, 12);
    EXPECT_EQ(largo.HastaFecha, Day(31, 12, 2027));
    bool titulo = false, enero = false;
    for (const std::string& line : printed) {
        titulo = titulo || line.find("Estadística de ventas  desde 01-01-27 hasta 31-12-27") != std::string::npos;
        enero = enero || (line.find("Prod. Habs Part. Agencia") != std::string::npos && line.find("200,00") != std::string::npos);
    }
    EXPECT_TRUE(titulo);
    EXPECT_TRUE(enero);
}

TEST_F(StatVentaTest, EachBookingGoesToItsOriginGroup)
{
    struct Case {
        const char* what;
        int16_t agencia;
        char tipo;
        bool usoInterno, excluir;
        const char* grupo;  // empty: left out
    };
    const Case cases[] = {
        {"no agency record", 99, 'P', false, false, "Grupos"},
        {"internal use, option off", 50, 'P', false, false, "Part. Agencia"},
        {"internal use, option on", 50, 'P', true, false, "Uso interno"},
        {"internal use excluded", 50, 'P', true, true, ""},
        {"price mode", 40, 'P', false, false, "Part. Talonario"},
        {"the house's agency", 1, 'P', false, false, "Part. Directo"},
        {"kind P", 10, 'P', false, false, "Part. Agencia"},
        {"another kind", 10, 'G', false, false, "Grupos"},
    };
    const char* grupos[] = {"Grupos", "Part. Agencia", "Part. Directo", "Part. Talonario", "Uso interno"};
    int mes = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.usoInterno) SetOpciones({114});
        else SetOpciones({});
        const uint16_t dia = Day(10, mes, 2027);
        StatProduReserva(c.agencia, dia, static_cast<uint16_t>(dia + 2), 1, {kHabVenta}, {}, false, c.tipo);
        TStatVentaList l;
        l.DesdeFecha = dia;
        l.HastaFecha = static_cast<uint16_t>(dia + 5);
        l.ExcluirInterno = c.excluir ? 1 : 0;
        ++mes;
        const std::vector<std::string> lines = VentaFichero(l);
        // The whole production in the group's row (a group booking is valued as such), none elsewhere.
        const std::vector<std::string> total = VentaFilas(lines, "Prod. Habs Total");
        ASSERT_EQ(total.size(), 1u);
        const std::string valores = total[0].substr(std::string("Prod. Habs Total").size());
        EXPECT_EQ(valores == "|0,00|0,00", c.grupo[0] == 0) << valores;
        for (const char* g : grupos) {
            const std::string label = std::string("Prod. Habs ") + g;  // whole in a file
            const std::vector<std::string> filas = VentaFilas(lines, label);
            // The internal-use row only with its option on and nothing excluded.
            if (std::string(g) == "Uso interno" && !(c.usoInterno && !c.excluir)) {
                EXPECT_TRUE(filas.empty());
                continue;
            }
            ASSERT_EQ(filas.size(), 1u) << g;
            EXPECT_EQ(filas[0], label + (g == std::string(c.grupo) ? valores : "|0,00|0,00"));
        }
    }
}

// 2 persons for 4 nights and 1 person for 2 nights: arrivals 3, stays 10, 3,33 nights. Extras:
// 110,00 of a concept whose price includes 10 % VAT count 100,00; a concept whose charges are 0
// gets no row. Without "Desayunos separados" the breakfasts are services.
TEST_F(StatVentaTest, AverageStayExtrasAndTheServiceSections)
{
    SetIvaClase1(10);
    CE_RECORD ce{};
    ce.Numero = 7;
    (void)ce.Descripcion.SetText("Minibar");
    ce.IvaIncluido = 1;
    ce.ClaseIva = 1;
    StoreTableRecord("CEXTRA", ce);
    CE_RECORD cero{};
    cero.Numero = 8;
    (void)cero.Descripcion.SetText("Parking");
    StoreTableRecord("CEXTRA", cero);
    VentaExtra(7, Day(12, 1, 2027), 11000);
    VentaExtra(8, Day(12, 1, 2027), 0);
    VentaExtra(7, Day(12, 2, 2027), 500);  // after the period
    const ConceptSlot desayuno{51, 1, 800, 0, 0};
    StatProduReserva(10, Day(10, 1, 2027), Day(14, 1, 2027), 2, {kHabVenta, desayuno});
    StatProduReserva(10, Day(20, 1, 2027), Day(22, 1, 2027), 1, {kHabVenta});
    for (const bool separados : {false, true}) {
        SCOPED_TRACE(separados);
        if (separados) SetOpciones({96});
        else SetOpciones({});
        TStatVentaList l;
        l.DesdeFecha = Day(1, 1, 2027);
        l.HastaFecha = Day(31, 1, 2027);
        const std::vector<std::string> lines = VentaFichero(l);
        EXPECT_THAT(VentaFilas(lines, "Part. Agencia"), ElementsAre("Part. Agencia|3,33|3,33"));
        EXPECT_THAT(VentaFilas(lines, "Total"), ElementsAre("Total|3,33|3,33"));
        EXPECT_THAT(VentaFilas(lines, "Minibar"), ElementsAre("Minibar|100,00|100,00"));
        EXPECT_TRUE(VentaFilas(lines, "Parking").empty());
        EXPECT_THAT(VentaFilas(lines, "Prod. Habs Total"), ElementsAre("Prod. Habs Total|600,00|600,00"));
        EXPECT_EQ(VentaFilas(lines, "Prod. Des. Total"),
                  separados ? std::vector<std::string>{"Prod. Des. Total|32,00|32,00"} : std::vector<std::string>{});
        EXPECT_THAT(VentaFilas(lines, "Prod. Rest Total"),
                    ElementsAre(separados ? "Prod. Rest Total|0,00|0,00" : "Prod. Rest Total|32,00|32,00"));
        EXPECT_EQ(VentaFilas(lines, "Acumulado").size(), separados ? 3u : 2u);

        TStatVentaList impreso;
        impreso.SetListing(kListadoStatVentas);
        impreso.DesdeFecha = Day(1, 1, 2027);
        impreso.HastaFecha = Day(31, 1, 2027);
        std::string todo;
        for (const std::string& line : RunPrinted(impreso)) todo += line + "\n";
        EXPECT_EQ(todo.find("Desayunos contratados") != std::string::npos, separados);
        EXPECT_EQ(todo.find("Servicios contratados (excepto desayunos)") != std::string::npos, separados);
        EXPECT_NE(todo.find("Servicios contratados"), std::string::npos);
        EXPECT_NE(todo.find("Estancia media por procedencia"), std::string::npos);
    }
}
