// The claim and payment letters: the head, table, closing and signature of a letter with its texts,
// margin and blank lines; which agencies get a letter and which invoices each lists; letters longer
// than a page; letters whose amounts cancel out; no texts at all; the opening paragraph's wrapping.
#include "frontoffice/listings/engine/cartalist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cartas.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// One letter as printed: its addressee and the invoice numbers of its table.
struct CartaLeida {
    // Stays empty when a salutation stands fewer than nine lines down, since there is then no line
    // to read the name from.
    std::string agencia;
    std::vector<std::string> facturas;
    bool operator==(const CartaLeida&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CartaLeida. A failed comparison then shows the agency and its invoices instead of raw bytes.
void PrintTo(const CartaLeida& c, std::ostream* os)
{
    *os << c.agencia << " {";
    for (const std::string& f : c.facturas) *os << f << " ";
    *os << "}";
}

// The letters of a listing's lines: each starts at its salutation, the addressee five lines above
// (the head without margin or blank lines), the invoices being the lines that open with a number.
std::vector<CartaLeida> CartasLeidas(const std::vector<std::string>& lines)
{
    // Seven digits and one capital letter, closed by a blank, as in "2600001T ". The titles, the
    // rule and the totals line do not fit this. Being static, the expression is compiled once.
    static const std::regex numero(R"(^\s*(\d{7}[A-Z])\s)");
    std::vector<CartaLeida> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The salutation is looked for at the very start of the line, so a letter printed with a
        // left margin would not be recognised. Tests that read letters through this function keep
        // the margin at 0.
        if (lines[i].starts_with("Muy Srs. nuestros:")) {
            // The name is read nine lines above the salutation, after the 42 blanks that precede
            // it. With no initial blank lines the name is at index 4 and the salutation at 13. A
            // line shorter than 42 characters would make substr throw.
            out.push_back({i >= 9 ? lines[i - 9].substr(42) : std::string(), {}});
            continue;
        }
        std::smatch m;
        // Rows before the first salutation are dropped. Later ones go to the latest letter, so
        // rows continued on a second page still count for the same addressee. The capture leaves
        // out the blanks around the number.
        if (!out.empty() && std::regex_search(lines[i], m, numero)) out.back().facturas.push_back(m[1]);
    }
    return out;
}

// Gives the number as the table prints it, with the same 2600000 offset that the fixture's Factura
// adds: 1 and 'T' give "2600001T". The two must change together.
std::string CartaFactura(int n, char serie) { return std::to_string(2600000 + n) + serie; }

// Amounts are in hundredths, so 10000 prints as 100,00. Tests that add invoices of their own
// number them from 10 up, clear of the eight stored here.
class TFactCartaListTest : public ListingTest {
protected:
    // The hotel's own agency in Valencia; Alfa (12) and Gamma (40) of one tax id, Beta (20) with
    // a price mode, Delta (30) without tax id. December 2026, business date the 14th.
    void SetUp() override
    {
        ListingTest::SetUp();
        // The city given here is the one expected before the date on the salutation line, as in
        // "Valencia 14-12-26".
        AddAgencia(kAgenciaPropia, "Hotel Sol", "", 0, "Valencia");
        AG_RECORD alfa = AddAgencia(12, "Alfa Viajes", "A111", 0, "Madrid");
        (void)alfa.Direccion.SetText("Calle Mayor 1");
        (void)alfa.CodigoPostal.SetText("28001");
        (void)alfa.Provincia.SetText("Madrid");
        // The address was set on the local copy after AddAgencia had stored the agency, so it
        // reaches the table through this call.
        ReplaceAgencia(alfa);
        // Sharing A111 with agency 12 is what lets the grouped cases move invoice 3 into Alfa's
        // letter.
        AddAgencia(40, "Gamma Travel", "A111", 0, "Sevilla");
        AddAgencia(20, "Beta Tours", "B222", 1);
        AddAgencia(30, "Delta", "", 0, "Bilbao");
        EG_RECORD eg = Booking(101, Day(1, 12, 2026));
        // The voucher is set before the booking is added, and invoice 1 is the one tied to booking
        // 101, so its row is where "V-101" is expected.
        ASSERT_TRUE(eg.Bono.SetText("V-101"));
        ASSERT_NE(Add(eg), 0);
        //      n  serie day agency amount pending
        Factura(1, 'T', 2, 12, 10000, 10000);
        // Partly paid: 50,00 with 20,00 pending, which the letter shows as 30,00 paid.
        Factura(2, 'R', 6, 12, 5000, 2000);
        Factura(3, 'T', 8, 40, 7000, 7000);
        Factura(4, 'T', 3, 20, 3000, 3000);  // price mode: never
        Factura(5, 'T', 4, 30, 4000, 0);     // paid
        Factura(6, 'T', 10, 30, 6000, 6000);
        Factura(7, 'T', 20, 30, 1000, 1000);  // after the end date
        // Series C belongs to neither issuer filter: it appears when Emisor is left alone and
        // drops out with 1 or 2.
        Factura(8, 'C', 9, 12, 2500, 2500);
    }

