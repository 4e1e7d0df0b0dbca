// TPrinterSelect: the combo box of the print engine's printers (the eight line-printer kinds,
// then the Windows printers), the default printer selected.
#pragma once
#include "frontoffice/foundation/windows/qlists.h"

class TPrinterSelect : public TQComboBox {
public:
    explicit TPrinterSelect(TComponent* owner);
    void SetupComponent() override;

    int Index() const;         // the selected printer, or the default one when none is
    void SetIndex(int index);  // ignored outside 0..count - 1
    int DefaultIndex() const { return defaultIndex_; }
    int Count() const { return count_; }

private:
    int defaultIndex_ = 0;
    int count_ = 0;
};
