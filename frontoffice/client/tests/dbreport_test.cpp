// Where a thread's reports go: the per-thread redirection and a worker's held-back messages.
#include "frontoffice/client/dbreport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "libraries/recordstore/writegroup.h"
#include "testkit.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

bool AddBooking(TDbIndex& ix, int32_t locator)
{
    ix.Clear();
    ix.Rec<EG_RECORD>().Localizador = locator;
    return ix.Add();
}

TEST(ThreadDbReporterTest, RedirectsOnlyTheCallingThreadNestsAndComesBackOnEveryPath)
{
    std::mutex m;
    std::vector<std::string> global;
    SetDbReporter([&](DbReportKind, const std::string& text) {
        std::lock_guard lock(m);
        global.push_back(text);
    });
    std::vector<std::string> outer, inner;
    {
        TThreadDbReporter a([&](DbReportKind, const std::string& text) { outer.push_back(text); });
        std::thread([] { DbReport(DbReportKind::Message, "otro hilo"); }).join();
        try {
            TThreadDbReporter b([&](DbReportKind kind, const std::string& text) {
                inner.push_back(text);
                DbReport(kind, "hacia fuera: " + text);  // goes on outward, never back to itself
            });
            DbReport(DbReportKind::Message, "dentro");
            throw 1;
        } catch (int) {}
        DbReport(DbReportKind::DebugLog, "fuera");
    }
    DbReport(DbReportKind::Message, "sin desvío");
    SetDbReporter({});
    EXPECT_THAT(inner, ElementsAre("dentro"));
    EXPECT_THAT(outer, ElementsAre("hacia fuera: dentro", "fuera"));
    EXPECT_THAT(global, ElementsAre("otro hilo", "sin desvío"));
}

class ThreadDbReporterWritesTest : public ClientTest {};

// Two threads' stale updates at the same moment: the redirected thread's message reaches only its
// target, the other's still reaches the program's reporter.
TEST_F(ThreadDbReporterWritesTest, AFailedWriteOfARedirectedThreadStaysOffTheOtherThreads)
{
    {
        auto& ix = DbCatalog().Index("EGRE");
        ASSERT_TRUE(AddBooking(ix, 1));
        ASSERT_TRUE(AddBooking(ix, 2));
    }
    constexpr int kRounds = 20;
    std::barrier together(2);
    const auto staleUpdate = [&](int32_t locator) {
        TWorkerConnection connection;
        ASSERT_EQ(connection.Status(), 0);
        auto& ix = DbCatalog().Index("EGRE");
        for (int i = 0; i < kRounds; ++i) {
            ix.Clear();
            ix.Rec<EG_RECORD>().Localizador = locator;
            ASSERT_TRUE(ix.Find());
            ix.Rec<EG_RECORD>().Sello -= 1;
            together.arrive_and_wait();
            EXPECT_FALSE(ix.Update());
        }
    };
    std::vector<std::string> redirected;
    std::thread a([&] {
        TThreadDbReporter to([&](DbReportKind kind, const std::string& text) {
            if (kind == DbReportKind::Message) redirected.push_back(text);
        });
        staleUpdate(1);
    });
    std::thread b([&] { staleUpdate(2); });
    a.join();
    b.join();
    EXPECT_EQ(redirected.size(), size_t{kRounds});
    EXPECT_EQ(Messages().size(), size_t{kRounds});
    for (const auto& text : redirected) EXPECT_THAT(text, StartsWith("Los datos han sido modificado en otro puesto"));
    for (const auto& text : Messages()) EXPECT_THAT(text, StartsWith("Los datos han sido modificado en otro puesto"));
}

class WorkerReportsTest : public ClientTest {};

// A worker's failed write: logged at once, shown only after its group has ended, so a write of
// the program's connection made when the message arrives goes through at once.
TEST_F(WorkerReportsTest, AWorkersMessageIsLoggedAtOnceAndHandedOnAfterItsGroup)
{
    {
        auto& ix = DbCatalog().Index("EGRE");
        ASSERT_TRUE(AddBooking(ix, 1));
    }
    std::vector<std::string> events;
    std::mutex m;
    SetDbReporter([&](DbReportKind kind, const std::string& text) {
        std::lock_guard lock(m);
        if (kind == DbReportKind::DebugLog) return events.push_back("log: " + text);
        // The message arrives: the worker's group has ended, another write is not kept waiting.
        SetDbBusyWait(200);
        auto& ix = DbCatalog().Index("EGRE");  // the program's connection (the worker's is gone)
        events.push_back("mensaje: " + text + (AddBooking(ix, 3) ? " (escritura libre)" : " (escritura bloqueada)"));
        SetDbBusyWait(5000);
    });
    std::thread([&] {
        TWorkerReports reports;
        TWorkerConnection connection;
        ASSERT_EQ(connection.Status(), 0);
        recordstore::WriteGroup group(DbEngine());
        auto& ix = DbCatalog().Index("EGRE");
        ASSERT_TRUE(AddBooking(ix, 2));  // the group now holds the database's write lock
        ix.Clear();
        ix.Rec<EG_RECORD>().Localizador = 1;
        ASSERT_TRUE(ix.Find());
        ix.Rec<EG_RECORD>().Sello += 1;  // a stale copy
        EXPECT_FALSE(ix.Update());
        EXPECT_THAT(reports.Kept(), ElementsAre(StartsWith("Los datos han sido modificado en otro puesto")));
    }).join();
    SetDbReporter({});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_THAT(events[0], StartsWith("log: Los datos han sido modificado en otro puesto"));
    EXPECT_THAT(events[1], AllOf(StartsWith("mensaje: Los datos han sido"), EndsWith("(escritura libre)")));
}

}  // namespace