    // Overwrites the stored agency that has the same Numero. The ASSERTs return from this helper
    // alone, so a failure is recorded but the caller carries on.
    void ReplaceAgencia(const AG_RECORD& ag)
    {
        OwnCursor ix("AGNUMERO");
        ix->Clear();
        ix->Rec<AG_RECORD>().Numero = ag.Numero;
        ASSERT_TRUE(ix->Find());
        // Read before the whole record is overwritten, because the assignment below would replace
        // it. It is put back so that Update works with the value the record was found with.
        const double sello = ix->Rec<AG_RECORD>().Sello;
        ix->Rec<AG_RECORD>() = ag;
        ix->Rec<AG_RECORD>().Sello = sello;
        ix->Rec<AG_RECORD>().Estado = ' ';
        ASSERT_TRUE(ix->Update());
    }

    // Stores an invoice for an agency. A negative importe and pendiente are allowed, as the letter
    // that cancels out needs them.
    void Factura(int n, char serie, int day, int16_t agencia, int32_t importe, int32_t pendiente)
    {
        // Invoice 1 gets booking 101; the others get 0, meaning no booking.
        FA_RECORD fa = Invoice(2600000 + n, serie, Day(day, 12, 2026), importe, n == 1 ? 101 : 0);
        fa.Agencia = agencia;
        fa.Neto = importe;
        fa.Pendiente = pendiente;
        // Kept in step with Pendiente, and true for negative amounts too: -500 still counts as
        // pending.
        fa.ConPendiente = pendiente != 0;
        fa.TipoPagador = 'A';
        // Repeats the tax ids given to AddAgencia in SetUp, because the invoice carries its own.
        // An agency not listed here gets an empty one, so a new agency with a tax id must be added
        // in both places.
        ASSERT_TRUE(fa.Cif.SetText(agencia == 12 || agencia == 40 ? "A111" : agencia == 20 ? "B222" : ""));
        ASSERT_NE(Add(fa), 0);
    }

    // Stores the texts for one type of letter. Entries not passed stay empty from the zeroed
    // record; the loops do not check the count, so neither vector may be longer than its array in
    // the record.
    void Textos(int32_t tipo, std::vector<std::string> cabecera, std::vector<std::string> cierre, int32_t salto, int32_t margen)
    {
        CA_RECORD ca{};
        ca.Numero = tipo;
        for (size_t i = 0; i < cabecera.size(); ++i) ASSERT_TRUE(ca.Cabecera[i].SetText(cabecera[i]));
        for (size_t i = 0; i < cierre.size(); ++i) ASSERT_TRUE(ca.Cierre[i].SetText(cierre[i]));
        ca.SaltoInicial = salto;
        ca.MargenIzquierdo = margen;
        StoreTableRecord("CARTAS", ca);
    }

