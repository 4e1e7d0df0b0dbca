// The entry of an issued invoice: its lines by kind and program, the income by concept and VAT
// class with the extras of another class, the entries without amount, A3's rebuilt entry and its
// payment entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frontoffice/accounting/codigosapunte.h"
#include "frontoffice/accounting/genapuntes.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/tests/generaciontest.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/extras.h"
#include "libraries/testkit/testpaths.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The tests date their invoices with this day, before the kGenHasta limit of the runs, so a
// pending invoice falls inside the period.
const uint16_t kFacDia = Day(12, 12, 2026);

// A journal line with its code, as the invoice tests read it.
struct TLineaCodigo {
    // Holds just what the invoice tests compare: account, both amounts and code. Date, concept and
    // entry number are left out, and tests that need them read the APUNTE_RECORD lines in salida_.
    std::string cuenta;
    int32_t debe = 0, haber = 0;
    std::string codigo;
    bool operator==(const TLineaCodigo&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TLineaCodigo; otherwise a failed comparison prints raw bytes.
void PrintTo(const TLineaCodigo& l, std::ostream* os)
{
    *os << "{" << l.cuenta << ", " << l.debe << ", " << l.haber << ", \"" << l.codigo << "\"}";
}
// Keeps the order of the lines, so comparing two results also compares the order in which the
// entry lists them.
std::vector<TLineaCodigo> ConCodigo(const std::vector<APUNTE_RECORD>& lineas)
{
    std::vector<TLineaCodigo> v;
    for (const APUNTE_RECORD& l : lineas) v.push_back({l.Cuenta.Text(), l.Debe, l.Haber, l.Codigo.Text()});
    return v;
}

}  // namespace

// Sets up the accounts that an entry needs and turns invoices into comparable lines. A test
// usually picks the program with Contaux, builds an invoice from Alojamiento, changes the fields
// it is about and passes it to Asientos, which runs the generation. The results stay in salida_
// and registros_ until the next call of Asientos clears them.
class AsientoFacturaTest : public GeneracionTest {
protected:
    void SetUp() override
    {
        GeneracionTest::SetUp();
        gd_.ClaseIvaComision = 3;
        // The prefix goes into the number of the VAT record, "H2600201T", but not into the line
        // concepts, which read "FACTURA 2600106T".
        ASSERT_TRUE(gd_.PrefijoFactura.SetText("H"));
        GuardarTabla("GENDAT", gd_);
        // VAT accounts go by class, 200 plus the class, so class 2 posts to 202 and class 3 to
        // 203. 205 and 206 take a commission and its VAT, 208 is cash, 211 takes prepayments and
        // 216 is the generic sales account. A later call replaces the whole set, which is how
        // tests take an account away.
        OtrasCuentas({{201, "47700004"},
                      {202, "47700010"},
                      {203, "47700021"},
                      {205, "62300000"},
                      {206, "47200099"},
                      {208, "57000000"},
                      {209, "57200000"},
                      {211, "43800000"},
                      {216, "70000000"}});
        // The income concepts 1 and 2. An invoice refers to them by number in Tipos, and its
        // income is posted to the account stored here.
        for (auto [numero, cuenta, nombre] : {std::tuple{1, "70500001", "Alojamiento"}, {2, "70500002", "Restaurante"}}) {
            CC_RECORD cc{};
            cc.Numero = numero;
            ASSERT_TRUE(cc.Cuenta.SetText(cuenta));
            ASSERT_TRUE(cc.Descripcion.SetText(nombre));
            GuardarTabla("CCONT", cc);
        }
    }
    // An agency's invoice of 100,00 lodging at 10 % (class 2): total 110,00.
    FA_RECORD Alojamiento(int32_t numero, char serie)
    {
        FA_RECORD f = Factura(numero, serie, kFacDia, 11000);
        // Bases are indexed by class from 0 and quotas from class 1, so Base[2] and Cuota[1] are
        // both class 2. The net in Tipos has to match the bases: 10000 plus the quota of 1000
        // gives the total of 11000, and changing one alone unbalances the entry.
        f.Base[2] = 10000;
        f.Cuota[1] = 1000;
        f.Neto = 11000;
        f.TipoPagador = 'A';
        f.Pagador = kAgencia;
        f.Tipos[0] = {1, 10000};
        return f;
    }
    // The entries listed by a run of these invoices with the real invoice entry.
    std::vector<std::vector<TLineaCodigo>> Asientos(std::initializer_list<FA_RECORD> facturas, int expected = 0)
    {
        // Emptying the file keeps invoices of an earlier call out of the run, so a test may call
        // this several times. The captured output and records are cleared for the same reason; the
        // entry counter is not reset here.
        EXPECT_TRUE(DbCatalog().File("FACTURAS").Zap());
        for (const FA_RECORD& f : facturas) Add(f);
        salida_ = {};
        registros_.clear();
        // The result is checked here against `expected`, and the entries are returned even when
        // the run ends in error, so tests can look at the lines of a refused entry.
        EXPECT_EQ(Generar(kGenHasta, false, 0, false), expected);
        std::vector<std::vector<TLineaCodigo>> v;
        for (const auto& a : salida_.asientos) v.push_back(ConCodigo(a.lineas));
        return v;
    }
    const uint16_t kGenHasta = Day(31, 12, 2026);  // after the invoices
};

// One invoice of each kind, its lines checked on the journal table handed to the export.
TEST_F(AsientoFacturaTest, EachKindOfInvoiceGivesItsLines)
{
    using V = std::vector<TLineaCodigo>;
    // The lines are compared exactly and in account order. Each case names its program, because
    // the program decides the code of each line.
    struct Caso {
        const char* nombre;
        int programa;
        bool prepagos;
        FA_RECORD factura;
        V lineas;
    };
    FA_RECORD tarjeta = Alojamiento(2600101, 'C');
    tarjeta.FormaPago = static_cast<int16_t>(kTarjeta);
    // The cash part of a card payment: of the 11000, 3000 go to the cash account and the remaining
    // 8000 to the card's account 57300003.
    tarjeta.ImporteFormaPago = 3000;
    FA_RECORD credito = Alojamiento(2600102, 'T');
    // With the whole amount on credit nothing is collected, so the holder's debit of 11000 stays
    // open and no cash line appears.
    credito.ImporteAgencia = 11000;
    FA_RECORD prepago = Alojamiento(2600103, 'T');
    // The 5000 appear twice on the account of code 211, once as a credit and once as a debit
    // carrying the VAT code, so they cancel there.
    prepago.Prepago = 5000;
    FA_RECORD sobrante = Alojamiento(2600104, 'C');
    // The prepayment is 4000 more than the total of 11000. Only 11000 are applied, the other 4000
    // are debited to the account of code 211 and cash takes the remaining 7000. Debits and credits
    // then both add up to 33000.
    sobrante.Prepago = 15000;
    // The same amounts on series 'T': the applied part is again held at 11000, but neither the
    // line of 4000 nor the cash line appears.
    FA_RECORD sobranteCredito = sobrante;
    sobranteCredito.Numero = 2600105;
    sobranteCredito.Serie = 'T';
    FA_RECORD comision = Alojamiento(2600106, 'T');
    comision.BaseComision = 1000;
    // The holder is credited with commission plus VAT, 1000 + 210 = 1210, and each part is debited
    // to its own account.
    comision.IvaComision = 210;
    const Caso casos[] = {
        {"cash invoice by card with a cash part", 8, false, tarjeta,
         V{{"43000007", 11000, 0, ""},
           {"43000007", 0, 11000, ""},
           {"47700010", 0, 1000, "C"},
           {"57000000", 3000, 0, ""},
           {"57300003", 8000, 0, ""},
           {"70500001", 0, 10000, ""}}},
        {"credit invoice with a credit part", 8, false, credito,
         V{{"43000007", 11000, 0, ""}, {"47700010", 0, 1000, "T"}, {"70500001", 0, 10000, ""}}},
        {"prepayment applied to a class", 8, false, prepago,
         V{{"43000007", 11000, 0, ""},
           {"43800000", 0, 5000, ""},
           {"43800000", 5000, 0, "T"},
           {"47700010", 0, 1000, "T"},
           {"70500001", 0, 10000, ""}}},
        {"prepayment larger than a cash invoice: the rest to code 211", 8, false, sobrante,
         V{{"43000007", 11000, 0, ""},
           {"43000007", 0, 11000, ""},
           {"43800000", 4000, 0, ""},
           {"43800000", 0, 11000, ""},
           {"43800000", 11000, 0, "C"},
           {"47700010", 0, 1000, "C"},
           {"57000000", 7000, 0, ""},
           {"70500001", 0, 10000, ""}}},
        {"prepayment larger than a credit invoice: no rest", 8, false, sobranteCredito,
         V{{"43000007", 11000, 0, ""},
           {"43800000", 0, 11000, ""},
           {"43800000", 11000, 0, "T"},
           {"47700010", 0, 1000, "T"},
           {"70500001", 0, 10000, ""}}},
        {"commission", 8, false, comision,
         V{{"43000007", 11000, 0, ""},
           {"43000007", 0, 1210, ""},
           {"47200099", 210, 0, ""},
           {"47700010", 0, 1000, "T"},
           {"62300000", 1000, 0, ""},
           {"70500001", 0, 10000, ""}}},
        {"the line codes of the other programs", 4, false, tarjeta,
         V{{"43000007", 11000, 0, "04"},
           {"43000007", 0, 11000, "51"},
           {"47700010", 0, 1000, "85"},
           {"57000000", 3000, 0, "51"},
           {"57300003", 8000, 0, "51"},
           {"70500001", 0, 10000, "07"}}},
    };
    // The last case repeats the card invoice under program 4: accounts and amounts are the same as
    // under program 8, and only the codes differ.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Contaux(c.programa);
        Opcion(37, c.prepagos);
        const auto asientos = Asientos({c.factura});
        ASSERT_EQ(asientos.size(), 1u);
        EXPECT_EQ(asientos[0], c.lineas);
        for (const APUNTE_RECORD& l : salida_.asientos[0].lineas) EXPECT_EQ(+l.Fecha, kFacDia);
    }
}

