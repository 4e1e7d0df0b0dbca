// The stored side of an invoice: its amounts, the cash-book entries of its payment, the
// collections of voucher agencies and its log entry, written in one group after the FACTURAS lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "frontoffice/testkit/faultsweep.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

class CalcFacturaPagosTest : public FacturaTest {
protected:
    static constexpr int32_t kVisa = 3;

    using FacturaTest::FacturaTest;

    void SetUp() override
    {
        FacturaTest::SetUp();
        if (IsSkipped()) return;
        TC_RECORD tc{};
        tc.Numero = kVisa;
        ASSERT_TRUE(tc.Nombre.SetText("VISA"));
        StoreTableRecord("TARJETA", tc);
        SetOption(48, true);  // "Facturas en caja"
    }
    // A cash invoice of a two-night stay (23200 with VAT), half of it in cash and the rest by card.
    void Emitir(TRedodid& r, int32_t efectivo = 11600)
    {
        TCalcFactura doc;
        Preparar(doc, r, '2');
        doc.FFORMA_PAGO = kVisa;
        doc.FIMPORTE_FORMA = efectivo;
        doc.Calcular();
        ASSERT_EQ(doc.GuardarResult(), 0);
        numero_ = doc.FFA_RECORD.Numero;
    }
    // A one-night booking of the agency invoiced for real; the invoice's number.
    int32_t Facturar(int16_t agencia)
    {
        TRedodid r;
        Reserva(r, agencia, 'O', {11600});
        TCalcFactura doc;
        Preparar(doc, r, '2');
        doc.Calcular();
        EXPECT_EQ(doc.GuardarResult(), 0);
        return doc.FFA_RECORD.Numero;
    }
    std::vector<LC_RECORD> Caja() { return Stored<LC_RECORD>("LCFACT"); }
    int32_t numero_ = 0;
};

// Half cash and half card: two entries, cash (form 0) and card (its type), each with its amount.
TEST_F(CalcFacturaPagosTest, HalfCashHalfCardGivesTwoCashBookEntries)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    Emitir(r);
    const auto caja = Caja();
    ASSERT_EQ(caja.size(), 2u);
    for (const LC_RECORD& e : caja) {
        SCOPED_TRACE(+e.FormaPago);
        EXPECT_TRUE(e.FormaPago == 0 || e.FormaPago == kVisa);
        EXPECT_EQ(+e.Cobro, 11600);
        EXPECT_EQ(+e.Factura, numero_);
        EXPECT_EQ(+e.Automatico, 1);
        EXPECT_EQ(e.Concepto.Text(), "COBRO F. " + FormatNumeroFactura(numero_, 'C') + " h. 101");
    }
    const auto facturas = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(+facturas[0].FormaPago, kVisa);
    EXPECT_EQ(+facturas[0].ImporteFormaPago, 11600);
    EXPECT_EQ(+facturas[0].Total, 23200);
}

// Re-issuing: an unchanged invoice keeps its entries and counts a copy; a changed split rewrites
// them; after a cash closing that covers the first issue nothing is written any more.
TEST_F(CalcFacturaPagosTest, ReissuesKeepRewriteOrAfterAClosingLeaveTheEntries)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    Emitir(r);
    const auto primera = Caja();
    ASSERT_EQ(primera.size(), 2u);

    SetTime(11, 0);
    Emitir(r);
    auto caja = Caja();
    ASSERT_EQ(caja.size(), 2u);
    for (std::size_t i = 0; i < caja.size(); ++i) EXPECT_EQ(+caja[i].Sello, +primera[i].Sello);  // untouched
    EXPECT_EQ(+Stored<FA_RECORD>("FANUMERO")[0].Copias, 2);

    Emitir(r, 23200);  // all in cash now: the card entry goes, the cash entry takes the whole
    caja = Caja();
    ASSERT_EQ(caja.size(), 1u);
    EXPECT_EQ(+caja[0].FormaPago, 0);
    EXPECT_EQ(+caja[0].Cobro, 23200);

    // A closing after the entries: a re-issue with another split writes nothing.
    SetTime(12, 0);
    {
        OwnCursor lr("LRFECHA");
        lr->Clear();
        lr->Rec<LR_RECORD>().Estado = ' ';
        lr->Rec<LR_RECORD>().Fecha = llegada;
        lr->Rec<LR_RECORD>().Hora = TimeOfDay();
        ASSERT_TRUE(lr->Add());
    }
    SetTime(13, 0);
    Emitir(r, 11600);
    caja = Caja();
    ASSERT_EQ(caja.size(), 1u);
    EXPECT_EQ(+caja[0].Cobro, 23200);
    EXPECT_EQ(+Stored<FA_RECORD>("FANUMERO")[0].Copias, 4);
}

