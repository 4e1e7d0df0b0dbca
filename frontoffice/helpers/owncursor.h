// OwnCursor: a private clone of one of the catalogue's index cursors, given back on every path, so
// that work on it never disturbs the program-wide cursor another thread may be using.
#pragma once
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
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

// A read that reached the end of its index or found no such key: no record, not a failure.
inline bool IsNoRecord(int rc) { return rc == recordstore::kEndOfIndex || rc == recordstore::kNotFound; }
