// TMemoPanel and TMemoForm.
#include "frontoffice/controls/memoform.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/tedit.h"

// A block is a 4-byte total, which counts itself, followed by the text in code page 850. Lines end
// at the line feed and carriage returns are dropped, so "ab\r\n\r\nc" gives "ab", an empty line
// and "c".
std::vector<std::string> MemoLines(const TMemoBlock& block)
{
    std::vector<std::string> lines;
    if (block.size() < 4) return lines;
    uint32_t total = 0;
    std::memcpy(&total, block.data(), 4);
    // The stored total is kept between 4 and the real size: a total of 0 gives no lines, and one
    // of 1000 in a block of 20 bytes reads just 20.
    const size_t end = std::min<size_t>(std::max<uint32_t>(total, 4), block.size());
    std::string line;
    bool open = false;
    for (size_t i = 4; i < end; ++i) {
        const char c = static_cast<char>(block[i]);
        if (c == '\n') {
            lines.push_back(Cp850ToUtf8(line));
            line.clear();
            open = false;
        } else if (c != '\r') {
            line += c;
            open = true;
        }
    }
    // Adds a last line that has no line feed; text ending in one gets no extra empty line.
    if (open) lines.push_back(Cp850ToUtf8(line));
    return lines;
}

// The reverse of MemoLines, with every line ended by "\r\n". "ab" and "c" make 7 bytes of text and
// a total of 11. No lines at all give an empty block, without even the total, while a single empty
// line gives 6 bytes.
TMemoBlock MemoBlockOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += Utf8ToCp850(line) + "\r\n";
    if (text.empty()) return {};
    TMemoBlock block(4 + text.size());
    const auto total = static_cast<uint32_t>(block.size());
    std::memcpy(block.data(), &total, 4);
    std::memcpy(block.data() + 4, text.data(), text.size());
    return block;
}

// --- TMemoPanel ---------------------------------------------------------------------------------

TMemoPanel::TMemoPanel(TComponent* owner) : TQPanel(owner) {}

void TMemoPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Memo = Create<TMemo>(this);
    Memo->SetParent(this);
    Memo->SetWordWrap(false);  // both scroll bars: long lines stay whole
    Memo->SetLeft(GapWidth());
    Memo->SetBottom(GapWidth());
    Memo->OnChange = [this](TObject*) { MemoChange(); };
}

void TMemoPanel::Resize()
{
    if (!Memo) return TQPanel::Resize();
    const int gap = GapWidth();
    // Bottom is measured from the panel's lower edge, so this leaves one gap above the memo.
    Memo->SetHeight(std::max(0, Height() - Memo->Bottom() - gap));
    ::FitWidth(*Memo);
    TQPanel::Resize();
}

void TMemoPanel::MemoChange()
{
    if (Filling) return;
    Modified = true;
    if (OnChange) OnChange(this);
}

void TMemoPanel::SetMemo(const TMemoBlock& block)
{
    block_ = block;
    Reload();
}

void TMemoPanel::Reload()
{
    const bool was = Filling;
    Filling = true;
    Memo->BeginUpdate();
    Memo->Lines().Clear();
    for (const std::string& line : MemoLines(block_)) Memo->Lines().Add(line);
    Memo->EndUpdate();
    // Marks the text as changed although the user typed nothing, so the next GetMemo rebuilds the
    // block from the lines instead of returning one built from earlier text. Filling has kept
    // OnChange quiet meanwhile.
    Modified = true;
    Filling = was;
}

TMemoBlock TMemoPanel::GetMemo()
{
    // The block is rebuilt only after a change; further calls return the one already built.
    // TextLength leaves out the 4 bytes of the total.
    if (Modified) {
        std::vector<std::string> lines;
        for (int i = 0; i < Memo->Lines().Count(); ++i) lines.push_back(Memo->Lines()[i]);
        built_ = MemoBlockOf(lines);
        TextLength = built_.empty() ? 0 : static_cast<int32_t>(built_.size() - 4);
        Modified = false;
    }
    if (TextLength == 0) return {};
    block_ = built_;
    return block_;
}

// --- TMemoForm ----------------------------------------------------------------------------------

TMemoForm::TMemoForm(TComponent* owner) : TQForm(owner) {}

void TMemoForm::SetupComponent()
{
    TQForm::SetupComponent();
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* sender) { Accept(sender); };
    ExitBar->OnCancel = [this](TObject* sender) { Cancel(sender); };
    MemoPanel = Create<TMemoPanel>(this);
    MemoPanel->SetParent(this);
    MemoPanel->SetBounds(GapWidth(), 0, CharWidths(85), CharWidths(15));
    MemoPanel->OnChange = [this](TObject* sender) { Changed(sender); };
}

