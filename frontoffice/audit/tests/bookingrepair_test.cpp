// Booking headers rebuilt from their room-day records, and room-day records made to match their
// headers, one locator's group at a time.
#include "frontoffice/audit/bookingrepair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/recoverprogress.h"
#include "frontoffice/client/records/facturas.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

struct RepairDay {
    uint16_t fecha;
    uint8_t tipo;
    int16_t personas = 0;
    std::vector<uint8_t> codigos = {};
    uint16_t lista = 0;
};

class BookingRepairTest : public AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        for (const char* file : {"ENDIA", "ENGRUPO"}) ASSERT_TRUE(DbCatalog().File(file).Zap()) << file;
    }
    static void Days(int32_t loc, std::initializer_list<RepairDay> days)
    {
        for (const RepairDay& r : days) {
            ED_RECORD d{};
            d.Estado = ' ';
            d.Localizador = loc;
            d.Fecha = r.fecha;
            d.TipoDia = r.tipo;
            d.Personas = r.personas;
            d.Lista = r.lista;
            for (size_t i = 0; i < r.codigos.size(); ++i)  // quantity = place + 1
                d.Conceptos[i] = ConceptSlot{r.codigos[i], static_cast<int16_t>(i + 1), 1000 * r.codigos[i], 0, 0};
            AddThrough("EDREFE", d);
        }
    }
    static void Header(int32_t loc, uint16_t llegada, uint16_t salida, int16_t agencia = kHotel, uint8_t salon = 0)
    {
        EG_RECORD h = Booking(loc, llegada, salida, "Reparada Díaz");
        h.Agencia = agencia;
        h.Salon = salon;
        ASSERT_NE(Add(h), 0);
    }
    static std::vector<ED_RECORD> DaysOf(int32_t loc)
    {
        std::vector<ED_RECORD> out;
        for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE"))
            if (d.Localizador == loc) out.push_back(d);
        return out;
    }
    static std::vector<int> Kinds(int32_t loc)
    {
        std::vector<int> out;
        for (const ED_RECORD& d : DaysOf(loc)) out.push_back(d.TipoDia);
        return out;
    }
    static bool HasHeader(int32_t loc)
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        return eg->Find();
    }
    static EG_RECORD HeaderOf(int32_t loc)
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        return eg->Find() ? eg->Rec<EG_RECORD>() : EG_RECORD{};
    }
    static int Engrupo()
    {
        CountedRecoverProgress progress;
        return RecuperarEngrupo(progress);
    }
    static int Endia()
    {
        CountedRecoverProgress progress;
        return RecuperarEndia(progress);
    }

    const uint16_t d1 = Day(20, 12, 2026), d2 = Day(21, 12, 2026), d3 = Day(22, 12, 2026), d4 = Day(23, 12, 2026);
};

// Headers built from the days of locators without one; a header that exists is never changed.
TEST_F(BookingRepairTest, HeadersAreBuiltOnlyForLocatorsWithoutOne)
{
    struct Case {
        const char* name;
        int32_t loc;
        uint16_t llegada, salida;
        int16_t agencia;
    };
    Days(1, {{d2, 4}});                              // only a day-use day
    Days(2, {{d2, 2}, {d3, 2}, {d4, 3}});            // no arrival day
    Days(3, {{d1, 1, 2, {}, 9}, {d2, 2}, {d3, 3}});  // arrival day with agency 9
    Days(4, {{d1, 0}, {d2, 7}});                     // kinds outside 1..4
    Days(5, {{d1, 1, 2, {}, 9}, {d2, 3}});           // has a header that disagrees
    Header(5, d3, d4, 3);
    const EG_RECORD before = HeaderOf(5);
    const Case kCases[] = {
        {"solo uso de día", 1, d2, d2, 0},
        {"sin llegada", 2, d2, d4, 0},
        {"completa", 3, d1, d3, 9},
        {"tipos desconocidos", 4, 0, 0, 0},
    };
    CountedRecoverProgress progress;
    ASSERT_EQ(RecuperarEngrupo(progress), 0);
    EXPECT_EQ(progress.total_, 11);
    EXPECT_EQ(progress.steps_, 11);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const EG_RECORD h = HeaderOf(c.loc);
        EXPECT_EQ(+h.Localizador, c.loc);
        EXPECT_EQ(+h.Llegada, c.llegada);
        EXPECT_EQ(+h.Salida, c.salida);
        EXPECT_EQ(+h.Agencia, c.agencia);
        EXPECT_EQ(h.Nombre.Text(), "");
    }
    const EG_RECORD after = HeaderOf(5);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// Each room booking's days follow its header: missing days added, kinds set, days outside the stay
