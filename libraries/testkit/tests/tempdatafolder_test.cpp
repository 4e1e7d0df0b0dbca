#include "libraries/testkit/tempdatafolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

TEST(TempDataFolder, IsFreshAndRemovedWithItsContents)
{
    std::filesystem::path kept;
    {
        TempDataFolder a, b;
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_TRUE(std::filesystem::is_empty(a.Path()));
        std::ofstream(a.File("VANDORE.INI")) << "[x]\n";
        kept = a.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

// A forked child that ends (a death test calling exit, whose statics die) must not remove the
// folder its parent still uses.
TEST(TempDataFolder, AForkedChildThatEndsLeavesTheFolderToItsParent)
{
    auto folder = std::make_unique<TempDataFolder>();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        folder.reset();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(std::filesystem::is_directory(folder->Path()));
    const std::filesystem::path path = folder->Path();
    folder.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}
