// TGenLiquidacionThread: the worker that computes one period's owner settlements (TGenLiquidacion)
// on a connection of its own; the starting panel's progress bar is moved on the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/classlib/tthread.h"

class TProgressBar;

class TGenLiquidacionThread : public TThread {
public:
    TGenLiquidacionThread();  // suspended: set the fields, then Resume
    ~TGenLiquidacionThread() override;

    int32_t Periodo = 0;                  // 1..24
    int32_t YearOffset = 0;               // -1, 0 or +1
    int32_t Propietario = 0;              // 0 = every owner
    TProgressBar* ProgressBar = nullptr;  // or none

    // After the end: 0, or the failing code (nothing written, the message shown).
    int Resultado() const { return resultado_; }

protected:
    void Execute() override;

private:
    std::shared_ptr<bool> vivo_;  // the posted progress steps check the thread is still there
    std::atomic<int> resultado_{0};
};
