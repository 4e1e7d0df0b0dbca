// Listings 35, 45 and 85: the invoices spread over concept and VAT columns, the bookings created in
// a range, and the accounting program's cf.csv and lf.csv against their golden copies.
#include "frontoffice/listings/factextractlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/tests/diarecord.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listrunthread.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/locextractlist.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/testpaths.h"
#include "platform/classlib/testhelp.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

struct ExtractFb {
    uint8_t codigo;
    int16_t cantidad;
    int32_t precio;
};

// Invoices of 10-12-2026: 123456 C of agency 7 (outside) with commission, prepayment and extras;
// 2600010 T of agency 7 billed to company 3, three days with a price change and a VAT-included
// last day; 2600011 C of the house agency in room 101 billed to a client without number. On
// 11-12-2026: 2600012 N and the prepayment invoice 2600013 C. Export folder DataDir()/conta.
class ExtractListTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        SetExtractGendat(false);
        carpeta_ = DataDir() / "conta";
        std::filesystem::create_directory(carpeta_);
        SetExtractCarpeta(carpeta_.string());
        AddTipoHabitacion(1, 2, "Doble", "DBL");
        AddExtractCuenta(5, "Minibar", 0, 2);
        AddExtractCuenta(6, "Lavandería", 1, 3);

        AG_RECORD ag = Agency(7, "Viajes Mar", "B07000001");
        (void)ag.Poblacion.SetText("Palma");
        (void)ag.NombreFiscal.SetText("Tur;Mar S.L.");
        (void)ag.DireccionFiscal.SetText("Calle Sol 1");
        (void)ag.CodigoPostalFiscal.SetText("07001");
        ASSERT_NE(Add(ag), 0);
        AT_RECORD at{};
        at.Numero = 7;
        (void)at.Nombre.SetText("Viajes Mar");
        StoreTableRecord("AGTABLA", at);
        ASSERT_EQ(RebuildAgNombre(), 0);
        AddExtractEmpresa();

        const uint16_t d10 = Day(10, 12, 2026), d11 = Day(11, 12, 2026);
        EG_RECORD b501 = Booking(501, Day(8, 12, 2026), d10);
        b501.Agencia = 7;
        ASSERT_NE(Add(b501), 0);
        FA_RECORD a = Invoice(123456, 'C', d10, 3420, 501);
        a.Agencia = 7;
        a.Base[0] = 1000;
        a.Base[3] = 2000;
        a.Cuota[2] = 420;
        a.BaseComision = 300;
        a.IvaComision = 63;
        a.Prepago = 500;
        a.TipoPagador = 'A';
        a.Pagador = 7;
        a.Tipos[0] = {1, 1000};
        a.Tipos[1] = {2, 2000};
        ASSERT_NE(Add(a), 0);
        AddExtractExtra(501, 5, "Agua", 1, 250, 123456, 'C');
        AddExtractExtra(501, 5, "Cola", 2, 250, 123456, 'C');
        AddExtractExtra(501, 6, "Camisa", 1, 1100, 123456, 'C');
        AddExtractExtra(501, 5, "Agua", 1, 250, 0, ' ');  // not invoiced

        EG_RECORD b502 = Booking(502, Day(1, 12, 2026), Day(3, 12, 2026));
        b502.Agencia = 7;
        b502.Descuento = 5;
        ASSERT_NE(Add(b502), 0);
        AddExtractFb(502, Day(1, 12, 2026), {{1, 1, 8000}, {51, 2, 900}, {60, 1, 100}});
        AddExtractFb(502, Day(2, 12, 2026), {{1, 1, 8000}, {51, 2, 900}, {57, 1, 500}});
        AddExtractFb(502, Day(3, 12, 2026), {{1, 1, 9000}, {70, 1, 100}, {56, 1, 100}});
        AddExtractPeriodo(7, Day(1, 12, 2026), Day(2, 12, 2026), 0);
        AddExtractPeriodo(7, Day(3, 12, 2026), Day(31, 12, 2026), 1);
        FA_RECORD b = Invoice(2600010, 'T', d10, 30800, 502);
        b.Agencia = 7;
        b.Base[2] = 28000;
        b.Cuota[1] = 2800;
        b.TipoPagador = 'E';
        b.Pagador = 3;
        b.Tipos[0] = {1, 28000};
        b.Tipos[1] = {9, 5};  // no such concept account
        ASSERT_NE(Add(b), 0);

        EG_RECORD b503 = Booking(503, Day(9, 12, 2026), d10);
        b503.Agencia = kAgenciaPropia;
        (void)b503.Documento.SetText("12345678Z");
        ASSERT_NE(Add(b503), 0);
        StoreDayRecord(503, Day(9, 12, 2026), 1, 2, 101, {{1, 1}});
        StoreDayRecord(503, d10, 3, 2, 101, {{1, 1}});
        AddExtractFb(503, Day(9, 12, 2026), {{1, 1, 7000}});
        AddExtractFb(503, d10, {{1, 1, 7000}});
        FA_RECORD c = Invoice(2600011, 'C', d10, 15400, 503);
        c.Agencia = kAgenciaPropia;
        c.Habitacion = 101;
        c.Base[2] = 14000;
        c.Cuota[1] = 1400;
        c.TipoPagador = 'C';
        ASSERT_NE(Add(c), 0);

        FA_RECORD n = Invoice(2600012, 'N', d11, 1000, 0);
        n.Base[0] = 1000;
        ASSERT_NE(Add(n), 0);
        EG_RECORD b504 = Booking(504, Day(20, 12, 2026), Day(22, 12, 2026));
        b504.Prepago = 5000;
        ASSERT_NE(Add(b504), 0);
        FA_RECORD p = Invoice(2600013, 'C', d11, 5000, 504);
        p.EsPrepago = 1;
        p.Base[2] = 4545;
        p.Cuota[1] = 455;
        ASSERT_NE(Add(p), 0);
    }

    void SetExtractGendat(bool prepagos)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        gd.ClaseIvaFactura = 2;
        gd.IvaFacturaElegida = 1;
        gd.ClaseIvaComision = 3;
        SetOpcion(gd, 37, prepagos);
        StoreTableRecord("GENDAT", gd);
    }
    void SetExtractCarpeta(const std::string& carpeta)
    {
        CX_RECORD cx{};
        cx.Numero = 1;
        ASSERT_TRUE(cx.Carpeta.SetText(carpeta));
        StoreTableRecord("CONTAUX", cx);
    }
    void AddExtractCuenta(int32_t numero, std::string_view nombre, uint8_t ivaIncluido, int16_t clase)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        (void)ce.Descripcion.SetText(nombre);
        ce.IvaIncluido = ivaIncluido;
        ce.ClaseIva = clase;
        StoreTableRecord("CEXTRA", ce);
    }
    // A company of the holders with its name, address, postal code, town and tax id.
    static void AddExtractEmpresa(int32_t numero = 3, const char* nombre = "Empresa Norte", const char* direccion = "Av. Norte 2",
                                  const char* postal = "28001", const char* poblacion = "Madrid", const char* cif = "A28000003")
    {
        TDbIndex& ix = DbCatalog().Index("EMNUMERO");
        ix.Clear();
        EM_RECORD& em = ix.Rec<EM_RECORD>();
        em.Estado = ' ';
        em.Numero = numero;
        ASSERT_TRUE(em.Nombre.SetText(nombre));
        ASSERT_TRUE(em.Direccion.SetText(direccion));
        ASSERT_TRUE(em.CodigoPostal.SetText(postal));
        ASSERT_TRUE(em.Poblacion.SetText(poblacion));
        ASSERT_TRUE(em.Cif.SetText(cif));
        ASSERT_TRUE(ix.Add());
    }
    static void AddExtractExtra(int32_t loc, int32_t cuenta, std::string_view texto, int16_t cantidad, int32_t precio,
                                int32_t factura, char serie)
    {
        TDbIndex& ix = DbCatalog().Index("FXREFE");
        ix.Clear();
        FX_RECORD& fx = ix.Rec<FX_RECORD>();
        fx.Estado = ' ';
        fx.FX_LOCALIZADOR = loc;
        fx.FX_FECHA = Day(9, 12, 2026);
        fx.FX_CUENTA = cuenta;
        (void)fx.FX_CONCEPTO.SetText(texto);
        fx.FX_CANTIDAD = cantidad;
        fx.FX_PRECIO = precio;
        fx.FX_IMPORTE = cantidad * precio;
        fx.FX_FACTURA = factura;
        fx.FX_SERIE = serie;
        ASSERT_TRUE(ix.Add());
    }
    static void AddExtractFb(int32_t loc, uint16_t fecha, std::initializer_list<ExtractFb> slots)
    {
        TDbIndex& ix = DbCatalog().Index("FBREFE");
        ix.Clear();
        FB_RECORD& fb = ix.Rec<FB_RECORD>();
        fb.Estado = ' ';
        fb.Localizador = loc;
        fb.Fecha = fecha;
        size_t i = 0;
        for (const ExtractFb& s : slots) {
            fb.Conceptos[i].Codigo = s.codigo;
            fb.Conceptos[i].Cantidad = s.cantidad;
            fb.Conceptos[i++].Precio = s.precio;
        }
        ASSERT_TRUE(ix.Add());
    }
    // An agency's price period with its VAT-included mark.
    static void AddExtractPeriodo(int16_t agencia, uint16_t desde, uint16_t hasta, uint8_t ivaIncluido)
    {
        TDbIndex& ix = DbCatalog().Index("PRAGFE");
        ix.Clear();
        PrRecord& pr = ix.Rec<PrRecord>();
        pr.Estado = ' ';
        pr.Tipo = 'A';
        pr.Numero = agencia;
        pr.Desde = desde;
        pr.Hasta = hasta;
        pr.IvaIncluido = ivaIncluido;
        ASSERT_TRUE(ix.Add());
    }

    // Listing 85 over the days and kind, run here.
    static void RunExtract(uint16_t desde, uint16_t hasta, int32_t tipo = 0, bool completo = true)
    {
        TFactExtractList l;
        l.Extracto = 1;
        l.Desde = desde;
        l.Hasta = hasta;
        l.Tipo = tipo;
        l.Run();
        EXPECT_EQ(l.Completed(), completo);
    }
    std::string ExtractFile(const char* nombre) const { return FileText((carpeta_ / nombre).string()); }
    // The fields of each line of a file (";"-separated, CR LF ended).
    std::vector<std::vector<std::string>> ExtractLines(const char* nombre) const
    {
        std::vector<std::vector<std::string>> out;
        for (const std::string& line : ListingCsvTextLines(ExtractFile(nombre))) {
            if (line.empty()) continue;
            std::vector<std::string> f;
            size_t at = 0;
            for (size_t sc; (sc = line.find(';', at)) != std::string::npos; at = sc + 1) f.push_back(line.substr(at, sc - at));
            f.push_back(line.substr(at));
            out.push_back(f);
        }
        return out;
    }

    std::filesystem::path carpeta_;
};

