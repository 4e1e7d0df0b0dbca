// TLineDef: column layout, cells and the lines made from them.
#include "frontoffice/listings/engine/linedef.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/engine/utf32_p.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace {

// Turns column definitions and cell values into lines, at fixed width or as CSV. Each change of
// the columns runs Layout, which sets the positions and picks one of two ways to hold a fixed
// line: a text per column when the columns cannot overlap, or else a single row of characters.
// SetCell formats a value and places it, BuildLine joins what was placed and then empties the
// cells, so each line needs its cells set anew. The title lines use the same layout.
constexpr size_t kMaxPicture = 25;
constexpr int32_t kMaxHeader = 255;

std::u32string Align(std::u32string_view text, int32_t width, char align)
{
    const auto length = static_cast<int32_t>(text.size());
    // Text that fills the width or more comes back whole; cutting it is left to the caller.
    if (length >= width) return std::u32string(text);
    const int32_t blanks = width - length;
    // When centring leaves an odd number of blanks, the extra one goes in front: 5 blanks become 3
    // before and 2 after. The other placing code splits them the same way.
    const int32_t after = align == 'L' ? blanks : align == 'R' ? 0 : blanks / 2;
    std::u32string out(static_cast<size_t>(blanks - after), U' ');
    out += text;
    out.append(static_cast<size_t>(after), U' ');
    return out;
}

// A column of the title line and the CSV fields: an existing column that is not an overlay.
bool InFields(const TLineDef& def, int32_t n) { return n >= 1 && n <= def.ColumnCount() && def.Column(n).Overlay == 0; }

// A CSV field at p: the text between double quotes, a quote inside it doubled, preceded by ';'
// unless it is the first; returns the position after it. At most 4 bytes a character and 3 more.
char* PutField(char* p, bool first, std::u32string_view text)
{
    if (!first) *p++ = ';';
    *p++ = '"';
    for (const char32_t c : text) {
        if (c == U'"') *p++ = '"';
        p = PutUtf8(p, c);
    }
    *p++ = '"';
    return p;
}

// The same for a UTF-8 text, copied in runs between its quotes.
char* PutField(char* p, bool first, std::string_view text)
{
    if (!first) *p++ = ';';
    *p++ = '"';
    for (size_t at = 0; at < text.size();) {
        // Without a further quote find gives npos, which min turns into the end of the text, so
        // the last run is copied and the loop ends.
        const size_t quote = std::min(text.find('"', at), text.size());
        std::memcpy(p, text.data() + at, quote - at);
        p += quote - at;
        if (quote == text.size()) break;
        *p++ = '"';
        *p++ = '"';
        at = quote + 1;
    }
    *p++ = '"';
    return p;
}

