// Test entry: the class library's application object on the offscreen platform, then every
// test of the folder (window tests and plain ones alike).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/classlib/tapplication.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
