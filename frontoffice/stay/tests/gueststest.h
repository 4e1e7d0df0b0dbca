// The fixture of the guests' and rooming lists' tests over the booking model's fixture: clients,
// guest links, planning days with named slots, and the rack and planning names read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/redodidtion/dalist.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"

// A planning slot as a test stores it: room, the bookings of tonight and of last night, names.
struct PlanSlot {
    int16_t habitacion;
    int32_t localizador = 0;  // arrivals half
    int32_t anterior = 0;     // departures half
    std::string nombre = {};
    std::string nombreAnterior = {};
};

// Stores the planning day (added, or over the stored day's stamp) holding exactly these slots.
inline void Plan(uint16_t day, const std::vector<PlanSlot>& slots)
{
    OwnCursor hp("HPFECHA");
    hp->Clear();
    hp->Rec<HP_RECORD>().Fecha = day;
    const bool found = hp->Find();
    HP_RECORD& rec = hp->Rec<HP_RECORD>();
    const double sello = rec.Sello;
    rec = HP_RECORD{};
    rec.Estado = ' ';
    rec.Sello = sello;
    rec.Fecha = day;
    for (size_t i = 0; i < slots.size(); ++i) {
        HpSlot& s = rec.Slots[i];
        s.Habitacion = slots[i].habitacion;
        s.TipoHabitacion = 1;
        s.Localizador = slots[i].localizador;
        s.LocalizadorAnterior = slots[i].anterior;
        s.Estado = slots[i].localizador != 0 ? 4 : 0;
        s.Nombre.SetTextCut(slots[i].nombre);
        s.NombreAnterior.SetTextCut(slots[i].nombreAnterior);
    }
    ASSERT_TRUE(found ? hp->Update() : hp->Add());
}

class GuestsTest : public RedodidTest {
protected:
    static constexpr int kPreAsignacion = 16;
    const uint16_t hoy = Day(14, 12, 2026);

    // A stored client and its entry for a guest of the booking in a room.
    DaEntry Guest(int32_t numero, std::string_view apellido, int32_t loc, int32_t room, uint16_t desde, uint16_t hasta)
    {
        DaEntry e{};
        e.Cliente = Client(numero, apellido, "Ana", "1111" + std::to_string(numero));
        e.ClienteRecNo = Add(e.Cliente);
        e.Enlace.Estado = ' ';
        e.Enlace.Cliente = numero;
        e.Enlace.Localizador = loc;
        e.Enlace.Habitacion = room;
        e.Enlace.Desde = desde;
        e.Enlace.Hasta = hasta;
        return e;
    }
    std::vector<EL_RECORD> Links() { return Stored<EL_RECORD>("ELREFE"); }
    // The room's rack record changed by the second workstation over its own copy; ours then has it.
    template <typename Fn> void ChangeRackElsewhere(int32_t room, Fn&& change)
    {
        TSyncCatalog& other = SecondWorkstation().SyncCatalog();
        other.WaitForNotices();
        TSyncTable theirs;
        other.Table("HABRACK").Clone(theirs);
        ASSERT_TRUE(theirs.Find(room)) << room;
        change(theirs.Rec<HR_RECORD>());
        EXPECT_EQ(theirs.Update(), 0);
        theirs.FreeRecord();
        SyncCatalog().WaitForNotices();
    }
    std::string RackName(int32_t room)
    {
        SyncCatalog().WaitForNotices();
        return Rack(room).HR_NOMBRE.Text();
    }

    static std::string PlanName(uint16_t day, int16_t room)
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = day;
        if (!hp->Find()) return "<no day>";
        for (const HpSlot& s : hp->Rec<HP_RECORD>().Slots)
            if (s.Habitacion == room) return s.Nombre.Text();
        return "<no slot>";
    }
};

// The guests' fixture with a booking of three rooms checked in today (101 its own room).
class InHouseGuestsTest : public GuestsTest {
protected:
    void SetUp() override
    {
        GuestsTest::SetUp();
        ThreeRoomsCheckedIn(r, hoy);
        loc = r.GetLocalizador();
        header = r.GetEgRecord().Nombre.Text();
    }
    TRedodid r;
    int32_t loc = 0;
    std::string header;
};
