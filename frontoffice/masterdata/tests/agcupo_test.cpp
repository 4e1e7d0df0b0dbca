/*
 * Checks the window that shows, night by night, how many allotted rooms an agency still has free
 * per room type. Each test stores allotment nights, opens the window on an agency and a period,
 * and then compares its lines, its colours and its minimum of free rooms. The period runs from
 * arrival to departure and the departure day is not a night of it. Loaded and ShownNights are kept
 * apart because moving the period hides lines without dropping them.
 */
#include "frontoffice/masterdata/agcupo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "partnertest.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/types.h"

namespace {

using ::testing::ElementsAre;

class TAgCupoTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();  // working date 14/12/2026
        AddRoomTypes(2);
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, so it never outlives the
        // surroundings it was opened in.
        window_.reset();
        PartnerTest::TearDown();
    }

    // A night of agency 4 with `cupo` rooms of type 1 allotted and `reservadas` of them booked.
    static void Night(uint16_t noche, int16_t cupo, int16_t reservadas)
    {
        // Free rooms are the allotted less the booked, so a call with 5 and 2 makes a night with 3
        // free. Index 0 is room type 1.
        CQ_RECORD cq = AllotmentNight(4, noche, noche);
        cq.Niveles[0].Cupo[0] = cupo;
        cq.Niveles[0].Reservadas[0] = reservadas;
        ASSERT_NE(Add(cq), 0);
    }
    TAgCupoDisponible& Open(uint16_t desde, uint16_t hasta, int16_t agencia = 4)
    {
        window_ = CreateUnique<TAgCupoDisponible>(nullptr);
        // The agency has to be set before the dates, because setting an agency clears the period.
        // A second Open in the same test replaces the window and starts with no lines.
        window_->SetAgRecord(Agency(agencia, "Cupos SA"));
        window_->SetDesde(desde);
        window_->SetHasta(hasta);
        return *window_;
    }
    // The nights loaded, in their order, and those shown.
    std::vector<uint16_t> Loaded() const
    {
        std::vector<uint16_t> nights;
        for (const auto& l : window_->Lineas()) nights.push_back(uint16_t{l->FCQ_RECORD.Noche});
        return nights;
    }
    std::vector<uint16_t> ShownNights() const
    {
        // Compared with Loaded, this tells a line that is only hidden from one that was never read
        // or was freed.
        std::vector<uint16_t> nights;
        for (const auto& l : window_->Lineas())
            if (l->FPANEL->Visible()) nights.push_back(uint16_t{l->FCQ_RECORD.Noche});
        return nights;
    }

    std::unique_ptr<TAgCupoDisponible> window_;
};

TEST_F(TAgCupoTest, TheHeaderNamesTheRoomTypesAndEachLineShowsItsNight)
{
    Night(Day(20, 12, 2026), 5, 2);
    Open(Day(20, 12, 2026), Day(22, 12, 2026));
    EXPECT_EQ(window_->Caption(), "Cupos disponible");
    std::vector<std::string> header;
    for (const TLabel* l : window_->Cabecera) header.push_back(l->Caption());
    EXPECT_THAT(header, ElementsAre("Fecha", "Tipo 1", "Tipo 2", "Total"));
    ASSERT_EQ(window_->Lineas().size(), 2u);
    const TAgCupoElem& first = *window_->Lineas()[0];
    EXPECT_EQ(first.FEDIT->Date(), Day(20, 12, 2026));
    // Two room types give three number boxes: one for each type and the total last.
    ASSERT_EQ(first.FNEDIT.size(), 3u);
    EXPECT_EQ(first.FNEDIT[0]->GetELongInt(), 3);
    EXPECT_EQ(first.FNEDIT[1]->GetELongInt(), 0);
    EXPECT_EQ(first.FNEDIT[2]->GetELongInt(), 3);
    const TAgCupoElem& second = *window_->Lineas()[1];  // no record: zeros
    EXPECT_EQ(second.FNEDIT[2]->GetELongInt(), 0);
    EXPECT_EQ(+second.FCQ_RECORD.Agencia, 4);
    EXPECT_TRUE(window_->HayCupo());
    EXPECT_GT(first.FPANEL->Top(), second.FPANEL->Top());  // the earlier night above
    EXPECT_GT(window_->Cabecera[0]->Top(), first.FPANEL->Top());
}

