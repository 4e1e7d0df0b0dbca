/*
 * Checks the bare list of threads, without windows or real threads: numbering, counting, captions
 * and change notices.
 */
#include "frontoffice/foundation/windows/threadregistry.h"

#include <gtest/gtest.h>

TEST(ThreadRegistry, IdsCountUpAndOnlyCaptionedThreadsAreListed)
{
    TThreadRegistry registry;
    int changes = 0;
    registry.SetListener([&] { ++changes; });
    const int32_t a = registry.Add("Listado de llegadas");
    const int32_t b = registry.Add("");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(registry.Count(), 2);
    EXPECT_EQ(registry.Captions(), std::vector<std::string>{"Listado de llegadas"});
    registry.Remove(a);
    EXPECT_TRUE(registry.Captions().empty());
    EXPECT_EQ(registry.Count(), 1);
    // Two additions and one removal; the uncaptioned thread is announced too.
    EXPECT_EQ(changes, 3);
}
