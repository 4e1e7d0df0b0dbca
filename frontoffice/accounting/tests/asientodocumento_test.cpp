// Entry records built from an issued invoice and from an agency collection.
#include "frontoffice/accounting/asientodocumento.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

class AsientoDocumentoTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        // The base set-up and the helpers come first, since the VAT table is reached through the
        // synchronised catalogue afterwards.
        FrontOfficeTest::SetUp();
        StartHelpers();
        TV_RECORD tv{};
        tv.Estado = ' ';
        tv.Numero = 1;
        // The highest 16-bit day, so this one set of percentages also covers the invoice date used
        // below.
        tv.UltimoDia = 65535;
        tv.Porcentaje[0] = 10;  // class 1
        tv.Porcentaje[1] = 4;
        tv.Porcentaje[2] = 21;
        tv.Porcentaje[3] = 0;
        TSyncTable& t = SyncCatalog().Table("TIVA");
        t.Rec<TV_RECORD>() = tv;
        ASSERT_EQ(t.Add(), 0);
    }
};

}  // namespace

TEST_F(AsientoDocumentoTest, AnInvoiceGivesItsCodesNumberTaxIdAndRegisterByClass)
{
    struct Caso {
        char serie;
        char letra;
    } casos[] = {{'T', 'K'}, {'R', 'K'}, {'C', 'Q'}};  // credit series take the credit letter
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.serie);
        FA_RECORD f = Invoice(2600042, c.serie, Day(14, 12, 2026), 13310);
        // In the invoice, bases are indexed by class from 0 but quotas start at class 1, so
        // Cuota[2] belongs with Base[3]: 21 % of 11000 is 2310. The entry record uses the class as
        // index for both, which is why the 2310 is expected at Cuota[3].
        f.Base[0] = 100;
        f.Base[3] = 11000;
        f.Cuota[2] = 2310;  // class 3
        ASSERT_TRUE(f.Cif.SetText("B43123456789"));
        ASIENTO_RECORD a{};
        a.Nombre.SetTextCut("anterior");  // the record starts from zero
        AsientoFactura(a, f, "FA-", 'K', 'Q');
        EXPECT_EQ(a.Tipo, 'E');
        EXPECT_EQ(+a.Fecha, Day(14, 12, 2026));
        EXPECT_EQ(a.Clave.Raw(), "A002A ");
        EXPECT_EQ(a.Letra, c.letra);
        // The prefix counts towards the limit of 13 characters, and the description repeats the
        // number after the cut.
        const std::string numero = ("FA-" + GetNumeroFactura(f)).substr(0, 13);
        EXPECT_EQ(a.NumFactura.Text(), numero);
        EXPECT_EQ(a.Descripcion.Text(), "Factura " + numero);
        EXPECT_EQ(a.Nif.Text(), "B431234567");  // cut to 10
        EXPECT_EQ(+a.Base[0], 100);
        EXPECT_EQ(+a.Base[3], 11000);
        EXPECT_EQ(+a.Cuota[0], 0);
        EXPECT_EQ(+a.Cuota[3], 2310);
        EXPECT_EQ(+a.Porcentaje[0], 0.0);
        // The percentages move up one place as well: Porcentaje[0] of the VAT table becomes index
        // 1 here, and index 0 stays at zero for the class without VAT.
        EXPECT_EQ(+a.Porcentaje[1], 10.0);
        EXPECT_EQ(+a.Porcentaje[3], 21.0);
        EXPECT_EQ(a.Nombre.Text(), "");
    }
}

TEST_F(AsientoDocumentoTest, ACollectionCarriesTheBankAccountWhateverItWasPaidWith)
{
    TA_RECORD t{};
    t.Agencia = 17;
    t.Fecha = Day(14, 12, 2026);
    t.Importe = 50000;
    t.Contable = 300;
    t.FormaPago = 2;  // by card
    ASIENTO_RECORD a{};
    // Both accounts come from the caller. The form of payment in the collection does not alter the
    // bank account, which goes with the full amount into the first payment slot; the second slot
    // stays empty.
    AsientoCobro(a, t, 'K', "4300000017", "5720000001");
    EXPECT_EQ(a.Tipo, 'C');
    EXPECT_EQ(a.Clave.Raw(), "2012CK");
    EXPECT_EQ(a.Descripcion.Text(), "COBRO AGENCIA 17");
    EXPECT_EQ(a.CuentaTitular.Text(), "4300000017");
    EXPECT_EQ(a.PagoCuenta[0].Text(), "5720000001");
    EXPECT_EQ(+a.PagoImporte[0], 50000);
    EXPECT_EQ(a.PagoCuenta[1].Text(), "");
    EXPECT_EQ(a.NumFactura.Text(), "");
}
