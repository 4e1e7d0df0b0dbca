/*
 * Checks that, with the billing hooks registered and Intermediario 2 in GENDAT, charging an
 * invoice puts its terminal text on the clipboard.
 */
#include "frontoffice/billing/billinghooks.h"

#include <gtest/gtest.h>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/datafono.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"

namespace {

class BillingHooksTest : public FrontOfficeTest {
protected:
    void TearDown() override
    {
        // Runs before the base teardown, so that hooks registered by one test do not stay for the
        // next.
        ClearBillingHooks();
        FrontOfficeTest::TearDown();
    }
};

TEST_F(BillingHooksTest, TheCardTerminalTextReachesTheClipboard)
{
    RegisterBillingHooks();
    GD_RECORD gd{};
    gd.Estado = ' ';
    gd.Numero = 1;
    gd.Intermediario = 2;  // clipboard, no PayLink service
    TSyncTable& t = SyncCatalog().Table("GENDAT");
    t.Rec<GD_RECORD>() = gd;
    ASSERT_EQ(t.Add(), 0);
    FA_RECORD fa{};
    fa.Numero = 2600042;
    fa.Serie = 'C';
    fa.Neto = 4500;
    // A known text goes in first, so a clipboard left from an earlier run cannot satisfy the
    // comparison below.
    ASSERT_TRUE(SetClipboardText("antes"));
    EXPECT_EQ(CobrarDatafono(fa, nullptr), TDatafono::Portapapeles);
    EXPECT_EQ(ClipboardText(), TextoDatafono(fa));
}

}  // namespace
