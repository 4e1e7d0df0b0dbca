// Test entry: the application object on Qt's offscreen platform with a fixed screen, then every test.
#include <gtest/gtest.h>

#include "platform/classlib/testhelp.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testhelp::TTestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
