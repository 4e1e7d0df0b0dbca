/*
 * Exercises TCajaPanel, which lists cash-book records by period, supplier or pending state, and
 * BorrarMovimientoCaja, which deletes them. The fixture puts the panel in a host form; Lc stores
 * records, and the tests then set the panel's filter, wait for its reader and read the grid as
 * text through Cell and Conceptos. Commands go through the panel's popup menu, with a handler on
 * Application answering the windows they open. Several tests call the delete function directly, to
 * pass it a row that is out of date or belongs to a closed period.
 */
#include "frontoffice/billing/cajapanel.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/cajafactform.h"
#include "frontoffice/billing/lcform.h"
#include "frontoffice/billing/ldscroll.h"
#include "frontoffice/billing/lineasrecibidas.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/billing/tests/rununtil.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tmenu.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class CajaPanelTest : public CobrosTest {
protected:
    void SetUp() override
    {
        CobrosTest::SetUp();
        SetNow(dia_, Hora(8, 0));
        host_ = CreateUnique<TForm>(nullptr);
        panel_ = Create<TCajaPanel>(host_.get());
        // The host owns the panel and panel_ merely points to it, so resetting host_ ends both and
        // panel_ must not be used afterwards.
        panel_->SetParent(host_.get());
        host_->Show();
        testhelp::ProcessEvents();
    }
    void TearDown() override
    {
        Application->OnModalForm = nullptr;
        host_.reset();
        CobrosTest::TearDown();
    }
    // A cash-book record stored at (dia_, hora) as creation time: its record number.
    // `caja`: the running cash as stored (written by a closing, 0 before one).
    int32_t Lc(const char* concepto, uint16_t fecha, int32_t hora, int32_t proveedor = 0, int32_t pago = 0, int32_t cobro = 0,
               int32_t banco = 0, int32_t forma = 0, int32_t caja = 0)
    {
        // Moves the clock on for each record. Detail lines are tied to their record by its
        // creation key, so two records made at the same moment could share lines.
        SetNow(dia_, ++creacion_);
        LC_RECORD lc{};
        // A zero date with a supplier makes a pending invoice, a date makes a paid one, and a date
        // without a supplier a plain movement.
        lc.Fecha = fecha;
        lc.Hora = hora;
        lc.Proveedor = proveedor;
        lc.Pago = pago;
        lc.Cobro = cobro;
        lc.Banco = banco;
        lc.FormaPago = forma;
        lc.Caja = caja;
        if (proveedor != 0) lc.FechaFactura = Day(1, 12, 2026);
        lc.Concepto.SetTextCut(concepto);
        int32_t recno = 0;
        EXPECT_EQ(GrabarLibCaja(lc, recno), 0);
        return recno;
    }
    static void AddLinea(int32_t recno)
    {
        LD_RECORD l{};
        l.Cantidad = 1;
        l.Precio = 100;
        l.ClaseIva = 1;
        // Built from the record as stored and not from the one given to GrabarLibCaja, since the
        // creation key is set when it is saved.
        ASSERT_EQ(TLineasRecibidas(Stored<LC_RECORD>("LIBCAJA", recno)).Anadir(l), 0);
    }
    static size_t Lineas(int32_t recno)
    {
        std::vector<LD_RECORD> lines;
        EXPECT_EQ(TLineasRecibidas(Stored<LC_RECORD>("LIBCAJA", recno)).Leer(lines), 0);
        return lines.size();
    }
    static void AddBanco(int32_t numero, bool oculto)
    {
        TSyncTable& t = SyncCatalog().Table("BANCOS");
        BaRecord& ba = t.Rec<BaRecord>();
        ba = BaRecord{};
        ba.Estado = ' ';
        ba.Numero = numero;
        ba.OcultarEnCaja = oculto ? 1 : 0;
        ASSERT_EQ(t.Add(), 0);
        SyncCatalog().WaitForNotices();
    }
    void Wait()
    {
        // A failed ASSERT leaves this function alone; the calling test goes on.
        ASSERT_TRUE(RunUntil([&] { return !panel_->Reading(); })) << "the reader did not end";
    }
    void ShowCurrentCash()
    {
        // An empty closing record stands for the current cash.
        panel_->SetCierre(LR_RECORD{});
        Wait();
    }
    std::string Cell(const std::string& title, int row) const
    {
        const auto& g = panel_->Grid()->InnerGrid();
        for (int c = 0; c < g.ColCount(); ++c)
            if (g.GetCell(c, 0) == title) return g.GetCell(c, row);
        // A missing column fails the test and returns an empty text, which also ends the loop in
        // Conceptos.
        ADD_FAILURE() << "no column " << title;
        return {};
    }
    std::vector<std::string> Conceptos() const
    {
        std::vector<std::string> out;
        // Row 0 holds the headings and rows past the last record are empty, so reading stops at
        // the first empty concept. Records in these tests therefore need one.
        for (int r = 1; r < panel_->Grid()->RowCount() && !Cell("Concepto", r).empty(); ++r) out.push_back(Cell("Concepto", r));
        return out;
    }
    void Select(const std::string& concepto)
    {
        // Clicks the first row with this text, so concepts must differ within a test where one is
        // selected.
        for (int r = 1; r < panel_->Grid()->RowCount(); ++r)
            if (Cell("Concepto", r) == concepto) {
                ClickGridRow(*panel_->Grid(), r);
                return;
            }
        ADD_FAILURE() << "no row " << concepto;
    }
    void Command(int n, bool confirm = true)
    {
        // Captures confirm by value, as the handler stays set after this function returns, until
        // another one replaces it or TearDown clears it. Windows other than the confirmation are
        // closed at once, so none blocks the test.
        Application->OnModalForm = [confirm](TForm& f) {
            if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, confirm ? "Si" : "No"));
            else f.Close();
        };
        // Checked beforehand, because the menu drops some commands depending on the view.
        ASSERT_NE(panel_->PopupMenu()->Item(n), nullptr) << "command " << n;
        ChooseCommand(dynamic_cast<TQPopupMenu&>(*panel_->PopupMenu()), n);
        Wait();
    }
    bool HasCommand(int n) const { return panel_->PopupMenu()->Item(n) != nullptr; }

    const uint16_t dia_ = Day(14, 12, 2026);
    int32_t creacion_ = Hora(8, 0);
    std::unique_ptr<TForm> host_;
    TCajaPanel* panel_ = nullptr;
};

