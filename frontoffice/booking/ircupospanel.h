// URedodids::TCuposPanel: the internet window's allotment page, the house agency's strip above its
// day-by-day allotment detail (namesake of the release panel UCupos::TCuposPanel).
#pragma once
#include <functional>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TAgBevel;
class TCuposAgDiaPanel;
class TExitBar;

namespace URedodids {

class TCuposPanel : public TQPanel {
public:
    explicit TCuposPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetAgRecord(const AG_RECORD& ag);
    void SetCqRecord(const CQ_RECORD& cq);
    void SetOnEditing(std::function<void(bool editing)> editing);
    void SetExitBar(TExitBar* bar);
    [[nodiscard]] int Aceptar();  // the day panel's save
    void Cancelar();

    TAgBevel* AgBevel = nullptr;
    TCuposAgDiaPanel* Dia = nullptr;

private:
    bool arranging_ = false;
};

}  // namespace URedodids
