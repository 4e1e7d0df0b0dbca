// TMemoPanel and TMemoForm.
#include "frontoffice/controls/memoform.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/tedit.h"

std::vector<std::string> MemoLines(const TMemoBlock& block)
{
    std::vector<std::string> lines;
    if (block.size() < 4) return lines;
    uint32_t total = 0;
    std::memcpy(&total, block.data(), 4);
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
    if (open) lines.push_back(Cp850ToUtf8(line));
    return lines;
}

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
    Modified = true;
    Filling = was;
}

TMemoBlock TMemoPanel::GetMemo()
{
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

void TMemoForm::ShowMemo(int32_t recNo)
{
    RecNo = recNo;
    if (!Record || !Cursor) return;
    std::memcpy(Cursor->Buffer(), Record, static_cast<size_t>(Cursor->RecLen()));
    Cursor->RecNo = recNo;
    Cursor->FreeMemo();
    int32_t memoNo = 0;
    std::memcpy(&memoNo, Cursor->Buffer() + 9, 4);
    if (memoNo != 0 && !Cursor->GetMemo()) Cursor->FreeMemo();
    Filling = true;
    MemoPanel->SetMemo(Cursor->Memo);
    Filling = false;
}

void TMemoForm::Changed(TObject*)
{
    if (!Filling) ExitBar->SetEditing(true);
}

void TMemoForm::Accept(TObject*)
{
    Saved = true;
    if (Cursor && Record) {
        const auto length = static_cast<size_t>(Cursor->RecLen());
        std::memcpy(Cursor->Buffer(), Record, length);
        Cursor->RecNo = RecNo;
        if (Cursor->GetRec()) {
            int32_t memoNo = 0;
            std::memcpy(&memoNo, Cursor->Buffer() + 9, 4);
            Cursor->Memo = MemoPanel->GetMemo();
            if (!Cursor->Memo.empty()) {
                if (memoNo == 0) {
                    (void)Cursor->AddMemo();
                } else if (Cursor->UpdateMemo()) {
                    Filling = true;
                    MemoPanel->SetMemo(Cursor->Memo);
                    Filling = false;
                }
            } else if (memoNo != 0) {
                (void)Cursor->DeleteMemo();
            }
            // The failed requests were reported by the cursor; the buffer holds the stored record.
            std::memcpy(Record, Cursor->Buffer(), length);
        }
    }
    ExitBar->SetEditing(false);
}

void TMemoForm::Cancel(TObject*)
{
    Filling = true;
    MemoPanel->Reload();
    Filling = false;
    ExitBar->SetEditing(false);
}
