// A run's summary: its lines in the order shown, each logged once; a thread's messages collected
// into it while the redirection lives, nobody else's.
#include "frontoffice/client/runsummary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/dbreport.h"

namespace {

using ::testing::ElementsAre;

// Lines enter the summary in two ways, directly through Add and as reports caught by
// TRunSummaryReports. Those caught are filed under the heading "Incidencias".
TEST(RunSummaryTest, TheRunsLinesComeFirstHeadingsInTheOrderOfTheirFirstLineEachLoggedOnce)
{
    std::mutex m;
    std::vector<std::string> log, boxes;
    SetDbReporter([&](DbReportKind kind, const std::string& text) {
        // Reports also arrive from the threads started below, so both vectors are filled under the
        // lock.
        std::lock_guard lock(m);
        (kind == DbReportKind::Message ? boxes : log).push_back(text);
    });
    TRunSummary resumen("Facturación de créditos");
    resumen.Add("Facturas emitidas: 2", "Redodid 7: Factura 2600001T impresa");
    resumen.Add("Redodids no facturadas: 1", "Redodid 9: Error 9020\r\nañadiendo registro FACTURAS");
    resumen.Add("Facturas emitidas: 2", "Redodid 8: Factura 2600002T impresa");
    resumen.Add("", "Salidas del 15-12-26 al 17-12-26");  // the run's own line, shown first
    // Joined at once, so the line's place in the order is fixed although another thread adds it.
    std::thread([&] { resumen.Add("", "La fecha no ha cambiado"); }).join();
    {
        // Collects the messages of the thread that creates it, until the block ends. Debug log
        // texts pass through to the reporter uncollected.
        TRunSummaryReports collect(resumen, "Incidencias");
        std::thread([] { DbReport(DbReportKind::Message, "de otro hilo"); }).join();  // not this run's
        DbReport(DbReportKind::Message, "Error 9017\nen GENDAT");
        DbReport(DbReportKind::DebugLog, "solo al registro");
    }
    DbReport(DbReportKind::Message, "después");
    // The reporter refers to local variables and must be gone before they are.
    SetDbReporter({});

    EXPECT_EQ(resumen.Caption(), "Facturación de créditos");
    // Lines without a heading come first and unindented; the others stand four spaces in under
    // their heading. Line breaks inside a text, "\r\n" or "\n", become one space.
    EXPECT_THAT(resumen.ShownLines(),
                ElementsAre("Salidas del 15-12-26 al 17-12-26", "La fecha no ha cambiado", "Facturas emitidas: 2",
                            "    Redodid 7: Factura 2600001T impresa", "    Redodid 8: Factura 2600002T impresa",
                            "Redodids no facturadas: 1", "    Redodid 9: Error 9020 añadiendo registro FACTURAS", "Incidencias",
                            "    Error 9017 en GENDAT"));
    EXPECT_THAT(boxes, ElementsAre("de otro hilo", "después"));
    // The log keeps the order of arrival instead and puts the heading before each line, hence
    // "Facturas emitidas: 2: Redodid 7…".
    EXPECT_THAT(log, ElementsAre("Facturas emitidas: 2: Redodid 7: Factura 2600001T impresa",
                                 "Redodids no facturadas: 1: Redodid 9: Error 9020 añadiendo registro FACTURAS",
                                 "Facturas emitidas: 2: Redodid 8: Factura 2600002T impresa", "Salidas del 15-12-26 al 17-12-26",
                                 "La fecha no ha cambiado", "Incidencias: Error 9017 en GENDAT", "solo al registro"));
}

}  // namespace
