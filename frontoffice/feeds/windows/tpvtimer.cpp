/*
 * Builds the ticket feed from the settings, then starts polling, whose first pass needs feed_
 * built.
 */
#include "frontoffice/feeds/windows/tpvtimer.h"

#include "frontoffice/foundation/settingskeys.h"

TTpvTimer::TTpvTimer(TComponent* owner)
    : TFeedTimer(owner), period_(feeds::TpvPeriod(GetIniInt(inikey::tpvinterval))),
      feed_(GetIniEntry(inikey::tpvfilename), GetIniEntry(inikey::tpvdetfilename))
{
    StartPolling(period_);
}
