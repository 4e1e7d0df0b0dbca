/*
 * Keeps item index and account state equal, so states are added in ascending order without gaps.
 */
#include "frontoffice/masterdata/estadobox.h"

#include "frontoffice/helpers/texts.h"

TEstadoBox::TEstadoBox(TComponent* owner) : TQComboBox(owner, TComboStyle::DropDownList) {}

void TEstadoBox::SetupComponent()
{
    TQComboBox::SetupComponent();
    for (int estado = 0; estado <= 3; ++estado) Items().Add(GetEstadoText(estado));
    SetItemIndex(0);
}

void TEstadoBox::SetTipo(char letter)
{
    // The count check makes a repeated 'A' harmless: with five items there already, nothing is
    // added.
    if (letter == 'A' && Items().Count() == 4) Items().Add(GetEstadoText(4));
}

void TEstadoBox::SetEstado(int16_t estado)
{
    if (estado < 0 || estado >= Items().Count()) return;
    SetItemIndex(estado);
    Estado = estado;
}

int16_t TEstadoBox::GetEstado()
{
    if (ItemIndex() >= 0) Estado = ItemIndex();
    return static_cast<int16_t>(Estado);
}
