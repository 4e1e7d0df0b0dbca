// Test entry: the application object on Qt's offscreen platform, then every test.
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
