// The PDF printer: pages, text placement, metrics.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <thread>
#include <zlib.h>

#include "libraries/testkit/filetext.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tprinter.h"

namespace {

// The [^s] after /Page leaves out the page tree: "/Type /Page" followed by a space or line break
// counts, "/Type /Pages" does not. Only page objects stored uncompressed in the file can be found
// this way.
int CountPages(const std::string& pdf)
{
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// Unpacks zlib data in steps of 16 KB until inflate returns something other than Z_OK, be it the
// end of the data or an error. Data without a zlib header gives an empty string, which TextStreams
// takes to mean a stream stored as it is. Bytes after the zlib end, such as the line break before
// "endstream", are ignored.
std::string Inflate(const std::string& in)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    std::string out;
    char buf[16384];
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&z);
    return out;
}

// How many of the PDF's streams draw text (BT ... Tj/TJ ... ET): one per page written.
int TextStreams(const std::string& pdf)
{
    int n = 0;
    for (size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 6)) {
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
        size_t start = at + 6;
        // The line break after the keyword, CR LF or LF alone, is not part of the data; left in,
        // it would spoil the zlib header.
        if (pdf[start] == '\r') ++start;
        if (pdf[start] == '\n') ++start;
        const size_t end = pdf.find("endstream", start);
        if (end == std::string::npos) break;
        std::string body = pdf.substr(start, end - start);
        std::string plain = Inflate(body);
        if (plain.empty()) plain = body;
        if (plain.find("BT") != std::string::npos &&
            (plain.find("Tj") != std::string::npos || plain.find("TJ") != std::string::npos))
            ++n;
        // The loop searches on from end + 6, which is past the "s" of the "stream" in this
        // "endstream", so the closing word is not taken for a new stream.
        at = end;
    }
    return n;
}

}  // namespace

TEST(TPrinter, ThePdfPrinterIsListedLast)
{
    const auto list = TPrinter::Printers();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), TPrinter::PdfPrinterName);
}

TEST(TPrinter, PdfPrinterWritesTwoPagesOfTextFromAWorker)
{
    TempDataFolder dir;
    const std::string path = dir.File("listado.pdf").string();
    bool ok = false;
    // Filled in on the worker and read only after the join, so they need no lock.
    int perLine = 0, cellHeight = 0;
    std::thread worker([&] {  // printing runs on listing threads
        TPrinter p;
        // A failed ASSERT here leaves only the lambda; ok then stays false and the ASSERT after
        // the join stops the test.
        ASSERT_TRUE(p.SetPrinterName(TPrinter::PdfPrinterName));
        p.SetFileName(path);
        p.SetTitle("Listado de huéspedes");
        p.SetFont("Courier New", 10);
        // The metrics are asked for before BeginDoc, so they have to be available without an open
        // document.
        perLine = p.CharsPerLine();
        cellHeight = p.CharHeight();
        ok = p.BeginDoc();
        p.TextOut(0, 0, "Página 1: Peña, Muñoz");
        p.TextOut(0, cellHeight, "Segunda línea");
        p.NewPage();
        p.TextOut(p.CharWidth() * 10, cellHeight * 5, "Página 2");
        EXPECT_EQ(p.PageNumber(), 2);
        // EndDoc stands first so that it is called even when BeginDoc failed, while ok still keeps
        // that failure.
        ok = p.EndDoc() && ok;
    });
    worker.join();
    ASSERT_TRUE(ok);
    const std::string pdf = FileText(path);
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(CountPages(pdf), 2);
    EXPECT_EQ(TextStreams(pdf), 2);                       // each page's content sets text
    EXPECT_NE(pdf.find("/FontFile"), std::string::npos);  // text was set in an embedded font
    // TFont::FamilyFor maps "Courier New" to "DejaVu Sans Mono"; the name is sought here without
    // its spaces.
    EXPECT_NE(pdf.find("DejaVuSansMono"), std::string::npos);
    // A4 at 300 dpi within the margins; 10-point Courier gives about 80-100 characters a line.
    EXPECT_GT(perLine, 70);
    EXPECT_LT(perLine, 110);
    // Ten points at 300 dpi are 10 * 300 / 72, about 42 dots, so a line of 30 or less would mean
    // screen metrics were used.
    EXPECT_GT(cellHeight, 30);
}

TEST(TPrinter, LandscapePagesAreWiderThanTall)
{
    TPrinter p;
    p.SetPrinterName(TPrinter::PdfPrinterName);
    // With no orientation set, the page is portrait.
    EXPECT_GT(p.PageHeight(), p.PageWidth());
    p.SetOrientation(TPrinterOrientation::Landscape);
    EXPECT_GT(p.PageWidth(), p.PageHeight());
    EXPECT_EQ(p.DpiX(), 300);
}

TEST(TPrinter, ThePdfPrinterNeedsAFileName)
{
    TPrinter p;
    p.SetPrinterName(TPrinter::PdfPrinterName);
    EXPECT_FALSE(p.BeginDoc());
    // A refused BeginDoc must not leave the printer in its printing state.
    EXPECT_FALSE(p.Printing());
}

TEST(TPrinter, ABackgroundImageGoesOnThePage)
{
    TempDataFolder dir;
    const std::string path = dir.File("factura.pdf").string();
    TPrinter p;
    p.SetPrinterName(TPrinter::PdfPrinterName);
    p.SetFileName(path);
    ASSERT_TRUE(p.BeginDoc());
    // Drawn before the text, since what is painted later on a PDF page covers what is already
    // there.
    p.FillBackground(TBitmap(40, 40, clBlue));
    p.TextOut(100, 100, "Factura");
    ASSERT_TRUE(p.EndDoc());
    const std::string pdf = FileText(path);
    EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
}
