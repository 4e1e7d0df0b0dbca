// TListReadThread: one reader command on a list's page buffer.
#include "frontoffice/controls/listreadthread.h"

#include <exception>
#include <string>

#include "frontoffice/foundation/debuglog.h"

void TListReadRun::Finish()
{
    {
        // Setting done under the mutex keeps a waiter from testing it, missing the notification
        // and then sleeping for good.
        std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_all();
}

void TListReadRun::WaitUntilDone()
{
    std::unique_lock lock(mutex);
    // Returns at once if the run has already ended.
    ended.wait(lock, [this] { return done; });
}

TListReadThread::TListReadThread() : TThread(true) {}

void TListReadThread::Execute()
{
    try {
        std::unique_ptr<TUbp>& pages = Run->pages;
        if (pages && Command != 'S') pages->PageSize = PageSize;  // the grid may have grown
        switch (Command) {
        case 'S':
            // The old buffer is destroyed before the new one is made, so the two never exist
            // together.
            pages.reset();
            pages = std::make_unique<TUbp>();
            pages->PageSize = PageSize;
            NewSelection(*pages);
            break;
        case 'F':
            if (pages) pages->NextPage();
            break;
        case 'B':
            if (pages) pages->PrevPage();
            break;
        case 'R':
            if (pages) pages->Reread();
            break;
        case 'U':
            if (pages) pages->ReadFrom(StartKey);
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        DebugLog(std::string("Lectura de lista: ") + e.what());
    } catch (...) {
        DebugLog("Lectura de lista: error desconocido");
    }
    // Outside the try block, so a read that threw also ends the run and frees a list waiting in
    // WaitUntilDone.
    Run->Finish();
}
