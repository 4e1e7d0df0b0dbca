// A throwaway PostgreSQL database for a test or a benchmark, on the cluster named by
// PRAVELDOMO_PG_HOST and PRAVELDOMO_PG_PORT (scripts/test and scripts/bench start one); dropped
// with the object.
#pragma once
#include <string>

#include "libraries/recordstore/pgengine.h"

namespace recordstore {

class PgScratchDatabase {
public:
    PgScratchDatabase();   // creates the database; Available() tells whether that worked
    ~PgScratchDatabase();  // drops it, ending any session still on it
    PgScratchDatabase(const PgScratchDatabase&) = delete;
    PgScratchDatabase& operator=(const PgScratchDatabase&) = delete;

    bool Available() const { return !name_.empty(); }
    const std::string& Why() const { return why_; }  // why not, for a skipped test
    const std::string& Name() const { return name_; }
    recordstore::PgOptions Options() const;  // host, port and this database

    // Runs plain SQL on this database (or on the maintenance database); "" or the error.
    std::string Exec(const std::string& sql, bool maintenance = false) const;

private:
    std::string host_, why_, name_;
    int port_ = 0;
};

}  // namespace recordstore
