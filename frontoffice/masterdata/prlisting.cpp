/*
 * Hands one period's record to a newly created listing run and starts it as a preview, or reports
 * that none was created.
 */
#include "frontoffice/masterdata/prlisting.h"

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/listingruns.h"

bool StartPreciosList(const PrRecord& period)
{
    auto run = CreateListingOrSay(kPreciosListClass);
    if (!run) return false;
    run->SetRecord("periodo", &period, sizeof period);
    run->SetPreview(true);
    StartListing(std::move(run));
    return true;
}