// Pictures of figures (digits, money, dates, pre-formatted A texts): their CSV fields keep the
// alignment blanks; the columns of every other picture hold texts.
bool IsFigurePicture(std::string_view picture)
{
    if (picture.empty()) return false;
    switch (picture[0]) {
    case 'I':
    case 'W':
    case 'L':
    case 'Y':
    case 'D':
    case 'E':
    case 'M':
    case 'P':
    case 'A':
    case 'J': return true;
    default: return false;
    }
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    // Zero bytes are dropped only at the end, blanks at both ends; a text of blanks alone comes
    // out empty.
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool IsAscii(std::string_view text)
{
    // Joins the bits of all bytes, so a single byte of 0x80 or more shows in the result. An empty
    // text counts as ASCII.
    unsigned char any = 0;
    for (const char c : text) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The fields of the shown columns, each text from `text(column)`.
template <class Text> std::string CsvFields(const TLineDef& def, size_t chars, Text&& text)
{
    // Room for the worst case, as PutField does not check: up to 4 bytes a character, and two
    // quotes and a separator per field. chars must count a column once for each time it is shown.
    // The unused end is cut off below.
    std::string out(4 * chars + 3 * static_cast<size_t>(def.Selected().Count()) + 1, '\0');
    char* p = out.data();
    bool first = true;
    for (int32_t i = 1; i <= def.Selected().Count(); ++i) {
        const int32_t n = def.Selected().Get(i);
        if (!InFields(def, n)) continue;
        p = PutField(p, first, text(def.Column(n)));
        first = false;
    }
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
}

// The number in the 2nd and 3rd characters of a picture (its digits from the 2nd on), 0 when none.
int32_t WrittenWidth(std::string_view picture)
{
    // Reads two digits at most and stops at the first other character, so X30 gives 30 and X alone
    // gives 0.
    int32_t n = 0;
    for (size_t i = 1; i < 3 && i < picture.size() && picture[i] >= '0' && picture[i] <= '9'; ++i)
        n = n * 10 + (picture[i] - '0');
    return n;
}

}  // namespace

int32_t CharCount(std::string_view utf8)
{
    // Counts the bytes that begin a character and passes over UTF-8 continuation bytes (10xxxxxx):
    // "Año" has 4 bytes and counts 3.
    int32_t n = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

int32_t PictureWidth(std::string_view picture)
{
    if (picture.empty()) return 0;
    const auto length = static_cast<int32_t>(picture.size());
    switch (picture[0]) {
    case 'A':
    case 'E':
    case 'M':
    case 'P':
    // Each character after the third adds one to the written number: a picture of five characters
    // with 12 after its letter gives 12 + 2 = 14.
    case 'X': return WrittenWidth(picture) + std::max<int32_t>(0, length - 3);
    case 'C': return 1;
    case 'D':
    case 'I':
    case 'L':
    case 'W':
    // These pictures show their width by their own length, without the letter.
    case 'Y': return length - 1;
    case 'J': return length == 1 ? 10 : length - 1;
    // An S picture also ends up here, so it gives its column no width.
    default: return 0;
    }
}

std::string AlignText(std::string_view text, int32_t width, char align)
{
    std::string out;
    EncodeUtf8(Align(DecodeUtf8(text), width, align), out);
    return out;
}

// Unsorted, because the order of the list is the order in which the columns are printed.
TLineDef::TLineDef() { selected_.SetSorted(false); }

void TLineDef::EnsureColumnCount(int32_t n)
{
    // Only ever grows. The five arrays run in parallel, with column n at index n - 1, and must be
    // resized together.
    if (n <= ColumnCount()) return;
    columns_.resize(static_cast<size_t>(n));
    memo_.resize(static_cast<size_t>(n));
    shown_.resize(static_cast<size_t>(n));
    csv_.resize(static_cast<size_t>(n));
    csvSet_.resize(static_cast<size_t>(n));
}

void TLineDef::AddColumn(std::string_view title, std::string_view picture)
{
    const int32_t n = ColumnCount() + 1;
    EnsureColumnCount(n);
    // Added to the shown columns first, because the two setters below each run Layout and must
    // find it there.
    selected_.Add(n);
    SetColumnPicture(n, picture);
    SetColumnTitle(n, title);
}

void TLineDef::SetColumnTitle(int32_t column, std::string_view title)
{
    if (column < 1) return;
    EnsureColumnCount(column);
    TLineColumn& c = Col(column);
    c.Title = title;
    // The width only grows, to the wider of title and picture; a shorter title set later does not
    // narrow the column.
    c.Width = std::max(c.Width, CharCount(title));
    Layout();
}

void TLineDef::SetColumnPicture(int32_t column, std::string_view picture)
{
    if (column < 1) return;
    EnsureColumnCount(column);
    TLineColumn& c = Col(column);
    c.Picture = picture.substr(0, kMaxPicture);
    // The remembered text was made with the previous picture and must not be used again, even for
    // the same value.
    memo_[static_cast<size_t>(column - 1)].Valid = false;
    c.Width = std::max(c.Width, PictureWidth(c.Picture));
    // This replaces an alignment set earlier, so for these pictures SetColumnAlign has to come
    // after the picture.
    if (!c.Picture.empty() && (c.Picture[0] == 'C' || c.Picture[0] == 'J' || c.Picture[0] == 'X')) c.Align = 'L';
    Layout();
}

void TLineDef::SetColumnOverlay(int32_t column, int32_t partner)
{
    if (column < 1) return;
    EnsureColumnCount(column);
    // A partner that does not exist is ignored and the column keeps the overlay setting it had.
    if (partner >= 1 && partner <= ColumnCount()) Col(column).Overlay = partner;
    Layout();
}

void TLineDef::SetColumnAlign(int32_t column, char align)
{
    if (column < 1) return;
    EnsureColumnCount(column);
    // No new layout is needed, since alignment changes neither positions nor widths. Other letters
    // are ignored.
    if (align == 'C' || align == 'L' || align == 'R') Col(column).Align = align;
}

void TLineDef::SetSelectedColumns(const TLongIntList& list)
{
    // Given its own list, the object must not clear it while reading; only the layout is redone.
    // Numbers of columns that do not exist are dropped from any other list.
    if (&list != &selected_) {
        std::vector<int32_t> chosen;
        for (int32_t i = 1; i <= list.Count(); ++i)
            if (const int32_t n = list.Get(i); n >= 1 && n <= ColumnCount()) chosen.push_back(n);
        selected_.Clear();
        for (const int32_t n : chosen) selected_.Add(n);
    }
    Layout();
}

namespace {

// The width a text picture (X, S) cuts a text to, as the picture routines read it: 25 without
// digits; -1 for other pictures and for those the routines take the general way.
int32_t TextPictureWidth(std::string_view picture)
{
    if (picture.empty() || (picture[0] != 'X' && picture[0] != 'S')) return -1;
    const std::string_view digits = picture.substr(1);
    if (digits.empty()) return 25;
    // More than four digits are left to the general way, which also keeps the number below small.
    if (digits.size() > 4) return -1;
    int32_t width = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        width = width * 10 + (c - '0');
    }
    return width;
}

}  // namespace

void TLineDef::Layout()
{
    // Positions count from 1. Columns of widths 5 and 8, the first with a gap of 1, start at 1 and
    // 7, and the line is 7 + 8 - 1 = 14 wide; the gap after the last column is not counted.
    int32_t position = 1;
    lineWidth_ = 0;
    shown_.assign(columns_.size(), 0);
    segmented_ = true;
    segments_.clear();
    segmentOf_.assign(columns_.size(), -1);
    fields_.clear();
    size_t widest = 0;
    for (int32_t i = 1; i <= selected_.Count(); ++i) {
        const int32_t n = selected_.Get(i);
        if (n < 1 || n > ColumnCount()) continue;
        TLineColumn& c = Col(n);
        if (c.Overlay == 0) fields_.push_back(n);
        // A text per column works only if every column has its own stretch of the line. A repeated
        // column, an overlay, an empty width or a negative gap makes the whole line use the row of
        // characters.
        if (shown_[static_cast<size_t>(n - 1)] || c.Overlay != 0 || c.Width <= 0 || c.Gap < 0) segmented_ = false;
        shown_[static_cast<size_t>(n - 1)] = 1;
        if (c.Overlay == 0) {
            c.Start = position;
            position += c.Width + c.Gap;
            lineWidth_ = std::max(lineWidth_, c.Start + c.Width - 1);
        } else {
            // An overlay takes no room of its own. It copies the partner's position as it stands
            // now, so the partner has to come earlier among the shown columns to have been placed
            // in this layout.
            c.Start = Col(c.Overlay).Start;
        }
        segmentOf_[static_cast<size_t>(n - 1)] = static_cast<int32_t>(segments_.size());
        Segment& s = segments_.emplace_back();
        s.Column = n;
        s.From = static_cast<size_t>(std::max(c.Start - 1, 0));
        s.Width = static_cast<size_t>(std::max(c.Width, 0));
        s.TextWidth = TextPictureWidth(c.Picture);
        widest = std::max(widest, s.Width);
    }
    if (!segmented_) segments_.clear();
    // As long as the widest shown column, so that BuildLine can cut from it the blanks of any
    // figure left empty in CSV.
    blanks_.assign(widest, ' ');
    // Cells already set are lost here, so the columns must be settled before the first cell of a
    // line.
    AllocLine();
}

void TLineDef::AllocLine()
{
    overflow_.clear();
    std::fill(csvSet_.begin(), csvSet_.end(), uint8_t{0});
    if (segmented_) {
        // Only the marks are cleared. The texts and their sources stay, so that SetCell can reuse
        // them when the next line repeats a value.
        for (Segment& s : segments_) s.Set = false;
        line_.clear();
    } else {
        line_.assign(static_cast<size_t>(lineWidth_), U' ');
    }
}

std::string_view TLineDef::CellText(int32_t column, const MaskValue& value)
{
    const TLineColumn& c = columns_[static_cast<size_t>(column - 1)];
    std::string_view text;
    if (value.IsText()) {
        // Texts are formatted each time, into a shared buffer: the returned view holds only until
        // the next value is formatted.
        MaskEdit(value, c.Picture, edit_);
        text = edit_;
    } else {
        CellMemo& memo = memo_[static_cast<size_t>(column - 1)];
        const int64_t integer = value.Integer();
        // The bits are compared, not the numbers, so 0.0 and -0.0 count as different and a NaN
        // matches itself.
        const uint64_t real = std::bit_cast<uint64_t>(value.Real());
        const int currency = MaskCurrencyMode(), decimals = MaskMoneyDecimals();
        // The currency mode and the decimals belong to the comparison because the same amount
        // prints differently after either changes.
        if (memo.Valid && memo.Integer == integer && memo.Real == real && memo.Currency == currency && memo.Decimals == decimals)
            return memo.Text;
        MaskEdit(value, c.Picture, edit_);
        text = edit_;
        memo.Valid = true;
        memo.Integer = integer;
        memo.Real = real;
        memo.Currency = currency;
        memo.Decimals = decimals;
        // The picture's own padding is removed, since the blanks are put in again by the column's
        // alignment.
        if (const size_t first = text.find_first_not_of(' '); first != std::string::npos)
            memo.Text.assign(text.substr(first, text.find_last_not_of(' ') + 1 - first));
        else memo.Text.clear();
        return memo.Text;
    }
    if (const size_t first = text.find_first_not_of(' '); first != std::string::npos)
        return text.substr(first, text.find_last_not_of(' ') + 1 - first);
    return {};
}

void TLineDef::SetCell(int32_t column, const MaskValue& value)
{
    // Cells of hidden or unknown columns are ignored, so a listing can set all its cells whatever
    // columns were chosen.
    if (column < 1 || column > ColumnCount() || !shown_[static_cast<size_t>(column - 1)]) return;
    const TLineColumn& c = columns_[static_cast<size_t>(column - 1)];
    // PlaceChars relies on this: it subtracts the start from the length of the line, which would
    // wrap round for a column beginning after the end.
    if (c.Start < 1 || c.Start > lineWidth_) return;
    if (CsvMode) {
        SetCsvCell(column, value);
        return;
    }
    if (!segmented_) {
        PlaceChars(column, c, CellText(column, value));
        return;
    }
    Segment& s = segments_[static_cast<size_t>(segmentOf_[static_cast<size_t>(column - 1)])];
    if (!value.IsText() || s.TextWidth < 0) {
        // The column's text will no longer come from the remembered source, so a later equal text
        // must be placed again.
        s.HasSource = false;
        PlaceSegment(s, c, CellText(column, value));
        return;
    }
    const std::string_view text = value.Text();
    // The same text with the same alignment is already placed from an earlier line and only has to
    // be marked as set. The width cannot differ, as Layout makes the segments anew.
    if (s.HasSource && s.SourceAlign == c.Align && s.Source == text) {
        s.Set = true;
        return;
    }
    // In ASCII a byte is a character, so the picture's width can be applied to bytes; other texts
    // go through the picture routine.
    if (IsAscii(text)) {
        // The picture's cut and both trims of the general way, without the copy.
        std::string_view cut = text.substr(0, static_cast<size_t>(s.TextWidth));
        while (!cut.empty() && (cut.back() == ' ' || cut.back() == '\0')) cut.remove_suffix(1);
        const size_t first = cut.find_first_not_of(' ');
        PlaceSegment(s, c, first == std::string_view::npos ? std::string_view() : cut.substr(first));
    } else {
        PlaceSegment(s, c, CellText(column, value));
    }
    s.HasSource = true;
    s.SourceAlign = c.Align;
    s.Source.assign(text);
}

void TLineDef::SetCsvCell(int32_t column, const MaskValue& value)
{
    const TLineColumn& c = columns_[static_cast<size_t>(column - 1)];
    const bool figure = IsFigurePicture(c.Picture);
    const bool cutText = !c.Picture.empty() && (c.Picture[0] == 'X' || c.Picture[0] == 'S');
    // A text under an X or S picture is taken whole; everything else through its picture.
    const std::string_view text = value.IsText() && cutText ? Trimmed(value.Text()) : CellText(column, value);
    // An overlay column's cell goes into its partner's field, as it is printed over the partner.
    const int32_t target = c.Overlay != 0 ? c.Overlay : column;
    // The field takes the partner's width, but the alignment below is that of the column being
    // set.
    const int32_t width = columns_[static_cast<size_t>(target - 1)].Width;
    std::string& field = csv_[static_cast<size_t>(target - 1)];
    // Only texts are marked, with an apostrophe in front; numbers go out as formatted.
    const bool mark = value.IsText() && CsvNeedsMark(text);
    // For a text chars equals width, so it is never padded. A figure is: "12,50" in a
    // right-aligned column of 10 gets 5 blanks in front. The mark counts as one character.
    if (const int32_t chars = figure ? CharCount(text) + (mark ? 1 : 0) : width; chars < width && IsAscii(text)) {
        const auto blanks = static_cast<size_t>(width - chars);  // aligned as the field is written
        const size_t before = c.Align == 'L' ? 0 : c.Align == 'R' ? blanks : blanks - blanks / 2;
        field.assign(before, ' ');
        if (mark) field += '\'';
        field += text;
        field.append(blanks - before, ' ');
    } else {
        field.clear();
        if (mark) field += '\'';
        field += text;
        // Reached with chars below width only by figures with characters outside ASCII, where
        // bytes and characters differ.
        if (chars < width) field = AlignText(field, width, c.Align);
    }
    csvSet_[static_cast<size_t>(target - 1)] = 1;
}

// The column is blanked and the text placed by its alignment; the characters of a cell longer
// than its column are kept to be put in after it, and nothing else goes past the line.
void TLineDef::PlaceChars(int32_t column, const TLineColumn& c, std::string_view text)
{
    cell_.clear();
    DecodeUtf8(text, cell_);
    const std::u32string& cell = cell_;
    const auto from = static_cast<size_t>(c.Start - 1);
    const auto width = static_cast<size_t>(c.Width);
    // A column may reach past the end of the line, so only the part inside it is written.
    const size_t room = std::min(width, line_.size() - from);
    size_t before = 0;
    if (cell.size() < width) {
        const size_t blanks = width - cell.size();
        before = c.Align == 'L' ? 0 : c.Align == 'R' ? blanks : blanks - blanks / 2;
    }
    char32_t* out = line_.data() + from;
    // Blanking first lets a second value for the same column replace a longer one completely.
    std::fill_n(out, room, U' ');
    if (before < room) std::copy_n(cell.data(), std::min(cell.size(), room - before), out + before);
    // The rest kept from an earlier value of this column goes too, or it would be put in after the
    // new one.
    std::erase_if(overflow_, [column](const Overflow& o) { return o.Column == column; });
    // With a width of 5 and a cell of 8 characters, 5 are placed and 3 are kept together with the
    // position after the column.
    if (room > 0 && before == 0 && cell.size() > room)
        overflow_.push_back({column, from + room, std::u32string(cell.substr(room))});
}

// As PlaceChars, into the column's own text: its width in characters, or the whole cell when
// that is wider.
void TLineDef::PlaceSegment(Segment& s, const TLineColumn& c, std::string_view text)
{
    s.Set = true;
    if (!IsAscii(text)) {
        cell_.clear();
        DecodeUtf8(text, cell_);
        s.Text.clear();
        if (cell_.size() >= s.Width) {
            s.Text.assign(text);
            // Chars counts characters and not bytes, because BuildFixedSegments works out
            // positions in characters.
            s.Chars = cell_.size();
        } else {
            EncodeUtf8(Align(cell_, static_cast<int32_t>(s.Width), c.Align), s.Text);
            s.Chars = s.Width;
        }
        return;
    }
    if (text.size() >= s.Width) {
        s.Text.assign(text);
        s.Chars = text.size();
        return;
    }
    const size_t blanks = s.Width - text.size();
    const size_t before = c.Align == 'L' ? 0 : c.Align == 'R' ? blanks : blanks - blanks / 2;
    s.Text.assign(s.Width, ' ');
    if (!text.empty()) std::memcpy(s.Text.data() + before, text.data(), text.size());
    s.Chars = s.Width;
}

// Each cell's characters at their place; a cell wider than its column runs into the blanks before
// it (right-aligned or centred) or after it (left-aligned), and a cell that would then touch the
// one before it moves right to keep one blank between them.
void TLineDef::BuildFixedSegments(std::string& out) const
{
    out.clear();
    size_t written = 0;  // characters in out, the last one a cell's
    bool any = false;
    for (const Segment& s : segments_) {
        if (!s.Set) continue;
        std::string_view ink(s.Text);
        const size_t lead = ink.find_first_not_of(' ');
        // A cell of blanks counts as absent, so a neighbour may run over its place.
        if (lead == std::string_view::npos) continue;
        const size_t trail = ink.size() - 1 - ink.find_last_not_of(' ');
        ink = ink.substr(lead, ink.size() - lead - trail);
        const size_t chars = s.Chars - lead - trail;
        size_t at = s.From + lead;
        // A wider cell that is not left-aligned keeps its end at the column's right edge: with
        // From 10, width 5 and 8 characters it starts at 15 - 8 = 7. If that would fall before the
        // line, it starts at 0.
        if (s.Chars > s.Width && columns_[static_cast<size_t>(s.Column - 1)].Align != 'L')
            at = s.From + s.Width > chars ? s.From + s.Width - chars : 0;
        // If the cell before ended at 8, that start of 7 moves to 9. It also keeps at from falling
        // below written, so the count of blanks in the next step is never negative.
        if (any) at = std::max(at, written + 1);
        out.append(at - written, ' ');
        out.append(ink);
        written = at + chars;
        any = true;
    }
    // Pads to the full width; a line that wide cells have made longer stays longer.
    if (written < static_cast<size_t>(lineWidth_)) out.append(static_cast<size_t>(lineWidth_) - written, ' ');
}

// The placed characters, with the rest of each wider cell put in after its column.
void TLineDef::BuildFixedChars(std::string& out)
{
    out.clear();
    if (overflow_.empty()) {
        EncodeUtf8(line_, out);
        return;
    }
    // From right to left: an insertion moves only what follows it, so the positions still to come
    // remain right.
    std::sort(overflow_.begin(), overflow_.end(), [](const Overflow& a, const Overflow& b) { return a.At > b.At; });
    for (const Overflow& o : overflow_) line_.insert(std::min(o.At, line_.size()), o.Rest);
    EncodeUtf8(line_, out);
}

std::string TLineDef::BuildLine()
{
    std::string out;
    BuildLine(out);
    return out;
}

void TLineDef::BuildLine(std::string& out)
{
    if (!CsvMode) {
        if (segmented_) BuildFixedSegments(out);
        else BuildFixedChars(out);
    } else {
        const auto field = [this](int32_t n) -> std::string_view {
            const auto i = static_cast<size_t>(n - 1);
            // A field not set in this line may still hold an older text, so the mark decides. An
            // empty figure gives its width in blanks, an empty text nothing.
            if (csvSet_[i]) return csv_[i];
            const TLineColumn& c = columns_[i];
            return IsFigurePicture(c.Picture) ? std::string_view(blanks_).substr(0, static_cast<size_t>(c.Width))
                                              : std::string_view();
        };
        size_t bytes = 0;
        for (const int32_t n : fields_) bytes += field(n).size();
        // Enough even if every byte is a quote to be doubled, with 3 more per field for its quotes
        // and separator.
        out.resize(2 * bytes + 3 * fields_.size() + 1);
        char* p = out.data();
        bool first = true;
        for (const int32_t n : fields_) {
            p = PutField(p, first, field(n));
            first = false;
        }
        out.resize(static_cast<size_t>(p - out.data()));
    }
    // Empties the cells after both kinds of line, so that no value carries over into the next one.
    AllocLine();
}

std::string TLineDef::BuildHeader() const
{
    // A line wider than 255 characters gets no title line at all.
    if (lineWidth_ > kMaxHeader) return {};
    std::u32string line(static_cast<size_t>(lineWidth_), U' ');
    for (int32_t i = 1; i <= selected_.Count(); ++i) {
        const int32_t n = selected_.Get(i);
        if (!InFields(*this, n)) continue;
        const TLineColumn& c = Column(n);
        if (c.Start < 1 || c.Start > lineWidth_) continue;
        const std::u32string title = Align(DecodeUtf8(c.Title), c.Width, c.Align);
        const auto from = static_cast<size_t>(c.Start - 1);
        const size_t count = std::min({title.size(), static_cast<size_t>(c.Width), line.size() - from});
        std::copy_n(title.begin(), count, line.begin() + static_cast<std::ptrdiff_t>(from));
    }
    return EncodeUtf8(line);
}

std::string TLineDef::BuildCsvHeader() const
{
    std::vector<std::u32string> titles;
    // Titles are prepared for all columns, shown or not, so that a column's index finds its title.
    for (const TLineColumn& c : columns_) titles.push_back(DecodeUtf8(CsvSafeText(Trimmed(c.Title))));
    size_t chars = 0;  // a column may be shown twice
    for (int32_t i = 1; i <= selected_.Count(); ++i)
        if (const int32_t n = selected_.Get(i); InFields(*this, n)) chars += titles[static_cast<size_t>(n - 1)].size();
    return CsvFields(*this, chars, [&](const TLineColumn& c) -> std::u32string_view {
        // The column passed in is an element of columns_, so its distance from the start is its
        // index.
        return titles[static_cast<size_t>(&c - columns_.data())];
    });
}

bool CellHolds(const TLineDef& line, int32_t column, int64_t value)
{
    // A missing column or picture has no range to break.
    if (column < 1 || column > line.ColumnCount() || line.Column(column).Picture.empty()) return true;
    const auto within = [value](int64_t low, int64_t high) { return value >= low && value <= high; };
    switch (line.Column(column).Picture[0]) {
    case 'I': return within(INT16_MIN, INT16_MAX);
    case 'W':
    case 'J': return within(0, UINT16_MAX);
    case 'L':
    case 'Y': return within(INT32_MIN, INT32_MAX);
    case 'D':
    case 'E':
    case 'M':
    case 'P': return within(-kMoneyCentsLimit, kMoneyCentsLimit);
    default: return true;
    }
}

void SetImporteCell(TLineDef& line, int32_t column, int64_t value, std::string_view what)
{
    if (!CellHolds(line, column, value)) {
        // The listing is failed with a message giving the amount, and the cell stays unset instead
        // of showing a wrong figure.
        FailRunningListing(kImporteFueraDeRango, std::string(what) + ": " + TextoImporte(value) + " no se puede imprimir");
        return;
    }
    line.SetCell(column, value);
}
