// TMqPanel: the owners' commission, "Porcentaje de comisión" 0..99 ("Z9%"), in record 1 of the
// replicated table MPLIQ (none: 0). Its host (the multi-property window) starts editing on OnChange
// and ends it with SaveRecord (accept) or Cancel. While not editing, the panel follows the value
// stored at any workstation.
#pragma once
#include <functional>
#include <memory>

#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TNEdit;

class TMqPanel : public TQPanel {
public:
    explicit TMqPanel(TComponent* owner);
    ~TMqPanel() override;
    void SetupComponent() override;
    void Resize() override;

    void ShowValue();
    void EditChange();
    // Record 1 added or updated over the copy shown (changed meanwhile elsewhere: refused with
    // 9017, reported, and the stored value shown). 0 or the failure.
    int SaveRecord();
    // The stored value shown again.
    void Cancel();

    bool Editing() const { return editing_; }
    const MQ_RECORD& Record() const { return mq_; }

    std::function<void(TObject*)> OnChange;
    TLabel* Label = nullptr;
    TNEdit* Edit = nullptr;

private:
    void ReadStored();  // the table's record 1 (or a zero one) into mq_, shown

    MQ_RECORD mq_{};
    bool busy_ = false;
    bool editing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
