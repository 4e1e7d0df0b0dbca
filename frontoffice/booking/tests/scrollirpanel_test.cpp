/*
 * Puts the panel on a real form, stores requests and drives it through its own filter box, grid,
 * popup menu and search field, then reads the grid back as text and colours. The panel can still
 * be reading a page after a call on it has returned, so the tests keep one order: store the
 * requests, act on the panel, wait for the read to end, compare. Windows that open modally are met
 * by a hook on Application that answers them with OK.
 */
#include "frontoffice/booking/scrollirpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontoffice/booking/irform.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/testkit/userinput.h"
#include "irtest.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class TScrollIrPanelTest : public IrTest {
protected:
    void SetUp() override
    {
        IrTest::SetUp();
        form_ = CreateUnique<TQForm>(nullptr);
        // The form owns the panel, so panel_ is a plain pointer that must be neither deleted nor
        // used once form_ is gone.
        panel_ = Create<TScrollIrPanel>(form_.get());
        panel_->SetParent(form_.get());
        form_->Show();
        testhelp::ProcessEvents();
    }
    void TearDown() override
    {
        // The form goes first and takes the panel with it, while what IrTest set up is still there
        // for their destructors.
        form_.reset();
        IrTest::TearDown();
    }
    void Wait()
    {
        // Needed after a step that starts a page read, such as a new type, filter or search;
        // without it the grid could still hold the previous page.
        WaitFor([this] { return !panel_->Reading(); });
    }
    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> v;
        TQPageGrid* g = panel_->Grid();
        // Row 0 is skipped as the heading, and the first row with an empty cell in column 0 ends
        // the list. The end does not depend on `col`, so a blank cell elsewhere comes back as an
        // empty string and the indexes still match the rows.
        for (int row = 1; row < g->RowCount() && !g->InnerGrid().GetCell(0, row).empty(); ++row)
            v.push_back(g->InnerGrid().GetCell(col, row));
        return v;
    }
    std::vector<TColor> Colours() const
    {
        std::vector<TColor> v;
        // One colour for each filled row, in the order of Column, so both vectors can be compared
        // with the same case.
        for (size_t row = 1; row <= Column(0).size(); ++row) v.push_back(panel_->Grid()->CellColor(0, static_cast<int>(row)));
        return v;
    }

    std::unique_ptr<TQForm> form_;
    TScrollIrPanel* panel_ = nullptr;
};

TEST_F(TScrollIrPanelTest, TheFiltersKeepTheirRequestsAndEachRowHasItsColour)
{
    const uint16_t dia = Day(10, 12, 2026);
    Guardar(Solicitud(dia, 100, "Error", 400));
    Guardar(Solicitud(dia, 200, "Precio"));
    Guardar(Solicitud(dia, 300, "Sinaut", 0, 1001));
    Guardar(Solicitud(dia, 400, "Reserva", 0, 1002, "A1B2"));
    ASSERT_EQ(SetColoresDefecto(false), 0);
    const TColor error = GetColorRol(45), precio = GetColorRol(44), sinAut = GetColorRol(50), reserva = GetColorRol(43);
    // If two roles shared a colour, a row painted with the wrong one would still compare equal.
    ASSERT_EQ((std::set<TColor>{error, precio, sinAut, reserva}.size()), 4u);
    struct Case {
        int filtro;
        std::vector<std::string> nombres;
        std::vector<TColor> colores;
    };
    const Case cases[] = {
        {0, {"ERROR", "PRECIO", "SINAUT", "RESERVA"}, {error, precio, sinAut, reserva}},
        {1, {"ERROR"}, {error}},
        {2, {"SINAUT", "RESERVA"}, {sinAut, reserva}},
        // the page again: every request of the selection, also those before the first row filter 2 showed
        {0, {"ERROR", "PRECIO", "SINAUT", "RESERVA"}, {error, precio, sinAut, reserva}},
    };
    panel_->SetTipo('F');
    Wait();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filtro);
        ASSERT_TRUE(testhelp::ChooseItem(*panel_->FiltroBox, c.filtro));  // the page is read again
        Wait();
        EXPECT_EQ(panel_->Filtro(), c.filtro);
        std::vector<std::string> nombres;
        for (std::string n : Column(2)) {
            // Names are compared in capitals and cut at the first space or comma, so neither the
            // letter case nor what follows in the cell matters.
            for (char& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            nombres.push_back(n.substr(0, n.find_first_of(" ,")));
        }
        EXPECT_EQ(nombres, c.nombres);
        EXPECT_EQ(Colours(), c.colores);
    }
}