// A failed rewrite of the invoice rolls back the whole group: no cash-book entry stays, the copy
// count is unchanged and the failure is reported.
TEST_F(CalcFacturaPagosTest, AFailedInvoiceUpdateRollsBackTheCashBookEntries)
{
    SetOption(48, false);
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    Emitir(r);
    ASSERT_TRUE(Caja().empty());
    SetOption(48, true);
    ClearMessages();
    FailNthWrite(4);  // the history entry and two cash entries are added, then the invoice's rewrite fails
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.FFORMA_PAGO = kVisa;
    doc.FIMPORTE_FORMA = 11600;
    doc.Calcular();
    FailNthWrite(0);
    EXPECT_NE(doc.GuardarResult(), 0);
    EXPECT_TRUE(Caja().empty());
    EXPECT_EQ(+Stored<FA_RECORD>("FANUMERO")[0].Copias, 1);
    // One message: the cursor's own report of the rewrite goes into the invoice's.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error " + std::to_string(doc.GuardarResult()) + " actualizando factura"});
}

class CalcFacturaServidorTest : public CalcFacturaPagosTest {
protected:
    CalcFacturaServidorTest() : CalcFacturaPagosTest(Store::Postgres) {}
};

// The invoice's rewrite cut off by a lost server showed a bare "Error 9020 actualizando factura",
// then the engine's explanation in a second box, which said it was not known whether the write was
// made. One message now says both; inside the group nothing can have been stored, and it says so.
TEST_F(CalcFacturaServidorTest, AnInvoiceCutOffByALostServerSaysWhatHappenedInOneMessage)
{
    SetOption(48, false);
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    Emitir(r);
    SetOption(48, true);
    ClearMessages();
    const std::string name = SharedDatabase()->Name();
    BeforeNthWrite(4, [&] {  // the history entry and two cash entries are added, then the invoice's rewrite
        EXPECT_EQ(
            SharedDatabase()->Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'", true),
            "");
    });
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.FFORMA_PAGO = kVisa;
    doc.FIMPORTE_FORMA = 11600;
    doc.Calcular();
    BeforeNthWrite(0, {});
    EXPECT_EQ(doc.GuardarResult(), recordstore::kWriteFailed);
    EXPECT_TRUE(Caja().empty());
    EXPECT_EQ(+Stored<FA_RECORD>("FANUMERO")[0].Copias, 1);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Actualización del fichero FACTURAS: se perdió la conexión con el servidor; "
                                       "no se ha grabado nada, repita la operación\nError 9020 actualizando factura"});
}

// Billing days whose read failed are not days without anything to bill: the invoice is refused
// with the code, says so, and stores, numbers and prints nothing; read again, it is made whole.
TEST_F(CalcFacturaPagosTest, AFailedReadOfTheBillingDaysRefusesTheInvoice)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    ASSERT_EQ(r.SaveFbRecords(), 0);
    ClearMessages();
    FailNthRead(2, "FBBASE");  // the second billing day
    r.CreateFbHandling();
    FailNthRead(0);
    auto impreso = std::make_shared<Impreso>();
    TCalcFactura doc;
    Preparar(doc, r, '2', impreso);
    doc.Calcular();
    EXPECT_EQ(doc.GuardarResult(), recordstore::kWriteFailed);
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
    EXPECT_TRUE(Caja().empty());
    EXPECT_TRUE(impreso->Vacio());
    EXPECT_EQ(Count(Messages(), "Error 9020 leyendo la facturación del redodid " + std::to_string(r.GetEgRecord().Localizador) +
                                    "; no se ha hecho la factura"),
              1);

    r.CreateFbHandling();
    TCalcFactura again;
    Preparar(again, r, '2');
    again.Calcular();
    ASSERT_EQ(again.GuardarResult(), 0);
    const auto facturas = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(+facturas[0].Total, 23200);
}

// A re-issue rewrote the issued invoice (a new payment split, a cancellation) keeping nothing of
// what had been issued; each rewrite now keeps the previous record in the history.
TEST_F(CalcFacturaPagosTest, EveryReissueKeepsTheIssuedRecordInTheHistory)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    Emitir(r);
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(numero_, 'C', historia), 0);
    EXPECT_TRUE(historia.empty());  // the first store only fills the record just numbered

    Emitir(r, 23200);  // another split
    ASSERT_EQ(ReadInvoiceHistory(numero_, 'C', historia), 0);
    ASSERT_EQ(historia.size(), 1u);
    EXPECT_EQ(+historia[0].Factura.ImporteFormaPago, 11600);
    EXPECT_EQ(+historia[0].Factura.Copias, 1);

    // Nothing left to bill: the re-issue cancels the invoice ("FACTURA ANULADA", total 0).
    TFbHandling& fb = r.GetFbHandling();
    for (uint16_t d = llegada; d <= llegada + 2; ++d) {
        FB_RECORD rec = fb.GetFbRecord(d);
        std::fill(std::begin(rec.Conceptos), std::end(rec.Conceptos), ConceptSlot{});
        fb.PutFbRecord(d, rec);
    }
    fb.KeepCopy();
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.Calcular();
    ASSERT_EQ(doc.GuardarResult(), 0);
    EXPECT_EQ(+Stored<FA_RECORD>("FANUMERO")[0].Total, 0);
    ASSERT_EQ(ReadInvoiceHistory(numero_, 'C', historia), 0);
    ASSERT_EQ(historia.size(), 2u);
    EXPECT_EQ(+historia[1].Factura.Total, 23200);
    EXPECT_EQ(+historia[1].Factura.ImporteFormaPago, 23200);
}