std::string ExtractGolden(const char* nombre)
{
    return FileText(std::string(TestPath("listings-extract-golden")) + "/" + nombre);
}

}  // namespace

// The three invoices of the day, byte for byte: the short number and the full number text, the
// tax slots moved to the front, the commission's header and line, a ";" in the holder's name as a
// blank, merged extras, room and board over the stay (price change, VAT-included day, excluded
// codes), a cash invoice of the house agency in its room, line numbers again from 1.
TEST_F(ExtractListTest, TheDaysInvoicesMatchTheGoldenFiles)
{
    RunExtract(Day(10, 12, 2026), Day(10, 12, 2026));
    EXPECT_EQ(ExtractFile("cf.csv"), ExtractGolden("extract_cf.csv"));
    EXPECT_EQ(ExtractFile("lf.csv"), ExtractGolden("extract_lf.csv"));
    for (const auto& f : ExtractLines("cf.csv")) EXPECT_EQ(f.size(), 60u) << f[0];
    for (const auto& f : ExtractLines("lf.csv")) EXPECT_EQ(f.size(), 37u) << f[0];
    EXPECT_FALSE(std::filesystem::exists(carpeta_ / "cf.csv.tmp"));
    EXPECT_FALSE(std::filesystem::exists(carpeta_ / "lf.csv.ant"));
}

