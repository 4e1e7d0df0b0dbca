/*
 * Exercises making, previewing, deleting and recalculating cash closings, first through the
 * functions themselves and then through the closing thread, the list panel and the detail form.
 * The tests share one pattern: seed cash-book lines with Mov and closings with Cierre, set the
 * clock with SetNow, run the operation, then read the stored records back. A line seeded by Mov
 * has Caja at -1, so any other value shows that a closing has stored its running cash. Two
 * adjacent days, d1 and d2, hold most of the data, with the earlier closing on d1 and the period
 * under test ending on d2.
 */
#include "frontoffice/billing/cierrecaja.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <thread>

#include "frontoffice/billing/cerrarthread.h"
#include "frontoffice/billing/cierrepanel.h"
#include "frontoffice/billing/tests/cajatest.h"
#include "frontoffice/billing/tests/rununtil.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/listingrecorder.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

class CierreCajaTest : public CajaTest {
protected:
    // Stores a closing straight through the LRFECHA index, without CerrarCaja: no movement gets
    // its running cash, and the opening balances and the link to a previous closing stay zero. The
    // record comes back as the index holds it after Add, ready to be passed to BorrarCierre.
    static LR_RECORD Cierre(uint16_t fecha, int32_t hora, int32_t efectivo, int32_t tarjeta3 = 0)
    {
        LR_RECORD r{};
        r.Fecha = fecha;
        r.Hora = hora;
        r.SaldoFinal[0] = efectivo;
        r.SaldoFinal[3] = tarjeta3;
        TDbIndex& ix = DbCatalog().Index("LRFECHA");
        ix.Clear();
        ix.Rec<LR_RECORD>() = r;
        EXPECT_TRUE(ix.Add());
        return ix.Rec<LR_RECORD>();
    }
    static int32_t Cierres() { return DbCatalog().File("LIBCIER").UsedRecs(); }

    const uint16_t d1 = Day(13, 12, 2026), d2 = Day(14, 12, 2026);
};

TEST_F(CierreCajaTest, AClosingCarriesTheCashCountsTheTillsMovementsAndChainsToThePreviousOne)
{
    Cierre(d1, Hora(12, 0), 10000, 500);
    // A period includes its starting moment and excludes its end, so this line belongs to the new
    // closing: 10000 carried plus 1000 gives the running cash of 11000 checked below.
    const int32_t enCierre = Mov(d1, Hora(12, 0), 1000);  // exactly at the previous closing
    const int32_t tarjeta = Mov(d2, Hora(9, 0), 700, 0, 3);
    // Paid in form 0 like cash but through bank 7, so its 5000 must stay out of SaldoFinal[0] and
    // the line must keep Caja at -1.
    const int32_t banco = Mov(d2, Hora(9, 30), 5000, 0, 0, 7);
    // With a zero date the line belongs to no period: its 2000 is not subtracted and its Caja
    // stays at -1.
    const int32_t pendiente = Mov(0, 0, 0, 2000);  // received invoice not yet paid
    const int32_t pago = Mov(d2, Hora(10, 0), 0, 300);
    SetNow(d2, Hora(18, 0));

    LR_RECORD hecho{};
    ASSERT_EQ(CerrarCaja(4, &hecho), 0);
    EXPECT_EQ(Cierres(), 2);
    EXPECT_EQ(+hecho.Fecha, d2);
    EXPECT_EQ(+hecho.Hora, Hora(18, 0));
    EXPECT_EQ(+hecho.FechaAnterior, d1);
    EXPECT_EQ(+hecho.HoraAnterior, Hora(12, 0));
    EXPECT_EQ(+hecho.Operador, 4);
    EXPECT_EQ(+hecho.SaldoInicial[0], 10000);
    EXPECT_EQ(+hecho.SaldoFinal[0], 10000 + 1000 - 300);
    EXPECT_EQ(+hecho.SaldoInicial[3], 0);  // card takings are not carried
    // Only the 700 of this period. If card balances were carried as cash is, the 500 of the
    // previous closing would make it 1200.
    EXPECT_EQ(+hecho.SaldoFinal[3], 700);
    EXPECT_EQ(StoredMov(enCierre).Caja, 11000);
    // Running cash follows the lines in time order: 11000 after the first one, less the 300 paid
    // here, gives 10700, the same figure as the closing's final cash.
    EXPECT_EQ(+StoredMov(pago).Caja, 10700);
    EXPECT_EQ(+StoredMov(banco).Caja, -1);
    EXPECT_EQ(+StoredMov(pendiente).Caja, -1);
    EXPECT_EQ(+StoredMov(tarjeta).Caja, -1);

    // Nothing since: refused and nothing written, however often.
    SetNow(d2, Hora(18, 30));
    // Reset here so that the counts cover only the refused call and not the writes of the setup
    // and the first closing.
    EngineCounts().Reset();
    EXPECT_EQ(CerrarCaja(4), kNoHayMovimientosCaja);
    EXPECT_EQ(Cierres(), 2);
    EXPECT_TRUE(EngineCounts().Writes().empty());
}

