// The payment detail window: assigning pending invoices by double click, changing an assignment's
// amount in the edit over its cell, the pending group shown while something is left, paging, the
// invoice mode opened modally, and a failed write that leaves the stored records on screen.
#include "frontoffice/billing/paform.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PaFormTest : public CobrosTest {
protected:
    static constexpr int32_t kF1 = 2600001, kF2 = 2600002;

    void SetUp() override
    {
        CobrosTest::SetUp();
        SetToday(Day(14, 12, 2026));
        ClearOperador();
        ASSERT_NE(Add(Agency(kAgencia, "Viajes Ibéricos", "")), 0);
        AddFactura(kF1, Day(1, 12, 2026), 300);
        AddFactura(kF2, Day(5, 12, 2026), 400);
    }
    void TearDown() override
    {
        form_.reset();
        Application->OnModalForm = nullptr;
        ClearOperador();
        CobrosTest::TearDown();
    }
    TPaForm& Open(const TA_RECORD& talon)
    {
        form_ = CreateUnique<TPaForm>(nullptr);
        form_->SetTaRecord(talon);
        form_->Show();
        testhelp::ProcessEvents();
        return *form_;
    }
    static std::vector<std::string> Column(TPageGrid* grid, int col)
    {
        std::vector<std::string> v;
        for (int row = 1; row < grid->RowCount() && !grid->InnerGrid().GetCell(0, row).empty(); ++row)
            v.push_back(grid->InnerGrid().GetCell(col, row));
        return v;
    }
    static std::string Factura(int32_t numero) { return GetNumeroFactura(Invoice(numero, 'T', 0, 0)); }
    // A double click on the amount of assignment row `row`, the amount typed, the edit left.
    static void CambiarImporte(TPaForm& form, int row, const std::string& typed)
    {
        DoubleClickGridRow(*form.PAGRID, row, 1);
        ASSERT_TRUE(form.Importe()->Visible());
        TypeField(*form.Importe(), typed);
    }
    static void Asignar(TPaForm& form, int row) { DoubleClickGridRow(*form.FAGRID, row); }

    std::unique_ptr<TPaForm> form_;
};

TEST_F(PaFormTest, DoubleClicksSpreadACollectionAndTheAmountEditKeepsTheRecordsInStep)
{
    const testhelp::TScreenSize screen(1280, 1024);
    const TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 500);
    TPaForm& form = Open(talon);
    EXPECT_EQ(form.Caption(), "Detalle de cobro");
    EXPECT_EQ(form.GROUPBOX1->Caption(), "Facturas cobradas");
    EXPECT_EQ(form.GROUPBOX2->Caption(), "Facturas pendientes");
    // The grids under their boxes' captions.
    ExpectLaidOut(form);
    EXPECT_EQ(form.FAGRID->InnerGrid().GetCell(3, 0), "Pendiente");  // four columns: no tax id
    EXPECT_THAT(Column(form.FAGRID, 0), ElementsAre(Factura(kF1), Factura(kF2)));
    EXPECT_THAT(Column(form.PAGRID, 0), IsEmpty());

    Asignar(form, 1);  // 300 of 500 to the first invoice
    EXPECT_EQ(+StoredFactura(kF1).Pendiente, 0);
    EXPECT_EQ(+StoredTalon(talon.Fecha, talon.Numero).Asignado, 300);
    EXPECT_THAT(Column(form.PAGRID, 0), ElementsAre(GetFacturaPago(All<PA_RECORD>("PAAGFE").at(0))));
    EXPECT_THAT(Column(form.FAGRID, 0), ElementsAre(Factura(kF2)));
    EXPECT_TRUE(form.GROUPBOX2->Visible());

    Asignar(form, 1);  // the 200 left to the second
    EXPECT_EQ(+StoredFactura(kF2).Pendiente, 200);
    EXPECT_EQ(+form.TaRecord().Asignado, 500);
    EXPECT_FALSE(form.GROUPBOX2->Visible());  // fully assigned

    // Lowered to 0: the assignment goes and the invoice is pending again, listed at its date.
    CambiarImporte(form, 1, "0");
    EXPECT_TRUE(form.Cambiado());
    EXPECT_FALSE(form.Importe()->Visible());
    EXPECT_EQ(All<PA_RECORD>("PAAGFE").size(), 1u);
    EXPECT_EQ(+StoredFactura(kF1).Pendiente, 300);
    EXPECT_EQ(+StoredFactura(kF1).ConPendiente, 1);
    EXPECT_EQ(+StoredTalon(talon.Fecha, talon.Numero).Asignado, 200);
    EXPECT_TRUE(form.GROUPBOX2->Visible());
    EXPECT_THAT(Column(form.FAGRID, 0), ElementsAre(Factura(kF1), Factura(kF2)));
    EXPECT_THAT(Column(form.PAGRID, 0), ElementsAre(GetFacturaPago(All<PA_RECORD>("PAAGFE").at(0))));

    // 200 assigned to an invoice with 200 pending and 300 left: at most 500 for it.
    CambiarImporte(form, 1, "5,01");  // amounts are typed in euros, stored in cents
    EXPECT_THAT(Messages(), ElementsAre("Valor no permitido"));
    EXPECT_EQ(+StoredFactura(kF2).Pendiente, 200);
    CambiarImporte(form, 1, "2,50");
    EXPECT_EQ(+StoredFactura(kF2).Pendiente, 150);
    EXPECT_EQ(+StoredTalon(talon.Fecha, talon.Numero).Asignado, 250);
    EXPECT_NE(form.PAGRID->InnerGrid().GetCell(1, 1).find("2,50"), std::string::npos);
}

