// The rack rebuilt from the rooms, the headers, today's room-day records and today's planning on
// the audit fixture; a date change holding CONTROL, an entry changed elsewhere meanwhile, and the
// planning and occupation files cleaned against HABDEF.
#include "frontoffice/audit/rackrebuild.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/recoverprogress.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/testkit/countingengine.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class RackRebuildTest : public AuditTest {
protected:
    static constexpr int32_t kSalidaHoy = 6, kPasada = 7;

    explicit RackRebuildTest(Store store = Store::Embedded) : AuditTest(store) {}
    void SetUp() override
    {
        AuditTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        SaveBooking(kSalidaHoy, Day(11, 12, 2026), kOld, "Salida Hoy");
        SaveBooking(kPasada, Day(1, 12, 2026), Day(5, 12, 2026), "Pasada Vieja");
        ClearMessages();
    }
    void AddRoom(int32_t room, int16_t color = 0)
    {
        HD_RECORD hd{};
        hd.Numero = room;
        hd.Tipo = 1;
        hd.Color = color;
        StoreTableRecord("HABDEF", hd);
    }
    void SetTypeColor(int32_t color)
    {
        HT_RECORD ht = TableRecord<HT_RECORD>("HATIPO", 1);
        ht.Color = color;
        StoreTableRecord("HATIPO", ht);
    }
    // The room of a booking's room-day record.
    static void DayRoom(int32_t loc, uint16_t fecha, int16_t room)
    {
        OwnCursor ed("EDREFE");
        ed->Clear();
        ed->Rec<ED_RECORD>().Localizador = loc;
        ed->Rec<ED_RECORD>().Fecha = fecha;
        ASSERT_TRUE(ed->Find());
        ed->Rec<ED_RECORD>().Habitacion = room;
        ASSERT_TRUE(ed->Update());
    }
    static void SetSlot(uint16_t date, int32_t room, int32_t tonight, int32_t lastNight, const char* nombre = nullptr)
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = date;
        ASSERT_TRUE(hp->Find());
        for (HpSlot& s : hp->Rec<HP_RECORD>().Slots)
            if (s.Habitacion == room) {
                s.Localizador = tonight;
                s.LocalizadorAnterior = lastNight;
                if (nombre) { ASSERT_TRUE(s.Nombre.SetText(nombre)); }
            }
        ASSERT_TRUE(hp->Update());
    }
    static int Rebuild(TRackFin* fin = nullptr, const std::function<void(const char*)>& onStep = {})
    {
        CountedRecoverProgress progress;
        return ReconstruirRack(progress, fin, onStep);
    }
    static bool SameRack(const std::vector<HR_RECORD>& a, const std::vector<HR_RECORD>& b, int32_t except = 0)
    {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].HR_NUMERO != except && std::memcmp(&a[i], &b[i], sizeof(HR_RECORD)) != 0) return false;
        return true;
    }
    static std::vector<int16_t> Colors()
    {
        std::vector<int16_t> out;
        OwnTable t("HABDEF");
        for (bool ok = t->First(); ok; ok = t->Next()) out.push_back(+t->Rec<HD_RECORD>().Color);
        return out;
    }
    static int LineCount(const std::vector<std::string>& lines, const std::string& part)
    {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

// Every rule of the entries at once: arrival, departure, stay, changing stay, a stay gone by, a
// pre-assigned empty room, today's stay and departure days, a room added and one deleted.
TEST_F(RackRebuildTest, EveryEntryTakesTheStateOfItsBookingOnTheBusinessDate)
{
    for (int32_t room : {106, 107, 108}) AddRoom(room);
    SetTypeColor(3);
    HR_RECORD salidaHoy = Entry(103);
    salidaHoy.HR_LOCALIZADOR = kSalidaHoy;
    StoreRack(salidaHoy);
    HR_RECORD bloqueada = Rack(104);  // state 1 with the booking arriving today tonight
    bloqueada.HR_LOCALIZADOR = kNoShowLoc;
    StoreRack(bloqueada);
    HR_RECORD pasada = Entry(108);
    pasada.HR_LOCALIZADOR = kPasada;
    StoreRack(pasada);
    StoreRack(Entry(199));  // a room HABDEF no longer defines
    SetSlot(kOld, 101, kSalida, kSalida);
    SetSlot(kOld, 105, kPreAsignada, 0, "Preasignada Gómez");
    DayRoom(kSalida, kOld, 101);     // a stay day matching its entry
    DayRoom(kSalidaHoy, kOld, 103);  // a departure day matching its entry
    DayRoom(kCambio, kOld, 107);     // a stay day in an empty room: overrides it
    DayRoom(kNoShowLoc, kOld, 105);  // an arrival day: never overrides

    TRackFin fin = TRackFin::CambioDeFecha;
    ASSERT_EQ(Rebuild(&fin), 0);
    EXPECT_EQ(fin, TRackFin::Hecho);

    struct Expected {
        int32_t room;
        int16_t estado;
        int32_t tonight, lastNight;
        const char* nombre;
        int16_t personas;
        uint16_t llegada, salida;
    };
    const Expected kExpected[] = {
        {101, 4, kSalida, kSalida, "Salida Sánchez", 2, Day(12, 12, 2026), kNew},
        {102, 5, 0, kEstancia, "Estancia Ruiz", 2, Day(13, 12, 2026), Day(18, 12, 2026)},  // the slot's halves differ
        {103, 2, 0, kSalidaHoy, "Salida Hoy", 2, Day(11, 12, 2026), kOld},
        {104, 3, kNoShowLoc, 0, "Bloqueada", 1, kOld, Day(16, 12, 2026)},  // a name of its own is kept
        {105, 6, kPreAsignada, 0, "Preasignada Gómez", 0, 0, 0},
        {106, 0, 0, 0, "", 0, 0, 0},
        {107, 4, kCambio, kCambio, "Cambio Gil", 2, Day(13, 12, 2026), Day(17, 12, 2026)},
        {108, 0, kPasada, 0, "", 2, 0, 0},  // cleared, its locator and the type's capacity kept
    };
    const std::vector<HR_RECORD> rack = ReadRack();
    ASSERT_EQ(rack.size(), std::size(kExpected));
    for (size_t i = 0; i < rack.size(); ++i) {
        const Expected& e = kExpected[i];
        const HR_RECORD& r = rack[i];
        SCOPED_TRACE(e.room);
        EXPECT_EQ(+r.HR_NUMERO, e.room);
        EXPECT_EQ(+r.HR_ESTADO, e.estado);
        EXPECT_EQ(+r.HR_LOCALIZADOR, e.tonight);
        EXPECT_EQ(+r.HR_LOCSALIDA, e.lastNight);
        EXPECT_EQ(r.HR_NOMBRE.Text(), e.nombre);
        EXPECT_EQ(+r.HR_PERSONAS, e.personas);
        EXPECT_EQ(+r.HR_LLEGADA, e.llegada);
        EXPECT_EQ(+r.HR_SALIDA, e.salida);
        EXPECT_EQ(+r.HR_TIPO, 1);
    }
    EXPECT_EQ(LineCount(LogLines(), "Ph_numero"), 1);
    EXPECT_THAT(LogLines(), Contains("Ph_numero 105 Hp_fecha14-12-26"));
    EXPECT_EQ(Colors(), std::vector<int16_t>(8, 3));
    EXPECT_EQ(+Control().Fecha, TodaysDate());
    EXPECT_EQ(+Control().Ocupado, 0);
    EXPECT_TRUE(SyncCatalog().Table("HABRACK").Synchronized());
    EXPECT_TRUE(Messages().empty());

    // A room with a colour of its own: no colour changes.
    HD_RECORD hd = TableRecord<HD_RECORD>("HABDEF", 101);
    hd.Color = 5;
    StoreTableRecord("HABDEF", hd);
    for (int32_t room : {102, 103, 104, 105, 106, 107, 108}) {
        HD_RECORD other = TableRecord<HD_RECORD>("HABDEF", room);
        other.Color = 0;
        StoreTableRecord("HABDEF", other);
    }
    ASSERT_EQ(Rebuild(), 0);
    EXPECT_EQ(Colors(), (std::vector<int16_t>{5, 0, 0, 0, 0, 0, 0, 0}));
}

// The exclusion with a date change and with another workstation's rack change, on the embedded
// database and on PostgreSQL, where the locks and the second workstation are another session's.
class RackRebuildStoresTest : public RackRebuildTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    RackRebuildStoresTest() : RackRebuildTest(GetParam()) {}
};

