/*
 * Exercises the serial port against a pseudo-terminal: the port opens the slave side, and the test
 * writes and reads as the device on the master side. Received bytes move only when Poll is called,
 * which the tests do themselves or through a scheduler, and events are raised from inside that
 * call. Line mode, character mode and the bidirectional mode with its answers are covered, then
 * the terminal settings, the error texts and closing or freeing the port within an event. Device
 * mapping and log are static members, so they must be reset after a test.
 */
#include "frontoffice/foundation/serialport.h"
#include "frontoffice/foundation/serialport_p.h"
#include "pseudoterminal.h"

#include "libraries/testkit/tempdatafolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kCom = 7;  // tests map COM7 onto a pseudo-terminal

// Polls until `done` holds or a second has passed (a pseudo-terminal delivers a little later).
template <typename Done> bool PollUntil(TSerialPort& port, Done done)
{
    // The deadline keeps a missing arrival from hanging the run. Polling stops as soon as the
    // condition holds, so a test can look at the state right after the event it waited for.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        port.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty_.Slave().empty());
        TSerialPort::SetComDevice(kCom, pty_.Slave());
        // SetCommPort takes an index from zero, so 6 selects COM7, while SetComDevice takes the
        // COM number itself.
        port_.SetCommPort(kCom - 1);
        port_.OnStringRead = [this](TSerialPort* sender) { lines_.push_back(sender->ReadString()); };
    }
    void TearDown() override
    {
        // The port closes while its device is still mapped. The mapping and the log belong to the
        // class, so the next test would inherit them.
        port_.Close();
        TSerialPort::SetComDevice(kCom, "");
        TSerialPort::SetLog(nullptr);
    }

    // Members are destroyed in reverse order, so the port goes before the terminal it is connected
    // to.
    PseudoTerminal pty_;
    TSerialPort port_;
    std::vector<std::string> lines_;
};

TEST_F(SerialPortTest, LineModeRaisesOneEventPerCompletedLine)
{
    ASSERT_TRUE(port_.Open()) << port_.ErrorText();
    // CR, LF and the pair each end a line, and the empty lines between them raise nothing. The
    // last text has no line end yet and waits in the port for the rest.
    pty_.Write("primera\r\nsegunda\n\r\n\ntercera sin ");
    ASSERT_TRUE(PollUntil(port_, [&] { return lines_.size() == 2; }));
    pty_.Write("fin\r");
    ASSERT_TRUE(PollUntil(port_, [&] { return lines_.size() == 3; }));
    const std::vector<std::string> expected = {"primera", "segunda", "tercera sin fin"};
    EXPECT_EQ(lines_, expected) << "empty lines raise nothing; a line may span several arrivals";
    EXPECT_EQ(port_.InQueCount(), 0);
}

