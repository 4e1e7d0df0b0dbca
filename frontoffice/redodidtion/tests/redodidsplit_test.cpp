// The booking split: the day arithmetic, and the whole split as one group.
#include "frontoffice/redodidtion/redodidsplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"

namespace {

// Adds up every slot with the code, so a code wrongly spread over two slots still shows its full
// quantity; a code the day lacks gives 0.
int Qty(const ED_RECORD& d, uint8_t code)
{
    int n = 0;
    for (const ConceptSlot& s : d.Conceptos)
        if (s.Codigo == code) n += s.Cantidad;
    return n;
}

// Takes the first slot with the code. A result of 0 means either no such slot or a slot priced at
// 0.
int32_t Price(const ED_RECORD& d, uint8_t code)
{
    for (const ConceptSlot& s : d.Conceptos)
        if (s.Codigo == code) return s.Precio;
    return 0;
}

// Empty slots are skipped wherever they stand, so gaps pass. The codes in use must rise strictly,
// which also rejects a code held twice: 1, 51, 51 fails at the second 51. A used slot must have a
// quantity and nothing left in CantidadReservada.
bool InCodeOrderWithoutEmpties(const ED_RECORD& d)
{
    int last = 0;
    for (const ConceptSlot& s : d.Conceptos) {
        if (s.Codigo == 0) continue;
        if (s.Codigo <= last || s.Cantidad == 0 || s.CantidadReservada != 0) return false;
        last = s.Codigo;
    }
    return true;
}

// Fills the slots from the front and leaves all else zero, Habitacion included, so a room number
// found later was written by the split. The list must fit in Conceptos, as the loop does not check
// its length.
ED_RECORD Day2(std::initializer_list<ConceptSlot> slots, int16_t persons)
{
    ED_RECORD d{};
    d.Personas = persons;
    int n = 0;
    for (const ConceptSlot& s : slots) d.Conceptos[n++] = s;
    return d;
}

}  // namespace

