// ProgresoEnBarra: the worker's steps posted to the main thread.
#include "frontoffice/apartments/windows/genprogreso.h"

#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"

std::function<void(int, int)> ProgresoEnBarra(TProgressBar* barra, std::weak_ptr<bool> vivo)
{
    return [barra, vivo = std::move(vivo)](int posicion, int maximo) {
        PostToMainThread([barra, vivo, posicion, maximo] {
            if (vivo.expired()) return;
            if (posicion == 0) {
                barra->SetMin(0);
                barra->SetMax(maximo);
            }
            barra->SetPosition(posicion);
        });
    };
}
