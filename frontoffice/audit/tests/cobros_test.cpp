// The collections' recovery task on small sets of invoices, collections and payment lines: pending
// flags and amounts, collections tied to an agency, lines without agency deleted, missing
// collections added under the TALONES lock (also against a fault and another workstation), and the
// guest's part of invoices of agencies billed only their share.
#include "frontoffice/audit/cobros.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/helpers/collections.h"
#include "frontoffice/testkit/countingengine.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class CobrosSteps : public TRecoverProgress {
public:
    void SetTotal(int32_t) override {}
    void Step() override {}
};

class CobrosTest : public AuditTest {
protected:
    static constexpr int kFacturasDePrepagos = 37;
    static inline const uint16_t kDia = Day(10, 12, 2026), kOtroDia = Day(11, 12, 2026);
    static constexpr int32_t kFactura = 2600001;

    // An agency in AGENCIA and AGTABLA; precioModo non-zero: billed only its share.
    void Agencia(int16_t numero, uint8_t precioModo, bool enTabla = true)
    {
        AG_RECORD ag = Agency(numero);
        ag.PrecioModo = precioModo;
        ASSERT_NE(Add(ag), 0);
        if (!enTabla) return;
        AT_RECORD at{};
        at.Numero = numero;
        at.PrecioModo = precioModo;
        StoreTableRecord("AGTABLA", at);
    }
    static FA_RECORD Factura(int32_t numero, char serie, int16_t agencia, int32_t neto)
    {
        FA_RECORD fa = Invoice(numero, serie, kDia, neto);
        fa.Estado = ' ';
        fa.Agencia = agencia;
        return fa;
    }
    static void Talon(int16_t agencia, uint16_t fecha, int16_t numero, int32_t importe, int32_t asignado)
    {
        TA_RECORD ta{};
        ta.Estado = ' ';
        ta.Agencia = agencia;
        ta.Fecha = fecha;
        ta.Numero = numero;
        ta.Importe = importe;
        ta.Asignado = asignado;
        AddThrough("TAFECHA", ta);
    }
    static void Pago(int32_t factura, char serie, int16_t agencia, uint16_t fecha, int16_t numero, int32_t importe)
    {
        PA_RECORD pa{};
        pa.Estado = ' ';
        pa.Factura = factura;
        pa.Serie = serie;
        pa.Agencia = agencia;
        pa.Fecha = fecha;
        pa.Numero = numero;
        pa.Importe = importe;
        AddThrough("PAFAFE", pa);
    }
    static FA_RECORD StoredFactura(int32_t numero, char serie)
    {
        OwnCursor fa("FANUMERO");
        fa->Clear();
        fa->Rec<FA_RECORD>().Numero = numero;
        fa->Rec<FA_RECORD>().Serie = serie;
        EXPECT_TRUE(fa->Find());
        return fa->Rec<FA_RECORD>();
    }
    static TA_RECORD StoredTalon(uint16_t fecha, int16_t numero)
    {
        OwnCursor ta("TAFECHA");
        ta->Clear();
        ta->Rec<TA_RECORD>().Fecha = fecha;
        ta->Rec<TA_RECORD>().Numero = numero;
        return ta->Find() ? ta->Rec<TA_RECORD>() : TA_RECORD{};
    }
    static std::vector<PA_RECORD> Pagos() { return StoredInKeyOrder<PA_RECORD>("PAFAFE"); }
    static size_t Historia(int32_t numero, char serie)
    {
        std::vector<FH_RECORD> h;
        EXPECT_EQ(ReadInvoiceHistory(numero, serie, h), 0);
        return h.size();
    }
    static int Run()
    {
        CobrosSteps steps;
        return RecalcularCobros(steps);
    }
};

