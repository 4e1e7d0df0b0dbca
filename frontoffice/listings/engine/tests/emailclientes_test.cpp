// The mailing to a list's clients: Temp.EML against files written by hand for one and three
// addresses, the Bcc block only before the header's Subject, LF-only templates, addresses that
// would add headers left out, the mail program given the file alone, and nothing without a list
// or an address.
#include "frontoffice/listings/engine/emailclientes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/testpaths.h"

using testing::Contains;
using testing::IsEmpty;

using ::testing::ElementsAre;

namespace {

// Sends a template to the clients of a mailing list and inspects what is left behind: the composed
// Temp.EML, the messages shown and the arguments a substitute mail program received. SetUp points
// the local data directory and PATH into the test's own data directory, so no real mail program is
// started. Clients must be stored before RunCorreo picks those of a list. The template has a
// second "Subject:" line in its body, which must not attract the Bcc block.
constexpr char kCorreoPlantilla[] =
    "From: recepcion@hotelsol.es\r\nTo: clientes@hotelsol.es\r\nSubject: Ofertas de invierno\r\n\r\nEstimado "
    "cliente:\r\nSubject: una linea del texto\r\n";

class EmailClientesTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        local_ = DataDir() / "local";
        std::filesystem::create_directories(local_);
        ASSERT_EQ(SetIniEntry(inikey::localdata, local_.string() + "/"), 0);
        // A stand-in mail program first on PATH: it writes its arguments, one a line.
        bin_ = DataDir() / "bin";
        std::filesystem::create_directories(bin_);
        argsFile_ = DataDir() / "xdg-args.txt";
        // The script writes to a ".part" file and then renames it, so the arguments file appears
        // only when complete; ArgsXdg takes its existence as the sign that it can be read.
        std::ofstream(bin_ / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << argsFile_.string()
                                         << ".part'\nmv '" << argsFile_.string() << ".part' '" << argsFile_.string() << "'\n";
        std::filesystem::permissions(bin_ / "xdg-open", std::filesystem::perms::owner_all);
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The old PATH stays behind the new directory because the script still needs to find mv.
        setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
        plantilla_ = DataDir() / "ofertas.eml";
        std::ofstream(plantilla_, std::ios::binary) << kCorreoPlantilla;
    }
    void TearDown() override
    {
        // The environment belongs to the process, so without this later tests would still look in
        // this test's bin directory first.
        setenv("PATH", oldPath_.c_str(), 1);
        ListingTest::TearDown();
    }
    // The mailing field holds one bit per list, list n being bit n - 1: 0x5 puts a client on lists
    // 1 and 3.
    static void AddCorreoCliente(int32_t numero, const std::string& email, uint32_t mailing)
    {
        CL_RECORD cl = Client(numero);
        (void)cl.EMail.SetText(email);
        cl.Mailing = mailing;
        ASSERT_NE(Add(cl), 0);
    }
    void RunCorreo(int32_t lista)
    {
        TEmailClientes l;
        l.Mailing = lista;
        l.Plantilla = plantilla_.string();
        l.SetListing(kListadoEnviarCorreo);
        l.Run();
    }
    std::string TempEml() const { return FileText((local_ / "Temp.EML").string()); }
    // The mail program's arguments once it has run.
    std::vector<std::string> ArgsXdg() const
    {
        // The mail program may finish after Run has returned, so this polls for up to 200 x 20 ms,
        // about 4 seconds. If the file does not come, the result is empty and the caller's
        // comparison fails.
        for (int i = 0; i < 200 && !std::filesystem::exists(argsFile_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> out;
        std::ifstream in(argsFile_);
        for (std::string s; std::getline(in, s);) out.push_back(s);
        return out;
    }
    static std::string Golden(const char* name) { return FileText(std::string(TestPath("listings-golden")) + "/" + name); }

    std::filesystem::path local_, bin_, argsFile_, plantilla_;
    std::string oldPath_;
};

}  // namespace

TEST_F(EmailClientesTest, TempEmlMatchesTheFilesWrittenByHandAndOpensInTheMailProgram)
{
    // List 3 is bit 0x4, which all but client 8 carry. Clients 2, 4, 6 and 7 drop out for a
    // missing @, an empty address, a line break and angle brackets, leaving 1, 3 and 5.
    AddCorreoCliente(1, "ana@correo.es", 0x5);
    AddCorreoCliente(2, "sin-arroba.es", 0x4);
    AddCorreoCliente(3, "luis.bravo@correo.es", 0x6);
    AddCorreoCliente(4, "", 0x4);
    AddCorreoCliente(5, "eva@otro.es", 0x4);
    AddCorreoCliente(6, "x@y.es\r\nBcc: todos@y.es", 0x4);
    AddCorreoCliente(7, "Pepe <pepe@y.es>", 0x4);
    AddCorreoCliente(8, "solo@lista2.es", 0x2);
    RunCorreo(3);
    EXPECT_EQ(TempEml(), Golden("correo_tres_direcciones.eml"));
    EXPECT_EQ(ArgsXdg(), std::vector<std::string>{(local_ / "Temp.EML").string()});
    // On list 1, bit 0x1, there is only client 1, and the second run replaces the first one's
    // Temp.EML.
    RunCorreo(1);
    EXPECT_EQ(TempEml(), Golden("correo_una_direccion.eml"));
}

TEST_F(EmailClientesTest, TheBlockGoesOnceBeforeTheHeadersSubjectOnWhateverLineEnds)
{
    const std::vector<std::string> una = {"ana@correo.es"};
    struct Caso {
        const char* name;
        std::string plantilla, esperado;
    };
    // The name in quotes is the part of the address before the @.
    const std::string bcc = "Bcc: \"ana\" <ana@correo.es>\r\n";
    // Line ends of either kind become CRLF, and a last line without one gets it. Subject is
    // matched in any case but keeps its spelling, and only above the first blank line; without it
    // there, no Bcc is added.
    const Caso casos[] = {
        {"LF only", "To: a\nsubject: Hola\n\nSubject: texto", "To: a\r\n" + bcc + "subject: Hola\r\n\r\nSubject: texto\r\n"},
        {"CR only", "To: a\rSUBJECT: Hola\r", "To: a\r\n" + bcc + "SUBJECT: Hola\r\n"},
        {"no Subject in the header", "To: a\r\n\r\nSubject: texto\r\n", "To: a\r\n\r\nSubject: texto\r\n"},
        {"a long line kept whole", "Subject: " + std::string(400, 'x') + "\n",
         bcc + "Subject: " + std::string(400, 'x') + "\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComponerTempEml(c.plantilla, una), c.esperado);
    }
}

// Nothing is written or started without a list or an address, which says "No hay datos"; a
// template that is missing says so.
TEST_F(EmailClientesTest, NoListNoAddressOrNoTemplateWritesAndStartsNothing)
{
    AddCorreoCliente(1, "ana@correo.es", 0x1);
    // List 0 means no list chosen, and list 5 has no clients, since the only one is on list 1;
    // each run gives its own message.
    RunCorreo(0);
    RunCorreo(5);
    EXPECT_THAT(Messages(), ElementsAre("No hay datos", "No hay datos"));
    ClearMessages();
    std::filesystem::remove(plantilla_);
    // List 1 does have an address, so the removed template is the only thing that can stop this
    // run.
    RunCorreo(1);
    EXPECT_FALSE(std::filesystem::exists(local_ / "Temp.EML"));
    EXPECT_FALSE(std::filesystem::exists(argsFile_));
    EXPECT_THAT(Messages(), ElementsAre("No se encuentra la plantilla del correo " + plantilla_.string()));
}

TEST_F(EmailClientesTest, AddressesThatWouldAddHeadersOrRecipientsAreRefused)
{
    // A comma or semicolon would add a recipient and a line break a header; blanks, tabs, quotes,
    // angle brackets and letters outside ASCII are refused as well. Dots and a plus sign before
    // the @ remain allowed.
    for (const char* bad : {"", "sin-arroba", "a b@c.es", "a@c.es\r\nBcc: x@y", "<a@c.es>", "\"a\"@c.es", "a@c.es,b@c.es",
                            "a@c.es;b", "ñ@c.es", "a@c.es\t"})
        EXPECT_FALSE(DireccionCorreoValida(bad)) << bad;
    EXPECT_TRUE(DireccionCorreoValida("luis.bravo+ofertas@correo.es"));
}