void TMemoForm::Resize()
{
    if (!ExitBar || !MemoPanel) return TQForm::Resize();
    ExitBar->SetEditing(false);
    // Stacked upwards from the exit bar: memo panel, then the header if there is one, and the
    // form's height is fitted to the topmost. Fitting resizes the form, so Arranging stops a
    // nested call.
    if (!Arranging) {
        Arranging = true;
        MemoPanel->Resize();
        MemoPanel->SetBottom(TopPlusGap(*ExitBar));
        if (Header) {
            Header->Resize();
            Header->SetBounds(MemoPanel->Left(), TopPlusGap(*MemoPanel), MemoPanel->Width(), Header->Height());
            FitHeight(*Header);
        } else {
            FitHeight(*MemoPanel);
        }
        FitWidth(*MemoPanel);
        ExitBar->Resize();
        Center();
        Arranging = false;
    }
    TQForm::Resize();
}

namespace {

// The two fields touch, the stamp in bytes 1 to 8 and the number in 9 to 12, so Accept can copy
// both in one piece.
constexpr size_t kSelloMemoform = 1, kMemoMemoform = 9;  // the stamp (8 bytes) and the memo number (4)

int32_t MemoNumber(const uint8_t* record)
{
    int32_t memoNo = 0;
    // Copied bytewise because offset 9 is not aligned for an int32_t.
    std::memcpy(&memoNo, record + kMemoMemoform, sizeof memoNo);
    return memoNo;
}

}  // namespace

bool TMemoForm::ShowMemo(int32_t recNo)
{
    RecNo = recNo;
    if (!Cursor) return false;
    const bool ok = ReadStored();
    Filling = true;
    MemoPanel->SetMemo(Cursor->Memo);
    Filling = false;
    // The panel has its own copy by now, so the cursor's memo can go.
    Cursor->FreeMemo();
    return ok;
}

// On success the memo stays in the cursor for the caller to show and then free. On failure it is
// freed here and read_ keeps its former content.
bool TMemoForm::ReadStored()
{
    Cursor->RecNo = RecNo;
    Cursor->FreeMemo();
    // A memo number of 0 means the record has no memo, so none is fetched and that is no failure.
    if (!Cursor->ReadRec() || (MemoNumber(Cursor->Buffer()) != 0 && !Cursor->GetMemo())) {
        Cursor->FreeMemo();
        ErrorMessage(kLecturaGuardadaFallida, false);
        return false;
    }
    read_.assign(Cursor->Buffer(), Cursor->Buffer() + Cursor->RecLen());
    return true;
}

void TMemoForm::Changed(TObject*)
{
    if (!Filling) ExitBar->SetEditing(true);
}

void TMemoForm::Accept(TObject*)
{
    if (!Cursor || read_.size() != static_cast<size_t>(Cursor->RecLen())) return;  // nothing was read
    // The buffer goes back to the record as this window read it, stamp included, so the write does
    // not start from whatever the cursor held last.
    std::memcpy(Cursor->Buffer(), read_.data(), read_.size());
    Cursor->RecNo = RecNo;
    const int32_t memoNo = MemoNumber(read_.data());
    Cursor->Memo = MemoPanel->GetMemo();
    bool ok = true;
    // Text is added to a record without a memo and updated in one that has it; emptied text
    // deletes the memo. No text and no memo writes nothing and counts as success.
    if (!Cursor->Memo.empty()) ok = memoNo == 0 ? Cursor->AddMemo() : Cursor->UpdateMemo();
    else if (memoNo != 0) ok = Cursor->DeleteMemo();
    // Copied before FreeMemo, as the panel is refilled from it below.
    const TMemoBlock stored = Cursor->Memo;
    Cursor->FreeMemo();
    if (!ok) return;  // reported by the cursor; still editing what was typed
    // Only the memo number and the stamp changed: a caller's copy that is the record this window
    // read takes them, any other keeps its own (its save is then refused as changed elsewhere).
    if (Record && std::memcmp(Record + kSelloMemoform, read_.data() + kSelloMemoform, sizeof(double)) == 0)
        std::memcpy(Record + kSelloMemoform, Cursor->Buffer() + kSelloMemoform, sizeof(double) + sizeof(int32_t));
    // A second accept in the same window starts from this record: after a first one that added a
    // memo, it finds the new number and updates.
    read_.assign(Cursor->Buffer(), Cursor->Buffer() + Cursor->RecLen());
    Saved = true;
    Filling = true;
    MemoPanel->SetMemo(stored);
    Filling = false;
    ExitBar->SetEditing(false);
}

void TMemoForm::Cancel(TObject*)
{
    // What is stored now; a read that fails is said and the window stays as it was.
    if (!Cursor || !ReadStored()) return;
    // Filling keeps the refill from being taken for typing, which would switch the exit bar back
    // to editing.
    Filling = true;
    MemoPanel->SetMemo(Cursor->Memo);
    Filling = false;
    Cursor->FreeMemo();
    ExitBar->SetEditing(false);
}
