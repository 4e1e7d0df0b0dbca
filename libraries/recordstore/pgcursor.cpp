// The PostgreSQL engine's cursors: a walk fetches rows ahead in growing batches, so a run of Next
// costs one round trip per batch, not per row.
#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "libraries/recordstore/pgengine_p.h"

namespace recordstore::pg {

namespace {

constexpr int kDefaultBlock = 50;
constexpr auto kFreshFor = std::chrono::milliseconds(250);
constexpr int32_t kPastAnyRecord = std::numeric_limits<int32_t>::max();

// Keys are stored without their zero padding. A bound key with non-zero bytes past the index's key
// length lies between two stored keys: it is moved to the end of the entries of its first bytes.
bool TailIsZero(const Key& key, int length) { return BoundLength(key, length) == length; }

}  // namespace

PgCursor::PgCursor(PgEngine* engine, FileInfo* file, int index)
    : engine_(engine), file_(file), index_(&file->indexes[static_cast<size_t>(index)])
{}

PgCursor::~PgCursor()
{
    if (!engine_) return;
    std::lock_guard lock(engine_->Mutex());
    engine_->Forget(this);  // takes in a batch still in flight for this cursor
}

void PgCursor::EndWalk()
{
    DropAhead();
    open_ = false;
    rows_ = Result();
    next_ = 0;
}

void PgCursor::DropAhead()
{
    if (aheadSent_ && engine_) engine_->Drain();
    ahead_ = Result();
}

void PgCursor::Received(Result batch)
{
    aheadSent_ = false;
    ahead_ = CommandOk(batch) ? std::move(batch) : Result();
    aheadAt_ = Clock::now();
}

void PgCursor::Release()
{
    if (!engine_) return;
    std::lock_guard lock(engine_->Mutex());
    EndWalk();
}

int PgCursor::RecKey(std::span<const uint8_t> rec, Key& out) const
{
    if (rec.size() != file_->def->recordSize) return kWrongRecordSize;
    return BuildKey(*index_->def, rec, out);
}

int PgCursor::Check(std::span<const uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    if (rec.size() != file_->def->recordSize)
        return engine_->Fail(kWrongRecordSize,
                             "Registro de " + std::to_string(rec.size()) + " bytes para el fichero " + file_->def->name);
    return kOk;
}

int PgCursor::Fetch(Dir dir, Bound bound, const Key& key, int32_t recno)
{
    const int length = index_->keyLength;
    if (bound != None && !TailIsZero(key, length)) {
        bound = dir == Forward ? Strict : Inclusive;
        recno = kPastAnyRecord;
    }
    Args a;
    if (bound != None) a.Bytes(key.data(), static_cast<size_t>(length)).Int4(recno);
    const int page = bound == Strict ? std::exchange(pageRows_, 0) : 0;
    if (page > 0) a.Int4(page);
    const Statement& st = page > 0 ? index_->page[dir] : index_->walk[dir][bound][batch_];
    Result r;
    if (int rc = engine_->Run(st, a, r, Repeat::Read, "Lectura del índice " + index_->def->name); rc != kOk) return rc;
    Adopt(dir, std::move(r), Clock::now(), page > 0 ? page : kWalkBatches[batch_], page == 0);
    return kOk;
}

// Takes `batch` as the walk's current rows; while the walk goes on past the first batch, the next
// one is asked for at once, so the server works on it while these rows are read.
void PgCursor::Adopt(Dir dir, Result batch, Clock::time_point at, int asked, bool ahead)
{
    rows_ = std::move(batch);
    next_ = 0;
    more_ = rows_.Rows() == asked;
    fetched_ = at;
    dir_ = dir;
    open_ = true;
    if (!more_ || batch_ == 0 || !ahead) return;
    const int lastRow = rows_.Rows() - 1;
    Key from{};
    if (BuildKey(*index_->def, rows_.Bytes(lastRow, 1), from) != kOk) return;
    const size_t size = std::min(batch_ + 1, kWalkBatches.size() - 1);
    // No more ahead than twice what the walk has shown since it started or last paused: a long
    // walk still doubles its batches, a browse paging through large records does not have a
    // grown batch in flight when it pauses (it would have to be read before the next page).
    aheadRows_ = std::min(kWalkBatches[size], std::max(kWalkBatches[1], 2 * (runRows_ + rows_.Rows())));
    Args a;
    a.Bytes(from.data(), static_cast<size_t>(index_->keyLength)).Int4(rows_.Int4(lastRow, 0));
    if (aheadRows_ < kWalkBatches[size]) a.Int4(aheadRows_);
    const Statement& st = aheadRows_ < kWalkBatches[size] ? index_->page[dir] : index_->walk[dir][Strict][size];
    aheadSent_ = engine_->SendAhead(this, st, a);
}

int PgCursor::Deliver(Position& at, std::span<uint8_t> rec)
{
    const auto bytes = rows_.Bytes(next_, 1);
    Position found;
    found.recno = rows_.Int4(next_, 0);
    if (bytes.size() != file_->def->recordSize)
        return engine_->Fail(kInconsistent, "El registro " + std::to_string(found.recno) + " del fichero " + file_->def->name +
                                                " tiene un tamaño incorrecto");
    if (int rc = BuildKey(*index_->def, bytes, found.key); rc != kOk) return engine_->Fail(rc, "Clave no válida");
    ++next_;
    ++runRows_;
    std::copy(bytes.begin(), bytes.end(), rec.begin());
    at = found;
    last_ = found;
    return kOk;
}

// Starts a walk at the first entry from (key, recno) in direction `dir`.
int PgCursor::Seek(Dir dir, Bound bound, const Key& key, int32_t recno, Position& at, std::span<uint8_t> rec)
{
    if (int rc = Check(rec); rc != kOk) return rc;
    EndWalk();
    batch_ = 0;
    runRows_ = 0;
    pageRows_ = 0;
    if (int rc = Fetch(dir, bound, key, recno); rc != kOk) return rc;
    if (rows_.Rows() == 0) {
        EndWalk();
        return kEndOfIndex;
    }
    return Deliver(at, rec);
}

// The entry after (before) `pos`: from the rows fetched ahead while the walk goes on from there
// and they are fresh; rows older than kFreshFor are asked for again, so that a walk left standing
// does not show other workstations' changes late. After such a pause (a browse showing a page) the
// walk asks for about as many rows as it delivered before the pause, and none ahead: the next page,
// not the batch the walk had grown to.
int PgCursor::Continue(Dir dir, Position& pos, std::span<uint8_t> rec)
{
    if (int rc = Check(rec); rc != kOk) return rc;
    if (!open_ || dir_ != dir || !(last_ == pos)) return Seek(dir, Strict, pos.key, pos.recno, pos, rec);
    const auto now = Clock::now();
    const bool fresh = now - fetched_ < kFreshFor;
    if (fresh && next_ < rows_.Rows()) return Deliver(pos, rec);
    if (fresh && !more_) return kEndOfIndex;
    if (!fresh) {
        pageRows_ = std::max(runRows_, 1);
        batch_ = 1;  // a walk that goes on past the page grows its batches again from here
        while (batch_ + 1 < kWalkBatches.size() && kWalkBatches[batch_] < pageRows_) ++batch_;
        runRows_ = 0;
    } else if (next_ >= rows_.Rows()) {
        batch_ = std::min(batch_ + 1, kWalkBatches.size() - 1);
        if (aheadSent_) engine_->Drain();
        if (ahead_.get() && now - aheadAt_ < kFreshFor) {
            Adopt(dir, std::move(ahead_), aheadAt_, aheadRows_);
            ahead_ = Result();
            return rows_.Rows() == 0 ? kEndOfIndex : Deliver(pos, rec);
        }
    }
    DropAhead();
    const Position from = last_;
    if (int rc = Fetch(dir, Strict, from.key, from.recno); rc != kOk) return rc;
    if (rows_.Rows() == 0) return kEndOfIndex;
    return Deliver(pos, rec);
}

int PgCursor::First(Position& at, std::span<uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    return Seek(Forward, None, Key{}, 0, at, rec);
}

int PgCursor::Last(Position& at, std::span<uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    return Seek(Backward, None, Key{}, 0, at, rec);
}

int PgCursor::Next(Position& pos, std::span<uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    return Continue(Forward, pos, rec);
}

int PgCursor::Prev(Position& pos, std::span<uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    return Continue(Backward, pos, rec);
}

int PgCursor::Find(const Key& key, Position& at, std::span<uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    if (int rc = Check(rec); rc != kOk) return rc;
    const int length = index_->keyLength;
    EndWalk();
    batch_ = 0;
    if (TailIsZero(key, length)) {
        Args a;
        a.Bytes(key.data(), static_cast<size_t>(length));
        Result r;
        if (int rc = engine_->Run(index_->find, a, r, Repeat::Read, "Lectura del índice " + index_->def->name); rc != kOk)
            return rc;
        if (r.Rows() > 0) {
            Adopt(Forward, std::move(r), Clock::now(), kWalkBatches[0]);
            more_ = true;  // the walk goes on past this key
            return Deliver(at, rec);
        }
    }
    return engine_->Fail(kNotFound, "No hay ninguna entrada con esa clave en el índice " + index_->def->name);
}

int PgCursor::Search(const Key& key, Position& at, std::span<uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    return Seek(Forward, Inclusive, key, 0, at, rec);
}

int PgCursor::SearchRecRef(Position& pos, std::span<uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    return Seek(Forward, Inclusive, pos.key, pos.recno, pos, rec);
}

int PgCursor::BSearchRecRef(Position& pos, std::span<uint8_t> rec)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    return Seek(Backward, Inclusive, pos.key, pos.recno, pos, rec);
}

