// The apartments' windows left by their close box with edits not yet accepted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "apartwindowstest.h"
#include "frontoffice/apartments/liqentrada.h"
#include "frontoffice/apartments/windows/apartdetalle.h"
#include "frontoffice/apartments/windows/lpform.h"
#include "frontoffice/apartments/windows/mqpanel.h"
#include "frontoffice/apartments/windows/multipropiedadmenu.h"
#include "frontoffice/apartments/windows/qcform.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

namespace {

// The one apartment behind the whole fixture: the owner link, the settlement line, the charge and
// the detail window all use it, and the last case reads back its owner in period 4.
constexpr int32_t kApartamento = 101;

// Owners 7 and 8; 7's settlement of 14 April 2026 with apartment 101's line and its charge
// "Limpieza" of 1,00, and a collection of 1,00 on account; apartment 101 of 7 in period 4.
class ApartLeavingTest : public ApartWindowsTest {
protected:
    // Rows are added from the outside in: owners and link, the charge kind, the settlement, then
    // the line and the charge that repeat the settlement's date. Every amount is 100, that is
    // 1,00, so one typed edit shows clearly in the stored value.
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        SetToday(Day(1, 5, 2026));
        ASSERT_NE(Add(Client(7, "GARCIA", "Ana", "11111111H")), 0);
        ASSERT_NE(Add(Client(8, "LOPEZ", "Luis", "22222222J")), 0);
        ASSERT_NE(Add(OwnerLink(7, kApartamento, 4)), 0);
        QT_RECORD qt{};
        qt.Numero = 1;
        (void)qt.Descripcion.SetText("Limpieza");
        ApartStore("MPCARGOS", qt);
        ApartSettle();
        const LQ_RECORD lq = ApartSettlement(7, Day(14, 4, 2026), 100);
        TDbIndex& qh = DbCatalog().Index("QHHDFE");
        qh.Clear();
        qh.Rec<QH_RECORD>().Estado = ' ';
        // The line and the charge below take the date from the stored settlement, not from a
        // second literal, so the three rows cannot drift apart.
        qh.Rec<QH_RECORD>().Fecha = lq.Fecha;
        qh.Rec<QH_RECORD>().Apartamento = kApartamento;
        qh.Rec<QH_RECORD>().Propietario = 7;
        qh.Rec<QH_RECORD>().Cargos = 100;
        qh.Rec<QH_RECORD>().Total = 100;
        ASSERT_TRUE(qh.Add());
        TDbIndex& qc = DbCatalog().Index("QCHDFE");
        qc.Clear();
        qc.Rec<QC_RECORD>().Estado = ' ';
        qc.Rec<QC_RECORD>().Fecha = lq.Fecha;
        qc.Rec<QC_RECORD>().Apartamento = kApartamento;
        qc.Rec<QC_RECORD>().TipoCargo = 1;
        qc.Rec<QC_RECORD>().Importe = 100;
        (void)qc.Rec<QC_RECORD>().Descripcion.SetText("Limpieza");
        ASSERT_TRUE(qc.Add());
        TUpdateLp u;
        u.New.Estado = ' ';
        u.New.Fecha = Day(20, 4, 2026);
        u.New.Propietario = 7;
        u.New.Importe = 100;
        // The previous image equals the new one except for a zero Sello. A collection that has
        // been saved carries a Sello other than zero.
        u.Old = u.New;
        u.Old.Sello = 0;
        ASSERT_EQ(u.Save(), 0);
    }
    void TearDown() override
    {
        // The windows are closed before the base class tears down. As members they would otherwise
        // live until the fixture's destructor, which runs after TearDown.
        lp_form_.reset();
        qc_form_.reset();
        menu_.reset();
        detalle_.reset();
        ApartWindowsTest::TearDown();
    }
    // Shows the form and handles the pending events, so a case starts typing into a window that
    // has finished opening. The fixture keeps ownership; the reference is valid until TearDown.
    template <class F> static F& Shown(std::unique_ptr<F>& form)
    {
        form->Show();
        testhelp::ProcessEvents();
        return *form;
    }
    // The amount of the one stored record of `R`.
    template <class R> static std::function<std::string()> Importe(const char* index)
    {
        // The store is read at each call, so the same function gives the value before and after
        // the save. With no row or several it returns an empty text, which matches neither
        // expected value.
        return [index] {
            const auto all = StoredInKeyOrder<R>(index);
            return all.size() == 1 ? std::to_string(int32_t{all[0].Importe}) : std::string();
        };
    }

    std::unique_ptr<TLpForm> lp_form_;
    std::unique_ptr<TQcForm> qc_form_;
    std::unique_ptr<TMultiPropiedadMenu> menu_;
    std::unique_ptr<TApartDetalleForm> detalle_;
};