// While a date change holds CONTROL record 1 or its busy flag, the rack and CONTROL stay as they
// are; the colours and the planning are still done.
TEST_P(RackRebuildStoresTest, ADateChangeUnderWayLeavesRackAndControlButSetsColoursAndCleansThePlanning)
{
    SetTypeColor(3);
    struct Case {
        const char* name;
        bool lockedElsewhere;
    };
    for (const Case c : {Case{"bloqueado en otro puesto", true}, Case{"ocupado", false}}) {
        SCOPED_TRACE(c.name);
        StoreRack(Entry(199));
        for (int32_t room = 101; room <= 105; ++room) {
            HD_RECORD hd = TableRecord<HD_RECORD>("HABDEF", room);
            hd.Color = 0;
            StoreTableRecord("HABDEF", hd);
        }
        {  // a slot of a room no longer defined in the new date's planning
            OwnCursor hp("HPFECHA");
            hp->Clear();
            hp->Rec<HP_RECORD>().Fecha = kNew;
            ASSERT_TRUE(hp->Find());
            hp->Rec<HP_RECORD>().Slots[5].Habitacion = 150;
            ASSERT_TRUE(hp->Update());
        }
        const std::vector<HR_RECORD> before = ReadRack();
        TDbIndex& theirs = SecondWorkstation().DbCatalog().Index("CNNUMERO");
        if (c.lockedElsewhere) {
            theirs.Clear();
            theirs.Rec<CN_RECORD>().Numero = 1;
            ASSERT_TRUE(theirs.FindLockRec());
        } else {
            SetOcupado(1);
        }
        const CN_RECORD control = Control();
        TRackFin fin = TRackFin::Hecho;
        ASSERT_EQ(Rebuild(&fin), 0);
        EXPECT_EQ(fin, TRackFin::CambioDeFecha);
        const CN_RECORD after = Control();
        EXPECT_EQ(std::memcmp(&after.Numero, &control.Numero, sizeof after - offsetof(CN_RECORD, Numero)), 0);
        if (c.lockedElsewhere) ASSERT_TRUE(SecondWorkstation().DbCatalog().File("CONTROL").UnlockRecord(theirs.RecNo));
        else SetOcupado(0);
        EXPECT_TRUE(SameRack(before, ReadRack()));
        EXPECT_EQ(Colors(), std::vector<int16_t>(5, 3));
        EXPECT_EQ(+Planning(kNew).Slots[5].Habitacion, 0);
        EXPECT_FALSE(DbCatalog().File("CONTROL").IsRecLocked(1));
    }
}

