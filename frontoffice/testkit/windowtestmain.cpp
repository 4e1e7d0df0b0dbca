// RunWindowTests: GoogleTest under the class library's test application.
#include "frontoffice/testkit/windowtestmain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

int RunWindowTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A press the user cannot make fails the test that makes it.
    testhelp::SetRefusedPressReport(
        [](const char* file, int line, const std::string& why) { ADD_FAILURE_AT(file, line) << why; });
    testhelp::TTestApplication app(argc, argv);
#ifndef NDEBUG
    // An exception that escapes an event handler is a programming error: the test stops there,
    // named, instead of going on past it (the program itself logs it and tells the user).
    Application->OnException = [](const std::string& what) {
        std::fprintf(stderr, "Excepción no capturada en un manejador de eventos: %s\n", what.c_str());
        std::abort();
    };
#endif
    return RUN_ALL_TESTS();
}
