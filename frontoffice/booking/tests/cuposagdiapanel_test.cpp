/*
 * Drives the panel that shows one agency's room allotment for one night, against records stored by
 * SetUp. Open hands the panel the agency and then the night; the tests step or type the date, or
 * edit a count and save, and compare the shown values, the collected notices and the stored
 * record. The last test works through the whole form instead, since it clicks accept and cancel
 * while a second workstation rewrites the night between the form's read and its save.
 */
#include "frontoffice/booking/cuposagdiapanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cupostest.h"
#include "frontoffice/booking/cuposagdiaform.h"
#include "frontoffice/booking/cupospanel.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Granted through SetOpciones before the panel or form is made in the two tests that edit counts;
// the two date tests run without it.
constexpr int kOptModificarCupoAgDia = 90;
const std::string kSinCupos = "No hay cupos para el día solicitado";

class TCuposAgDiaPanelTest : public CuposTest {
protected:
    void SetUp() override
    {
        CuposTest::SetUp();
        // The 21st gets no record, and the 23rd goes to the next agency number. Stepping therefore
        // meets a gap inside the agency's nights and a foreign record right after its last one.
        for (uint16_t noche : {Day(20, 12, 2026), Day(22, 12, 2026)}) ASSERT_NE(Add(Night(kAgencia, noche)), 0);
        ASSERT_NE(Add(Night(kAgencia + 1, Day(23, 12, 2026))), 0);
        form_ = CreateUnique<TQForm>(nullptr);
    }
    void TearDown() override
    {
        form_.reset();
        CuposTest::TearDown();
    }
    // Level 1 free until the 18th: three rooms of type 1, one reserved.
    static CQ_RECORD Night(int16_t agencia, uint16_t noche)
    {
        CQ_RECORD cq = AllotmentNight(agencia, noche, Day(18, 12, 2026));
        // Index 0 is room type 1: 3 allotted less 1 reserved leaves 2 free, the figure the edit
        // test expects before it types.
        cq.Niveles[0].Cupo[0] = 3;
        cq.Niveles[0].Reservadas[0] = 1;
        return cq;
    }
    TCuposAgDiaPanel& Open(uint16_t noche)
    {
        // The form owns the panel, so panel_ is a plain pointer that is valid only until form_ is
        // reset.
        panel_ = Create<TCuposAgDiaPanel>(form_.get());
        panel_->SetParent(form_.get());
        panel_->OnEditing = [this](bool e) { editando_.push_back(e); };
        panel_->SetAgRecord(Agency(kAgencia));
        // Any date but the 20th picks the second stored night, so callers may pass only the 20th
        // or the 22nd.
        panel_->SetCqRecord(Noches(kAgencia)[noche == Day(20, 12, 2026) ? 0 : 1]);
        return *panel_;
    }
    uint16_t Shown() const { return panel_->CqRecord().Noche; }

    std::unique_ptr<TQForm> form_;
    TCuposAgDiaPanel* panel_ = nullptr;
    std::vector<bool> editando_;
};

TEST_F(TCuposAgDiaPanelTest, TheDayButtonsStepOverMissingNightsAndStopAtTheAgencysEnds)
{
    Open(Day(20, 12, 2026));
    struct Step {
        int paso;
        uint16_t noche;
        // Running total, not a count per step, because avisos_ is not cleared inside the loop.
        size_t avisos;
    };
    const Step steps[] = {
        {+1, Day(22, 12, 2026), 0},  // the 21st has no record
        {+1, Day(22, 12, 2026), 1},  // the next record is another agency's
        {-1, Day(20, 12, 2026), 1},
        {-1, Day(20, 12, 2026), 2},  // the start of the file
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.paso) + " to " + std::to_string(s.noche));
        panel_->DayButtonClick(s.paso);
        EXPECT_EQ(Shown(), s.noche);
        EXPECT_EQ(panel_->FechaEdit->Date(), s.noche);
        EXPECT_EQ(avisos_.size(), s.avisos);
    }
    EXPECT_THAT(avisos_, ::testing::Each(kSinCupos));
}

TEST_F(TCuposAgDiaPanelTest, ATypedDateWithoutANightReturnsToTheShownOne)
{
    Open(Day(22, 12, 2026));
    // The 21st lies between the two stored nights. It must give one notice and put both the record
    // and the edit back on the 22nd; the stored 20th typed afterwards is then accepted as usual.
    panel_->FechaEdit->SetText("21-12-2026");
    panel_->FechaEdit->Validate();
    EXPECT_THAT(avisos_, ElementsAre(kSinCupos));
    EXPECT_EQ(Shown(), Day(22, 12, 2026));
    EXPECT_EQ(panel_->FechaEdit->Date(), Day(22, 12, 2026));
    panel_->FechaEdit->SetText("20-12-2026");
    panel_->FechaEdit->Validate();
    EXPECT_EQ(Shown(), Day(20, 12, 2026));
}

