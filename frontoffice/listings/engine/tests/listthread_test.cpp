// The listing base without windows: the configuration setters, a column choice handed over, a
// silent sub-listing with its completion semaphore, failed and cancelled listings, progress, the
// switch to a file of a line too wide to print. Listings walk real client records and write to
// the recording page output or a CSV file.
#include "frontoffice/listings/engine/listthread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/filetext.h"
#include "platform/qx/qxedit.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The clients by number, one line each, then a separator and a total line; its results are the
// count and the sum of the numbers. At PauseAt records it posts Reached and waits for Go.
class TListThreadClientes : public TListThread {
public:
    int32_t Contados = 0;
    int64_t Suma = 0;
    int32_t PauseAt = 0;
    uint32_t Reached = 0;
    uint32_t Go = 0;
    bool Throw = false;

protected:
    void Execute() override
    {
        PrintList().SetHeader(2, "Clientes");
        LineDef().AddColumn("Número", "LZZZZ9");
        LineDef().AddColumn("Nombre", "X12");
        PrintList().SetHeader(5, LineDef().BuildHeader());
        PrintList().SetWidth(LineDef().LineWidth());
        StartProgress(DbCatalog().File("CLIENTE").UsedRecs());
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
            const CL_RECORD& cl = ix->Rec<CL_RECORD>();
            ++Contados;
            Suma += cl.Numero;
            LineDef().SetCell(1, cl.Numero);
            LineDef().SetCell(2, cl.Nombre.Text());
            PrintList().WriteLine(LineDef().BuildLine());
            StepProgress();
            if (Throw) throw std::runtime_error("cursor roto");
            if (Contados == PauseAt) {
                (void)PostEventSem(Reached);
                (void)WaitEventSem(Go, -1);
            }
        }
        PrintList().PrintSeparator();
        LineDef().SetCell(1, Contados);
        LineDef().SetCell(2, "Total");
        PrintList().WriteLineNoBreak(LineDef().BuildLine());
    }
};

// Figures into a money column by SetImporteCell, one line each, and a total line.
class TListThreadImportes : public TListThread {
public:
    std::vector<int64_t> Importes;
    TListThread* Interior = nullptr;  // run on this thread before the lines

protected:
    void Execute() override
    {
        LineDef().AddColumn("Importe", "M12");
        PrintList().SetHeader(5, LineDef().BuildHeader());
        PrintList().SetWidth(LineDef().LineWidth());
        if (Interior != nullptr) Interior->Run();
        int64_t total = 0;
        for (const int64_t v : Importes) {
            if (Cancelled()) return;
            SetImporteCell(LineDef(), 1, v, "Prueba");
            PrintList().WriteLine(LineDef().BuildLine());
            total += v;
        }
        SetImporteCell(LineDef(), 1, total, "Prueba");
        PrintList().WriteLineNoBreak(LineDef().BuildLine());
    }
};

// What the listing did to its progress bar, in order.
class TListThreadProgressLog : public TListProgress {
public:
    void Show() override { Steps.push_back("show"); }
    void Hide() override { Steps.push_back("hide"); }
    void SetMax(int32_t max) override { Steps.push_back("max " + std::to_string(max)); }
    void SetPosition(int32_t position) override { Positions.push_back(position); }

    std::vector<std::string> Steps;
    std::vector<int32_t> Positions;
};

class TListThreadTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        ASSERT_EQ(SetIniEntry(inikey::name, "Hotel Sol"), 0);
        previousChooser_ = SetFileChooser([this](const TFileRequest& request) {
            requests_.push_back(request);
            if (!answer_.empty() && !request.Import) std::ofstream(ListingFilePath(answer_)).flush();
            return answer_;
        });
        previousNotifier_ = SetListNotifier([this](const std::string& text) { notices_.push_back(text); });
        CreateEventSem(done_);
    }
    void TearDown() override
    {
        CloseEventSem(done_);
        SetFileChooser(previousChooser_);
        SetListNotifier(previousNotifier_);
        FrontOfficeTest::TearDown();
    }

    static void AddClients(int32_t count)
    {
        recordstore::WriteGroup group(DbEngine());
        for (int32_t n = 1; n <= count; ++n) ASSERT_NE(Add(Client(n, "Ruiz", "Ana")), 0);
        ASSERT_EQ(group.Commit(), 0);
    }
    // A listing printing to the recorder.
    static std::unique_ptr<TListThreadClientes> Listing(TPageRecorder& recorder)
    {
        auto listing = std::make_unique<TListThreadClientes>();
        listing->PrintList().SetOutputMaker(recorder.Maker());
        return listing;
    }
    // The posts of the completion semaphore not yet waited for: 1 after one post.
    int Posts()
    {
        int posts = 0;
        while (WaitEventSem(done_, 0) == 0) ++posts;
        return posts;
    }
    std::filesystem::path File() const { return ListingFilePath(answer_); }

    std::string answer_ = "CLIENTES.CSV";
    std::vector<TFileRequest> requests_;
    std::vector<std::string> notices_;
    uint32_t done_ = 0;

private:
    TFileChooser previousChooser_;
    TListNotifier previousNotifier_;
};

}  // namespace

TEST_F(TListThreadTest, SettersConfigureThePrintListTheLayoutAndTheFile)
{
    TListThreadClientes listing;
    EXPECT_EQ(listing.ListingNumber(), 0);
    EXPECT_EQ(listing.Orientation(), 2);
    listing.SetPrinter("Oficina");
    listing.SetPreview(true);
    listing.SetPreviewLastPage(true);
    listing.SetOrientation(1);
    listing.SetNoOutput(true);
    listing.SetCompletionSem(done_);
    EXPECT_EQ(listing.PrintList().Setup().PrinterName, "Oficina");
    EXPECT_TRUE(listing.Preview() && listing.PrintList().Setup().Preview && listing.PrintList().Setup().PreviewLastPage);
    EXPECT_EQ(listing.PrintList().Setup().Orientation, 1);
    EXPECT_TRUE(listing.NoOutput() && listing.PrintList().NoOutput());
    EXPECT_TRUE(listing.PostDone());
    EXPECT_EQ(listing.DoneSem(), done_);

    listing.SetToFile(false);  // no dialog, no file, no CSV
    EXPECT_THAT(requests_, IsEmpty());
    EXPECT_EQ(listing.FileName(), "");
    EXPECT_FALSE(listing.LineDef().CsvMode);

    listing.SetToFile(true);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_FALSE(requests_[0].Import);
    EXPECT_EQ(listing.FileName(), answer_);
    EXPECT_TRUE(listing.ToFile() && listing.LineDef().CsvMode);

    TListThreadClientes importing;
    importing.SetImport(true);
    importing.SetToFile(true);
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_TRUE(requests_[1].Import);
    EXPECT_TRUE(importing.ImportMode());
    EXPECT_EQ(importing.FileName(), answer_);  // the file to read

    answer_.clear();  // the user cancels
    TListThreadClientes cancelled;
    cancelled.SetToFile(true);
    EXPECT_TRUE(cancelled.ToFile());
    EXPECT_EQ(cancelled.FileName(), "");
}

