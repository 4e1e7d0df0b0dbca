// The customers' exports: the client export's CSV file, AGCUENTA.DAT and the ledger accounts
// handed to the accounting export, on the embedded database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/exportag.h"
#include "frontoffice/listings/exportclientes.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/testpaths.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

// Gives the expected output from the golden folder as one string, so a comparison with it also
// covers padding, separators and line ends.
std::string ExpGolden(const char* name) { return FileText(std::string(TestPath("importexport-golden")) + "/" + name); }

// Adds a folder for local data to the listing fixture and points the settings at it, so that what
// an export leaves there can be listed and compared.
class ExportacionListTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        local_ = DataDir() / "local";
        std::filesystem::create_directories(local_);
        // The setting ends in a slash while local_ does not, so the tests build their paths from
        // local_ with the path operator.
        ASSERT_EQ(SetIniEntry(inikey::localdata, local_.string() + "/"), 0);
    }
    // Takes the record by value: Estado is set on the copy and the caller's record stays as it
    // was. The assertion returns from this helper only, so the calling test goes on after a
    // failure.
    static void AddCliente(CL_RECORD cl)
    {
        cl.Estado = ' ';
        ASSERT_NE(Add(cl), 0);
    }
    // Starts from a zeroed record, so every field a test does not fill is exported as empty or
    // zero.
    static AG_RECORD AgenciaVacia(int16_t numero)
    {
        AG_RECORD ag{};
        ag.Estado = ' ';
        ag.Numero = numero;
        return ag;
    }
    // Files of a folder, by name.
    static std::vector<std::string> ExpFicheros(const std::filesystem::path& carpeta)
    {
        std::vector<std::string> nombres;
        // The iterator would throw on a folder that does not exist. Returning an empty list means
        // IsEmpty accepts a missing folder as well as an empty one.
        if (!std::filesystem::exists(carpeta)) return nombres;
        // Subfolders are listed too, and the order is unspecified, so a check on several names
        // must not depend on it.
        for (const auto& e : std::filesystem::directory_iterator(carpeta)) nombres.push_back(e.path().filename().string());
        return nombres;
    }

    std::filesystem::path local_;
};

}  // namespace

// Title and one padded line per client in the Windows code page; an empty file writes nothing.
TEST_F(ExportacionListTest, ClientExportMatchesItsGoldenFile)
{
    {
        // Runs before any client is stored, in its own scope, so this listing object is gone
        // before the real run starts.
        TExportClientes vacio;
        EXPECT_EQ(RunToFile(vacio), "");
    }
    CL_RECORD a{};
    a.Numero = 7;
    (void)a.Apellido1.SetText("Núñez");
    (void)a.Apellido2.SetText("Peña");
    (void)a.Nombre.SetText("José");
    (void)a.Direccion.SetText("Calle Mayor 1");
    (void)a.CodigoPostal.SetText("28013");
    (void)a.Poblacion.SetText("Madrid");
    (void)a.Provincia.SetText("Madrid");
    (void)a.Telefono.SetText("910000000");
    (void)a.Documento.SetText("12345678Z");
    a.Descuento = 12;
    a.TipoCliente = 3;
    a.Procedencia = 5;
    AddCliente(a);
    // Leaves out the second surname, telephone, discount and type that the first client has, and
    // adds a birth date, so the golden file covers those columns both filled and blank.
    CL_RECORD b{};
    b.Numero = 12;
    (void)b.Apellido1.SetText("Dupont");
    (void)b.Nombre.SetText("Marie");
    (void)b.Direccion.SetText("Rue de Rivoli 5");
    (void)b.CodigoPostal.SetText("75001");
    (void)b.Poblacion.SetText("Paris");
    (void)b.Provincia.SetText("Francia");
    (void)b.Documento.SetText("X1234567");
    b.FechaNacimiento = Day(2, 3, 1980);
    AddCliente(b);
    TExportClientes l;
    EXPECT_EQ(RunToFile(l), ExpGolden("exportar_clientes.csv"));
}

