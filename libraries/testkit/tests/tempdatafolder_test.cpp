#include "libraries/testkit/tempdatafolder.h"

#include <fstream>
#include <gtest/gtest.h>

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
