/*
 * Runs the day detail panel, which lists the bookings of one day and kind, inside a real form over
 * the test database. A test stores bookings and day records, calls Open, waits until the list is
 * read, and then checks cells, colours and menu items or runs a command on the selected row.
 * Windows the panel makes by class name are replaced by recorders that write their requests to
 * g_pedidos, while message boxes and questions are answered by handlers set in SetUp. Reading goes
 * on after a call returns, so WaitRead has to come between a command that reads the page again and
 * the checks on it.
 */
#include "frontoffice/booking/fedetpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/listingrecorder.h"
#include "planningtest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/types.h"
#include "standins.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Option flags the day detail reads.
constexpr int kOperadorObligatorio = 6, kPreAsignacion = 16, kCambioFechaManual = 27, kSalidasAnuladas = 31;
// The extension test turns 91 on before it expects the command and the last column; the check-in
// tests turn 101 on together with a switch in LOGOP.
constexpr int kConexionTpvRedodid = 91, kLogging = 101;

// The stay windows and the date change the day detail makes by name, as stand-ins that record
// what they were asked.
std::vector<std::string> g_pedidos;

// One class serves five windows, told apart by the name given at creation. The booking and the
// mode must be set before Execute, which records them as "TExtraForm 81 R", or "TLogForm 81" when
// no mode was set.
class TStayWindowStandIn : public TObject, public TRedodidWindow {
public:
    explicit TStayWindowStandIn(std::string name) : name_(std::move(name)) {}
    void SetRedodid(TRedodid& redodid) override { loc_ = redodid.GetLocalizador(); }
    void SetModo(char modo) override { modo_ = modo; }
    bool Execute() override
    {
        g_pedidos.push_back(name_ + " " + std::to_string(loc_) + (modo_ ? std::string(" ") + modo_ : ""));
        return true;
    }

private:
    std::string name_;
    int32_t loc_ = 0;
    char modo_ = 0;
};

// The target date has to be set before the start, which records it: 15 December 2026 gives "cambio
// 15-12-26".
class TDateChangeStandIn : public TObject, public TDateChangeProcess {
public:
    void SetFechaDestino(uint16_t fecha) override { fecha_ = fecha; }
    void StartDateChange() override { g_pedidos.push_back("cambio " + ShowDate(fecha_)); }

private:
    uint16_t fecha_ = 0;
};

// SetUp calls this for each test, but the flag is static, so the listings are installed once per
// process.
void RegisterDayDetailListings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TListingRecorder::Install("TRedodidList");
        TListingRecorder::Install("TEntradaViajero");
    });
}

