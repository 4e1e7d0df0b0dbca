// Listings written to a file: Windows-1252 bytes, CR LF, the title line, no-break lines, files
// that cannot be opened or written.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/printlist.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The dialog's part: the file it names exists, empty, and the request is kept.
class TCsvFileTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        previous_ = SetFileChooser([this](const TFileRequest& request) {
            requests_.push_back(request);
            if (!answer_.empty() && !request.Import) std::ofstream(ListingFilePath(answer_)).flush();
            return answer_;
        });
    }
    void TearDown() override
    {
        SetFileChooser(previous_);
        FrontOfficeTest::TearDown();
    }

    std::string answer_ = "LISTADO.CSV";
    std::vector<TFileRequest> requests_;
    TFileChooser previous_;
};

// The texts of a line between blanks, or between ";" with their quotes and blanks taken off.
std::vector<std::string> Tokens(const std::string& line, char separator)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string t; std::getline(in, t, separator);) {
        if (separator == ';') {
            t = t.substr(1, t.size() - 2);
            t = t.substr(std::min(t.find_first_not_of(' '), t.size()));
        }
        if (!t.empty()) out.push_back(t);
    }
    return out;
}

}  // namespace

// Figures wider than their columns ("M12", "LZZZ9") were cut to them; every digit now shows, on
// paper, in the preview and in the file.
TEST_F(TCsvFileTest, WideFiguresShowEveryDigitInPrintOnScreenAndInTheFile)
{
    struct Case {
        int32_t numero;
        int64_t cents;
        const char* numeroText;
        const char* importeText;
        const char* printed;  // the whole line where it is worth pinning
    };
    const Case kCases[] = {
        {9999, 999'999'999, "9999", "9.999.999,99", "9999 Peña       9.999.999,99 9.999.999,99"},
        {10000, 1'000'000'000, "10000", "10.000.000,00", "10000 Peña     10.000.000,00 10.000.000,00"},
        {99999, 12'345'678'901, "99999", "123.456.789,01", nullptr},  // beyond a stored amount: a listing's sum
        {42, -99'999'999, "42", "-999.999,99", "  42 Peña        -999.999,99  -999.999,99"},
        {7, -100'000'000, "7", "-1.000.000,00", "   7 Peña      -1.000.000,00 -1.000.000,00"},
    };
    const auto fill = [&](TLineDef& def, const Case& c) {
        def.SetCell(1, c.numero);
        def.SetCell(2, "Peña");
        def.SetCell(3, c.cents);
        def.SetCell(4, c.cents);
    };
    const auto layout = [](TLineDef& def) {
        def.AddColumn("Nº", "LZZZ9");
        def.AddColumn("Nombre", "X10");
        def.AddColumn("Importe", "M12");
        def.AddColumn("Pendiente", "M12");
    };
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "pantalla" : "impresora");
        TPageRecorder rec;
        TLineDef def;
        layout(def);
        TPrintList list;
        list.SetOutputMaker(rec.Maker());
        list.SetPreview(preview);
        list.SetWidth(def.LineWidth());
        for (const Case& c : kCases) {
            fill(def, c);
            list.WriteLine(def.BuildLine());
        }
        list.Close();
        const auto pages = rec.Pages();
        ASSERT_EQ(pages.size(), 1u);
        std::vector<std::string> lines;
        for (const std::string& l : pages[0])
            if (l.find("Peña") != std::string::npos) lines.push_back(l);
        ASSERT_EQ(lines.size(), std::size(kCases));
        for (size_t i = 0; i < lines.size(); ++i) {
            const Case& c = kCases[i];
            SCOPED_TRACE(c.importeText);
            EXPECT_THAT(Tokens(lines[i], ' '), ElementsAre(c.numeroText, "Peña", c.importeText, c.importeText));
            if (c.printed) { EXPECT_EQ(lines[i], c.printed); }
        }
    }
    TLineDef def;
    def.CsvMode = true;
    layout(def);
    TPrintList list;
    list.SetToFile(true);
    list.CsvTitle = def.BuildCsvHeader();
    for (const Case& c : kCases) {
        fill(def, c);
        list.WriteLine(def.BuildLine());
    }
    list.Close();
    std::istringstream file(FileText(DataDir() / "LISTADO.CSV"));
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "\"N\xBA\";\"Nombre\";\"Importe\";\"Pendiente\"\r");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.importeText);
        ASSERT_TRUE(std::getline(file, line));
        line.pop_back();  // CR
        EXPECT_THAT(Tokens(line, ';'), ElementsAre(c.numeroText,
                                                   "Pe\xF1"
                                                   "a",
                                                   c.importeText, c.importeText));
    }
    // A figure that fits keeps its place in the column; one that does not is written whole.
    EXPECT_THAT(FileText(DataDir() / "LISTADO.CSV"), HasSubstr("\"9999\";\"Pe\xF1"
                                                               "a\";\"9.999.999,99\";"));
    EXPECT_THAT(FileText(DataDir() / "LISTADO.CSV"), HasSubstr("\"  42\";\"Pe\xF1"
                                                               "a\";\" -999.999,99\";"));
}

