// TListInputs, TListThreadRun and the registration of listings by class name.
#include "frontoffice/listings/listingrun.h"

#include <mutex>
#include <set>
#include <utility>

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/listings/listrunthread.h"

namespace {

// Returns a pointer into the map, not a copy of the setter, so it holds only while that entry
// stays in place; null means the name is not there. The transparent std::less<> lets a string_view
// be looked up without building a std::string.
template <class Setter> const Setter* Find(const std::map<std::string, Setter, std::less<>>& setters, std::string_view name)
{
    const auto it = setters.find(name);
    return it == setters.end() ? nullptr : &it->second;
}

}  // namespace

TListInputs& TListInputs::Value(const std::string& name, ValueSetter set)
{
    // Registering a name twice keeps the last setter. Values, texts and records have separate
    // maps, so the same name may stand in more than one of them.
    values_[name] = std::move(set);
    return *this;
}

TListInputs& TListInputs::Text(const std::string& name, TextSetter set)
{
    texts_[name] = std::move(set);
    return *this;
}

TListInputs& TListInputs::Record(const std::string& name, RecordSetter set)
{
    records_[name] = std::move(set);
    return *this;
}

const TListInputs::ValueSetter* TListInputs::FindValue(std::string_view name) const { return Find(values_, name); }
const TListInputs::TextSetter* TListInputs::FindText(std::string_view name) const { return Find(texts_, name); }
const TListInputs::RecordSetter* TListInputs::FindRecord(std::string_view name) const { return Find(records_, name); }

TListThreadRun::TListThreadRun(std::string className, std::unique_ptr<TListThread> listing,
                               std::shared_ptr<const TListInputs> inputs)
    : className_(std::move(className)), listing_(std::move(listing)), inputs_(std::move(inputs))
{}

void TListThreadRun::SetPreview(bool preview) { listing_->SetPreview(preview); }

void TListThreadRun::SetToFile(bool toFile) { listing_->SetToFile(toFile); }

void TListThreadRun::SetRecord(std::string_view name, const void* data, std::size_t size)
{
    const TListInputs::RecordSetter* set = inputs_->FindRecord(name);
    // An unknown name and a record the setter refuses, such as one of the wrong size, both end in
    // the same log line.
    if (!set || !(*set)(*listing_, data, size)) Unknown(name);
}

void TListThreadRun::SetValue(std::string_view name, int64_t value)
{
    if (const TListInputs::ValueSetter* set = inputs_->FindValue(name)) (*set)(*listing_, value);
    else Unknown(name);
}

void TListThreadRun::SetText(std::string_view name, std::string_view text)
{
    // A name registered only as a value or record is not found among the texts, which is why the
    // message also speaks of another type.
    if (const TListInputs::TextSetter* set = inputs_->FindText(name)) (*set)(*listing_, text);
    else Unknown(name);
}

// Once per class and name, so that a screen passing a numbered series logs one line.
void TListThreadRun::Unknown(std::string_view name)
{
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    std::string key = className_ + "." + std::string(name);
    {
        const std::lock_guard lock(mutex);
        // The lock covers only the shared set; the message is written after it is released.
        if (!reported.insert(key).second) return;
    }
    DebugLog("Listado " + className_ + ": entrada desconocida o de otro tipo " + std::string(name));
}

void TListThreadRun::Start(std::unique_ptr<TListingRun> self, const std::string& caption)
{
    // The listing is taken out first because resetting self destroys this object. From then on
    // only the local pointer and the caption may be used, no member.
    std::unique_ptr<TListThread> listing = std::move(listing_);
    self.reset();  // this run is done with: the listing goes on alone
    (void)StartListThread(std::move(listing), caption);
}

TListingFactories::Factory ListingFactory(const std::string& className, TListMaker make, TListInputs inputs)
{
    // One constant table serves every run of this factory, while make() gives each run a listing
    // of its own. Sharing it also keeps the lambda cheap to copy.
    auto shared = std::make_shared<const TListInputs>(std::move(inputs));
    return [className, make = std::move(make), shared]() -> std::unique_ptr<TListingRun> {
        return std::make_unique<TListThreadRun>(className, make(), shared);
    };
}

void RegisterListing(const std::string& className, TListMaker make, TListInputs inputs)
{
    ListingFactories().Register(className, ListingFactory(className, std::move(make), std::move(inputs)));
}
