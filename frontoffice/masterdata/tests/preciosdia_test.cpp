/*
 * Checks the window that shows one day's prices for each room type and for the five board
 * concepts. SetUp names the hotel's own agency in the general data, adds three room types and
 * marks two days of March 2027 with a season of their own. AddPeriod stores a price period with
 * one segment's detail, and Shown opens a window for a day and returns its displays as text, room
 * types first. The prices come from the 'P' detail of the period that holds the day, and the day's
 * season chooses among its entries.
 */
#include "frontoffice/masterdata/preciosdia.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/masterdata/tests/masterdatatest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/stdctrls.h"

namespace {
// The agency that SetUp enters as the hotel's own; the periods and the season calendar are stored
// under the same number.
constexpr int16_t kHotel = 3;
}

class TPreciosDiaTest : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        // Comes first, since the record it writes is then found and given the agency number.
        SetGendat({});
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        ASSERT_TRUE(t.Find(1));
        t.Rec<GD_RECORD>().AgenciaPropia = kHotel;
        ASSERT_EQ(t.Update(), 0);
        AddRoomTypes(3);
        // Season 2 (low) on 10 March, season 3 (high) on 20 March; the rest normal.
        TDbIndex& ix = DbCatalog().Index("APAGFE");
        ix.Clear();
        // A reference into the index's own buffer: what is filled in here is what Add stores.
        AP_RECORD& r = ix.Rec<AP_RECORD>();
        r.Estado = ' ';
        r.Agencia = kHotel;
        r.Anyo = FirstDayOfYear(Day(1, 1, 2027));
        // Entries count days from 1 January, so 10 March 2027 is entry 68. The value is the season
        // less one: 1 means season 2, and days left at 0 have season 1, the normal one.
        r.Temporada[DateDiff(r.Anyo, LowDay())] = 1;
        r.Temporada[DateDiff(r.Anyo, HighDay())] = 2;
        ASSERT_TRUE(ix.Add());
    }

    // Stores the period and its detail under the same end date, which links them. A failed ASSERT
    // leaves only this helper; the test goes on, marked as failed.
    static void AddPeriod(uint16_t desde, uint16_t hasta, char segment, const std::vector<PdEntrada>& entries)
    {
        TDbIndex& pr = DbCatalog().Index("PRAGFE");
        pr.Clear();
        PrRecord& p = pr.Rec<PrRecord>();
        p.Estado = ' ';
        p.Tipo = 'A';
        p.Numero = kHotel;
        p.Desde = desde;
        p.Hasta = hasta;
        ASSERT_TRUE(pr.Add());
        PdRecord d = PriceDetailKey('A', kHotel, hasta, segment);
        d.Entradas = static_cast<int16_t>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) d.Precios[i] = entries[i];
        TDbIndex& pd = DbCatalog().Index("PDAGFE");
        pd.Clear();
        pd.Rec<PdRecord>() = d;
        ASSERT_TRUE(pd.Add());
    }

    // The texts of the room-type displays and of the five board displays for the day.
    std::vector<std::string> Shown(uint16_t day)
    {
        auto form = CreateUnique<TPreciosDiaForm>(nullptr);
        form->SetFecha(day);
        form->Resize();
        std::vector<std::string> texts;
        // An empty display stays empty text, so that no price and a price of 0 can be told apart.
        auto value = [](TNEdit* e) { return e->Text().empty() ? std::string() : std::to_string(e->GetELongInt()); };
        for (TNEdit* e : form->TipoPrecios) texts.push_back(value(e));
        for (TNEdit* e : form->ServicioPrecios) texts.push_back(value(e));
        return texts;
    }

    static uint16_t LowDay() { return Day(10, 3, 2027); }   // season 2
    static uint16_t HighDay() { return Day(20, 3, 2027); }  // season 3
};

