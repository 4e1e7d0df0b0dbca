/*
 * Runs the TCP calls against real loopback sockets and checks results, error numbers and waiting
 * times. The fixture opens a listener on a free port before each test; Pair connects a client to
 * it and accepts the other end, and the tests then send, stay silent or close on those two
 * handles. Receives give a byte count, 0 at the end of the stream, or a negated errno, while
 * connect and send give 0 or a positive errno, so the expected signs differ. Timing checks put the
 * lower bound slightly under the limit and the upper one well above it, to tolerate a busy
 * machine.
 */
#include "platform/qx/qxtcp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Computed during static initialisation, so TCPIpNum has to work before SetUp has called
// TCPStartup.
const uint32_t kLoopback = TCPIpNum("127.0.0.1");

// A socket bound to a port of the kernel's choice, held until closed: no other program can take
// the port meanwhile. Without listening, connections to it are refused.
uint16_t BindAnyPort(int32_t socket)
{
    // Port 0 lets the kernel choose, so the number is known only by reading it back after the
    // bind. The checks are EXPECT because ASSERT needs a function returning void.
    EXPECT_EQ(TCPBind(socket, 0), 0);
    const uint16_t port = TCPLocalPort(socket);
    EXPECT_NE(port, 0);
    return port;
}

class QxTcpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TCPStartup(), 0);
        ASSERT_EQ(TCPSocket(listener_), 0);
        port_ = BindAnyPort(listener_);
        ASSERT_EQ(TCPListen(listener_, 5), 0);
    }
    void TearDown() override { TCPCleanup(); }

    // Connects a client and accepts it: {client, server side}.
    std::pair<int32_t, int32_t> Pair(const TCPTimeouts& timeouts = {})
    {
        int32_t client = 0;
        EXPECT_EQ(TCPSocket(client), 0);
        // Set before connecting so that the connect limit already applies. The tests below show
        // the first value limiting the connect and the third the receive.
        EXPECT_EQ(TCPSetTimeouts(client, timeouts), 0);
        // Connecting before accepting works on one thread because the kernel completes the
        // handshake for a listening socket and queues the connection until TCPAccept takes it.
        EXPECT_EQ(TCPConnect(client, port_, kLoopback), 0);
        int32_t server = 0;
        uint32_t peer = 0;
        EXPECT_EQ(TCPAccept(listener_, server, peer), 0);
        EXPECT_EQ(TCPIpString(peer), "127.0.0.1");
        return {client, server};
    }

    uint16_t port_ = 0;
    int32_t listener_ = 0;
};

TEST_F(QxTcpTest, LoopbackPairCarriesARequestAndItsAnswer)
{
    const auto [client, server] = Pair();
    const std::string request = "#begin#end#";
    ASSERT_EQ(TCPSend(client, request.data(), static_cast<int32_t>(request.size())), 0);
    // Ends only the client's sending direction: the server sees the end of the stream, yet the
    // client can still read the answer below.
    ASSERT_EQ(TCPShutDown(client, 1), 0);

    char buffer[64] = {};
    // Asks for 64 bytes when only 11 were sent, so the count of 11 comes from the end of the
    // stream and not from a full buffer.
    ASSERT_EQ(TCPReceiveAll(server, buffer, sizeof buffer), static_cast<int32_t>(request.size()))
        << "the peer's shut-down ends a whole read early";
    EXPECT_EQ(std::string(buffer, request.size()), request);

    ASSERT_EQ(TCPSend(server, "#resultado=0#", 13), 0);
    // This close is what ends the reading loop below; with the connection left open, the read
    // after the last byte would wait for more.
    ASSERT_EQ(TCPClose(server), 0);
    std::string answer;
    char byte = 0;
    while (TCPReceive(client, &byte, 1) == 1) answer += byte;  // one byte at a time
    EXPECT_EQ(answer, "#resultado=0#");
    EXPECT_EQ(TCPReceive(client, &byte, 1), 0) << "0 once the peer has closed";
    EXPECT_EQ(TCPClose(client), 0);
}

