// The agency and client imports: the line units without a window, and whole files stored into
// the embedded database as one operation.
#include "frontoffice/listings/importlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/proceden.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/helpers/agtablaentry.h"
#include "frontoffice/helpers/clientdoc.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/exportclientes.h"
#include "frontoffice/listings/importlineas.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

TEST(ImportLineas, FieldsSplitDropQuotesAndStopAfterFourteen)
{
    const TCamposImport c =
        DividirCampos("\"12\";\"Pe;rez\";;x\"y;\"Bar \"\"Sol\"\"\";\"'=1+1\";'-;''@a;'7;10;11;12;13;14;15;16");
    EXPECT_EQ(c[1], "12");
    EXPECT_EQ(c[2], "Pe;rez");  // a ";" between quotes is text
    EXPECT_EQ(c[3], "");
    EXPECT_EQ(c[4], "xy");           // a quote inside an unquoted field is dropped
    EXPECT_EQ(c[5], "Bar \"Sol\"");  // a doubled quote is one
    EXPECT_EQ(c[6], "=1+1");         // the spreadsheet's text mark taken off
    EXPECT_EQ(c[7], "-");
    EXPECT_EQ(c[8], "'@a");
    EXPECT_EQ(c[9], "'7");  // no formula behind it: kept
    EXPECT_EQ(c[14], "14");
    EXPECT_EQ(c.Alcanzados, 14);
    const TCamposImport largo = DividirCampos("1;" + std::string(300, 'a'));
    EXPECT_EQ(largo[2].size(), 255u);
    EXPECT_EQ(largo.Alcanzados, 2);
    EXPECT_EQ(DividirCampos("7").Alcanzados, 1);
}

TEST(ImportLineas, WholeNumbers)
{
    const struct {
        const char* texto;
        std::optional<int64_t> valor;
    } casos[] = {
        {"12", 12}, {"   12 ", 12}, {"+7", 7},   {"-3", -3},  {"$1F", 31}, {"-$10", -16}, {"", {}},
        {"  ", {}}, {"abc", {}},    {"12%", {}}, {"1 2", {}}, {"$", {}},   {"1F", {}},    {"99999999999999999999", {}},
    };
    for (const auto& c : casos) EXPECT_EQ(EnteroImport(c.texto), c.valor) << c.texto;
}

namespace {

std::string ImpLineaCliente(int numero, const std::string& resto = "A;B;C;D;E;F;G;H;I;10%;;1;2")
{
    return std::to_string(numero) + ";" + resto;
}

}  // namespace

// Damage names its line and the fault, and keeps no line.
TEST(ImportLineas, DamagedFilesNameTheirLine)
{
    const std::string sana = ImpLineaCliente(1) + "\r\n";
    const struct {
        TImportTipo tipo;
        std::string contenido;
        int32_t linea;
        const char* fallo;
    } casos[] = {
        {TImportTipo::Clientes, sana + "2;A;B;C;D;E;F;G;H;I;10%;;1\r\n", 2, "faltan campos"},
        {TImportTipo::Clientes, sana + "3;" + std::string(598, 'x') + ";;;;;;;;;;;;\r\n", 2, "línea demasiado larga"},
        {TImportTipo::Agencias, "70000;Viajes\r\n", 1, "número de agencia no válido"},
        {TImportTipo::Agencias, "0;Viajes\r\n", 1, "número de agencia no válido"},
        {TImportTipo::Agencias, "1;a\n2;b\n\n3;c\nabc;d\n", 5, "número de agencia no válido"},
        {TImportTipo::Clientes, sana + sana + ImpLineaCliente(4, std::string("A;B\0C;D;E;F;G;H;I;J;1%;;1;2", 27)), 3,
         "carácter no válido"},
        {TImportTipo::Clientes, ImpLineaCliente(5, "Gr\x80n;B;C;D;E;F;G;H;I;1%;;1;2"), 1, "carácter no válido"},
        {TImportTipo::Clientes, ";A;B;C;D;E;F;G;H;I;1%;;1;2", 1, "número de cliente no válido"},
        {TImportTipo::Clientes, "-4;A;B;C;D;E;F;G;H;I;1%;;1;2", 1, "número de cliente no válido"},
    };
    for (const auto& c : casos) {
        const TImportLeido leido = LeerImport(c.contenido, c.tipo);
        EXPECT_EQ(leido.LineaMala, c.linea) << c.contenido.substr(0, 60);
        EXPECT_EQ(leido.Fallo, c.fallo) << c.contenido.substr(0, 60);
        EXPECT_THAT(leido.Lineas, IsEmpty());
    }
    TImportLeido leido;
    leido.LineaMala = 5;
    leido.Fallo = "número de agencia no válido";
    EXPECT_EQ(TextoImportDanado("ag.txt", leido),
              "Archivo ag.txt dañado en la línea 5: número de agencia no válido\r\nNo se ha importado nada");
}

