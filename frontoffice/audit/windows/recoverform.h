// TRecoverForm "Recuperación": the maintenance tasks the options, the scanner and the rights offer,
// in three columns; one task thread at a time, its progress on the bar. Tasks with a thread register
// by number (RegisterRecoverTask), so the form never names their classes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frontoffice/audit/recovercatalog.h"
#include "frontoffice/foundation/windows/qform.h"

class TLabel;
class TProgressBar;
class TQButton;
class TQGroupBox;
class TRecoverThread;

// Makes task n's thread, suspended, for the form (the owner of a dialog the task asks first);
// null ends the click before the confirmation (the dialog left without what it asks).
using TRecoverTaskMaker = std::function<std::unique_ptr<TRecoverThread>(TComponent* form)>;
// Registers the thread of task n; an empty maker removes it.
void RegisterRecoverTask(int n, TRecoverTaskMaker make);
// The maker of a task thread T that asks nothing first.
template <class T> TRecoverTaskMaker PlainTaskMaker()
{
    return [](TComponent*) -> std::unique_ptr<TRecoverThread> { return std::make_unique<T>(); };
}

class TRecoverForm : public TQForm {
public:
    explicit TRecoverForm(TComponent* owner);
    ~TRecoverForm() override;

    void SetupComponent() override;
    void Resize() override;

    void TaskButtonClick(TObject* sender);
    void SalirClick(TObject* sender);
    void TaskDone(TObject* sender);  // the task thread's end, on the main thread

    TQButton* TaskButton(int n) const { return task_[static_cast<size_t>(n - 1)]; }
    TQButton* Salir() const { return salir_; }
    TProgressBar* ProgressBar() const { return bar_; }
    TQGroupBox* Column(int c) const { return columns_[static_cast<size_t>(c)]; }
    const std::vector<TQButton*>& Offered() const { return offered_; }
    bool Running() const { return running_ != nullptr; }

private:
    void StartTask(int n);
    void LayOut();

    std::array<TQGroupBox*, 3> columns_{};
    bool layoutBusy_ = false;
    TProgressBar* bar_ = nullptr;
    TRecoverThread* running_ = nullptr;
    TQGroupBox* warning_ = nullptr;
    std::array<TLabel*, 4> lines_{};
    std::array<TQButton*, kRecoverTasks> task_{};
    TQButton* salir_ = nullptr;
    std::vector<TQButton*> offered_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the bar, for posted steps
};
