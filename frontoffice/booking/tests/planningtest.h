// The fixture of the planning's tests: the front-office test kit with the general data, the working
// date 14-12-2026, two room types and three rooms, bookings saved through TRedodid, and waits on the
// planning's own completion signals.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "frontoffice/booking/planning.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/testhelp.h"

// The helpers store through the synchronised tables or TRedodid and check through separate
// cursors, so what a test reads back is the stored record and not the planning's copy. A usual run
// is SaveBooking, OpenPlanning, Assign, a wait for the writer, then the Stored... helpers or
// ExpectStoredEqualsModel.
class PlanningTest : public FrontOfficeTest {
protected:
    explicit PlanningTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is asked here
        // before anything is stored.
        if (IsSkipped()) return;
        StartHelpers();
        SetToday(Day(14, 12, 2026));
        SetTime(10, 0);
        GD_RECORD gd{};
        // Matches the agency 1 that SaveBooking puts in its booking headers.
        gd.AgenciaPropia = 1;
        StoreGendat(gd);
        DT_RECORD dt{};
        dt.Numero = 1;
        // The stored day is the same date given to SetToday above; the two have to be changed
        // together.
        dt.Fecha = Day(14, 12, 2026);
        StoreTableRecord("DETDIA", dt);
        StoreType(1, 2, 5);
        StoreType(2, 3, 6);
        StoreRoom(101, 1, "Mar");
        StoreRoom(102, 1, "Sol");
        StoreRoom(103, 2, "Suite");
    }

    // Takes the record by value because it sets Estado before storing. The assertion leaves this
    // helper only, so a caller goes on after a failed Add; here 0 from Add means success.
    template <typename R> void StoreTableRecord(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    void StoreType(int32_t tipo, int16_t capacidad, int32_t color)
    {
        HT_RECORD ht{};
        ht.Numero = tipo;
        ht.Capacidad = capacidad;
        ht.Color = color;
        StoreTableRecord("HATIPO", ht);
    }
    void StoreRoom(int32_t numero, int32_t tipo, const char* nombre)
    {
        HD_RECORD hd{};
        hd.Numero = numero;
        hd.Tipo = tipo;
        // Gives each room its own colour number: rooms 101, 102 and 103 get 21, 22 and 23.
        hd.Color = static_cast<int16_t>(numero - 80);
        hd.Nombre.SetTextCut(nombre);
        StoreTableRecord("HABDEF", hd);
        // A room needs both records, its definition in HABDEF and its HABRACK entry, with the same
        // number and type.
        HR_RECORD hr{};
        hr.HR_NUMERO = numero;
        hr.HR_TIPO = tipo;
        StoreTableRecord("HABRACK", hr);
    }
    void StoreGendat(GD_RECORD gd)
    {
        gd.Numero = 1;
        StoreTableRecord("GENDAT", gd);
    }
    // Starts from the stored record 1, so the agency and the options set earlier are kept while
    // option n changes; without a record it starts from an empty one.
    void SetOption(int n, bool on)
    {
        TSyncTable t;
        SyncCatalog().Table("GENDAT").Clone(t);
        GD_RECORD gd = t.Find(1) ? t.Rec<GD_RECORD>() : GD_RECORD{};
        t.FreeRecord();
        SetOpcion(gd, n, on);
        StoreGendat(gd);
    }

    // A booking saved from llegada to salida with `rooms` rooms of type 1 on every night.
    int32_t SaveBooking(uint16_t llegada, uint16_t salida, int16_t rooms = 1, bool noShow = false,
                        const char* nombre = "Núñez Peña")
    {
        TRedodid r;
        // The header goes in with locator 0; the number the booking gets is read from r after
        // Save.
        EG_RECORD h = Booking(0, llegada, salida, nombre);
        h.Agencia = 1;
        SetNoShow(h, noShow);
        r.LoadEgRecord(h);
        // Runs through the departure date itself: 14 to 16 December puts three day records, not
        // two. The counter is wider than the date type, so the loop also ends when salida is the
        // largest uint16_t.
        for (uint32_t d = llegada; d <= salida; ++d) {
            ED_RECORD e{};
            e.Fecha = static_cast<uint16_t>(d);
            e.Personas = 2;
            // Code 1 is the room type 1 stored in SetUp, with the number of rooms as its quantity.
            e.Conceptos[0] = ConceptSlot{1, rooms, 8000, 0, 0};
            e.Conceptos[1] = ConceptSlot{51, 2, 900, 0, 0};
            EXPECT_TRUE(r.PutEdRecord(0, e));
        }
        // EXPECT and not ASSERT, because the function returns a value and ASSERT needs a void one.
        EXPECT_TRUE(r.Save());
        return r.GetLocalizador();
    }

    // Pumps the main thread's messages until done() holds; false after a minute (a hung run).
    template <class Pred> bool PumpUntil(Pred done)
    {
        // The steady clock keeps the limit independent of the working time set in SetUp and of
        // changes to the system clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            testhelp::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A planning with its rooms read (and the month of fecha, when given), the recount done.
    std::unique_ptr<TPlanning> OpenPlanning(uint16_t fecha = 0)
    {
        auto p = CreateUnique<TPlanning>(nullptr);
        // Set before the wait, so that one wait covers the rooms and the month; with 0 the
        // planning keeps the date it starts with.
        if (fecha != 0) p->SetFecha(fecha);
        EXPECT_TRUE(PumpUntil([&] { return !p->Leyendo(); }));
        return p;
    }
    // Waits for the writer as well as the reader, so that changes still being stored for the month
    // left behind are finished on return.
    void SetMonth(TPlanning& p, uint16_t fecha)
    {
        p.SetFecha(fecha);
        EXPECT_TRUE(PumpUntil([&] { return !p.Leyendo() && !p.Escribiendo(); }));
    }
    void WaitWriter(TPlanning& p)
    {
        // Needed after Assign before the tables are looked at, since the stored days are compared
        // with the model.
        EXPECT_TRUE(PumpUntil([&] { return !p.Escribiendo(); }));
    }

    // Bookings are numbered from 1 in the planning. The result is the pointer GetRes gives, so a
    // change through it reaches the planning; nullptr when loc is not among them.
    TRes* FindRes(TPlanning& p, int32_t loc)
    {
        for (int i = 1; i <= p.ResCount(); ++i)
            if (p.GetRes(i)->Localizador == loc) return p.GetRes(i);
        return nullptr;
    }
    // The planning puts booking loc (0 frees) in the room on the dates from..to, as the window does.
    void Assign(TPlanning& p, int32_t room, int32_t loc, uint16_t from, uint16_t to)
    {
        // A copy of the room: the new days reach the planning only with SetHab below. The room
        // must exist, as the pointer is not tested.
        THab h = *p.FindHab(room);
        for (uint32_t d = from; d <= to; ++d) {
            h.HAB_LOCALIZADOR[p.DayIndex(static_cast<uint16_t>(d))] = loc;
            // Each date is marked as changed as well as the room's own days.
            p.SetDiaCambiado(static_cast<uint16_t>(d));
        }
        p.SetHab(h, room);
        // A locator the planning does not hold, as 0 for freeing, leaves the bookings unmarked.
        if (TRes* r = FindRes(p, loc)) r->Cambiada = 1;
    }

    // The stored occupation of a room on a date (0 without a record).
    int32_t StoredLoc(int16_t room, uint16_t fecha)
    {
        HC_RECORD rec{};
        const uint16_t enero = FirstDayOfYear(fecha);
        // The year record is indexed from 0 at 1 January: 14-12-2026 is the 348th day, so its
        // locator is at index 347.
        return StoredYear(room, enero, rec) ? rec.Localizador[fecha - enero] : 0;
    }
    bool StoredYear(int16_t room, uint16_t enero, HC_RECORD& out)
    {
        OwnCursor hc("HCNUFE");
        // Clears the cursor's record first, so that the search depends on the room and year set
        // next; out stays untouched when nothing is found.
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = room;
        hc->Rec<HC_RECORD>().Anyo = enero;
        if (!hc->Find()) return false;
        out = hc->Rec<HC_RECORD>();
        return true;
    }
    bool StoredDay(uint16_t fecha, HP_RECORD& out)
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = fecha;
        if (!hp->Find()) return false;
        out = hp->Rec<HP_RECORD>();
        return true;
    }
    // The stored HABOCU days of a room equal the planning's on every day of the period.
    void ExpectStoredEqualsModel(TPlanning& p, int32_t room)
    {
        const THab& h = *p.FindHab(room);
        // Goes year by year, as HABOCU holds one record per room and year. The first date must be
        // a 1 January to match the stored key; each step then moves to the day after 31 December.
        for (uint32_t enero = p.PrimeraFecha(); enero <= p.UltimaFecha();
             enero = LastDayOfYear(static_cast<uint16_t>(enero)) + 1u) {
            HC_RECORD year{};
            (void)StoredYear(static_cast<int16_t>(room), static_cast<uint16_t>(enero), year);  // none: all free
            // Compares up to the year's last day. The unary plus passes the packed field by value,
            // as the assertion cannot bind a reference to it.
            for (uint32_t d = enero; d <= LastDayOfYear(static_cast<uint16_t>(enero)); ++d)
                ASSERT_EQ(+year.Localizador[d - enero], h.HAB_LOCALIZADOR[p.DayIndex(static_cast<uint16_t>(d))])
                    << room << " " << d;
        }
    }
};
