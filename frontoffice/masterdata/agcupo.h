// TAgCupoDisponible: the window "Cupos disponible" beside a booking of an agency with
// allotments: one line per night of the period (first <= night < end) with the agency's free
// allotment rooms of each room type of HATIPO and their total, negative values in red. Lines
// accumulate while the agency stays: moving the period loads only the nights not loaded yet and
// hides the lines outside it. The same object answers the free rooms of a night or of the whole
// period (GetLibres, GetMinLibres). Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/calcdisponible.h"

class TDEdit;
class TDbIndex;
class TLabel;
class TNEdit;
class TQPanel;

// One night: its CUPODET record (zero but agency and night when the file has none), its line
// panel, the date field "JDD/MM" and a read-only field per room type and one for the total.
struct TAgCupoElem {
    CQ_RECORD FCQ_RECORD{};
    TQPanel* FPANEL = nullptr;  // owned by the window
    TDEdit* FEDIT = nullptr;
    std::vector<TNEdit*> FNEDIT;  // room types in HATIPO order, then the total
};

class TAgCupoDisponible : public TQForm {
public:
    static constexpr int32_t kSinLimite = 32767;  // GetMinLibres of an empty period

    explicit TAgCupoDisponible(TComponent* owner);
    ~TAgCupoDisponible() override;
    // Caption, the header labels "Fecha", one per room type of HATIPO (1..10) and "Total".
    void SetupComponent() override;
    // The header on top, the shown lines under it in date order; the width follows a line.
    void Resize() override;

    // Another agency frees every line and clears both dates; each setter loads what is missing.
    void SetAgRecord(const AG_RECORD& agencia);
    void SetDesde(uint16_t fecha);
    void SetHasta(uint16_t fecha);
    // Whether any loaded line, shown or hidden, has an allotted room in any level and type.
    bool HayCupo() const;
    // The free rooms of the room type on that night (its loaded line); 0 for a night not loaded.
    int32_t GetLibres(uint16_t fecha, int tipoHab);
    // The smallest GetLibres over the nights of the period; kSinLimite when it is empty.
    int32_t GetMinLibres(int tipoHab);

    uint16_t Desde() const { return desde_; }
    uint16_t Hasta() const { return hasta_; }
    const std::vector<std::unique_ptr<TAgCupoElem>>& Lineas() const { return lineas_; }
    const std::vector<int>& Tipos() const { return tipos_; }  // the room type of each value column
    std::vector<TLabel*> Cabecera;                            // "Fecha", the room types, "Total"

private:
    void Rebuild();
    std::unique_ptr<TAgCupoElem> MakeLine(TDbIndex& cursor, uint16_t noche);
    void Fill(TAgCupoElem& linea);
    void FreeLines();
    int ColumnWidth() const;

    AG_RECORD agencia_{};
    uint16_t desde_ = 0, hasta_ = 0;
    std::vector<std::unique_ptr<TAgCupoElem>> lineas_;  // date order, contiguous
    std::vector<int> tipos_;
    tcalcdisponible calc_;
    bool arranging_ = false;
};
