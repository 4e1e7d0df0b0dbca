// TTdBox: the drop-down list through which every screen chooses a value of a code table. Item 0
// is an empty item meaning no choice; owners read and set codes only (GetCode, SetCode), never
// item indexes. Typing searches by the beginning of an item's text (UpperCaseAscii, code-page-850
// bytes), Enter closes the list and moves on like Tab, Up and Down open it and step.
//
// A box is in one of four modes, decided at each call:
//   sorted               Sorted() is on: the code is CodeOfText (item text), the item TextOfCode
//   table with codes     a table and a non-empty ItemCodes: entry i of ItemCodes is item i's code
//   table without codes  a table and empty ItemCodes: item i shows the record at table position i
//   fixed list           no table: item i has code i
// Boxes live on the main thread. Table is the program-wide replicated table: what the box reads
// or selects through it becomes that table's current record, which owners read after GetCode.
// A member that fills from replicated tables follows them (Follow): after any change, from any
// workstation, the box fills again and keeps its choice by its code, without telling its owner.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/controls/codefield.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/qlists.h"

class TSyncTable;
class TTableWatch;

class TTdBox : public TQComboBox, public TCodeField {
public:
    explicit TTdBox(TComponent* owner);
    ~TTdBox() override;
    TTdBox(const TTdBox&) = delete;
    TTdBox& operator=(const TTdBox&) = delete;

    // The empty item, then Fill, between BeginUpdate and EndUpdate. Members that sort call this
    // first and switch Sorted on afterwards, so the empty item stays first.
    void SetupComponent() override;
    void CharEvent(char32_t& key, int repeat) override;
    void ScanEvent(int& key, int repeat) override;

    // Adds the member's items after item 0.
    virtual void Fill() = 0;
    // The sorted members' mapping; a sorted box without one is a programming error.
    virtual int32_t CodeOfText(const std::string& text);
    virtual std::string TextOfCode(int32_t code);
    int32_t GetCode() override;
    void SetCode(int32_t code) override;

    int32_t KeptCode() const { return code_; }
    const std::string& SearchText() const { return searchText_; }

    // Fills the items again from the member's sources: the item chosen is chosen again by its
    // code (gone: nothing chosen, the code kept), without the item-selected notification.
    virtual void Refill();
    bool Refilling() const { return refilling_; }

    TLongIntList ItemCodes;       // unsorted: the code of item i at position i; item 0 has none
    TSyncTable* Table = nullptr;  // the table the member lists, or none

protected:
    // Adds an item with its code (the table-with-codes mode).
    void AddCoded(const std::string& text, int32_t code);
    // Adds the item of the table record at the next position, whose key is `key` (the
    // table-without-codes mode).
    void AddPositioned(const std::string& text, int32_t key);
    // The box fills again whenever the replicated table changes (its program-wide object).
    void Follow(const char* table);
    // Selects the first item, from index `from` on, not below the search text (or the last one).
    void Walk(int from);
    void SetKeptCode(int32_t code) { code_ = code; }

private:
    // The code item `index` had when the items were filled.
    int32_t FilledCode(int index);

    int32_t code_ = 0;
    std::string searchText_;
    std::vector<std::string> codedTexts_;  // the texts of AddCoded, in ItemCodes' order
    std::vector<int32_t> positioned_;      // the keys of AddPositioned, from item 1
    std::unique_ptr<TTableWatch> watch_;
    bool refilling_ = false;
};

// A's upper-case form is below B's, byte by byte on code-page-850 bytes (a beginning of a longer
// text is below it).
bool SearchTextBelow(const std::string& a, const std::string& b);
