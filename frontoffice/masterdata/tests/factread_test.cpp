/*
 * Runs a TFactPanel with the registered invoice reader on stored invoices. A test adds invoices
 * and calls Show, which sets the booking, processes events until the reader ends and returns the
 * grid's first column. The reader must be registered before the panel is asked to read.
 */
#include "frontoffice/masterdata/factread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/controls/factpanel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/tests/formtest.h"
#include "frontoffice/testkit/builders.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;

class FactReadTest : public MasterDataFormTest {
protected:
    FactReadTest() : MasterDataFormTest(760, 400) {}
    void SetUp() override
    {
        MasterDataFormTest::SetUp();
        RegisterFactRead();
        panel_ = Create<TFactPanel>(form_.get());
        panel_->SetParent(form_.get());
        form_->Show();
    }
    void TearDown() override
    {
        // The form goes first, so its panel is gone before the factory is cleared.
        form_.reset();
        SetFactReadFactory(nullptr);
        MasterDataFormTest::TearDown();
    }

    static void AddInvoices(int32_t localizador, int32_t first, int32_t last)
    {
        // Both ends are included: 3 to 4 adds two invoices. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        for (int32_t n = first; n <= last; ++n) ASSERT_NE(Add(Invoice(n, 'C', Day(1, 3, 2026), 1000, localizador)), 0);
    }
    // The invoice numbers of the page the panel shows once its reader has ended.
    std::vector<std::string> Show(int32_t localizador)
    {
        panel_->SetLocalizador(localizador);
        (void)testhelp::ProcessEventsUntil([&] { return !panel_->Reading(); });
        EXPECT_FALSE(panel_->Reading());
        std::vector<std::string> v;
        TQPageGrid* g = panel_->Grid();
        // Stops at the first empty cell, so unused rows add nothing.
        for (int row = 1; row < g->RowCount() && !g->InnerGrid().GetCell(0, row).empty(); ++row)
            v.push_back(g->InnerGrid().GetCell(0, row));
        return v;
    }

    TFactPanel* panel_ = nullptr;
};

TEST_F(FactReadTest, TheRegisteredReaderListsOneBookingsInvoicesAndNeverItsNeighbours)
{
    EXPECT_TRUE(Show(7).empty());  // no invoices at all
    AddInvoices(6, 1, 2);
    AddInvoices(7, 3, 4);
    AddInvoices(8, 5, 6);
    // Bookings 6 and 8 surround 7, so reading too far either way would show 2 or 5.
    EXPECT_THAT(Show(7), ElementsAre(FormatNumeroFactura(3, 'C'), FormatNumeroFactura(4, 'C')));
    EXPECT_TRUE(Show(9).empty());  // above the last booking with invoices
    EXPECT_TRUE(Show(0).empty());
}

}  // namespace