TEST_F(TListThreadTest, AChoiceHandedOverAfterTheListingKeepsCellsInTheirColumns)
{
    const int64_t before = CountedMemBlocks();
    {
        TListThreadClientes listing;
        listing.SetListing(8);
        listing.SetListing(9);  // the number changes, the columns stay those of 8
        EXPECT_EQ(listing.ListingNumber(), 9);
        EXPECT_EQ(listing.DefineLine().ListingNumber(), 8);
        TLineDef& def = listing.LineDef();
        ASSERT_EQ(def.ColumnCount(), 12);

        // The menu's choice for the same listing, edited in the column chooser.
        auto chosen = std::make_unique<TDefineLine>();
        chosen->SetListing(8);
        TLongIntList ids;
        ids.SetSorted(false);
        ids.Add(49);
        ids.Add(17);
        chosen->SetSelected(ids);
        listing.SetDefineLine(std::move(chosen));
        EXPECT_EQ(def.ColumnCount(), 24);  // built again after the first twelve
        std::vector<int32_t> shown;
        for (int32_t i = 1; i <= def.Selected().Count(); ++i) shown.push_back(def.Selected().Get(i));
        EXPECT_THAT(shown, ElementsAre(3, 1));
        EXPECT_EQ(listing.DefineLine().LineDef(), &def);

        def.SetCell(1, "B12345678");   // "C.I.F."
        def.SetCell(3, "Viajes Sol");  // "Agencia"
        def.SetCell(2, 7);             // "Ag", not chosen
        EXPECT_EQ(def.BuildHeader(), "Agencia                   C.I.F.         ");
        EXPECT_EQ(def.BuildLine(), "Viajes Sol                B12345678      ");
    }
    EXPECT_EQ(CountedMemBlocks(), before);  // both choices and the layout freed
}

