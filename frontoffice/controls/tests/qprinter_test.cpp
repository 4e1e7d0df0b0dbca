// The print engine: line-printer byte streams, the PDF printer's character grid, printer choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classlib/tcanvas.h"

#include "frontoffice/testkit/pdftext.h"
#include "libraries/testkit/filetext.h"
#include "printtest.h"

namespace {

// The literal is split because a hex escape takes in every hex digit that follows: joined, "C0"
// would become part of the escape. The expected streams below are split for the same reason.
const std::string kEpson80 = "\x1B@\x1B"
                             "C0";
const std::string kEpsonCondensed = "\x1B@\x1B"
                                    "0\x1B"
                                    "C@\x1BP\x0F";

using TQPRinterTest = TPrintTest;

// A text and where it goes on the page; columns and lines both count from 1.
struct TCell {
    int Column, Line;
    std::string Text;
};

// One document for a line printer and the exact bytes it must leave on the port. Each inner list
// of cells is a page, and an empty list is a page on which nothing is printed.
struct TLineCase {
    const char* Name;
    int Kind;
    int Width;
    int Copies;
    std::vector<std::vector<TCell>> Pages;
    std::string Expected;  // bytes on the kind's port
};

TEST_F(TQPRinterTest, LinePrintersGetTheirKindsByteStreams)
{
    const std::vector<TLineCase> cases = {
        {"80 columns on kind 0: plain lines, CR LF, FF",
         0,
         80,
         1,
         {{{1, 1, "Hola"}, {5, 2, "mundo  "}}},
         "Hola\r\n    mundo\r\n\f"},
        {"132 columns on kind 0 are condensed: SI first, DC2 last",
         0,
         132,
         1,
         {{{1, 1, "A"}}},
         "\x0F"
         "A\r\n\f\x12"},
        {"kind 3 is condensed by itself: no extra SI, ends with ESC @",
         3,
         132,
         1,
         {{{1, 1, "A"}}},
         kEpsonCondensed + "A\r\n\f\x1B@"},
        {"Epson 80 wider than 80 columns: SI added, still ends with ESC @",
         2,
         100,
         1,
         {{{1, 1, "A"}}},
         kEpson80 + "\x0F"
                    "A\r\n\f\x1B@"},
        {"blank lines kept up to the last written one", 1, 80, 1, {{{3, 1, "X"}, {2, 3, "Y"}}}, "  X\r\n\r\n Y\r\n\f"},
        {"a page without text produces nothing", 0, 80, 1, {{{1, 1, "uno"}}, {}, {{1, 2, "dos"}}}, "uno\r\n\f\r\ndos\r\n\f"},
        {"two copies: sent while printing, then again from the kept pages",
         2,
         80,
         2,
         {{{1, 1, "P1"}}, {{1, 1, "P2"}}},
         kEpson80 + "P1\r\n\fP2\r\n\f\x1B@" + kEpson80 + "P1\r\n\fP2\r\n\f\x1B@"},
        {"code page 850 bytes for Spanish letters",
         0,
         80,
         1,
         {{{1, 1, "Peña"}}},
         "Pe\xA4"
         "a\r\n\f"},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases write to the same port file, so it is emptied to keep the bytes of the
        // previous case out of the comparison.
        ClearPort(1);
        {
            TQPRinter p;
            p.SetPrinterIndex(c.Kind);
            p.SetCopies(c.Copies);
            p.SetOrientation(2);
            p.SetWidth(c.Width);
            ASSERT_EQ(p.BeginDoc(), 0);
            for (size_t i = 0; i < c.Pages.size(); ++i) {
                // BeginDoc already opens the first page, so NewPage is called only between pages.
                if (i > 0) { ASSERT_EQ(p.NewPage(), 0); }
                for (const TCell& cell : c.Pages[i]) ASSERT_EQ(p.PrintAt(cell.Column, cell.Line, cell.Text), 0);
            }
            ASSERT_EQ(p.EndDoc(), 0);
        }
        EXPECT_EQ(Sent(1), c.Expected);
    }
}

TEST_F(TQPRinterTest, Lpt2KindsWriteToTheSecondPort)
{
    TQPRinter p;
    p.SetPrinterName("LPT2 Epson 8\" comprimido");
    // Index 7 is for the second port what kind 3 is for the first: the same condensed start
    // sequence is expected below.
    ASSERT_EQ(p.PrinterIndex(), 7);
    p.SetWidth(132);
    ASSERT_EQ(p.BeginDoc(), 0);
    ASSERT_EQ(p.PrintLine("A  B"), 0);  // blanks advance without writing
    EXPECT_EQ(p.Line, 2);
    ASSERT_EQ(p.EndDoc(), 0);
    EXPECT_EQ(Sent(2), kEpsonCondensed + "A  B\r\n\f\x1B@");
    EXPECT_EQ(Sent(1), "");
}

TEST_F(TQPRinterTest, PrintLineLeavesTheBlanksBetweenWordsUntouched)
{
    TQPRinter p;
    p.SetPrinterIndex(0);
    ASSERT_EQ(p.BeginDoc(), 0);
    ASSERT_EQ(p.PrintAt(1, 1, "xxxxx"), 0);
    // Goes back to the line just printed, so that PrintLine writes over the x characters.
    p.Line = 1;
    ASSERT_EQ(p.PrintLine("A  B"), 0);  // columns 2 and 3 keep the earlier x
    ASSERT_EQ(p.EndDoc(), 0);
    // A replaces column 1 and B column 4, while the x in column 5 lies beyond the new text and
    // stays.
    EXPECT_EQ(Sent(1), "AxxBx\r\n\f");
}

// Pins: lines outside the 125-line page were written past the page buffer.
TEST_F(TQPRinterTest, LinesOutsideThePageAreRefused)
{
    TQPRinter p;
    p.SetPrinterIndex(0);
    ASSERT_EQ(p.BeginDoc(), 0);
    // 0 and 126 are the nearest lines outside the valid range of 1 to 125.
    for (int line : {0, -1, 126, 1000}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(p.PrintAt(1, line, "fuera"), kPrintLineOutside);
    }
    EXPECT_EQ(p.PrintAt(1, 125, "dentro"), 0);
    EXPECT_EQ(p.PrintAt(250, 124, "cortado"), 0);  // cut at 255 characters
    // The refusal is remembered although later texts printed well, so a caller that checks only
    // EndDoc still learns that something was lost.
    EXPECT_EQ(p.EndDoc(), kPrintLineOutside);
    const std::string sent = Sent(1);
    EXPECT_EQ(sent.find("fuera"), std::string::npos);
    // From column 250 there is room up to 255, which is six of the seven letters of "cortado",
    // after 249 blanks. The document is still sent, without the refused texts.
    EXPECT_NE(sent.find(std::string(249, ' ') + "cortad\r\ndentro\r\n\f"), std::string::npos);
    EXPECT_EQ(PrintErrorText(kPrintLineOutside), "Línea o columna fuera de la página (líneas 1 a 125)");
}

TEST_F(TQPRinterTest, APortThatCannotBeOpenedIsReported)
{
    // Two ways to fail: a setting without a path, and a path in a folder that does not exist.
    for (const std::string& path : {std::string(), (DataDir() / "no-existe" / "lp0").string()}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(IniSetNameEntry(ProgramName(), "lpt1", path), 0);
        TQPRinter p;
        p.SetPrinterIndex(1);
        EXPECT_EQ(p.BeginDoc(), kPrintPortOpen);
        // Printing after a failed start reports no new error, so a screen can run through its
        // whole listing and find the cause again at EndDoc.
        EXPECT_EQ(p.PrintLine("texto"), 0);
        EXPECT_EQ(p.EndDoc(), kPrintPortOpen);
    }
}

TEST_F(TQPRinterTest, PrinterChoiceListsTheKindsFirstAndFallsBackToTheDefault)
{
    TQPRinter p;
    // The line-printer kinds come first and the PDF printer last, so there is at least one entry
    // more than there are kinds.
    ASSERT_GE(p.PrinterCount(), kLinePrinterKinds + 1);
    EXPECT_EQ(p.PrinterNames()[2], "Epson 80 Cols 8\"");
    EXPECT_EQ(p.PrinterNames().back(), "PDF");
    // The default lies past the kinds, so falling back to it leaves line-printer mode.
    EXPECT_GE(p.DefaultPrinterIndex(), kLinePrinterKinds);
    p.SetPrinterName("LPT1 132 Cols");
    EXPECT_EQ(p.PrinterIndex(), 1);
    EXPECT_TRUE(p.LinePrinterMode());
    p.SetPrinterIndex(p.PrinterCount());  // out of range: ignored
    EXPECT_EQ(p.PrinterIndex(), 1);
    p.SetPrinterIndex(-1);
    EXPECT_EQ(p.PrinterIndex(), 1);
    // An unknown or empty name selects the default, whereas an index out of range, as above, keeps
    // the current choice.
    for (const std::string& name : {std::string("Impresora que no existe"), std::string()}) {
        p.SetPrinterName(name);
        EXPECT_EQ(p.PrinterIndex(), p.DefaultPrinterIndex());
        EXPECT_FALSE(p.LinePrinterMode());
    }
}

TEST_F(TQPRinterTest, AutomaticOrientationTurnsLandscapeFrom133Columns)
{
    // The two widths on either side of the limit: 132 columns stay upright, 133 turn the page.
    for (const auto& [width, orientation] : {std::pair{132, 0}, std::pair{133, 1}}) {
        SCOPED_TRACE(width);
        TQPRinter p;
        p.Preview = true;
        p.SetWidth(width);
        ASSERT_EQ(p.BeginDoc(), 0);
        EXPECT_EQ(p.Orientation(), orientation);
        EXPECT_EQ(p.PageWidth() > p.PageHeight(), orientation == 1);
        ASSERT_EQ(p.EndDoc(), 0);
    }
}

TEST_F(TQPRinterTest, TheFontIsTheLargestThatFitsAndTheOffsetStaysIn4To11)
{
    // Returns the font size the engine picks for a width in columns and an offset. The orientation
    // is fixed so that a width cannot turn the page and change the space available, and the
    // preview keeps the document from being printed.
    auto sizeFor = [](int width, int offset) {
        TQPRinter p;
        p.SetPrinterName("PDF");
        p.Preview = true;
        p.SetOrientation(0);
        p.SetWidth(width);
        p.FontSizeOffset = offset;
        EXPECT_EQ(p.BeginDoc(), 0);
        const int size = p.FontSize();
        EXPECT_GT(p.LinesPerPage(), 40);
        // However small the font, a page may not offer more lines than the page buffer accepts.
        EXPECT_LE(p.LinesPerPage(), kPageLines);
        EXPECT_EQ(p.DpiX(), 300);
        EXPECT_EQ(p.EndDoc(), 0);
        return size;
    };
    const int narrow = sizeFor(40, 0);
    const int wide = sizeFor(120, 0);
    // 40 columns leave room for a larger font, so the size stops at the upper limit of 11; 120
    // columns force a smaller one.
    EXPECT_EQ(narrow, 11);
    EXPECT_LT(wide, narrow);
    EXPECT_EQ(sizeFor(120, -1), wide - 1);
    EXPECT_EQ(sizeFor(40, 1), 11);   // 12 would leave 4..11: not applied
    EXPECT_EQ(sizeFor(40, -8), 11);  // 3 likewise
}

TEST_F(TQPRinterTest, ThePdfPrinterPlacesTextsOnTheCharacterGrid)
{
    const std::string pdf = (DataDir() / "listado.pdf").string();
    {
        TQPRinter p;
        p.SetPrinterName("PDF");
        ASSERT_FALSE(p.LinePrinterMode());
        p.SetPdfFile(pdf);
        p.SetOrientation(0);
        p.SetWidth(80);
        ASSERT_EQ(p.BeginDoc(), 0);
        EXPECT_GT(p.LeftMargin(), 0);  // 1.5 cm kept on Windows printers
        // Columns count from the edge of the paper, margin included, so each position below adds
        // the margin to land inside the printed area.
        const int m = p.LeftMargin();
        // A ruler of dots across the grid lets the text read-back count columns exactly.
        ASSERT_EQ(p.PrintAt(m + 1, 1, std::string(60, '.')), 0);
        ASSERT_EQ(p.PrintAt(m + 1, 2, "Cliente"), 0);
        ASSERT_EQ(p.PrintAt(m + 31, 2, "Importe"), 0);
        ASSERT_EQ(p.PrintAt(m + 1, 5, "Total"), 0);
        ASSERT_EQ(p.PrintAt(m + 11, 5, "Peña"), 0);
        ASSERT_EQ(p.NewPage(), 0);
        ASSERT_EQ(p.PrintAt(m + 21, 1, "Segunda"), 0);
        ASSERT_EQ(p.EndDoc(), 0);
    }
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> lines;
    std::istringstream in(pages[0]);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    size_t at = 0;
    while (at < lines.size() && lines[at].find("Cliente") == std::string::npos) ++at;
    // The checks below read the ruler one line above "Cliente" and "Total" three lines under it,
    // so both lines must exist before they are indexed.
    ASSERT_LT(at + 3, lines.size()) << pages[0];
    ASSERT_GT(at, 0u);
    // The ruler and "Cliente" were both printed at column m + 1, so they must start at the same
    // place in the text read back.
    EXPECT_EQ(lines[at - 1].find(std::string(60, '.')), lines[at].find("Cliente")) << pages[0];
    const size_t col = lines[at].find("Cliente");
    // The read-back counts columns by the font's own advance, while cells are whole pixels wide:
    // a text may land one column early in pdftotext's reckoning, never more.
    auto near = [](size_t found, size_t want) { return found != std::string::npos && found + 1 >= want && found <= want; };
    // Printed at m + 31 and m + 1, so the two texts lie 30 columns apart.
    EXPECT_PRED2(near, lines[at].find("Importe"), col + 30) << pages[0];
    EXPECT_EQ(lines[at + 3].find("Total"), col) << pages[0];  // three lines down
    EXPECT_PRED2(near, lines[at + 3].find("Peña"), col + 10) << pages[0];
    EXPECT_NE(pages[1].find("Segunda"), std::string::npos);
}

// Given no file, the PDF printer writes each document to a new file of its folder named from the
// document's title: never outside the folder, never over an earlier document.
TEST_F(TQPRinterTest, ThePdfPrinterWithoutAFileWritesANewFileNamedFromTheTitle)
{
    const std::filesystem::path carpeta = DataDir() / "pdf";
    EXPECT_EQ(PdfFolder().lexically_normal(), carpeta);
    struct Case {
        std::string titulo, fichero;
    };
    // A run of characters that do not fit in a file name becomes one underscore, and none is left
    // at the start: "../../../etc/passwd" gives "etc_passwd". Names are cut at 80 characters
    // before the extension, and an empty title becomes "documento". Order matters, since the
    // repeated title gets "-2" only because the first case has already written its file.
    const Case cases[] = {
        {"C 2600001", "C_2600001.pdf"},
        {"Pro Forma/2600017", "Pro_Forma_2600017.pdf"},
        {"../../../etc/passwd", "etc_passwd.pdf"},
        {"/tmp/x", "tmp_x.pdf"},
        {"Año 2026", "A_o_2026.pdf"},
        {"", "documento.pdf"},
        {"C 2600001", "C_2600001-2.pdf"},  // the first one is kept
        {std::string(200, 'x'), std::string(80, 'x') + ".pdf"},
    };
    std::vector<std::string> esperados;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titulo);
        TQPRinter p;
        p.SetPrinterName("PDF");
        p.SetTitle(c.titulo);
        ASSERT_EQ(p.BeginDoc(), 0);
        // The number differs per document, so finding it in the file proves that this very
        // document was written there, also for the repeated title.
        ASSERT_EQ(p.PrintAt(1, 1, "Documento " + std::to_string(esperados.size())), 0);
        ASSERT_EQ(p.EndDoc(), 0);
        EXPECT_EQ(p.PdfFile(), (carpeta / c.fichero).string());
        EXPECT_NE(PdfText(carpeta / c.fichero).find("Documento " + std::to_string(esperados.size())), std::string::npos);
        esperados.push_back(c.fichero);
    }
    std::vector<std::string> escritos;
    for (const auto& e : std::filesystem::directory_iterator(carpeta)) escritos.push_back(e.path().filename().string());
    // A folder is listed in no particular order, so both lists are sorted. Comparing the whole
    // folder also catches a file that no case expected.
    std::sort(escritos.begin(), escritos.end());
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(escritos, esperados);

    // A folder that cannot be made: the document fails to begin, as a printer that cannot be opened.
    std::ofstream(DataDir() / "fichero").put('x');
    // The data folder now points below an ordinary file, where no folder can be created.
    ASSERT_EQ(SetIniEntry(inikey::localdata, (DataDir() / "fichero").string() + "/"), 0);
    TQPRinter p;
    p.SetPrinterName("PDF");
    p.SetTitle("C 2600002");
    EXPECT_EQ(p.BeginDoc(), kPrintBegin);
    EXPECT_EQ(p.EndDoc(), kPrintBegin);
    // A document that failed to begin names no file, so a caller cannot open one that was not
    // written.
    EXPECT_EQ(p.PdfFile(), "");
}