TEST_F(CajaPanelTest, TheCurrentCashListsDatedMovementsAndPaidInvoicesOutsideHiddenBanks)
{
    AddBanco(3, true);
    AddBanco(4, false);
    Lc("Pendiente", 0, 0, 7, 1000);
    Lc("Pagada", dia_, Hora(10, 0), 7, 2000);
    Lc("Cobro", dia_, Hora(11, 0), 0, 0, 500);
    Lc("Banco oculto", dia_, Hora(12, 0), 0, 0, 700, 3);
    Lc("Banco visible", dia_, Hora(12, 30), 0, 0, 900, 4);
    ShowCurrentCash();
    // The pending invoice is left out for its zero date, and the movement of bank 3 because that
    // bank has OcultarEnCaja set; bank 4 does not, so its movement stays.
    EXPECT_THAT(Conceptos(), ElementsAre("Pagada", "Cobro", "Banco visible"));
    EXPECT_NE(Cell("Pago", 1), "");  // the paid invoice as a payment
    EXPECT_EQ(Cell("Ingreso", 1), "");
    EXPECT_EQ(Cell("Pago", 2), "");
    EXPECT_NE(Cell("Ingreso", 2), "");
    EXPECT_EQ(Cell("Hora", 2), "11:00:00");
}

TEST_F(CajaPanelTest, AClosingsPeriodDropsTheChangingCommandsAndTheCurrentCashBringsThemBack)
{
    SetOption(66, true);  // "Control fact. recibidas"
    Lc("Antes", Day(10, 12, 2026), Hora(9, 0), 0, 0, 100);
    Lc("Despues", Day(12, 12, 2026), Hora(9, 0), 0, 0, 200);
    LR_RECORD cierre{};
    cierre.Fecha = Day(11, 12, 2026);
    cierre.Hora = Hora(20, 0);
    // The closing is handed straight to the panel and not stored: its moment alone bounds the
    // period, which takes in 10/12 and leaves out 12/12.
    panel_->SetCierre(cierre);
    Wait();
    EXPECT_THAT(Conceptos(), ElementsAre("Antes"));
    EXPECT_TRUE(HasCommand(1));
    EXPECT_TRUE(HasCommand(46));
    // These three would change a closed period or add to it, while 1 and 46 open what is already
    // there.
    for (int n : {3, 50, 51}) EXPECT_FALSE(HasCommand(n)) << n;

    // The empty record for the current cash carries no start, so the panel is told separately
    // where the open period begins. It is set before the reading starts.
    panel_->SetInicioPeriodo(cierre.Fecha, cierre.Hora);
    ShowCurrentCash();
    EXPECT_THAT(Conceptos(), ElementsAre("Despues"));
    for (int n : {1, 3, 46, 50, 51}) EXPECT_TRUE(HasCommand(n)) << n;
}