TEST_F(TListThreadTest, ASilentSubListingDeliversItsTotalsWritesNothingAndPostsOnce)
{
    AddClients(30);
    for (const bool waitFirst : {true, false}) {
        SCOPED_TRACE(waitFirst ? "the caller waits first" : "the listing ended before the wait");
        TPageRecorder recorder;
        auto listing = Listing(recorder);
        listing->SetNoOutput(true);
        listing->SetCompletionSem(done_);
        listing->SetPreview(true);
        listing->SetToFile(true);  // a file chosen stays empty
        std::thread worker([&] { listing->Run(); });
        if (!waitFirst) worker.join();
        ASSERT_EQ(WaitEventSem(done_, 30000), 0);
        EXPECT_TRUE(listing->Completed());
        EXPECT_EQ(listing->Contados, 30);
        EXPECT_EQ(listing->Suma, 465);
        if (waitFirst) worker.join();
        EXPECT_EQ(Posts(), 0);  // posted exactly once
        EXPECT_FALSE(recorder.Begun());
        EXPECT_EQ(FileText(File()), "");
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TListThreadTest, AFailedOrCancelledListingStillPostsOnceButIsNotCompleted)
{
    AddClients(5);
    {
        TPageRecorder recorder;
        auto listing = Listing(recorder);
        listing->Throw = true;
        listing->SetCompletionSem(done_);
        listing->SetToFile(true);
        listing->Run();
        EXPECT_EQ(Posts(), 1);
        EXPECT_FALSE(listing->Completed());
        EXPECT_FALSE(std::filesystem::exists(File()));  // a partial file is not left as a whole one
        EXPECT_THAT(Messages(), ElementsAre("Error interno: la operación no se ha completado"));
        listing->Run();  // runs once
        EXPECT_EQ(Posts(), 0);
    }
    ClearMessages();
    {
        TPageRecorder recorder;
        auto listing = Listing(recorder);
        listing->SetCompletionSem(done_);
        listing->Cancel();  // before it ran
        listing->Run();
        EXPECT_EQ(Posts(), 1);
        EXPECT_FALSE(listing->Completed());
        EXPECT_EQ(listing->Contados, 0);
        EXPECT_FALSE(recorder.Begun());
    }
    {
        TPageRecorder recorder;
        auto listing = Listing(recorder);
        listing->SetCompletionSem(done_);
        listing->Run();
        EXPECT_EQ(Posts(), 1);
        EXPECT_TRUE(listing->Completed());
        ASSERT_EQ(recorder.PageCount(), 1);
        EXPECT_THAT(recorder.Pages()[0].back(), testing::HasSubstr("Total"));
    }
    EXPECT_TRUE(Messages().empty());
}

// Totals past 2^31 cents print whole; a figure no money picture can print fails the listing that
// runs on the thread, said once, never an empty cell in a listing that ends as done. A listing run
// inside another fails the inner one; on a thread without a listing the user is told.
TEST_F(TListThreadTest, AFigureThatCannotBePrintedFailsTheListingRunningOnItsThread)
{
    {
        TPageRecorder recorder;
        TListThreadImportes l;
        l.Importes = {2147483647, 2147483647, 2147483647};
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        EXPECT_TRUE(l.Completed());
        ASSERT_EQ(recorder.PageCount(), 1);
        EXPECT_THAT(recorder.Pages()[0].back(), testing::HasSubstr("64.424.509,41"));
    }
    EXPECT_THAT(Messages(), IsEmpty());
    {
        TListThreadImportes l;
        l.Importes = {100, kMoneyCentsLimit, 1};  // the total passes what "M12" prints
        l.SetCompletionSem(done_);
        l.SetToFile(true);
        l.Run();
        EXPECT_EQ(Posts(), 1);
        EXPECT_FALSE(l.Completed());
        EXPECT_FALSE(std::filesystem::exists(File()));  // no file with a blank total
        EXPECT_THAT(Messages(), ElementsAre("Prueba: 9.000.000.000.001,01 no se puede imprimir (error 9611); el listado no "
                                            "se ha completado"));
    }
    ClearMessages();
    {
        TPageRecorder recorder;
        TListThreadImportes interior, exterior;
        interior.Importes = {kMoneyCentsLimit + 1};
        interior.SetNoOutput(true);
        exterior.Interior = &interior;
        exterior.Importes = {1};
        exterior.PrintList().SetOutputMaker(recorder.Maker());
        exterior.Run();
        EXPECT_FALSE(interior.Completed());
        EXPECT_TRUE(exterior.Completed());
        EXPECT_THAT(Messages(), ElementsAre(testing::StartsWith("Prueba: 9.000.000.000.000,01 no se puede imprimir")));
    }
    ClearMessages();
    TLineDef suelta;
    suelta.AddColumn("", "M12");
    SetImporteCell(suelta, 1, -kMoneyCentsLimit - 1, "Suelta");
    EXPECT_THAT(Messages(), ElementsAre("Suelta: -9.000.000.000.000,01 no se puede imprimir (error 9611)"));
}

// A listing that finds nothing says so on every output; one that only computes, or whose result
// is not its lines, says nothing; one that printed anything says nothing either.
TEST_F(TListThreadTest, AListingThatWritesNothingSaysNoHayDatos)
{
    // Writes only when there are clients; Propio: its result goes elsewhere.
    class TVacio : public TListThread {
    public:
        bool Propio = false;

    protected:
        void Execute() override
        {
            if (Propio) SetOwnOutput();
            OwnCursor ix("CLNUMERO");
            ix->Clear();
            for (bool ok = ix->First(); ok; ok = ix->Next()) PrintList().WriteLine("cliente");
        }
    };
    struct Case {
        const char* name;
        bool clientes, fichero, vista, calculo, propio;
        bool avisa;
    };
    const Case cases[] = {
        {"printer", false, false, false, false, false, true},
        {"screen", false, false, true, false, false, true},
        {"file", false, true, false, false, false, true},
        {"compute only", false, false, false, true, false, false},
        {"own output", false, true, false, false, true, false},
        {"a line printed", true, false, true, false, false, false},
        {"a line in the file", true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.clientes && DbCatalog().File("CLIENTE").UsedRecs() == 0) AddClients(1);
        notices_.clear();
        TPageRecorder recorder;
        TVacio listing;
        listing.Propio = c.propio;
        listing.PrintList().SetOutputMaker(recorder.Maker());
        listing.SetPreview(c.vista);
        listing.SetNoOutput(c.calculo);
        listing.SetToFile(c.fichero);
        listing.Run();
        EXPECT_TRUE(listing.Completed());
        std::vector<std::string> esperados = c.avisa ? std::vector<std::string>{"No hay datos"} : std::vector<std::string>{};
        if (c.clientes && c.fichero)  // a file written whole: where it went
            esperados.push_back("Fichero generado: " + ListingFilePath(listing.PrintList().FileName()).string());
        EXPECT_EQ(notices_, esperados);
        EXPECT_EQ(recorder.Begun(), c.clientes && !c.fichero);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TListThreadTest, AWalkMovesTheProgressFromZeroToItsEndAndHidesIt)
{
    AddClients(10000);
    TPageRecorder recorder;
    auto listing = Listing(recorder);
    TListThreadProgressLog progress;
    listing->SetProgressBar(&progress);
    std::thread worker([&] { listing->Run(); });
    worker.join();
    EXPECT_TRUE(listing->Completed());
    EXPECT_THAT(progress.Steps, ElementsAre("max 10000", "show", "hide"));
    ASSERT_FALSE(progress.Positions.empty());
    EXPECT_EQ(progress.Positions.front(), 0);
    EXPECT_EQ(progress.Positions.back(), 10000);
    EXPECT_TRUE(std::is_sorted(progress.Positions.begin(), progress.Positions.end()));
    EXPECT_LE(progress.Positions.size(), 102u);  // by hundredths, not by record
}

TEST_F(TListThreadTest, CancelDuringTheWalkStopsWithinOneRecordAndUndoesTheOutput)
{
    AddClients(10000);
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "CSV file" : "preview");
        TPageRecorder recorder(100);
        auto listing = Listing(recorder);
        CreateEventSem(listing->Reached);
        CreateEventSem(listing->Go);
        listing->PauseAt = 5000;
        listing->SetCompletionSem(done_);
        if (toFile) listing->SetToFile(true);
        else listing->SetPreview(true);
        std::thread worker([&] { listing->Run(); });
        ASSERT_EQ(WaitEventSem(listing->Reached, 30000), 0);
        listing->Cancel();
        (void)PostEventSem(listing->Go);
        worker.join();
        EXPECT_EQ(listing->Contados, 5000);  // the record it stood on, and no other
        EXPECT_FALSE(listing->Completed());
        EXPECT_EQ(Posts(), 1);
        if (toFile) {
            EXPECT_FALSE(std::filesystem::exists(File()));
            EXPECT_FALSE(recorder.Begun());
        } else {
            EXPECT_TRUE(recorder.Cancelled());  // ended without its preview
            const auto pages = recorder.Pages();
            ASSERT_FALSE(pages.empty());
            EXPECT_THAT(pages.back().back(), testing::Not(testing::HasSubstr("Total")));
        }
        CloseEventSem(listing->Reached);
        CloseEventSem(listing->Go);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TListThreadTest, ALineTooWideToPrintAsksForAFileOrEndsTheListing)
{
    struct Case {
        const char* name;
        bool toFile;
        int32_t width;
        std::string answer;
        bool fits;
        size_t notices;
    };
    const Case cases[] = {
        {"narrow enough", false, 255, "ANCHO.CSV", true, 0},
        {"already a file", true, 299, "ANCHO.CSV", true, 0},
        {"switched to a file", false, 299, "ANCHO.CSV", true, 1},
        {"file choice cancelled", false, 299, "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices_.clear();
        answer_ = c.answer;
        // A listing that checks its line before writing.
        class TWide : public TListThread {
        public:
            int32_t Width = 0;
            bool Fits = false;

        protected:
            void Execute() override
            {
                SetOwnOutput();  // it prints nothing: only the width's check is looked at
                LineDef().AddColumn("", "X99");
                LineDef().AddColumn("", "X99");
                LineDef().AddColumn("", "X" + std::to_string(Width - 200));  // ends at Width
                Fits = FitPrinter();
            }
        } listing;
        listing.Width = c.width;
        if (c.toFile) listing.SetToFile(true);
        listing.Run();
        EXPECT_EQ(listing.Fits, c.fits);
        EXPECT_EQ(notices_.size(), c.notices);
        if (c.notices > 0) { EXPECT_EQ(notices_[0], kListadoDemasiadoGrande); }
        EXPECT_EQ(listing.Cancelled(), !c.fits);
        EXPECT_EQ(listing.ToFile(), c.toFile || c.notices > 0);
    }
}
