/*
 * Checks the reader of field files on a shipped sample and on small files written for the purpose:
 * sections that are present or absent, untidy lines, and inputs that must give no document at all.
 */
#include "platform/scankit/preparedocument.h"

#include <gtest/gtest.h>

#include <fstream>

#include "libraries/testkit/tempdatafolder.h"
#include "libraries/testkit/testpaths.h"

TEST(PreparedDocument, SampleIdentityCardHasKindAndBothSides)
{
    const auto doc = ReadPreparedDocument(std::filesystem::path(TestPath("scankit-samples")) / "dni" / "document.txt");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Kind, 150);
    EXPECT_EQ(doc->Orientation, 0);
    ASSERT_TRUE(doc->Front && doc->Back);
    EXPECT_FALSE(doc->Passport);
    EXPECT_EQ(doc->Front->at(30), "ESPAÑOLA");
    EXPECT_EQ(doc->Back->at(34), "GRANADA");
}

TEST(PreparedDocument, CommentsWindowsLineEndsAndStrayLinesAreTolerated)
{
    TempDataFolder dir;
    std::ofstream(dir.File("document.txt")) << "# x\r\nkind=7\r\norientation=abc\r\n[passport]\r\n"
                                               "4=ESP\r\nnot a field\r\nx=1\r\n41=\r\n";
    const auto doc = ReadPreparedDocument(dir.File("document.txt"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Kind, 7);
    EXPECT_EQ(doc->Orientation, 0);
    ASSERT_TRUE(doc->Passport);
    // Exact equality shows three rules: no carriage return stays on "ESP", a key that is no number
    // ("x") is dropped, and "41=" is kept with empty text.
    EXPECT_EQ(*doc->Passport, (PreparedDocument::Fields{{4, "ESP"}, {41, ""}}));
}

TEST(PreparedDocument, MissingOrOversizedFileIsNoDocument)
{
    TempDataFolder dir;
    EXPECT_FALSE(ReadPreparedDocument(dir.File("document.txt")));
    // 102400 bytes, to exceed the reader's size limit.
    std::ofstream(dir.File("big.txt")) << std::string(100 * 1024, 'x');
    EXPECT_FALSE(ReadPreparedDocument(dir.File("big.txt")));
    EXPECT_FALSE(ReadPreparedDocument(dir.Path()));  // a folder is no file
}