TEST_F(AsientoFacturaTest, TheConceptsNameTheInvoiceAndProgramSixAbbreviates)
{
    FA_RECORD comision = Alojamiento(2600106, 'T');
    comision.BaseComision = 1000;
    comision.IvaComision = 210;
    for (auto [programa, factura] : {std::pair{8, "FACTURA 2600106T"}, {6, "FACT. 2600106T"}}) {
        Contaux(programa);
        Asientos({comision});
        // A set, because several lines share a concept. It also sorts them, so the commission text
        // comes before the invoice text; program 6 shortens only the latter.
        std::set<std::string> conceptos;
        for (const APUNTE_RECORD& l : salida_.asientos.at(0).lineas) conceptos.insert(l.Concepto.Text());
        EXPECT_THAT(conceptos, ElementsAre("COMM. FACTURA 2600106T", std::string(factura)));
    }
}

// Programs 3, 7, 9, 11 and 12 post income by concept and VAT class; an extra of this invoice whose
// concept has another class moves its net there.
TEST_F(AsientoFacturaTest, AnExtraOfAnotherClassMovesItsNetAndTheRegisterFollowsTheProgramsRule)
{
    CE_RECORD vino{};
    vino.Numero = 40;
    ASSERT_TRUE(vino.Descripcion.SetText("Vino"));
    // With VAT included, the extra of 1210 at 21 % splits into a net of 1000 and a quota of 210.
    vino.IvaIncluido = 1;
    vino.Cuenta = 2;
    vino.ClaseIva = 3;
    GuardarTabla("CEXTRA", vino);
    CE_RECORD minibar = vino;  // no income concept: shown, left in the default class
    minibar.Numero = 41;
    ASSERT_TRUE(minibar.Descripcion.SetText("Minibar"));
    minibar.Cuenta = 0;
    GuardarTabla("CEXTRA", minibar);
    // Account 41 appears twice although one message is expected, so the warning is given once per
    // extra account. The last extra, 9999, has the same localizador but belongs to invoice 2600999
    // and must not count.
    for (auto [cuenta, importe, factura] :
         {std::tuple{40, 1210, 2600201}, {41, 363, 2600201}, {41, 242, 2600201}, {40, 9999, 2600999}}) {
        FX_RECORD x{};
        x.FX_LOCALIZADOR = 500;
        x.FX_FECHA = kFacDia;
        x.FX_CUENTA = cuenta;
        x.FX_IMPORTE = importe;
        x.FX_FACTURA = factura;
        x.FX_SERIE = 'T';
        GuardarFichero("EXTRAS", x);
    }
    FA_RECORD f = Alojamiento(2600201, 'T');
    f.Localizador = 500;
    // Concept 2 has 3000 net, and the wine takes 1000 of it to class 3. Class 2 is left with 10000
    // + 2000 = 12000 and a quota of 1200, class 3 with 1000 and 210, which together give the total
    // of 14410.
    f.Tipos[1] = {2, 3000};
    f.Base[2] = 12000;
    f.Cuota[1] = 1200;
    f.Base[3] = 1000;
    f.Cuota[2] = 210;
    f.Total = f.Neto = 14410;

    Contaux(3);
    const auto asientos = Asientos({f});
    ASSERT_EQ(asientos.size(), 1u);
    // The journal shows concept 2 as one line of 3000, since both its classes post to the same
    // account; the split into 2000 and 1000 is seen only in the register lines checked below.
    EXPECT_EQ(asientos[0], (std::vector<TLineaCodigo>{{"43000007", 14410, 0, " 1"},
                                                      {"47700010", 0, 1200, " 1"},
                                                      {"47700021", 0, 210, " 1"},
                                                      {"70500001", 0, 10000, " 1"},
                                                      {"70500002", 0, 3000, " 1"}}));
    // This is a warning and not an error: the run still returns 0 and the entry is written.
    EXPECT_EQ(salida_.mensajes, std::vector<std::string>{"Cuenta de extra 41 Minibar\r\nno tiene cuenta contable asociada"});
    ASSERT_EQ(registros_.size(), 1u);
    const ASIENTO_RECORD& a = registros_[0];
    EXPECT_EQ(a.Tipo, 'E');
    EXPECT_EQ(a.NumFactura.Text(), "H2600201T");
    EXPECT_EQ(a.Letra, 'T');
    EXPECT_EQ(a.CuentaTitular.Text(), "43000007");
    EXPECT_EQ(a.Nombre.Text(), "Viajes Ibéricos");
    // One register line per register entry: concept 1 and 2 at 10 %, concept 2 at 21 %.
    struct Linea {
        int32_t clase, base, porc, cuota;
        std::string cuenta;
    };
    // The register's bases and quotas add up to those of the invoice, 13000 and 1410. The row of
    // zeros checks that nothing follows the third line.
    const Linea esperadas[] = {
        {2, 10000, 10, 1000, "70500001"}, {2, 2000, 10, 200, "70500002"}, {3, 1000, 21, 210, "70500002"}, {0, 0, 0, 0, ""}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+a.LinClase[i], esperadas[i].clase);
        EXPECT_EQ(+a.LinBase[i], esperadas[i].base);
        EXPECT_EQ(+a.LinPorc[i], esperadas[i].porc);
        EXPECT_EQ(+a.LinCuota[i], esperadas[i].cuota);
        EXPECT_EQ(a.LinCuenta[i].Text(), esperadas[i].cuenta);
    }

    // Program 12 keeps one register line per class, on the generic sales account.
    Contaux(12);
    TEscritoresContables captura;
    std::vector<ASIENTO_RECORD> vistos;
    // Program 12 gets a writer that only keeps the record it receives, with a blank one in place
    // of a null. It holds `vistos` by reference, so the vector has to live for as long as runs can
    // call the writer.
    captura.Asiento = [&vistos](const ASIENTO_RECORD* r) { vistos.push_back(r ? *r : ASIENTO_RECORD{}); };
    RegistrarEscritoresContables(12, captura);
    Asientos({f});
    ASSERT_EQ(vistos.size(), 1u);
    // Concepts 1 and 2 at class 2 are joined here, 10000 + 2000 = 12000, where program 3 gave them
    // a line each.
    EXPECT_EQ(+vistos[0].LinBase[0], 12000);
    EXPECT_EQ(+vistos[0].LinCuota[0], 1200);
    EXPECT_EQ(vistos[0].LinCuenta[0].Text(), "70000000");
    EXPECT_EQ(+vistos[0].LinBase[1], 1000);
    EXPECT_EQ(+vistos[0].LinClase[1], 3);
    EXPECT_EQ(+vistos[0].LinBase[2], 0);
}

