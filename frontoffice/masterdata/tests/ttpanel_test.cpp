/*
 * Drives the tariff panel with its grid, edit fields and command menu against the shared TARIFA
 * table. A stored change reaches the page as a notice, so the tests call Settle before they
 * compare the grid after a write. The modal form hook set up by the fixture notes price and
 * calendar forms in opened_ and cancels other dialogs, so that no command waits for a user.
 * Options, operator and first rows are put in place before the panel is shown.
 */
#include "frontoffice/masterdata/ttpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/credentials.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/calendario.h"
#include "frontoffice/masterdata/prform.h"
#include "frontoffice/masterdata/tests/partnertest.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

using ::testing::ElementsAre;

namespace {
// With this option on, the nights and months edits are shown.
constexpr int kOptTarifaTipos = 118;
}  // namespace

class TTtPanelTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        Application->OnModalForm = [this](TForm& f) {
            if (auto* prices = dynamic_cast<TPrForm*>(&f)) opened_.push_back("precios " + std::to_string(prices->Numero));
            else if (auto* cal = dynamic_cast<TTtCalendarioForm*>(&f))
                opened_.push_back("calendario " + std::to_string(cal->Tt.Numero));
            else f.SetModalResult(mrCancel);  // the password dialog: nothing typed
        };
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it must go before the fixture does.
        Application->OnModalForm = nullptr;
        // The operator set by one test is kept outside the fixture and would limit the menu of the
        // next.
        ClearOperador();
        PartnerTest::TearDown();
    }
    // The last parameter lets a test write through another workstation's table. Nights are ten
    // times the number, so tariffs 1 and 3 show 10 and 30 in column 2.
    static void AddTarifa(int32_t numero, const std::string& nombre, TSyncTable& t = SyncCatalog().Table("TARIFA"))
    {
        TtRecord tt{};
        tt.Estado = ' ';
        tt.Numero = numero;
        ASSERT_TRUE(tt.Nombre.SetText(nombre));
        tt.UmbralNoches = numero * 10;
        tt.PeriodoMeses = 2;
        t.Rec<TtRecord>() = tt;
        ASSERT_EQ(t.Add(), 0);
    }
    static bool HasTarifa(int32_t numero)
    {
        TSyncTable copy;
        SyncCatalog().Table("TARIFA").Clone(copy);
        return copy.Find(numero);
    }
    static void Settle()
    {
        // The order matters: first the notices have to arrive, then the messages they cause on the
        // main thread are handled. The other way round the page could still be the old one.
        SyncCatalog().WaitForNotices();
        Application->ProcessMessages();
    }
    static std::vector<std::string> Column(TTtPanel& panel, int col)
    {
        std::vector<std::string> cells;
        for (int row = 1; row < panel.PageGrid->RowCount(); ++row) {
            const std::string cell = panel.PageGrid->InnerGrid().GetCell(col, row);
            // The first empty cell ends the column, so a gap would hide the rows after it.
            if (cell.empty()) break;
            cells.push_back(cell);
        }
        return cells;
    }
    static void Command(TTtPanel& panel, int32_t command) { ChooseCommand(*panel.PopupMenu, command); }
    // Picks by text because a number's position in the list depends on which numbers are taken. A
    // missing number ends this helper before its position is computed, but not the calling test.
    static void Choose(TTtPanel& panel, const std::string& number)
    {
        const std::vector<std::string> lines = Lines(*panel.NumberBox);
        const auto it = std::find(lines.begin(), lines.end(), number);
        ASSERT_NE(it, lines.end()) << number;
        ASSERT_TRUE(testhelp::ChooseItem(*panel.NumberBox, static_cast<int>(it - lines.begin())));
    }

    std::vector<std::string> opened_;
};

TEST_F(TTtPanelTest, WithoutDynamicTariffsOnlyNumberAndNameAreEditedButTheGridKeepsFourColumns)
{
    for (bool dinamica : {false, true}) {
        SCOPED_TRACE(dinamica);
        SetGendat(dinamica ? std::vector<int>{kOptTarifaTipos} : std::vector<int>{});
        auto& panel = PlaceShown<TTtPanel>();
        EXPECT_EQ(panel.PageGrid->ColCount(), 4);
        EXPECT_EQ(panel.PageGrid->RowCount(), 11);
        EXPECT_TRUE(panel.NumberBox->Visible());
        EXPECT_TRUE(panel.NameEdit->Visible());
        EXPECT_EQ(panel.NochesEdit->Visible(), dinamica);
        EXPECT_EQ(panel.MesesEdit->Visible(), dinamica);
        EXPECT_EQ(panel.EditPanel->Label(3)->Visible(), dinamica);
    }
}

