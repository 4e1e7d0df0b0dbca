// The room page of a booking over the booking model's fixture: the lists of a date, the moves
// that are allowed, a move of a stay in progress down to the rack, the day records and the
// second workstation, the check-in of pre-assigned rooms, and the whole-stay view.
#include "frontoffice/stay/habpage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "frontoffice/stay/habpagebox.h"
#include "frontoffice/stay/stayclasses.h"
#include "frontoffice/stay/tests/gueststest.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

constexpr int kPreAsignacion = 16, kNoMostrarSucias = 29;

using Slot = PlanSlot;

std::vector<int32_t> Items(const TLongIntList& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

class HabPageTest : public RedodidTest {
protected:
    explicit HabPageTest(Store store = Store::Embedded) : RedodidTest(store) {}
    const uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        RedodidTest::SetUp();
        HD_RECORD hd{};
        hd.Numero = 104;
        hd.Tipo = 1;
        StoreTableRecord("HABDEF", hd);
        HR_RECORD hr{};
        hr.HR_NUMERO = 104;
        hr.HR_TIPO = 1;
        StoreTableRecord("HABRACK", hr);
        for (int32_t room : {101, 102, 103, 104}) SetRack(room, [](HR_RECORD& e) { e.HR_LIMPIA = 1; });
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        page_ = nullptr;
        host_.reset();
        Application->OnMessageBox = nullptr;
        RedodidTest::TearDown();
    }

    template <typename Fn> void SetRack(int32_t room, Fn&& change)
    {
        HR_RECORD e = Rack(room);
        change(e);
        StoreTableRecord("HABRACK", e);
    }
    // A saved booking of `rooms` rooms of type 1 (the hotel's agency), stored while the business
    // date was its arrival; the business date is then today again.
    int32_t Reserva(TRedodid& r, uint16_t llegada, uint16_t salida, int16_t rooms)
    {
        SetBusinessDate(llegada);
        NewBooking(r, llegada, salida, kHotel, rooms);
        EXPECT_TRUE(r.Save());
        SetBusinessDate(hoy);
        return r.GetLocalizador();
    }
    static HP_RECORD StoredPlan(uint16_t day)
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = day;
        return hp->Find() ? hp->Rec<HP_RECORD>() : HP_RECORD{};
    }
    static int32_t SlotOwner(const HP_RECORD& day, int16_t room)
    {
        for (const HpSlot& s : day.Slots)
            if (s.Habitacion == room) return s.Localizador;
        return -1;
    }

    // The page in a plain host window, shown, then given the booking.
    resdet::THabPanel& Page(TRedodid& r)
    {
        page_ = nullptr;
        host_ = CreateUnique<TForm>(nullptr);
        host_->SetBounds(0, 0, 780, 480);
        page_ = Create<resdet::THabPanel>(host_.get());
        page_->SetParent(host_.get());
        page_->SetBounds(0, 0, 760, 440);
        host_->Show();
        testhelp::ProcessEvents();
        page_->SetRedodid(&r);
        return *page_;
    }
    // Clicks the tile showing the room in the chooser.
    static void ClickRoom(THabNumBox& box, int32_t room)
    {
        for (int i = 0; i < box.TileCount(); ++i)
            if (box.Tile(i)->Visible() && box.Tile(i)->Habitacion() == room) {
                box.Tile(i)->Click();
                return;
            }
        ADD_FAILURE() << "no tile of room " << room;
    }
    // The room's rack entry as the second workstation's table copy holds it.
    HR_RECORD SecondRack(int32_t room)
    {
        TSyncCatalog& other = SecondWorkstation().SyncCatalog();
        other.WaitForNotices();
        TSyncTable t;
        other.Table("HABRACK").Clone(t);
        const HR_RECORD e = t.Find(room) ? t.Rec<HR_RECORD>() : HR_RECORD{};
        t.FreeRecord();
        return e;
    }
    std::vector<int16_t> StoredPrincipal(int32_t loc)
    {
        std::vector<int16_t> out;
        for (const ED_RECORD& d : StoredDays())
            if (d.Localizador == loc) out.push_back(int16_t{d.Habitacion});
        return out;
    }

    // Runs `work` as the second workstation, on a thread holding its connection.
    void AsSecond(const std::function<void()>& work)
    {
        std::thread t([&] {
            TWorkerConnection conn(SecondWorkstationPtr());
            work();
        });
        t.join();
    }
    // A booking arriving today, saved at the second workstation and given `room` there (or
    // `room` given back by it when `quitar`): its locator.
    int32_t AtSecond(int32_t room, int32_t loc = 0, bool quitar = false)
    {
        AsSecond([&] {
            TRedodid b;
            if (loc == 0) {
                NewBooking(b, hoy, hoy + 2);
                ASSERT_TRUE(b.Save());
            } else {
                ASSERT_EQ(b.LoadByLocalizador(loc), 0);
            }
            ASSERT_TRUE(b.HabAssign(room, quitar ? kHabQuitar : kHabAsignar, 0));
            loc = b.GetLocalizador();
        });
        return loc;
    }

    std::vector<std::string> boxes;
    std::unique_ptr<TForm> host_;
    resdet::THabPanel* page_ = nullptr;
};

