// Listings written to a file: Windows-1252 bytes, CR LF, the title line, no-break lines, files
// that cannot be opened or written.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/printlist.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"

using testing::ElementsAre;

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

}  // namespace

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
    def.SetCell(2, "Peñíscola");  // cut to its column
    list.WriteLine(def.BuildLine());
    list.WriteLineNoBreak("Total: 1 línea más");  // the title is out: a no-break line goes in
    list.SkipLine();
    list.PrintSeparator();  // neither leaves a trace in a file
    list.Close();
    EXPECT_FALSE(list.Failed());
    // Windows-1252: º BA, ñ F1, í ED, á E1.
    EXPECT_EQ(FileText(DataDir() / "LISTADO.CSV"), "\" N\xBA\";\"A\xF1o     \"\r\n"
                                                   "\"  7\";\"Pe\xF1\xEDscol\"\r\n"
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
