/*
 * Opens a booking's detail window or a hall booking's form modally in place of the window that
 * asked for it. Both functions create the window by class name, hand it its data through an
 * interface, and pass ownership to a shared helper that hides the opener, runs the window and
 * frees it. Any failure before that point returns false with the opener untouched.
 */
#include "frontoffice/booking/resventanas.h"

#include <memory>

#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/tform.h"

namespace {

bool ShowOver(TForm& opener, std::unique_ptr<TObject> window, bool showAgain)
{
    auto* form = dynamic_cast<TForm*>(window.get());
    if (!form) return false;
    // An opener that was already hidden stays hidden afterwards, whatever showAgain says.
    const bool shown = opener.Visible();
    if (shown) opener.Hide();
    form->ShowModal();
    window.reset();
    if (shown && showAgain) opener.Show();
    return true;
}

}  // namespace

bool ShowResDet(TForm& opener, TRedodid& redodid, char modo, bool showAgain)
{
    std::unique_ptr<TObject> made = ClassRegistry().Create("TResDetForm");
    // A second view of the object made owns, so the setters have to run before made is moved away.
    auto* detalle = dynamic_cast<TResDetOpen*>(made.get());
    if (!detalle) {
        DebugLog("Clase no registrada: TResDetForm");
        return false;
    }
    // The window loads the booking of its day record (the arrival day) itself.
    const EG_RECORD eg = redodid.GetEgRecord();
    redodid.WaitEdThread();
    ED_RECORD ed = redodid.GetEdRecord(eg.Llegada);
    // Locator and date come from the header, so the window gets the right key whatever the day
    // record holds.
    ed.Localizador = eg.Localizador;
    ed.Fecha = eg.Llegada;
    detalle->SetFecha(eg.Llegada);
    detalle->SetEdRecord(ed);
    detalle->SetModo(modo);
    return ShowOver(opener, std::move(made), showAgain);
}

bool ShowSalonRes(TForm& opener, int32_t localizador, bool showAgain)
{
    // Declared before the window because the window works on this object by reference.
    auto redodid = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    auto window = MakeByName<TSalonResWindow>("TSalonResForm");
    if (!redodid || !window) return false;
    if (!redodid.Use->LoadByLocalizador(localizador)) return false;
    window.Use->SetSalonRedodid(*redodid.Use);
    // The window is freed before the hall booking it shows.
    return ShowOver(opener, std::move(window.Object), showAgain);
}
