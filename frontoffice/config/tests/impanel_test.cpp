// The printers page, checked in the settings file on disk.
#include "frontoffice/config/impanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "configtest.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "libraries/testkit/filetext.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Open returns a page that belongs to the notebook window held in fijos_, so the reference is good
// until fijos_ is reset. Changes are accepted or cancelled through the window's exit bar, as a
// user would.
class ImPanelTest : public ConfigTest {
protected:
    void TearDown() override
    {
        // The window goes before the base class undoes the setup it was built on. Left to the
        // member's destructor, it would go after that.
        fijos_.reset();
        ConfigTest::TearDown();
    }
    // The notebook of an operator without rights: its one page is the printers page.
    TImPanel& Open()
    {
        // Comes before the form is created, since the operator's rights decide which pages the
        // notebook has and so what PageAt(0) returns.
        Operator(0, 4);
        fijos_ = CreateUnique<TFijosForm>(nullptr);
        fijos_->SetBounds(0, 0, 900, 600);
        fijos_->Show();
        testhelp::ProcessEvents();
        auto* page = dynamic_cast<TImPanel*>(fijos_->PageAt(0));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The user picks a line of a row.
    static void Pick(TImPanel& page, int row, const std::string& line)
    {
        // Rows count from 1 and Boxes from 0, so row 2 is Boxes[1].
        TQComboBox& box = *page.Boxes[static_cast<size_t>(row - 1)];
        const int index = box.Items().IndexOf(line);
        ASSERT_GE(index, 0) << line;
        EXPECT_TRUE(testhelp::ChooseItem(box, index)) << line;
    }
    static std::string Shown(TImPanel& page, int row) { return page.Boxes[static_cast<size_t>(row - 1)]->Caption(); }
    // Read from disk, so a value that was changed in memory without being written does not pass.
    std::string SettingsFile() const { return FileText(dir_.File("VANDORE.INI")); }

    std::unique_ptr<TFijosForm> fijos_;
};

TEST_F(ImPanelTest, AcceptingWritesEveryRowAndRemovesTheKeyOfAnEmptyOne)
{
    ASSERT_EQ(SetIniEntry(inikey::factprinter, "LPT2 80 Cols"), 0);
    ASSERT_EQ(SetIniEntry(inikey::faxprinter, "Impresora del sótano"), 0);  // not installed here
    // Puts factprinter into the file first, so that its absence after the save shows a key removed
    // and not one that was never written.
    ASSERT_EQ(WriteSettingsFile(), 0);
    TImPanel& page = Open();
    EXPECT_EQ(Shown(page, 1), "LPT2 80 Cols");
    EXPECT_EQ(Shown(page, 2), "");
    // A printer that is not in the list still shows in its row.
    EXPECT_EQ(Shown(page, 3), "Impresora del sótano");
    // The empty first line is what lets a user clear a row.
    EXPECT_EQ(page.Boxes[0]->Items()[0], "");
    EXPECT_EQ(page.Boxes[0]->Items()[1], "LPT1 80 Cols");
    EXPECT_FALSE(fijos_->Editing());

    Pick(page, 1, "");
    EXPECT_TRUE(fijos_->Editing());
    Pick(page, 2, "LPT1 132 Cols");
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    EXPECT_FALSE(fijos_->Editing());
    const std::string ini = SettingsFile();
    // Clearing the row takes out the whole key rather than leaving it with an empty value.
    EXPECT_THAT(ini, Not(HasSubstr("factprinter")));
    EXPECT_THAT(ini, HasSubstr("listprinter=LPT1 132 Cols"));
    // Pins that a configured printer missing from this workstation's list survives the save.
    EXPECT_THAT(ini, HasSubstr("faxprinter=Impresora del s"));
    // The file text was matched only up to the accented letter; the full name is compared here
    // through the settings.
    EXPECT_EQ(GetIniEntry(inikey::faxprinter), "Impresora del sótano");
    EXPECT_EQ(page.LastSaveResult(), 0);
}

TEST_F(ImPanelTest, CancelShowsTheRowsAsLastSaved)
{
    ASSERT_EQ(SetIniEntry(inikey::pdfprinter, "LPT1 80 Cols"), 0);
    TImPanel& page = Open();
    Pick(page, 2, "LPT2 132 Cols");
    // This save sets the state that Cancel must return to for row 2.
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    Pick(page, 2, "LPT1 80 Cols");
    Pick(page, 4, "");
    EXPECT_TRUE(fijos_->Editing());
    testhelp::Click(*fijos_->ExitBar->CancelButton());
    EXPECT_FALSE(fijos_->Editing());
    // Back to the accepted LPT2 132 Cols, not to the empty row the page opened with.
    EXPECT_EQ(Shown(page, 2), "LPT2 132 Cols");
    EXPECT_EQ(Shown(page, 4), "LPT1 80 Cols");
    // The cleared row 4 was never accepted, so the setting keeps its value.
    EXPECT_EQ(GetIniEntry(inikey::pdfprinter), "LPT1 80 Cols");
}

TEST_F(ImPanelTest, TheRestaurantRowShowsOnlyWithItsOptionButIsWrittenBackAnyway)
{
    ASSERT_EQ(SetIniEntry(inikey::restprinter, "LPT2 80 Cols"), 0);
    TImPanel& page = Open();
    // Boxes[5] is row 6: the box exists while hidden, which is how its value can be written back.
    EXPECT_FALSE(page.Boxes[5]->Visible());
    Pick(page, 2, "LPT1 132 Cols");  // any change saved writes the row back
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    EXPECT_THAT(SettingsFile(), HasSubstr("restprinter=LPT2 80 Cols"));
    // The first window goes before the options change, so the next page is built with option 42
    // set.
    fijos_.reset();

    Operator(0, 4, false, {42});
    auto* shown = Put<TImPanel>();
    EXPECT_TRUE(shown->Boxes[5]->Visible());
    EXPECT_EQ(shown->Boxes[5]->Caption(), "LPT2 80 Cols");
}

}  // namespace
