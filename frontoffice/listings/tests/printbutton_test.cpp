// The output buttons: which the mask offers (fax and PDF only with their printers), how they
// share the row, and the three results of a press.
#include "frontoffice/listings/printbutton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

using testing::ElementsAre;

namespace {

// Sets button masks on a row of output buttons, reads which captions are visible, and presses
// buttons to see what the row keeps as ToFile, Preview and PrinterName. The fixture gives the row
// a fixed width of 601 on a shown form and records the sender of each OnClick. The fax and PDF
// printers come from ini entries, so a test writes those before it sets the mask or presses.
class TPrintButtonTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        form_ = CreateUnique<TForm>(nullptr);
        row_ = Create<TPrintButton>(form_.get());
        row_->SetParent(form_.get());
        row_->SetBounds(0, 0, 601, row_->Height());
        row_->OnClick = [this](TObject* sender) { senders_.push_back(sender); };
        form_->Show();
        testhelp::ProcessEvents();
    }
    void TearDown() override
    {
        // The row was created with the form as its owner, so row_ must not be used after this.
        form_.reset();
        FrontOfficeTest::TearDown();
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (TQButton* b : row_->Buttons)
            if (b->Visible()) out.push_back(b->Caption());
        return out;
    }

    std::unique_ptr<TForm> form_;
    TPrintButton* row_ = nullptr;
    std::vector<TObject*> senders_;
};

}  // namespace

TEST_F(TPrintButtonTest, TheMaskOffersFaxAndPdfOnlyWithTheirPrinters)
{
    const int height = row_->Height();
    // 103 is 1 + 2 + 4 + 32 + 64: the first three buttons plus fax and PDF. No printer is set for
    // those two yet, so three remain.
    row_->SetButtons(103);
    EXPECT_THAT(Shown(), ElementsAre("Impresora", "Pantalla", "Fichero"));
    const int gap = GapWidth();
    // Three buttons and two gaps fill the row, so 3w + 2 gap = 601. With a gap of 5, for example,
    // 606 / 3 - 5 gives 197, and 3 * 197 + 10 is 601 again.
    const int w = (601 + gap) / 3 - gap;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row_->Buttons[static_cast<size_t>(i)]->Width(), w);
        EXPECT_EQ(row_->Buttons[static_cast<size_t>(i)]->Left(), i * (w + gap));
    }
    ASSERT_EQ(SetIniEntry(inikey::faxprinter, "Fax oficina"), 0);
    ASSERT_EQ(SetIniEntry(inikey::pdfprinter, "PDF"), 0);
    // The same mask again: only the two ini entries have changed, so they alone bring in the last
    // two buttons.
    row_->SetButtons(103);
    EXPECT_THAT(Shown(), ElementsAre("Impresora", "Pantalla", "Fichero", "Fax", "PDF"));
    row_->SetButtons(8 | 16);
    EXPECT_THAT(Shown(), ElementsAre("Enviar", "Generar"));
    row_->SetButtons(4);
    EXPECT_EQ(row_->Buttons[2]->Width(), 601);  // a single button takes the row
    row_->SetButtons(0);
    EXPECT_THAT(Shown(), ElementsAre());
    EXPECT_EQ(row_->Height(), height);  // the row keeps its height
}

TEST_F(TPrintButtonTest, EveryPressSetsAllThreeResultsAndTellsTheRow)
{
    ASSERT_EQ(SetIniEntry(inikey::faxprinter, "Fax oficina"), 0);
    ASSERT_EQ(SetIniEntry(inikey::pdfprinter, "PDF Creador"), 0);
    row_->SetButtons(127);
    struct Case {
        int button;  // 0-based
        bool toFile, preview;
        const char* printer;
    };
    // The order makes each result go back after it was set: button 0 must clear the preview left
    // by 1, button 2 the printer name left by 6, and button 5 the file flag left by 2.
    const Case presses[] = {
        {1, false, true, ""},
        {0, false, false, ""},
        {6, false, false, "PDF Creador"},
        {2, true, false, ""},
        {5, false, false, "Fax oficina"},
        {3, false, false, ""},
    };
    for (const Case& c : presses) {
        SCOPED_TRACE(c.button);
        testhelp::Click(*row_->Buttons[static_cast<size_t>(c.button)]);
        EXPECT_EQ(row_->ToFile, c.toFile);
        EXPECT_EQ(row_->Preview, c.preview);
        EXPECT_EQ(row_->PrinterName, c.printer);
    }
    // One call for each press, and the sender is the row itself, not the button inside it.
    EXPECT_EQ(senders_, std::vector<TObject*>(std::size(presses), row_));
    // The printer is read at the press, not when the button was offered.
    ASSERT_EQ(SetIniEntry(inikey::pdfprinter, "Otro PDF"), 0);
    testhelp::Click(*row_->Buttons[6]);
    EXPECT_EQ(row_->PrinterName, "Otro PDF");
}
