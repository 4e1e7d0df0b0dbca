#include "frontoffice/foundation/debuglog.h"

#include <regex>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "foundationtest.h"

using DebugLogTest = FoundationTest;

TEST_F(DebugLogTest, AppendsDatedLinesInCodePage850)
{
    DebugLog("Inicio cambio de fecha");
    DebugLog("Año ñ");
    DebugLog("Reintentando la conexión con el servidor… «Salir» – “sí”");  // what code page 850 lacks, plain
    const std::string log = Slurp("DEBUG.FIL");
    const std::regex line(
        R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d Inicio cambio de fecha\r\n)"
        R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d A\xA4o \xA4\r\n)"
        R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d Reintentando la conexi\xA2n con el servidor\.\.\. \xAESalir\xAF - "s\xA1"\r\n)");
    EXPECT_TRUE(std::regex_match(log, line)) << log;
}

// What a worker's run throws goes to the log with what was being done, whatever was thrown.
TEST_F(DebugLogTest, AThrownRunIsLoggedWithItsTextAndAnsweredFalse)
{
    EXPECT_TRUE(RunLoggingExceptions("Sin error", [] {}));
    EXPECT_FALSE(RunLoggingExceptions("Error interno en la tarea", [] { throw std::runtime_error("basic_string::at"); }));
    EXPECT_FALSE(RunLoggingExceptions("Error interno en la tarea", [] { throw 7; }));
    const std::string log = Slurp("DEBUG.FIL");
    EXPECT_EQ(log.find("Sin error"), std::string::npos);
    EXPECT_NE(log.find(" Error interno en la tarea: basic_string::at\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Error interno en la tarea: excepci\xA2n desconocida\r\n"), std::string::npos) << log;
}

TEST_F(DebugLogTest, GoesToTheLocalDataFolderUsedAsAPrefix)
{
    std::filesystem::create_directory(dir_.File("local"));
    ASSERT_EQ(SetIniEntry(inikey::data, "otro/"), 0);
    ASSERT_EQ(SetIniEntry(inikey::localdata, (dir_.Path() / "local").string() + "/"), 0);
    DebugLog("uno");
    EXPECT_NE(Slurp("local/DEBUG.FIL").find(" uno\r\n"), std::string::npos);

    // Without localdata the data key is the prefix, relative to the data folder; without its
    // separator the name is glued to the folder's name.
    ASSERT_EQ(DeleteIniEntry(inikey::localdata), 0);
    ASSERT_EQ(SetIniEntry(inikey::data, "local"), 0);
    EXPECT_EQ(DebugFile("DEBUG.FIL"), dir_.File("localDEBUG.FIL"));
    ASSERT_EQ(DeleteIniEntry(inikey::data), 0);
    EXPECT_EQ(DebugFile("DEBUG.FIL"), dir_.File("DEBUG.FIL"));
}

TEST_F(DebugLogTest, AFailedWriteIsNotReported)
{
    ASSERT_EQ(SetIniEntry(inikey::localdata, "/nonexistent/folder/"), 0);
    DebugLog("perdido");
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/folder/DEBUG.FIL"));
}

TEST_F(DebugLogTest, DebugModeFromTheKeyOrSwitchedOnForTheRest)
{
    EXPECT_FALSE(DebugMode());
    ASSERT_EQ(SetIniEntry(inikey::debug, ""), 0);  // present, read back as its name
    EXPECT_TRUE(DebugMode());
    ASSERT_EQ(DeleteIniEntry(inikey::debug), 0);
    EXPECT_FALSE(DebugMode());

    // Switched on, it stays on for the rest of the run: tried in a child so this one stays off.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetDebugMode();
        _exit(DebugMode() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(DebugMode());
}