// An invoice whose every write is made to fail in turn, a new one (numbered in its group) or a
// re-issue, leaves the invoices, collections, cash book, extras and history as they were, is
// reported and prints nothing; the first run in which every write is made stores and prints.
TEST_F(CalcFacturaPagosTest, AnInvoiceFailingAtAnyWriteLeavesEverythingAsBeforeAndPrintsNothing)
{
    SetOption(101, true);  // "Logging": the log entry is one of the writes
    for (const bool reemision : {false, true}) {
        SCOPED_TRACE(reemision ? "re-issue" : "new invoice");
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600, 11600});
        numero_ = 0;
        if (reemision) Emitir(r);
        Extra(r.GetLocalizador(), llegada, 500, 'C');
        const auto estado = [&] {
            std::string s;
            const auto bytes = [&s](const auto& v) {
                for (const auto& x : v) s.append(reinterpret_cast<const char*>(&x), sizeof x);
                s += '|';
            };
            bytes(Stored<FA_RECORD>("FANUMERO"));
            bytes(Stored<PA_RECORD>("PAFAFE"));
            bytes(Stored<LC_RECORD>("LCFACT"));
            bytes(Stored<FX_RECORD>("FXREFE"));
            std::vector<FH_RECORD> h;
            if (numero_ != 0) { EXPECT_EQ(ReadInvoiceHistory(numero_, 'C', h), 0); }
            bytes(h);
            return s;
        };
        const std::string antes = estado();
        int fallo = 1;
        for (;; ++fallo) {
            SCOPED_TRACE(fallo);
            ASSERT_LT(fallo, 20);
            ClearMessages();
            auto impreso = std::make_shared<Impreso>();
            FailNthWrite(fallo);
            TCalcFactura doc;
            Preparar(doc, r, '2', impreso);
            doc.FFORMA_PAGO = kVisa;
            doc.FIMPORTE_FORMA = 20000;
            doc.Calcular();
            const int escrituras = WritesSinceFailNthWrite();
            FailNthWrite(0);
            if (escrituras < fallo) {  // every write made: stored, then printed with its number
                EXPECT_EQ(doc.GuardarResult(), 0);
                EXPECT_EQ(impreso->Documentos, 1);
                EXPECT_EQ(impreso->Titulo, GetNumeroFactura(doc.FFA_RECORD) + (reemision ? "/2" : ""));
                break;
            }
            EXPECT_NE(doc.GuardarResult(), 0);
            EXPECT_FALSE(Messages().empty());  // the commit's failure too is reported
            EXPECT_EQ(estado(), antes);
            EXPECT_TRUE(impreso->Vacio());
        }
        EXPECT_GE(fallo, 5);  // number or history, extra, log, cash book, invoice
        if (reemision) {
            std::vector<FH_RECORD> historia;
            ASSERT_EQ(ReadInvoiceHistory(numero_, 'C', historia), 0);
            EXPECT_EQ(historia.size(), 1u);
        }
    }
}

// A room invoice whose nth read or nth write fails (the booking, its billing days, the invoices it
// may continue, the booking and its invoices read again in the storing group, the numbering) is
// stored as undisturbed or not at all.
TEST_F(CalcFacturaPagosTest, ARoomInvoiceIsStoredAsUndisturbedOrNotAtAllWhateverReadOrWriteFails)
{
    int32_t loc = 0;
    {
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600, 11600});
        ASSERT_EQ(r.SaveFbRecords(), 0);
        loc = r.GetLocalizador();
    }
    FaultSweepCounts counts;
    SweepFaults({.run =
                     [&] {
                         TRedodid r;
                         if (r.LoadByLocalizador(loc) != 0) return false;
                         r.WaitEdThread();
                         TCalcFactura doc;
                         Preparar(doc, r, '2');
                         doc.Calcular();
                         return doc.GuardarResult() == 0 && doc.FFA_RECORD.Numero != 0;
                     }},
                &counts);
    EXPECT_GT(counts.readRuns, 0);
}

