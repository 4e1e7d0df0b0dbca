// The billing windows left by their close box with edits not yet accepted.
#include <memory>

#include "frontoffice/billing/cajafactform.h"
#include "frontoffice/billing/lcform.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

class BillingLeavingTest : public CobrosTest {
protected:
    // A cash-book line of supplier 7 with the concept "Antes": its record number.
    static int32_t Linea(uint16_t fechaFactura)
    {
        LC_RECORD lc{};
        lc.Proveedor = 7;
        lc.FechaFactura = fechaFactura;
        lc.Pago = 500;
        lc.Bases[1] = 500;
        lc.Concepto.SetTextCut("Antes");
        int32_t recno = 0;
        EXPECT_EQ(GrabarLibCaja(lc, recno), 0);
        return recno;
    }
    template <class F> F& Shown(F& form)
    {
        form.Show();
        testhelp::ProcessEvents();
        return form;
    }
    std::unique_ptr<TLcForm> lc_;
    std::unique_ptr<TCajaFactForm> caja_;
};

TEST_F(BillingLeavingTest, LeftWithEditsEachWindowAsksWhetherToSaveThem)
{
    SetNow(Day(14, 12, 2026), Hora(9, 0));
    TDbIndex& pv = DbCatalog().Index("PVNUMERO");
    pv.Clear();
    pv.Rec<PV_RECORD>().Estado = ' ';
    pv.Rec<PV_RECORD>().Numero = 7;
    pv.Rec<PV_RECORD>().Nombre.SetTextCut("Lavanderia");
    ASSERT_TRUE(pv.Add());
    const int32_t movimiento = Linea(0);
    const int32_t factura = Linea(Day(10, 12, 2026));
    const auto concepto = [](int32_t recno) { return [recno] { return Stored<LC_RECORD>("LIBCAJA", recno).Concepto.Text(); }; };
    const LeavingCase cases[] = {
        {"Movimiento caja",
         [&]() -> TForm& {
             lc_ = CreateUnique<TLcForm>(nullptr);
             lc_->SetModo('C');
             lc_->SetLcRecord(Stored<LC_RECORD>("LIBCAJA", movimiento), movimiento);
             return Shown(*lc_);
         },
         [&](TForm&) { TypeField(*lc_->Concepto, "Sellos"); }, concepto(movimiento), "Antes", "Sellos"},
        {"Factura recibida",
         [&]() -> TForm& {
             caja_ = CreateUnique<TCajaFactForm>(nullptr);
             caja_->SetLcRecord(Stored<LC_RECORD>("LIBCAJA", factura));
             caja_->RecNo = factura;
             return Shown(*caja_);
         },
         [&](TForm&) { TypeField(*caja_->Concepto, "Lavado"); }, concepto(factura), "Antes", "Lavado"},
    };
    for (const LeavingCase& c : cases) ExpectLeavingAsksToSave(c);
}
