// The layout both row lists of the hall tabs share.
#pragma once
#include <algorithm>
#include <vector>

#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "platform/classlib/extctrls.h"

namespace salones {

// rows[0], the heading row, at the top of `box`; the scroll box below it filling the rest; the
// other rows stacked from the top of `inner` (as wide as `innerWidth`), one gap apart.
template <class Row>
void ApilarFilas(TControl& box, const std::vector<Row*>& rows, TScrollBox& scroll, TControl& inner, int innerWidth)
{
    const int gap = GapWidth();
    const int h = EditHeight();
    const int width = std::max(box.Width() - 2 * gap, 0);
    rows[0]->SetBounds(gap, std::max(box.Height() - CharHeights(1) - h, 0), width, h);
    scroll.SetBounds(gap, gap, width, std::max(rows[0]->Bottom() - 2 * gap, 0));
    const int count = static_cast<int>(rows.size()) - 1;
    const int innerHeight = std::max(count * (h + gap) + gap, scroll.Height());
    inner.SetBounds(0, 0, innerWidth, innerHeight);
    for (int i = 1; i <= count; ++i) rows[i]->SetBounds(0, innerHeight - i * (h + gap), innerWidth, h);
    scroll.Realign();
}

}  // namespace salones
