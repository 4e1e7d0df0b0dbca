/*
 * Drives the card-reading dialog through the application's modal-form hook, so no user or card
 * reader is needed. The hook gets the form while its caller is still inside the modal call, and
 * what it clicks, ticks or feeds decides the modal result. One test opens the dialog from the main
 * thread and completes it with a swipe; the other starts a payment on a worker and cancels the
 * dialog on the main thread.
 */
#include "frontoffice/billing/readcreditcard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/ttimer.h"

namespace {

const std::string kSwipe = "%B4000123412341234^GARCIA/ANA^2512?;4000123412341234=2512101?";

class ReadCreditCardTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        RegisterBillingHooks();
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, so none may outlive its test.
        Application->OnModalForm = nullptr;
        ClearBillingHooks();
        FrontOfficeTest::TearDown();
    }
};

TEST_F(ReadCreditCardTest, TheDialogClosesOnceTheCardIsComplete)
{
    TPayLink pl;
    bool shown = false;
    Application->OnModalForm = [&](TForm& form) {
        auto& f = dynamic_cast<TReadCreditCard&>(form);
        shown = true;
        EXPECT_EQ(f.Caption(), "Leer tarjeta de crédito");
        EXPECT_EQ(f.Linea1->Caption(), "Pase la tarjeta de crédito por el lector,");
        EXPECT_EQ(f.Linea2->Caption(), "o pulse \"Cancelar");
        EXPECT_EQ(f.CancelButton->Caption(), "Cancelar operación");
        ExpectLaidOut(f);  // the button's caption whole
        EXPECT_EQ(f.Timer->Interval(), 500);
        f.TimerTick(nullptr);  // no card yet: stays open
        EXPECT_EQ(f.ModalResult(), 0);
        // The characters go to the pay link, not to the form: the dialog notices the complete card
        // only at its next tick.
        pl.CharsRead(kSwipe);
        f.TimerTick(nullptr);
        EXPECT_EQ(f.ModalResult(), mrOk);
    };
    LeerTarjetaCredito(pl);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(pl.CardComplete());
    EXPECT_FALSE(pl.SwipeCancelled());
}

// The operation waits on the print thread while the dialog runs on the main thread; cancelling
// it there charges nothing.
TEST_F(ReadCreditCardTest, CancellingTheDialogOfAWorkersOperationChargesNothing)
{
    TPayLink pl;
    pl.Importe = 4500;
    Application->OnModalForm = [&](TForm& form) {
        auto& f = dynamic_cast<TReadCreditCard&>(form);
        EXPECT_TRUE(IsMainThread());
        testhelp::Click(*f.CancelButton);
        EXPECT_EQ(f.ModalResult(), mrCancel);
    };
    std::atomic<bool> done{false};
    std::thread worker([&] {
        pl.Transact(0x7F000001, 1);  // nothing may be sent: port 1 would refuse
        done = true;
    });
    // The dialog can run here only while this thread handles messages; joining the worker first
    // would leave both waiting for each other.
    while (!done) {
        Application->ProcessMessages();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(pl.Resultado, TPayLink::kCancelada);
    EXPECT_EQ(pl.Tarjeta.CodigoRespuesta.Raw(), "999");
}

}  // namespace
