// The SQLite engine's index cursor: walks keep one statement stepping in (key, recno) order.
#include <algorithm>
#include <cstring>

#include "libraries/recordstore/sqliteengine_p.h"

namespace recordstore::sqlite {

namespace {
// Walks an index record by record or in blocks, reading key and record together. The stepping
// methods go through Begin, which starts a statement, and Step, which fetches a row and moves to a
// second statement when the first runs out. lastAt_ remembers where the open walk stands, so Next
// and Prev can go on without a new search. The block methods end any walk and use Fill instead.
// Prepared statements are handed from a dying cursor to the next one on the same index through the
// file's idle list. Methods that touch the database hold the engine's mutex.
constexpr int kDefaultBlock = 50;
constexpr size_t kIdleSets = 8;  // statement sets kept per index
}  // namespace

// `index` is the position in file->indexes and also selects the idle list. Nothing is prepared
// here; Ready does that on first use.
SqliteCursor::SqliteCursor(SqliteEngine* engine, FileInfo* file, int index)
    : engine_(engine), file_(file), indexNo_(index), index_(file->indexes[index])
{}

// Leaves the prepared statements for a later cursor, unless the index already has 8 sets waiting.
// After Detach there is nothing left to do.
SqliteCursor::~SqliteCursor()
{
    if (!engine_) return;
    std::lock_guard lock(engine_->Mutex());
    EndWalk();
    engine_->Forget(this);
    auto& idle = file_->idle[indexNo_];
    if (idle.size() >= kIdleSets) return;
    std::vector<sqlite3_stmt*> set;
    bool any = false;
    for (Stmt* s : Statements()) {
        if (*s) {
            // Keys are bound without copying and point into this cursor, so the bindings must be
            // cleared before the statement outlives it.
            sqlite3_reset(s->get());
            sqlite3_clear_bindings(s->get());
            any = true;
        }
        // Unprepared statements go in as empty entries, keeping every position in step with
        // Statements().
        set.push_back(s->Release());
    }
    if (any) idle.push_back(std::move(set));
}

// The order is a contract: idle sets are stored and adopted by position. A new statement must be
// added here, or it will be neither handed on nor finalized by Detach.
std::vector<Stmt*> SqliteCursor::Statements()
{
    return {&first_, &last_, &ge_, &gt_, &lt_, &eqAfter_, &eqBefore_, &blockGe_, &blockEqAfter_, &blockGt_};
}

// Cuts the cursor off from its engine; later reads answer kConnectionClosed. The walk must end
// first, as EndWalk still needs engine_.
void SqliteCursor::Detach()
{
    EndWalk();
    for (Stmt* s : Statements()) s->Finalize();
    engine_ = nullptr;
}

// Resets the statement but keeps it prepared. A SELECT left unfinished would hold its read
// transaction open in SQLite. Each WalkStarted is matched by one WalkEnded here, and a second call
// does nothing.
void SqliteCursor::EndWalk()
{
    if (!walk_) return;
    sqlite3_reset(walk_);
    walk_ = nullptr;
    walkThen_ = nullptr;
    engine_->WalkEnded(*file_);
}

// Each statement is prepared at its first use: a cursor cloned for one find prepares one
// statement, not all ten. Statements a cursor of the index left when it went are taken first.
int SqliteCursor::Ready(Stmt& stmt)
{
    if (!adopted_) {  // the first use takes the statements a cursor of the index left, if any
        adopted_ = true;
        if (auto& idle = file_->idle[indexNo_]; !idle.empty()) {
            const std::vector<Stmt*> mine = Statements();
            for (size_t i = 0; i < mine.size(); ++i) mine[i]->Adopt(idle.back()[i]);
            idle.pop_back();
        }
    }
    if (stmt) return kOk;
    const std::string k = index_.column, t = file_->table;
    const std::string cols = "SELECT recno, " + k + ", rec FROM " + t;
    const std::string up = " ORDER BY " + k + ", recno", down = " ORDER BY " + k + " DESC, recno DESC";
    // Columns are recno, key and record in each statement. ?1 is the key, ?2 the recno within
    // equal keys, ?3 the inclusive upper key and ?4 the row limit.
    const std::pair<Stmt*, std::string> all[] = {
        {&first_, cols + up},
        {&last_, cols + down},
        {&ge_, cols + " WHERE " + k + " >= ?1" + up},
        {&gt_, cols + " WHERE " + k + " > ?1" + up},
        {&lt_, cols + " WHERE " + k + " < ?1" + down},
        {&eqAfter_, cols + " WHERE " + k + " = ?1 AND recno > ?2 ORDER BY recno"},
        {&eqBefore_, cols + " WHERE " + k + " = ?1 AND recno < ?2 ORDER BY recno DESC"},
        {&blockGe_, cols + " WHERE " + k + " >= ?1 AND " + k + " <= ?3" + up + " LIMIT ?4"},
        {&blockEqAfter_, cols + " WHERE " + k + " = ?1 AND recno > ?2 AND " + k + " <= ?3 ORDER BY recno LIMIT ?4"},
        {&blockGt_, cols + " WHERE " + k + " > ?1 AND " + k + " <= ?3" + up + " LIMIT ?4"},
    };
    for (const auto& [which, sql] : all)
        if (which == &stmt)
            if (const int rc = stmt.Prepare(engine_->Db(), sql); rc != SQLITE_OK)
                return engine_->SqlFail(rc, "Preparación del índice " + index_.def->name);
    return kOk;
}

// Both statements are prepared before the walk starts, so Step can switch to the second without a
// preparation failing midway.
int SqliteCursor::Ready(const Phase& phase)
{
    if (const int rc = Ready(*phase.first); rc != kOk) return rc;
    return phase.then ? Ready(*phase.then) : kOk;
}

int SqliteCursor::Check(std::span<const uint8_t> rec)
{
    if (rec.size() == file_->def->recordSize) return kOk;
    return engine_->Fail(kWrongRecordSize, "Registro de " + std::to_string(rec.size()) + " bytes para el índice " +
                                               index_.def->name + ", cuyo fichero los tiene de " +
                                               std::to_string(file_->def->recordSize));
}

// Stored keys are keyLength bytes and SQLite orders blobs by memcmp, then length: a bound key with
// bytes past the key length is bound whole, so it compares as over all 196 bytes.
void SqliteCursor::BindKey(sqlite3_stmt* s, int param, const Key& key) const
{
    sqlite3_bind_blob(s, param, key.data(), BoundLength(key, index_.keyLength), SQLITE_STATIC);
}

// Zero-fills the rest of the 196 bytes. The buffer is reused from row to row, and remains of a
// longer key would spoil the comparisons of whole keys.
int SqliteCursor::ReadKey(sqlite3_stmt* s, Key& key)
{
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 1));
    const int n = sqlite3_column_bytes(s, 1);
    if (n > kKeySize) return engine_->Fail(kInconsistent, "Clave almacenada demasiado larga en " + index_.def->name);
    if (n > 0) std::memcpy(key.data(), p, static_cast<size_t>(n));
    std::fill(key.begin() + std::max(n, 0), key.end(), uint8_t{0});
    return kOk;
}