// The caller's check inside the storing group sees the invoice before it is numbered; a refusal stores, marks and prints nothing and is the
// store's result, and the next invoice takes the number the refused one did not.
TEST_F(CalcFacturaPagosTest, ACheckRefusingInsideTheStoringGroupLeavesNothingOfTheInvoice)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    Extra(r.GetLocalizador(), llegada, 500, 'C');
    const auto extras = Stored<FX_RECORD>("FXREFE");
    constexpr int kRehusada = 9999;
    for (const int respuesta : {kRehusada, 0}) {
        SCOPED_TRACE(respuesta);
        auto impreso = std::make_shared<Impreso>();
        TCalcFactura doc;
        Preparar(doc, r, '2', impreso);
        int llamadas = 0;
        doc.ComprobarEnGrupo = [&](const FA_RECORD& f) {
            ++llamadas;
            EXPECT_EQ(+f.Numero, 0);
            EXPECT_EQ(+f.Localizador, r.GetLocalizador());
            return respuesta;
        };
        doc.Calcular();
        EXPECT_EQ(llamadas, 1);
        EXPECT_EQ(doc.GuardarResult(), respuesta);
        if (respuesta != 0) {
            EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
            EXPECT_TRUE(Caja().empty());
            EXPECT_EQ(Stored<FX_RECORD>("FXREFE").size(), extras.size());
            EXPECT_EQ(+Stored<FX_RECORD>("FXREFE")[0].FX_FACTURA, 0);
            EXPECT_TRUE(impreso->Vacio());
        } else {
            const auto fa = Stored<FA_RECORD>("FANUMERO");
            ASSERT_EQ(fa.size(), 1u);
            EXPECT_EQ(+fa[0].Numero, 2600001);  // the year's first number, not taken by the refused one
            EXPECT_EQ(impreso->Documentos, 1);
        }
    }
}

// What one desk's invoicing ended with.
struct Puesto {
    int resultado = -1;
    int32_t numero = 0;
    std::vector<std::string> avisos;
};

class CalcFacturaDosPuestosTest : public CalcFacturaPagosTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    CalcFacturaDosPuestosTest() : CalcFacturaPagosTest(GetParam()) {}

    // A booking of one night with its billing days stored, as another desk would load it; its locator.
    int32_t ReservaGuardada()
    {
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600});
        EXPECT_EQ(r.SaveFbRecords(), 0);
        return r.GetLocalizador();
    }
    // The booking invoiced (kind `tipo`) on this thread's connection; its document waits at
    // `juntos` once it has chosen which invoice it continues, before it stores.
    void FacturarTrasElegir(int32_t loc, char tipo, std::barrier<>& juntos, Puesto& p)
    {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        r.WaitEdThread();
        TCalcFactura doc;
        Preparar(doc, r, tipo);
        auto impreso = std::make_shared<Impreso>();
        doc.CrearPrinter = [&juntos, impreso] {
            juntos.arrive_and_wait();
            return std::make_unique<ImpresoraPrueba>(impreso);
        };
        doc.Aviso = [&p](const std::string& texto) { p.avisos.push_back(texto); };
        doc.Calcular();
        p.resultado = doc.GuardarResult();
        p.numero = doc.FFA_RECORD.Numero;
    }
};

// Two workstations invoicing bookings at once through the whole computation: every invoice takes a
// number of its own and its cash-book entry names it.
TEST_P(CalcFacturaDosPuestosTest, TwoWorkstationsInvoicingAtOnceNeverStoreOneNumberTwice)
{
    constexpr int kCada = 4;
    const auto facturar = [this] {
        for (int i = 0; i < kCada; ++i) (void)Facturar(kHotel);
    };
    std::thread other([&facturar, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        facturar();
    });
    facturar();
    other.join();
    std::set<int32_t> numeros;
    for (const FA_RECORD& f : Stored<FA_RECORD>("FANUMERO")) EXPECT_TRUE(numeros.insert(+f.Numero).second) << +f.Numero;
    ASSERT_EQ(numeros.size(), static_cast<std::size_t>(2 * kCada));
    EXPECT_EQ(*numeros.begin(), 2600001);
    EXPECT_EQ(*numeros.rbegin(), 2600000 + 2 * kCada);
    std::set<int32_t> cobradas;
    for (const LC_RECORD& e : Caja()) cobradas.insert(+e.Factura);
    EXPECT_EQ(cobradas, numeros);
}

