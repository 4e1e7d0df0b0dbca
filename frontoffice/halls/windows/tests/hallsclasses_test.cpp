/*
 * Drives the day's hall grid, the list of hall bookings and the booking model over records stored
 * afresh for each test. SetUp writes the business date, the general data, the halls and an agency,
 * then saves two bookings through the model, whose locators the tests use. Modal forms answer
 * themselves with yes and message boxes with OK, so no test waits for an operator, and the box
 * texts are kept for checking. MakeByName finds the models by their registered names, so
 * RegisterHallsClasses must have run first, as main does.
 */
#include "frontoffice/halls/windows/hallsclasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/booking/salonpanel.h"
#include "frontoffice/booking/salonrespanel.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;

// The date menu's hall views on the registered "TSalonDia" and "TSalonRedodid": two halls, Rojo
// sharing its space with Azul, and two hall bookings saved through the model.
class THallViewsTest : public FrontOfficeTest {
protected:
    static constexpr int32_t kAzul = 1, kRojo = 2;
    const uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        SetToday(hoy);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = hoy;
        Store("DETDIA", dt);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 5;
        gd.IvaFacturaElegida = 1;  // "Sin I.V.A." chosen: the hotel invoices
        Store("GENDAT", gd);
        Hall(kAzul, "Salón Azul", 0);
        Hall(kRojo, "Salón Rojo", kAzul);
        ASSERT_NE(Add(Agency(7, "Viajes Siete")), 0);
        boda_ = Saved("Boda García", 7, kAzul, 1);          // morning
        congreso_ = Saved("Congreso Médico", 0, kRojo, 4);  // night
        form_ = CreateUnique<TQForm>(nullptr);
        // This yes is what confirms the cancellation chosen from the bookings panel's menu.
        Application->OnModalForm = [this](TForm& f) {
            ventanas_.push_back(f.Caption());
            f.SetModalResult(mrYes);
        };
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            avisos_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // Both handlers capture this fixture, so they are dropped before it goes; the form, which
        // owns the panels, is freed before the base closes down.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        form_.reset();
        FrontOfficeTest::TearDown();
    }

    template <class R> static void Store(const char* table, R rec)
    {
        // The record came by value, so the caller's copy keeps its own Estado.
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    static void Hall(int32_t numero, const char* nombre, int32_t comparte)
    {
        SA_RECORD sa{};
        sa.Numero = numero;
        EXPECT_TRUE(sa.Nombre.SetText(nombre));
        // Bloqueos is indexed by hall number less one: sharing with Azul (1) sets Bloqueos[0] of
        // Rojo. 0 means no sharing and must not reach the index.
        if (comparte != 0) sa.Bloqueos[comparte - 1] = 1;
        Store("SALONES", sa);
    }
    // A one-day hall booking of today holding the hall in the sessions given: its locator.
    int32_t Saved(const char* nombre, int16_t agencia, int32_t salon, uint16_t sesiones)
    {
        salones::TSalonRedodid r;
        // Locator 0 asks for a new one; saving assigns it and GetLocalizador reads it back.
        EG_RECORD eg = Booking(0, hoy, hoy + 1, nombre);
        // Both bookings carry 1 here, also the one in Rojo: the hall's own number goes into the
        // day's Salones entry.
        eg.Salon = 1;
        eg.Agencia = agencia;
        r.PutEgRecord(eg);
        SR_RECORD dia{};
        dia.Fecha = hoy;
        dia.Personas = 60;
        // Sessions are a bit mask: morning 1, afternoon 2, night 4. The price is in hundredths, so
        // 50000 is 500,00.
        dia.Salones[0] = SrSalon{salon, sesiones, {}, 50000};
        r.SetDias({dia});
        EXPECT_EQ(r.SaveAndKeep(), 0);
        return r.GetLocalizador();
    }
    static SR_RECORD StoredDay(int32_t localizador)
    {
        OwnCursor sr("SRREFE");
        sr->Clear();
        sr->Rec<SR_RECORD>().Localizador = localizador;
        // The search may stop on another booking's record, so the locator is compared again. With
        // no match the result is an empty record, which callers recognise by Fecha 0.
        return sr->Search() && sr->Rec<SR_RECORD>().Localizador == localizador ? sr->Rec<SR_RECORD>() : SR_RECORD{};
    }
    static std::string Cell(TPageGrid& grid, int col, int row)
    {
        // Padding on the left is cut so that tests compare plain text; a cell of blanks only
        // counts as empty.
        std::string text = grid.InnerGrid().GetCell(col, row);
        const auto first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first);
    }
    static std::vector<std::string> Row(TPageGrid& grid, int row)
    {
        std::vector<std::string> v;
        for (int c = 0; c < grid.ColCount(); ++c) v.push_back(Cell(grid, c, row));
        return v;
    }

    int32_t boda_ = 0, congreso_ = 0;
    std::unique_ptr<TQForm> form_;
    std::vector<std::string> ventanas_, avisos_;
};

}  // namespace

