// The arrivals by agency printed to the PDF printer and read back: the group titles over their
// column titles.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/listings/engine/statag.h"
#include "frontoffice/listings/printeroutput.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/testkit/pdftext.h"

namespace {

// Prints the arrivals by agency to a PDF file, reads its text back and checks where the group
// titles stand. The test stores an agency, a booking and its two day records, runs the listing
// directly on the calling thread, and then searches the page's lines for the column titles and the
// group titles above them. Positions are compared as character columns of the extracted text.
class TStatAgPdfTest : public TListingsTest {};

}  // namespace

TEST_F(TStatAgPdfTest, TheRoomAndPersonTitlesStandOverTheirColumns)
{
    ASSERT_NE(Add(Agency(20, "Beta", "")), 0);
    EG_RECORD eg = Booking(700001, Day(10, 1, 2027), Day(11, 1, 2027));
    eg.Agencia = 20;
    ASSERT_NE(Add(eg), 0);
    TDbIndex& ix = DbCatalog().Index("EDREFE");
    for (const uint16_t fecha : {Day(10, 1, 2027), Day(11, 1, 2027)}) {
        // The index keeps one record buffer, so it is cleared before the second day is filled in.
        ix.Clear();
        ED_RECORD& ed = ix.Rec<ED_RECORD>();
        ed.Estado = ' ';
        ed.Localizador = 700001;
        ed.Fecha = fecha;
        // The arrival day gets type 1 and the departure day type 3.
        ed.TipoDia = fecha == Day(10, 1, 2027) ? 1 : 3;
        ed.Personas = 4;
        ed.Conceptos[0] = ConceptSlot{3, 2, 0, 0, 0};
        ASSERT_TRUE(ix.Add());
    }
    const std::string pdf = (DataDir() / "llegadas.pdf").string();
    TStatAgLlegadas l;
    l.SetListing(kListadoLlegadasAgencia);
    l.DesdeFecha = Day(1, 1, 2027);
    l.HastaFecha = Day(31, 1, 2027);
    l.SetPrinter("PDF");
    l.PrintList().SetPdfFile(pdf);
    l.PrintList().SetOutputMaker(MakePrinterPageOutput);
    l.Run();
    ASSERT_TRUE(l.Completed());

    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> lines;
    std::istringstream in(pages[0]);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    size_t titulos = 0;
    while (titulos < lines.size() && lines[titulos].find("Redodids") == std::string::npos) ++titulos;
    ASSERT_LT(titulos, lines.size()) << pages[0];
    // Steps back over blank lines, so the group titles are found even when the extracted text has
    // empty lines between them and the column titles.
    size_t grupos = titulos;
    while (grupos > 0 && lines[grupos - 1].find_first_not_of(' ') == std::string::npos) --grupos;
    ASSERT_GT(grupos, 0u) << pages[0];
    const std::string& g = lines[grupos - 1];
    const std::string& t = lines[titulos];
    const size_t hab = g.find("HABITACIONES"), pers = g.find("PERSONAS");
    ASSERT_NE(hab, std::string::npos) << pages[0];
    ASSERT_NE(pers, std::string::npos) << pages[0];
    // pdftotext may place a text a column off: each title lies over its two columns.
    const size_t entrada = t.find("Entrada"), entrada2 = t.rfind("Entrada");
    // "Entrada" occurs once in each group. The first may start at most one column to the right of
    // "HABITACIONES", and the second must start after it but no later than "PERSONAS".
    EXPECT_LE(entrada, hab + 1);
    EXPECT_LT(hab, entrada2);
    EXPECT_GT(pers + 1, entrada2);
    EXPECT_NE(pages[0].find("Beta"), std::string::npos);
}
