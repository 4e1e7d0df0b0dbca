// TReScrollForm: "Localizar", the modal form of one paged partner list above an exit button:
// SetTipo makes the list of a kind letter ('A' agencies, 'C' clients, 'E' companies, 'P'
// suppliers; any other letter leaves the form without a list, not to be shown). The host configures the list; the form lays it out, with an optional side control above
// it, and centres itself once per layout.
#pragma once

#include "frontoffice/foundation/windows/qform.h"

class TExitButton;
class TReScroll;

class TReScrollForm : public TQForm {
public:
    explicit TReScrollForm(TComponent* owner);
    void SetupComponent() override;
    // A layout asked for while one runs (the list resizing the form) is ignored.
    void Resize() override;

    void SetTipo(char letter);

    char Tipo = 0;
    TReScroll* List = nullptr;
    TControl* SideControl = nullptr;  // set by a host after SetTipo; laid out, never read
    TExitButton* ExitButton = nullptr;
    int Layouts = 0;  // layouts run to their end

private:
    bool arranging_ = false;
};
