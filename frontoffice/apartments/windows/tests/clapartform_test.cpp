// An owner's apartments headless: the owner's links with their periods and letting flags, a flag
// changed by double click or commands 56 and 57 and accepted as one write, inverted twice writing
// nothing, "Cancelar" showing the stored flags, a link deleted or changed at the second
// workstation making the accept write nothing with the edits kept, paging, and a read-only
// operator changing nothing.
#include "frontoffice/apartments/windows/clapartform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "apartwindowstest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Owner 7: apartment 101 in periods 1 and 2 (2 let), 102 in period 5; owner 8 101 in period 3.
class ClApartFormTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        cl7_ = Client(7, "GARCIA", "Ana", "11111111H");
        cl7_.Propietario = 1;
        ASSERT_NE(Add(cl7_), 0);
        ASSERT_NE(Add(Client(8, "LOPEZ", "Luis", "22222222J")), 0);
        for (auto [owner, apt, periodo, let] :
             {std::tuple{7, 101, 1, 0}, std::tuple{7, 101, 2, 1}, std::tuple{7, 102, 5, 0}, std::tuple{8, 101, 3, 0}})
            CafLink(owner, apt, periodo, let);
    }
    static void CafLink(int32_t owner, int32_t apt, int32_t periodo, int let)
    {
        MP_RECORD mp = OwnerLink(owner, apt, periodo);
        mp.Alquilable = static_cast<uint8_t>(let);
        ASSERT_NE(Add(mp), 0);
    }
    std::unique_ptr<TClApartForm> CafForm()
    {
        auto form = CreateUnique<TClApartForm>(nullptr);
        form->SetCliente(cl7_);
        form->Show();
        testhelp::ProcessEvents();
        return form;
    }
    // Each row shown: apartment, period, period text and flag, blanks trimmed, "|"-joined.
    static std::vector<std::string> CafRows(TClApartForm& f, int count)
    {
        std::vector<std::string> rows;
        for (int r = 1; r <= count; ++r) rows.push_back(GridRowText(*f.Grid, r, 4));
        return rows;
    }
    static std::string CafRow(int32_t apt, int32_t periodo, bool let)
    {
        return std::to_string(apt) + "|" + std::to_string(periodo) + "|" + GetTextoPeriodo(periodo) + "|" + (let ? "X" : "");
    }
    static void CafDblClick(TClApartForm& f, int row) { DoubleClickGridRow(*f.Grid, row); }
    static void CafCommand(TClApartForm& f, int row, int32_t command)
    {
        ClickGridRow(*f.Grid, row);
        ASSERT_NE(f.Popup->Item(command), nullptr) << command;
        ChooseCommand(*f.Popup, command);
    }
    static std::vector<MP_RECORD> CafLinks() { return StoredInKeyOrder<MP_RECORD>("MPHDPE"); }
    static uint8_t CafStored(int32_t apt, int32_t periodo)
    {
        for (const MP_RECORD& mp : CafLinks())
            if (mp.Apartamento == apt && mp.Periodo == periodo) return mp.Alquilable;
        return 0xFF;
    }

    CL_RECORD cl7_{};
};

TEST_F(ClApartFormTest, TheOwnersLinksAreListedUnderTheOwnerBox)
{
    auto form = CafForm();
    EXPECT_EQ(form->Caption(), "Apartamentos de propietario");
    EXPECT_EQ(form->ClBevel->Caption(), "Propietario");
    EXPECT_EQ(form->Grid->RowCount(), 16);
    EXPECT_EQ(form->Grid->InnerGrid().GetCell(0, 0), "Apartamento");
    EXPECT_EQ(form->Grid->InnerGrid().GetCell(1, 0), "Periodo");
    EXPECT_EQ(form->Grid->InnerGrid().GetCell(3, 0), "Alquilar");
    EXPECT_THAT(CafRows(*form, 4), ElementsAre(CafRow(101, 1, false), CafRow(101, 2, true), CafRow(102, 5, false), "|||"));
    EXPECT_FALSE(form->ExitBar->Editing());
    KeepImage(*form, "clapartform");

    // An owner without links: an empty list, and accepting writes nothing.
    auto empty = CreateUnique<TClApartForm>(nullptr);
    empty->SetCliente(Client(9));
    EXPECT_THAT(empty->Enlaces(), IsEmpty());
    EngineCounts().Reset();
    empty->AcceptClick(nullptr);  // its bar offers no "Aceptar": called to prove it writes nothing
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
}

