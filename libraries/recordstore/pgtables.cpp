// The PostgreSQL engine's replicated tables and their notices (LISTEN/NOTIFY).
//
// A change's notice leaves inside the statement that makes it, so the server delivers it at commit,
// in commit order, to every listening workstation, and drops it on rollback. Payload:
// "<sequence> <kind> <table number> <key> <table> <record in hex>"; the sequence tells the sender
// when its own notice is back, so a change is in every subscriber's hands when the call returns.
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "libraries/recordstore/pgengine_p.h"

namespace recordstore::pg {

namespace {

// Writes the shared tables and tells every subscriber of each change. A writing method takes
// mutex_, resolves the table with CheckTable, builds a payload on NoticeHead, notes ListenerState,
// runs its statement and passes the sequence to SentNotice. Meanwhile Listen, on its own thread
// and connection, feeds arriving notices to Deliver, which calls the subscribers and moves
// noticesBack_, the mark AwaitOwnNotices waits for. noticeMutex_ guards the subscribers,
// noticesBack_ and listenerState_. Handlers run under it while a sender may be waiting with mutex_
// held, so a handler must not call back into the table methods.
constexpr auto kOwnNoticeWait = std::chrono::seconds(10);

// Key widths of 1 and 2 bytes are widened here, any other width is read as four bytes;
// ValidateSchema admits just 1, 2 and 4. Bytes FF FF give -1 for a Signed key and 65535 for an
// Unsigned one.
int32_t TableKey(const TableDef& t, std::span<const uint8_t> rec)
{
    const uint8_t* p = rec.data() + t.key.offset;
    switch (t.key.length) {
    case 1: return t.key.type == KeyType::Signed ? static_cast<int8_t>(p[0]) : p[0];
    case 2: {
        // Little-endian whatever the host's byte order: bytes 34 12 give 0x1234.
        uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        return t.key.type == KeyType::Signed ? static_cast<int16_t>(v) : v;
    }
    default: return ReadI32(rec, t.key.offset);
    }
}

std::string Hex(std::span<const uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Takes lower case only, which is what Hex writes; any other character gives -1.
int Nibble(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reverses Hex. Empty text succeeds with an empty record, which is how notices without a record
// (delete, zap, mass) get through. On false, `out` may be partly filled.
bool FromHex(std::string_view hex, std::vector<uint8_t>& out)
{
    if (hex.size() % 2) return false;
    out.resize(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        // "3f" gives hi 3 and lo 15, so the byte is 3 * 16 + 15 = 63.
        const int hi = Nibble(hex[2 * i]), lo = Nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

}  // namespace

// Each call uses up a sequence number, even if the write then fails; gaps do no harm because
// waiters compare with >=. The caller holds mutex_, so noticeSeq_ still names this notice when
// SentNotice is called. The table name must hold no blanks, since Deliver splits the payload at
// them; PlainName in schema.cpp ensures that.
std::string PgEngine::NoticeHead(NoticeKind kind, const TableInfo& t, int32_t key)
{
    return std::to_string(++noticeSeq_) + " " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(t.def->number) +
           " " + std::to_string(key) + " " + t.def->name + " ";
}

// Senders take this value before running their statement. Taken afterwards, a cut during the write
// would go unseen and the sender would wait for a notice that was lost.
uint64_t PgEngine::ListenerState()
{
    std::lock_guard lock(noticeMutex_);
    return listenerState_;
}

// Inside a write group the server holds notices back until commit, so waiting here could only time
// out; the sequence is queued in groupNotices_ instead.
void PgEngine::SentNotice(uint64_t seq, uint64_t listening)
{
    if (depth_ > 0) groupNotices_.push_back(seq);
    else AwaitOwnNotices(seq, listening);
}

// Returns once the listener has delivered notice `seq`, the listener's state has moved on from
// `listening`, or the time is up. The write has already been made by then, so the last two are
// only logged and the caller still reports success.
void PgEngine::AwaitOwnNotices(uint64_t seq, uint64_t listening)
{
    std::unique_lock lock(noticeMutex_);
    // An odd state means the connection was already down before the write, so there is nothing to
    // wait for.
    const bool down = listening % 2 != 0;
    // The predicate also turns true on a state change, hence the second look at noticesBack_. With
    // `listening` 4, a cut makes the state 5 and ends the wait without the notice.
    if (!down && noticeSeen_.wait_for(lock, kOwnNoticeWait, [&] { return noticesBack_ >= seq || listenerState_ != listening; }) &&
        noticesBack_ >= seq)
        return;
    Log("Aviso de tabla " + std::to_string(seq) +
        (down || listenerState_ != listening ? " sin esperar: la conexión de avisos está cortada; las tablas se leerán de nuevo"
                                             : " sin recibir en " + std::to_string(kOwnNoticeWait.count()) + " s"));
}

int PgEngine::LoadTable(std::string_view table, std::vector<std::vector<uint8_t>>& out)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t); rc != kOk) return rc;
    Result r;
    if (int rc = Run(t->load, Args{}, r, Repeat::Read, "Lectura de la tabla " + t->def->name); rc != kOk) return rc;
    // Cleared only after the read succeeded, so a failure leaves the caller's rows as they were.
    out.clear();
    for (int i = 0; i < r.Rows(); ++i) {
        const auto bytes = r.Bytes(i, 0);
        out.emplace_back(bytes.begin(), bytes.end());
    }
    return kOk;
}

// Writes the record whatever stamp the stored one carries; TableUpdate is the variant that checks
// it. The work is done on work_, so `rec` keeps its old contents on failure and takes the new
// stamp and status byte on success.
int PgEngine::TablePut(std::string_view table, std::span<uint8_t> rec)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t, rec); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    work_.assign(rec.begin(), rec.end());
    // Byte 0 is the status byte, and the change stamp follows in bytes 1 to 8. Both are set before
    // the payload is built, so subscribers receive exactly the bytes that are stored.
    work_[0] = ' ';
    WriteStamp(work_, TakeStamp(t->lastStamp, 0));
    const int32_t key = TableKey(*t->def, work_);
    const std::string payload = NoticeHead(NoticeKind::Put, *t, key) + Hex(work_);
    Args a;
    a.Int4(key).Bytes(work_.data(), work_.size()).Int8(t->def->capacity).Text(kNoticeChannel).Text(payload);
    Result r;
    const uint64_t listening = ListenerState();
    if (int rc = Run(t->put, a, r, Repeat::Write, "Escritura en la tabla " + t->def->name); rc != kOk) return rc;
    // No row back means a new key met a table already at its capacity.
    if (r.Rows() == 0) {
        Log("Tabla " + t->def->name + " completa: no se añade la clave " + std::to_string(key));
        return Fail(kTableFull,
                    "La tabla " + t->def->name + " está completa (" + std::to_string(t->def->capacity) + " registros)");
    }
    std::memcpy(rec.data(), work_.data(), rec.size());
    SentNotice(noticeSeq_, listening);
    return kOk;
}

