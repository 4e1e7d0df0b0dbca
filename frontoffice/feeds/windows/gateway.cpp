#include "frontoffice/feeds/windows/gateway.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <utility>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/feeds/feedconnection.h"
#include "frontoffice/feeds/internetbooking.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/messages.h"
#include "libraries/dates/clock.h"
#include "platform/classlib/tapplication.h"
#include "platform/qx/qxtcp.h"

namespace feeds {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Connections the system queues before they are accepted. With a handful, a burst of peers that
// connect and hold (or a reconnect flood) fills the queue and new peers' connects are dropped and
// retried a second or more later, whatever the gateway does with them once accepted.
constexpr int32_t kBacklog = 1024;

// An answer up to this size fits the send buffer of a connection that has sent nothing yet, so the
// worker sends it without waiting for the peer; a longer one is sent by a thread of its own.
constexpr std::size_t kAnswerOnWorker = 2048;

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

// What a thread's work threw, as the debug log keeps it.
std::string Detail(std::exception_ptr e)
{
    try {
        std::rethrow_exception(std::move(e));
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "excepción desconocida";
    }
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
    if (int32_t rc = TCPListen(s, kBacklog)) {
        TCPClose(s);
        return rc;
    }
    listen_ = s;
    {
        std::lock_guard lock(jobsMutex_);
        for (int i = 0; i < std::max(limits_.Workers, 1); ++i)
            if (!StartWorker()) break;
    }
    log_.AddLine("Esperando conexiones");
    reader_ = std::thread([this] { ReadLoop(); });
    accept_ = std::thread([this] { AcceptLoop(); });
    return 0;
}

void TInternetGateway::Stop()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        for (int32_t s : sockets_) TCPShutDown(s, 2);
    }
    closed_.notify_all();
    waitSet_.Wake();
    if (listen_ != 0) TCPClose(listen_);
    if (accept_.joinable()) accept_.join();
    if (reader_.joinable()) reader_.join();
    // The workers answer what they were handed (the connections are shut down) and may start a
    // thread for a long answer: they end before the threads are joined.
    std::map<int, std::thread> workers;
    {
        std::lock_guard lock(jobsMutex_);
        workerStop_ = true;  // no worker is started from now on
        workers.swap(workers_);
        workersEnded_.clear();
    }
    jobsReady_.notify_all();
    for (auto& [id, w] : workers)
        if (w.joinable()) w.join();
    std::map<int, std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& [id, t] : threads)
        if (t.joinable()) t.join();
}

bool TInternetGateway::StartWorker()
{
    const int id = nextWorker_++;
    try {
        workers_.emplace(id, std::thread([this, id] { WorkerLoop(id); }));
        ++starting_;
        return true;
    } catch (...) {
        Failure("arranque de un proceso de peticiones", Detail(std::current_exception()));
        return false;
    }
}

std::vector<std::thread> TInternetGateway::EndedWorkers()
{
    std::vector<std::thread> ended;
    for (int id : workersEnded_) {
        const auto it = workers_.find(id);
        if (it == workers_.end()) continue;
        ended.push_back(std::move(it->second));
        workers_.erase(it);
    }
    workersEnded_.clear();
    return ended;
}

int TInternetGateway::Takeable() const
{
    int n = static_cast<int>(sinBloqueo_.size());
    for (const auto& [agencia, cola] : jobs_)
        if (serving_.count(agencia) == 0) ++n;
    return n;
}

