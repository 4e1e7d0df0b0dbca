// The listings by class name: a TListingRun over a TListThread for the screens that start
// listings by name. Each listing registers with the inputs it takes by name, each mapped onto a
// field of the listing; a name it does not take is a programming error, logged once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/listings/engine/listthread.h"

// The inputs a listing takes by name.
class TListInputs {
public:
    using ValueSetter = std::function<void(TListThread& listing, int64_t value)>;
    using TextSetter = std::function<void(TListThread& listing, std::string_view text)>;
    // Answers false for a record of the wrong size.
    using RecordSetter = std::function<bool(TListThread& listing, const void* data, std::size_t size)>;

    TListInputs& Value(const std::string& name, ValueSetter set);
    TListInputs& Text(const std::string& name, TextSetter set);
    TListInputs& Record(const std::string& name, RecordSetter set);

    // A field of listing class L under the name: integers and bool by SetValue, std::string by
    // SetText, records (trivially copyable structs of exactly that size) by SetRecord.
    template <class L, class T> TListInputs& Field(const std::string& name, T L::*field)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return Value(name, [field](TListThread& l, int64_t v) { static_cast<L&>(l).*field = v != 0; });
        } else if constexpr (std::is_integral_v<T>) {
            return Value(name, [field](TListThread& l, int64_t v) { static_cast<L&>(l).*field = static_cast<T>(v); });
        } else if constexpr (std::is_same_v<T, std::string>) {
            return Text(name, [field](TListThread& l, std::string_view t) { static_cast<L&>(l).*field = std::string(t); });
        } else {
            static_assert(std::is_trivially_copyable_v<T>, "a record input is a plain record");
            return Record(name, [field](TListThread& l, const void* data, std::size_t size) {
                if (size != sizeof(T)) return false;
                std::memcpy(&(static_cast<L&>(l).*field), data, size);
                return true;
            });
        }
    }

    const ValueSetter* FindValue(std::string_view name) const;
    const TextSetter* FindText(std::string_view name) const;
    const RecordSetter* FindRecord(std::string_view name) const;

private:
    std::map<std::string, ValueSetter, std::less<>> values_;
    std::map<std::string, TextSetter, std::less<>> texts_;
    std::map<std::string, RecordSetter, std::less<>> records_;
};

// A listing made by class name, configured and started as the screens do it. SetToFile(true)
// asks for the file at once (on the main thread); Start frees a run whose file choice was
// cancelled without starting it. Made and started on any thread.
class TListThreadRun final : public TListingRun {
public:
    TListThreadRun(std::string className, std::unique_ptr<TListThread> listing, std::shared_ptr<const TListInputs> inputs);

    void SetPreview(bool preview) override;
    void SetToFile(bool toFile) override;
    void SetRecord(std::string_view name, const void* data, std::size_t size) override;
    void SetValue(std::string_view name, int64_t value) override;
    void SetText(std::string_view name, std::string_view text) override;
    void Start(std::unique_ptr<TListingRun> self, const std::string& caption) override;

    TListThread& Listing() { return *listing_; }

private:
    void Unknown(std::string_view name);

    std::string className_;
    std::unique_ptr<TListThread> listing_;
    std::shared_ptr<const TListInputs> inputs_;
};

using TListMaker = std::function<std::unique_ptr<TListThread>()>;

// The factory of a listing by class name (for ListingFactories, or a test's TScopedFactory).
TListingFactories::Factory ListingFactory(const std::string& className, TListMaker make, TListInputs inputs);
// Registers it in ListingFactories.
void RegisterListing(const std::string& className, TListMaker make, TListInputs inputs);
