// Throwaway databases on the test cluster, and the engine tests' schema.
#include "pgtestdb.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace {

PGconn* ConnectTo(const std::string& host, int port, const std::string& database)
{
    const std::string portText = std::to_string(port);
    const char* keys[] = {"host", "port", "dbname", "connect_timeout", nullptr};
    const char* values[] = {host.c_str(), portText.c_str(), database.c_str(), "10", nullptr};
    return PQconnectdbParams(keys, values, 0);
}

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

PgTestDatabase::PgTestDatabase()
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
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                             std::to_string(now % 1000000007);
    PGconn* conn = ConnectTo(host_, port_, "postgres");
    why_ = Run(conn, "CREATE DATABASE " + name);
    PQfinish(conn);
    if (why_.empty()) name_ = name;
    else why_ = "the PostgreSQL cluster refused a test database: " + why_;
}

PgTestDatabase::~PgTestDatabase()
{
    if (name_.empty()) return;
    Exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)", true);
}

recordstore::PgOptions PgTestDatabase::Options() const
{
    recordstore::PgOptions o;
    o.host = host_;
    o.port = port_;
    o.database = name_;
    o.reconnectMilliseconds = 100;
    return o;
}

std::string PgTestDatabase::Exec(const std::string& sql, bool maintenance) const
{
    PGconn* conn = ConnectTo(host_, port_, maintenance ? "postgres" : name_);
    std::string error = Run(conn, sql);
    PQfinish(conn);
    return error;
}

namespace testschema {

using namespace recordstore;

Schema Make(int version)
{
    Schema s;
    s.program = "PRAVELDOMO";
    s.version = version;
    FileDef clientes{kClientes, "CL", 1, 64, true, {}};
    clientes.indexes.push_back({kByCode, 1, {{13, 4, KeyType::Signed}}, true});
    clientes.indexes.push_back({kByName, 2, {{17, 30, KeyType::Text}}, false});
    s.files.push_back(clientes);
    FileDef contador{kCounters, "CO", 2, 24, false, {}};
    contador.indexes.push_back({kCounterById, 3, {{9, 4, KeyType::Signed}}, true});
    s.files.push_back(contador);
    s.tables.push_back({kTipos, 1, 57, 10, false, {9, 4, KeyType::Signed}});
    return s;
}

std::vector<uint8_t> Cliente(int32_t code, const std::string& name)
{
    std::vector<uint8_t> rec(64, 0);
    std::memcpy(rec.data() + 13, &code, 4);
    std::memcpy(rec.data() + 17, name.data(), std::min<size_t>(name.size(), 29));
    return rec;
}

int32_t CodeOf(const std::vector<uint8_t>& rec)
{
    int32_t v = 0;
    std::memcpy(&v, rec.data() + 13, 4);
    return v;
}

std::vector<uint8_t> Contador(int32_t id, int32_t value)
{
    std::vector<uint8_t> rec(24, 0);
    std::memcpy(rec.data() + 9, &id, 4);
    std::memcpy(rec.data() + 13, &value, 4);
    return rec;
}

int32_t ValueOf(const std::vector<uint8_t>& rec)
{
    int32_t v = 0;
    std::memcpy(&v, rec.data() + 13, 4);
    return v;
}

std::vector<uint8_t> Tipo(int32_t key, const std::string& name)
{
    std::vector<uint8_t> rec(57, 0);
    std::memcpy(rec.data() + 9, &key, 4);
    std::memcpy(rec.data() + 13, name.data(), std::min<size_t>(name.size(), 40));
    return rec;
}

}  // namespace testschema
