/*
 * Checks the text helpers on UTF-8 input, above all what they must leave alone: characters without
 * a lower case, bytes that are no UTF-8, accented letters in UpperCaseAscii and a separator
 * already present in FolderFile.
 */
#include "frontoffice/foundation/texthelpers.h"

#include <gtest/gtest.h>

TEST(LowerCase, LowersEveryLetterOfCodePage850)
{
    EXPECT_EQ(LowerCase("PEÑÍSCOLA Ávila ÇÜÉ ÆØÅ Ý 12-X"), "peñíscola ávila çüé æøå ý 12-x");
    EXPECT_EQ(LowerCase("€ × ß"), "€ × ß");
    // FF never occurs in UTF-8; the letters on both sides are still lowered, so one bad byte does
    // not stop the conversion.
    EXPECT_EQ(LowerCase(std::string("A\xFFZ", 3)), std::string("a\xFFz", 3));  // stray bytes kept
    EXPECT_EQ(LowCaseChar(U'Ñ'), U'ñ');
}

TEST(UpperCaseAscii, OnlyPlainLettersAndTheEñe)
{
    // ñ becomes a plain N, while á and ç stay as they are, in lower case.
    EXPECT_EQ(UpperCaseAscii("muñoz ávila ç"), "MUNOZ áVILA ç");
    // A capital Ñ is kept: only the small one is replaced, so the two do not end up alike.
    EXPECT_EQ(UpperCaseAscii("ÑANDÚ"), "ÑANDÚ");
}

TEST(RepeatChar, CountCopies)
{
    const struct {
        int count;
        char32_t ch;
        const char* text;
    } cases[] = {{12, U'-', "------------"}, {3, U'═', "═══"}, {0, U'x', ""}, {-4, U'x', ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(RepeatChar(c.count, c.ch), c.text);
    }
}

// A folder setting typed without its final separator still names the folder.
TEST(FolderFile, JoinsWithOneSeparator)
{
    const struct {
        const char* folder;
        const char* file;
    } cases[] = {{"/srv/policia", "/srv/policia/H1.001"},
                 {"/srv/policia/", "/srv/policia/H1.001"},
                 {"C:\\POLICIA\\", "C:\\POLICIA\\H1.001"},
                 {"", "H1.001"}};  // no folder: the name alone, as before
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(FolderFile(c.folder, "H1.001"), c.file);
    }
}