TEST_F(SerialPortTest, CharacterModeHandsOverWhatArrived)
{
    std::string taken;
    int events = 0;
    // 0 selects character mode, in which OnCharsRead is raised and the handler has to fetch the
    // characters itself.
    port_.DataType = 0;
    port_.OnStringRead = nullptr;
    port_.OnCharsRead = [&](TSerialPort* sender) {
        ++events;
        while (sender->InQueCount() > 0) {
            char c;
            // count goes in as the room in the buffer and comes back as the number read, so it is
            // set again for each character.
            int32_t count = 1;
            sender->ReadChars(&c, count);
            ASSERT_EQ(count, 1);
            taken += c;
        }
    };
    ASSERT_TRUE(port_.Open()) << port_.ErrorText();
    const std::string swipe = "%B4000\r\n;4000=2512?";
    pty_.Write(swipe);
    ASSERT_TRUE(PollUntil(port_, [&] { return taken.size() == swipe.size(); }));
    EXPECT_EQ(taken, swipe) << "line ends are characters like any other";
    // The terminal may deliver the text in one piece or several, so the number of events is not
    // fixed.
    EXPECT_GE(events, 1);

    // Without a handler nobody takes the characters, and they stay in the queue until ReadChars is
    // called.
    port_.OnCharsRead = nullptr;
    pty_.Write("abc");
    ASSERT_TRUE(PollUntil(port_, [&] { return port_.InQueCount() == 3; }));
    char buffer[8] = {};
    int32_t count = 8;
    port_.ReadChars(buffer, count);
    EXPECT_EQ(count, 3) << "count becomes the number read";
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(SerialPortTest, BidirectionalModeAnswersEachRecordAndRaisesOnlyFramedOnes)
{
    struct Case {
        const char* name;
        std::string sent;
        std::vector<std::string> raised;
        std::string answer;
    };
    // STX (02) opens a record and ETX (03) closes it. A framed record is answered with ACK (06)
    // and raised without its frame; an ETX without an STX before it gets NAK (15) and raises
    // nothing.
    const Case cases[] = {
        {"framed record",
         "\x02"
         "101 0034 12:05\x03",
         {"101 0034 12:05"},
         "\x06"},
        {"two records in one arrival",
         "\x02"
         "A\x03\x02"
         "B\x03",
         {"A", "B"},
         "\x06\x06"},
        {"line ends inside a record are dropped",
         "\x02"
         "A\r\nB\x03",
         {"AB"},
         "\x06"},
        {"no STX: refused", "ruido\x03", {}, "\x15"},
        {"bytes before STX are noise",
         "xx\x02"
         "C\x03",
         {"C"},
         "\x06"},
    };
    port_.Bidireccional = true;
    ASSERT_TRUE(port_.Open()) << port_.ErrorText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        pty_.Write(c.sent);
        std::string answer;
        // The result is not checked here, because a missing answer shows up in the comparison
        // below with the bytes that did arrive.
        PollUntil(port_, [&] {
            // Asks for the missing bytes only and without waiting, so that the port gets polled
            // again between two reads.
            answer += pty_.Read(c.answer.size() - answer.size(), 0);
            return answer.size() >= c.answer.size();
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(lines_, c.raised);
    }
}

TEST_F(SerialPortTest, ContinuousNakIsSentOnIdlePolls)
{
    port_.Bidireccional = true;
    port_.EnviarNakContinuo = true;
    ASSERT_TRUE(port_.Open()) << port_.ErrorText();
    port_.Poll();
    port_.Poll();
    // No data has arrived, so each of the two polls sends one NAK.
    EXPECT_EQ(pty_.Read(2), "\x15\x15");
}

TEST_F(SerialPortTest, OpenSetsTheSpeedStopBitsAndRawMode)
{
    struct Case {
        int32_t baud, stopBits;
        speed_t speed;  // B0: no termios constant, set through the kernel's own call
        bool longStop;
    };
    // Speeds are given by index: 0 is 110 baud, 6 is 9600, 8 is 19200 and 10 is 56000. Stop bits
    // count 0 for one, 1 for one and a half and 2 for two.
    const Case cases[] = {
        {6, 0, B9600, false}, {8, 2, B19200, true}, {0, 1, B110, true}, {10, 0, B0, false},  // 56000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        port_.BaudRate = c.baud;
        port_.StopBits = c.stopBits;
        // The port is still open from the previous case, and Open must apply the new values all
        // the same.
        ASSERT_TRUE(port_.Open()) << port_.ErrorText();
        // Line settings belong to the terminal and not to a descriptor, so a second one opened
        // here sees what the port has set.
        const int fd = ::open(pty_.Slave().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::close(fd);
        // For 56000 there is no constant to compare with, so that case checks just the stop bits
        // and raw mode.
        if (c.speed != B0) { EXPECT_EQ(::cfgetospeed(&t), c.speed); }
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.longStop);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u) << "raw bytes, no echo";
    }
}

TEST(SerialPortFrame, IndexesGiveTheCharacterFrame)
{
    struct Case {
        const char* name;
        int32_t dataBits, stopBits, parity;
        tcflag_t size, parityFlags;
        bool longStop;
    };
    // Data bits are an index starting at 5 bits, so 4 gives 8 bits. Parity runs none, odd, even,
    // mark, space; CMSPAR turns odd into mark and even into space.
    const Case cases[] = {
        {"8N1", 4, 0, 0, CS8, 0, false},
        {"7E2", 3, 2, 2, CS7, PARENB, true},
        {"5O1.5", 1, 1, 1, CS5, PARENB | PARODD, true},  // 1.5 stop bits take the long stop
        {"6M1", 2, 0, 3, CS6, PARENB | PARODD | CMSPAR, false},
        {"8S1", 4, 0, 4, CS8, PARENB | CMSPAR, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        termios t{};
        // Starting with the flags set shows that the function clears what a frame does not use:
        // 8N1 must end without parity, long stop or flow control.
        t.c_cflag = CS8 | PARENB | PARODD | CSTOPB | CRTSCTS;  // leftovers of a previous user
        t.c_lflag = ICANON | ECHO;
        SetCharacterFrame(t, c.dataBits, c.stopBits, c.parity);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parityFlags);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.longStop);
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u) << "no hardware flow control";
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    }
}

