// The invoice listing started by class name as the relations window starts it: an agency's
// pending invoices of every series at the business date, previewed on its last page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/tests/keptoutput.h"
#include "platform/classlib/testhelp.h"

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

class TFactListRunTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        // The registry keeps a class for the whole process.
        if (!ListingFactories().Contains("TFactList")) RegisterListingClasses();
        RegisterListingOutput();  // put back by every test's end
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            const std::lock_guard lock(mutex_);
            for (const TPrintPage& page : engine.KeptPages()) lines_.insert(lines_.end(), page.begin(), page.end());
            lastPage_ = engine.PreviewLastPage;
            ++previews_;
            return engine.PrinterIndex();
        });
        AddAgencia(kAgenciaPropia, "Hotel Sol");
        AddAgencia(5, "Alfa Viajes");
        AddAgencia(8, "Delta");
        Factura(1, 'C', 5, 10000, 10000);  // cash: never pending
        Factura(2, 'T', 5, 20000, 20000);
        Factura(3, 'T', 5, 30000, 0);  // collected
        Factura(4, 'N', 5, 6000, 6000);
        Factura(5, 'T', 8, 7000, 7000);  // another agency
        Factura(6, 'T', kAgenciaPropia, 8000, 8000);
    }
    TKeptListingOutput kept_;  // made before SetUp
    void TearDown() override
    {
        kept_.Restore();
        ListingTest::TearDown();
    }
    static void Factura(int n, char serie, int16_t agencia, int32_t importe, int32_t pendiente)
    {
        FA_RECORD fa = Invoice(2600000 + n, serie, Day(n, 12, 2026), importe);
        fa.Agencia = agencia;
        fa.Pendiente = pendiente;
        fa.ConPendiente = pendiente != 0;
        ASSERT_NE(Add(fa), 0);
    }
    // Starts it with the inputs the relations window gives and waits until its thread has ended.
    void StartAsTheRelationsWindow(int16_t agencia)
    {
        const int threads = ThreadManager().Count();
        auto run = CreateListing("TFactList");
        ASSERT_NE(run, nullptr);
        run->SetValue("listado", kListadoFacturas);
        run->SetValue("tipo", 5);
        run->SetValue("pendientes", 1);
        run->SetValue("fecha", BusinessDate());
        run->SetValue("agenciadesde", agencia);
        run->SetValue("agenciahasta", agencia);
        run->SetValue("opcion", 0);
        run->SetValue("ultimapagina", 1);
        run->SetPreview(true);
        StartListing(std::move(run));
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
    }
    std::vector<std::string> Lines()
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

    std::mutex mutex_;
    std::vector<std::string> lines_;
    bool lastPage_ = false;
    int previews_ = 0;
};

bool FactListRunNames(const std::vector<std::string>& lines, const char* number)
{
    for (const auto& l : lines)
        if (l.find(number) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(TFactListRunTest, AnAgencysPendingInvoicesOfEverySeriesOpenOnTheLastPage)
{
    StartAsTheRelationsWindow(5);
    ASSERT_EQ(previews_, 1);
    EXPECT_TRUE(lastPage_);
    const auto lines = Lines();
    EXPECT_THAT(lines, Contains("FACTURAS PENDIENTES POR AGENCIA  AL 14-12-26"));
    EXPECT_TRUE(FactListRunNames(lines, "2600002T"));
    EXPECT_TRUE(FactListRunNames(lines, "2600004N"));  // the alternative numbering is not hidden
    EXPECT_FALSE(FactListRunNames(lines, "2600001C"));
    EXPECT_FALSE(FactListRunNames(lines, "2600003T"));
    EXPECT_FALSE(FactListRunNames(lines, "2600005T"));
    EXPECT_THAT(lines, Contains(HasSubstr("260,00")));  // the agency's subtotal
}

TEST_F(TFactListRunTest, AnAgencyOfTheHouseListsNothing)
{
    StartAsTheRelationsWindow(kAgenciaPropia);
    EXPECT_FALSE(FactListRunNames(Lines(), "2600006T"));
    EXPECT_EQ(previews_, 0);  // nothing to print starts no document
    EXPECT_THAT(Messages(), Not(Contains(HasSubstr("TFactList"))));
}
