// The listing menu's start table.
#include "frontoffice/listings/liststart.h"

#include <map>
#include <mutex>
#include <utility>

#include "frontoffice/listings/engine/listthread.h"

namespace {

std::map<int32_t, TListStartFn>& StartTable()
{
    static std::map<int32_t, TListStartFn> table;
    return table;
}

std::mutex& StartTableMutex()
{
    static std::mutex m;
    return m;
}

}  // namespace

bool TListStartValues::Has(int32_t param) const { return FindParamSlot(Rows, param) >= 0; }

int32_t TListStartValues::Value(int32_t param, int32_t absent) const
{
    const int slot = FindParamSlot(Rows, param);
    return slot < 0 ? absent : Rows[static_cast<size_t>(slot)].Value;
}

const std::string& TListStartValues::Text(int32_t param) const
{
    static const std::string none;
    const int slot = FindParamSlot(Rows, param);
    return slot < 0 ? none : Texts[static_cast<size_t>(slot)];
}

int32_t TListStartValues::ValueOf(std::string_view caption, int32_t absent) const
{
    for (const TParamRow& row : Rows)
        if (row.Param != 0 && ListParam(row.Param).Caption == caption) return row.Value;
    return absent;
}

char TListStartValues::OrderLetter() const
{
    switch (ValueOf("Orden", -1)) {
    case 1: return 'O';
    case 2: return 'D';
    default: return 'U';
    }
}

void AddListStart(int32_t listing, TListStartFn start)
{
    std::lock_guard lock(StartTableMutex());
    StartTable()[listing] = std::move(start);
}

const TListStartFn* FindListStart(int32_t listing)
{
    std::lock_guard lock(StartTableMutex());
    const auto it = StartTable().find(listing);
    return it == StartTable().end() ? nullptr : &it->second;
}

std::unique_ptr<TListThread> MakeListStart(const TListStartValues& values)
{
    const TListStartFn* start = FindListStart(values.Listing);
    return start && *start ? (*start)(values) : nullptr;
}

void RegisterListStarts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Each family of listings adds its entries here.
        RegisterCajaStarts();
        RegisterStatStarts();
    });
}
