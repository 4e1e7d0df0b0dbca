// The address labels: the sheet key's parsing, the placing of labels in rows and pages, the last
// short row, the activity date of clients, agencies and companies, and a sheet not defined.
#include "frontoffice/listings/engine/etiquetalist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::Contains;
using testing::IsEmpty;

namespace {

// Each test writes the sheet's ini key and stores its partners before it runs a label listing. The
// key must come before the listing object is created: TheSheetKeyReadsItsNumbersInTurn finds the
// six values already filled in right after construction. An agency label has four text lines, so
// the expected output is built and indexed in steps of four.
class EtiquetaListTest : public ListingTest {
protected:
    void SetSheet(const char* def) { ASSERT_EQ(SetIniEntry(inikey::etiquetadef, def), 0); }
    // Agencies 1..n named "Agencia k", town "Ciudad k", postal code 0k000.
    static void AddEtiquetaAgencias(int n)
    {
        // The tests ask for at most 7 agencies, which keeps the postal code at five digits, as in
        // 07000 for k = 7.
        for (int k = 1; k <= n; ++k) {
            AG_RECORD ag = Agency(static_cast<int16_t>(k), "Agencia " + std::to_string(k), "");
            (void)ag.Direccion.SetText("Calle " + std::to_string(k));
            (void)ag.CodigoPostal.SetText("0" + std::to_string(k) + "000");
            (void)ag.Poblacion.SetText("Ciudad " + std::to_string(k));
            (void)ag.Provincia.SetText("Prov " + std::to_string(k));
            ASSERT_NE(Add(ag), 0);
        }
    }
    // A label row's line as the sheet places texts at columns 1, 37 and 73.
    static std::string EtiquetaFila(const std::vector<std::string>& textos)
    {
        std::string s;
        for (size_t i = 0; i < textos.size(); ++i) {
            // Pads to offset 36 * i, so three texts start at offsets 0, 36 and 72. resize would
            // also cut an earlier text that ran past the next offset, so the texts have to stay
            // short.
            s.resize(36 * i, ' ');
            s += textos[i];
        }
        return s;
    }
    static std::vector<std::string> EtiquetaBloque(std::vector<int> ks)
    {
        // One list per text line, because a row of labels is printed line by line: for {4, 5, 6}
        // the first line joins three names and the second three streets.
        std::vector<std::string> l1, l2, l3, l4;
        for (int k : ks) {
            const std::string n = std::to_string(k);
            l1.push_back("Agencia " + n);
            l2.push_back("Calle " + n);
            l3.push_back("0" + n + "000 Ciudad " + n);
            l4.push_back("Prov " + n);
        }
        return {EtiquetaFila(l1), EtiquetaFila(l2), EtiquetaFila(l3), EtiquetaFila(l4)};
    }
};

}  // namespace

TEST_F(EtiquetaListTest, TheSheetKeyReadsItsNumbersInTurn)
{
    struct Caso {
        const char* def;
        TEtiquetaValores valores;
    };
    // A field that is not a number takes no place: after "9,x" the 35 becomes the second value. An
    // empty field does take one and gives 0, so in "9,,35" the 35 is the third. Values missing at
    // the end stay 0.
    for (const Caso& c : {Caso{"9,x,35,3", {9, 35, 3, 0, 0, 0}}, Caso{"9,,35", {9, 0, 35, 0, 0, 0}},
                          Caso{"9,35,3,8,2,1", {9, 35, 3, 8, 2, 1}}, Caso{"", {0, 0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.def);
        SetSheet(c.def);
        TEtiquetasAgencias l;
        EXPECT_EQ((TEtiquetaValores{l.LinesPerLabel, l.ColumnsPerLabel, l.LabelsPerRow, l.LabelsPerColumn, l.MarginLines,
                                    l.MarginColumns}),
                  c.valores);
    }
}

TEST_F(EtiquetaListTest, SevenLabelsFillTwoRowsOfThreeAndARowOfOneUnderTheMargin)
{
    // Nine lines and 35 columns a label, three labels a row, eight rows a page, two margin lines
    // and one margin column.
    SetSheet("9,35,3,8,2,1");
    AddEtiquetaAgencias(7);
    TEtiquetasAgencias l;
    l.SetListing(kListadoEtiquetasAgencias);
    const std::vector<std::string> lines = RunPrinted(l, 200);
    std::vector<std::string> esperadas = {"", ""};
    for (const std::vector<int>& fila : {std::vector<int>{1, 2, 3}, {4, 5, 6}, {7}}) {
        for (const std::string& s : EtiquetaBloque(fila)) esperadas.push_back(s);
        // Four of the nine lines of a label hold text, so five blanks follow each row.
        esperadas.insert(esperadas.end(), 5, "");
    }
    while (!esperadas.empty() && esperadas.back().empty()) esperadas.pop_back();
    // Trailing blanks are dropped on both sides, so the comparison ends at the last label's
    // province.
    std::vector<std::string> impresas = lines;
    while (!impresas.empty() && impresas.back().empty()) impresas.pop_back();
    EXPECT_EQ(impresas, esperadas);
    EXPECT_EQ(l.PrintList().PageLength, 8 * 9 + 1 + 2);
    EXPECT_EQ(pages_, 1);
}

TEST_F(EtiquetaListTest, ARowPastTheSheetStartsAPageWithItsMarginAndAFileKeepsNoSkippedLines)
{
    // Only two labels fit a page, so the third agency opens the second one.
    SetSheet("5,10,1,2,1,0");
    AddEtiquetaAgencias(3);
    TEtiquetasAgencias impresa;
    RunPrinted(impresa, 200);
    EXPECT_EQ(pages_, 2);
    TEtiquetasAgencias fichero;
    const std::vector<std::string> lines = ListingCsvTextLines(RunToFile(fichero));
    // One margin line atop each page, four lines a label; no skipped lines.
    ASSERT_EQ(lines.size(), 1u + 4 + 4 + 1 + 4);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Agencia 1");
    EXPECT_EQ(lines[5], "Agencia 2");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], "Agencia 3");
}

