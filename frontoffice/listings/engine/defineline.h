// TDefineLine: the column choice of one listing: the catalogue columns the listing offers and the
// ones chosen (the hotel's saved choice in LISTDEF, else the listing's initial selection), built
// into a line layout. Used by one thread at a time: the menu's while it is edited, the listing's
// once handed over.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/foundation/longintlist.h"

class TLineDef;

class TDefineLine {
public:
    TDefineLine();  // no listing, no layout; both id lists in insertion order
    TDefineLine(const TDefineLine&) = delete;
    TDefineLine& operator=(const TDefineLine&) = delete;

    // Fixes the listing once (1..93; other numbers and later calls are ignored), reads its saved
    // choice through a table copy of its own and builds the columns when a layout is bound.
    void SetListing(int32_t number);
    // Binds the layout (not owned); with a listing set, builds its columns into it.
    void SetLineDef(TLineDef* lineDef);
    // Appends the listing's columns to the layout (headings: the season names for the season
    // columns, else the short title or the title) and selects the chosen ones by their position
    // in the offered set: the k-th offered id is column k of a layout that was empty.
    void BuildColumns();
    // Takes the first selected column whose offered id is `id` out of the layout's selection;
    // the line is laid out again in every case.
    void RemoveColumn(int32_t id);
    // The chosen ids become a copy of the list, in its order (the column chooser).
    void SetSelected(const TLongIntList& ids);

    // The catalogue title of an id; empty before SetListing and for ids outside 1..148.
    std::string ColumnTitle(int32_t id) const;

    int32_t ListingNumber() const { return listing_; }  // 0 until SetListing accepted one
    TLineDef* LineDef() const { return lineDef_; }
    const TLongIntList& SelectedIds() const { return selected_; }
    const TLongIntList& AvailableIds() const { return available_; }

private:
    TLineDef* lineDef_ = nullptr;
    int32_t listing_ = 0;
    TLongIntList selected_;
    TLongIntList available_;
};
