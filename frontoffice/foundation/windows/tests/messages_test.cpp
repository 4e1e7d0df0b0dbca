/*
 * Checks how messages reach the user and the log, both from the main thread and from workers. The
 * fixture's hook keeps each box and answers it with ok, so no test waits for a person. A worker's
 * box or lock notice is shown by the main thread, which therefore has to keep processing messages
 * while the worker runs.
 */
#include "frontoffice/foundation/windows/messages.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "frontoffice/client/dbreport.h"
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
    // The second argument adds the support line to the box; the log is searched for the error's
    // own text.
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
    // Atomic because the worker sets it while the main thread polls it. Joining at once would
    // hang: the worker waits for a box that the main thread shows while it processes messages.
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
    // The function only builds the form; the caller owns it, hence the unique_ptr, and decides
    // when to show it.
    std::unique_ptr<TQForm> form(CreateMessageForm(nullptr, "No olvide ejecutar la opción", 2, 4));
    EXPECT_EQ(form->ShowModal(), mrOk);
    Application->OnModalForm = nullptr;
}

// A worker waiting for a lock another workstation holds (an invoice waiting for FACTURAS on its
// print thread): the main thread, free meanwhile, shows the notice until the last worker waiting
// for that file has its lock.
TEST_F(MessagesTest, AWorkersLockWaitIsShownByTheMainThreadWhileItLasts)
{
    FollowServerWaits();
    const auto settled = [](const std::function<bool()>& done) {
        // The number of rounds is bounded so that a notice that never changes fails the test
        // instead of hanging it.
        for (int i = 0; i < 100000 && !done(); ++i) Application->ProcessMessages();
        return done();
    };
    // A worker told to wait for FACTURAS (told again while it lasts) until it is released.
    struct Espera {
        // The flags come before the thread because members are built in order and the thread uses
        // them as soon as it starts.
        std::atomic<bool> dicha{false}, liberar{false};
        std::thread hilo;
        Espera()
            : hilo([this] {
                  // Announced twice but ended once: the repeat must not count as a second waiter,
                  // or the notice would stay up after the worker has its lock.
                  DbLockWaiting("FACTURAS", true);
                  DbLockWaiting("FACTURAS", true);
                  dicha = true;
                  while (!liberar) std::this_thread::yield();
                  DbLockWaiting("FACTURAS", false);
              })
        {
            while (!dicha) std::this_thread::yield();
        }
        // Has to be called before the object goes, since destroying a thread that was not joined
        // ends the program.
        void Fin()
        {
            liberar = true;
            hilo.join();
        }
    };
    const std::string texto = "Otro puesto está grabando en FACTURAS…";
    Espera primera;
    EXPECT_TRUE(settled([&] { return WaitNoticeText() == texto; }));
    Espera segunda;
    primera.Fin();
    // Nothing should change here, so there is no condition to wait for; these rounds give a
    // wrongly cleared notice time to show up.
    for (int i = 0; i < 1000; ++i) Application->ProcessMessages();
    EXPECT_EQ(WaitNoticeText(), texto);  // the other worker still waits
    segunda.Fin();
    EXPECT_TRUE(settled([] { return WaitNoticeText().empty(); }));
    EXPECT_NE(Slurp("DEBUG.FIL").find("FACTURAS"), std::string::npos);  // logged as shown
    // Empty handlers end the following of waits, so later tests start without it.
    SetDbLockWait({});
    SetDbServerWait({});
}
