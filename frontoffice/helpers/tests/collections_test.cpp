#include "frontoffice/helpers/collections.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"
#include "libraries/recordstore/resultcodes.h"

class CollectionsTest : public HelpersTest {
protected:
    static TA_RECORD Talon(int16_t agencia, uint16_t fecha, int32_t importe)
    {
        TA_RECORD t{};
        t.Agencia = agencia;
        t.Fecha = fecha;
        t.Importe = importe;
        return t;
    }
    // A new collection stored through the rule; its number comes back.
    static TA_RECORD NewTalon(int16_t agencia, uint16_t fecha, int32_t importe = 300)
    {
        TA_RECORD t = Talon(agencia, fecha, importe);
        EXPECT_EQ(GrabarTalon(t, TA_RECORD{}), 0);
        return t;
    }
    static void AddPago(const TA_RECORD& t, int32_t factura, int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("PAAGFE");
        ix.Clear();
        PA_RECORD& p = ix.Rec<PA_RECORD>();
        p.Factura = factura;
        p.Serie = 'T';
        p.Agencia = t.Agencia;
        p.Fecha = t.Fecha;
        p.Numero = t.Numero;
        p.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }
    // Every stored assignment, in PAAGFE order.
    static std::vector<PA_RECORD> Pagos()
    {
        std::vector<PA_RECORD> all;
        TDbIndex& ix = DbCatalog().Index("PAAGFE");
        ix.Clear();
        for (bool more = ix.First(); more; more = ix.Next()) all.push_back(ix.Rec<PA_RECORD>());
        return all;
    }
    // Every stored collection as (date, number), in TAFECHA order.
    static std::vector<std::pair<uint16_t, int16_t>> Talones()
    {
        std::vector<std::pair<uint16_t, int16_t>> all;
        TDbIndex& ix = DbCatalog().Index("TAFECHA");
        ix.Clear();
        for (bool more = ix.First(); more; more = ix.Next())
            all.emplace_back(uint16_t{ix.Rec<TA_RECORD>().Fecha}, int16_t{ix.Rec<TA_RECORD>().Numero});
        return all;
    }
};

using ::testing::ElementsAre;
using ::testing::Pair;

TEST_F(CollectionsTest, TheFirstOfADateIsOneAndTheNextTwoWhateverLaterDatesHold)
{
    const uint16_t d = Day(14, 12, 2026);
    EXPECT_EQ(+(NewTalon(5, d + 3).Numero), 1);  // a later date first
    EXPECT_EQ(+NewTalon(5, d).Numero, 1);
    EXPECT_EQ(+NewTalon(0, d).Numero, 2);  // the invoice computation's collections share the count
    EXPECT_EQ(+(NewTalon(5, d + 3).Numero), 2);
    EXPECT_EQ(+(NewTalon(5, d - 1).Numero), 1);
    EXPECT_THAT(Talones(), ElementsAre(Pair(d - 1, 1), Pair(d, 1), Pair(d, 2), Pair(d + 3, 1), Pair(d + 3, 2)));
}