TEST_F(AsientoFacturaTest, InvoicesWithoutAmountsAndMissingOrUnbalancedAccounts)
{
    FA_RECORD vacia = Factura(2600301, 'C', kFacDia, 0);  // no income pairs: nothing, no number
    // An invoice with income pairs takes an entry number even when they add up to nothing, while
    // one without pairs takes none. The cancelling invoice therefore gets 1 and the normal one 2,
    // which leaves the counter at 3.
    FA_RECORD pares = Factura(2600302, 'T', kFacDia, 0);  // pairs cancelling out: an empty entry
    pares.Tipos[0] = {1, 1000};
    pares.Tipos[1] = {2, -1000};
    FA_RECORD normal = Alojamiento(2600303, 'T');
    auto asientos = Asientos({vacia, pares, normal});
    ASSERT_EQ(asientos.size(), 2u);  // the empty entry is listed without lines
    EXPECT_THAT(asientos[0], IsEmpty());
    EXPECT_EQ(+salida_.asientos[1].lineas[0].Asiento, 2);
    EXPECT_EQ(numAsiento_, 3);

    // A series 'N' invoice is the cash invoice it stands for.
    const auto c = Asientos({Alojamiento(2600304, 'C')});
    const auto n = Asientos({Alojamiento(2600304, 'N')});
    EXPECT_EQ(c, n);
    ASSERT_EQ(n.size(), 1u);
    // Holder debit and credit, VAT, cash and income: the count makes sure that the two equal
    // results are not both empty.
    EXPECT_EQ(n[0].size(), 5u);

    // Without the cash account the cash line carries the text "Contado".
    OtrasCuentas({{202, "47700010"}, {211, "43800000"}});
    asientos = Asientos({Alojamiento(2600305, 'C')}, kExportacionConErrores);
    EXPECT_THAT(asientos.at(0), Contains(TLineaCodigo{"Contado", 11000, 0, ""}));
    EXPECT_THAT(salida_.errores, Contains("Falta cuenta contable de contado"));
    // The refusal names the invoice and what it lacks.
    EXPECT_THAT(salida_.mensajes, Contains("Hay asientos erróneos,\r\nno se ha generado el archivo de apuntes:\r\n"
                                           "Factura 2600305C: Falta cuenta contable de contado"));

    // An invoice whose income does not match its total.
    OtrasCuentas({{202, "47700010"}, {208, "57000000"}});
    FA_RECORD descuadrada = Alojamiento(2600306, 'T');
    // Income of 9000 plus 1000 of VAT makes 10000 against a total of 11000.
    descuadrada.Tipos[0] = {1, 9000};
    // Program 9 does not report the difference, because its entry is rebuilt from the VAT register
    // and not taken from these income lines.
    for (int programa : {8, 9}) {
        Contaux(programa);
        Asientos({descuadrada}, programa == 8 ? kExportacionConErrores : 0);
        const bool reportada =
            std::count(salida_.errores.begin(), salida_.errores.end(), "Factura 2600306T  tiene descuadre") == 1;
        EXPECT_EQ(reportada, programa == 8) << programa;
    }
}

