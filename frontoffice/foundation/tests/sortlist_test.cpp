/*
 * Checks TSortList, which keeps copies of fixed-size records and sorts them through a compare
 * function in the style of qsort. Most cases fill a list of Line records with AddCopy, call Sort
 * and read the rooms back with Rooms to compare them with a known order or with std::sort. The
 * memory case compares the counted memory totals with those taken before its list existed.
 */
#include "frontoffice/foundation/sortlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "frontoffice/foundation/countedmem.h"

namespace {

#pragma pack(push, 1)
// Packed to 4 + 11 = 15 bytes, so the list is tried with an item size that is no multiple of an
// integer's alignment.
struct Line {
    int32_t Room;
    char Name[11];
};
#pragma pack(pop)

int ByRoom(const void* a, const void* b)
{
    const int32_t x = static_cast<const Line*>(a)->Room, y = static_cast<const Line*>(b)->Room;
    // Compares instead of subtracting, since x - y could overflow for rooms far apart.
    return x < y ? -1 : x > y ? 1 : 0;
}

Line MakeLine(int32_t room, const char* name = "")
{
    Line l{};
    l.Room = room;
    // Copies at most 10 of the 11 bytes; the last one stays zero from the initialisation, so the
    // name is always terminated.
    std::strncpy(l.Name, name, sizeof l.Name - 1);
    return l;
}

std::vector<int32_t> Rooms(const TSortList& list)
{
    std::vector<int32_t> v;
    for (int32_t i = 0; i < list.Count(); ++i) v.push_back(list.GetAs<Line>(i)->Room);
    return v;
}

}  // namespace

TEST(TSortList, SortsCopiesAscendingByTheCompare)
{
    TSortList list(sizeof(Line), ByRoom);
    Line l = MakeLine(305, "Ruiz");
    list.AddCopy(&l);
    l.Room = 101;  // the list holds a copy: changing the caller's record changes nothing in it
    std::strcpy(l.Name, "Gil");
    list.AddCopy(&l);
    // 101 comes a second time on purpose: records that compare equal must both stay.
    for (int32_t room : {204, 101, -7}) {
        const Line m = MakeLine(room);
        list.AddCopy(&m);
    }
    list.Sort();
    EXPECT_EQ(Rooms(list), (std::vector<int32_t>{-7, 101, 101, 204, 305}));
    // The highest room, 305, must still carry "Ruiz": sorting moves whole records, not only the
    // compared field.
    EXPECT_STREQ(list.GetAs<Line>(4)->Name, "Ruiz");
    // With five records the valid indexes are 0 to 4; either neighbour gives null.
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(5), nullptr);
}

TEST(TSortList, AgreesWithTheStandardSortOnOrderedReversedEqualAndRandomInput)
{
    // A fixed seed makes each run sort the same numbers.
    std::mt19937 random(2527);
    std::vector<int32_t> shuffled(5000);
    // Gives -500 to 499, so 5000 values drawn from 1000 possible ones are sure to repeat.
    for (int32_t& v : shuffled) v = static_cast<int32_t>(random() % 1000) - 500;
    // Long enough for a bad pivot to show: taking an end element on ordered input would need about
    // 20000 * 20000 / 2 = 200 million compares.
    std::vector<int32_t> ascending(20000), descending(20000), equal(3000, 42);
    for (std::size_t i = 0; i < ascending.size(); ++i) ascending[i] = static_cast<int32_t>(i);
    std::reverse_copy(ascending.begin(), ascending.end(), descending.begin());
    const struct {
        const char* name;
        std::vector<int32_t> rooms;
    } cases[] = {{"random with repeats", shuffled},
                 {"already ascending", ascending},  // the middle pivot keeps these quick
                 {"descending", descending},
                 {"all equal", equal},
                 {"one", {9}},
                 {"two", {2, 1}},
                 {"empty", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSortList list(sizeof(Line), ByRoom);
        for (int32_t room : c.rooms) {
            const Line l = MakeLine(room);
            list.AddCopy(&l);
        }
        list.Sort();
        std::vector<int32_t> expected = c.rooms;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Rooms(list), expected);
    }
}

TEST(TSortList, ACompareThatIsNoOrderStaysInsideTheList)
{
    // Pins a partition that ran past the ends when the compare never answers "equal".
    TSortList list(sizeof(Line), [](const void*, const void*) { return -1; });
    for (int32_t room = 0; room < 100; ++room) {
        const Line l = MakeLine(room);
        list.AddCopy(&l);
    }
    list.Sort();
    // No order is right for such a compare, so only the number of records is checked.
    EXPECT_EQ(list.Count(), 100);
}

TEST(TSortList, RecordsLiveInCountedMemoryUntilDeletedClearedOrFreed)
{
    // Other code may already hold counted memory, so the checks below use differences from these
    // totals.
    const int64_t blocks = CountedMemBlocks(), bytes = CountedMemBytes();
    {
        TSortList list(sizeof(Line), ByRoom);
        for (int32_t room : {3, 1, 2}) {
            const Line l = MakeLine(room);
            list.AddCopy(&l);
        }
        // One block per record and no padding counted: three records make 3 blocks and 3 * 15 = 45
        // bytes.
        EXPECT_EQ(CountedMemBlocks(), blocks + 3);
        EXPECT_EQ(CountedMemBytes(), bytes + 3 * static_cast<int64_t>(sizeof(Line)));
        // The list was not sorted, so index 0 is still the first record added, room 3.
        list.Delete(0);  // removes the record and moves the later ones down
        EXPECT_EQ(Rooms(list), (std::vector<int32_t>{1, 2}));
        list.Delete(2);  // outside: nothing
        list.Delete(-1);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(CountedMemBlocks(), blocks + 2);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(CountedMemBlocks(), blocks);
        // Left in the list on purpose, so that the destructor has a record to free before the
        // final checks.
        const Line l = MakeLine(5);
        list.AddCopy(&l);
    }
    EXPECT_EQ(CountedMemBlocks(), blocks);
    EXPECT_EQ(CountedMemBytes(), bytes);
}

TEST(TSortList, AnItemSizeOfZeroAddsNothing)
{
    TSortList list(0, ByRoom);
    const Line l = MakeLine(1);
    list.AddCopy(&l);
    EXPECT_EQ(list.Count(), 0);
    list.Sort();
    EXPECT_EQ(list.Get(0), nullptr);
}

TEST(TSortList, ListWithoutACompareIsAProgrammingError) { EXPECT_THROW(TSortList(4, nullptr), std::invalid_argument); }
