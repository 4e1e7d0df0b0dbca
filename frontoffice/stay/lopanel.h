// TLoPanel: the editor of the logging switches (replicated table LOGOP). The group box lists the
// named groups; the scroll box shows one check box per captioned switch of the group, in switch
// order. A click on a check box puts the host's exit bar into editing (the group box then stays
// put); SaveLogFlags sends the group's record to the server (added when it did not exist),
// CancelLogFlags shows the stored switches again. A missing record reads as all switches off.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/stay/logvocab.h"

class TExitBar;
class TLabel;
class TQCheckBox;
class TQComboBox;
class TScrollBox;

class TLoPanel : public TQPanel {
public:
    explicit TLoPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The host's exit bar (set before the first click; may stay null in a panel that only shows).
    TExitBar* ExitBar = nullptr;

    int32_t Grupo() const { return grupo_; }
    void SetGrupo(int32_t grupo);  // loads the group's switches
    void Load();
    // 0, or the table's result after it was reported; a failed write stays in editing.
    [[nodiscard]] int SaveLogFlags();
    void CancelLogFlags();
    bool Editing() const { return editing_; }

    TQComboBox* GrupoBox = nullptr;
    TScrollBox* Lines = nullptr;
    std::array<TLabel*, kInterruptoresLog> Captions{};
    std::array<TQCheckBox*, kInterruptoresLog> Checks{};

private:
    void SetEditing(bool editing);
    void Arrange();

    int32_t grupo_ = 1;
    bool editing_ = false;
    bool loading_ = false;
    bool arranging_ = false;
};
