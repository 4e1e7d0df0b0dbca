/*
 * Drives the allotment panel over the embedded database and compares what it stores with the
 * levels typed in. The contract tests type release days and room counts, call Save, and then read
 * back both the contract's entries and the nights made from them. The night-mode tests hand the
 * panel one stored night instead and check which edits are open, how the levels are laid out and
 * what a save does to counts written in between. Store loads the contract before typing, since the
 * levels it opens and fills belong to the loaded contract.
 */
#include "frontoffice/booking/cupospanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cupostest.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Number of the option that opens the allotted counts (EditB) in night mode; with the option off
// they are read-only.
constexpr int kOptModificarCupoDiario = 90;

struct Level {
    int dias;
    std::vector<int> habitaciones;  // types 1, 2, 3
};

class TCuposPanelTest : public CuposTest {
protected:
    void SetUp() override
    {
        CuposTest::SetUp();
        form_ = CreateUnique<TQForm>(nullptr);
        // The form is passed as owner and the test keeps a plain pointer, so panel_ must not be
        // used once form_ is reset.
        panel_ = Create<UCupos::TCuposPanel>(form_.get());
        panel_->SetParent(form_.get());
        panel_->OnChange = [this](TObject*) { ++cambios_; };
        // Both ends count as nights: 1 to 10 March gives the ten nights ExpectNights asks for.
        cg_ = Guardar(Contrato(kAgencia, Day(1, 3, 2027), Day(10, 3, 2027)));
    }
    void TearDown() override
    {
        // The form goes first, while the base fixture's database and application handlers are
        // still in place.
        form_.reset();
        CuposTest::TearDown();
    }
    // The entries typed into the panel's levels (level i of the vector = level i + 1).
    void Type(int nivel, const Level& l)
    {
        panel_->DiasEdits[nivel - 1]->SetText(std::to_string(l.dias));
        // EditA is indexed by room type and then by level, both from 0: {5, 0, 2} for level 1 goes
        // to EditA[0][0], EditA[1][0] and EditA[2][0], the zero as empty text.
        for (size_t r = 0; r < l.habitaciones.size(); ++r)
            panel_->EditA[r][nivel - 1]->SetText(l.habitaciones[r] == 0 ? std::string() : std::to_string(l.habitaciones[r]));
    }
    void Store(const std::vector<Level>& levels)
    {
        panel_->LoadReleases(cg_);
        for (size_t i = 0; i < levels.size(); ++i) {
            // An empty contract already shows level 1, so three levels take two NewRelease calls.
            if (i > 0) { ASSERT_TRUE(panel_->NewRelease()); }
            Type(static_cast<int>(i) + 1, levels[i]);
        }
        ASSERT_EQ(panel_->Save(), 0);
    }
    static void ExpectEntries(const std::vector<CP_RECORD>& got, const std::vector<Level>& want)
    {
        // A differing size ends the helper here, before got is indexed by want's positions.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i + 1));
            EXPECT_EQ(int{got[i].Nivel}, static_cast<int>(i + 1));
            EXPECT_EQ(int{got[i].Dias}, want[i].dias);
            for (size_t t = 0; t < want[i].habitaciones.size(); ++t)
                EXPECT_EQ(int{got[i].Habitaciones[t]}, want[i].habitaciones[t]);
        }
    }
    // Every night of the contract holds the entries in their levels.
    void ExpectNights(const std::vector<Level>& want)
    {
        const std::vector<CQ_RECORD> noches = Noches(kAgencia);
        // Without this count, an agency with no nights would pass, as the loop below would check
        // nothing.
        ASSERT_EQ(noches.size(), 10u);
        for (const CQ_RECORD& n : noches) {
            SCOPED_TRACE(ShowDate(n.Noche));
            for (size_t i = 0; i < 4; ++i) {
                // A night has four level slots; those past the wanted levels must carry release
                // date 0, which marks them unused.
                if (i >= want.size()) {
                    EXPECT_EQ(int{n.Niveles[i].Liberacion}, 0);
                    continue;
                }
                // A night stores the release as a date, not as days: the night of 1 March 2027
                // with 30 days is released on 30 January 2027.
                EXPECT_EQ(int{n.Niveles[i].Liberacion}, int{DateSum(n.Noche, -want[i].dias)});
                for (size_t t = 0; t < want[i].habitaciones.size(); ++t)
                    EXPECT_EQ(int{n.Niveles[i].Cupo[t]}, want[i].habitaciones[t]);
            }
        }
    }

    std::unique_ptr<TQForm> form_;
    UCupos::TCuposPanel* panel_ = nullptr;
    CG_RECORD cg_{};
    int cambios_ = 0;
};