// One workstation numbers an invoice inside an outer group of its own (as the gateway stores a
// prepayment invoice with its booking): the other workstation's invoice waits for that group's end
// and takes the next number, never the one the group has not yet committed.
TEST_P(CalcFacturaDosPuestosTest, AnInvoiceNumberedInsideAnOuterGroupKeepsItsNumberFromTheOtherWorkstation)
{
    TRedodid primera;
    Reserva(primera, kHotel, 'O', {11600});
    primera.GetFbHandling().WaitThreads();
    // The other workstation's booking is saved before the group opens; its invoice when told.
    std::promise<void> lista, adelante;
    auto otra = std::async(std::launch::async, [this, &lista, siga = adelante.get_future(), second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600});
        r.GetFbHandling().WaitThreads();
        lista.set_value();
        siga.wait();
        TCalcFactura suya;
        Preparar(suya, r, '2');
        suya.Calcular();
        return std::make_pair(suya.GuardarResult(), int32_t{suya.FFA_RECORD.Numero});
    });
    lista.get_future().wait();
    {
        recordstore::WriteGroup outer(DbEngine());
        EXPECT_EQ(outer.Status(), 0);
        TCalcFactura doc;
        Preparar(doc, primera, '2');
        doc.Calcular();
        EXPECT_EQ(doc.GuardarResult(), 0);
        EXPECT_EQ(+doc.FFA_RECORD.Numero, 2600001);
        adelante.set_value();
        // The numbering lock stays with the open group: the other invoice waits for it.
        EXPECT_EQ(otra.wait_for(std::chrono::seconds(1)), std::future_status::timeout);
        EXPECT_EQ(outer.Commit(), 0);
    }
    const auto [resultado, numero] = otra.get();
    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(numero, 2600002);
    std::set<int32_t> numeros;
    for (const FA_RECORD& f : Stored<FA_RECORD>("FANUMERO")) EXPECT_TRUE(numeros.insert(+f.Numero).second) << +f.Numero;
    EXPECT_EQ(numeros, (std::set<int32_t>{2600001, 2600002}));
}

// Two desks press "Facturar" on one booking at the same moment: one invoice, one collection, and
// the other desk stores nothing and is told which invoice the booking has.
TEST_P(CalcFacturaDosPuestosTest, TwoDesksInvoicingOneBookingAtOnceStoreOneInvoice)
{
    for (const char tipo : {'2', '3'}) {
        SCOPED_TRACE(tipo);
        const int32_t loc = ReservaGuardada();
        std::barrier elegidas(2);  // both computations have chosen their invoice
        Puesto uno, otro;
        std::thread segundo([&, second = SecondWorkstationPtr()] {
            TWorkerConnection conn(second);
            FacturarTrasElegir(loc, tipo, elegidas, otro);
        });
        FacturarTrasElegir(loc, tipo, elegidas, uno);
        segundo.join();

        std::vector<FA_RECORD> suyas;
        for (const FA_RECORD& f : Stored<FA_RECORD>("FANUMERO"))
            if (f.Localizador == loc) suyas.push_back(f);
        ASSERT_EQ(suyas.size(), 1u);
        const Puesto& hecha = uno.resultado == 0 ? uno : otro;
        const Puesto& rehusada = uno.resultado == 0 ? otro : uno;
        EXPECT_EQ(hecha.resultado, 0);
        EXPECT_EQ(hecha.numero, +suyas[0].Numero);
        EXPECT_EQ(rehusada.resultado, kFacturadaEnOtroPuesto);
        EXPECT_EQ(Count(rehusada.avisos, "La redodid ya se ha facturado en otro puesto: factura " + GetNumeroFactura(suyas[0])),
                  1);
        const auto caja = Caja();
        EXPECT_EQ(std::count_if(caja.begin(), caja.end(), [&](const LC_RECORD& e) { return e.Factura == suyas[0].Numero; }), 1);
        EXPECT_EQ(caja.size(), Stored<FA_RECORD>("FANUMERO").size());  // one collection per invoice, none of a refused one
    }
}

// One desk invoices a booking while another deletes it: either the invoice is stored and the
// delete refused, or the booking is gone and no invoice names it.
TEST_P(CalcFacturaDosPuestosTest, ABookingDeletedWhileInvoicedElsewhereKeepsNoOrphanInvoice)
{
    const int32_t loc = ReservaGuardada();
    std::barrier listos(2);
    Puesto factura;
    bool borrada = false;
    std::thread segundo([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        r.WaitEdThread();
        listos.arrive_and_wait();  // loaded without invoices; the other has chosen "none"
        borrada = r.Eliminar();
        if (!borrada) { EXPECT_EQ(r.LastResult(), kRedodidFacturada); }
    });
    FacturarTrasElegir(loc, '2', listos, factura);
    segundo.join();
    const auto facturas = Stored<FA_RECORD>("FANUMERO");
    if (borrada) {
        EXPECT_TRUE(facturas.empty());
        EXPECT_EQ(factura.resultado, kRedodidCambiada);
        EXPECT_EQ(Count(factura.avisos, "La redodid ha sido borrada en otro puesto"), 1);
    } else {
        EXPECT_EQ(factura.resultado, 0);
        ASSERT_EQ(facturas.size(), 1u);
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
    }
}