void TInternetGateway::WorkerLoop(int id)
{
    // One connection for every request this worker processes and records, opened at its first:
    // opening one per request would cost more than the request.
    TThreadDbReporter redirect([](DbReportKind, const std::string& text) { DebugLog(text); });
    std::unique_ptr<TWorkerConnection> connection;
    const auto idle = std::chrono::milliseconds(std::max(limits_.WorkerIdleMs, 1));
    bool started = false;
    for (;;) {
        std::shared_ptr<Lectura> job;
        std::optional<int32_t> agencia;
        try {
            std::unique_lock lock(jobsMutex_);
            struct Waiting {  // counted among the idle while it waits, the mutex held both ways
                int& idle;
                explicit Waiting(int& n) : idle(++n) {}
                ~Waiting() { --idle; }
            } waiting(idle_);
            if (!std::exchange(started, true)) --starting_;
            const auto ready = [&] {
                job = NextJob(agencia);
                return job || (workerStop_ && jobs_.empty() && sinBloqueo_.empty());
            };
            while (!ready()) {
                if (jobsReady_.wait_for(lock, idle) != std::cv_status::timeout) continue;
                // Idle for a while: a worker beyond the first ones ends.
                const int working = static_cast<int>(workers_.size() - workersEnded_.size());
                if (workerStop_ || Takeable() > 0 || working <= std::max(limits_.Workers, 1)) continue;
                workersEnded_.push_back(id);
                return;
            }
            if (!job) return;
        } catch (...) {
            Failure("reparto de peticiones", Detail(std::current_exception()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        try {
            Answer(job, Connected(connection));
        } catch (...) {  // before its answer was sent: the connection is given up
            Failure("respuesta a una petición", Detail(std::current_exception()), job->address);
            Finish(job->socket, job->agencia.Agencia, -1);
        }
        if (!agencia) continue;
        {
            std::lock_guard lock(jobsMutex_);
            serving_.erase(*agencia);
        }
        jobsReady_.notify_all();  // that agency's next request, for any free worker
    }
}

bool TInternetGateway::Connected(std::unique_ptr<TWorkerConnection>& connection)
{
    if (connection && connection->Status() == 0) return true;
    connection.reset();
    std::string motivo;
    try {
        connection = OpenFeedConnection(motivo);
    } catch (...) {
        Failure("conexión del proceso", Detail(std::current_exception()));
        return false;
    }
    if (connection->Status() == 0) {
        sinConexion_ = false;
        return true;
    }
    // Said once until a worker connects again; meanwhile every request is refused.
    if (!sinConexion_.exchange(true)) log_.AddLine(motivo);
    return false;
}

std::shared_ptr<TInternetGateway::Lectura> TInternetGateway::NextJob(std::optional<int32_t>& agencia)
{
    agencia.reset();
    if (!sinBloqueo_.empty()) {
        std::shared_ptr<Lectura> job = std::move(sinBloqueo_.front());
        sinBloqueo_.pop_front();
        return job;
    }
    if (jobs_.empty()) return nullptr;
    // The next agency after the one served last that no worker serves: a burst of one agency, or
    // its request waiting on a lock, never holds up another's.
    auto turn = jobs_.upper_bound(lastServed_);
    for (std::size_t n = 0;; ++n, ++turn) {
        if (n == jobs_.size()) return nullptr;
        if (turn == jobs_.end()) turn = jobs_.begin();
        if (serving_.count(turn->first) == 0) break;
    }
    lastServed_ = turn->first;
    agencia = turn->first;
    serving_.insert(turn->first);
    std::shared_ptr<Lectura> job = std::move(turn->second.front());
    turn->second.pop_front();
    if (turn->second.empty()) jobs_.erase(turn);
    return job;
}

bool TInternetGateway::ToWorker(const std::shared_ptr<Lectura>& lectura)
{
    const TInternetRequest& r = *lectura->request;
    // Refused by its tokens (its record alone is added) or a price enquiry: it takes no lock.
    const bool sinBloqueo = r.Resultado != kIrCorrecto || (r.Kind == InternetKind::Booking && r.Record.SoloPrecio != 0);
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(jobsMutex_);
        if (workerStop_ || workers_.empty()) return false;
        if (sinBloqueo) sinBloqueo_.push_back(lectura);
        else jobs_[int32_t{lectura->agencia.Agencia}].push_back(lectura);
        ended = EndedWorkers();
        // No request a worker may take waits for a worker: one waiting on a lock waits on its own.
        for (int falta = Takeable() - idle_ - starting_; falta > 0; --falta)
            if (!StartWorker()) break;
    }
    jobsReady_.notify_all();  // after the mutex; every worker, as some may not take it
    for (std::thread& t : ended)
        if (t.joinable()) t.join();
    return true;
}

std::string TInternetGateway::Respond(const Lectura& lectura, bool connected)
{
    try {
        return Serve(lectura.address, lectura.agencia, *lectura.request, connected);
    } catch (...) {
        Failure("atención de una petición", Detail(std::current_exception()), lectura.address);
        return {};
    }
}

void TInternetGateway::SendAndFinish(const Lectura& lectura, const std::string& answer, int id)
{
    if (!answer.empty()) TCPSend(lectura.socket, answer.data(), static_cast<int32_t>(answer.size()));
    Finish(lectura.socket, lectura.agencia.Agencia, id);
}

void TInternetGateway::Answer(const std::shared_ptr<Lectura>& lectura, bool connected)
{
    const std::string answer = Respond(*lectura, connected);
    if (answer.size() > kAnswerOnWorker && StartThread([this, lectura, answer](int id) { SendAndFinish(*lectura, answer, id); }))
        return;
    // Sent without waiting: what the peer's connection takes now (all of an answer this short).
    TCPTimeouts sinEspera = TCPDefaultTimeouts();
    sinEspera.Send = 0;
    TCPSetTimeouts(lectura->socket, sinEspera);
    SendAndFinish(*lectura, answer, -1);
}

void TInternetGateway::Finish(int32_t socket, int32_t agencia, int id)
{
    bool open = false;
    {
        std::lock_guard lock(mutex_);
        open = CloseLocked(socket);
        if (id >= 0) finished_.push_back(id);
        FreePlace(agencia);
    }
    if (open) TCPClose(socket);
}

bool TInternetGateway::TakePlace(int32_t agencia)
{
    const int share = limits_.MaxClientsPerAgency > 0 ? limits_.MaxClientsPerAgency : std::max(limits_.MaxClients / 4, 1);
    int& suyas = processingOf_[agencia];
    // A free place for anyone; with every place taken, one more for an agency below its share.
    if (processing_ >= limits_.MaxClients && suyas >= share) {
        if (suyas == 0) processingOf_.erase(agencia);
        return false;
    }
    ++suyas;
    ++processing_;
    return true;
}

void TInternetGateway::FreePlace(int32_t agencia)
{
    --processing_;
    const auto it = processingOf_.find(agencia);
    if (it != processingOf_.end() && --it->second <= 0) processingOf_.erase(it);
}

bool TInternetGateway::StartThread(const std::function<void(int id)>& body)
{
    int id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        threads_.emplace(id, std::thread());  // its place, the thread stored once started
    }
    try {
        std::thread thread([body, id] { body(id); });
        std::lock_guard lock(mutex_);
        threads_.find(id)->second = std::move(thread);
        return true;
    } catch (...) {
        Failure("arranque de un hilo", Detail(std::current_exception()));
        std::lock_guard lock(mutex_);
        threads_.erase(id);
        return false;
    }
}

void TInternetGateway::ReapFinished()
{
    std::vector<std::thread> done;
    std::vector<int> starting;  // ended before the thread that made them stored them: later
    {
        std::lock_guard lock(mutex_);
        for (int id : finished_) {
            auto it = threads_.find(id);
            if (it == threads_.end()) continue;
            if (!it->second.joinable()) {
                starting.push_back(id);
                continue;
            }
            done.push_back(std::move(it->second));
            threads_.erase(it);
        }
        finished_.swap(starting);
    }
    for (std::thread& t : done) t.join();
}

void TInternetGateway::AcceptLoop()
{
    for (;;) {
        int32_t s = 0;
        uint32_t peer = 0;
        if (TCPAccept(listen_, s, peer) != 0) return;
        const std::string address = TCPIpString(peer);
        bool taken = false;  // the socket is admitted or closed
        AfterUnlock after;
        try {
            ReapFinished();
            AgInetRecord agencia{};
            if (!FindAgency(peer, agencia)) {
                log_.AddLine("Intento de conexión desde " + address);
                TCPClose(s);
                continue;
            }
            // Read by the reading thread without waiting, and the refusal of a long request sent so.
            TCPTimeouts sinEspera = TCPDefaultTimeouts();
            sinEspera.Send = sinEspera.Receive = 0;
            TCPSetTimeouts(s, sinEspera);
            // What the peer sent with its connection is read now: a whole request goes on at once,
            // without waking the reading thread.
            Lectura lectura{s, address, agencia, SteadyClock::now(), nullptr};
            char buffer[4096];
            if (const int32_t n = TCPReceive(s, buffer, sizeof buffer); n > 0) {
                lectura.request = std::make_unique<TInternetRequest>(ReadInternetRoomTypes());
                lectura.request->Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            }
            std::optional<Lectura> leida;
            {
                std::unique_lock lock(mutex_);
                Admit(std::move(lectura), lock, taken, after, leida);
            }
            const bool despertar = !leida || !after.shutDown.empty();
            Complete(after);
            if (despertar) waitSet_.Wake();
            if (leida) Hand(std::move(*leida));
            continue;
        } catch (...) {
            Failure("aceptación de una conexión", Detail(std::current_exception()), address);
            if (!taken) TCPClose(s);
        }
        Complete(after);
        waitSet_.Wake();
    }
}

void TInternetGateway::Admit(Lectura lectura, std::unique_lock<std::mutex>& lock, bool& taken, AfterUnlock& after,
                             std::optional<Lectura>& leida)
{
    const int32_t s = lectura.socket;
    const std::string address = lectura.address;
    // Given-up connections still ending count too, within the places for them: a new peer waits
    // a moment for their end rather than be refused. Requests in process hold places of their own.
    const int tope = limits_.MaxReading + 2 * limits_.MaxClients;
    const auto abiertas = [this] { return clients_.load() - processing_; };
    closed_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_ || abiertas() < tope; });
    if (stopping_ || abiertas() >= tope) {
        taken = true;
        after.close.push_back(s);
        after.lines.push_back("Conexión rechazada " + address);
        return;
    }
    // The accept side frees the place itself: the oldest of the peer's own when it holds its
    // share, else the oldest of all when every place is taken.
    const int share = limits_.MaxReadingPerAddress > 0 ? limits_.MaxReadingPerAddress : std::max(limits_.MaxReading / 4, 1);
    auto propia = plazas_.end(), cualquiera = plazas_.end();
    int suyas = 0;
    for (auto it = plazas_.begin(); it != plazas_.end(); ++it) {
        if (cualquiera == plazas_.end() || it->second.desde < cualquiera->second.desde) cualquiera = it;
        if (it->second.address != address) continue;
        ++suyas;
        if (propia == plazas_.end() || it->second.desde < propia->second.desde) propia = it;
    }
    if (suyas >= share) Expel(propia->first, after);
    else if (plazas_.size() >= static_cast<std::size_t>(std::max(limits_.MaxReading, 1))) Expel(cualquiera->first, after);
    ++clients_;
    sockets_.insert(s);
    taken = true;
    plazas_[s] = Plaza{address, lectura.desde};
    after.lines.push_back("Conexión establecida " + address);
    if (lectura.request && lectura.request->Done()) leida.emplace(std::move(lectura));  // handed on by the caller
    else nuevas_.push_back(std::move(lectura));
}