TEST(SplitDayTest, MovesOneRoomItsPersonsAndTheirBoard)
{
    // Each entry is a room type and its capacity: type 1 takes two persons, type 2 one and type 3
    // three.
    const std::vector<SplitRoomType> tipos{{1, 2}, {2, 1}, {3, 3}};
    struct Case {
        const char* what;
        ED_RECORD origen, nuevo;
        int16_t personas;
        int32_t tipo;
        int16_t capacidad;
        // SplitDay changes the person count it is given; this is the value expected back. In the
        // second case 3 goes in and 2 comes out.
        int16_t personasDespues;
        int srcRooms1, srcRooms2, srcBoard, srcPersons, newRooms1, newRooms2, newBoard, newPersons;
    };
    // First case traced: 2 rooms, 4 persons and 4 breakfasts, with 2 persons moving, leave 1, 2
    // and 2 on each side. In the second, the 2 moved persons would empty the source, which still
    // keeps 1, and the 2 breakfasts stay there. In the fourth, room type 3 is not on the day, so
    // the single person takes the unit from type 2, whose capacity is 1.
    const Case cases[] = {
        {"two doubles with 4 persons and 4 breakfasts: one double with 2", Day2({{1, 2, 8000, 2, 8000}, {51, 4, 900, 4, 900}}, 4),
         ED_RECORD{}, 2, 1, 2, 2, 1, 0, 2, 2, 1, 0, 2, 2},
        {"more persons than the day holds: the capacity", Day2({{1, 2, 8000, 0, 0}, {51, 2, 900, 0, 0}}, 2), ED_RECORD{}, 3, 1, 2,
         2, 1, 0, 2, 1, 1, 0, 0, 2},
        {"still more than the day holds: no persons move, the source keeps one",
         Day2({{1, 2, 8000, 0, 0}, {51, 1, 900, 0, 0}}, 1), ED_RECORD{}, 3, 1, 2, 0, 1, 0, 1, 1, 1, 0, 0, 1},
        {"the room's type missing: a type of that capacity gives the unit",
         Day2({{1, 1, 8000, 0, 0}, {2, 1, 5000, 0, 0}, {51, 3, 900, 0, 0}}, 3), ED_RECORD{}, 1, 3, 3, 1, 1, 0, 2, 2, 0, 1, 1, 1},
        {"no type fits: the first room type gives it", Day2({{1, 2, 8000, 0, 0}, {51, 4, 900, 0, 0}}, 4), ED_RECORD{}, 3, 3, 3, 3,
         1, 0, 1, 1, 1, 0, 3, 3},
        {"the new day already holds the type: quantities add", Day2({{1, 2, 8000, 0, 0}, {51, 4, 900, 0, 0}}, 4),
         Day2({{1, 1, 7000, 0, 0}, {51, 2, 800, 0, 0}}, 2), 2, 1, 2, 2, 1, 0, 2, 2, 2, 0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The split works on copies, because it changes both days and the person count while the
        // table is const.
        ED_RECORD o = c.origen, n = c.nuevo;
        int16_t p = c.personas;
        SplitDay(o, n, p, c.tipo, c.capacidad, tipos, 102);
        EXPECT_EQ(p, c.personasDespues);
        EXPECT_EQ(Qty(o, 1), c.srcRooms1);
        EXPECT_EQ(Qty(o, 2), c.srcRooms2);
        EXPECT_EQ(Qty(o, 51), c.srcBoard);
        // The unary plus hands the macro a plain value instead of a reference to the record's
        // field.
        EXPECT_EQ(+o.Personas, c.srcPersons);
        EXPECT_EQ(Qty(n, 1), c.newRooms1);
        EXPECT_EQ(Qty(n, 2), c.newRooms2);
        EXPECT_EQ(Qty(n, 51), c.newBoard);
        EXPECT_EQ(+n.Personas, c.newPersons);
        EXPECT_EQ(+n.Habitacion, 102);
        // Both days must come out ordered, the source too, since taking its last unit of a code
        // may leave an empty slot, as type 2 does in the fourth case.
        EXPECT_TRUE(InCodeOrderWithoutEmpties(o));
        EXPECT_TRUE(InCodeOrderWithoutEmpties(n));
    }
}

// A code already on the new day keeps the new day's unit price; a moved code brings its own.
TEST(SplitDayTest, TheNewDayKeepsItsOwnUnitPrices)
{
    // Code 1 is on both days at different prices, 8000 here and 7000 on the new day, while 51 and
    // 52 are on this day only. That makes the origin of each resulting price visible.
    ED_RECORD o = Day2({{1, 2, 8000, 0, 0}, {51, 4, 900, 0, 0}, {52, 4, 1500, 0, 0}}, 4);
    ED_RECORD n = Day2({{1, 1, 7000, 0, 0}}, 2);
    int16_t p = 2;
    SplitDay(o, n, p, 1, 2, {{1, 2}}, 103);
    EXPECT_EQ(Price(n, 1), 7000);
    EXPECT_EQ(Price(n, 51), 900);
    EXPECT_EQ(Price(n, 52), 1500);
}

TEST(SplitSelectionTest, TheMainRoomStaysAndRoomsGoBackAndForth)
{
    // The rooms are given out of order on purpose: the lists are expected back in ascending order.
    // The second argument is the main room.
    SplitSelection s({103, 101, 102}, 101);
    // The main room answers Principal while other rooms are beside it; once it is alone the same
    // click gives Ignored, as checked below.
    EXPECT_EQ(s.ClickOriginal(101), SplitSelection::Click::Principal);
    EXPECT_EQ(s.ClickOriginal(103), SplitSelection::Click::Moved);
    EXPECT_EQ(s.ClickOriginal(102), SplitSelection::Click::Moved);
    EXPECT_EQ(s.Original(), (std::vector<int32_t>{101}));
    EXPECT_EQ(s.Nueva(), (std::vector<int32_t>{102, 103}));
    EXPECT_EQ(s.Seleccionada(), 103);  // the first room put into the empty box
    EXPECT_TRUE(s.Editing());
    EXPECT_EQ(s.ClickOriginal(101), SplitSelection::Click::Ignored);  // the last room of the booking

    EXPECT_EQ(s.ClickNueva(103), SplitSelection::Click::Moved);
    EXPECT_EQ(s.Original(), (std::vector<int32_t>{101, 103}));
    EXPECT_EQ(s.Seleccionada(), 102);  // the chosen room went back: the lowest one left
    // Room 103 is already back in the original list, so a click on it in the new one has nothing
    // to move.
    EXPECT_EQ(s.ClickNueva(103), SplitSelection::Click::Ignored);

    // Cancelling undoes all the moves at once, not just the last, and clears the chosen room to 0.
    s.Cancelar();
    EXPECT_EQ(s.Original(), (std::vector<int32_t>{101, 102, 103}));
    EXPECT_TRUE(s.Nueva().empty());
    EXPECT_EQ(s.Seleccionada(), 0);
    EXPECT_FALSE(s.Editing());
}

// Each test starts from one checked-in booking of three rooms with two persons each, whose records
// are spread unevenly over the rooms, so that a record following the wrong rule shows up under the
// wrong locator.
class TRedodidSplitTest : public RedodidTest {
protected:
    // No stored invoice has this number: the one added in SetUp for room 102 keeps number 0. The
    // extra billed under it therefore has no moving invoice to follow.
    static constexpr int32_t kFactura = 2600017;
    uint16_t hoy = 0;
    int32_t loc = 0;
    TRedodid r;

    void SetUp() override
    {
        RedodidTest::SetUp();
        hoy = Day(14, 12, 2026);
        ThreeRoomsCheckedIn(r, hoy);
        // The locator exists only once the booking is saved, and AddLink and AddExtra read both
        // loc and hoy, so these must be set before the records are added.
        loc = r.GetLocalizador();

        ASSERT_NE(Add(Client(55, "Gómez", "Ana", "11111111H")), 0);
        ASSERT_NE(Add(Client(56, "Ruiz", "Luis", "22222222J")), 0);
        // Rooms 102 and 101 get a linked client each and 103 none, so a full list of links has two
        // entries, not three.
        AddLink(55, 102);
        AddLink(56, 101);
        AddExtra(101, 0);
        AddExtra(102, kFactura);
        AddExtra(103, 0);
        FA_RECORD fa{};
        fa.Localizador = loc;
        fa.Habitacion = 102;
        ASSERT_NE(Add(fa), 0);
    }
    // The link covers the whole stay, from arrival to departure two days later.
    void AddLink(int32_t cliente, int32_t room)
    {
        EL_RECORD el{};
        el.Estado = ' ';
        el.Cliente = cliente;
        el.Localizador = loc;
        el.Desde = hoy;
        el.Hasta = hoy + 2;
        el.Habitacion = room;
        AddThrough("ELREFE", el);
    }
    void AddExtra(int32_t room, int32_t factura) { AddThrough("FXREFE", Extra(loc, hoy, room, factura)); }
    // Locator per room of the stored extras, links and invoices, and of the rack.
    struct Owners {
        std::vector<int32_t> extras, links, invoices, rack;
        // Lets a test compare a whole snapshot taken before an operation with one taken after it.
        bool operator==(const Owners&) const = default;
    };
    // The outer loop over the rooms puts each list in room order, whatever the index order. A room
    // without a record adds nothing, so a position is not a room number: with no link on 103,
    // links holds just the entries for 101 and 102. The rack gives one entry per room.
    Owners StoredOwners()
    {
        Owners o;
        for (int32_t room : {101, 102, 103}) {
            for (const FX_RECORD& x : Stored<FX_RECORD>("FXREFE"))
                if (x.FX_HABITACION == room) o.extras.push_back(+x.FX_LOCALIZADOR);
            for (const EL_RECORD& l : Stored<EL_RECORD>("ELREFE"))
                if (l.Habitacion == room) o.links.push_back(+l.Localizador);
            for (const FA_RECORD& f : Stored<FA_RECORD>("FARE"))
                if (f.Habitacion == room) o.invoices.push_back(+f.Localizador);
            o.rack.push_back(+Rack(room).HR_LOCALIZADOR);
        }
        return o;
    }
    // Filtering keeps the key order of the stored days, which lets the tests take index 0 as the
    // arrival and 2 as the departure.
    std::vector<ED_RECORD> DaysOf(int32_t l)
    {
        std::vector<ED_RECORD> out;
        for (const ED_RECORD& d : StoredDays())
            if (d.Localizador == l) out.push_back(d);
        return out;
    }
};

TEST_F(TRedodidSplitTest, TwoRoomsBecomeANewBookingWithTheirShareOfEverything)
{
    TRedodid nueva;
    // The rooms are passed out of order, and the second argument names 102 as the main room of the
    // new booking.
    ASSERT_TRUE(r.Dividir({103, 102}, 102, nueva)) << r.LastResult();
    const int32_t nl = nueva.GetLocalizador();
    ASSERT_NE(nl, 0);
    ASSERT_NE(nl, loc);

    const Owners o = StoredOwners();
    // The extra of room 102 billed on an invoice that stays (it moved away from its invoice and
    // its charge); 103's, not invoiced, moves.
    EXPECT_EQ(o.extras, (std::vector<int32_t>{loc, loc, nl}));
    EXPECT_EQ(o.links, (std::vector<int32_t>{loc, nl}));
    EXPECT_EQ(o.invoices, (std::vector<int32_t>{nl}));
    EXPECT_EQ(o.rack, (std::vector<int32_t>{loc, nl, nl}));
    for (const FX_RECORD& x : Stored<FX_RECORD>("FXREFE"))
        if (x.FX_HABITACION == 102) {  // the invoiced extra cannot be billed again
            EXPECT_EQ(+x.FX_FACTURA, kFactura);
            EXPECT_EQ(x.FX_SERIE, 'A');
            EXPECT_EQ(+x.FX_LOCALIZADOR, loc);
        }

    const auto src = DaysOf(loc), nuevos = DaysOf(nl);
    ASSERT_EQ(src.size(), 3u);
    ASSERT_EQ(nuevos.size(), 3u);
    // Of 3 rooms, 6 persons and 6 breakfasts, two rooms with two persons each take 2, 4 and 4,
    // leaving 1, 2 and 2. Persons and breakfasts are split on the departure day too, although no
    // room is counted there.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Qty(src[i], 1), i < 2 ? 1 : 0);  // the departure day holds no room
        EXPECT_EQ(+src[i].Personas, 2);
        EXPECT_EQ(Qty(src[i], 51), 2);
        EXPECT_EQ(+src[i].Habitacion, 101);
        EXPECT_EQ(Qty(nuevos[i], 1), i < 2 ? 2 : 0);
        EXPECT_EQ(+nuevos[i].Personas, 4);
        EXPECT_EQ(Qty(nuevos[i], 51), 4);
        EXPECT_EQ(+nuevos[i].Habitacion, 102);
    }
    // The hotel's day totals do not change: the units only changed booking.
    EXPECT_EQ(Total(hoy, 1), 3);
    EXPECT_EQ(Total(hoy, 51), 6);

    // The new booking's guest is the linked client of its room.
    CL_RECORD ana{};
    for (const CL_RECORD& c : Stored<CL_RECORD>("CLNUMERO"))
        if (c.Numero == 55) ana = c;
    // The expected name is cut to 35 characters before the comparison, so a longer client name
    // would still match its shortened form in the header.
    EXPECT_EQ(nueva.GetEgRecord().Nombre.Text(), GetNombreClienteRec(ana).substr(0, 35));
    EXPECT_EQ(nueva.GetEgRecord().Documento.Text(), "11111111H");
    // Name and document are copied from the client, but the header does not take over the client's
    // number.
    EXPECT_EQ(+nueva.GetEgRecord().Cliente, 0);
    EXPECT_EQ(r.GetEgRecord().Nombre.Text(), "Núñez Peña");
    // Both objects hold what was stored: a second save of either writes nothing new.
    EXPECT_TRUE(r.Save());
    EXPECT_TRUE(nueva.Save());
    EXPECT_EQ(DaysOf(loc).size(), 3u);
}