// Holders and extras whose texts start with "=", "+", "-" and "@" go out behind a "'", so that a
// spreadsheet takes them as text (they used to run as formulas); a credit note's negative bases,
// totals, net and gross amounts stay numbers. The golden files are written from the field tables.
TEST_F(ExtractListTest, FormulaLikeTextsAndNegativeAmountsMatchTheGoldenFiles)
{
    const uint16_t d12 = Day(12, 12, 2026);
    AddExtractEmpresa(20, "=SUMA(A1)", "+Calle Mayor 1", "07001", "@Palma", "-B07000020");
    AddExtractEmpresa(21, "+Viajes Sol", "Calle 2", "28001", "Madrid", "B21");
    AddExtractEmpresa(22, "-Ruiz Tours", "Calle 3", "41001", "Sevilla", "B22");
    AddExtractEmpresa(23, "@Hoteles", "Calle 4", "08001", "Barcelona", "B23");
    const auto factura = [d12](int32_t numero, int32_t empresa, int32_t localizador, int32_t base0, int32_t base2,
                               int32_t cuota2) {
        FA_RECORD fa = Invoice(numero, 'C', d12, base0 + base2 + cuota2, localizador);
        fa.Agencia = 7;
        fa.TipoPagador = 'E';
        fa.Pagador = empresa;
        fa.Base[0] = base0;
        fa.Base[2] = base2;
        fa.Cuota[1] = cuota2;
        ASSERT_NE(Add(fa), 0);
    };
    factura(2600020, 20, 501, -12345, 0, 0);  // a credit note with its booking's extras
    factura(2600021, 21, 0, 0, 10000, 1000);
    factura(2600022, 22, 0, 5000, 0, 0);
    factura(2600023, 23, 0, 100, 0, 0);
    AddExtractExtra(501, 5, "=1+1", 1, -500, 2600020, 'C');
    AddExtractExtra(501, 6, "-Descuento", 1, -1210, 2600020, 'C');
    RunExtract(d12, d12);
    EXPECT_EQ(ExtractFile("cf.csv"), ExtractGolden("extract_formulas_cf.csv"));
    EXPECT_EQ(ExtractFile("lf.csv"), ExtractGolden("extract_formulas_lf.csv"));
}

