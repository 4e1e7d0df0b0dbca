/*
 * Creates and arranges the parts shared by the windows of one booking. CreateStripParts comes
 * first, as ArrangeStripForm takes the bar and strip by reference and works from the bottom
 * upwards, each part standing on the one below.
 */
#include "frontoffice/stay/stripform.h"

#include <algorithm>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/masterdata/resheader.h"

void CreateStripParts(TQForm& form, TExitBar*& exitBar, TResHeader*& header)
{
    exitBar = Create<TExitBar>(&form);
    exitBar->SetParent(&form);
    exitBar->OnExitClick = [&form](TObject*) { form.Close(); };
    header = Create<TResHeader>(&form);
    header->SetParent(&form);
}

void ArrangeStripForm(TQForm& form, TExitBar& exitBar, TResHeader& header, TControl& body, int bodyWidth, int bodyHeight)
{
    const int gap = GapWidth();
    // Sized first because its width counts in the maximum: a strip of 600 over a body of 500 makes
    // both 600 wide.
    header.Resize();
    const int width = std::max(header.Width(), bodyWidth);
    form.SetClientWidth(width + 2 * gap);
    exitBar.Resize();
    // y-up: the exit bar at the bottom, the body above it, the strip on top.
    body.SetBounds(gap, TopPlusGap(exitBar), width, bodyHeight);
    header.SetBounds(gap, TopPlusGap(body), width, header.Height());
    form.FitHeight(header);
    exitBar.Resize();
    form.Center();
}