// Without a control record the task makes it as the date change does, and leaves it with busy 0
// and the computer's date.
TEST_F(RackRebuildTest, AMissingControlRecordIsMadeAndGivenTodaysDate)
{
    {
        OwnCursor cn("CNNUMERO");
        cn->Clear();
        cn->Rec<CN_RECORD>().Numero = 1;
        ASSERT_TRUE(cn->Find());
        ASSERT_TRUE(cn->Delete());
    }
    TRackFin fin = TRackFin::CambioDeFecha;
    ASSERT_EQ(Rebuild(&fin), 0);
    EXPECT_EQ(fin, TRackFin::Hecho);
    const std::vector<CN_RECORD> control = StoredInKeyOrder<CN_RECORD>("CNNUMERO");
    ASSERT_EQ(control.size(), 1u);
    EXPECT_EQ(+control[0].Fecha, TodaysDate());
    EXPECT_EQ(+control[0].Ocupado, 0);
    EXPECT_EQ(+Rack(102).HR_LOCSALIDA, kEstancia);
}

// An entry changed at another workstation after the task read the rack fails the group: the 9017
// message, and the rack, the colours and CONTROL as they were.
TEST_P(RackRebuildStoresTest, AnEntryChangedElsewhereMeanwhileStopsTheTaskWithNothingWritten)
{
    SetTypeColor(3);
    StoreRack(Entry(199));
    AddRoom(106);
    const std::vector<HR_RECORD> before = ReadRack();
    const CN_RECORD control = Control();
    const int rc = Rebuild(nullptr, [&](const char* step) {
        if (std::string(step) != "antes del grupo") return;
        TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(theirs.Find(102));
        ASSERT_TRUE(theirs.Rec<HR_RECORD>().HR_NOMBRE.SetText("Entrada en otro puesto"));
        ASSERT_EQ(theirs.Update(), 0);
        SyncCatalog().WaitForNotices();
    });
    EXPECT_EQ(rc, recordstore::kChanged);
    EXPECT_EQ(RackNamed(102, "Entrada en otro puesto").HR_NOMBRE.Text(), "Entrada en otro puesto");
    const std::vector<HR_RECORD> after = ReadRack();
    EXPECT_TRUE(SameRack(before, after, 102));
    EXPECT_TRUE(SyncCatalog().Table("HABRACK").Synchronized());
    EXPECT_TRUE(SyncCatalog().Table("HABDEF").Synchronized());
    EXPECT_EQ(+Rack(106).HR_NUMERO, 0);
    EXPECT_EQ(Colors(), std::vector<int16_t>(6, 0));
    EXPECT_EQ(+Control().Fecha, +control.Fecha);
    EXPECT_FALSE(DbCatalog().File("CONTROL").IsRecLocked(1));
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
}

