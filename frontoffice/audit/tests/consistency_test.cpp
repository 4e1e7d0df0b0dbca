// The prepayment marks, the invoice holders of agencies that bill the guest and the guest links of
// vanished bookings, on the audit fixture.
#include "frontoffice/audit/consistency.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/countingprogress.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/facturas.h"

namespace {

class ConsistencyTest : public AuditTest {
protected:
    static void NewHeader(int32_t loc, int16_t agencia, int32_t cliente, uint8_t marca, const char* documento = "")
    {
        EG_RECORD eg = Booking(loc, Day(1, 12, 2026));
        eg.Agencia = agencia;
        eg.Cliente = cliente;
        eg.PrepagoPedido = marca;
        ASSERT_TRUE(eg.Documento.SetRaw(documento));
        ASSERT_NE(Add(eg), 0);
    }
    static FA_RECORD Factura(int32_t numero)
    {
        OwnCursor fa("FANUMERO");
        fa->Clear();
        fa->Rec<FA_RECORD>().Numero = numero;
        fa->Rec<FA_RECORD>().Serie = 'C';
        return fa->Find() ? fa->Rec<FA_RECORD>() : FA_RECORD{};
    }
    static void Link(int32_t cliente, int32_t loc, uint16_t desde)
    {
        EL_RECORD el{};
        el.Estado = ' ';
        el.Cliente = cliente;
        el.Localizador = loc;
        el.Desde = desde;
        AddThrough("ELREFE", el);
    }
    static std::vector<std::pair<int32_t, int32_t>> Links()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const EL_RECORD& el : StoredInKeyOrder<EL_RECORD>("ELREFE")) out.emplace_back(+el.Localizador, +el.Cliente);
        return out;
    }
};

// Agency 20 and client 30 prepay; agency 21 does not. Marks are set on their headers and never
// cleared, whoever the header belongs to.
TEST_F(ConsistencyTest, PrepaymentMarkSetOnBookingsOfPrepayingAgenciesAndClients)
{
    AG_RECORD prepago = Agency(20);
    prepago.EstadoCuenta = 1;
    ASSERT_NE(Add(prepago), 0);
    ASSERT_NE(Add(Agency(21)), 0);
    CL_RECORD cliente = Client(30);
    cliente.EstadoCuenta = 1;
    ASSERT_NE(Add(cliente), 0);
    ASSERT_NE(Add(Client(31)), 0);
    struct Case {
        int32_t loc;
        int16_t agencia;
        int32_t cliente;
        uint8_t antes, despues;
    };
    const Case cases[] = {
        {100, 20, 0, 0, 1},   // prepaying agency
        {101, 20, 31, 2, 2},  // a mark already there is left as it is
        {102, 21, 31, 0, 0},  // neither prepays
        {103, 21, 30, 0, 1},  // prepaying client of an ordinary agency
        {104, 21, 0, 1, 1},   // never cleared
        {105, 20, 30, 0, 1},  // both prepay: marked once, the clients' walk finds it marked
    };
    for (const Case& c : cases) NewHeader(c.loc, c.agencia, c.cliente, c.antes);
    CountingProgress progress;
    EXPECT_EQ(MarcarPrepagos(progress), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loc);
        EXPECT_EQ(StoredHeader(c.loc).PrepagoPedido, c.despues);
    }
    EXPECT_EQ(progress.total_, 4);
    EXPECT_EQ(progress.steps_, 4);
}

