// The invoice list: the pending filter of an agency's list, the search by number (lengths,
// series letters, separate restaurant numbering), series 'N' for every operator, the row of a
// missing booking header and the row redrawn from the closed detail.
#include "frontoffice/billing/factform.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/billingclasses.h"
#include "frontoffice/billing/factdetform.h"
#include "frontoffice/billing/facturaventanas.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/billing/tests/rununtil.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/extraform.h"
#include "frontoffice/stay/resdetform.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/testhelp.h"

using ::testing::ElementsAre;

// Drives the invoice list through its own controls and reads the result back from its grid. A test
// stores its records first, then opens the form, picks whose invoices to list with `SetModo`,
// `SetAgRecord` or `SetClRecord`, and waits for the reader to finish before looking at rows.
// Clicks, typed fields and popup commands stand for the user. Windows opened on top of the list
// reach `Application->OnModalForm`, where a test notes what was shown and closes them. Message
// boxes gather in `Application->MessageLog`, which is emptied before a test starts.
class FactFormTest : public CobrosTest {
protected:
    void SetUp() override
    {
        CobrosTest::SetUp();
        Application->MessageLog.clear();
        Application->ModalLog.clear();
    }
    // The modal handler goes first because the tests' lambdas capture their own locals by
    // reference, and those are dead by now. The form is destroyed before the base fixture takes
    // down what lies under it.
    void TearDown() override
    {
        Application->OnModalForm = nullptr;
        form_.reset();
        CobrosTest::TearDown();
    }
    // Shows the form without choosing whose invoices it lists; the caller does that on the
    // returned reference and then calls `Wait`. `form_` keeps ownership, so a second call would
    // destroy the first form.
    TFactForm& Open()
    {
        form_ = CreateUnique<TFactForm>(nullptr);
        form_->Show();
        testhelp::ProcessEvents();
        return *form_;
    }
    void Wait()
    {
        // A failed `ASSERT_TRUE` leaves only this helper: after a timeout the test is marked
        // failed but its body goes on with whatever the grid holds.
        ASSERT_TRUE(RunUntil([&] { return !form_->Reading(); })) << "the reader did not end";
    }
    std::string Cell(int col, int row) const { return form_->Grid()->InnerGrid().GetCell(col, row); }
    // The invoice numbers of the page, as shown.
    std::vector<std::string> Numbers() const
    {
        std::vector<std::string> v;
        // Row 0 is not an invoice row, so reading starts at 1. The first empty number ends the
        // page, which makes the vector's size the count of filled rows, not the grid's height.
        for (int row = 1; row < form_->Grid()->RowCount() && !Cell(0, row).empty(); ++row) v.push_back(Cell(0, row));
        return v;
    }
    static std::string Num(int32_t numero, char serie) { return FormatNumeroFactura(numero, serie); }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& box : Application->MessageLog) texts.push_back(box.Text);
        return texts;
    }
    void Command(int row, int32_t command)
    {
        // The row is clicked before the command is chosen, so the command finds it selected.
        ClickGridRow(*form_->Grid(), row);
        ChooseCommand(dynamic_cast<TQPopupMenu&>(*form_->PopupMenu()), command);
    }
    void Search(const std::string& text)
    {
        TypeField(*form_->NumeroEdit, text);
        testhelp::Click(*form_->SearchButton);
    }

    std::unique_ptr<TFactForm> form_;
};

TEST_F(FactFormTest, AnAgencysPendingFilterTogglesAndOpensOnTheOldestPendingInvoice)
{
    // 20 invoices of the agency on days 1..20; those from day 4 on are pending (17, more than a page).
    for (int d = 1; d <= 20; ++d) {
        FA_RECORD fa = Invoice(2600000 + d, 'T', Day(d, 11, 2026), 100);
        fa.Agencia = kAgencia;
        fa.Pendiente = d >= 4 ? 100 : 0;
        fa.ConPendiente = d >= 4 ? 1 : 0;
        ASSERT_NE(Add(fa), 0);
    }
    // Another agency's invoice, dated among the listed ones and numbered above them: if it slipped
    // into the list, it would move the first or last number checked below.
    FA_RECORD other = Invoice(2600099, 'T', Day(10, 11, 2026), 100);
    other.Agencia = kAgencia + 1;
    ASSERT_NE(Add(other), 0);
    Open().SetAgRecord(Agency(kAgencia));
    Wait();
    EXPECT_EQ(form_->Modo(), 'A');
    EXPECT_TRUE(form_->PendientesButton->Visible());
    EXPECT_EQ(form_->PendientesButton->Caption(), "Pendientes");
    std::vector<std::string> page = Numbers();
    ASSERT_GE(page.size(), 2u);
    // The page must hold fewer than the 17 pending invoices, otherwise the oldest and the newest
    // page of them would be the same and the filter's starting point would not show.
    ASSERT_LT(page.size(), 17u);
    // The last p of numbers 2600001..2600020 begin at 2600020 - p + 1; with p = 15 that is
    // 2600006.
    EXPECT_EQ(page.front(), Num(2600021 - static_cast<int32_t>(page.size()), 'T'));  // the newest page
    EXPECT_EQ(page.back(), Num(2600020, 'T'));

    testhelp::Click(*form_->PendientesButton);
    Wait();
    EXPECT_EQ(form_->Pendientes(), 'P');
    // The caption names the list the next click brings, not the one on show.
    EXPECT_EQ(form_->PendientesButton->Caption(), "Todas");
    page = Numbers();
    ASSERT_EQ(page.size(), 15u);
    EXPECT_EQ(page.front(), Num(2600004, 'T'));  // the oldest pending invoice first
    // Pending numbers run from 2600004 to 2600020; 15 rows from the oldest end at 2600004 + 14 =
    // 2600018, leaving two for a later page.
    EXPECT_EQ(page.back(), Num(2600018, 'T'));

    testhelp::Click(*form_->PendientesButton);
    Wait();
    EXPECT_EQ(form_->PendientesButton->Caption(), "Pendientes");
    EXPECT_EQ(Numbers().back(), Num(2600020, 'T'));
}