// Starts a walk at the given phase and fetches its first row. `key` may be part of `at`, as in
// Next, so it is copied to walkKey_, which also stays in place for as long as the statement is
// bound to it.
int SqliteCursor::Begin(Dir dir, const Key* key, Phase phase, Position& at, std::span<uint8_t> rec, const Key* mustEqual)
{
    EndWalk();
    if (const int rc = Ready(phase); rc != kOk) return rc;
    if (key) walkKey_ = *key;
    engine_->WalkStarted(*file_);
    walk_ = phase.first->get();
    walkThen_ = phase.then;
    dir_ = dir;
    if (key) BindKey(walk_, 1, walkKey_);
    // Only these two statements have a ?2 to bind.
    if (phase.first == &eqAfter_ || phase.first == &eqBefore_) sqlite3_bind_int64(walk_, 2, phase.recno);
    return Step(at, rec, mustEqual);
}

// Fetches the next row of the open walk; `at` and `rec` are written only on success. Going forward
// from key K, recno 5, the first statement gives K's entries with recno above 5, and when they are
// done the second gives the keys above K. Every failure and the end of the index close the walk.
int SqliteCursor::Step(Position& at, std::span<uint8_t> rec, const Key* mustEqual)
{
    while (walk_) {
        const int rc = sqlite3_step(walk_);
        if (rc == SQLITE_ROW) {
            // Read straight into lastAt_: a failure below ends the walk, which makes lastAt_ unused.
            Position& p = lastAt_;
            p.recno = static_cast<int32_t>(sqlite3_column_int64(walk_, 0));
            if (int krc = ReadKey(walk_, p.key); krc != kOk) {
                EndWalk();
                return krc;
            }
            // Only Find passes mustEqual: its statement looks for keys >= the wanted one, so a
            // first row with another key means the wanted one is missing.
            if (mustEqual && CompareKeys(p.key, *mustEqual) != 0) {  // over the whole key
                EndWalk();
                return engine_->Fail(kNotFound, "No existe la clave buscada en el índice " + index_.def->name);
            }
            const int n = sqlite3_column_bytes(walk_, 2);
            if (static_cast<uint32_t>(n) != file_->def->recordSize) {
                EndWalk();
                return engine_->Fail(kInconsistent,
                                     "Registro " + std::to_string(p.recno) + " de tamaño incorrecto en " + file_->def->name);
            }
            std::memcpy(rec.data(), sqlite3_column_blob(walk_, 2), rec.size());
            at = p;
            return kOk;
        }
        if (rc != SQLITE_DONE) {
            EndWalk();
            return engine_->SqlFail(rc, "Lectura del índice " + index_.def->name);
        }
        if (!walkThen_) {
            EndWalk();
            break;
        }
        // The entries of the same key are done: go on with the following keys.
        sqlite3_reset(walk_);
        walk_ = walkThen_->get();
        walkThen_ = nullptr;
        BindKey(walk_, 1, walkKey_);
    }
    // Find reports a missing key even when it ran off the end of the index.
    return engine_->Fail(mustEqual ? kNotFound : kEndOfIndex, "No hay más registros en el índice " + index_.def->name);
}