// Writes only if the stored record still carries the stamp in `rec`; a stamp of 0 means a new
// record, to be inserted. When another workstation was first, `rec` is overwritten with the stored
// record and TableChanged gives the result, so the caller can show or merge it.
int PgEngine::TableUpdate(std::string_view table, std::span<uint8_t> rec)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t, rec); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    const double expected = ReadStamp(rec);
    work_.assign(rec.begin(), rec.end());
    work_[0] = ' ';
    WriteStamp(work_, TakeStamp(t->lastStamp, expected));
    const int32_t key = TableKey(*t->def, work_);
    const std::string payload = NoticeHead(NoticeKind::Put, *t, key) + Hex(work_);
    Args a;
    a.Int4(key).Bytes(work_.data(), work_.size());
    // The third parameter depends on the statement: the capacity for an insert, the old stamp's 8
    // raw bytes for an update. Those come from `rec`, because work_ already holds the new stamp.
    if (expected == 0.0) a.Int8(t->def->capacity);
    else a.Bytes(rec.data() + 1, 8);
    a.Text(kNoticeChannel).Text(payload);
    Result r;
    const uint64_t listening = ListenerState();
    if (int rc = Run(expected == 0.0 ? t->insert : t->update, a, r, Repeat::Write, "Escritura en la tabla " + t->def->name);
        rc != kOk)
        return rc;
    if (r.Rows() == 1) {
        std::memcpy(rec.data(), work_.data(), rec.size());
        SentNotice(noticeSeq_, listening);
        return kOk;
    }
    // Nothing written: the key holds another stamp, has gone, or a new key found the table full.
    Args k;
    k.Int4(key);
    Result stored;
    if (int rc = Run(t->row, k, stored, Repeat::Read, "Lectura de la tabla " + t->def->name); rc != kOk) return rc;
    // The key exists: either its stamp differs from the expected one, or an insert met a key
    // already there.
    if (stored.Rows() == 1) {
        const auto bytes = stored.Bytes(0, 0);
        if (bytes.size() == rec.size()) std::memcpy(rec.data(), bytes.data(), rec.size());
        return TableChanged(*t->def, key, ReadStamp(rec));
    }
    // The key is not stored. With a stamp it was deleted meanwhile; without one the insert was
    // refused for lack of room.
    if (expected != 0.0) return TableKeyMissing(*t->def, key);
    Log("Tabla " + t->def->name + " completa: no se añade la clave " + std::to_string(key));
    return Fail(kTableFull, "La tabla " + t->def->name + " está completa (" + std::to_string(t->def->capacity) + " registros)");
}