// A quoted field runs across line ends, as the client export writes a text holding one; its line
// ends and tabs, and any control byte inside quotes, are stored as blanks; a control byte outside
// quotes or a quote the file ends in is damage, named by the line its record starts on.
TEST(ImportLineas, QuotedFieldsRunAcrossLineEndsAndControlBytesBecomeBlanks)
{
    const std::string resto = ";\"C\";\"D\";\"E\";\"F\";\"G\";\"H\";\"I\";\" 1%\";\"\";\"3\";\"5\"";
    const TImportLeido c =
        LeerImport("\"N\xFAmero\";\"1 Apellido\"\r\n"
                   "\"7\";\"Ana\r\nMar\xED"
                   "a\";\"Gil\tRuiz\"" +
                       resto + "\r\n\"8\";\"Uno\rDos\nTres\";\"'\tTab\"" + resto + "\r\n\"9\";\"\"\"\r\n\"\"\";\"B\"" + resto,
                   TImportTipo::Clientes);
    ASSERT_EQ(c.LineaMala, 0) << c.Fallo;
    ASSERT_EQ(c.Lineas.size(), 3u);
    EXPECT_EQ(c.Leidas, 4);
    EXPECT_EQ(c.Lineas[0].Linea, 2);
    EXPECT_EQ(c.Lineas[0].Campos[2], "Ana  Mar\xA1"
                                     "a");  // í: EDh in the file, A1h stored
    EXPECT_EQ(c.Lineas[0].Campos[3], "Gil Ruiz");
    EXPECT_EQ(c.Lineas[0].Campos[14], "5");
    EXPECT_EQ(c.Lineas[1].Linea, 4);  // the record before it held one line end
    EXPECT_EQ(c.Lineas[1].Campos[2], "Uno Dos Tres");
    EXPECT_EQ(c.Lineas[1].Campos[3], " Tab");  // the export's mark taken off before the tab is blanked
    EXPECT_EQ(c.Lineas[2].Linea, 7);           // after a lone CR and a lone LF
    EXPECT_EQ(c.Lineas[2].Campos[2], "\"  \"");
    EXPECT_EQ(c.Lineas[2].Campos[3], "B");

    const struct {
        std::string contenido;
        int32_t linea;
        const char* fallo;
    } danados[] = {
        {"\"1\";\"A\";\"B\"" + resto + "\r\n\"2\";\"abierta\r\n3;B;C;D;E;F;G;H;I;J;1%;;3;5\r\n", 2, "comillas sin cerrar"},
        {"\"1\";A\tB;\"B\"" + resto + "\r\n", 1, "carácter no válido"},
        {"\"1\";\"A\"\tB;\"B\"" + resto + "\r\n", 1, "carácter no válido"},  // after the closing quote
    };
    for (const auto& d : danados) {
        SCOPED_TRACE(d.contenido.substr(0, 30));
        const TImportLeido leido = LeerImport(d.contenido, TImportTipo::Clientes);
        EXPECT_EQ(leido.LineaMala, d.linea);
        EXPECT_EQ(leido.Fallo, d.fallo);
        EXPECT_THAT(leido.Lineas, IsEmpty());
    }
    const TImportLeido agencias = LeerImport("5;\"Viajes\r\nSol\";\"C/\tMayor\"\n6;Otra", TImportTipo::Agencias);
    ASSERT_EQ(agencias.Lineas.size(), 2u);
    EXPECT_EQ(agencias.Lineas[0].Campos[2], "Viajes  Sol");
    EXPECT_EQ(agencias.Lineas[0].Campos[3], "C/ Mayor");
    EXPECT_EQ(agencias.Lineas[1].Linea, 3);
}

// Line ends of any kind, empty lines, a title line only at the top, a last line without end;
// client texts from the Windows code page to code page 850, agency bytes as they stand.
TEST(ImportLineas, LinesTitleAndCodePages)
{
    const TImportLeido c = LeerImport("\"   N\xFAmero\";\"1 Apellido\"\r\n\r\n\"     12\";\"Pe\xF1"
                                      "a\";;;;;;;;;\" 12%\";;;\r" +
                                          ImpLineaCliente(13),
                                      TImportTipo::Clientes);
    ASSERT_EQ(c.LineaMala, 0) << c.Fallo;
    EXPECT_EQ(c.Leidas, 3);
    ASSERT_EQ(c.Lineas.size(), 2u);
    EXPECT_EQ(c.Lineas[0].Linea, 3);
    EXPECT_EQ(c.Lineas[0].Numero, 12);
    EXPECT_EQ(c.Lineas[0].Campos[2], "Pe\xA4"
                                     "a");  // ñ: F1h in the file, A4h stored
    EXPECT_EQ(c.Lineas[1].Linea, 4);
    EXPECT_EQ(c.Lineas[1].Numero, 13);
    const TImportLeido a = LeerImport("1;Pe\xA4"
                                      "a\n\nN\xA3mero;x\n",
                                      TImportTipo::Agencias);
    EXPECT_EQ(a.LineaMala, 3);  // a title further down is damage
    const TImportLeido b = LeerImport("1;Pe\xF1"
                                      "a",
                                      TImportTipo::Agencias);
    ASSERT_EQ(b.Lineas.size(), 1u);
    EXPECT_EQ(b.Lineas[0].Campos[2], "Pe\xF1"
                                     "a");
}

