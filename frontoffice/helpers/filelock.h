// FileLock: the whole-file lock of one data file for this connection, taken when made (waiting
// until granted) and released on every path. Take it before opening a write group.
#pragma once
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"

class FileLock {
public:
    explicit FileLock(const char* file) : file_(DbCatalog().File(file)) { locked_ = file_.LockFile(); }
    ~FileLock()
    {
        if (locked_) (void)file_.UnlockFile();
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Locked() const { return locked_; }
    int Result() const { return file_.Result; }

private:
    TDbFile& file_;
    bool locked_ = false;
};