// "Repetir apuntes" refuses what "Generar apuntes" refuses, with the same errors, and gives the
// same entry where both write: a cash invoice of the hotel's own agency without account takes the
// cash account as holder, so its holder debit and its collection's cash debit merge on it.
TEST_F(AsientoFacturaTest, RepeatingRefusesWhatGeneratingRefusesAndGivesTheSameEntry)
{
    const uint16_t traspaso = Day(13, 12, 2026);
    // Both runs of one invoice, pending and then as transferred on `traspaso`.
    const auto ambas = [&](FA_RECORD f, int expected) {
        // Written once, before both runs: a refused run has to leave this text as it was, and a
        // successful one has to replace it.
        std::ofstream(carpeta_ / "XDIARIO.TXT") << "previo";
        std::vector<std::tuple<std::vector<std::string>, std::vector<std::vector<TLineaCodigo>>, std::string>> v;
        for (bool repetir : {false, true}) {
            // The file is emptied before each run, so the repetition finds one copy of the
            // invoice, with the transfer date set just below.
            EXPECT_TRUE(DbCatalog().File("FACTURAS").Zap());
            f.Traspaso = repetir ? static_cast<int16_t>(traspaso) : int16_t{0};
            Add(f);
            salida_ = {};
            EXPECT_EQ(Generar(repetir ? traspaso : kGenHasta, repetir, 0, false), expected) << repetir;
            std::vector<std::vector<TLineaCodigo>> asientos;
            for (const auto& a : salida_.asientos) asientos.push_back(ConCodigo(a.lineas));
            v.emplace_back(salida_.errores, asientos, Diario());
        }
        EXPECT_EQ(v[0], v[1]);
        return v[1];
    };
    struct Caso {
        const char* nombre;
        int16_t agencia;
        char serie;
        std::map<int, const char*> otras;
        std::vector<std::string> errores;
    };
    // The first two cases lack the agency's account and the last two use agency 1 with a cash
    // invoice, so the holder falls back on the cash account when there is one. In the second case
    // there is none, and both shortages are reported.
    const Caso casos[] = {
        {"an agency without account",
         kAgencia,
         'T',
         {{202, "47700010"}, {208, "57000000"}},
         {"Factura 2600401T Agencia 7 no tiene cuenta contable", "Factura 2600401T  tiene descuadre"}},
        {"the own agency without account nor cash account",
         1,
         'C',
         {{202, "47700010"}},
         {"Factura 2600401C Agencia 1 no tiene cuenta contable", "Falta cuenta contable de contado",
          "Factura 2600401C  tiene descuadre"}},
        {"no VAT account", 1, 'C', {{208, "57000000"}}, {"Falta cuenta I.V.A.", "Factura 2600401C  tiene descuadre"}},
    };
    GuardarAgtabla(kAgencia, "");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        OtrasCuentas(c.otras);
        FA_RECORD f = Alojamiento(2600401, c.serie);
        f.Agencia = c.agencia;
        f.Pagador = c.agencia;
        // Series 'T' leaves the whole amount on credit, while series 'C' has no credit part and is
        // collected in the same entry.
        f.ImporteAgencia = c.serie == 'T' ? f.Neto : 0;
        const auto [errores, asientos, diario] = ambas(f, kExportacionConErrores);
        // The listed errors must all appear, but others may come with them; `ambas` has already
        // checked that both runs give the same list.
        EXPECT_THAT(errores, ::testing::IsSupersetOf(c.errores));
        EXPECT_EQ(diario, "previo");
    }

    // 610,50 cash: 540,00 lodging and 15,00 restaurant at 10 %, VAT 55,50.
    OtrasCuentas({{202, "47700010"}, {208, "57000000"}});
    FA_RECORD contado = Factura(2600001, 'C', kFacDia, 61050);
    contado.Agencia = 1;
    contado.TipoPagador = 'A';
    contado.Pagador = 1;
    contado.Base[2] = 55500;
    contado.Cuota[1] = 5550;
    contado.Neto = 61050;
    contado.Tipos[0] = {1, 54000};
    contado.Tipos[1] = {2, 1500};
    const auto [errores, asientos, diario] = ambas(contado, 0);
    EXPECT_THAT(errores, IsEmpty());
    ASSERT_EQ(asientos.size(), 1u);
    // Cash holds two debits merged into one, 61050 as holder and 61050 as collection, which gives
    // 122100. The credit of 61050 settles the holder and stays a line of its own, so the net left
    // in cash is 61050.
    EXPECT_EQ(asientos[0], (std::vector<TLineaCodigo>{{"47700010", 0, 5550, "C"},
                                                      {"57000000", 122100, 0, ""},
                                                      {"57000000", 0, 61050, ""},
                                                      {"70500001", 0, 54000, ""},
                                                      {"70500002", 0, 1500, ""}}));
    EXPECT_NE(diario, "previo");
}