TEST_F(SerialPortTest, AnUnopenablePortReportsWhyAndLogsOneLine)
{
    TempDataFolder dir;
    const std::string plainFile = dir.File("fichero").string();
    std::ofstream(plainFile) << "x";
    struct Case {
        const char* name;
        std::string device;
        int32_t baud;
        int32_t dataBits;
        std::string text;
    };
    // The first two cases fail on the device itself and name its path; the last two have a good
    // device and a bad setting, so their texts name the port alone. Index 0 for the data bits
    // would mean four.
    const Case cases[] = {
        {"missing device", "/dev/no-existe-ttyX", 6, 4,
         "No se puede abrir el puerto COM7 (/dev/no-existe-ttyX): no existe el dispositivo"},
        {"not a terminal", plainFile, 6, 4, "No se puede abrir el puerto COM7 (" + plainFile + "): no es un puerto serie"},
        {"speed index out of range", pty_.Slave(), 13, 4, "Velocidad no válida en el puerto COM7"},
        {"four data bits", pty_.Slave(), 6, 0, "Bits de datos no válidos en el puerto COM7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        TSerialPort::SetLog([&](const std::string& line) { log.push_back(line); });
        TSerialPort::SetComDevice(kCom, c.device);
        port_.BaudRate = c.baud;
        port_.DataBits = c.dataBits;
        EXPECT_FALSE(port_.Open());
        EXPECT_FALSE(port_.IsOpen());
        EXPECT_EQ(port_.ErrorText(), c.text);
        // One failed Open writes exactly one line to the log, the same text that ErrorText
        // returns.
        EXPECT_EQ(log, std::vector<std::string>{c.text});
        port_.Poll();  // a closed port polls, reads and closes harmlessly
        char byte;
        int32_t count = 1;
        port_.ReadChars(&byte, count);
        // Nothing can be read from a closed port, so the count of 1 passed in comes back as 0.
        EXPECT_EQ(count, 0);
        port_.Close();
    }
}

TEST(SerialPortDevice, ComNumbersMapToConfiguredDevicesOrTtyS)
{
    // Without a mapping COM numbers count from 1 and ttyS devices from 0, so COM8 is /dev/ttyS7.
    EXPECT_EQ(TSerialPort::ComDevice(1), "/dev/ttyS0");
    EXPECT_EQ(TSerialPort::ComDevice(8), "/dev/ttyS7");
    TSerialPort::SetComDevice(2, "/dev/ttyUSB0");
    EXPECT_EQ(TSerialPort::ComDevice(2), "/dev/ttyUSB0");
    // An empty device name removes the mapping and brings the default back.
    TSerialPort::SetComDevice(2, "");
    EXPECT_EQ(TSerialPort::ComDevice(2), "/dev/ttyS1");
}

TEST_F(SerialPortTest, TheSchedulerPollsWhileThePortIsOpen)
{
    struct Scheduled {
        int32_t interval = 0;
        std::function<void()> tick;
        int starts = 0, stops = 0;
    } s;
    port_.PollInterval = 100;
    // The scheduler receives the interval and the function to call, and returns the function that
    // ends the polling. The test keeps the tick and calls it by hand, so no timer is needed.
    port_.SetScheduler([&](int32_t interval, std::function<void()> tick) {
        s.interval = interval;
        s.tick = std::move(tick);
        ++s.starts;
        return [&] {
            ++s.stops;
            s.tick = nullptr;
        };
    });
    ASSERT_TRUE(port_.Open()) << port_.ErrorText();
    EXPECT_EQ(s.interval, 100);
    pty_.Write("linea\n");
    // 200 rounds of 5 ms limit the wait to about a second, and the loop also ends if the port has
    // stopped its polling.
    for (int i = 0; i < 200 && lines_.empty() && s.tick; ++i) {
        s.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(lines_, std::vector<std::string>{"linea"});

    PseudoTerminal other;
    TSerialPort::SetComDevice(kCom + 1, other.Slave());
    port_.SetCommPort(kCom);  // an open port moves: closed, reopened on COM8
    EXPECT_TRUE(port_.IsOpen());
    // The move ends the first schedule and starts a second, so two starts stand against one stop
    // until Close.
    EXPECT_EQ(s.starts, 2);
    EXPECT_EQ(s.stops, 1);
    port_.Close();
    EXPECT_EQ(s.stops, 2);
    EXPECT_FALSE(s.tick) << "no polling after Close";
    TSerialPort::SetComDevice(kCom + 1, "");
}

TEST_F(SerialPortTest, AHandlerMayCloseOrFreeThePortInsideItsEvent)
{
    ASSERT_TRUE(port_.Open()) << port_.ErrorText();
    port_.OnStringRead = [this](TSerialPort* sender) {
        lines_.push_back(sender->ReadString());
        sender->Close();
    };
    pty_.Write("uno\ndos\n");
    ASSERT_TRUE(PollUntil(port_, [&] { return !lines_.empty(); }));
    // Both lines were sent together, yet Close in the first event keeps "dos" from being raised.
    EXPECT_EQ(lines_, std::vector<std::string>{"uno"}) << "nothing raised after Close";

    auto owned = std::make_unique<TSerialPort>();
    // The fixture's port was closed by its handler, so this one is the only reader left on the
    // terminal.
    owned->SetCommPort(kCom - 1);
    ASSERT_TRUE(owned->Open()) << owned->ErrorText();
    int raised = 0;
    owned->OnStringRead = [&](TSerialPort*) {
        // Counted before the reset, because freeing the port may take this handler and its
        // captures with it.
        ++raised;
        owned.reset();
    };
    pty_.Write("tres\ncuatro\n");
    for (int i = 0; i < 200 && owned; ++i) {
        owned->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // After the port is freed, Poll must return without touching it or raising "cuatro".
    EXPECT_EQ(raised, 1);
}

TEST_F(SerialPortTest, DebugCaptureAppendsEveryReceivedCharacter)
{
    TempDataFolder dir;
    port_.CaptureFolder = dir.Path().string() + "/";
    port_.SetDebugCapture(true);
    ASSERT_TRUE(port_.Open()) << port_.ErrorText();
    pty_.Write("a\r\n");
    ASSERT_TRUE(PollUntil(port_, [&] { return lines_.size() == 1; }));
    pty_.Write("b\n");
    ASSERT_TRUE(PollUntil(port_, [&] { return lines_.size() == 2; }));
    // The port is still open here, so the received characters must reach the file without waiting
    // for Close.
    std::ifstream in(dir.File("CENT.DEBUG"), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    // The capture holds the raw bytes of both arrivals in order, including the line ends that line
    // mode strips from its events.
    EXPECT_EQ(content.str(), "a\r\nb\n");
}

}  // namespace