// Agency 40 bills the guest (AGTABLA byte 65), agency 41 does not.
TEST_F(ConsistencyTest, InvoicesOfAgenciesBillingTheGuestGoToTheBookingsClient)
{
    for (auto [numero, alHuesped] : {std::pair<int16_t, uint8_t>{40, 1}, {41, 0}}) {
        AT_RECORD at{};
        at.Numero = numero;
        at.PrecioModo = alHuesped;
        StoreTableRecord("AGTABLA", at);
    }
    NewHeader(200, 40, 55, 0, "12345678Z");
    const auto factura = [](int32_t numero, int16_t agencia, int32_t loc, char tipo, int32_t pagador, const char* cif) {
        FA_RECORD fa = Invoice(numero, 'C', Day(5, 12, 2026), 1000, loc);
        fa.Agencia = agencia;
        fa.TipoPagador = tipo;
        fa.Pagador = pagador;
        (void)fa.Cif.SetRaw(cif);
        ASSERT_NE(Add(fa), 0);
    };
    factura(2600001, 40, 200, 'A', 40, "B11111111");  // rewritten
    factura(2600002, 41, 200, 'A', 41, "B22222222");  // agency billed itself: left alone
    factura(2600003, 40, 999, 'A', 40, "B11111111");  // its booking is gone: left alone
    factura(2600004, 40, 200, 'C', 55, "12345678Z");  // already the client's: not rewritten
    CountingProgress progress;
    EXPECT_EQ(DistribuirFacturas(progress), 0);
    const FA_RECORD hecha = Factura(2600001);
    EXPECT_EQ(hecha.TipoPagador, 'C');
    EXPECT_EQ(+hecha.Pagador, 55);
    EXPECT_EQ(hecha.Cif.Raw(), "12345678Z");
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'C', historia), 0);
    ASSERT_EQ(historia.size(), 1u);
    EXPECT_EQ(historia[0].Factura.TipoPagador, 'A');
    EXPECT_EQ(historia[0].Factura.Cif.Raw(), "B11111111");
    for (int32_t numero : {2600002, 2600003, 2600004}) {
        SCOPED_TRACE(numero);
        ASSERT_EQ(ReadInvoiceHistory(numero, 'C', historia), 0);
        EXPECT_TRUE(historia.empty());
    }
    EXPECT_EQ(Factura(2600002).TipoPagador, 'A');
    EXPECT_EQ(Factura(2600003).TipoPagador, 'A');
    EXPECT_EQ(Factura(2600003).Cif.Raw(), "B11111111");
    EXPECT_EQ(progress.steps_, 4);
}

// The invoice's rewrite failing after its history entry leaves neither: the date's group is undone.
TEST_F(ConsistencyTest, FailedInvoiceRewriteLeavesNoHistoryEntry)
{
    AT_RECORD at{};
    at.Numero = 40;
    at.PrecioModo = 1;
    StoreTableRecord("AGTABLA", at);
    NewHeader(200, 40, 55, 0, "12345678Z");
    FA_RECORD fa = Invoice(2600001, 'C', Day(5, 12, 2026), 1000, 200);
    fa.Agencia = 40;
    fa.TipoPagador = 'A';
    ASSERT_NE(Add(fa), 0);
    FailNthWrite(2);  // the history entry, then the invoice fails
    CountingProgress progress;
    EXPECT_NE(DistribuirFacturas(progress), 0);
    FailNthWrite(0);
    EXPECT_EQ(Factura(2600001).TipoPagador, 'A');
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'C', historia), 0);
    EXPECT_TRUE(historia.empty());
}

// Bookings 77 and 78 are gone; the fixture's 1 and 2 exist.
TEST_F(ConsistencyTest, LinksOfVanishedBookingsDeletedAndTheOthersKept)
{
    Link(10, 1, kOld);
    Link(11, 1, kNew);
    Link(12, 77, kOld);
    Link(13, 77, kNew);
    Link(14, 77, Day(16, 12, 2026));
    Link(15, 78, kOld);
    Link(16, 2, kOld);
    CountingProgress progress;
    EXPECT_EQ(ComprobarEnlaces(progress), 0);
    using P = std::pair<int32_t, int32_t>;
    EXPECT_EQ(Links(), (std::vector<P>{{1, 10}, {1, 11}, {2, 16}}));
    EXPECT_EQ(progress.total_, 7);
    EXPECT_EQ(progress.steps_, 7);
}

// A deletion failing inside a booking's group leaves all of its links; the run stops there.
TEST_F(ConsistencyTest, FailedDeletionKeepsEveryLinkOfThatBooking)
{
    Link(12, 77, kOld);
    Link(13, 77, kNew);
    Link(16, 78, kOld);
    FailNthWrite(2);
    CountingProgress progress;
    EXPECT_NE(ComprobarEnlaces(progress), 0);
    FailNthWrite(0);
    EXPECT_EQ(Links().size(), 3u);
}

}  // namespace