// Deletes by key without comparing stamps. The notice carries no record, only the head.
int PgEngine::TableDelete(std::string_view table, int32_t key)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    const std::string head = NoticeHead(NoticeKind::Delete, *t, key);
    Args a;
    a.Int4(key).Text(kNoticeChannel).Text(head);
    Result r;
    const uint64_t listening = ListenerState();
    if (int rc = Run(t->remove, a, r, Repeat::Write, "Baja en la tabla " + t->def->name); rc != kOk) return rc;
    if (r.Rows() == 0) return TableKeyMissing(*t->def, key);
    SentNotice(noticeSeq_, listening);
    return kOk;
}

// Emptying a table that is already empty succeeds too, as the row count is not looked at. The key
// in the notice is a filler 0.
int PgEngine::TableZap(std::string_view table)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    const std::string head = NoticeHead(NoticeKind::Zap, *t, 0);
    Args a;
    a.Text(kNoticeChannel).Text(head);
    Result r;
    const uint64_t listening = ListenerState();
    if (int rc = Run(t->zap, a, r, Repeat::Write, "Vaciado de la tabla " + t->def->name); rc != kOk) return rc;
    SentNotice(noticeSeq_, listening);
    return kOk;
}

// Changes no data: it only sends the mark that opens or closes a run of changes, so subscribers
// can treat them together.
int PgEngine::TableMass(std::string_view table, bool begin)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    const std::string head = NoticeHead(begin ? NoticeKind::MassBegin : NoticeKind::MassEnd, *t, 0);
    Args a;
    a.Text(kNoticeChannel).Text(head);
    Result r;
    const uint64_t listening = ListenerState();
    if (int rc = Run(notify_, a, r, Repeat::Write, "Aviso de la tabla " + t->def->name); rc != kOk) return rc;
    SentNotice(noticeSeq_, listening);
    return kOk;
}

// The handler is called on the listener thread with noticeMutex_ held, so it should be brief and
// must not subscribe or unsubscribe itself.
uint64_t PgEngine::Subscribe(NoticeHandler handler)
{
    std::lock_guard lock(noticeMutex_);
    const uint64_t id = nextSubscription_++;
    subscribers_.emplace(id, std::move(handler));
    return id;
}

// Waits for a delivery in progress, since that holds the same mutex. Once this returns the handler
// is no longer running and will not be called again. An unknown id is ignored.
void PgEngine::Unsubscribe(uint64_t id)
{
    std::lock_guard lock(noticeMutex_);
    subscribers_.erase(id);
}

void PgEngine::Deliver(const PGnotify& n)
{
    std::istringstream in(n.extra ? n.extra : "");
    uint64_t seq = 0;
    int kind = 0;
    Notice notice;
    std::string hex;
    in >> seq >> kind >> notice.tableNumber >> notice.key >> notice.table;
    // Checked before the record is read, because a notice without one makes that last extraction
    // fail legitimately and leaves `hex` empty.
    if (!in || kind < 0 || kind > static_cast<int>(NoticeKind::MassEnd)) return;  // not one of ours
    in >> hex;
    notice.kind = static_cast<NoticeKind>(kind);
    if (!FromHex(hex, notice.rec)) return;
    std::lock_guard lock(noticeMutex_);
    for (auto& [id, handler] : subscribers_) handler(notice);
    // Sequences are counted per engine, so only notices sent by this engine's own server process
    // count. The mark moves after the handlers ran, so a released sender finds its change already
    // applied.
    if (n.be_pid == backendPid_ && seq > noticesBack_) {
        noticesBack_ = seq;
        noticeSeen_.notify_all();
    }
}

// After a cut the notices of the gap are lost: every table is read again on the listener's own
// connection, once it listens again, and handed on whole, so later notices apply over it.
bool PgEngine::ReloadTables(PGconn* conn)
{
    for (const auto& [name, t] : tables_) {
        if (!t.def || t.def->localOnly) continue;
        const std::string sql = "SELECT rec FROM " + t.table + " ORDER BY key";
        // The final 1 asks for binary results, so the records arrive as raw bytes and need no
        // unescaping.
        Result r = Finish(conn, PQsendQueryParams(conn, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1) == 1,
                          CutSilence(options_));
        if (!CommandOk(r)) {
            Log("Avisos de tablas: no se pudo leer de nuevo la tabla " + name + ": " + PQerrorMessage(conn));
            return false;
        }
        // One notice holds the whole table, records end to end: 3 records of 40 bytes give 120
        // bytes. An empty table is sent as well, with no bytes, so subscribers drop what they
        // held.
        Notice notice;
        notice.kind = NoticeKind::Reload;
        notice.table = name;
        notice.tableNumber = t.def->number;
        notice.rec.reserve(static_cast<size_t>(r.Rows()) * t.def->recordSize);
        for (int i = 0; i < r.Rows(); ++i) {
            const auto bytes = r.Bytes(i, 0);
            if (bytes.size() != t.def->recordSize) continue;  // not a record of this schema
            notice.rec.insert(notice.rec.end(), bytes.begin(), bytes.end());
        }
        // Taken only after the query, so senders and subscribers are not held up while the server
        // answers.
        std::lock_guard lock(noticeMutex_);
        for (auto& [id, handler] : subscribers_) handler(notice);
    }
    return true;
}

