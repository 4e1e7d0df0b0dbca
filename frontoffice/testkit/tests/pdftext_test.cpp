/*
 * Prints small documents with the PDF printer and reads their text back, by page, by line and as a
 * whole. The failing cases intercept the test failure the reader adds and match its message, so a
 * broken file or a lacking pdftotext passes here only when it is reported.
 */
#include "frontoffice/testkit/pdftext.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/tprinter.h"

namespace {

TEST(PdfText, ReadsBackEveryPageThePdfPrinterPrinted)
{
    const TempDataFolder dir;
    const auto pdf = dir.File("factura.pdf");
    {
        TPrinter p;
        ASSERT_TRUE(p.SetPrinterName(TPrinter::PdfPrinterName));
        p.SetFileName(pdf.string());
        p.SetFont("Courier New", 10);
        ASSERT_TRUE(p.BeginDoc());
        p.TextOut(100, 100, "Factura nº 2600001");
        // Two character heights away from the first text, so the two cannot run into one line.
        p.TextOut(100, 100 + 2 * p.CharHeight(), "Cliente: José Núñez Peña");
        ASSERT_TRUE(p.NewPage());
        p.TextOut(100, 100, "Total 1.234,56 €");
        ASSERT_TRUE(p.EndDoc());
    }
    const auto pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("Factura nº 2600001"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Cliente: José Núñez Peña"), std::string::npos) << pages[0];
    // Text of the second page must not turn up in the first.
    EXPECT_EQ(pages[0].find("Total"), std::string::npos);
    EXPECT_NE(pages[1].find("Total 1.234,56 €"), std::string::npos) << pages[1];
    // pdftotext marks page ends with a form feed, and the whole text keeps it.
    EXPECT_NE(PdfText(pdf).find('\f'), std::string::npos);
}

TEST(PdfText, LinesComeWholeWithTheirBlanksMadeOne)
{
    const TempDataFolder dir;
    const auto pdf = dir.File("lineas.pdf");
    {
        TPrinter p;
        ASSERT_TRUE(p.SetPrinterName(TPrinter::PdfPrinterName));
        p.SetFileName(pdf.string());
        p.SetFont("Courier New", 10);
        ASSERT_TRUE(p.BeginDoc());
        p.TextOut(100, 100, "14-12-26      1    Bar          7,50      7,50");
        p.TextOut(100, 100 + 3 * p.CharHeight(), "Base I.V.A.   547,50");
        ASSERT_TRUE(p.NewPage());
        p.TextOut(100, 100, "Total");
        ASSERT_TRUE(p.EndDoc());
    }
    // The lines of both pages come in one list: "Total" from page two directly follows page one's
    // last line.
    EXPECT_THAT(PdfLines(pdf), ::testing::ElementsAre("14-12-26 1 Bar 7,50 7,50", "Base I.V.A. 547,50", "Total"));
}

TEST(PdfText, AFileThatIsNoPdfFailsTheTestWithTheReason)
{
    const TempDataFolder dir;
    std::ofstream(dir.File("roto.pdf")) << "no soy un PDF";
    // Not empty beforehand, so the empty text checked below must come from the call.
    std::string text = "x";
    EXPECT_NONFATAL_FAILURE(text = PdfText(dir.File("roto.pdf")), "pdftotext terminó con el código");
    EXPECT_EQ(text, "");
    // pdftotext's own words come with the failure.
    EXPECT_NONFATAL_FAILURE(text = PdfText(dir.File("no-existe.pdf")), "Couldn't open file");
}

TEST(PdfText, AMissingPdftotextFailsTheTestSayingSo)
{
    // Kept as a copy, since setenv may invalidate the pointer getenv gave.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With no folder to find pdftotext in, the start itself fails, so x.pdf need not exist.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_NONFATAL_FAILURE(PdfText("x.pdf"), "pdftotext no se pudo ejecutar");
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
