// The billing windows left by their close box with edits not yet accepted.
#include <memory>

#include "frontoffice/billing/baseform.h"
#include "frontoffice/billing/cajafactform.h"
#include "frontoffice/billing/factdetform.h"
#include "frontoffice/billing/lcform.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

// The windows are members of the fixture because one lambda of a case creates a window and another
// types into it later, so it has to outlive the first.
class BillingLeavingTest : public CobrosTest {
protected:
    static constexpr int32_t kLoc = 7001;
    // A cash-book line of supplier 7 with the concept "Antes": its record number.
    static int32_t Linea(uint16_t fechaFactura)
    {
        // An invoice date of 0 gives a plain cash movement, a real date a received invoice; the
        // test stores one of each.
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
    // Pending events are handled before the form is returned, so that the window is ready for
    // typing. The same object comes back, which lets a case return it directly as TForm&.
    template <class F> F& Shown(F& form)
    {
        form.Show();
        testhelp::ProcessEvents();
        return form;
    }
    // The billing day of booking kLoc on `fecha` with two of service 51.
    static void AddDay(uint16_t fecha)
    {
        // Rec() refers to the index's own buffer: it is cleared, filled through fb and then stored
        // by Add, so no record is passed.
        TDbIndex& ix = DbCatalog().Index("FBREFE");
        ix.Clear();
        FB_RECORD& fb = ix.Rec<FB_RECORD>();
        fb.Estado = ' ';
        fb.Localizador = kLoc;
        fb.Fecha = fecha;
        fb.Personas = 2;
        fb.Conceptos[0].Codigo = 51;
        fb.Conceptos[0].Cantidad = 2;
        fb.Conceptos[0].Precio = 500;
        ASSERT_TRUE(ix.Add());
    }
    static std::string Servicios(uint16_t fecha)
    {
        // A cursor of its own keeps this scan from moving the catalogue's shared index. The
        // quantity is returned as text because the cases compare strings; an empty string means
        // that no service 51 was found on that day.
        OwnCursor ix("FBREFE");
        ix->Clear();
        for (bool more = ix->First(); more; more = ix->Next())
            if (ix->Rec<FB_RECORD>().Fecha == fecha)
                for (const ConceptSlot& s : ix->Rec<FB_RECORD>().Conceptos)
                    if (s.Codigo == 51) return std::to_string(int16_t{s.Cantidad});
        return "";
    }
    std::unique_ptr<TLcForm> lc_;
    std::unique_ptr<TCajaFactForm> caja_;
    std::unique_ptr<TBaseForm> base_;
    std::unique_ptr<TFactDetForm> factura_;
};

// Each case gives the window's title, how to open it, one edit, how to read the stored value, and
// that value before and after saving. The stored value is read from the files and not from the
// window, so an edit that only shows on the screen does not count as saved.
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
    ASSERT_NE(Add(Agency(kAgencia)), 0);
    ASSERT_NE(Add(Booking(kLoc, Day(1, 11, 2026), Day(4, 11, 2026))), 0);
    // The billing day falls within the stay of 1 to 4 November and belongs to the booking that the
    // invoice names, so the base window has a quantity to edit.
    ASSERT_NO_FATAL_FAILURE(AddDay(Day(1, 11, 2026)));
    FA_RECORD fa = Invoice(2600001, 'C', Day(4, 11, 2026), 100, kLoc);
    fa.Agencia = kAgencia;
    ASSERT_NE(Add(fa), 0);
    // Number 3 is what the last case expects to find stored once "VISA" has been chosen.
    ASSERT_NO_FATAL_FAILURE(AddTarjeta(3, "VISA"));
    // The inner lambda holds recno by value, since it runs long after the outer call has ended,
    // and it reads the record again at each call.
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
             // This window gets the record number through a separate field, where TLcForm takes it
             // together with the record.
             caja_->RecNo = factura;
             return Shown(*caja_);
         },
         [&](TForm&) { TypeField(*caja_->Concepto, "Lavado"); }, concepto(factura), "Antes", "Lavado"},
        {"Base de factura",
         [&]() -> TForm& {
             base_ = CreateUnique<TBaseForm>(nullptr);
             base_->SetFaRecord(StoredFactura(2600001));
             return Shown(*base_);
         },
         [&](TForm&) { TypeField(*base_->Services->CantidadEdit(51), "4"); }, [] { return Servicios(Day(1, 11, 2026)); }, "2",
         "4"},
        {"Factura",
         [&]() -> TForm& {
             factura_ = CreateUnique<TFactDetForm>(nullptr);
             factura_->SetFaRecord(StoredFactura(2600001));
             return Shown(*factura_);
         },
         [&](TForm&) {
             auto& formas = *factura_->Header->FormaPago;
             // The item is looked up by its text, so the test does not depend on the order of the
             // list; the invoice stores the number of the payment form, 0 before and 3 after.
             EXPECT_TRUE(testhelp::ChooseItem(formas, formas.Items().IndexOf("VISA")));
         },
         [] { return std::to_string(int16_t{StoredFactura(2600001).FormaPago}); }, "0", "3"},
    };
    for (const LeavingCase& c : cases) ExpectLeavingAsksToSave(c);
}
