// The settlement document's thread started by class name: the preview shows the document and its
// print action prints it on the listing printer (the PDF printer, read back); without a layout of
// document type 1 nothing is printed; a missing background is told on the main thread once a page.
#include "frontoffice/listings/printliquidacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/testkit/pdftext.h"
#include "platform/classlib/testhelp.h"

using testing::HasSubstr;

namespace {

// Every test starts with one settlement of owner 500 dated 14-03-2026: its header is kept in lq_,
// and one QH and one LP record that carry the same owner and date are stored in the database. No
// layout is stored here; a test that wants output calls Formato first.
class TPrintLiquidacionTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        RegisterListingClasses();  // once per process, whichever test comes first
        ASSERT_EQ(SetIniEntry(inikey::listprinter, "PDF"), 0);
        ASSERT_NE(Add(Client(500, "García", "Juan")), 0);
        // The header is not added to any table; Start hands it to the listing as a record.
        lq_.Estado = ' ';
        lq_.Fecha = Day(14, 3, 2026);
        lq_.Periodo = 5;
        lq_.Propietario = 500;
        QH_RECORD qh{};
        qh.Estado = ' ';
        qh.Fecha = lq_.Fecha;
        qh.Apartamento = 11;
        qh.Propietario = 500;
        // Amounts count hundredths: 50000 is the "500,00" looked for in the PDF.
        qh.Total = 50000;
        TDbIndex& ix = DbCatalog().Index("QHCLFE");
        ix.Clear();
        ix.Rec<QH_RECORD>() = qh;
        ASSERT_TRUE(ix.Add());
        LP_RECORD lp{};
        lp.Estado = ' ';
        lp.Fecha = Day(2, 3, 2026);
        lp.Propietario = 500;
        // The payment has its own date, 02-03-2026, and is tied to the settlement by this field,
        // the owner and the period.
        lp.FechaLiquidacion = lq_.Fecha;
        lp.Periodo = 5;
        lp.Importe = 20000;
        TDbIndex& pagos = DbCatalog().Index("LPCLPR");
        pagos.Clear();
        pagos.Rec<LP_RECORD>() = lp;
        ASSERT_TRUE(pagos.Add());
    }

    // Stores layout 1 for document type 1, with the background file given. It returns void because
    // the ASSERT macros leave the function with a plain return.
    void Formato(const char* fondo = "")
    {
        FP_RECORD fp{};
        fp.Estado = ' ';
        fp.Numero = 1;
        fp.TipoDocumento = 1;
        fp.LineasCabecera = 3;
        fp.LineasDetalle = 20;
        ASSERT_TRUE(fp.Fondo.SetText(fondo));
        fp.Colocaciones[0] = {3, 2, 5};
        fp.Colocaciones[1] = {21, 0, 1};
        fp.Colocaciones[2] = {27, 0, 10};
        fp.Colocaciones[3] = {54, 30, 5};
        TSyncTable& t = SyncCatalog().Table("FORMPAG");
        t.Rec<FP_RECORD>() = fp;
        ASSERT_EQ(t.Add(), 0);
    }

    // Starts the document by class name as the settlement screens do, and waits for its threads.
    void Start(bool preview)
    {
        std::unique_ptr<TListingRun> run = CreateListing("TPrintLiquidacion");
        ASSERT_NE(run, nullptr);
        run->SetPreview(preview);
        run->SetRecord("liquidacion", &lq_, sizeof lq_);
        // Counted before the start, so that a return to this number means the listing's threads
        // have ended. Counted afterwards, it could include them and the wait would end at once.
        const int threads = ThreadManager().Count();
        StartListing(std::move(run));
        // The main thread has to keep handling events while it waits, because the listing reports
        // to it, for example with the message about a missing background.
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
    }

    std::vector<std::filesystem::path> PdfFiles() const
    {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        // With the error code a folder that does not exist gives an empty list instead of an
        // exception. The order of the files is unspecified, so the tests check that there is
        // exactly one before they take the first.
        for (const auto& e : std::filesystem::directory_iterator(PdfFolder(), ec))
            if (e.path().extension() == ".pdf") out.push_back(e.path());
        return out;
    }

    LQ_RECORD lq_{};
};

}  // namespace

TEST_F(TPrintLiquidacionTest, ThePreviewShowsTheDocumentAndItsPrintActionPrintsItOnTheListingPrinter)
{
    Formato();
    std::vector<TPrintPage> shown;
    // Stands in for the preview window: it keeps the pages for the checks below and returns the
    // engine's own printer unchanged.
    TQPRinter::SetPreviewShower([&](TQPRinter& engine) {
        shown = engine.KeptPages();
        if (engine.Reprint) engine.Reprint();  // the preview's print action
        return engine.PrinterIndex();
    });
    Start(true);
    // Start has only waited for the thread count to fall back to its earlier value. Here the PDF
    // must exist and no thread may be left, so that the file is complete before it is read.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return PdfFiles().size() == 1 && ThreadManager().Count() == 0; }));
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_GE(shown[0].size(), 6u);
    EXPECT_EQ(shown[0][1], "    García, Juan");
    EXPECT_TRUE(shown[0][3].starts_with("11")) << shown[0][3];
    EXPECT_EQ(shown[0][4], "");
    EXPECT_THAT(shown[0][5], HasSubstr("Cobro 02-03-26"));
    const std::vector<std::string> pages = PdfPages(PdfFiles()[0].string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_THAT(pages[0], HasSubstr("García, Juan"));
    EXPECT_THAT(pages[0], HasSubstr("Cobro 02-03-26"));
    EXPECT_THAT(pages[0], HasSubstr("500,00"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TPrintLiquidacionTest, WithoutALayoutNothingIsPrintedAndAMissingBackgroundIsToldOnThePrinter)
{
    int previews = 0;
    TQPRinter::SetPreviewShower([&](TQPRinter& engine) {
        ++previews;
        return engine.PrinterIndex();
    });
    // Both ways of starting run before Formato has stored a layout, so the order of this test
    // matters.
    Start(true);
    Start(false);
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(PdfFiles().empty());

    std::vector<std::string> boxes;
    // Collects the message texts and answers OK in place of a user. The hook refers to a local
    // vector, so it is removed once the listing has ended.
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        boxes.push_back(box.Text);
        return mrOk;
    };
    Formato("falta.png");
    Start(false);
    Application->OnMessageBox = nullptr;
    // The missing image does not stop the printing: the page still comes out with its texts.
    ASSERT_EQ(PdfFiles().size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);  // one page
    EXPECT_EQ(boxes[0], "Imagen " + LayoutBackgroundPath("falta.png").string() + " no encontrado");
    EXPECT_THAT(PdfPages(PdfFiles()[0].string()).at(0), HasSubstr("García, Juan"));
}