class TFeDetPanelTest : public PlanningTest {
protected:
    // The business date of the fixture. Adding to it gives an int, which is why dates such as hoy
    // + 1 are cast back to uint16_t.
    const uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        PlanningTest::SetUp();
        // The default colours must be in place, because the colour tests compare cells with
        // GetColorRol.
        ASSERT_EQ(SetColoresDefecto(false), 0);
        standins::Install();
        overrides_.Put("TNewRes", [] { return std::unique_ptr<TObject>(std::make_unique<standins::TNewResStandIn>()); });
        // The lambda copies the pointer to a string literal, so the factory can still use the name
        // after the loop has ended.
        for (const char* name : {"TExtraForm", "TAddicionForm", "TRoomingForm", "TLogForm", "SplitRedodid"})
            overrides_.Put(name, [name] { return std::unique_ptr<TObject>(std::make_unique<TStayWindowStandIn>(name)); });
        overrides_.Put("TScheduleProcess", [] { return std::unique_ptr<TObject>(std::make_unique<TDateChangeStandIn>()); });
        RegisterDayDetailListings();
        // The list is global and would carry the requests of one test into the next.
        g_pedidos.clear();
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        // Sees each modal form. A booking detail is counted; a confirmation gets a click on "Si"
        // or "No" according to confirmar at that moment.
        Application->OnModalForm = [this](TForm& f) {
            if (dynamic_cast<TResDetOpen*>(&f)) ++standins::detail.veces;
            if (f.Caption() == "Pedir conformidad") {
                ++preguntas;
                testhelp::Click(*testhelp::Find(f, confirmar ? "Si" : "No"));
            }
        };
    }
    void TearDown() override
    {
        // The panel goes first, while the handlers and replaced classes it may still use are in
        // place.
        form_.reset();
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        // The callback is global and may hold references to locals of the test that set it, so it
        // must not outlive that test.
        standins::newRes = nullptr;
        overrides_.Clear();
        ClearOperador();
        PlanningTest::TearDown();
    }

    // A header and its room-day record of kind `tipo` on `fecha`, as the model stores them.
    static void Dia(int32_t loc, const char* nombre, int16_t agencia, uint8_t tipo, uint16_t fecha, int16_t hab,
                    int16_t personas = 2, uint16_t llegada = 0, uint16_t salida = 0)
    {
        // A zero arrival or departure takes a default from fecha: for 14 December, arrival on the
        // 14th and departure on the 16th.
        EG_RECORD eg = Booking(loc, llegada ? llegada : fecha, salida ? salida : static_cast<uint16_t>(fecha + 2), nombre);
        eg.Agencia = agencia;
        eg.Confirmacion = 1;
        ASSERT_NE(Add(eg), 0);
        AddDia(loc, tipo, fecha, hab, personas, agencia);
    }
    static void AddDia(int32_t loc, uint8_t tipo, uint16_t fecha, int16_t hab, int16_t personas, int16_t agencia)
    {
        ED_RECORD ed{};
        ed.Estado = ' ';
        ed.Localizador = loc;
        ed.Fecha = fecha;
        ed.TipoDia = tipo;
        ed.Habitacion = hab;
        ed.Personas = personas;
        // The value the list is ordered by: the room for kinds 2 and 3, the agency for the others.
        // The order tests and the row numbers used elsewhere rest on it.
        ed.Lista = static_cast<uint16_t>(tipo == 2 || tipo == 3 ? hab : agencia);
        ed.Conceptos[0] = ConceptSlot{1, 1, 8000, 0, 0};
        OwnCursor ix("EDFETI");
        ix->Clear();
        ix->Rec<ED_RECORD>() = ed;
        ASSERT_TRUE(ix->Add());
    }

    // Each call builds a new form and panel, and the old ones go when form_ is assigned, so a
    // reference from an earlier Open is no longer valid. Kind and date are set before Show, and
    // the list is complete on return.
    TFeDetPanel& Open(int tipo, uint16_t fecha)
    {
        form_ = CreateUnique<TQForm>(nullptr);
        form_->SetBounds(0, 0, 790, 560);
        panel_ = Create<TFeDetPanel>(form_.get());
        panel_->SetParent(form_.get());
        panel_->SetTipo(tipo);
        panel_->SetFecha(fecha);
        form_->Show();
        WaitRead();
        return *panel_;
    }
    // Pumps messages until the panel is neither busy nor reading. A timeout fails the test but
    // leaves just this helper, so the caller still runs on.
    void WaitRead()
    {
        ASSERT_TRUE(PumpUntil([this] { return !panel_->Busy() && !panel_->Reading(); }));
    }
    std::string Cell(int col, int row) const
    {
        std::string text = panel_->Grid()->InnerGrid().GetCell(col, row);
        // Leading spaces are dropped so that padded numbers compare as plain text: "  101" becomes
        // "101", and a cell of spaces becomes empty.
        const size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string{} : text.substr(first);
    }
    // The locators of the listed rows, in order.
    std::vector<std::string> Localizadores() const
    {
        std::vector<std::string> v;
        // Row 0 is the heading. The list ends at the first row without a locator, because the grid
        // can have empty rows below the bookings.
        for (int r = 1; r < panel_->Grid()->RowCount() && !Cell(0, r).empty(); ++r) v.push_back(Cell(0, r));
        return v;
    }
    // A command counts as offered when the popup menu has an item for it.
    bool Ofrece(int32_t command) const { return panel_->PopupMenu()->Item(command) != nullptr; }
    void Select(int row) { panel_->Grid()->SetRow(row); }

    std::unique_ptr<TQForm> form_;
    standins::TOverrides overrides_;
    TFeDetPanel* panel_ = nullptr;
    std::vector<std::string> boxes;
    // The answer to confirmations, read when the question comes up, so it can be changed between
    // two commands.
    bool confirmar = true;
    int preguntas = 0;
};

TEST_F(TFeDetPanelTest, EachKindListsItsRangeInItsOrder)
{
    // Stored in another order than the one expected: 11 has agency 9 and 12 has agency 3, so the
    // arrivals must show 12 first.
    Dia(11, "ZETA", 9, 1, hoy, 0);
    Dia(12, "ALFA", 3, 1, hoy, 0);
    Dia(13, "CON HAB", 3, 2, hoy, 102);
    Dia(14, "SIN HAB", 3, 2, hoy, 0);
    Dia(15, "SALE", 3, 3, hoy, 101);
    Dia(16, "ANULADA", 3, 3, hoy, kHabitacionSinPersonas, 0);  // as the model stores a cancelled day
    Dia(17, "OTRO DIA", 3, 1, static_cast<uint16_t>(hoy + 1), 0);

    Open(1, hoy);
    EXPECT_THAT(Localizadores(), ElementsAre("12", "11"));  // by agency
    EXPECT_EQ(Cell(1, 1), "ALFA");
    EXPECT_EQ(Cell(2, 1), "3");

    Open(2, hoy);
    EXPECT_THAT(Localizadores(), ElementsAre("14", "13"));  // by room, none first
    EXPECT_EQ(Cell(4, 1), "0");
    EXPECT_EQ(Cell(4, 2), "102");

    Open(3, hoy);
    EXPECT_THAT(Localizadores(), ElementsAre("15"));  // the cancelled one is left out

    // The list is opened again after the option is set, so the new panel reads with it on.
    SetOption(kSalidasAnuladas, true);
    Open(3, hoy);
    ASSERT_THAT(Localizadores(), ElementsAre("15", "16"));  // cancelled last
    EXPECT_EQ(Cell(4, 2), "0");                             // the no-room marker shows 0
    EXPECT_EQ(panel_->Grid()->CellColor(1, 2), static_cast<TColor>(GetColorRol(TFeDetPanel::kRolAnuladas)));
    // Row 1 is an ordinary departure. Without this check, a grid painted wholly in the cancelled
    // colour would pass.
    EXPECT_NE(panel_->Grid()->CellColor(1, 1), panel_->Grid()->CellColor(1, 2));
}

