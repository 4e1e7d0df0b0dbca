// The ledger-account listings: the extra accounts with and without USALI codes, their VAT texts,
// prices and concept accounts, grouped under the concept accounts; the expense accounts; and the
// purchases per expense account with their VAT rounded and the accounts' totals.
#include "frontoffice/listings/engine/cuentaslist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/listings/engine/tests/cuentastest.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;

namespace {

// Fills the accounts, extras and invoice-line tables with small hand-made records, runs a
// ledger-account listing on them and compares the text it gives. Records must be stored before a
// listing runs, since the listings read them from the tables. Output is taken in two ways: as a
// file, turned from code page 1252 to UTF-8 and joined with bars, or as printed lines, which
// CuentasCuerpo strips down to the rows that matter. Amounts are stored as whole hundredths, so
// 250 is printed as 2,50.
class TCuentasListTest : public ListingTest {
protected:
    // The arguments follow the record: number, name, concept account, VAT class, the VAT-included
    // flag, price in hundredths, commission flag and USALI code. The concept account is not
    // checked here, which lets a test store an extra that points to a missing one.
    void CuExtra(int32_t numero, const char* nombre, int32_t cuenta, int16_t clase, uint8_t incluido, int32_t precio,
                 uint8_t comisionable, const char* usali)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        (void)ce.Descripcion.SetText(nombre);
        ce.Cuenta = cuenta;
        ce.ClaseIva = clase;
        ce.IvaIncluido = incluido;
        ce.Precio = precio;
        ce.Comisionable = comisionable;
        (void)ce.Usali.SetText(usali);
        StoreTableRecord("CEXTRA", ce);
    }
    void CuConcepto(int32_t numero, const char* nombre)
    {
        CC_RECORD cc{};
        cc.Numero = numero;
        (void)cc.Descripcion.SetText(nombre);
        StoreTableRecord("CCONT", cc);
    }
    void CuGasto(int32_t numero, const char* nombre, const char* cuenta, int16_t clase)
    {
        GU_RECORD gu{};
        gu.Numero = numero;
        (void)gu.Descripcion.SetText(nombre);
        (void)gu.Cuenta.SetText(cuenta);
        gu.ClaseIva = clase;
        StoreTableRecord("GCUENTAS", gu);
    }
    // Stores one purchase line dated in December 2026, its base in hundredths. The ASSERT at the
    // end leaves only this helper when it fails; the calling test is marked failed but runs on.
    static void CuLinea(int32_t cuenta, int day, int32_t base, int32_t clase)
    {
        TDbIndex& ix = DbCatalog().Index("LDGCFE");
        // The fields are set in the index's own record rather than in a local one, so it is
        // cleared first to keep values of an earlier line out of this one.
        ix.Clear();
        LD_RECORD& ld = ix.Rec<LD_RECORD>();
        ld.Estado = ' ';
        ld.Cuenta = cuenta;
        ld.FechaFactura = Day(day, 12, 2026);
        ld.Importe = base;
        ld.ClaseIva = clase;
        ASSERT_TRUE(ix.Add());
    }
    // Extra accounts 1..4 of concept accounts 1, 2 and 9 (9 does not exist).
    void CuExtras()
    {
        CuConcepto(1, "Bar");
        CuConcepto(2, "Teléfono");
        CuExtra(1, "Cerveza", 1, 3, 1, 250, 1, "B01");
        CuExtra(2, "Llamada", 2, 4, 0, 0, 0, "T02");
        CuExtra(3, "Agua", 1, 0, 0, 100, 0, "");
        CuExtra(4, "Perdida", 9, 7, 0, 5, 0, "X");
    }
};

}  // namespace

TEST_F(TCuentasListTest, TheExtraAccountsWithTheirVatPriceAndConceptAccount)
{
    CuExtras();
    struct Caso {
        const char* name;
        bool usali;
        std::vector<std::string> lineas;
    };
    // The rows cover the VAT texts: class 3 with the included flag gives "Normal incluido", 4
    // "Alta", 0 "Sin I.V.A." and 7 an empty text. A price of 0 is left blank, and the missing
    // concept account 9 keeps its number but has no name.
    const Caso casos[] = {
        {"without USALI",
         false,
         {"Número|Descripción|Precio|I.V.A.|Comisionable||Cuenta contable", "1|Cerveza|2,50|Normal incluido|Si|1|Bar",
          "2|Llamada||Alta||2|Teléfono", "3|Agua|1,00|Sin I.V.A.||1|Bar", "4|Perdida|0,05|||9|"}},
        {"with USALI",
         true,
         {"Número|Cod USALI|Descripción|Precio|I.V.A.|Comisionable||Cuenta contable",
          "1|B01|Cerveza|2,50|Normal incluido|Si|1|Bar", "2|T02|Llamada||Alta||2|Teléfono", "3||Agua|1,00|Sin I.V.A.||1|Bar",
          "4|X|Perdida|0,05|||9|"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        // Option 95 adds the USALI column. The loop does not take it back, so the case without
        // USALI has to come first.
        if (c.usali) SetOpciones({95});
        TCuentaExtraList l;
        l.SetListing(kListadoCuentasExtras);
        EXPECT_EQ(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))), c.lineas);
    }
}

