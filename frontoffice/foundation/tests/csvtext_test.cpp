#include "frontoffice/foundation/csvtext.h"

#include <gtest/gtest.h>

#include <string>

// A text a spreadsheet would start a formula with goes out behind a "'"; numbers stay numbers.
TEST(CsvSafeText, MarksFormulaStartsAndLeavesNumbersAlone)
{
    struct Case {
        const char* text;
        const char* field;
    };
    constexpr Case kCases[] = {
        {"=1+1", "'=1+1"},
        {"+Pérez", "'+Pérez"},
        {"-Ruiz", "'-Ruiz"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rCR", "'\rCR"},
        {"'=marcado", "''=marcado"},  // an apostrophe of its own survives the way back
        {"-12,50", "-12,50"},         // numbers as the pictures write them
        {"+34", "+34"},
        {"-1.234,5%", "-1.234,5%"},
        {"-", "'-"},
        {"Peña", "Peña"},
        {"'7", "'7"},
        {"", ""},
        // Quotes and blanks before the formula: an unquoted field opening with a quote is read as
        // a quoted one, and some readers drop leading blanks.
        {"\"=2+3\"", "'\"=2+3\""},
        {"\"@SUM(A1)", "'\"@SUM(A1)"},
        {" =2+3", "' =2+3"},
        {"\"'-1", "'\"'-1"},
        {"  \"+1", "'  \"+1"},
        {"\"-12\"", "'\"-12\""},
        {" -12,50", " -12,50"},  // blanks before a number as a right-aligned picture writes it
        {"\"Pe\u00f1a\"", "\"Pe\u00f1a\""},
        {" ", " "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvSafeText(c.text), c.field);
        EXPECT_EQ(CsvPlainText(c.field), c.text);
    }
}

// Texts from outside are stored without control bytes; everything else passes untouched, the
// bytes of code page 850 and of UTF-8 letters included.
TEST(CsvBlanked, LineBreaksAndTheNamedCharactersBecomeBlanks)
{
    EXPECT_EQ(CsvBlanked("ACME\r\n=2+3", ";"), "ACME  =2+3");
    EXPECT_EQ(CsvBlanked("a;b|c\"d\te", ";\""), "a b|c d\te");
    EXPECT_EQ(CsvBlanked("", ";"), "");
}

TEST(BlankControls, EveryControlByteBecomesABlank)
{
    struct Case {
        std::string text;
        std::string stored;
    };
    const Case kCases[] = {
        {"P\xA4rez\tRuiz", "P\xA4rez Ruiz"},
        {"Ana\r\nMar\xC3\xAD"
         "a",
         "Ana  Mar\xC3\xAD"
         "a"},
        {std::string("a\0b\x1F"
                     "c\x7F",
                     6),
         "a b c "},
        {"Núñez; \"O'Brien\" =1+1", "Núñez; \"O'Brien\" =1+1"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(BlankControls(c.text), c.stored);
        EXPECT_EQ(HasControls(c.text), c.text != c.stored);
    }
}
