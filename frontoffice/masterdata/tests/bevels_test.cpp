/*
 * Tests panels that show one record each: the invoice header with its fields, and the small
 * displays for a talon, an invoice, a bank and a tariff. A record goes in through a setter,
 * numbers in it are turned into names from other tables, and the tests read back captions, cells
 * and visibility. The tables are therefore filled before the record is set. The invoice header
 * also takes input: a typed number is checked against the stored invoices and, if accepted, held
 * in NuevoNumero.
 */
#include "frontoffice/masterdata/bevels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/tests/codeboxtest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"
#include "platform/qx/maskedit.h"

namespace {

using ::testing::ElementsAre;

class BevelsTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Payment form 3 is the one StoredInvoice puts on its invoices, so the header has a name
        // to show for it.
        TC_RECORD visa{};
        visa.Numero = 3;
        ASSERT_TRUE(visa.Nombre.SetText("Visa"));
        Store("TARJETA", visa);
        Summary(7, 0);  // an agency that is invoiced on credit without payment form
        Summary(8, 1);
    }

    // PrecioModo decides whether a credit invoice shows its payment form; agencies 7 and 8 differ
    // only in this and in their number.
    void Summary(int32_t agencia, uint8_t precioModo)
    {
        AT_RECORD at{};
        at.Numero = agencia;
        at.PrecioModo = precioModo;
        Store("AGTABLA", at);
    }

    // An invoice of booking 500 (stored with its header, company as given).
    FA_RECORD StoredInvoice(char serie, int16_t agencia, int32_t empresa = 0)
    {
        // The invoice points to its booking by the number 500. The group name comes from the
        // booking, and so does the company that decides whether the holder is shown.
        EG_RECORD eg = Booking(500, Day(10, 12, 2026), Day(14, 12, 2026), "Grupo Miño");
        eg.Empresa = empresa;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. Add gives
        // a non-zero result on success.
        EXPECT_NE(Add(eg), 0);
        FA_RECORD fa = Invoice(2600012, serie, Day(14, 12, 2026), 15000, 500);
        fa.Agencia = agencia;
        fa.FormaPago = 3;
        fa.Habitacion = 204;
        fa.TipoPagador = 'C';
        EXPECT_TRUE(fa.Cif.SetText("12345678Z"));
        EXPECT_NE(Add(fa), 0);
        return fa;
    }

    // Row 1 holds the one record that these grids show.
    static std::string Cell(TQPageGrid& grid, int col) { return grid.InnerGrid().GetCell(col, 1); }
};

TEST_F(BevelsTest, OutsideDebugModeTheInvoiceHeaderIsReadOnlyAndThePaymentFormIsText)
{
    const FA_RECORD fa = StoredInvoice('C', 8);
    TFhBevel* b = Put<TFhBevel>();
    b->SetFaRecord(fa);
    EXPECT_EQ(b->Numero->Caption(), GetNumeroFactura(fa));
    EXPECT_EQ(b->Grupo->Caption(), "Grupo Miño");
    EXPECT_EQ(b->Habitacion->Caption(), "204");
    EXPECT_EQ(b->Fecha->Date(), Day(14, 12, 2026));
    EXPECT_EQ(b->Cif->Caption(), "12345678Z");
    EXPECT_EQ(b->Titular, 'C');
    // The casts bring the different edit types to their common base, so that one list can hold
    // them. A locked field must also drop out of the tab order.
    for (TEdit* e : {static_cast<TEdit*>(b->Numero), static_cast<TEdit*>(b->Fecha), static_cast<TEdit*>(b->Grupo)}) {
        EXPECT_TRUE(e->ReadOnly());
        EXPECT_FALSE(e->TabStop());
    }
    EXPECT_TRUE(b->FormaPagoTexto->Visible());
    EXPECT_EQ(b->FormaPagoTexto->Caption(), "Visa");
    EXPECT_FALSE(b->FormaPago->Visible());
    b->SetEditable(true);  // the invoice screens: the payment form as a choice
    EXPECT_TRUE(b->FormaPago->Visible());
    EXPECT_FALSE(b->FormaPagoTexto->Visible());
    // Switching to the choice after the record was set must carry over payment form 3, the same
    // one that stood as Visa in the text.
    EXPECT_EQ(b->FormaPago->GetCode(), 3);
    EXPECT_FALSE(b->DocumentoLabel->Visible());  // show document is off after the build
}

