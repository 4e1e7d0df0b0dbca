// TListMenuForm: the listings form "Menú listados": one listing menu above an exit bar, opened by
// class name ("TListMenuForm") by the main window (group 2) and the date menu (group 1 with its
// date as every listing's "Fecha").
#pragma once
#include <cstdint>

#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qform.h"

class TExitBar;
class TListMenu;

class TListMenuForm : public TQForm, public TMenuArea, public TDayView {
public:
    explicit TListMenuForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // the menu one gap above the exit bar, the form fitting it

    void ShowGroup(int group) override;
    void SetFecha(uint16_t fecha) override;

    TListMenu* Menu = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    bool layingOut_ = false;
};