// A desk invoices from its copy of a booking read before another desk changed the booking's agency
// or dates: such an invoice would name the old agency or price the old nights, so nothing is
// stored and the desk is told.
TEST_P(CalcFacturaDosPuestosTest, AnInvoiceFromACopyReadBeforeAnotherDeskChangedTheBookingStoresNothing)
{
    ASSERT_NE(Add(Agency(kAgencia)), 0);
    struct Cambio {
        const char* que;
        std::function<void(TRedodid&)> hacer;
    };
    const Cambio cambios[] = {
        {"agencia", [](TRedodid& r) { ASSERT_EQ(r.SetAgencia(kAgencia), 0); }},
        {"fechas",
         [](TRedodid& r) {
             const EG_RECORD h = r.GetEgRecord();
             r.SetFechas(static_cast<uint16_t>(h.Llegada + 1), static_cast<uint16_t>(h.Salida + 1));
         }},
    };
    for (const Cambio& c : cambios) {
        SCOPED_TRACE(c.que);
        const int32_t loc = ReservaGuardada();
        TRedodid copia;
        ASSERT_EQ(copia.LoadByLocalizador(loc), 0);
        std::thread otro([&, second = SecondWorkstationPtr()] {
            TWorkerConnection conn(second);
            TRedodid suya;
            ASSERT_EQ(suya.LoadByLocalizador(loc), 0);
            c.hacer(suya);
            EXPECT_TRUE(suya.Save());
        });
        otro.join();
        TCalcFactura doc;
        Preparar(doc, copia, '2');
        std::vector<std::string> avisos;
        doc.Aviso = [&avisos](const std::string& t) { avisos.push_back(t); };
        doc.Calcular();
        EXPECT_EQ(doc.GuardarResult(), kRedodidCambiada);
        EXPECT_EQ(Count(avisos, "La redodid ha sido modificada en otro puesto; no se ha hecho la factura"), 1);
        for (const FA_RECORD& f : Stored<FA_RECORD>("FANUMERO")) EXPECT_NE(+f.Localizador, loc);
        for (const LC_RECORD& e : Caja()) EXPECT_EQ(+e.Factura, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CalcFacturaDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// An invoice that cannot be found stores nothing more: no log, no cash-book entry.
TEST_F(CalcFacturaPagosTest, AnInvoiceNotFoundStopsTheLaterSteps)
{
    SetOption(101, true);  // "Logging"
    SetOperadorIdentificado(5);
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.FFA_RECORD = Invoice(2612345, 'C', llegada, 11600, r.GetLocalizador());
    doc.FTOTAL_BASE = 10000;
    doc.FTOTAL_IVA = 1600;
    doc.GuardarFactura();
    EXPECT_NE(doc.GuardarResult(), 0);
    EXPECT_EQ(Count(Messages(),
                    "Error " + std::to_string(doc.GuardarResult()) + " localizando factura " + FormatNumeroFactura(2612345, 'C')),
              1);
    EXPECT_TRUE(Caja().empty());
    EXPECT_TRUE(Stored<LG_RECORD>("LGFECHA").empty());
    ClearOperador();
}

// The log entry of an issued invoice: operation 7 under switch 4, with the invoice's number.
TEST_F(CalcFacturaPagosTest, AnIssuedInvoiceIsLoggedWhenSwitchFourIsOn)
{
    SetOption(101, true);
    SetOperadorIdentificado(5);
    LO_RECORD lo{};
    lo.Numero = 1;
    lo.Interruptores[3] = 1;  // switch 4
    StoreTableRecord("LOGOP", lo);
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    Emitir(r, 0);
    const auto log = Stored<LG_RECORD>("LGFECHA");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(+log[0].Operacion, 7);
    EXPECT_EQ(+log[0].Operador, 5);
    EXPECT_EQ(+log[0].Factura, numero_);
    EXPECT_EQ(+log[0].Localizador, r.GetLocalizador());
    ClearOperador();
}

// An invoice shown on screen first stores no amounts, no cash-book entry and no number.
TEST_F(CalcFacturaPagosTest, AnInvoiceOnScreenStoresNothing)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.FPANTALLA = 1;
    doc.Calcular();
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
    EXPECT_TRUE(Caja().empty());
}

// Agencies with vouchers: each invoice's collection takes the next number of the invoice date.
TEST_F(CalcFacturaPagosTest, VoucherAgenciesGetTheNextCollectionNumberOfTheDay)
{
    ASSERT_NE(Add(Agency(kAgencia, "Bonos SA")), 0);
    AT_RECORD at{};
    at.Numero = kAgencia;
    at.PrecioModo = 5;
    StoreTableRecord("AGTABLA", at);
    std::vector<int32_t> numeros;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        numeros.push_back(Facturar(kAgencia));
    }
    const auto talones = Stored<TA_RECORD>("TAFECHA");
    ASSERT_EQ(talones.size(), 2u);
    EXPECT_EQ(+talones[0].Numero, 1);
    EXPECT_EQ(+talones[1].Numero, 2);
    const auto pagos = Stored<PA_RECORD>("PAFAFE");
    ASSERT_EQ(pagos.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(+pagos[i].Factura, numeros[i]);
        EXPECT_EQ(+pagos[i].Numero, +talones[i].Numero);
        EXPECT_EQ(+pagos[i].Importe, +talones[i].Importe);
        EXPECT_GT(+pagos[i].Importe, 0);
    }
}

// The card charge through PayLink: a fake operation in place of the service.
class CalcFacturaTarjetaTest : public CalcFacturaPagosTest {
protected:
    // The reply of the fake service: approved ('A') or refused with a response code.
    void Responder(TPayLink& p, bool aprobada, const char* codigo = "000")
    {
        ++cargos_;
        importe_ = p.Importe;
        operacion_ = p.Operacion;
        p.Resultado = aprobada ? 0 : 190;
        p.Tarjeta = FJ_RECORD{};
        p.Tarjeta.Factura = p.NumFactura;
        p.Tarjeta.Serie = p.Serie;
        p.Tarjeta.Operacion = p.Operacion;
        p.Tarjeta.Importe = p.Importe;
        p.Tarjeta.Aprobada = aprobada ? 'A' : ' ';
        (void)p.Tarjeta.CodigoRespuesta.SetText(codigo);
        (void)p.Tarjeta.OperacionPayLink.SetText("4711");
        (void)p.Tarjeta.Autorizacion.SetText("A0815");
    }
    void Cobrar(TCalcFactura& doc, TRedodid& r, int32_t efectivo, std::function<void(TPayLink&)> transaccion,
                std::shared_ptr<Impreso> impreso = nullptr)
    {
        Preparar(doc, r, '2', std::move(impreso));
        doc.FFORMA_PAGO = kVisa;
        doc.FIMPORTE_FORMA = efectivo;
        doc.FCOBRAR_TARJETA = 1;
        doc.PayLink = &payLink_;
        doc.Transaccion = std::move(transaccion);
        doc.Calcular();
    }
    TPayLink payLink_;
    int cargos_ = 0;
    int32_t importe_ = 0;
    char operacion_ = ' ';
};

// The card pays what the cash leaves: a sale, or a refund of the absolute amount when the cash
// given exceeds the invoice; an approved charge is kept in FACTTARJ and never made twice.
TEST_F(CalcFacturaTarjetaTest, TheCardPartIsChargedOnceAsASaleOrARefund)
{
    struct Case {
        const char* name;
        int32_t efectivo;
        char operacion;
        int32_t importe;
    };
    const Case cases[] = {{"half by card", 11600, 'V', 11600}, {"more cash than the invoice", 30000, 'D', 6800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cargos_ = 0;
        TRedodid r;
        Reserva(r, kHotel, 'O', {11600, 11600});
        TCalcFactura doc;
        Cobrar(doc, r, c.efectivo, [this](TPayLink& p) { Responder(p, true); });
        EXPECT_EQ(cargos_, 1);
        EXPECT_EQ(operacion_, c.operacion);
        EXPECT_EQ(importe_, c.importe);
        EXPECT_EQ(r.GetPagoTarjeta().Aprobada, 'A');
        EXPECT_EQ(+r.GetPagoTarjeta().Factura, +doc.FFA_RECORD.Numero);
        TCalcFactura otra;  // the same invoice again: the card is not charged twice
        Cobrar(otra, r, c.efectivo, [this](TPayLink& p) { Responder(p, true); });
        EXPECT_EQ(cargos_, 1);
    }
    const auto fj = Stored<FJ_RECORD>("FJFA");
    ASSERT_EQ(fj.size(), 2u);
    for (const FJ_RECORD& j : fj) EXPECT_EQ(j.Aprobada, 'A');
}

// A refused card is warned about with the response's text and kept without the approval mark.
TEST_F(CalcFacturaTarjetaTest, ARefusedCardIsWarnedAndKeptWithoutApproval)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    TCalcFactura doc;
    Cobrar(doc, r, 11600, [this](TPayLink& p) { Responder(p, false, "190"); });
    EXPECT_EQ(Count(Messages(), "Error en procesar tarjeta de crédito\r\nDenegada por varios motivos"), 1);
    const auto fj = Stored<FJ_RECORD>("FJFA");
    ASSERT_EQ(fj.size(), 1u);
    EXPECT_NE(fj[0].Aprobada, 'A');
    EXPECT_EQ(+r.GetPagoTarjeta().Factura, +doc.FFA_RECORD.Numero);  // not tried again on this object
    EXPECT_EQ(doc.GuardarResult(), 0);
}

// The card is charged only once the invoice is stored: an invoice whose group fails charges no card
// and prints nothing.
TEST_F(CalcFacturaTarjetaTest, AnInvoiceThatCannotBeStoredChargesNoCard)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    auto impreso = std::make_shared<Impreso>();
    TCalcFactura doc;
    FailNthWrite(4);  // number, cash and card entries, then the invoice's amounts fail
    Cobrar(
        doc, r, 11600, [this](TPayLink& p) { Responder(p, true); }, impreso);
    FailNthWrite(0);
    EXPECT_NE(doc.GuardarResult(), 0);
    EXPECT_EQ(cargos_, 0);
    EXPECT_TRUE(Stored<FJ_RECORD>("FJFA").empty());
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
    EXPECT_TRUE(Caja().empty());
    EXPECT_TRUE(impreso->Vacio());
}

