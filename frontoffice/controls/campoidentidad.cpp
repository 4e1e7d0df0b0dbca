/*
 * Passes a field's text to JuzgarIdentidad; a refusal returns false before the text is touched,
 * and an accepted text is rewritten only if it differs.
 */
#include "frontoffice/controls/campoidentidad.h"

#include "frontoffice/foundation/windows/messages.h"
#include "platform/classlib/tedit.h"

bool AceptarIdentidad(TEdit& field, TipoIdentidad tipo)
{
    const TIdentidad id = JuzgarIdentidad(field.Text(), tipo);
    if (!id.Error.empty()) {
        BeepMessage(id.Error);
        if (field.CanFocus()) field.SetFocus();
        return false;
    }
    if (id.Texto != field.Text()) field.SetText(id.Texto);
    return true;
}