TEST_F(ClApartFormTest, AFlagInvertedTwiceWritesNothingAndOneChangedFlagRewritesThatLinkOnly)
{
    auto form = CafForm();
    CafDblClick(*form, 2);
    EXPECT_THAT(CafRows(*form, 2)[1], CafRow(101, 2, false));
    EXPECT_TRUE(form->ExitBar->Editing());
    CafDblClick(*form, 2);
    EngineCounts().Reset();
    testhelp::Click(*form->ExitBar->AcceptButton());
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
    EXPECT_FALSE(form->ExitBar->Editing());

    // Command 57 on a flag already 0 and 56 on one already 1 change nothing.
    CafCommand(*form, 1, kCommandNoDisponibleAlquiler);
    CafCommand(*form, 2, kCommandDisponibleAlquiler);
    EXPECT_FALSE(form->ExitBar->Editing());

    const std::vector<MP_RECORD> before = CafLinks();
    CafCommand(*form, 3, kCommandDisponibleAlquiler);
    EXPECT_THAT(CafRows(*form, 3)[2], CafRow(102, 5, true));
    EXPECT_TRUE(form->ExitBar->Editing());
    EngineCounts().Reset();
    testhelp::Click(*form->ExitBar->AcceptButton());
    EXPECT_EQ(form->Resultado(), 0);
    EXPECT_THAT(EngineCounts().Writes("MULTIPR"), SizeIs(1));
    EXPECT_THAT(EngineCounts().Writes(), SizeIs(1));
    const std::vector<MP_RECORD> after = CafLinks();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        const bool that = after[i].Apartamento == 102 && after[i].Periodo == 5;
        EXPECT_EQ(+after[i].Alquilable, that ? 1 : +before[i].Alquilable) << i;
        EXPECT_EQ(+after[i].Propietario, +before[i].Propietario) << i;
        EXPECT_EQ(after[i].Sello != before[i].Sello, that) << i;
    }
    EXPECT_FALSE(form->ExitBar->Editing());
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(ClApartFormTest, CancelShowsTheStoredFlagsAgain)
{
    auto form = CafForm();
    CafCommand(*form, 1, kCommandDisponibleAlquiler);
    CafCommand(*form, 2, kCommandNoDisponibleAlquiler);
    EXPECT_THAT(CafRows(*form, 2), ElementsAre(CafRow(101, 1, true), CafRow(101, 2, false)));
    EngineCounts().Reset();
    testhelp::Click(*form->ExitBar->CancelButton());
    EXPECT_THAT(CafRows(*form, 2), ElementsAre(CafRow(101, 1, false), CafRow(101, 2, true)));
    EXPECT_FALSE(form->ExitBar->Editing());
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
    for (const TEnlaceAlquiler& e : form->Enlaces()) EXPECT_EQ(e.Alquilable, e.Guardado);
}

// Left by its close box with a flag changed and not yet accepted.
TEST_F(ClApartFormTest, LeftWithAnUnsavedFlagItAsksWhetherToSaveIt)
{
    std::unique_ptr<TClApartForm> form;
    ExpectLeavingAsksToSave({"Apartamentos de propietario",
                             [&]() -> TForm& {
                                 form = CafForm();
                                 return *form;
                             },
                             [&](TForm&) { CafDblClick(*form, 3); }, [] { return std::to_string(CafStored(102, 5)); }, "0", "1"});
}