TEST_F(TCuentasListTest, GroupedTheExtraAccountsComeUnderTheirConceptAccount)
{
    CuExtras();
    TCuentaExtraList l;
    l.FAgrupado = 1;
    l.SetListing(kListadoCuentasExtras);
    // "Perdida" does not appear, because its concept account 9 has no record to group it under.
    // The rows also drop the concept account, now in the heading, and show the commission flag as
    // S instead of Si.
    EXPECT_THAT(CuentasCuerpo(RunPrinted(l), "Cuentas de extras por cuenta contable", "Número Descripción"),
                ElementsAre("Cuenta 1 Bar", "1 Cerveza 2,50 Normal incluido S", "3 Agua 1,00 Sin I.V.A.", "Cuenta 2 Teléfono",
                            "2 Llamada Alta"));
}

TEST_F(TCuentasListTest, TheExpenseAccountsWithTheirFourColumns)
{
    CuGasto(1, "Limpieza", "6290001", 3);
    CuGasto(2, "Alimentos", "6000002", 1);
    CuGasto(3, "Raro", "", 9);
    TCuentaCompraList l;
    l.SetListing(kListadoCuentasCompras);
    // Class 9 has no VAT text and "Raro" has no ledger account, so its last two columns stay empty
    // while the row itself is still listed.
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))),
                ElementsAre("Número|Descripción|I.V.A.|Cuenta contable", "1|Limpieza|Normal|6290001",
                            "2|Alimentos|Reducida|6000002", "3|Raro||"));
    TCuentaCompraList impreso;
    impreso.SetListing(kListadoCuentasCompras);
    EXPECT_THAT(RunPrinted(impreso), testing::Contains("Cuentas de compras"));
}

// Class 1 at 7 %: 10,00 gives 0,70; 0,05 gives 0 (0,35 down) and 0,50 gives 0,04 (0,035 up).
// Lines outside the period, of another account or of a class without rate are not mixed in.
TEST_F(TCuentasListTest, ThePurchasesPerAccountWithTheirVatAndTotals)
{
    SetIvaClase1(7);
    CuGasto(1, "Limpieza", "6290001", 1);
    CuGasto(2, "Alimentos", "6000002", 1);
    CuGasto(3, "Vacía", "6000003", 1);
    CuLinea(1, 3, 1000, 1);
    CuLinea(1, 4, 5, 1);
    CuLinea(1, 5, 50, 1);
    CuLinea(1, 20, 99999, 1);  // after the period
    CuLinea(2, 6, 2000, 0);
    // 65537 is 65536 + 1, so its low 16 bits read as class 1. A class cut to 16 bits would charge
    // 7 % here, 0,21 on 3,00, instead of nothing.
    CuLinea(2, 7, 300, 65537);  // no such class: rate 0
    CuLinea(3, 2, 100, 1);
    CuLinea(3, 3, -100, 1);  // its bases sum to 0: no totals line
    TCompraFechaList l;
    l.FDesde = Day(1, 12, 2026);
    l.FHasta = Day(14, 12, 2026);
    l.SetListing(kListadoComprasCuenta);
    const std::vector<std::string> lines = RunPrinted(l);
    EXPECT_THAT(lines, testing::Contains("Compras por cuenta desde 01-12-26 hasta 14-12-26"));
    // The totals of account 1 add the three lines inside the period: 10,00 + 0,05 + 0,50 = 10,55
    // and 0,70 + 0,00 + 0,04 = 0,74, together 11,29. Account 3 ends after its lines, with neither
    // separator nor totals.
    EXPECT_THAT(CuentasCuerpo(lines, "Compras por cuenta desde 01-12-26 hasta 14-12-26", "Fecha"),
                ElementsAre("1 Limpieza", "03-12-2026 10,00 7% 0,70 10,70", "04-12-2026 0,05 7% 0,00 0,05",
                            "05-12-2026 0,50 7% 0,04 0,54", "---", "10,55 0,74 11,29", "2 Alimentos",
                            "06-12-2026 20,00 0% 0,00 20,00", "07-12-2026 3,00 0% 0,00 3,00", "---", "23,00 0,00 23,00",
                            "3 Vacía", "02-12-2026 1,00 7% 0,07 1,07", "03-12-2026 -1,00 7% -0,07 -1,07"));
}
