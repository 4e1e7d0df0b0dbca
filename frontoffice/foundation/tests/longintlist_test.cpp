/*
 * Checks the list of 32-bit integers in its two modes: ascending without duplicates, as a new list
 * starts, or in insertion order with repeats after SetSorted(false). Positions count from 1. OK()
 * reports on the latest change, so the tests read it right after the call they judge.
 */
#include "frontoffice/foundation/longintlist.h"

#include <gtest/gtest.h>
#include <vector>

#include "frontoffice/foundation/countedmem.h"

namespace {

std::vector<int32_t> Items(const TLongIntList& l)
{
    std::vector<int32_t> v;
    for (int32_t i = 1; i <= l.Count(); ++i) v.push_back(l.Get(i));
    return v;
}

}  // namespace

TEST(TLongIntList, ANewListKeepsValuesAscendingWithoutDuplicates)
{
    TLongIntList rooms;
    EXPECT_TRUE(rooms.Sorted());
    for (int32_t v : {305, 101, 204, 101, -7}) rooms.Add(v);
    EXPECT_EQ(Items(rooms), (std::vector<int32_t>{-7, 101, 204, 305}));
    rooms.Add(204);
    EXPECT_FALSE(rooms.OK());  // already there
    rooms.Add(205);
    EXPECT_TRUE(rooms.OK());
    EXPECT_TRUE(rooms.Contains(205));
    EXPECT_FALSE(rooms.Contains(206));

    rooms.Delete(101);  // by value in a sorted list
    EXPECT_TRUE(rooms.OK());
    rooms.Delete(999);
    EXPECT_FALSE(rooms.OK());
    EXPECT_EQ(Items(rooms), (std::vector<int32_t>{-7, 204, 205, 305}));
    rooms.Insert(1, 5);
    EXPECT_FALSE(rooms.OK());  // positions belong to unsorted lists
}

TEST(TLongIntList, AnUnsortedListKeepsInsertionOrderAndDuplicates)
{
    TLongIntList columns;
    columns.SetSorted(false);
    for (int32_t v : {7, 3, 7, 1}) columns.Add(v);
    EXPECT_EQ(Items(columns), (std::vector<int32_t>{7, 3, 7, 1}));
    columns.Insert(1, 9);
    columns.Insert(6, 4);  // Count + 1 appends
    EXPECT_EQ(Items(columns), (std::vector<int32_t>{9, 7, 3, 7, 1, 4}));
    // Six items are held, so position 7 would append and 8 would leave a gap.
    columns.Insert(8, 0);
    EXPECT_FALSE(columns.OK());
    columns.Exchange(1, 6);
    // The exchange gave 4, 7, 3, 7, 1, 9, and only the 7 at position 2 goes.
    columns.Delete(2);  // by position
    EXPECT_EQ(Items(columns), (std::vector<int32_t>{4, 3, 7, 1, 9}));
    columns.Delete(6);
    EXPECT_FALSE(columns.OK());
    EXPECT_TRUE(columns.Contains(9));
    // Outside 1 to Count the answer is 0, which a stored 0 would also give.
    EXPECT_EQ(columns.Get(0), 0);
    EXPECT_EQ(columns.Get(6), 0);
}

TEST(TLongIntList, AWalkEndsWithZero)
{
    TLongIntList l;
    EXPECT_EQ(l.First(), 0);
    l.Add(10);
    l.Add(20);
    EXPECT_EQ(l.First(), 10);
    EXPECT_EQ(l.Next(), 20);
    EXPECT_EQ(l.Next(), 0);
    EXPECT_EQ(l.Next(), 0);
}

TEST(TLongIntList, GrowsInCountedMemoryAndReleasesIt)
{
    const int64_t bytes = CountedMemBytes();
    {
        TLongIntList l;
        for (int32_t v = 3000; v > 0; --v) l.Add(v);
        EXPECT_EQ(l.Count(), 3000);
        EXPECT_EQ(l.Get(1), 1);
        EXPECT_EQ(l.Get(3000), 3000);
        // Memory grows in blocks of 1024 items: 3000 items of 4 bytes need three blocks, 12288
        // bytes.
        EXPECT_EQ(CountedMemBytes(), bytes + 3 * 1024 * 4);
        l.Clear();
        EXPECT_EQ(l.Count(), 0);
        EXPECT_EQ(CountedMemBytes(), bytes);
        // Gives the destructor something to release, since Clear has already brought the counter
        // back.
        l.Add(1);
    }
    EXPECT_EQ(CountedMemBytes(), bytes);
}