// Pins "Saldo" showing the stored running cash, 0 until a closing writes it: a cash movement of
// the open period shows the last closing's cash plus the period's cash movements up to it; one of
// a closed period what its closing wrote; one by card or through a bank none.
TEST_F(CajaPanelTest, SaldoIsTheRunningCashOfThePeriodAndOnlyForTheTillsMovements)
{
    AddBanco(4, false);
    // The last argument is the running cash as a closing would have written it, which is the
    // figure the closed period must show.
    Lc("Cerrado", dia_, Hora(9, 0), 0, 0, 5000, 0, 0, 5000);
    Lc("Tarjeta cerrada", dia_, Hora(9, 30), 0, 0, 800, 0, 3);
    LR_RECORD cierre{};
    cierre.Fecha = dia_;
    cierre.Hora = Hora(10, 0);
    cierre.SaldoFinal[0] = 5000;
    {
        // The block ends the cursor before the panel starts to read.
        OwnCursor ix("LRFECHA");
        ix->Clear();
        ix->Rec<LR_RECORD>() = cierre;
        ASSERT_TRUE(ix->Add());
    }
    Lc("Ingreso", dia_, Hora(11, 0), 0, 0, 60225);
    Lc("Tarjeta", dia_, Hora(11, 30), 0, 0, 1000, 0, 3);
    Lc("Banco", dia_, Hora(11, 45), 0, 0, 2000, 4);
    Lc("Pago", dia_, Hora(12, 0), 0, 225);
    Lc("Mismo momento", dia_, Hora(12, 0), 0, 0, 100);  // an equal key: after it in record order
    struct Case {
        const char* name;
        bool actual;
        std::vector<std::string> conceptos, saldos;
    };
    // The open period starts from the 5000 of SaldoFinal[0]: plus 60225 gives 652,25, minus 225
    // gives 650,00, plus 100 gives 651,00. The card and bank rows show nothing and leave the sum
    // alone.
    const Case cases[] = {
        {"the open period",
         true,
         {"Ingreso", "Tarjeta", "Banco", "Pago", "Mismo momento"},
         {"652,25", "", "", "650,00", "651,00"}},
        {"the closed period", false, {"Cerrado", "Tarjeta cerrada"}, {"50,00", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.actual) {
            panel_->SetInicioPeriodo(cierre.Fecha, cierre.Hora);
            ShowCurrentCash();
        } else {
            panel_->SetCierre(cierre);
            Wait();
        }
        // ASSERT, because the loop below reads as many rows as there are expected concepts.
        ASSERT_EQ(Conceptos(), c.conceptos);
        std::vector<std::string> saldos;
        for (std::size_t r = 1; r <= c.conceptos.size(); ++r) {
            std::string saldo = Cell("Saldo", static_cast<int>(r));
            // The cell is padded on the left. For a cell of blanks the search gives npos and the
            // erase empties it, which matches the "" of the cases.
            saldo.erase(0, saldo.find_first_not_of(' '));
            saldos.push_back(saldo);
        }
        EXPECT_EQ(saldos, c.saldos);
    }
}

TEST_F(CajaPanelTest, DeletingAPaidInvoiceInTheCashMakesItPendingWithItsLinesAndInTheInvoiceListDeletesAll)
{
    const int32_t factura = Lc("Factura", dia_, Hora(10, 0), 7, 2000);
    AddLinea(factura);
    AddLinea(factura);
    ShowCurrentCash();
    Select("Factura");
    // In the cash list, deleting a paid invoice undoes the payment: the record loses its date and
    // so leaves the list, and both lines stay.
    Command(3);
    EXPECT_THAT(Conceptos(), IsEmpty());
    EXPECT_EQ(+Stored<LC_RECORD>("LIBCAJA", factura).Fecha, 0);  // pending again
    EXPECT_EQ(Lineas(factura), 2u);

    // In the invoice list the same command removes the invoice itself together with its lines.
    panel_->SetModo('F');
    Wait();
    EXPECT_THAT(Conceptos(), ElementsAre("Factura"));
    Select("Factura");
    Command(3);
    EXPECT_THAT(Conceptos(), IsEmpty());
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 0);
    EXPECT_EQ(DbCatalog().File("LIBDET").UsedRecs(), 0);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(CajaPanelTest, DeletingAMovementTakesTheLinesOfItsCreationKeyAndNoOthersInOneGroup)
{
    const int32_t mov = Lc("Movimiento", dia_, Hora(10, 0), 0, 0, 500);
    const int32_t otra = Lc("Otra", 0, 0, 7, 100);
    AddLinea(mov);
    AddLinea(otra);
    const LC_RECORD fila = Stored<LC_RECORD>("LIBCAJA", mov);

    // The movement has one line, so the first write deletes that line and the second the movement.
    // Failing the second shows that both belong to one transaction.
    FailNthWrite(2);  // the movement's own delete fails after its line went
    EXPECT_NE(BorrarMovimientoCaja(fila, mov, 'C'), 0);
    // Zero switches the failure off again, before the stores are read and the delete is repeated.
    FailNthWrite(0);
    EXPECT_EQ(Lineas(mov), 1u);  // rolled back with it
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 2);

    ClearMessages();
    // The row read at the start can be used again, because the rollback left the record exactly as
    // it was.
    ASSERT_EQ(BorrarMovimientoCaja(fila, mov, 'C'), 0);
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 1);
    EXPECT_EQ(DbCatalog().File("LIBDET").UsedRecs(), 1);
    // The line that remains is the other record's, so the delete went by creation key and did not
    // reach further.
    EXPECT_EQ(Lineas(otra), 1u);
}

