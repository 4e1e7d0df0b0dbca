// TCsScroll: the intermediary list (list kind 16) straight from the replicated table CENTRAL,
// a page of grid rows less the title at a time, walked through the list's own table copy. Every
// change of CENTRAL (any workstation, the form included) repaints the page: the table's change
// callback runs on the notice thread and posts the repaint to the main thread. A double click
// opens the intermediary form.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/client/records/central.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TQPageGrid;
class TQPopupMenu;

class TCsScroll : public TQPanel {
public:
    explicit TCsScroll(TComponent* owner);
    ~TCsScroll() override;
    void SetupComponent() override;
    // The grid fills the panel up to one gap below its top; more rows never move the offset.
    void Resize() override;

    void SetPopupMenu(TQPopupMenu* menu);
    void ShowPage();
    void RowClick(int row);
    void RowDblClick(TObject* sender);
    void PageButtonClick(TObject* sender, int button);  // 0 up, 1 down
    // The form's OnButton: Chosen := its Button, then OnSelect.
    void Selected(TObject* sender);

    TQPageGrid* Grid = nullptr;
    int32_t Offset = 0;     // table position of grid row 1 is Offset + 1
    int32_t Selection = 0;  // table position of the row last selected
    bool Filling = false;
    CS_RECORD Record{};  // the intermediary last opened
    int32_t Chosen = 0;
    std::function<void(TObject*)> OnSelect;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool arranging_ = false;
};
