// The program profile of the foundation's core.
#include "frontoffice/foundation/programprofile.h"

namespace {

// Keeps the program's one profile behind a mutex, with the front office's defaults until
// SetProgramProfile replaces it; readers get copies that later changes do not reach.
TSharedProfile<TProgramProfile> profile;

}  // namespace

TProgramProfile FrontOfficeProfile() { return TProgramProfile{}; }

TProgramProfile ResWebProfile()
{
    TProgramProfile p;
    p.KeySet = kKeySetResWeb;
    p.KeepBadDates = true;
    p.ServerLogsInData = true;
    return p;
}

void SetProgramProfile(const TProgramProfile& p) { profile.Set(p); }

TProgramProfile ProgramProfile() { return profile.Get(); }