// One block: count + 1 rows are asked for, so the block knows whether it ends the range.
int PgCursor::BlockFrom(Bound bound, const Key& key, int32_t recno, const Key& upper, int count, Block& out)
{
    if (!engine_) return kConnectionClosed;
    std::lock_guard lock(engine_->Mutex());
    if (count <= 0) count = kDefaultBlock;
    const int length = index_->keyLength;
    // The statement is strict: an inclusive bound starts one record number lower.
    int32_t from = bound == Inclusive && recno > std::numeric_limits<int32_t>::min() ? recno - 1 : recno;
    if (!TailIsZero(key, length)) from = kPastAnyRecord;
    Args a;
    a.Bytes(key.data(), static_cast<size_t>(length)).Int4(from).Int4(count + 1).Bytes(upper.data(), static_cast<size_t>(length));
    Result r;
    if (int rc = engine_->Run(index_->block, a, r, Repeat::Read, "Lectura del índice " + index_->def->name); rc != kOk) return rc;
    Block rows;
    for (int i = 0; i < std::min(r.Rows(), count); ++i) {
        const auto bytes = r.Bytes(i, 1);
        BlockRow row{{r.Int4(i, 0), {}}, {bytes.begin(), bytes.end()}};
        if (row.rec.size() != file_->def->recordSize || BuildKey(*index_->def, row.rec, row.at.key) != kOk)
            return engine_->Fail(kInconsistent, "Registro de tamaño incorrecto en el fichero " + file_->def->name);
        rows.push_back(std::move(row));
    }
    out = std::move(rows);
    if (r.Rows() > count) return kOk;
    return out.empty() ? kEndOfIndex : kEndOfBlock;
}

int PgCursor::SearchBlock(const Key& lower, const Key& upper, int count, Block& out)
{
    return BlockFrom(Inclusive, lower, 0, upper, count, out);
}

int PgCursor::NextBlock(const Position& after, const Key& upper, int count, Block& out)
{
    return BlockFrom(Strict, after.key, after.recno, upper, count, out);
}

}  // namespace recordstore::pg
