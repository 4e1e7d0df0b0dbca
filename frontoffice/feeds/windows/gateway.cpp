#include "frontoffice/feeds/windows/gateway.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/feeds/internetbooking.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/messages.h"
#include "libraries/dates/clock.h"
#include "platform/classlib/tapplication.h"
#include "platform/qx/qxtcp.h"

namespace feeds {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The registered peer's settings: the first AGINET record with its address.
bool FindAgency(uint32_t peer, AgInetRecord& out)
{
    OwnTable t("AGINET");
    for (bool more = t->First(); more; more = t->Next())
        if (t->Rec<AgInetRecord>().IpPermitida == peer) {
            out = t->Rec<AgInetRecord>();
            return true;
        }
    return false;
}

// Adds the request to INTRES (on the worker's connection).
bool AddRequestRecord(const IR_RECORD& record, int32_t result)
{
    IR_RECORD ir = record;
    const dates::DateTime now = dates::ClockNow();
    StampRequestRecord(ir, now.Day, now.Time, result);
    ir.Estado = ' ';
    ir.Sello = 0;
    TDbFile& f = DbCatalog().File("INTRES");
    std::memcpy(f.Buffer(), &ir, sizeof ir);
    return f.AddRec();
}

}  // namespace

uint16_t GatewayPort(uint16_t stored) { return stored == 0 ? kInternetDefaultPort : stored; }

TInternetGateway::TInternetGateway(TGatewayLog& log, GatewayLimits limits)
    : log_(log), limits_(limits), self_(std::make_shared<TInternetGateway*>(this))
{
    Process = [this](TInternetRequest& request, const AgInetRecord& agencia, std::string& answer) {
        return ProcessBooking(request, agencia, answer);
    };
}

TInternetGateway::~TInternetGateway()
{
    Stop();
    *self_ = nullptr;
}

bool TInternetGateway::ProcessBooking(TInternetRequest& request, const AgInetRecord& agencia, std::string& answer)
{
    InternetHooks hooks;
    // A warning has no answer to wait for: the thread goes on and the reception sees it.
    hooks.Aviso = [](const std::string& text) { PostToMainThread([text] { ShowWarning(text); }); };
    hooks.Temporizador = [this, self = std::weak_ptr(self_)](int32_t localizador, int minutos) {
        PostToMainThread([this, self, localizador, minutos] {
            const auto alive = self.lock();
            if (!alive || *alive == nullptr) return;
            auto timer = std::make_unique<TInternetTimer>(localizador, minutos, &log_, OnTimerDone);
            timer->Start();
            if (OnTimer) OnTimer(std::move(timer));
            else timers_.push_back(std::move(timer));
        });
    };
    return ProcessInternetRequest(request, agencia, hooks, answer);
}

int32_t TInternetGateway::Start(uint16_t port)
{
    int32_t s = 0;
    if (int32_t rc = TCPSocket(s)) return rc;
    if (int32_t rc = TCPBind(s, GatewayPort(port))) {
        TCPClose(s);
        return rc;
    }
    if (int32_t rc = TCPListen(s, 5)) {
        TCPClose(s);
        return rc;
    }
    listen_ = s;
    worker_ = std::thread([this] { WorkerLoop(); });
    log_.AddLine("Esperando conexiones");
    accept_ = std::thread([this] { AcceptLoop(); });
    return 0;
}

