// TGenRedodidThread: the worker that writes one period's owners' bookings (TGenRedodid) on a
// connection of its own; the starting panel's progress bar is moved on the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/classlib/tthread.h"

class TProgressBar;
class TRunSummary;

// The caption of its summary.
inline constexpr char kResumenGenRedodid[] = "Generar redodids";

class TGenRedodidThread : public TThread {
public:
    TGenRedodidThread();  // suspended: set the fields, then Resume
    ~TGenRedodidThread() override;

    int32_t Periodo = 0;                  // 1..24
    int32_t YearOffset = 0;               // -1, 0 or +1
    TProgressBar* ProgressBar = nullptr;  // or none

    // After the end: 0, or the failing code (the run stopped there, its summary says why).
    int Resultado() const { return resultado_; }
    int Creadas() const { return creadas_; }
    // After the end, what the run tells in one window: the period, each booking written (locator,
    // owner, apartment) and under "Incidencias" the apartments skipped and a failure.
    std::shared_ptr<const TRunSummary> Resumen() const { return resumen_; }

protected:
    void Execute() override;

private:
    std::shared_ptr<bool> vivo_;  // the posted progress steps check the thread is still there
    std::shared_ptr<TRunSummary> resumen_;
    std::atomic<int> resultado_{0};
    std::atomic<int> creadas_{0};
};