// Pins that no operator filter hides the alternative line's departed bookings.
TEST_F(TFeDetPanelTest, ADepartedHouseBookingWithVoucherDashIsListedForEveryOperator)
{
    // An operator is required and the one identified has no rights, the strictest setting for a
    // list that might filter by operator.
    SetOption(kOperadorObligatorio, true);
    SetOperadorIdentificado(5);  // an operator without any right
    const uint16_t dia = Day(12, 12, 2026);
    EG_RECORD eg = Booking(21, Day(10, 12, 2026), dia, "ALTERNATIVA");
    eg.Agencia = 1;  // the hotel's own agency
    ASSERT_TRUE(eg.Bono.SetText("-"));
    ASSERT_NE(Add(eg), 0);
    AddDia(21, 3, dia, 101, 2, 1);
    Open(3, dia);
    EXPECT_THAT(Localizadores(), ElementsAre("21"));
}

TEST_F(TFeDetPanelTest, TheDateDecidesCheckInRoominglistAndTheDateChange)
{
    // Both options are on, so a command missing below is missing because of the kind or the date
    // and not because it is switched off.
    SetOption(kPreAsignacion, true);
    SetOption(kCambioFechaManual, true);
    struct Caso {
        int tipo;
        uint16_t fecha;
        bool checkIn, rooming;
    };
    // Check-in needs arrivals of the business date itself. The rooming list stays for yesterday's
    // arrivals but not for tomorrow's, and kind 4 has neither command.
    const Caso casos[] = {
        {1, hoy, true, true},
        {2, hoy, false, true},
        {3, hoy, false, true},
        {4, hoy, false, false},
        {1, static_cast<uint16_t>(hoy + 1), false, false},
        {1, static_cast<uint16_t>(hoy - 1), false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.tipo) + " " + std::to_string(c.fecha - hoy));
        Open(c.tipo, c.fecha);
        EXPECT_EQ(Ofrece(TFeDetPanel::kCheckIn), c.checkIn);
        EXPECT_EQ(Ofrece(TFeDetPanel::kRoominglist), c.rooming);
        EXPECT_FALSE(Ofrece(TFeDetPanel::kCambioFecha));  // the business date is today
    }
    // A date moved back to the business date offers the check-in again.
    Open(1, static_cast<uint16_t>(hoy + 1));
    panel_->SetFecha(hoy);
    WaitRead();
    EXPECT_TRUE(Ofrece(TFeDetPanel::kCheckIn));

    SetToday(Day(16, 12, 2026));  // the business date lags behind the clock
    Open(1, hoy);
    EXPECT_TRUE(Ofrece(TFeDetPanel::kCambioFecha));

    // The clock passes midnight while a list shows: the change is offered as its menu opens.
    SetToday(hoy);
    Open(1, hoy);
    EXPECT_FALSE(Ofrece(TFeDetPanel::kCambioFecha));
    // Just the clock moves here; the panel is neither opened again nor given a date, so its menu
    // is still the one built earlier.
    SetToday(Day(16, 12, 2026));
    ASSERT_TRUE(panel_->PopupMenu()->OnPopup);
    // Called by hand in place of a mouse click. The handler brings the menu up to date, which is
    // what makes the command appear.
    panel_->PopupMenu()->OnPopup(panel_->PopupMenu());
    EXPECT_TRUE(Ofrece(TFeDetPanel::kCambioFecha));
}

TEST_F(TFeDetPanelTest, ANewBookingOpensTheDetailOnlyWhenItArrivesByTheBusinessDate)
{
    Open(1, hoy);
    // An arrival on the 14th equals the business date and opens the detail once, in mode N; one on
    // the 16th lies ahead and opens none.
    for (uint16_t llegada : {hoy, static_cast<uint16_t>(hoy + 2)}) {
        SCOPED_TRACE(llegada - hoy);
        // The record of detail windows is global, so it is reset for each arrival to count from
        // zero.
        standins::detail = {};
        int pedidos = 0;
        // Plays the user finishing a new booking. The panel has to pass its own day and kind along
        // with a booking to fill; the arrival put into that booking decides whether the detail
        // opens.
        standins::newRes = [&](TNewResParams& p) {
            ++pedidos;
            EXPECT_EQ(p.Llegada, hoy);
            EXPECT_EQ(p.Tipo, 1);
            ASSERT_NE(p.Redodid, nullptr);
            EG_RECORD h = Booking(77, llegada, static_cast<uint16_t>(llegada + 1));
            p.Redodid->SetEgRecord(h);
        };
        panel_->RunCommand(TFeDetPanel::kIntroducir);
        WaitRead();
        EXPECT_EQ(pedidos, 1);
        EXPECT_EQ(standins::detail.veces, llegada <= hoy ? 1 : 0);
        if (llegada <= hoy) { EXPECT_EQ(standins::detail.modo, 'N'); }
        // Whatever the arrival, the list must be showing again once the command is over.
        EXPECT_TRUE(panel_->Visible());
    }
}