void TInternetGateway::Expel(int32_t socket, AfterUnlock& after)
{
    after.lines.push_back("Conexión expulsada por otra nueva");
    const std::string address = plazas_[socket].address;
    plazas_.erase(socket);
    const auto nueva = std::find_if(nuevas_.begin(), nuevas_.end(), [socket](const Lectura& l) { return l.socket == socket; });
    if (nueva != nuevas_.end()) {  // not yet taken by the reading thread: closed here
        nuevas_.erase(nueva);
        RefuseLocked(socket, address, after);
        return;
    }
    // The reading thread may be waiting on it: shut down at once, closed by that thread.
    after.shutDown.push_back(socket);
    expulsadas_.insert(socket);
}

void TInternetGateway::Complete(AfterUnlock& after)
{
    // The lines first: a peer that sees its connection end finds them logged.
    try {
        for (const std::string& line : after.lines) log_.AddLine(line);
    } catch (...) {  // lines lost, never the connections' ends
    }
    for (int32_t s : after.shutDown) TCPShutDown(s, 2);
    for (int32_t s : after.close) TCPClose(s);
    after = {};
}

void TInternetGateway::Failure(const char* where, const std::string& detail, const std::string& address)
{
    DebugLog(std::string("Pasarela, ") + where + (address.empty() ? "" : " (" + address + ")") + ": " + detail);
    log_.AddLine(address.empty() ? "Error interno en la pasarela" : "Error interno en la pasarela atendiendo a " + address);
}