TEST_F(CierreCajaTest, AProvisionalClosingGoesToTheListingAndWritesNothing)
{
    TListingRecorder::Install("TCajaCierreList");
    Cierre(d1, Hora(12, 0), 10000, 500);
    Mov(d2, Hora(9, 0), 1000);
    SetNow(d2, Hora(18, 0));
    EngineCounts().Reset();
    // Run twice because a provisional closing must not end the period: the second run has to find
    // the same movement again rather than an empty period.
    for (int i = 0; i < 2; ++i) {
        auto thread = std::make_unique<TCerrarThread>();
        thread->Provisional = true;
        bool ended = false;
        thread->OnTerminate = [&](TObject*) { ended = true; };
        // The handler is set before Resume, since the thread could otherwise end without setting
        // the flag. It captures a local by reference, so the test waits for the thread before that
        // local goes out of scope.
        thread->Resume();
        ASSERT_TRUE(RunUntil([&] { return ended; }));
        thread->WaitFor();
        EXPECT_EQ(thread->Resultado, 0);
    }
    EXPECT_TRUE(EngineCounts().Writes().empty());
    EXPECT_EQ(Cierres(), 1);
    const auto runs = TListingRecorder::Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].preview);
    EXPECT_EQ(runs[0].values.at("provisional"), 1);
    const auto cierre = runs[0].Record<LR_RECORD>("cierre");
    EXPECT_EQ(+cierre.Fecha, d2);
    EXPECT_EQ(+cierre.FechaAnterior, d1);
    EXPECT_EQ(+cierre.SaldoInicial[0], 10000);
    // The 500 on card in the previous closing is not carried, and no card movement follows it, so
    // the final balance is 0.
    EXPECT_EQ(+cierre.SaldoFinal[3], 0);
}

TEST_F(CierreCajaTest, TheClosingThreadRefusesAnEmptyPeriodWithItsMessage)
{
    SetNow(d2, Hora(18, 0));
    auto thread = std::make_unique<TCerrarThread>();
    thread->Operador = 2;
    bool ended = false;
    thread->OnTerminate = [&](TObject* sender) {
        // The thread only leaves its code in Resultado; the message comes from this call. It runs
        // before the flag is set, so the log is already filled when RunUntil returns.
        MostrarResultadoCierre(static_cast<TCerrarThread&>(*sender));
        ended = true;
    };
    Application->MessageLog.clear();
    thread->Resume();
    ASSERT_TRUE(RunUntil([&] { return ended; }));
    thread->WaitFor();
    EXPECT_EQ(thread->Resultado, kNoHayMovimientosCaja);
    ASSERT_FALSE(Application->MessageLog.empty());
    EXPECT_EQ(Application->MessageLog.back().Text, "No hay movimientos de caja");
    EXPECT_EQ(Cierres(), 0);
}

// One movement is there to be closed, so whichever desk comes second must find the period empty
// and be refused. Either desk may win.
TEST_F(CierreCajaTest, TwoWorkstationsClosingAtOnceMakeOneClosing)
{
    Mov(d2, Hora(9, 0), 1000);
    SetNow(d2, Hora(18, 0));
    int otra = -1;
    std::thread second([&] {
        TWorkerConnection connection(SecondWorkstationPtr());
        otra = CerrarCaja(2);
    });
    const int esta = CerrarCaja(1);
    // The join must come before otra is read, because the other thread writes it without any other
    // synchronisation. Its initial -1 matches neither accepted outcome.
    second.join();
    EXPECT_EQ(Cierres(), 1);
    EXPECT_TRUE((esta == 0 && otra == kNoHayMovimientosCaja) || (esta == kNoHayMovimientosCaja && otra == 0))
        << esta << " " << otra;
}

