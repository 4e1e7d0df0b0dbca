// The internet-booking gateway: the accept thread on the gateway port, which admits only peers
// registered in AGINET; one reading thread that reads the requests of every admitted connection
// at once, each within its deadline; a few worker threads that process and log in INTRES the
// requests read, each agency's one at a time, answer and close (a long answer sent by a thread of
// its own); and a thread of its own for each room-type list.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/records/aginet.h"
#include "frontoffice/feeds/internetrequest.h"
#include "frontoffice/feeds/windows/gatewaylog.h"
#include "frontoffice/feeds/windows/internettimer.h"
#include "platform/qx/qxtcp.h"

class TWorkerConnection;

namespace feeds {

struct GatewayLimits {
    int32_t ReadDeadlineMs = 30000;  // the whole request, from the connection on
    // Requests in process at once (handed to the worker or a client thread). When every place is
    // taken, a request of an agency below its share (MaxClientsPerAgency) still takes one; one of
    // an agency at its share is closed unanswered, so one agency's requests never refuse another's.
    int MaxClients = 16;
    // Connections still sending their request, all read by one thread, so silent or slow peers
    // hold no place. When all are taken a new one takes the place of the oldest, closed unanswered.
    int MaxReading = 256;
    // Reading places one peer address may hold (0: a quarter of MaxReading); a new connection
    // from an address at its share takes the place of that address's oldest, so one peer's
    // flood never shuts out another.
    int MaxReadingPerAddress = 0;
    // Places in process an agency keeps while the others take the rest (0: a quarter of MaxClients).
    int MaxClientsPerAgency = 0;
    // Threads processing requests, each on a connection of its own opened at its first request. An
    // agency's bookings and authorisations go to one at a time, in the order read. A request a
    // worker may take while none is free starts one more, so every agency's request waiting on a
    // lock waits on its own and holds up only its own agency's; a worker beyond these idle for
    // WorkerIdleMs ends.
    int Workers = 4;
    int WorkerIdleMs = 60000;
};

// A booking or authorisation whose tokens passed: sets the request's result and builds the
// answer (empty: nothing is sent); false when nothing is to be logged.
using GatewayProcess = std::function<bool(TInternetRequest& request, const AgInetRecord& agencia, std::string& answer)>;

class TInternetGateway {
public:
    explicit TInternetGateway(TGatewayLog& log, GatewayLimits limits = {});
    ~TInternetGateway();  // Stop
    TInternetGateway(const TInternetGateway&) = delete;
    TInternetGateway& operator=(const TInternetGateway&) = delete;

    // Set before Start; none: such requests are closed unanswered. Made by the constructor: the
    // checks, creation and authorisation of internet bookings, price warnings posted to the main
    // thread. It and the INTRES records run on the gateway's worker threads, an agency's requests
    // one at a time, on the worker's own connection (cursor messages to the debug log); the
    // worker then answers the request.
    GatewayProcess Process;
    // The time-out of a saved booking, made, started and handed over on the main thread; none: the
    // gateway keeps it until it is destroyed. The done handler is the timer's.
    std::function<void(std::unique_ptr<TInternetTimer>)> OnTimer;
    std::function<void(TInternetTimer*)> OnTimerDone;

    // 0, or the socket layer's result of the failed socket, bind or listen. Port 0 is 2101.
    int32_t Start(uint16_t port);
    // Closes the listening socket and every connection still open, and waits for the threads.
    void Stop();
    int Clients() const { return clients_.load(); }

private:
    // A connection whose request is being read.
    struct Lectura {
        int32_t socket = 0;
        std::string address;
        AgInetRecord agencia{};
        std::chrono::steady_clock::time_point desde;
        std::unique_ptr<TInternetRequest> request;  // made at its first bytes
    };

    // What a thread does once it let the mutex go: shut down or close sockets it took off the
    // lists and add the log's lines, so the other threads never wait for a system call.
    struct AfterUnlock {
        std::vector<std::string> lines;
        std::vector<int32_t> shutDown, close;
    };
    void Complete(AfterUnlock& after);

