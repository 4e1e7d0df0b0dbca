#include "frontoffice/billing/billinghooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/facturaprinter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/datafono.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"

namespace {

class BillingHooksTest : public FrontOfficeTest {
protected:
    void TearDown() override
    {
        ClearBillingHooks();
        TQPRinter::SetPreviewShower(nullptr);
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
    ASSERT_TRUE(SetClipboardText("antes"));
    EXPECT_EQ(CobrarDatafono(fa, nullptr), TDatafono::Portapapeles);
    EXPECT_EQ(ClipboardText(), TextoDatafono(fa));
}

// The invoice's preview on the print engine: its pages reach the preview, and a card swiped while
// it is shown takes the preview's print action.
TEST_F(BillingHooksTest, TheInvoicePrinterPreviewsOnThePrintEngineAndASwipeTakesItsPrintAction)
{
    RegisterBillingHooks();
    const FacturaPrinterFactory crear = GetFacturaPrinterFactory();
    ASSERT_TRUE(crear);
    std::unique_ptr<FacturaPrinter> printer = crear();
    ASSERT_NE(dynamic_cast<TQPRinterFactura*>(printer.get()), nullptr);
    std::vector<TPrintPage> shown;
    bool printAction = false;
    TQPRinter::SetPreviewShower([&](TQPRinter& engine) {
        shown = engine.KeptPages();
        engine.PreviewPrintAction = [&] { printAction = true; };
        printer->ClosePreview();  // the card-read event while the preview is up
        engine.PreviewPrintAction = nullptr;
        return engine.PrinterIndex();
    });
    printer->SetPreview(true);
    ASSERT_EQ(printer->BeginDoc(), 0);
    ASSERT_EQ(printer->PrintLine("Total factura"), 0);
    EXPECT_EQ(printer->EndDoc(), 0);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_FALSE(shown[0].empty());
    EXPECT_NE(shown[0][0].find("Total factura"), std::string::npos);
    EXPECT_TRUE(printAction);
}

}  // namespace
