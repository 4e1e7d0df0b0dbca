// RedodidSaver: one writing operation on a booking (save, delete, room assignment, check-in):
// the locks it needs taken first, then one write group; every write's result is checked and the
// first failure rolls the group back and restores the object as it was before the operation.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/redodid_p.h"
#include "libraries/recordstore/writegroup.h"

class TRedodid;

// What an operation may have to put back when it fails.
struct ObjectState {
    EG_RECORD header, loadedHeader;
    std::vector<ED_RECORD> days, loadedDays;
    int32_t headerRecNo;
};

inline uint16_t Earlier(uint16_t a, uint16_t b) { return a == 0 ? b : (b == 0 ? a : (a < b ? a : b)); }

// Locks held by one operation, released in reverse order when it ends.
class OperationLocks {
public:
    OperationLocks() = default;
    ~OperationLocks();
    OperationLocks(const OperationLocks&) = delete;
    OperationLocks& operator=(const OperationLocks&) = delete;
    bool LockFile(const char* file);
    void KeepRecordLock(const char* file, int32_t recno) { records_.push_back({file, recno}); }
    int Result() const { return result_ != 0 ? result_ : keys.Result(); }
    TKeyLocks keys;  // the one records of keys the operation may add

private:
    struct Held {
        const char* file;
        int32_t recno;  // 0: the whole file
    };
    std::vector<Held> records_;
    int result_ = 0;
};

class RedodidSaver {
public:
    explicit RedodidSaver(TRedodid& r) : r_(r) {}
    void ResetHeaderChanged() { r_.headerChanged_ = false; }

    // ---- locks, taken before the group ----
    // The ENGRUPO file lock (new booking) or the header's record lock with the stale check: false
    // when the stored header differs from the loaded one (the object is then reloaded, unless
    // the booking keeps it on a stale header).
    bool LockHeader(OperationLocks& locks);
    // The day totals of the dates first..last (their FECHA keys, whether the record exists or not).
    bool LockTotals(OperationLocks& locks, uint16_t first, uint16_t last);
    // The CUPODET file lock when a booking on an allotment may not go past it (options "Usar
    // cupos" and "No permitir sobrepasar cupo"): the nights it takes are re-checked in the group.
    bool LockAllotment(OperationLocks& locks);
    // After the two above, the keys of the other records the operation may add: the allotment
    // nights of both headers, and from the business date on within first..last the planning days
    // and the occupancy years of `rooms` and of the booking's pre-assigned rooms.
    bool LockRoomKeys(OperationLocks& locks, uint16_t first, uint16_t last);
    std::vector<int32_t> rooms;  // the rooms the operation assigns (LockRoomKeys)
    int32_t cedente = 0;         // the booking whose rooms this save takes over (a split)

    // ---- steps, inside the group; false after the first failure ----
    bool SaveInGroup(bool freeRooms);
    bool SaveDay(ED_RECORD old, ED_RECORD& nuevo, const EG_RECORD& oldHdr, const EG_RECORD& newHdr);
    bool DeleteInGroup();
    bool DeleteInvoicesInGroup();
    // No invoice of the booking is stored (read inside the group, under the FACTURAS lock).
    bool NoInvoicesInGroup();
    // The save changes what an invoice decides (the stored booking's agency or dates): it runs
    // under the FACTURAS lock, taken before the booking's own.
    bool ChangesInvoiced() const;
    // The booking's notes (TRedodid::SetNotas) as the memo of its header `h` (record `recno`),
    // over h's stamp; h then holds the new memo number and stamp.
    bool StoreNotes(EG_RECORD& h, int32_t recno);
    bool notesWritten = false;  // the notes file follows the commit
    bool roomChanged = false;   // the owner is told after the commit
    bool saved = false;         // a SaveInGroup went through
    // `ocupacion`: the occupancy and the planning alone (the caller wrote the rack and the days).
    bool HabAssignInGroup(int32_t habitacion, int mode, uint16_t fecha, bool& daysChanged, bool ocupacion = false);
    // The move's rack entry: checked free or this booking's, then made by `fill` (when given) and
    // written when it changes; `wanted` is what the move gave it.
    bool RackMoveInGroup(int32_t habitacion, const std::function<void(HR_RECORD&)>& fill, HR_RECORD& wanted, bool& written);
    // Puts `wanted` back over an entry a later step of the group rewrote (stamp and status as stored).
    bool KeepRackEntry(const HR_RECORD& wanted);
    bool FreeRoomsInGroup(bool& daysChanged);
    bool MovePlanningInGroup();
    bool ClearRackDay(const ED_RECORD& old);
    bool UpdateRackDay(const ED_RECORD& old, const ED_RECORD& nuevo);
    // Writes the working days that differ from `written` (their state already stored).
    bool RewriteChangedDays(std::vector<ED_RECORD>& written);
    // The day totals of the business date into DETDIA and the computed-up-to date lowered; last.
    bool Finish();
    // SaveInGroup leaves Finish to a later saver of the same group (see TakeOver).
    bool deferFinish = false;
    // Whether the room is free, or this booking's, on every night from first to last in HABOCU and
    // HABPLAN: `free` false with the first night held by another booking in `night`. False when a
    // read failed (the operation's result).
    bool RoomFree(int32_t habitacion, uint16_t first, uint16_t last, bool& free, uint16_t& night);
    // Carries on the group of `prev` (an operation over two bookings): its rack entries, pending
    // totals and result, so that the entries written by both carry the stamps of the first writes.
    void TakeOver(const RedodidSaver& prev);