    void AcceptLoop();
    // An admitted connection takes a reading place (the mutex held); `taken` once the socket is
    // admitted or to be closed. One read whole already comes back in `leida`, for the caller to
    // hand on once the mutex is let go.
    void Admit(Lectura lectura, std::unique_lock<std::mutex>& lock, bool& taken, AfterUnlock& after,
               std::optional<Lectura>& leida);
    // Gives up a reading connection for a new one (the mutex held).
    void Expel(int32_t socket, AfterUnlock& after);
    void ReadLoop();
    // What a gateway thread's work threw: the detail to the debug log, a Spanish line to the log.
    void Failure(const char* where, const std::string& detail, const std::string& address = {});
    // A request read whole: answered at once when too long, else handed to a client thread.
    void Hand(Lectura lectura);
    void Refuse(const Lectura& lectura);
    // The same under the mutex: the lines and the socket's close left to `after`.
    void RefuseLocked(int32_t socket, const std::string& address, AfterUnlock& after);
    void Close(int32_t socket);  // the connection's end, from any thread
    // Takes it off the lists under the mutex; true when it was open: the caller closes it then.
    bool CloseLocked(int32_t socket);
    // The answer to a request read whole (empty: none); a processed or logged one on the worker,
    // `connected` when the worker has its connection (else it is refused).
    std::string Serve(const std::string& address, const AgInetRecord& agencia, TInternetRequest& request, bool connected);
    // Serve, what it throws logged (no answer then).
    std::string Respond(const Lectura& lectura, bool connected);
    // Sends the answer (none when empty) and ends the request (Finish).
    void SendAndFinish(const Lectura& lectura, const std::string& answer, int id);
    // On a worker: serves, answers and closes the connection.
    void Answer(const std::shared_ptr<Lectura>& lectura, bool connected);
    // The end of a request that held a place of `agencia`; `id` of its thread, -1 on the worker.
    void Finish(int32_t socket, int32_t agencia, int id);
    // The place in process a request read whole takes (the mutex held); false: it is refused.
    bool TakePlace(int32_t agencia);
    void FreePlace(int32_t agencia);  // the mutex held
    // Starts `body` on a thread kept until it ends; false when none could be made.
    bool StartThread(const std::function<void(int id)>& body);
    void ReapFinished();
    bool ProcessBooking(TInternetRequest& request, const AgInetRecord& agencia, std::string& answer);
    void WorkerLoop(int id);
    // The job a free worker takes (jobsMutex_ held); null: none it may take now. `agencia` is set
    // for one of an agency's bookings or authorisations, which that agency's turn then holds.
    std::shared_ptr<Lectura> NextJob(std::optional<int32_t>& agencia);
    // The requests a free worker could take now (jobsMutex_ held).
    int Takeable() const;
    // One more worker (jobsMutex_ held); false when none could be started.
    bool StartWorker();
    // The ended workers' threads, taken off the list (jobsMutex_ held) to be joined after it.
    std::vector<std::thread> EndedWorkers();
    // The worker's connection, opened at its first request and again after a failed opening; false
    // when there is none (the request is refused). The client's words for the failure go to the
    // connection log once, until a worker connects again.
    bool Connected(std::unique_ptr<TWorkerConnection>& connection);
    // Hands a request to the workers; false when they are stopping.
    bool ToWorker(const std::shared_ptr<Lectura>& lectura);

    TGatewayLog& log_;
    GatewayLimits limits_;
    int32_t listen_ = 0;
    std::thread accept_, reader_;
    TCPWaitSet waitSet_;
    std::atomic<int> clients_{0};
    std::mutex mutex_;             // guards what follows down to stopping_
    std::vector<Lectura> nuevas_;  // accepted, not yet taken by the reading thread
    std::set<int32_t> sockets_;    // every open connection
    struct Plaza {
        std::string address;
        std::chrono::steady_clock::time_point desde;
    };
    std::map<int32_t, Plaza> plazas_;  // the reading places taken, by socket
    std::set<int32_t> expulsadas_;     // given up by the accept thread, shut down, closed by the reading thread
    std::condition_variable closed_;   // a connection was closed
    int processing_ = 0;
    std::map<int32_t, int> processingOf_;  // by agency, the ones above 0
    std::map<int, std::thread> threads_;   // not yet joinable: still being started
    std::vector<int> finished_;
    int nextId_ = 0;
    bool stopping_ = false;
    std::mutex jobsMutex_;                // guards what follows down to workerStop_
    std::map<int, std::thread> workers_;  // by id
    std::vector<int> workersEnded_;       // ended of idleness, not yet joined
    int nextWorker_ = 0;
    int idle_ = 0;      // workers waiting for a request
    int starting_ = 0;  // workers started that have not yet waited for one
    std::condition_variable jobsReady_;
    // Bookings and authorisations by agency, each agency's in the order read; the agencies take
    // turns, and a worker takes one only of an agency no other worker serves.
    std::map<int32_t, std::deque<std::shared_ptr<Lectura>>> jobs_;
    std::deque<std::shared_ptr<Lectura>> sinBloqueo_;  // requests that take no lock, in the order read
    std::set<int32_t> serving_;                        // agencies whose request a worker processes
    int32_t lastServed_ = 0;                           // the agency whose request a worker took last
    bool workerStop_ = false;
    std::atomic<bool> sinConexion_{false};                 // a worker's opening failed and none connected since
    std::vector<std::unique_ptr<TInternetTimer>> timers_;  // main thread only
    std::shared_ptr<TInternetGateway*> self_;              // reset at destruction: posts that come late do nothing
};

// The port from GENDAT's gateway port read unsigned; 0 is 2101.
uint16_t GatewayPort(uint16_t stored);

}  // namespace feeds
