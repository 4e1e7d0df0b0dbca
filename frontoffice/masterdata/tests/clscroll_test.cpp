/*
 * Checks the client list window against a small set of six clients written to the record store:
 * where a search by name starts, which clients an owner list or a company list lets through, and
 * which buttons stay visible. The split of a typed name into two surnames is tested first, with no
 * list at all. The list tests then set their filters, start the list with a call such as Browse or
 * BuscarNombre, wait for it to fill and read the grid cells back as text.
 */
#include "frontoffice/masterdata/clscroll.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "libraries/recordstore/writegroup.h"
#include "partnertest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kNumero = 1, kNombre = 2;

// The two splits differ on blanks. With "DE LA TORRE" the first keeps the whole text as one
// surname because it holds more than one blank, while the box cuts at the first blank into "DE"
// and "LA TORRE". A plus sign overrides the blanks in both.
TEST(ClientNameSplitTest, BuscarNombreAndTheSearchBoxSplitTheSurnamesTheirOwnWay)
{
    struct Case {
        std::string text;
        TApellidos buscado;
        TApellidos caja;
    };
    const Case cases[] = {
        {"GARCIA", {"GARCIA", ""}, {"GARCIA", ""}},
        {"GARCIA LOPEZ", {"GARCIA", "LOPEZ"}, {"GARCIA", "LOPEZ"}},
        {"DE LA TORRE", {"DE LA TORRE", ""}, {"DE", "LA TORRE"}},
        {"DE LA TORRE+RUIZ", {"DE LA TORRE", "RUIZ"}, {"DE LA TORRE", "RUIZ"}},
        {"GARCIA ", {"GARCIA ", ""}, {"GARCIA", ""}},     // the last blank is not counted
        {"GARCIA+  ", {"GARCIA", "  "}, {"GARCIA", ""}},  // the box strips the blanks up to the end
        {"GARCIA +LOPEZ", {"GARCIA ", "LOPEZ"}, {"GARCIA", "LOPEZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitNombreBuscado(c.text), c.buscado);
        EXPECT_EQ(SplitNombreCaja(c.text), c.caja);
    }
}

class TClScrollTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        struct Row {
            int32_t numero;
            const char* apellido1;
            const char* apellido2;
            uint8_t propietario;
            int32_t empresa;
        };
        // Clients 2, 4 and 5 carry the owner flag, and 1 and 3 belong to company 3. Client 6 has
        // neither and comes first by name, so a list that ignores its filter or its starting name
        // shows it.
        const Row rows[] = {
            {1, "GARCIA", "LOPEZ", 0, 3},     {2, "GARCIA", "MARTIN", 1, 0}, {3, "DE LA TORRE", "", 0, 3},
            {4, "DE LA TORRE", "RUIZ", 1, 0}, {5, "ZAPATA", "", 1, 0},       {6, "ABAD", "", 0, 0},
        };
        recordstore::WriteGroup group(DbEngine());
        for (const Row& r : rows) {
            CL_RECORD cl = Client(r.numero, r.apellido1, "Ana", "D" + std::to_string(r.numero));
            cl.Apellido2.SetTextCut(r.apellido2);
            cl.Propietario = r.propietario;
            cl.Empresa = r.empresa;
            ASSERT_NE(Add(cl), 0);
        }
        ASSERT_EQ(group.Commit(), 0);
    }
    static std::string Trim(std::string s)
    {
        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Row 0 is skipped and blank cells are dropped, so an empty list gives an empty vector and a
    // position in the result need not be the grid row.
    static std::vector<std::string> Column(TReScroll& list, int col)
    {
        std::vector<std::string> cells;
        for (int row = 1; row < list.Grid()->RowCount(); ++row) {
            const std::string cell = Trim(list.Grid()->InnerGrid().GetCell(col, row));
            if (!cell.empty()) cells.push_back(cell);
        }
        return cells;
    }
};

TEST_F(TClScrollTest, NameSearchesStartAtTheSplitSurnames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"GARCIA MARTIN", "GARCIA MARTIN, Ana"},
        {"DE LA TORRE", "DE LA TORRE, Ana"},
        {"DE LA TORRE+RUIZ", "DE LA TORRE RUIZ, Ana"},
    };
    for (const auto& [text, first] : cases) {
        SCOPED_TRACE(text);
        TClScroll& list = Place<TClScroll>();
        list.BuscarNombre(text);
        WaitForList(list);
        EXPECT_EQ(list.Mode, 'E');
        // Stops the test before front() is called on an empty vector.
        ASSERT_FALSE(Column(list, kNombre).empty());
        EXPECT_EQ(Column(list, kNombre).front(), first);
    }
    TClScroll& list = Place<TClScroll>();  // the search box of the name order
    list.Browse(nullptr, 'S');
    WaitForList(list);
    // The box split leaves the second surname empty, so the list starts at the first GARCIA, which
    // is LOPEZ and not MARTIN.
    list.SearchBox->SetCaption("GARCIA+  ");
    list.Buscar();
    WaitForList(list);
    EXPECT_EQ(Column(list, kNombre).front(), "GARCIA LOPEZ, Ana");
}

TEST_F(TClScrollTest, AnOwnerListNeverShowsAClientWithoutTheOwnerFlag)
{
    for (const char order : {'O', 'D', 'U'}) {
        SCOPED_TRACE(order);
        TClScroll& list = Place<TClScroll>();
        list.Propietario = true;
        list.Order = order;
        list.Browse(nullptr, 'S');
        WaitForList(list);
        std::vector<std::string> numbers = Column(list, kNumero);
        // Each order lists the owners in its own sequence, so the numbers are sorted and only
        // membership is compared.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_THAT(numbers, ElementsAre("2", "4", "5"));
    }
    TClScroll& list = Place<TClScroll>();
    list.Propietario = true;
    list.BuscarNombre("ZAPATA");
    WaitForList(list);
    EXPECT_THAT(Column(list, kNumero), ElementsAre("5"));
}

TEST_F(TClScrollTest, ACompanysClientsAreListedWithTheOrderButtonsHidden)
{
    TClScroll& list = Place<TClScroll>();
    // Setting the company is enough to start the list; no Browse call follows.
    list.SetEmRecord(Company(3, "Hierros"));
    WaitForList(list);
    EXPECT_EQ(list.Mode, 'M');
    EXPECT_THAT(Column(list, kNumero), ElementsAre("3", "1"));  // by name: DE LA TORRE, GARCIA
    EXPECT_FALSE(list.OrderButton1->Visible());
    EXPECT_FALSE(list.OrderButton2->Visible());

    // A company without clients must still hide the button, so the hiding cannot depend on rows
    // being found.
    TClScroll& none = Place<TClScroll>();
    none.SetEmRecord(Company(8, "Sin clientes"));
    WaitForList(none);
    EXPECT_THAT(Column(none, kNumero), IsEmpty());
    EXPECT_FALSE(none.OrderButton1->Visible());
}

}  // namespace