TEST_F(PaFormTest, NothingHappensForAReadOnlyOperatorTheFirstColumnOrAnEmptyRow)
{
    const TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 500);
    TPaForm& form = Open(talon);
    Asignar(form, 3);  // an empty row
    EXPECT_TRUE(All<PA_RECORD>("PAAGFE").empty());
    Asignar(form, 1);
    DoubleClickGridRow(*form.PAGRID, 1, 0);
    EXPECT_FALSE(form.Importe()->Visible());
    SetOperadorIdentificado(7, true);
    Asignar(form, 1);
    EXPECT_EQ(+StoredFactura(kF2).Pendiente, 400);
    DoubleClickGridRow(*form.PAGRID, 1, 1);
    EXPECT_FALSE(form.Importe()->Visible());
}

TEST_F(PaFormTest, PageButtonsMoveThroughMoreThanTenInvoicesAndAssignTheOneShown)
{
    for (int32_t i = 0; i < 11; ++i) AddFactura(2600010 + i, Day(6, 12, 2026), 10);
    const TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 1000);
    TPaForm& form = Open(talon);
    ASSERT_EQ(Column(form.FAGRID, 0).size(), 10u);
    ClickPageButton(*form.FAGRID, true);
    EXPECT_EQ(form.PrimerPendiente(), 10);
    EXPECT_EQ(Column(form.FAGRID, 0).size(), 3u);  // 13 invoices
    ClickPageButton(*form.FAGRID, true);           // nothing further down
    EXPECT_EQ(form.PrimerPendiente(), 10);
    const std::string shown = form.FAGRID->InnerGrid().GetCell(0, 3);
    Asignar(form, 3);
    EXPECT_THAT(Column(form.PAGRID, 0), ElementsAre(shown.substr(0, shown.find_last_not_of(' ') + 1)));
    ClickPageButton(*form.FAGRID, false);
    ClickPageButton(*form.FAGRID, false);  // not above the first
    EXPECT_EQ(form.PrimerPendiente(), 0);
}

TEST_F(PaFormTest, TheInvoiceModeListsTheCollectionsThatPaidItAndIsReadBackOnClose)
{
    const TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 500);
    Open(talon);
    Asignar(*form_, 2);  // 400 to the second invoice
    form_.reset();
    FA_RECORD factura = StoredFactura(kF2);
    ASSERT_EQ(+factura.Pendiente, 0);
    bool shown = false;
    Application->OnModalForm = [&](TForm& f) {
        auto& pa = dynamic_cast<TPaForm&>(f);
        shown = true;
        EXPECT_EQ(pa.Modo(), 'F');
        EXPECT_EQ(pa.FAGRID, nullptr);
        EXPECT_EQ(pa.PAGRID->InnerGrid().GetCell(0, 0), "Fecha");
        EXPECT_EQ(Column(pa.PAGRID, 0).size(), 1u);
        CambiarImporte(pa, 1, "1,00");
    };
    ShowPagosFactura(factura);
    EXPECT_TRUE(shown);
    EXPECT_EQ(+factura.Pendiente, 300);  // the opener holds the stored invoice
    EXPECT_EQ(+StoredTalon(talon.Fecha, talon.Numero).Asignado, 100);
}

// Pins the partial write: a failed collection update stores nothing and the screen shows the store.
TEST_F(PaFormTest, AFailedWriteLeavesTheStoredRecordsOnScreen)
{
    const TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 500);
    TPaForm& form = Open(talon);
    FailNthWrite(2);  // the invoice is written, the collection's update fails
    Asignar(form, 1);
    FailNthWrite(0);
    EXPECT_EQ(+StoredFactura(kF1).Pendiente, 300);
    EXPECT_EQ(+StoredTalon(talon.Fecha, talon.Numero).Asignado, 0);
    EXPECT_TRUE(All<PA_RECORD>("PAAGFE").empty());
    EXPECT_EQ(+form.TaRecord().Asignado, 0);
    EXPECT_THAT(Column(form.PAGRID, 0), IsEmpty());
    EXPECT_THAT(Column(form.FAGRID, 0), ElementsAre(Factura(kF1), Factura(kF2)));
}