TEST_F(HabPageTest, AnInHouseStayTakesItsListsFromTheRack)
{
    TRedodid r;
    const int32_t loc = Reserva(r, hoy - 1, hoy + 2, 1);
    SetRack(101, [&](HR_RECORD& e) {
        e.HR_LOCALIZADOR = loc;
        e.HR_ESTADO = 4;
    });
    SetRack(103, [](HR_RECORD& e) { e.HR_ESTADO = 1; });  // blocked: never free
    SetRack(104, [](HR_RECORD& e) {
        e.HR_ESTADO = 2;
        e.HR_LIMPIA = 0;
    });
    struct Case {
        bool sinSucias;
        std::vector<int32_t> libres;
    };
    for (const Case& c : {Case{false, {102, 104}}, Case{true, {102}}}) {
        SCOPED_TRACE(c.sinSucias);
        SetOption(kNoMostrarSucias, c.sinSucias);
        resdet::THabPanel& page = Page(r);
        EXPECT_EQ(page.Box1()->Modo(), THabNumBox::kAsignadas);
        EXPECT_EQ(Items(page.Asignadas), (std::vector<int32_t>{101}));
        EXPECT_EQ(Items(page.Libres), c.libres);
        EXPECT_EQ(page.Box1()->Shown(), (std::vector<int32_t>{101}));
        EXPECT_EQ(page.Box2()->Shown(), c.libres);
        EXPECT_EQ(page.Box1()->GetRedodiddas(0), 1);
        EXPECT_EQ(page.DistribucionButton(), nullptr);  // only under pre-assignment
    }
}

TEST_F(HabPageTest, AFutureStayUnderPreAssignmentTakesThePlanningSlots)
{
    TRedodid r;
    const uint16_t llegada = hoy + 2;
    const int32_t loc = Reserva(r, llegada, llegada + 2, 1);
    SetOption(kPreAsignacion, true);
    Plan(llegada, {{101}, {102, loc}, {103, 999}, {104}});
    Plan(llegada + 1, {{101, 999}, {102, loc}, {103}, {104}});
    Plan(llegada + 2, {{101}, {102, 0, loc}, {103}, {104}});

    resdet::THabPanel& page = Page(r);
    EXPECT_EQ(page.Fecha(), 0);
    EXPECT_TRUE(page.Uniforme);
    EXPECT_EQ(page.Box1()->Modo(), THabNumBox::kPreAsignadas);
    EXPECT_EQ(page.Box1()->Caption(), "Pre-asignadas");
    EXPECT_EQ(Items(page.PreAsignadas), (std::vector<int32_t>{102}));
    // 101 is held by another booking the second night, 103 the first; 102 is this booking's.
    EXPECT_EQ(Items(page.Libres), (std::vector<int32_t>{104}));
    EXPECT_TRUE(page.Asignadas.Count() == 0);  // the departure day's leaving slot is no held room
    EXPECT_EQ(page.Box2()->Shown(), (std::vector<int32_t>{104}));
    EXPECT_FALSE(page.Box1()->CheckInButton()->Visible());  // the stay has not begun
    ASSERT_EQ(page.DiasPlan().size(), 3u);
    EXPECT_EQ(+page.DiasPlan()[0].Fecha, llegada);
}

TEST_F(HabPageTest, TheDepartureDayListsOnlyTheLeavingRooms)
{
    for (const bool preAsignacion : {false, true}) {
        SCOPED_TRACE(preAsignacion);
        SetOption(kPreAsignacion, false);
        TRedodid r;
        const int32_t loc = Reserva(r, hoy - 2, hoy, 1);
        SetOption(kPreAsignacion, preAsignacion);
        for (int32_t room : {101, 102, 103, 104})
            SetRack(room, [](HR_RECORD& e) {
                e.HR_LOCALIZADOR = e.HR_LOCSALIDA = 0;
                e.HR_ESTADO = 0;
            });
        SetRack(101, [&](HR_RECORD& e) {
            e.HR_LOCSALIDA = loc;
            e.HR_ESTADO = 2;
        });
        Plan(hoy, {{101, 0, loc}, {102}, {103}, {104}});
        resdet::THabPanel& page = Page(r);
        EXPECT_EQ(page.Box1()->Modo(), THabNumBox::kAsignadas);
        EXPECT_EQ(Items(page.Asignadas), (std::vector<int32_t>{101}));
        EXPECT_EQ(page.Libres.Count(), 0);
        EXPECT_TRUE(page.Box2()->Shown().empty());
        EXPECT_FALSE(page.CanMove(101, page.Box1()));  // nothing moves on the departure day
    }
}