TEST_F(THallViewsTest, TheDaysHallGridShowsWhoHoldsEachHallAndWhatASharedSpaceBlocks)
{
    auto* panel = Create<TSalonPanel>(form_.get());
    panel->SetParent(form_.get());
    panel->SetFecha(hoy);
    TPageGrid& grid = *panel->Grid();
    // Columns 2, 3 and 4 are morning, afternoon and night; ElementsAre also fixes the number of
    // columns at five.
    EXPECT_THAT(Row(grid, 1), ElementsAre("1", "Salón Azul", "Boda García", "", ""));
    EXPECT_THAT(Row(grid, 2), ElementsAre("2", "Salón Rojo", "", "", "Congreso Médico"));
    const TColor deshabilitada = static_cast<TColor>(GetColorRol(TSalonPanel::kRolDeshabilitada));
    EXPECT_EQ(grid.CellColor(4, 1), deshabilitada);  // Azul at night: Rojo, sharing its space, is held
    EXPECT_EQ(grid.CellColor(2, 2), 0u);             // Rojo in the morning: Azul does not block it
    EXPECT_EQ(grid.CellColor(3, 1), 0u);

    auto dia = MakeByName<TSalonDiaModel>("TSalonDia");
    ASSERT_TRUE(dia);
    dia.Use->SetFecha(hoy);
    // 5 is Azul's own morning (1) plus the night (4) that Rojo's booking blocks. Asked for one
    // locator, as below, only that booking's sessions count.
    EXPECT_EQ(dia.Use->GetSesiones(kAzul, 0), 5u);
    EXPECT_EQ(dia.Use->GetSesiones(kAzul, boda_), 1u);
    EXPECT_EQ(dia.Use->GetSesiones(kRojo, 0), 4u);
    // Here the session is a number from 1 to 3, not a mask: night is 3, where the mask has 4.
    EXPECT_EQ(dia.Use->GetLocalizador(kRojo, 3), congreso_);
}

TEST_F(THallViewsTest, TheDaysHallBookingsAreCancelledThroughTheRegisteredBooking)
{
    auto* panel = Create<TSalonResPanel>(form_.get());
    panel->SetParent(form_.get());
    form_->Show();
    panel->SetFecha(hoy);
    // The panel fills its list while events are processed, so the rows may be read only once it is
    // neither busy nor reading.
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !panel->Busy() && !panel->Reading(); }));
    // The search starts at row 1, which leaves 0 free to mean that the booking was not listed.
    int row = 0;
    for (int r = 1; r < panel->Grid()->RowCount(); ++r)
        if (Cell(*panel->Grid(), 0, r) == std::to_string(boda_)) row = r;
    ASSERT_NE(row, 0);
    // The row is selected first because the menu command works on the selected booking.
    ClickGridRow(*panel->Grid(), row);
    ChooseCommand(dynamic_cast<TQPopupMenu&>(*panel->PopupMenu()), TSalonResPanel::kAnular);  // confirmed
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !panel->Busy() && !panel->Reading(); }));
    // Cancelling keeps the day's record with its date and empties persons and halls, unlike
    // Eliminar, after which no record is found.
    const SR_RECORD dia = StoredDay(boda_);
    EXPECT_EQ(+dia.Fecha, hoy);
    EXPECT_EQ(+dia.Personas, 0);
    EXPECT_EQ(+dia.Salones[0].Salon, 0);
    EXPECT_EQ(+StoredDay(congreso_).Salones[0].Salon, kRojo);
    EXPECT_TRUE(avisos_.empty());
}

TEST_F(THallViewsTest, TheBookingMadeByNameLoadsDeletesAndTellsItsRefusalOnce)
{
    auto made = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    ASSERT_TRUE(made);
    EXPECT_FALSE(made.Use->LoadByLocalizador(99));
    ASSERT_TRUE(made.Use->LoadByLocalizador(boda_));
    EXPECT_EQ(+made.Use->GetAgRecord().Numero, 7);

    FX_RECORD fx{};
    fx.Estado = ' ';
    fx.FX_LOCALIZADOR = boda_;
    fx.FX_FECHA = hoy;
    fx.FX_IMPORTE = 1500;
    TDbFile& f = DbCatalog().File("EXTRAS");
    // AddRec stores whatever the file's buffer holds, so the record is copied there first.
    std::memcpy(f.Buffer(), &fx, sizeof fx);
    ASSERT_TRUE(f.AddRec());
    ClearMessages();
    EXPECT_EQ(made.Use->Eliminar(), salones::kRedodidConExtras);
    EXPECT_THAT(Messages(), ElementsAre("Redodid tiene extras, no se puede borrar"));  // told once, by the model
    EXPECT_TRUE(avisos_.empty());
    EXPECT_EQ(+StoredDay(boda_).Fecha, hoy);

    // The first record is the right one because this test stored a single extra. At amount 0 it no
    // longer stops the deletion, although the record itself remains.
    ASSERT_TRUE(DbCatalog().Index("FXREFE").First());
    DbCatalog().Index("FXREFE").Rec<FX_RECORD>().FX_IMPORTE = 0;  // the extra annulled
    ASSERT_TRUE(DbCatalog().Index("FXREFE").Update());
    ClearMessages();
    auto again = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    ASSERT_TRUE(again.Use->LoadByLocalizador(boda_));
    EXPECT_EQ(again.Use->Eliminar(), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(again.Use->LoadByLocalizador(boda_));
    EXPECT_EQ(+StoredDay(boda_).Fecha, 0);

    // Without the options dialog nothing is invoiced; the end comes once.
    ClearMessages();
    int ends = 0;
    // The end is counted straight after the call, with no events processed in between: a refusal
    // must report it before returning, or a waiting caller would never go on.
    made.Use->Facturar([&] { ++ends; });
    EXPECT_EQ(ends, 1);
    EXPECT_THAT(Messages(), ElementsAre("No se puede facturar: el diálogo de opciones de factura no está disponible"));
}
