/*
 * Exercises a registry that maps names to factories, with and without a constructor argument.
 * Small Task products return a text from Run, which shows which factory made them. The tests go
 * from registering and creating to refused registrations, then to lists of registration functions
 * and to factories replaced for the length of a scope.
 */
#include "frontoffice/foundation/factoryregistry.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

// The virtual destructor lets a product be deleted correctly through a Task pointer.
struct Task {
    virtual ~Task() = default;
    virtual std::string Run() const = 0;
};

struct NightAudit : Task {
    std::string Run() const override { return "cierre"; }
};

struct Feed : Task {
    explicit Feed(int port) : port_(port) {}
    std::string Run() const override { return "feed " + std::to_string(port_); }
    int port_;
};

using Tasks = TFactoryRegistry<Task>;
using Feeds = TFactoryRegistry<Task, int>;

// The registry is built on first use, so a registration function can run at any time without
// depending on the order in which globals are initialised. It lives for the rest of the process.
Tasks& SubsystemTasks()
{
    static Tasks tasks;
    return tasks;
}

void RegisterAudit()
{
    SubsystemTasks().Register("CIERRE", [] { return std::make_unique<NightAudit>(); });
}

}  // namespace

TEST(TFactoryRegistry, CreatesARegisteredProductByItsName)
{
    Feeds feeds;
    feeds.Register("TPV", [](int port) { return std::make_unique<Feed>(port); });
    // The port + 1 tells the two factories apart: 8 gives "feed 9" here and "feed 8" from TPV.
    feeds.Register("CONECTA", [](int port) { return std::make_unique<Feed>(port + 1); });
    auto feed = feeds.Create("TPV", 8);
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->Run(), "feed 8");
    EXPECT_EQ(feeds.Create("CONECTA", 8)->Run(), "feed 9");
    EXPECT_TRUE(feeds.Contains("TPV"));
    EXPECT_EQ(feeds.Names(), (std::vector<std::string>{"CONECTA", "TPV"}));
}

TEST(TFactoryRegistry, AnUnknownNameCreatesNothing)
{
    Tasks tasks;
    tasks.Register("CIERRE", [] { return std::make_unique<NightAudit>(); });
    // Covers the empty name, another case, a trailing blank and a name never registered.
    for (const char* name : {"", "cierre", "CIERRE ", "OTRO"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tasks.Create(name), nullptr);  // names compare exactly
        EXPECT_FALSE(tasks.Contains(name));
    }
}

TEST(TFactoryRegistry, ARepeatedEmptyOrFactorylessRegistrationIsAProgrammingError)
{
    Tasks tasks;
    tasks.Register("CIERRE", [] { return std::make_unique<NightAudit>(); });
    EXPECT_THROW(tasks.Register("CIERRE", [] { return std::make_unique<NightAudit>(); }), std::logic_error);
    EXPECT_THROW(tasks.Register("", [] { return std::make_unique<NightAudit>(); }), std::logic_error);
    EXPECT_THROW(tasks.Register("VACIO", nullptr), std::logic_error);
    EXPECT_EQ(tasks.Names(), (std::vector<std::string>{"CIERRE"}));  // the first one stays
    EXPECT_EQ(tasks.Create("CIERRE")->Run(), "cierre");
}

TEST(TFactoryRegistry, RegistrationFunctionsRunInOrderFromAnExplicitList)
{
    // Static, so that the lambdas below can reach it without a capture.
    static std::string order;
    order.clear();
    const std::array<TRegistration, 3> list = {[] { order += "a"; }, RegisterAudit, [] { order += "b"; }};
    RunRegistrations(list);
    EXPECT_EQ(order, "ab");
    EXPECT_TRUE(SubsystemTasks().Contains("CIERRE"));
    // order is compared before this second run, because its first entry appends another "a" before
    // RegisterAudit throws.
    EXPECT_THROW(RunRegistrations(list), std::logic_error);  // registering twice is caught
    RunRegistrations(std::array<TRegistration, 0>{});
}

// A stand-in put over a registered name, or over a free one, leaves the registry as it found it.
TEST(FactoryRegistry, AScopedFactoryPutsBackWhatTheNameHeld)
{
    Tasks tasks;
    tasks.Register("CIERRE", [] { return std::make_unique<NightAudit>(); });
    {
        // CIERRE is already taken and LIBRE is free, so the end of this block has to restore a
        // factory for one and remove the other.
        TScopedFactory<Tasks> cierre(tasks, "CIERRE", [] { return std::make_unique<Feed>(1); });
        TScopedFactory<Tasks> libre(tasks, "LIBRE", [] { return std::make_unique<Feed>(2); });
        EXPECT_EQ(tasks.Create("CIERRE")->Run(), "feed 1");
        EXPECT_EQ(tasks.Create("LIBRE")->Run(), "feed 2");
    }
    EXPECT_EQ(tasks.Create("CIERRE")->Run(), "cierre");
    EXPECT_FALSE(tasks.Contains("LIBRE"));
    // A repeated name would throw, so this shows that LIBRE is really free again and not merely
    // hidden.
    EXPECT_NO_THROW(tasks.Register("LIBRE", [] { return std::make_unique<NightAudit>(); }));
}
