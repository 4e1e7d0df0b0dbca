// TOpenThread: the start-up thread. It opens the program's own database connection (the one the
// main thread keeps), makes the end of CONTAUX's synchronisation post the start-up event, and
// asks for every replicated table; it writes nothing. Its end handler runs on the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/classlib/tthread.h"

// The two steps the thread runs, each answering 0 or the failure the database client has
// already reported. The program's: OpenDatabase(DataFolder(), DbLocationFromSettings()) and
// SynchronizeAll(); tests set their own and put the program's back with an empty TOpenSteps.
struct TOpenSteps {
    std::function<int()> Open;
    std::function<int()> Synchronize;
};
void SetOpenSteps(TOpenSteps steps);

class TOpenThread : public TThread {
public:
    TOpenThread() : TThread(true) {}
    ~TOpenThread() override;
    bool OpenOk() const { return openOk_; }
    // The messages the database client reported on this thread (each also went to the debug log
    // at once, once: with the engine's detail when the engine logged one), for the end handler to
    // show, without logging them again, on the main thread before it acts on the result: a start
    // that failed must not end before its message was seen. Taken once.
    std::vector<std::string> TakeMessages();

protected:
    void Execute() override;

private:
    std::atomic<bool> openOk_{false};
    std::mutex messagesMutex_;
    std::vector<std::string> messages_;
};

// The start-up event PostOpenEvent posts (0: none; the main window sets and clears it).
void SetOpenEvent(uint32_t eventSem);
// CONTAUX's end-of-synchronisation callback (notice thread): posts the start-up event. A post
// with nobody waiting stays, so a notice that comes before the wait is not lost.
void PostOpenEvent(int tableId);