namespace {

// Files written into the data folder and picked through the file dialog of the listing.
class ImportacionTest : public ListingTest {
protected:
    explicit ImportacionTest(Store store = Store::Embedded) : ListingTest(store) {}
    void SetUp() override
    {
        ListingTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster here
        chooser_ = SetFileChooser([this](const TFileRequest& r) {
            if (!r.Import) std::ofstream(ruta_).flush();  // a file to write is there, empty
            return ruta_;
        });
        TP_RECORD tp{};
        tp.Numero = 3;
        StoreTableRecord("TIPOCL", tp);
        PC_RECORD pc{};
        pc.Numero = 5;
        StoreTableRecord("PROCEDEN", pc);
    }
    void TearDown() override
    {
        SetFileChooser(chooser_);
        ListingTest::TearDown();
    }
    void Escribir(const std::string& bytes)
    {
        ruta_ = (DataDir() / "importar.csv").string();
        std::ofstream(ruta_, std::ios::binary) << bytes;
    }
    template <class L> TImportResultado Importar(const std::string& bytes, bool propia = true)
    {
        Escribir(bytes);
        L l;
        l.ConexionPropia = propia;
        l.SetListing(std::is_same_v<L, TImportAg> ? kListadoImportarAgencias : kListadoImportarClientes);
        l.SetToFile(true);
        EXPECT_EQ(l.FileName(), ruta_);
        l.Run();
        EXPECT_TRUE(l.Completed());
        return l.Resultado();
    }
    // Every client exported to clientes.csv in the data folder: the file's bytes.
    std::string ExportarClientes()
    {
        ruta_ = (DataDir() / "clientes.csv").string();
        TExportClientes l;
        l.SetToFile(true);
        l.Run();
        EXPECT_TRUE(l.Completed());
        return FileText(ruta_);
    }
    static CL_RECORD Cliente(int32_t numero)
    {
        for (const CL_RECORD& cl : StoredInKeyOrder<CL_RECORD>("CLNUMERO"))
            if (cl.Numero == numero) return cl;
        ADD_FAILURE() << "sin cliente " << numero;
        return {};
    }
    static AG_RECORD Agencia(int16_t numero)
    {
        for (const AG_RECORD& ag : StoredInKeyOrder<AG_RECORD>("AGNUMERO"))
            if (ag.Numero == numero) return ag;
        ADD_FAILURE() << "sin agencia " << numero;
        return {};
    }

    std::string ruta_;
    TFileChooser chooser_;
};

}  // namespace

// Existing clients take discount, type and origin; new ones fields 2 to 10 and their place.
TEST_F(ImportacionTest, ClientLinesUpdateOrAdd)
{
    CL_RECORD igual = Client(1, "Igual");
    igual.Descuento = 15;
    igual.TipoCliente = 3;
    igual.Procedencia = 5;
    ASSERT_NE(Add(igual), 0);
    const double selloIgual = Cliente(1).Sello;
    CL_RECORD otro = Client(2, "Otro");
    otro.Descuento = 7;
    otro.TipoCliente = 3;
    ASSERT_NE(Add(otro), 0);
    ASSERT_NE(Add(Client(3, "Letras")), 0);
    const std::string largo(300, 'L');
    const TImportResultado r =
        Importar<TImportClientes>("1;X;X;X;X;X;X;X;X;X;15%;01-01-1970;3;5\r\n"     // unchanged: not rewritten
                                  "2;X;X;X;X;X;X;X;X;X;150%;;9;5;sobra;sobra\r\n"  // 150 % and an unknown type: 0
                                  "3;X;X;X;X;X;X;X;X;X;abc%;;$3;\r\n"              // letters: 0; type in hex
                                  "10;G\xF3mez;Ruiz;Ana;" +
                                  largo +
                                  ";28001;Madrid;Madrid   ;911;123Z;50%;01-01-1980;3;5\r\n"
                                  "11;Dupont;;Marie;Rue 1;75001;Paris;Francia;;;;;;\r\n"
                                  "12;Nadie;;;;;;Atl\xE1ntida;;;;;;");  // the last line without line end
    EXPECT_TRUE(r.Hecho);
    EXPECT_EQ(r.Leidas, 6);
    EXPECT_EQ(r.Altas, 3);
    EXPECT_EQ(r.Modificaciones, 2);
    EXPECT_THAT(Messages(), ElementsAre("Importación terminada: 6 líneas, 3 altas, 2 modificaciones"));

    const CL_RECORD c1 = Cliente(1);
    EXPECT_EQ(+c1.Sello, selloIgual);
    EXPECT_EQ(c1.Apellido1.Text(), "Igual");
    const CL_RECORD c2 = Cliente(2);
    EXPECT_EQ(+c2.Descuento, 0);
    EXPECT_EQ(+c2.TipoCliente, 0);
    EXPECT_EQ(+c2.Procedencia, 5);
    EXPECT_EQ(c2.Apellido1.Text(), "Otro");  // an existing client keeps its texts
    const CL_RECORD c3 = Cliente(3);
    EXPECT_EQ(+c3.Descuento, 0);
    EXPECT_EQ(+c3.TipoCliente, 3);
    EXPECT_EQ(+c3.Procedencia, 0);

    const CL_RECORD n10 = Cliente(10);
    EXPECT_EQ(n10.Apellido1.Text(), "Gómez");
    EXPECT_EQ(n10.Nombre.Text(), "Ana");
    EXPECT_EQ(n10.Direccion.Raw(), std::string(30, 'L'));
    EXPECT_EQ(n10.CodigoPostal.Text(), "28001");
    EXPECT_EQ(n10.Provincia.Text(), "Madrid   ");
    EXPECT_EQ(n10.Telefono.Text(), "911");
    EXPECT_EQ(n10.Documento.Text(), "123Z");
    EXPECT_EQ(+n10.ProvinciaNum, ProvinceNumber("MADRID"));
    EXPECT_EQ(+n10.Pais, HomeCountryNumber());
    EXPECT_EQ(+n10.Nacionalidad, HomeCountryNumber());
    EXPECT_EQ(+n10.Descuento, 0);  // a new client takes neither discount, type, origin nor birth date
    EXPECT_EQ(+n10.TipoCliente, 0);
    EXPECT_EQ(+n10.Procedencia, 0);
    EXPECT_EQ(+n10.FechaNacimiento, 0);
    const CL_RECORD n11 = Cliente(11);
    EXPECT_EQ(+n11.Nacionalidad, CountryNumber("FRANCIA"));
    EXPECT_NE(+n11.Nacionalidad, 0);
    EXPECT_EQ(+n11.ProvinciaNum, 0);
    EXPECT_EQ(+n11.Pais, 0);
    const CL_RECORD n12 = Cliente(12);
    EXPECT_EQ(+n12.Nacionalidad, 0);
    EXPECT_EQ(n12.Estado, ' ');
}

