// The internet-booking gateway over the loopback on the embedded database of a hotel with 10 room
// types and one registered peer (agency 7 with prices and an allotment that never runs out):
// room-type list requests and requests refused by their tokens (one INTRES record each) from 8
// concurrent clients, the refused ones again while 200 hostile connections (silent, oversized,
// dripping) are open at once, 3-night single-room bookings and 7-night price enquiries with
// "detalle". Each rate is printed beside a bare loopback exchange of the same bytes (connect,
// send, receive, close against a server that answers the same bytes at once), measured in the
// same run; bookings also beside the same creation called directly without a socket (client,
// computation, save, INTRES record). The hostile connections' longest life is printed with the
// read deadline that should close them. Last, a second registered agency (agency 8, 127.0.0.2)
// asks for the room-type list 30 times while the first peer floods the gateway with connections
// it holds: how many answers came within 5 s and how long they took, on the machine as it is and
// with `--carga=N` busy threads beside it (the load average is printed with each).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchmain.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "bench/startedfolder.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/feeds/internetbooking.h"
#include "frontoffice/feeds/internetrequest.h"
#include "frontoffice/feeds/windows/gateway.h"
#include "frontoffice/feeds/windows/gatewaylog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/helpers/options.h"
#include "libraries/dates/clock.h"
#include "libraries/dates/datepicture.h"
#include "libraries/testkit/loopbackexchange.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/qx/qxcommon.h"
#include "platform/qx/qxtcp.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kOtherPeer = 0x7F000002;  // agency 8's web server
constexpr int kClients = 8;
constexpr int kHostile = 200;
constexpr int32_t kDeadlineMs = 2000;  // the gateway's read deadline in this run

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(what);
}

template <typename R> void AddThrough(const char* index, R rec)
{
    rec.Estado = ' ';
    OwnCursor ix(index);
    ix->Rec<R>() = rec;
    Check(ix->Add(), index);
}