// A link deleted, or its flag changed, at the second workstation after the form read it: the
// accept writes nothing, says so and keeps the edited flags in editing; "Cancelar" shows the
// flags as stored now and a flag changed after it is written.
TEST_F(ClApartFormTest, ALinkChangedAtTheSecondWorkstationMakesTheAcceptWriteNothingKeepsTheEditingAndCancelShowsTheStoredFlags)
{
    struct Case {
        const char* what;
        int32_t apt, periodo;  // the link changed there, also edited here
        bool borrar;           // deleted there, else its flag inverted there
        const char* message;
        std::vector<std::string> edited, stored;  // the first three rows
    };
    const Case cases[] = {
        {"deleted there",
         102,
         5,
         true,
         "El apartamento 102 del periodo 5 ya no es del propietario; no se ha grabado nada",
         {CafRow(101, 1, true), CafRow(101, 2, true), CafRow(102, 5, true)},
         {CafRow(101, 1, false), CafRow(101, 2, true), "|||"}},
        {"its flag changed there",
         101,
         2,
         false,
         "Los datos han sido modificado en otro puesto",
         {CafRow(101, 1, true), CafRow(101, 2, false), CafRow(102, 5, false)},
         {CafRow(101, 1, false), CafRow(101, 2, false), CafRow(102, 5, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (CafStored(102, 5) == 0xFF) CafLink(7, 102, 5, 0);  // the fixture's links again
        auto form = CafForm();
        CafDblClick(*form, 1);                     // 101/1 to let
        CafDblClick(*form, c.apt == 102 ? 3 : 2);  // the link changed there
        std::thread other([&c, second = SecondWorkstationPtr()] {
            TWorkerConnection connection(second);
            OwnCursor hd("MPHDPE");
            hd->Clear();
            hd->Rec<MP_RECORD>().Apartamento = c.apt;
            hd->Rec<MP_RECORD>().Periodo = c.periodo;
            ASSERT_TRUE(hd->Find());
            hd->Rec<MP_RECORD>().Alquilable = hd->Rec<MP_RECORD>().Alquilable != 0 ? 0 : 1;
            EXPECT_TRUE(c.borrar ? hd->Delete() : hd->Update());
        });
        other.join();
        const std::vector<MP_RECORD> there = CafLinks();
        ClearMessages();
        testhelp::Click(*form->ExitBar->AcceptButton());
        EXPECT_EQ(form->Resultado(), recordstore::kChanged);
        ASSERT_THAT(Messages(), SizeIs(1));
        EXPECT_THAT(Messages().front(), ::testing::StartsWith(c.message));
        const std::vector<MP_RECORD> now = CafLinks();
        ASSERT_EQ(now.size(), there.size());
        for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(std::memcmp(&now[i], &there[i], sizeof(MP_RECORD)), 0) << i;
        EXPECT_EQ(CafStored(101, 1), 0);  // the link still there kept its flag too
        EXPECT_THAT(CafRows(*form, 3), ::testing::ElementsAreArray(c.edited));
        EXPECT_TRUE(form->ExitBar->Editing());

        testhelp::Click(*form->ExitBar->CancelButton());
        EXPECT_THAT(CafRows(*form, 3), ::testing::ElementsAreArray(c.stored));
        EXPECT_FALSE(form->ExitBar->Editing());
        CafDblClick(*form, 1);
        testhelp::Click(*form->ExitBar->AcceptButton());
        EXPECT_EQ(form->Resultado(), 0);
        EXPECT_FALSE(form->ExitBar->Editing());
        EXPECT_EQ(CafStored(101, 1), 1);
        EXPECT_EQ(CafStored(101, 2), c.borrar ? 1 : 0);  // the other desk's flag kept

        CafDblClick(*form, 1);  // 101/1 back for the next case
        testhelp::Click(*form->ExitBar->AcceptButton());
        ASSERT_EQ(CafStored(101, 1), 0);
    }
}

TEST_F(ClApartFormTest, PagesOfFifteenLeaveTheRowsBelowTheLastLinkEmpty)
{
    for (int p = 6; p <= 20; ++p) CafLink(7, 103, p, 0);  // 18 links in all
    auto form = CafForm();
    EXPECT_EQ(form->Enlaces().size(), 18u);
    EXPECT_THAT(CafRows(*form, 15)[14], CafRow(103, 17, false));
    ClickPageButton(*form->Grid, true);
    EXPECT_EQ(form->Primero(), 15);
    const std::vector<std::string> rows = CafRows(*form, 15);
    EXPECT_THAT(std::vector<std::string>(rows.begin(), rows.begin() + 4),
                ElementsAre(CafRow(103, 18, false), CafRow(103, 19, false), CafRow(103, 20, false), "|||"));
    EXPECT_EQ(rows.back(), "|||");
    ClickPageButton(*form->Grid, true);
    EXPECT_EQ(form->Primero(), 15);
    // A flag changed on the second page is the item's own.
    CafDblClick(*form, 2);
    testhelp::Click(*form->ExitBar->AcceptButton());
    EXPECT_EQ(CafStored(103, 19), 1);
    EXPECT_EQ(CafStored(103, 18), 0);
}

TEST_F(ClApartFormTest, AReadOnlyOperatorChangesNothing)
{
    ApartOperator(true);
    auto form = CafForm();
    EXPECT_EQ(form->Popup->Item(kCommandDisponibleAlquiler), nullptr);
    EXPECT_EQ(form->Popup->Item(kCommandNoDisponibleAlquiler), nullptr);
    CafDblClick(*form, 1);
    EXPECT_THAT(CafRows(*form, 1)[0], CafRow(101, 1, false));
    EXPECT_FALSE(form->ExitBar->Editing());
    EngineCounts().Reset();
    EXPECT_FALSE(form->ExitBar->AcceptButton()->Visible());
    form->AcceptClick(nullptr);  // not offered: called to prove it writes nothing
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
}

}  // namespace
