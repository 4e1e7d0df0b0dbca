// TThreadManager: registers worker threads (with a caption for the "Procesos activos" window),
// takes over their end handler so the entry goes before the thread's own handler runs on the
// main thread, makes them free themselves and starts them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/threadregistry.h"

class TThread;
class TQForm;
class TQListBox;

class TThreadManager {
public:
    TThreadManager();
    ~TThreadManager();
    TThreadManager(const TThreadManager&) = delete;
    TThreadManager& operator=(const TThreadManager&) = delete;

    // Thread: created suspended. A non-empty caption is listed while it runs. Returns its id.
    int32_t AddThread(TThread* thread, const std::string& caption);
    int Count() const { return registry_.Count(); }
    std::vector<std::string> Captions() const { return registry_.Captions(); }

    // The "Procesos activos" window, shown while a captioned thread runs; null until then.
    TQForm* ProcessWindow() const { return window_.get(); }
    TQListBox* ProcessList() const { return list_; }
    // Frees the window; the program calls it before the application object goes.
    void CloseProcessWindow();

private:
    void Refresh();  // main thread

    TThreadRegistry registry_;
    std::unique_ptr<TQForm> window_;
    TQListBox* list_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The program's thread manager.
TThreadManager& ThreadManager();

// "Still n threads active" when worker threads are still registered; stops none.
void ReportActiveThreads(const TThreadManager& manager);
