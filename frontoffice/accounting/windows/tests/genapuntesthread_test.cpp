// The thread "Generar apuntes": the entry listing and the error listing of a run on its own connection.
#include "frontoffice/accounting/windows/genapuntesthread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/accounting/escritoresexportacion.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "generaciondatos.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the entry generation on a thread of its own and checks what it leaves behind: the printed
// pages, the result code, the summary lines and the journal file. SetUp stores the settings and
// points them at an empty folder under the test's data directory. A test adds collections with
// Cobro and then calls Listar, which returns the pages and fills resultado_ and avisos_, so those
// two mean something only after Listar.
class GenApuntesThreadTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        RegistrarEscritoresExportacion();
        carpeta_ = DataDir() / "conta";
        std::filesystem::create_directories(carpeta_);
        GuardarDatosGeneracion(carpeta_);
    }
    void TearDown() override
    {
        // The open accounting and the writers are reached through free functions, not through the
        // fixture, so they are undone here, before the base class takes its database down.
        if (ContabilidadAbierta()) DescartarContabilidad();
        for (int n = 1; n <= NumContabilidades(); ++n) RegistrarEscritoresContables(n, {});
        FrontOfficeTest::TearDown();
    }
    // Amounts are in cents: 12345 is listed as 123,45. The fixed date, 12-12-2026, lies before the
    // limit of 14-12-2026 that Listar sets, so the collection falls within the run.
    void Cobro(int16_t agencia, int16_t numero, int32_t importe)
    {
        TA_RECORD t{};
        t.Estado = ' ';
        t.Agencia = agencia;
        t.Fecha = Day(12, 12, 2026);
        t.Numero = numero;
        t.Importe = importe;
        t.Sociedad = 1;
        TDbFile& f = DbCatalog().File("TALONES");
        std::memcpy(f.Buffer(), &t, sizeof t);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.AddRec());
    }
    // A run on a thread of its own, its pages and messages kept.
    std::vector<std::vector<std::string>> Listar(bool imprimirTodo)
    {
        TParametrosGeneracion p;
        p.Hasta = Day(14, 12, 2026);
        p.ImprimirTodo = imprimirTodo;
        TGenApuntesListado listado(p);
        TPageRecorder paginas;
        // The recorder must be in place before the thread starts, as the run prints to it.
        listado.PrintList().SetOutputMaker(paginas.Maker());
        std::thread hilo([&listado] { listado.Run(); });
        // The listing, its parameters and the recorder are locals of this method, so the thread
        // must end before they are read or destroyed.
        hilo.join();
        resultado_ = listado.Resultado();
        avisos_ = listado.Resumen().ShownLines();
        EXPECT_TRUE(paginas.Setup().Preview);
        return paginas.Pages();
    }

    std::filesystem::path carpeta_;
    std::vector<std::string> avisos_;
    // Starts at a value that neither test expects, so 0 can only come from a run.
    int resultado_ = -1;
};

TEST_F(GenApuntesThreadTest, EveryEntryIsListedWithItsTotalsAndTheCodeOnlyInDebugMode)
{
    // Agency 7 has an account in the stored data, so the entry balances: 43000007 against
    // 57200000, 123,45 on each side.
    Cobro(7, 1, 12345);
    const auto paginas = Listar(true);
    EXPECT_EQ(resultado_, 0);
    ASSERT_EQ(paginas.size(), 1u);
    const std::vector<std::string>& p = paginas[0];
    EXPECT_THAT(p, Contains(HasSubstr("Apuntes contables")));
    EXPECT_THAT(p, Not(Contains(HasSubstr("descuadrados"))));
    EXPECT_THAT(p, Contains(HasSubstr("Cuenta")));
    EXPECT_THAT(p, Not(Contains(HasSubstr("Clave"))));  // column 112 outside debug mode
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    const auto linea = [&](const char* cuenta) {
        return std::count_if(p.begin(), p.end(), [&](const std::string& l) { return l.find(cuenta) != std::string::npos; });
    };
    EXPECT_EQ(linea("43000007"), 1);
    EXPECT_EQ(linea("57200000"), 1);
    EXPECT_EQ(linea("123,45"), 3);  // the two lines and the totals line
    // Its one notice: the entries written and where.
    EXPECT_THAT(avisos_, ElementsAre(::testing::AllOf(::testing::StartsWith("Generado 1 asiento en el archivo de apuntes"),
                                                      HasSubstr((carpeta_ / "XDIARIO.TXT").string()))));
}

TEST_F(GenApuntesThreadTest, AnAgencyWithoutAccountGivesTheErrorListingOnAPageOfItsOwn)
{
    // The stored data gives agency 8 no account, so both collections fail. Their different
    // amounts, 10,00 and 20,00, tell them apart in the summary.
    Cobro(8, 1, 1000);
    Cobro(8, 2, 2000);
    // Without "print everything" the first page is titled as the listing of unbalanced entries.
    const auto paginas = Listar(false);
    EXPECT_EQ(resultado_, 9603);
    ASSERT_EQ(paginas.size(), 2u);
    EXPECT_THAT(paginas[0], Contains(HasSubstr("Apuntes contables descuadrados")));
    const std::vector<std::string>& errores = paginas[1];
    EXPECT_THAT(errores, Contains(HasSubstr("Errores generación apuntes contables")));
    EXPECT_THAT(errores, Contains(HasSubstr("Error")));
    // Two collections fail for the same reason, yet the error page names the agency once; the
    // summary below has a line for each collection.
    EXPECT_EQ(
        std::count_if(errores.begin(), errores.end(),
                      [](const std::string& l) { return l.find("Agencia 8 no tiene cuenta contable") != std::string::npos; }),
        1);
    // The refusal names each collection and the account it lacks, in the run's summary, no box.
    EXPECT_EQ(avisos_, (std::vector<std::string>{
                           "Hay asientos erróneos, no se ha generado el archivo de apuntes", "Documentos con errores",
                           "    Cobro de agencia 8 de 12-12-26: Agencia 8 no tiene cuenta contable; por importe de 10,00 "
                           "tiene descuadre",
                           "    Cobro de agencia 8 de 12-12-26: Agencia 8 no tiene cuenta contable; por importe de 20,00 "
                           "tiene descuadre"}));
    EXPECT_THAT(Messages(), testing::IsEmpty());
    // One faulty entry is enough to leave the journal unwritten.
    EXPECT_FALSE(std::filesystem::exists(carpeta_ / "XDIARIO.TXT"));
}
