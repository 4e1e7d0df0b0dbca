/*
 * Opens, closes and compacts the database in a temporary folder and checks what gets reported on
 * the way. The fixture installs a reporter that sorts texts into those for the operator and those
 * for the debug log, so a test can tell who would have seen what. The tests open the database
 * themselves; TearDown closes it.
 */
#include "frontoffice/client/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontoffice/client/dbreport.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/sqliteengine.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

class OpenDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDbReporter([this](DbReportKind kind, const std::string& text) {
            (kind == DbReportKind::Message ? reports_ : debugLines_).push_back(text);
        });
    }
    void TearDown() override
    {
        // Closes first, while the reporter can still take a report. The reporter captures this
        // fixture, so it has to be removed before the fixture is destroyed.
        CloseDatabase();
        SetDbReporter({});
    }
    TempDataFolder dir_;
    std::vector<std::string> reports_;     // messages for the operator
    std::vector<std::string> debugLines_;  // lines of the debug log
};

TEST_F(OpenDatabaseTest, CreatesTheDatabaseInANewDataFolder)
{
    const auto folder = dir_.Path() / "nuevo";
    ASSERT_EQ(OpenDatabase(folder), 0);
    EXPECT_TRUE(DatabaseOpen());
    EXPECT_TRUE(std::filesystem::exists(folder / recordstore::kSqliteFileName));
    EXPECT_EQ(ConnectionId(), 0x7F000001u);  // 127.0.0.1
    CloseDatabase();
    EXPECT_FALSE(DatabaseOpen());
    EXPECT_EQ(OpenDatabase(folder), 0);  // and opens it again
    EXPECT_TRUE(reports_.empty());
}

TEST_F(OpenDatabaseTest, ReportsADamagedDatabaseAndLeavesItAlone)
{
    const auto file = dir_.File(recordstore::kSqliteFileName);
    const std::string junk(4096, 'x');
    // The unnamed stream is destroyed at the end of the statement, so the junk is written and the
    // file closed before OpenDatabase reads it.
    std::ofstream(file, std::ios::binary) << junk;

    EXPECT_NE(OpenDatabase(dir_.Path()), 0);
    EXPECT_FALSE(DatabaseOpen());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_FALSE(reports_[0].empty());
    EXPECT_EQ(reports_[0].find("file is not a database"), std::string::npos) << reports_[0];  // Spanish only
    ASSERT_EQ(debugLines_.size(), 1u);  // SQLite's own text goes to the debug log
    EXPECT_NE(debugLines_[0].find("file is not a database"), std::string::npos) << debugLines_[0];
    EXPECT_EQ(FileText(file), junk);
}

TEST_F(OpenDatabaseTest, ReorganizeDatabaseCompactsOutsideAGroupAndIsRefusedInsideOne)
{
    ASSERT_EQ(OpenDatabase(dir_.Path()), 0);
    EXPECT_EQ(ReorganizeDatabase(), 0);
    ASSERT_EQ(DbEngine().BeginWork(), 0);
    EXPECT_EQ(ReorganizeDatabase(), recordstore::kInsideWriteGroup);
    // The count covers both calls so far: the compaction that succeeded reported nothing and the
    // refused one reported once.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("grupo de escritura"), std::string::npos) << reports_[0];
    ASSERT_EQ(DbEngine().Rollback(), 0);
    // The refusal lasts no longer than the group.
    EXPECT_EQ(ReorganizeDatabase(), 0);
}

}  // namespace
