// TListingRecorder: stand-in listings for the tests. Install(name) registers a listing of that
// class (once per test binary); every run started afterwards is recorded with its inputs, and the
// tests read them back (Runs) and forget them (Clear). A recorded run starts no thread.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct TRecordedListing {
    std::string className;
    std::string caption;
    bool preview = false;
    bool toFile = false;
    std::map<std::string, std::string, std::less<>> records;  // bytes as given
    std::map<std::string, int64_t, std::less<>> values;
    std::map<std::string, std::string, std::less<>> texts;

    // The record of that name as a struct; a name not given or of another size fails the test.
    template <class R> R Record(std::string_view name) const
    {
        R r{};
        CopyRecord(name, &r, sizeof r);
        return r;
    }

private:
    void CopyRecord(std::string_view name, void* to, std::size_t size) const;
};

class TListingRecorder {
public:
    static void Install(const std::string& className);
    static std::vector<TRecordedListing> Runs();  // started runs, oldest first
    static void Clear();

    static void Add(TRecordedListing run);

private:
    static std::mutex& Mutex();
    static std::vector<TRecordedListing>& Started();
};