// A write failing anywhere in the split leaves every record and both objects as they were.
TEST_F(TRedodidSplitTest, AFailedWriteLeavesNothingHalfSplit)
{
    const Owners antes = StoredOwners();
    const auto daysBefore = StoredDays();
    const size_t headers = Stored<EG_RECORD>("EGRE").size();
    // The values rise so that the failure falls at different stages of the split. The same r is
    // used again each time, so a later pass also depends on the earlier failure having left it
    // intact.
    for (int n : {1, 3, 8, 14, 20}) {
        SCOPED_TRACE(n);
        TRedodid nueva;
        FailNthWrite(n);
        const bool ok = r.Dividir({102}, 102, nueva);
        const int writes = WritesSinceFailNthWrite();
        FailNthWrite(0);
        if (ok) {  // fewer writes than n: the split itself is checked elsewhere
            // Success is acceptable only if the failing write was never reached. The loop must
            // then stop, because the booking is now really split and the snapshots no longer
            // apply.
            ASSERT_LT(writes, n);
            return;
        }
        EXPECT_NE(r.LastResult(), 0);
        EXPECT_EQ(StoredOwners(), antes);
        EXPECT_EQ(Stored<EG_RECORD>("EGRE").size(), headers);
        const auto days = StoredDays();
        ASSERT_EQ(days.size(), daysBefore.size());
        // Comparing whole records byte by byte also catches a change in a field that no other
        // check names.
        for (size_t i = 0; i < days.size(); ++i) EXPECT_EQ(std::memcmp(&days[i], &daysBefore[i], sizeof days[i]), 0);
        // The objects in memory are checked as well as the files: r must again hold all three
        // rooms and nueva must be empty.
        EXPECT_EQ(Qty(r.GetEdRecord(hoy), 1), 3);
        EXPECT_EQ(nueva.GetLocalizador(), 0);
        EXPECT_EQ(+nueva.GetEdRecord(hoy).Personas, 0);
    }
}

