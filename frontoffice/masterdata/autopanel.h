// The editor of what the 23 guarded operations require (record 1 of ENTRA): TAutoPanel, a header
// of the eight access choices above one TAutoLine row per operation. A row's boxes, in column
// order: "Nunca" (0), "Siempre" (-17), then the groups "Maestra", "Facturación", "Contabilidad",
// "Recepción", "Serv. Técnico" and "Prot. datos". The hotel configuration hosts the panel: it
// sets ExitBar, and calls Save on accept and Revert on cancel.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/masterdata/usecur.h"

class TExitBar;
class TLabel;
class TQCheckBox;

constexpr int kEleccionesAuto = 8;
extern const std::array<const char*, kEleccionesAuto> kEleccionCaption;

class TAutoLine : public TQPanel {
public:
    enum Columna { Nunca, Siempre, Maestra, Facturacion, Contabilidad, Recepcion, ServTecnico, ProtDatos };

    explicit TAutoLine(TComponent* owner);
    void SetupComponent() override;  // the label and eight cells of one check box without text

    void SetCaption(const std::string& text) override;
    std::string Caption() const override;
    void SetMask(int32_t mask);  // stored and shown; no change reported
    int32_t GetMask() const;     // from the boxes checked now
    void Store();                // the stored mask := GetMask
    void Revert();               // SetMask (the stored mask)
    int32_t StoredMask() const { return stored_; }

    // A box toggled: "Nunca" or "Siempre" clears every other box, a group box clears those two;
    // then OnChange.
    void ChoiceClick(TObject* sender);
    // Places the label in a first column of the width given and the cells in columns of the other.
    void Arrange(int captionWidth, int choiceWidth);

    std::function<void(TObject*)> OnChange;  // with the row as sender, only when set
    TLabel* Label = nullptr;
    std::array<TQPanel*, kEleccionesAuto> Cells{};
    std::array<TQCheckBox*, kEleccionesAuto> Boxes{};

private:
    int32_t stored_ = 0;
};

class TAutoPanel : public TQPanel {
public:
    explicit TAutoPanel(TComponent* owner);
    void SetupComponent() override;  // header, rows, and each row showing its operation's mask
    void Resize() override;

    void LineChange(TObject* sender);  // SetEditing (true)
    void SetEditing(bool flag);        // on the host's exit bar, when set
    // The masks of the rows the user changed written onto record 1 of ENTRA as stored now
    // (TSyncTable.Update), every row then showing the stored mask; every workstation sees them
    // when the change notice comes back. A row another workstation changed since it was shown is
    // not written over: 9017, reported, nothing written and the rows as they were. 0 or the
    // write's failure (reported).
    [[nodiscard]] int Save();
    void Revert();  // every row as stored now

    TExitBar* ExitBar = nullptr;  // the host's, set after creation
    std::array<TLabel*, kEleccionesAuto> Header{};
    std::array<TAutoLine*, kOperacionesEntra> Lines{};  // row n - 1: operation n

private:
    bool arranging_ = false;
};
