#include "frontoffice/billing/lcform.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <thread>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/testhelp.h"

using ::testing::IsEmpty;

class LcFormTest : public CobrosTest {
protected:
    explicit LcFormTest(Store store = Store::Embedded) : CobrosTest(Opener::Kit, store) {}
    void SetUp() override
    {
        CobrosTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        form_ = CreateUnique<TLcForm>(nullptr);
    }
    // A movement stored now: its record number.
    static int32_t Movimiento(LC_RECORD& lc)
    {
        int32_t recno = 0;
        EXPECT_EQ(GrabarLibCaja(lc, recno), 0);
        return recno;
    }
    static LC_RECORD Stored(int32_t recno) { return ::Stored<LC_RECORD>("LIBCAJA", recno); }
    void Shown()
    {
        form_->Show();
        testhelp::ProcessEvents();
    }
    void Aceptar()
    {
        testhelp::Click(*form_->Bar->AcceptButton());
        testhelp::ProcessEvents();
    }
    std::unique_ptr<TLcForm> form_;
};

TEST_F(LcFormTest, ANewMovementIsDatedWhenOpenedAndSavedOnceThenUpdated)
{
    const uint16_t d = Day(14, 12, 2026);
    SetNow(d, Hora(9, 30));
    form_->SetModo('C');
    form_->SetLcRecord(LC_RECORD{});
    Shown();
    EXPECT_TRUE(form_->Fecha->Visible());
    EXPECT_EQ(form_->Hora->Caption(), "09:30");
    SetNow(d, Hora(9, 45));  // typed a quarter of an hour later
    TypeField(*form_->Concepto, "Compra de sellos");
    EXPECT_TRUE(form_->Bar->Editing());
    TypeField(*form_->Pago, "12,50");
    TypeField(*form_->Cobro, "3,00");
    Aceptar();
    EXPECT_FALSE(form_->Bar->Editing());
    const int32_t recno = form_->RecNo();
    ASSERT_NE(recno, 0);
    LC_RECORD s = Stored(recno);
    EXPECT_EQ(+s.Fecha, d);
    EXPECT_EQ(+s.Hora, Hora(9, 30));
    EXPECT_EQ(+s.FechaCreacion, d);
    EXPECT_EQ(+s.HoraCreacion, Hora(9, 30));
    EXPECT_EQ(+s.Pago, 1250);
    EXPECT_EQ(+s.Cobro, 300);  // both amounts are stored
    EXPECT_EQ(s.Concepto.Text(), "Compra de sellos");

    TypeField(*form_->Pago, "15,00");
    Aceptar();
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 1);
    EXPECT_EQ(form_->RecNo(), recno);
    EXPECT_EQ(+Stored(recno).Pago, 1500);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(LcFormTest, InAClosedPeriodOnlyTheConceptChangesAndIsStored)
{
    SetNow(Day(10, 12, 2026), Hora(11, 0));
    LC_RECORD lc{};
    lc.Fecha = Day(10, 12, 2026);
    lc.Hora = Hora(11, 0);
    lc.Cobro = 800;
    const int32_t recno = Movimiento(lc);
    form_->SetModo('C');
    form_->SetLcRecord(Stored(recno), recno);
    form_->SetReadOnly(true);
    Shown();
    EXPECT_TRUE(form_->FormaPago->ReadOnly());
    EXPECT_TRUE(form_->Cobro->ReadOnly());
    EXPECT_TRUE(form_->Pago->ReadOnly());
    EXPECT_FALSE(form_->Concepto->ReadOnly());
    TypeField(*form_->Concepto, "Corregido");
    Aceptar();
    const LC_RECORD s = Stored(recno);
    EXPECT_EQ(s.Concepto.Text(), "Corregido");
    EXPECT_EQ(+s.Cobro, 800);
    EXPECT_EQ(+s.Fecha, Day(10, 12, 2026));
}

class LcFormDosPuestosTest : public LcFormTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    LcFormDosPuestosTest() : LcFormTest(GetParam()) {}
};

// Pins that a save refused as changed at another workstation keeps what was typed in editing
// (it used to show the stored movement and drop the typing), that a repeat is refused until
// "Cancelar" shows the movement as stored now, and that a save after it works; of two movements
// with one date and time only the edited one ever changes.
TEST_P(LcFormDosPuestosTest, OfTwoMovementsWithOneDateAndTimeOnlyTheEditedOneChangesAlsoAfterARefusal)
{
    const uint16_t d = Day(14, 12, 2026);
    SetNow(d, Hora(10, 0));
    LC_RECORD a{}, b{};
    a.Fecha = b.Fecha = d;
    a.Hora = b.Hora = Hora(10, 0);
    a.Concepto.SetTextCut("A");
    b.Concepto.SetTextCut("B");
    const int32_t ra = Movimiento(a);
    const int32_t rb = Movimiento(b);
    const LC_RECORD storedA = Stored(ra);

    form_->SetModo('C');
    form_->SetLcRecord(Stored(rb), rb);
    Shown();
    TypeField(*form_->Concepto, "B1");
    Aceptar();
    EXPECT_EQ(Stored(rb).Concepto.Text(), "B1");

    // The second workstation changes B meanwhile: the form's copy is stale.
    SetNow(d, Hora(10, 5));
    std::thread other([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        LC_RECORD bb = Stored(rb);
        bb.Concepto.SetTextCut("B2");
        bb.Pago = 300;
        int32_t r = rb;
        EXPECT_EQ(GrabarLibCaja(bb, r), 0);
    });
    other.join();
    SetNow(d, Hora(10, 10));
    TypeField(*form_->Concepto, "B3");
    for (int vez = 0; vez < 2; ++vez) {  // a repeat before "Cancelar" is refused too
        ClearMessages();
        Aceptar();
        EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr("modificado en otro puesto")));
        EXPECT_EQ(Stored(rb).Concepto.Text(), "B2");  // refused: changed meanwhile
        EXPECT_TRUE(form_->Bar->Editing());
        EXPECT_EQ(form_->Concepto->Caption(), "B3");  // what was typed stays
    }
    testhelp::Click(*form_->Bar->CancelButton());
    testhelp::ProcessEvents();
    EXPECT_FALSE(form_->Bar->Editing());
    EXPECT_EQ(form_->Concepto->Caption(), "B2");  // as stored now
    EXPECT_EQ(form_->Pago->GetELongInt(), 300);
    ClearMessages();
    TypeField(*form_->Concepto, "B4");  // typed again after the refusal
    Aceptar();
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(Stored(rb).Concepto.Text(), "B4");
    EXPECT_EQ(+Stored(rb).Pago, 300);
    const LC_RECORD nowA = Stored(ra);
    EXPECT_EQ(std::memcmp(&nowA, &storedA, sizeof storedA), 0);  // never the other movement
}

INSTANTIATE_TEST_SUITE_P(Stores, LcFormDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

TEST_F(LcFormTest, TheInvoiceListsKeepDateAndCollectionReadOnlyAndDateNoMovement)
{
    form_->SetModo('F');
    form_->SetLcRecord(LC_RECORD{});
    EXPECT_EQ(+form_->Record().Fecha, 0);  // not dated outside the cash book
    EXPECT_FALSE(form_->Fecha->Visible());
    EXPECT_TRUE(form_->Cobro->ReadOnly());
    EXPECT_FALSE(form_->Pago->ReadOnly());
}