TEST_F(TTtPanelTest, ThePageShowsTheTariffsAndTheChooserTheFreeNumbersWithTheTariffsOwn)
{
    AddTarifa(1, "Rack");
    AddTarifa(3, "Verano");
    auto& panel = PlaceShown<TTtPanel>();
    EXPECT_THAT(Column(panel, 0), ElementsAre("1", "3"));
    EXPECT_THAT(Column(panel, 1), ElementsAre("Rack", "Verano"));
    EXPECT_THAT(Column(panel, 2), ElementsAre("10", "30"));
    EXPECT_EQ(+panel.Record.Numero, 1);  // the first row is shown
    ClickGridRow(*panel.PageGrid, 2);
    EXPECT_EQ(panel.NameEdit->Text(), "Verano");
    const std::vector<std::string> numbers = Lines(*panel.NumberBox);
    ASSERT_GE(numbers.size(), 3u);
    // 1 is taken by the other tariff and left out; 3 is taken as well, but by the tariff shown, so
    // it stays selectable between the free 2 and 4.
    EXPECT_EQ(numbers[0], "2");
    EXPECT_EQ(numbers[1], "3");
    EXPECT_EQ(numbers[2], "4");
    EXPECT_EQ(panel.NumberBox->ItemIndex(), 1);
    EXPECT_EQ(std::find(numbers.begin(), numbers.end(), "1"), numbers.end());
}

TEST_F(TTtPanelTest, ANewTariffIsAddedUnderTheChosenNumber)
{
    AddTarifa(1, "Rack");
    auto& panel = PlaceShown<TTtPanel>();
    Command(panel, kTableCommandNew);
    // 1 is taken, so the first item is 2, the number the saved record has below.
    EXPECT_EQ(panel.NumberBox->ItemIndex(), 0);  // the first free number
    EXPECT_EQ(panel.NameEdit->Text(), "");
    TypeField(*panel.NameEdit, "Invierno");
    testhelp::Click(*panel.EditPanel->AcceptButton);
    ASSERT_EQ(panel.LastSaveResult(), 0);
    Settle();
    EXPECT_THAT(Column(panel, 1), ElementsAre("Rack", "Invierno"));
    EXPECT_EQ(+panel.Record.Numero, 2);
}

// Standing alone the panel saves through its own buttons; hosted by a form that listens to its
// changes, the form's bar saves it and the panel's own buttons never show.
TEST_F(TTtPanelTest, StandingAloneAnEditShowsThePanelsOwnAcceptWhichStoresTheTariff)
{
    AddTarifa(1, "Rack");
    auto& panel = PlaceShown<TTtPanel>();
    EXPECT_FALSE(panel.EditPanel->AcceptButton->Visible());
    // Typed text is added to the name already there, giving "Rack invierno".
    testhelp::TypeText(*panel.NameEdit, " invierno");
    ASSERT_TRUE(panel.EditPanel->AcceptButton->Visible());
    testhelp::Click(*panel.EditPanel->AcceptButton);
    ASSERT_EQ(panel.LastSaveResult(), 0);
    Settle();
    EXPECT_THAT(Column(panel, 1), ElementsAre("Rack invierno"));
    EXPECT_FALSE(panel.EditPanel->AcceptButton->Visible());

    int changes = 0;
    // Setting OnChange is what makes the panel count as hosted: from now on an edit is reported to
    // the handler and the panel's own button stays hidden.
    panel.OnChange = [&](TObject*) { ++changes; };
    testhelp::TypeText(*panel.NameEdit, "!");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(panel.EditPanel->AcceptButton->Visible());
}

// Pins that a renumbering is one write: a failed add keeps the tariff under its former number.
TEST_F(TTtPanelTest, RenumberingMovesTheTariffAndAFailedAddLosesNothing)
{
    AddTarifa(2, "Verano");
    auto& panel = PlaceShown<TTtPanel>();
    ASSERT_EQ(+panel.Record.Numero, 2);
    Choose(panel, "5");
    FailNthWrite(2);  // the delete passes, the add fails
    testhelp::Click(*panel.EditPanel->AcceptButton);
    EXPECT_NE(panel.LastSaveResult(), 0);
    // 0 ends the failing, so that the second attempt goes through.
    FailNthWrite(0);
    Settle();
    EXPECT_TRUE(HasTarifa(2));
    EXPECT_FALSE(HasTarifa(5));
    EXPECT_THAT(Column(panel, 0), ElementsAre("2"));

    // Shows tariff 2 afresh, so the second attempt starts from the stored record and not from the
    // edit that failed.
    panel.ShowFilling(2);
    Choose(panel, "5");
    testhelp::Click(*panel.EditPanel->AcceptButton);
    ASSERT_EQ(panel.LastSaveResult(), 0);
    Settle();
    EXPECT_FALSE(HasTarifa(2));
    EXPECT_TRUE(HasTarifa(5));
    EXPECT_THAT(Column(panel, 0), ElementsAre("5"));
    EXPECT_THAT(Column(panel, 1), ElementsAre("Verano"));
}

