// The fixture of the night audit's tests: a hotel of five rooms on the evening of 14-12-2026, the
// business and control date, with bookings saved through the booking model, their rack entries, the
// planning days of the old and the new date, CONTROL and DETDIA.
//
//   101  Salida    booking 1, 12-12 to 15-12: leaves on the new date
//   102  Estancia  booking 2, 13-12 to 18-12: stays
//   103  Cambio    booking 3, 13-12 to 17-12, state 5: freed
//   104  blocked   state 1, no occupant
//   105  free      pre-assigned to booking 4 (arrives 15-12) in the new date's planning
//   booking 5 arrives 14-12 and has no room: a no-show
#pragma once
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/client/serverlog.h"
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

class AuditTest : public FrontOfficeTest {
protected:
    explicit AuditTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    static constexpr int16_t kHotel = 1;
    // Option flags of the general data the date change reads.
    static constexpr int kRackHistorico = 15, kPreAsignacion = 16, kNoCambiarEstancias = 28, kNoShow = 69;
    static inline const uint16_t kOld = Day(14, 12, 2026);
    static inline const uint16_t kNew = Day(15, 12, 2026);
    static constexpr int32_t kSalida = 1, kEstancia = 2, kCambio = 3, kPreAsignada = 4, kNoShowLoc = 5;

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        StartHelpers();
        SetToday(kNew);
        SetTime(0, 0, 10);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kHotel;
        for (int n : {kRackHistorico, kPreAsignacion, kNoShow}) SetOpcion(gd, n, true);
        StoreTableRecord("GENDAT", gd);
        SetBusinessDate(kOld);
        HT_RECORD ht{};
        ht.Numero = 1;
        ht.Capacidad = 2;
        StoreTableRecord("HATIPO", ht);
        for (int32_t room = 101; room <= 105; ++room) {
            HD_RECORD hd{};
            hd.Numero = room;
            hd.Tipo = 1;
            StoreTableRecord("HABDEF", hd);
        }
        SaveBooking(kSalida, Day(12, 12, 2026), kNew, "Salida Sánchez");
        SaveBooking(kEstancia, Day(13, 12, 2026), Day(18, 12, 2026), "Estancia Ruiz");
        SaveBooking(kCambio, Day(13, 12, 2026), Day(17, 12, 2026), "Cambio Gil");
        SaveBooking(kPreAsignada, kNew, Day(17, 12, 2026), "Preasignada Gómez");
        SaveBooking(kNoShowLoc, kOld, Day(16, 12, 2026), "Noshow Pérez");
        StoreRack(Occupied(101, kSalida, 4));
        StoreRack(Occupied(102, kEstancia, 4));
        StoreRack(Occupied(103, kCambio, 5));
        HR_RECORD blocked = Entry(104);
        blocked.HR_ESTADO = 1;
        (void)blocked.HR_NOMBRE.SetText("Bloqueada");
        blocked.HR_PERSONAS = 1;
        StoreRack(blocked);
        StoreRack(Entry(105));
        PlanningDay(kOld, {{101, kSalida}, {102, kEstancia}, {103, kCambio}});
        PlanningDay(kNew, {{102, kEstancia}, {105, kPreAsignada}});
        CN_RECORD cn{};
        cn.Numero = 1;
        cn.Fecha = kOld;
        AddThrough("CNNUMERO", cn);
        ClearMessages();
    }

    template <typename R> void StoreTableRecord(const char* table, R rec, TSyncCatalog& tables = SyncCatalog())
    {
        rec.Estado = ' ';
        TSyncTable& t = tables.Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    template <typename R> static R TableRecord(const char* table, int32_t key)
    {
        OwnTable t(table);
        return t->Find(key) ? t->Rec<R>() : R{};
    }
    void SetOption(int n, bool on)
    {
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        SetOpcion(gd, n, on);
        StoreTableRecord("GENDAT", gd);
    }
    void SetBusinessDate(uint16_t day)
    {
        DT_RECORD dt = TableRecord<DT_RECORD>("DETDIA", 1);
        dt.Numero = 1;
        dt.Fecha = day;
        StoreTableRecord("DETDIA", dt);
    }
    template <typename R> static void AddThrough(const char* index, const R& rec)
    {
        OwnCursor ix(index);
        ix->Clear();
        ix->Rec<R>() = rec;
        ASSERT_TRUE(ix->Add()) << index;
    }

    // A booking of one room of type 1 for two persons, saved through the booking model.
    static void SaveBooking(int32_t loc, uint16_t llegada, uint16_t salida, const char* nombre)
    {
        TRedodid r;
        EG_RECORD h = Booking(0, llegada, salida, nombre);
        h.Agencia = kHotel;
        r.LoadEgRecord(h);
        for (uint32_t d = llegada; d <= salida; ++d) {
            ED_RECORD day{};
            day.Fecha = static_cast<uint16_t>(d);
            day.Personas = 2;
            day.Conceptos[0] = ConceptSlot{1, 1, 8000, 0, 0};
            ASSERT_TRUE(r.PutEdRecord(0, day));
        }
        ASSERT_TRUE(r.Save());
        ASSERT_EQ(r.GetLocalizador(), loc);
    }
    static HR_RECORD Entry(int32_t room)
    {
        HR_RECORD hr{};
        hr.HR_NUMERO = room;
        hr.HR_TIPO = 1;
        hr.HR_LIMPIA = 1;
        return hr;
    }
    // The rack entry of a booking's room tonight, as the check-in leaves it.
    static HR_RECORD Occupied(int32_t room, int32_t loc, int16_t estado)
    {
        HR_RECORD hr = Entry(room);
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        const EG_RECORD h = r.GetEgRecord();
        hr.HR_LOCALIZADOR = loc;
        hr.HR_ESTADO = estado;
        hr.HR_SALIDA = h.Salida;
        hr.HR_LLEGADA = h.Llegada;
        hr.HR_PERSONAS = 2;
        (void)hr.HR_NOMBRE.SetRaw(h.Nombre.Raw());
        return hr;
    }
    void StoreRack(const HR_RECORD& hr) { StoreTableRecord("HABRACK", hr); }
    static HR_RECORD Rack(int32_t room) { return TableRecord<HR_RECORD>("HABRACK", room); }
    // The rack entry once it carries `name`: another workstation's notice may still be on its way on
    // PostgreSQL (gives up after five seconds and returns it as it is).
    static HR_RECORD RackNamed(int32_t room, std::string_view name)
    {
        for (int i = 0; i < 500 && Rack(room).HR_NOMBRE.Text() != name; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Rack(room);
    }

    // A planning day of HABDEF's rooms with tonight's locator and name of the rooms given.
    static void PlanningDay(uint16_t date, std::initializer_list<std::pair<int32_t, int32_t>> tonight)
    {
        OwnCursor hp("HPFECHA");
        InitHabPlanDia(*hp, date);
        for (const auto& [room, loc] : tonight)
            for (HpSlot& s : hp->Rec<HP_RECORD>().Slots)
                if (s.Habitacion == room) {
                    TRedodid r;
                    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
                    s.Localizador = loc;
                    s.Estado = 3;
                    (void)s.Nombre.SetRaw(r.GetEgRecord().Nombre.Raw().substr(0, 25));
                }
        ASSERT_TRUE(hp->Add());
    }
    // The planning holds the booking in the room tonight of date.
    static void PlanRoom(uint16_t date, int32_t room, int32_t loc)
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = date;
        ASSERT_TRUE(hp->Find());
        for (HpSlot& s : hp->Rec<HP_RECORD>().Slots)
            if (s.Habitacion == room) s.Localizador = loc;
        ASSERT_TRUE(hp->Update());
    }
    // Agency 7's allotment of 1 to 31 December: level 1 releases 3 days before, with `rooms`
    // unsold on `stay`, whose FECHA record counts them as its free allotment (code 70).
    static void UnsoldAllotment(uint16_t stay, int16_t rooms)
    {
        CG_RECORD cg{};
        cg.Estado = ' ';
        cg.Agencia = 7;
        cg.Desde = Day(1, 12, 2026);
        cg.Hasta = Day(31, 12, 2026);
        cg.Entradas[0].Dias = static_cast<int16_t>(stay - kOld);
        AddThrough("CGFECHA", cg);
        CD_RECORD cd{};
        cd.Estado = ' ';
        cd.Agencia = 7;
        cd.FinAnyo = LastDayOfYear(stay);
        cd.Niveles12[stay - FirstDayOfYear(stay)].Cupo1 = rooms;
        AddThrough("CDAGFE", cd);
        OwnCursor fe("FEFE");
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = stay;
        ASSERT_TRUE(fe->Find());
        FE_RECORD& rec = fe->Rec<FE_RECORD>();
        int n = 0;
        while (n < 19 && rec.Conceptos[n].Codigo != 0) ++n;
        rec.Conceptos[n] = FeConcepto{70, rooms};
        ASSERT_TRUE(fe->Update());
    }
    static int Total(uint16_t date, uint8_t code)
    {
        for (const FeConcepto& c : Fecha(date).Conceptos)
            if (c.Codigo == code) return c.Cantidad;
        return 0;
    }
    static HP_RECORD Planning(uint16_t date)
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = date;
        EXPECT_TRUE(hp->Find()) << ShowDate(date);
        return hp->Rec<HP_RECORD>();
    }
    static HpSlot Slot(const HP_RECORD& day, int32_t room)
    {
        for (const HpSlot& s : day.Slots)
            if (s.Habitacion == room) return s;
        return HpSlot{};
    }
    // The busy flag of CONTROL record 1, as a change killed halfway leaves it.
    static void SetOcupado(uint8_t ocupado)
    {
        ChangeControl([&](CN_RECORD& cn) { cn.Ocupado = ocupado; });
    }
    // The control date of CONTROL record 1, as an earlier change or a rack rebuild leaves it.
    static void SetFechaControl(uint16_t fecha)
    {
        ChangeControl([&](CN_RECORD& cn) { cn.Fecha = fecha; });
    }
    template <typename F> static void ChangeControl(F change)
    {
        OwnCursor cn("CNNUMERO");
        cn->Clear();
        cn->Rec<CN_RECORD>().Numero = 1;
        ASSERT_TRUE(cn->Find());
        change(cn->Rec<CN_RECORD>());
        ASSERT_TRUE(cn->Update());
    }
    static CN_RECORD Control()
    {
        OwnCursor cn("CNNUMERO");
        cn->Clear();
        cn->Rec<CN_RECORD>().Numero = 1;
        return cn->Find() ? cn->Rec<CN_RECORD>() : CN_RECORD{};
    }
    static FE_RECORD Fecha(uint16_t date)
    {
        OwnCursor fe("FEFE");
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = date;
        return fe->Find() ? fe->Rec<FE_RECORD>() : FE_RECORD{};
    }
    // The server log's texts of today.
    static std::vector<std::string> ServerLines()
    {
        EXPECT_EQ(FlushServerLog(), 0);
        std::vector<SL_RECORD> lines;
        EXPECT_EQ(ReadServerLog(TodaysDate(), TodaysDate(), lines), 0);
        std::vector<std::string> out;
        for (const SL_RECORD& l : lines) out.push_back(l.Texto.Text());
        return out;
    }
    // The booking header of a locator as stored; all zero when there is none.
    static EG_RECORD StoredHeader(int32_t loc)
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        return eg->Find() ? eg->Rec<EG_RECORD>() : EG_RECORD{};
    }
    static bool NoShow(int32_t loc)
    {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        return IsNoShow(r.GetEgRecord());
    }
};
