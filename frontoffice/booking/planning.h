// TPlanning: the model of the room planning: every room with its occupation over three years, the
// bookings with a night in the month shown and those that still lack rooms. Its readers and its
// writer run on threads of the thread manager; everything here runs on the main thread.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frontoffice/booking/hab.h"
#include "frontoffice/booking/habwritethread.h"
#include "frontoffice/booking/res.h"
#include "platform/classlib/tobject.h"

class THabThread;
class TResThread;
class TThreadGate;

class TPlanning : public TComponent {
public:
    static constexpr int kMaxFlags = 10000;

    explicit TPlanning(TComponent* owner = nullptr);
    ~TPlanning() override;  // waits for its threads to leave their work
    // The period from the business date, the lists, and the room reader started.
    void SetupComponent() override;

    // Reads the rooms again (at once, or when the running writer run has ended); a second call
    // while the room reader exists does nothing.
    void LoadHabs();
    // Reads the bookings of the month of fecha (at once, after the room reader, or after the
    // running writer run); ignored while a booking reader exists.
    void SetFecha(uint16_t fecha);

    // 1-based; null outside the list.
    THab* GetHab(int index) const;
    TRes* GetRes(int index) const;
    TRes* GetPendiente(int index) const;
    int HabCount() const { return static_cast<int>(habs_.size()); }
    int ResCount() const { return static_cast<int>(res_.size()); }
    int PendienteCount() const { return static_cast<int>(pendientes_.size()); }
    THab* FindHab(int32_t numero) const;
    // Copies the room back to its position (when it exists).
    void PutHab(const THab& hab, int index);
    // Copies the room back to the position of the room with that number and flags it changed.
    void SetHab(const THab& hab, int32_t numero);
    // Appends a booking of the month and recounts it.
    void AddRes(std::unique_ptr<TRes> res);
    bool IsPendiente(const TRes& res) const;
    void UpdatePendiente(TRes* res, int index);
    // Recounts the bookings (all, or the one with that locator) and rebuilds the pending list.
    void Recalc(int32_t localizador, bool noRepaint);

    // Day index of a date of the period (0 for the first date), -1 outside it.
    int DayIndex(uint16_t fecha) const;
    uint16_t PrimeraFecha() const { return primera_; }
    uint16_t UltimaFecha() const { return ultima_; }
    uint16_t FechaMes() const { return fechaMes_; }
    // The change flags the window sets: a room (1-based position) and a day (by date).
    void SetHabCambiada(int index);
    void SetDiaCambiado(uint16_t fecha);

    // Starts a writer run now, or marks one more as due when a run is going (it starts when that
    // one ends). The run works on a snapshot taken here.
    void StartWriter();
    bool Leyendo() const { return habThread_ || resThread_ || resPending_; }
    bool Escribiendo() const { return writer_ != nullptr || writerDue_; }
    const THabWriteResult& UltimaEscritura() const { return lastWrite_; }
    int32_t WriterId() const { return writerId_; }

    std::function<void(TPlanning*)> OnCargado;     // after a full recount
    std::function<void(TPlanning*)> OnPendientes;  // after every recount, and when the pending list shrinks
    std::function<void(TPlanning*)> OnEscrito;     // after a writer run; UltimaEscritura() tells how it went
    // Passed on to every writer run (called on its thread as it starts).
    std::function<void()> OnWriterRunStart;

private:
    void StartResThread();
    void HabThreadDone(THabThread* t);
    void ResThreadDone(TResThread* t);
    void WriterDone(THabWriteThread* t);
    THabWriteSnapshot TakeSnapshot() const;
    void RecountRes(TRes& res) const;

    std::array<uint8_t, kMaxFlags> habCambiada_{};
    std::array<uint8_t, kMaxFlags> diaCambiado_{};
    int32_t habCount_ = 0;
    THabWriteThread* writer_ = nullptr;  // the running run, null when none
    int32_t writerId_ = 0;
    bool writerDue_ = false;
    bool loadHabsDue_ = false;  // asked for while a run was going
    uint16_t fechaDue_ = 0;     // likewise
    THabThread* habThread_ = nullptr;
    TResThread* resThread_ = nullptr;
    bool resPending_ = false;  // asked for, waiting for the room reader
    uint16_t fechaMes_ = 0;
    uint16_t primera_ = 0, ultima_ = 0;
    std::vector<TRes*> pendientes_;
    std::vector<std::unique_ptr<THab>> habs_;
    std::vector<std::unique_ptr<TRes>> res_;
    THabWriteResult lastWrite_;
    std::shared_ptr<TThreadGate> gate_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
