// TCuposFechaPanel: the period of one allotment contract (first and last night) being edited in
// the allotment window, bounded by the agency's neighbouring contracts so that periods never
// overlap. Save writes the contract through TUpdateCupos.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TDEdit;
class TLabel;
class TQButton;

// The bounds of a contract's period from the agency's other contracts (CGAGFE). An existing
// contract (last night set): the night after the previous contract and the night before the next
// one (0 and 0x7FFF without a neighbour). A new one: both dates propose the night after the
// agency's last contract (0 without contracts), no upper bound.
struct TLimitesCupo {
    uint16_t MinDesde = 0;
    uint16_t MaxHasta = 0x7FFF;
    uint16_t Desde = 0;  // the dates shown first
    uint16_t Hasta = 0;
};
TLimitesCupo LimitesCupo(int16_t agencia, const CG_RECORD& cg);

class TCuposFechaPanel : public TQGroupBox {
public:
    static constexpr int kDiasAviso = 180;  // a period this long or longer asks first

    explicit TCuposFechaPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    // The width its labels and date fields need whole.
    int AnchoNecesario() const;

    // The contract to edit (all zeros for a new one of the agency); bounds and dates shown afresh.
    void SetAgRecord(const AG_RECORD& ag) { ag_ = ag; }
    void SetCgRecord(const CG_RECORD& cg);
    // Writes the period shown. False when the long-period warning was declined or the write
    // failed (reported by the rewrite, its code in Fallo()); then nothing changed and the typing stays.
    bool Save();
    int Fallo() const { return fallo_; }  // the last save's failed write, 0 when none
    // The contract as stored now (a new one: the proposals afresh), "Volver" shown. A contract no
    // longer stored under its last night (moved or deleted elsewhere) fires OnVolver. False when
    // the read failed (said; the typing stays).
    bool Revert();

    const CG_RECORD& CgRecord() const { return cg_; }
    const TLimitesCupo& Limites() const { return limites_; }

    std::function<void(TObject*)> OnVolver;
    std::function<void(TObject*)> OnChange;

    TLabel* DesdeLabel = nullptr;
    TLabel* HastaLabel = nullptr;
    TDEdit* DesdeEdit = nullptr;
    TDEdit* HastaEdit = nullptr;
    TQButton* VolverButton = nullptr;

private:
    void ShowDates(uint16_t desde, uint16_t hasta);
    void DateChange(TObject* sender);

    bool loading_ = false;
    int fallo_ = 0;
    CG_RECORD cg_{};
    AG_RECORD ag_{};
    TLimitesCupo limites_;
};
