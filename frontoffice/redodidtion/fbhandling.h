// TFbHandling: the billing records of one booking in memory: a working array and a saved copy
// of one FB_RECORD per day of the stay, the merged prices of every day, a VAT-included mark and a
// season per day. The stored records are read on the calling thread (TFbReadThread) and written
// back by a write-back thread (TFbActThread) with a connection of its own; the starter always waits
// for it (WaitThreads), so the arrays are never touched by two threads at once.
#pragma once
#include <cstdint>
#include <thread>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/redodidtion/fbhandlingdata.h"

// The merged prices of one day in the layout of a PRDETALL record: Entradas entries of (concept,
// season, price), concepts ascending and seasons ascending within a concept; key fields zero.
using PreciosDia = PdRecord;

// Filter modes of FilterConcepts.
enum FbFiltro : int32_t { kFbSinFiltro = 0, kFbSinPension = 1, kFbSinHabitaciones = 2 };

class TFbHandling {
public:
    TFbHandling() = default;
    ~TFbHandling();  // waits for its threads
    TFbHandling(const TFbHandling&) = delete;
    TFbHandling& operator=(const TFbHandling&) = delete;

    // Only on a handling not yet set up: takes the header (locator, stay, group), reads the stored
    // records, merges the prices of every day and fixes the season of every day.
    void SetEgRecord(const EG_RECORD& cabecera);
    // Only on a handling not yet set up: reads the stored records of a locator; the stay comes
    // from its stored header (the form that edits one billing day by hand starts so).
    void SetLocalizador(int32_t localizador);

    // Reads the locator's stored records (after a write-back still running).
    void ReadRecords();
    // Writes back the days first..last and deletes the locator's other stored days.
    void StartActThread(uint16_t first, uint16_t last);
    void WaitThreads();
    // Writes back the saved copy (the days as last rebuilt or read) of the whole stay on the
    // caller's thread and connection, inside the write group the caller holds open (an invoice's
    // storing group): nothing of it stays when that group does not commit. 0 or the code.
    [[nodiscard]] int SaveCopyInGroup();
    // Result of the last write-back: 0, or the record-store code of the failure (nothing written).
    int WriteResult() const { return data_.writeResult; }
    // That failure was told already (the write-back's connection did not open).
    bool WriteFailureSaid() const { return data_.writeSaid; }

    // A copy of the working record of the day; zero-filled outside the stay.
    FB_RECORD GetFbRecord(uint16_t fecha) const;
    // Stores the record when the day is inside the stay and it differs; notes the day as changed.
    void PutFbRecord(uint16_t fecha, const FB_RECORD& rec);
    // Every day: locator and date set, counts and concepts zeroed; header, reserved bytes and
    // VAT-included mark kept.
    void ClearFbRecords();
    void KeepCopy() { data_.guardados = data_.registros; }
    void RestoreFbRecords() { data_.registros = data_.guardados; }
    void SetFilterMode(int32_t mode) { data_.filterMode = mode; }
    int32_t FilterMode() const { return data_.filterMode; }
    // Removes the concepts of the filter mode from every working record (later slots move up).
    void FilterConcepts();

    uint8_t GetDiaFlag(uint16_t fecha) const;
    uint8_t GetTemporadaDia(uint16_t fecha) const;
    PreciosDia GetPreciosDia(uint16_t fecha);
    // Unit price of a concept on a day for the day's season (or the header's fixed one); room
    // types, board and pass-through meals less the day's discount percentage (concept 60).
    int32_t GetPrecio(int concepto, uint16_t fecha);
    int32_t GetNumGratis(uint16_t fecha) { return GetPrecio(71, fecha); }
    int32_t GetBaseGratis(uint16_t fecha) { return GetPrecio(72, fecha); }
    int32_t GetMinGratis(uint16_t fecha) { return GetPrecio(73, fecha); }
    // The commission percentage of the day: its concept-57 slot, else the price of concept 57.
    double GetComision(uint16_t fecha);
    int32_t GetPrecioTalon() { return GetPrecio(81, data_.ultima); }
    // Writes back the one day on the caller's thread; the other stored days stay. 0 or the code.
    [[nodiscard]] int SaveFbDay(uint16_t fecha);

    // Merges the price periods and details of every day (done by SetEgRecord).
    void BuildPreciosDia();
    // The last merge met a day with more than 75 prices (the first 75 were kept, the operator told).
    bool PreciosExcedidos() const { return preciosExcedidos_; }
    // 0, or the code of a read of the stored records or of the prices that failed (not a missing
    // record): what the handling holds is then incomplete.
    int ReadResult() const { return data_.readResult != 0 ? data_.readResult : preciosResult_; }

    int32_t GetLocalizador() const { return data_.localizador; }
    uint16_t FirstDate() const { return data_.primera; }
    uint16_t LastDate() const { return data_.ultima; }
    int32_t DayCount() const { return data_.dias; }
    bool IsGroup() const { return data_.grupo; }
    uint16_t LastChanged() const { return data_.ultimoCambio; }
    const FB_RECORD* SavedRecord(uint16_t fecha) const;

private:
    int Index(uint16_t fecha) const;
    // The header's fixed season, else each day's season in the rate's or the agency's calendar.
    void FillSeasons();

    FbHandlingData data_;
    bool setUp_ = false;
    bool preciosExcedidos_ = false;
    int preciosResult_ = 0;
    std::thread writer_;
};