TEST_F(HabPageTest, MovesAreAllowedOnlyWhereThePageMayChangeTheStay)
{
    TRedodid r;
    const int32_t loc = Reserva(r, hoy, hoy + 3, 2);
    for (int32_t room : {101, 102})
        SetRack(room, [&](HR_RECORD& e) {
            e.HR_LOCALIZADOR = loc;
            e.HR_ESTADO = 3;
        });
    resdet::THabPanel& page = Page(r);
    ASSERT_EQ(page.Box1()->GetNumHabitaciones(0), 2);
    ASSERT_EQ(page.Box1()->GetRedodiddas(0), 2);
    struct Case {
        const char* what;
        uint16_t fecha;
        int32_t room;
        bool fromFirst;
        bool allowed;
    };
    const Case cases[] = {
        {"a past day", static_cast<uint16_t>(hoy - 1), 101, true, false},
        {"the departure day", static_cast<uint16_t>(hoy + 3), 101, true, false},
        {"giving a room back", 0, 101, true, true},
        {"giving a room back on a later day", static_cast<uint16_t>(hoy + 1), 101, true, true},
        {"a third room of two requested", 0, 103, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.LoadListas(c.fecha);
        EXPECT_EQ(page.CanMove(c.room, c.fromFirst ? page.Box1() : page.Box2()), c.allowed);
    }
    EXPECT_TRUE(boxes.empty());

    // Under pre-assignment a stay in progress with its requested rooms pre-assigned takes only those.
    TRedodid pre;
    const int32_t ploc = Reserva(pre, hoy - 1, hoy + 2, 2);
    SetOption(kPreAsignacion, true);
    SetRack(101, [&](HR_RECORD& e) {
        e.HR_LOCALIZADOR = ploc;
        e.HR_ESTADO = 4;
    });
    for (uint16_t d = hoy; d < hoy + 2; ++d) Plan(d, {{101, ploc}, {102, ploc}, {103, ploc}, {104}});
    resdet::THabPanel& second = Page(pre);
    ASSERT_EQ(second.Box1()->Modo(), THabNumBox::kAsignadas);
    ASSERT_EQ(Items(second.PreAsignadas), (std::vector<int32_t>{101, 102, 103}));
    EXPECT_TRUE(second.CanMove(102, second.Box2()));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(second.CanMove(104, second.Box2()));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Redodid tiene habitaciones pre-asignadas"}));
}

TEST_F(HabPageTest, TakingAndGivingBackARoomOfAStayInProgressWritesTheRackAndTheDays)
{
    ASSERT_NE(Add(Client(7, "Pérez", "Ana")), 0);
    struct Case {
        int llegada;  // days from today
        bool huesped;
        int16_t estado;
        bool locSalida;
    };
    const Case cases[] = {{0, true, 3, false}, {-1, false, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.llegada);
        TRedodid r;
        const uint16_t llegada = static_cast<uint16_t>(hoy + c.llegada);
        const int32_t loc = Reserva(r, llegada, hoy + 2, 1);
        if (c.huesped) {
            EL_RECORD el{};
            el.Estado = ' ';
            el.Cliente = 7;
            el.Localizador = loc;
            el.Desde = llegada;
            el.Hasta = hoy + 2;
            el.Habitacion = 102;
            AddThrough("ELREFE", el);
        }
        resdet::THabPanel& page = Page(r);
        ASSERT_EQ(page.Box1()->Modo(), THabNumBox::kAsignadas);
        ClickRoom(*page.Box2(), 102);

        const HR_RECORD e = Rack(102);
        EXPECT_EQ(+e.HR_LOCALIZADOR, loc);
        EXPECT_EQ(+e.HR_ESTADO, c.estado);
        EXPECT_EQ(+e.HR_LOCSALIDA, c.locSalida ? loc : 0);
        EXPECT_EQ(e.HR_NOMBRE.Text(), c.huesped ? GetNombreClienteNum(7) : std::string("Núñez Peña"));
        EXPECT_EQ(+e.HR_PERSONAS, 2);  // the day's persons: the booking holds one room
        EXPECT_EQ(+e.HR_SALIDA, hoy + 2);
        // The principal room from today on, the earlier days as they were; the booking saved.
        std::vector<int16_t> principal(static_cast<size_t>(hoy + 2 - llegada + 1), 102);
        if (c.llegada < 0) principal[0] = 0;
        EXPECT_EQ(StoredPrincipal(loc), principal);
        EXPECT_EQ(page.Box1()->Shown(), (std::vector<int32_t>{102}));
        EXPECT_FALSE(page.Libres.Contains(102));
        const HR_RECORD theirs = SecondRack(102);
        EXPECT_EQ(+theirs.HR_LOCALIZADOR, loc);
        EXPECT_EQ(theirs.HR_NOMBRE.Text(), e.HR_NOMBRE.Text());

        ClickRoom(*page.Box1(), 102);
        const HR_RECORD back = Rack(102);
        EXPECT_EQ(+back.HR_LOCALIZADOR, 0);
        EXPECT_EQ(+back.HR_LOCSALIDA, 0);
        EXPECT_EQ(+back.HR_ESTADO, 0);
        EXPECT_EQ(back.HR_NOMBRE.Text(), "");
        EXPECT_EQ(+back.HR_PERSONAS, 0);
        EXPECT_EQ(StoredPrincipal(loc), std::vector<int16_t>(principal.size(), 0));
        EXPECT_TRUE(page.Box1()->Shown().empty());
        EXPECT_TRUE(page.Libres.Contains(102));
        EXPECT_EQ(+SecondRack(102).HR_LOCALIZADOR, 0);
        EXPECT_EQ(SecondRack(102).HR_NOMBRE.Text(), "");
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(HabPageTest, AMoveThatCouldNotBeStoredIsReportedAndNotShown)
{
    // The rack's compare-and-set is the first write of a move; the booking's save follows it and
    // is refused when another workstation changed the booking (the rack is then put back).
    for (const bool rackFails : {true, false}) {
        SCOPED_TRACE(rackFails);
        TRedodid r;
        const int32_t loc = Reserva(r, hoy - 1, hoy + 2, 1);
        resdet::THabPanel& page = Page(r);
        boxes.clear();
        if (rackFails) FailNthWrite(1);
        else RenameElsewhere(loc, "Otro Nombre");
        ClickRoom(*page.Box2(), 102);
        FailNthWrite(0);
        // One message: what the database said of the booking, then the room's.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.back(), rackFails ? "No se ha podido grabar la habitación 102"
                                          : "Los datos han sido modificado en otro puesto\n10:00:00\n"
                                            "No se ha podido grabar la habitación 102");
        EXPECT_EQ(+Rack(102).HR_LOCALIZADOR, 0);
        EXPECT_EQ(+Rack(102).HR_ESTADO, 0);
        EXPECT_EQ(Rack(102).HR_NOMBRE.Text(), "");
        EXPECT_EQ(StoredPrincipal(loc), (std::vector<int16_t>{0, 0, 0, 0}));
        EXPECT_TRUE(page.Box1()->Shown().empty());
        EXPECT_TRUE(page.Libres.Contains(102));
        EXPECT_EQ(page.Box1()->GetNumHabitaciones(0), 0);
        EXPECT_EQ(page.Box2()->GetNumHabitaciones(0), page.Libres.Count());
        ClearMessages();
    }
}

TEST_F(HabPageTest, TheCheckInOfPreAssignedRoomsStopsAtABlockedOrDirtyRoom)
{
    TRedodid r;
    const int32_t loc = Reserva(r, hoy, hoy + 2, 2);
    SetOption(kPreAsignacion, true);
    for (uint16_t d = hoy; d < hoy + 2; ++d) Plan(d, {{101, loc}, {102, loc}, {103}, {104}});

    // Room 102 refused while blocked, and while dirty only with "No mostrar hab. sucias en disp.".
    struct Refusal {
        int16_t estado;
        uint8_t limpia;
        bool sinSucias;
        const char* text;
    };
    const Refusal refusals[] = {
        {1, 1, false, "Habitación 102 bloqueada, no se puede hacer check-in"},
        {0, 0, true, "Habitación 102 sucia, no se puede hacer check-in"},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.text);
        SetOption(kNoMostrarSucias, c.sinSucias);
        SetRack(102, [&](HR_RECORD& e) {
            e.HR_ESTADO = c.estado;
            e.HR_LIMPIA = c.limpia;
        });
        boxes.clear();
        resdet::THabPanel& page = Page(r);
        ASSERT_EQ(page.Box1()->Modo(), THabNumBox::kPreAsignadas);
        ASSERT_EQ(Items(page.PreAsignadas), (std::vector<int32_t>{101, 102}));
        ASSERT_TRUE(page.Box1()->CheckInButton()->Visible());
        FailNthWrite(0);  // counts the writes from here
        page.Box1()->CheckInButton()->Click();
        EXPECT_EQ(boxes, (std::vector<std::string>{c.text}));
        EXPECT_EQ(WritesSinceFailNthWrite(), 0);
        EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, 0);  // 101 was acceptable, and still is not checked in
        EXPECT_EQ(page.Asignadas.Count(), 0);
    }

    // Free, and dirty while dirty rooms may be checked in: both rooms go in.
    SetOption(kNoMostrarSucias, false);
    SetRack(102, [](HR_RECORD& e) { e.HR_ESTADO = 0; });
    boxes.clear();
    resdet::THabPanel& again = Page(r);
    ASSERT_TRUE(again.Box1()->CheckInButton()->Visible());
    again.Box1()->CheckInButton()->Click();
    EXPECT_TRUE(boxes.empty());
    for (int32_t room : {101, 102}) {
        SCOPED_TRACE(room);
        EXPECT_EQ(+Rack(room).HR_ESTADO, 3);
        EXPECT_EQ(+Rack(room).HR_LOCALIZADOR, loc);
        EXPECT_EQ(+SecondRack(room).HR_ESTADO, 3);
    }
    EXPECT_EQ(again.Box1()->Modo(), THabNumBox::kAsignadas);
    EXPECT_EQ(again.Box1()->Shown(), (std::vector<int32_t>{101, 102}));
    EXPECT_FALSE(again.Box1()->CheckInButton()->Visible());
    EXPECT_FALSE(again.Libres.Contains(101));
}

