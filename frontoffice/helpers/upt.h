// TUpt: an in-memory list of fixed-size items shown a page at a time in a list grid through the
// owner's row painter (the payment-detail form keeps the invoices of a payment in it). Positions
// count from 1 at the head; grid row R of the page shows the item at position FirstShown + R.
// Items are copies in counted memory. Used on the main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <list>

#include "frontoffice/helpers/countedblock.h"

// What the list needs of the grid that shows its page; the controls adapt their page grid to it.
class TPageView {
public:
    virtual ~TPageView() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void ClearFrom(int32_t row) = 0;  // rows row.. emptied
};

class TUpt {
public:
    using PaintRowHandler = std::function<void(const uint8_t* item, int32_t row)>;

    TUpt() = default;
    TUpt(const TUpt&) = delete;
    TUpt& operator=(const TUpt&) = delete;

    // Set by the owner.
    int32_t PageSize = 0;  // the grid's rows less the title row
    PaintRowHandler OnPaintRow;
    TPageView* Grid = nullptr;  // may be null

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    int32_t FirstShown() const { return firstShown_; }  // items scrolled past above the page
    int32_t ItemSize() const { return itemSize_; }
    void SetItemSize(int32_t size);  // ignored once the list holds items

    void Paint();  // the page through OnPaintRow, the rows below the last item cleared
    void ClearRowsFrom(int32_t row);
    void PageMove(int32_t down);  // 0: a page up; any other value: a page down

    // Before the item at that position / grid row; 0 (or a row below 1) or a place past the end
    // appends. The item is copied (ItemSize bytes).
    void Insert(int32_t position, const void* item);
    void InsertRow(int32_t row, const void* item);
    // Nothing when the place holds no item.
    void Delete(int32_t position);
    void DeleteRow(int32_t row);
    // Copies the item out: 0; no such item: the target zero-filled (ItemSize bytes) and -1.
    int32_t Get(int32_t position, void* item) const;
    int32_t GetRow(int32_t row, void* item) const;
    // Overwrites the item with a copy; nothing when the place holds no item.
    void Put(int32_t position, const void* item);
    void PutRow(int32_t row, const void* item);

private:
    using Items = std::list<helpers::CountedBlock>;
    Items::iterator At(int32_t position);  // end() outside 1 .. Count
    Items::const_iterator At(int32_t position) const;
    int32_t RowPosition(int32_t row) const { return row < 1 ? 0 : firstShown_ + row; }

    Items items_;
    int32_t firstShown_ = 0;
    int32_t itemSize_ = 0;
};
