/*
 * Fills the log's operation filter in code order from 1, so that position and code agree, then
 * fits the width to the longest name.
 */
#include "frontoffice/stay/operacionbox.h"

#include <algorithm>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/stay/logvocab.h"

TOperacionBox::TOperacionBox(TComponent* owner) : TTdBox(owner) {}

void TOperacionBox::Fill()
{
    int widest = 0;
    for (int32_t code = 1; code <= kOperacionesLog; ++code) {
        const std::string name = NombreOperacionLog(code);
        Items().Add(name);
        widest = std::max(widest, TextWidth(name));
    }
    SetWidth(widest + CharWidths(4));
}
