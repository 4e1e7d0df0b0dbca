/*
 * Feeds a serial port from a pseudo-terminal and checks that window timers poll it and stop when
 * it closes. The timers tick only while messages are processed, so the test pumps them in a loop
 * until the expected line arrives.
 */
#include "frontoffice/foundation/windows/serialtimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/foundation/serialport.h"
#include "frontoffice/foundation/tests/pseudoterminal.h"
#include "platform/classlib/tapplication.h"

namespace {

constexpr int32_t kCom = 7;  // tests map COM7 onto a pseudo-terminal

TEST(SerialTimer, WindowTimersPollTheOpenPortUntilItCloses)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.Slave().empty());
    TSerialPort::SetComDevice(kCom, pty.Slave());
    TSerialPort port;
    // The port number is zero-based: 6 selects COM7.
    port.SetCommPort(kCom - 1);
    std::vector<std::string> lines;
    port.OnStringRead = [&](TSerialPort* sender) { lines.push_back(sender->ReadString()); };
    InstallSerialPortTimers();
    port.PollInterval = 10;
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    pty.Write("llamada 101\r\n");
    // One deadline of two seconds covers both waiting loops, so a lost line fails the test instead
    // of hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (lines.empty() && std::chrono::steady_clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(lines, std::vector<std::string>{"llamada 101"});
    // A handler that closes its own port stops the timer from inside the tick.
    port.OnStringRead = [&](TSerialPort* sender) {
        lines.push_back(sender->ReadString());
        sender->Close();
    };
    pty.Write("ultima\r\n");
    while (lines.size() < 2 && std::chrono::steady_clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(port.IsOpen());
    Application->ProcessMessages();
    // Scheduler and device mapping are static and would outlast this test and its pseudo-terminal.
    TSerialPort::SetDefaultScheduler(nullptr);
    TSerialPort::SetComDevice(kCom, "");
}

}  // namespace