// Texts that open a formula behind a double quote or a blank: an unquoted field opening with a
// quote is read as a quoted one, so they go out behind a "'" too.
TEST_F(ExtractListTest, FormulasBehindQuotesAndBlanksMatchTheGoldenFiles)
{
    const uint16_t d12 = Day(12, 12, 2026);
    AddExtractEmpresa(24, "\"=2+3\"", "\"@Calle 5", "28002", " =Toledo", "B24");
    AddExtractEmpresa(25, " =SUMA(A1)", "Calle 6", "28003", "\"-Avila", "B25");
    for (const auto& [numero, empresa, localizador] : {std::tuple{2600024, 24, 502}, std::tuple{2600025, 25, 0}}) {
        FA_RECORD fa = Invoice(numero, 'C', d12, 100, localizador);
        fa.Agencia = 7;
        fa.TipoPagador = 'E';
        fa.Pagador = empresa;
        fa.Base[0] = 100;
        ASSERT_NE(Add(fa), 0);
    }
    AddExtractExtra(502, 5, "\"=1+1\"", 1, -500, 2600024, 'C');
    AddExtractExtra(502, 6, "\"@Descuento", 1, -1210, 2600024, 'C');
    RunExtract(d12, d12);
    EXPECT_EQ(ExtractFile("cf.csv"), ExtractGolden("extract_quoted_formulas_cf.csv"));
    EXPECT_EQ(ExtractFile("lf.csv"), ExtractGolden("extract_quoted_formulas_lf.csv"));
}

