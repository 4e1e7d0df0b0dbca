/*
 * Loads a grid of numbered settings through functions over two maps, changes rows and saves them,
 * counting the writes of the file. The functions point into the fake, so it must outlive the
 * grid's use of them.
 */
#include "frontoffice/foundation/windows/inigrid.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// Settings held in a map, with a few named keys.
struct FakeKeys {
    std::map<int, std::string> names{{0, "altfact"}, {19, "debug"}, {41, "localdata"}};
    std::map<int, std::string> values{{41, "/datos/"}};
    int writes = 0;

    TIniKeyAccess Access()
    {
        // A number without a name gives empty text and gets no row: from 0 to 70 only 0, 19 and 41
        // are listed.
        return {[this](int n) { return names.count(n) ? names[n] : std::string(); },
                [this](int n) { return values.count(n) ? values[n] : std::string(); },
                [this](int n, const std::string& v) { values[n] = v; }, [this](int n) { values.erase(n); }, [this] { ++writes; }};
    }
};
}  // namespace

TEST(IniGrid, ListsOneRowPerNamedKeyWithItsValue)
{
    FakeKeys keys;
    TIniGrid grid;
    grid.Load(keys.Access(), 0, 70);
    ASSERT_EQ(grid.Rows().size(), 3u);
    EXPECT_EQ(grid.Rows()[0].Name, "altfact");
    EXPECT_EQ(grid.Rows()[2].Number, 41);
    EXPECT_EQ(grid.Rows()[2].Value, "/datos/");
}

TEST(IniGrid, SavingWritesChangedKeysRemovesEmptiedOnesAndWritesTheFileOnce)
{
    FakeKeys keys;
    TIniGrid grid;
    grid.Load(keys.Access(), 0, 70);
    // Nothing has changed yet, so this save must not write; the count of 1 below includes it.
    EXPECT_FALSE(grid.Save());
    grid.SetValue(grid.Find("debug"), "1");
    grid.SetValue(grid.Find("localdata"), "");
    EXPECT_TRUE(grid.Save());
    EXPECT_EQ(keys.values[19], "1");
    EXPECT_FALSE(keys.values.count(41));
    EXPECT_EQ(keys.writes, 1);
    EXPECT_FALSE(grid.AnyChanged());
}
