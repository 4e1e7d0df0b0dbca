// Stand-in listings for the tests.
#include "frontoffice/testkit/listingrecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "frontoffice/foundation/windows/listingruns.h"

namespace {

// Gathers its inputs in run_ and hands them to TListingRecorder when started; a name set twice
// keeps the last value.
class TRecordingRun final : public TListingRun {
public:
    explicit TRecordingRun(std::string className) { run_.className = std::move(className); }

    void SetPreview(bool preview) override { run_.preview = preview; }
    void SetToFile(bool toFile) override { run_.toFile = toFile; }
    void SetRecord(std::string_view name, const void* data, std::size_t size) override
    {
        // Copied by size, not up to a terminator, so zero bytes inside the record survive and the
        // caller's data may go away afterwards.
        run_.records[std::string(name)] = std::string(static_cast<const char*>(data), size);
    }
    void SetValue(std::string_view name, int64_t value) override { run_.values[std::string(name)] = value; }
    void SetText(std::string_view name, std::string_view text) override { run_.texts[std::string(name)] = std::string(text); }
    void Start(std::unique_ptr<TListingRun> self, const std::string& caption) override
    {
        run_.caption = caption;
        // run_ is moved out before the reset below, which destroys this object when self owns it;
        // no member may be used after that.
        TListingRecorder::Add(std::move(run_));
        self.reset();  // a recorded run ends at once
    }

private:
    TRecordedListing run_;
};

}  // namespace

void TRecordedListing::CopyRecord(std::string_view name, void* to, std::size_t size) const
{
    const auto it = records.find(name);
    // A failed ASSERT returns from this function only: Record still hands back its
    // value-initialised struct and the test goes on.
    ASSERT_NE(it, records.end()) << "the listing got no record " << name;
    ASSERT_EQ(it->second.size(), size) << "record " << name << " has another size";
    std::memcpy(to, it->second.data(), size);
}

std::mutex& TListingRecorder::Mutex()
{
    static std::mutex m;
    return m;
}

// Callers take Mutex() first; the list does no locking of its own.
std::vector<TRecordedListing>& TListingRecorder::Started()
{
    static std::vector<TRecordedListing> runs;
    return runs;
}

void TListingRecorder::Install(const std::string& className)
{
    if (ListingFactories().Contains(className)) return;
    ListingFactories().Register(className, [className] { return std::make_unique<TRecordingRun>(className); });
}

std::vector<TRecordedListing> TListingRecorder::Runs()
{
    std::lock_guard lock(Mutex());
    // The copy is made before the lock is released, so the caller can walk it while other runs are
    // added.
    return Started();
}

void TListingRecorder::Clear()
{
    std::lock_guard lock(Mutex());
    Started().clear();
}

void TListingRecorder::Add(TRecordedListing run)
{
    std::lock_guard lock(Mutex());
    Started().push_back(std::move(run));
}