TEST_F(TAgCupoTest, MovingThePeriodKeepsTheLoadedNightsAndAddsTheMissingOnesInOrder)
{
    // Bookings rise from 0 to 5 over the six nights against a constant 4 rooms, so each night has
    // its own free count and a wrong night in the minimum is noticed.
    for (int d = 18; d <= 23; ++d) Night(Day(d, 12, 2026), 4, static_cast<int16_t>(d - 18));  // 4 .. -1 free
    Open(Day(20, 12, 2026), Day(23, 12, 2026));
    EXPECT_EQ(window_->GetMinLibres(1), 0);  // 2, 1, 0
    window_->SetDesde(Day(21, 12, 2026));    // later arrival: the 20th stays, hidden
    EXPECT_EQ(Loaded(), (std::vector<uint16_t>{Day(20, 12, 2026), Day(21, 12, 2026), Day(22, 12, 2026)}));
    EXPECT_EQ(ShownNights(), (std::vector<uint16_t>{Day(21, 12, 2026), Day(22, 12, 2026)}));
    EXPECT_EQ(window_->GetLibres(Day(21, 12, 2026), 1), 1);
    EXPECT_EQ(window_->GetMinLibres(1), 0);
    window_->SetHasta(Day(22, 12, 2026));
    EXPECT_EQ(window_->GetMinLibres(1), 1);  // the 22nd left the period
    window_->SetDesde(Day(18, 12, 2026));    // earlier arrival: inserted before
    EXPECT_EQ(Loaded(), (std::vector<uint16_t>{Day(18, 12, 2026), Day(19, 12, 2026), Day(20, 12, 2026), Day(21, 12, 2026),
                                               Day(22, 12, 2026)}));
    // The 22nd is now the departure day: its line stays loaded but hidden, which leaves the 18th
    // to the 21st with 4, 3, 2 and 1 free.
    EXPECT_EQ(ShownNights().size(), 4u);
    EXPECT_EQ(window_->GetMinLibres(1), 1);
    EXPECT_EQ(window_->Lineas()[0]->FNEDIT[0]->GetELongInt(), 4);
}

TEST_F(TAgCupoTest, AnOverbookedNightShowsItsNegativeValueInRed)
{
    // Booking 3 of 2 rooms leaves -1, while the next night's 2 less 1 leaves 1, so both colours
    // appear in one window.
    Night(Day(20, 12, 2026), 2, 3);
    Night(Day(21, 12, 2026), 2, 1);
    Open(Day(20, 12, 2026), Day(22, 12, 2026));
    struct Case {
        size_t line;
        int32_t libres;
        TColor color;
    };
    for (const Case& c : {Case{0, -1, clRed}, Case{1, 1, clBlack}}) {
        SCOPED_TRACE(c.line);
        const TAgCupoElem& line = *window_->Lineas()[c.line];
        EXPECT_EQ(line.FNEDIT[0]->GetELongInt(), c.libres);
        EXPECT_EQ(line.FNEDIT[0]->Font().Color(), c.color);
        EXPECT_EQ(line.FNEDIT[2]->Font().Color(), c.color);  // the total
        EXPECT_EQ(line.FNEDIT[1]->Font().Color(), clBlack);  // type 2: nothing allotted
    }
    EXPECT_EQ(window_->GetMinLibres(1), -1);
}

TEST_F(TAgCupoTest, AOneNightPeriodGivesThatNightAndAnEmptyOneTheLimit)
{
    Night(Day(20, 12, 2026), 6, 1);
    Open(Day(20, 12, 2026), Day(21, 12, 2026));
    EXPECT_EQ(window_->Lineas().size(), 1u);
    EXPECT_EQ(window_->GetMinLibres(1), 5);
    // Type 2 has no allotment on that night and counts as 0, which is not the same as the no-limit
    // value given when the period has no nights at all.
    EXPECT_EQ(window_->GetMinLibres(2), 0);

    Open(Day(20, 12, 2026), Day(20, 12, 2026));  // no night
    EXPECT_TRUE(window_->Lineas().empty());
    EXPECT_EQ(window_->GetMinLibres(1), TAgCupoDisponible::kSinLimite);
    EXPECT_FALSE(window_->HayCupo());
    Open(Day(20, 12, 2026), Day(21, 12, 2026), 0);  // no agency
    EXPECT_TRUE(window_->Lineas().empty());
    EXPECT_EQ(window_->GetMinLibres(1), TAgCupoDisponible::kSinLimite);
}

TEST_F(TAgCupoTest, AnotherAgencyOrAFarPeriodStartsAgain)
{
    Night(Day(20, 12, 2026), 6, 1);
    Open(Day(20, 12, 2026), Day(22, 12, 2026));
    ASSERT_TRUE(window_->HayCupo());
    window_->SetAgRecord(Agency(5, "Sin cupos"));  // lines freed, dates cleared
    EXPECT_TRUE(window_->Lineas().empty());
    EXPECT_EQ(window_->Desde(), 0);
    window_->SetDesde(Day(20, 12, 2026));
    window_->SetHasta(Day(21, 12, 2026));
    // The new agency has no records, yet its night still gets a line, and lines of zeros do not
    // count as allotment.
    EXPECT_EQ(Loaded(), (std::vector<uint16_t>{Day(20, 12, 2026)}));
    EXPECT_FALSE(window_->HayCupo());
    // A period apart from the loaded nights replaces them, so the nights stay one run.
    window_->SetDesde(Day(10, 1, 2027));  // after the end: nothing loaded yet
    window_->SetHasta(Day(12, 1, 2027));
    // The night of 20 December is gone: keeping it would leave a gap between the loaded nights.
    EXPECT_EQ(Loaded(), (std::vector<uint16_t>{Day(10, 1, 2027), Day(11, 1, 2027)}));
}

}  // namespace
