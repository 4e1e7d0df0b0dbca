/*
 * Builds the call-file feed, then polls it, with the first pass inside the constructor.
 */
#include "frontoffice/feeds/windows/centtimer.h"

#include "frontoffice/foundation/settingskeys.h"

TCentTimer::TCentTimer(TComponent* owner) : TFeedTimer(owner), feed_(GetIniEntry(inikey::centralitafile))
{
    StartPolling(kPeriod);
}