// A day written with 78-byte slots is converted once; a damaged day ends with one slot per room in
// HABDEF order and zeros after them; occupation of rooms no longer defined goes.
TEST_F(RackRebuildTest, PlanningDaysFollowTheRoomsAndOccupationOfDeletedRoomsGoes)
{
    const uint16_t viejo = Day(20, 12, 2026), roto = Day(21, 12, 2026);
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Estado = ' ';
        hp->Rec<HP_RECORD>().Fecha = viejo;
        auto* base = reinterpret_cast<uint8_t*>(hp->Rec<HP_RECORD>().Slots);
        for (int k = 0; k < 5; ++k) {
            const int16_t room = static_cast<int16_t>(101 + k);
            const int32_t loc = 1000 + k, tipo = 1;
            std::memcpy(base + 78 * k, &room, sizeof room);
            std::memcpy(base + 78 * k + 2, &loc, sizeof loc);
            std::memcpy(base + 78 * k + 74, &tipo, sizeof tipo);
        }
        ASSERT_TRUE(hp->Add());
        hp->Clear();
        hp->Rec<HP_RECORD>().Estado = ' ';
        hp->Rec<HP_RECORD>().Fecha = roto;
        HpSlot* s = hp->Rec<HP_RECORD>().Slots;
        const int16_t rooms[] = {101, 150, 103, 102, 0, 105};
        for (int i = 0; i < 6; ++i) {
            s[i].Habitacion = rooms[i];
            s[i].Localizador = 10 + rooms[i] % 100;
        }
        s[9].Habitacion = 104;  // past the rooms
        s[9].Localizador = 99;
        ASSERT_TRUE(hp->Add());
    }
    for (auto [room, year] : {std::pair{101, 2026}, std::pair{150, 2026}, std::pair{150, 2027}}) {
        HC_RECORD hc{};
        hc.Estado = ' ';
        hc.Habitacion = static_cast<int16_t>(room);
        hc.Anyo = Day(1, 1, year);
        AddThrough("HCNUFE", hc);
    }
    ASSERT_EQ(Rebuild(), 0);

    const HP_RECORD v = Planning(viejo);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(+v.Slots[k].Habitacion, 101 + k);
        EXPECT_EQ(+v.Slots[k].Localizador, 1000 + k);
        EXPECT_EQ(+v.Slots[k].TipoHabitacion, 1);
        EXPECT_EQ(+v.Slots[k].Llegada, 0);
        EXPECT_EQ(+v.Slots[k].LlegadaAnterior, 0);
    }
    const HP_RECORD r = Planning(roto);
    const int32_t locs[] = {11, 0, 13, 0, 15};  // 102 came out of order: emptied
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(+r.Slots[k].Habitacion, 101 + k);
        EXPECT_EQ(+r.Slots[k].Localizador, locs[k]);
    }
    for (const HP_RECORD* day : {&v, &r})
        for (int k = 5; k < 300; ++k) ASSERT_EQ(+day->Slots[k].Habitacion, 0) << k;
    const std::vector<HC_RECORD> ocupacion = StoredInKeyOrder<HC_RECORD>("HCNUFE");
    ASSERT_EQ(ocupacion.size(), 1u);
    EXPECT_EQ(+ocupacion[0].Habitacion, 101);

    // Once converted, a day is not converted or written again.
    EngineCounts().Reset();
    ASSERT_EQ(Rebuild(), 0);
    EXPECT_TRUE(EngineCounts().Writes("HABPLAN").empty());
    const HP_RECORD again = Planning(viejo);
    EXPECT_EQ(std::memcmp(&again.Fecha, &v.Fecha, sizeof v - offsetof(HP_RECORD, Fecha)), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, RackRebuildStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
