/*
 * Drives the form that lists and edits the program's settings, from what it shows to what reaches
 * the settings file. Each test starts with a known localdata path and a fresh form that has been
 * given its version numbers. A typed value is stored on accept, or on a yes when the form is
 * closed with the change pending. Hooks on the application object play the user at modal forms and
 * message boxes, and the test that sets one clears it at its end.
 */
#include "frontoffice/foundation/windows/iniform.h"

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/tests/foundationtest.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

class IniFormTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        // The tests below count on this path as the value before any change.
        ASSERT_EQ(SetIniEntry(inikey::localdata, "/datos/local/"), 0);
        form_ = CreateUnique<TIniForm>(nullptr);
        form_->ShowAcknowledgement(2);
        form_->SetProgramName(ProgramName());
        form_->SetKeySet(kKeySetFrontOffice);
        form_->SetProgramVersion(2527);
        form_->SetServerVersion(1011);
        form_->SetDefinitionVersion(2099);
        form_->SetClientVersion(1011);
    }

    bool HasCaption(const std::string& text) const
    {
        // Only what the form itself lists is compared, and the whole caption must match; the loop
        // does not descend into a control's own children.
        for (int i = 0; i < form_->ControlCount(); ++i)
            if (form_->Controls(i)->Caption() == text) return true;
        return false;
    }

    std::unique_ptr<TIniForm> form_;
};

}  // namespace

TEST_F(IniFormTest, ShowsTheVersionsFormattedAndOneRowPerNamedKey)
{
    // Version numbers show with a point before their last three digits: 2527 becomes 2.527.
    EXPECT_TRUE(HasCaption("Versión del programa: 2.527"));
    EXPECT_TRUE(HasCaption("Versión de la definición: 2.099"));
    EXPECT_TRUE(HasCaption("Programa: redodid"));
    EXPECT_TRUE(HasCaption("Tesvarinos Informática, S.L."));
    // One index serves both the grid and the list, so their rows must keep the same order. The
    // check that follows stops the test before a negative index is used.
    const int row = form_->Grid().Find("localdata");
    ASSERT_GE(row, 0);
    EXPECT_EQ(form_->KeyList()->Items()[row], "41  localdata = /datos/local/");
    EXPECT_EQ(form_->KeyList()->Items().Count(), static_cast<int>(form_->Grid().Rows().size()));

    form_->Show();
    const TempDataFolder images;
    EXPECT_TRUE(form_->SaveImage(images.File("iniform.png").string()));
    if (const char* keep = std::getenv("PRAVELDOMO_KEEP_IMAGES")) form_->SaveImage(std::string(keep) + "/iniform.png");
}

TEST_F(IniFormTest, AChangedValueIsWrittenToTheSettingsFileOnAccept)
{
    // ShowModal returns only once the form is left, so the typing and the clicks are played from
    // this hook, ending with the exit button.
    Application->OnModalForm = [](TForm& f) {
        auto& form = dynamic_cast<TIniForm&>(f);
        form.SelectKey(form.Grid().Find("debug"));
        testhelp::TypeText(*form.ValueEdit(), "si");
        EXPECT_TRUE(form.ExitBar()->Editing());
        testhelp::Click(*form.ExitBar()->AcceptButton());
        EXPECT_FALSE(form.ExitBar()->Editing());
        testhelp::Click(*form.ExitBar()->ExitButton());
    };
    form_->ShowModal();
    Application->OnModalForm = nullptr;
    ASSERT_EQ(OpenSettingsFile(), 0);  // read back from the file
    EXPECT_EQ(GetIniEntry(inikey::debug), "si");
    EXPECT_EQ(GetIniEntry(inikey::localdata), "/datos/local/");
}

TEST_F(IniFormTest, CancelForgetsTheChange)
{
    form_->SelectKey(form_->Grid().Find("localdata"));
    form_->ValueEdit()->SetText("");
    testhelp::TypeText(*form_->ValueEdit(), "/otro/");
    testhelp::Click(*form_->ExitBar()->CancelButton());
    // The grid is checked as well as the stored entry: a row still holding "/otro/" could be
    // written by a later accept.
    EXPECT_EQ(form_->Grid().Rows()[form_->Grid().Find("localdata")].Value, "/datos/local/");
    EXPECT_EQ(GetIniEntry(inikey::localdata), "/datos/local/");
}

// Left by its close box with a value not yet accepted, the form asks whether to save it.
TEST_F(IniFormTest, TheCloseBoxWithAChangeNotAcceptedAsksWhetherToSaveIt)
{
    std::vector<std::string> asked;
    int answer = mrCancel;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        asked.push_back(box.Text);
        return answer;
    };
    // Sets the reply and empties the record before pressing, so each check sees only the questions
    // of its own attempt to close.
    const auto leave = [&](int with) {
        answer = with;
        asked.clear();
        testhelp::PressCloseBox(*form_);
    };
    const auto stored = [] {
        EXPECT_EQ(OpenSettingsFile(), 0);  // read back from the file
        return GetIniEntry(inikey::localdata);
    };
    // Shows the form again because a yes or a no has hidden it. The edit is emptied first so that
    // the typed path replaces the stored one instead of joining it.
    const auto type = [&] {
        form_->Show();
        testhelp::ProcessEvents();
        form_->SelectKey(form_->Grid().Find("localdata"));
        form_->ValueEdit()->SetText("");
        testhelp::TypeText(*form_->ValueEdit(), "/otro/");
        // A failed ASSERT leaves only this lambda; the test itself would go on.
        ASSERT_TRUE(form_->ExitBar()->Editing());
    };
    type();
    leave(mrCancel);
    EXPECT_EQ(asked, std::vector<std::string>{"¿Desea guardar los cambios?"});
    EXPECT_TRUE(form_->Visible());
    EXPECT_TRUE(form_->ExitBar()->Editing());
    // The cancel kept the change pending, so the second press asks again; this time the change is
    // dropped and the form closes.
    leave(mrNo);
    EXPECT_EQ(asked, std::vector<std::string>{"¿Desea guardar los cambios?"});
    EXPECT_FALSE(form_->Visible());
    EXPECT_NE(stored(), "/otro/");  // nothing written

    type();
    leave(mrYes);
    EXPECT_EQ(asked, std::vector<std::string>{"¿Desea guardar los cambios?"});
    EXPECT_FALSE(form_->Visible());
    EXPECT_EQ(stored(), "/otro/");

    // Nothing typed: left without a question.
    form_->Show();
    // With cancel as the reply, a question would have kept the form visible, so the form closing
    // also shows that none was asked.
    leave(mrCancel);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(form_->Visible());
    Application->OnMessageBox = nullptr;
}

TEST_F(IniFormTest, ShowsTheProgramsOwnVersionsFromTheirConstants)
{
    form_ = CreateUnique<TIniForm>(nullptr);  // one that was given no numbers
    form_->ShowProgramVersions();
    EXPECT_TRUE(HasCaption("Versión del programa: 2.527"));
    EXPECT_TRUE(HasCaption("Versión de la definición: 2.099"));
    EXPECT_TRUE(HasCaption("Versión del cliente: 1.011"));
}