// Connect, send, read to the close; the answer.
std::string Exchange(uint16_t port, const std::string& request)
{
    int32_t s = 0;
    Check(TCPSocket(s) == 0 && TCPConnect(s, port, kLoopback) == 0, "connect");
    TCPSend(s, request.data(), static_cast<int32_t>(request.size()));
    std::string answer;
    char buf[4096];
    for (int n; (n = TCPReceive(s, buf, sizeof buf)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    TCPClose(s);
    return answer;
}

// The fastest raw way: a server that reads up to the '#' that ends "end" and answers at once.
class RawServer {
public:
    RawServer()
    {
        Check(TCPSocket(listen_) == 0, "raw socket");
        for (port_ = 41000; TCPBind(listen_, port_) != 0; ++port_) Check(port_ < 42000, "raw bind");
        Check(TCPListen(listen_, 64) == 0, "raw listen");
        thread_ = std::thread([this] {
            for (;;) {
                int32_t s = 0;
                uint32_t peer = 0;
                if (TCPAccept(listen_, s, peer) != 0) return;
                std::string got;
                char c = 0;
                while (got.size() < 5 || got.compare(got.size() - 5, 5, "#end#") != 0) {
                    if (TCPReceive(s, &c, 1) != 1) break;
                    got += c;
                }
                std::string answer;
                {
                    std::lock_guard lock(mutex_);
                    answer = answer_;
                }
                TCPSend(s, answer.data(), static_cast<int32_t>(answer.size()));
                TCPClose(s);
            }
        });
    }
    ~RawServer()
    {
        TCPClose(listen_);
        thread_.join();
    }
    void SetAnswer(std::string a)
    {
        std::lock_guard lock(mutex_);
        answer_ = std::move(a);
    }
    uint16_t Port() const { return port_; }

private:
    int32_t listen_ = 0;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::string answer_;
    std::thread thread_;
};

// A fresh data folder with its database open: 10 room types with prices, agency 7 registered for
// 127.0.0.1 with an allotment of 30,000 rooms a type and level on 400 nights, the gateway started.
class Hotel {
public:
    Hotel()
    {
        TRedodidHooks hooks;
        hooks.OpenDatabase = [](const std::filesystem::path& folder) {
            const int rc = OpenDatabase(folder);
            return rc != 0 ? rc : SynchronizeAll();
        };
        Check(PrepareRedodid(dir_.Path(), "/opt/praveldomo/redodid", {}, hooks) == TStartStatus::Ready, "start");
        const uint16_t hoy = TodaysDate();
        Arrival = static_cast<uint16_t>(hoy + 10);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 1;
        gd.ClaseIvaFactura = 3;
        gd.IvaFacturaElegida = 1;
        SetOpcion(gd, 54, true);  // "Usar cupos"
        BenchPut("GENDAT", gd);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = hoy;
        BenchPut("DETDIA", dt);
        TV_RECORD tv{};
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        tv.Porcentaje[0] = 4, tv.Porcentaje[1] = 7, tv.Porcentaje[2] = 10, tv.Porcentaje[3] = 21;
        BenchPut("TIVA", tv);
        const char* tipos[] = {"Doble",    "Individual", "Triple", "Suite",    "Junior",
                               "Familiar", "Estudio",    "Atico",  "Bungalow", "Cuadruple"};
        for (int t = 1; t <= 10; ++t) {
            HT_RECORD ht{};
            ht.Numero = t;
            ht.Capacidad = 2;
            Check(ht.Descripcion.SetText(tipos[t - 1]), "HATIPO");
            BenchPut("HATIPO", ht);
        }
        AG_RECORD ag{};
        ag.Numero = 7;
        BenchAddRecord("AGENCIA", ag);
        PrRecord pr{};
        pr.Tipo = 'A';
        pr.Numero = 7;
        pr.Desde = static_cast<uint16_t>(hoy - 30);
        pr.Hasta = static_cast<uint16_t>(hoy + 800);
        AddThrough("PRAGFE", pr);
        PdRecord pd{};
        pd.Tipo = 'A';
        pd.Numero = 7;
        pd.Hasta = pr.Hasta;
        pd.Segmento = 'P';
        for (uint8_t t = 1; t <= 10; ++t) pd.Precios[pd.Entradas++] = PdEntrada{t, 1, 8000 + 500 * t};
        for (const PdEntrada& e : {PdEntrada{51, 1, 900}, PdEntrada{52, 1, 1500}, PdEntrada{53, 1, 2000}})
            pd.Precios[pd.Entradas++] = e;
        AddThrough("PDAGFE", pd);
        for (int i = 0; i < 400; ++i) {
            CQ_RECORD cq{};
            cq.Agencia = 7;
            cq.Noche = static_cast<uint16_t>(Arrival + i);
            for (int n = 0; n < 4; ++n) {
                cq.Niveles[n].Liberacion = static_cast<uint16_t>(hoy + 900);
                for (int t = 0; t < 10; ++t) cq.Niveles[n].Cupo[t] = 30000;
            }
            BenchAddRecord("CUPODET", cq);
        }
        Agencia.Agencia = 7;
        Agencia.IpPermitida = kLoopback;
        Agencia.EstanciaMaxima = 30;
        Agencia.Procedencia = 1;
        Agencia.Prepago = 1;
        Agencia.PrepagoPorcentaje = 25;
        BenchPut("AGINET", Agencia);
        AgInetRecord otra = Agencia;
        otra.Agencia = 8;
        otra.IpPermitida = kOtherPeer;
        BenchPut("AGINET", otra);
        SyncCatalog().WaitForNotices();
        gateway_ = std::make_unique<feeds::TInternetGateway>(log_, feeds::GatewayLimits{kDeadlineMs, 16});
        for (Port = 43000; gateway_->Start(Port) != 0; ++Port) Check(Port < 44000, "gateway port");
    }
    ~Hotel()
    {
        gateway_.reset();
        CloseDatabase();
        QxRunOnceRelease(DataFolder(), ProgramName());
    }

    uint16_t Arrival = 0;
    uint16_t Port = 0;
    AgInetRecord Agencia{};

private:
    TempDataFolder dir_;
    feeds::TGatewayLog log_;
    std::unique_ptr<feeds::TInternetGateway> gateway_;
};

std::unique_ptr<Hotel> hotel;
std::unique_ptr<RawServer> raw;

const std::string kList = "#begin#habitaciones#end#";
const std::string kRefused = "#begin#apellido1=Garcia#color=rojo#end#";

// Each call another guest's booking: the gateway answers a request it already stored with that
// booking again, without making one.
std::string BookingText()
{
    static std::atomic<int64_t> guests{0};
    std::string name = "Luis";
    for (int64_t n = guests++; n > 0; n /= 26) name += static_cast<char>('a' + n % 26);
    return "#begin#apellido1=Garcia#nombre=" + name + "#entrada=" + dates::EditDate(hotel->Arrival, "DDMMAAAA") +
           "#noches=3#personas=2#doble=1#end#";
}
std::string DetailText()
{
    return "#begin#proforma#detalle#entrada=" + dates::EditDate(hotel->Arrival, "DDMMAAAA") + "#noches=7#end#";
}

// Exchanges of `request` with the gateway (or the raw server); items are the answers that began
// with `expected`.
void Exchanges(benchmark::State& state, const std::function<std::string()>& request, const std::string& expected, bool bare)
{
    const uint16_t port = bare ? raw->Port() : hotel->Port;
    int64_t answered = 0;
    for (auto _ : state)
        if (Exchange(port, request()).starts_with(expected)) ++answered;
    state.SetItemsProcessed(answered);
}
void Exchanges(benchmark::State& state, const std::string& request, const std::string& expected, bool bare)
{
    Exchanges(
        state, [&request] { return request; }, expected, bare);
}

// The raw server answers what the gateway answers to the same bytes.
void Answering(const std::string& request) { raw->SetAnswer(Exchange(hotel->Port, request)); }

void RoomTypeList(benchmark::State& state) { Exchanges(state, kList, "#begin#resultado=0#habitaciones=Doble,", false); }
void RawRoomTypeList(benchmark::State& state) { Exchanges(state, kList, "#begin#resultado=0#", true); }
void RefusedByTokens(benchmark::State& state) { Exchanges(state, kRefused, "#begin#resultado=100#end#", false); }
void RawRefusedByTokens(benchmark::State& state) { Exchanges(state, kRefused, "#begin#resultado=100#end#", true); }

// 200 hostile connections held open at once: silent ones, oversized ones (9,000 bytes without
// "end") and dripping ones (a byte every 200 ms); each is opened again once the gateway closed it.
class Hostile {
public:
    Hostile()
    {
        for (int k = 0; k < 3; ++k) threads_.emplace_back([this, k] { Run(k); });
    }
    ~Hostile()
    {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }
    static inline std::atomic<int64_t> longestMs{0};
    static inline std::atomic<int64_t> closed{0};

private:
    struct Conn {
        int fd = -1;
        Clock::time_point opened;
    };
    static int Open()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(hotel->Port);
        a.sin_addr.s_addr = htonl(kLoopback);
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    void Run(int kind)
    {
        std::vector<Conn> conns(kHostile / 3 + (kind == 0 ? kHostile % 3 : 0));
        const std::string big(9000, 'a');
        auto last = Clock::now();
        while (!stop_) {
            const bool drip = Clock::now() - last > std::chrono::milliseconds(200);
            if (drip) last = Clock::now();
            for (Conn& c : conns) {
                if (c.fd < 0) {
                    c.fd = Open();
                    c.opened = Clock::now();
                    if (kind == 1) (void)::send(c.fd, ("#begin#" + big).data(), 7 + big.size(), MSG_NOSIGNAL);
                    continue;
                }
                if (kind == 2 && drip) (void)::send(c.fd, "#", 1, MSG_NOSIGNAL);
                char buf[256];
                const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN)) {
                    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - c.opened).count();
                    int64_t seen = longestMs.load();
                    while (ms > seen && !longestMs.compare_exchange_weak(seen, ms)) {}
                    ++closed;
                    ::close(c.fd);
                    c.fd = -1;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (Conn& c : conns)
            if (c.fd >= 0) ::close(c.fd);
    }
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

std::unique_ptr<Hostile> hostile;
void StartHostile(const benchmark::State&)
{
    hostile = std::make_unique<Hostile>();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}
void StopHostile(const benchmark::State&) { hostile.reset(); }

void RefusedByTokensUnderHostile(benchmark::State& state) { Exchanges(state, kRefused, "#begin#resultado=100#end#", false); }

void Booking(benchmark::State& state) { Exchanges(state, BookingText, "#begin#resultado=0#localizador=", false); }
void RawBooking(benchmark::State& state)
{
    Answering(BookingText());
    Exchanges(state, BookingText, "#begin#resultado=0#", true);
}

// A thread with a connection of its own, as the gateway's worker, that runs one job at a time.
class ConnectionThread {
public:
    ConnectionThread()
        : thread_([this] {
              TWorkerConnection connection;
              Check(connection.Status() == 0, "worker connection");
              std::unique_lock lock(mutex_);
              for (;;) {
                  cv_.wait(lock, [this] { return stop_ || job_ != nullptr; });
                  if (job_ == nullptr) return;
                  (*job_)();
                  job_ = nullptr;
                  cv_.notify_all();
              }
          })
    {}
    ~ConnectionThread()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void Run(const std::function<void()>& job)
    {
        std::unique_lock lock(mutex_);
        job_ = &job;
        cv_.notify_all();
        cv_.wait(lock, [this] { return job_ == nullptr; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    const std::function<void()>* job_ = nullptr;
    bool stop_ = false;
    std::thread thread_;
};

// The same creation without a socket: request read, checks, client, computation, save, INTRES;
// true when the booking was made.
bool DirectBooking(const std::string& text)
{
    feeds::TInternetRequest rq(feeds::ReadInternetRoomTypes());
    rq.Feed(text);
    std::string answer;
    Check(feeds::ProcessInternetRequest(rq, hotel->Agencia, {}, answer), "process");
    // A booking made stored its record with itself.
    if (!rq.Recorded) Check(feeds::AddInternetRequestRecord(rq.Record, rq.Resultado), "INTRES");
    return rq.Resultado == 0;
}

// On the program's connection, or (`onWorker`) on a thread's own as the gateway does it.
void Direct(benchmark::State& state, bool onWorker)
{
    std::unique_ptr<ConnectionThread> worker;
    if (onWorker) worker = std::make_unique<ConnectionThread>();
    int64_t made = 0;
    const std::function<void()> one = [&] {
        if (DirectBooking(BookingText())) ++made;
    };
    for (auto _ : state)
        if (worker) worker->Run(one);
        else one();
    state.SetItemsProcessed(made);
}
void BookingDirect(benchmark::State& state) { Direct(state, false); }
void BookingDirectOnWorker(benchmark::State& state) { Direct(state, true); }

// What a client thread's own connection costs: opened and closed on a new thread.
void WorkerConnectionOpen(benchmark::State& state)
{
    for (auto _ : state)
        std::thread([] {
            TWorkerConnection c;
            Check(c.Status() == 0, "worker connection");
        }).join();
    state.SetItemsProcessed(state.iterations());
}

void DetailEnquiry(benchmark::State& state) { Exchanges(state, DetailText(), "#begin#resultado=0#localizador=0#", false); }
void RawDetailEnquiry(benchmark::State& state)
{
    Answering(DetailText());
    Exchanges(state, DetailText(), "#begin#resultado=0#", true);
}

// Pairs, decided on as the table explains: `count` bookings over the loopback and as many called
// directly, one right after the other, the order swapped each time; the median of the pairs'
// ratios of time per booking.
double BookingPairs(int pairs, int count)
{
    return BenchPairRatio(
        [&] {
            for (int i = 0; i < count; ++i)
                Check(Exchange(hotel->Port, BookingText()).starts_with("#begin#resultado=0#localizador="), "booking");
        },
        [&] {
            for (int i = 0; i < count; ++i) Check(DirectBooking(BookingText()), "direct booking");
        },
        pairs);
}

// Seconds for kClients clients to have `each` requests refused by their tokens.
double RefusedRound(int each)
{
    std::atomic<int> wrong{0};
    const auto t0 = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            for (int i = 0; i < each; ++i)
                if (Exchange(hotel->Port, kRefused) != "#begin#resultado=100#end#") ++wrong;
        });
    for (std::thread& t : clients) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    Check(wrong.load() < kClients * each / 2, "refused requests unanswered");
    return seconds;
}

// Rounds of refused requests with the hostile connections held (after their 500 ms of opening)
// and without, in pairs: the median of the pairs' rate under hostile traffic over the rate
// without it.
double HostilePairs(int pairs, int each)
{
    return BenchPairRatioOfTimes([&] { return RefusedRound(each); },
                                 [&] {
                                     Hostile held;
                                     std::this_thread::sleep_for(std::chrono::milliseconds(500));
                                     return RefusedRound(each);
                                 },
                                 pairs);
}

double LoadAverage()
{
    double load = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    return load;
}

// `n` threads that only spin while they live: the machine's load made heavier.
class Busy {
public:
    explicit Busy(int n)
    {
        for (int i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x * 6364136223846793005ULL + 1;
                sink_ += x;
            });
    }
    ~Busy()
    {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sink_{0};
    std::vector<std::thread> threads_;
};

struct FloodFigures {
    int answered = 0, requests = 0;
    int overSecond = 0;  // answered after a second or more: the connection retried by the kernel
    double medianMs = 0, p90Ms = 0, longestMs = 0;
    int64_t opened = 0;
    double seconds = 0;  // the flood's whole time
    double load = 0;
};

// The first peer opens connections as fast as it can on kFlooders threads, each holding its last
// 200 (together past every reading place there is), while agency 8 asks for the room-type list
// `requests` times, one after another, each within 5 s.
constexpr int kFlooders = 4;
FloodFigures FloodRound(int requests)
{
    std::atomic<bool> stop{false};
    std::atomic<int64_t> opened{0};
    const auto start = Clock::now();
    std::vector<std::thread> flood;
    for (int f = 0; f < kFlooders; ++f)
        flood.emplace_back([&] {
            std::vector<int32_t> held(200, 0);
            std::size_t next = 0;
            while (!stop.load()) {
                int32_t s = 0;
                if (TCPSocket(s) != 0) break;
                if (TCPConnect(s, hotel->Port, kLoopback) != 0) {
                    TCPClose(s);
                    continue;
                }
                if (held[next] != 0) TCPClose(held[next]);
                held[next] = s;
                next = (next + 1) % held.size();
                ++opened;
            }
            for (int32_t s : held)
                if (s != 0) TCPClose(s);
        });
    while (opened.load() < 800) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    FloodFigures f;
    f.requests = requests;
    std::vector<double> times;
    for (int i = 0; i < requests; ++i) {
        const auto t0 = Clock::now();
        const std::string answer = ExchangeFrom(kOtherPeer, hotel->Port, kList, 5000);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (answer.starts_with("#begin#resultado=0#habitaciones=Doble,") && ms < 5000) {
            ++f.answered;
            times.push_back(ms);
            if (ms >= 1000) ++f.overSecond;
        }
    }
    f.load = LoadAverage();
    stop = true;
    for (std::thread& t : flood) t.join();
    f.opened = opened.load();
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        f.medianMs = times[times.size() / 2];
        f.p90Ms = times[times.size() * 9 / 10];
        f.longestMs = times.back();
    }
    return f;
}

void PrintFlood(const char* how, const FloodFigures& f)
{
    std::printf("Flood of held connections from one peer, %s: the other agency's room-type lists answered within 5 s: "
                "%d of %d (median %.1f ms, 90th percentile %.1f ms, longest %.1f ms, %d after a second or more; %lld connections "
                "opened by the flood in %.1f s; load average %.1f)\n",
                how, f.answered, f.requests, f.medianMs, f.p90Ms, f.longestMs, f.overSecond, static_cast<long long>(f.opened),
                f.seconds, f.load);
}

void RawListSetup(const benchmark::State&) { Answering(kList); }
void RawRefusedSetup(const benchmark::State&) { Answering(kRefused); }

BENCHMARK(RoomTypeList)->Threads(kClients)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(RawRoomTypeList)->Setup(RawListSetup)->Threads(kClients)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(RefusedByTokens)->Threads(kClients)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(RawRefusedByTokens)->Setup(RawRefusedSetup)->Threads(kClients)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(RefusedByTokensUnderHostile)
    ->Setup(StartHostile)
    ->Teardown(StopHostile)
    ->Threads(kClients)
    ->UseRealTime()
    ->MinTime(4.0)
    ->Repetitions(3);
BENCHMARK(Booking)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(BookingDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(BookingDirectOnWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(RawBooking)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(WorkerConnectionOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(DetailEnquiry)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(RawDetailEnquiry)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    hotel = std::make_unique<Hotel>();
    raw = std::make_unique<RawServer>();
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto rate = [&](const char* name) {
        const auto it = reporter.perItem.find(name);
        return it == reporter.perItem.end() ? 0.0 : 1.0 / it->second;
    };
    std::printf("\n| benchmark | median rate | bare loopback | ratio | target |\n|---|---|---|---|---|\n");
    const struct {
        const char *name, *bare, *target;
    } rows[] = {
        {"RoomTypeList", "RawRoomTypeList", ">= 500/s"},
        {"RefusedByTokens", "RawRefusedByTokens", ">= 200/s"},
        {"RefusedByTokensUnderHostile", "RawRefusedByTokens", ">= half of RefusedByTokens"},
        {"Booking", "RawBooking", ">= 20/s"},
        {"BookingDirect", "RawBooking", "Booking within 1.5x"},
        {"BookingDirectOnWorker", "RawBooking", "Booking within 1.5x"},
        {"DetailEnquiry", "RawDetailEnquiry", ">= 50/s"},
    };
    for (const auto& r : rows) {
        const double a = rate(r.name), b = rate(r.bare);
        std::printf("| %s | %.1f/s | %.1f/s | %.2f | %s |\n", r.name, a, b, a > 0 ? b / a : 0.0, r.target);
    }
    const double booking = rate("Booking"), direct = rate("BookingDirect");
    std::printf("\nBooking over the loopback / called directly (time per booking): %.2f (target 1.5)\n",
                booking > 0 ? direct / booking : 0.0);
    const double worker = rate("BookingDirectOnWorker");
    std::printf("Booking over the loopback / called directly on a connection of its own: %.2f (target 1.5)\n",
                booking > 0 ? worker / booking : 0.0);
    std::printf("Under hostile traffic / without: %.2f (target 0.5)\n",
                rate("RefusedByTokens") > 0 ? rate("RefusedByTokensUnderHostile") / rate("RefusedByTokens") : 0.0);
    if (booking > 0 && direct > 0)
        std::printf("Pairs (11 of 100 bookings each way): over the loopback / called directly: %.2f (target 1.5)\n",
                    BookingPairs(11, 100));
    if (rate("RefusedByTokensUnderHostile") > 0)
        std::printf("Pairs (7 rounds of 8 x 300 refused requests each way): under hostile traffic / without: %.2f (target 0.5)\n",
                    HostilePairs(7, 300));
    std::printf("Hostile connections closed: %lld, the longest open %lld ms (read deadline %d ms)\n",
                static_cast<long long>(Hostile::closed.load()), static_cast<long long>(Hostile::longestMs.load()), kDeadlineMs);
    const int floodRequests = 30 * std::max(1, benchmain::Repeticiones(argc, argv, 1));
    PrintFlood("the machine as it is", FloodRound(floodRequests));
    if (const std::string_view carga = benchmain::Opcion(argc, argv, "carga"); !carga.empty()) {
        const int n = std::stoi(std::string(carga));
        const Busy busy(n);
        std::this_thread::sleep_for(std::chrono::seconds(5));  // the load average follows
        const std::string how = "with " + std::to_string(n) + " busy threads beside it";
        PrintFlood(how.c_str(), FloodRound(floodRequests));
    }
    raw.reset();
    hotel.reset();
    benchmark::Shutdown();
    return 0;
}