    // Stores the signatory. Title 2 is the one the signature test expects to print as "Directora".
    void Director(const char* nombre, uint8_t titulo)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        ASSERT_TRUE(gd.Director.SetText(nombre));
        gd.TituloDirector = titulo;
        StoreTableRecord("GENDAT", gd);
    }

    // Returns a listing ready to run up to the business date, for all agencies and issuers. Tests
    // narrow it or change its dates before running it.
    static std::unique_ptr<TFactCartaList> Cartas(int32_t tipo)
    {
        auto l = std::make_unique<TFactCartaList>();
        l->Tipo = tipo;
        l->HastaFecha = Day(14, 12, 2026);
        l->SetListing(tipo == kCartaPago ? kListadoCartasPago : kListadoCartasReclamacion);
        return l;
    }
};

TEST_F(TFactCartaListTest, ALetterHasItsHeadTableClosingAndSignatureShiftedByTheMargin)
{
    const std::vector<std::string> parrafo = {"Les recordamos que a la fecha de hoy figuran pendientes de",
                                              "pago las facturas que se detallan a continuacion, emitidas",
                                              "por este hotel a su nombre durante la temporada pasada y",
                                              "que, salvo error u omision por nuestra parte, no constan",
                                              "como abonadas en nuestra contabilidad. Les rogamos que se",
                                              "sirvan regularizar su situacion a la mayor brevedad posible."};
    // Two initial blank lines and a margin of 3. The first moves the addressee from index 4 to 6;
    // the second puts three blanks before each line that has text.
    Textos(kCartaReclamacion, parrafo, {"Sin otro particular, les saluda."}, 2, 3);
    Director("Ana Pérez", 2);
    auto l = Cartas(kCartaReclamacion);
    l->Agencia = 12;
    const std::vector<std::string> lines = RunPrinted(*l);
    const int32_t width = l->LineDef().LineWidth();
    ZStr<60> guardado[6]{};
    for (size_t i = 0; i < parrafo.size(); ++i) ASSERT_TRUE(guardado[i].SetText(parrafo[i]));
    // The expected paragraph comes from the same function the listing's texts are wrapped with, so
    // the word checks below and WrapParrafoTest are what verify the wrapping itself.
    const std::vector<std::string> envuelto = WrapParrafo(guardado, width);
    ASSERT_GT(envuelto.size(), 3u);  // longer than the Part's block holds

    const std::string m(3, ' ');
    const std::string col43 = m + std::string(42, ' ');
    // The city starts 53 characters after the margin: 18 of salutation and 35 blanks.
    std::vector<std::string> expected = {"",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                         col43 + "Alfa Viajes",
                                         col43 + "Calle Mayor 1",
                                         col43 + "28001 Madrid",
                                         col43 + "Madrid",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                         m + "Muy Srs. nuestros:" + std::string(35, ' ') + "Valencia 14-12-26",
                                         ""};
    for (const std::string& p : envuelto) expected.push_back(m + p);
    expected.insert(expected.end(), {"", ""});
    const std::string titulos = m + l->LineDef().BuildHeader();
    // The printed title line is expected without its trailing blanks, while the rule below it
    // spans the untrimmed header.
    expected.push_back(titulos.substr(0, titulos.find_last_not_of(' ') + 1));
    const std::string raya = m + std::string(l->LineDef().BuildHeader().size(), '-');
    expected.push_back(raya);
    // Guards the iterator arithmetic below, which would run past the end if the letter were too
    // short.
    ASSERT_GE(lines.size(), expected.size() + 8);
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())),
                ElementsAreArray(expected));
    // Every word of the six stored lines, in order, and the first line indented by ten blanks.
    std::string words;
    for (const std::string& p : parrafo) words += p + " ";
    std::string printed;
    for (const std::string& p : envuelto) printed += p.substr(p.find_first_not_of(' ')) + " ";
    // Joining the words with single blanks makes this independent of where the lines break: a
    // lost, repeated or swapped word shows up whatever the width.
    EXPECT_EQ(printed, words);
    EXPECT_TRUE(envuelto[0].starts_with(std::string(10, ' ') + "Les "));
    for (const std::string& p : envuelto) EXPECT_LE(static_cast<int32_t>(p.size()), width);

    std::vector<std::string> rest(lines.begin() + static_cast<long>(expected.size()), lines.end());
    // Three invoices, rule, totals, two blanks, closing, blank, "Atentamente", five blanks, name
    // and title: 17 lines.
    ASSERT_EQ(rest.size(), 17u);
    EXPECT_TRUE(rest[0].starts_with(m + "2600001T 02-12-2026 V-101")) << rest[0];
    EXPECT_TRUE(rest[0].ends_with("100,00         0,00       100,00")) << rest[0];
    EXPECT_TRUE(rest[1].starts_with(m + "2600002R 06-12-2026")) << rest[1];
    EXPECT_TRUE(rest[1].ends_with("50,00        30,00        20,00")) << rest[1];
    EXPECT_TRUE(rest[2].starts_with(m + "2600008C 09-12-2026")) << rest[2];
    EXPECT_EQ(rest[3], raya);
    // Totals of the three rows: 100,00 + 50,00 + 25,00 = 175,00 in amount, 30,00 paid, and 100,00
    // + 20,00 + 25,00 = 145,00 pending.
    EXPECT_TRUE(rest[4].ends_with("175,00        30,00       145,00")) << rest[4];
    EXPECT_EQ(rest[5], "");
    EXPECT_EQ(rest[6], "");
    EXPECT_EQ(rest[7], m + std::string(9, ' ') + " Sin otro particular, les saluda.");
    EXPECT_EQ(rest[8], "");
    // The 47 blanks are the margin of 3 plus 44; the letter without a margin below expects 44.
    EXPECT_EQ(rest[9], std::string(47, ' ') + "Atentamente");
    for (int i = 10; i < 15; ++i) EXPECT_EQ(rest[static_cast<size_t>(i)], "");
    EXPECT_EQ(rest[15].substr(0, 47), std::string(47, ' '));
    EXPECT_EQ(rest[15].substr(47), "Ana Pérez");
    EXPECT_EQ(rest[16], std::string(47, ' ') + "Directora");
    EXPECT_EQ(pages_, 1);
    ASSERT_TRUE(l->Completed());
}