// A3: the invoice entry is rebuilt from its register; the payment entry follows under its number.
TEST_F(AsientoFacturaTest, AnA3InvoiceIsRebuiltFromItsRegisterAndItsPaymentFollows)
{
    Contaux(9);
    TEscritoresContables captura;
    std::vector<std::pair<ASIENTO_RECORD, std::vector<TLineaCodigo>>> vistos;
    std::vector<uint16_t> numeros;
    captura.Asiento = [&](const ASIENTO_RECORD* r) {
        std::vector<APUNTE_RECORD> lineas;
        // The lines are copied during the call, because the journal table is filled again for the
        // next entry. Linea counts from 1.
        for (int i = 1; i <= TablaApuntes().Count(); ++i) lineas.push_back(TablaApuntes().Linea(i));
        vistos.emplace_back(r ? *r : ASIENTO_RECORD{}, ConCodigo(lineas));
        numeros.push_back(lineas.empty() ? 0 : lineas[0].Asiento);
    };
    RegistrarEscritoresContables(9, captura);
    FA_RECORD contado = Alojamiento(2600401, 'C');
    FA_RECORD credito = Alojamiento(2600402, 'T');  // no credit part: no payment entry
    Asientos({contado, credito});
    // The cash invoice gives two entries, its own and its payment, and the credit invoice one. The
    // payment credits the holder with the 11000 that the invoice debited and repeats its number,
    // hence 1, 1, 2 below.
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_EQ(vistos[0].first.Tipo, 'E');
    EXPECT_EQ(vistos[0].second, (std::vector<TLineaCodigo>{
                                    {"43000007", 11000, 0, " 1"}, {"47700010", 0, 1000, " 1"}, {"70500001", 0, 10000, " 1"}}));
    EXPECT_EQ(vistos[1].first.Tipo, 'C');
    EXPECT_EQ(vistos[1].second, (std::vector<TLineaCodigo>{{"43000007", 0, 11000, " 1"}, {"57000000", 11000, 0, " 1"}}));
    EXPECT_EQ(vistos[2].first.Tipo, 'E');
    EXPECT_THAT(numeros, ElementsAre(1, 1, 2));

    // 26 register entries: twenty concepts, six of them also in another class through extras.
    for (int c = 3; c <= 20; ++c) {
        CC_RECORD cc{};
        cc.Numero = c;
        ASSERT_TRUE(cc.Cuenta.SetText("7050" + std::to_string(1000 + c)));
        GuardarTabla("CCONT", cc);
    }
    FA_RECORD grande = Alojamiento(2600403, 'T');
    grande.Localizador = 600;
    for (int c = 1; c <= 20; ++c) grande.Tipos[c - 1] = {static_cast<uint8_t>(c), 1000};
    // Each of these extras moves part of its concept's 1000 to class 3, so concepts 1 to 6 need
    // two register lines each: 20 + 6 = 26, one more than fit. The invoice is refused instead of
    // losing a line.
    for (int c = 1; c <= 6; ++c) {
        CE_RECORD ce{};
        ce.Numero = 100 + c;
        ce.Cuenta = c;
        ce.ClaseIva = 3;
        GuardarTabla("CEXTRA", ce);
        FX_RECORD x{};
        x.FX_LOCALIZADOR = 600;
        x.FX_FECHA = kFacDia;
        x.FX_HORA = c;
        x.FX_CUENTA = 100 + c;
        x.FX_IMPORTE = 100;
        x.FX_FACTURA = grande.Numero;
        x.FX_SERIE = 'T';
        GuardarFichero("EXTRAS", x);
    }
    Asientos({grande}, kExportacionConErrores);
    EXPECT_THAT(salida_.errores, Contains("Factura 2600403T tiene 26 líneas de registro de I.V.A.; caben 25"));
}