// A row of a closed period keeps what its closing counted, whichever list "~Borrar" comes from
// (a list read before the closing was made included).
TEST_F(CajaPanelTest, ARowOfAClosedPeriodIsNotDeletedNorMadePending)
{
    const int32_t factura = Lc("Cerrada", Day(10, 12, 2026), Hora(10, 0), 7, 2000);
    const int32_t movimiento = Lc("Movimiento", Day(10, 12, 2026), Hora(11, 0), 0, 0, 500);
    // Both records are dated the day before this closing, which puts them in its period.
    AddCierre(Day(11, 12, 2026), Hora(20, 0));
    struct Case {
        const char* name;
        int32_t recno;
        char modo;
        int rc;
    };
    const Case kCases[] = {
        {"a paid invoice from the invoice list", factura, 'F', kFacturaPeriodoCerrado},
        {"a paid invoice made pending from the cash list", factura, 'C', kFacturaPeriodoCerrado},
        {"a movement from the cash list", movimiento, 'C', kMovimientoEnPeriodoCerrado},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        // Read afresh for each case, so the refusal comes from the closed period and not from an
        // outdated row.
        const LC_RECORD fila = Stored<LC_RECORD>("LIBCAJA", c.recno);
        EXPECT_EQ(BorrarMovimientoCaja(fila, c.recno, c.modo), c.rc);
        EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 2);
        // An unchanged date shows that the invoice was not turned into a pending one either.
        EXPECT_EQ(+Stored<LC_RECORD>("LIBCAJA", c.recno).Fecha, +fila.Fecha);
        EXPECT_THAT(Messages(), ElementsAre(::testing::HasSubstr("periodo de caja cerrado")));
    }
}

TEST_F(CajaPanelTest, ARowChangedOrGoneMeanwhileIsNotDeleted)
{
    const int32_t mov = Lc("Movimiento", dia_, Hora(10, 0), 0, 0, 500);
    const LC_RECORD fila = Stored<LC_RECORD>("LIBCAJA", mov);
    SetNow(dia_, Hora(12, 0));
    // Works on a copy, so fila keeps the state before the change and can play the outdated row.
    LC_RECORD cambiado = fila;
    cambiado.Cobro = 600;
    int32_t r = mov;
    ASSERT_EQ(GrabarLibCaja(cambiado, r), 0);
    EXPECT_EQ(BorrarMovimientoCaja(fila, mov, 'C'), kMovimientoCambiado);  // a stale row
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 1);
    ClearMessages();
    // Just one record was stored, so the next number belongs to none.
    EXPECT_EQ(BorrarMovimientoCaja(fila, mov + 1, 'C'), kMovimientoNoEncontrado);
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 1);
}

