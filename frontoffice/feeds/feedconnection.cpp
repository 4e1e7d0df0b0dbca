/*
 * Opens the calling thread's worker connection under a temporary reporter that passes reports on
 * and keeps the first message in `motivo`.
 */
#include "frontoffice/feeds/feedconnection.h"

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"
#include "libraries/recordstore/resultcodes.h"

namespace feeds {

std::unique_ptr<TWorkerConnection> OpenFeedConnection(std::string& motivo)
{
    motivo.clear();
    std::unique_ptr<TWorkerConnection> connection;
    {
        // The lambda needs the reporter it is built into, so `past` is filled in before the
        // connection can report.
        TThreadDbReporter* past = nullptr;
        TThreadDbReporter keep([&motivo, &past](DbReportKind kind, const std::string& text) {
            past->ReportPast(kind, text);
            if (kind == DbReportKind::Message && motivo.empty()) motivo = text;
        });
        past = &keep;
        connection = std::make_unique<TWorkerConnection>();
    }
    if (connection->Status() != 0 && motivo.empty()) motivo = recordstore::ResultText(connection->Status());
    return connection;
}

}  // namespace feeds
