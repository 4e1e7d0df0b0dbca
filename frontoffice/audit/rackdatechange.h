// TRackDateChange: the night's date change. Moves the business date to the new day: the rack
// (HABRACK) brought to it, the rack history in HABPLAN, pre-assigned rooms checked in, no-shows
// marked, lent extensions of departed bookings dropped, passed allotment releases subtracted, and
// CONTROL and DETDIA given the new date. Runs on the calling thread's connection (a worker's own).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"

struct CG_RECORD;
struct FE_RECORD;
class TDbIndex;
class TLongIntList;
class TRedodid;

// How a run ended.
enum class TDateChangeEnd {
    Done,          // the new date is stored
    OtherProcess,  // CONTROL record 1 locked at another workstation: nothing changed
    Busy,          // the busy flag was set: nothing changed
    Failed,        // a read or write failed: nothing of the group written, busy flag cleared, date kept
    AlreadyDone,   // the new date is not after the control date: nothing changed
};

// What the operator is told at a change's end: the new date, or why nothing changed (`held`: the
// date the hotel stays on); the bookings skipped because they no longer exist are named.
std::string DateChangeEndText(TDateChangeEnd end, uint16_t newDate, uint16_t held, const std::vector<int32_t>& skipped);

// The rules of the rack at a date change, on one entry. The slot is the new date's planning slot
// of the entry's room (null when none matches); inHouse collects last night's locators (may be null).
struct TRackRules {
    uint16_t newDate = 0;
    bool preAsignacion = false;       // OptPreAsignacion
    bool noCambiarEstancias = false;  // OptNoCambiarEstadoEstancias
    void OneDay(HR_RECORD& r, const HpSlot* slot, TLongIntList* inHouse) const;
    // header: the booking of the entry (tonight's locator, else last night's), or null when missing.
    struct Cabecera {
        int32_t localizador;
        uint16_t llegada, salida;
        const char* nombre;  // code page 850
    };
    void Jump(HR_RECORD& r, const Cabecera* header, TLongIntList* inHouse) const;
    void PreAssignment(HR_RECORD& r, const HpSlot* slot) const;
};

class TRackDateChange {
public:
    explicit TRackDateChange(uint16_t newDate);
    ~TRackDateChange();
    TRackDateChange(const TRackDateChange&) = delete;
    TRackDateChange& operator=(const TRackDateChange&) = delete;

    // The whole change. Its messages go to the debug log and the server log, never to the operator.
    TDateChangeEnd Execute();
    // Tests and benchmarks: called at "entradas" (before the check-ins), "reserva cargada" (each
    // check-in's or no-show's booking loaded, before its save), "no show" (before the no-shows),
    // "reglas" (after them), "antes del grupo" (locks taken), "grupo" (group open) and "fin del grupo".
    std::function<void(const char* step)> OnStep;

    // The locators of check-ins and no-shows skipped because their booking no longer exists.
    const std::vector<int32_t>& Skipped() const { return skipped_; }

    // The allotment releases of the deadlines from oldDate to the day before the new date: collects
    // them (ReleaseAllotments: 0, or the read that failed), then ApplyReleases subtracts them from
    // FECHA's code 70. Apply inside a write group, after the FECHA keys of ReleaseDates() are locked.
    [[nodiscard]] int ReleaseAllotments(uint16_t oldDate);
    std::vector<uint16_t> ReleaseDates() const;
    [[nodiscard]] int ApplyReleases();

private:
    // One period's deadlines (cd: the CDAGFE cursor): 0, or the read that failed.
    [[nodiscard]] int CollectReleases(const CG_RECORD& period, TDbIndex& cd);
    void GrowReleaseArray(int16_t days);
    void AddRelease(uint16_t date, int32_t rooms);

    void Step(const char* name);
    TDateChangeEnd Fail(const std::string& why, const std::string& message, bool clearBusy = true);
    bool PurgeRack();
    bool WriteRackHistory(uint16_t oldDate);
    bool WriteHalf(char kind, uint16_t date, const std::vector<HR_RECORD>& rack);
    // Each returns an empty text, or why the change stops.
    std::string CheckInPreAssigned();
    // The rack as the rules leave it (entries as read in `read`, the new ones into `out`).
    std::string ApplyRules(const std::vector<HR_RECORD>& read, bool oneDay, TLongIntList* inHouse, std::vector<HR_RECORD>& out);
    std::string MarkNoShows(const TLongIntList& inHouse);
    // Loads a check-in's or no-show's booking: 0, kNotFound (named at the end), or the read that failed.
    int LoadBooking(TRedodid& redodid, int32_t localizador);
    [[nodiscard]] int WriteGroupSteps(const std::vector<HR_RECORD>& read, const std::vector<HR_RECORD>& rules);
    const HpSlot* SlotOf(int32_t room) const;

    uint16_t newDate_;
    uint16_t oldDate_ = 0;
    std::unique_ptr<HP_RECORD> plan_;  // the new date's planning day once the history is written
    std::vector<int32_t> releases_;    // index 0 = oldDate_
    std::vector<int32_t> skipped_;
};

// CONTROL record 1 found by the cursor, and locked for this workstation when lock.
bool FindControl(TDbIndex& cnnumero, bool lock);
// This workstation's lock of a CONTROL record, released on every path (or at once by Release).
struct TControlLock {
    int32_t recno = 0;
    void Release();
    ~TControlLock() { Release(); }
};

// DETDIA's one record given the business date and the entries of that date's FECHA record (none
// when fe is null), in the caller's group.
[[nodiscard]] int GrabarDetdia(uint16_t fecha, const FE_RECORD* fe);

// CONTROL record 1, added all zero but its number when missing, under the file's lock, so that two
// workstations never each add one (each would lock its own). True when the cursor stands on it.
bool EnsureControlRecord(TDbIndex& cnnumero);

// The rack of HABRACK in key order, as read.
std::vector<HR_RECORD> ReadRack();