TEST_F(TScrollIrPanelTest, TheListOpensOnTheNewestPageAndAClientsListOnTheClientsNewest)
{
    const uint16_t dia = Day(1, 11, 2026);
    for (int i = 0; i < 30; ++i)
        Guardar(Solicitud(static_cast<uint16_t>(dia + i), 100, "Todos" + std::to_string(i), 0, 0, "", 5));
    for (int i = 0; i < 3; ++i) Guardar(Solicitud(static_cast<uint16_t>(dia + 40 + i), 100, "Otro", 0, 0, "", 6));
    panel_->SetTipo('F');
    Wait();
    ASSERT_FALSE(Column(0).empty());
    EXPECT_THAT(Column(2).back(), ::testing::HasSubstr("Otro"));
    EXPECT_THAT(Column(2), ::testing::Not(::testing::Contains(::testing::HasSubstr("Todos0"))));  // the oldest page is not shown

    CL_RECORD cliente{};
    cliente.Numero = 5;
    // Giving the panel a client switches its type to 'C' by itself; the test makes no SetTipo call
    // here.
    panel_->SetClRecord(cliente);
    Wait();
    EXPECT_EQ(panel_->Tipo(), 'C');
    const std::vector<std::string> nombres = Column(2);
    ASSERT_FALSE(nombres.empty());
    EXPECT_THAT(nombres.back(), ::testing::HasSubstr("Todos29"));
    EXPECT_THAT(nombres, ::testing::Not(::testing::Contains(::testing::HasSubstr("Otro"))));
}

TEST_F(TScrollIrPanelTest, HabCountsOnlyRoomTypesOneToTenAndAnUnknownResultHasNoText)
{
    const uint16_t dia = Day(10, 12, 2026);
    IR_RECORD ir = Solicitud(dia, 100, "Lineas", 306);
    // Types 1, 10 and 3 count, with 2 + 3 + 5 = 10 rooms. Counting types 0 and 11 as well would
    // add 1 and 4 and give 15.
    const int tipos[] = {0, 1, 10, 11, 3};
    for (int i = 0; i < 5; ++i) {
        ir.Lineas[i].Tipo = static_cast<uint8_t>(tipos[i]);
        ir.Lineas[i].Habitaciones = static_cast<int16_t>(i + 1);  // 1, 2, 3, 4, 5
    }
    Guardar(ir);
    Guardar(Solicitud(dia, 200, "Desconocido", 999));
    Guardar(Solicitud(dia, 300, "Correcta"));
    panel_->SetTipo('F');
    Wait();
    EXPECT_THAT(Column(6), ElementsAre(::testing::HasSubstr("10"), ::testing::HasSubstr("0"), ::testing::HasSubstr("0")));
    const std::vector<std::string> errores = Column(9);
    ASSERT_EQ(errores.size(), 3u);
    EXPECT_THAT(errores[0], ::testing::HasSubstr("Estancia inferior al m"));
    EXPECT_THAT(errores[1], ::testing::Not(::testing::ContainsRegex("[A-Za-z]")));  // 999: not in the table
    EXPECT_THAT(errores[2], ::testing::Not(::testing::ContainsRegex("[A-Za-z]")));  // accepted: no text
}

