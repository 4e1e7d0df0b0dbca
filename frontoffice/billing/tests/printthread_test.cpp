#include "frontoffice/billing/printthread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"

namespace {

class PrintThreadTest : public FrontOfficeTest {
protected:
    void TearDown() override
    {
        SetPrintFacturaRunner(nullptr);
        FrontOfficeTest::TearDown();
    }
    // Handles the main thread's messages until done (the guard only stops a hung test).
    template <class Pred> static bool RunUntil(Pred done)
    {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done() && std::chrono::steady_clock::now() < guard) {
            Application->ProcessMessages();
            std::this_thread::yield();
        }
        return done();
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
    ASSERT_TRUE(RunUntil([&] { return ends > 0; }));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(request->Running());
    EXPECT_EQ(ends, 1);
    CloseEventSem(evento);
}

}  // namespace
