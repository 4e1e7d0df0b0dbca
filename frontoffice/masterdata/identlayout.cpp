/*
 * Takes the label's height from the control and fits the box around both, so the control needs its
 * final size before the call.
 */
#include "frontoffice/masterdata/identlayout.h"

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qpanel.h"

void PlaceLabelAndControl(TQGroupBox& box, TControl& label, TControl& control)
{
    const int gap = GapWidth();
    label.SetLeft(gap);
    label.SetBottom(gap);
    label.SetHeight(control.Height());
    control.SetLeft(RightPlusGap(label));
    control.SetBottom(gap);
    box.FitHeight(&control);
    // Widens only; a wider box keeps its width.
    if (RightPlusGap(control) > box.Width()) box.SetWidth(RightPlusGap(control));
}
