// Contract: index order, walks, searches and read-ahead blocks.
#include <algorithm>
#include <atomic>
#include <thread>

#include "contract.h"

namespace rstest {

namespace {
int32_t NumOf(const std::vector<uint8_t>& rec)
{
    Prueba p;
    std::copy(rec.begin(), rec.end(), p.b.begin());
    return p.Num();
}
}  // namespace

TEST_P(EngineContract, IndexesWalkSignedUnsignedDateAndTextKeysInValueOrder)
{
    struct Case {
        const char* index;
        std::vector<Prueba> inOrder;  // added in reverse, read back in this order
    };
    const std::vector<Case> cases = {
        {"PRNUM",
         {Prueba().Num(INT32_MIN), Prueba().Num(-256), Prueba().Num(-1), Prueba().Num(0), Prueba().Num(1), Prueba().Num(255),
          Prueba().Num(256), Prueba().Num(INT32_MAX)}},
        {"PRSAL", {Prueba().Saldo(-32768), Prueba().Saldo(-2), Prueba().Saldo(0), Prueba().Saldo(1), Prueba().Saldo(32767)}},
        // unsigned: 65535 would sort first if the high byte were compared last
        {"PRCOD",
         {Prueba().Codigo(0), Prueba().Codigo(255), Prueba().Codigo(256), Prueba().Codigo(0x80000000u),
          Prueba().Codigo(0xFFFFFFFFu)}},
        // date then signed number
        {"PRDIA",
         {Prueba().Dia(1).Num(5), Prueba().Dia(255).Num(-7), Prueba().Dia(255).Num(3), Prueba().Dia(256).Num(-9),
          Prueba().Dia(32767).Num(0)}},
        // texts byte by byte; a shorter text sorts before its extensions; case is not folded
        {"PRNOM",
         {Prueba().Nombre(""), Prueba().Nombre("AB"), Prueba().Nombre("ABC"), Prueba().Nombre("B"), Prueba().Nombre("a"),
          Prueba().Nombre("\x90XYZ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_EQ(engine_->Zap("PRUEBA"), 0);
        std::vector<int32_t> expected;
        for (auto it = c.inOrder.rbegin(); it != c.inOrder.rend(); ++it) expected.insert(expected.begin(), Add(*it));
        EXPECT_EQ(Walk(c.index), expected);
    }
}

TEST_P(EngineContract, EqualKeysComeInRecordNumberOrderAndFindGivesTheFirst)
{
    const int32_t a = Add(Prueba().Num(7).Nombre("a"));
    const int32_t other = Add(Prueba().Num(3));
    const int32_t b = Add(Prueba().Num(7).Nombre("b"));
    const int32_t c = Add(Prueba().Num(7).Nombre("c"));
    EXPECT_EQ(Walk("PRNUM"), (std::vector<int32_t>{other, a, b, c}));

    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    ASSERT_EQ(cur->Find(KeyOf("PRNUM", Prueba().Num(7)), at, p.Span()), 0);
    EXPECT_EQ(at.recno, a);
    EXPECT_EQ(p.Num(), 7);

    // (key, record number) searches re-find one record among equal keys, and step around it.
    Position ref{b, KeyOf("PRNUM", Prueba().Num(7))};
    ASSERT_EQ(cur->SearchRecRef(ref, p.Span()), 0);
    EXPECT_EQ(ref.recno, b);
    ref = {b + 1, KeyOf("PRNUM", Prueba().Num(7))};  // no such record: the next one at or after
    ASSERT_EQ(cur->SearchRecRef(ref, p.Span()), 0);
    EXPECT_EQ(ref.recno, c);
    ref = {0, KeyOf("PRNUM", Prueba().Num(7))};  // record number 0: first of that key
    ASSERT_EQ(cur->SearchRecRef(ref, p.Span()), 0);
    EXPECT_EQ(ref.recno, a);
    ref = {b, KeyOf("PRNUM", Prueba().Num(7))};
    ASSERT_EQ(cur->BSearchRecRef(ref, p.Span()), 0);
    EXPECT_EQ(ref.recno, b);
    ref = {b - 1, KeyOf("PRNUM", Prueba().Num(7))};  // between a and b: a
    ASSERT_EQ(cur->BSearchRecRef(ref, p.Span()), 0);
    EXPECT_EQ(ref.recno, a);
    ref = {0, KeyOf("PRNUM", Prueba().Num(7))};  // before every entry of the key: the one before
    ASSERT_EQ(cur->BSearchRecRef(ref, p.Span()), 0);
    EXPECT_EQ(ref.recno, other);
}

TEST_P(EngineContract, FailedFindLeavesPositionAndRecordAsTheyWere)
{
    Add(Prueba().Num(1));
    Add(Prueba().Num(3));
    auto cur = Open("PRNUM");
    Position at{99, KeyOf("PRNUM", Prueba().Num(2))};
    const Position before = at;
    Prueba p;
    p.Num(2).Nombre("mio");
    const Prueba copy = p;
    EXPECT_EQ(cur->Find(at.key, at, p.Span()), kNotFound);
    EXPECT_EQ(at, before);
    EXPECT_EQ(p.b, copy.b);
    // Search finds the next key instead.
    ASSERT_EQ(cur->Search(at.key, at, p.Span()), 0);
    EXPECT_EQ(p.Num(), 3);
}

TEST_P(EngineContract, NextAndPrevStepOverDeletedRecords)
{
    std::vector<int32_t> recs;
    for (int i = 1; i <= 6; ++i) recs.push_back(Add(Prueba().Num(i * 10)));
    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    ASSERT_EQ(cur->First(at, p.Span()), 0);
    ASSERT_EQ(cur->Next(at, p.Span()), 0);             // on 20
    ASSERT_EQ(engine_->Delete("PRUEBA", recs[2]), 0);  // 30, the next one
    ASSERT_EQ(engine_->Delete("PRUEBA", recs[1]), 0);  // 20, where the cursor stands
    ASSERT_EQ(cur->Next(at, p.Span()), 0);
    EXPECT_EQ(p.Num(), 40);
    ASSERT_EQ(engine_->Delete("PRUEBA", recs[0]), 0);
    ASSERT_EQ(cur->Prev(at, p.Span()), kEndOfIndex);  // 10, 20, 30 are gone
    ASSERT_EQ(cur->Next(at, p.Span()), 0);
    EXPECT_EQ(p.Num(), 50);
    ASSERT_EQ(cur->Next(at, p.Span()), 0);
    ASSERT_EQ(cur->Next(at, p.Span()), kEndOfIndex);
    EXPECT_EQ(p.Num(), 60);  // the end leaves the last record in place
    ASSERT_EQ(cur->Prev(at, p.Span()), 0);
    EXPECT_EQ(p.Num(), 50);
}

TEST_P(EngineContract, WalksSeeTheWholeIndexBothWaysAndEmptyIndexesReportTheEnd)
{
    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    EXPECT_EQ(cur->First(at, p.Span()), kEndOfIndex);
    EXPECT_EQ(cur->Last(at, p.Span()), kEndOfIndex);
    EXPECT_EQ(p.b, Prueba().b);  // Last on an empty index leaves the buffer as it was

    for (int i = 0; i < 300; ++i) Add(Prueba().Num((i * 7919) % 1000));
    std::vector<int32_t> forward, backward;
    for (int rc = cur->First(at, p.Span()); rc == 0; rc = cur->Next(at, p.Span())) forward.push_back(p.Num());
    for (int rc = cur->Last(at, p.Span()); rc == 0; rc = cur->Prev(at, p.Span())) backward.push_back(p.Num());
    EXPECT_EQ(forward.size(), 300u);
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);

    // Open keys bound the whole index.
    ASSERT_EQ(cur->Search(OpenStartKey(), at, p.Span()), 0);
    EXPECT_EQ(p.Num(), forward.front());
    EXPECT_EQ(cur->Search(OpenEndKey(), at, p.Span()), kEndOfIndex);
}

TEST_P(EngineContract, TwoCursorsOnOneIndexWalkIndependently)
{
    for (int i = 1; i <= 5; ++i) Add(Prueba().Num(i));
    auto one = Open("PRNUM");
    auto two = Open("PRNUM");
    Position a, b;
    Prueba pa, pb;
    ASSERT_EQ(one->First(a, pa.Span()), 0);
    ASSERT_EQ(two->Last(b, pb.Span()), 0);
    ASSERT_EQ(one->Next(a, pa.Span()), 0);
    ASSERT_EQ(two->Prev(b, pb.Span()), 0);
    EXPECT_EQ(pa.Num(), 2);
    EXPECT_EQ(pb.Num(), 4);
    // A caller may move the position itself; the walk follows it.
    Position jump{0, KeyOf("PRNUM", Prueba().Num(4))};
    ASSERT_EQ(one->Next(jump, pa.Span()), 0);
    EXPECT_EQ(pa.Num(), 4);
}

TEST_P(EngineContract, ReadAheadBlocksEndWithTheirRangeAndSay8503)
{
    for (int i = 1; i <= 130; ++i) Add(Prueba().Dia(static_cast<uint16_t>(100 + i / 10)).Num(i));
    auto cur = Open("PRDIA");
    const Key lower = KeyOf("PRDIA", Prueba().Dia(101).Num(0));
    const Key upper = KeyOf("PRDIA", Prueba().Dia(111).Num(INT32_MAX));  // days 101..111: records 10..119
    Block block;
    std::vector<int32_t> nums;
    int rc = cur->SearchBlock(lower, upper, 0, block);
    std::vector<int> codes{rc};
    std::vector<size_t> sizes{block.size()};
    for (const auto& r : block) nums.push_back(NumOf(r.rec));
    while (rc == 0) {
        rc = cur->NextBlock(block.back().at, upper, 0, block);
        codes.push_back(rc);
        sizes.push_back(block.size());
        for (const auto& r : block) nums.push_back(NumOf(r.rec));
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0, kEndOfBlock}));
    EXPECT_EQ(sizes, (std::vector<size_t>{50, 50, 10}));
    ASSERT_EQ(nums.size(), 110u);
    EXPECT_EQ(nums.front(), 10);
    EXPECT_EQ(nums.back(), 119);
    EXPECT_TRUE(std::is_sorted(nums.begin(), nums.end()));

    // A range that ends exactly at a full block says so with that block; an empty range is the end.
    EXPECT_EQ(cur->SearchBlock(lower, upper, 110, block), kEndOfBlock);
    EXPECT_EQ(block.size(), 110u);
    EXPECT_EQ(cur->SearchBlock(KeyOf("PRDIA", Prueba().Dia(200)), OpenEndKey(), 50, block), kEndOfIndex);
    EXPECT_TRUE(block.empty());
}

// Pins keys compared short on SQLite: with records keyed 5 and INT32_MAX, a bound key with bytes past
// the key length (OpenEndKey among them) found, searched and walked as if cut to the key length.
TEST_P(EngineContract, BoundKeysCompareOverAll196BytesOnBothEngines)
{
    const int32_t five = Add(Prueba().Num(5));
    const int32_t top = Add(Prueba().Num(INT32_MAX));
    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    Key fivePlus = KeyOf("PRNUM", Prueba().Num(5));
    fivePlus[100] = 1;  // after every entry of 5, before the next key

    EXPECT_EQ(cur->Search(OpenEndKey(), at, p.Span()), kEndOfIndex);
    EXPECT_EQ(cur->Find(fivePlus, at, p.Span()), kNotFound);
    ASSERT_EQ(cur->Search(fivePlus, at, p.Span()), 0);
    EXPECT_EQ(at.recno, top);
    Block block;
    EXPECT_EQ(cur->SearchBlock(OpenEndKey(), OpenEndKey(), 10, block), kEndOfIndex);
    EXPECT_TRUE(block.empty());
    ASSERT_EQ(cur->SearchBlock(fivePlus, OpenEndKey(), 10, block), kEndOfBlock);
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].at.recno, top);
    ASSERT_EQ(cur->SearchBlock(OpenStartKey(), fivePlus, 10, block), kEndOfBlock);  // upper past 5 keeps 5
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].at.recno, five);

    Position end{0, OpenEndKey()};
    ASSERT_EQ(cur->Prev(end, p.Span()), 0);
    EXPECT_EQ(end.recno, top);
    ASSERT_EQ(cur->Prev(end, p.Span()), 0);
    EXPECT_EQ(end.recno, five);
    Position back{0, OpenEndKey()};
    ASSERT_EQ(cur->BSearchRecRef(back, p.Span()), 0);
    EXPECT_EQ(back.recno, top);
    Position after{0, fivePlus};
    ASSERT_EQ(cur->SearchRecRef(after, p.Span()), 0);
    EXPECT_EQ(after.recno, top);
    Position before{INT32_MAX, fivePlus};
    ASSERT_EQ(cur->BSearchRecRef(before, p.Span()), 0);
    EXPECT_EQ(before.recno, five);
    Position next{five, fivePlus};
    ASSERT_EQ(cur->Next(next, p.Span()), 0);
    EXPECT_EQ(next.recno, top);
}

