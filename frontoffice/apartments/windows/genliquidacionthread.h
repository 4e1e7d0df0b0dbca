// TGenLiquidacionThread: the worker that computes one period's owner settlements (TGenLiquidacion)
// on a connection of its own; the starting panel's progress bar is moved on the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/classlib/tthread.h"

class TProgressBar;
class TRunSummary;

// The caption of its summary.
inline constexpr char kResumenGenLiquidacion[] = "Generar liquidaciones";

class TGenLiquidacionThread : public TThread {
public:
    TGenLiquidacionThread();  // suspended: set the fields, then Resume
    ~TGenLiquidacionThread() override;

    int32_t Periodo = 0;                  // 1..24
    int32_t YearOffset = 0;               // -1, 0 or +1
    int32_t Propietario = 0;              // 0 = every owner
    TProgressBar* ProgressBar = nullptr;  // or none

    // After the end: 0, or the failing code (nothing written, its summary says why).
    int Resultado() const { return resultado_; }
    // After the end, what the run tells in one window: the period (and the owner), each owner's
    // settlement with its amount, and under "Incidencias" a failure.
    std::shared_ptr<const TRunSummary> Resumen() const { return resumen_; }

protected:
    void Execute() override;

private:
    std::shared_ptr<bool> vivo_;  // the posted progress steps check the thread is still there
    std::shared_ptr<TRunSummary> resumen_;
    std::atomic<int> resultado_{0};
};