TEST_F(TCuposPanelTest, RoomsTypedIntoLevelOneOfAContractWithoutEntriesCreateEntryOne)
{
    panel_->LoadReleases(cg_);
    // Even with no stored entry the panel counts one level, the blank one that waits for typing.
    EXPECT_EQ(panel_->Count(), 1);
    EXPECT_TRUE(panel_->Levels[0]->Visible());
    EXPECT_FALSE(panel_->Levels[1]->Visible());
    // Filling the edits while loading must not count as a change; checked before Type, which does
    // raise OnChange.
    EXPECT_EQ(cambios_, 0);
    Type(1, {30, {5, 0, 2}});
    EXPECT_GT(cambios_, 0);
    ASSERT_EQ(panel_->Save(), 0);
    ExpectEntries(Entradas(cg_), {{30, {5, 0, 2}}});
    ExpectNights({{30, {5, 0, 2}}});
}

TEST_F(TCuposPanelTest, AClearedEntryGoesAndTheOtherEditsOfTheSameAcceptAreWritten)
{
    // Pins: a cleared entry ended the save, dropping the edits typed in the levels after it.
    Store({{30, {5, 0, 0}}, {7, {0, 3, 0}}, {2, {0, 0, 1}}});
    ExpectEntries(Entradas(cg_), {{30, {5, 0, 0}}, {7, {0, 3, 0}}, {2, {0, 0, 1}}});
    // The 30 release days stay typed; it is the lack of rooms in all three types that removes the
    // entry.
    Type(1, {30, {0, 0, 0}});  // cleared
    Type(3, {40, {0, 0, 4}});  // moves to the front by its release days
    ASSERT_EQ(panel_->Save(), 0);
    const std::vector<Level> want = {{40, {0, 0, 4}}, {7, {0, 3, 0}}};
    ExpectEntries(Entradas(cg_), want);
    ExpectNights(want);
    EXPECT_EQ(panel_->Count(), 2);  // the panel shows the stored order
    // Entry takes the level number, from 1. Levels run from most to fewest release days, so 40 now
    // stands before 7.
    EXPECT_EQ(int{panel_->Entry(1).Dias}, 40);
}

TEST_F(TCuposPanelTest, NewReleaseFillsTheFirstFreeLevelAndNothingAfterFour)
{
    Store({{30, {1, 0, 0}}, {20, {1, 0, 0}}, {10, {1, 0, 0}}});
    // Loaded again so that the count of three comes from the stored entries.
    panel_->LoadReleases(cg_);
    EXPECT_EQ(panel_->Count(), 3);
    EXPECT_TRUE(panel_->NewRelease());
    EXPECT_TRUE(panel_->Levels[3]->Visible());
    Type(4, {5, {1, 0, 0}});
    ASSERT_EQ(panel_->Save(), 0);
    EXPECT_EQ(Entradas(cg_).size(), 4u);
    // With four levels in use the call returns false and the count stays at four.
    EXPECT_FALSE(panel_->NewRelease());
    EXPECT_EQ(panel_->Count(), 4);
}

TEST_F(TCuposPanelTest, DeleteReleaseMovesTheFollowingEntriesDown)
{
    Store({{30, {1, 0, 0}}, {20, {0, 2, 0}}, {10, {0, 0, 3}}});
    // Takes the level number from 1 and stores the result itself: no Save follows, yet entries and
    // nights must both have changed.
    ASSERT_EQ(panel_->DeleteRelease(2), 0);
    const std::vector<Level> want = {{30, {1, 0, 0}}, {10, {0, 0, 3}}};
    ExpectEntries(Entradas(cg_), want);
    ExpectNights(want);
    EXPECT_EQ(panel_->Count(), 2);
}

