// The commission panel headless: the percentage added, updated and used by the next settlement run,
// cancel showing the stored value, and the second workstation's changes followed while not editing
// and refused over an edit.
#include "frontoffice/apartments/windows/mqpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "apartwindowstest.h"
#include "frontoffice/apartments/genliquidacion.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class MqPanelTest : public ApartWindowsTest {
protected:
    // The store is chosen at construction, before SetUp runs; plain tests use the embedded one and
    // the parameterised fixture below passes its own.
    explicit MqPanelTest(Store store = Store::Embedded) : ApartWindowsTest(store) {}

    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself. TearDown still runs then, and resetting the empty holder_ does nothing.
        if (IsSkipped()) return;
        SetToday(Day(1, 5, 2026));
        holder_ = CreateUnique<TQForm>(nullptr);
    }
    void TearDown() override
    {
        holder_.reset();
        ApartWindowsTest::TearDown();
    }
    // The panel is created with holder_ as its owner, so the reference holds until TearDown. The
    // handler is attached after construction, so changes_ counts what happens from here on.
    TMqPanel& MqPut()
    {
        auto* panel = Create<TMqPanel>(holder_.get());
        panel->SetParent(holder_.get());
        panel->OnChange = [this](TObject*) { ++changes_; };
        return *panel;
    }
    // The percentage lives in a single record with key 1, and the count check catches a second
    // one. A missing record gives -1, which no test stores.
    static int32_t MqStored()
    {
        TSyncTable& t = SyncCatalog().Table("MPLIQ");
        EXPECT_EQ(t.Count(), 1);
        return t.Find(1) ? t.Rec<MQ_RECORD>().Comision : -1;
    }

    std::unique_ptr<TQForm> holder_;
    int changes_ = 0;
};

TEST_F(MqPanelTest, APercentageIsAddedThenUpdatedCancelShowsTheStoredOneAndTheNextRunUsesIt)
{
    TMqPanel& panel = MqPut();
    EXPECT_EQ(panel.Label->Caption(), "Porcentaje de comisión");
    EXPECT_EQ(panel.Edit->GetELongInt(), 0);  // no record yet
    EXPECT_EQ(changes_, 0);
    EXPECT_FALSE(panel.Editing());

    // The first pass finds no record and adds it; the second updates it, and MqStored still
    // expects a single record.
    for (int32_t valor : {20, 15}) {
        panel.Edit->SetCaption(std::to_string(valor));
        EXPECT_TRUE(panel.Editing());
        EXPECT_EQ(panel.SaveRecord(), 0);
        EXPECT_FALSE(panel.Editing());
        EXPECT_EQ(MqStored(), valor);
    }
    // One change per value set: neither save raised a further one.
    EXPECT_EQ(changes_, 2);
    panel.Edit->SetCaption("33");
    panel.Cancel();
    EXPECT_EQ(panel.Edit->GetELongInt(), 15);
    EXPECT_EQ(MqStored(), 15);
    EXPECT_THAT(Messages(), IsEmpty());

    // Apartment 101 of owner 7 in period 7 with a fixed charge: its line takes the percentage in
    // force.
    ApartKept(7, {101});
    QT_RECORD qt{};
    qt.Numero = 1;
    (void)qt.Descripcion.SetText("Limpieza");
    qt.Importe = 300;
    ApartStore("MPCARGOS", qt);
    ApartSettle();
    TGenLiquidacion gen(7, 0, 0);
    ASSERT_EQ(gen.Generar(), 0);
    const auto lineas = StoredInKeyOrder<QH_RECORD>("QHHDFE");
    ASSERT_EQ(lineas.size(), 1u);
    // The value of the second save, not the 20 it replaced nor the cancelled 33.
    EXPECT_EQ(+lineas[0].PorcentajeComision, 15);
}

TEST_F(MqPanelTest, AReadOnlyOperatorsPanelStoresNothing)
{
    ApartOperator(true);
    TMqPanel& panel = MqPut();
    EXPECT_TRUE(panel.Edit->ReadOnly());
    panel.Edit->SetCaption("15");
    // Here 0 means that nothing failed, not that something was written: the table stays empty.
    EXPECT_EQ(panel.SaveRecord(), 0);
    EXPECT_EQ(SyncCatalog().Table("MPLIQ").Count(), 0);
}

// On the embedded database and on PostgreSQL, whose notices come from the server.
class MqPanelPuestosTest : public MqPanelTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    // GetParam is static, so it can be read although the parameter interface is constructed after
    // MqPanelTest.
    MqPanelPuestosTest() : MqPanelTest(GetParam()) {}
};

TEST_P(MqPanelPuestosTest, TheSecondWorkstationsValueShowsUnlessEditingAndThenTheSaveIsRefused)
{
    // Key 1 with a percentage of 10, stored before the panel is made so that it starts from an
    // existing record.
    ApartStore("MPLIQ", MQ_RECORD{' ', 0, 1, 10});
    TMqPanel& panel = MqPut();
    EXPECT_EQ(panel.Edit->GetELongInt(), 10);

    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("MPLIQ");
    // Changes the percentage as the other desk would, through that workstation's own table and not
    // the one this panel uses.
    auto suyo = [&theirs](int32_t valor) {
        ASSERT_TRUE(theirs.Find(1));
        theirs.Rec<MQ_RECORD>().Comision = valor;
        ASSERT_EQ(theirs.Update(), 0);
    };
    suyo(12);
    (void)testhelp::ProcessEventsUntil([&] { return panel.Edit->GetELongInt() == 12; });
    EXPECT_EQ(panel.Edit->GetELongInt(), 12);
    EXPECT_EQ(changes_, 0);  // shown, not edited

    // The order matters: the edit must be under way when the other desk stores 14, or the panel
    // would simply show the new value as it did with 12.
    panel.Edit->SetCaption("30");
    suyo(14);
    ApartSettle();
    EXPECT_EQ(panel.Edit->GetELongInt(), 30);  // the edit is kept
    // The record has changed since the panel showed 12, so the save is refused instead of
    // overwriting the other desk's 14.
    EXPECT_EQ(panel.SaveRecord(), recordstore::kChanged);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("modificado en otro puesto")));
    EXPECT_EQ(panel.Edit->GetELongInt(), 30);  // the typing kept, still editing
    EXPECT_TRUE(panel.Editing());
    EXPECT_EQ(MqStored(), 14);
    // Cancel shows the other desk's value; a save over it works.
    panel.Cancel();
    EXPECT_EQ(panel.Edit->GetELongInt(), 14);
    // Cancel has taken over the 14, so this edit starts from the current record and its save is
    // accepted.
    panel.Edit->SetCaption("31");
    EXPECT_EQ(panel.SaveRecord(), 0);
    EXPECT_FALSE(panel.Editing());
    EXPECT_EQ(MqStored(), 31);
}

INSTANTIATE_TEST_SUITE_P(Stores, MqPanelPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
