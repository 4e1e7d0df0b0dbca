/*
 * Checks IniFile through its text, its lookups and the files it writes. Set, Get, Names and Delete
 * work on settings in memory; Parse and Text turn them from and to INI text, and Read and Write do
 * the same with a file. The tests fix the rules for trimming, cutting, refused names, repeated
 * sections and entries, and for keeping lines that are not entries.
 */
#include "libraries/settings/inifile.h"

#include <gtest/gtest.h>

#include "libraries/testkit/filetext.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {}  // namespace

TEST(IniFile, WrittenSettingsReadBackIdentically)
{
    TempDataFolder dir;
    IniFile ini;
    ASSERT_TRUE(ini.Set("redodid", "localdata", "/srv/hotel/local/"));
    ASSERT_TRUE(ini.Set("redodid", "name", "Hotel Peñíscola Mar"));
    // An empty value is still an entry: it must read back as "", not as nullopt.
    ASSERT_TRUE(ini.Set("redodid", "centralita", ""));
    ASSERT_TRUE(ini.Set("resweb", "tpvinterval", "30"));
    ASSERT_TRUE(ini.Write(dir.File("VANDORE.INI")));

    IniFile back;
    ASSERT_TRUE(back.Read(dir.File("VANDORE.INI")));
    EXPECT_EQ(back.Get("redodid", "localdata"), "/srv/hotel/local/");
    EXPECT_EQ(back.Get("redodid", "name"), "Hotel Peñíscola Mar");
    EXPECT_EQ(back.Get("redodid", "centralita"), "");
    EXPECT_EQ(back.Get("resweb", "tpvinterval"), "30");
    EXPECT_EQ(back.Text(), ini.Text());
    // On disk: INI syntax, CR LF, code page 850 (ñ is A4h, í is A1h).
    EXPECT_EQ(FileText(dir.File("VANDORE.INI")),
              "[redodid]\r\nlocaldata=/srv/hotel/local/\r\nname=Hotel Pe\xA4\xA1scola Mar\r\ncentralita=\r\n"
              "[resweb]\r\ntpvinterval=30\r\n");
}

TEST(IniFile, MissingFileOrEntryGivesNothing)
{
    TempDataFolder dir;
    IniFile ini;
    // A missing file counts as a successful read that gives no entries.
    EXPECT_TRUE(ini.Read(dir.File("VANDORE.INI")));
    EXPECT_EQ(ini.Get("redodid", "debug"), std::nullopt);
    ASSERT_TRUE(ini.Set("redodid", "debug", "x"));
    EXPECT_EQ(ini.Get("redodid", "nodatechange"), std::nullopt);
    EXPECT_EQ(ini.Get("otro", "debug"), std::nullopt);
}

TEST(IniFile, NamesAndValuesAreTrimmedAndCut)
{
    IniFile ini;
    const std::string longName(40, 'k');
    // The limit counts characters, not bytes: 150 v and 15 ñ are 165 characters in 180 bytes, and
    // the cut to 160 keeps 10 ñ.
    const std::string longValue = std::string(150, 'v') + "ñññññññññññññññ";  // 165 characters
    // Blanks go before the cut; otherwise the two leading ones would use up part of the 25
    // characters of the name.
    ASSERT_TRUE(ini.Set("s", "  " + longName + " ", "  " + longValue + "  "));
    EXPECT_EQ(ini.Names("s"), std::vector<std::string>{std::string(25, 'k')});
    // Get is given all 40 letters and still finds the entry stored under 25, so a lookup shortens
    // the name as Set does.
    EXPECT_EQ(ini.Get("s", longName), std::string(150, 'v') + "ññññññññññ");
    // The outer blanks go, CR and LF become one space each, and the equals sign stays, since only
    // a name may not hold one.
    ASSERT_TRUE(ini.Set("s", "ruta", "\t a\r\nb=1 \t"));
    EXPECT_EQ(ini.Get("s", "RUTA"), "a  b=1");  // line breaks blanked: no entry can be smuggled in
    EXPECT_EQ(ini.Names("s").size(), 2u);
}