TEST_F(TScrollIrPanelTest, ADoubleClickShowsTheRequestsDetail)
{
    Guardar(Solicitud(Day(10, 12, 2026), 100, "Detalle", 0, 0, "", 0));
    panel_->SetTipo('F');
    Wait();
    std::string caption;
    IR_RECORD shown{};
    // The hook stands in for the user while the window is modal. If the window were of another
    // class, `shown` would stay blank and the last check would fail.
    Application->OnModalForm = [&](TForm& f) {
        caption = f.Caption();
        if (auto* ir = dynamic_cast<TIrForm*>(&f)) shown = ir->IrRecord();
        f.SetModalResult(mrOk);
    };
    DoubleClickGridRow(*panel_->Grid(), 1);
    EXPECT_EQ(caption, "Detalle redodid de internet");
    EXPECT_EQ(shown.Apellido1.Text(), "Detalle");
}

// The detail window's stand-in, put over "TResDetForm" for the test's life.
class TIrResDetStandIn : public TQForm, public TResDetOpen {
public:
    using TQForm::TQForm;
    void SetFecha(uint16_t) override {}
    void SetEdRecord(const ED_RECORD&) override {}
    void SetModo(char) override {}
};

TEST_F(TScrollIrPanelTest, RedodidOpensTheBookingsDetailOnlyForARequestWithALocator)
{
    const TScopedFactory<TClassRegistry> detalle(ClassRegistry(), "TResDetForm",
                                                 [] { return std::unique_ptr<TObject>(Create<TIrResDetStandIn>(nullptr)); });
    // The second request carries locator 1001, so a booking with that number has to be stored.
    ASSERT_NE(Add(Booking(1001, Day(20, 12, 2026), Day(22, 12, 2026))), 0);
    Guardar(Solicitud(Day(10, 12, 2026), 100, "Precio"));
    Guardar(Solicitud(Day(10, 12, 2026), 200, "Reserva", 0, 1001, "A1"));
    panel_->SetTipo('F');
    Wait();
    int detalles = 0;
    Application->OnModalForm = [&](TForm& f) {
        // Windows are recognised by the TResDetOpen interface; another modal form is closed too,
        // but not counted.
        if (dynamic_cast<TResDetOpen*>(&f)) ++detalles;
        f.SetModalResult(mrOk);
    };
    struct Case {
        int fila;
        int detalles;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.fila);
        detalles = 0;
        // The click selects the row that the menu command then works on.
        ClickGridRow(*panel_->Grid(), c.fila);
        ChooseCommand(*panel_->PopupMenu(), TScrollIrPanel::kComandoRedodid);
        EXPECT_EQ(detalles, c.detalles);
        Wait();  // the page read again after the window
        EXPECT_EQ(Column(2).size(), 2u);
    }
}

TEST_F(TScrollIrPanelTest, BuscarInAClientsListStaysWithinTheClient)
{
    const uint16_t dia = Day(1, 11, 2026);
    // Both clients have requests on the same three days, so a search by date alone would also
    // bring in client 6's.
    for (int i = 0; i < 3; ++i) Guardar(Solicitud(static_cast<uint16_t>(dia + i), 100, "Cinco" + std::to_string(i), 0, 0, "", 5));
    for (int i = 0; i < 3; ++i) Guardar(Solicitud(static_cast<uint16_t>(dia + i), 200, "Seis" + std::to_string(i), 0, 0, "", 6));
    CL_RECORD cliente{};
    cliente.Numero = 5;
    panel_->SetClRecord(cliente);
    Wait();
    TypeField(*panel_->FechaBusqueda, ShowDate(static_cast<uint16_t>(dia + 1)));
    testhelp::Click(*panel_->BuscarButton);
    Wait();
    const std::vector<std::string> nombres = Column(2);
    ASSERT_FALSE(nombres.empty());
    EXPECT_THAT(nombres.front(), ::testing::HasSubstr("Cinco1"));
    EXPECT_THAT(nombres, ::testing::Not(::testing::Contains(::testing::HasSubstr("Seis"))));
}

}  // namespace