TEST_F(QxTcpTest, AMessageLargerThanOneReadArrivesWhole)
{
    const auto [client, server] = Pair();
    std::vector<char> sent(4 << 20);
    // The i / 251 term shifts the pattern, which would otherwise repeat every 256 bytes: byte 0 is
    // 0 and byte 256 is 1792 + 1, stored as 1. Lost or repeated blocks therefore show in the final
    // comparison.
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 251);
    // Sends from another thread because 4 MiB may exceed what the socket buffers hold, and a send
    // on this thread could then block before any reading began. The client handle is copied by an
    // init-capture since C++17 lambdas cannot capture structured bindings.
    auto sending =
        std::async(std::launch::async, [&, c = client] { return TCPSend(c, sent.data(), static_cast<int32_t>(sent.size())); });

    std::vector<char> received(sent.size());
    char first[16];
    const int32_t once = TCPReceive(server, first, sizeof first);
    ASSERT_GT(once, 0);
    ASSERT_LE(once, 16) << "a plain receive takes at most what was asked";
    std::memcpy(received.data(), first, static_cast<size_t>(once));
    // Asks for exactly what is left, as the sender keeps the connection open and any extra byte
    // would never come.
    const int32_t rest = static_cast<int32_t>(received.size()) - once;
    EXPECT_EQ(TCPReceiveAll(server, received.data() + once, rest), rest);
    EXPECT_EQ(sending.get(), 0);
    EXPECT_EQ(received, sent);
}

TEST_F(QxTcpTest, ASilentPeerTimesOutWithinTheConfiguredTime)
{
    const auto [client, server] = Pair({1000, 1000, 300});
    char buffer[256];
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole read" : "single read");
        const auto start = Clock::now();
        const int32_t rc = whole ? TCPReceiveAll(client, buffer, sizeof buffer) : TCPReceive(client, buffer, sizeof buffer);
        const auto waited = Clock::now() - start;
        EXPECT_EQ(rc, -ETIMEDOUT);
        EXPECT_EQ(TCPErrorText(rc), "Tiempo de espera agotado");
        EXPECT_GE(waited, std::chrono::milliseconds(290));
        EXPECT_LT(waited, std::chrono::milliseconds(2000));
    }
    // A reply cut short by silence is refused, not handed over in part.
    ASSERT_EQ(TCPSend(server, "half", 4), 0);
    // Four of 256 bytes arrived, but the answer is the timeout and not 4. Only the end of the
    // stream, as in the request test above, makes a short whole read succeed.
    EXPECT_EQ(TCPReceiveAll(client, buffer, sizeof buffer), -ETIMEDOUT);
}

TEST_F(QxTcpTest, AConnectionNobodyAnswersTimesOut)
{
    // A listener that never accepts: once its queue is full, new connections get no answer.
    int32_t deaf = 0;
    ASSERT_EQ(TCPSocket(deaf), 0);
    const uint16_t port = BindAnyPort(deaf);
    ASSERT_EQ(TCPListen(deaf, 0), 0);
    int32_t rc = 0;
    auto waited = Clock::duration::zero();
    // How many connections fit in the queue is up to the kernel even with a backlog of 0, so it
    // tries up to eight times and stops at the first failure. Both rc and waited then describe
    // that failing attempt.
    for (int attempt = 0; attempt < 8 && rc == 0; ++attempt) {
        int32_t client = 0;
        ASSERT_EQ(TCPSocket(client), 0);
        ASSERT_EQ(TCPSetTimeouts(client, {300, 1000, 1000}), 0);
        const auto start = Clock::now();
        rc = TCPConnect(client, port, kLoopback);
        waited = Clock::now() - start;
    }
    EXPECT_EQ(rc, ETIMEDOUT);
    EXPECT_GE(waited, std::chrono::milliseconds(290));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
}

TEST_F(QxTcpTest, ARefusedConnectionReportsFailure)
{
    int32_t bound = 0;
    ASSERT_EQ(TCPSocket(bound), 0);
    const uint16_t port = BindAnyPort(bound);
    int32_t client = 0;
    ASSERT_EQ(TCPSocket(client), 0);
    const int32_t rc = TCPConnect(client, port, kLoopback);
    EXPECT_EQ(rc, ECONNREFUSED);
    EXPECT_EQ(TCPErrorText(rc), "Conexión rechazada");
    EXPECT_EQ(TCPClose(client), 0);
    EXPECT_EQ(TCPClose(bound), 0);
}

