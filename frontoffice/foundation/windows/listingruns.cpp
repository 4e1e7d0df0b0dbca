// The listings by class name.
#include "frontoffice/foundation/windows/listingruns.h"

TListingFactories& ListingFactories()
{
    static TListingFactories factories;
    return factories;
}

std::unique_ptr<TListingRun> CreateListing(std::string_view className) { return ListingFactories().Create(className); }
