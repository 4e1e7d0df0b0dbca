// Test entry: the application object on Qt's offscreen platform with a fixed screen, then every test.
#include <gtest/gtest.h>

#include "platform/classlib/testhelp.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A press the user cannot make fails the test that makes it.
    testhelp::SetRefusedPressReport(
        [](const char* file, int line, const std::string& why) { ADD_FAILURE_AT(file, line) << why; });
    testhelp::TTestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
