// The owner charge kinds panel on the embedded database: a renumbered kind, the description cut
// and a negative amount, no free number left, a kind added at the second workstation, and a
// read-only operator.
#include "frontoffice/apartments/windows/qtpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apartwindowstest.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/codebox.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tform.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QtPanelTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        form_ = CreateUnique<TForm>(nullptr);
        // The host form gets its size here but is not shown until QtPut has placed the panel on
        // it.
        form_->SetBounds(0, 0, 900, 600);
    }
    void TearDown() override
    {
        form_.reset();
        ApartWindowsTest::TearDown();
    }
    // Builds a kind without storing it, so the same helper serves this workstation and the second
    // one. Without an amount the kind has no fixed one.
    static QT_RECORD QtKind(int32_t n, const std::string& descripcion, int32_t importe = 0)
    {
        QT_RECORD qt{};
        qt.Estado = ' ';
        qt.Numero = n;
        qt.Descripcion.SetTextCut(descripcion);
        qt.Importe = importe;
        return qt;
    }
    // Call it after storing the kinds the page should show at first. The form is the panel's
    // owner, so tests use the returned pointer without deleting it, and events are run once so
    // that posted work is done before the first check.
    TQtPanel* QtPut()
    {
        auto* page = Create<TQtPanel>(form_.get());
        page->SetParent(form_.get());
        page->SetBounds(0, 0, 880, 560);
        form_->Show();
        testhelp::ProcessEvents();
        return page;
    }
    // The page stands on the multi-property menu, whose exit bar's "Aceptar" saves it (the menu's
    // tests press it); alone it has no accept of its own.
    static void Save(TQtPanel& page) { page.SaveRecord(); }
    // Returns the stored numbers in key order. It walks a clone, so the catalog's shared table,
    // which the panel may be using, is not the one being moved.
    static std::vector<int32_t> QtKeys()
    {
        TSyncTable copy;
        SyncCatalog().Table("MPCARGOS").Clone(copy);
        std::vector<int32_t> keys;
        for (bool more = copy.First(); more; more = copy.Next()) keys.push_back(copy.CurrentKey());
        return keys;
    }
    static QT_RECORD QtStored(int32_t n)
    {
        TSyncTable copy;
        SyncCatalog().Table("MPCARGOS").Clone(copy);
        // Not fatal, as the function returns a record; the number is printed to tell which kind
        // was missing.
        EXPECT_TRUE(copy.Find(n)) << n;
        return copy.Rec<QT_RECORD>();
    }

    std::unique_ptr<TForm> form_;
};