TEST_F(TTtPanelTest, ATariffWithPricePeriodsIsNotDeleted)
{
    AddTarifa(1, "Rack");
    AddTarifa(2, "Verano");
    TDbIndex& pr = DbCatalog().Index("PRAGFE");
    // Periods are told apart by kind as well as number: tariff 2 gets one of its own kind 'T',
    // while number 1 has only an 'A' row, which belongs to an agency.
    for (auto [kind, number] : {std::pair{'A', int16_t{1}}, std::pair{'T', int16_t{2}}}) {
        // The buffer may still hold the row added before, so it is emptied first.
        pr.Clear();
        pr.Rec<PrRecord>().Estado = ' ';
        pr.Rec<PrRecord>().Tipo = kind;
        pr.Rec<PrRecord>().Numero = number;
        pr.Rec<PrRecord>().Desde = Day(1, 1, 2027);
        pr.Rec<PrRecord>().Hasta = Day(31, 1, 2027);
        ASSERT_TRUE(pr.Add());
    }
    auto& panel = PlaceShown<TTtPanel>();
    ClickGridRow(*panel.PageGrid, 2);
    Command(panel, kTableCommandDelete);
    EXPECT_THAT(boxes_, ElementsAre("Tarifa tiene precios"));
    EXPECT_TRUE(HasTarifa(2));
    ClickGridRow(*panel.PageGrid, 1);  // an agency's period of the same number does not count
    Command(panel, kTableCommandDelete);
    Settle();
    EXPECT_FALSE(HasTarifa(1));
    EXPECT_THAT(Column(panel, 0), ElementsAre("2"));
}

TEST_F(TTtPanelTest, AChangeAtAnotherWorkstationRefillsThePage)
{
    AddTarifa(1, "Rack");
    auto& panel = PlaceShown<TTtPanel>();
    // Written by the other workstation only; this panel has to learn of it through the notice.
    AddTarifa(4, "Ferias", SecondWorkstation().SyncCatalog().Table("TARIFA"));
    Settle();
    EXPECT_THAT(Column(panel, 0), ElementsAre("1", "4"));
    EXPECT_THAT(Column(panel, 1), ElementsAre("Rack", "Ferias"));
}

TEST_F(TTtPanelTest, PricesAndCalendarOpenForTheTariffShown)
{
    AddTarifa(3, "Verano");
    auto& panel = PlaceShown<TTtPanel>();
    Command(panel, kTtCommandPrecios);
    Command(panel, kTtCommandCalendario);
    EXPECT_THAT(opened_, ElementsAre("precios 3", "calendario 3"));
    // Both forms were modal; the panel has to be usable again once they are closed.
    EXPECT_TRUE(panel.Enabled());
}

TEST_F(TTtPanelTest, AnOperatorWhoMayOnlyReadGetsOnlyPricesAndCalendar)
{
    AddTarifa(3, "Verano");
    // The second argument makes the operator a reader, for whom the menu leaves out the commands
    // that write.
    SetOperadorIdentificado(5, true);
    auto& panel = PlaceShown<TTtPanel>();
    EXPECT_EQ(panel.PopupMenu->Item(kTableCommandNew), nullptr);
    EXPECT_EQ(panel.PopupMenu->Item(kTableCommandDelete), nullptr);
    EXPECT_NE(panel.PopupMenu->Item(kTtCommandPrecios), nullptr);
    EXPECT_NE(panel.PopupMenu->Item(kTtCommandCalendario), nullptr);
}

TEST_F(TTtPanelTest, WithoutTheRightToKeepTariffsNoCommandActs)
{
    AddTarifa(3, "Verano");
    TSyncTable& entra = SyncCatalog().Table("ENTRA");
    // Find loads record 1 into the table's buffer, where the right is changed and then written
    // back by Update.
    ASSERT_TRUE(entra.Find(1));
    // Operations are numbered from 1, the array from 0.
    entra.Rec<EN_RECORD>().DerechosOperacion[kOperacionTarifas - 1] = kDerechoRecepcion;
    ASSERT_EQ(entra.Update(), 0);
    ASSERT_EQ(SetCredential(CredentialOwner::Group, 1, "clave"), 0);  // the dialog asks; it is cancelled
    auto& panel = PlaceShown<TTtPanel>();
    for (int32_t command : {kTtCommandPrecios, kTtCommandCalendario, kTableCommandDelete, kTableCommandNew})
        Command(panel, command);
    // The password dialog is neither of the forms noted in opened_, so the hook cancels it and the
    // commands stop there.
    EXPECT_THAT(opened_, ::testing::IsEmpty());
    EXPECT_TRUE(HasTarifa(3));
    EXPECT_EQ(+panel.Record.Numero, 3);  // "~Introducir" showed no empty tariff either
}
