// The daily schedule of the date change: TScheduleProcess, the component every workstation keeps
// (and the day detail makes for one manual change), its timer TSchedule and the change's thread.
#pragma once
#include <cstdint>
#include <memory>

#include "frontoffice/controls/dayview.h"
#include "platform/classlib/tobject.h"
#include "platform/classlib/ttimer.h"

// One-shot in use: each event stops it and the handler arms the next.
class TSchedule : public TTimer {
public:
    explicit TSchedule(TComponent* owner = nullptr) : TTimer(owner) {}
    ~TSchedule() override;
    // Arms the timer for the time of day `time` (hundredths since midnight): today when it is still
    // to come, else tomorrow.
    void SetTime(int32_t time);
};

class TScheduleProcess : public TComponent, public TDateChangeProcess {
public:
    explicit TScheduleProcess(TComponent* owner = nullptr);
    ~TScheduleProcess() override;

    // Unless the date is changed by hand ("Cambio de fecha manual", `nodatechange`): the timer,
    // and at once the check its event makes.
    void SetupComponent() override;
    void SetFechaDestino(uint16_t fecha) override { fechaDestino_ = fecha; }
    // Starts the change to the date set, unless this component's change still runs. The change's
    // end never reaches a component freed meanwhile.
    void StartDateChange() override;

    void OnScheduleTimer(TObject* sender);
    void ScheduleNext();
    void DateChangeTerminated(TObject* sender);

    TSchedule* Schedule() const { return schedule_; }  // null when the change is manual
    bool ChangeRunning() const { return running_; }

private:
    uint16_t fechaDestino_ = 0;
    bool running_ = false;
    TSchedule* schedule_ = nullptr;                               // owned as a component
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the thread's end handler's check
};

// Registers "TScheduleProcess" and "TRecoverForm" with the class registry and the housekeeping
// tasks with the recovery form.
void RegisterAuditClasses();