TEST_F(BevelsTest, PaymentFormAndHolderFollowTheAgencyAndTheBookingsCompany)
{
    struct Case {
        char serie;
        int16_t agencia;
        int32_t empresa;
        bool pago;
        bool titular;
    };
    // The payment form is hidden only when series 'T' and PrecioModo 0 come together, as in the
    // first row. The holder needs both a series other than 'T' and a company other than 0, which
    // leaves the fourth row alone.
    const Case cases[] = {
        {'T', 7, 0, false, false},  // credit invoice, AGTABLA +65 = 0: no payment form
        {'T', 8, 0, true, false},   // the same for an agency with +65 set
        {'C', 7, 0, true, false},   // a cash invoice always shows it; no company: no holder
        {'C', 8, 42, true, true},   // a company: the holder shows
        {'T', 8, 42, true, false},  // but never on series 'T'
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.serie) + " " + std::to_string(c.agencia) + " " + std::to_string(c.empresa));
        // Booking and invoice numbers move on with n, from 600 and 2600100, so that a case does
        // not meet the rows of an earlier one.
        EG_RECORD eg = Booking(600 + n, Day(10, 12, 2026));
        eg.Empresa = c.empresa;
        ASSERT_NE(Add(eg), 0);
        FA_RECORD fa = Invoice(2600100 + n, c.serie, Day(14, 12, 2026), 100, 600 + n);
        fa.Agencia = c.agencia;
        fa.TipoPagador = 'E';
        ++n;
        TFhBevel* b = Put<TFhBevel>();
        // Set before the record here, so SetFaRecord itself must work out what is visible. The
        // text form stays hidden because the choice takes its place.
        b->SetEditable(true);
        b->SetFaRecord(fa);
        EXPECT_EQ(b->FormaPagoLabel->Visible(), c.pago);
        EXPECT_EQ(b->FormaPago->Visible(), c.pago);
        EXPECT_FALSE(b->FormaPagoTexto->Visible());
        EXPECT_EQ(b->TitularLabel->Visible(), c.titular);
        EXPECT_EQ(b->TitularBox->Visible(), c.titular);
        // The entry is selected from TipoPagador even in the cases where the box is hidden.
        EXPECT_EQ(b->TitularBox->ItemIndex(), 0);  // 'E'
    }
}

TEST_F(BevelsTest, InDebugModeAWrongOrTakenNumberIsRefusedAndAFreeOneKept)
{
    // Written before the header is created, since it is this setting that opens the number and the
    // date for typing.
    ASSERT_EQ(SetIniEntry(IniKeyNumber("debug"), "1"), 0);
    const FA_RECORD fa = StoredInvoice('C', 8);
    // Two numbers are taken: 2600077 in the header's own series and 2600078 in series 'T'. A
    // number counts as taken only together with its series, so the second is still free for a 'C'
    // invoice.
    FA_RECORD other = Invoice(2600077, 'C', Day(14, 12, 2026), 100, 500);
    ASSERT_NE(Add(other), 0);
    FA_RECORD otherSeries = Invoice(2600078, 'T', Day(14, 12, 2026), 100, 500);
    ASSERT_NE(Add(otherSeries), 0);
    TFhBevel* b = Put<TFhBevel>();
    int changes = 0;
    b->OnChange = [&](TObject*) { ++changes; };
    b->SetFaRecord(fa);
    EXPECT_EQ(changes, 0);  // filling raises nothing
    EXPECT_FALSE(b->Numero->ReadOnly());
    EXPECT_FALSE(b->Fecha->ReadOnly());
    EXPECT_TRUE(b->FormaPago->Visible());  // editable from the debug mode

    TypeField(*b->Numero, "260001");  // 6 digits
    EXPECT_THAT(boxes_, ElementsAre("Número erróneo"));
    EXPECT_EQ(b->Numero->Caption(), GetNumeroFactura(fa));
    // A refused entry leaves nothing behind: the caption shows the invoice's number again and
    // NuevoNumero keeps it too.
    EXPECT_EQ(b->NuevoNumero, int32_t{fa.Numero});

    boxes_.clear();
    TypeField(*b->Numero, "2600077C");  // another invoice of the same series
    EXPECT_THAT(boxes_, ElementsAre("Número ya existe"));
    EXPECT_EQ(b->NuevoNumero, int32_t{fa.Numero});

    boxes_.clear();
    TypeField(*b->Numero, "2600078C");  // taken only in series 'T'
    EXPECT_TRUE(boxes_.empty());
    // The accepted entry is held as a plain number, without the series letter that was typed.
    EXPECT_EQ(b->NuevoNumero, 2600078);
    EXPECT_GT(changes, 0);

    b->FormaPago->SetCode(0);  // the payment box writes the invoice copy
    EXPECT_EQ(int16_t{b->Factura.FormaPago}, 0);
}

