// The notes editor: TMemoPanel shows the lines of a memo block (i32 total length counting its
// own 4 bytes, then code page 850 text with CR LF after every line) in a multi-line edit and
// builds the block back; TMemoForm edits the notes of one record of a data file through its
// file cursor. The panel keeps its own copy of the block shown, and lines are never cut.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TDbFile;
class TExitBar;
class TMemo;

using TMemoBlock = std::vector<uint8_t>;  // empty: no notes

// The lines of a block (a line feed ends a line, carriage returns are dropped, a last line
// without line feed counts too), as UTF-8; and the block of lines (empty for no text at all).
std::vector<std::string> MemoLines(const TMemoBlock& block);
TMemoBlock MemoBlockOf(const std::vector<std::string>& lines);

class TMemoPanel : public TQPanel {
public:
    explicit TMemoPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetMemo(const TMemoBlock& block);  // a copy is kept and shown
    void Reload();                          // the kept block again, edits dropped
    // The block of the text shown, empty when the text is empty; it becomes the kept block.
    TMemoBlock GetMemo();
    const TMemoBlock& MemoBlock() const { return block_; }

    bool Filling = false;
    bool Modified = false;
    int32_t TextLength = 0;
    TMemo* Memo = nullptr;
    std::function<void(TObject*)> OnChange;

private:
    void MemoChange();
    TMemoBlock block_;
    TMemoBlock built_;  // the block of the lines last built
};

class TMemoForm : public TQForm {
public:
    explicit TMemoForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Reads record recNo of Cursor as stored now (the window's own copy, the one its notes are
    // written over) and shows its notes; false when it could not be read (said).
    bool ShowMemo(int32_t recNo);
    void Changed(TObject* sender);
    // Writes the notes over the record as this window read it: added, replaced or deleted by its
    // memo number (at byte 9); nothing is sent for an empty text of a record without notes.
    // Stored, Saved is set and Record takes the new memo number and stamp only when it is the
    // record this window read, so its caller never holds a stamp its fields were not read with.
    // Refused (changed at another workstation, a failed write), the window stays editing what
    // was typed and a repeat is refused again until Cancel.
    void Accept(TObject* sender);
    // The notes as stored now (so that a save after a refused one works).
    void Cancel(TObject* sender);

    TDbFile* Cursor = nullptr;  // not owned
    int32_t RecNo = 0;
    uint8_t* Record = nullptr;  // the caller's copy (RecLen bytes), not owned
    bool Filling = false;
    bool Arranging = false;
    TExitBar* ExitBar = nullptr;
    TControl* Header = nullptr;
    TMemoPanel* MemoPanel = nullptr;
    bool Saved = false;

private:
    bool ReadStored();
    std::vector<uint8_t> read_;  // the record as this window read it
};
