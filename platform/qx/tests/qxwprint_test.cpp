#include "platform/qx/qxwprint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "libraries/testkit/filetext.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/tcanvas.h"

extern char** environ;

namespace {

constexpr const char* kFont = "DejaVu Sans Mono";

// The text of a PDF as poppler's pdftotext reads it with its layout kept, pages ended by a form
// feed; run without a shell. Empty when pdftotext cannot run or fails.
std::string PdfText(const TempDataFolder& dir, const std::string& pdf)
{
    const std::string out = dir.File("texto.txt").string();
    std::vector<std::string> args{"pdftotext", "-layout", "-enc", "UTF-8", pdf, out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "pdftotext", nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return FileText(out);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

// The printer library needs the application object (fonts, the PDF engine): tests/main.cpp makes it.
class QxWPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QxCreatePrinter(printer_);
        ASSERT_NE(printer_, nullptr);
        pdf_ = QxPrinterCount(printer_) - 1;
    }
    void TearDown() override { QxDestroyPrinter(printer_); }

    TempDataFolder dir_;
    QxPrinterHandle printer_ = nullptr;
    int pdf_ = 0;  // the PDF printer's index: the last one
};

TEST_F(QxWPrintTest, ListsThePrintersWithThePdfPrinterLastAndADefault)
{
    const int count = QxPrinterCount(printer_);
    ASSERT_GE(count, 1);
    std::string name = "x";
    ASSERT_TRUE(QxPrinter(printer_, pdf_, name));
    EXPECT_EQ(name, "PDF");
    for (int index : {-1, count}) {
        SCOPED_TRACE(index);
        name = "x";
        EXPECT_FALSE(QxPrinter(printer_, index, name));
        EXPECT_EQ(name, "");
        EXPECT_FALSE(QxSetPrinterIndex(printer_, index));
    }
    const int def = QxGetPrinterIndex(printer_);
    EXPECT_GE(def, 0);
    EXPECT_LT(def, count);
    EXPECT_TRUE(QxSetPrinterIndex(printer_, pdf_));
}

TEST_F(QxWPrintTest, PageAndFontMetricsFollowOrientationAndSize)
{
    ASSERT_TRUE(QxSetPrinterIndex(printer_, pdf_));
    const int width = QxPageWidth(printer_), height = QxPageHeight(printer_);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, width);  // A4 upright
    EXPECT_GT(QxResolutionX(printer_), 0);
    EXPECT_EQ(QxResolutionX(printer_), QxResolutionY(printer_));
    QxSetOrientation(printer_, 1);
    EXPECT_EQ(QxPageWidth(printer_), height);
    EXPECT_EQ(QxPageHeight(printer_), width);
    QxSetOrientation(printer_, 0);
    EXPECT_EQ(QxPageWidth(printer_), width);

    int w10 = 0, h10 = 0, cols10 = 0, points = 0;
    QxSetFont(printer_, kFont, 10);
    QxFontDetails(w10, h10, cols10, points);
    EXPECT_GT(w10, 0);
    EXPECT_GT(h10, w10);
    EXPECT_EQ(points, 10);
    EXPECT_EQ(cols10, width / w10);  // the characters that fit across the page
    int w5 = 0, h5 = 0, cols5 = 0;
    QxSetFont(printer_, kFont, 5);
    QxFontDetails(w5, h5, cols5, points);
    EXPECT_LT(w5, w10);
    EXPECT_LT(h5, h10);
    EXPECT_GT(cols5, cols10);
}

TEST_F(QxWPrintTest, FontDetailsReportOnlyAFontSetOnTheThreadOfALivePrinter)
{
    QxSetFont(printer_, kFont, 10);
    int values[4] = {-1, -1, -1, -1};
    std::thread([&] { QxFontDetails(values[0], values[1], values[2], values[3]); }).join();
    EXPECT_EQ(values[0] + values[1] + values[2] + values[3], 0);  // no font set on that thread
    QxDestroyPrinter(printer_);
    QxFontDetails(values[0], values[1], values[2], values[3]);
    EXPECT_EQ(values[0] + values[1] + values[2] + values[3], 0);  // its printer is gone
}

