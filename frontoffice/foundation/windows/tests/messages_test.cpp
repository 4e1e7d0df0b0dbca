#include "frontoffice/foundation/windows/messages.h"

#include <memory>
#include <thread>

#include "frontoffice/foundation/tests/foundationtest.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

class MessagesTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override { Application->OnMessageBox = nullptr; }

    std::vector<TMessageBoxInfo> boxes_;
};

}  // namespace

TEST_F(MessagesTest, AnErrorWithTheMakerHintIsLoggedAndShownInAnErrorBox)
{
    ErrorMessage("Error 9017 actualizando registro", true);
    ASSERT_EQ(boxes_.size(), 1u);
    const std::string expected =
        "Error 9017 actualizando registro\r\nComunique este error al soporte técnico de Tesvarinos Informática, S.L.";
    EXPECT_EQ(boxes_[0].Text, expected);
    EXPECT_EQ(boxes_[0].Kind, TMsgKind::Error);
    EXPECT_NE(Slurp("DEBUG.FIL").find("Error 9017 actualizando registro"), std::string::npos);
}

TEST_F(MessagesTest, WarningsAndPromptsAreModalBoxesWithAnOkButton)
{
    ShowWarning("Fecha fuera de plazo");
    EXPECT_EQ(ShowMessageBox("Inserte carnet y pulse 'Ok'", 2, 4), mrOk);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(boxes_[0].Buttons, TMsgButtons::Ok);
    EXPECT_EQ(boxes_[1].Kind, TMsgKind::Information);
    EXPECT_EQ(boxes_[1].Text, "Inserte carnet y pulse 'Ok'");
}

TEST_F(MessagesTest, AWorkerThreadWaitsForItsBoxOnTheMainThread)
{
    bool onMain = false;
    Application->OnMessageBox = [&](const TMessageBoxInfo&) {
        onMain = IsMainThread();
        return static_cast<int>(mrOk);
    };
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ErrorMessage("Imagen no encontrada", false);
        done = true;
    });
    while (!done) Application->ProcessMessages();
    worker.join();
    EXPECT_TRUE(onMain);
}

TEST_F(MessagesTest, AMessageFormIsShownModallyByItsCaller)
{
    Application->OnModalForm = [](TForm& f) { testhelp::Click(*testhelp::Find(f, "Aceptar")); };
    std::unique_ptr<TQForm> form(CreateMessageForm(nullptr, "No olvide ejecutar la opción", 2, 4));
    EXPECT_EQ(form->ShowModal(), mrOk);
    Application->OnModalForm = nullptr;
}