TEST_P(EngineContract, FoundKeysCompareWithTheSecondKeyInIndexOrder)
{
    Add(Prueba().Dia(10).Num(-1));
    Add(Prueba().Dia(10).Num(5));
    Add(Prueba().Dia(11).Num(-100));
    const Key second = KeyOf("PRDIA", Prueba().Dia(10).Num(5));
    auto cur = Open("PRDIA");
    Position at;
    Prueba p;
    std::vector<int> signs;
    for (int rc = cur->First(at, p.Span()); rc == 0; rc = cur->Next(at, p.Span())) {
        const int c = CompareKeys(at.key, second);
        signs.push_back(c < 0 ? -1 : c > 0 ? 1 : 0);
    }
    EXPECT_EQ(signs, (std::vector<int>{-1, 0, 1}));
    EXPECT_LT(CompareKeys(at.key, OpenEndKey()), 0);
    EXPECT_GT(CompareKeys(at.key, OpenStartKey()), 0);
}

TEST_P(EngineContract, AWriteDuringAWalkDoesNotLoseThePlace)
{
    for (int i = 1; i <= 10; ++i) Add(Prueba().Num(i));
    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    std::vector<int32_t> seen;
    for (int rc = cur->First(at, p.Span()); rc == 0; rc = cur->Next(at, p.Span())) {
        seen.push_back(p.Num());
        if (p.Num() == 4) Add(Prueba().Num(100));  // lands after the walk's place: it is met
        if (p.Num() == 6) {
            Prueba copy = p;
            ASSERT_EQ(engine_->Update("PRUEBA", at.recno, copy.Num(-5).Span()), 0);  // moves behind: not met again
        }
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100}));
}

}  // namespace rstest

