/*
 * Hosts a plain or masked edit control as the editor of a grid cell. The constructor runs
 * UpdateControl, which asks the grid for a mask and creates the control, so the other methods can
 * forward to edit_ without a null check. When an editor is reused for another cell, SetCell has to
 * come before UpdateControl, because the mask is requested for Col() and Row().
 */
#include "frontoffice/controls/gridedit.h"

#include "frontoffice/controls/grid.h"
#include "platform/classlib/tedit.h"

const TEditorClass kDefaultEditClass{[](TAStringGrid* grid, int col, int row) -> std::unique_ptr<TInplaceEdit> {
    return std::make_unique<TDefaultEdit>(grid, col, row);
}};

TDefaultEdit::TDefaultEdit(TAStringGrid* grid, int col, int row) : TInplaceEdit(grid, col, row) { UpdateControl(*grid); }

TDefaultEdit::~TDefaultEdit() { delete edit_; }

std::string TDefaultEdit::GetText() const { return edit_->Text(); }

void TDefaultEdit::SetText(const std::string& text) { edit_->SetText(text); }

TControl& TDefaultEdit::Control() { return *edit_; }

void TDefaultEdit::SetBounds(int left, int bottom, int width, int height) { edit_->SetBounds(left, bottom, width, height); }

void TDefaultEdit::Show()
{
    edit_->SetSelStart(0);
    edit_->SetSelLength(0);
    edit_->Show();
}

void TDefaultEdit::Hide() { edit_->Hide(); }

void TDefaultEdit::UpdateControl(TAStringGrid& grid)
{
    std::string mask;
    if (grid.OnGetEditMask) grid.OnGetEditMask(this, Col(), Row(), mask);
    if (edit_ == nullptr) {
        if (mask.empty()) {
            edit_ = Create<TEdit>(&grid);
        } else {
            auto* masked = Create<TMaskEdit>(&grid);
            masked->SetEditMask(mask);
            edit_ = masked;
        }
        edit_->SetBorder(false);
        return;
    }
    // The control's own type tells whether the previous cell had a mask; the control is replaced
    // only when that no longer matches.
    const bool masked = dynamic_cast<TMaskEdit*>(edit_) != nullptr;
    if (!mask.empty() && !masked) {
        delete edit_;
        auto* m = Create<TMaskEdit>(&grid);
        m->SetEditMask(mask);
        edit_ = m;
    } else if (mask.empty() && masked) {
        delete edit_;
        edit_ = Create<TEdit>(&grid);
    }
}