// A cash invoice with a stored pending amount: logged with 0 and cleared, its previous record in
// the invoice history; a second run writes nothing.
TEST_F(CobrosTest, ACashInvoiceLosesItsPendingAmount)
{
    FA_RECORD fa = Factura(kFactura, 'C', 0, 1000);
    fa.Pendiente = 500;
    ASSERT_NE(Add(fa), 0);
    ASSERT_EQ(Run(), 0);
    const FA_RECORD f = StoredFactura(kFactura, 'C');
    EXPECT_EQ(+f.Pendiente, 0);
    EXPECT_EQ(+f.ConPendiente, 0);
    EXPECT_THAT(LogLines(), Contains(HasSubstr("Factura " + GetNumeroFactura(f) + " 0")));
    EXPECT_EQ(Historia(kFactura, 'C'), 1u);
    EngineCounts().Reset();
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
}

// A collection without agency paid by a line of an invoice of an agency billed the whole invoice:
// tied to that agency only for a 'T' invoice paying it in full; a second run leaves it alone.
TEST_F(CobrosTest, ACollectionWithoutAgencyTakesTheAgencyOfTheTInvoiceItPaysInFull)
{
    Agencia(8, 0);
    int16_t numero = 0;
    for (auto [serie, linea, tomada] : {std::tuple{'T', 1000, true}, std::tuple{'R', 1000, false}, std::tuple{'T', 600, false}}) {
        SCOPED_TRACE(std::string(1, serie) + " " + std::to_string(linea));
        ++numero;
        const int32_t factura = kFactura + numero;
        ASSERT_NE(Add(Factura(factura, serie, 8, linea)), 0);
        Talon(0, kDia, numero, 1000, linea);
        Pago(factura, serie, 0, kDia, numero, linea);
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(+StoredTalon(kDia, numero).Agencia, tomada ? 8 : 0);
        // Not taken, the line stays without agency (the credit invoice's own rules may delete it).
        int deAgencia = 0;
        for (const PA_RECORD& p : Pagos())
            if (p.Factura == factura && p.Agencia == 8) ++deAgencia;
        EXPECT_EQ(deAgencia, tomada ? 1 : 0);
        const std::string linea0 =
            "Factura " + GetNumeroFactura(StoredFactura(factura, serie)) + " asignado cobro desde agencia 0";
        if (tomada) EXPECT_THAT(LogLines(), Contains(linea0));
        else EXPECT_THAT(LogLines(), Not(Contains(linea0)));
        ClearMessages();
        EngineCounts().Reset();
        ASSERT_EQ(Run(), 0);
        EXPECT_THAT(EngineCounts().Writes("TALONES"), IsEmpty());
        EXPECT_THAT(EngineCounts().Writes("PAGOS"), IsEmpty());
    }
}

// Each collection's assigned amount becomes the sum of its lines: agency 5's collection of two
// lines (100 and 50, stored as 0); a collection without agency whose first line (1000, a 'T'
// invoice of agency 8) pays it in full counts that line only once agency 8 takes it, not the other
// line (200) still without agency.
TEST_F(CobrosTest, EachCollectionsAssignedAmountIsTheSumOfItsLinesOnceItsAgencyIsSettled)
{
    Agencia(5, 0);
    Agencia(8, 0);
    ASSERT_NE(Add(Factura(kFactura + 1, 'T', 5, 100)), 0);
    ASSERT_NE(Add(Factura(kFactura + 2, 'T', 5, 50)), 0);
    ASSERT_NE(Add(Factura(kFactura + 3, 'T', 8, 1000)), 0);
    ASSERT_NE(Add(Factura(kFactura + 4, 'T', 8, 200)), 0);
    Talon(5, kDia, 1, 150, 0);
    Pago(kFactura + 1, 'T', 5, kDia, 1, 100);
    Pago(kFactura + 2, 'T', 5, kDia, 1, 50);
    Talon(0, kDia, 2, 1000, 0);
    Pago(kFactura + 3, 'T', 0, kDia, 2, 1000);
    Pago(kFactura + 4, 'T', 0, kDia, 2, 200);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(+StoredTalon(kDia, 1).Asignado, 150);
    const TA_RECORD tomado = StoredTalon(kDia, 2);
    EXPECT_EQ(+tomado.Agencia, 8);
    EXPECT_EQ(+tomado.Asignado, 1000);
    EngineCounts().Reset();
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(EngineCounts().Writes("TALONES"), IsEmpty());
}