// The occupancy records and the day plan follow the moved room whatever "Pre-asignación" says.
TEST_F(TRedodidSplitTest, TheOccupancyOfTheMovedRoomFollowsWithOrWithoutPreAssignment)
{
    // The passes use different rooms because the first split is real: once 102 has gone, the
    // second takes 103 out of what is left, 101 and 103.
    for (const auto& [pre, room] : {std::pair{false, int16_t{102}}, std::pair{true, int16_t{103}}}) {
        SCOPED_TRACE(pre);
        SetOption(16, pre);  // "Pre-asignación"
        TRedodid nueva;
        ASSERT_TRUE(r.Dividir({room}, room, nueva));
        for (const HC_RECORD& hc : Stored<HC_RECORD>("HCNUFE"))
            for (int k = 0; k < 366; ++k) {
                if (hc.Habitacion == room) { EXPECT_NE(+hc.Localizador[k], loc); }
                // Room 101 stays, so its occupied entries must keep the old locator; entries of 0
                // are free and are skipped.
                if (hc.Habitacion == 101 && hc.Localizador[k] != 0) { EXPECT_EQ(+hc.Localizador[k], loc); }
            }
        EXPECT_EQ(+Rack(room).HR_LOCALIZADOR, nueva.GetLocalizador());
        // The day plan of the stay shows the room under the new booking.
        int planned = 0;
        for (const HP_RECORD& hp : Stored<HP_RECORD>("HPFECHA"))
            for (const HpSlot& slot : hp.Slots)
                if (slot.Habitacion == room) {
                    EXPECT_NE(+slot.Localizador, loc) << hp.Fecha;
                    EXPECT_NE(+slot.LocalizadorAnterior, loc) << hp.Fecha;
                    planned += slot.Localizador == nueva.GetLocalizador() ? 1 : 0;
                }
        // Without this count the checks above would also pass if the plan had no slot for the room
        // at all.
        EXPECT_GT(planned, 0);
    }
}

