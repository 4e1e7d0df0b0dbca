/*
 * Compares the wording built for messages with the exact text expected, where the maker's hint and
 * the confirming question each follow the given text after a carriage return and line feed.
 */
#include "frontoffice/foundation/windows/messagetexts.h"

#include <gtest/gtest.h>

TEST(MessageTexts, MakerHintFollowsOnItsOwnLine)
{
    EXPECT_EQ(WithMakerHint("Fallo"), "Fallo\r\nComunique este error al soporte técnico de Tesvarinos Informática, S.L.");
}

TEST(MessageTexts, ConfirmShowsTheQuestionOnlyWhenGiven)
{
    EXPECT_EQ(ConfirmText(""), "¿Está seguro?");
    EXPECT_EQ(ConfirmText("Borrar la ficha"), "Borrar la ficha\r\n¿Está seguro?");
}

TEST(MessageTexts, ActiveThreadsReportCountsThem) { EXPECT_EQ(ActiveThreadsText(3), "Still 3 threads active"); }