TEST_F(TFeDetPanelTest, CheckBorrarRefusesWhatMayNotBeDeleted)
{
    // 31: extras; 32: invoiced; 33: arrival in the closed period; 34: free to go.
    Dia(31, "EXTRAS", 3, 1, hoy, 0);
    FX_RECORD fx{};
    fx.Estado = ' ';
    fx.FX_LOCALIZADOR = 31;
    fx.FX_IMPORTE = 1500;
    {
        OwnCursor ix("FXREFE");
        ix->Clear();
        ix->Rec<FX_RECORD>() = fx;
        ASSERT_TRUE(ix->Add());
    }
    Dia(32, "FACTURADA", 4, 1, hoy, 0);
    ASSERT_NE(Add(Invoice(500, 'A', hoy, 10000, 32)), 0);
    Dia(34, "LIBRE", 5, 1, hoy, 0);
    const uint16_t ayer = Day(13, 12, 2026);
    // Its day record is today's, kind 2, but the arrival is 12 December, which falls within the
    // period closed up to the 13th.
    Dia(33, "CERRADA", 3, 2, hoy, 101, 2, Day(12, 12, 2026));
    {
        TSyncTable t;
        SyncCatalog().Table("GENDAT").Clone(t);
        // Finds the record, changes one field and updates it, so the options and other values
        // stored in it are kept.
        ASSERT_TRUE(t.Find(1));
        t.Rec<GD_RECORD>().UltimoCierreManual = ayer;
        ASSERT_EQ(t.Update(), 0);
        t.FreeRecord();
    }

    struct Caso {
        int tipo, fila, esperado;
        std::vector<std::string> mensajes;
    };
    // Rows follow the agencies: 3, 4 and 5 put bookings 31, 32 and 34 on rows 1, 2 and 3, and row
    // 5 is empty. Kind 2 has booking 33 alone.
    const std::vector<Caso> casos = {
        {1, 1, TFeDetPanel::kConExtras, {"Redodid tiene extras"}},
        {1, 2, TFeDetPanel::kFacturada, {"Redodid ya está facturada"}},
        {1, 3, TFeDetPanel::kBorrable, {}},
        {1, 5, TFeDetPanel::kSinRedodid, {}},
        {2, 1, TFeDetPanel::kPeriodoCerrado, {"Periodo ya cerrado"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.tipo) + "/" + std::to_string(c.fila));
        Open(c.tipo, hoy);
        Select(c.fila);
        boxes.clear();
        ClearMessages();
        EXPECT_EQ(panel_->CheckBorrar(), c.esperado);
        // Messages arrive by two ways, as boxes and through the client. Both are joined, so a
        // reason told twice would not match the expected list.
        std::vector<std::string> dichos = boxes;
        for (const std::string& m : Messages()) dichos.push_back(m);  // the closed period's, through the client
        EXPECT_EQ(dichos, c.mensajes);
    }
}

TEST_F(TFeDetPanelTest, AnInvoicedBookingStopsADeleteWhileACancelAsksAndGoesOn)
{
    Dia(32, "FACTURADA", 4, 1, hoy, 0);
    ASSERT_NE(Add(Invoice(500, 'A', hoy, 10000, 32)), 0);
    SetOperadorIdentificado(kOperadorMaestro);
    Open(1, hoy);
    Select(1);
    panel_->RunCommand(TFeDetPanel::kBorrar);
    WaitRead();
    EXPECT_THAT(boxes, ElementsAre("Redodid ya está facturada"));
    EXPECT_EQ(preguntas, 0);  // the delete stopped at the message
    // Reading the name back from the booking shows that the header is still stored.
    EXPECT_EQ(GetNombreRedodid(32), "FACTURADA");

    boxes.clear();
    confirmar = false;  // the question is asked; "No" leaves the booking as it is
    panel_->RunCommand(TFeDetPanel::kAnular);
    WaitRead();
    EXPECT_THAT(boxes, ElementsAre("Redodid ya está facturada"));
    // Unlike the delete, the cancel goes on past the message to its question, so the count moves
    // from 0 to 1.
    EXPECT_EQ(preguntas, 1);
}

