/*
 * Checks the conversions between UTF-8 and the one-byte code pages 850 and 1252. Known texts are
 * compared with their exact bytes, and all 256 byte values go to UTF-8 and back. Characters a page
 * lacks and malformed UTF-8 must each become a question mark without swallowing the valid text
 * that follows.
 */
#include "libraries/settings/codepage.h"

#include <gtest/gtest.h>

TEST(CodePage, SpanishTextsRoundTrip)
{
    const std::string texto = "Año: Peñíscola, Ávila, ÇÜ ºª €?";
    const std::string cp = Utf8ToCp850("Año ÑÁÉÍÓÚ üç ºª");
    // Each accented letter takes one byte here, so the whole text is 16 bytes long.
    EXPECT_EQ(cp, std::string("A\xA4o \xA5\xB5\x90\xD6\xE0\xE9 \x81\x87 \xA7\xA6", 16));
    EXPECT_EQ(Cp850ToUtf8(cp), "Año ÑÁÉÍÓÚ üç ºª");
    // The euro sign is not in code page 850.
    EXPECT_EQ(Utf8ToCp850("€"), "?");
    // Of the two marks at the end, the first replaces the euro sign and the second was in the text
    // already.
    EXPECT_EQ(Cp850ToUtf8(Utf8ToCp850(texto)), "Año: Peñíscola, Ávila, ÇÜ ºª ??");
}

TEST(CodePage, MalformedUtf8BecomesQuestionMarks)
{
    EXPECT_EQ(Utf8ToCp850(std::string("a\xC3", 2)), "a?");
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    EXPECT_EQ(Utf8ToCp850(std::string("\xFF"
                                      "b",
                                      2)),
              "?b");
    // C3h announces a second byte, but b is no continuation: the lead byte alone is replaced and b
    // stays.
    EXPECT_EQ(Utf8ToCp850(std::string("\xC3"
                                      "b",
                                      2)),
              "?b");
}

TEST(CodePage, Windows1252HoldsSpanishTextsTheEuroAndTypographicMarks)
{
    const std::string texto = "Año ÑÁÉÍÓÚ üç ºª € “x” …";
    const std::string cp = Utf8ToCp1252(texto);
    EXPECT_EQ(cp, std::string("A\xF1o \xD1\xC1\xC9\xCD\xD3\xDA \xFC\xE7 \xBA\xAA \x80 \x93x\x94 \x85"));
    // Unlike code page 850, this page holds every character of the text, so nothing is lost on the
    // way back.
    EXPECT_EQ(Cp1252ToUtf8(cp), texto);
}

TEST(CodePage, Windows1252ReplacesWhatItCannotHoldAndMalformedBytesWithQuestionMarks)
{
    // One mark stands for one character, not for one byte: the four-byte sequence gives a single
    // mark.
    const struct {
        const char* name;
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"box drawing of code page 850", "│─", "??"},
        {"arrow and Greek", "→ Ω", "? ?"},
        {"outside the basic plane", "\xF0\x9F\x8F\xA8", "?"},
        {"truncated sequence", std::string("a\xC3", 2), "a?"},
        {"stray byte",
         std::string("\xFF"
                     "b",
                     2),
         "?b"},
        {"continuation missing",
         std::string("\xC3"
                     "b",
                     2),
         "?b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(CodePage, EveryWindows1252ByteReadsBackAsItself)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);  // the unassigned bytes included
    // Bytes with no assigned character pass as the control code of the same number: 81h becomes
    // U+0081, which UTF-8 writes as C2h 81h.
    EXPECT_EQ(Cp1252ToUtf8("\x81\x9D"), "\xC2\x81\xC2\x9D");
}

TEST(CodePage, EveryCodePage850ByteReadsBackAsItself)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp850(Cp850ToUtf8(all)), all);
    // Texts of one, two and three UTF-8 bytes a character, short and long.
    const struct {
        std::string cp850;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"Calle Mayor 15, bajo", "Calle Mayor 15, bajo"},
        {"Mu\xA4oz", "Muñoz"},
        {"\xB3\xC4\xDB", "│─█"},
        {"Pe\xA4\xA1scola \xB5vila \xB3 G\xA0mez-Mu\xA4oz", "Peñíscola Ávila │ Gámez-Muñoz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Cp850ToUtf8(c.cp850), c.utf8);
    }
}
