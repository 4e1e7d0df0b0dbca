// The program profile of the window part.
#include "frontoffice/foundation/windows/windowprofile.h"

#include "frontoffice/foundation/programprofile.h"

namespace {

TSharedProfile<TWindowProfile> profile;

}  // namespace

TWindowProfile FrontOfficeWindowProfile() { return TWindowProfile{}; }

TWindowProfile ResWebWindowProfile()
{
    // Starting from the defaults means a switch not named here keeps the front office's behaviour.
    TWindowProfile p;
    p.GapByScreenClass = true;
    p.TextWidthByCells = true;
    p.EditsColouredOnce = true;
    p.NumbersReadOnLeave = true;
    return p;
}

// WindowProfile() hands out a copy, so changing it has no effect until it is passed here.
void SetWindowProfile(const TWindowProfile& p) { profile.Set(p); }

TWindowProfile WindowProfile() { return profile.Get(); }
