// Contract: records, stamps, memos and bad input.
#include <set>

#include "contract.h"

namespace rstest {

// Every engine runs the whole contract suite: add its factory here.
INSTANTIATE_TEST_SUITE_P(Engines, EngineContract, ::testing::Values(SqliteFactory(), PostgresFactory()),
                         [](const auto& info) { return info.param.name; });

TEST_P(EngineContract, AddStampsTheRecordAndGetRecReadsItBack)
{
    Prueba p;
    p.b[0] = 'X';  // the status is the engine's
    p.Num(42).Nombre("Ana");
    int32_t recno = 0;
    ASSERT_EQ(engine_->Add("PRUEBA", p.Span(), recno), 0);
    EXPECT_GT(recno, 0);
    EXPECT_EQ(p.b[0], ' ');
    EXPECT_GT(p.Stamp(), 40000.0);  // a date after 2009 in days since 30 December 1899
    Prueba back;
    ASSERT_EQ(engine_->GetRec("PRUEBA", recno, back.Span()), 0);
    EXPECT_EQ(back.b, p.b);
    int32_t used = 0;
    ASSERT_EQ(engine_->UsedRecords("PRUEBA", used), 0);
    EXPECT_EQ(used, 1);
}

TEST_P(EngineContract, StampsOfAFileStrictlyIncrease)
{
    double last = 0;
    Prueba p;
    const int32_t recno = Add(p);
    ASSERT_EQ(engine_->GetRec("PRUEBA", recno, p.Span()), 0);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(engine_->Update("PRUEBA", recno, p.Span()), 0);
        EXPECT_GT(p.Stamp(), last);
        last = p.Stamp();
    }
}

TEST_P(EngineContract, StaleUpdateIsRefusedWith9017AndHandsBackTheStoredRecord)
{
    const int32_t recno = Add(Prueba().Num(1).Nombre("original"));
    auto other = Connect();
    Prueba mine, theirs;
    ASSERT_EQ(engine_->GetRec("PRUEBA", recno, mine.Span()), 0);
    ASSERT_EQ(other->GetRec("PRUEBA", recno, theirs.Span()), 0);
    ASSERT_EQ(other->Update("PRUEBA", recno, theirs.Nombre("suyo").Span()), 0);

    EXPECT_EQ(engine_->Update("PRUEBA", recno, mine.Nombre("mio").Span()), kChanged);
    EXPECT_EQ(mine.b, theirs.b);  // the stored record, with the other workstation's stamp
    EXPECT_EQ(ResultText(kChanged), "Los datos han sido modificado en otro puesto");
    // With the stored record in hand the update goes through.
    EXPECT_EQ(engine_->Update("PRUEBA", recno, mine.Nombre("mio").Span()), 0);
}

TEST_P(EngineContract, RecordNumbersAreNeverReused)
{
    const int32_t a = Add(Prueba());
    const int32_t b = Add(Prueba());
    ASSERT_EQ(engine_->Delete("PRUEBA", b), 0);
    const int32_t c = Add(Prueba());
    ASSERT_EQ(engine_->Zap("PRUEBA"), 0);
    const int32_t d = Add(Prueba());
    EXPECT_LT(a, b);
    EXPECT_GT(c, b);
    EXPECT_GT(d, c);
    int32_t used = -1;
    ASSERT_EQ(engine_->UsedRecords("PRUEBA", used), 0);
    EXPECT_EQ(used, 1);
}

TEST_P(EngineContract, MemosRoundTripWithTheirNumberAtByte9)
{
    const int32_t recno = Add(Prueba().Num(5));
    Prueba p;
    ASSERT_EQ(engine_->GetRec("PRUEBA", recno, p.Span()), 0);
    std::string text;
    ASSERT_EQ(engine_->GetMemo("PRUEBA", p.b, text), 0);  // no memo yet: empty, not an error
    EXPECT_TRUE(text.empty());

    const std::string nota = "Cliente habitual.\r\nPrefiere habitación \x82 alta";
    p.Nombre("sin guardar");  // the caller's other bytes stay as they are
    ASSERT_EQ(engine_->AddMemo("PRUEBA", recno, p.Span(), nota), 0);
    EXPECT_NE(p.Memo(), 0);
    ASSERT_EQ(engine_->GetMemo("PRUEBA", p.b, text), 0);
    EXPECT_EQ(text, nota);
    Prueba stored;
    ASSERT_EQ(engine_->GetRec("PRUEBA", recno, stored.Span()), 0);
    EXPECT_EQ(stored.Memo(), p.Memo());
    EXPECT_EQ(stored.Stamp(), p.Stamp());

    const int32_t memo = p.Memo();
    ASSERT_EQ(engine_->UpdateMemo("PRUEBA", recno, p.Span(), std::string(5000, 'x')), 0);
    EXPECT_EQ(p.Memo(), memo);
    ASSERT_EQ(engine_->GetMemo("PRUEBA", p.b, text), 0);
    EXPECT_EQ(text, std::string(5000, 'x'));
    // The record update that follows the memo write is not stale.
    EXPECT_EQ(engine_->Update("PRUEBA", recno, p.Span()), 0);

    ASSERT_EQ(engine_->DeleteMemo("PRUEBA", recno, p.Span()), 0);
    EXPECT_EQ(p.Memo(), 0);
    Prueba gone = p;
    std::memcpy(&gone.b[9], &memo, 4);
    EXPECT_EQ(engine_->GetMemo("PRUEBA", gone.b, text), kMemoNotFound);
}

