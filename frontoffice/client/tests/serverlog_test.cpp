/*
 * Checks the log lines that a workstation stores in the database. ServerLog hands a line over,
 * FlushServerLog returns once the lines are stored, and ReadServerLog fetches those of a range of
 * dates, so a test flushes or closes the database before it reads. Lines are written apart from
 * the caller's write group and outlive its rollback. CloseDatabase writes what is still queued,
 * and a line logged with no database open goes to the debug log.
 */
#include "frontoffice/client/serverlog.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/sharedserver.h"
#include "testkit.h"

namespace {

using ServerLogTest = ClientTest;

std::vector<std::string> Texts(const std::vector<SL_RECORD>& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.Texto.Text());
    return out;
}

TEST_F(ServerLogTest, LinesAreWrittenInOrderWithDateTimeAndWorkstation)
{
    // Taken before the first line is logged; as the range read below ends far later, lines written
    // just after midnight are still found.
    const uint16_t today = TodaysDate();
    ServerLog("Arranque del puesto");
    ServerLog("Cambio de fecha");
    ASSERT_EQ(FlushServerLog(), 0);
    std::vector<SL_RECORD> lines;
    ASSERT_EQ(ReadServerLog(today, 0x7FFF, lines), 0);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Arranque del puesto", "Cambio de fecha"}));
    for (const auto& l : lines) {
        EXPECT_GE(+l.Fecha, today);
        EXPECT_EQ(uint32_t{l.Puesto}, ConnectionId());
    }
    // A range that ends the day before must come back empty, which also shows that the vector is
    // cleared.
    ASSERT_EQ(ReadServerLog(0, today - 1, lines), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ServerLogTest, ATextOver255CharactersIsCutNotRefused)
{
    struct Case {
        std::string text, stored;
    };
    std::string n255, n300;
    for (int i = 0; i < 255; ++i) n255 += "ñ";
    for (int i = 0; i < 300; ++i) n300 += "ñ";
    // In UTF-8 an "ñ" takes two bytes, so n255 is 510 bytes long and must still be kept whole,
    // while n300 loses its last 45 characters. The empty text is stored as a line of its own.
    const Case cases[] = {{"", ""}, {n255, n255}, {n300, n255}, {std::string(256, 'a'), std::string(255, 'a')}};
    for (const auto& c : cases) ServerLog(c.text);
    ASSERT_EQ(FlushServerLog(), 0);
    std::vector<SL_RECORD> lines;
    ASSERT_EQ(ReadServerLog(0, 0x7FFF, lines), 0);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].Texto.Text(), cases[i].stored);  // characters, not bytes, are counted
    }
}

TEST_F(ServerLogTest, ALineSurvivesTheCallersRollback)
{
    // Pins a lost log line: the line must not join the caller's write group.
    {
        recordstore::WriteGroup group(DbEngine());
        EL_RECORD el{};
        el.Cliente = 1;
        int32_t recno = 0;
        // This record is the control: the count of 0 at the end proves that the group really was
        // rolled back while the log line stayed.
        ASSERT_EQ(DbEngine().Add("ENLACE", RecordBytes(el), recno), 0);
        ServerLog("Error grave durante la operación");
    }  // rolled back
    ASSERT_EQ(FlushServerLog(), 0);
    std::vector<SL_RECORD> lines;
    ASSERT_EQ(ReadServerLog(0, 0x7FFF, lines), 0);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Error grave durante la operación"}));
    int32_t count = -1;
    ASSERT_EQ(DbEngine().UsedRecords("ENLACE", count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(ServerLogTest, OnTheSharedDatabaseALineIsWrittenAtOnceBesideTheCallersGroup)
{
    recordstore::PgScratchDatabase db;
    SKIP_WITHOUT_SHARED_SERVER(db.Available(), db.Why());
    const auto o = db.Options();
    // From here on DbEngine() and the log work on the scratch database.
    ASSERT_EQ(OpenDatabase(dir_.Path(), DbLocation{o.host, std::to_string(o.port), o.database}), 0);
    {
        recordstore::WriteGroup group(DbEngine());
        ServerLog("Aviso con el grupo abierto");
        // Flushed while the group is still open, unlike in the rollback test above, where the
        // flush comes after the group has ended.
        ASSERT_EQ(FlushServerLog(), 0);  // its own session does not wait for the group
    }                                    // rolled back
    std::vector<SL_RECORD> lines;
    ASSERT_EQ(ReadServerLog(0, 0x7FFF, lines), 0);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Aviso con el grupo abierto"}));
    CloseDatabase();  // before the scratch database goes
}

TEST_F(ServerLogTest, LinesQueuedAtTheCloseAreWrittenBeforeItEnds)
{
    for (int i = 0; i < 20; ++i) ServerLog("línea " + std::to_string(i));
    // No flush before this: the close itself has to write the twenty lines.
    CloseDatabase();
    ServerLog("sin base de datos");  // dropped into the debug log, no crash
    ASSERT_EQ(OpenDatabase(dir_.Path()), 0);
    std::vector<SL_RECORD> lines;
    ASSERT_EQ(ReadServerLog(0, 0x7FFF, lines), 0);
    // Twenty and not twenty-one: the line logged while the database was closed is not stored later
    // on.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.back().Texto.Text(), "línea 19");
    const auto log = LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("sin base de datos") != l.npos; }));
}

}  // namespace
