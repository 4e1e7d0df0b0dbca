// The invoice computation's print engine: registered at start, ending a preview when a card is
// swiped, and ending only a document that began.
#include "frontoffice/billing/facturaprinter.h"

#include <gtest/gtest.h>

#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/redodidtion/datafono.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

class FacturaPrinterTest : public FrontOfficeTest {
protected:
    void TearDown() override
    {
        TQPRinter::SetPreviewShower(nullptr);
        ClearBillingHooks();
        FrontOfficeTest::TearDown();
    }
};

TEST_F(FacturaPrinterTest, TheProgramsRegistrationGivesTheComputationAPrintEngine)
{
    EXPECT_FALSE(GetFacturaPrinterFactory());
    RegisterBillingHooks();
    const FacturaPrinterFactory crear = GetFacturaPrinterFactory();
    ASSERT_TRUE(crear);
    const std::unique_ptr<FacturaPrinter> p = crear();
    EXPECT_NE(dynamic_cast<TQPRinterFactura*>(p.get()), nullptr);
    EXPECT_EQ(p->EndDoc(), 0);  // nothing began, nothing ends
}

// A card swiped while the preview is shown takes the preview's print action, which continues the
// invoice through the reprint handler.
TEST_F(FacturaPrinterTest, ASwipeDuringThePreviewTakesItsPrintAction)
{
    TQPRinterFactura p;
    p.SetPreview(true);
    p.SetPrinterName("PDF");
    int continued = 0;
    p.SetReprint([&continued] { ++continued; });
    TQPRinter::SetPreviewShower([&p](TQPRinter& engine) {
        engine.PreviewPrintAction = [&engine] { engine.Reprint(); };  // the window's print button
        p.ClosePreview();                                             // the card-read event
        engine.PreviewPrintAction = nullptr;
        return 0;
    });
    ASSERT_EQ(p.BeginDoc(), 0);
    ASSERT_EQ(p.PrintLine("Noche 1"), 0);
    EXPECT_EQ(p.EndDoc(), 0);
    EXPECT_EQ(continued, 1);
}

}  // namespace
