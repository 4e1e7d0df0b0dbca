/*
 * Drives the room rack as an operator does: a room's tile is clicked, a numbered command runs, and
 * the outcome is compared with the stored rack record, the message boxes and the windows opened.
 * Rooms, plan days and options are set up first, then SetFecha and Settle bring the rack up to
 * date, and only then is a command run. The fixture answers message boxes and the confirmation
 * question and keeps count of both. Tests about windows put their own modal handler in place,
 * which just notes the class of each form.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/rackform.h"
#include "frontoffice/stay/stayclasses.h"
#include "racktest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kLogging = 101;

// Adds to RackTest the answers to the dialogs, a way to run a command on a room and a way to store
// a real booking.
class TRackCommandsTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        // Only the confirmation question is counted and answered with "Si". Any other modal form
        // gets no click from here.
        Application->OnModalForm = [this](TForm& f) {
            if (f.Caption() == "Pedir conformidad") {
                ++preguntas;
                testhelp::Click(*testhelp::Find(f, "Si"));
            }
        };
    }
    void TearDown() override
    {
        // The handlers hold this fixture, or locals of a test that has ended, so they are removed
        // before the base class takes its windows down.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        RackTest::TearDown();
    }
    // The room's tile pressed, then the command.
    void Run(int32_t numero, int32_t command)
    {
        // If the room has no tile, only this helper returns; the failure message carries the room
        // number.
        TRackEntry* tile = TileOf(numero);
        ASSERT_NE(tile, nullptr) << numero;
        testhelp::Click(tile->Campo(1));  // the tile pressed
        Rack().DoCommand(command);
        Settle();
    }
    // A booking of room type 1 saved through the model, arriving today for two nights.
    int32_t SaveBooking(const char* nombre)
    {
        TRedodid r;
        // Locator 0 marks a new booking; the number returned at the end is the one it has after
        // Save.
        EG_RECORD h = Booking(0, today_, static_cast<uint16_t>(today_ + 2), nombre);
        h.Agencia = 1;
        r.LoadEgRecord(h);
        // The departure day gets a record too: two nights make three days, today, today + 1 and
        // today + 2. The counter is wider than the 16-bit date, so the casts are explicit.
        for (uint32_t d = today_; d <= static_cast<uint32_t>(today_ + 2); ++d) {
            ED_RECORD e{};
            e.Fecha = static_cast<uint16_t>(d);
            e.Personas = 2;
            e.Conceptos[0] = ConceptSlot{1, 1, 8000, 0, 0};
            EXPECT_TRUE(r.PutEdRecord(0, e));
        }
        EXPECT_TRUE(r.Save());
        return r.GetLocalizador();
    }

    // Texts of the message boxes in the order shown. A test that runs several commands clears them
    // before each.
    std::vector<std::string> boxes;
    // Number of confirmation questions answered so far.
    int preguntas = 0;
};

TEST_F(TRackCommandsTest, StateCommandsChangeOnlyTheStatesTheyFit)
{
    SetOptions({kPreAsignacion, kLimpiaSucia});
    AddRack({101, 4, "OCUPADA", today_, static_cast<uint16_t>(today_ + 2), 7});
    AddRack({102, 0, ""});
    AddRack({103, 1, ""});
    AddRack({104, 0, "", 0, 0, 0, 0, 0, 0});  // dirty
    AddRack({105, 2, "SALE", 0, today_, 0, 9, 2});
    AddRack({106, 2, "SE VA", 0, today_, 0, 10, 2});
    AddRack({107, 0, ""});
    AddPlanDay(today_, {{105, "SALE", "LLEGA"}});  // an arrival planned tonight for 105 (locator 200)
    Rack().SetFecha(today_);
    Settle();

    // One command on one room, with the message expected and the rack record as it must stand
    // afterwards, whether the command was accepted or refused.
    struct Caso {
        int32_t habitacion, comando;
        std::string mensaje;  // empty: accepted
        int16_t estado;
        uint8_t limpia;
        std::string nombre;
        int32_t localizador;
    };
    // The cases share one rack and run in order. Room 104 refuses 26 while dirty and is then
    // cleaned by 25; room 107 refuses 25 while clean and is then made dirty by 26. Command 16
    // gives room 105 its planned arrival, state 6 with locator 200, while 106 has none planned and
    // becomes free.
    const Caso casos[] = {
        {101, 11, "Habitación 101 no está libre", 4, 1, "OCUPADA", 7},
        {102, 11, "", 1, 1, "", 0},
        {101, 12, "Habitación 101  no está bloqueada", 4, 1, "OCUPADA", 7},
        {103, 12, "", 0, 1, "", 0},
        {105, 16, "", 6, 1, "LLEGA", 200},
        {106, 16, "", 0, 1, "", 0},
        {107, 16, "Habitación 107 no es de salida", 0, 1, "", 0},
        {107, 25, "Habitación 107 no está sucia", 0, 1, "", 0},
        {104, 26, "Habitación 104 no está limpia", 0, 0, "", 0},
        {104, 25, "", 0, 1, "", 0},
        {107, 26, "", 0, 0, "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.habitacion) + " / " + std::to_string(c.comando));
        boxes.clear();
        // Sello changes whenever the record is written, so comparing it before and after tells a
        // refused command from one that wrote the same values back.
        const double antes = StoredRack(SyncCatalog(), c.habitacion).Sello;
        Run(c.habitacion, c.comando);
        const HR_RECORD hr = StoredRack(SyncCatalog(), c.habitacion);
        if (c.mensaje.empty()) {
            EXPECT_THAT(boxes, IsEmpty());
            EXPECT_NE(double{hr.Sello}, antes);
        } else {
            EXPECT_THAT(boxes, ElementsAre(c.mensaje));
            EXPECT_EQ(double{hr.Sello}, antes);  // nothing written
        }
        EXPECT_EQ(int16_t{hr.HR_ESTADO}, c.estado);
        EXPECT_EQ(uint8_t{hr.HR_LIMPIA}, c.limpia);
        EXPECT_EQ(hr.HR_NOMBRE.Text(), c.nombre);
        EXPECT_EQ(int32_t{hr.HR_LOCALIZADOR}, c.localizador);
        // When a departure is completed its locator, persons and date must be gone, also in room
        // 105, which already carries the name of the next arrival.
        if (c.comando == 16 && c.mensaje.empty()) {
            EXPECT_EQ(int32_t{hr.HR_LOCSALIDA}, 0);
            EXPECT_EQ(int16_t{hr.HR_PERSONAS}, 0);
            EXPECT_EQ(uint16_t{hr.HR_SALIDA}, 0);
        }
    }
}

TEST_F(TRackCommandsTest, AllCleanWritesOnlyTheDirtyRoomsInOneMassUpdate)
{
    SetOptions({kLimpiaSucia});
    AddRack({101, 0, "", 0, 0, 0, 0, 0, 1});
    AddRack({102, 0, "", 0, 0, 0, 0, 0, 0});
    AddRack({103, 4, "X", 0, 0, 5, 0, 0, 0});
    Rack().SetFecha(today_);
    Settle();
    // Room 101 is already clean; its stamp is kept to show that the mass update passes it by.
    const double limpia = StoredRack(SyncCatalog(), 101).Sello;
    int cambios = 0;
    // Set after the rack has settled, so the first filling is not counted.
    Rack().SetOnChange([&](TObject*) { ++cambios; });
    // The command concerns all rooms; 101 is merely the tile that is pressed.
    Run(101, 31);
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(double{StoredRack(SyncCatalog(), 101).Sello}, limpia);  // already clean: not written
    EXPECT_EQ(uint8_t{StoredRack(SyncCatalog(), 102).HR_LIMPIA}, 1);
    EXPECT_EQ(uint8_t{StoredRack(SyncCatalog(), 103).HR_LIMPIA}, 1);
    // Cleaning leaves the state alone: the occupied room stays occupied.
    EXPECT_EQ(int16_t{StoredRack(SyncCatalog(), 103).HR_ESTADO}, 4);
    EXPECT_LE(cambios, 1);  // the rack is filled once
}

TEST_F(TRackCommandsTest, CheckInOfAPreAssignedRoomReachesBothWorkstations)
{
    SetOptions({kPreAsignacion, kLogging});
    LO_RECORD lo{};
    lo.Estado = ' ';
    lo.Numero = 1;
    // The array counts from 0, so switch 7 is index 6. The log entry counted at the end needs this
    // record besides the option.
    lo.Interruptores[6] = 1;  // switch 7: check-ins
    SyncCatalog().Table("LOGOP").Rec<LO_RECORD>() = lo;
    ASSERT_EQ(SyncCatalog().Table("LOGOP").Add(), 0);
    const int32_t loc = SaveBooking("GARCÍA");
    SetOperadorIdentificado(5);
    ASSERT_NE(loc, 0);
    // State 6 with the booking's locator is the pre-assigned room; after the check-in it must be
    // in state 3.
    AddRack({101, 6, "GARCÍA", 0, 0, loc});
    AddRack({102, 0, ""});
    Rack().SetFecha(today_);
    Settle();
    Run(102, 65);  // not pre-assigned: nothing, no question
    EXPECT_EQ(preguntas, 0);
    Run(101, 65);
    EXPECT_EQ(preguntas, 1);
    EXPECT_THAT(boxes, IsEmpty());
    EXPECT_EQ(int16_t{StoredRack(SyncCatalog(), 101).HR_ESTADO}, 3);
    EXPECT_EQ(Field(101, 5), "GARCÍA");
    // The change reaches the other workstation through notices, so its catalog is read only after
    // they have arrived.
    SecondWorkstation().SyncCatalog().WaitForNotices();
    EXPECT_EQ(int16_t{StoredRack(SecondWorkstation().SyncCatalog(), 101).HR_ESTADO}, 3);
    int checkIns = 0;
    // Walks the whole log and counts by operation and locator, so entries of other kinds do not
    // disturb the result. Exactly one check-in is expected, neither lost nor written twice.
    TDbIndex log;
    DbCatalog().Index("LGREFE").Clone(log);
    for (bool ok = log.First(); ok; ok = log.Next())
        if (log.Rec<LG_RECORD>().Operacion == kLogCheckIn && log.Rec<LG_RECORD>().Localizador == loc) ++checkIns;
    log.Done();
    EXPECT_EQ(checkIns, 1);
}

TEST_F(TRackCommandsTest, TheWindowCommandsOpenTheRoomsBookingModallyAndBringTheRackBack)
{
    SetOptions({kOcupacionMultiple});
    const int32_t loc = SaveBooking("LÓPEZ");
    AddRack({101, 4, "LÓPEZ", today_, static_cast<uint16_t>(today_ + 2), loc});
    AddRack({102, 0, ""});
    Rack().SetFecha(today_);
    Settle();
    std::vector<std::string> abiertas;
    bool rackALaVista = false;  // the rack and its window shown while the window ran
    // Replaces the fixture's handler: it notes each window and whether the rack was in view at
    // that moment, and lets the window end without a click.
    Application->OnModalForm = [&](TForm& f) {
        abiertas.push_back(f.ClassName());
        rackALaVista = Rack().Visible() && form_->Visible();
    };
    struct Caso {
        int32_t habitacion, comando;
        std::vector<std::string> ventanas;
        bool aLaVista;  // the guests and rooming lists leave the rack shown; the events hide its window
    };
    // Room 102 is free, so commands 1 and 45, which need a booking, open nothing there. Command 20
    // opens its window for either room.
    const Caso casos[] = {
        {101, 1, {"TResDetForm"}, false},
        {101, 4, {"TExtraForm"}, false},
        {101, 17, {"TExtraForm"}, false},
        {101, 30, {"TAddicionForm"}, true},
        {101, 45, {"TRoomingForm"}, true},
        {101, 20, {"TLlForm"}, false},
        {102, 1, {}, false},
        {102, 45, {}, false},
        {102, 20, {"TLlForm"}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.habitacion) + " / " + std::to_string(c.comando));
        abiertas.clear();
        Run(c.habitacion, c.comando);
        EXPECT_EQ(abiertas, c.ventanas);
        // rackALaVista is only written while a window runs; without one it would still hold the
        // value of an earlier case.
        if (!c.ventanas.empty()) { EXPECT_EQ(rackALaVista, c.aLaVista); }
        EXPECT_TRUE(Rack().Visible());
        EXPECT_TRUE(form_->Visible());
        EXPECT_FALSE(Rack().InAction());
        // Command 20 also works on a room without a booking, so it is left out of the check on the
        // booking loaded.
        if (!c.ventanas.empty() && c.comando != 20) {
            ASSERT_NE(Rack().Redodid(), nullptr);
            EXPECT_EQ(Rack().Redodid()->GetLocalizador(), loc);
        }
    }
}

TEST_F(TRackCommandsTest, ScreensAboveOpenTheStayWindowsByName)
{
    // The class registry is shared by the whole process, so one registered class shows that the
    // registration has already been done.
    if (!ClassRegistry().Contains("TAveriaForm")) RegisterStayClasses();  // once per process
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(SaveBooking("RUIZ")), 0);
    std::vector<std::string> abiertas;
    Application->OnModalForm = [&](TForm& f) { abiertas.push_back(f.ClassName()); };
    for (const char* name : {"TExtraForm", "TAddicionForm", "TRoomingForm", "TLogForm"}) {
        SCOPED_TRACE(name);
        abiertas.clear();
        std::unique_ptr<TObject> made = ClassRegistry().Create(name);
        // Create returns a plain TObject. The cast shows that each of these windows can be used
        // through TRedodidWindow, by a caller that knows only the name; made keeps ownership.
        auto* window = dynamic_cast<TRedodidWindow*>(made.get());
        ASSERT_NE(window, nullptr);
        // The booking is handed over before Execute, which runs the window modally and lets the
        // handler note its class.
        window->SetRedodid(r);
        EXPECT_TRUE(window->Execute());
        EXPECT_THAT(abiertas, ElementsAre(name));
    }
}

// Pins that the key does not get around the popup's refusal of invoicing to a read-only operator.
TEST_F(TRackCommandsTest, TheInvoiceKeyDoesNothingForAReadOnlyOperator)
{
    const int32_t loc = SaveBooking("PÉREZ");
    AddRack({101, 4, "PÉREZ", today_, static_cast<uint16_t>(today_ + 2), loc});
    // The second argument makes the operator read-only; the same operator gets the restriction
    // lifted further down, with the same tile still pressed.
    SetOperadorIdentificado(3, true);
    Rack().SetFecha(today_);
    Settle();
    EXPECT_EQ(Rack().Popup()->Item(5), nullptr);  // the popup offers no invoicing
    TRackEntry* tile = TileOf(101);
    ASSERT_NE(tile, nullptr);
    testhelp::Click(tile->Campo(1));  // the tile pressed
    char32_t key = 'F';
    Rack().CharEvent(key, 1);
    // The booking was not even loaded, so the key was turned away before any work on the invoice
    // began.
    EXPECT_EQ(Rack().Redodid(), nullptr);
    SetOperadorIdentificado(3, false);
    key = 'f';
    Rack().CharEvent(key, 1);
    ASSERT_NE(Rack().Redodid(), nullptr);  // loaded and handed to the invoicing
    // The invoice options carry the room whose tile was pressed.
    EXPECT_EQ(int32_t{Rack().Redodid()->opcionesFactura.Habitacion}, Panel().SelectedRoom());
    EXPECT_FALSE(Rack().Facturando());  // no options dialog here: the invoicing ended at once
    EXPECT_TRUE(form_->Visible());
}

}  // namespace
