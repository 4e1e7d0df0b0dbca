// The cash closing started by class name as the cash desk starts it: the provisional closing from
// the closing's worker thread onto the preview, a stored closing exported, and an export whose file
// choice was cancelled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/tests/keptoutput.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/testhelp.h"

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

class TCajaCierreRunTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        if (!ListingFactories().Contains("TCajaCierreList")) RegisterListingClasses();
        RegisterListingOutput();  // put back by every test's end
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            const std::lock_guard lock(mutex_);
            for (const TPrintPage& page : engine.KeptPages()) lines_.insert(lines_.end(), page.begin(), page.end());
            ++previews_;
            return engine.PrinterIndex();
        });
        TDbIndex& ix = DbCatalog().Index("LCFECHA");
        ix.Clear();
        LC_RECORD& lc = ix.Rec<LC_RECORD>();
        lc.Estado = ' ';
        lc.Fecha = Day(12, 12, 2026);
        lc.Hora = 10 * 360000;
        ASSERT_TRUE(lc.Concepto.SetText("COBRO HAB 101"));
        lc.Cobro = 4500;
        ASSERT_TRUE(ix.Add());
        cierre_.FechaAnterior = Day(10, 12, 2026);
        cierre_.Fecha = Day(14, 12, 2026);
        cierre_.Hora = 9 * 360000;
        cierre_.SaldoInicial[0] = 1000;
    }
    TKeptListingOutput kept_;  // made before SetUp
    void TearDown() override
    {
        kept_.Restore();
        ListingTest::TearDown();
    }
    // As the cash desk's ListarCierre: the record, the flag, then the preview or the file.
    void CcrListar(bool provisional, bool preview)
    {
        auto run = CreateListing("TCajaCierreList");
        ASSERT_NE(run, nullptr);
        run->SetRecord("cierre", &cierre_, sizeof cierre_);
        run->SetValue("provisional", provisional ? 1 : 0);
        if (preview) run->SetPreview(true);
        else run->SetToFile(true);
        StartListing(std::move(run));
    }
    std::vector<std::string> CcrLines()
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

    LR_RECORD cierre_{};
    std::mutex mutex_;
    std::vector<std::string> lines_;
    int previews_ = 0;
};

}  // namespace

// The closing thread hands the provisional closing over and ends; the listing runs on and shows it.
TEST_F(TCajaCierreRunTest, TheProvisionalClosingFromTheClosingThreadIsPreviewed)
{
    const int threads = ThreadManager().Count();
    std::thread closing([this] { CcrListar(true, true); });
    closing.join();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads && previews_ == 1; }));
    const std::vector<std::string> lines = CcrLines();
    EXPECT_THAT(lines, Contains(HasSubstr("CIERRE DE CAJA PROVISIONAL")));
    EXPECT_THAT(lines, Contains(HasSubstr("COBRO HAB 101")));
    EXPECT_THAT(lines, Contains(HasSubstr("55,00")));  // the opening cash and the collection
    EXPECT_THAT(lines, Contains(HasSubstr("Detalle caja por forma de cobro / pago")));
    EXPECT_THAT(FileText(DebugFile("DEBUG.FIL")), Not(HasSubstr("TCajaCierreList")));
}

// The export of a stored closing writes its file; with the file choice cancelled nothing starts,
// nothing is written and nothing is said.
TEST_F(TCajaCierreRunTest, AnExportWritesItsFileAndACancelledOneNothing)
{
    const int threads = ThreadManager().Count();
    const TFileChooser before = SetFileChooser([this](const TFileRequest&) {
        std::ofstream(ListingFilePath(outputFile_)).flush();
        return outputFile_;
    });
    CcrListar(false, false);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
    const std::string file = Cp1252ToUtf8(FileText(ListingFilePath(outputFile_)));
    EXPECT_THAT(file, HasSubstr("\"COBRO HAB 101"));
    EXPECT_THAT(file, HasSubstr("\"TOTAL"));
    std::filesystem::remove(ListingFilePath(outputFile_));

    SetFileChooser([](const TFileRequest&) { return std::string(); });
    CcrListar(false, false);
    testhelp::ProcessEventsUntil([] { return true; });
    SetFileChooser(before);
    EXPECT_EQ(ThreadManager().Count(), threads);
    EXPECT_TRUE(ThreadManager().Captions().empty());
    EXPECT_FALSE(std::filesystem::exists(ListingFilePath(outputFile_)));
    EXPECT_EQ(previews_, 0);
    EXPECT_TRUE(Messages().empty());
}