TEST_F(TCuposAgDiaPanelTest, AnEditOfTheAllottedCountsIsSavedAndTheTotalsFollow)
{
    SetOpciones({kOptModificarCupoAgDia});
    Open(Day(20, 12, 2026));
    // The last column holds the total: 3 - 1 = 2 free now, and 5 - 1 = 4 once the typed 5 is
    // saved.
    EXPECT_EQ(panel_->Libres[TCuposAgDiaPanel::kColumnas - 1]->GetELongInt(), 2);
    EXPECT_EQ(panel_->Reservadas[0]->GetELongInt(), 1);
    panel_->Releases->EditB[0][0]->SetText("5");
    // Typing alone starts the editing state, which locks the next-day button until the save.
    // OnEditing must report that as one true and one false.
    EXPECT_TRUE(panel_->Editing());
    EXPECT_FALSE(panel_->SiguienteButton->Enabled());
    ASSERT_EQ(panel_->Save(), 0);
    EXPECT_FALSE(panel_->Editing());
    EXPECT_TRUE(panel_->SiguienteButton->Enabled());
    EXPECT_THAT(editando_, ElementsAre(true, false));
    EXPECT_EQ(int{Noches(kAgencia)[0].Niveles[0].Cupo[0]}, 5);
    EXPECT_EQ(panel_->Libres[TCuposAgDiaPanel::kColumnas - 1]->GetELongInt(), 4);
}

// A change of the night at another desk after the window read it: a count the user typed too, or
// the levels, refuse the save with the typing kept; a count he left, or the reserved rooms, stay.
TEST_F(TCuposAgDiaPanelTest, AChangeElsewhereRefusesOrKeepsItsCountsAndCancelShowsTheStoredNight)
{
    SetOpciones({kOptModificarCupoAgDia});
    struct Case {
        const char* what;
        // Applied to a copy of the stored night, which is then written as the other desk's
        // version.
        void (*change)(CQ_RECORD&);
        bool refused;
    };
    const Case cases[] = {
        {"the count typed", [](CQ_RECORD& cq) { cq.Niveles[0].Cupo[0] = 4; }, true},
        {"the release date", [](CQ_RECORD& cq) { cq.Niveles[0].Liberacion = Day(17, 12, 2026); }, true},
        {"another count", [](CQ_RECORD& cq) { cq.Niveles[0].Cupo[1] = 2; }, false},
        {"the reserved rooms", [](CQ_RECORD& cq) { cq.Niveles[0].Reservadas[0] = 2; }, false},
    };
    // The night rewritten at the second workstation.
    const auto elsewhere = [this](const CQ_RECORD& cq) {
        TDbIndex ix;
        SecondWorkstation().DbCatalog().Index("CQAGFE").Clone(ix);
        ix.Clear();
        ix.Rec<CQ_RECORD>().Agencia = cq.Agencia;
        ix.Rec<CQ_RECORD>().Noche = cq.Noche;
        ASSERT_TRUE(ix.Find());
        // The image passed in may be freshly built or read earlier, so the Sello of the record
        // just found is carried over and everything else is replaced.
        CQ_RECORD nuevo = cq;
        nuevo.Sello = ix.Rec<CQ_RECORD>().Sello;
        ix.Rec<CQ_RECORD>() = nuevo;
        ASSERT_TRUE(ix.Update());
        ix.Done();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the shared night back to 3 allotted and 1 reserved, since the case before left its
        // own counts in the store.
        elsewhere(Night(kAgencia, Day(20, 12, 2026)));
        auto form = CreateUnique<TCuposAgDiaForm>(nullptr);
        form->SetAgRecord(Agency(kAgencia));
        form->SetCqRecord(Noches(kAgencia)[0]);
        form->Show();
        TCuposAgDiaPanel& panel = *form->Panel;
        // Read after the form took its night, so the form still holds the old image when this
        // changed copy is written.
        CQ_RECORD theirs = Noches(kAgencia)[0];
        c.change(theirs);
        elsewhere(theirs);
        avisos_.clear();
        TypeField(*panel.Releases->EditB[0][0], "5");
        testhelp::Click(*form->ExitBar->AcceptButton());
        const CQ_RECORD stored = Noches(kAgencia)[0];
        if (!c.refused) {
            EXPECT_FALSE(panel.Editing());
            EXPECT_THAT(avisos_, IsEmpty());
            // An accepted save merges both desks: for "another count" the result is 5 rooms of
            // type 1 from the user and 2 at index 1 from the other desk. Only Niveles is compared,
            // so Sello plays no part.
            CQ_RECORD expected = theirs;
            expected.Niveles[0].Cupo[0] = 5;
            EXPECT_EQ(std::memcmp(&stored.Niveles, &expected.Niveles, sizeof expected.Niveles), 0);
            continue;
        }
        EXPECT_THAT(avisos_, ElementsAre("El cupo del día ha sido modificado en otro puesto; no se ha guardado"));
        EXPECT_TRUE(panel.Editing());
        EXPECT_EQ(panel.Releases->EditB[0][0]->GetELongInt(), 5);
        EXPECT_EQ(std::memcmp(&stored.Niveles, &theirs.Niveles, sizeof theirs.Niveles), 0);
        // "Cancelar" shows the other desk's night; a save over it works.
        testhelp::Click(*form->ExitBar->CancelButton());
        EXPECT_FALSE(panel.Editing());
        // Cancel reloads from the store: 4 for the typed count, 3 for the release date case, where
        // the count was never touched.
        EXPECT_EQ(panel.Releases->EditB[0][0]->GetELongInt(), int{theirs.Niveles[0].Cupo[0]});
        TypeField(*panel.Releases->EditB[0][0], "6");
        testhelp::Click(*form->ExitBar->AcceptButton());
        EXPECT_FALSE(panel.Editing());
        EXPECT_EQ(int{Noches(kAgencia)[0].Niveles[0].Cupo[0]}, 6);
        // In the release date case this must still be the 17th, which shows that the second save
        // started from the other desk's night and not from the first image.
        EXPECT_EQ(uint16_t{Noches(kAgencia)[0].Niveles[0].Liberacion}, uint16_t{theirs.Niveles[0].Liberacion});
    }
}

}  // namespace
