// Key encoding: memcmp order of built keys is the order of the values.
#include "libraries/recordstore/keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/stamps.h"

namespace recordstore {
namespace {

// Checks that keys built from typed fields sort, byte by byte, in the order of the values, and
// that write stamps move forward without a stored stamp carrying them away. KeyOfValue wraps one
// value as a whole record under a one-field index, so a pair of values can be compared through
// BuildKey and CompareKeys alone. The remaining key tests lay out records by hand and look at
// single bytes, limits and refusals. The stamp tests call the stamp functions with fixed clocks,
// and the time zone is pinned while real times are converted.
template <typename T> Key KeyOfValue(KeyType type, T value)
{
    IndexDef ix{"IX", 0, {{0, sizeof(T), type}}, false};
    uint8_t rec[sizeof(T)];
    std::memcpy(rec, &value, sizeof(T));
    Key k{};
    // EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns a Key.
    EXPECT_EQ(BuildKey(ix, rec, k), 0);
    return k;
}

TEST(Keys, EncodedValuesCompareInValueOrder)
{
    // The pair 255, 256 catches a key that keeps little-endian bytes: FF 00 would sort after 00
    // 01. The pair -1, 0 catches a sign bit left as it is, since FF.. would sort after 00...
    const int64_t signedValues[] = {INT64_MIN, -65536, -1, 0, 1, 255, 256, INT64_MAX};
    for (size_t i = 1; i < std::size(signedValues); ++i) {
        SCOPED_TRACE(signedValues[i]);
        EXPECT_LT(CompareKeys(KeyOfValue(KeyType::Signed, signedValues[i - 1]), KeyOfValue(KeyType::Signed, signedValues[i])), 0);
    }
    const uint16_t days[] = {0, 1, 255, 256, 32767, 65535};
    for (size_t i = 1; i < std::size(days); ++i) {
        SCOPED_TRACE(days[i]);
        EXPECT_LT(CompareKeys(KeyOfValue(KeyType::Unsigned, days[i - 1]), KeyOfValue(KeyType::Unsigned, days[i])), 0);
    }
    // Raw bits of negative doubles grow with their magnitude, so -1e9 would sort after -1.5 unless
    // the encoding turns them round.
    const double stamps[] = {-1e9, -1.5, -0.0, 0.5, 45000.25, 45000.26, 1e300};
    for (size_t i = 1; i < std::size(stamps); ++i) {
        SCOPED_TRACE(stamps[i]);
        EXPECT_LT(CompareKeys(KeyOfValue(KeyType::Double, stamps[i - 1]), KeyOfValue(KeyType::Double, stamps[i])), 0);
    }
}

TEST(Keys, TextsCountOnlyUpToTheirTerminatorAndPStringsOnlyTheirLength)
{
    IndexDef text{"T", 0, {{0, 6, KeyType::Text}}, false};
    IndexDef pstr{"P", 0, {{0, 6, KeyType::PString}}, false};
    const uint8_t a[6] = {'A', 'B', 0, 'Z', 'Z', 0};  // leftovers after the terminator
    const uint8_t b[6] = {'A', 'B', 0, 0, 0, 0};
    const uint8_t p1[6] = {2, 'A', 'B', 'Q', 'Q', 'Q'};
    Key ka, kb, kp;
    ASSERT_EQ(BuildKey(text, a, ka), 0);
    ASSERT_EQ(BuildKey(text, b, kb), 0);
    ASSERT_EQ(BuildKey(pstr, p1, kp), 0);
    EXPECT_EQ(ka, kb);
    EXPECT_EQ(kp, kb);
}

TEST(Keys, FieldsFollowEachOtherAndThePaddingIsZero)
{
    IndexDef ix{"IX", 0, {{2, 2, KeyType::Unsigned}, {0, 2, KeyType::Signed}}, false};
    // The key follows the index's field list, not the record: the field at offset 2 comes first.
    // Bytes 34 12 become 12 34, and -1 (FF FF) becomes 7F FF once its sign bit is flipped.
    const uint8_t rec[4] = {0xFF, 0xFF, 0x34, 0x12};  // signed -1 at 0, unsigned 0x1234 at 2
    Key k;
    ASSERT_EQ(BuildKey(ix, rec, k), 0);
    EXPECT_EQ(k[0], 0x12);
    EXPECT_EQ(k[1], 0x34);
    EXPECT_EQ(k[2], 0x7F);
    EXPECT_EQ(k[3], 0xFF);
    for (size_t i = 4; i < k.size(); ++i) ASSERT_EQ(k[i], 0);
}

TEST(Keys, OverlongKeysAndFieldsOutsideTheRecordAreRefused)
{
    // 100 + 97 is 197 bytes, one more than a key holds; the raw keys below probe the same edge
    // with 197 and 196.
    IndexDef longIx{"L", 0, {{0, 100, KeyType::Bytes}, {0, 97, KeyType::Bytes}}, false};
    std::vector<uint8_t> rec(200);
    Key k;
    EXPECT_EQ(BuildKey(longIx, rec, k), kKeyTooLong);
    std::vector<uint8_t> raw(197, 1);
    EXPECT_EQ(KeyFromBytes(raw, k), kKeyTooLong);
    raw.resize(196);
    EXPECT_EQ(KeyFromBytes(raw, k), 0);
    // The field would end at 198 + 4 = 202, past the 200-byte record.
    IndexDef outside{"O", 0, {{198, 4, KeyType::Signed}}, false};
    EXPECT_EQ(BuildKey(outside, rec, k), kWrongRecordSize);
}

TEST(Stamps, CountDaysFrom30December1899AndNeverGoBack)
{
    struct ZonaHoraria {
        // This initialiser runs before the constructor body, so it sees TZ as it was. The value is
        // copied into a string because setenv may invalidate what getenv returned.
        std::optional<std::string> guardada = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
        ZonaHoraria()
        {
            setenv("TZ", "UTC", 1);
            tzset();
        }
        ~ZonaHoraria()
        {
            if (guardada) setenv("TZ", guardada->c_str(), 1);
            else unsetenv("TZ");
            tzset();
        }
    } utc;
    EXPECT_DOUBLE_EQ(StampFromTime(0), 25569.0);          // 1 January 1970
    EXPECT_DOUBLE_EQ(StampFromTime(86400 / 2), 25569.5);  // its noon
    EXPECT_GT(NextStamp(45000.5, 45000.25), 45000.5);     // the clock went back
    EXPECT_EQ(NextStamp(45000.5, 45001.0), 45001.0);
}

// Pins a poisoned stamp: a record's +inf, NaN, huge or far-future stamp must not lift later stamps.
TEST(Stamps, ARecordsStampNeverLiftsTheStampsHandedOutLater)
{
    const double now = 46000.5;
    const double cases[] = {std::numeric_limits<double>::infinity(), std::nan(""), 1e300, -1.0, 2958465.5, now + 1.0};
    for (double stored : cases) {
        SCOPED_TRACE(stored);
        // Set afresh for each case, since NextWriteStamp changes it and one bad stored stamp could
        // otherwise hide the effect of the next.
        double last = 46000.25;
        const double stamp = NextWriteStamp(last, now, stored);
        EXPECT_TRUE(ValidStamp(stamp));
        if (ValidStamp(stored)) {
            EXPECT_GT(stamp, stored);  // the record's stamp still goes forward
        }
        EXPECT_LE(last, now + kStampSkew);
        EXPECT_LE(NextWriteStamp(last, now, 0), now + kStampSkew);  // the next write of the file
    }
    double last = 46000.25;
    // 1e-6 of a day is about 0.09 seconds, a lead small enough for the file's own last stamp to
    // follow it.
    EXPECT_GT(NextWriteStamp(last, now, now + 1e-6), now + 1e-6);  // a clock a little behind another
    EXPECT_GT(last, now);
    EXPECT_FALSE(ValidStamp(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(ValidStamp(-0.5));
    EXPECT_FALSE(ValidStamp(kStampLimit));
    EXPECT_TRUE(ValidStamp(0.0));
}

// Bound keys compare over the whole buffer: bytes past the key length move a key past its prefix.
TEST(Keys, ABoundKeyWithBytesPastTheKeyLengthIsComparedWhole)
{
    Key k{};
    EXPECT_EQ(BoundLength(k, 4), 4);
    EXPECT_EQ(BoundLength(OpenEndKey(), 4), kKeySize);
    // Byte 195 is the last of the buffer, so one non-zero byte anywhere past the 4-byte prefix has
    // to be enough.
    k[195] = 1;
    EXPECT_EQ(BoundLength(k, 4), kKeySize);
    EXPECT_EQ(BoundLength(k, kKeySize), kKeySize);
}

}  // namespace
}  // namespace recordstore