// Values a spreadsheet would take for formulas go out behind a "'"; a telephone that is a plain
// number stays one.
TEST_F(ExportacionListTest, FormulaLikeAgencyValuesGoOutAsText)
{
    // This record is never stored: LineaAgencia is static and builds the line straight from the
    // fields.
    AG_RECORD ag{};
    ag.Numero = 9;
    ASSERT_TRUE(ag.Cuenta.SetText("4300009"));
    ASSERT_TRUE(ag.Nombre.SetText("=SUMA(A1)"));
    ASSERT_TRUE(ag.Cif.SetText("-B9"));
    ASSERT_TRUE(ag.Direccion.SetText("+Calle 9"));
    ASSERT_TRUE(ag.CodigoPostal.SetText("29600"));
    ASSERT_TRUE(ag.Poblacion.SetText("@Marbella"));
    ASSERT_TRUE(ag.Telefono.SetText("+34952000000"));
    // A leading plus does not decide by itself: "+Calle 9" gets the apostrophe, "+34952000000" is
    // all digits after the sign and goes out unchanged. The apostrophe stands inside the double
    // quotes, and fields without a value still appear as "".
    EXPECT_EQ(TExportAg::LineaAgencia(ag), "\"4300009\";\"'=SUMA(A1)\";\"S\";\"'-B9\";\"'+Calle 9\";\"29600\";\"'@Marbella\";"
                                           "\"+34952000000\";\"\";\"\";\r\n");
}

// The house agency, an agency without account, a fiscal address without fiscal city and a value
// holding a double quote; the file replaces the earlier one only when complete.
TEST_F(ExportacionListTest, AgencyAccountsFileMatchesItsGoldenFile)
{
    AG_RECORD casa = AgenciaVacia(kAgenciaPropia);
    (void)casa.Nombre.SetText("Hotel Sol");
    (void)casa.NombreFiscal.SetText("Hotel Sol SA");
    (void)casa.Cuenta.SetText("4300001");
    (void)casa.Cif.SetText("B11111111");
    (void)casa.Direccion.SetText("Playa 1");
    (void)casa.CodigoPostal.SetText("29600");
    (void)casa.Poblacion.SetText("Marbella");
    (void)casa.Telefono.SetText("952000000");
    (void)casa.Telefono2.SetText("952000001");
    (void)casa.Fax.SetText("952000002");
    ASSERT_NE(Add(casa), 0);
    // Has no Cuenta, and its fiscal address comes without a fiscal city, while the ordinary
    // address is complete.
    AG_RECORD sur = AgenciaVacia(2);
    (void)sur.Nombre.SetText("Viajes Sur");
    (void)sur.NombreFiscal.SetText("Viajes del Sur SL");
    (void)sur.DireccionFiscal.SetText("Avda. Fiscal 9");
    (void)sur.Direccion.SetText("Calle 2");
    (void)sur.CodigoPostal.SetText("41001");
    (void)sur.Poblacion.SetText("Sevilla");
    (void)sur.Cif.SetText("B22222222");
    ASSERT_NE(Add(sur), 0);
    AG_RECORD faro = AgenciaVacia(3);
    (void)faro.Nombre.SetText("Tours \"El Faro\"");
    (void)faro.Cuenta.SetText("4300003");
    (void)faro.Poblacion.SetText("La Coruña");
    ASSERT_NE(Add(faro), 0);

    const std::filesystem::path fichero = local_ / "AGCUENTA.DAT";
    // The temporary stream is closed at the end of this statement, so the old content is on disk
    // before the export runs and has to be replaced by it.
    std::ofstream(fichero, std::ios::binary) << "anterior";
    {
        TExportAg l;
        l.Run();
        EXPECT_TRUE(l.Completed());
    }
    EXPECT_EQ(FileText(fichero.string()), ExpGolden("AGCUENTA.DAT"));
    EXPECT_THAT(Messages(), IsEmpty());
    // The exact list also shows that no temporary file stays behind after a complete run.
    EXPECT_THAT(ExpFicheros(local_), ElementsAre("AGCUENTA.DAT"));

    // A file that cannot be made: the error box, the earlier file kept.
    std::filesystem::create_directory(local_ / "AGCUENTA.DAT.tmp");
    {
        // A directory now occupies the temporary file's name, so the export cannot create its file
        // there.
        TExportAg l;
        l.Run();
    }
    // The message names the final file, not the temporary one that could not be made.
    EXPECT_THAT(Messages(), ElementsAre("No se puede crear el archivo " + fichero.string()));
    EXPECT_EQ(FileText(fichero.string()), ExpGolden("AGCUENTA.DAT"));
}