TEST_F(TPreciosDiaTest, TheDaysOwnSeasonWinsOverTheNormalSeasonInAnyOrder)
{
    struct Case {
        const char* name;
        std::vector<PdEntrada> entries;
        uint16_t day;
        std::vector<std::string> shown;  // room types 1..3, then concepts 51..55
    };
    // In the first row the day has season 2, so room type 1 shows 120 and not the normal 100,
    // while concept 51 has only a normal price and shows 8. In the third row the day has season 3,
    // for which there is no entry, so the normal 100 is shown and never season 2's 120. In the
    // last row room type 9 and concept 57 have no display and are passed over.
    const std::vector<Case> cases = {
        {"season entry last", {{1, 1, 100}, {1, 2, 120}, {51, 1, 8}}, LowDay(), {"120", "", "", "8", "", "", "", ""}},
        {"season entry first", {{1, 2, 120}, {1, 1, 100}, {55, 2, 40}}, LowDay(), {"120", "", "", "", "", "", "", "40"}},
        {"other season", {{1, 2, 120}, {1, 1, 100}}, HighDay(), {"100", "", "", "", "", "", "", ""}},
        {"only another season's entry", {{2, 2, 120}, {3, 1, 70}}, HighDay(), {"", "", "70", "", "", "", "", ""}},
        {"unknown room type and concept", {{9, 1, 100}, {57, 1, 5}, {3, 3, 90}}, HighDay(), {"", "", "90", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddPeriod(Day(1, 3, 2027), Day(31, 3, 2027), 'P', c.entries);
        EXPECT_EQ(Shown(c.day), c.shown);
        // Each round stores a period with the same key, so the detail and the period are both
        // deleted before the next.
        TDbIndex& pd = DbCatalog().Index("PDAGFE");
        pd.Clear();
        pd.Rec<PdRecord>() = PriceDetailKey('A', kHotel, Day(31, 3, 2027), 'P');
        ASSERT_TRUE(pd.Find() && pd.Delete());
        TDbIndex& pr = DbCatalog().Index("PRAGFE");
        pr.Clear();
        pr.Rec<PrRecord>().Tipo = 'A';
        pr.Rec<PrRecord>().Numero = kHotel;
        pr.Rec<PrRecord>().Hasta = Day(31, 3, 2027);
        ASSERT_TRUE(pr.Find() && pr.Delete());
    }
}

TEST_F(TPreciosDiaTest, ADayOutsideTheHotelAgencysPeriodsShowsNoPrice)
{
    // Three room types and five board concepts.
    const std::vector<std::string> empty(8, "");
    AddPeriod(Day(1, 3, 2027), Day(31, 3, 2027), 'P', {{1, 1, 100}});
    EXPECT_EQ(Shown(Day(1, 4, 2027)), empty);
    // A period without per-room prices: the next period's are not the day's.
    AddPeriod(Day(1, 4, 2027), Day(30, 4, 2027), 'G', {{1, 1, 60}});
    AddPeriod(Day(1, 5, 2027), Day(31, 5, 2027), 'P', {{1, 1, 300}});
    EXPECT_EQ(Shown(Day(15, 4, 2027)), empty);
    // Shows that May's price can be read on its own days, so the empty April result is not due to
    // a missing record.
    EXPECT_EQ(Shown(Day(15, 5, 2027))[0], "300");
}

TEST_F(TPreciosDiaTest, TheRowsAreTheRoomTypesAndTheBoardConcepts)
{
    auto form = CreateUnique<TPreciosDiaForm>(nullptr);
    form->Resize();
    EXPECT_EQ(form->Caption(), "Precios diarios");
    std::vector<std::string> captions;
    for (TLabel* l : form->TipoLabels) captions.push_back(l->Caption());
    for (TLabel* l : form->ServicioLabels) captions.push_back(l->Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Tipo 1", "Tipo 2", "Tipo 3", "Desayuno", "Almuerzo", "Cena", "Media pensión",
                                                  "Pensión completa"}));
    // Three room rows against five board rows: the room box must still be at least as high as the
    // other.
    EXPECT_GE(form->Habitaciones->Height(), form->Servicios->Height());
    ExpectLaidOut(*form);  // the first rows under the boxes' captions
}
