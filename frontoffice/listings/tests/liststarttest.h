// The start table's tests: a listing's values as the menu would read them, made from the listing's
// own rows, and its entry's listing made from them.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/liststart.h"

// The listing's rows with the given values by parameter number (others 0); a parameter the
// listing lacks fails the test.
inline TListStartValues StartValuesOf(int32_t listing, const std::vector<std::pair<int32_t, int32_t>>& values,
                                      uint16_t businessDate = 0)
{
    TListStartValues start;
    start.Listing = listing;
    start.Rows = ListingRows(listing);
    start.BusinessDate = businessDate;
    for (const auto& [param, value] : values) {
        const int slot = FindParamSlot(start.Rows, param);
        EXPECT_GE(slot, 0) << "listado " << listing << " sin parámetro " << param;
        if (slot >= 0) start.Rows[static_cast<size_t>(slot)].Value = value;
    }
    return start;
}
inline TListStartValues StartValuesOf(int32_t listing, std::initializer_list<std::pair<int32_t, int32_t>> values,
                                      uint16_t businessDate = 0)
{
    return StartValuesOf(listing, std::vector<std::pair<int32_t, int32_t>>(values), businessDate);
}

// The listing of class L the entry makes from the values; null (and a failure) when it makes
// none or one of another class.
template <class L> std::unique_ptr<L> StartedAs(const TListStartValues& values)
{
    std::unique_ptr<TListThread> made = MakeListStart(values);
    auto* listing = dynamic_cast<L*>(made.get());
    EXPECT_NE(listing, nullptr) << "listado " << values.Listing;
    if (!listing) return nullptr;
    made.release();
    return std::unique_ptr<L>(listing);
}
