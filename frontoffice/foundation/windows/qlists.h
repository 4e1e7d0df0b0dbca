// TQComboBox and TQListBox: the program's combo box (read-only mode, required colours) and
// list box.
#pragma once

#include "platform/classlib/tlistbox.h"

class TQComboBox : public TComboBox {
public:
    explicit TQComboBox(TComponent* owner, TComboStyle style = TComboStyle::DropDownList);

    // The box is disabled while read-only and its edit part made read-only; enabled otherwise.
    void SetReadOnly(bool flag);
    bool ReadOnly() const { return readOnly_; }
    void SetRequired(bool flag);
    bool Required() const { return required_; }

    // Chooses the item (none outside 0 .. count - 1, leaving the edit part empty); a required
    // box is recoloured, then the item-selected event is raised.
    void ItemSelect(int index) { SetItemIndex(index); }
    void ItemSelected(int index) override;

private:
    void Recolour();
    bool readOnly_ = false;
    bool required_ = false;
};

class TQListBox : public TListBox {
public:
    explicit TQListBox(TComponent* owner);
};