TEST_F(QtPanelTest, ARenumberedKindLeavesOneRecordAndOneLineUnderItsNewNumber)
{
    ApartStore("MPCARGOS", QtKind(1, "Limpieza"));
    ApartStore("MPCARGOS", QtKind(2, "Comunidad", 3000));
    TQtPanel* page = QtPut();
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Limpieza", "Comunidad"));
    EXPECT_EQ(page->CurrentRecNo, 1);  // the first line shown
    EXPECT_EQ(page->Descripcion->Text(), "Limpieza");
    // The number box: the free numbers with the kind's own in its place.
    const std::vector<std::string> numbers = Lines(*page->Number);
    // Of the 50 possible numbers two are in use, and the shown kind's own is offered again: 50 - 2
    // + 1 = 49. Number 2 belongs to "Comunidad", so "3" follows "1".
    ASSERT_EQ(numbers.size(), 49u);
    EXPECT_EQ(numbers[0], "1");
    EXPECT_EQ(numbers[1], "3");
    ChooseText(*page->Number, "7");
    Save(*page);
    ASSERT_EQ(page->LastSaveResult(), 0);
    ApartSettle();
    // Number 1 must be gone: a renumbering that merely added a record would leave 1, 2 and 7.
    EXPECT_THAT(QtKeys(), ElementsAre(2, 7));
    EXPECT_EQ(QtStored(7).Descripcion.Text(), "Limpieza");
    // The lines follow the number and not the text: "Limpieza" stood first as 1 and stands last as
    // 7.
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Comunidad", "Limpieza"));
    EXPECT_EQ(page->CurrentRecNo, 7);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(QtPanelTest, ANewKindIsStoredWithItsDescriptionCutAndANegativeAmount)
{
    TQtPanel* page = QtPut();
    EXPECT_EQ(page->Importe->EType(), 'M');
    ASSERT_NE(page->PopupMenu->Item(kTableCommandNew), nullptr);
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    // With no kinds stored, the first free number is 1.
    EXPECT_EQ(page->Number->Text(), "1");
    TypeField(*page->Descripcion, "Limpieza general de la terraza");  // 30 characters
    TypeField(*page->Importe, "-15,00");
    Save(*page);
    ASSERT_EQ(page->LastSaveResult(), 0);
    ApartSettle();
    const QT_RECORD stored = QtStored(1);
    // The description keeps its first 25 characters, so the 30 typed lose "rraza". The amount
    // "-15,00" becomes -1500 hundredths with its sign.
    EXPECT_EQ(stored.Descripcion.Text(), "Limpieza general de la te");
    EXPECT_EQ(+stored.Importe, -1500);
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Limpieza general de la te"));
}

TEST_F(QtPanelTest, WithFiftyKindsANewOneHasNoNumberAndIsRefused)
{
    // Takes up every number from 1 to 50, so the number box has nothing left to offer.
    for (int32_t n = 1; n <= 50; ++n) ApartStore("MPCARGOS", QtKind(n, "Cargo " + std::to_string(n)));
    TQtPanel* page = QtPut();
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    EXPECT_THAT(Lines(*page->Number), IsEmpty());
    EXPECT_EQ(page->Number->ItemIndex(), -1);
    TypeField(*page->Descripcion, "Otro");
    Save(*page);
    // The refusal is checked three ways: the result of the save, the message shown, and the table,
    // which must still hold 50 kinds with number 1 not overwritten.
    EXPECT_EQ(page->LastSaveResult(), kSinNumeroCargo);
    EXPECT_THAT(boxes_, ElementsAre("No quedan números libres para conceptos de cargo"));
    ApartSettle();
    EXPECT_EQ(QtKeys().size(), 50u);
    EXPECT_EQ(QtStored(1).Descripcion.Text(), "Cargo 1");
}

TEST_F(QtPanelTest, AKindAddedAtTheSecondWorkstationAppearsOnceItsNoticeIsApplied)
{
    ApartStore("MPCARGOS", QtKind(1, "Limpieza"));
    TQtPanel* page = QtPut();
    // Written through the second workstation's own catalog, so this one can learn of the kind only
    // from the notice.
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("MPCARGOS");
    theirs.Rec<QT_RECORD>() = QtKind(5, "Jardin");
    ASSERT_EQ(theirs.Add(), 0);
    (void)testhelp::ProcessEventsUntil([&] { return Lines(*page->ListBox).size() == 2; });
    ApartSettle();
    // The result of the wait above is dropped; if the line never arrived, this comparison fails.
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Limpieza", "Jardin"));
}

TEST_F(QtPanelTest, BorrarDeletesTheKindShownAndOneDeletedElsewhereSendsNothing)
{
    ApartStore("MPCARGOS", QtKind(1, "Limpieza"));
    ApartStore("MPCARGOS", QtKind(2, "Comunidad"));
    TQtPanel* page = QtPut();
    ChooseCommand(*page->PopupMenu, kTableCommandDelete);  // kind 1, shown first
    ApartSettle();
    EXPECT_THAT(QtKeys(), ElementsAre(2));
    EXPECT_THAT(Lines(*page->ListBox), ElementsAre("Comunidad"));

    // Puts kind 2 on the page before it is deleted elsewhere, so that the command below meets a
    // page still showing a kind that no longer exists.
    page->ShowFilling(2);
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("MPCARGOS");
    ASSERT_TRUE(theirs.Find(2));
    ASSERT_EQ(theirs.Delete(), 0);
    SyncCatalog().WaitForNotices();  // this copy knows, the posted refill has not run yet
    ChooseCommand(*page->PopupMenu, kTableCommandDelete);
    // Deleting what is already gone must pass silently: no error message, and after settling both
    // table and list are empty.
    EXPECT_THAT(Messages(), IsEmpty());
    ApartSettle();
    EXPECT_THAT(QtKeys(), IsEmpty());
    EXPECT_THAT(Lines(*page->ListBox), IsEmpty());
}

TEST_F(QtPanelTest, AReadOnlyOperatorCanChangeNothing)
{
    ApartStore("MPCARGOS", QtKind(1, "Limpieza"));
    // Set before the panel is created, so that its menu and fields are built for an operator
    // without write access.
    ApartOperator(true);
    TQtPanel* page = QtPut();
    // The commands are missing from the menu altogether, not merely disabled; for a normal
    // operator the same lookup finds them.
    EXPECT_EQ(page->PopupMenu->Item(kTableCommandNew), nullptr);
    EXPECT_EQ(page->PopupMenu->Item(kTableCommandDelete), nullptr);
    EXPECT_TRUE(page->ReadOnly());
    EXPECT_TRUE(page->Descripcion->ReadOnly());
    EXPECT_TRUE(page->Importe->ReadOnly());
}

}  // namespace
