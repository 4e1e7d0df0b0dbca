// The listings by class name. A listing (the listings folder, above every screen folder) runs in a
// thread of its own: the caller creates it suspended, gives it its inputs and its output, and starts
// it, which hands it to the thread manager. The listings folder registers its listings from its
// registration function; tests register stand-ins (the test kit's TListingRecorder).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frontoffice/foundation/factoryregistry.h"

class TListingRun {
public:
    virtual ~TListingRun() = default;

    virtual void SetPreview(bool preview) = 0;  // shown on the screen
    virtual void SetToFile(bool toFile) = 0;    // written to a file the user chooses

    // Inputs by the names each listing documents: a record copied as it stands, a number, a text.
    virtual void SetRecord(std::string_view name, const void* data, std::size_t size) = 0;
    virtual void SetValue(std::string_view name, int64_t value) = 0;
    virtual void SetText(std::string_view name, std::string_view text) = 0;

    // Hands the run to the thread manager (caption listed while it runs, empty for none); the
    // run belongs to the thread from then on.
    virtual void Start(std::unique_ptr<TListingRun> self, const std::string& caption) = 0;
};

using TListingFactories = TFactoryRegistry<TListingRun>;
TListingFactories& ListingFactories();

// A new run of that listing; null when no listing has the name (the caller reports it).
std::unique_ptr<TListingRun> CreateListing(std::string_view className);

// The same; when no listing has the name, the user is told it is not available yet (ShowNotAvailable).
std::unique_ptr<TListingRun> CreateListingOrSay(std::string_view className);

// Starts a run made by CreateListing.
inline void StartListing(std::unique_ptr<TListingRun> run, const std::string& caption = {})
{
    TListingRun* raw = run.get();
    raw->Start(std::move(run), caption);
}
