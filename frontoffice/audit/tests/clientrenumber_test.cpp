// Clients renumbered without gaps, with every record that names them following, one client at a
// time under the CLIENTE lock, while another workstation adds clients.
#include "frontoffice/audit/clientrenumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/countingprogress.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/fahist.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/helpers/clientdoc.h"

namespace {

class ClientRenumberTest : public AuditTest {
protected:
    // Client `n` with a header, a client invoice, a link, an internet request and the four owner
    // records naming it; invoice number = 10 * n.
    static void ClienteConReferencias(int32_t n)
    {
        ASSERT_NE(Add(Client(n)), 0);
        for (int i = 0; i < 2; ++i) {
            EG_RECORD eg = Booking(1000 * n + i, Day(1, 12, 2026));
            eg.Cliente = n;
            ASSERT_NE(Add(eg), 0);
        }
        FA_RECORD fa = Invoice(10 * n, 'C', Day(1, 12, 2026), 100, 1000 * n);
        fa.TipoPagador = 'C';
        fa.Pagador = n;
        ASSERT_NE(Add(fa), 0);
        EL_RECORD el{};
        el.Estado = ' ';
        el.Cliente = n;
        AddThrough("ELCLFE", el);
        IR_RECORD ir{};
        ir.Estado = ' ';
        ir.Cliente = n;
        ir.Fecha = static_cast<uint16_t>(Day(1, 12, 2026) + n);
        AddThrough("IRCLFE", ir);
        ASSERT_NE(Add(OwnerLink(n, 101, n)), 0);
        LQ_RECORD lq{};
        lq.Estado = ' ';
        lq.Propietario = n;
        lq.Periodo = n;
        AddThrough("LQCLFE", lq);
        QH_RECORD qh{};
        qh.Estado = ' ';
        qh.Propietario = n;
        qh.Apartamento = n;
        AddThrough("QHCLFE", qh);
        LP_RECORD lp{};
        lp.Estado = ' ';
        lp.Propietario = n;
        lp.Periodo = n;
        AddThrough("LPCLPR", lp);
    }
    // How many records of each referring index name client n (headers, invoices, links, requests,
    // owner links, settlements, settlement rooms, owner payments).
    static std::vector<int> Referencias(int32_t n)
    {
        std::vector<int> out;
        for (const char* index : {"EGCLFE", "ELCLFE", "IRCLFE", "MPCLHD", "LQCLFE", "QHCLFE", "LPCLPR"}) {
            OwnCursor ix(index);
            int found = 0;
            for (bool ok = ix->First(); ok; ok = ix->Next()) { found += ClientKey(index, *ix) == n ? 1 : 0; }
            out.push_back(found);
        }
        OwnCursor fa("FATIPA");
        int invoices = 0;
        for (bool ok = fa->First(); ok; ok = fa->Next())
            invoices += fa->Rec<FA_RECORD>().TipoPagador == 'C' && fa->Rec<FA_RECORD>().Pagador == n ? 1 : 0;
        out.push_back(invoices);
        return out;
    }
    static int32_t ClientKey(const std::string& index, TDbIndex& ix)
    {
        if (index == "EGCLFE") return ix.Rec<EG_RECORD>().Cliente;
        if (index == "ELCLFE") return ix.Rec<EL_RECORD>().Cliente;
        if (index == "IRCLFE") return ix.Rec<IR_RECORD>().Cliente;
        if (index == "MPCLHD") return ix.Rec<MP_RECORD>().Propietario;
        if (index == "LQCLFE") return ix.Rec<LQ_RECORD>().Propietario;
        if (index == "QHCLFE") return ix.Rec<QH_RECORD>().Propietario;
        return ix.Rec<LP_RECORD>().Propietario;
    }
    static std::vector<int32_t> Numeros()
    {
        std::vector<int32_t> out;
        OwnCursor cl("CLNUMERO");
        for (bool ok = cl->First(); ok; ok = cl->Next()) out.push_back(+cl->Rec<CL_RECORD>().Numero);
        return out;
    }
};

// Clients 1, 4, 9 become 1, 2, 3 with every reference following; company 4's invoice, a reference
// to a number no client has and client 0 stay; the rewritten client invoices are in the history.
// A second run writes nothing.
TEST_F(ClientRenumberTest, GapsCloseAndEveryReferenceFollows)
{
    CL_RECORD cero = Client(0);
    ASSERT_NE(Add(cero), 0);
    for (int32_t n : {1, 4, 9}) ClienteConReferencias(n);
    FA_RECORD empresa = Invoice(99, 'C', Day(1, 12, 2026), 100);
    empresa.TipoPagador = 'E';
    empresa.Pagador = 4;
    ASSERT_NE(Add(empresa), 0);
    EL_RECORD huerfano{};
    huerfano.Estado = ' ';
    huerfano.Cliente = 7;
    AddThrough("ELCLFE", huerfano);
    const std::vector<int> all = {2, 1, 1, 1, 1, 1, 1, 1};
    CountingProgress progress;
    ASSERT_EQ(RenumerarClientes(progress), 0);
    EXPECT_EQ(Numeros(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Referencias(1), all);
    EXPECT_EQ(Referencias(2), all);
    EXPECT_EQ(Referencias(3), all);
    EXPECT_EQ(Referencias(4), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Referencias(9), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Referencias(7)[1], 1);
    OwnCursor fa("FANUMERO");
    fa->Clear();
    fa->Rec<FA_RECORD>().Numero = 99;
    fa->Rec<FA_RECORD>().Serie = 'C';
    ASSERT_TRUE(fa->Find());
    EXPECT_EQ(+fa->Rec<FA_RECORD>().Pagador, 4);
    std::vector<FH_RECORD> history;
    ASSERT_EQ(ReadInvoiceHistory(90, 'C', history), 0);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(+history[0].Factura.Pagador, 9);
    ASSERT_EQ(ReadInvoiceHistory(10, 'C', history), 0);
    EXPECT_TRUE(history.empty());

    FailNthWrite(1000);
    ASSERT_EQ(RenumerarClientes(progress), 0);
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
    FailNthWrite(0);
}

// Whatever write fails, each client and its references are all old or all new, and the run stops.
TEST_F(ClientRenumberTest, AFailedMoveLeavesThatClientWhole)
{
    for (int32_t n : {1, 4, 9}) ClienteConReferencias(n);
    const std::vector<int> all = {2, 1, 1, 1, 1, 1, 1, 1}, none(8, 0);
    bool failed = false;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE(n);
        FailNthWrite(n);
        CountingProgress progress;
        const int rc = RenumerarClientes(progress);
        FailNthWrite(0);
        const std::vector<int32_t> numeros = Numeros();
        for (auto [viejo, nuevo] : {std::pair{4, 2}, std::pair{9, 3}}) {
            const bool moved = std::count(numeros.begin(), numeros.end(), nuevo) == 1;
            EXPECT_EQ(Referencias(nuevo), moved ? all : none) << viejo;
            EXPECT_EQ(Referencias(viejo), moved ? none : all) << viejo;
        }
        EXPECT_EQ(numeros.size(), 3u);
        if (rc == 0) break;
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(Numeros(), (std::vector<int32_t>{1, 2, 3}));
}

// Clients added at the second workstation while the run goes on each get a number no other client
// holds: both number under the CLIENTE lock (new ones scanned from a document).
TEST_F(ClientRenumberTest, ClientsAddedMeanwhileNeverShareANumber)
{
    for (int32_t n = 1; n <= 40; ++n) ASSERT_NE(Add(Client(3 * n)), 0);
    std::shared_ptr<TWorkstation> second = SecondWorkstationPtr();
    std::atomic<bool> started{false};
    std::thread other([&] {
        TWorkerConnection conn(second);
        for (int i = 0; i < 20; ++i) {
            SCAN_RECORD scan{};
            EXPECT_TRUE(scan.Documento.SetText("X" + std::to_string(i)) && scan.Nombre.SetText("Ana"));
            CL_RECORD cl{};
            EXPECT_EQ(SaveClienteDocumento(scan, cl), 0);
            started = true;
        }
    });
    while (!started) std::this_thread::yield();
    CountingProgress progress;
    const int rc = RenumerarClientes(progress);
    other.join();
    EXPECT_EQ(rc, 0);
    const std::vector<int32_t> numeros = Numeros();
    EXPECT_EQ(numeros.size(), 60u);
    EXPECT_EQ(std::set<int32_t>(numeros.begin(), numeros.end()).size(), numeros.size());
}

}  // namespace
