// A cursor and a table copy of the caller's own, cloned from the calling thread's catalogue and
// given back on every path: code that any thread may run reads and writes through these.
#pragma once
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "libraries/recordstore/resultcodes.h"

class OwnCursor {
public:
    explicit OwnCursor(const char* index) { DbCatalog().Index(index).Clone(ix_); }
    ~OwnCursor() { ix_.Done(); }
    OwnCursor(const OwnCursor&) = delete;
    OwnCursor& operator=(const OwnCursor&) = delete;
    TDbIndex* operator->() { return &ix_; }
    TDbIndex& operator*() { return ix_; }

private:
    TDbIndex ix_;
};

class OwnTable {
public:
    explicit OwnTable(const char* table) { SyncCatalog().Table(table).Clone(t_); }
    ~OwnTable() { t_.FreeRecord(); }
    OwnTable(const OwnTable&) = delete;
    OwnTable& operator=(const OwnTable&) = delete;
    TSyncTable* operator->() { return &t_; }
    TSyncTable& operator*() { return t_; }

private:
    TSyncTable t_;
};

// A read that reached the end of its index or found no such key: no record, not a failure.
inline bool IsNoRecord(int rc) { return rc == recordstore::kEndOfIndex || rc == recordstore::kNotFound; }
