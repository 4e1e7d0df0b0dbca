/*
 * Two lock objects in one process play two copies of the program: a folder admits one holder until
 * it is released, and locks on different folders do not affect each other.
 */
#include "frontoffice/foundation/datafolderlock.h"

#include <gtest/gtest.h>

#include "libraries/testkit/tempdatafolder.h"

TEST(DataFolderLock, ASecondCopyOnTheSameFolderIsRefusedUntilTheFirstLetsGo)
{
    TempDataFolder dir;
    TDataFolderLock first, second;
    ASSERT_TRUE(first.Acquire(dir.Path()));
    EXPECT_FALSE(second.Acquire(dir.Path()));
    first.Release();
    EXPECT_TRUE(second.Acquire(dir.Path()));
}

TEST(DataFolderLock, OtherFoldersAreIndependent)
{
    TempDataFolder a, b;
    TDataFolderLock first, second;
    EXPECT_TRUE(first.Acquire(a.Path()));
    EXPECT_TRUE(second.Acquire(b.Path()));
}