// An approved charge whose FACTTARJ record cannot be written is reported with its reference and kept
// on the workstation: the next invoicing of the booking does not ask the terminal again and writes
// the record it kept.
TEST_F(CalcFacturaTarjetaTest, AnApprovedChargeThatCannotBeRecordedIsNotMadeAgain)
{
    const std::filesystem::path local = DataDir() / "local";
    std::filesystem::create_directories(local);
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "localdata", local.string() + "/"), 0);
    const std::string referencia = "operación PayLink 4711, autorización A0815";
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    TCalcFactura doc;
    Cobrar(doc, r, 11600, [this](TPayLink& p) {
        Responder(p, true);
        FailNthWrite(1);  // the charge's record
    });
    FailNthWrite(0);
    EXPECT_EQ(doc.GuardarResult(), 0);
    EXPECT_EQ(cargos_, 1);
    EXPECT_TRUE(Stored<FJ_RECORD>("FJFA").empty());
    EXPECT_EQ(doc.CargoSinFactura(), referencia);
    const std::vector<std::string> avisos = Messages();
    EXPECT_EQ(std::count_if(avisos.begin(), avisos.end(),
                            [&](const std::string& m) { return m.find(referencia) != std::string::npos; }),
              1);

    for (int vez = 0; vez < 2; ++vez) {  // invoiced again with nothing of the charge in memory: the
                                         // pending charge, then the record written from it
        SCOPED_TRACE(vez);
        r.SetPagoTarjeta(FJ_RECORD{});
        TCalcFactura otra;
        Cobrar(otra, r, 11600, [this](TPayLink& p) { Responder(p, true); });
        EXPECT_EQ(otra.GuardarResult(), 0);
        EXPECT_EQ(cargos_, 1);
        EXPECT_EQ(r.GetPagoTarjeta().Autorizacion.Text(), "A0815");
        const auto fj = Stored<FJ_RECORD>("FJFA");
        ASSERT_EQ(fj.size(), 1u);
        EXPECT_EQ(fj[0].Aprobada, 'A');
        EXPECT_EQ(+fj[0].Factura, +doc.FFA_RECORD.Numero);
    }
    EXPECT_TRUE(std::filesystem::is_empty(local));  // written: nothing left pending
}