namespace {

// CONTAUX for a program and a folder; agencies and companies with and without accounts and
// invoices.
class ExportCuentasTest : public ExportacionListTest {
protected:
    void SetUp() override
    {
        ExportacionListTest::SetUp();
        conta_ = DataDir() / "conta";
        std::filesystem::create_directories(conta_);
    }
    // Numero is 1 on every call, so a test that changes program midway stores the same record
    // number again.
    void Contaux(int16_t programa)
    {
        CX_RECORD cx{};
        cx.Numero = 1;
        cx.Programa = programa;
        ASSERT_TRUE(cx.Carpeta.SetText(conta_.string()));
        StoreTableRecord("CONTAUX", cx);
    }
    static void AgenciaCon(int16_t numero, const char* cuenta)
    {
        AG_RECORD ag = Agency(numero, "Agencia " + std::to_string(numero));
        (void)ag.Cuenta.SetText(cuenta);
        ASSERT_NE(Add(ag), 0);
    }
    // Fills the index's own record buffer through a reference; Add then stores what that buffer
    // holds. Clear comes first so that nothing from the previous company is carried over.
    static void EmpresaCon(int32_t numero, const char* cuenta)
    {
        TDbIndex& ix = DbCatalog().Index("EMNUMERO");
        ix.Clear();
        EM_RECORD& em = ix.Rec<EM_RECORD>();
        em.Estado = ' ';
        em.Numero = numero;
        (void)em.Nombre.SetText("Empresa " + std::to_string(numero));
        (void)em.Cuenta.SetText(cuenta);
        ASSERT_TRUE(ix.Add());
    }
    // Pagador is a number within the kind given by tipo: the tests pass 'A' with an agency's
    // number and 'E' with a company's.
    static void Factura(int32_t numero, char tipo, int32_t pagador, uint16_t fecha)
    {
        FA_RECORD fa = Invoice(numero, 'A', fecha, 1000);
        fa.TipoPagador = tipo;
        fa.Pagador = pagador;
        ASSERT_NE(Add(fa), 0);
    }
    // The accounts of the ContAG accounts file of a folder, first field of each line.
    static std::vector<std::string> Cuentas(const std::filesystem::path& carpeta)
    {
        std::vector<std::string> cuentas;
        const std::string texto = FileText((carpeta / "cuentas.csv").string());
        for (size_t at = 0; at < texto.size();) {
            const size_t fin = texto.find("\r\n", at);
            // On a last line without a line end fin is npos, and substr then simply runs to the
            // end of the text.
            const std::string linea = texto.substr(at, fin - at);
            std::string cuenta = linea.substr(0, linea.find_first_of(";|"));
            // Strips the surrounding quotes, so "4300002" in quotes and bare 4300002 compare
            // alike. The size check keeps a lone quote from being cut.
            if (cuenta.size() >= 2 && cuenta.front() == '"') cuenta = cuenta.substr(1, cuenta.size() - 2);
            cuentas.push_back(cuenta);
            // The end is set explicitly because npos + 2 would wrap round to 1 and the loop would
            // read the text again.
            at = fin == std::string::npos ? texto.size() : fin + 2;
        }
        return cuentas;
    }
    // A date of 0 means no activity limit. Completed is expected even in the tests where nothing
    // is written, so callers must check messages and files themselves.
    void Exportar(uint16_t fecha = 0)
    {
        TExportCuentas l;
        l.FechaActividad = fecha;
        l.Run();
        EXPECT_TRUE(l.Completed());
    }

    std::filesystem::path conta_;
};

}  // namespace

// Every agency and company with an account, one account for two agencies sharing it, only the
// accounts file; with an activity date only those invoiced from that day on.
TEST_F(ExportCuentasTest, AccountsOnlyWithAndWithoutActivityDate)
{
    Contaux(11);
    AgenciaCon(2, "4300002");
    AgenciaCon(3, "");
    AgenciaCon(4, "4300004");
    AgenciaCon(5, "4300004");
    EmpresaCon(8, "4300008");
    EmpresaCon(9, "4300009");
    // Against the later limit of 5 December, agency 2 (1 December) and company 8 (1 November) drop
    // out, while agency 4 and company 9 (both 10 December) stay.
    Factura(2600001, 'A', 2, Day(1, 12, 2026));
    Factura(2600002, 'A', 4, Day(10, 12, 2026));
    Factura(2600003, 'E', 9, Day(10, 12, 2026));
    Factura(2600004, 'E', 8, Day(1, 11, 2026));
    Exportar();
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_THAT(ExpFicheros(conta_), ElementsAre("cuentas.csv"));
    // The order counts here: agency accounts come before company accounts, and 4300004 appears
    // once for agencies 4 and 5.
    EXPECT_THAT(Cuentas(conta_), ElementsAre("4300002", "4300004", "4300008", "4300009"));

    // Removed so that the next list can only come from the second run.
    std::filesystem::remove(conta_ / "cuentas.csv");
    Exportar(Day(5, 12, 2026));
    EXPECT_THAT(Cuentas(conta_), ElementsAre("4300004", "4300009"));
}