void TInternetGateway::Stop()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        for (const auto& [s, c] : sockets_) TCPShutDown(s, 2);
    }
    if (listen_ != 0) TCPClose(listen_);
    if (accept_.joinable()) accept_.join();
    std::map<int, std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& [id, t] : threads) t.join();
    {
        std::lock_guard lock(jobsMutex_);
        workerStop_ = true;
    }
    jobsReady_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TInternetGateway::WorkerLoop()
{
    // One connection for every request the gateway processes and records: opening one per
    // request would cost more than the request.
    TThreadDbReporter redirect([](DbReportKind, const std::string& text) { DebugLog(text); });
    TWorkerConnection connection;
    for (;;) {
        std::unique_lock lock(jobsMutex_);
        jobsReady_.wait(lock, [this] { return workerStop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job* job = jobs_.front();
        jobs_.pop_front();
        lock.unlock();
        const bool ok = connection.Status() == 0 && job->work();
        lock.lock();
        job->ok = ok;
        job->done = true;
        jobsDone_.notify_all();
    }
}

bool TInternetGateway::OnWorker(const std::function<bool()>& work)
{
    Job job{work};
    std::unique_lock lock(jobsMutex_);
    if (workerStop_ || !worker_.joinable()) return false;
    jobs_.push_back(&job);
    jobsReady_.notify_one();
    jobsDone_.wait(lock, [&job] { return job.done; });
    return job.ok;
}

void TInternetGateway::ReapFinished()
{
    std::vector<std::thread> done;
    {
        std::lock_guard lock(mutex_);
        for (int id : finished_) {
            auto it = threads_.find(id);
            if (it == threads_.end()) continue;
            done.push_back(std::move(it->second));
            threads_.erase(it);
        }
        finished_.clear();
    }
    for (std::thread& t : done) t.join();
}

void TInternetGateway::AcceptLoop()
{
    for (;;) {
        int32_t s = 0;
        uint32_t peer = 0;
        if (TCPAccept(listen_, s, peer) != 0) return;
        ReapFinished();
        const std::string address = TCPIpString(peer);
        AgInetRecord agencia{};
        if (!FindAgency(peer, agencia)) {
            log_.AddLine("Intento de conexión desde " + address);
            TCPClose(s);
            continue;
        }
        std::lock_guard lock(mutex_);
        // Given-up connections still ending count too, within twice the places.
        const bool lleno = clients_.load() >= limits_.MaxClients;
        if (stopping_ || clients_.load() >= 2 * limits_.MaxClients || (lleno && !Expulsar())) {
            log_.AddLine("Conexión rechazada " + address);
            TCPClose(s);
            continue;
        }
        ++clients_;
        sockets_[s] = Conexion{SteadyClock::now(), true};
        const int id = nextId_++;
        threads_.emplace(id, std::thread([this, s, peer, agencia, id] {
                             Serve(s, peer, agencia);
                             std::lock_guard done(mutex_);
                             sockets_.erase(s);
                             TCPClose(s);
                             finished_.push_back(id);
                             --clients_;
                         }));
    }
}

// The oldest connection still sending its request is closed; false when there is none.
bool TInternetGateway::Expulsar()
{
    auto oldest = sockets_.end();
    for (auto it = sockets_.begin(); it != sockets_.end(); ++it)
        if (it->second.leyendo && (oldest == sockets_.end() || it->second.desde < oldest->second.desde)) oldest = it;
    if (oldest == sockets_.end()) return false;
    oldest->second.leyendo = false;
    TCPShutDown(oldest->first, 2);
    log_.AddLine("Conexión expulsada por otra nueva");
    return true;
}

void TInternetGateway::Serve(int32_t socket, uint32_t peer, AgInetRecord agencia)
{
    const std::string address = TCPIpString(peer);
    log_.AddLine("Conexión establecida " + address);
    TInternetRequest request(ReadInternetRoomTypes());
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limits_.ReadDeadlineMs);
    TCPTimeouts timeouts = TCPDefaultTimeouts();
    while (!request.Done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        char c = 0;
        timeouts.Receive = static_cast<int32_t>(left);
        if (left <= 0 || TCPSetTimeouts(socket, timeouts) != 0 || TCPReceive(socket, &c, 1) != 1) {
            log_.AddLine("Petición rechazada " + address);
            log_.AddLine("Conexión terminada " + address);
            return;
        }
        request.Feed(std::string_view(&c, 1));
    }
    {
        // A connection given up for a newer one just as its request ended is not processed.
        std::lock_guard lock(mutex_);
        auto it = sockets_.find(socket);
        if (it == sockets_.end() || !it->second.leyendo) {
            log_.AddLine("Petición rechazada " + address);
            log_.AddLine("Conexión terminada " + address);
            return;
        }
        it->second.leyendo = false;
    }
    if (DebugMode())
        for (const std::string& token : request.Trace()) DebugLog(token);
    if (request.GetState() == TInternetRequest::State::TooLong) {
        DebugLog("Petición demasiado larga de " + address + ": " + std::to_string(request.BytesRead()) + " bytes");
        log_.AddLine("Petición rechazada " + address);
        log_.AddLine("Conexión terminada " + address);
        const std::string answer = RefusalAnswer(kIrClaveErronea);
        TCPSend(socket, answer.data(), static_cast<int32_t>(answer.size()));
        return;
    }
    std::string answer;
    bool logged = request.Kind != InternetKind::RoomTypeList;
    const bool process = request.Resultado == kIrCorrecto && logged;
    if (request.Resultado != kIrCorrecto) {
        answer = RefusalAnswer(request.Resultado);
    } else if (request.Kind == InternetKind::RoomTypeList) {
        answer = RoomTypeListAnswer(ReadInternetRoomTypes());
    } else if (!Process) {
        DebugLog("Pasarela: petición sin proceso de " + address);
        logged = false;
    }
    // Processed and recorded one request at a time, so two requests never both take the last
    // free room and two authorisations of one booking never issue two invoices.
    if (logged && !OnWorker([&] {
            if (process) logged = Process(request, agencia, answer);
            return !logged || AddRequestRecord(request.Record, request.Resultado);
        })) {
        log_.AddLine("Petición rechazada " + address);
        log_.AddLine("Conexión terminada " + address);
        return;
    }
    log_.AddLine("Conexión terminada " + address);
    if (!answer.empty()) TCPSend(socket, answer.data(), static_cast<int32_t>(answer.size()));
}

}  // namespace feeds
