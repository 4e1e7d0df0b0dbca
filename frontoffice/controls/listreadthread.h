// TListReadThread: the base of a scrolling list's reader thread. The list hands it the page
// buffer, the thread runs one command on it ('S' a new selection, 'F' next page, 'B' previous
// page, 'R' the current page again, 'U' a page from StartKey; any other letter does nothing) and
// the list takes the buffer back in its end handler on the main thread. The thread touches no
// window and not the list: only the buffer and its cursors, which read through clones of the
// program's cursors on the workstation's connection (reads only).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "frontoffice/helpers/ubp.h"
#include "platform/classlib/tthread.h"

// What a run shares with its list: the page buffer and whether the run has finished. The list
// waits on it when it goes away during a read, so the buffer's cursors never outlive it.
struct TListReadRun {
    std::unique_ptr<TUbp> pages;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    void Finish();
    void WaitUntilDone();
};

class TListReadThread : public TThread {
public:
    TListReadThread();

    // Filled by the list before the start.
    const void* Owner = nullptr;  // the list (never touched by the thread)
    TUbp::TKey StartKey{};        // zeros when the request has no key
    int32_t PageSize = 0;         // grid rows less the title row
    char Command = 0;
    std::shared_ptr<TListReadRun> Run = std::make_shared<TListReadRun>();

protected:
    void Execute() override;
    // 'S': set the index, the keys (through pages.Cursor) and the callbacks on the new buffer,
    // then select. PageSize is set already.
    virtual void NewSelection(TUbp& pages) = 0;
};