// Numbers out of order around stored clients, and one number twice: each line finds the client
// stored or added before it, and none is added twice.
TEST_F(ImportacionTest, ClientLinesInAnyOrderFindTheClientsBeforeThem)
{
    for (int32_t n : {5, 20, 30}) ASSERT_NE(Add(Client(n, "Guardado")), 0);
    const auto linea = [](int32_t n, const char* apellido, int descuento) {
        return std::to_string(n) + ";" + apellido + ";;;;;;;;;" + std::to_string(descuento) + "%;;;\r\n";
    };
    std::string fichero;
    for (int32_t n : {25, 21, 26, 30, 4, 5, 40, 41}) fichero += linea(n, "Nuevo", 10);
    fichero += linea(7, "Primero", 0) + linea(7, "Segundo", 20);
    const TImportResultado r = Importar<TImportClientes>(fichero);
    EXPECT_EQ(r.Altas, 7);
    EXPECT_EQ(r.Modificaciones, 3);  // 30, 5 and the second line of 7

    std::vector<std::pair<int32_t, std::string>> guardados;
    for (const CL_RECORD& cl : StoredInKeyOrder<CL_RECORD>("CLNUMERO"))
        guardados.emplace_back(int32_t{cl.Numero}, cl.Apellido1.Text() + " " + std::to_string(cl.Descuento));
    EXPECT_THAT(guardados, ElementsAre(Pair(4, "Nuevo 0"), Pair(5, "Guardado 10"), Pair(7, "Primero 20"), Pair(20, "Guardado 0"),
                                       Pair(21, "Nuevo 0"), Pair(25, "Nuevo 0"), Pair(26, "Nuevo 0"), Pair(30, "Guardado 10"),
                                       Pair(40, "Nuevo 0"), Pair(41, "Nuevo 0")));
}

// Fields 2 to 14 over an agency (field 7 only without field 5, an empty fax clears the stored
// one), a new agency; both in AGTABLA as the agency form writes it.
TEST_F(ImportacionTest, AgencyLinesWithTheirNameListEntries)
{
    AG_RECORD antes = Agency(5, "Antigua");
    (void)antes.Fax.SetText("999");
    (void)antes.Cuenta.SetText("4300005");
    ASSERT_NE(Add(antes), 0);
    const TImportResultado r =
        Importar<TImportAg>("5;Nueva;Calle 1;Sevilla;;41001;Andalucía;954;;B1;texto libre;x;a@b.es;www.b.es\n"
                            "6;Seis;;;Cádiz;;Otra;;;;;;;\n");
    EXPECT_TRUE(r.Hecho);
    EXPECT_EQ(r.Altas, 1);
    EXPECT_EQ(r.Modificaciones, 1);
    const AG_RECORD a5 = Agencia(5);
    EXPECT_EQ(a5.Nombre.Raw(), "Nueva");
    EXPECT_EQ(a5.Direccion.Raw(), "Calle 1");
    EXPECT_EQ(a5.Poblacion.Raw(), "Sevilla");
    EXPECT_EQ(a5.Provincia.Raw(), "Andaluc\xC3\xAD"
                                  "a");  // bytes as they stand
    EXPECT_EQ(a5.CodigoPostal.Raw(), "41001");
    EXPECT_EQ(a5.Telefono.Raw(), "954");
    EXPECT_EQ(a5.Fax.Raw(), "");
    EXPECT_EQ(a5.Cif.Raw(), "B1");
    EXPECT_EQ(a5.TextoImportado.Raw(), "texto libre");
    EXPECT_EQ(a5.EMail.Raw(), "a@b.es");
    EXPECT_EQ(a5.Web.Raw(), "www.b.es");
    EXPECT_EQ(a5.Cuenta.Raw(), "4300005");  // fields the file does not carry stay
    const AG_RECORD a6 = Agencia(6);
    EXPECT_EQ(a6.Provincia.Raw(), "C\xC3\xA1"
                                  "diz");
    EXPECT_EQ(a6.Estado, ' ');

    SyncCatalog().WaitForNotices();  // the import wrote AGTABLA on a connection of its own
    OwnTable t("AGTABLA");
    ASSERT_TRUE(t->Find(5));
    EXPECT_TRUE(SameAgTablaEntry(t->Rec<AT_RECORD>(), AgTablaEntry(a5)));
    ASSERT_TRUE(t->Find(6));
    EXPECT_TRUE(SameAgTablaEntry(t->Rec<AT_RECORD>(), AgTablaEntry(a6)));
}

