// Test entry: the class library's application object on the offscreen platform, then every
// test of the folder (window tests and plain ones alike).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // A press the user cannot make fails the test that makes it.
    testhelp::SetRefusedPressReport(
        [](const char* file, int line, const std::string& why) { ADD_FAILURE_AT(file, line) << why; });
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
