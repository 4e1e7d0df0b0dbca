/*
 * Checks the numbered settings keys: which name each number stands for, and what reading, writing
 * and deleting through a number does. The table case needs no file. The fixture cases work on
 * VANDORE.INI in the fixture's folder, and two of them open it again or write it by hand so that
 * the values read come from the file's text. Reads look in the section of the current program,
 * which SetProgramIdentity changes.
 */
#include "frontoffice/foundation/settingskeys.h"

#include <fstream>

#include "foundationtest.h"
#include "libraries/settings/qxini.h"

using SettingsKeysTest = FoundationTest;

// Pairs are looked up by number, so their order is free. An empty name marks a number that names
// no key: 2, 18 and 70 are reserved, while -1 and 71 lie just outside the table.
TEST(SettingsKeyTable, NumbersNameTheKnownKeysAndLeaveTheRestReserved)
{
    const std::pair<int, const char*> known[] = {
        {0, "altfact"},
        {12, "centralita"},
        {13, "centralitafile"},
        {14, "conecta"},
        {16, "dataphonefile"},
        {17, "dataphoneprog"},
        {19, "debug"},
        {21, "duplexscan"},
        {22, "emaildirectory"},
        {23, "etiquetadef"},
        {25, "factelectronica"},
        {26, "factprinter"},
        {28, "faxprinter"},
        {39, "lectortarjeta"},
        {40, "listprinter"},
        {41, "localdata"},
        {44, "multiplesdocumentos"},
        {45, "name"},
        {46, "nodatechange"},
        {48, "pasarelainternet"},
        {49, "pdfprinter"},
        {50, "policiadirectory"},
        {51, "printfiledirectory"},
        {52, "printfiledrive"},
        {53, "printfilefilter"},
        {54, "printfilename"},
        {57, "restprinter"},
        {61, "solohabenplanning"},
        {66, "tpvdetfilename"},
        {67, "tpvfilename"},
        {68, "tpvinterval"},
        {69, "tpvrackfile"},
        // Names the program uses without a number, placed in alphabetical order.
        {1, "backgroundcolor"},
        {15, "data"},
        {29, "fontname"},
        {30, "fontsize"},
        {31, "gapwidth"},
        {32, "image"},
        {42, "minimize"},
        {58, "server"},
        {59, "serverport"},
        {62, "textcolor"},
        // Keys of this program's own.
        {38, "lectordocumentos"},
        {2, ""},
        {18, ""},
        {70, ""},
        {-1, ""},
        {71, ""},
    };
    for (auto [n, name] : known) {
        // Adds the number to a failure message, since the expectation itself shows only the two
        // names.
        SCOPED_TRACE(n);
        EXPECT_EQ(IniKeyName(n), name);
    }
    // 71 agrees with numbers running from 0 to 70, the highest one listed above.
    EXPECT_EQ(SettingsKeySet(kKeySetFrontOffice).size(), 71u);
    EXPECT_EQ(SettingsKeySet(kKeySetResWeb).size(), 59u);
    EXPECT_TRUE(SettingsKeySet(3).empty());
}

TEST_F(SettingsKeysTest, KeysWrittenByTheProgramReadBackAfterARestart)
{
    // The order of these calls matters: the expected file text below lists the entries in the
    // order they were first set.
    EXPECT_EQ(SetIniEntry(inikey::localdata, "/srv/hotel/local/"), 0);
    EXPECT_EQ(SetIniEntry(inikey::name, "Hotel Peñíscola"), 0);
    EXPECT_EQ(SetIniInt(inikey::tpvinterval, -30), 0);
    EXPECT_EQ(SetIniEntry(inikey::centralita, ""), 0);
    // Set and deleted before the file is written, so this key must leave no line behind in it.
    EXPECT_EQ(SetIniEntry(inikey::policiadirectory, "x"), 0);
    EXPECT_EQ(DeleteIniEntry(inikey::policiadirectory), 0);
    // A failed write or reopening stops the case here, because the reads below would then prove
    // nothing about the file.
    ASSERT_EQ(WriteSettingsFile(), 0);

    ASSERT_EQ(OpenSettingsFile(), 0);
    EXPECT_EQ(GetIniEntry(inikey::localdata), "/srv/hotel/local/");
    EXPECT_EQ(GetIniEntry(inikey::name), "Hotel Peñíscola");
    EXPECT_EQ(GetIniInt(inikey::tpvinterval), -30);
    // Reads as the key's own name, which lets a caller tell an entry without a value from a
    // missing one, which reads as empty text.
    EXPECT_EQ(GetIniEntry(inikey::centralita), "centralita");  // present with an empty value
    EXPECT_EQ(GetIniEntry(inikey::policiadirectory), "");
    // Compares raw bytes: lines end in CR LF, and the UTF-8 name is stored in code page 850, one
    // byte per letter, with ñ as A4 and í as A1.
    EXPECT_EQ(Slurp("VANDORE.INI"),
              "[redodid]\r\nlocaldata=/srv/hotel/local/\r\nname=Hotel Pe\xA4\xA1scola\r\ntpvinterval=-30\r\n"
              "centralita=\r\n");
}