// The listener thread: its own connection, restored after a loss, then the tables read again.
void PgEngine::Listen(PGconn* conn)
{
    const std::string listen = std::string("LISTEN ") + kNoticeChannel;
    bool reload = false;
    // Sleeps in slices of 50 ms so that stopping_ is noticed soon even with a long reconnect
    // interval.
    auto pause = [&] {
        for (int waited = 0; waited < options_.reconnectMilliseconds && !stopping_; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    // The state moves on at a cut and once the tables are read again (odd while down); a sender
    // waiting for its own notice stops waiting at either.
    auto setUp = [&](bool up) {
        std::lock_guard lock(noticeMutex_);
        // Moves only when the parity has to change, so repeated calls for one cut count once: 4
        // (up), 5 (cut), 6 (up again).
        if ((listenerState_ % 2 == 0) == up) return;
        ++listenerState_;
        noticeSeen_.notify_all();
    };
    bool listening = true;  // LISTEN holds on the connection
    // An idle connection is asked whether the server still answers: LISTEN again (nothing changes,
    // and the server shows the connection as before), its answer awaited as long again; a silent
    // server's connection is closed and restored as a lost one.
    using Clock = std::chrono::steady_clock;
    const auto bound = std::chrono::milliseconds(options_.silenceMilliseconds);
    auto heard = Clock::now();
    bool asked = false;
    while (!stopping_) {
        if (listening && PQstatus(conn) != CONNECTION_OK) {
            Log("Avisos de tablas: conexión perdida");
            setUp(false);
            listening = false;
            // Stays set until ReloadTables succeeds, even if the connection is lost again in
            // between.
            reload = true;
        }
        if (!listening) {
            PQreset(conn);
            asked = false;
            heard = Clock::now();
            // A reset connection is a new session without its LISTEN. It must listen before the
            // tables are read, or a change committed between the two would be in neither the rows
            // nor the notices.
            Result again =
                Finish(conn, PQstatus(conn) == CONNECTION_OK && PQsendQuery(conn, listen.c_str()) == 1, CutSilence(options_));
            if (!CommandOk(again)) {
                pause();
                continue;
            }
            listening = true;
            Log("Avisos de tablas: conexión recuperada; las tablas se leen de nuevo");
        }
        if (reload) {
            reload = !ReloadTables(conn);
            if (reload) {
                pause();
                continue;
            }
            setUp(true);
        }
        pollfd p{PQsocket(conn), POLLIN, 0};
        // The 100 ms limit bounds how long a stop request or a silence check has to wait.
        if (p.fd >= 0 && poll(&p, 1, 100) > 0) {
            if (!PQconsumeInput(conn)) continue;
            heard = Clock::now();
        }
        // libpq accepts no new query until PQgetResult has returned null, so the answer is drained
        // before LISTEN can be sent again.
        while (asked && !PQisBusy(conn)) {  // the answer's results, as far as they have come
            PGresult* r = PQgetResult(conn);
            asked = r != nullptr;
            PQclear(r);
        }
        // With a bound of 5000 ms the question goes out after 5 s of quiet, and the connection is
        // given up after 5 s more. Any input restarts the count; 0 switches the check off.
        if (options_.silenceMilliseconds > 0 && Clock::now() - heard >= bound) {
            if (asked) {
                Log("Avisos de tablas: el servidor no responde; se reconecta");
                // Shutting the socket down makes the next read fail, which leads into the same
                // path as a lost connection.
                shutdown(p.fd, SHUT_RDWR);
                continue;
            }
            asked = PQsendQuery(conn, listen.c_str()) == 1;
            heard = Clock::now();
        }
        // Notices that came in during a reload were queued by libpq and are delivered here, after
        // the Reload notices.
        while (PGnotify* n = PQnotifies(conn)) {
            Deliver(*n);
            PQfreemem(n);
        }
    }
    PQfinish(conn);
}

}  // namespace recordstore::pg
