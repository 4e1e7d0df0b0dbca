// TLogForm: the window "Historico" of one booking's operation log: the booking's header strip,
// the log panel in mode 'R' with 25 fixed rows, and the exit bar.
#pragma once
#include "frontoffice/foundation/windows/qform.h"

struct AG_RECORD;
struct EG_RECORD;
class TExitBar;
class TLogPanel;
class TRedodid;
class TResHeader;

class TLogForm : public TQForm {
public:
    explicit TLogForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Fills the strip and the panel with the booking (its locator), then shows the window modally.
    void ShowRedodid(const TRedodid& redodid);
    // The same without showing (ShowRedodid's first half).
    void SetRedodid(const TRedodid& redodid);
    // The same from a header read by a list (the agency first when the strip should name it).
    void SetAgRecord(const AG_RECORD& agencia);
    void SetEgRecord(const EG_RECORD& cabecera);

    TResHeader* Header = nullptr;
    TLogPanel* Panel = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    bool arranging_ = false;
};