TEST(IniFile, RefusesNamesThatCannotBeWritten)
{
    struct Case {
        const char* section;
        const char* name;
    };
    // Each of these would read back as something else: a blank name, a name split at its equals
    // sign, a header, a comment, a second line, or a section whose bracket closes early.
    const Case cases[] = {
        {"s", ""}, {"s", "   "}, {"s", "a=b"}, {"s", "[x"}, {"s", ";x"}, {"s", "a\nb"}, {"", "a"}, {"a]b", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.name);
        IniFile ini;
        EXPECT_FALSE(ini.Set(c.section, c.name, "v"));
        // A refused Set must not leave even the section header behind.
        EXPECT_EQ(ini.Text(), "");
    }
}

TEST(IniFile, OddSyntaxIsReadAndKept)
{
    // The NUL is added as a char because a string built from a literal would end there. The rest
    // mixes line endings, an entry before any header, an unclosed header, a repeated section and
    // an empty section name.
    const std::string file = std::string("; cabecera\r\n"
                                         "suelto=1\r\n"
                                         "[redodid]\n"
                                         "  debug =  si  \r\n"
                                         "linea sin igual\r\n"
                                         "=sin nombre\r\n"
                                         "[Resweb\r\n"
                                         "data=c:\\vandore\\\r\n"
                                         "\r\n"
                                         "[REDODID]\r\n"
                                         "name=Otro\r\n"
                                         "debug=segundo\r\n"
                                         "[]\r\n"
                                         "x=\xFF") +
                             '\0' + "y";
    IniFile ini;
    ini.Parse(file);
    EXPECT_EQ(ini.Get("redodid", "DEBUG"), "si");   // the first of two wins
    EXPECT_EQ(ini.Get("redodid", "name"), "Otro");  // a repeated section continues the first
    // A header without its closing bracket still opens the section.
    EXPECT_EQ(ini.Get("resweb", "data"), "c:\\vandore\\");
    EXPECT_EQ(ini.Get("redodid", "linea sin igual"), std::nullopt);
    // FFh in code page 850 is a no-break space, two bytes in UTF-8; with the NUL and y that makes
    // 4. Neither the no-break space nor the NUL is trimmed or ends the value.
    EXPECT_EQ(ini.Get("", "x"), std::string("\u00A0\0y", 4));

    // Comments and unknown lines survive a rewrite; a repeated header is folded into the first.
    IniFile again;
    // Parsing the rewritten text must give that same text again, so repeated loads and saves do
    // not drift.
    again.Parse(ini.Text());
    EXPECT_EQ(again.Text(), ini.Text());
    EXPECT_NE(ini.Text().find("; cabecera\r\nsuelto=1\r\n[redodid]\r\n"), std::string::npos);
    EXPECT_NE(ini.Text().find("linea sin igual\r\n=sin nombre\r\n"), std::string::npos);
}

TEST(IniFile, DeleteRemovesEveryEntryOfTheName)
{
    IniFile ini;
    ini.Parse("[s]\r\nclave=1\r\nclave=2\r\notra=3\r\n");
    // Both lines must go: with only the first removed, Get would start to answer 2. Section and
    // entry match without regard to case.
    ini.Delete("S", "CLAVE");
    EXPECT_EQ(ini.Get("s", "clave"), std::nullopt);
    EXPECT_EQ(ini.Text(), "[s]\r\notra=3\r\n");
    // Deleting from a section that does not exist changes nothing and raises no error.
    ini.Delete("nada", "clave");
}

TEST(IniFile, NewEntriesGoBeforeTrailingComments)
{
    IniFile ini;
    ini.Parse("[a]\r\nx=1\r\n\r\n; fin de a\r\n[b]\r\n");
    ASSERT_TRUE(ini.Set("a", "y", "2"));
    ASSERT_TRUE(ini.Set("c", "z", "3"));
    // y lands right after x, ahead of the blank line and the comment; the unknown section c is
    // added at the end, and the empty section b keeps its header.
    EXPECT_EQ(ini.Text(), "[a]\r\nx=1\r\ny=2\r\n\r\n; fin de a\r\n[b]\r\n[c]\r\nz=3\r\n");
}

TEST(IniFile, UnreadableFileIsReported)
{
    TempDataFolder dir;
    // A folder under the file's name exists but can be neither read nor replaced as a file.
    std::filesystem::create_directory(dir.File("VANDORE.INI"));
    IniFile ini;
    EXPECT_FALSE(ini.Read(dir.File("VANDORE.INI")));
    EXPECT_FALSE(ini.Write(dir.File("VANDORE.INI")));
    // A failed Write must clean up its temporary file too.
    EXPECT_FALSE(std::filesystem::exists(dir.File("VANDORE.INI.tmp")));
}