void TInternetGateway::ReadLoop()
{
    std::map<int32_t, Lectura> leyendo;
    std::vector<int32_t> sockets, ready;
    char buffer[4096];
    const auto plazo = std::chrono::milliseconds(limits_.ReadDeadlineMs);
    std::vector<Lectura> dadas;
    for (;;) {
        try {
            ReapFinished();
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                for (Lectura& n : nuevas_) leyendo.emplace(n.socket, std::move(n));
                nuevas_.clear();
                // Given up by the accept thread for newer ones: still open until closed here.
                for (int32_t s : expulsadas_) {
                    auto it = leyendo.find(s);
                    if (it == leyendo.end()) continue;
                    dadas.push_back(std::move(it->second));
                    leyendo.erase(it);
                }
            }
            for (const Lectura& l : dadas) Refuse(l);
            dadas.clear();
            const auto now = SteadyClock::now();
            int64_t wait = -1;
            sockets.clear();
            for (auto it = leyendo.begin(); it != leyendo.end();) {
                const int64_t left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(it->second.desde + plazo - now).count();
                if (left <= 0) {
                    Refuse(it->second);
                    it = leyendo.erase(it);
                    continue;
                }
                wait = wait < 0 ? left : std::min(wait, left);
                sockets.push_back(it->first);
                ++it;
            }
            if (waitSet_.Wait(sockets, static_cast<int32_t>(wait), ready) != 0) ready.clear();
            for (int32_t s : ready) {
                auto it = leyendo.find(s);
                if (it == leyendo.end()) continue;
                try {
                    const int32_t n = TCPReceive(s, buffer, sizeof buffer);
                    if (n == -ETIMEDOUT) continue;  // nothing yet
                    if (n <= 0) {                   // the peer's end, or a failure: nothing is processed
                        Refuse(it->second);
                        leyendo.erase(it);
                        continue;
                    }
                    Lectura& l = it->second;
                    if (!l.request) l.request = std::make_unique<TInternetRequest>(ReadInternetRoomTypes());
                    l.request->Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
                    if (!l.request->Done()) continue;
                } catch (...) {
                    // That connection is given up; the others are read on.
                    Failure("lectura de una petición", Detail(std::current_exception()), it->second.address);
                    Refuse(it->second);
                    leyendo.erase(it);
                    continue;
                }
                Lectura done = std::move(it->second);
                leyendo.erase(it);
                Hand(std::move(done));
            }
        } catch (...) {
            Failure("lectura de peticiones", Detail(std::current_exception()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::vector<Lectura> sinLeer;
    {
        std::lock_guard lock(mutex_);
        sinLeer.swap(nuevas_);
    }
    for (const Lectura& l : sinLeer) Refuse(l);
    for (auto& [s, l] : leyendo) Refuse(l);
}

void TInternetGateway::Close(int32_t socket)
{
    bool open = false;
    {
        std::lock_guard lock(mutex_);
        open = CloseLocked(socket);
    }
    if (open) TCPClose(socket);
}

bool TInternetGateway::CloseLocked(int32_t socket)
{
    if (sockets_.erase(socket) == 0) return false;  // closed already
    plazas_.erase(socket);
    expulsadas_.erase(socket);
    --clients_;
    closed_.notify_all();
    return true;
}

void TInternetGateway::RefuseLocked(int32_t socket, const std::string& address, AfterUnlock& after)
{
    after.lines.push_back("Petición rechazada " + address);
    after.lines.push_back("Conexión terminada " + address);
    if (CloseLocked(socket)) after.close.push_back(socket);
}

void TInternetGateway::Refuse(const Lectura& lectura)
{
    log_.AddLine("Petición rechazada " + lectura.address);
    log_.AddLine("Conexión terminada " + lectura.address);
    Close(lectura.socket);
}

void TInternetGateway::Hand(Lectura lectura)
{
    TInternetRequest& request = *lectura.request;
    if (request.GetState() == TInternetRequest::State::TooLong) {
        if (DebugMode())
            for (const std::string& token : request.Trace()) DebugLog(token);
        DebugLog("Petición demasiado larga de " + lectura.address + ": " + std::to_string(request.BytesRead()) + " bytes");
        const std::string answer = RefusalAnswer(kIrClaveErronea);
        TCPSend(lectura.socket, answer.data(), static_cast<int32_t>(answer.size()));
        Refuse(lectura);
        return;
    }
    // Under the mutex only the gateway's own lists: the connections' ends, the log's lines and a
    // thread's start come after, so the accepting and reading threads never wait for them.
    AfterUnlock after;
    bool taken = false;
    {
        std::lock_guard lock(mutex_);
        if (expulsadas_.count(lectura.socket) != 0) {  // given up meanwhile for a newer one
            RefuseLocked(lectura.socket, lectura.address, after);
        } else if (stopping_ || !TakePlace(lectura.agencia.Agencia)) {
            after.lines.push_back("Conexión rechazada " + lectura.address);
            if (CloseLocked(lectura.socket)) after.close.push_back(lectura.socket);
        } else {
            plazas_.erase(lectura.socket);  // read whole: no longer a reading place
            taken = true;
        }
    }
    if (!taken) {
        Complete(after);
        return;
    }
    TCPSetTimeouts(lectura.socket, TCPDefaultTimeouts());
    // A request processed or logged goes straight to the worker, which answers it; a room-type
    // list (or a request with no process to go to) is answered by a thread of its own.
    const bool toWorker = request.Kind != InternetKind::RoomTypeList && (request.Resultado != kIrCorrecto || Process);
    auto shared = std::make_shared<Lectura>(std::move(lectura));
    if (toWorker) {
        if (!ToWorker(shared)) Answer(shared, false);  // stopping: refused
        return;
    }
    if (StartThread([this, shared](int id) { SendAndFinish(*shared, Respond(*shared, false), id); })) return;
    // No thread for it: refused as when every place is taken.
    {
        std::lock_guard lock(mutex_);
        FreePlace(shared->agencia.Agencia);
        if (CloseLocked(shared->socket)) after.close.push_back(shared->socket);
    }
    after.lines.push_back("Conexión rechazada " + shared->address);
    Complete(after);
}

std::string TInternetGateway::Serve(const std::string& address, const AgInetRecord& agencia, TInternetRequest& request,
                                    bool connected)
{
    if (DebugMode())
        for (const std::string& token : request.Trace()) DebugLog(token);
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
    // An agency's bookings and authorisations are processed one at a time, and every booking takes
    // the client numbers' lock before its group: two requests never both take the last free room and
    // two authorisations of one booking never issue two invoices. A booking or an authorisation
    // stores its record with itself; any other request's record comes after.
    bool ok = !logged;
    if (logged) {
        try {
            // A write group the work left open is rolled back as the throw leaves it.
            if (connected && process) logged = Process(request, agencia, answer);
            ok = connected && (!logged || request.Recorded || AddInternetRequestRecord(request.Record, request.Resultado));
        } catch (...) {
            Failure("proceso de una petición", Detail(std::current_exception()));
        }
    }
    if (!ok) {
        log_.AddLine("Petición rechazada " + address);
        // Nothing of it is stored unless its record went with it: the peer is told it was refused.
        if (!request.Recorded)
            answer = logged ? RefusalAnswer(request.Resultado != kIrCorrecto ? request.Resultado : kIrRechazada) : "";
    }
    log_.AddLine("Conexión terminada " + address);
    return answer;
}

}  // namespace feeds