// As the menu starts it: listing 85 from the box's values on a worker of the thread manager, its
// end on the main thread; the same files as on the test's thread.
TEST_F(ExtractListTest, StartedFromTheMenusValuesOnAWorker)
{
    RegisterListStarts();
    const int threads = ThreadManager().Count();
    std::unique_ptr<TListThread> l = MakeListStart(StartValuesOf(85, {{2, Day(10, 12, 2026)}, {3, Day(10, 12, 2026)}, {9, 0}}));
    ASSERT_NE(l, nullptr);
    bool ended = false, completed = false;
    ASSERT_NE(StartListThread(std::move(l), "Exportar facturas (RavadaSoft)",
                              [&](TListThread& done) {
                                  ended = true;
                                  completed = done.Completed();
                              }),
              nullptr);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ended && ThreadManager().Count() == threads; }));
    EXPECT_TRUE(completed);
    EXPECT_EQ(ExtractFile("cf.csv"), ExtractGolden("extract_cf.csv"));
    EXPECT_EQ(ExtractFile("lf.csv"), ExtractGolden("extract_lf.csv"));
}

// Each kind of the "Tipo" box selects what it names; the numbers of the invoice header lines.
TEST_F(ExtractListTest, EachInvoiceKindSelectsWhatItNames)
{
    const std::vector<std::tuple<int32_t, std::vector<std::string>>> cases = {
        {0, {"23456", "10", "11", "12", "13"}},  // "Cont. - Cred."
        {5, {"23456", "10", "11", "12", "13"}},  // "Todos"
        {-1, {"23456", "10", "11", "12", "13"}}, {1, {"23456", "11", "13"}}, {2, {"10"}}, {3, {"13"}}, {4, {"12"}}, {6, {}},
    };
    for (const auto& [tipo, numeros] : cases) {
        RunExtract(Day(10, 12, 2026), Day(11, 12, 2026), tipo);
        std::vector<std::string> got;
        for (const auto& f : ExtractLines("cf.csv"))
            if (f[0] == "V") got.push_back(f[3]);
        EXPECT_THAT(got, ElementsAreArray(numeros)) << "tipo " << tipo;
    }
}

// "Facturas de prepagos": the prepayment invoice's line reads 1,00 with the booking's amount, the
// deducting invoice's -1,00 with its own; the commission header then carries no prepayment.
TEST_F(ExtractListTest, PrepaymentLinesWithTheOption)
{
    SetExtractGendat(true);
    RunExtract(Day(10, 12, 2026), Day(11, 12, 2026));
    std::map<std::string, std::vector<std::string>> prepagos;
    for (const auto& f : ExtractLines("lf.csv"))
        if (f[4] == "Prepago") prepagos[f[3]] = {f[5], f[6], f[8], f[11], f[18], f[22]};
    EXPECT_EQ(prepagos.size(), 2u);
    EXPECT_THAT(prepagos["23456"], ElementsAre("Prepago", "-1,00", "4,55", "10", "2", "5,00"));  // after the commission
    EXPECT_THAT(prepagos["13"], ElementsAre("Prepago", "1,00", "45,45", "10", "1", "50,00"));
    const auto cf = ExtractLines("cf.csv");
    ASSERT_GE(cf.size(), 2u);
    EXPECT_EQ(cf[1][0], "C");
    EXPECT_EQ(cf[1][59], "0,00");
}