// Programs without a masters file of their own write nothing; "Multiples sociedades" gives each
// company's folder its accounts file.
TEST_F(ExportCuentasTest, ProgramsAndCompanies)
{
    // Gives the export an account it could write, so the empty folders below are due to the
    // program and not to missing data.
    AgenciaCon(2, "4300002");
    for (int16_t programa : {1, 9, 16}) {
        SCOPED_TRACE(programa);
        Contaux(programa);
        Exportar();
        EXPECT_THAT(ExpFicheros(conta_), IsEmpty());
        EXPECT_THAT(ExpFicheros(local_), IsEmpty());
        EXPECT_FALSE(ContabilidadAbierta());
    }
    Contaux(11);
    SetOpciones({81});
    for (uint32_t n : {1u, 2u}) {
        SO_RECORD so{};
        so.Numero = n;
        // The company folders lie inside conta_, so the final listing shows them and also proves
        // that no accounts file was written directly in conta_.
        const std::filesystem::path carpeta = conta_ / ("s" + std::to_string(n));
        std::filesystem::create_directories(carpeta);
        ASSERT_TRUE(so.CarpetaContable.SetText(carpeta.string()));
        StoreTableRecord("SOCIEDAD", so);
    }
    Exportar();
    EXPECT_THAT(Cuentas(conta_ / "s1"), ElementsAre("4300002"));
    EXPECT_THAT(Cuentas(conta_ / "s2"), ElementsAre("4300002"));
    EXPECT_THAT(ExpFicheros(conta_), UnorderedElementsAre("s1", "s2"));
}

// No program chosen: told, nothing written.
TEST_F(ExportCuentasTest, WithoutAProgramNothingIsWrittenAndTheRunSaysWhy)
{
    AgenciaCon(2, "4300002");
    Contaux(0);
    Exportar();
    EXPECT_THAT(Messages(), ElementsAre("Elija antes el programa de contabilidad en \"Contabilidad externa\": "
                                        "no se ha generado ni marcado nada"));
    EXPECT_THAT(ExpFicheros(conta_), IsEmpty());
    EXPECT_THAT(ExpFicheros(local_), IsEmpty());
    EXPECT_FALSE(ContabilidadAbierta());
}

// An export held open at the second workstation: told, nothing written.
TEST_F(ExportCuentasTest, AnExportOpenAtTheSecondWorkstationIsReported)
{
    Contaux(11);
    AgenciaCon(2, "4300002");
    SecondWorkstation();
    // Two promises keep the threads in step: abierta reports that the other export is open, seguir
    // lets it close once this one has been tried.
    std::promise<int> abierta;
    std::promise<void> seguir;
    std::future<void> puedeSeguir = seguir.get_future();
    std::thread otro([&, this] {
        // The connection lives until the lambda ends, so the export is opened and discarded on the
        // same one.
        TWorkerConnection conexion(SecondWorkstationPtr());
        TParametrosContables p;
        p.TipoContabilidad = 11;
        // Uses a folder of its own, so conta_ shows only what this workstation's run writes.
        p.DirContabilidad = (DataDir() / "otra").string();
        p.SoloCuentas = true;
        // A failed connection passes its status on as the result, so abierta always receives a
        // value and the waiting test does not hang.
        const int rc = conexion.Status() == 0 ? AbrirContabilidad(std::move(p)) : conexion.Status();
        abierta.set_value(rc);
        puedeSeguir.wait();
        if (rc == 0) DescartarContabilidad();
    });
    // Blocks until the other thread has opened its export; without this wait the run below could
    // get in first.
    ASSERT_EQ(abierta.get_future().get(), 0);
    Exportar();
    // Must come before join, since the other thread waits for it before it ends.
    seguir.set_value();
    otro.join();
    EXPECT_THAT(Messages(), ElementsAre(TextoContable(kExportacionOcupada)));
    EXPECT_THAT(ExpFicheros(conta_), IsEmpty());
}
