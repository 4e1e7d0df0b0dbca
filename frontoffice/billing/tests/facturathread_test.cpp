// A booking's invoice requested from the main thread is computed and stored on the print thread,
// with that thread's own connection, and the after-invoice handler runs on the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/datafono.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "platform/classlib/tapplication.h"
#include "rununtil.h"

namespace {

class FacturaThreadTest : public FacturaTest {
protected:
    using FacturaTest::FacturaTest;

    void SetUp() override
    {
        FacturaTest::SetUp();
        if (IsSkipped()) return;
        RegisterBillingHooks();
        SetFacturaPrinterFactory(nullptr);  // computed and stored, not printed
    }
    void TearDown() override
    {
        ClearBillingHooks();
        Application->OnMessageBox = nullptr;
        FacturaTest::TearDown();
    }
};

TEST_F(FacturaThreadTest, TwoInvoicingsAreStoredOnThePrintThreadAndEachCallsTheHandlerOnTheMainThread)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    int handled = 0;
    bool onMain = false;
    r.OnFactura = [&](TRedodid*) {
        onMain = IsMainThread();
        ++handled;
    };
    TAskFacturaOpciones d;
    d.Tipo = '2';
    d.Habitacion = 101;
    d.Copias = 1;
    r.AceptarFactura(d);
    ASSERT_TRUE(RunUntil([&] { return handled == 1; }));
    EXPECT_TRUE(onMain);
    const auto primera = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(primera.size(), 1u);
    EXPECT_NE(+primera[0].Numero, 0);

    // The numbering's lock of the first was released with its thread's connection: another
    // booking's invoice is numbered after it.
    TRedodid otra;
    Reserva(otra, kHotel, 'O', {11600});
    otra.OnFactura = r.OnFactura;
    otra.AceptarFactura(d);
    ASSERT_TRUE(RunUntil([&] { return handled == 2; }));
    const auto facturas = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 2u);
    EXPECT_EQ(+facturas[1].Numero, +facturas[0].Numero + 1);
}

// A warning raised by the computation on the print thread is shown on the main thread, and the
// thread goes on once it was answered.
TEST_F(FacturaThreadTest, AWarningOfTheComputationIsShownOnTheMainThread)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    Extra(r.GetLocalizador(), static_cast<uint16_t>(llegada - 2), 1160, 'C');
    std::vector<std::string> shown;
    bool onMain = true;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        onMain = onMain && IsMainThread();
        shown.push_back(box.Text);
        return static_cast<int>(mrOk);
    };
    int handled = 0;
    r.OnFactura = [&](TRedodid*) { ++handled; };
    TAskFacturaOpciones d;
    d.Tipo = '2';
    d.Habitacion = 101;
    r.AceptarFactura(d);
    ASSERT_TRUE(RunUntil([&] { return handled == 1; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "OJO, redodid tiene extras anterior a la fecha de entrada"), 1);
    EXPECT_EQ(Stored<FA_RECORD>("FANUMERO").size(), 1u);
}

// "Facturar" while another workstation holds the invoices' lock: the print thread waits for it
// and the main thread, free meanwhile, says so; once the lock is free the invoice is stored with
// the departing room's name gone from the rack, written on the print thread's own connection.
class FacturaThreadDosPuestosTest : public FacturaThreadTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    FacturaThreadDosPuestosTest() : FacturaThreadTest(GetParam()) {}
};

TEST_P(FacturaThreadDosPuestosTest, AnInvoiceWaitingForTheInvoicesLockShowsTheNoticeAndFreesTheRoomWithItsStore)
{
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600, 11600});
    HR_RECORD hr = Rack(101);
    hr.HR_ESTADO = 2;
    hr.HR_LOCSALIDA = r.GetLocalizador();
    ASSERT_TRUE(hr.HR_NOMBRE.SetRaw("GARCIA ANA"));
    StoreTableRecord("HABRACK", hr);
    TDbFile& facturas = SecondWorkstation().DbCatalog().File("FACTURAS");
    ASSERT_TRUE(facturas.LockFile());
    int handled = 0;
    r.OnFactura = [&](TRedodid*) { ++handled; };
    TAskFacturaOpciones d;
    d.Tipo = '2';
    d.Habitacion = 101;
    d.Copias = 1;
    r.AceptarFactura(d);
    const std::string aviso = "Otro puesto está grabando en FACTURAS…";
    EXPECT_TRUE(RunUntil([&] { return WaitNoticeText() == aviso || handled != 0; }));
    EXPECT_EQ(WaitNoticeText(), aviso);
    EXPECT_EQ(Rack(101).HR_NOMBRE.Raw(), "GARCIA ANA");  // nothing written before the invoice's group
    ASSERT_TRUE(facturas.UnlockFile());
    ASSERT_TRUE(RunUntil([&] { return handled == 1; }));
    EXPECT_TRUE(RunUntil([] { return WaitNoticeText().empty(); }));
    EXPECT_EQ(Stored<FA_RECORD>("FANUMERO").size(), 1u);
    SyncCatalog().WaitForNotices();
    EXPECT_TRUE(RunUntil([&] { return Rack(101).HR_NOMBRE.Raw().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Stores, FacturaThreadDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
