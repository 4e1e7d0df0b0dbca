/*
 * Checks how a workstation's settings decide where its database is opened: on a PostgreSQL server
 * when one is named, otherwise in a SQLite file inside the data folder. DbLocationFromSettings
 * reads the place, DbServerPort turns its port text into a number and OpenDatabase acts on both.
 * The fixture gathers Message reports so that a failed open can be judged by the text the user
 * would see. The test that needs a real shared server is skipped when there is none.
 */
#include "frontoffice/client/dbserver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/testkit/sharedserver.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using recordstore::PgScratchDatabase;

class DbServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback holds a pointer to this fixture, so TearDown has to take it away before the
        // fixture is destroyed.
        SetDbReporter([this](DbReportKind kind, const std::string& text) {
            if (kind == DbReportKind::Message) messages_.push_back(text);
        });
    }
    void TearDown() override
    {
        // Closing comes first so that anything reported meanwhile still finds the reporter and a
        // live messages_.
        CloseDatabase();
        SetDbReporter({});
    }
    DbLocation Shared(const PgScratchDatabase& db) const
    {
        const auto o = db.Options();
        return {o.host, std::to_string(o.port), o.database};
    }

    TempDataFolder dir_;
    std::vector<std::string> messages_;
};

TEST_F(DbServerTest, TheWorkstationsSettingsNameTheSharedDatabase)
{
    SetDataFolder(dir_.Path());
    SetProgramIdentity("/opt/praveldomo/redodid", {});
    ASSERT_EQ(OpenSettingsFile(), 0);
    EXPECT_FALSE(DbLocationFromSettings().Shared());
    ASSERT_EQ(SetIniEntry(inikey::server, "hotel-db"), 0);
    ASSERT_EQ(SetIniEntry(inikey::serverport, "5433"), 0);
    const DbLocation where = DbLocationFromSettings();
    EXPECT_TRUE(where.Shared());
    EXPECT_EQ(where.server, "hotel-db");
    EXPECT_EQ(where.port, "5433");
    EXPECT_EQ(where.database, "");  // the default database name applies
}

TEST_F(DbServerTest, WithoutAServerTheDataFolderHoldsTheDatabase)
{
    // A port without a server does not make the location shared. The two cases open the folders
    // "d" and "d5432", so the second cannot pass on a file left by the first.
    for (const DbLocation& where : {DbLocation{}, DbLocation{"", "5432", ""}}) {
        SCOPED_TRACE(where.server + ":" + where.port);
        const auto folder = dir_.Path() / ("d" + where.port + where.server);
        ASSERT_EQ(OpenDatabase(folder, where), 0);
        EXPECT_TRUE(std::filesystem::exists(folder / recordstore::kSqliteFileName));
        CloseDatabase();
    }
}

TEST_F(DbServerTest, AServerWithoutAPortIsReachedAtPostgresPortNeverReplacedByTheLocalDatabase)
{
    // Pins the silent fall-back to a new local database when "serverport" was left out.
    SetDataFolder(dir_.Path());
    SetProgramIdentity("/opt/praveldomo/redodid", {});
    ASSERT_EQ(OpenSettingsFile(), 0);
    ASSERT_EQ(SetIniEntry(inikey::server, "127.0.0.1"), 0);
    const DbLocation where = DbLocationFromSettings();
    EXPECT_TRUE(where.Shared());
    EXPECT_EQ(DbServerPort(where), 5432);

    // An empty port means the default, 5432. Any other text must be a number from 1 to 65535 as a
    // whole: "5432x" gives 0, not the 5432 at its start, and 0 stands for a port that cannot be
    // used.
    struct Case {
        const char* port;
        int expected;
    } cases[] = {{"", 5432}, {"5433", 5433}, {"65535", 65535}, {"0", 0}, {"5432x", 0}, {"-1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(DbServerPort(DbLocation{"hotel-db", c.port, ""}), c.expected);
    }

    const auto folder = dir_.Path() / "workstation";
    // The test machine may or may not have a server on this port, so both outcomes are allowed.
    // What must hold either way is checked after the close: no local file was made.
    if (OpenDatabase(folder, where) != 0) {
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find("127.0.0.1:5432"), std::string::npos) << messages_[0];
    }
    CloseDatabase();
    EXPECT_FALSE(std::filesystem::exists(folder / recordstore::kSqliteFileName));
}

TEST_F(DbServerTest, WithServerAndPortTheWorkstationsShareAPostgresDatabaseMadeFromTheCatalogue)
{
    PgScratchDatabase db;
    SKIP_WITHOUT_SHARED_SERVER(db.Available(), db.Why());
    ASSERT_EQ(OpenDatabase(dir_.Path(), Shared(db)), 0) << (messages_.empty() ? "" : messages_[0]);
    EXPECT_EQ(ConnectionId(), 0x7F000001u);  // loopback, as the server sees us
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / recordstore::kSqliteFileName));
    EXPECT_EQ(SynchronizeAll(), 0);

    auto second = OpenDbEngine(dir_.Path(), Shared(db));  // another workstation: the schema is there
    ASSERT_EQ(second.code, 0) << second.message;
    EXPECT_EQ(second.engine->GetSchema().files.size(), DbEngine().GetSchema().files.size());
}

TEST_F(DbServerTest, AnUnusableServerSettingFailsCleanlyWithASpanishMessage)
{
    // The first two ports are refused as text or as out of range; port 1 is valid, so that case
    // gets as far as a failed connection. Its empty database name shows up in the message as the
    // default one.
    struct Case {
        DbLocation where;
        const char* says;
    } cases[] = {
        {{"127.0.0.1", "puerto", ""}, "El puerto del servidor de base de datos no es válido"},
        {{"127.0.0.1", "70000", ""}, "no es válido"},
        {{"127.0.0.1", "1", ""}, "No se pudo conectar con la base de datos 'praveldomo' en el servidor 127.0.0.1:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where.port);
        // Emptied for each case, so the count of one below belongs to this open alone.
        messages_.clear();
        EXPECT_NE(OpenDatabase(dir_.Path(), c.where), 0);
        EXPECT_FALSE(DatabaseOpen());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(c.says), std::string::npos) << messages_[0];
        EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));  // nothing written anywhere
    }
}

}  // namespace
