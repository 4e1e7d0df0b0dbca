// TCuposAgDiaForm: the window "Detalle diario" around the day-by-day detail of one agency's
// allotment nights, with the agency strip and an exit bar whose accept and cancel save or drop the
// night's edit.
#pragma once
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TCuposAgDiaPanel;
class TExitBar;

class TCuposAgDiaForm : public TQForm {
public:
    explicit TCuposAgDiaForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetAgRecord(const AG_RECORD& ag);
    void SetCqRecord(const CQ_RECORD& cq);

    TCuposAgDiaPanel* Panel = nullptr;
    TAgBevel* AgBevel = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    bool inResize_ = false;
};
