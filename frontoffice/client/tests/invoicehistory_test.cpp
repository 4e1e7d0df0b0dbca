/*
 * Checks the history kept of issued invoices. AppendInvoiceHistory stores a copy of the invoice
 * with operator, workstation, date and time, and ReadInvoiceHistory returns the entries of one
 * number and series, oldest first. An append made inside the caller's write group is kept or
 * rolled back with it. Once written, an entry cannot be changed, deleted or emptied out through
 * the generic cursors.
 */
#include "frontoffice/client/invoicehistory.h"

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/writegroup.h"
#include "testkit.h"

namespace {

// Total has no meaning of its own here: the tests use it to tell one entry from another.
FA_RECORD Invoice(int32_t numero, char serie, int32_t total)
{
    FA_RECORD fa{};
    fa.Estado = ' ';
    fa.Numero = numero;
    fa.Serie = serie;
    fa.Total = total;
    return fa;
}

using InvoiceHistoryTest = ClientTest;

TEST_F(InvoiceHistoryTest, EntriesOfOneInvoiceComeBackOldestFirstWithWhoAndWhen)
{
    const uint16_t today = TodaysDate();
    ASSERT_EQ(AppendInvoiceHistory(Invoice(2600001, 'C', 100), 3), 0);
    ASSERT_EQ(AppendInvoiceHistory(Invoice(2600002, 'C', 900), 3), 0);  // another invoice between
    ASSERT_EQ(AppendInvoiceHistory(Invoice(2600001, 'T', 800), 3), 0);  // same number, other series
    ASSERT_EQ(AppendInvoiceHistory(Invoice(2600001, 'C', 200), 4), 0);
    ASSERT_EQ(AppendInvoiceHistory(Invoice(2600001, 'C', 300), 5), 0);

    std::vector<FH_RECORD> h;
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'C', h), 0);
    ASSERT_EQ(h.size(), 3u);
    const int32_t totals[] = {100, 200, 300}, operators[] = {3, 4, 5};
    for (size_t i = 0; i < h.size(); ++i) {
        SCOPED_TRACE(i);
        // The unary plus turns the stored field into a plain integer for the comparison. Serie is
        // converted with char{} instead, since plus would make a number of it.
        EXPECT_EQ(+h[i].Factura.Total, totals[i]);
        EXPECT_EQ(+h[i].Operador, operators[i]);
        EXPECT_EQ(+h[i].Numero, 2600001);
        EXPECT_EQ(char{h[i].Serie}, 'C');
        EXPECT_EQ(uint32_t{h[i].Puesto}, ConnectionId());
        // Not an exact match, because midnight may pass between reading today and appending.
        EXPECT_GE(+h[i].Fecha, today);
        EXPECT_GE(+h[i].Hora, 0);
    }
    // The same vector is read into again: one entry after the earlier three, then none, shows that
    // a read replaces what it held.
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'T', h), 0);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(+h[0].Factura.Total, 800);
    ASSERT_EQ(ReadInvoiceHistory(2600003, 'C', h), 0);
    EXPECT_TRUE(h.empty());
}

TEST_F(InvoiceHistoryTest, AnUnnumberedInvoiceHasNoHistory)
{
    EXPECT_EQ(AppendInvoiceHistory(Invoice(0, 'C', 100), 1), kInvoiceNotIssued);
    EXPECT_EQ(Messages().size(), 1u);
    // Starts at -1 so that a count the call left unset cannot pass for an empty file.
    int32_t count = -1;
    ASSERT_EQ(DbEngine().UsedRecords("FAHIST", count), 0);
    EXPECT_EQ(count, 0);
}

// Both halves use the same invoice number. The entry with total 1 is lost because its group ends
// without Commit, so a single entry with total 2 must remain.
TEST_F(InvoiceHistoryTest, TheEntryIsWrittenWithTheCallersGroupOrNotAtAll)
{
    {
        recordstore::WriteGroup group(DbEngine());
        ASSERT_EQ(AppendInvoiceHistory(Invoice(2600010, 'C', 1), 1), 0);
    }  // rolled back with the invoice's change
    std::vector<FH_RECORD> h;
    ASSERT_EQ(ReadInvoiceHistory(2600010, 'C', h), 0);
    EXPECT_TRUE(h.empty());
    {
        recordstore::WriteGroup group(DbEngine());
        ASSERT_EQ(AppendInvoiceHistory(Invoice(2600010, 'C', 2), 1), 0);
        ASSERT_EQ(group.Commit(), 0);
    }
    ASSERT_EQ(ReadInvoiceHistory(2600010, 'C', h), 0);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(+h[0].Factura.Total, 2);
}

TEST_F(InvoiceHistoryTest, TheCursorsRefuseToRewriteDeleteOrEmptyTheHistory)
{
    // Pins a loss of an issued invoice's trace through the generic cursors.
    ASSERT_EQ(AppendInvoiceHistory(Invoice(2600020, 'C', 5), 1), 0);
    auto& ix = DbCatalog().Index("FHFANU");
    ix.Clear();
    ix.Rec<FH_RECORD>().Numero = 2600020;
    ix.Rec<FH_RECORD>().Serie = 'C';
    // The record is really found first, so the refusals below come from the append-only rule and
    // not from a missing record.
    ASSERT_TRUE(ix.Find());
    ix.Rec<FH_RECORD>().Factura.Total = 6;
    EXPECT_FALSE(ix.Update());
    EXPECT_EQ(ix.Result, kAppendOnlyFile);
    EXPECT_FALSE(ix.Delete());
    EXPECT_EQ(ix.Result, kAppendOnlyFile);
    EXPECT_FALSE(DbCatalog().File("FAHIST").Zap());
    EXPECT_EQ(DbCatalog().File("FAHIST").Result, kAppendOnlyFile);
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Messages()[0].find("solo admite altas"), std::string::npos);

    // Read afresh from the database, because the cursor's own buffer still holds the changed total
    // of 6.
    std::vector<FH_RECORD> h;
    ASSERT_EQ(ReadInvoiceHistory(2600020, 'C', h), 0);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(+h[0].Factura.Total, 5);
}

}  // namespace