TEST_F(TFeDetPanelTest, AssigningAnExtensionTwiceIsRefused)
{
    SetOption(kConexionTpvRedodid, true);
    Dia(41, "TELEFONO", 3, 1, hoy, 0);
    SK_RECORD sk{};
    sk.Estado = ' ';
    sk.Extension = 905;
    sk.Localizador = 41;
    // Links extension 905 to booking 41 before the list opens, so the first assign command already
    // finds one.
    TSyncTable& salrack = SyncCatalog().Table("SALRACK");
    salrack.Rec<SK_RECORD>() = sk;
    ASSERT_EQ(salrack.Add(), 0);
    Open(1, hoy);
    ASSERT_TRUE(Ofrece(TFeDetPanel::kAsignarExtension));
    // The extension is in the last column, whose number depends on the options, so it is taken
    // from the column count.
    EXPECT_EQ(Cell(panel_->Grid()->ColCount() - 1, 1), "905");
    Select(1);
    panel_->RunCommand(TFeDetPanel::kAsignarExtension);
    EXPECT_THAT(boxes, ElementsAre("Extensión ya asignada"));
    // The cell is checked with no WaitRead in between: the command itself empties it.
    panel_->RunCommand(TFeDetPanel::kDesasignarExtension);
    EXPECT_EQ(Cell(panel_->Grid()->ColCount() - 1, 1), "");
    panel_->RunCommand(TFeDetPanel::kDesasignarExtension);
    // The boxes were not cleared, so the list holds both refusals; the successful release in the
    // middle added no message.
    EXPECT_THAT(boxes, ElementsAre("Extensión ya asignada", "No hay extensión asignada"));
}

TEST_F(TFeDetPanelTest, ACheckInFromTheArrivalsIsLoggedAndReachesBothRacks)
{
    SetOption(kPreAsignacion, true);
    SetOption(kLogging, true);
    LO_RECORD lo{};
    lo.Numero = 1;
    lo.Interruptores[6] = 1;  // switch 7: check-ins
    StoreTableRecord("LOGOP", lo);
    const int32_t loc = SaveBooking(hoy, static_cast<uint16_t>(hoy + 2));
    {
        auto p = OpenPlanning(hoy);
        // The booking leaves on the 16th, so its nights are the 14th and 15th and the room is
        // assigned through hoy + 1.
        Assign(*p, 101, loc, hoy, static_cast<uint16_t>(hoy + 1));  // pre-assigned on the planning
        p->StartWriter();
        // The planning stores through a writer that runs on after the call. The list must not be
        // opened until the assignment is in the database.
        WaitWriter(*p);
    }
    SetOperadorIdentificado(5);
    Open(1, hoy);
    ASSERT_THAT(Localizadores(), ElementsAre(std::to_string(loc)));
    EXPECT_EQ(Cell(4, 1), "0");  // pre-assigned only: no room yet
    Select(1);
    panel_->RunCommand(TFeDetPanel::kCheckIn);
    WaitRead();
    // Pins a check-in that left the list as it was: the row shows the room it now holds, and a
    // message says what was stored.
    EXPECT_EQ(Cell(4, 1), "101");
    EXPECT_THAT(boxes, ElementsAre("Check-in hecho: habitación 101"));
    // The rack tables learn of the change through notices; reading them earlier could still give
    // the old state.
    SyncCatalog().WaitForNotices();
    TSyncTable rack;
    SyncCatalog().Table("HABRACK").Clone(rack);
    ASSERT_TRUE(rack.Find(101));
    EXPECT_EQ(int16_t{rack.Rec<HR_RECORD>().HR_ESTADO}, 3);
    rack.FreeRecord();
    // The second workstation has a catalogue of its own, so it needs its own wait and lookup to
    // prove that the change reached it.
    SecondWorkstation().SyncCatalog().WaitForNotices();
    TSyncTable other;
    SecondWorkstation().SyncCatalog().Table("HABRACK").Clone(other);
    ASSERT_TRUE(other.Find(101));
    EXPECT_EQ(int16_t{other.Rec<HR_RECORD>().HR_ESTADO}, 3);
    other.FreeRecord();
    int checkIns = 0;
    OwnCursor log("LGREFE");
    // Walks the whole log and counts the check-ins of this booking, so entries of other operations
    // or bookings do not matter.
    for (bool ok = log->First(); ok; ok = log->Next())
        if (log->Rec<LG_RECORD>().Operacion == kLogCheckIn && log->Rec<LG_RECORD>().Localizador == loc) ++checkIns;
    EXPECT_EQ(checkIns, 1);

    // Pressed again: the guest is in already; the list says so and stores nothing (no second log).
    Open(1, hoy);
    boxes.clear();
    Select(1);
    panel_->RunCommand(TFeDetPanel::kCheckIn);
    WaitRead();
    EXPECT_THAT(boxes, ElementsAre("El check-in ya estaba hecho: habitación 101 ocupada por esta redodid"));
    checkIns = 0;
    // First takes the same cursor back to the start, so an entry added by the second try would be
    // counted as well.
    for (bool ok = log->First(); ok; ok = log->Next())
        if (log->Rec<LG_RECORD>().Operacion == kLogCheckIn && log->Rec<LG_RECORD>().Localizador == loc) ++checkIns;
    EXPECT_EQ(checkIns, 1);

    // An arrival with no room pre-assigned tonight: nothing stored, and the list says why.
    const int32_t otra = SaveBooking(hoy, static_cast<uint16_t>(hoy + 1));
    Open(1, hoy);
    boxes.clear();
    // Today's list now has two arrivals; the row is found by locator instead of relying on their
    // order.
    for (int row = 1; row <= 2; ++row)
        if (Cell(0, row) == std::to_string(otra)) Select(row);
    panel_->RunCommand(TFeDetPanel::kCheckIn);
    WaitRead();
    EXPECT_THAT(boxes, ElementsAre("No hay habitaciones pre-asignadas para hoy: no se ha hecho el check-in"));
}

