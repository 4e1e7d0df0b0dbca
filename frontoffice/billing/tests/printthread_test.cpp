/*
 * Starts one print request whose work runs on its own thread, waits for the semaphore that thread
 * posts, then handles main-thread messages until the end handler has been called, checking that it
 * ran once and there.
 */
#include "frontoffice/billing/printthread.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "rununtil.h"

namespace {

class PrintThreadTest : public FrontOfficeTest {
protected:
    void TearDown() override
    {
        ClearBillingHooks();
        FrontOfficeTest::TearDown();
    }
};

TEST_F(PrintThreadTest, ARequestRunsOnItsThreadOnceAndEndsOnTheMainThread)
{
    RegisterBillingHooks();
    uint32_t evento = 0;
    CreateEventSem(evento);
    auto request = std::make_shared<TPrintFactura>();
    request->Evento = evento;
    int ends = 0;
    bool onMain = false;
    request->OnFin = [&](TPrintFactura* ended) {
        EXPECT_EQ(ended, request.get());
        onMain = IsMainThread();
        ++ends;
    };
    ASSERT_TRUE(request->Start());
    EXPECT_TRUE(request->Running());
    EXPECT_FALSE(request->Start());          // its thread runs: a second start is ignored
    EXPECT_EQ(WaitEventSem(evento, -1), 0);  // the thread posts the completion event
    // The post does not mean that OnFin has run: the handler arrives as a message for this thread,
    // which was blocked in the wait, so messages must be handled before ends can rise.
    ASSERT_TRUE(RunUntil([&] { return ends > 0; }));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(request->Running());
    EXPECT_EQ(ends, 1);
    CloseEventSem(evento);
}

}  // namespace