TEST_F(HabPageTest, TheWholeStayIsOfferedOnlyForTheSameRoomsEveryNight)
{
    SetOption(kPreAsignacion, true);
    const uint16_t llegada = hoy + 2;
    struct Case {
        const char* what;
        int16_t segunda;          // this booking's room the second night
        int16_t cantidadSegunda;  // rooms requested the second night
        bool uniforme;
    };
    const Case cases[] = {
        {"the same room", 101, 1, true},
        {"another room the second night", 102, 1, false},
        {"two rooms requested the second night", 101, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetOption(kPreAsignacion, false);
        TRedodid r;
        const int32_t loc = Reserva(r, llegada, llegada + 2, 1);
        SetOption(kPreAsignacion, true);
        ED_RECORD second = r.GetEdRecord(llegada + 1);
        second.Conceptos[0].Cantidad = c.cantidadSegunda;
        ASSERT_TRUE(r.PutEdRecord(llegada + 1, second));
        Plan(llegada, {{101, loc}, {102}, {103}, {104}});
        Plan(llegada + 1, {{101, c.segunda == 101 ? loc : 0}, {102, c.segunda == 102 ? loc : 0}, {103}, {104}});
        resdet::THabPanel& page = Page(r);
        ASSERT_NE(page.DistribucionButton(), nullptr);
        EXPECT_EQ(page.Uniforme, c.uniforme);
        EXPECT_EQ(page.DistribucionButton()->Enabled(), c.uniforme);
        EXPECT_EQ(page.Fecha(), c.uniforme ? 0 : llegada);
        EXPECT_EQ(page.FechaChooser()->Visible(), !c.uniforme);
        EXPECT_EQ(page.FechaLabel()->Visible(), !c.uniforme);
        if (!c.uniforme) { EXPECT_EQ(page.FechaChooser()->Date(), llegada); }
        EXPECT_EQ(page.DistribucionButton()->Caption(),
                  c.uniforme ? "Mostrar distribución diaria" : "Mostrar distribución global");
    }
}

TEST_F(HabPageTest, AMoveThatBreaksTheSameRoomsEveryNightShowsASingleDay)
{
    SetOption(kPreAsignacion, false);
    TRedodid r;
    const uint16_t llegada = hoy + 2;
    const int32_t loc = Reserva(r, llegada, llegada + 2, 1);
    SetOption(kPreAsignacion, true);
    Plan(llegada, {{101}, {102}, {103}, {104}});
    Plan(llegada + 1, {{101}, {102}, {104}});  // the second night's planning has no room 103
    resdet::THabPanel& page = Page(r);
    ASSERT_TRUE(page.Uniforme);
    ASSERT_EQ(page.Fecha(), 0);

    ClickRoom(*page.Box2(), 103);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(SlotOwner(StoredPlan(llegada), 103), loc);
    EXPECT_FALSE(page.Uniforme);
    EXPECT_EQ(page.Fecha(), llegada);
    EXPECT_FALSE(page.DistribucionButton()->Enabled());
    EXPECT_TRUE(page.FechaChooser()->Visible());
    // The day's lists come from the page's copies, which the assignment kept in step.
    EXPECT_EQ(SlotOwner(page.DiasPlan()[0], 103), loc);
    EXPECT_EQ(page.Box1()->Shown(), (std::vector<int32_t>{103}));
    EXPECT_FALSE(page.Libres.Contains(103));

    // Back to a uniform stay when the room is given back on that day.
    ClickRoom(*page.Box1(), 103);
    EXPECT_EQ(SlotOwner(StoredPlan(llegada), 103), 0);
    EXPECT_TRUE(page.Uniforme);
    EXPECT_EQ(page.Fecha(), 0);
}

TEST_F(HabPageTest, TheDayChooserShowsEachNightWithItsRequestedRooms)
{
    SetOption(kPreAsignacion, false);
    TRedodid r;
    const uint16_t llegada = hoy + 2;
    const int32_t loc = Reserva(r, llegada, llegada + 2, 1);
    SetOption(kPreAsignacion, true);
    ED_RECORD second = r.GetEdRecord(llegada + 1);
    second.Conceptos[0].Cantidad = 2;
    ASSERT_TRUE(r.PutEdRecord(llegada + 1, second));
    Plan(llegada, {{101, loc}, {102}, {103}, {104}});
    Plan(llegada + 1, {{101, loc}, {102, loc}, {103}, {104}});
    resdet::THabPanel& page = Page(r);
    ASSERT_EQ(page.Fecha(), llegada);  // not uniform: a single day
    ASSERT_EQ(page.Box1()->GetRedodiddas(0), 1);
    int changes = 0;
    page.OnChange = [&](resdet::THabPanel* p) {
        EXPECT_EQ(p, &page);
        ++changes;
    };

    page.FechaChooser()->Step(1);
    EXPECT_EQ(page.Fecha(), llegada + 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(page.Box1()->GetRedodiddas(0), 2);
    EXPECT_EQ(page.Box1()->GetRedodiddas(1), 2);
    EXPECT_EQ(page.Box1()->Shown(), (std::vector<int32_t>{101, 102}));
    page.FechaChooser()->Step(1);
    EXPECT_EQ(page.Fecha(), llegada + 2);
    EXPECT_EQ(page.Libres.Count(), 0);  // the departure day has no free rooms
    page.FechaChooser()->Step(1);       // never past the departure
    EXPECT_EQ(page.Fecha(), llegada + 2);
    EXPECT_EQ(changes, 2);

    // A uniform stay: the button switches between the whole stay and its first day.
    Plan(llegada + 1, {{101, loc}, {102}, {103}, {104}});
    second.Conceptos[0].Cantidad = 1;
    ASSERT_TRUE(r.PutEdRecord(llegada + 1, second));
    resdet::THabPanel& uniforme = Page(r);
    ASSERT_EQ(uniforme.Fecha(), 0);
    testhelp::Click(*uniforme.DistribucionButton());
    EXPECT_EQ(uniforme.Fecha(), llegada);
    EXPECT_EQ(uniforme.DistribucionButton()->Caption(), "Mostrar distribución global");
    EXPECT_TRUE(uniforme.FechaChooser()->Visible());
    EXPECT_EQ(uniforme.FechaChooser()->Date(), llegada);
    testhelp::Click(*uniforme.DistribucionButton());
    EXPECT_EQ(uniforme.Fecha(), 0);
    EXPECT_FALSE(uniforme.FechaChooser()->Visible());
    EXPECT_EQ(uniforme.Box1()->Shown(), (std::vector<int32_t>{101}));
}

TEST_F(HabPageTest, ABookingNotYetSavedOnlyChangesTheLists)
{
    SetOption(kPreAsignacion, true);
    TRedodid r;
    NewBooking(r, hoy, hoy + 2, kHotel, 2);
    resdet::THabPanel& page = Page(r);
    EXPECT_TRUE(page.Uniforme);
    EXPECT_EQ(page.Box1()->Modo(), THabNumBox::kPreAsignadas);
    EXPECT_EQ(page.DistribucionButton(), nullptr);
    EXPECT_EQ(Items(page.Libres), (std::vector<int32_t>{101, 102, 103, 104}));

    FailNthWrite(0);
    page.AddHabitacion(101);  // the new-booking dialog's preselected room
    page.AddHabitacion(0);
    ClickRoom(*page.Box2(), 103);
    EXPECT_EQ(Items(page.PreAsignadas), (std::vector<int32_t>{101, 103}));
    EXPECT_EQ(page.Box1()->Shown(), (std::vector<int32_t>{101, 103}));
    EXPECT_EQ(Items(page.Libres), (std::vector<int32_t>{102, 104}));
    ClickRoom(*page.Box2(), 102);  // two requested, two listed: refused
    EXPECT_EQ(page.Box1()->GetNumHabitaciones(0), 2);
    ClickRoom(*page.Box1(), 101);
    EXPECT_EQ(Items(page.PreAsignadas), (std::vector<int32_t>{103}));
    EXPECT_EQ(Items(page.Libres), (std::vector<int32_t>{101, 102, 104}));
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
    EXPECT_TRUE(boxes.empty());
}

// The rack update read the entry at the click and wrote over it: a room another workstation gave
// a booking after the page listed it as free went to this booking too, with no word.
TEST_F(HabPageTest, ARoomTakenElsewhereAfterThePageListedItIsRefusedAndTheListsReadAgain)
{
    for (const bool pre : {false, true}) {
        SCOPED_TRACE(pre);
        SetOption(kPreAsignacion, pre);
        const int16_t room = pre ? 103 : 102;
        TRedodid r;
        const int32_t loc = Reserva(r, hoy - 1, hoy + 2, 1);
        resdet::THabPanel& page = Page(r);
        ASSERT_TRUE(page.Libres.Contains(room));
        boxes.clear();
        const int32_t b = AtSecond(room);  // no event handled since: the page still lists it
        ClickRoom(*page.Box2(), room);
        EXPECT_EQ(boxes, (std::vector<std::string>{"La habitación " + std::to_string(room) +
                                                   " está ocupada por otra redodid la noche del " + ShowDate(hoy) +
                                                   ": no se ha grabado"}));
        EXPECT_EQ(+Rack(room).HR_LOCALIZADOR, b);
        EXPECT_EQ(+SecondRack(room).HR_LOCALIZADOR, b);
        EXPECT_EQ(StoredPrincipal(loc), (std::vector<int16_t>{0, 0, 0, 0}));
        EXPECT_FALSE(page.Libres.Contains(room));
        EXPECT_TRUE(page.Box1()->Shown().empty());
    }
}

// The lists were built once: a room taken or given back at another workstation stayed as it was
// until the page was loaded again.
TEST_F(HabPageTest, TheListsFollowTheRacksChanges)
{
    TRedodid r;
    Reserva(r, hoy - 1, hoy + 2, 1);
    TRedodid nueva;  // not saved yet: its chosen room stays chosen
    NewBooking(nueva, hoy, hoy + 2, kHotel, 2);
    for (TRedodid* booking : {&r, &nueva}) {
        SCOPED_TRACE(booking == &r ? "saved" : "new");
        resdet::THabPanel& page = Page(*booking);
        if (booking == &nueva) page.AddHabitacion(101);
        const std::vector<int32_t> chosen = page.Box1()->Shown();
        const int32_t b = AtSecond(103);
        SyncCatalog().WaitForNotices();
        testhelp::ProcessEvents();
        EXPECT_FALSE(page.Libres.Contains(103));
        EXPECT_EQ(page.Box1()->Shown(), chosen);
        AtSecond(103, b, true);
        SyncCatalog().WaitForNotices();
        testhelp::ProcessEvents();
        EXPECT_TRUE(page.Libres.Contains(103));
        EXPECT_EQ(page.Box1()->Shown(), chosen);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(HabPageTest, TheRoomPageIsCreatedByItsClassName)
{
    if (!ClassRegistry().Contains("THabPanel")) RegisterStayClasses();  // once per process
    std::unique_ptr<TObject> made = ClassRegistry().Create("THabPanel");
    EXPECT_NE(dynamic_cast<resdet::THabPanel*>(made.get()), nullptr);
}

}  // namespace

namespace {

// Without "Pre-asignación" (a fresh install's default) a room given on the page holds every night
// of the stay in the occupancy and the planning as it does with the option: another stay on one
// of those nights is refused at either workstation and never offered it, whatever the option
// then; a check-in of a guest already in says so, and one with no room to check in says that.
class HabPageOcupacionTest : public HabPageTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    HabPageOcupacionTest() : HabPageTest(GetParam()) {}
    int32_t Ocupante(int16_t room, uint16_t day)
    {
        for (const HC_RECORD& hc : Stored<HC_RECORD>("HCNUFE"))
            if (hc.Habitacion == room && hc.Anyo == FirstDayOfYear(day)) return hc.Localizador[day - hc.Anyo];
        return 0;
    }
};

TEST_P(HabPageOcupacionTest, ARoomGivenWithoutPreAssignmentHoldsEveryNightOfTheStay)
{
    SetOption(kPreAsignacion, false);
    TRedodid a;
    const int32_t locA = Reserva(a, hoy, hoy + 3, 1);
    ClickRoom(*Page(a).Box2(), 101);
    ASSERT_TRUE(boxes.empty());
    EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, locA);
    for (uint16_t d = hoy; d < hoy + 3; ++d) {
        SCOPED_TRACE(ShowDate(d));
        EXPECT_EQ(Ocupante(101, d), locA);
        EXPECT_EQ(SlotOwner(StoredPlan(d), 101), locA);
    }
    EXPECT_EQ(Ocupante(101, hoy + 3), 0);  // the departure is no night of the stay

    // A stay arriving on a later night of it, at the second workstation: refused, nothing stored.
    int32_t locB = 0;
    AsSecond([&] {
        TRedodid b;
        NewBooking(b, hoy + 1, hoy + 4);
        ASSERT_TRUE(b.Save());
        locB = b.GetLocalizador();
        EXPECT_FALSE(b.HabAssign(101, kHabAsignar, 0));
        EXPECT_EQ(b.LastResult(), kHabitacionTomada);
        EXPECT_EQ(b.TakenRoom(), 101);
    });
    EXPECT_EQ(Ocupante(101, hoy + 1), locA);
    EXPECT_EQ(Ocupante(101, hoy + 3), 0);
    EXPECT_NE(SlotOwner(StoredPlan(hoy + 3), 101), locA);

    // Switched on, the rooms already given stay: the later stay is not offered the room.
    SetOption(kPreAsignacion, true);
    TRedodid b;
    ASSERT_EQ(b.LoadByLocalizador(locB), 0);
    resdet::THabPanel& pageB = Page(b);
    EXPECT_FALSE(pageB.Libres.Contains(101));
    EXPECT_TRUE(pageB.Libres.Contains(102));

    // The guest is in: a check-in from the planning (or of the room chosen) says so and writes nothing.
    ClearMessages();
    for (const bool elegida : {false, true}) {
        SCOPED_TRACE(elegida);
        TRedodid otra;
        ASSERT_EQ(otra.LoadByLocalizador(locA), 0);
        if (elegida) otra.checkInRooms = {101};
        EXPECT_FALSE(otra.CheckIn(0));
        EXPECT_EQ(otra.LastResult(), kCheckInYaHecho);
        TRoomOperationReport report;
        EXPECT_EQ(report.Text(otra, "no se ha hecho el check-in", "No se ha podido hacer el check-in"),
                  "El check-in ya estaba hecho: habitación 101 ocupada por esta redodid");
    }
    AsSecond([&] {  // and at the other desk
        TRedodid otra;
        ASSERT_EQ(otra.LoadByLocalizador(locA), 0);
        EXPECT_FALSE(otra.CheckIn(0));
        EXPECT_EQ(otra.LastResult(), kCheckInYaHecho);
    });
    // A booking with no room in tonight's planning has nothing to check in.
    TRedodid sin;
    Reserva(sin, hoy, hoy + 1, 1);
    EXPECT_FALSE(sin.CheckIn(0));
    EXPECT_EQ(sin.LastResult(), kCheckInSinHabitaciones);

    // Given back without the option: the nights are free again.
    SetOption(kPreAsignacion, false);
    TRedodid again;
    ASSERT_EQ(again.LoadByLocalizador(locA), 0);
    boxes.clear();
    ClickRoom(*Page(again).Box1(), 101);
    EXPECT_TRUE(boxes.empty());
    for (uint16_t d = hoy; d < hoy + 3; ++d) {
        EXPECT_EQ(Ocupante(101, d), 0);
        EXPECT_EQ(SlotOwner(StoredPlan(d), 101), 0);
    }
    ClearMessages();
}

// A room pre-assigned to a later arrival while the option was on is no free room for a stay in
// progress once it is off: the rack is free tonight, the planning holds it a later night.
TEST_P(HabPageOcupacionTest, ARoomHeldOnALaterNightIsNotOfferedToAStayInProgressWithoutPreAssignment)
{
    SetOption(kPreAsignacion, true);
    TRedodid futura;
    NewBooking(futura, hoy + 1, hoy + 3);
    ASSERT_TRUE(futura.Save());
    ASSERT_TRUE(futura.HabAssign(103, kHabAsignar, 0));
    SetOption(kPreAsignacion, false);
    TRedodid r;
    const int32_t loc = Reserva(r, hoy - 1, hoy + 2, 1);
    resdet::THabPanel& page = Page(r);
    EXPECT_EQ(+Rack(103).HR_LOCALIZADOR, 0);
    EXPECT_FALSE(page.Libres.Contains(103));
    EXPECT_TRUE(page.Libres.Contains(102));
    // Asked for all the same (a screen that listed it before): refused, the room named.
    TRoomMove m;
    m.habitacion = 103;
    m.tomar = true;
    m.modo = kHabAsignar;
    m.soloOcupacion = true;
    EXPECT_FALSE(r.MoveRoom(m));
    EXPECT_EQ(r.LastResult(), kHabitacionTomada);
    EXPECT_EQ(r.TakenRoom(), 103);
    EXPECT_EQ(Ocupante(103, hoy + 1), futura.GetLocalizador());
    EXPECT_NE(Ocupante(103, hoy), loc);
    ClearMessages();
}

INSTANTIATE_TEST_SUITE_P(Stores, HabPageOcupacionTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