// gone, the departure day with the last persons and no room-type slot.
TEST_F(BookingRepairTest, DaysFollowTheirHeader)
{
    Header(1, d1, d4);  // a stay of three nights without days
    Header(2, d2, d2);  // one day
    Days(2, {{d1, 1, 2}, {d2, 1, 2, {1}}, {d3, 3, 2}});
    Header(3, d1, d3);  // existing days with wrong kinds, a day before and one after the stay
    Days(3,
         {{Day(19, 12, 2026), 1, 4}, {d1, 2, 3, {1}}, {d2, 2, 5, {1, 2, 51, 3, 52}}, {d3, 2, 5, {1, 2, 51, 3, 52}}, {d4, 3, 1}});
    Header(4, d1, d3);  // its departure day missing: made with the last stay day's persons
    Days(4, {{d1, 1, 3, {1}}, {d2, 2, 2, {1}}});
    Header(5, d1, d2, kHotel, 1);  // a hall booking: left alone
    Days(5, {{d4, 9, 1}});
    Days(6, {{d1, 9, 1}});  // days of a locator without header: left alone
    ASSERT_EQ(Endia(), 0);

    EXPECT_EQ(Kinds(1), (std::vector<int>{1, 2, 2, 3}));
    for (const ED_RECORD& d : DaysOf(1)) {
        EXPECT_EQ(+d.Personas, 0);
        EXPECT_EQ(+d.Conceptos[0].Codigo, 0);
    }
    EXPECT_EQ(Kinds(2), (std::vector<int>{4}));
    EXPECT_EQ(+DaysOf(2)[0].Conceptos[0].Codigo, 1);  // a day-use day keeps its room

    const std::vector<ED_RECORD> tres = DaysOf(3);
    ASSERT_EQ(tres.size(), 3u);
    EXPECT_EQ(Kinds(3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(+tres[0].Fecha, d1);
    EXPECT_EQ(+tres[2].Personas, 5);
    std::vector<int> codes;
    for (const ConceptSlot& s : tres[2].Conceptos) codes.push_back(s.Codigo);
    EXPECT_EQ(codes, (std::vector<int>{51, 52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(+tres[2].Conceptos[0].Cantidad, 3);  // slots keep their values as they move up
    EXPECT_EQ(+tres[1].Conceptos[1].Codigo, 2);    // a stay day keeps its room types

    const std::vector<ED_RECORD> cuatro = DaysOf(4);
    ASSERT_EQ(cuatro.size(), 3u);
    EXPECT_EQ(+cuatro[2].TipoDia, 3);
    EXPECT_EQ(+cuatro[2].Personas, 2);

    EXPECT_EQ(Kinds(5), (std::vector<int>{9}));
    EXPECT_EQ(Kinds(6), (std::vector<int>{9}));
}

// A header with agency 0 or departure before arrival goes with its days, unless it has invoices;
// the header after it is handled as usual.
TEST_F(BookingRepairTest, UnusableHeadersGoWithTheirDaysUnlessInvoiced)
{
    Header(1, d1, d2, 0);
    Days(1, {{d1, 1, 2, {1}}, {d2, 3, 2}});
    Header(2, d3, d1);
    Days(2, {{d1, 1, 2, {1}}});
    Header(3, d1, d2, 0);
    Days(3, {{d1, 1, 2, {1}}});
    ASSERT_NE(Add(Invoice(1, 'C', kOld, 1000, 3)), 0);
    Header(4, d1, d1);
    Days(4, {{d1, 1, 2, {1}}});
    ASSERT_EQ(Endia(), 0);
    EXPECT_FALSE(HasHeader(1));
    EXPECT_TRUE(DaysOf(1).empty());
    EXPECT_FALSE(HasHeader(2));
    EXPECT_TRUE(DaysOf(2).empty());
    EXPECT_TRUE(HasHeader(3));
    EXPECT_EQ(DaysOf(3).size(), 1u);
    EXPECT_THAT(LogLines(), Contains(HasSubstr("Localizador 3")));
    EXPECT_EQ(Kinds(4), (std::vector<int>{4}));
}

// One header's group fails: that header and its days stay as they were and the task stops there,
// the header before it repaired.
TEST_F(BookingRepairTest, AFailedGroupLeavesItsHeaderAndDaysAsTheyWere)
{
    Header(1, d1, d3);
    Header(2, d1, d3);
    for (int n = 1; n <= 5; ++n) {  // the second header's update, two adds, delete and commit
        SCOPED_TRACE(n);
        ASSERT_TRUE(DbCatalog().File("ENDIA").Zap());
        Days(1, {{d1, 2, 2, {1}}});
        Days(2, {{d1, 2, 2, {1}}, {d4, 2, 2, {1}}});
        const std::vector<ED_RECORD> before = DaysOf(2);
        FailNthWrite(4 + n);  // after the first header's update, two adds and commit
        EXPECT_NE(Endia(), 0);
        FailNthWrite(0);
        const std::vector<ED_RECORD> after = DaysOf(2);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(ED_RECORD)), 0);
        EXPECT_EQ(Kinds(1), (std::vector<int>{1, 2, 3}));
    }
    ASSERT_EQ(Endia(), 0);
    EXPECT_EQ(Kinds(2), (std::vector<int>{1, 2, 3}));
}

}  // namespace
