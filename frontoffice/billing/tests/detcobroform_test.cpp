/*
 * Checks the grid of card operations, first as a panel on a plain form, then inside the form for
 * one invoice, opened directly and modally. Each test stores its operations, sets the mode or the
 * invoice, and waits for Reading() to turn false before it looks at any cell.
 */
#include "frontoffice/billing/detcobroform.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/cobroreaders.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/billing/tests/rununtil.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/masterdata/bevels.h"
#include "platform/classlib/tform.h"

using ::testing::StartsWith;

class DetCobroFormTest : public CobrosTest {
protected:
    // Row 0 holds the captions, so the first operation is in row 1.
    static std::string Cell(TDetCobroPanel& p, int col, int row) { return p.Grid()->InnerGrid().GetCell(col, row); }
    static void Wait(TDetCobroPanel& p)
    {
        ASSERT_TRUE(RunUntil([&] { return !p.Reading(); })) << "the reader did not end";
    }
};

TEST_F(DetCobroFormTest, AllOperationsOpenOnTheOldestWithTheirInvoiceAndResultTexts)
{
    AddOperacion(2600010, Day(3, 12, 2026), 100, 'V', "000");
    // Stored second but dated earlier, so it has to come out in row 1, above the sale.
    AddOperacion(2600011, Day(1, 12, 2026), 50, 'D', "555");
    auto form = CreateUnique<TForm>(nullptr);
    auto* panel = Create<TDetCobroPanel>(form.get());
    panel->SetParent(form.get());
    panel->SetModo('T');
    Wait(*panel);
    EXPECT_EQ(Cell(*panel, 2, 0), "Factura");
    // The expected text comes from the same formatting function, so this checks which invoice is
    // shown, not how its number is written.
    EXPECT_EQ(Cell(*panel, 2, 1), GetNumeroFacturaTarjeta([] {
                  FJ_RECORD r{};
                  r.Factura = 2600011;
                  r.Serie = 'C';
                  return r;
              }()));
    EXPECT_EQ(Cell(*panel, 1, 1), "10:00:00");
    EXPECT_THAT(Cell(*panel, 4, 1), StartsWith("Error desconocido"));
    EXPECT_THAT(Cell(*panel, 4, 2), StartsWith("Venta aprobada"));
    EXPECT_NE(Cell(*panel, 8, 1).find('-'), std::string::npos);  // a refund negated
    EXPECT_EQ(Cell(*panel, 8, 2).find('-'), std::string::npos);
}

TEST_F(DetCobroFormTest, AnInvoiceWithoutOperationsShowsAnEmptyGridUnderItsHeader)
{
    AddOperacion(2600010, Day(3, 12, 2026), 100, 'V', "000");
    auto form = CreateUnique<TDetCobroForm>(nullptr);
    EXPECT_EQ(form->Caption(), "Detalle operaciones PayLink");
    // The stored operation belongs to 2600010, so an empty grid shows that the filter works and
    // not that the table is empty.
    FA_RECORD fa = Invoice(2600099, 'C', Day(3, 12, 2026), 100);
    form->SetFaRecord(fa);
    TDetCobroPanel& panel = *form->Panel();
    Wait(panel);
    ASSERT_NE(panel.Header(), nullptr);
    EXPECT_GT(panel.Header()->Bottom(), panel.GridGroup()->Bottom());  // above the grid (y-up)
    EXPECT_EQ(Cell(panel, 0, 1), "");
    EXPECT_NE(Cell(panel, 2, 0), "Factura");  // the invoice column is hidden
}

TEST_F(DetCobroFormTest, TheInvoiceDetailShowsAnInvoicesOperationsModally)
{
    AddOperacion(2600010, Day(3, 12, 2026), 100, 'V', "000");
    std::vector<std::string> shown;
    // Runs while the modal form is open, so the cell text is copied into shown for checking after
    // ShowDetallePayLink returns.
    Application->OnModalForm = [&](TForm& f) {
        auto& form = dynamic_cast<TDetCobroForm&>(f);
        Wait(*form.Panel());
        EXPECT_EQ(form.Panel()->Modo(), 'F');
        shown.push_back(Cell(*form.Panel(), 0, 1));
    };
    FA_RECORD fa = Invoice(2600010, 'C', Day(3, 12, 2026), 100);
    ShowDetallePayLink(fa);
    // The callback holds a reference to the local shown, so it must not stay installed after this
    // test.
    Application->OnModalForm = nullptr;
    // Exactly one modal form was opened; the ASSERT also protects the access to shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0], "");  // its one operation
}