// A booking changed at another workstation since it was loaded is not split: nothing written.
TEST_F(TRedodidSplitTest, AStaleBookingIsNotSplit)
{
    RenameElsewhere(loc, "Otro Nombre");

    // Taken after the rename, so the comparison covers only what the refused split might write.
    const Owners antes = StoredOwners();
    const size_t headers = Stored<EG_RECORD>("EGRE").size();
    TRedodid nueva;
    EXPECT_FALSE(r.Dividir({102}, 102, nueva));
    EXPECT_TRUE(r.HeaderChanged());
    EXPECT_EQ(r.GetEgRecord().Nombre.Text(), "Otro Nombre");  // the stored booking shown
    EXPECT_EQ(StoredOwners(), antes);
    EXPECT_EQ(Stored<EG_RECORD>("EGRE").size(), headers);
    EXPECT_EQ(nueva.GetLocalizador(), 0);
}

// An issued invoice of a moved room was rewritten without history; its extras go with it.
TEST_F(TRedodidSplitTest, AnIssuedInvoiceMovesWithItsExtrasAndKeepsItsRecordInTheHistory)
{
    FA_RECORD fa{};
    fa.Localizador = loc;
    fa.Habitacion = 103;
    fa.Numero = 2600007;
    fa.Serie = 'C';
    ASSERT_NE(Add(fa), 0);
    // Room 101 stays behind, so this extra can reach the new booking only through its invoice, not
    // through its room.
    FX_RECORD x = Extra(loc, hoy, 101, 2600007);  // billed on 103's invoice from room 101
    // Extra gives any invoiced extra series 'A'; it must be 'C' here to match both number and
    // series of the invoice above.
    x.FX_SERIE = 'C';
    AddThrough("FXREFE", x);
    TRedodid nueva;
    ASSERT_TRUE(r.Dividir({103}, 103, nueva)) << r.LastResult();
    const int32_t nl = nueva.GetLocalizador();
    for (const FX_RECORD& e : Stored<FX_RECORD>("FXREFE"))
        if (e.FX_FACTURA == 2600007) { EXPECT_EQ(+e.FX_LOCALIZADOR, nl); }
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(2600007, 'C', historia), 0);
    ASSERT_EQ(historia.size(), 1u);
    // The history keeps the invoice as it was before the move, still under the old locator.
    EXPECT_EQ(+historia[0].Factura.Localizador, loc);
}