// A refused or cut check-in from the arrivals says why, in one message, and stores nothing.
TEST_F(TFeDetPanelTest, ACheckInThatFailsSaysWhyOnce)
{
    SetOption(kPreAsignacion, true);
    SetOption(kLogging, true);
    LO_RECORD lo{};
    lo.Numero = 1;
    lo.Interruptores[6] = 1;
    StoreTableRecord("LOGOP", lo);
    const uint16_t manyana = static_cast<uint16_t>(hoy + 1);
    const int32_t loc = SaveBooking(hoy, static_cast<uint16_t>(hoy + 2));
    const int32_t otra = SaveBooking(manyana, static_cast<uint16_t>(hoy + 2));
    {
        auto p = OpenPlanning(hoy);
        // The booking gets rooms 101 and 102 for tonight, while another has 101 tomorrow night.
        // The conflict on 101 must stop the whole check-in, so 102 may not be logged either.
        Assign(*p, 101, loc, hoy, hoy);  // tonight only
        Assign(*p, 101, otra, manyana, manyana);
        Assign(*p, 102, loc, hoy, hoy);
        p->StartWriter();
        WaitWriter(*p);
    }
    // Counts the check-ins of any booking, with a fresh cursor on each call.
    auto checkIns = [&] {
        int n = 0;
        OwnCursor log("LGREFE");
        for (bool ok = log->First(); ok; ok = log->Next())
            if (log->Rec<LG_RECORD>().Operacion == kLogCheckIn) ++n;
        return n;
    };
    // Makes one attempt on a newly opened list and returns the client's messages followed by the
    // boxes. Both are emptied after opening, so what comes back belongs to the command, and a
    // reason given by both ways shows up twice.
    auto checkIn = [&] {
        Open(1, hoy);
        boxes.clear();
        ClearMessages();
        for (int row = 1; row < panel_->Grid()->RowCount(); ++row)
            if (Cell(0, row) == std::to_string(loc)) Select(row);
        panel_->RunCommand(TFeDetPanel::kCheckIn);
        WaitRead();
        std::vector<std::string> all = Messages();
        all.insert(all.end(), boxes.begin(), boxes.end());
        return all;
    };

    // Another booking holds room 101 tomorrow night.
    EXPECT_THAT(checkIn(), ElementsAre("La habitación 101 está ocupada por otra redodid la noche del " + ShowDate(manyana) +
                                       ": no se ha hecho el check-in"));
    EXPECT_EQ(checkIns(), 0);

    // The server lost at the commit: the engine's word alone.
    {
        auto p = OpenPlanning(hoy);
        // Locator 0 frees room 101 for tomorrow night. With the conflict gone, the next attempt
        // gets as far as the commit.
        Assign(*p, 101, 0, manyana, manyana);
        p->StartWriter();
        WaitWriter(*p);
    }
    // Set right before the attempt, so that the commit which fails is the check-in's and not the
    // planning writer's above.
    LoseNextCommit();
    const std::vector<std::string> cut = checkIn();
    FailNthWrite(0);
    // Exactly one message is required before cut[0] is read; the texts are printed if the number
    // differs.
    ASSERT_EQ(cut.size(), 1u) << ::testing::PrintToString(cut);
    EXPECT_THAT(cut[0], ::testing::HasSubstr(recordstore::kConnectionLostText));
}

TEST_F(TFeDetPanelTest, ARowOpensItsDetailOnTheListedDayAndThePageIsReadAgain)
{
    Dia(51, "DETALLE", 3, 2, hoy, 102);
    Open(2, hoy);
    int leidas = 0;
    // Set after Open has finished its first read, so the one read counted is the one that follows
    // the detail window.
    panel_->OnReadDone = [&](TObject*) { ++leidas; };
    std::vector<std::string> ventanas;
    panel_->OnBeforeWindow = [&](TObject*) { ventanas.push_back("antes"); };
    panel_->OnAfterWindow = [&](TObject*) { ventanas.push_back("después"); };
    Select(1);
    testhelp::PressKey(panel_->Grid()->InnerGrid(), vk::Return);  // Enter in the grid
    WaitRead();
    EXPECT_EQ(standins::detail.veces, 1);
    EXPECT_EQ(standins::detail.localizador, 51);
    EXPECT_EQ(standins::detail.fecha, hoy);
    EXPECT_EQ(standins::detail.modo, 'D');
    // The two events must enclose the window, once each and in this order.
    EXPECT_THAT(ventanas, ElementsAre("antes", "después"));
    EXPECT_EQ(leidas, 1);
    EXPECT_TRUE(panel_->Visible());
    EXPECT_THAT(Localizadores(), ElementsAre("51"));
}

