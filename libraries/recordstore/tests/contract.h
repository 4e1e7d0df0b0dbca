// The contract suite's fixture: a test schema, record builders and the engines it runs on.
// Each engine is one factory; the suite is instantiated over all of them.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/sqliteengine.h"
#include "libraries/testkit/sharedserver.h"
#include "libraries/testkit/tempdatafolder.h"

namespace rstest {

using namespace recordstore;

// PRUEBA record, 64 bytes, with memos:
//   +9 memo i32, +13 Num i32, +17 Dia u16, +19 Nombre text[10] (11 bytes), +30 Saldo i16, +32 Codigo u32
constexpr uint32_t kPruebaSize = 64;
// CLAVES record, 20 bytes: +9 Codigo i32 (unique), +13 Texto
constexpr uint32_t kClavesSize = 20;
// HATIPO table record, 57 bytes: +9 key i32, +13 text
constexpr uint32_t kHatipoSize = 57;

inline Schema TestSchema()
{
    Schema s;
    s.program = "redodid";
    s.version = 2099;
    FileDef prueba{"PRUEBA", "PR", 1, kPruebaSize, true, {}};
    prueba.indexes.push_back({"PRNUM", 1, {{13, 4, KeyType::Signed}}, false});
    prueba.indexes.push_back({"PRDIA", 2, {{17, 2, KeyType::Unsigned}, {13, 4, KeyType::Signed}}, false});
    prueba.indexes.push_back({"PRNOM", 3, {{19, 11, KeyType::Text}}, false});
    prueba.indexes.push_back({"PRSAL", 4, {{30, 2, KeyType::Signed}}, false});
    prueba.indexes.push_back({"PRCOD", 5, {{32, 4, KeyType::Unsigned}}, false});
    FileDef claves{"CLAVES", "CV", 2, kClavesSize, false, {}};
    claves.indexes.push_back({"CVCOD", 6, {{9, 4, KeyType::Signed}}, true});
    s.files = {prueba, claves};
    s.tables.push_back({"HATIPO", 1, kHatipoSize, 20, false, {9, 4, KeyType::Signed}});
    s.tables.push_back({"EXTENS", 11, 21, 500, true, {9, 4, KeyType::Signed}});
    return s;
}

struct Prueba {
    std::array<uint8_t, kPruebaSize> b{};

    Prueba() { b[0] = ' '; }
    Prueba& Num(int32_t v)
    {
        std::memcpy(&b[13], &v, 4);
        return *this;
    }
    Prueba& Dia(uint16_t v)
    {
        std::memcpy(&b[17], &v, 2);
        return *this;
    }
    Prueba& Nombre(const std::string& v)
    {
        std::memset(&b[19], 0, 11);
        std::memcpy(&b[19], v.data(), std::min<size_t>(v.size(), 10));
        return *this;
    }
    Prueba& Saldo(int16_t v)
    {
        std::memcpy(&b[30], &v, 2);
        return *this;
    }
    Prueba& Codigo(uint32_t v)
    {
        std::memcpy(&b[32], &v, 4);
        return *this;
    }

