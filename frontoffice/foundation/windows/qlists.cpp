// Combo box and list box.
#include "frontoffice/foundation/windows/qlists.h"

#include "frontoffice/foundation/windows/lookvalues.h"

TQComboBox::TQComboBox(TComponent* owner, TComboStyle style) : TComboBox(owner, style) {}

void TQComboBox::SetReadOnly(bool flag)
{
    readOnly_ = flag;
    SetEnabled(!flag);
    TComboBox::SetReadOnly(flag);
}

void TQComboBox::SetRequired(bool flag)
{
    required_ = flag;
    Recolour();
}

void TQComboBox::ItemSelected(int index)
{
    Recolour();
    TComboBox::ItemSelected(index);
}

// An empty box has neither a chosen item nor any text: with ItemIndex() at -1 and the caption
// "abc" it still gets the filled colour. Without the required flag the colour returns to clNone,
// which is how SetRequired(false) undoes it.
void TQComboBox::Recolour()
{
    if (!required_) SetColor(clNone);
    else SetColor(ItemIndex() < 0 && Caption().empty() ? RequiredEmptyColor() : RequiredFilledColor());
}

TQListBox::TQListBox(TComponent* owner) : TListBox(owner) {}
