/*
 * Checks counted memory through its two totals, blocks and bytes, and through the errors it
 * reports. The fixture's halt handler collects each message in halts_, so a test goes on after a
 * halt and can look at the pointer, the log and the dump. Blocks are released with the size they
 * were requested with, and the tests that compare totals do so against a reading taken at their
 * start.
 */
#include "frontoffice/foundation/countedmem.h"

#include <cstring>
#include <limits>

#include "foundationtest.h"

namespace {

// Catches the halt instead of ending the test program.
class CountedMemTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        SetHaltHandler([this](const std::string& m) { halts_.push_back(m); });
    }
    // The handler captures this, so it must be gone before the fixture object is destroyed.
    void TearDown() override { SetHaltHandler(nullptr); }

    std::vector<std::string> halts_;
};

}  // namespace

TEST_F(CountedMemTest, BlocksAreZeroFilledAndCounted)
{
    const int64_t blocks = CountedMemBlocks(), bytes = CountedMemBytes();
    auto* a = static_cast<unsigned char*>(GetCountedMem(39));
    void* b = GetCountedMem(1477);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(std::all_of(a, a + 39, [](unsigned char c) { return c == 0; }));
    EXPECT_EQ(CountedMemBlocks(), blocks + 2);
    EXPECT_EQ(CountedMemBytes(), bytes + 39 + 1477);

    FreeCountedMem(a, 39);
    FreeCountedMem(b, 1477);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(CountedMemBlocks(), blocks);
    EXPECT_EQ(CountedMemBytes(), bytes);
    EXPECT_TRUE(halts_.empty());
}

TEST_F(CountedMemTest, SizeZeroAndNullOnlyClearThePointer)
{
    EXPECT_EQ(GetCountedMem(0), nullptr);
    void* none = nullptr;
    FreeCountedMem(none, 10);
    void* p = GetCountedMem(8);
    // FreeCountedMem clears the pointer it is given. With size 0 it clears p but releases nothing,
    // so this second copy of the address is needed to free the 8 bytes.
    void* same = p;
    FreeCountedMem(p, 0);
    EXPECT_EQ(p, nullptr);
    FreeCountedMem(same, 8);
    EXPECT_TRUE(halts_.empty());
}

TEST_F(CountedMemTest, AMismatchedSizeIsLoggedDumpedAndHalts)
{
    auto* block = static_cast<char*>(GetCountedMem(6));
    std::memcpy(block, "FACTUR", 6);
    FreeCountedMem(block, 8);
    ASSERT_EQ(halts_, std::vector<std::string>{"Error releasing memory req 8 found 6"});
    EXPECT_NE(block, nullptr);  // left alone: nothing was released
    EXPECT_NE(Slurp("DEBUG.FIL").find(" Error releasing memory req 8 found 6\r\n"), std::string::npos);
    EXPECT_EQ(Slurp("DEBUG.DMP"), "FACTUR");
    // The refused release left the block allocated; the true size frees it without a second halt.
    FreeCountedMem(block, 6);
    EXPECT_EQ(halts_.size(), 1u);
}

TEST_F(CountedMemTest, AShortageIsLoggedAndHalts)
{
    const int64_t blocks = CountedMemBlocks();
    // With a 64-bit size_t this is 18446744073709551615 - 4, the figure in the expected message.
    // The amount free varies, so only the start of the message is compared.
    EXPECT_EQ(GetCountedMem(std::numeric_limits<std::size_t>::max() - 4), nullptr);
    ASSERT_EQ(halts_.size(), 1u);
    EXPECT_EQ(halts_[0].rfind("Not enough memory, requested 18446744073709551611 free ", 0), 0u);
    EXPECT_NE(Slurp("DEBUG.FIL").find("Not enough memory, requested "), std::string::npos);
    EXPECT_EQ(CountedMemBlocks(), blocks);
}