namespace rstest {

// Inside a write group a write ends the walks on its own file only: both walks keep their place,
// the walk on the written file meets what moved ahead of it and not what moved behind.
TEST_P(EngineContract, WalksInsideAGroupKeepTheirPlaceWhenTheirFileOrAnotherIsWritten)
{
    for (int i = 1; i <= 6; ++i) Add(Prueba().Num(i));
    for (int32_t code = 1; code <= 4; ++code) {
        std::array<uint8_t, kClavesSize> rec{};
        int32_t recno = 0;
        std::memcpy(&rec[9], &code, 4);
        ASSERT_EQ(engine_->Add("CLAVES", rec, recno), 0);
    }
    ASSERT_EQ(engine_->BeginWork(), 0);
    auto nums = Open("PRNUM");
    auto codes = Open("CVCOD");
    Position at, codeAt;
    Prueba p;
    std::array<uint8_t, kClavesSize> code{};
    std::vector<int32_t> seenNums, seenCodes;
    const auto codeOf = [&code] {
        int32_t v = 0;
        std::memcpy(&v, &code[9], 4);
        return v;
    };
    int codeRc = codes->First(codeAt, code);
    for (int rc = nums->First(at, p.Span()); rc == 0; rc = nums->Next(at, p.Span())) {
        seenNums.push_back(p.Num());
        if (codeRc == 0) {
            seenCodes.push_back(codeOf());
            codeRc = codes->Next(codeAt, code);
        }
        if (p.Num() == 2) {
            Add(Prueba().Num(50));  // ahead: met
            Prueba copy = p;
            ASSERT_EQ(engine_->Update("PRUEBA", at.recno, copy.Num(-5).Span()), 0);  // behind: not met again
        }
    }
    for (; codeRc == 0; codeRc = codes->Next(codeAt, code)) seenCodes.push_back(codeOf());
    ASSERT_EQ(engine_->Commit(), 0);
    EXPECT_EQ(seenNums, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 50}));
    EXPECT_EQ(seenCodes, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_P(EngineContract, CursorsOfOneConnectionWorkFromSeveralThreads)
{
    for (int i = 0; i < 200; ++i) Add(Prueba().Num(i));
    std::atomic<int> failures{0};
    auto walker = [&] {
        std::unique_ptr<Cursor> c;
        if (engine_->OpenCursor("PRNUM", c) != 0) return ++failures, void();
        for (int round = 0; round < 5; ++round) {
            Position at;
            Prueba p;
            int n = 0, last = INT32_MIN;
            for (int rc = c->First(at, p.Span()); rc == 0; rc = c->Next(at, p.Span())) {
                if (p.Num() < last) ++failures;
                last = p.Num();
                ++n;
            }
            if (n < 200) ++failures;
        }
    };
    std::thread a(walker), b(walker);
    std::thread writer([&] {
        for (int i = 0; i < 100; ++i) {
            Prueba p;
            p.Num(1000 + i);
            int32_t recno = 0;
            if (engine_->Add("PRUEBA", p.Span(), recno) != 0) ++failures;
        }
    });
    a.join();
    b.join();
    writer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Walk("PRNUM").size(), 300u);
}

}  // namespace rstest

