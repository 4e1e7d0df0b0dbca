/*
 * Fills a combo box once, at setup, with the printer names a short-lived print engine reports.
 * Names are added in the engine's order, so the selected position serves as the printer's index,
 * and the stored default and count answer later calls without an engine.
 */
#include "frontoffice/controls/printerselect.h"

#include <algorithm>

#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/windows/look.h"
#include "platform/classlib/tstringlist.h"

TPrinterSelect::TPrinterSelect(TComponent* owner) : TQComboBox(owner) {}

void TPrinterSelect::SetupComponent()
{
    TQComboBox::SetupComponent();
    int widest = 0;
    {
        const TQPRinter engine;  // only to list its printers
        for (const std::string& name : engine.PrinterNames()) {
            Items().Add(name);
            widest = std::max(widest, TextWidth(name));
        }
        defaultIndex_ = engine.DefaultPrinterIndex();
        count_ = engine.PrinterCount();
    }
    SetItemIndex(defaultIndex_);
    SetWidth(widest + CharWidths(4));
}

int TPrinterSelect::Index() const { return ItemIndex() < 0 ? defaultIndex_ : ItemIndex(); }

void TPrinterSelect::SetIndex(int index)
{
    if (index >= 0 && index < count_) SetItemIndex(index);
}
