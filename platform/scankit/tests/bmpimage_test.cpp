/*
 * Checks the bitmap routines on one tiny picture whose corners have different colours, so that a
 * mirrored or wrongly turned result shows up as a wrong colour. The picture is written and read
 * back, turned, and spoilt byte by byte to see that parsing refuses it.
 */
#include "platform/scankit/bmpimage.h"

#include <gtest/gtest.h>

#include <functional>

#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// 3 x 2: red top-left, green top-right, blue bottom-left, the rest white.
BmpImage Corners()
{
    return MakeBmp24(3, 2, [](int32_t x, int32_t y) -> uint32_t {
        if (x == 0 && y == 0) return kRed;
        if (x == 2 && y == 0) return kGreen;
        if (x == 0 && y == 1) return kBlue;
        return kWhite;
    });
}

}  // namespace

TEST(BmpImage, WrittenImageReadsBackPixelForPixel)
{
    TempDataFolder dir;
    ASSERT_TRUE(WriteBmp(dir.File("a.bmp"), Corners()));
    const auto image = ReadBmp(dir.File("a.bmp"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 3);
    EXPECT_EQ(image->Height, 2);
    EXPECT_EQ(PixelAt(*image, 0, 0), kRed);
    EXPECT_EQ(PixelAt(*image, 2, 0), kGreen);
    EXPECT_EQ(PixelAt(*image, 0, 1), kBlue);
    EXPECT_EQ(PixelAt(*image, 1, 1), kWhite);
}

TEST(BmpImage, QuarterTurnsAreClockwise)
{
    // A clockwise turn takes (x, y) to (height - 1 - y, x). With height 2, red goes from (0, 0) to
    // (1, 0), green from (2, 0) to (1, 2) and blue from (0, 1) to (0, 0).
    const BmpImage once = RotateBmp(Corners(), 1);
    EXPECT_EQ(once.Width, 2);
    EXPECT_EQ(once.Height, 3);
    EXPECT_EQ(PixelAt(once, 0, 0), kBlue);  // bottom-left comes to the top-left
    EXPECT_EQ(PixelAt(once, 1, 0), kRed);
    EXPECT_EQ(PixelAt(once, 1, 2), kGreen);
    const BmpImage half = RotateBmp(Corners(), 2);
    EXPECT_EQ(PixelAt(half, 2, 1), kRed);
    EXPECT_EQ(PixelAt(half, 0, 1), kGreen);
    const BmpImage three = RotateBmp(Corners(), 3);
    EXPECT_EQ(PixelAt(three, 0, 2), kRed);
    // Four turns must give the same bytes, header included.
    EXPECT_EQ(RotateBmp(Corners(), 4).Bytes, Corners().Bytes);
    EXPECT_TRUE(ParseBmp(once.Bytes));
}

TEST(BmpImage, BrokenFilesAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Each edit changes one thing in a valid file. Numbers are little-endian: b[18] is the low
    // byte of the width 3, and b[25] the top byte of the height, turning 2 into 0x10000002.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"not a bitmap", [](auto& b) { b[0] = 'P'; }},
        {"pixels cut off", [](auto& b) { b.resize(b.size() - 1); }},
        {"header cut off", [](auto& b) { b.resize(30); }},
        {"odd bits per pixel", [](auto& b) { b[28] = 7; }},
        {"compressed", [](auto& b) { b[30] = 1; }},
        {"zero width", [](auto& b) { b[18] = 0; }},
        {"huge height", [](auto& b) { b[25] = 0x10; }},
        {"pixels past the end", [](auto& b) { b[11] = 0x10; }},
        {"no planes", [](auto& b) { b[26] = 0; }},
        {"header larger than the file", [](auto& b) { b[15] = 0x10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so that no earlier damage causes the refusal.
        std::vector<uint8_t> bytes = Corners().Bytes;
        c.spoil(bytes);
        EXPECT_FALSE(ParseBmp(std::move(bytes)));
    }
    TempDataFolder dir;
    EXPECT_FALSE(ReadBmp(dir.File("missing.bmp")));
}