TEST_F(TQPRinterTest, TheBackgroundImageIsDrawnWhenAWindowsDocumentBegins)
{
    const std::string logo = (DataDir() / "logo.png").string();
    ASSERT_TRUE(TBitmap(40, 20, 0x0000FF).SaveToFile(logo));
    // The second path does not exist. It is expected to fail only where the image is read.
    for (const auto& [image, expected] : {std::pair{logo, 0}, std::pair{logo + ".no", kPrintImage}}) {
        SCOPED_TRACE(image);
        const std::string pdf = (DataDir() / "factura.pdf").string();
        // Both passes use the same file name; without removing it, the second could find the image
        // written by the first.
        std::filesystem::remove(pdf);
        TQPRinter p;
        p.SetPrinterName("PDF");
        p.SetPdfFile(pdf);
        ASSERT_EQ(p.SetBackgroundImage(image), 0);  // kept until the document begins
        EXPECT_EQ(p.BeginDoc(), expected);
        // An unreadable image does not stop the document: the text prints, the file is written,
        // and EndDoc repeats the image error.
        ASSERT_EQ(p.PrintAt(1, 1, "Factura"), 0);
        EXPECT_EQ(p.EndDoc(), expected);
        const std::string bytes = FileText(pdf);
        // The marker of an image object in a PDF, so it must be present exactly when the image
        // could be read.
        EXPECT_EQ(bytes.find("/Subtype /Image") != std::string::npos, expected == 0);
    }
    EXPECT_EQ(PrintErrorText(kPrintImage), "No se puede leer la imagen de fondo");
}

