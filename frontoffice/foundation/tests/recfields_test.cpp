/*
 * Checks the building blocks of fixed-layout records: the prefix with its state and stamp,
 * little-endian integers at byte offsets, and text fields in code page 850. One sample record
 * serves both ways of access, by member and by offset.
 */
#include "frontoffice/foundation/recfields.h"

#include <gtest/gtest.h>

namespace {

#pragma pack(push, 1)
// Packed to single bytes: PStr<10> takes 11 with its length byte and ZStr<5> takes 6 with its
// terminator, so the sum is 9 + 4 + 11 + 6 + 2 = 32.
struct SampleRecord {
    RecordPrefix Prefijo;  // +0
    int32_t Numero;        // +9
    PStr<10> Nombre;       // +13
    ZStr<5> Codigo;        // +24
    uint16_t Fecha;        // +30
};
#pragma pack(pop)
static_assert(sizeof(SampleRecord) == 32 && offsetof(SampleRecord, Fecha) == 30);

}  // namespace

TEST(RecordPrefix, NeverStoredUntilTheStoreStampsIt)
{
    SampleRecord r{};
    r.Prefijo.Estado = ' ';
    EXPECT_TRUE(NeverStored(&r));
    EXPECT_TRUE(IsLiveRecord(&r));
    r.Prefijo.Sello = 46000.5;
    EXPECT_FALSE(NeverStored(&r));
    r.Prefijo.Estado = '*';
    EXPECT_FALSE(IsLiveRecord(&r));
    EXPECT_EQ(kFirstFieldOffset, offsetof(SampleRecord, Numero));
}

TEST(RecordFields, IntegersAreLittleEndianAtAnyOffset)
{
    unsigned char rec[32] = {};
    PutLE<int32_t>(rec, 9, -2);
    PutLE<uint16_t>(rec, 30, 0x1234);
    // -2 is FFFFFFFE in hexadecimal, and its lowest byte comes first.
    EXPECT_EQ(rec[9], 0xFE);
    EXPECT_EQ(rec[12], 0xFF);
    EXPECT_EQ(rec[30], 0x34);
    EXPECT_EQ(rec[31], 0x12);
    EXPECT_EQ(GetLE<int32_t>(rec, 9), -2);
    EXPECT_EQ(GetLE<uint16_t>(rec, 30), 0x1234);
}

TEST(RecordFields, TextsAreCodePage850AndLongOnesAreCut)
{
    SampleRecord r{};
    EXPECT_FALSE(r.Nombre.SetText("Peñíscola Mar"));  // 13 characters do not fit in 10
    r.Nombre.SetTextCut("Peñíscola Mar");
    EXPECT_EQ(r.Nombre.Len, 10);
    EXPECT_EQ(r.Nombre.Text(), "Peñíscola ");
    r.Codigo.SetTextCut("ÑANDÚES");
    // The literal is split because A after \xA5 would be read as another hexadecimal digit.
    EXPECT_EQ(r.Codigo.Raw(), "\xA5"
                              "AND\xE9");
    EXPECT_EQ(r.Codigo.Chars[5], '\0');

    PutZText(&r, 24, 5, "abc");
    EXPECT_EQ(GetZText(&r, 24, 5), "abc");
    EXPECT_EQ(r.Codigo.Chars[3], '\0');
    PutZText(&r, 24, 5, "abcdefgh");
    EXPECT_EQ(GetZText(&r, 24, 5), "abcde");
    EXPECT_EQ(r.Fecha, 0);  // the terminator byte stays inside the field
}
