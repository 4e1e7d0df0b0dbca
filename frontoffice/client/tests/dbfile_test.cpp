/*
 * Tests work on a data file through its catalogue object, which carries a record buffer, the
 * current record number and a memo buffer. A record is filled in through Rec, then added or
 * updated, and a memo hangs on its record through the number in the Memo field. The last two tests
 * check that card security codes are blanked on writing and that the blanked byte ranges match the
 * record layouts.
 */
#include "frontoffice/client/dbfile.h"

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/log.h"
#include "testkit.h"

namespace {

using TDbFileTest = ClientTest;

TEST_F(TDbFileTest, AddRecKeepsTheNewRecordNumber)
{
    auto& log = DbCatalog().File("LOG");
    for (int op = 1; op <= 3; ++op) {
        log.Rec<LG_RECORD>() = LG_RECORD{};
        log.Rec<LG_RECORD>().Operacion = op;
        log.Rec<LG_RECORD>().Conexion = static_cast<int32_t>(ConnectionId());
        ASSERT_TRUE(log.AddRec());
    }
    EXPECT_GT(log.RecNo, 0);
    EXPECT_EQ(log.UsedRecs(), 3);
    EXPECT_TRUE(log.GetRec());
    // Only three records were added, so 999 names none. GetRec answers false for it, and the check
    // below shows that this is not reported to the operator.
    log.RecNo = 999;
    EXPECT_FALSE(log.GetRec());
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(log.Zap());
    EXPECT_EQ(log.UsedRecs(), 0);
}

TEST_F(TDbFileTest, AMemoMakesTheRoundTripThroughItsRecord)
{
    auto& cl = DbCatalog().File("CLIENTE");
    cl.Rec<CL_RECORD>() = CL_RECORD{};
    cl.Rec<CL_RECORD>().Numero = 1;
    ASSERT_TRUE(cl.AddRec());

    cl.SetMemoText("Cliente habitual\r\nPrefiere planta alta");
    ASSERT_TRUE(cl.AddMemo());
    const int32_t memo = cl.Rec<CL_RECORD>().Memo;
    EXPECT_NE(memo, 0);
    // The block is four bytes longer than its text: 38 characters, counting the line break as two,
    // give 42.
    ASSERT_EQ(cl.Memo.size(), 4 + std::string("Cliente habitual\r\nPrefiere planta alta").size());

    // Empties the buffer but leaves the memo number in the record, so the GetMemo that follows has
    // to fetch the text from the store.
    cl.FreeMemo();
    EXPECT_TRUE(cl.Memo.empty());
    ASSERT_TRUE(cl.GetMemo());
    EXPECT_EQ(cl.MemoText(), "Cliente habitual\r\nPrefiere planta alta");

    cl.SetMemoText("Otra nota");
    ASSERT_TRUE(cl.UpdateMemo());
    cl.FreeMemo();
    ASSERT_TRUE(cl.GetMemo());
    EXPECT_EQ(cl.MemoText(), "Otra nota");

    ASSERT_TRUE(cl.DeleteMemo());
    // The unary plus yields a value, so the macro gets a copy instead of a reference into the
    // record.
    EXPECT_EQ(+cl.Rec<CL_RECORD>().Memo, 0);
    ASSERT_TRUE(cl.GetMemo());
    EXPECT_TRUE(cl.Memo.empty());  // a record without memo gives no block
}

TEST_F(TDbFileTest, StoringAMemoTextAddsUpdatesOrDeletesTheMemo)
{
    auto& cl = DbCatalog().File("CLIENTE");
    cl.Rec<CL_RECORD>() = CL_RECORD{};
    cl.Rec<CL_RECORD>().Numero = 1;
    ASSERT_TRUE(cl.AddRec());
    ASSERT_TRUE(cl.StoreMemoText(""));  // no memo, no text: nothing
    EXPECT_EQ(+cl.Rec<CL_RECORD>().Memo, 0);
    // The first pass finds Memo at 0 and adds a memo; the second finds the number set and updates
    // it.
    for (const char* text : {"Primera", "Segunda"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(cl.StoreMemoText(text));
        EXPECT_NE(+cl.Rec<CL_RECORD>().Memo, 0);
        cl.FreeMemo();
        ASSERT_TRUE(cl.GetMemo());
        EXPECT_EQ(cl.MemoText(), text);
    }
    const int32_t memo = cl.Rec<CL_RECORD>().Memo;
    ASSERT_TRUE(cl.StoreMemoText("Tercera"));
    EXPECT_EQ(+cl.Rec<CL_RECORD>().Memo, memo);  // updated in place
    ASSERT_TRUE(cl.StoreMemoText(""));
    EXPECT_EQ(+cl.Rec<CL_RECORD>().Memo, 0);
    ASSERT_TRUE(cl.GetMemo());
    EXPECT_TRUE(cl.Memo.empty());
}

TEST_F(TDbFileTest, CardSecurityCodesAreNeverStored)
{
    auto& cl = DbCatalog().File("CLIENTE");
    cl.Rec<CL_RECORD>() = CL_RECORD{};
    cl.Rec<CL_RECORD>().Numero = 1;
    cl.Rec<CL_RECORD>().Tarjeta.CodigoSeguridad = 123;
    ASSERT_TRUE(cl.AddRec());
    // The code is gone from the caller's buffer as well, not just from the stored record.
    EXPECT_EQ(+cl.Rec<CL_RECORD>().Tarjeta.CodigoSeguridad, 0);

    auto& eg = DbCatalog().Index("EGRE");
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = 1;
    ASSERT_TRUE(eg.Add());
    // Updating is a write path of its own, so the code is set again after the add. Clear and Find
    // then fetch the stored record, so the last check does not read a leftover buffer.
    eg.Rec<EG_RECORD>().Tarjeta.CodigoSeguridad = 456;
    ASSERT_TRUE(eg.Update());
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = 1;
    ASSERT_TRUE(eg.Find());
    EXPECT_EQ(+eg.Rec<EG_RECORD>().Tarjeta.CodigoSeguridad, 0);
}

TEST(NeverStoredRanges, CoverTheSecurityCodeFields)
{
    struct Case {
        const char* file;
        size_t offset;
        size_t length;
    };
    // Offsets come from the structs themselves: the card's place in the record plus the code's
    // place in the card. A layout change that the ranges do not follow therefore fails here.
    const Case cases[] = {
        {"CLIENTE", offsetof(CL_RECORD, Tarjeta) + offsetof(TjRecord, CodigoSeguridad), 2},
        {"EMPRESA", offsetof(EM_RECORD, Tarjeta) + offsetof(TjRecord, CodigoSeguridad), 2},
        {"ENGRUPO", offsetof(EG_RECORD, Tarjeta) + offsetof(TjRecord, CodigoSeguridad), 2},
        {"INTRES", offsetof(IR_RECORD, TarjetaCodigo), sizeof(IR_RECORD::TarjetaCodigo)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto ranges = NeverStoredRanges(c.file);
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0].offset, c.offset);
        EXPECT_EQ(ranges[0].length, c.length);
    }
}

}  // namespace
