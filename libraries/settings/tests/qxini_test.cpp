/*
 * Runs the QxIni calls in the order a program uses them: open, change, write, open again, read.
 * The settings are shared by the whole process, so each test first opens a file in its own fresh
 * folder.
 */
#include "libraries/settings/qxini.h"

#include <gtest/gtest.h>

#include "libraries/testkit/tempdatafolder.h"

TEST(QxIni, EntriesRoundTripThroughTheFile)
{
    TempDataFolder dir;
    ASSERT_EQ(QxIniOpenFile(dir.File("VANDORE.INI")), 0);
    EXPECT_EQ(QxIniSetNameEntry("redodid", "factprinter", " Impresora Facturas "), 0);
    EXPECT_EQ(QxIniSetNameEntry("redodid", "conecta", ""), 0);
    EXPECT_EQ(QxIniSetNameEntry("redodid", "borrar", "x"), 0);
    EXPECT_EQ(QxIniDeleteNameEntry("redodid", "borrar"), 0);
    ASSERT_EQ(QxIniWriteFile(), 0);

    // Opening again loads from disk, so the checks below see what was written, not what was left
    // in memory.
    ASSERT_EQ(QxIniOpenFile(dir.File("VANDORE.INI")), 0);
    // Starts with old text to show that both a hit and a miss overwrite it.
    std::string text = "viejo";
    EXPECT_EQ(QxIniGetNameEntry("redodid", "factprinter", text), 0);
    EXPECT_EQ(text, "Impresora Facturas");
    // An entry with an empty value reads back as its own name.
    EXPECT_EQ(QxIniGetNameEntry("redodid", "conecta", text), 0);
    EXPECT_EQ(text, "conecta");
    EXPECT_EQ(QxIniGetNameEntry("redodid", "borrar", text), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(QxIniEntryNames("redodid"), (std::vector<std::string>{"factprinter", "conecta"}));
}

TEST(QxIni, BadNamesAndUnwritableFilesAreRefused)
{
    TempDataFolder dir;
    std::filesystem::create_directory(dir.File("VANDORE.INI"));
    EXPECT_EQ(QxIniOpenFile(dir.File("VANDORE.INI")), 1);
    EXPECT_EQ(QxIniSetNameEntry("redodid", "a=b", "1"), 2);
    // A failed open still allows changes in memory; the refusal comes at the write.
    EXPECT_EQ(QxIniSetNameEntry("redodid", "ok", "1"), 0);
    EXPECT_EQ(QxIniWriteFile(), 1);
}