TEST_F(QxWPrintTest, PrintsTextsWherePlacedOnEachPageOfThePdf)
{
    ASSERT_TRUE(QxSetPrinterIndex(printer_, pdf_));
    const std::string pdf = dir_.File("salida.pdf").string();
    QxSetFileName(printer_, pdf);
    QxTitle(printer_, "Prueba");
    QxSetFont(printer_, kFont, 10);
    int cw = 0, ch = 0, cols = 0, points = 0;
    QxFontDetails(cw, ch, cols, points);
    ASSERT_TRUE(QxBeginDoc(printer_));
    QxWrite(printer_, 0, 0, "IZQUIERDA");
    QxWrite(printer_, 40 * cw, 0, "DERECHA");
    QxWrite(printer_, 0, ch, std::string(60, '.'));  // a ruler: pdftotext counts columns by it
    QxWrite(printer_, 0, 10 * ch, "Más abajo");
    ASSERT_TRUE(QxNewPage(printer_));
    QxWrite(printer_, 5 * cw, 2 * ch, "Segunda página");
    ASSERT_TRUE(QxEndDoc(printer_));

    const std::string text = PdfText(dir_, pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext no pudo leer " << pdf;
    const size_t pageBreak = text.find('\f');
    ASSERT_NE(pageBreak, std::string::npos);
    const std::vector<std::string> first = Lines(text.substr(0, pageBreak));
    int top = -1, below = -1;
    for (int i = 0; i < static_cast<int>(first.size()); ++i) {
        if (first[static_cast<size_t>(i)].find("IZQUIERDA") != std::string::npos) top = i;
        if (first[static_cast<size_t>(i)].find("Más abajo") != std::string::npos) below = i;
    }
    ASSERT_GE(top, 0);
    ASSERT_GT(below, top);  // further down (pdftotext closes up the blank lines between)
    ASSERT_LT(top + 1, static_cast<int>(first.size()));
    const std::string& line = first[static_cast<size_t>(top)];
    const size_t left = first[static_cast<size_t>(top) + 1].find(std::string(60, '.'));
    ASSERT_NE(left, std::string::npos) << text;
    EXPECT_EQ(line.find("IZQUIERDA"), left) << text;
    // On the same line, forty columns on; cells are whole pixels wide, so pdftotext may count
    // one column fewer.
    const size_t right = line.find("DERECHA");
    ASSERT_NE(right, std::string::npos) << text;
    EXPECT_GE(right + 1, left + 40) << text;
    EXPECT_LE(right, left + 40) << text;
    EXPECT_NE(text.find("Segunda página", pageBreak), std::string::npos);
    EXPECT_EQ(text.find("Segunda página"), text.find("Segunda página", pageBreak));  // not on page 1
}

TEST_F(QxWPrintTest, FailuresAreAnswersNotCrashes)
{
    ASSERT_TRUE(QxSetPrinterIndex(printer_, pdf_));
    // The PDF printer without a file, or with one in a folder that does not exist.
    EXPECT_FALSE(QxBeginDoc(printer_));
    QxSetFileName(printer_, dir_.File("no-existe/salida.pdf").string());
    EXPECT_FALSE(QxBeginDoc(printer_));
    // Pages and the end without a document.
    EXPECT_FALSE(QxNewPage(printer_));
    EXPECT_FALSE(QxEndDoc(printer_));
    // A background image that cannot be read, then one that can, on a page of a document.
    QxSetFileName(printer_, dir_.File("fondo.pdf").string());
    ASSERT_TRUE(QxBeginDoc(printer_));
    EXPECT_FALSE(QxFillBackground(printer_, dir_.File("no-existe.png").string()));
    const std::string image = dir_.File("fondo.png").string();
    ASSERT_TRUE(TBitmap(20, 10, 0x00FF00).SaveToFile(image));
    EXPECT_TRUE(QxFillBackground(printer_, image));
    EXPECT_FALSE(QxBeginDoc(printer_));  // already printing
    EXPECT_TRUE(QxEndDoc(printer_));
    // Every operation takes a missing printer.
    QxPrinterHandle none = nullptr;
    EXPECT_FALSE(QxSetPrinterIndex(none, 0));
    EXPECT_EQ(QxPageWidth(none), 0);
    EXPECT_EQ(QxPageHeight(none), 0);
    EXPECT_EQ(QxResolutionX(none), 0);
    EXPECT_EQ(QxResolutionY(none), 0);
    EXPECT_FALSE(QxBeginDoc(none));
    EXPECT_FALSE(QxNewPage(none));
    EXPECT_FALSE(QxEndDoc(none));
    EXPECT_FALSE(QxFillBackground(none, image));
    QxSetFileName(none, "x.pdf");
    QxSetFont(none, kFont, 10);
    QxWrite(none, 0, 0, "nada");
    QxTitle(none, "nada");
    QxSetCopies(none, 2);
    QxSetOrientation(none, 1);
    QxDestroyPrinter(none);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