TEST_F(TFeDetPanelTest, PassingServicesShowTheirMealsFromOneScanOfTheSlots)
{
    SetOption(58, true);  // "Desayunos de paso"
    SetOption(59, true);  // "Cenas de paso"
    struct Caso {
        int32_t loc;
        std::vector<std::pair<uint8_t, int16_t>> slots;
        std::vector<std::string> comidas;  // Des, Alm, Cena
    };
    // The slot's first number picks the column: 61 goes to Des, 62 to Alm and 64 to Cena, while 1
    // and 63 show in none. Booking 63 with {61, 1}, {63, 7}, {64, 2} therefore gives "1", "" and
    // "2".
    const std::vector<Caso> casos = {
        {61, {{61, 2}, {62, 3}, {64, 4}}, {"2", "3", "4"}},
        {62, {{1, 1}, {62, 5}}, {"", "5", ""}},
        {63, {{61, 1}, {63, 7}, {64, 2}}, {"1", "", "2"}},
    };
    for (const Caso& c : casos) {
        EG_RECORD eg = Booking(c.loc, hoy, hoy, "PASO");
        eg.Agencia = 3;
        ASSERT_NE(Add(eg), 0);
        ED_RECORD ed{};
        ed.Estado = ' ';
        ed.Localizador = c.loc;
        ed.Fecha = hoy;
        ed.TipoDia = 4;
        ed.Personas = 3;
        ed.Lista = 3;
        // Slots are filled from the front and the rest stay zero. The first value is the concept
        // and the second the count shown in the grid.
        for (size_t i = 0; i < c.slots.size(); ++i) ed.Conceptos[i] = ConceptSlot{c.slots[i].first, c.slots[i].second, 0, 0, 0};
        OwnCursor ix("EDFETI");
        ix->Clear();
        ix->Rec<ED_RECORD>() = ed;
        ASSERT_TRUE(ix->Add());
    }
    Open(4, hoy);
    ASSERT_EQ(panel_->Grid()->ColCount(), 9);  // with breakfast and dinner, no intermediary, no extension
    for (size_t r = 0; r < casos.size(); ++r) {
        SCOPED_TRACE(casos[r].loc);
        const int row = static_cast<int>(r) + 1;
        EXPECT_EQ(Cell(0, row), std::to_string(casos[r].loc));
        EXPECT_EQ(Cell(4, row), "3");
        EXPECT_EQ((std::vector<std::string>{Cell(5, row), Cell(6, row), Cell(7, row)}), casos[r].comidas);
    }
}

// Pins that an invoicing that never started (no options dialog) does not leave the list busy and hidden.
TEST_F(TFeDetPanelTest, AnInvoicingThatNeverStartsEndsAtOnce)
{
    Dia(71, "FACTURAR", 3, 1, hoy, 0);
    Open(1, hoy);
    int ociosa = 0;
    // Set after the list was read, so the single call counted comes from the invoicing command.
    panel_->OnIdle = [&](TObject*) { ++ociosa; };
    Select(1);
    panel_->RunCommand(TFeDetPanel::kFacturar);
    // Checked straight after the command without pumping messages: the end must already have been
    // reported when RunCommand returns.
    EXPECT_FALSE(panel_->Facturando());
    EXPECT_FALSE(panel_->Busy());
    EXPECT_EQ(ociosa, 1);
    EXPECT_TRUE(form_->Visible());
    ASSERT_NE(panel_->Redodid(), nullptr);
    // The booking of the selected row is still held after the command has ended.
    EXPECT_EQ(panel_->Redodid()->GetLocalizador(), 71);
}

TEST_F(TFeDetPanelTest, TheRowsBookingGoesToTheStayWindowsAndListingsByName)
{
    Dia(81, "VENTANAS", 3, 2, hoy, 101);
    Open(2, hoy);
    Select(1);
    // The expected requests below follow this order. The extras window is the one that also gets a
    // mode, R.
    for (int32_t c : {TFeDetPanel::kExtras, TFeDetPanel::kDetalleClientes, TFeDetPanel::kRoominglist, TFeDetPanel::kLog,
                      TFeDetPanel::kDividir}) {
        panel_->RunCommand(c);
        WaitRead();  // the guests and the split read the page again
    }
    EXPECT_THAT(g_pedidos,
                ElementsAre("TExtraForm 81 R", "TAddicionForm 81", "TRoomingForm 81", "TLogForm 81", "SplitRedodid 81"));

    panel_->RunCommand(TFeDetPanel::kImprimir);
    panel_->RunCommand(TFeDetPanel::kParteEntrada);
    const auto runs = TListingRecorder::Runs();
    // The size is asserted first, because runs[0] and runs[1] are read without a further check.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].className, "TRedodidList");
    EXPECT_EQ(runs[0].caption, "Imprimir redodid");
    EXPECT_EQ(int32_t{runs[0].Record<EG_RECORD>("redodid").Localizador}, 81);
    EXPECT_EQ(runs[1].className, "TEntradaViajero");
    EXPECT_EQ(runs[1].values.at("entrada"), 1);
    EXPECT_EQ(runs[1].values.at("admision"), 0);
    EXPECT_EQ(runs[1].values.at("habitacion"), 101);
    EXPECT_TRUE(runs[1].preview);

    // The grid has a row 2 but no booking on it. The requests are cleared so that a window opened
    // by mistake would show.
    Select(2);  // an empty row: the booking's commands do nothing
    g_pedidos.clear();
    panel_->RunCommand(TFeDetPanel::kLog);
    EXPECT_THAT(g_pedidos, IsEmpty());
}

