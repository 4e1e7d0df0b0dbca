#include "frontoffice/billing/lcscroll.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/billingclasses.h"
#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/billing/tests/rununtil.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

using ::testing::ElementsAre;

namespace {

// The listing menu's stand-in: remembers the group it was asked to show.
class TListMenuStandIn : public TQPanel, public TMenuArea {
public:
    using TQPanel::TQPanel;
    void ShowGroup(int group) override { Group = group; }
    int Group = 0;
};

}  // namespace

class LcScrollTest : public CobrosTest {
protected:
    // The registry outlives this suite, so both registrations look first whether the name is
    // there; TFactForm stands for the whole set of billing classes.
    static void SetUpTestSuite()
    {
        if (!ClassRegistry().Contains("TListMenu"))
            ClassRegistry().Register("TListMenu", [] { return std::unique_ptr<TObject>(Create<TListMenuStandIn>(nullptr)); });
        if (!ClassRegistry().Contains("TFactForm")) RegisterBillingClasses();  // once per process
    }
    void SetUp() override
    {
        CobrosTest::SetUp();
        std::unique_ptr<TObject> made = ClassRegistry().Create("TLcScroll");
        // Both pointers hold the object until release() below. If the cast gives null, ASSERT_NE
        // returns first and made still destroys what was created.
        form_.reset(dynamic_cast<TLcScroll*>(made.get()));
        ASSERT_NE(form_, nullptr);
        (void)made.release();
        form_->Show();
        testhelp::ProcessEvents();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, while what it was built on still
        // stands.
        form_.reset();
        CobrosTest::TearDown();
    }
    // A received invoice of the supplier dated `fecha`, paid (movement date) or not.
    void Factura(int32_t proveedor, uint16_t fecha, bool pagada, const std::string& concepto)
    {
        // The clock moves one unit for each invoice, so no two in a test share a creation date and
        // time.
        SetNow(Day(14, 12, 2026), ++creacion_);
        LC_RECORD lc{};
        lc.Proveedor = proveedor;
        lc.FechaFactura = fecha;
        lc.Pago = 1000;
        // The movement date is what marks an invoice as paid; left at zero, the invoice counts as
        // pending.
        if (pagada) {
            lc.Fecha = Day(14, 12, 2026);
            lc.Hora = creacion_;
        }
        lc.Concepto.SetTextCut(concepto);
        int32_t recno = 0;
        ASSERT_EQ(GrabarLibCaja(lc, recno), 0);
    }
    void Buscar(uint16_t fecha)
    {
        if (fecha == 0) EmptyField(*form_->FechaBusqueda);
        else TypeField(*form_->FechaBusqueda, ShowDate(fecha));
        testhelp::Click(*form_->BuscarButton);
    }
    void Wait()
    {
        ASSERT_TRUE(RunUntil([&] { return !form_->Panel->Reading(); })) << "the reader did not end";
    }
    std::vector<std::string> Conceptos() const
    {
        // The column is found by its heading in row 0, so the tests do not depend on column order;
        // without that heading the result is empty. Reading stops at the first empty cell, so
        // invoices stored here need a concept.
        auto& g = form_->Panel->Grid()->InnerGrid();
        int col = -1;
        for (int c = 0; c < g.ColCount(); ++c)
            if (g.GetCell(c, 0) == "Concepto") col = c;
        std::vector<std::string> out;
        for (int r = 1; col >= 0 && r < g.RowCount() && !g.GetCell(col, r).empty(); ++r) out.push_back(g.GetCell(col, r));
        return out;
    }
    std::unique_ptr<TLcScroll> form_;
    int32_t creacion_ = 0;
};

TEST_F(LcScrollTest, TheSwitchNamesWhatItShowsNextAndKeepsOnlyUnpaidInvoices)
{
    Factura(7, Day(1, 12, 2026), true, "Pagada");
    Factura(8, Day(2, 12, 2026), false, "Pendiente");
    EXPECT_EQ(form_->Caption(), "Facturas recibidas");
    form_->SetModo('F');
    Wait();
    EXPECT_EQ(form_->PendientesButton->Caption(), "Sólo facturas pendientes");
    EXPECT_THAT(Conceptos(), ElementsAre("Pagada", "Pendiente"));
    testhelp::Click(*form_->PendientesButton);
    Wait();
    EXPECT_EQ(form_->PendientesButton->Caption(), "Todas las facturas");
    EXPECT_THAT(Conceptos(), ElementsAre("Pendiente"));
    testhelp::Click(*form_->PendientesButton);
    Wait();
    EXPECT_EQ(form_->PendientesButton->Caption(), "Sólo facturas pendientes");
    EXPECT_EQ(Conceptos().size(), 2u);
}

TEST_F(LcScrollTest, ASearchWithAnEmptyDateStartsAtTheBeginning)
{
    // Twenty invoices of one supplier, dated 1 to 20 November, are more than the last page holds,
    // so F1 comes first only after a search from the beginning.
    for (int d = 1; d <= 20; ++d) Factura(7, Day(d, 11, 2026), false, "F" + std::to_string(d));
    form_->SetModo('F');
    Wait();
    ASSERT_FALSE(Conceptos().empty());
    EXPECT_NE(Conceptos().front(), "F1");  // the list opens on its last page
    Buscar(0);
    Wait();
    ASSERT_FALSE(Conceptos().empty());
    EXPECT_EQ(Conceptos().front(), "F1");
    Buscar(Day(10, 11, 2026));
    Wait();
    ASSERT_FALSE(Conceptos().empty());
    EXPECT_EQ(Conceptos().front(), "F10");
}

TEST_F(LcScrollTest, InSupplierModeASearchNeverShowsAnotherSuppliersInvoices)
{
    Factura(7, Day(1, 12, 2026), false, "Siete");
    Factura(8, Day(5, 12, 2026), false, "Ocho");
    Factura(6, Day(9, 12, 2026), false, "Seis");
    PV_RECORD pv{};
    pv.Numero = 7;
    // Setting the supplier is enough to switch to mode 'P'; SetModo is not called here.
    form_->SetPvRecord(pv);
    Wait();
    ASSERT_NE(form_->Proveedor, nullptr);
    EXPECT_EQ(form_->Modo(), 'P');
    EXPECT_THAT(Conceptos(), ElementsAre("Siete"));
    // From 3 December on, supplier 7 has nothing left and the next invoice by date is supplier 8's
    // of the 5th. An empty list would pass; another supplier's concept would not.
    for (uint16_t fecha : {uint16_t{0}, Day(3, 12, 2026)}) {
        SCOPED_TRACE(fecha);
        Buscar(fecha);
        Wait();
        for (const std::string& c : Conceptos()) EXPECT_EQ(c, "Siete");
    }
}

TEST_F(LcScrollTest, TheSecondPageHoldsTheListingMenuOfThePurchaseGroup)
{
    auto* menu = dynamic_cast<TListMenuStandIn*>(form_->Listados);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Group, TLcScroll::kGrupoListados);
    EXPECT_TRUE(form_->Pagina1->Visible());
    EXPECT_FALSE(form_->Pagina2->Visible());
    ClickOptionButton(*form_->Botones, 26);  // "Listados"
    EXPECT_FALSE(form_->Pagina1->Visible());
    EXPECT_TRUE(form_->Pagina2->Visible());
}
