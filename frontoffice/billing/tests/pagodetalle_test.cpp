/*
 * Exercises TPagoDetalle, which divides a collection among invoices, without a window and against
 * real stored records. SetTaRecord or SetFaRecord comes first and fills the lists; AsignarFactura
 * then takes a position in Pendientes(), and EmpezarCambio a position in Pagos() before
 * CambiarImporte sets the new amount. Each such step can touch the assignment, the invoice and the
 * collection, so the tests read the store back, and ExpectInStep recomputes the totals from the
 * assignments. The last test lets two connections compete for one invoice on each store.
 */
#include "frontoffice/billing/pagodetalle.h"

#include <gmock/gmock.h>

#include <barrier>
#include <thread>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/helpers/collections.h"
#include "libraries/recordstore/resultcodes.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts with two unpaid invoices of the agency, 300 dated the 1st and 400 dated the
// 5th, 700 cents in all. A collection of 500 therefore pays the first and part of the second.
class PagoDetalleTest : public CobrosTest {
protected:
    using CobrosTest::CobrosTest;
    static constexpr int32_t kF1 = 2600001, kF2 = 2600002;

    void SetUp() override
    {
        CobrosTest::SetUp();
        // Without this return the records below would be added even though the base fixture had
        // skipped the test.
        if (IsSkipped()) return;
        SetToday(Day(14, 12, 2026));
        ASSERT_NE(Add(Agency(kAgencia, "Viajes Ibéricos", "")), 0);  // no tax id: its own invoices
        AddFactura(kF1, Day(1, 12, 2026), 300);
        AddFactura(kF2, Day(5, 12, 2026), 400);
    }
    // Keeps the order of the list, so the comparisons also pin that pending invoices come by date.
    static std::vector<int32_t> Numeros(const std::vector<FA_RECORD>& facturas)
    {
        std::vector<int32_t> out;
        for (const FA_RECORD& f : facturas) out.push_back(int32_t{f.Numero});
        return out;
    }
    // After every step: assigned = Σ PAGOS of the collection, pending = total − Σ PAGOS of each invoice.
    void ExpectInStep(const TA_RECORD& t)
    {
        // Only the date and number of t are used to find the collection, so a test may pass the
        // record it started with even after the amounts have changed.
        const TA_RECORD stored = StoredTalon(t.Fecha, t.Numero);
        int32_t suma = 0;
        ASSERT_EQ(SumaPagosTalon(stored.Agencia, stored.Fecha, stored.Numero, suma), 0);
        // The unary plus turns a record field into a plain value that can be compared and printed.
        EXPECT_EQ(+stored.Asignado, suma);
        // Goes through the invoices of the whole store and adds up the payments from any
        // collection, so an invoice paid by two collections, or changed by mistake, is checked
        // too.
        for (const FA_RECORD& f : All<FA_RECORD>("FANUMERO")) {
            int32_t pagado = 0;
            for (const PA_RECORD& p : All<PA_RECORD>("PAAGFE"))
                if (p.Factura == f.Numero && p.Serie == f.Serie) pagado += p.Importe;
            EXPECT_EQ(+f.Pendiente, f.Total - pagado) << +f.Numero;
            EXPECT_EQ(+f.ConPendiente, f.Pendiente != 0 ? 1 : 0) << +f.Numero;
        }
    }
    // Gives the position that EmpezarCambio needs, or -1 if the invoice has no assignment in the
    // list. Look it up again after each change, since a deletion shifts the positions.
    static int PagoIndex(const TPagoDetalle& d, int32_t factura)
    {
        for (size_t i = 0; i < d.Pagos().size(); ++i)
            if (d.Pagos()[i].Factura == factura) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(PagoDetalleTest, ACollectionIsSpreadOneInvoiceAtATimeAndAmountsChangedInPlaceStayInStep)
{
    TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 500);
    TPagoDetalle d;
    ASSERT_EQ(d.SetTaRecord(talon), 0);
    EXPECT_EQ(d.Modo(), 'T');
    EXPECT_THAT(Numeros(d.Pendientes()), ElementsAre(kF1, kF2));
    EXPECT_TRUE(d.MuestraPendientes());

    // The invoice owes 300 and the collection has 500, so it is paid in full, leaves the pending
    // list and 200 remain. The next pending invoice then moves to position 0.
    ASSERT_EQ(d.AsignarFactura(0), 0);
    EXPECT_EQ(+StoredFactura(kF1).Pendiente, 0);
    EXPECT_EQ(+StoredFactura(kF1).ConPendiente, 0);
    EXPECT_THAT(Numeros(d.Pendientes()), ElementsAre(kF2));
    EXPECT_EQ(+d.Talon().Asignado, 300);
    ExpectInStep(talon);

    ASSERT_EQ(d.AsignarFactura(0), 0);  // 200 left for an invoice pending 400
    EXPECT_EQ(+StoredFactura(kF2).Pendiente, 200);
    EXPECT_THAT(Numeros(d.Pendientes()), ElementsAre(kF2));
    EXPECT_EQ(+d.Talon().Asignado, 500);
    EXPECT_FALSE(d.MuestraPendientes());  // fully assigned: the group disappears
    ExpectInStep(talon);

    // The collection grows to 600: assigning again adds to the invoice's single assignment.
    TA_RECORD leido = d.Talon();
    // The stored record is kept unchanged in leido because WriteTalon needs it beside the new one.
    TA_RECORD mayor = leido;
    mayor.Importe = 600;
    ASSERT_EQ(WriteTalon(mayor, leido), 0);
    // A new object is needed, since d still holds the collection with its former amount of 500.
    TPagoDetalle d2;
    ASSERT_EQ(d2.SetTaRecord(mayor), 0);
    ASSERT_THAT(Numeros(d2.Pendientes()), ElementsAre(kF2));
    // 600 less the 500 assigned leaves 100 for an invoice that owes 200. The existing assignment
    // grows from 200 to 300, so there are still two records and 100 stay pending.
    ASSERT_EQ(d2.AsignarFactura(0), 0);
    ASSERT_EQ(All<PA_RECORD>("PAAGFE").size(), 2u);
    EXPECT_EQ(+d2.Pagos()[PagoIndex(d2, kF2)].Importe, 300);
    EXPECT_EQ(+StoredFactura(kF2).Pendiente, 100);
    ExpectInStep(talon);

    // Lowering the first assignment to 0 deletes it and puts the invoice back at its date.
    ASSERT_EQ(d2.EmpezarCambio(PagoIndex(d2, kF1)), 0);
    // The 300 of the first invoice return to it, and the collection falls from 600 assigned to
    // 300.
    ASSERT_EQ(d2.CambiarImporte(0), 0);
    EXPECT_EQ(All<PA_RECORD>("PAAGFE").size(), 1u);
    EXPECT_EQ(PagoIndex(d2, kF1), -1);
    EXPECT_EQ(+StoredFactura(kF1).Pendiente, 300);
    EXPECT_EQ(+StoredFactura(kF1).ConPendiente, 1);
    EXPECT_THAT(Numeros(d2.Pendientes()), ElementsAre(kF1, kF2));
    EXPECT_EQ(+d2.Talon().Asignado, 300);
    ExpectInStep(talon);
}

// The collection of 150 gives 100 to an invoice of 100. Going to 101 is refused although 50 are
// left in the collection, because the invoice owes nothing more.
TEST_F(PagoDetalleTest, AnAssignmentIsRaisedNoFurtherThanTheCollectionLeftAndTheInvoiceOwes)
{
    AddFactura(2600003, Day(7, 12, 2026), 100, 6);  // another agency's: not listed
    TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 150);
    FA_RECORD f3 = Invoice(2600004, 'T', Day(8, 12, 2026), 100);
    f3.Agencia = kAgencia;
    ASSERT_NE(Add(f3), 0);
    TPagoDetalle d;
    ASSERT_EQ(d.SetTaRecord(talon), 0);
    ASSERT_THAT(Numeros(d.Pendientes()), ElementsAre(kF1, kF2, 2600004));
    ASSERT_EQ(d.AsignarFactura(2), 0);  // 100: invoice pending 0, 50 left
    ASSERT_EQ(d.EmpezarCambio(PagoIndex(d, 2600004)), 0);
    ClearMessages();
    EXPECT_EQ(d.CambiarImporte(101), kValorNoPermitido);
    // A negative amount of the same size is refused as well.
    EXPECT_EQ(d.CambiarImporte(-101), kValorNoPermitido);
    EXPECT_THAT(Messages(), ElementsAre("Valor no permitido", "Valor no permitido"));
    EXPECT_EQ(+StoredFactura(2600004).Pendiente, 0);
    // The two refusals did not end the change begun by EmpezarCambio, so a valid amount can follow
    // directly. 60 of 100 leaves 40 pending.
    EXPECT_EQ(d.CambiarImporte(60), 0);  // lowering is always allowed
    EXPECT_EQ(+StoredFactura(2600004).Pendiente, 40);
    ExpectInStep(talon);
}

