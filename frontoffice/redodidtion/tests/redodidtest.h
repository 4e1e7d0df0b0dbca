// The fixture of the booking model's tests: the front-office test kit with the hotel's general data,
// the working date, a few rooms in the room table and the rack, and builders of booking days.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

class RedodidTest : public FrontOfficeTest {
protected:
    explicit RedodidTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    static constexpr int16_t kHotel = 1;    // the hotel's own agency
    static constexpr int16_t kAgencia = 7;  // an agency with an allotment

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        StartHelpers();
        SetToday(Day(14, 12, 2026));
        SetTime(10, 0);
        GD_RECORD gd{};
        gd.AgenciaPropia = kHotel;
        gd.IvaFacturaElegida = 1;  // "Sin I.V.A." chosen: the hotel invoices
        StoreGendat(gd);
        SetBusinessDate(Day(14, 12, 2026));
        HT_RECORD ht{};
        ht.Numero = 1;
        ht.Capacidad = 2;
        StoreTableRecord("HATIPO", ht);
        for (int32_t room : {101, 102, 103}) {
            HD_RECORD hd{};
            hd.Numero = room;
            hd.Tipo = 1;
            StoreTableRecord("HABDEF", hd);
            HR_RECORD hr{};
            hr.HR_NUMERO = room;
            hr.HR_TIPO = 1;
            StoreTableRecord("HABRACK", hr);
        }
    }

    template <typename R> void StoreTableRecord(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    template <typename R> R TableRecord(const char* table, int32_t key)
    {
        TSyncTable t;
        SyncCatalog().Table(table).Clone(t);
        R r = t.Find(key) ? t.Rec<R>() : R{};
        t.FreeRecord();
        return r;
    }
    void StoreGendat(GD_RECORD gd)
    {
        gd.Numero = 1;
        StoreTableRecord("GENDAT", gd);
    }
    void SetOption(int n, bool on)
    {
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        SetOpcion(gd, n, on);
        StoreGendat(gd);
    }
    void SetBusinessDate(uint16_t day)
    {
        DT_RECORD dt = TableRecord<DT_RECORD>("DETDIA", 1);
        dt.Numero = 1;
        dt.Fecha = day;
        StoreTableRecord("DETDIA", dt);
    }
    HR_RECORD Rack(int32_t room) { return TableRecord<HR_RECORD>("HABRACK", room); }

public:  // also for workstations in processes of their own
    // A day of a booking with `rooms` rooms of type 1 at `price`, `persons` persons and breakfast.
    static ED_RECORD Dia(int32_t loc, uint16_t fecha, int16_t rooms, int16_t persons, int32_t price = 8000)
    {
        ED_RECORD d{};
        d.Localizador = loc;
        d.Fecha = fecha;
        d.Personas = persons;
        int n = 0;
        if (rooms != 0) d.Conceptos[n++] = ConceptSlot{1, rooms, price, 0, 0};
        d.Conceptos[n++] = ConceptSlot{51, persons, 900, 0, 0};
        return d;
    }
    // A new booking of `rooms` rooms and 2 persons from llegada to salida, not yet saved.
    static void NewBooking(TRedodid& r, uint16_t llegada, uint16_t salida, int16_t agencia = kHotel, int16_t rooms = 1)
    {
        EG_RECORD h = Booking(0, llegada, salida);
        h.Agencia = agencia;
        r.LoadEgRecord(h);
        for (uint32_t d = llegada; d <= salida; ++d) ASSERT_TRUE(r.PutEdRecord(0, Dia(0, static_cast<uint16_t>(d), rooms, 2)));
    }

protected:
    // A booking of three rooms and six persons from llegada for two nights, saved and checked in
    // to rooms 101, 102 and 103 (101 the main room) with two persons in each.
    void ThreeRoomsCheckedIn(TRedodid& r, uint16_t llegada)
    {
        EG_RECORD h = Booking(0, llegada, llegada + 2);
        h.Agencia = kHotel;
        r.LoadEgRecord(h);
        for (uint32_t d = llegada; d <= llegada + 2u; ++d) ASSERT_TRUE(r.PutEdRecord(0, Dia(0, static_cast<uint16_t>(d), 3, 6)));
        ASSERT_TRUE(r.Save());
        r.checkInRooms = {101, 102, 103};
        ASSERT_TRUE(r.CheckIn(0));
        ASSERT_EQ(+r.GetEdRecord(llegada).Habitacion, 101);
        for (int32_t room : {101, 102, 103}) {
            HR_RECORD e = Rack(room);
            ASSERT_EQ(+e.HR_LOCALIZADOR, r.GetLocalizador());
            e.HR_PERSONAS = 2;
            StoreTableRecord("HABRACK", e);
        }
    }
    // An extra of 12,00 on a room of a booking; invoiced in series 'A' when factura is not 0.
    static FX_RECORD Extra(int32_t loc, uint16_t fecha, int32_t room, int32_t factura = 0)
    {
        FX_RECORD x{};
        x.Estado = ' ';
        x.FX_LOCALIZADOR = loc;
        x.FX_FECHA = fecha;
        x.FX_HABITACION = room;
        x.FX_IMPORTE = 1200;
        x.FX_FACTURA = factura;
        x.FX_SERIE = factura != 0 ? 'A' : ' ';
        return x;
    }
    // The stored booking renamed through an object of its own, as another workstation would.
    static void RenameElsewhere(int32_t loc, const char* nombre)
    {
        TRedodid otra;
        ASSERT_EQ(otra.LoadByLocalizador(loc), 0);
        EG_RECORD h = otra.GetEgRecord();
        ASSERT_TRUE(h.Nombre.SetText(nombre));
        otra.SetEgRecord(h);
        ASSERT_TRUE(otra.Save());
    }
    // Adds a record through the file cursor of an index.
    template <typename R> static void AddThrough(const char* index, const R& rec)
    {
        OwnCursor ix(index);
        ix->Clear();
        ix->Rec<R>() = rec;
        ASSERT_TRUE(ix->Add()) << index;
    }

    // Stored records of a file, read through its first index in key order.
    template <typename R> std::vector<R> Stored(const char* index) { return StoredInKeyOrder<R>(index); }
    std::vector<ED_RECORD> StoredDays() { return Stored<ED_RECORD>("EDREFE"); }
    // The day total of a concept on a date (0 without a FECHA record).
    int Total(uint16_t fecha, uint8_t code)
    {
        for (const FE_RECORD& fe : Stored<FE_RECORD>("FEFE"))
            if (fe.Fecha == fecha)
                for (const FeConcepto& c : fe.Conceptos)
                    if (c.Codigo == code) return c.Cantidad;
        return 0;
    }
    int Reserved(int16_t agencia, uint16_t noche)
    {
        int n = 0;
        for (const CQ_RECORD& cq : Stored<CQ_RECORD>("CQAGFE"))
            if (cq.Agencia == agencia && cq.Noche == noche)
                for (const CqNivel& l : cq.Niveles) n += l.Reservadas[0];
        return n;
    }
};
