// Contract: records, stamps, memos and bad input.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "contract.h"
#include "libraries/recordstore/stamps.h"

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

namespace {
// Two workstations read record `recno`, the other one updates it: our update of the old copy gets
// 9017 and the stored record, with the other workstation's stamp.
void ExpectStaleUpdateRefused(Engine& ours, Engine& other, int32_t recno, Prueba& mine, Prueba& theirs)
{
    ASSERT_EQ(ours.GetRec("PRUEBA", recno, mine.Span()), 0);
    ASSERT_EQ(other.GetRec("PRUEBA", recno, theirs.Span()), 0);
    ASSERT_EQ(other.Update("PRUEBA", recno, theirs.Nombre("suyo").Span()), 0);
    EXPECT_EQ(ours.Update("PRUEBA", recno, mine.Nombre("mio").Span()), kChanged);
    EXPECT_EQ(mine.b, theirs.b);
}
}  // namespace

TEST_P(EngineContract, StaleUpdateIsRefusedWith9017AndHandsBackTheStoredRecord)
{
    const int32_t recno = Add(Prueba().Num(1).Nombre("original"));
    auto other = Connect();
    Prueba mine, theirs;
    ExpectStaleUpdateRefused(*engine_, *other, recno, mine, theirs);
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
    for (const char* index : {"PRNUM", "PRDIA", "PRNOM", "PRSAL", "PRCOD"})
        EXPECT_EQ(Walk(index), std::vector<int32_t>{recno}) << index;  // memo writes leave the keys as they were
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

// Updates rewrite only the index entries whose key changes: after each step every index walks in
// the order of the keys the records now have, and a refused duplicate leaves the old entries.
TEST_P(EngineContract, AnUpdateMovesTheRecordInEveryIndexWhoseKeyChangedAndInNoOther)
{
    std::vector<Prueba> recs = {Prueba().Num(3).Dia(2).Nombre("ana").Saldo(5).Codigo(9),
                                Prueba().Num(1).Dia(2).Nombre("luis").Saldo(-4).Codigo(7),
                                Prueba().Num(2).Dia(1).Nombre("eva").Saldo(0).Codigo(8)};
    std::vector<int32_t> recnos;
    for (Prueba& p : recs) recnos.push_back(Add(p));
    const struct {
        const char* what;
        size_t which;
        std::function<void(Prueba&)> change;
    } steps[] = {
        {"no key", 0, [](Prueba& p) { p.b[40] = 'x'; }},
        {"number (two indexes)", 0, [](Prueba& p) { p.Num(0); }},
        {"name only", 1, [](Prueba& p) { p.Nombre("aaron"); }},
        {"balance and code", 2, [](Prueba& p) { p.Saldo(-9).Codigo(1); }},
        {"every key", 1, [](Prueba& p) { p.Num(9).Dia(0).Nombre("zoe").Saldo(7).Codigo(99); }},
        {"back again", 1, [](Prueba& p) { p.Num(1).Dia(2).Nombre("luis").Saldo(-4).Codigo(7); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Prueba& p = recs[step.which];
        ASSERT_EQ(engine_->GetRec("PRUEBA", recnos[step.which], p.Span()), 0);
        step.change(p);
        ASSERT_EQ(engine_->Update("PRUEBA", recnos[step.which], p.Span()), 0) << engine_->LastMessage();
        for (const char* index : {"PRNUM", "PRDIA", "PRNOM", "PRSAL", "PRCOD"}) {
            std::vector<std::pair<Key, int32_t>> expected;
            for (size_t i = 0; i < recs.size(); ++i) expected.emplace_back(KeyOf(index, recs[i]), recnos[i]);
            std::sort(expected.begin(), expected.end());
            std::vector<int32_t> order;
            for (const auto& e : expected) order.push_back(e.second);
            EXPECT_EQ(Walk(index), order) << index;
        }
    }
    std::array<uint8_t, kClavesSize> first{}, second{};
    int32_t one = 1, two = 2, firstNo = 0, secondNo = 0;
    std::memcpy(&first[9], &one, 4);
    std::memcpy(&second[9], &two, 4);
    ASSERT_EQ(engine_->Add("CLAVES", first, firstNo), 0);
    ASSERT_EQ(engine_->Add("CLAVES", second, secondNo), 0);
    std::array<uint8_t, kClavesSize> taken = second;
    std::memcpy(&taken[9], &one, 4);
    EXPECT_EQ(engine_->Update("CLAVES", secondNo, taken), kDuplicateKey);
    second[15] = 'x';  // the same key, another text
    ASSERT_EQ(engine_->Update("CLAVES", secondNo, second), 0) << engine_->LastMessage();
    auto cur = Open("CVCOD");
    Position at;
    std::array<uint8_t, kClavesSize> found{};
    std::array<uint8_t, kClavesSize> probe{};
    std::memcpy(&probe[9], &two, 4);
    Key key{};
    ASSERT_EQ(engine_->RecKey("CVCOD", probe, key), 0);
    ASSERT_EQ(cur->Find(key, at, found), 0);
    EXPECT_EQ(at.recno, secondNo);
    EXPECT_EQ(found[15], 'x');
    std::memcpy(&probe[9], &one, 4);
    ASSERT_EQ(engine_->RecKey("CVCOD", probe, key), 0);
    ASSERT_EQ(cur->Find(key, at, found), 0);
    EXPECT_EQ(at.recno, firstNo);
}

namespace {
Prueba WithStamp(Prueba p, double stamp)
{
    std::memcpy(&p.b[1], &stamp, 8);
    return p;
}
}  // namespace

// Pins a lost update: an update carrying +inf (NaN, 1e300, a negative stamp) was refused with 9001
// but lifted every later stamp of the connection to +inf, and a stale update then won silently.
TEST_P(EngineContract, AnInvalidStampIsRefusedAndNeverLiftsTheStampsHandedOut)
{
    const int32_t recno = Add(Prueba().Num(1).Nombre("original"));
    const double bad[] = {std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::nan(""),
                          1e300,
                          -1.0,
                          kStampLimit};
    for (double stamp : bad) {
        SCOPED_TRACE(stamp);
        Prueba missing = WithStamp(Prueba().Num(1), stamp);
        EXPECT_EQ(engine_->Update("PRUEBA", recno + 100, missing.Span()), kBadStamp);
        EXPECT_NE(engine_->LastMessage().find("sello"), std::string::npos) << engine_->LastMessage();
        Prueba present = WithStamp(Prueba().Num(1), stamp);
        EXPECT_EQ(engine_->Update("PRUEBA", recno, present.Span()), kBadStamp);
        EXPECT_EQ(engine_->UpdateMemo("PRUEBA", recno, present.Span(), "nota"), kBadStamp);
    }
    // A valid stamp far in the future, of a record that does not exist, lifts nothing either.
    Prueba future = WithStamp(Prueba(), 1e6);
    EXPECT_EQ(engine_->Update("PRUEBA", recno + 100, future.Span()), kNotFound);
    EXPECT_EQ(engine_->Update("PRUEBA", recno, future.Span()), kChanged);

    // Two workstations read the record; the other updates it; ours is stale and must be refused.
    auto other = Connect();
    Prueba mine, theirs;
    ExpectStaleUpdateRefused(*engine_, *other, recno, mine, theirs);
    const int32_t added = Add(Prueba().Num(2));
    Prueba fresh;
    ASSERT_EQ(engine_->GetRec("PRUEBA", added, fresh.Span()), 0);
    EXPECT_LT(fresh.Stamp(), StampNow() + 1.0);  // still the clock's stamps
    EXPECT_LT(theirs.Stamp(), StampNow() + 1.0);
}

// Pins a poisoned file: a record stored with +inf made every later stamp of its file +inf.
TEST_P(EngineContract, AStoredRecordsInvalidStampNeverLiftsLaterStamps)
{
    const double stored[] = {std::numeric_limits<double>::infinity(), std::nan(""), 1e300, -5.0};
    for (double stamp : stored) {
        SCOPED_TRACE(stamp);
        const int32_t poisoned = Add(Prueba().Num(1));
        ASSERT_TRUE(GetParam().setStamp(dir_.Path(), "PRUEBA", poisoned, stamp));
        engine_.reset();  // a new start reads what is stored
        engine_ = Connect();
        ASSERT_TRUE(engine_);
        Prueba back;
        ASSERT_EQ(engine_->GetRec("PRUEBA", poisoned, back.Span()), 0);
        EXPECT_EQ(engine_->Update("PRUEBA", poisoned, back.Span()), kBadStamp);  // delete it instead
        Prueba p;
        const int32_t recno = Add(Prueba().Num(2));
        ASSERT_EQ(engine_->GetRec("PRUEBA", recno, p.Span()), 0);
        EXPECT_TRUE(ValidStamp(p.Stamp()));
        EXPECT_LT(p.Stamp(), StampNow() + 1.0);
        ASSERT_EQ(engine_->Update("PRUEBA", recno, p.Span()), 0);
        EXPECT_LT(p.Stamp(), StampNow() + 1.0);
        ASSERT_EQ(engine_->Delete("PRUEBA", poisoned), 0);
    }
}

// Pins a record number handed out twice: Add, Rollback, Add gave the same number on SQLite.
TEST_P(EngineContract, ARolledBackRecordNumberNeverComesAgainNotEvenAfterAReopen)
{
    const int32_t first = Add(Prueba());
    ASSERT_EQ(engine_->BeginWork(), 0);
    const int32_t rolledBack = Add(Prueba());
    ASSERT_EQ(engine_->Rollback(), 0);
    const int32_t next = Add(Prueba());
    EXPECT_GT(rolledBack, first);
    EXPECT_GT(next, rolledBack);
    // A failed lone add (a repeated unique key) takes its number too, and nothing comes back
    // after the database is opened again.
    std::array<uint8_t, kClavesSize> clave{};
    int32_t one = 0, two = 0;
    ASSERT_EQ(engine_->Add("CLAVES", clave, one), 0);
    EXPECT_EQ(engine_->Add("CLAVES", clave, two), kDuplicateKey);
    ASSERT_EQ(engine_->BeginWork(), 0);
    const int32_t lost = Add(Prueba());
    ASSERT_EQ(engine_->Rollback(), 0);
    engine_.reset();
    engine_ = Connect();
    ASSERT_TRUE(engine_);
    EXPECT_GT(Add(Prueba()), lost);
    clave[9] = 1;
    ASSERT_EQ(engine_->Add("CLAVES", clave, two), 0);
    EXPECT_GT(two, one);
}

// Pins a schema the shared engine opened unchecked: an index name of two files lost its unique
// index there, a key field past the record failed every add, a 3-byte integer key was accepted.
TEST_P(EngineContract, BothEnginesRefuseTheSameBadSchemasWithTheSameAnswer)
{
    auto twoFiles = TestSchema();
    twoFiles.files[1].indexes[0].name = "PRNUM";
    auto pastTheRecord = TestSchema();
    pastTheRecord.files[1].indexes[0].fields[0].offset = kClavesSize - 2;
    auto threeBytes = TestSchema();
    threeBytes.files[1].indexes[0].fields[0].length = 3;
    for (const auto* bad : {&twoFiles, &pastTheRecord, &threeBytes}) {
        std::string expected;
        const int code = ValidateSchema(*bad, expected);
        ASSERT_EQ(code, kInconsistent);
        auto r = GetParam().open(dir_.Path(), *bad, false);
        EXPECT_EQ(r.code, code);
        EXPECT_EQ(r.message, expected);
        EXPECT_FALSE(r.engine);
    }
}

// A cursor outlived its connection: SQLite answered 9019 and PostgreSQL 9020.
TEST_P(EngineContract, ACursorWhoseConnectionIsClosedAnswers9024OnBothEngines)
{
    Add(Prueba().Num(3));
    auto c = Open("PRNUM");
    engine_.reset();
    Position at;
    Prueba p;
    Block block;
    EXPECT_EQ(c->First(at, p.Span()), kConnectionClosed);
    EXPECT_EQ(c->Next(at, p.Span()), kConnectionClosed);
    EXPECT_EQ(c->Find(Key{}, at, p.Span()), kConnectionClosed);
    EXPECT_EQ(c->SearchBlock(OpenStartKey(), OpenEndKey(), 5, block), kConnectionClosed);
    c->Release();
}

TEST_P(EngineContract, ReorganizeKeepsTheDataAndIsRefusedInsideAGroup)
{
    for (int i = 0; i < 200; ++i) Add(Prueba().Num(i));
    for (int i = 1; i <= 150; ++i) ASSERT_EQ(engine_->Delete("PRUEBA", i), 0);
    auto c = Open("PRNUM");
    Position at;
    Prueba p;
    ASSERT_EQ(c->First(at, p.Span()), 0);  // an open walk does not stand in the way
    ASSERT_EQ(engine_->BeginWork(), 0);
    EXPECT_EQ(engine_->Reorganize(), kInsideWriteGroup);
    EXPECT_FALSE(engine_->LastMessage().empty());
    ASSERT_EQ(engine_->Rollback(), 0);
    EXPECT_EQ(engine_->Reorganize(), 0) << engine_->LastMessage();
    int32_t used = 0;
    ASSERT_EQ(engine_->UsedRecords("PRUEBA", used), 0);
    EXPECT_EQ(used, 50);
    EXPECT_EQ(Walk("PRNUM").size(), 50u);
    EXPECT_GT(Add(Prueba()), 200);
}

TEST(ResultCodes, EveryCodeHasItsOwnSpanishText)
{
    std::set<std::string> texts;
    for (int code = 9001; code <= kConnectionClosed; ++code) {
        EXPECT_NE(ResultText(code), "Error " + std::to_string(code));
        texts.insert(ResultText(code));
    }
    texts.insert(ResultText(kEndOfBlock));
    EXPECT_EQ(texts.size(), static_cast<size_t>(kConnectionClosed - 9001 + 2));
    EXPECT_EQ(ResultText(1234), "Error 1234");
}

}  // namespace rstest