TEST_F(EtiquetaListTest, AnActivityDateKeepsPartnersWithABookingArrivingOnOrAfterIt)
{
    // Labels of exactly four lines, one a row and without margins, leave no gaps.
    SetSheet("4,30,1,10,0,0");
    AddEtiquetaAgencias(3);
    ASSERT_NE(Add(Client(11, "Abad", "Ana")), 0);
    ASSERT_NE(Add(Client(12, "Bravo", "Luis")), 0);
    TDbIndex& em = DbCatalog().Index("EMNUMERO");
    for (int32_t n : {21, 22}) {
        em.Clear();
        em.Rec<EM_RECORD>().Estado = ' ';
        em.Rec<EM_RECORD>().Numero = n;
        (void)em.Rec<EM_RECORD>().Nombre.SetText("Empresa " + std::to_string(n));
        ASSERT_TRUE(em.Add());
    }
    const uint16_t fecha = Day(20, 12, 2026);
    auto reserva = [](int32_t loc, uint16_t llegada, int16_t ag, int32_t cl, int32_t emp) {
        EG_RECORD eg = Booking(loc, llegada);
        eg.Agencia = ag;
        eg.Cliente = cl;
        eg.Empresa = emp;
        ASSERT_NE(Add(eg), 0);
    };
    reserva(1001, fecha, 2, 12, 21);              // on the date
    reserva(1002, Day(19, 12, 2026), 1, 11, 22);  // the day before
    reserva(1003, Day(31, 12, 2026), 3, 0, 0);    // later
    auto primeras = [this](TEtiquetaThread& l) {
        std::vector<std::string> out;
        const std::vector<std::string> lines = RunPrinted(l, 200);
        // Every fourth line is a label's first one, the name; blank ones are not labels.
        for (size_t i = 0; i < lines.size(); i += 4)
            if (!lines[i].empty()) out.push_back(lines[i]);
        return out;
    };
    TEtiquetasAgencias ag;
    ag.FechaActividad = fecha;
    EXPECT_EQ(primeras(ag), (std::vector<std::string>{"Agencia 2", "Agencia 3"}));
    TEtiquetasClientes cl;
    cl.FechaActividad = fecha;
    EXPECT_EQ(primeras(cl), (std::vector<std::string>{"Bravo, Luis"}));
    // Without a date no booking is asked for, so Abad is listed although his only arrival is the
    // day before.
    TEtiquetasClientes todos;
    EXPECT_EQ(primeras(todos), (std::vector<std::string>{"Abad, Ana", "Bravo, Luis"}));
    TEtiquetasEmpresas emp;
    emp.FechaActividad = fecha;
    EXPECT_EQ(primeras(emp), (std::vector<std::string>{"Empresa 21"}));
}

TEST_F(EtiquetaListTest, ASheetWithoutLabelsIsToldAndPrintsNothing)
{
    AddEtiquetaAgencias(2);
    // Three ways to have no usable sheet: no key at all, no labels per row, and no lines per
    // label.
    for (const char* def : {"", "9,35,0,8,2,1", "0,35,3,8"}) {
        SCOPED_TRACE(def);
        SetSheet(def);
        // Drops the previous sheet's message, which would otherwise satisfy the check below.
        ClearMessages();
        TEtiquetasAgencias l;
        EXPECT_THAT(RunPrinted(l), IsEmpty());
        EXPECT_THAT(Messages(), Contains(kEtiquetasNoDefinidas));
    }
}