// A credit invoice's lines of agency 5 (100), none (50) and 6 (30): by its agency in AGTABLA the
// line without agency is deleted (always logged, its collection 50 lower), kept because the guests
// pay, or kept and logged because the agency is not there; the agency-paid sum is 130 each time.
TEST_F(CobrosTest, ACreditInvoicesLinesWithoutAgencyAreDeletedByItsAgency)
{
    enum class Caso { Normal, PagaCliente, SinAgencia };
    for (Caso caso : {Caso::Normal, Caso::PagaCliente, Caso::SinAgencia}) {
        SCOPED_TRACE(static_cast<int>(caso));
        const auto agencia = static_cast<int16_t>(20 + static_cast<int>(caso));
        if (caso != Caso::SinAgencia) Agencia(agencia, caso == Caso::PagaCliente ? 1 : 0);
        const int32_t factura = kFactura + agencia;
        const auto n = static_cast<int16_t>(10 * static_cast<int>(caso) + 1);
        ASSERT_NE(Add(Factura(factura, 'T', agencia, 1000)), 0);
        Talon(5, kDia, n, 100, 100);
        Talon(0, kDia, static_cast<int16_t>(n + 1), 80, 80);
        Talon(6, kDia, static_cast<int16_t>(n + 2), 30, 30);
        Pago(factura, 'T', 5, kDia, n, 100);
        Pago(factura, 'T', 0, kDia, static_cast<int16_t>(n + 1), 50);
        Pago(kFactura + 99, 'T', 0, kDia, static_cast<int16_t>(n + 1), 30);  // another invoice's
        Pago(factura, 'T', 6, kDia, static_cast<int16_t>(n + 2), 30);
        ASSERT_EQ(Run(), 0);

        const FA_RECORD f = StoredFactura(factura, 'T');
        EXPECT_EQ(+f.Pendiente, 870);
        EXPECT_EQ(+f.ConPendiente, 1);
        EXPECT_EQ(Historia(factura, 'T'), 1u);
        int sinAgencia = 0;
        for (const PA_RECORD& p : Pagos())
            if (p.Factura == factura && p.Agencia == 0) ++sinAgencia;
        const std::string borrada =
            "Factura " + GetNumeroFactura(f) + " tiene pago de fecha " + ShowDate(kDia) + " importe 50 de agencia 0";
        switch (caso) {
        case Caso::Normal:
            EXPECT_EQ(sinAgencia, 0);
            EXPECT_THAT(LogLines(), Contains(borrada));
            EXPECT_EQ(+StoredTalon(kDia, static_cast<int16_t>(n + 1)).Asignado, 30);
            break;
        case Caso::PagaCliente:
            EXPECT_EQ(sinAgencia, 1);
            EXPECT_THAT(LogLines(), Not(Contains(HasSubstr("de agencia 0"))));
            break;
        case Caso::SinAgencia:
            EXPECT_EQ(sinAgencia, 1);
            EXPECT_THAT(LogLines(), Contains(AllOf(HasSubstr(borrada), HasSubstr("no existe"))));
            break;
        }
        ClearMessages();
        EngineCounts().Reset();
        ASSERT_EQ(Run(), 0);
        EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
    }
}