// Each case gives a window's caption, how to open it, an edit left unaccepted, a reader of the
// stored value, and that value before and after saving. The openers read their records when they
// run, so a case works on what earlier cases left stored.
TEST_F(ApartLeavingTest, LeftWithEditsEachWindowAsksWhetherToSaveThem)
{
    const LeavingCase cases[] = {
        {"Cobros - pagos",
         [&]() -> TForm& {
             lp_form_ = CreateUnique<TLpForm>(nullptr);
             lp_form_->SetCliente(Client(7, "GARCIA", "Ana", "11111111H"));
             lp_form_->SetPago(StoredInKeyOrder<LP_RECORD>("LPCLPR")[0]);
             // This collection is on account, so the form gets its owner through SetCliente and
             // type 'P', with no settlement handed over.
             lp_form_->SetTipo('P');
             return Shown(lp_form_);
         },
         [&](TForm&) { TypeField(*lp_form_->Importe, "1,50"); }, Importe<LP_RECORD>("LPCLPR"), "100", "150"},
        {"Detalle de cargos",
         [&]() -> TForm& {
             qc_form_ = CreateUnique<TQcForm>(nullptr);
             qc_form_->Liquidacion = StoredInKeyOrder<LQ_RECORD>("LQCLFE")[0];
             qc_form_->SetLiqHab(StoredInKeyOrder<QH_RECORD>("QHHDFE")[0]);
             qc_form_->SetCargo(StoredInKeyOrder<QC_RECORD>("QCHDFE")[0]);
             return Shown(qc_form_);
         },
         [&](TForm&) { TypeField(*qc_form_->Importe, "2,00"); }, Importe<QC_RECORD>("QCHDFE"), "100", "200"},
        {"Multi - propiedad",
         [&]() -> TForm& {
             menu_ = CreateUnique<TMultiPropiedadMenu>(nullptr);
             menu_->Show();
             ListWait(*menu_->Propietarios);
             // The button is found by its caption, so the case does not depend on its place in the
             // bar.
             for (TQButton* button : menu_->Opciones->Buttons)
                 if (button->Caption() == OptionButtons[55]) testhelp::Click(*button);
             return *menu_;
         },
         [&](TForm&) { TypeField(*menu_->Comision->Edit, "20"); },
         [] {
             TSyncTable& mpliq = SyncCatalog().Table("MPLIQ");
             // A missing record 1 reads as "0", the same text as a stored commission of zero, so
             // the first expected value holds either way.
             return mpliq.Find(1) ? std::to_string(int32_t{mpliq.Rec<MQ_RECORD>().Comision}) : std::string("0");
         },
         "0", "20"},
        {"Propietarios del apartamento",
         [&]() -> TForm& {
             detalle_ = CreateUnique<TApartDetalleForm>(nullptr);
             detalle_->SetApartamento(kApartamento);
             return Shown(detalle_);
         },
         [&](TForm&) {
             // LOPEZ chosen in the client list; his link's write fails and the choice stays to accept.
             Application->OnModalForm = [](TForm& f) {
                 // An assertion failing here leaves only this hook, not the test; the caption
                 // printed tells which window came up instead of the client list.
                 auto* list = dynamic_cast<TReScrollForm*>(&f);
                 ASSERT_NE(list, nullptr) << f.Caption();
                 (void)testhelp::ProcessEventsUntil([&] { return !list->List->Reading(); });
                 // The grid is clicked only once the list has stopped reading, since the row must
                 // already be LOPEZ, client 8, for the expected "8" to be right.
                 DoubleClickGridRow(*list->List->Grid(), 2);
             };
             // The hook is in place before the command, because the client list opens while the
             // command runs. Only the link's own write is made to fail.
             FailNthWrite(1);
             ChooseCommand(*detalle_->Rows[3]->Popup, kCommandAsignarPropietario);
             // Writes work again from here; otherwise the save made on leaving would fail too and
             // the owner would stay 7.
             FailNthWrite(0);
         },
         [] {
             // Rows[3] above is the row of period 4, the period of the fixture's link. Without a
             // matching link the text is empty and equals neither "7" nor "8".
             for (const MP_RECORD& mp : StoredInKeyOrder<MP_RECORD>("MPHDPE"))
                 if (mp.Apartamento == kApartamento && mp.Periodo == 4) return std::to_string(int32_t{mp.Propietario});
             return std::string();
         },
         "7", "8"},
    };
    for (const LeavingCase& c : cases) ExpectLeavingAsksToSave(c);
}

}  // namespace
