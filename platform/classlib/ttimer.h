// TTimer: fires on the main thread every Interval milliseconds until stopped.
#pragma once
#include <functional>
#include <memory>

#include "platform/classlib/tobject.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner = nullptr);  // may be created on any thread
    ~TTimer() override;
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    void Start() { SetEnabled(true); }  // a running timer keeps its count
    void Stop() { SetEnabled(false); }
    bool Running() const { return enabled_; }

    virtual void Timer();  // base fires OnTimer
    std::function<void(TObject*)> OnTimer;

    struct Impl;

private:
    void Apply();
    std::shared_ptr<Impl> d_;
    int interval_ = 1000;
    bool enabled_ = false;
};