// "Facturas de prepagos": a credit invoice whose only unpaid part is its deposit is given up as
// paid unless its booking has a prepayment invoice.
TEST_F(CobrosTest, AnUnpaidDepositWithoutPrepaymentInvoiceIsGivenUpAsPaid)
{
    SetOption(kFacturasDePrepagos, true);
    Agencia(8, 0);
    for (bool conFacturaPrepago : {false, true}) {
        SCOPED_TRACE(conFacturaPrepago);
        const int32_t loc = conFacturaPrepago ? 41 : 40;
        const int32_t factura = kFactura + loc;
        FA_RECORD fa = Factura(factura, 'T', 8, 1000);
        fa.Localizador = loc;
        fa.Prepago = 300;
        ASSERT_NE(Add(fa), 0);
        if (conFacturaPrepago) {
            FA_RECORD pre = Factura(factura + 1, 'C', 0, 300);
            pre.Localizador = loc;
            pre.EsPrepago = 1;
            pre.Pendiente = 0;
            pre.ConPendiente = 0;
            ASSERT_NE(Add(pre), 0);
        }
        Talon(8, kDia, static_cast<int16_t>(loc), 700, 700);
        Pago(factura, 'T', 8, kDia, static_cast<int16_t>(loc), 700);
        ASSERT_EQ(Run(), 0);
        const FA_RECORD f = StoredFactura(factura, 'T');
        const std::string dar = "Factura " + GetNumeroFactura(f) + " dar por pagado";
        EXPECT_EQ(+f.Pendiente, conFacturaPrepago ? 300 : 0);
        if (conFacturaPrepago) EXPECT_THAT(LogLines(), Not(Contains(dar)));
        else EXPECT_THAT(LogLines(), Contains(dar));
        ClearMessages();
    }
}

// Lines of agency 3 under collection (D, 2) of agency 4, and lines under a collection that does not
// exist on a date without collections: each group gets a collection of its agency with the next
// number of its date, the lines renumbered to it, its amount their sum.
TEST_F(CobrosTest, PaymentLinesWithoutTheirCollectionGetOne)
{
    for (int16_t n = 1; n <= 7; ++n) Talon(n == 2 ? 4 : 7, kDia, n, 0, 0);
    Pago(kFactura, 'T', 3, kDia, 2, 120);
    Pago(kFactura + 1, 'T', 3, kDia, 2, 80);
    Pago(kFactura + 2, 'T', 3, kOtroDia, 5, 60);
    ASSERT_EQ(Run(), 0);

    for (auto [fecha, numero, importe] : {std::tuple{kDia, int16_t{8}, 200}, std::tuple{kOtroDia, int16_t{1}, 60}}) {
        const TA_RECORD t = StoredTalon(fecha, numero);
        EXPECT_EQ(+t.Agencia, 3) << numero;
        EXPECT_EQ(+t.Importe, importe);
        EXPECT_EQ(+t.Asignado, importe);
        EXPECT_THAT(LogLines(),
                    Contains("Añadido talon agencia 3 fecha " + ShowDate(fecha) + " importe " + std::to_string(importe)));
    }
    for (const PA_RECORD& p : Pagos()) EXPECT_EQ(+p.Numero, p.Fecha == kDia ? 8 : 1) << p.Factura;
    EXPECT_EQ(+StoredTalon(kDia, 2).Agencia, 4);
    EngineCounts().Reset();
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
}

// A failure injected into the new collection's add: nothing half-written and the TALONES lock
// released; a collection numbered at another workstation at the same moment gets another number.
TEST_F(CobrosTest, TheNewCollectionIsNumberedUnderTheLock)
{
    Talon(4, kDia, 1, 0, 0);
    Pago(kFactura, 'T', 3, kDia, 1, 120);
    FailNthWrite(1);
    EXPECT_NE(Run(), 0);
    FailNthWrite(0);
    EXPECT_EQ(DbCatalog().File("TALONES").UsedRecs(), 1);
    EXPECT_THAT(Pagos(), ElementsAre(::testing::Field(&PA_RECORD::Numero, 1)));
    TDbFile& theirs = SecondWorkstation().DbCatalog().File("TALONES");
    ASSERT_TRUE(theirs.LockFile());
    ASSERT_TRUE(theirs.UnlockFile());

    std::barrier together(2);
    int16_t suyo = 0;
    std::thread other([&] {
        TWorkerConnection connection(SecondWorkstationPtr());
        ASSERT_EQ(connection.Status(), 0);
        TA_RECORD t{};
        t.Estado = ' ';
        t.Agencia = 9;
        t.Fecha = kDia;
        t.Importe = 10;
        together.arrive_and_wait();
        ASSERT_EQ(GrabarTalon(t, TA_RECORD{}), 0);
        suyo = t.Numero;
    });
    together.arrive_and_wait();
    const int rc = Run();
    other.join();
    ASSERT_EQ(rc, 0);
    const TA_RECORD nuestro = StoredTalon(kDia, Pagos().front().Numero);
    EXPECT_EQ(+nuestro.Agencia, 3);
    EXPECT_NE(+nuestro.Numero, suyo);
    EXPECT_EQ(+StoredTalon(kDia, suyo).Agencia, 9);
}