// Three invoices through ContaPlus and A3, their journal files against files written from the
// programs' record layouts.
TEST_F(AsientoFacturaTest, ThreeInvoicesWriteTheJournalFilesOfContaPlusAndA3)
{
    // A card payment with a cash part, an invoice fully on credit and one with commission, so the
    // files cover collection, open balance and commission lines.
    FA_RECORD tarjeta = Alojamiento(2600101, 'C');
    tarjeta.FormaPago = static_cast<int16_t>(kTarjeta);
    tarjeta.ImporteFormaPago = 3000;
    FA_RECORD credito = Alojamiento(2600102, 'T');
    credito.ImporteAgencia = 11000;
    FA_RECORD comision = Alojamiento(2600106, 'T');
    comision.BaseComision = 1000;
    comision.IvaComision = 210;
    for (auto [programa, fichero] : {std::pair{8, "XDIARIO.TXT"}, {9, "SUENLACE.DAT"}}) {
        SCOPED_TRACE(fichero);
        Contaux(programa);
        cx_.Diario = 3;
        GuardarContaux();
        Asientos({tarjeta, credito, comision});
        EXPECT_THAT(salida_.errores, IsEmpty());
        // The whole text is compared, so a change to these invoices, to the accounts in SetUp or
        // to a record layout calls for new expected files as well.
        EXPECT_EQ(FileText(carpeta_ / fichero),
                  FileText(std::filesystem::path(TestPath("accounting-golden")) / "tresfacturas" / fichero));
    }
}

