// A claim letter printed to the PDF printer and read back: the head's lines at their columns, the
// column titles and the invoice under them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/cartalist.h"
#include "frontoffice/listings/printeroutput.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/testkit/pdftext.h"

namespace {

// Stores a hotel, an agency and one unpaid invoice, prints the claim letter to a PDF file, and
// reads its text back to check where each part stands. Columns are measured from the salutation,
// the letter's left edge, so the page margin does not matter. The records must be stored before
// the listing runs, and the printer, file and output maker set before Run.
class TCartaPdfTest : public TListingsTest {};

std::vector<std::string> CartaPdfLines(const std::string& page)
{
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

TEST_F(TCartaPdfTest, ALetterOnThePdfPrinterKeepsItsHeadLinesAtTheirColumns)
{
    GD_RECORD gd{};
    gd.Estado = ' ';
    gd.Numero = 1;
    // Points to agency 1 below, the hotel itself, whose town "Valencia" is expected on the
    // salutation's line.
    gd.AgenciaPropia = 1;
    TSyncTable& t = SyncCatalog().Table("GENDAT");
    t.Rec<GD_RECORD>() = gd;
    // This Add returns 0 on success, while the Add helper used for the agencies and the invoice
    // returns something other than 0.
    ASSERT_EQ(t.Add(), 0);
    AG_RECORD propia = Agency(1, "Hotel Sol", "");
    ASSERT_TRUE(propia.Poblacion.SetText("Valencia"));
    ASSERT_NE(Add(propia), 0);
    AG_RECORD ag = Agency(12, "Alfa Viajes", "A111");
    ASSERT_TRUE(ag.Direccion.SetText("Calle Mayor 1"));
    ASSERT_TRUE(ag.CodigoPostal.SetText("28001"));
    ASSERT_TRUE(ag.Poblacion.SetText("Madrid"));
    ASSERT_NE(Add(ag), 0);
    FA_RECORD fa = Invoice(2600001, 'T', Day(2, 12, 2026), 10000);
    fa.Agencia = 12;
    fa.Neto = 10000;
    // The whole amount is still unpaid and the invoice's date, 2-12, lies before the letter's
    // limit of 14-12, so the claim has something to list.
    fa.Pendiente = 10000;
    fa.ConPendiente = 1;
    ASSERT_NE(Add(fa), 0);

    const std::string pdf = (DataDir() / "cartas.pdf").string();
    TFactCartaList cartas;
    cartas.Tipo = kCartaReclamacion;
    cartas.HastaFecha = Day(14, 12, 2026);
    cartas.SetListing(kListadoCartasReclamacion);
    cartas.SetPrinter("PDF");
    cartas.PrintList().SetPdfFile(pdf);
    cartas.PrintList().SetOutputMaker(MakePrinterPageOutput);
    cartas.Run();
    ASSERT_TRUE(cartas.Completed());
    EXPECT_TRUE(Messages().empty());

    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string> lines = CartaPdfLines(pages[0]);
    // Gives the first line holding the text and the offset of the text in it; when no line has it,
    // an empty line and npos, which near refuses.
    const auto find = [&](const std::string& text) {
        for (const std::string& l : lines)
            if (const size_t at = l.find(text); at != std::string::npos) return std::pair{l, at};
        return std::pair{std::string(), std::string::npos};
    };
    const auto [saludo, left] = find("Muy Srs. nuestros:");
    ASSERT_NE(left, std::string::npos) << pages[0];
    // pdftotext may place a text one column early, never more.
    const auto near = [left](size_t found, size_t column) {
        // Columns count from 1 and offsets from 0, hence the -1. With left at 10, column 43 is
        // offset 52, and 51 or 52 is accepted.
        return found != std::string::npos && found + 1 >= left + column - 1 && found <= left + column - 1;
    };
    EXPECT_PRED2(near, find("Alfa Viajes").second, 43u);
    EXPECT_PRED2(near, find("Calle Mayor 1").second, 43u);
    EXPECT_PRED2(near, find("28001 Madrid").second, 43u);
    // Searched in the salutation's own line and not through find, so the town must share that line
    // as well as stand at its column.
    EXPECT_PRED2(near, saludo.find("Valencia"), 54u);
    EXPECT_PRED2(near, find("Factura").second, 1u);
    EXPECT_PRED2(near, find("2600001T").second, 1u);
    EXPECT_PRED2(near, find("Atentamente").second, 45u);
}