TEST_F(SettingsKeysTest, AMissingFileGivesEmptyValues)
{
    EXPECT_FALSE(std::filesystem::exists(dir_.File("VANDORE.INI")));
    // Both bounds are included, so the loop also asks for -1 and for kIniKeyCount itself.
    for (int n = -1; n <= kIniKeyCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetIniEntry(n), "");
        EXPECT_EQ(GetIniInt(n), 0);
    }
    EXPECT_EQ(GetSetting("image"), "");
}

TEST_F(SettingsKeysTest, IntegersReadAsZeroUnlessTheWholeValueIsANumber)
{
    // Blanks around the number and a single sign are accepted, but a blank inside, a second sign
    // or a trailing letter makes the whole value 0. There is no partial result such as 12 for
    // "12x".
    const std::pair<const char*, int32_t> cases[] = {
        {"30", 30},        {"  42  ", 42}, {"-5", -5}, {"+7", 7},  {"0", 0},
        {"abc", 0},        {"12x", 0},     {"1 2", 0}, {"+-5", 0}, {"2147483647", 2147483647},
        {"2147483648", 0},  // does not fit in 32 bits
        {"", 0},            // present and empty: reads as the key's name
    };
    for (auto [text, value] : cases) {
        SCOPED_TRACE(text);
        // Each turn overwrites the same key; if this failed, the next line would read the previous
        // case's number.
        ASSERT_EQ(SetIniEntry(inikey::tpvinterval, text), 0);
        EXPECT_EQ(GetIniInt(inikey::tpvinterval), value);
    }
}

TEST_F(SettingsKeysTest, EachProgramReadsItsOwnSection)
{
    {
        // The inner block closes the stream, so the text is on disk before OpenSettingsFile reads
        // it. Binary mode keeps the CR LF pairs as written.
        std::ofstream ini(dir_.File("VANDORE.INI"), std::ios::binary);
        // The section is spelled in capitals here yet found for "redodid", so section names match
        // whatever their case.
        ini << "[resweb]\r\nlocaldata=/otro/\r\n[REDODID]\r\nminfactc=1200\r\nimage=/srv/logo.bmp\r\n"
            << "etiquetadef=" << std::string(300, '9') << "\r\n";
    }
    ASSERT_EQ(OpenSettingsFile(), 0);
    // localdata stands only under [resweb], and a value of another section must not show through.
    EXPECT_EQ(GetIniEntry(inikey::localdata), "");
    EXPECT_EQ(GetSetting("minfactc"), "1200");
    EXPECT_EQ(GetSetting("image"), "/srv/logo.bmp");
    EXPECT_EQ(GetIniEntry(inikey::etiquetadef), std::string(255, '9'));  // read texts stop at 255
    // Only the identity changes: the file is not opened again, and the same key now gives the
    // value under [resweb].
    SetProgramIdentity("/opt/praveldomo/redodid", {"resweb"});
    EXPECT_EQ(GetIniEntry(inikey::localdata), "/otro/");
}

TEST_F(SettingsKeysTest, ReservedNumbersCannotBeWritten)
{
    // 2 lies inside the table but has no name, while 71 and -1 lie outside it; all three must be
    // refused with a code other than 0.
    EXPECT_NE(SetIniEntry(2, "x"), 0);
    EXPECT_NE(SetIniEntry(71, "x"), 0);
    EXPECT_NE(DeleteIniEntry(-1), 0);
    // A refused write must not leave an entry behind, not even one with an empty name.
    EXPECT_TRUE(QxIniEntryNames("redodid").empty());
}

TEST_F(SettingsKeysTest, NamedEntryWrappersGiveEmptyTextsForMissingEntries)
{
    EXPECT_EQ(IniGetNameEntry("redodid", "nada"), "");
    EXPECT_EQ(IniSetNameEntry("redodid", "minfactn", "10"), 0);
    EXPECT_EQ(IniGetNameEntry("redodid", "minfactn"), "10");
    EXPECT_EQ(IniDeleteNameEntry("redodid", "minfactn"), 0);
    EXPECT_EQ(IniGetNameEntry("redodid", "minfactn"), "");
    EXPECT_EQ(IniWriteFile(), 0);
}
