// The print list on a recording page output: page headers, section titles, paging, kept-together
// lines, header line 1 fitted to the width, failures of the output.
#include "frontoffice/listings/engine/printlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

using testing::ElementsAre;

namespace {

class TPrintListTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        SetToday(Day(14, 12, 2026));
        SetTime(9, 30);
        ASSERT_EQ(SetIniEntry(inikey::name, "Hotel Sol"), 0);
    }
    // A print list whose pages go to the recorder.
    std::unique_ptr<TPrintList> List(TPageRecorder& recorder)
    {
        auto list = std::make_unique<TPrintList>();
        list->SetOutputMaker(recorder.Maker());
        return list;
    }
};

// "Página 000" in the line as built, "Página 1" once printed: the two freed characters go in as
// blanks before "Fecha", which keeps date, time and page at the right end.
const std::string kLine1 = "* * * Hotel Sol * * *     Fecha 14-12-26 09:30   Página 1";

}  // namespace

TEST_F(TPrintListTest, TheFirstLineBeginsTheDocumentWithTheFiveHeaderLines)
{
    TPageRecorder rec;
    auto list = List(rec);
    EXPECT_EQ(list->GetHeader(1), "* * * Hotel Sol * * *   Fecha 14-12-26 09:30   Página 000");
    list->SetPreview(true);
    list->SetHeader(2, "Llegadas del día");
    list->SetHeader(3, "Sección A");
    list->SetHeader(4, "Desde 01-12-26");
    list->SetHeader(5, "Hab Nombre");
    EXPECT_FALSE(rec.Begun());  // nothing reaches the output before the first line
    list->WriteLine("101 Ruiz");
    ASSERT_TRUE(rec.Begun());
    EXPECT_TRUE(rec.Setup().Preview);
    EXPECT_EQ(rec.Setup().Width, 57);
    EXPECT_EQ(rec.Setup().Orientation, 2);
    EXPECT_TRUE(rec.Setup().Margins);
    EXPECT_EQ(list->PageLength, 60);
    // Lines 3 to 5 count, line 5 three times with its separator; lines 1 and 2 do not.
    EXPECT_EQ(list->LinesOnPage(), 7);
    list->Close();
    EXPECT_TRUE(rec.Ended());
    ASSERT_EQ(rec.Pages().size(), 1u);
    EXPECT_THAT(rec.Pages()[0], ElementsAre(kLine1, "", "Llegadas del día", "", "Sección A", "", "Desde 01-12-26", "Hab Nombre",
                                            "----------", "101 Ruiz"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TPrintListTest, ASectionTitleSetMidPageFollowsTwoEmptyLinesAndRepeatsLinesFourAndFive)
{
    TPageRecorder rec;
    auto list = List(rec);
    list->SetHeader(4, "Cuarta");
    list->SetHeader(5, "Quinta");
    list->WriteLine("a");
    list->SetHeader(3, "Sección B");
    list->WriteLine("b");
    list->SetHeader(3, "");  // no title, lines 4 and 5 again
    list->WriteLine("c");
    list->Close();
    ASSERT_EQ(rec.Pages().size(), 1u);
    EXPECT_THAT(rec.Pages()[0], ElementsAre(kLine1, "", "Cuarta", "Quinta", "------", "a", "", "", "Sección B", "", "Cuarta",
                                            "Quinta", "------", "b", "Cuarta", "Quinta", "------", "c"));
}

TEST_F(TPrintListTest, PagesBreakWhenFullOrForcedAndHoldTogetherUntilANoBreakLine)
{
    TPageRecorder rec(10);
    auto list = List(rec);
    list->SetHeader(5, "Col");
    // Each page counts 3 for line 5 and its separator, then takes lines while the count is at
    // most 10 before a line: eight lines a page.
    for (int i = 1; i <= 10; ++i) list->WriteLine("L" + std::to_string(i));
    list->ForcePageBreak();
    list->ForcePageBreak();  // a second one on the same page breaks once
    list->WriteLine("F");
    list->KeepTogether = true;
    for (int i = 1; i <= 10; ++i) list->WriteLine("K" + std::to_string(i));
    list->WriteLineNoBreak("N");
    EXPECT_FALSE(list->KeepTogether);
    list->WriteLine("after");
    list->Close();

    const auto& pages = rec.Pages();
    ASSERT_EQ(pages.size(), 4u);
    auto body = [&](size_t p) { return std::vector<std::string>(pages[p].begin() + 4, pages[p].end()); };
    EXPECT_THAT(body(0), ElementsAre("L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"));
    EXPECT_THAT(body(1), ElementsAre("L9", "L10"));
    EXPECT_EQ(body(2).size(), 12u);  // F and K1..K10 past the page length, then N
    EXPECT_EQ(body(2).front(), "F");
    EXPECT_EQ(body(2).back(), "N");
    EXPECT_THAT(body(3), ElementsAre("after"));
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_THAT(pages[p][0], testing::EndsWith("Página " + std::to_string(p + 1)));
        EXPECT_EQ(pages[p][2], "Col");
    }
}

TEST_F(TPrintListTest, LinesBeforeTheFirstPageOrWithoutAPageAreDropped)
{
    TPageRecorder rec;
    auto list = List(rec);
    list->WriteLineNoBreak("suelta");
    list->PrintSeparator();
    list->SkipLine();
    list->Close();
    EXPECT_FALSE(rec.Begun());  // an empty listing starts no document
    EXPECT_EQ(list->PageCount(), 0);
}

TEST_F(TPrintListTest, HeaderLineOneLosesCharactersBeforeFechaToFitANarrowWidth)
{
    struct Case {
        int32_t width;
        const char* line1;
    };
    constexpr Case kCases[] = {
        {40, "* * * HFecha 14-12-26 09:30   Página 000"},
        {30, "Fecha 14-12-26 09:30   Página 000"},  // "Fecha" starts the line: nothing more goes
        {64, "* * * Hotel Sol * * *          Fecha 14-12-26 09:30   Página 000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.width);
        TPrintList list;
        list.SetWidth(c.width);
        EXPECT_EQ(list.GetHeader(1), c.line1);
    }
    TPrintList list;
    list.SetHeader(2, std::string(70, 'x'));  // a longer line widens the print width
    EXPECT_EQ(list.PrintWidth(), 70);
    EXPECT_EQ(CharCount(list.GetHeader(1)), 70);
}

TEST_F(TPrintListTest, PageTenThousandIsNumberedInFull)
{
    TPageRecorder rec(5);
    auto list = List(rec);
    for (int i = 0; i < 10000; ++i) {
        list->ForcePageBreak();
        list->WriteLine("x");
    }
    list->Close();
    ASSERT_EQ(rec.Pages().size(), 10000u);
    EXPECT_THAT(rec.Pages()[9998][0], testing::EndsWith("Página 9999"));
    EXPECT_THAT(rec.Pages()[9999][0], testing::EndsWith("Página 10000"));
    EXPECT_EQ(CharCount(rec.Pages()[9999][0]), CharCount(rec.Pages()[9998][0]) + 1);
}

TEST_F(TPrintListTest, APrinterElsewhereThanTheListingPrinterIsHandedOverAndRebuildsLineOne)
{
    ASSERT_EQ(SetIniEntry(inikey::listprinter, "Recepción"), 0);
    TPageRecorder rec;
    auto list = List(rec);
    list->SetHeader(2, "Título");
    list->SetPrinter("Recepción");  // the listing printer: nothing changes
    EXPECT_EQ(list->GetHeader(2), "Título");
    SetTime(10, 5);
    list->SetPrinter("PDF");
    EXPECT_EQ(list->GetHeader(2), "");
    EXPECT_THAT(list->GetHeader(1), testing::HasSubstr("10:05"));
    list->SetFontStep(-1);
    list->SetOrientation(1);
    list->SetBackground("fondo.bmp");
    list->SetPdfFile("/tmp/x.pdf");
    list->PrinterMargin = false;
    list->WriteLine("l");
    list->Close();
    EXPECT_EQ(rec.Setup().PrinterName, "PDF");
    EXPECT_EQ(rec.Setup().FontStep, -1);
    EXPECT_EQ(rec.Setup().Orientation, 1);
    EXPECT_EQ(rec.Setup().Background, "fondo.bmp");
    EXPECT_EQ(rec.Setup().PdfFile, "/tmp/x.pdf");
    EXPECT_FALSE(rec.Setup().Margins);
}

TEST_F(TPrintListTest, TextsAtFixedPlacesStartTheDocumentWithoutHeaders)
{
    TPageRecorder rec;
    auto list = List(rec);
    list->PrintAt("Sr. Ruiz", 3, 10);
    list->PrintAt("Año", 3, 2);
    list->Close();
    ASSERT_EQ(rec.Pages().size(), 1u);
    EXPECT_THAT(rec.Pages()[0], ElementsAre("", "", " Año     Sr. Ruiz"));
    EXPECT_EQ(list->PageCount(), 1);
}

// The free-form verbs: kept for the document's start (with the orientation), then handed over at once.
TEST_F(TPrintListTest, AFontAdjustAndABackgroundReachTheDocumentBeforeAndAfterItStarts)
{
    TPageRecorder rec;
    auto list = List(rec);
    list->SetOrientation(1);
    list->SetFontAdjust(-2);
    list->SetBackgroundImage("PARTE.BMP");
    list->PrintAt("Ruiz", 2, 5);
    EXPECT_EQ(rec.Setup().Orientation, 1);
    EXPECT_EQ(rec.Setup().FontStep, -2);
    EXPECT_EQ(rec.Setup().Background, "PARTE.BMP");
    list->SetFontAdjust(3);
    list->SetBackgroundImage("ADMISION.BMP");
    list->PrintAt("Sol", 4, 1);
    list->Close();
    EXPECT_EQ(rec.Setup().FontStep, 3);
    EXPECT_EQ(rec.Setup().Background, "ADMISION.BMP");
    EXPECT_EQ(list->PageCount(), 1);
    EXPECT_TRUE(rec.Ended());

    TPageRecorder failing;
    failing.FailFrom(3, 7);  // the background fails
    auto failed = List(failing);
    failed->PrintAt("Ruiz", 2, 5);
    failed->SetBackgroundImage("X.BMP");
    EXPECT_TRUE(failed->Failed());
}

TEST_F(TPrintListTest, AFailingOutputIsReportedOnceAndStopsTheListing)
{
    TPageRecorder rec;
    rec.FailFrom(4, 77);  // the begin, line 1, its blank line, then the third line fails
    auto list = List(rec);
    for (int i = 0; i < 5; ++i) list->WriteLine("l");
    EXPECT_TRUE(list->Failed());
    list->Close();
    EXPECT_TRUE(rec.Ended());  // the document is still ended
    EXPECT_THAT(Messages(), ElementsAre("Error de impresión 77"));
    EXPECT_EQ(rec.Pages()[0].size(), 2u);

    ClearMessages();
    TPrintList none;
    const TPageOutputMaker before = SetDefaultPageOutputMaker(nullptr);
    none.WriteLine("l");
    none.Close();
    SetDefaultPageOutputMaker(before);
    EXPECT_THAT(Messages(), ElementsAre("No se puede abrir la impresora"));
}