// A macro because its returns must leave the calling method and its lock must last until that
// method ends. The engine is tested before its mutex is used.
#define RS_CURSOR_ENTER(rec)                                                                                                     \
    if (!engine_) return kConnectionClosed;                                                                                      \
    std::lock_guard lock(engine_->Mutex());                                                                                      \
    engine_->FreshenReads();                                                                                                     \
    if (int checked = Check(rec); checked != kOk) return checked

int SqliteCursor::First(Position& at, std::span<uint8_t> rec)
{
    RS_CURSOR_ENTER(rec);
    return Begin(Dir::Forward, nullptr, {&first_}, at, rec);
}

int SqliteCursor::Last(Position& at, std::span<uint8_t> rec)
{
    RS_CURSOR_ENTER(rec);
    return Begin(Dir::Backward, nullptr, {&last_}, at, rec);
}

// Continues the open walk if it goes forward and stands exactly at `pos`. Otherwise it searches
// afresh from key and recno, which works even if the record at `pos` has gone.
int SqliteCursor::Next(Position& pos, std::span<uint8_t> rec)
{
    RS_CURSOR_ENTER(rec);
    if (walk_ && dir_ == Dir::Forward && pos == lastAt_) return Step(pos, rec);
    return Begin(Dir::Forward, &pos.key, {&eqAfter_, pos.recno, &gt_}, pos, rec);
}

int SqliteCursor::Prev(Position& pos, std::span<uint8_t> rec)
{
    RS_CURSOR_ENTER(rec);
    if (walk_ && dir_ == Dir::Backward && pos == lastAt_) return Step(pos, rec);
    return Begin(Dir::Backward, &pos.key, {&eqBefore_, pos.recno, &lt_}, pos, rec);
}

// On success the walk stays open, so Next goes on from the found record without a new search.
int SqliteCursor::Find(const Key& key, Position& at, std::span<uint8_t> rec)
{
    RS_CURSOR_ENTER(rec);
    const Key wanted = key;
    return Begin(Dir::Forward, &wanted, {&ge_}, at, rec, &wanted);
}

int SqliteCursor::Search(const Key& key, Position& at, std::span<uint8_t> rec)
{
    RS_CURSOR_ENTER(rec);
    return Begin(Dir::Forward, &key, {&ge_}, at, rec);
}

// Finds the entry at `pos` itself or, failing that, the next one. The statement asks for recno >
// ?2, so 7 is passed as 6; the subtraction is done in 64 bits so the lowest recno cannot wrap.
int SqliteCursor::SearchRecRef(Position& pos, std::span<uint8_t> rec)
{
    RS_CURSOR_ENTER(rec);
    return Begin(Dir::Forward, &pos.key, {&eqAfter_, int64_t{pos.recno} - 1, &gt_}, pos, rec);
}

