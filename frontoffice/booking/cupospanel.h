// UCupos::TCuposPanel: the release entries of one allotment contract (contract mode), one column
// per level with its release days and the rooms per room type; or the levels of one allotment
// night (night mode) with their release dates, reserved rooms and allotted rooms. Every write goes
// through TUpdateCupos (contract mode) or one checked update of the night (night mode).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TDEdit;
class TLabel;
class TNEdit;
class TQPopupMenu;

// Night mode: the night was changed or deleted meanwhile in a way the edit cannot be kept over
// (its levels differ, a count typed was changed too, or it is gone); nothing written, the typing stays.
constexpr int kCupoDiarioCambiado = 9701;

namespace UCupos {

class TCuposPanel : public TQPanel {
public:
    static constexpr int kNiveles = 4;
    static constexpr int kTipos = 10;
    static constexpr int32_t kComandoBorrar = 3;

    explicit TCuposPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    void SetReadOnly(bool flag) override;

    // Set by the owner right after creation: false contract mode, true night mode.
    void SetNightMode(bool flag);
    bool NightMode() const { return nightMode_; }

    // Contract mode.
    void Clear();
    void SetCgRecord(const CG_RECORD& cg) { cg_ = cg; }
    // The contract's stored entries (CPAGFE) shown level by level; none: an empty level 1.
    void LoadReleases(const CG_RECORD& cg);
    void AddRelease(const CP_RECORD& cp);
    // The first level without an entry with rooms gets an empty one; false when all four hold rooms.
    bool NewRelease();
    // Accept: writes every changed entry, then deletes the cleared ones, as one edit. 0 or the
    // rewrite's failure (reported, nothing stored; the typing stays).
    [[nodiscard]] int Save();
    void Cancel();                               // the entries (night) as stored now
    [[nodiscard]] int DeleteRelease(int nivel);  // 1..4
    void PopupClick(int nivel);                  // command 3 of a level's menu

    // Night mode.
    void SetCqRecord(const CQ_RECORD& cq);
    const CQ_RECORD& CqRecord() const { return cq_; }

    int Count() const { return count_; }
    const CP_RECORD& Entry(int nivel) const { return entries_[nivel - 1]; }
    const std::vector<int32_t>& Tipos() const { return tipos_; }  // room-type codes, HATIPO order

    std::function<void(TObject*)> OnChange;

    TLabel* RowLabel = nullptr;
    std::array<TQPanel*, kNiveles> Levels{};
    std::array<TQPopupMenu*, kNiveles> Popups{};
    std::array<TNEdit*, kNiveles> DiasEdits{};
    std::array<TDEdit*, kNiveles> FechaEdits{};
    std::array<TLabel*, kTipos> TipoLabels{};
    // [row of HATIPO][level]
    std::array<std::array<TNEdit*, kNiveles>, kTipos> EditA{};
    std::array<std::array<TNEdit*, kNiveles>, kTipos> EditB{};

private:
    void ShowRelease(int nivel);
    void ShowDia();
    void ShowTipos(bool show);
    CP_RECORD Edited(int i) const;
    CP_RECORD Empty(int nivel) const;
    int SaveNight();
    void Changed(TObject* sender);

    bool nightMode_ = false;
    bool filling_ = false;
    int count_ = 0;
    CG_RECORD cg_{};
    CQ_RECORD cq_{};
    std::array<CP_RECORD, kNiveles> entries_{};
    std::vector<int32_t> tipos_;
};

}  // namespace UCupos