// A damaged file or a failing write leaves both files as they were.
TEST_F(ImportacionTest, NothingIsStoredFromADamagedFileOrAFailedWrite)
{
    ASSERT_NE(Add(Client(1, "Uno")), 0);
    ASSERT_NE(Add(Agency(5, "Cinco")), 0);
    const auto clientes = StoredInKeyOrder<CL_RECORD>("CLNUMERO");
    const auto agencias = StoredInKeyOrder<AG_RECORD>("AGNUMERO");
    auto iguales = [&] {
        EXPECT_EQ(StoredInKeyOrder<CL_RECORD>("CLNUMERO").size(), clientes.size());
        EXPECT_EQ(StoredInKeyOrder<AG_RECORD>("AGNUMERO").size(), agencias.size());
        EXPECT_EQ(+Cliente(1).Sello, +clientes[0].Sello);
        EXPECT_EQ(+Agencia(5).Sello, +agencias[0].Sello);
    };

    EXPECT_FALSE(Importar<TImportAg>("5;Otra\n6;Seis\n70000;Mala\n").Hecho);
    EXPECT_THAT(Messages(), ElementsAre("Archivo " + ruta_ +
                                        " dañado en la línea 3: número de agencia no válido\r\n"
                                        "No se ha importado nada"));
    iguales();
    const std::string buena = "1;X;X;X;X;X;X;X;X;X;20%;;;\r\n2;A;B;C;D;E;F;G;H;I;;;;\r\n";
    const struct {
        std::string fichero;
        const char* fallo;
    } danados[] = {
        {buena + "3;A;B;C;D;E;F;G;H;I;;;\r\n", "línea 3: faltan campos"},
        {buena + "3;" + std::string(600, 'x') + ";;;;;;;;;;;;\r\n", "línea 3: línea demasiado larga"},
        {buena + std::string("3;A\0B;C;D;E;F;G;H;I;;;;", 23), "línea 3: carácter no válido"},
        {buena + "\r\n\r\nabc;A;B;C;D;E;F;G;H;I;;;;\r\n", "línea 5: número de cliente no válido"},
    };
    for (const auto& d : danados) {
        ClearMessages();
        EXPECT_FALSE(Importar<TImportClientes>(d.fichero).Hecho) << d.fallo;
        EXPECT_THAT(Messages(), ElementsAre(HasSubstr(std::string("dañado en la ") + d.fallo))) << d.fallo;
        iguales();
    }

    const std::string clientesFichero = "1;X;X;X;X;X;X;X;X;X;20%;;;\n2;A;B;C;D;E;F;G;H;I;;;;\n3;A;B;C;D;E;F;G;H;I;;;;\n";
    int fallosClientes = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        FailNthWrite(n);
        const TImportResultado r = Importar<TImportClientes>(clientesFichero, false);
        FailNthWrite(0);
        if (r.Hecho) break;
        ++fallosClientes;
        EXPECT_THAT(Messages(), testing::Not(IsEmpty()));
        iguales();
        ASSERT_LT(n, 10);
    }
    EXPECT_EQ(fallosClientes, 4);  // an update, two adds, the commit
    int fallosAgencias = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        FailNthWrite(n);
        const TImportResultado r = Importar<TImportAg>("5;Otra\n6;Seis\n", false);
        FailNthWrite(0);
        if (r.Hecho) break;
        ++fallosAgencias;
        EXPECT_EQ(Agencia(5).Nombre.Raw(), "Cinco");
        EXPECT_EQ(StoredInKeyOrder<AG_RECORD>("AGNUMERO").size(), 1u);
        OwnTable t("AGTABLA");
        EXPECT_FALSE(t->Find(6));
        ASSERT_LT(n, 10);
    }
    EXPECT_EQ(fallosAgencias, 5);  // an update, an add, two AGTABLA entries, the commit
    EXPECT_EQ(Agencia(5).Nombre.Raw(), "Otra");

    ClearMessages();
    ruta_ = (DataDir() / "no_existe.csv").string();
    TImportClientes l;
    l.SetToFile(true);
    l.Run();
    EXPECT_FALSE(l.Resultado().Hecho);
    EXPECT_THAT(Messages(), ElementsAre("No se puede abrir el archivo " + ruta_));
}

