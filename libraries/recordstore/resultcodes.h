// Result codes of the record store and their Spanish texts (one table, in resultcodes.cpp).
#pragma once
#include <string>
#include <string_view>

namespace recordstore {

constexpr int kOk = 0;
// The read-ahead block reaches the end of its range (upper key or end of the index): it is the last
// block, so no further block needs to be asked for. The block itself holds records.
constexpr int kEndOfBlock = 8503;

constexpr int kNotFound = 9001;         // no record with that number, key or memo reference
constexpr int kEndOfIndex = 9002;       // past either end of a walk, or the index is empty
constexpr int kNoWriteGroup = 9003;     // Commit or Rollback without BeginWork
constexpr int kWrongRecordSize = 9004;  // buffer size differs from the file's record size
constexpr int kUnknownFile = 9005;
constexpr int kUnknownIndex = 9006;
constexpr int kKeyTooLong = 9007;    // more than 196 key bytes
constexpr int kDuplicateKey = 9008;  // a unique index already holds the key
constexpr int kRecordLocked = 9009;  // another connection holds the record lock
constexpr int kFileLocked = 9010;    // another connection holds the file lock
constexpr int kNotLocked = 9011;     // unlock of a lock this connection does not hold
constexpr int kMemoNotFound = 9012;
constexpr int kNoMemos = 9013;    // the file keeps no memos
constexpr int kTableFull = 9014;  // replicated table at its capacity
constexpr int kUnknownTable = 9015;
constexpr int kDatabaseMissing = 9016;   // no database where one was expected
constexpr int kChanged = 9017;           // stale change stamp: stored record handed back
constexpr int kDamaged = 9018;           // the database file is not readable as a database
constexpr int kInconsistent = 9019;      // another program's database, other version, bad schema
constexpr int kWriteFailed = 9020;       // the engine refused or lost a write
constexpr int kBadStamp = 9021;          // a change stamp that is not a date (non-finite, negative, past year 9999)
constexpr int kNoWriteAccess = 9022;     // no permission to write the data folder or the database file
constexpr int kInsideWriteGroup = 9023;  // an operation that may not run inside an open write group
constexpr int kConnectionClosed = 9024;  // a cursor used after its connection was closed
// A write waited its bounded time for another connection's open write group and gave up.
constexpr int kBusy = 9030;

// In the message of a write the shared engine cut off by a lost server (kWriteFailed): the
// operator is shown that message, which says whether the write may have been made.
inline constexpr char kConnectionLostText[] = "se perdió la conexión con el servidor";
// In the message of a write (kBusy) that waited its bounded time for a record another
// workstation's unfinished write holds, and of a record lock that waited its bound.
inline constexpr char kHeldElsewhereText[] = "otro puesto tiene bloqueado el registro";
// In the message of a file lock (kBusy) that waited its bounded time for another workstation.
inline constexpr char kFileHeldElsewhereText[] = "otro puesto tiene bloqueado el fichero";
// True when `text` (an engine's message) tells of a bounded wait for a record or a file another
// workstation holds.
inline bool HeldElsewhere(std::string_view text)
{
    return text.find(kHeldElsewhereText) != std::string_view::npos || text.find(kFileHeldElsewhereText) != std::string_view::npos;
}

// Spanish text of a result code; unknown codes give "Error <code>".
std::string ResultText(int code);

}  // namespace recordstore
