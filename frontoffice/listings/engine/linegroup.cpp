// TLineDef's column groups and their title line.
#include <algorithm>

#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/utf32_p.h"

namespace {

// Builds the title line that runs above groups of adjacent columns. Groups pile up in groups_, and
// BuildGroupHeader reads the column starts and widths left by the last layout, so it has to run
// after the columns are placed. Text is handled as UTF-32, so that lengths count characters.
constexpr size_t kMaxGroupLine = 255;

}  // namespace

void TLineDef::EnsureGroupCount(int32_t n)
{
    if (n > GroupCount()) groups_.resize(static_cast<size_t>(n));
}

void TLineDef::AddGroup(std::string_view title, int32_t first, int32_t last)
{
    EnsureGroupCount(GroupCount() + 1);
    TLineGroup& g = groups_.back();
    g.First = first;
    g.Last = last;
    std::u32string text = DecodeUtf8(title);
    if (text.size() > kMaxGroupLine) text.resize(kMaxGroupLine);
    g.Title = EncodeUtf8(text);
}

std::string TLineDef::BuildGroupHeader()
{
    std::u32string line(std::min(static_cast<size_t>(std::max(lineWidth_, 0)), kMaxGroupLine), U' ');
    for (const TLineGroup& g : groups_) {
        if (g.First < 1 || g.Last > ColumnCount() || g.First > g.Last) continue;
        int32_t start = 0, end = 0;  // the shown columns of the range: first start, end after the last
        for (int32_t n = g.First; n <= g.Last; ++n) {
            const TLineColumn& c = Column(n);
            if (c.Overlay != 0 || c.Start < 1 || !selected_.Contains(n)) continue;
            start = start == 0 ? c.Start : std::min(start, c.Start);
            // End is one past the last character, so gaps between the columns belong to the span:
            // columns at 5 (width 4) and 10 (width 6) give 5 to 16, a span of 11.
            end = std::max(end, c.Start + c.Width);
        }
        if (start == 0) continue;
        const auto span = static_cast<size_t>(end - start);
        std::u32string text = DecodeUtf8(g.Title);
        if (text.size() < span && (g.Align == 'C' || g.Align == 'L' || g.Align == 'R')) {
            const size_t blanks = span - text.size();
            // A centred title of 7 in a span of 10 gets 2 blanks before and 1 after.
            const size_t after = g.Align == 'L' ? blanks : g.Align == 'R' ? 0 : blanks / 2;
            text = std::u32string(blanks - after, U' ') + text + std::u32string(after, U' ');
        }
        // The line stops at 255 characters but a column may start beyond; without the clamp,
        // replace would throw.
        const auto at = std::min(static_cast<size_t>(start - 1), line.size());
        line.replace(at, std::min(span, line.size() - at), text);
    }
    if (line.size() > kMaxGroupLine) line.resize(kMaxGroupLine);
    groupHeader_ = EncodeUtf8(line);
    return groupHeader_;
}
