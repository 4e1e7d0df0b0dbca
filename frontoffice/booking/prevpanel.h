// TPrevPanel: the occupancy forecast of the date menu's "Previsión": one row per day from a first
// date on, as many days as fit, with the free rooms in total and per room type, the meals, the
// free allotment rooms, the occupied rooms and the persons of each day, from the day's FECHA
// statistics (read by TFeThread), the room counts of HATIPO and the allotment availability.
// Each per-type column is keyed by its HATIPO record's code; a FECHA slot of a room-type code
// without a HATIPO record is ignored.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/records/fecha.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/tthread.h"

class TPageGrid;

// What one read shares with its panel: the read's own day buffer and whether it has finished. The
// panel waits on it when it goes away during a read.
struct TFeRun {
    uint16_t Fecha = 0;             // first date
    std::vector<FE_RECORD> Buffer;  // one record per day, zero for a day without one
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Done = false;

    void Finish();
    void WaitUntilDone();
};

// Reads FECHA (index FEFE) through its own cursor clone into its run's buffer; touches nothing else.
class TFeThread : public TThread {
public:
    TFeThread();
    std::shared_ptr<TFeRun> Run = std::make_shared<TFeRun>();

protected:
    void Execute() override;
};

// The figures of one forecast day, by the column order of the panel.
struct TPrevDia {
    std::vector<int32_t> Valores;  // "Libres", one per room type, the meals, the allotment
    int32_t Ocupadas = 0;
    int32_t Personas = 0;
};

class TPrevPanel : public TQPanel, public TDayView {
public:
    static constexpr int32_t kRolOverbooking = 17;
    static constexpr int32_t kRolDiaEspecial = 15;

    explicit TPrevPanel(TComponent* owner);
    ~TPrevPanel() override;
    void SetupComponent() override;
    void Resize() override;

    // Ignored while a read runs; else the first date, and a read of its days.
    void SetFecha(uint16_t fecha) override;
    void Refresh() override { SetFecha(firstDate_); }
    // up (false): the days before; down (true): the days after. Ignored while a read runs.
    void PageButton(bool down);
    void DblClickRow(int row);
    // Rebuilds the columns and the rows from the shown buffer.
    void BuildGrid();

    // The figures of a day from its record (code-keyed per-type columns).
    TPrevDia Figuras(const FE_RECORD& fe, int32_t cupoLibre) const;

    TPageGrid* Grid() const { return grid_; }
    bool Reading() const { return run_ != nullptr; }
    uint16_t FirstDate() const { return firstDate_; }
    int32_t Days() const { return days_; }
    uint16_t SelectedDate() const { return selectedDate_; }
    int FreeColumn() const { return freeCol_; }

    std::function<void(TObject*)> OnBuilt;
    std::function<void(TObject*, uint16_t fecha)> OnSelectDate;

private:
    struct Tipo {
        int32_t Numero;
        int16_t Unidades;
        std::string Titulo;
    };
    void LoadTipos();
    void StartReader();
    void ReaderDone(const std::shared_ptr<TFeRun>& run);
    void Fire(const std::function<void()>& notice) const
    {
        if (notice) notice();
    }

    TPageGrid* grid_ = nullptr;
    uint16_t firstDate_ = 0;
    int32_t days_ = 0;
    std::vector<FE_RECORD> shown_;  // the last read's records
    uint16_t shownDate_ = 0;
    std::shared_ptr<TFeRun> run_;  // of the read under way
    int32_t readerId_ = 0;
    uint16_t selectedDate_ = 0;
    std::vector<Tipo> tipos_;
    std::vector<int> codes_;  // after the total: room types' codes, 51, 52, 53, [61], 62, [64], [70]
    int freeCol_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