namespace {

// A write the server's loss cut off said only "Error 9020 …": the engine's own text, which says
// the write may have been made, comes first; other failures keep their one line.
TEST(ReportWriteFailureTest, AWriteCutOffByALostServerShowsTheEnginesTextFirst)
{
    std::vector<std::string> shown;
    TThreadDbReporter capture([&](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) shown.push_back(text);
    });
    const std::string lost = "Escritura en el fichero FECHA: se perdió la conexión con el servidor y no se sabe si la "
                             "operación se hizo; repítala";
    const std::string held = "Actualización del fichero FECHA: otro puesto tiene bloqueado el registro; se esperó 5000 ms, "
                             "inténtelo de nuevo";
    ReportWriteFailure(recordstore::kWriteFailed, DbWrite::Update, "FECHA", nullptr, lost);
    ReportWriteFailure(recordstore::kWriteFailed, DbWrite::Add, "ENGRUPO", nullptr, "Escritura fallida a propósito");
    ReportWriteFailure(recordstore::kDuplicateKey, DbWrite::Add, "ENGRUPO", nullptr, lost);
    ReportWriteFailure(recordstore::kBusy, DbWrite::Update, "FECHA", nullptr, held);
    ReportWriteFailure(recordstore::kBusy, DbWrite::Add, "ENGRUPO", nullptr,
                       "Alta: otra conexión mantiene abierta una escritura");
    EXPECT_THAT(shown, ElementsAre(lost + "\nError 9020 actualizando registro FECHA", "Error 9020 añadiendo registro ENGRUPO",
                                   "Error " + std::to_string(recordstore::kDuplicateKey) + " añadiendo registro ENGRUPO",
                                   held + "\nError 9030 actualizando registro FECHA",
                                   "La base de datos está ocupada por otra escritura; inténtelo de nuevo\n"
                                   "Error 9030 añadiendo registro ENGRUPO"));
}

// A cut invoice showed a bare "Error 9020 actualizando factura" and then, in a second box, the
// cursor's report with the engine's explanation. An operation that tells its own failure now shows
// one message: what the record store said, then the operation's text; a report it does not replace
// is shown as it came.
TEST(WriteReportTest, AnOperationsOwnMessageTakesTheCursorsExplanationInOneMessage)
{
    const std::string lost = "Actualización del fichero FACTURAS: se perdió la conexión con el servidor; no se ha grabado "
                             "nada, repita la operación";
    struct Case {
        const char* what;
        std::function<void()> failures;  // what the cursors report meanwhile
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a lost server",
         [&] { ReportWriteFailure(recordstore::kWriteFailed, DbWrite::Update, "FACTURAS", nullptr, lost); },
         {lost + "\nError 9020 actualizando factura"}},
        {"a failure the engine says nothing more of",
         [] { ReportWriteFailure(recordstore::kWriteFailed, DbWrite::Update, "FACTURAS", nullptr, "Fallo"); },
         {"Error 9020 actualizando factura"}},
        {"the same explanation twice",
         [&] {
             ReportWriteFailure(recordstore::kWriteFailed, DbWrite::Update, "FACTURAS", nullptr, lost);
             ReportWriteFailure(recordstore::kWriteFailed, DbWrite::Add, "LIBCAJA", nullptr, lost);
         },
         {lost + "\nError 9020 actualizando factura"}},
        {"nothing reported", [] {}, {"Error 9020 actualizando factura"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> shown;
        TThreadDbReporter capture([&](DbReportKind kind, const std::string& text) {
            if (kind == DbReportKind::Message) shown.push_back(text);
        });
        {
            TWriteReport report;
            c.failures();
            EXPECT_TRUE(shown.empty());  // held for the operation's own
            report.Report("Error 9020 actualizando factura");
        }
        EXPECT_EQ(shown, c.shown);
    }

    std::vector<std::string> shown;
    TThreadDbReporter capture([&](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) shown.push_back(text);
    });
    {
        TWriteReport outer;
        {
            TWriteReport inner;
            ReportWriteFailure(recordstore::kWriteFailed, DbWrite::Update, "FACTURAS", nullptr, lost);
        }  // not replaced: on to the outer one
        EXPECT_TRUE(shown.empty());
        outer.Report("Error 9020 guardando cupos");
        ReportWriteFailure(recordstore::kDuplicateKey, DbWrite::Add, "CUPODET");
    }  // not replaced: shown as it came
    EXPECT_THAT(shown, ElementsAre(lost + "\nError 9020 guardando cupos", "Error 9008 añadiendo registro CUPODET"));
}

}  // namespace
