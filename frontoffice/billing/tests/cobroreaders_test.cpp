/*
 * Checks the selections that fill a TUbp with collections or card operations, and the text given
 * for a result code. The two list tests store rows first, set PageSize, call a Select function and
 * then compare one value per row, taken out by Column. Since Column sees just the rows the TUbp
 * holds at that moment, the expected lists depend on the page size as well as on the filter.
 */
#include "frontoffice/billing/cobroreaders.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/facttarj.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CobroReadersTest : public CobrosTest {
protected:
    // A collection added as stored (the writer's numbering is not under test here).
    static void AddTalon(int16_t agencia, uint16_t fecha, int16_t numero, int32_t banco = 0)
    {
        TDbIndex& ix = DbCatalog().Index("TAFECHA");
        ix.Clear();
        TA_RECORD& r = ix.Rec<TA_RECORD>();
        r.Estado = ' ';
        r.Agencia = agencia;
        r.Fecha = fecha;
        r.Numero = numero;
        r.Banco = banco;
        // A failed ASSERT leaves this helper alone; the calling test runs on with the row missing.
        ASSERT_TRUE(ix.Add());
    }
    template <typename R, typename F> static auto Column(const TUbp& pages, F f)
    {
        // The element type is whatever f returns for a record; decltype does not run the call.
        std::vector<decltype(f(R{}))> out;
        // Rows are numbered from 1, so the last one is Rows() itself.
        for (int32_t n = 1; n <= pages.Rows(); ++n) out.push_back(f(*pages.Record<R>(n)));
        return out;
    }
};

TEST_F(CobroReadersTest, TheChequeListSelectsItsModesRangeFromTheLatestAndHidesTheInvoiceComputationsOnes)
{
    AddTalon(5, Day(1, 12, 2026), 1, 7);
    AddTalon(0, Day(2, 12, 2026), 1);  // the invoice computation's
    AddTalon(6, Day(3, 12, 2026), 1, 7);
    AddTalon(5, Day(4, 12, 2026), 1, 8);
    // With the three rows of agencies 5 and 6 this makes 19, and 20 with agency 0's. A page of 14
    // cannot hold them, one of 40 can.
    for (int i = 1; i <= 16; ++i) AddTalon(9, Day(10, 12, 2026), static_cast<int16_t>(i));  // more than a page
    auto agencias = [](const TA_RECORD& t) { return t.Agencia; };
    auto fechas = [](const TA_RECORD& t) { return t.Fecha; };
    {
        TUbp pages;
        pages.PageSize = 14;
        // Mode 'A' filters on the agency alone: agency 5's two rows are at banks 7 and 8, and both
        // are listed.
        SelectTalones(pages, 'A', 5, 0, false);
        EXPECT_THAT(Column<TA_RECORD>(pages, fechas), ElementsAre(Day(1, 12, 2026), Day(4, 12, 2026)));
    }
    {
        TUbp pages;
        pages.PageSize = 14;
        // Mode 'B' filters on the bank, so agency 5's row at bank 8 drops out.
        SelectTalones(pages, 'B', 0, 7, false);
        EXPECT_THAT(Column<TA_RECORD>(pages, agencias), ElementsAre(5, 6));
    }
    {
        TUbp pages;
        pages.PageSize = 14;
        SelectTalones(pages, 'F', 0, 0, false);  // the last page (five rows left empty): agency 9's
        EXPECT_THAT(Column<TA_RECORD>(pages, agencias), ElementsAre(9, 9, 9, 9, 9, 9, 9, 9, 9));
        pages.PageSize = 40;
        // The selection is made again after the page size changes; with 40 rows to a page, Rows()
        // counts the whole selection.
        SelectTalones(pages, 'F', 0, 0, false);
        EXPECT_EQ(pages.Rows(), 19);  // all but agency 0's
        SelectTalones(pages, 'F', 0, 0, true);
        EXPECT_EQ(pages.Rows(), 20);  // in debug mode, all
    }
    {
        // The search in mode 'B' starts at the bank's first collection on or after the date.
        TUbp pages;
        pages.PageSize = 14;
        SelectTalones(pages, 'B', 0, 7, false);
        // Bank 7 has rows on 1 and 3 December, so a start on the 2nd falls between them and lands
        // on the 3rd.
        pages.ReadFrom(TalonStartKey('B', 0, 7, Day(2, 12, 2026)));
        EXPECT_THAT(Column<TA_RECORD>(pages, fechas), ElementsAre(Day(3, 12, 2026)));
    }
}

TEST_F(CobroReadersTest, CardOperationsListOneInvoicesOrAllFromTheOldest)
{
    // Stored out of date order and for two invoices, so that both the ordering and the filter show
    // in the results.
    AddOperacion(2600010, Day(3, 12, 2026), 100);
    AddOperacion(2600011, Day(1, 12, 2026), 50, 'D');
    AddOperacion(2600010, Day(5, 12, 2026), 30, 'D');
    auto fechas = [](const FJ_RECORD& f) { return f.Fecha; };
    TUbp all;
    all.PageSize = 14;
    SelectCobrosTarjeta(all, 'T', 0, 0);
    EXPECT_THAT(Column<FJ_RECORD>(all, fechas), ElementsAre(Day(1, 12, 2026), Day(3, 12, 2026), Day(5, 12, 2026)));
    TUbp one;
    one.PageSize = 14;
    SelectCobrosTarjeta(one, 'F', 2600010, 'C');
    auto importes = [](const FJ_RECORD& f) { return ImporteOperacionTarjeta(f); };
    EXPECT_THAT(Column<FJ_RECORD>(one, importes), ElementsAre(100, -30));  // a refund negated
    TUbp none;
    none.PageSize = 14;
    // No operation has this number, so the list must be empty and not run into another invoice's
    // rows.
    SelectCobrosTarjeta(none, 'F', 2600012, 'C');
    EXPECT_EQ(none.Rows(), 0);
}

TEST_F(CobroReadersTest, AResultCodeIsMatchedOnItsFirstThreeCharacters)
{
    // "000123" counts as "000", while codes shorter than three characters get the same text as the
    // unlisted "555". The trailing space belongs to the expected text.
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"000", "Venta aprobada"},
        {"000123", "Venta aprobada"},
        {"191", "Denegada: No se tiene acceso al centro autorizador"},
        {"999", "Operación cancelada"},
        {"555", "Error desconocido "},
        {"", "Error desconocido "},
        {"00", "Error desconocido "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(PayLinkResultText(c.code), c.text);
    }
}
