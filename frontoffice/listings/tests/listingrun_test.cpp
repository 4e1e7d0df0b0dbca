// Listings by class name as the screens start them: inputs by name landing in the listing's
// fields, names a listing does not take, the file asked for at once (cancelled: nothing starts),
// and a run made and started on a worker thread while the dialog runs on the main thread.
#include "frontoffice/listings/listingrun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/fileform.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

// What the listing found in its fields when it ran.
struct TListingRunSeen {
    // Execute sets this last and the tests read the other fields only after seeing it true. That
    // order makes the plain fields safe to read from the main thread.
    std::atomic<bool> Ran = false;
    int32_t Numero = 0;
    int16_t Agencia = 0;
    uint16_t Fecha = 0;
    bool Apaisado = false;
    std::string Titulo;
    CL_RECORD Cliente{};
    bool CsvMode = false;
    std::string FileName;
};

// Its public fields are where the named inputs land. Execute copies them to Seen, which the test
// can still read when the listing itself is gone.
class TListingRunPrueba : public TListThread {
public:
    int32_t Numero = 0;
    int16_t Agencia = 0;
    uint16_t Fecha = 0;
    bool Apaisado = false;
    std::string Titulo;
    CL_RECORD Cliente{};
    // Shared by the fixture, the factory and the listing, so it lasts as long as the last of them.
    std::shared_ptr<TListingRunSeen> Seen;

protected:
    void Execute() override
    {
        Seen->Numero = Numero;
        Seen->Agencia = Agencia;
        Seen->Fecha = Fecha;
        Seen->Apaisado = Apaisado;
        Seen->Titulo = Titulo;
        Seen->Cliente = Cliente;
        Seen->CsvMode = LineDef().CsvMode;
        Seen->FileName = FileName();
        // One column and one line are enough to give the run a content: in CSV mode the title
        // comes out as a single quoted cell.
        LineDef().AddColumn("Título", "X10");
        LineDef().SetCell(1, Titulo);
        PrintList().WriteLine(LineDef().BuildLine());
        // Stays the last statement: whoever waits for Ran takes everything above as written.
        Seen->Ran = true;
    }
};

// Ties each input name to a member. The members differ in type, so numbers of several widths, a
// flag, a text and a whole record are covered.
TListInputs ListingRunInputs()
{
    TListInputs inputs;
    inputs.Field("numero", &TListingRunPrueba::Numero)
        .Field("agencia", &TListingRunPrueba::Agencia)
        .Field("fecha", &TListingRunPrueba::Fecha)
        .Field("apaisado", &TListingRunPrueba::Apaisado)
        .Field("titulo", &TListingRunPrueba::Titulo)
        .Field("cliente", &TListingRunPrueba::Cliente);
    return inputs;
}

class TListingRunTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        // Plays the user in the file dialog and leaves other forms alone. An empty fileName_
        // cancels, and any other value is typed in and confirmed. It runs inside the dialog's
        // modal loop, so one of the two buttons must be clicked for the dialog to end.
        Application->OnModalForm = [this](TForm& form) {
            auto* dialog = dynamic_cast<TFileForm*>(&form);
            if (!dialog) return;
            ++dialogs_;
            if (fileName_.empty()) return testhelp::Click(*dialog->SecondButton);  // "Cancelar"
            dialog->NameBox->SetCaption(fileName_);
            testhelp::Click(*dialog->FirstButton);
        };
    }
    // The test listing under a class name of its own for this test.
    std::unique_ptr<TScopedFactory<TListingFactories>> Register(const std::string& className)
    {
        // A copy of the pointer for the factory to capture, so the factory doesn't depend on the
        // fixture object.
        auto seen = seen_;
        // Each test keeps the returned object in a local until it ends, so the class name stays
        // registered during its run.
        return std::make_unique<TScopedFactory<TListingFactories>>(ListingFactories(), className,
                                                                   ListingFactory(
                                                                       className,
                                                                       [seen] {
                                                                           auto listing = std::make_unique<TListingRunPrueba>();
                                                                           listing->Seen = seen;
                                                                           return listing;
                                                                       },
                                                                       ListingRunInputs()));
    }
    // Ran alone is not enough, because it is set while the thread is still inside Execute. The
    // thread count must also be back at `threads`, which the caller has to read before it starts
    // the listing.
    bool WaitForTheEnd(int threads)
    {
        return testhelp::ProcessEventsUntil([&] { return seen_->Ran && ThreadManager().Count() == threads; });
    }

    std::shared_ptr<TListingRunSeen> seen_ = std::make_shared<TListingRunSeen>();
    std::string fileName_;
    int dialogs_ = 0;
};

}  // namespace