TEST_F(TFactCartaListTest, EachChoiceWritesToItsAgenciesAboutTheirInvoices)
{
    struct Caso {
        const char* name;
        int32_t tipo;
        // Applied after Cartas has set its defaults, so a case can override them.
        std::function<void(TFactCartaList&)> more;
        std::vector<CartaLeida> cartas;
    };
    const auto nada = [](TFactCartaList&) {};
    const std::string t1 = CartaFactura(1, 'T'), r2 = CartaFactura(2, 'R'), t3 = CartaFactura(3, 'T'), t6 = CartaFactura(6, 'T'),
                      c8 = CartaFactura(8, 'C');
    const Caso casos[] = {
        {"claim letters up to the end date",
         kCartaReclamacion,
         nada,
         {{"Alfa Viajes", {t1, r2, c8}}, {"Delta", {t6}}, {"Gamma Travel", {t3}}}},
        {"payment letters from the start date",
         kCartaPago,
         [](TFactCartaList& l) { l.DesdeFecha = Day(5, 12, 2026); },
         {{"Alfa Viajes", {r2, c8}}, {"Delta", {t6}}, {"Gamma Travel", {t3}}}},
        {"issued by the hotel: series T",
         kCartaPago,
         [](TFactCartaList& l) {
             // Starting on the 1st keeps invoice 1, dated the 2nd, so the issuer alone accounts
             // for the missing R and C invoices.
             l.DesdeFecha = Day(1, 12, 2026);
             l.Emisor = 1;
         },
         {{"Alfa Viajes", {t1}}, {"Delta", {t6}}, {"Gamma Travel", {t3}}}},
        {"issued by the restaurant: series R", kCartaPago, [](TFactCartaList& l) { l.Emisor = 2; }, {{"Alfa Viajes", {r2}}}},
        {"grouped by tax id, to the lowest agency",
         kCartaReclamacion,
         [](TFactCartaList& l) { l.AgrupadoCIF = 1; },
         {{"Alfa Viajes", {t1, r2, t3, c8}}, {"Delta", {t6}}}},
        {"grouped, the higher agency alone",
         kCartaReclamacion,
         [](TFactCartaList& l) {
             // When grouped, agency 40's invoice belongs to the letter of agency 12, so asking for
             // 40 leaves nothing to print.
             l.AgrupadoCIF = 1;
             l.Agencia = 40;
         },
         {}},
        {"the higher agency alone, not grouped",
         kCartaReclamacion,
         [](TFactCartaList& l) { l.Agencia = 40; },
         {{"Gamma Travel", {t3}}}},
        {"an agency with a price mode", kCartaReclamacion, [](TFactCartaList& l) { l.Agencia = 20; }, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        auto l = Cartas(c.tipo);
        c.more(*l);
        const std::vector<std::string> lines = RunPrinted(*l);
        EXPECT_THAT(CartasLeidas(lines), ElementsAreArray(c.cartas));
        // Each letter here fits on one page, so pages and letters must agree; a case without
        // letters must print no page.
        EXPECT_EQ(pages_, static_cast<int>(c.cartas.size()));
    }
}

TEST_F(TFactCartaListTest, LongLettersAndLettersThatCancelOutKeepTheirHeadsOnTheirOwnPages)
{
    Textos(kCartaReclamacion, {"Texto de apertura."}, {}, 0, 0);
    // Delta (30) owes 30 more invoices, more than a page; Epsilon (35) two that cancel out.
    for (int n = 10; n < 40; ++n) Factura(n, 'T', 11, 30, 1000, 1000);
    AddAgencia(35, "Epsilon");
    Factura(40, 'T', 1, 35, 500, 500);
    // The pair adds up to 0 but each invoice is still pending, so the letter must be printed all
    // the same.
    Factura(41, 'T', 1, 35, -500, -500);
    auto l = Cartas(kCartaReclamacion);
    l->HastaFecha = Day(13, 12, 2026);
    l->Emisor = 1;
    TPageRecorder recorder(40);
    l->PrintList().SetOutputMaker(recorder.Maker());
    l->Run();
    const auto pages = recorder.Pages();
    // Alfa on page 1, Delta on pages 2 and 3, Epsilon on page 4, Gamma on page 5.
    ASSERT_EQ(pages.size(), 5u);
    const std::string titulos = l->LineDef().BuildHeader();
    const std::string titulo = titulos.substr(0, titulos.find_last_not_of(' ') + 1);
    const auto salutation = [](const std::vector<std::string>& p) {
        return p.size() > 13 && p[13].starts_with("Muy Srs. nuestros:");
    };
    // Page indexes count from 0. Delta fills 1 and 2, which is why Epsilon is at 3.
    const std::pair<size_t, const char*> heads[] = {{0, "Alfa Viajes"}, {1, "Delta"}, {3, "Epsilon"}, {4, "Gamma Travel"}};
    for (const auto& [page, nombre] : heads) {
        SCOPED_TRACE(nombre);
        ASSERT_TRUE(salutation(pages[page]));
        EXPECT_EQ(pages[page][4].substr(42), nombre);
        EXPECT_EQ(pages[page][15], std::string(10, ' ') + "Texto de apertura.");
        // Salutation at 13, a blank, the paragraph at 15 and two blanks put the titles at 18.
        EXPECT_EQ(pages[page][18], titulo);
    }
    // Epsilon's letter is closed with its totals of 0 and signed.
    const auto& epsilon = pages[3];
    EXPECT_EQ(std::count_if(epsilon.begin(), epsilon.end(), [](const std::string& s) { return s.starts_with("26000"); }), 2);
    EXPECT_THAT(epsilon, testing::Contains(testing::EndsWith("0,00         0,00         0,00")));
    EXPECT_THAT(epsilon, testing::Contains(testing::EndsWith("Atentamente")));
    // Delta's second page: five blank lines, then the column titles.
    ASSERT_GT(pages[2].size(), 7u);
    EXPECT_THAT(std::vector<std::string>(pages[2].begin(), pages[2].begin() + 5), testing::Each(""));
    EXPECT_EQ(pages[2][5], titulo);
    EXPECT_FALSE(salutation(pages[2]));
    EXPECT_THAT(pages[2], testing::Contains(testing::EndsWith("Atentamente")));
    int delta = 0;
    for (size_t i : {1u, 2u})
        for (const std::string& line : pages[i]) delta += line.starts_with("26000") ? 1 : 0;
    // Counting over both pages shows that no row is lost or printed twice at the page break.
    EXPECT_EQ(delta, 31);  // the 30 and invoice 6
}

TEST_F(TFactCartaListTest, WithoutTextsOrDirectorALetterHasNoParagraphsBlankLinesOrMargin)
{
    auto l = Cartas(kCartaPago);
    l->Agencia = 30;
    const std::vector<std::string> lines = RunPrinted(*l);
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[4], std::string(42, ' ') + "Delta");
    EXPECT_EQ(lines[6], std::string(42, ' ') + "Bilbao");  // no postal code, no blank before the city
    EXPECT_TRUE(lines[13].starts_with("Muy Srs. nuestros:"));
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], "");
    // One blank follows the salutation and two follow the paragraph; with no paragraph the three
    // stand together and the titles move up to index 17.
    EXPECT_EQ(lines[16], "");
    EXPECT_TRUE(lines[17].starts_with("Factura")) << lines[17];
    EXPECT_TRUE(lines[19].starts_with(CartaFactura(6, 'T'))) << lines[19];
    // The totals line, two blank lines, no closing paragraph, one blank line, then the signature
    // alone: the five blank lines after it leave nothing more on the page.
    EXPECT_EQ(lines.back(), std::string(44, ' ') + "Atentamente");
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 4], "");
}

