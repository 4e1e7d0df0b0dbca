// TUbp: the paged browser behind every scrolling list. It holds one page of rows read from a key
// range of one index (each row: a copy of the main record, its 196-byte key and record number,
// and up to two further records that the owner's callbacks read), and moves a page at a time
// from the first or last row, so a page move never re-reads from the start of the range.
//
// The owner (a list's reader thread) creates it for a new selection, sets PageSize and the
// callbacks, calls SetIndex, builds the keys through Cursor's record buffer (Cursor.RecKey) and
// calls Select; later runs call NextPage, PrevPage, Reread or ReadFrom. It has no lock: one
// thread at a time uses it, and the list reads the rows only once that thread has finished.
// Its cursors are clones of the catalogue's, released when it goes (before CloseDatabase).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/helpers/countedblock.h"
#include "libraries/recordstore/keys.h"

class TUbp {
public:
    using TKey = recordstore::Key;
    // Main record and second record (nullptr when the validation runs before the row is added);
    // the row is kept when it answers true.
    using ValidateHandler = std::function<bool(const uint8_t* main, const uint8_t* second)>;
    // Cursor to read with, the main record, a fresh RecLen2 buffer to fill, its record number.
    using Read2Handler = std::function<void(TDbIndex& cursor, const uint8_t* main, uint8_t* buffer, int32_t& recNo)>;
    // Cursor to read with, the main and second records, a fresh RecLen3 buffer, its record number.
    using Read3Handler =
        std::function<void(TDbIndex& cursor, const uint8_t* main, const uint8_t* second, uint8_t* buffer, int32_t& recNo)>;

    TUbp() = default;
    ~TUbp();
    TUbp(const TUbp&) = delete;
    TUbp& operator=(const TUbp&) = delete;

    // Set by the owner.
    int32_t PageSize = 0;            // rows per page: the grid's rows less the title row
    bool ReadFromEnd = false;        // a selection shows the last records of the range
    bool ValidateAfterRead = false;  // OnValidate runs once the row's second record is read
    ValidateHandler OnValidate;
    Read2Handler OnRead2;
    Read3Handler OnRead3;  // only called when OnRead2 is set

    // The browser's own clones; Cursor also builds the owner's keys.
    TDbIndex Cursor, Cursor2, Cursor3;

    // Cursor := own clone of index (reset buffers), RecLen := its record length.
    void SetIndex(const TDbIndex& index);
    void SetIndex2(const TDbIndex& index);
    void SetIndex3(const TDbIndex& index);

    // A new key range [from, to], both inclusive (from all 0x00: no lower bound; to all 0xFF: no
    // upper bound) and its first page, or its last page with ReadFromEnd; start: the key the first
    // page starts at instead of the range's own end. Nothing happens before SetIndex.
    void Select(const TKey& from, const TKey& to, const TKey* start = nullptr);
    void NextPage();
    void PrevPage();
    // The current page again from just after the entry that stood before its first row when it
    // was read (the range's start when none did): rows of the page re-keyed before its old first
    // row, and rows added between, are on it.
    void Reread();
    void ReadFrom(const TKey& key);  // a page forward from key (the range's upper bound stays)

    // Row n (1-based); nullptr / 0 for a row the page does not have.
    uint8_t* GetRecord(int32_t n) const;
    uint8_t* GetRecord2(int32_t n) const;
    uint8_t* GetRecord3(int32_t n) const;
    int32_t GetRecNo(int32_t n) const;
    const TKey* GetKey(int32_t n) const;
    template <typename R> R* Record(int32_t n) const { return Typed<R>(GetRecord(n), RecLen_); }
    template <typename R> R* Record2(int32_t n) const { return Typed<R>(GetRecord2(n), RecLen2_); }
    template <typename R> R* Record3(int32_t n) const { return Typed<R>(GetRecord3(n), RecLen3_); }

    int32_t Rows() const { return static_cast<int32_t>(rows_.size()); }
    int32_t RecLen() const { return RecLen_; }
    int32_t RecLen2() const { return RecLen2_; }
    int32_t RecLen3() const { return RecLen3_; }
    char Direction() const { return direction_; }
    bool OpenStart() const { return openStart_; }
    bool OpenEnd() const { return openEnd_; }

private:
    struct Row {
        helpers::CountedBlock main, key, second, third;
        int32_t recNo = 0, recNo2 = 0, recNo3 = 0;
    };
    template <typename R> static R* Typed(uint8_t* p, int32_t len)
    {
        return p && len == static_cast<int32_t>(sizeof(R)) ? reinterpret_cast<R*>(p) : nullptr;
    }
    const Row* RowAt(int32_t n) const;

    void ClearPages() { rows_.clear(); }
    void AddRow(bool atFront);
    void DropRow(bool atFront);
    // Validation of the cursor's record before and after it is added; true when it stays.
    bool KeepRecord(bool atFront);
    void Run();
    void ReadForward();
    void ReadBackward();
    void ReadLast();

    // Positioning with the bound in Key2; an all-zero key is searched as such (TDbIndex would take
    // a zero Key for "build it from the record buffer").
    void Prepare(const TKey& bound);
    bool AtOrAfter(const TKey& key, int32_t recNo);
    bool AtOrBefore(const TKey& key, int32_t recNo);
    bool InRangeForward() const;
    bool InRangeBackward() const;
    // The page's anchor: the entry before the cursor's (a backward read that filled the page), or
    // the range's start when none lies in the range.
    void AnchorBeforeCursor();
    void AnchorAt(const TKey& key, int32_t recNo);

    std::deque<Row> rows_;
    char direction_ = 'F';
    TKey fromKey_{}, toKey_{}, startKey_{}, savedStartKey_{};
    int32_t startRecNo_ = 0;
    // Where the page's first row was read on from: the entry before it, or a key and record number
    // 0 (the range's start, a start key); Reread reads on from the first entry after it.
    TKey anchorKey_{};
    int32_t anchorRecNo_ = 0;
    int32_t RecLen_ = 0, RecLen2_ = 0, RecLen3_ = 0;
    bool openStart_ = false, openEnd_ = false;
};
