// Tests of the shared database without a reachable server: they skip on a developer's machine,
// and fail under CI (`CI` set), which starts the server for them, so a run never passes with them
// all skipped.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace testkit {

inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0' && std::string_view(ci) != "false" && std::string_view(ci) != "0";
}

}  // namespace testkit

// Ends the test (skipped, or failed under CI) when `available` is false, saying `why`.
#define SKIP_WITHOUT_SHARED_SERVER(available, why)                                                                               \
    do {                                                                                                                         \
        if (!(available)) {                                                                                                      \
            if (::testkit::InCi()) GTEST_FAIL() << "CI needs the shared database: " << (why);                                    \
            GTEST_SKIP() << (why);                                                                                               \
        }                                                                                                                        \
    } while (false)