TEST_F(TCuposPanelTest, NightModeEditsTheAllottedCountsOnlyWhereAllowed)
{
    Store({{30, {4, 2, 0}}});
    const CQ_RECORD night = Noches(kAgencia)[0];
    struct Case {
        const char* name;
        std::vector<int> opciones;
        bool editable;
    };
    const Case cases[] = {{"option off", {}, false}, {"option on", {kOptModificarCupoDiario}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOpciones(c.opciones);
        // Made after the case's options are stored, and released at the end of the case while its
        // owner form still lives.
        auto panel = CreateUnique<UCupos::TCuposPanel>(form_.get());
        panel->SetParent(form_.get());
        panel->SetNightMode(true);
        panel->SetCqRecord(night);
        EXPECT_TRUE(panel->Levels[0]->Visible());
        EXPECT_FALSE(panel->Levels[1]->Visible());
        // EditA holds the reserved rooms and stays read-only in both cases; EditB holds the
        // allotted ones, 4 for type 1.
        EXPECT_TRUE(panel->EditA[0][0]->ReadOnly());
        EXPECT_EQ(panel->EditB[0][0]->ReadOnly(), !c.editable);
        EXPECT_EQ(panel->EditB[0][0]->GetELongInt(), 4);
    }
}

TEST_F(TCuposPanelTest, NightModeLaysTheLevelsOutWithTheirDatesAndHidesTheLevelsANightLacks)
{
    Store({{30, {4, 2, 0}}, {20, {1, 0, 0}}, {10, {0, 3, 0}}});
    CQ_RECORD night = Noches(kAgencia)[0];
    panel_->SetNightMode(true);
    panel_->SetCqRecord(night);
    form_->SetClientWidth(panel_->Width() + 20);
    form_->SetClientHeight(panel_->Height() + 20);
    // Lays the levels out for the new client size; the position checks below depend on it.
    panel_->Resize();
    EXPECT_EQ(panel_->RowLabel->Caption(), "Fecha release");
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE("level " + std::to_string(l + 1));
        ASSERT_TRUE(panel_->Levels[l]->Visible());
        EXPECT_TRUE(panel_->FechaEdits[l]->Visible());
        EXPECT_FALSE(panel_->DiasEdits[l]->Visible());
        EXPECT_EQ(panel_->FechaEdits[l]->Date(), uint16_t{night.Niveles[l].Liberacion});
        // edit B to the right of edit A, the levels side by side right of the room-type names
        EXPECT_GE(panel_->EditB[0][l]->Left(), panel_->EditA[0][l]->Left() + panel_->EditA[0][l]->Width());
        EXPECT_TRUE(panel_->EditB[0][l]->Visible());
        if (l > 0) { EXPECT_GE(panel_->Levels[l]->Left(), panel_->Levels[l - 1]->Left() + panel_->Levels[l - 1]->Width()); }
    }
    EXPECT_LE(panel_->TipoLabels[0]->Left() + panel_->TipoLabels[0]->Width(), panel_->Levels[0]->Left());
    EXPECT_FALSE(panel_->Levels[3]->Visible());
    // A night with two levels next: the third level goes.
    night.Niveles[2] = CqNivel{};
    // The change is in the local copy, not in the database. The same panel has shown three levels,
    // so it must hide one that was visible.
    panel_->SetCqRecord(night);
    EXPECT_TRUE(panel_->Levels[1]->Visible());
    EXPECT_FALSE(panel_->Levels[2]->Visible());
}

TEST_F(TCuposPanelTest, ANightSavedAfterABookingChangedItKeepsTheNewReservedCounts)
{
    // Pins: the copy shown was written back over reserved counts written meanwhile.
    SetOpciones({kOptModificarCupoDiario});
    Store({{30, {4, 2, 0}}});
    panel_->SetNightMode(true);
    const CQ_RECORD shown = Noches(kAgencia)[0];
    panel_->SetCqRecord(shown);
    {  // a booking saved meanwhile reserves two rooms of type 1
        // The cursor writes behind the panel's back: the panel still holds the copy with 0
        // reserved when 6 is typed. The save must end with 6 allotted and 2 reserved.
        OwnCursor ix("CQAGFE");
        ix->Clear();
        ix->Rec<CQ_RECORD>().Agencia = kAgencia;
        ix->Rec<CQ_RECORD>().Noche = shown.Noche;
        ASSERT_TRUE(ix->Find());
        ix->Rec<CQ_RECORD>().Niveles[0].Reservadas[0] = 2;
        ASSERT_TRUE(ix->Update());
    }
    panel_->EditB[0][0]->SetText("6");
    ASSERT_EQ(panel_->Save(), 0);
    const CQ_RECORD stored = Noches(kAgencia)[0];
    EXPECT_EQ(int{stored.Niveles[0].Cupo[0]}, 6);
    EXPECT_EQ(int{stored.Niveles[0].Reservadas[0]}, 2);
    EXPECT_EQ(int{panel_->CqRecord().Niveles[0].Reservadas[0]}, 2);  // the panel shows the night as written
    EXPECT_EQ(panel_->EditA[0][0]->GetELongInt(), 2);
}

}  // namespace
