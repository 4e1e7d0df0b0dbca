// The listings by class name.
#include "frontoffice/foundation/windows/listingruns.h"

#include "frontoffice/foundation/windows/messages.h"

// Creates listings by class name from one shared registry, which is built on first use so that
// registration can come before any lookup.
TListingFactories& ListingFactories()
{
    static TListingFactories factories;
    return factories;
}

std::unique_ptr<TListingRun> CreateListing(std::string_view className) { return ListingFactories().Create(className); }

std::unique_ptr<TListingRun> CreateListingOrSay(std::string_view className)
{
    auto run = CreateListing(className);
    // The null run is still returned after the message, so callers must check it before
    // StartListing.
    if (!run) ShowNotAvailable(className);
    return run;
}
