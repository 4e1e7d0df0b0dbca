// TLineDef: the columns of one kind of listing line, and the lines made from them: a fixed-width
// line for the printer, a CSV line for a file, the column-title line and the CSV title line.
// Widths, starts and alignment count characters of UTF-8 text, not bytes. No figure is ever cut:
// a cell wider than its column prints whole, and a CSV field holds the whole value.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/foundation/longintlist.h"
#include "platform/qx/qxedit.h"

struct TLineColumn {
    int32_t Width = 0;    // characters; only grows
    int32_t Start = 0;    // 1-based column in the line; 0 = never placed
    std::string Picture;  // at most 25 characters
    char Align = 'R';     // 'L' left, 'R' right, any other centred
    int32_t Gap = 1;      // blank columns after the column
    std::string Title;
    int32_t Overlay = 0;  // partner column printed over; 0 = none
};

// A title over a run of adjacent columns (column numbers counted from 1).
struct TLineGroup {
    int32_t First = 0;
    int32_t Last = 0;
    char Align = 'C';   // 'C' centred (an odd blank before), 'L', 'R'; others add no blanks
    std::string Title;  // at most 255 characters
};

class TLineDef {
public:
    TLineDef();
    TLineDef(const TLineDef&) = delete;
    TLineDef& operator=(const TLineDef&) = delete;

    // BuildLine makes CSV lines: one quoted field per shown column, separated by ';'.
    bool CsvMode = false;

    // The end column of the rightmost placed column; 0 with none placed.
    int32_t LineWidth() const { return lineWidth_; }
    int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    // Column n (1..ColumnCount).
    const TLineColumn& Column(int32_t n) const { return columns_.at(static_cast<size_t>(n - 1)); }
    // The column numbers shown, in line order (unsorted). A caller that changes it directly calls
    // SetSelectedColumns(Selected()) to lay the line out again.
    TLongIntList& Selected() { return selected_; }
    const TLongIntList& Selected() const { return selected_; }
    // Column n was in the selection when the line was last laid out: SetCell takes its cells.
    bool Shown(int32_t n) const { return n >= 1 && n <= ColumnCount() && shown_[static_cast<size_t>(n - 1)] != 0; }

    // Appends columns (gap 1, right-aligned, no title) until there are n.
    void EnsureColumnCount(int32_t n);
    // A new column at the end of the line.
    void AddColumn(std::string_view title, std::string_view picture);
    // The following create the column when needed and lay the line out again.
    void SetColumnTitle(int32_t column, std::string_view title);  // widens to the title
    // Widens to the picture's width; 'C', 'J' and 'X' pictures align left.
    void SetColumnPicture(int32_t column, std::string_view picture);
    // Printed at the partner's start and left out of titles and CSV; a partner that is no column
    // number is ignored.
    void SetColumnOverlay(int32_t column, int32_t partner);
    // 'C', 'L' or 'R'; other values are ignored. No new layout.
    void SetColumnAlign(int32_t column, char align);
    // The column numbers of the list that exist, in its order, become the selection.
    void SetSelectedColumns(const TLongIntList& list);
    // Places the selected columns one after the other and blanks the line.
    void Layout();

    // The value through the column's picture, trimmed and aligned in the column's width, into the
    // line. Ignored for a column not selected or not placed. A cell wider than its column is kept
    // whole: in a fixed line a right-aligned one runs left into the blanks before it, a left-aligned
    // one to the right, and the cells after it move right as far as needed to keep one blank
    // between cells. In CSV mode a text column (any picture but the digit, money, date and A ones)
    // takes the whole text without blanks around it, uncut by its X or S picture; other columns
    // keep their alignment blanks. A text value a spreadsheet would read as a formula is written
    // through CsvSafeText.
    void SetCell(int32_t column, const MaskValue& value);
    // The line (fixed or CSV), after which the line starts blank again. A double quote inside a
    // CSV field is doubled; a text column without a cell gives an empty field.
    std::string BuildLine();
    // The same into `out` (its content replaced, its room reused): a walk that writes a line per
    // record builds them all in one buffer.
    void BuildLine(std::string& out);
    // The column titles at their columns; empty for a line wider than 255 characters.
    std::string BuildHeader() const;
    // The titles as the fields of a CSV line, without alignment blanks.
    std::string BuildCsvHeader() const;