TEST_F(AsientoFacturaTest, BadStoredValuesOfAnInvoiceAreErrorsNamingIt)
{
    CE_RECORD rara{};
    rara.Numero = 43;
    rara.Cuenta = 2;
    // A class outside the range 0 to 4. The account itself can be stored; the error appears only
    // when an invoice has an extra that uses it.
    rara.ClaseIva = 9;
    GuardarTabla("CEXTRA", rara);
    // Concept 25 is refused under both programs. The extras are tried under program 3, which posts
    // income by class and so has to look up the class of each extra.
    struct Caso {
        int programa;
        int32_t numero;
        uint8_t concepto;
        int32_t extra;  // the CEXTRA code of an extra of the invoice; 0 none
        const char* error;
    } casos[] = {
        {8, 2600501, 25, 0, "Factura 2600501T: concepto 25 no válido"},
        {3, 2600502, 25, 0, "Factura 2600502T: concepto 25 no válido"},
        {3, 2600503, 2, 43, "Factura 2600503T: la cuenta de extra 43 tiene una clase de I.V.A. no válida"},
        {3, 2600504, 2, 77, "Factura 2600504T: la cuenta de extra 77 no existe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.error);
        Contaux(c.programa);
        FA_RECORD f = Alojamiento(c.numero, 'T');
        // The invoice number doubles as localizador, so extras stored by an earlier case cannot
        // attach to this invoice.
        f.Localizador = c.numero;
        f.Tipos[1] = {c.concepto, 500};
        if (c.extra != 0) {
            FX_RECORD x{};
            x.FX_LOCALIZADOR = c.numero;
            x.FX_CUENTA = c.extra;
            x.FX_IMPORTE = 500;
            x.FX_FACTURA = c.numero;
            x.FX_SERIE = 'T';
            GuardarFichero("EXTRAS", x);
        }
        Asientos({f}, kExportacionConErrores);
        // Other errors may come along, since the added 500 of income is in neither the base nor
        // the total of the invoice.
        EXPECT_THAT(salida_.errores, Contains(c.error));
    }
}

// A3 rebuilds its VAT lines by the percentage of each register line: one that no class has exactly
// (5.5 % kept as 6) gets no account and an error.
TEST_F(AsientoFacturaTest, AnA3VatLineOfAPercentageNoClassHasGetsNoAccount)
{
    TV_RECORD tv{};
    tv.Numero = 1;
    tv.UltimoDia = 65535;
    tv.Porcentaje[0] = 4;
    tv.Porcentaje[1] = 10;
    tv.Porcentaje[2] = 21;
    // Class 4 is the only one with a fraction. The register line keeps whole percentages, so 5.5
    // becomes 6, which equals none of the four stored here.
    tv.Porcentaje[3] = 5.5;
    GuardarTabla("TIVA", tv);
    gd_.ClaseIvaFactura = 4;
    gd_.IvaFacturaElegida = 1;
    GuardarTabla("GENDAT", gd_);
    // Class 4 does have its account, 204. The error therefore comes from the search by percentage
    // and not from an account left out.
    OtrasCuentas({{201, "47700004"}, {202, "47700010"}, {203, "47700021"}, {204, "47700055"}, {208, "57000000"}});
    Contaux(9);
    FA_RECORD f = Factura(2600701, 'T', kFacDia, 10550);
    f.Base[4] = 10000;
    // The invoice's own quota is 550, 5.5 % of 10000. The rebuilt line shows 600 because the quota
    // is worked out again from the rounded 6 %.
    f.Cuota[3] = 550;
    f.Neto = 10550;
    f.TipoPagador = 'A';
    f.Pagador = kAgencia;
    f.Tipos[0] = {1, 10000};
    const auto asientos = Asientos({f}, kExportacionConErrores);
    EXPECT_THAT(salida_.errores, ElementsAre("Falta cuenta I.V.A."));
    // The message to the user adds the invoice number, which the entry in the error list lacks,
    // and it is the last line of the text.
    EXPECT_THAT(salida_.mensajes, Contains(testing::EndsWith("\r\nFactura 2600701T: Falta cuenta I.V.A.")));
    ASSERT_EQ(asientos.size(), 1u);
    EXPECT_THAT(asientos[0], Contains(TLineaCodigo{"", 0, 600, " 1"}));  // the register line's quota at 6 %
}