TEST_F(CajaPanelTest, TheInvoiceListsShowTheSupplierOrOneSuppliersPendingInvoices)
{
    Lc("De siete pagada", dia_, Hora(10, 0), 7, 2000);
    Lc("De siete pendiente", 0, 0, 7, 1000);
    Lc("De ocho", 0, 0, 8, 500);
    Lc("Movimiento", dia_, Hora(11, 0), 0, 0, 300);
    panel_->SetModo('F');
    Wait();
    EXPECT_THAT(Conceptos(), UnorderedElementsAre("De siete pagada", "De siete pendiente", "De ocho"));
    EXPECT_FALSE(HasCommand(50));
    PV_RECORD pv{};
    pv.Numero = 7;
    // Setting Numero alone is enough for the filter, and supplier 7 need not be stored.
    panel_->SetPvRecord(pv);
    Wait();
    EXPECT_THAT(Conceptos(), UnorderedElementsAre("De siete pagada", "De siete pendiente"));
    // Narrows the supplier filter set above and does not replace it: the pending invoice of
    // supplier 8 stays out.
    panel_->SetPendientes(true);
    Wait();
    EXPECT_THAT(Conceptos(), ElementsAre("De siete pendiente"));
}

TEST_F(CajaPanelTest, DetailOpensTheLinesOfAnInvoiceOnly)
{
    const int32_t factura = Lc("Factura", dia_, Hora(10, 0), 7, 2000);
    AddLinea(factura);
    Lc("Movimiento", dia_, Hora(11, 0), 0, 0, 500);
    ShowCurrentCash();
    std::vector<std::string> shown;
    std::vector<size_t> lines;
    // Notes the caption of each window opened and, for a line window, how many lines it read
    // before closing it.
    auto watch = [&](TForm& f) {
        shown.push_back(f.Caption());
        if (auto* ld = dynamic_cast<TLdScroll*>(&f)) lines.push_back(ld->Lineas().size());
        f.Close();
    };
    for (const char* concepto : {"Factura", "Movimiento"}) {
        Select(concepto);
        Application->OnModalForm = watch;
        // Chosen directly and not through Command, which would replace the watching handler with
        // its own.
        ChooseCommand(dynamic_cast<TQPopupMenu&>(*panel_->PopupMenu()), 46);
    }
    // One caption for two commands: the plain movement opened no window.
    EXPECT_THAT(shown, ElementsAre("Detalle factura recibida"));
    EXPECT_THAT(lines, ElementsAre(1u));
}

TEST_F(CajaPanelTest, PayingFromTheFormDropsTheInvoiceFromThePendingListAndEditingOnlyRedrawsIt)
{
    TDbIndex& pv = DbCatalog().Index("PVNUMERO");
    pv.Clear();
    pv.Rec<PV_RECORD>().Estado = ' ';
    pv.Rec<PV_RECORD>().Numero = 7;
    // The supplier is stored because the windows opened below save invoices that name it.
    ASSERT_TRUE(pv.Add());
    Lc("Primera", 0, 0, 7, 1000);
    Lc("Segunda", 0, 0, 7, 2000);
    panel_->SetPendientes(true);
    panel_->SetModo('F');
    Wait();
    ASSERT_THAT(Conceptos(), UnorderedElementsAre("Primera", "Segunda"));
    Select("Primera");
    // Edits and closes the form within the command, so the list is back in control when
    // ChooseCommand returns.
    Application->OnModalForm = [](TForm& f) {
        auto& form = dynamic_cast<TCajaFactForm&>(f);
        TypeField(*form.Concepto, "Primera bis");
        testhelp::Click(*form.Bar->AcceptButton());
        f.Close();
    };
    ChooseCommand(dynamic_cast<TQPopupMenu&>(*panel_->PopupMenu()), 1);
    // Checked without waiting first, since a new reading would still be under way at this point.
    EXPECT_FALSE(panel_->Reading());  // only the row is drawn again
    EXPECT_THAT(Conceptos(), UnorderedElementsAre("Primera bis", "Segunda"));

    Select("Segunda");
    Application->OnModalForm = [](TForm& f) {
        testhelp::Click(*dynamic_cast<TCajaFactForm&>(f).PagarButton);
        f.Close();
    };
    ChooseCommand(dynamic_cast<TQPopupMenu&>(*panel_->PopupMenu()), 1);
    // Paying gives the invoice a date, so it no longer belongs in the pending list. Here the panel
    // may read again, hence the wait.
    Wait();
    EXPECT_THAT(Conceptos(), ElementsAre("Primera bis"));
}