// An invoice of an agency billed only its share (700 of it paid by the agency): a guest part with
// no line gets one collection without agency and one line on the invoice's date; a guest part of
// 0 writes nothing; below 0 only the "neto" line.
TEST_F(CobrosTest, TheGuestsPartOfANetAgencysInvoiceGetsItsCollection)
{
    Agencia(9, 1);
    for (auto [neto, anadido] : {std::tuple{1000, true}, std::tuple{700, false}, std::tuple{600, false}}) {
        SCOPED_TRACE(neto);
        const int32_t factura = kFactura + neto;
        FA_RECORD fa = Factura(factura, 'T', 9, neto);
        fa.Fecha = kOtroDia;
        fa.ImporteAgencia = 700;
        fa.Pendiente = 0;
        fa.ConPendiente = 0;
        ASSERT_NE(Add(fa), 0);
        const auto n = static_cast<int16_t>(neto / 100);
        Talon(9, kDia, n, 700, 700);
        Pago(factura, 'T', 9, kDia, n, 700);
        const int32_t talones = DbCatalog().File("TALONES").UsedRecs();
        ASSERT_EQ(Run(), 0);
        const std::string netoLine = "Agencia 9 factura " + GetNumeroFactura(fa) + " neto " + std::to_string(neto) + " cobro 0";
        if (neto == 700) EXPECT_THAT(LogLines(), Not(Contains(netoLine)));
        else EXPECT_THAT(LogLines(), Contains(netoLine));
        EXPECT_EQ(DbCatalog().File("TALONES").UsedRecs(), talones + (anadido ? 1 : 0));
        if (anadido) {
            EXPECT_THAT(LogLines(), Contains("Talon added"));
            EXPECT_THAT(LogLines(), Contains("Pago added"));
            const TA_RECORD t = StoredTalon(kOtroDia, 1);
            EXPECT_EQ(+t.Agencia, 0);
            EXPECT_EQ(+t.Importe, 300);
            EXPECT_EQ(+t.Asignado, 300);
            bool linea = false;
            for (const PA_RECORD& p : Pagos())
                if (p.Factura == factura && p.Agencia == 0) {
                    linea = true;
                    EXPECT_EQ(+p.Fecha, kOtroDia);
                    EXPECT_EQ(+p.Numero, 1);
                    EXPECT_EQ(+p.Importe, 300);
                }
            EXPECT_TRUE(linea);
        } else {
            EXPECT_THAT(LogLines(), Not(Contains("Talon added")));
        }
        ClearMessages();
    }
}

// An invoice billed to its agency only in part whose total no longer matches the share plus what
// others paid: the first non-zero base, the total and the amount due lose the difference, and the
// invoice as it was goes to the history.
TEST_F(CobrosTest, TheShareAdjustmentBringsTheTotalToTheShareAndTheOthersPayments)
{
    Agencia(9, 1);
    FA_RECORD fa = Factura(kFactura, 'T', 9, 1000);
    fa.Base[1] = 1000;
    fa.ImporteAgencia = 700;
    ASSERT_NE(Add(fa), 0);
    Talon(9, kDia, 1, 700, 700);
    Talon(0, kDia, 2, 200, 200);
    Pago(kFactura, 'T', 9, kDia, 1, 700);
    Pago(kFactura, 'T', 0, kDia, 2, 200);
    ASSERT_EQ(Run(), 0);
    const FA_RECORD f = StoredFactura(kFactura, 'T');
    EXPECT_EQ(+f.Base[0], 0);
    EXPECT_EQ(+f.Base[1], 900);
    EXPECT_EQ(+f.Total, 900);
    EXPECT_EQ(+f.Neto, 900);
    EXPECT_GE(Historia(kFactura, 'T'), 1u);
}

}  // namespace