// The client export read back into an empty database: the title line skipped, names with their
// accents and blanks, the numbers of the place; discount, type and origin are not taken by a new
// client, and a second import of the same file gives them to the clients it finds.
TEST_F(ImportacionTest, TheClientExportImportsBack)
{
    CL_RECORD a = Client(7, "Núñez", "José", "12345678Z");
    (void)a.Apellido2.SetText("Peña");
    (void)a.Provincia.SetText("Madrid");
    a.Descuento = 12;
    a.TipoCliente = 3;
    a.Procedencia = 5;
    ASSERT_NE(Add(a), 0);
    CL_RECORD b = Client(12, "Dupont", "Marie", "X1234567");
    (void)b.Provincia.SetText("Francia");
    ASSERT_NE(Add(b), 0);
    const std::string fichero = ExportarClientes();
    ASSERT_THAT(fichero, HasSubstr("N\xFA\xF1"
                                   "ez"));
    TDbIndex& ix = DbCatalog().Index("CLNUMERO");
    while (ix.First()) ASSERT_TRUE(ix.Delete());

    const TImportResultado r = Importar<TImportClientes>(fichero);
    EXPECT_EQ(r.Leidas, 3);
    EXPECT_EQ(r.Altas, 2);
    const CL_RECORD c7 = Cliente(7);
    EXPECT_EQ(c7.Apellido1.Text(), a.Apellido1.Text());  // as held, without the columns' blanks
    EXPECT_EQ(c7.Apellido2.Text(), a.Apellido2.Text());
    EXPECT_EQ(c7.Nombre.Text(), a.Nombre.Text());
    EXPECT_EQ(c7.Documento.Text(), a.Documento.Text());
    EXPECT_EQ(+c7.ProvinciaNum, ProvinceNumber("MADRID"));
    EXPECT_EQ(+c7.Nacionalidad, HomeCountryNumber());
    EXPECT_EQ(+c7.Descuento, 0);
    const CL_RECORD c12 = Cliente(12);
    EXPECT_EQ(+c12.Nacionalidad, CountryNumber("FRANCIA"));
    EXPECT_EQ(+c12.ProvinciaNum, 0);

    const TImportResultado otra = Importar<TImportClientes>(fichero);
    EXPECT_EQ(otra.Altas, 0);
    EXPECT_EQ(otra.Modificaciones, 1);  // 12 % read from " 12%"
    EXPECT_EQ(+Cliente(7).Descuento, 12);
    EXPECT_EQ(+Cliente(7).TipoCliente, 3);
    EXPECT_EQ(+Cliente(7).Procedencia, 5);
}

namespace {

// The fields of one CSV line as a spreadsheet's reader takes them: ";" between fields, a quoted
// field to its closing quote, "" a quote inside it.
std::vector<std::string> LeerCsv(std::string_view linea)
{
    std::vector<std::string> campos(1);
    bool dentro = false;
    for (size_t i = 0; i < linea.size(); ++i) {
        const char c = linea[i];
        if (dentro && c == '"' && i + 1 < linea.size() && linea[i + 1] == '"') {
            campos.back() += '"';
            ++i;
        } else if (c == '"') {
            dentro = !dentro;
        } else if (c == ';' && !dentro) {
            campos.emplace_back();
        } else {
            campos.back() += c;
        }
    }
    return campos;
}

}  // namespace

// Names a spreadsheet would take for formulas go out behind a "'" and a town wider than its
// column goes out whole (both were written verbatim, and cut); the import takes them back as held.
TEST_F(ImportacionTest, FormulaLikeNamesAndWideTownsGoOutAsTextAndComeBackUnchanged)
{
    struct Caso {
        int32_t numero;
        const char* apellido;
        const char* leido;  // the field as a spreadsheet reads it
    };
    const Caso casos[] = {
        {1, "=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {2, "+Pérez", "'+Pérez"},
        {3, "-Ruiz", "'-Ruiz"},
        {4, "@Sol", "'@Sol"},
        {5, "=CMD|' /C calc'!A0", "'=CMD|' /C calc'!A0"},
        {6, "'=Ya marcado", "''=Ya marcado"},  // an apostrophe of its own is kept
        {7, "Sánchez", "Sánchez"},
    };
    const std::string pueblo = "San Bartolomé de Tirajana";  // 25 characters in a column of 20
    std::vector<CL_RECORD> guardados;
    for (const Caso& c : casos) {
        CL_RECORD cl = Client(c.numero, c.apellido, "Ana", "");
        ASSERT_TRUE(cl.Poblacion.SetText(pueblo));
        ASSERT_TRUE(cl.Telefono.SetText("+34 922 000"));
        ASSERT_NE(Add(cl), 0);
        guardados.push_back(Cliente(c.numero));
    }
    const std::string fichero = ExportarClientes();
    std::vector<std::vector<std::string>> filas;
    for (size_t at = 0; at < fichero.size();) {
        const size_t fin = fichero.find("\r\n", at);
        filas.push_back(LeerCsv(Cp1252ToUtf8(fichero.substr(at, fin - at))));
        at = fin + 2;
    }
    ASSERT_EQ(filas.size(), std::size(casos) + 1);
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].apellido);
        const std::vector<std::string>& f = filas[i + 1];
        ASSERT_EQ(f.size(), 14u);
        EXPECT_EQ(f[1], casos[i].leido);
        EXPECT_EQ(f[6], pueblo);
        EXPECT_EQ(f[8], "'+34 922 000");
    }

    TDbIndex& ix = DbCatalog().Index("CLNUMERO");
    while (ix.First()) ASSERT_TRUE(ix.Delete());
    const TImportResultado r = Importar<TImportClientes>(fichero);
    EXPECT_EQ(r.Altas, static_cast<int32_t>(std::size(casos)));
    for (const CL_RECORD& antes : guardados) {
        SCOPED_TRACE(antes.Apellido1.Text());
        const CL_RECORD ahora = Cliente(antes.Numero);
        EXPECT_EQ(ahora.Apellido1.Text(), antes.Apellido1.Text());
        EXPECT_EQ(ahora.Nombre.Text(), antes.Nombre.Text());
        EXPECT_EQ(ahora.Poblacion.Text(), antes.Poblacion.Text());
        EXPECT_EQ(ahora.Telefono.Text(), antes.Telefono.Text());
    }
}