TEST_F(TCsvFileTest, AFileStartsWithItsTitleAndHoldsWindows1252LinesEndedByCrLf)
{
    TLineDef def;
    def.CsvMode = true;
    def.AddColumn("Nº", "LZZ9");
    def.AddColumn("Año", "X8");
    TPrintList list;
    list.SetToFile(true);
    ASSERT_EQ(list.FileName(), "LISTADO.CSV");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_FALSE(requests_[0].Import);
    list.CsvTitle = def.BuildCsvHeader();
    def.SetCell(1, int32_t{7});
    def.SetCell(2, "Peñíscola");  // whole, wider than its column
    list.WriteLine(def.BuildLine());
    list.WriteLineNoBreak("Total: 1 línea más");  // the title is out: a no-break line goes in
    list.SkipLine();
    list.PrintSeparator();  // neither leaves a trace in a file
    list.Close();
    EXPECT_FALSE(list.Failed());
    // Windows-1252: º BA, ñ F1, í ED, á E1.
    EXPECT_EQ(FileText(DataDir() / "LISTADO.CSV"), "\"N\xBA\";\"A\xF1o\"\r\n"
                                                   "\"  7\";\"Pe\xF1\xEDscola\"\r\n"
                                                   "Total: 1 l\xEDnea m\xE1s\r\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TCsvFileTest, WithoutATitleNoBreakLinesNeverReachTheFileAndALateTitleGoesBeforeTheNextLine)
{
    TPrintList list;
    list.SetToFile(true);
    list.WriteLineNoBreak("perdida");
    list.WriteLine("uno");
    list.WriteLineNoBreak("perdida también");
    list.CsvTitle = "\"Título\"";
    list.WriteLine("dos");
    list.WriteLineNoBreak("tres");
    list.WriteLine("€ y 漢");  // the euro sign is in Windows-1252; the other is not
    list.Close();
    EXPECT_EQ(FileText(DataDir() / "LISTADO.CSV"), "uno\r\n\"T\xEDtulo\"\r\ndos\r\ntres\r\n\x80 y ?\r\n");
}

// Each kind of character of a line in the file's bytes (the Windows-1252 table): ASCII in runs
// longer and shorter than eight, Latin-1 letters and signs, the typographic marks of 80-9F, the
// unassigned bytes that read back as themselves, what the code page lacks and malformed UTF-8.
TEST_F(TCsvFileTest, EachKindOfCharacterGetsItsWindows1252Byte)
{
    const struct {
        const char* name;
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"ASCII", "Calle Mayor 15, 28013 Madrid", "Calle Mayor 15, 28013 Madrid"},
        {"Latin-1", "Se\xC3\xB1or Mu\xC3\xB1oz, \xC3\x81vila \xC2\xBFqu\xC3\xA9? \xC2\xA0\xC3\xBF",
         "Se\xF1or Mu\xF1oz, \xC1vila \xBFqu\xE9? \xA0\xFF"},
        {"after eight ASCII",
         "12345678\xC3\xA9"
         "12345678\xC3\xA9",
         "12345678\xE9"
         "12345678\xE9"},
        {"typographic", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\xA6 \xC5\x92", "\x80 \x93x\x94 \x85 \x8C"},
        {"C1 controls", "\xC2\x81\xC2\x9D\xC2\x80", "\x81\x9D?"},
        {"not in the code page", "\xE2\x94\x82 \xF0\x9F\x8F\xA8", "? ?"},
        {"malformed",
         std::string("\xC3"
                     "b \xFF \xC3",
                     6),
         "?b ? ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = DataDir() / "BYTES.CSV";
        std::ofstream(file).flush();
        TListingFile out;
        ASSERT_TRUE(out.Open(file.string()));
        ASSERT_TRUE(out.WriteLine(c.utf8));
        ASSERT_TRUE(out.Close());
        EXPECT_EQ(FileText(file), c.cp1252 + "\r\n");
    }
}

TEST_F(TCsvFileTest, AnEmptyListingLeavesTheEmptyFileAndStartsNoDocument)
{
    TPageRecorder rec;
    TPrintList list;
    list.SetOutputMaker(rec.Maker());
    list.SetToFile(true);
    list.Close();
    EXPECT_FALSE(rec.Begun());
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "LISTADO.CSV"));
    EXPECT_EQ(std::filesystem::file_size(DataDir() / "LISTADO.CSV"), 0u);
}

TEST_F(TCsvFileTest, ACancelledOrImportChoiceOpensNothing)
{
    answer_ = "";
    TPrintList cancelled;
    cancelled.SetToFile(true);
    EXPECT_EQ(cancelled.FileName(), "");
    cancelled.WriteLine("x");
    cancelled.Close();
    EXPECT_FALSE(cancelled.Failed());

    answer_ = "ENTRADA.CSV";
    std::ofstream(DataDir() / answer_) << "datos\r\n";
    TPrintList import;
    import.SetImportMode(true);
    import.SetToFile(true);
    EXPECT_TRUE(requests_.back().Import);
    EXPECT_EQ(import.FileName(), "ENTRADA.CSV");
    import.Close();
    EXPECT_EQ(FileText(DataDir() / answer_), "datos\r\n");  // the file to read is left alone
    EXPECT_TRUE(Messages().empty());
}

// The Part let such a listing fail without a word; the user is told and nothing more is written.
TEST_F(TCsvFileTest, AFileThatCannotBeOpenedOrWrittenIsReported)
{
    TFileChooser readOnly = [this](const TFileRequest&) {
        const std::filesystem::path path = DataDir() / "SOLOLECTURA.CSV";
        std::ofstream(path).flush();
        ::chmod(path.c_str(), 0444);
        // root writes read-only files: a folder of that name cannot be opened either
        if (::geteuid() == 0) {
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
        }
        return path.string();
    };
    const TFileChooser before = SetFileChooser(readOnly);
    TPrintList list;
    list.SetToFile(true);
    const std::string name = list.FileName();
    EXPECT_TRUE(list.Failed());
    list.WriteLine("x");
    list.Close();
    EXPECT_THAT(Messages(), ElementsAre("No se puede abrir el archivo " + name));

    ClearMessages();
    SetFileChooser([](const TFileRequest&) { return std::string("/dev/full"); });
    TPrintList full;
    full.SetToFile(true);
    for (int i = 0; i < 20000 && !full.Failed(); ++i) full.WriteLine(std::string(60, 'x'));
    EXPECT_TRUE(full.Failed());  // the buffer went out and failed before the end
    full.WriteLine("y");
    full.Close();
    EXPECT_THAT(Messages(), ElementsAre("Error escribiendo el archivo /dev/full"));
    SetFileChooser(before);
}