TEST(WrapParrafoTest, WordsFlowAcrossTheStoredLinesIntoTheWidth)
{
    struct Caso {
        std::vector<const char*> stored;
        int32_t width;
        std::vector<std::string> lines;
    };
    // The first line is indented by ten, which counts towards the width: at 20, "uno dos" reaches
    // 17 and adding "tres" would make 22, so it wraps. A word longer than the width stays whole.
    // The accented case needs 10 + 5 + 1 + 5 = 21, so it fits only if letters are counted rather
    // than bytes.
    const Caso casos[] = {
        {{}, 40, {}},
        {{"   ", "", "  "}, 40, {}},
        {{"uno dos", "tres"}, 40, {"          uno dos tres"}},
        {{"  uno   dos  ", "tres cuatro"}, 20, {"          uno dos", "tres cuatro"}},
        {{"abcdefghijklmnopqrstuvwxyz corto"}, 12, {"          abcdefghijklmnopqrstuvwxyz", "corto"}},
        {{"ñandú ñandú ñandú"}, 21, {"          ñandú ñandú", "ñandú"}},
    };
    for (const Caso& c : casos) {
        // Zeroed for each case, so stored lines that a case does not give are empty.
        ZStr<60> lineas[6]{};
        for (size_t i = 0; i < c.stored.size(); ++i) ASSERT_TRUE(lineas[i].SetText(c.stored[i]));
        EXPECT_THAT(WrapParrafo(lineas, c.width), ElementsAreArray(c.lines)) << c.width;
    }
}

}  // namespace