    int Result() const { return rc_; }
    bool Fail(int rc)
    {
        if (rc_ == 0) rc_ = rc != 0 ? rc : recordstore_write_failed;
        return false;
    }
    // Another booking holds the room: the operation fails with kHabitacionTomada, also over the
    // stale copy's failure that found it out.
    bool Taken(int32_t habitacion, uint16_t night = 0)
    {
        r_.takenRoom_ = habitacion;
        r_.takenNight_ = night;
        rc_ = kHabitacionTomada;
        return false;
    }

    // Rack entries read and written by this operation (the table copy changes only at commit).
    bool RackGet(int32_t habitacion, HR_RECORD& out);
    bool RackPut(HR_RECORD& rec);
    std::vector<int32_t> RackRooms();

    bool WriteLog(int32_t operacion, int interruptor);

private:
    bool WriteDays();
    bool ReleaseDate();
    bool UpdateEnlaces();
    bool MoveExtras();
    bool CheckInvoicesInGroup(TRedodid::InvoicesRead& ahora);
    // The invoices of the loaded agency follow the new one (`ahora`: read in the group).
    bool MoveInvoicesAgency(const TRedodid::InvoicesRead& ahora);
    bool CabeEnCupo(const CQ_RECORD& rec, const int32_t rooms[10], const int32_t antes[10], bool mismaNoche);
    bool Allotment(const ED_RECORD& old, const ED_RECORD& nuevo, const EG_RECORD& oldHdr, const EG_RECORD& newHdr);
    bool Totals(const ED_RECORD& old, const ED_RECORD& nuevo, const EG_RECORD& oldHdr, const EG_RECORD& newHdr);
    bool WriteHcRange(int32_t habitacion, uint16_t first, uint16_t last, int32_t value, bool onlyIfFree, bool onlyIfOwn);
    bool PutPlanningSlot(uint16_t fecha, int32_t habitacion, int mode);
    // The planning slots of the loaded booking on its reference day (the pre-assigned rooms).
    std::vector<HpSlot> PlannedSlots();
    // Before adding the one record of `key`: its lock is held, or taken now when nobody holds it;
    // otherwise the operation fails (another workstation is adding it).
    bool KeyForAdd(const TKeyLock& key);

    static constexpr int recordstore_write_failed = 9020;
    TRedodid& r_;
    OperationLocks* locks_ = nullptr;  // the operation's, set by its first lock
    int rc_ = 0;
    std::map<int32_t, HR_RECORD> rack_;
    uint16_t invalidateFrom_ = 0;
    bool detdiaPending_ = false;
    bool checkCupo_ = false;  // refuse rooms added past the free allotment (LockAllotment)
    FE_RECORD detdia_{};
};

// Runs one writing operation: locks, then the group; on failure the object is put back.
template <typename Body>
bool RunOperation(RedodidSaver& s, bool lockHeader, uint16_t first, uint16_t last, int& lastResult, Body body)
{
    std::optional<FileLock> facturas;
    if (s.ChangesInvoiced()) {
        facturas.emplace("FACTURAS");
        if (!facturas->Locked()) {
            lastResult = facturas->Result();
            return false;
        }
    }
    OperationLocks locks;
    s.ResetHeaderChanged();
    if (lockHeader && !s.LockHeader(locks)) {
        lastResult = s.Result();
        return false;
    }
    if (!s.LockTotals(locks, first, last) || !s.LockAllotment(locks) || !s.LockRoomKeys(locks, first, last)) {
        lastResult = s.Result();
        return false;
    }
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) {
        lastResult = group.Status();
        return false;
    }
    OwnTable rack("HABRACK");
    if (int rc = rack->MassInsert(); rc != 0) {
        lastResult = rc;
        return false;
    }
    if (!body()) {
        lastResult = s.Result();
        return false;
    }
    if (int rc = rack->EndMassInsert(); rc != 0) {
        lastResult = rc;
        return false;
    }
    lastResult = group.Commit();
    if (lastResult != 0)
        ReportCommitFailure(DbEngine(), lastResult, "Error " + std::to_string(lastResult) + " guardando redodid");
    // The rack copy changes when the commit's notices are applied: wait for them, so that what
    // the caller reads next, and the stamps of its next operation, are the committed ones.
    if (lastResult == 0) SyncCatalog().WaitForNotices();
    return lastResult == 0;
}
