// RunWindowTests: GoogleTest under the class library's test application.
#include "frontoffice/testkit/windowtestmain.h"

#include <gtest/gtest.h>

#include "platform/classlib/testhelp.h"

int RunWindowTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testhelp::TTestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