// A document that prints without its layout is refused before it is numbered: nothing is stored
// or printed, and the user is told which layout is missing.
TEST_F(CalcFacturaPagosTest, AnInvoiceWithoutItsLayoutIsRefusedBeforeItIsNumbered)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    auto impreso = std::make_shared<Impreso>();
    TCalcFactura doc;
    Preparar(doc, r, '2', impreso);
    doc.FFACTDEF = kFormato + 1;
    ClearMessages();
    doc.Calcular();
    EXPECT_EQ(doc.GuardarResult(), kFaltaDocumentoFactura);
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
    EXPECT_TRUE(Caja().empty());
    EXPECT_TRUE(impreso->Vacio());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Falta el documento de factura", 0), 0u) << Messages()[0];
}

// A preview with no print engine to show it on says why, and stores nothing.
TEST_F(CalcFacturaPagosTest, APreviewThatCannotBeShownSaysWhyAndStoresNothing)
{
    if (GetFacturaPrinterFactory()) GTEST_SKIP() << "a print engine is registered";
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.FPANTALLA = 1;
    ClearMessages();
    doc.Calcular();
    EXPECT_EQ(doc.GuardarResult(), 0);
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty());
    EXPECT_THAT(Messages(), testing::ElementsAre("No se puede mostrar la factura en pantalla: no hay impresora"));
}