TEST_F(PagoDetalleTest, AFailedCollectionUpdateStoresNothingAndTheFormShowsTheStoredRecords)
{
    // Pins the three writes as one: the collection's update fails after the invoice's succeeded.
    TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 500);
    TPagoDetalle d;
    ASSERT_EQ(d.SetTaRecord(talon), 0);
    // The count starts at this call, and 0 turns the failure off again, so the reads and the
    // second try below are not affected.
    FailNthWrite(2);  // the invoice, then the collection
    EXPECT_NE(d.AsignarFactura(0), 0);
    FailNthWrite(0);
    EXPECT_EQ(+StoredFactura(kF1).Pendiente, 300);
    EXPECT_EQ(+StoredFactura(kF1).ConPendiente, 1);
    EXPECT_EQ(+StoredTalon(talon.Fecha, talon.Numero).Asignado, 0);
    EXPECT_THAT(All<PA_RECORD>("PAAGFE"), IsEmpty());
    // The object's own copies must match the store too. If they kept the failed amounts, the
    // second try below would start from wrong figures.
    EXPECT_EQ(+d.Talon().Asignado, 0);
    EXPECT_EQ(+d.Factura().Pendiente, 300);
    EXPECT_THAT(d.Pagos(), IsEmpty());
    EXPECT_THAT(Numeros(d.Pendientes()), ElementsAre(kF1, kF2));
    ASSERT_EQ(d.AsignarFactura(0), 0);  // a second try stores the whole change once
    EXPECT_EQ(+StoredFactura(kF1).Pendiente, 0);
    ExpectInStep(talon);
}