TEST_F(CierreCajaTest, AClosingWhoseWriteFailsLeavesTheCashBookAndTheClosingsAsTheyWere)
{
    const int32_t a = Mov(d2, Hora(9, 0), 1000);
    const int32_t b = Mov(d2, Hora(10, 0), 500);
    SetNow(d2, Hora(18, 0));
    // The first write, the running cash of the 09:00 line, succeeds before this one fails. Finding
    // that line back at -1 therefore shows that the closing is undone as a whole.
    FailNthWrite(2);  // the second movement's running cash
    EXPECT_NE(CerrarCaja(1), 0);
    FailNthWrite(0);
    EXPECT_EQ(+StoredMov(a).Caja, -1);
    EXPECT_EQ(+StoredMov(b).Caja, -1);
    EXPECT_EQ(Cierres(), 0);
}

// Each read of a closing and of a provisional closing failing in turn (the book's newest line,
// the last closing, the period's movements): nothing is stored or listed, and the operator is
// told; past the last read the closing is made.
TEST_F(CierreCajaTest, AClosingWhoseReadFailsStoresNothingAndSaysWhy)
{
    const int32_t a = Mov(d2, Hora(9, 0), 1000);
    SetNow(d2, Hora(18, 0));
    // The number of reads is not fixed here: n grows until the operation ends with fewer than n
    // reads. With three reads, rounds 1 to 3 would each hit the failure and round 4 would run
    // through and end the loop.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        FailNthRead(n);
        LR_RECORD provisional{};
        const int rc = CierreProvisional(provisional);
        const bool fallo = ReadsSinceFailNthRead() >= n;
        FailNthRead(0);
        if (!fallo) break;
        if (rc != 0) { EXPECT_FALSE(Messages().empty()); }
    }
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        FailNthRead(n);
        const int rc = CerrarCaja(1);
        // Taken before FailNthRead(0), because the count runs from the latest FailNthRead call.
        const bool fallo = ReadsSinceFailNthRead() >= n;
        FailNthRead(0);
        if (!fallo) {
            EXPECT_EQ(rc, 0);
            break;
        }
        EXPECT_NE(rc, 0);
        // Each failed round must leave the book untouched, as the next round starts from it; only
        // the final round, with no read failing, makes the closing counted after the loop.
        EXPECT_EQ(Cierres(), 0);
        EXPECT_EQ(+StoredMov(a).Caja, -1);
        EXPECT_FALSE(Messages().empty());
    }
    EXPECT_EQ(Cierres(), 1);
}

TEST_F(CierreCajaTest, OnlyTheNewestClosingWithoutLaterMovementsIsDeleted)
{
    const LR_RECORD viejo = Cierre(d1, Hora(12, 0), 100);
    const LR_RECORD nuevo = Cierre(d2, Hora(12, 0), 200);
    EXPECT_EQ(BorrarCierre(viejo, false), kHayCierresPosteriores);
    // A line at the very moment of a closing falls after it, in the current period, so it is
    // enough to block the deletion.
    Mov(d2, Hora(12, 0), 50);  // at the closing's moment: the current period
    EXPECT_EQ(BorrarCierre(nuevo, false), kHayMovimientosActuales);
    EXPECT_EQ(Cierres(), 2);
    EXPECT_EQ(BorrarCierre(nuevo, true), 0);  // debug mode skips the movement check
    EXPECT_EQ(Cierres(), 1);
    LR_RECORD ultimo{};
    ASSERT_TRUE(GetUltimoCierreCaja(ultimo));
    EXPECT_EQ(+ultimo.Fecha, d1);
}