TEST_F(TQPRinterTest, PreviewKeepsThePagesAndHandsThemToTheShower)
{
    int shown = 0;
    // The shower is set on the class, not on one printer, and this one holds a reference to the
    // local counter. It is therefore removed before the test ends.
    TQPRinter::SetPreviewShower([&](TQPRinter& engine) {
        ++shown;
        EXPECT_EQ(engine.KeptPages().size(), 2u);
        return 1;  // the printer chosen in the window
    });
    {
        TQPRinter p;
        p.SetPrinterIndex(0);
        p.Preview = true;
        ASSERT_EQ(p.BeginDoc(), 0);
        ASSERT_EQ(p.PrintAt(3, 2, "Año"), 0);
        ASSERT_EQ(p.NewPage(), 0);
        ASSERT_EQ(p.PrintLine("dos"), 0);
        ASSERT_EQ(p.EndDoc(), 0);
        EXPECT_EQ(shown, 1);
        // The number returned by the shower has become the printer's choice, replacing the index 0
        // set above.
        EXPECT_EQ(p.PrinterIndex(), 1);
        ASSERT_EQ(p.KeptPages().size(), 2u);
        EXPECT_EQ(p.KeptPages()[0], (TPrintPage{"", "  Año"}));
        EXPECT_EQ(p.KeptPages()[1], (TPrintPage{"dos"}));
    }
    TQPRinter::SetPreviewShower(nullptr);
    EXPECT_EQ(Sent(1), "");  // a previewed document goes to no port
}

}  // namespace