TEST_F(CollectionsTest, ADateChangeRenumbersTheCollectionAndMovesAllItsAssignments)
{
    const uint16_t d1 = Day(14, 12, 2026), d2 = Day(20, 12, 2026);
    const TA_RECORD a = NewTalon(5, d1);
    TA_RECORD b = NewTalon(5, d1);
    NewTalon(5, d2);
    AddPago(a, 2600010, 50);
    AddPago(b, 2600011, 100);
    AddPago(b, 2600012, 200);
    int32_t asignado = 0;
    ASSERT_EQ(SumaPagosTalon(5, d1, 2, asignado), 0);
    EXPECT_EQ(asignado, 300);

    // The same date keeps the number, whatever the record carries, and moves nothing.
    const TA_RECORD leido = b;
    b.Importe = 400;
    b.Numero = 9;
    ASSERT_EQ(GrabarTalon(b, leido), 0);
    EXPECT_EQ(+b.Numero, 2);
    EXPECT_EQ(+b.Importe, 400);

    const TA_RECORD leido2 = b;
    b.Fecha = d2;
    ASSERT_EQ(GrabarTalon(b, leido2), 0);
    EXPECT_EQ(+b.Fecha, d2);
    EXPECT_EQ(+b.Numero, 2);  // the next free number of the new date
    EXPECT_THAT(Talones(), ElementsAre(Pair(d1, 1), Pair(d2, 1), Pair(d2, 2)));
    const std::vector<PA_RECORD> pagos = Pagos();
    ASSERT_EQ(pagos.size(), 3u);
    EXPECT_EQ(+pagos[0].Fecha, d1);  // the other collection's assignment stays
    EXPECT_EQ(+pagos[0].Numero, 1);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(+pagos[i].Fecha, d2);
        EXPECT_EQ(+pagos[i].Numero, 2);
    }
    ASSERT_EQ(SumaPagosTalon(5, d2, 2, asignado), 0);
    EXPECT_EQ(asignado, 300);
    ASSERT_EQ(SumaPagosTalon(5, d1, 2, asignado), 0);
    EXPECT_EQ(asignado, 0);

    // The freed number is the highest of its date plus one again, so the next collection takes it.
    EXPECT_EQ(+NewTalon(5, d1).Numero, 2);
}

// A stale copy is refused and the stored collection comes back; nothing is renumbered.
TEST_F(CollectionsTest, AStaleCopyIsRefusedWithTheStoredRecord)
{
    const uint16_t d = Day(14, 12, 2026);
    TA_RECORD mine = NewTalon(5, d);
    TA_RECORD theirs = mine;
    const TA_RECORD leido = mine;
    theirs.Importe = 700;
    ASSERT_EQ(GrabarTalon(theirs, leido), 0);
    mine.Fecha = d + 1;
    EXPECT_EQ(GrabarTalon(mine, leido), recordstore::kChanged);
    EXPECT_EQ(+mine.Importe, 700);
    EXPECT_EQ(+mine.Fecha, d);
    EXPECT_THAT(Talones(), ElementsAre(Pair(d, 1)));
}

// Two workstations storing collections of one date at once never get the same number: the lock
// serialises the numbering and the add.
TEST_F(CollectionsTest, TwoWorkstationsNeverShareANumber)
{
    constexpr int kEach = 10;
    const uint16_t d = Day(14, 12, 2026);
    std::shared_ptr<TWorkstation> second = SecondWorkstationPtr();
    std::thread other([&] {
        TWorkerConnection conn(second);
        for (int i = 0; i < kEach; ++i) {
            TA_RECORD t = Talon(7, d, 100 + i);
            EXPECT_EQ(GrabarTalon(t, TA_RECORD{}), 0);
        }
    });
    for (int i = 0; i < kEach; ++i) {
        TA_RECORD t = Talon(5, d, 200 + i);
        EXPECT_EQ(GrabarTalon(t, TA_RECORD{}), 0);
    }
    other.join();
    const auto all = Talones();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(2 * kEach));
    for (int n = 1; n <= 2 * kEach; ++n)
        EXPECT_EQ(all[static_cast<std::size_t>(n - 1)], std::make_pair(d, static_cast<int16_t>(n)));
}

// A write that fails anywhere between the renumbering and the last moved assignment leaves the
// collection and its assignments as they were, and the lock free for the next store.
TEST_F(CollectionsTest, AFailedWriteLeavesTheDatabaseAsBefore)
{
    const uint16_t d1 = Day(14, 12, 2026), d2 = Day(20, 12, 2026);
    const TA_RECORD leido = NewTalon(5, d1);
    AddPago(leido, 2600011, 100);
    AddPago(leido, 2600012, 200);
    const auto talonesAntes = Talones();
    const std::vector<PA_RECORD> pagosAntes = Pagos();

    int failures = 0;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        TA_RECORD b = leido;
        b.Fecha = d2;
        FailNthWrite(n);
        const int rc = GrabarTalon(b, leido);
        FailNthWrite(0);
        if (rc == 0) break;  // n is past the operation's last write
        ++failures;
        EXPECT_EQ(+b.Fecha, d2);  // handed back as it came
        EXPECT_EQ(+b.Numero, +leido.Numero);
        EXPECT_EQ(Talones(), talonesAntes);
        const std::vector<PA_RECORD> pagos = Pagos();
        ASSERT_EQ(pagos.size(), pagosAntes.size());
        for (std::size_t i = 0; i < pagos.size(); ++i) EXPECT_EQ(std::memcmp(&pagos[i], &pagosAntes[i], sizeof(PA_RECORD)), 0);
    }
    EXPECT_GE(failures, 4);  // the collection, two assignments and the commit
    EXPECT_THAT(Talones(), ElementsAre(Pair(d2, 1)));
    for (const PA_RECORD& p : Pagos()) EXPECT_EQ(+p.Fecha, d2);
}

