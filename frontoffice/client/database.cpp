// OpenDatabase / CloseDatabase and the process-wide connection.
#include "frontoffice/client/database.h"

#include <memory>
#include <stdexcept>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/synccatalog.h"

namespace {

struct Connection {
    std::unique_ptr<recordstore::Engine> engine;
    std::unique_ptr<TDbCatalog> cursors;
    std::unique_ptr<TSyncCatalog> tables;
};

std::unique_ptr<Connection>& Current()
{
    static std::unique_ptr<Connection> c;
    return c;
}

Connection& Open()
{
    if (!Current()) throw std::logic_error("the database is not open");
    return *Current();
}

}  // namespace

int OpenDatabase(const std::filesystem::path& dataFolder) { return OpenDatabase(dataFolder, DbLocation{}); }

int OpenDatabase(const std::filesystem::path& dataFolder, const DbLocation& where) { return OpenDatabase(dataFolder, where, {}); }

int OpenDatabase(const std::filesystem::path& dataFolder, const DbLocation& where, const DbEngineWrapper& wrap)
{
    CloseDatabase();
    auto opened = OpenDbEngine(dataFolder, where);
    if (opened.code != 0) {
        DbReport(DbReportKind::Message, opened.message.empty() ? recordstore::ResultText(opened.code) : opened.message);
        return opened.code;
    }
    auto c = std::make_unique<Connection>();
    c->engine = wrap ? wrap(std::move(opened.engine)) : std::move(opened.engine);
    c->cursors = std::make_unique<TDbCatalog>(*c->engine);
    c->tables = std::make_unique<TSyncCatalog>(*c->engine, dataFolder);
    if (int rc = c->tables->LoadLocalTables(); rc != 0) {
        DbReport(DbReportKind::Message, recordstore::ResultText(rc));
        return rc;
    }
    Current() = std::move(c);
    return 0;
}

void CloseDatabase()
{
    auto& c = Current();
    if (!c) return;
    c->tables.reset();   // stops the notice thread first
    c->cursors.reset();  // cursors end before their engine
    c.reset();
}

bool DatabaseOpen() { return Current() != nullptr; }

uint32_t ConnectionId() { return Open().engine->ConnectionId(); }

TDbCatalog& DbCatalog() { return *Open().cursors; }
TSyncCatalog& SyncCatalog() { return *Open().tables; }
recordstore::Engine& DbEngine() { return *Open().engine; }

int SynchronizeAll()
{
    const int rc = Open().tables->SynchronizeAll();
    if (rc != 0) DbReport(DbReportKind::Message, recordstore::ResultText(rc));
    return rc;
}

int ReorganizeDatabase()
{
    auto& engine = *Open().engine;
    const int rc = engine.Reorganize();
    if (rc != 0)
        DbReport(DbReportKind::Message, engine.LastMessage().empty() ? recordstore::ResultText(rc) : engine.LastMessage());
    return rc;
}