// Clients with every hostile text (";", ",", double quotes, accents and "ñ", line breaks and tabs,
// leading "=", "+", "-" and "@", fields at their full length) go out through the client export and
// come back into an empty database equal, field by field: the file used to be refused at its first
// line break, and a tab anywhere. A tab or a line break comes back as a blank, as every text from
// outside is stored; the birth date is a column the import never reads.
TEST_F(ImportacionTest, ClientsWithEveryHostileTextComeBackFromTheirOwnExport)
{
    struct Hostil {
        std::string apellido1, apellido2, nombre, direccion, postal, poblacion, provincia, telefono, documento;
        int16_t descuento;
        int32_t tipo, procedencia;
    };
    const auto enes = [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += "ñ";
        return s;
    }();
    const Hostil casos[] = {
        {"Pérez; \"El Sol\", S.L.", "Núñez\tPeña", "Ana\r\nMaría", "=HYPERLINK(\"http://x\";\"y\")", "+3400", "-Ruiz", "@Madrid",
         "+34 922 000 000", "@12345678Z", 12, 3, 5},
        // full length: accents and "ñ", separators
        {"ÁÉÍÓÚáéíóúÑñÜüÇçÀÈÒàèòÂÊÎÔÛâêî", enes, "", std::string(30, ';'), "ñÑçÇü", std::string(25, ','), "Cádiz",
         std::string(15, ';'), "X1234567L", 100, 0, 5},
        // every text full of double quotes: the longest line the export writes
        {std::string(30, '"'), std::string(30, '"'), std::string(30, '"'), std::string(30, '"'), std::string(5, '"'),
         std::string(25, '"'), std::string(25, '"'), std::string(15, '"'), std::string(15, '"'), 0, 3, 0},
        {"\tTab", "'=Ya marcado", "-", "-12,50", "=1", "+", "Madrid", "@", "-X", 7, 0, 0},
    };
    std::vector<CL_RECORD> antes;
    int32_t numero = 100;
    for (const Hostil& h : casos) {
        CL_RECORD cl = Client(++numero, "", "", "");
        for (const auto& [campo, texto] : {std::pair{&cl.Apellido1, &h.apellido1}, std::pair{&cl.Apellido2, &h.apellido2},
                                           std::pair{&cl.Nombre, &h.nombre}, std::pair{&cl.Direccion, &h.direccion}})
            ASSERT_TRUE(campo->SetText(*texto)) << *texto;
        ASSERT_TRUE(cl.CodigoPostal.SetText(h.postal));
        ASSERT_TRUE(cl.Poblacion.SetText(h.poblacion));
        ASSERT_TRUE(cl.Provincia.SetText(h.provincia));
        ASSERT_TRUE(cl.Telefono.SetText(h.telefono));
        ASSERT_TRUE(cl.Documento.SetText(h.documento));
        cl.Descuento = h.descuento;
        cl.TipoCliente = h.tipo;
        cl.Procedencia = h.procedencia;
        cl.FechaNacimiento = Day(3, 5, 1990);
        ASSERT_NE(Add(cl), 0);
        antes.push_back(Cliente(numero));
    }
    const std::string fichero = ExportarClientes();
    TDbIndex& ix = DbCatalog().Index("CLNUMERO");
    while (ix.First()) ASSERT_TRUE(ix.Delete());

    const TImportResultado altas = Importar<TImportClientes>(fichero);
    EXPECT_TRUE(altas.Hecho);
    EXPECT_EQ(altas.Altas, static_cast<int32_t>(std::size(casos)));
    // A new client takes no discount, type or origin: the same file again gives them.
    const TImportResultado otra = Importar<TImportClientes>(fichero);
    EXPECT_EQ(otra.Altas, 0);
    EXPECT_EQ(otra.Modificaciones, static_cast<int32_t>(std::size(casos)));
    for (const CL_RECORD& a : antes) {
        const int32_t n = a.Numero;
        SCOPED_TRACE(n);
        const CL_RECORD b = Cliente(n);
        EXPECT_EQ(b.Apellido1.Text(), BlankControls(a.Apellido1.Text()));
        EXPECT_EQ(b.Apellido2.Text(), BlankControls(a.Apellido2.Text()));
        EXPECT_EQ(b.Nombre.Text(), BlankControls(a.Nombre.Text()));
        EXPECT_EQ(b.Direccion.Text(), a.Direccion.Text());
        EXPECT_EQ(b.CodigoPostal.Text(), a.CodigoPostal.Text());
        EXPECT_EQ(b.Poblacion.Text(), a.Poblacion.Text());
        EXPECT_EQ(b.Provincia.Text(), a.Provincia.Text());
        EXPECT_EQ(b.Telefono.Text(), a.Telefono.Text());
        EXPECT_EQ(b.Documento.Text(), a.Documento.Text());
        EXPECT_EQ(+b.Descuento, +a.Descuento);
        EXPECT_EQ(+b.TipoCliente, +a.TipoCliente);
        EXPECT_EQ(+b.Procedencia, +a.Procedencia);
    }
    EXPECT_EQ(Cliente(101).Apellido2.Text(), "Núñez Peña");
    EXPECT_EQ(Cliente(101).Nombre.Text(), "Ana  María");
    EXPECT_EQ(Cliente(104).Apellido1.Text(), " Tab");
}