namespace rstest {

TEST_P(EngineContract, AWalkLeftOpenDoesNotHideOtherWorkstationsChangesForLong)
{
    const int32_t first = Add(Prueba().Num(1));
    Add(Prueba().Num(2));
    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    ASSERT_EQ(cur->First(at, p.Span()), 0);  // and left standing there

    auto other = Connect();
    Prueba theirs;
    ASSERT_EQ(other->GetRec("PRUEBA", first, theirs.Span()), 0);
    ASSERT_EQ(other->Update("PRUEBA", first, theirs.Nombre("nuevo").Span()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    Prueba mine;
    ASSERT_EQ(engine_->GetRec("PRUEBA", first, mine.Span()), 0);
    EXPECT_EQ(mine.b, theirs.b);
    ASSERT_EQ(cur->Next(at, p.Span()), 0);  // the walk goes on from where it stood
    EXPECT_EQ(p.Num(), 2);
}

}  // namespace rstest

namespace rstest {

// A worker's commit is seen by the program's connection at once, not only once the walk is old.
TEST_P(EngineContract, AWalkLeftOpenDoesNotHideACommitOfAnotherConnectionOfTheProcess)
{
    const int32_t first = Add(Prueba().Num(1));
    Add(Prueba().Num(2));
    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    ASSERT_EQ(cur->First(at, p.Span()), 0);

    auto other = Connect();
    Prueba theirs;
    ASSERT_EQ(other->GetRec("PRUEBA", first, theirs.Span()), 0);
    ASSERT_EQ(other->Update("PRUEBA", first, theirs.Nombre("nuevo").Span()), 0);
    const int32_t added = [&] {
        int32_t recno = 0;
        Prueba tercero = Prueba().Num(3);
        EXPECT_EQ(other->Add("PRUEBA", tercero.Span(), recno), 0);
        return recno;
    }();

    Prueba mine;
    ASSERT_EQ(engine_->GetRec("PRUEBA", first, mine.Span()), 0);
    EXPECT_EQ(mine.b, theirs.b);
    Prueba nuevo;
    EXPECT_EQ(engine_->GetRec("PRUEBA", added, nuevo.Span()), 0);
    ASSERT_EQ(cur->Next(at, p.Span()), 0);
    EXPECT_EQ(p.Num(), 2);
    ASSERT_EQ(cur->Next(at, p.Span()), 0);
    EXPECT_EQ(p.Num(), 3);
}

}  // namespace rstest
