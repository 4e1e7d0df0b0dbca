/*
 * Checks how the CI variable decides between failing and skipping when the shared server is
 * absent. Each test holds a CiVariable, so its changes to the environment do not reach the next
 * test.
 */
#include "libraries/testkit/sharedserver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The CI variable as the test found it, put back at its end.
class CiVariable {
public:
    CiVariable()
    {
        // Copied, since setenv may invalidate the pointer getenv gave.
        if (const char* v = std::getenv("CI")) saved_ = v;
    }
    ~CiVariable()
    {
        if (saved_) setenv("CI", saved_->c_str(), 1);
        else unsetenv("CI");
    }
    CiVariable(const CiVariable&) = delete;
    CiVariable& operator=(const CiVariable&) = delete;

private:
    // Empty when CI was not set at all, which differs from being set to "".
    std::optional<std::string> saved_;
};

// A function of its own because the macro returns from the function that uses it.
void NoServer() { SKIP_WITHOUT_SHARED_SERVER(false, "no se alcanza el servidor"); }

TEST(SharedServerTest, WithoutAServerATestFailsUnderCi)
{
    CiVariable keep;
    for (const char* ci : {"true", "1", "yes"}) {
        setenv("CI", ci, 1);
        EXPECT_FATAL_FAILURE(NoServer(), "CI needs the shared database: no se alcanza el servidor");
    }
}

TEST(SharedServerTest, WithoutAServerATestSkipsOutsideCi)
{
    CiVariable keep;
    for (const char* ci : {"", "false", "0"}) {
        setenv("CI", ci, 1);
        // Asks InCi directly: calling NoServer here would mark this very test as skipped.
        EXPECT_FALSE(testkit::InCi()) << ci;
    }
    unsetenv("CI");
    EXPECT_FALSE(testkit::InCi());
}

}  // namespace