    int32_t Num() const
    {
        int32_t v;
        std::memcpy(&v, &b[13], 4);
        return v;
    }
    int32_t Memo() const
    {
        int32_t v;
        std::memcpy(&v, &b[9], 4);
        return v;
    }
    double Stamp() const
    {
        double v;
        std::memcpy(&v, &b[1], 8);
        return v;
    }
    std::span<uint8_t> Span() { return b; }
};

inline std::array<uint8_t, kHatipoSize> Hatipo(int32_t key, const std::string& text = "")
{
    std::array<uint8_t, kHatipoSize> r{};
    r[0] = ' ';
    std::memcpy(&r[9], &key, 4);
    std::memcpy(&r[13], text.data(), std::min<size_t>(text.size(), 40));
    return r;
}

// An engine under test: opens (creating when asked) a connection to the database of a folder.
struct EngineFactory {
    std::string name;
    std::function<OpenResult(const std::filesystem::path& folder, const Schema& schema, bool create)> open;
    std::function<std::string()> unavailable = nullptr;  // why the engine cannot run here; empty when it can
    // Writes `stamp` into stored record `recno` of `file` behind the engine's back, as damage or
    // another program would; false when it could not.
    std::function<bool(const std::filesystem::path& folder, const std::string& file, int32_t recno, double stamp)> setStamp;
    // A further connection whose lock requests wait at most `bound` ms and tell `hook` of a long wait.
    std::function<OpenResult(const std::filesystem::path& folder, const Schema& schema, int bound, LockWaiting hook)> openBounded;
};

// The 8 bytes of a stamp as hexadecimal digits, for raw SQL of the tests.
inline std::string StampHex(double stamp)
{
    uint8_t b[8];
    std::memcpy(b, &stamp, 8);
    std::string hex;
    char two[3];
    for (uint8_t c : b) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}

inline void PrintTo(const EngineFactory& f, std::ostream* os) { *os << f.name; }

inline EngineFactory SqliteFactory()
{
    return {"Sqlite",
            [](const std::filesystem::path& folder, const Schema& schema, bool create) {
                SqliteOptions o;
                o.mode = create ? OpenMode::Create : OpenMode::Existing;
                return OpenSqlite(folder, schema, o);
            },
            nullptr,
            [](const std::filesystem::path& folder, const std::string& file, int32_t recno, double stamp) {
                sqlite3* db = nullptr;
                bool ok = sqlite3_open((folder / kSqliteFileName).c_str(), &db) == SQLITE_OK;
                sqlite3_busy_timeout(db, 5000);
                const std::string sql = "UPDATE \"f_" + file + "\" SET rec = substr(rec, 1, 1) || X'" + StampHex(stamp) +
                                        "' || substr(rec, 10) WHERE recno = " + std::to_string(recno);
                ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) == 1;
                sqlite3_close(db);
                return ok;
            },
            [](const std::filesystem::path& folder, const Schema& schema, int bound, LockWaiting hook) {
                SqliteOptions o;
                o.lockWaitMilliseconds = bound;
                o.lockWaiting = std::move(hook);
                return OpenSqlite(folder, schema, o);
            }};
}

// A database of its own on the test cluster for each test's folder (pgfactory.cpp).
EngineFactory PostgresFactory();

class EngineContract : public ::testing::TestWithParam<EngineFactory> {
protected:
    void SetUp() override
    {
        if (GetParam().unavailable)
            if (const std::string why = GetParam().unavailable(); !why.empty()) SKIP_WITHOUT_SHARED_SERVER(false, why);
        auto r = GetParam().open(dir_.Path(), TestSchema(), true);
        ASSERT_EQ(r.code, 0) << r.message;
        engine_ = std::move(r.engine);
    }

    // A further connection (another workstation) to the same database.
    std::unique_ptr<Engine> Connect()
    {
        auto r = GetParam().open(dir_.Path(), TestSchema(), false);
        EXPECT_EQ(r.code, 0) << r.message;
        return std::move(r.engine);
    }

    // Connect(), with lock requests bounded to `bound` ms that tell `hook` of a long wait.
    std::unique_ptr<Engine> ConnectBounded(int bound, LockWaiting hook)
    {
        auto r = GetParam().openBounded(dir_.Path(), TestSchema(), bound, std::move(hook));
        EXPECT_EQ(r.code, 0) << r.message;
        return std::move(r.engine);
    }

    int32_t Add(Prueba p)
    {
        int32_t recno = 0;
        EXPECT_EQ(engine_->Add("PRUEBA", p.Span(), recno), 0) << engine_->LastMessage();
        return recno;
    }

    std::unique_ptr<Cursor> Open(const std::string& index)
    {
        std::unique_ptr<Cursor> c;
        EXPECT_EQ(engine_->OpenCursor(index, c), 0);
        return c;
    }

    // The record numbers of a whole index walk, First then Next.
    std::vector<int32_t> Walk(const std::string& index)
    {
        auto c = Open(index);
        std::vector<int32_t> out;
        Position at;
        Prueba p;
        for (int rc = c->First(at, p.Span()); rc == 0; rc = c->Next(at, p.Span())) out.push_back(at.recno);
        return out;
    }

    Key KeyOf(const std::string& index, Prueba p)
    {
        Key k{};
        EXPECT_EQ(engine_->RecKey(index, p.b, k), 0);
        return k;
    }

    TempDataFolder dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace rstest