    // Column groups, in the order they were added (linegroup.cpp).
    int32_t GroupCount() const { return static_cast<int32_t>(groups_.size()); }
    const TLineGroup& Group(int32_t n) const { return groups_.at(static_cast<size_t>(n - 1)); }
    // Appends groups (centred, no title) until there are n.
    void EnsureGroupCount(int32_t n);
    // A new group over columns first..last with its own copy of the title.
    void AddGroup(std::string_view title, int32_t first, int32_t last);
    // The group titles over their columns as laid out now, in a line as wide as the layout: each
    // title padded to its span and put in place of it, a later group over an earlier one; a title
    // longer than its span pushes what lies to its right. A group spans its shown columns; one
    // outside the layout, reversed, or without a shown column is left out. Cut at 255
    // characters, and kept (GroupHeader).
    std::string BuildGroupHeader();
    const std::string& GroupHeader() const { return groupHeader_; }

private:
    TLineColumn& Col(int32_t n) { return columns_[static_cast<size_t>(n - 1)]; }
    void AllocLine();
    // The cell's text through the column's picture, trimmed (the memo's when the number is known).
    std::string_view CellText(int32_t column, const MaskValue& value);
    void PlaceChars(int32_t column, const TLineColumn& c, std::string_view cell);
    void SetCsvCell(int32_t column, const MaskValue& value);
    void BuildFixedSegments(std::string& out) const;
    void BuildFixedChars(std::string& out);

    int32_t lineWidth_ = 0;
    std::vector<TLineColumn> columns_;
    TLongIntList selected_;
    std::vector<uint8_t> shown_;   // per column: in the selection when last laid out
    std::vector<int32_t> fields_;  // the shown columns that are no overlay, in line order: the CSV fields
    // A layout of columns side by side (no overlay, none shown twice, none empty) keeps each cell
    // as its column's UTF-8 text, padded to the width: the line is their concatenation. Other
    // layouts place characters into line_.
    struct Segment {
        int32_t Column = 0;
        size_t From = 0, Width = 0;  // the column's characters in the line
        // The width an X or S picture cuts a text to; -1 for other pictures.
        int32_t TextWidth = -1;
        bool Set = false;
        std::string Text;  // Width characters, or more for a wider cell, when Set; kept after the line
        size_t Chars = 0;  // the characters of Text
        // The text value Text was made from and the alignment then: the same text in the next
        // line is not edited again.
        bool HasSource = false;
        char SourceAlign = 0;
        std::string Source;
    };
    void PlaceSegment(Segment& s, const TLineColumn& c, std::string_view cell);
    bool segmented_ = false;
    std::vector<Segment> segments_;   // in line order
    std::vector<int32_t> segmentOf_;  // per column: its segment
    std::string blanks_;              // the widest column's blanks
    std::u32string line_;             // lineWidth_ characters
    std::u32string cell_;             // the cell being placed
    std::string edit_;                // its text through the picture
    // Cells wider than their columns in a line of placed characters: the characters past the
    // column, put in after it when the line is built.
    struct Overflow {
        int32_t Column = 0;
        size_t At = 0;  // the line position after the column
        std::u32string Rest;
    };
    std::vector<Overflow> overflow_;
    // CSV mode: each column's field text, and whether it was set for this line.
    std::vector<std::string> csv_;
    std::vector<uint8_t> csvSet_;
    // Per column, the last number placed and its trimmed text: a date or rate repeated line after
    // line is not edited again. Kept only under the same currency mode and money decimals.
    struct CellMemo {
        bool Valid = false;
        int64_t Integer = 0;
        uint64_t Real = 0;  // the bits of the value as a real
        int Currency = 0, Decimals = 0;
        std::string Text;
    };
    std::vector<CellMemo> memo_;
    std::vector<TLineGroup> groups_;
    std::string groupHeader_;
};

// A sum of money into a cell, whole: the 64-bit value. One the column's picture cannot print
// whole (past kMoneyCentsLimit under a money picture, past the range of a digit picture's integer
// kind) fails the listing running on this thread (FailRunningListing, kImporteFueraDeRango) with
// "<what>: <amount> no se puede imprimir", and the cell stays empty.
void SetImporteCell(TLineDef& line, int32_t column, int64_t value, std::string_view what);
// The column's picture prints the integer whole.
bool CellHolds(const TLineDef& line, int32_t column, int64_t value);

// The width a picture gives a column; 0 for pictures that give none.
int32_t PictureWidth(std::string_view picture);
// The text aligned in width characters ('L', 'R', else centred with an odd blank on the left);
// a text of width characters or more is returned unchanged.
std::string AlignText(std::string_view text, int32_t width, char align);
// Characters of a UTF-8 text.
int32_t CharCount(std::string_view utf8);