TEST_F(TListingRunTest, InputsByNameLandInTheListingsFieldsAndUnknownNamesAreLoggedOnce)
{
    const auto registered = Register("TPruebaInputsList");
    const int threads = ThreadManager().Count();
    CL_RECORD cliente = Client(77, "Gómez", "Luis");
    auto run = CreateListing("TPruebaInputsList");
    ASSERT_NE(run, nullptr);
    // Numbers go in through one call whatever the field's width: -4 reaches a signed 16-bit field,
    // and 1 becomes true in the flag.
    run->SetValue("numero", 123456);
    run->SetValue("agencia", -4);
    run->SetValue("fecha", Day(14, 12, 2026));
    run->SetValue("apaisado", 1);
    run->SetText("titulo", "Llegadas");
    run->SetRecord("cliente", &cliente, sizeof cliente);
    run->SetValue("inexistente", 1);
    run->SetValue("inexistente", 2);                          // logged once
    run->SetValue("titulo", 5);                               // a text, not a number
    run->SetRecord("cliente", &cliente, sizeof cliente - 1);  // another size
    run->SetToFile(false);                                    // no dialog, no CSV
    StartListing(std::move(run), "Prueba");
    ASSERT_TRUE(WaitForTheEnd(threads));

    EXPECT_EQ(seen_->Numero, 123456);
    EXPECT_EQ(seen_->Agencia, -4);
    EXPECT_EQ(seen_->Fecha, Day(14, 12, 2026));
    EXPECT_TRUE(seen_->Apaisado);
    // The number sent to "titulo" after the text was refused and did not disturb it.
    EXPECT_EQ(seen_->Titulo, "Llegadas");
    // Compares all bytes of the record. The later call with a size one byte short must have copied
    // nothing.
    EXPECT_EQ(std::memcmp(&seen_->Cliente, &cliente, sizeof cliente), 0);
    EXPECT_EQ(dialogs_, 0);
    EXPECT_FALSE(seen_->CsvMode);

    const std::string log = FileText(DebugFile("DEBUG.FIL"));
    // Counts the hits by searching on from one character after the last one.
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    // Two calls with the unknown name leave one line. The known names "titulo" and "cliente" are
    // logged with the same wording, for a wrong type and a wrong size.
    EXPECT_EQ(count("TPruebaInputsList: entrada desconocida o de otro tipo inexistente"), 1u) << log;
    EXPECT_EQ(count("TPruebaInputsList: entrada desconocida o de otro tipo titulo"), 1u) << log;
    EXPECT_EQ(count("TPruebaInputsList: entrada desconocida o de otro tipo cliente"), 1u) << log;
}

// fileName_ stays empty here, which makes the hook cancel the dialog.
TEST_F(TListingRunTest, AFileCancelledInTheDialogStartsNothing)
{
    const auto registered = Register("TPruebaCanceladaList");
    const int threads = ThreadManager().Count();
    auto run = CreateListing("TPruebaCanceladaList");
    ASSERT_NE(run, nullptr);
    run->SetText("titulo", "Llegadas");
    run->SetToFile(true);  // the dialog now, cancelled
    EXPECT_EQ(dialogs_, 1);
    // The cancelled run is still handed over as usual, and it is StartListing that must start
    // nothing.
    StartListing(std::move(run), "Prueba a fichero");
    // The condition holds at once, so this doesn't wait for a listing that should never come.
    testhelp::ProcessEventsUntil([] { return true; });
    EXPECT_EQ(ThreadManager().Count(), threads);
    EXPECT_TRUE(ThreadManager().Captions().empty());
    EXPECT_FALSE(seen_->Ran);
}

TEST_F(TListingRunTest, ARunMadeAndStartedOnAWorkerAsksForItsFileOnTheMainThread)
{
    const auto registered = Register("TPruebaTrabajadorList");
    const int threads = ThreadManager().Count();
    fileName_ = "PRUEBA.CSV";
    // Written on the worker and read on the main thread, hence atomic.
    std::atomic<bool> started = false;
    std::thread worker([&] {
        auto run = CreateListing("TPruebaTrabajadorList");
        run->SetText("titulo", "Llegadas");
        run->SetToFile(true);  // the dialog runs on the main thread; this thread waits
        StartListing(std::move(run));
        started = true;
    });
    // The main thread must process events before it joins. The worker waits in SetToFile for a
    // dialog that runs here, so joining first would leave both waiting for each other.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return started.load(); }));
    worker.join();
    ASSERT_TRUE(WaitForTheEnd(threads));
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(seen_->CsvMode);
    // The only cell, quoted, and a line end. The path is built from the file name the listing
    // itself saw.
    EXPECT_EQ(FileText(ListingFilePath(seen_->FileName)), "\"Llegadas\"\r\n");
    EXPECT_TRUE(Messages().empty());
}