TEST_P(EngineContract, MemoWriteWithAStaleRecordIsRefused)
{
    const int32_t recno = Add(Prueba());
    Prueba old;
    ASSERT_EQ(engine_->GetRec("PRUEBA", recno, old.Span()), 0);
    Prueba fresh = old;
    ASSERT_EQ(engine_->Update("PRUEBA", recno, fresh.Num(9).Span()), 0);
    EXPECT_EQ(engine_->AddMemo("PRUEBA", recno, old.Span(), "nota"), kChanged);
    EXPECT_EQ(old.b, fresh.b);
    EXPECT_EQ(old.Memo(), 0);
}

TEST_P(EngineContract, DeletingARecordDeletesItsMemo)
{
    const int32_t recno = Add(Prueba());
    Prueba p;
    ASSERT_EQ(engine_->GetRec("PRUEBA", recno, p.Span()), 0);
    ASSERT_EQ(engine_->AddMemo("PRUEBA", recno, p.Span(), "nota"), 0);
    ASSERT_EQ(engine_->Delete("PRUEBA", recno), 0);
    std::string text;
    EXPECT_EQ(engine_->GetMemo("PRUEBA", p.b, text), kMemoNotFound);
}

TEST_P(EngineContract, BadInputGetsAResultCodeAndAMessage)
{
    const int32_t recno = Add(Prueba());
    std::array<uint8_t, kPruebaSize + 1> big{};
    std::array<uint8_t, 10> small{};
    std::unique_ptr<Cursor> cur;
    Key key{};
    int32_t n = 0;
    std::string text;
    Position at;
    struct Case {
        const char* what;
        std::function<int()> call;
        int code;
    };
    const Case cases[] = {
        {"record too long", [&] { return engine_->Add("PRUEBA", big, n); }, kWrongRecordSize},
        {"record too short", [&] { return engine_->Update("PRUEBA", recno, small); }, kWrongRecordSize},
        {"read into a short buffer", [&] { return engine_->GetRec("PRUEBA", recno, small); }, kWrongRecordSize},
        {"unknown file", [&] { return engine_->Add("NOEXISTE", big, n); }, kUnknownFile},
        {"unknown index", [&] { return engine_->OpenCursor("NOEXISTE", cur); }, kUnknownIndex},
        {"unknown index for a key", [&] { return engine_->RecKey("NOEXISTE", small, key); }, kUnknownIndex},
        {"unknown table", [&] { return engine_->TableZap("NOEXISTE"); }, kUnknownTable},
        {"local-only table", [&] { return engine_->TableZap("EXTENS"); }, kUnknownTable},
        {"missing record", [&] { return engine_->GetRec("PRUEBA", recno + 100, Prueba().Span()); }, kNotFound},
        {"delete missing record", [&] { return engine_->Delete("PRUEBA", recno + 100); }, kNotFound},
        {"update missing record",
         [&] {
             Prueba p;
             return engine_->Update("PRUEBA", recno + 100, p.Span());
         },
         kNotFound},
        {"memo on a file without memos",
         [&] {
             std::array<uint8_t, kClavesSize> c{};
             return engine_->GetMemo("CLAVES", c, text);
         },
         kNoMemos},
        {"commit without a group", [&] { return engine_->Commit(); }, kNoWriteGroup},
        {"unlock not held", [&] { return engine_->UnlockRecord("PRUEBA", recno); }, kNotLocked},
        {"cursor read into a short buffer",
         [&] {
             std::unique_ptr<Cursor> c;
             (void)engine_->OpenCursor("PRNUM", c);
             return c->First(at, small);
         },
         kWrongRecordSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.code);
        EXPECT_FALSE(engine_->LastMessage().empty());
        EXPECT_NE(ResultText(c.code).rfind("Error ", 0), 0u) << "every code has its own text";
    }
    int32_t used = 0;
    ASSERT_EQ(engine_->UsedRecords("PRUEBA", used), 0);
    EXPECT_EQ(used, 1);  // nothing was written by the refused calls
}

TEST_P(EngineContract, AUniqueIndexRefusesASecondRecordWithTheSameKey)
{
    std::array<uint8_t, kClavesSize> rec{};
    int32_t code = 77, recno = 0;
    std::memcpy(&rec[9], &code, 4);
    ASSERT_EQ(engine_->Add("CLAVES", rec, recno), 0);
    EXPECT_EQ(engine_->Add("CLAVES", rec, recno), kDuplicateKey);
    int32_t used = 0;
    ASSERT_EQ(engine_->UsedRecords("CLAVES", used), 0);
    EXPECT_EQ(used, 1);
}

TEST(ResultCodes, EveryCodeHasItsOwnSpanishText)
{
    std::set<std::string> texts;
    for (int code = 9001; code <= 9020; ++code) texts.insert(ResultText(code));
    texts.insert(ResultText(kEndOfBlock));
    EXPECT_EQ(texts.size(), 21u);
    EXPECT_EQ(ResultText(1234), "Error 1234");
}

}  // namespace rstest
