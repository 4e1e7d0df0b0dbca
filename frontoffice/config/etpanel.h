// TEtPanel: the page "Claves" of the notebook, the passwords of the first three rights groups of
// the authorisation record (master, invoicing, accounting) and, for a master, the switch that
// turns debug mode on for the rest of the run. The passwords live only as salted hashes in the
// credential file under their group number: the edits start empty and masked, a typed text
// replaces a password, an empty edit keeps it. A row is editable only for an operator holding
// every right its group grants; which rows are editable is decided when the page is built.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"

class TEdit;
class TQCheckBox;

class TEtPanel : public TTablePanel, public TStoredResult {
public:
    using TTablePanel::TTablePanel;
    void SetupComponent() override;
    void DoShow() override;

    void ShowRecord(int32_t recNo) override;  // the edits emptied; recNo is not used
    // Creates record 1 of ENTRA when it is missing (the default record), stores the typed
    // passwords, then switches debug mode on when "Debug" is ticked.
    void SaveRecord() override;
    void PopupMenuOnClick(TObject*) override {}
    int LastSaveResult() const override { return result_; }

    TEdit* Clave(int group) const;  // group 1..3
    TQCheckBox* DebugBox() const;

private:
    std::array<TControl*, 4> fields_{};
    std::array<int32_t, 4> kinds_{2, 2, 2, 4};
    std::array<int32_t, 4> lengths_{10, 10, 10, 0};
    std::array<std::string, 4> captions_{"Clave maestra", "Clave facturación", "Clave contabilidad", "Debug"};
    int result_ = 0;
    bool master_ = false;  // the "Debug" row is offered
};