TEST_F(PagoDetalleTest, AnInvoiceListsItsCollectionsAndAForeignCollectionCanOnlyBeLowered)
{
    TA_RECORD talon = NuevoTalon(Day(10, 12, 2026), 500);
    TPagoDetalle t;
    ASSERT_EQ(t.SetTaRecord(talon), 0);
    ASSERT_EQ(t.AsignarFactura(0), 0);
    // An assignment naming another agency than its collection's.
    PA_RECORD ajeno{};
    ajeno.Estado = ' ';
    ajeno.Factura = kF2;
    ajeno.Serie = 'T';
    ajeno.Agencia = 9;
    ajeno.Fecha = talon.Fecha;
    ajeno.Numero = talon.Numero;
    ajeno.Importe = 50;
    {
        // Added straight through the index, because this record must disagree with its collection
        // about the agency. The invoice is not updated with it and still shows 400 pending.
        TDbIndex& ix = DbCatalog().Index("PAAGFE");
        ix.Clear();
        ix.Rec<PA_RECORD>() = ajeno;
        ASSERT_TRUE(ix.Add());
    }
    TPagoDetalle f;
    ASSERT_EQ(f.SetFaRecord(StoredFactura(kF2)), 0);
    EXPECT_EQ(f.Modo(), 'F');
    EXPECT_FALSE(f.MuestraPendientes());
    ASSERT_EQ(f.Pagos().size(), 1u);
    ClearMessages();
    ASSERT_EQ(f.EmpezarCambio(0), 0);
    EXPECT_THAT(Messages(), ElementsAre("Pago erróneo, borrar"));
    // Raising 50 to 60 is refused although the invoice shows 400 pending and the collection has
    // 200 left. The agency mismatch alone rules it out.
    EXPECT_EQ(f.CambiarImporte(60), kValorNoPermitido);
    ASSERT_EQ(f.CambiarImporte(0), 0);  // only the assignment and the invoice change
    EXPECT_THAT(f.Pagos(), IsEmpty());
    // Deleting the assignment gives its 50 back to the invoice. They had not been taken off when
    // the record was added, so the result is 450. The collection keeps the 300 assigned to the
    // first invoice.
    EXPECT_EQ(+StoredFactura(kF2).Pendiente, 400 + 50);
    EXPECT_EQ(+StoredTalon(talon.Fecha, talon.Numero).Asignado, 300);
}

