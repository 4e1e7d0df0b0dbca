// The price period list started as the price window's "Imprimir" starts it: by class name with
// the period's record, previewed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/tests/keptoutput.h"
#include "frontoffice/masterdata/prlisting.h"
#include "platform/classlib/testhelp.h"

using testing::Contains;
using testing::HasSubstr;

namespace {

// Starts the price list of one agency period through StartPreciosList and reads what its preview
// would show. The fixture makes sure the listing classes and the listing output are registered,
// then puts in a preview shower that gathers the kept pages' lines and counts its calls. The test
// stores the agency, the period and one price row before the start, processes events until the
// list's thread has ended, and only then looks at the gathered lines.
class TPreciosRunTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        // Registers only when the class name is not there yet, since an earlier test in the same
        // process may have done it.
        if (!ListingFactories().Contains(kPreciosListClass)) RegisterListingClasses();
        RegisterListingOutput();
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            const std::lock_guard lock(mutex_);
            for (const TPrintPage& page : engine.KeptPages()) lines_.insert(lines_.end(), page.begin(), page.end());
            ++previews_;
            return engine.PrinterIndex();
        });
    }
    TKeptListingOutput kept_;  // made before SetUp
    void TearDown() override
    {
        kept_.Restore();
        ListingTest::TearDown();
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
    int previews_ = 0;
};

}  // namespace

TEST_F(TPreciosRunTest, ThePriceWindowsPrintPreviewsThePeriod)
{
    AddAgencia(6, "Viajes Sur", "B66");
    PrRecord pr{};
    pr.Estado = ' ';
    pr.Tipo = 'A';
    pr.Numero = 6;
    pr.Desde = Day(1, 1, 2027);
    pr.Hasta = Day(31, 3, 2027);
    TDbIndex& ix = DbCatalog().Index("PRAGFE");
    ix.Rec<PrRecord>() = pr;
    ASSERT_TRUE(ix.Add());
    TDbIndex& pd = DbCatalog().Index("PDAGFE");
    pd.Clear();
    PdRecord& d = pd.Rec<PdRecord>();
    d.Estado = ' ';
    d.Tipo = 'A';
    d.Numero = 6;
    d.Hasta = pr.Hasta;
    d.Segmento = 'G';
    d.Entradas = 1;
    // The price is held in hundredths: 4321 here has to come out as 43,21 in the last check.
    d.Precios[0] = {1, 1, 4321};
    ASSERT_TRUE(pd.Add());

    // Counted before the start, so the wait below can tell that the list's thread has come and
    // gone whatever other threads are running.
    const int threads = ThreadManager().Count();
    ASSERT_TRUE(StartPreciosList(pr));
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads && previews_ == 1; }));
    const std::lock_guard lock(mutex_);
    EXPECT_THAT(lines_, Contains(HasSubstr("Precios desde 01-01-27 hasta 31-03-27")));
    EXPECT_THAT(lines_, Contains(HasSubstr("Viajes Sur")));
    EXPECT_THAT(lines_, Contains(HasSubstr("43,21")));
}