TEST_F(CierreCajaTest, RecalculatingAnUntouchedClosingStoresNothingAndAChangedOneFollowsItsMovements)
{
    Cierre(d1, Hora(12, 0), 10000);
    const int32_t m = Mov(d2, Hora(9, 0), 1000);
    SetNow(d2, Hora(18, 0));
    LR_RECORD hecho{};
    ASSERT_EQ(CerrarCaja(1, &hecho), 0);
    // Lies outside the closed period: if it were counted, the recalculation would give 11077
    // instead of the stored 11000 and would have something to write.
    Mov(d2, Hora(19, 0), 77);  // after the closing: not its period

    EngineCounts().Reset();
    LR_RECORD cierre = hecho;
    ASSERT_EQ(RecalcularCierre(cierre), 0);
    EXPECT_TRUE(EngineCounts().Writes().empty());

    TDbIndex& ix = DbCatalog().Index("LCFECHA");  // a movement of the period changed afterwards
    LC_RECORD mov = StoredMov(m);
    // The whole stored line is loaded before Cobro is changed, so that the update keeps its date,
    // hour and running cash; RecNo selects the record to overwrite.
    ix.Rec<LC_RECORD>() = mov;
    ix.Rec<LC_RECORD>().Cobro = 1500;
    ix.RecNo = m;
    ASSERT_TRUE(ix.Update());
    ASSERT_EQ(RecalcularCierre(cierre), 0);
    // 10000 carried plus the changed 1500. The new figure must reach three places: the record
    // passed in, the line's running cash and the stored closing.
    EXPECT_EQ(+cierre.SaldoFinal[0], 11500);
    EXPECT_EQ(+StoredMov(m).Caja, 11500);
    LR_RECORD ultimo{};
    ASSERT_TRUE(GetUltimoCierreCaja(ultimo));
    EXPECT_EQ(+ultimo.SaldoFinal[0], 11500);
}

class CierrePanelTest : public CierreCajaTest {
protected:
    // The panel reads in the background, so its rows and selection can be checked only after this.
    // A failed ASSERT leaves just this helper, not the test that called it.
    static void Wait(TCierrePanel& p)
    {
        ASSERT_TRUE(RunUntil([&] { return !p.Reading(); })) << "the reader did not end";
    }
};

TEST_F(CierrePanelTest, TheListOpensOnTheCurrentCashAfterTheNewestClosingAndSelectsARowsClosing)
{
    auto form = CreateUnique<TForm>(nullptr);
    auto* panel = Create<TCierrePanel>(form.get());
    panel->SetParent(form.get());
    LR_RECORD visto{};
    int avisos = 0;
    panel->OnCierreSelected = [&](const LR_RECORD& r) {
        visto = r;
        ++avisos;
    };

    panel->SetBounds(0, 0, 300, 600);  // an empty list: the current cash from day 0
    form->Show();
    testhelp::ProcessEvents();
    Wait(*panel);
    // Needed because visto starts out all zeros: without a notification the two checks below would
    // pass on the untouched record.
    ASSERT_GT(avisos, 0);
    EXPECT_EQ(+visto.Fecha, 0);
    EXPECT_EQ(+visto.FechaAnterior, 0);

    Cierre(d1, Hora(12, 0), 100);
    Cierre(d2, Hora(12, 0), 200);
    panel->Refresh();
    Wait(*panel);
    // A zero Fecha marks the current cash, which has no closing of its own yet; its FechaAnterior
    // and HoraAnterior say where the open period starts.
    EXPECT_EQ(+visto.Fecha, 0);
    EXPECT_EQ(+visto.FechaAnterior, d2);
    EXPECT_EQ(+visto.HoraAnterior, Hora(12, 0));
    EXPECT_EQ(panel->Grid()->InnerGrid().GetCell(1, 2), "12:00:00");
    ClickGridRow(*panel->Grid(), 2);
    EXPECT_EQ(+visto.Fecha, d2);
    // Rows run from the oldest closing down. This click also leaves the d1 row selected, which is
    // the one the delete command below acts on.
    ClickGridRow(*panel->Grid(), 1);
    EXPECT_EQ(+visto.Fecha, d1);

    Application->MessageLog.clear();
    ChooseCommand(dynamic_cast<TQPopupMenu&>(*panel->PopupMenu()), TCierrePanel::kBorrar);  // an older row
    ASSERT_FALSE(Application->MessageLog.empty());
    EXPECT_EQ(Application->MessageLog.back().Text, "No se puede borrar,\r\nhay cierres posteriores");
    EXPECT_EQ(Cierres(), 2);
}

