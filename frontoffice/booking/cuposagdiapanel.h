// TCuposAgDiaPanel: one allotment night of one agency, its levels in the release panel's night
// mode, the reserved and free rooms per room type and in total, and steps to the agency's previous
// or next stored night. Editing the allotted counts follows the release panel's night mode.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/calcdisponible.h"

class TDEdit;
class TExitBar;
class TLabel;
class TNEdit;
class TQButton;
namespace UCupos {
class TCuposPanel;
}

class TCuposAgDiaPanel : public TQPanel {
public:
    static constexpr int kColumnas = tcalcdisponible::kTipos + 1;  // the room types and "Total"

    explicit TCuposAgDiaPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    void SetReadOnly(bool flag) override;

    void SetAgRecord(const AG_RECORD& ag) { ag_ = ag; }
    void SetCqRecord(const CQ_RECORD& cq);
    const CQ_RECORD& CqRecord() const { return cq_; }
    void SetExitBar(TExitBar* bar) { exitBar_ = bar; }

    // -1 the agency's previous stored night, +1 the next; none: "No hay cupos para el día
    // solicitado" and the night stays.
    void DayButtonClick(int paso);
    // The night of the date edit, when the agency has one; else the message and the shown night.
    void DateChange();
    [[nodiscard]] int Save();
    void Cancel();
    bool Editing() const { return editing_; }

    std::function<void(bool editing)> OnEditing;

    TQButton* AnteriorButton = nullptr;
    TQButton* SiguienteButton = nullptr;
    TLabel* Titulo = nullptr;
    TDEdit* FechaEdit = nullptr;
    UCupos::TCuposPanel* Releases = nullptr;
    std::array<TLabel*, kColumnas> Nombres{};
    std::array<TNEdit*, kColumnas> Reservadas{};  // column kColumnas - 1 is "Total"
    std::array<TNEdit*, kColumnas> Libres{};

private:
    void ShowTotals();
    void SetEditing(bool editing);
    bool Show(int16_t agencia, uint16_t noche);

    tcalcdisponible calc_;
    CQ_RECORD cq_{};
    AG_RECORD ag_{};
    TExitBar* exitBar_ = nullptr;
    bool editing_ = false;
    bool filling_ = false;
};