class PagoDetalleDosPuestosTest : public PagoDetalleTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    PagoDetalleDosPuestosTest() : PagoDetalleTest(Opener::Kit, GetParam()) {}
};

// Two desks assign one pending invoice from two collections at the same moment: it is paid once;
// the other desk's assignment is refused as changed elsewhere and stores nothing.
TEST_P(PagoDetalleDosPuestosTest, OnePendingInvoiceCollectedFromTwoDesksAtOnceIsPaidOnce)
{
    // Each collection could pay the whole 300 of the first invoice, so two successes would collect
    // 600 for it.
    const TA_RECORD a = NuevoTalon(Day(10, 12, 2026), 300);
    const TA_RECORD b = NuevoTalon(Day(11, 12, 2026), 300);
    std::barrier leidas(2);  // both desks list kF1 as pending before either assigns it
    // Each desk works with its own TPagoDetalle. The checks are EXPECT, which carry on after a
    // failure, so a desk with a failed check still reaches the barrier and does not leave the
    // other one waiting.
    const auto asignar = [&leidas](const TA_RECORD& talon) {
        TPagoDetalle d;
        EXPECT_EQ(d.SetTaRecord(talon), 0);
        EXPECT_EQ(+d.Pendientes().at(0).Numero, kF1);
        leidas.arrive_and_wait();
        return d.AsignarFactura(0);
    };
    // Starts at a value that is not success. The other thread writes it, and it is read after the
    // join.
    int suyo = -1;
    std::thread otro([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        suyo = asignar(b);
    });
    const int mio = asignar(a);
    otro.join();
    // Either desk may win, so the test asks for exactly one 0 and then for kChanged from the
    // other.
    EXPECT_EQ((mio == 0) + (suyo == 0), 1) << mio << " " << suyo;
    EXPECT_EQ(mio == 0 ? suyo : mio, recordstore::kChanged);
    EXPECT_EQ(+StoredFactura(kF1).Pendiente, 0);
    int32_t pagado = 0;
    for (const PA_RECORD& p : All<PA_RECORD>("PAAGFE"))
        if (p.Factura == kF1) pagado += p.Importe;
    EXPECT_EQ(pagado, 300);
    // Both collections are checked: the winner must have 300 assigned and the loser 0, in
    // agreement with the stored payments.
    ExpectInStep(a);
    ExpectInStep(b);
}

// The same race runs on both stores, as each must detect the change made by the other connection.
INSTANTIATE_TEST_SUITE_P(Stores, PagoDetalleDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