// The mirror image: recno 7 is passed as 8 to a statement asking for recno < ?2.
int SqliteCursor::BSearchRecRef(Position& pos, std::span<uint8_t> rec)
{
    RS_CURSOR_ENTER(rec);
    return Begin(Dir::Backward, &pos.key, {&eqBefore_, int64_t{pos.recno} + 1, &lt_}, pos, rec);
}

#undef RS_CURSOR_ENTER

// Reads up to `count` rows in one or two phases, reusing the rows already in `out`. The result
// tells whether more follow, and no row at all gives kEndOfIndex. After an error `out` may hold a
// mix of new and old rows.
int SqliteCursor::Fill(Stmt& first, int64_t recno, Stmt* then, const Key& key, const Key& upper, int count, Block& out)
{
    if (const int rc = Ready(Phase{&first, 0, then}); rc != kOk) return rc;
    // Copied because the bindings point at these members, and `key` may lie in a block the caller
    // passes as `out`.
    blockKey_ = key;
    blockUpper_ = upper;
    // For 50 rows it asks for 51. If 51 come, the last is dropped and kOk says more follow; if 30
    // come, all are kept with kEndOfBlock.
    const int want = (count <= 0 ? kDefaultBlock : count) + 1;  // one more tells whether more follow
    size_t got = 0;
    for (Stmt* phase = &first; phase && got < static_cast<size_t>(want); phase = (phase == &first ? then : nullptr)) {
        StmtUse s(*phase);
        BindKey(*s, 1, blockKey_);
        if (phase == &blockEqAfter_) sqlite3_bind_int64(*s, 2, recno);
        BindKey(*s, 3, blockUpper_);
        // The second phase asks only for what the first left open: after 20 of 51 rows, 31.
        sqlite3_bind_int64(*s, 4, want - static_cast<int>(got));
        int rc;
        while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
            if (out.size() <= got) out.emplace_back();
            BlockRow& row = out[got];
            row.at.recno = static_cast<int32_t>(sqlite3_column_int64(*s, 0));
            if (int krc = ReadKey(*s, row.at.key); krc != kOk) return krc;
            const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(*s, 2));
            const int n = sqlite3_column_bytes(*s, 2);
            if (static_cast<uint32_t>(n) != file_->def->recordSize)
                return engine_->Fail(kInconsistent,
                                     "Registro " + std::to_string(row.at.recno) + " de tamaño incorrecto en " + file_->def->name);
            row.rec.assign(p, p + n);
            ++got;
        }
        if (rc != SQLITE_DONE) return engine_->SqlFail(rc, "Lectura anticipada del índice " + index_.def->name);
    }
    if (got == static_cast<size_t>(want)) {
        out.resize(got - 1);
        return kOk;
    }
    out.resize(got);
    if (got == 0) return engine_->Fail(kEndOfIndex, "No hay más registros en el índice " + index_.def->name);
    return kEndOfBlock;
}

int SqliteCursor::SearchBlock(const Key& lower, const Key& upper, int count, Block& out)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    engine_->FreshenReads();
    EndWalk();
    return Fill(blockGe_, 0, nullptr, lower, upper, count, out);
}

// Goes on after `after` with the remaining entries of the same key, then with higher keys up to
// `upper`. Equal keys split between two blocks are therefore neither lost nor repeated.
int SqliteCursor::NextBlock(const Position& after, const Key& upper, int count, Block& out)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    engine_->FreshenReads();
    EndWalk();
    return Fill(blockEqAfter_, after.recno, &blockGt_, after.key, upper, count, out);
}

// Works from the record's bytes alone, so it takes no lock and also serves a detached cursor.
int SqliteCursor::RecKey(std::span<const uint8_t> rec, Key& out) const
{
    if (rec.size() != file_->def->recordSize) return kWrongRecordSize;
    return BuildKey(*index_.def, rec, out);
}

// Ends the walk but keeps the cursor usable; the next Next or Prev searches again from its
// position.
void SqliteCursor::Release()
{
    if (!engine_) return;
    std::lock_guard lock(engine_->Mutex());
    EndWalk();
}

}  // namespace recordstore::sqlite