TEST_F(CierrePanelTest, TheDetailShowsOneRowPerCardKindWithItsFinalBalance)
{
    OP_RECORD op{};
    op.Estado = ' ';
    op.Numero = 4;
    ASSERT_TRUE(op.Nombre.SetText("MARTA"));
    auto& operadores = SyncCatalog().Table("OPERADOR");
    operadores.Rec<OP_RECORD>() = op;
    ASSERT_EQ(operadores.Add(), 0);
    // Added in descending order, so that the rows checked below, 2 before 5, cannot simply come
    // from the order of insertion.
    for (int32_t n : {5, 2}) {
        TC_RECORD t{};
        t.Estado = ' ';
        t.Numero = n;
        ASSERT_TRUE(t.Nombre.SetText(n == 2 ? "Visa" : "Amex"));
        auto& tarjetas = SyncCatalog().Table("TARJETA");
        tarjetas.Rec<TC_RECORD>() = t;
        ASSERT_EQ(tarjetas.Add(), 0);
    }
    LR_RECORD cierre{};
    cierre.Fecha = d2;
    cierre.Hora = Hora(18, 0);
    cierre.Operador = 4;
    cierre.SaldoInicial[0] = 100;
    cierre.SaldoFinal[0] = 250;
    cierre.SaldoFinal[2] = 75;

    auto form = CreateUnique<TLrForm>(nullptr);
    form->SetLrRecord(cierre);
    EXPECT_EQ(form->Caption(), "Detalle cierre de caja");
    EXPECT_EQ(form->Detalle(0), ShowDate(d2) + " 18:00:00");
    EXPECT_EQ(form->Detalle(1), "");  // no closing before
    EXPECT_EQ(form->Detalle(2), "MARTA");
    const auto& filas = form->Filas();
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].label->Caption(), "Efectivo");
    EXPECT_EQ(filas[0].inicial->ELongInt(), 100);
    EXPECT_EQ(filas[0].final->ELongInt(), 250);
    EXPECT_EQ(filas[1].label->Caption(), "Visa");
    // Card kinds have no opening balance field, as only cash is carried from one closing to the
    // next.
    EXPECT_EQ(filas[1].inicial, nullptr);
    // The card's number is its position in SaldoFinal: Visa is number 2 and shows the 75 set
    // there, while number 5 has nothing set and still gets a row with 0.
    EXPECT_EQ(filas[1].final->ELongInt(), 75);
    EXPECT_EQ(filas[2].codigo, 5);
    EXPECT_EQ(filas[2].final->ELongInt(), 0);
}

TEST_F(CierrePanelTest, PagingBackToAFullPageSelectsItsLastClosing)
{
    const uint16_t primero = Day(1, 11, 2026);
    for (int d = 0; d < 40; ++d) Cierre(static_cast<uint16_t>(primero + d), Hora(12, 0), d);
    auto form = CreateUnique<TForm>(nullptr);
    auto* panel = Create<TCierrePanel>(form.get());
    panel->SetParent(form.get());
    LR_RECORD visto{};
    panel->OnCierreSelected = [&](const LR_RECORD& r) { visto = r; };
    panel->SetBounds(0, 0, 300, 600);
    form->Show();
    testhelp::ProcessEvents();
    Wait(*panel);
    // The page size is taken from the grid; row 0 holds no record, so filas is also the number of
    // the last row.
    const int filas = panel->Grid()->RowCount() - 1;
    ASSERT_GT(filas, 5);
    ASSERT_LT(filas - 5, 40) << "the fixture must not fit one page";
    EXPECT_EQ(+visto.Fecha, 0);  // the current cash after the newest
    EXPECT_EQ(+visto.FechaAnterior, primero + 39);

    ClickPageButton(*panel->Grid(), false);  // the previous page
    Wait(*panel);
    LR_RECORD ultimaFila{};
    // GetRecord gives access to the row's raw record, so its bytes are copied into a typed one
    // before its fields are read.
    std::memcpy(&ultimaFila, panel->Pages()->GetRecord(filas), sizeof ultimaFila);
    // Guards the next check: a zero date would mean that the last row holds no closing, and
    // comparing it with visto would then prove nothing.
    EXPECT_NE(+ultimaFila.Fecha, 0) << "the page is full";
    EXPECT_EQ(+visto.Fecha, +ultimaFila.Fecha);
    EXPECT_EQ(panel->Grid()->Row(), filas);
}