TEST_F(QxTcpTest, ClosingASocketEndsCallsBlockedOnItInOtherThreads)
{
    // A receive limit of -1 means no limit, so only the close can end the blocked receive.
    const auto [client, server] = Pair({1000, 1000, -1});
    auto receiving = std::async(std::launch::async, [c = client] {
        char byte;
        return TCPReceive(c, &byte, 1);
    });
    auto accepting = std::async(std::launch::async, [this] {
        int32_t s = 0;
        uint32_t peer = 0;
        return TCPAccept(listener_, s, peer);
    });
    // Gives both threads time to enter their blocking calls; otherwise the closes could come first
    // and the test would only see calls on closed handles.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(receiving.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "no limit: still waiting";
    ASSERT_EQ(TCPClose(client), 0);
    ASSERT_EQ(TCPClose(listener_), 0);
    ASSERT_EQ(receiving.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    ASSERT_EQ(accepting.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    // Closing on this side must give an error, since 0 would mean that the peer had ended the
    // connection.
    EXPECT_LT(receiving.get(), 0);
    EXPECT_NE(accepting.get(), 0);
    char byte;
    EXPECT_EQ(TCPReceive(client, &byte, 1), -EBADF) << "a closed handle stays invalid";
    EXPECT_EQ(TCPSend(client, "x", 1), EBADF);
    EXPECT_EQ(TCPClose(server), 0);
}

TEST(QxTcpAddress, TextAndNumberConvertBothWaysWithTheFirstOctetHighest)
{
    // Pins the order the record store's ConnectionId uses: 127.0.0.1 is 0x7F000001, not 0x0100007F.
    struct Case {
        const char* text;
        uint32_t number;
        const char* shown;
    };
    const Case cases[] = {
        {"127.0.0.1", 0x7F000001u, "127.0.0.1"},
        {"192.168.10.254", 0xC0A80AFEu, "192.168.10.254"},
        {"10.0.0.255", 0x0A0000FFu, "10.0.0.255"},
        {"localhost", 0x7F000001u, "127.0.0.1"},  // host names resolve too
        {"", 0u, "0.0.0.0"},                      // no address: 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TCPIpNum(c.text), c.number);
        EXPECT_EQ(TCPIpString(c.number), c.shown);
    }
}

TEST_F(QxTcpTest, AnAcceptedPeerAndAConnectionIdShareOneNumbering)
{
    // Pins the reversed peer address ("1.0.0.127") an accepted loopback client once got.
    int32_t client = 0;
    ASSERT_EQ(TCPSocket(client), 0);
    // The address is written out as a number and not taken from kLoopback, so the check on byte
    // order does not depend on TCPIpNum.
    ASSERT_EQ(TCPConnect(client, port_, 0x7F000001u), 0);
    int32_t server = 0;
    uint32_t peer = 0;
    ASSERT_EQ(TCPAccept(listener_, server, peer), 0);
    EXPECT_EQ(peer, 0x7F000001u);
    EXPECT_EQ(TCPIpString(peer), "127.0.0.1");
    EXPECT_EQ(TCPClose(server), 0);
    EXPECT_EQ(TCPClose(client), 0);
}

}  // namespace

// One thread waits on many peers: it learns which have bytes or have ended, returns at the time
// asked when none has, at once when woken from another thread, and a closed handle counts as ready.
TEST_F(QxTcpTest, AWaitSetReportsThePeersThatHaveBytesOrHaveEnded)
{
    const auto [c1, s1] = Pair();
    const auto [c2, s2] = Pair();
    const auto [c3, s3] = Pair();
    TCPWaitSet set;
    std::vector<int32_t> ready;
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(set.Wait({s1, s2, s3}, 100, ready), 0);
    EXPECT_TRUE(ready.empty());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(90));

    ASSERT_EQ(TCPSend(c2, "#", 1), 0);
    ASSERT_EQ(TCPClose(c3), 0);
    ASSERT_EQ(set.Wait({s1, s2, s3}, 5000, ready), 0);
    // The first Wait may return as soon as one of the two events arrives. Nothing is read in
    // between, so a repeated Wait must report the same sockets again until both show up together.
    for (int i = 0; i < 50 && ready.size() < 2; ++i) ASSERT_EQ(set.Wait({s1, s2, s3}, 100, ready), 0);
    EXPECT_EQ(ready, (std::vector<int32_t>{s2, s3}));
    char byte = 0;
    EXPECT_EQ(TCPReceive(s2, &byte, 1), 1);
    EXPECT_EQ(TCPReceive(s3, &byte, 1), 0);

    std::thread waker([&set] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        set.Wake();
    });
    started = std::chrono::steady_clock::now();
    // s1 stays quiet and the limit is 10 seconds, so returning in under 5 with nothing ready can
    // only be the work of Wake.
    ASSERT_EQ(set.Wait({s1}, 10000, ready), 0);
    waker.join();
    EXPECT_TRUE(ready.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    ASSERT_EQ(TCPClose(s1), 0);
    // The "#" was read from s2 above, which leaves it open with nothing pending; only the closed
    // s1 may be reported.
    ASSERT_EQ(set.Wait({s1, s2}, 10000, ready), 0);
    EXPECT_EQ(ready, (std::vector<int32_t>{s1}));
    for (int32_t s : {c1, c2, s2, s3}) TCPClose(s);
}