// The import numbers under the CLIENTE lock the client form takes: while the second workstation
// holds it the import waits, and it stores its lines once the lock is free.
namespace {

class ImportacionStoresTest : public ImportacionTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    ImportacionStoresTest() : ImportacionTest(GetParam()) {}
};

}  // namespace

TEST_P(ImportacionStoresTest, TheImportWaitsForTheClientFileLockOfTheSecondWorkstation)
{
    SecondWorkstation();
    std::promise<void> tomado;
    std::atomic<bool> libre{false};
    std::thread otro([&, this] {
        TWorkerConnection conexion(SecondWorkstationPtr());
        {
            FileLock bloqueo("CLIENTE");
            EXPECT_TRUE(bloqueo.Locked());
            tomado.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            libre = true;
        }
    });
    tomado.get_future().wait();
    const TImportResultado r = Importar<TImportClientes>("40;A;B;C;D;E;F;G;H;I;;;;\r\n");
    EXPECT_TRUE(libre);
    otro.join();
    EXPECT_TRUE(r.Hecho);
    EXPECT_EQ(Cliente(40).Apellido1.Raw(), "A");
}

namespace {
// Client lines numbered desde..hasta, each with the same names.
std::string LineasClientes(int desde, int hasta)
{
    std::string out;
    for (int n = desde; n <= hasta; ++n) out += std::to_string(n) + ";A;B;C;D;E;F;G;H;I;;;;\r\n";
    return out;
}
}  // namespace

// The import takes the CLIENTE lock per run of lines: between two runs a desk of the second
// workstation stores a new client (the next number, under the same lock) without waiting for the
// whole file; the import finds that number stored and does not add it again.
TEST_P(ImportacionStoresTest, ADeskStoresANewClientWhileTheImportRuns)
{
    constexpr int kLineas = static_cast<int>(TImportBase::kLineasPorLote) + 10;
    SecondWorkstation();
    Escribir(LineasClientes(1, kLineas));
    TImportClientes l;
    l.SetListing(kListadoImportarClientes);
    l.SetToFile(true);
    int desk = -1;
    CL_RECORD nuevo{};
    std::size_t alLote = 0;
    l.OnLote = [&](std::size_t guardadas) {
        if (desk != -1) return;
        alLote = guardadas;
        std::thread otro([&, this] {  // the desk, pressing now: the import holds no lock here
            TWorkerConnection conexion(SecondWorkstationPtr());
            nuevo.Apellido1.SetTextCut("Mostrador");
            nuevo.Nombre.SetTextCut("Eva");
            desk = AddClienteNumerado(nuevo);
        });
        otro.join();
    };
    l.Run();
    ASSERT_TRUE(l.Completed());
    EXPECT_EQ(alLote, TImportBase::kLineasPorLote);
    EXPECT_EQ(desk, 0);
    EXPECT_EQ(+nuevo.Numero, static_cast<int32_t>(TImportBase::kLineasPorLote) + 1);
    const TImportResultado r = l.Resultado();
    EXPECT_TRUE(r.Hecho);
    EXPECT_EQ(r.Altas, kLineas - 1);  // the desk's number was stored already
    EXPECT_EQ(Cliente(nuevo.Numero).Apellido1.Raw(), "Mostrador");
    EXPECT_EQ(StoredInKeyOrder<CL_RECORD>("CLNUMERO").size(), static_cast<size_t>(kLineas));
}

// A write that fails in a later run of lines leaves the runs before it stored, says how far the
// import got, and the same file imported again stores the rest.
TEST_P(ImportacionStoresTest, AFailedRunKeepsTheRunsBeforeItAndTheSameFileCompletesIt)
{
    constexpr int kLineas = static_cast<int>(TImportBase::kLineasPorLote) + 10;
    const std::string fichero = LineasClientes(1, kLineas);
    FailNthWrite(static_cast<int>(TImportBase::kLineasPorLote) + 3);
    const TImportResultado r = Importar<TImportClientes>(fichero, false);
    FailNthWrite(0);
    EXPECT_FALSE(r.Hecho);
    EXPECT_EQ(r.Altas, static_cast<int32_t>(TImportBase::kLineasPorLote));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages().front(), HasSubstr("Se han importado 50 de 60 líneas; importe el archivo otra vez para las demás"));
    EXPECT_EQ(StoredInKeyOrder<CL_RECORD>("CLNUMERO").size(), TImportBase::kLineasPorLote);
    ClearMessages();
    const TImportResultado otra = Importar<TImportClientes>(fichero, false);
    EXPECT_TRUE(otra.Hecho);
    EXPECT_EQ(otra.Altas, 10);
    EXPECT_EQ(StoredInKeyOrder<CL_RECORD>("CLNUMERO").size(), static_cast<size_t>(kLineas));
}

INSTANTIATE_TEST_SUITE_P(Stores, ImportacionStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
