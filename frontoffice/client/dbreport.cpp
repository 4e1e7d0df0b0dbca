// DbReport: the replaceable reporter of the database client.
#include "frontoffice/client/dbreport.h"

#include <cstdio>
#include <mutex>

#include "frontoffice/client/catalogue.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

std::mutex& ReporterMutex()
{
    static std::mutex m;
    return m;
}

DbReporter& Reporter()
{
    static DbReporter r;
    return r;
}

}  // namespace

void SetDbReporter(DbReporter reporter)
{
    std::lock_guard lock(ReporterMutex());
    Reporter() = std::move(reporter);
}

void DbReport(DbReportKind kind, const std::string& text)
{
    DbReporter r;
    {
        std::lock_guard lock(ReporterMutex());
        r = Reporter();
    }
    if (r) {
        r(kind, text);
        return;
    }
    std::fprintf(stderr, "%s%s\n", kind == DbReportKind::Message ? "" : "debug: ", text.c_str());
}

void ReportWriteFailure(int code, DbWrite op, const std::string& file)
{
    if (code == recordstore::kChanged) {
        DbReport(DbReportKind::Message, "Los datos han sido modificado en otro puesto");
        return;
    }
    const char* verb = op == DbWrite::Add ? " añadiendo registro " : op == DbWrite::Update ? " actualizando registro "
                                                                                           : " borrando registro ";
    DbReport(DbReportKind::Message, "Error " + std::to_string(code) + verb + file);
}

bool AddRecord(recordstore::Engine& engine, const std::string& file, std::vector<uint8_t>& rec, int32_t& result,
               int32_t& recno)
{
    int32_t added = 0;
    BlankNeverStored(file, rec);
    result = engine.Add(file, rec, added);
    if (result != 0) {
        ReportWriteFailure(result, DbWrite::Add, file);
        return false;
    }
    recno = added;
    return true;
}