TEST_F(FactFormTest, TheNumberSearchRefusesAWrongLengthOrLetterAndOpensTheInvoiceFound)
{
    ASSERT_NE(Add(Invoice(2600001, 'C', Day(1, 11, 2026), 100)), 0);
    Open().SetModo('F');
    Wait();
    std::vector<int32_t> opened;
    Application->OnModalForm = [&](TForm& f) {
        if (auto* detail = dynamic_cast<TFactDetForm*>(&f)) opened.push_back(int32_t{detail->Factura().Numero});
        f.Close();
    };
    // The first two lack the letter or a digit and are refused as malformed. The next two are well
    // formed, but one has the wrong series and the other an unused number. The last shows that a
    // lowercase letter finds series 'C'.
    struct Case {
        const char* typed;
        const char* message;  // nullptr: the detail opens
    } cases[] = {
        {"2600001", "Número de factura erróneo"},
        {"260001", "Número de factura erróneo"},
        {"2600001T", "Factura 2600001T no existe"},
        {"2600002C", "Factura 2600002C no existe"},
        {"2600001c", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both logs accumulate, so they are emptied per case; otherwise an earlier case's box
        // would be counted again.
        Application->MessageLog.clear();
        opened.clear();
        Search(c.typed);
        if (c.message) {
            EXPECT_THAT(Boxes(), ElementsAre(c.message));
            EXPECT_TRUE(opened.empty());
        } else {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_THAT(opened, ElementsAre(2600001));
        }
    }
    EXPECT_TRUE(form_->FacturaRadio->Checked());  // typing a number chose the number search
}

TEST_F(FactFormTest, WithSeparateRestaurantNumberingTheLetterChoosesHotelOrRestaurant)
{
    SetOption(42, true);  // "Restaurante separado"
    // The restaurant invoice sorts before the hotel one of the same number, and the other way round.
    ASSERT_NE(Add(Invoice(2600005, 'R', Day(1, 11, 2026), 100)), 0);
    ASSERT_NE(Add(Invoice(2600005, 'T', Day(1, 11, 2026), 200)), 0);
    ASSERT_NE(Add(Invoice(2600006, 'C', Day(1, 11, 2026), 300)), 0);
    ASSERT_NE(Add(Invoice(2600006, 'S', Day(1, 11, 2026), 400)), 0);
    Open().SetModo('F');
    Wait();
    std::vector<char> series;
    Application->OnModalForm = [&](TForm& f) {
        if (auto* detail = dynamic_cast<TFactDetForm*>(&f)) series.push_back(detail->Factura().Serie);
        f.Close();
    };
    // H and R name a kind of invoice here, not a stored series. Taking simply the first record of
    // a number would give R, R, C, C instead of T, R, C, S.
    for (const char* typed : {"2600005H", "2600005r", "2600006H", "2600006R"}) Search(typed);
    EXPECT_THAT(series, ElementsAre('T', 'R', 'C', 'S'));
    EXPECT_TRUE(Boxes().empty());
    Search("2600007H");
    EXPECT_THAT(Boxes(), ElementsAre("Factura 2600007H no existe"));
}

TEST_F(FactFormTest, SeriesNIsListedForEveryOperatorAndAMissingHeaderShowsNoName)
{
    SetOption(6, true);  // "Operador obligatorio"
    ASSERT_NE(Add(Booking(7001, Day(1, 11, 2026), Day(3, 11, 2026), "Gómez Ruiz")), 0);
    ASSERT_NE(Add(Invoice(2600001, 'N', Day(3, 11, 2026), 100, 7001)), 0);
    ASSERT_NE(Add(Invoice(2600002, 'C', Day(4, 11, 2026), 100, 7999)), 0);  // its booking is gone
    Open().SetModo('F');
    Wait();
    EXPECT_THAT(Numbers(), ElementsAre(Num(2600001, 'N'), Num(2600002, 'C')));
    // Row 1 must show a name, or the empty cell of row 2 would prove nothing about leftovers.
    EXPECT_THAT(Cell(4, 1), ::testing::HasSubstr("Gómez"));
    EXPECT_EQ(Cell(4, 2), "");  // not the name the previous row's read left behind
}

TEST_F(FactFormTest, ClosingTheDetailAfterACollectionRedrawsTheRowWithoutReadingThePage)
{
    FA_RECORD fa = Invoice(2600001, 'T', Day(1, 11, 2026), 100);
    fa.Agencia = kAgencia;
    ASSERT_NE(Add(fa), 0);
    Open().SetAgRecord(Agency(kAgencia));
    Wait();
    ASSERT_EQ(Numbers().size(), 1u);
    TQPageGrid* grid = form_->Grid();
    const TColor pending = grid->CellColor(0, 1);
    EXPECT_EQ(pending, static_cast<TColor>(GetColorRol(52)));
    const std::string before = Cell(4, 1);
    Application->OnModalForm = [&](TForm& f) {
        // The cast to a reference throws if any other window opens, so a wrong window cannot pass
        // unnoticed.
        auto& detail = dynamic_cast<TFactDetForm&>(f);
        FA_RECORD cobrada = detail.Factura();
        cobrada.Pendiente = 0;  // as the payments window hands it back after the collection
        cobrada.ConPendiente = 0;
        // The changed record is handed over before the close, since the list redraws its row from
        // the detail once that window has closed.
        detail.TomarFactura(cobrada);
        f.Close();
    };
    Command(1, TFactForm::kComandoSeleccionar);
    // Checked without `Wait`, which would let a page read that had been started finish unseen.
    EXPECT_FALSE(form_->Reading());  // no page read
    EXPECT_NE(Cell(4, 1), before);
    EXPECT_EQ(grid->CellColor(0, 1), TColor{0});
    EXPECT_EQ(int32_t{StoredFactura(2600001).Pendiente}, 100);  // the row shows the detail's record, not a re-read
}

TEST_F(FactFormTest, TheListIsMadeByNameAndItsRowOpensTheRegisteredExtrasAndBookingWindows)
{
    if (!ClassRegistry().Contains("TFactForm")) RegisterBillingClasses();  // once per process
    std::unique_ptr<TObject> made = ClassRegistry().Create("TFactForm");
    ASSERT_NE(dynamic_cast<TFactForm*>(made.get()), nullptr);
    made.reset();

    // The booking's window and the extras of the invoice are the stay's real windows, registered
    // with the billing classes; the booking's window shows the invoice's booking.
    std::vector<std::string> seen;
    ASSERT_NE(Add(Booking(7001, Day(1, 11, 2026), Day(3, 11, 2026))), 0);
    ASSERT_NE(Add(Invoice(2600001, 'C', Day(3, 11, 2026), 100, 7001)), 0);
    Open().SetModo('F');
    Wait();
    Application->OnModalForm = [&](TForm& f) {
        if (auto* extras = dynamic_cast<TExtraForm*>(&f))
            seen.push_back("TExtraForm " + extras->Title->Caption() + " " +
                           (extras->FacturaBox ? std::to_string(extras->FacturaBox->Factura.Numero) : "-"));
        else if (auto* detalle = dynamic_cast<TResDetForm*>(&f))
            seen.push_back(f.Caption() + " " + std::to_string(detalle->GetEgRecord().Localizador));
        else seen.push_back(f.Caption());
        f.Close();
    };
    Command(1, TFactForm::kComandoExtras);
    Command(1, TFactForm::kComandoRedodid);
    EXPECT_THAT(seen, ElementsAre("TExtraForm Extras de la factura 2600001", "Redodid 7001"));
}

TEST_F(FactFormTest, ADateSearchShowsThePageFromTheHoldersFirstInvoiceOnOrAfterIt)
{
    // A client's invoices on days 1..20 and another client's in between.
    for (int d = 1; d <= 20; ++d) {
        FA_RECORD fa = Invoice(2600000 + d, 'C', Day(d, 11, 2026), 100);
        fa.TipoPagador = 'C';
        // Days 5, 10, 15 and 20 go to client 8, the rest to client 7, so the date searched has no
        // invoice of the listed client.
        fa.Pagador = d % 5 == 0 ? 8 : 7;
        ASSERT_NE(Add(fa), 0);
    }
    Open().SetClRecord(Client(7));
    Wait();
    EXPECT_EQ(form_->Modo(), 'C');
    TypeField(*form_->FechaEdit, ShowDate(Day(5, 11, 2026)));
    // Typing the date has already chosen the date search; the button then follows the checked
    // radio.
    EXPECT_TRUE(form_->FechaRadio->Checked());
    testhelp::Click(*form_->SearchButton);
    Wait();
    const std::vector<std::string> page = Numbers();
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.front(), Num(2600006, 'C'));  // day 5 is the other client's
    EXPECT_EQ(page.back(), Num(2600019, 'C'));
    // 14 days less 2 gives 12, short of the 15 rows a page can hold: the page is not filled up
    // with invoices before the date.
    EXPECT_EQ(page.size(), 12u);  // days 6..19 less 10 and 15
}