// Nothing is kept when the files cannot be made: one message names the file, the earlier pair
// stays as it was and no temporary file is left.
TEST_F(ExtractListTest, AFailedRunKeepsTheEarlierFiles)
{
    const std::string falta = (DataDir() / "falta").string();
    struct Caso {
        const char* nombre;
        std::string carpeta;
        bool lfOcupado;  // lf.csv.tmp is a folder: lf.csv cannot be made
        std::string mensaje;
    };
    const std::vector<Caso> casos = {
        {"missing folder", falta, false, "No se puede crear el archivo " + falta + "/cf.csv"},
        {"empty folder", "", false, "No se puede crear el archivo cf.csv"},
        {"unwritable file", carpeta_.string(), true, "No se puede crear el archivo " + (carpeta_ / "lf.csv").string()},
    };
    std::ofstream(carpeta_ / "cf.csv") << "cf anterior";
    std::ofstream(carpeta_ / "lf.csv") << "lf anterior";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SetExtractCarpeta(c.carpeta);
        if (c.lfOcupado) std::filesystem::create_directory(carpeta_ / "lf.csv.tmp");
        ClearMessages();
        RunExtract(Day(10, 12, 2026), Day(11, 12, 2026), 0, false);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_THAT(Messages()[0], HasSubstr(c.mensaje));
        EXPECT_EQ(ExtractFile("cf.csv"), "cf anterior");
        EXPECT_EQ(ExtractFile("lf.csv"), "lf anterior");
        EXPECT_FALSE(std::filesystem::exists(carpeta_ / "cf.csv.tmp"));
        EXPECT_FALSE(std::filesystem::exists(carpeta_ / "cf.csv.ant"));
        std::filesystem::remove(carpeta_ / "lf.csv.tmp");
        EXPECT_FALSE(std::filesystem::exists(falta));
    }
}

// An invoice whose bases add up past 32 bits goes out with its total whole (it used to fail the
// extract).
TEST_F(ExtractListTest, ATotalPastThirtyTwoBitsIsWrittenWhole)
{
    FA_RECORD grande = Invoice(2600014, 'C', Day(11, 12, 2026), 0, 0);
    grande.Base[0] = INT32_MAX;
    grande.Base[1] = 1;
    ASSERT_NE(Add(grande), 0);
    RunExtract(Day(11, 12, 2026), Day(11, 12, 2026));
    std::vector<std::string> cabecera;
    for (const auto& f : ExtractLines("cf.csv"))
        if (f[3] == "14") cabecera = f;
    ASSERT_EQ(cabecera.size(), 60u);
    EXPECT_EQ(cabecera[26], "21.474.836,47");
    EXPECT_EQ(cabecera[27], "0,01");
    EXPECT_EQ(cabecera[54], "21.474.836,48");
}

// A read that fails (the invoices' walk, a booking, its extras, the holder) is not "none there": the
// extract fails, says so, and the earlier files stay; a later undisturbed run makes them.
TEST_F(ExtractListTest, AFailedReadFailsTheExtractAndKeepsTheEarlierFiles)
{
    std::ofstream(carpeta_ / "cf.csv") << "cf anterior";
    std::ofstream(carpeta_ / "lf.csv") << "lf anterior";
    struct Caso {
        const char* file;
        int nth;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"FACTURAS", 1, "No se ha podido leer las facturas (error 9020); no se ha hecho el extracto"},
        {"FACTURAS", 3, "No se ha podido leer el redodid 501 (error 9020); no se ha hecho el extracto"},  // its invoices
        {"ENGRUPO", 1, "No se ha podido leer el redodid 501 (error 9020); no se ha hecho el extracto"},
        {"EXTRAS", 1, "No se ha podido leer los extras del redodid 501 (error 9020); no se ha hecho el extracto"},
        {"AGENCIA", 1, "No se ha podido leer el redodid 501 (error 9020); no se ha hecho el extracto"},  // its agency
        {"AGENCIA", 2, "No se ha podido leer la agencia 7 (error 9020); no se ha hecho el extracto"},
        {"EMPRESA", 1, "No se ha podido leer la empresa 3 (error 9020); no se ha hecho el extracto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.nth));
        ClearMessages();
        FailNthRead(c.nth, c.file);
        RunExtract(Day(10, 12, 2026), Day(10, 12, 2026), 0, false);
        FailNthRead(0);
        EXPECT_THAT(Messages(), ElementsAre(c.mensaje));
        EXPECT_EQ(ExtractFile("cf.csv"), "cf anterior");
        EXPECT_EQ(ExtractFile("lf.csv"), "lf anterior");
        EXPECT_FALSE(std::filesystem::exists(carpeta_ / "cf.csv.tmp"));
    }
    RunExtract(Day(10, 12, 2026), Day(10, 12, 2026));
    EXPECT_EQ(ExtractFile("cf.csv"), ExtractGolden("extract_cf.csv"));
}

