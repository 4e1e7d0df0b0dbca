// Fixture of the scrolling lists' tests: the front-office test kit with invoices of bookings,
// waiting for a list's reader, and a gate that holds a reader in the middle of a page.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "frontoffice/client/database.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/testhelp.h"

// A reader passes it on every record; while closed, the reader waits there (and says so).
class ReaderGate {
public:
    void Pass()
    {
        std::unique_lock lock(m_);
        if (open_) return;
        waiting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        waiting_ = false;
    }
    void Close()
    {
        std::lock_guard lock(m_);
        open_ = false;
    }
    void Open()
    {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Until a reader waits at the gate (false after a minute: the reader never came).
    bool WaitForReader()
    {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [this] { return waiting_; });
    }

private:
    std::mutex m_;
    std::condition_variable changed_;
    bool open_ = true, waiting_ = false;
};

class ListsTest : public FrontOfficeTest {
protected:
    // Invoices numbered first..last of booking `localizador`, in one write group; invoice n is
    // still pending when odd, paid when even.
    static void AddInvoices(int32_t localizador, int32_t first, int32_t last)
    {
        recordstore::WriteGroup group(DbEngine());
        for (int32_t n = first; n <= last; ++n) {
            FA_RECORD fa = Invoice(n, 'C', Day(1, 3, 2026), 1000 + n, localizador);
            fa.Pendiente = n % 2 ? fa.Total : 0;
            fa.Base[0] = 800;
            fa.Base[2] = 100;
            fa.Cuota[1] = 90;
            fa.Habitacion = static_cast<int16_t>(100 + n);
            ASSERT_NE(Add(fa), 0);
        }
        ASSERT_EQ(group.Commit(), 0);
    }

    // Handles the main thread's events until the list's reader has ended (its end handler ran).
    template <class List> static void WaitForRead(List& list)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !list.Reading(); });
        ASSERT_FALSE(list.Reading()) << "the reader did not end";
    }
};