TEST_F(TFeDetPanelTest, TheManualDateChangeAsksAndStartsTheNextDay)
{
    SetOption(kCambioFechaManual, true);
    // The clock is three days ahead of the business date, yet the change must go to the 15th, the
    // day after the 14th, and not to the clock's date.
    SetToday(Day(17, 12, 2026));
    Open(1, hoy);
    ASSERT_TRUE(Ofrece(TFeDetPanel::kCambioFecha));
    confirmar = false;
    panel_->RunCommand(TFeDetPanel::kCambioFecha);  // an empty list still offers it
    EXPECT_THAT(g_pedidos, IsEmpty());
    EXPECT_TRUE(Ofrece(TFeDetPanel::kCambioFecha));
    confirmar = true;
    panel_->RunCommand(TFeDetPanel::kCambioFecha);
    // Both tries ask, the refused one and the accepted one.
    EXPECT_EQ(preguntas, 2);
    EXPECT_THAT(g_pedidos, ElementsAre("cambio 15-12-26"));
    // Once the change has started the command leaves the menu, whereas after the refusal it was
    // still there.
    EXPECT_FALSE(Ofrece(TFeDetPanel::kCambioFecha));
}

TEST_F(TFeDetPanelTest, MarksAndTheAssignmentMismatchTakeTheirRolesOrHalfTheRowsColour)
{
    SetOption(34, true);  // "Indicar descuadre asignación"
    Dia(91, "NORMAL", 3, 2, hoy, 101);
    Dia(92, "VIP", 4, 2, hoy, 102);
    // Dia has no parameters for the allotment and prepayment fields, so the stored headers are
    // changed through a cursor before the list opens.
    for (int32_t loc : {91, 92}) {  // an allotment booking; 92 asked for a prepayment not paid
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        ASSERT_TRUE(eg->Find());
        eg->Rec<EG_RECORD>().Cupo = 1;
        eg->Rec<EG_RECORD>().PrepagoPedido = loc == 92 ? 1 : 0;
        ASSERT_TRUE(eg->Update());
    }
    Open(2, hoy);
    ASSERT_THAT(Localizadores(), ElementsAre("91", "92"));
    auto rol = [](int32_t r) { return static_cast<TColor>(GetColorRol(r)); };
    const TColor prepago = rol(TFeDetPanel::kRolPrepago);
    // The colour is halved as one number, not channel by channel: 0x00FF00 would become 0x007F80,
    // the lowest bit of one channel passing into the next.
    const TColor mitad = static_cast<TColor>(static_cast<uint32_t>(prepago) / 2);
    // Columns: 8 "Habs.", 9 "Cupo ", 10 "Conf"; no room of the planning holds either booking.
    const int habs = 8, cupo = 9, conf = 10;
    // Row 1 has no colour of its own, so each mark shows its role's colour. Row 2 is painted for
    // the prepayment, and there the same three columns take half of that colour.
    EXPECT_EQ(panel_->Grid()->CellColor(cupo, 1), rol(TFeDetPanel::kRolMarcaCupo));
    EXPECT_EQ(panel_->Grid()->CellColor(conf, 1), rol(TFeDetPanel::kRolMarcaConfirmacion));
    EXPECT_EQ(panel_->Grid()->CellColor(habs, 1), rol(TFeDetPanel::kRolDescuadre));
    EXPECT_EQ(panel_->Grid()->CellColor(0, 2), prepago);
    for (int c : {cupo, conf, habs}) EXPECT_EQ(panel_->Grid()->CellColor(c, 2), mitad) << c;
}

TEST_F(TFeDetPanelTest, TheDateMenuMakesTheDayDetailByClassName)
{
    standins::RegisterBookingOnce();
    // The registry returns a plain TObject, so the casts prove that the name gives this panel and
    // that it can be used as a TDayView.
    std::unique_ptr<TObject> made = ClassRegistry().Create("TFeDetPanel");
    auto* view = dynamic_cast<TDayView*>(made.get());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(dynamic_cast<TFeDetPanel*>(made.get()), nullptr);
}

}  // namespace