// The sweep: every read of the extract failing in turn fails it with the earlier files kept, or
// leaves the undisturbed files (it writes nothing to the database).
TEST_F(ExtractListTest, EveryReadFailingInTurnFailsTheExtractOrLeavesTheWholeFiles)
{
    const auto ficheros = [this] { return ExtractFile("cf.csv") + "|" + ExtractFile("lf.csv"); };
    FaultSweep sweep;
    sweep.prepare = [this] {
        std::ofstream(carpeta_ / "cf.csv") << "cf anterior";
        std::ofstream(carpeta_ / "lf.csv") << "lf anterior";
    };
    sweep.run = [] {
        TFactExtractList l;
        l.Extracto = 1;
        l.Desde = Day(10, 12, 2026);
        l.Hasta = Day(11, 12, 2026);
        l.Run();
        return l.Completed();
    };
    sweep.outside = ficheros;
    FaultSweepCounts counts;
    SweepFaults(sweep, &counts);
    EXPECT_GT(counts.reads, 10);
    EXPECT_EQ(counts.writes, 0);
}

// Listing 35: a column per concept account, "Base 0%" and a pair per non-zero class of the VAT
// period covering the last day; a concept without account left out, commission columns only
// with a commission, the holder's agency or company.
TEST_F(ExtractListTest, TheInvoiceListingSpreadsAmountsOverConceptAndVatColumns)
{
    CC_RECORD cc{};
    cc.Numero = 1;
    (void)cc.Descripcion.SetText("Alojamiento");
    StoreTableRecord("CCONT", cc);
    cc.Numero = 2;
    (void)cc.Descripcion.SetText("Extras");
    StoreTableRecord("CCONT", cc);
    TV_RECORD tv{};
    tv.Numero = 1;
    tv.UltimoDia = Day(30, 11, 2026);
    tv.Porcentaje[0] = 5;
    tv.Porcentaje[3] = 16;
    StoreTableRecord("TIVA", tv);
    tv.Numero = 2;
    tv.UltimoDia = 65535;
    tv.Porcentaje[0] = 4;
    tv.Porcentaje[1] = 10;
    tv.Porcentaje[2] = 21;
    tv.Porcentaje[3] = 0;
    StoreTableRecord("TIVA", tv);

    TFactExtractList l;
    l.Desde = Day(10, 12, 2026);
    l.Hasta = Day(10, 12, 2026);
    const std::string file = Cp1252ToUtf8(RunToFile(l));
    EXPECT_THAT(ListingCsvLines(file).at(0),
                ElementsAre("Fecha", "Factura", "", "Agencia / Empresa", "Nombre", "C.I.F.", "Alojamiento", "Extras", "Base 0%",
                            "Base  4%", "I.V.A.  4%", "Base 10%", "I.V.A. 10%", "Base 21%", "I.V.A. 21%", "Total Base",
                            "Total I.V.A.", "Total Factura", "Comisión", "I.V.A. comisión", "Total comisión", "Neto Factura"));
    const auto rows = ListingCsvRows(file);
    ASSERT_EQ(rows.size(), 3u);
    const std::map<std::string, std::string> a = {
        {"Fecha", "10-12-2026"},
        {"Factura", "0123456C"},
        {"", "7"},
        {"Agencia / Empresa", "Viajes Mar"},
        {"Nombre", "Núñez Peña"},
        {"C.I.F.", ""},
        {"Alojamiento", "10,00"},
        {"Extras", "20,00"},
        {"Base 0%", "10,00"},
        {"Base  4%", ""},
        {"I.V.A.  4%", ""},
        {"Base 10%", ""},
        {"I.V.A. 10%", ""},
        {"Base 21%", "20,00"},
        {"I.V.A. 21%", "4,20"},
        {"Total Base", "30,00"},
        {"Total I.V.A.", "4,20"},
        {"Total Factura", "34,20"},
        {"Comisión", "3,00"},
        {"I.V.A. comisión", "0,63"},
        {"Total comisión", "3,63"},
        {"Neto Factura", "30,57"},
    };
    EXPECT_EQ(rows[0], a);
    EXPECT_EQ(rows[1].at(""), "3");
    EXPECT_EQ(rows[1].at("Agencia / Empresa"), "Empresa Norte");
    EXPECT_EQ(rows[1].at("Alojamiento"), "280,00");
    EXPECT_EQ(rows[1].at("Base 10%"), "280,00");
    EXPECT_EQ(rows[1].at("Total Factura"), "308,00");
    EXPECT_EQ(rows[1].at("Comisión"), "");
    EXPECT_EQ(rows[1].at("Neto Factura"), "");
    EXPECT_EQ(rows[2].at(""), "");  // a client holder
    EXPECT_EQ(rows[2].at("Agencia / Empresa"), "");
}

