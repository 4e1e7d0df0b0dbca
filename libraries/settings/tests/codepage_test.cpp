#include "libraries/settings/codepage.h"

#include <gtest/gtest.h>

TEST(CodePage, SpanishTextsRoundTrip)
{
    const std::string texto = "Año: Peñíscola, Ávila, ÇÜ ºª €?";
    const std::string cp = Utf8ToCp850("Año ÑÁÉÍÓÚ üç ºª");
    EXPECT_EQ(cp, std::string("A\xA4o \xA5\xB5\x90\xD6\xE0\xE9 \x81\x87 \xA7\xA6", 16));
    EXPECT_EQ(Cp850ToUtf8(cp), "Año ÑÁÉÍÓÚ üç ºª");
    // The euro sign is not in code page 850.
    EXPECT_EQ(Utf8ToCp850("€"), "?");
    EXPECT_EQ(Cp850ToUtf8(Utf8ToCp850(texto)), "Año: Peñíscola, Ávila, ÇÜ ºª ??");
}

TEST(CodePage, MalformedUtf8BecomesQuestionMarks)
{
    EXPECT_EQ(Utf8ToCp850(std::string("a\xC3", 2)), "a?");
    EXPECT_EQ(Utf8ToCp850(std::string("\xFF"
                                      "b",
                                      2)),
              "?b");
    EXPECT_EQ(Utf8ToCp850(std::string("\xC3"
                                      "b",
                                      2)),
              "?b");
}
