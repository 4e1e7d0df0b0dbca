// Throwaway databases on a PostgreSQL cluster.
#include "libraries/recordstore/pgscratch.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace recordstore {

namespace {

// Hands back the connection even when it failed, so the caller checks its status and must call
// PQfinish in either case. The final 0 makes libpq take the database name literally, not as a
// connection string.
PGconn* ConnectTo(const std::string& host, int port, const std::string& database)
{
    const std::string portText = std::to_string(port);
    const char* keys[] = {"host", "port", "dbname", "connect_timeout", nullptr};
    const char* values[] = {host.c_str(), portText.c_str(), database.c_str(), "10", nullptr};
    return PQconnectdbParams(keys, values, 0);
}

// An empty string means success; anything else is libpq's error text. A failed connection is
// reported the same way, so callers need no check of their own.
std::string Run(PGconn* conn, const std::string& sql)
{
    if (PQstatus(conn) != CONNECTION_OK) return PQerrorMessage(conn);
    PGresult* r = PQexec(conn, sql.c_str());
    const auto status = PQresultStatus(r);
    std::string error = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : PQerrorMessage(conn);
    PQclear(r);
    return error;
}

}  // namespace

PgScratchDatabase::PgScratchDatabase()
{
    const char* host = std::getenv("PRAVELDOMO_PG_HOST");
    const char* port = std::getenv("PRAVELDOMO_PG_PORT");
    if (!host || !port) {
        why_ = "no PostgreSQL cluster: PRAVELDOMO_PG_HOST/PORT are not set (scripts/test sets them)";
        return;
    }
    host_ = host;
    port_ = std::atoi(port);
    static std::atomic<int> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // Process, counter and clock keep names apart between processes and within one: 412, 0 and
    // 98765 give "t412_0_98765_".
    std::string name = "t";  // letters, digits and '_' only: it stands in the SQL text
    for (const long long part :
         {static_cast<long long>(getpid()), static_cast<long long>(counter++), static_cast<long long>(now % 1000000007)})
        name += std::to_string(part) + "_";
    PGconn* conn = ConnectTo(host_, port_, "postgres");
    why_ = Run(conn, "CREATE DATABASE " + name);
    PQfinish(conn);
    // name_ is set only once the database exists, so the destructor drops nothing that was not
    // created.
    if (why_.empty()) name_ = name;
    else why_ = "the PostgreSQL cluster refused a test database: " + why_;
}

PgScratchDatabase::~PgScratchDatabase()
{
    if (name_.empty()) return;
    // Sent from the maintenance database, as a session cannot drop the one it is connected to.
    // FORCE ends sessions still open there.
    Exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)", true);
}

PgOptions PgScratchDatabase::Options() const
{
    PgOptions o;
    o.host = host_;
    o.port = port_;
    o.database = name_;
    o.reconnectMilliseconds = 100;
    return o;
}

// Each call has its own connection, so session settings and temporary tables do not last until the
// next.
std::string PgScratchDatabase::Exec(const std::string& sql, bool maintenance) const
{
    PGconn* conn = ConnectTo(host_, port_, maintenance ? "postgres" : name_);
    std::string error = Run(conn, sql);
    PQfinish(conn);
    return error;
}

}  // namespace recordstore