// Listing 45: every booking created in the range whatever its state, with the day and "hh:mm" of
// its last change and its agency's name, in locator order.
TEST_F(ExtractListTest, TheLocatorListingListsTheBookingsCreatedInTheRange)
{
    SetNow(Day(15, 12, 2026), (8 * 60 + 5) * 6000);  // after the fixture's stamps
    EG_RECORD e = Booking(701, Day(20, 12, 2026));
    e.Creacion = Day(9, 12, 2026);
    e.Agencia = 7;
    (void)e.Nombre.SetText("Primero");
    ASSERT_NE(Add(e), 0);
    EG_RECORD noShow = Booking(702, Day(20, 12, 2026));
    noShow.Creacion = Day(11, 12, 2026);
    (void)noShow.Nombre.SetText("Segundo");
    SetNoShow(noShow, true);
    ASSERT_NE(Add(noShow), 0);
    EG_RECORD fuera = Booking(703, Day(20, 12, 2026));
    fuera.Creacion = Day(12, 12, 2026);
    ASSERT_NE(Add(fuera), 0);

    TLocExtractList l;
    l.Desde = Day(9, 12, 2026);
    l.Hasta = Day(11, 12, 2026);
    // The fixture's bookings were created on 14-12-2026.
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))),
                ElementsAre("Localizador|Creación|Fecha ult. mod.|Hora ult. mod.|Ag|Agencia|Nombre",
                            "701|09-12-2026|15-12-2026|08:05|7|Viajes Mar|Primero",
                            "702|11-12-2026|15-12-2026|08:05|0||Segundo"));
}

// The locator extract's sweep: every read failing in turn fails the listing with no file left, or
// it ends with the undisturbed file; a failed read of the walk is not its end.
TEST_F(ExtractListTest, EveryReadOfTheLocatorExtractFailingInTurnFailsItOrLeavesTheWholeFile)
{
    SetNow(Day(15, 12, 2026), (8 * 60 + 5) * 6000);
    for (int32_t l = 701; l <= 703; ++l) {
        EG_RECORD e = Booking(l, Day(20, 12, 2026));
        e.Creacion = Day(10, 12, 2026);
        e.Agencia = l == 702 ? 0 : 7;
        ASSERT_NE(Add(e), 0);
    }
    const std::filesystem::path fichero = ListingFilePath(outputFile_);
    FaultSweep sweep;
    sweep.prepare = [fichero] { std::filesystem::remove(fichero); };
    sweep.run = [this] {
        TLocExtractList l;
        l.Desde = Day(9, 12, 2026);
        l.Hasta = Day(11, 12, 2026);
        (void)RunToFile(l);
        return l.Completed();
    };
    sweep.outside = [fichero] {
        return std::filesystem::exists(fichero) ? FileText(fichero.string()) : std::string("(ninguno)");
    };
    FaultSweepCounts counts;
    SweepFaults(sweep, &counts);
    EXPECT_GT(counts.reads, 5);
}