// Assigned amounts are summed in 64 bits and a sum past 32 bits is refused, not wrapped.
TEST_F(CollectionsTest, AnAssignedSumThatDoesNotFitIsRefused)
{
    const uint16_t d = Day(14, 12, 2026);
    const TA_RECORD t = NewTalon(5, d);
    AddPago(t, 1, std::numeric_limits<int32_t>::max());
    AddPago(t, 2, 1);
    int32_t asignado = -1;
    ClearMessages();
    EXPECT_EQ(SumaPagosTalon(5, d, 1, asignado), kImporteFueraDeRango);
    EXPECT_EQ(asignado, -1);
    EXPECT_THAT(Messages(),
                ElementsAre("Lo asignado del talón 1 del 14-12-26: 21.474.836,48 no cabe en un importe (máximo ±21.474.836,47)"));
}

// One assignment per collection and invoice: storing again replaces its amount, and an amount of
// 0 deletes it (or adds nothing).
TEST_F(CollectionsTest, AssignmentsAreOnePerInvoiceAndZeroRemovesThem)
{
    const uint16_t d = Day(14, 12, 2026);
    const TA_RECORD t = NewTalon(5, d);
    auto pago = [&](int32_t factura, int32_t importe) {
        PA_RECORD p{};
        p.Agencia = t.Agencia;
        p.Fecha = t.Fecha;
        p.Numero = t.Numero;
        p.Factura = factura;
        p.Serie = 'T';
        p.Importe = importe;
        return GrabarPagoTalon(p);
    };
    int32_t asignado = 0;
    ASSERT_EQ(pago(2600011, 100), 0);
    ASSERT_EQ(pago(2600012, 200), 0);
    ASSERT_EQ(SumaPagosTalon(5, d, 1, asignado), 0);
    EXPECT_EQ(asignado, 300);  // a collection of 300 spread over two invoices
    EXPECT_EQ(Pagos().size(), 2u);

    ASSERT_EQ(pago(2600011, 150), 0);
    EXPECT_EQ(Pagos().size(), 2u);
    ASSERT_EQ(SumaPagosTalon(5, d, 1, asignado), 0);
    EXPECT_EQ(asignado, 350);

    ASSERT_EQ(pago(2600011, 0), 0);
    ASSERT_EQ(pago(2600013, 0), 0);
    const std::vector<PA_RECORD> left = Pagos();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(+left[0].Factura, 2600012);
}

// A date whose numbers are used up refuses the next collection instead of wrapping to a negative one.
TEST_F(CollectionsTest, ADateWithoutFreeNumbersRefusesTheCollection)
{
    const uint16_t d = Day(14, 12, 2026);
    TDbIndex& ix = DbCatalog().Index("TAFECHA");
    ix.Clear();
    ix.Rec<TA_RECORD>() = Talon(5, d, 100);
    ix.Rec<TA_RECORD>().Numero = std::numeric_limits<int16_t>::max();
    ASSERT_TRUE(ix.Add());
    TA_RECORD t = Talon(5, d, 200);
    ClearMessages();
    EXPECT_EQ(GrabarTalon(t, TA_RECORD{}), kTalonSinNumero);
    EXPECT_THAT(Messages(), ElementsAre("No quedan números de talón para el 14-12-26"));
    EXPECT_EQ(DbCatalog().File("TALONES").UsedRecs(), 1);
    EXPECT_EQ(+NewTalon(5, d + 1).Numero, 1);  // the lock was given back
}
