// Listing 90: the access log of a period.
#include "frontoffice/listings/loglist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/settings/codepage.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Operator 1 in OPERADOR, operator 7 not. One record a day from 12-12-2026 to 16-12-2026.
class LogListTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        AddOperador(1, 4);
        AddAcceso(Day(12, 12, 2026), 1, 1, 8, 5);
        AddAcceso(Day(13, 12, 2026), 1, 4, 0, 0);
        AddAcceso(Day(14, 12, 2026), 7, 20, 9, 41);
        AddAcceso(Day(15, 12, 2026), 1, 15, 23, 59);
        AddAcceso(Day(16, 12, 2026), 1, 2, 7, 0);
    }
    static void AddAcceso(uint16_t fecha, int32_t operador, int32_t operacion, int hora, int minuto)
    {
        TDbIndex& ix = DbCatalog().Index("LGFECHA");
        ix.Clear();
        LG_RECORD& lg = ix.Rec<LG_RECORD>();
        lg.Estado = ' ';
        lg.Fecha = fecha;
        lg.Operador = operador;
        lg.Operacion = operacion;
        lg.Hora = ((hora * 60 + minuto) * 60 + 30) * 100;
        ASSERT_TRUE(ix.Add());
    }
};

}  // namespace

// Both boundary days in; a missing operator and a code beyond the names give empty cells; the
// file has no title line; the operation's name is written whole.
TEST_F(LogListTest, ThePeriodsRecordsGoToTheFileWithoutTitles)
{
    TLogList l;
    l.Desde = Day(13, 12, 2026);
    l.Hasta = Day(15, 12, 2026);
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))),
                ElementsAre("13-12-2026|00:00|Operador 1|Modificación", "14-12-2026|09:41||",
                            "15-12-2026|23:59|Operador 1|Desconectar extra de factura"));
}

// Printed with its title; a first day after the last prints nothing at all.
TEST_F(LogListTest, TheTitleNamesThePeriodAndAnEmptyPeriodPrintsNothing)
{
    TLogList l;
    l.Desde = Day(16, 12, 2026);
    l.Hasta = Day(16, 12, 2026);
    const std::vector<std::string> lines = RunPrinted(l);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_THAT(lines[2], HasSubstr("Log de acceso PRAVELDOMO desde 16-12-26 hasta 16-12-26"));
    EXPECT_THAT(lines[4], AllOf(HasSubstr("Fecha"), HasSubstr("Operación")));
    EXPECT_THAT(lines[6], AllOf(HasSubstr("16-12-2026 07:00 Operador 1"), HasSubstr("Desconexión")));
    TLogList vacio;
    vacio.Desde = Day(15, 12, 2026);
    vacio.Hasta = Day(13, 12, 2026);
    EXPECT_THAT(RunPrinted(vacio), IsEmpty());
    EXPECT_EQ(pages_, 0);
}

TEST(StartDiarios, TheAccessLogListingTakesItsPeriod)
{
    RegisterListStarts();
    auto l = StartedAs<TLogList>(StartValuesOf(kListadoAccesos, {{2, 17510}, {3, 17520}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Desde, 17510);
    EXPECT_EQ(l->Hasta, 17520);
}