TEST_F(BevelsTest, TheSingleRowDisplaysShowTheirRecords)
{
    // The talon row below refers to company 2 and bank 5 and must show their names. Number 9 is
    // left unused in both tables for the case without a record.
    SO_RECORD so{};
    so.Numero = 2;
    ASSERT_TRUE(so.Nombre.SetText("Hoteles Norte"));
    Store("SOCIEDAD", so);
    BaRecord ba{};
    ba.Numero = 5;
    ASSERT_TRUE(ba.Banco.SetText("Banco Ñ"));
    ASSERT_TRUE(ba.Sucursal.SetText("Centro"));
    ASSERT_TRUE(ba.NumeroCuenta.SetText("0049-0001"));
    Store("BANCOS", ba);

    TTaBevel* ta = Put<TTaBevel>();
    EXPECT_EQ(ta->Caption(), "Talon");
    TQPageGrid& g = *ta->FPAGEGRID;
    ASSERT_EQ(g.ColCount(), 8);  // kind 9 without its number and agency columns
    TA_RECORD t{};
    t.Fecha = Day(1, 12, 2026);
    t.Importe = 10000;
    t.Asignado = 2500;
    t.Sociedad = 2;
    t.Banco = 5;
    t.Vencimiento = Day(31, 12, 2026);
    ASSERT_TRUE(t.Identificacion.SetText("T-77"));
    ta->SetTaRecord(t);
    EXPECT_EQ(Cell(g, 1), "Hoteles Norte");
    EXPECT_EQ(Cell(g, 2), MaskEdit(int32_t{10000}, g.Masks()[2]));
    // 10000 less 2500 leaves 7500. The expected text uses the grid's own mask, so the check is
    // about the amount and not its format.
    EXPECT_EQ(Cell(g, 3), MaskEdit(int32_t{7500}, g.Masks()[3]));  // amount less the part assigned
    EXPECT_EQ(Cell(g, 6), "Banco Ñ");
    EXPECT_EQ(Cell(g, 7), "T-77");
    t.Asignado = 0;
    t.Sociedad = 9;  // no such company or bank: empty cells
    t.Banco = 9;
    ta->SetTaRecord(t);
    EXPECT_EQ(Cell(g, 3), Cell(g, 2));
    EXPECT_EQ(Cell(g, 1), "");
    EXPECT_EQ(Cell(g, 6), "");
    // 2147483647 less -2147483648 is 4294967295, which a 32-bit subtraction cannot hold, so the
    // difference has to be worked out in 64 bits.
    t.Importe = std::numeric_limits<int32_t>::max();
    t.Asignado = std::numeric_limits<int32_t>::min();  // a pending amount past 32 bits shows whole
    ta->SetTaRecord(t);
    EXPECT_EQ(Cell(g, 3), MaskEdit(int64_t{4'294'967'295}, g.Masks()[3]));
    // The literal text is checked as well, because comparing with MaskEdit alone would also pass
    // if the mask cut the number short. The last two digits are decimals.
    EXPECT_NE(Cell(g, 3).find("42.949.672,95"), std::string::npos) << Cell(g, 3);
    // The width is measured to the grid's right edge plus one gap, so it has to follow the grid's
    // columns.
    EXPECT_EQ(ta->GetAncho(), g.Left() + g.Width() + GapWidth());

    TFaBevel* fa = Put<TFaBevel>();
    FA_RECORD f = Invoice(2600012, 'C', Day(14, 12, 2026), 15000);
    // Net and pending amounts differ from each other and from the total of 15000, so a cell that
    // took the wrong field would show.
    f.Neto = 14000;
    f.Pendiente = 3000;
    fa->SetFaRecord(f);
    TQPageGrid& fg = *fa->FPAGEGRID;
    EXPECT_EQ(Cell(fg, 0), GetNumeroFactura(f));
    EXPECT_EQ(Cell(fg, 2), MaskEdit(int32_t{14000}, fg.Masks()[2]));
    EXPECT_EQ(Cell(fg, 3), MaskEdit(int32_t{3000}, fg.Masks()[3]));
    EXPECT_EQ(fa->GetAncho(), fg.Width() + 2 * GapWidth());
    EXPECT_FALSE(fg.Options() & 0x20);  // no row selection

    TBaBevel* bb = Put<TBaBevel>();
    bb->SetBaRecord(ba);
    EXPECT_EQ(bb->Fields[0]->Caption(), "Banco Ñ");
    EXPECT_EQ(bb->Fields[2]->Caption(), "0049-0001");
    // Bottom grows upwards, so the first field stands above the third.
    EXPECT_GT(bb->Fields[0]->Bottom(), bb->Fields[2]->Bottom());

    TTtBevel* tt = Put<TTtBevel>();
    TtRecord r{};
    r.Numero = 12;
    ASSERT_TRUE(r.Nombre.SetText("Invierno"));
    tt->SetTtRecord(r);
    EXPECT_EQ(tt->Caption(), "Tarifa");
    EXPECT_EQ(tt->Numero->Caption(), "12");
    EXPECT_EQ(tt->Nombre->Caption(), "Invierno");
    EXPECT_TRUE(tt->Nombre->ReadOnly());
    // Equal values put the number and the name on one line.
    EXPECT_EQ(tt->Nombre->Bottom(), tt->Numero->Bottom());
}

}  // namespace
