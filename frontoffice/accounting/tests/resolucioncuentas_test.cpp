// Account resolution: the format the accounting program expects, the "Otras cuentas" roles, the
// agency and company accounts and the error texts of missing ones.
#include "frontoffice/accounting/resolucioncuentas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontoffice/accounting/tests/exporttest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Checks how an account is found for a role, an agency or a company and then brought to the length
// the accounting program expects. The settings built here give that length and the digits to
// insert, while a CONTA record gives the accounts of the roles. Formatting and roles are tested on
// records built in memory; agencies and companies also need the rows that the fixture stores in
// SetUp. A lookup that finds nothing returns an empty account and adds its text to Errores, which
// is why the tests look at both.
CX_RECORD Contaux(int32_t digitos, const char* insertar = "", int32_t posicion = 0)
{
    CX_RECORD cx{};
    cx.Numero = 1;
    cx.DigitosCuenta = digitos;
    EXPECT_TRUE(cx.DigitoInsertar.SetText(insertar));
    cx.PosicionDigito = posicion;
    return cx;
}

class ResolucionCuentasTest : public FrontOfficeTest {
protected:
    // The record is taken by value, so the blank Estado is set on a copy. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    template <typename R> void Guardar(const char* tabla, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(tabla);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << tabla;
    }
    void GuardarAgtabla(int16_t agencia, const char* cuenta, bool propia = false)
    {
        AT_RECORD at{};
        at.Numero = agencia;
        ASSERT_TRUE(at.Cuenta.SetText(cuenta));
        at.Propia = propia ? 1 : 0;
        Guardar("AGTABLA", at);
    }
    // Companies are written through the file's own buffer and not through a replicated table, so
    // Guardar does not serve here and Estado has to be set by hand.
    void GuardarEmpresa(int32_t numero, const char* cuenta)
    {
        EM_RECORD em{};
        em.Estado = ' ';
        em.Numero = numero;
        ASSERT_TRUE(em.Nombre.SetText("Construcciones Álvarez"));
        ASSERT_TRUE(em.Cuenta.SetText(cuenta));
        TDbFile& f = DbCatalog().File("EMPRESA");
        std::memcpy(f.Buffer(), &em, sizeof em);
        ASSERT_TRUE(f.AddRec());
    }
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        GD_RECORD gd{};
        gd.Numero = 1;
        // Agency 1 counts as the hotel's own through this field alone, since its AGTABLA row is
        // saved without the Propia mark. Agency 2 is the opposite case: it has the mark and is not
        // named here.
        gd.AgenciaPropia = 1;  // the hotel's agency, without account
        Guardar("GENDAT", gd);
        GuardarAgtabla(1, "");
        GuardarAgtabla(2, "4309", true);  // of the house
        GuardarAgtabla(7, "4300007");
        GuardarAgtabla(8, "");
        AG_RECORD con = Agency(7);
        // The prepayment account sits in the agency's own record, apart from the customer account
        // in AGTABLA. Agency 8 gets neither, so it shows what happens when each is missing.
        ASSERT_TRUE(con.CuentaPrepago.SetText("4380007"));
        ASSERT_NE(Add(con), 0);
        ASSERT_NE(Add(Agency(8)), 0);
        GuardarEmpresa(5, "");
        GuardarEmpresa(6, "4310006");
    }
};

TEST(FormatCuentaTest, PadsOrCutsTheSubaccountAndWritesTheInsertDigit)
{
    struct Caso {
        int32_t digitos;
        const char* insertar;
        int32_t posicion;
        bool sustituir;
        const char* cuenta;
        const char* esperada;
    };
    // The first four characters are the group and stay in front; zeros are added, or characters
    // cut, right after them. 4300012 with 10 places becomes 4300, three zeros and 012, and then a
    // 9 at position 5 gives 4300900012. With 6 places, 430000123 keeps 4300 and its last two
    // characters, giving 430023. The insert comes after the padding and replaces characters, so it
    // never changes the length.
    const Caso casos[] = {
        {5, "9", 5, true, "4300012", "4300012"},          // below 6: untouched, no insert either
        {0, "9", 5, true, "43", "43"},                    //
        {10, "", 0, false, "4300012", "4300000012"},      // three zeros after the group
        {10, "9", 5, true, "4300012", "4300900012"},      // the insert replaces the first of them
        {10, "9", 5, false, "4300012", "4300000012"},     // not asked for: no insert
        {10, "", 0, false, "43", "4300000000"},           // shorter than the group: zeros at its end
        {8, "", 0, false, "430", "43000000"},             //
        {10, "9", 5, true, "4300123456", "4300923456"},   // exactly N: kept, but the insert applies
        {10, "9", 0, true, "4300123456", "4300123456"},   // position 0: no insert
        {10, "9", 11, true, "4300123456", "4300123456"},  // past N: no insert
        {10, "9", 10, true, "4300012", "4300000019"},     // at N itself
        {10, "97", 9, true, "4300012", "4300000097"},     // two characters replace two
        {6, "", 0, false, "430000123", "430023"},         // longer: characters cut right after the group
        {10, "", 0, false, "", ""},                       // empty stays empty
        {99, "", 0, false, "4300012", "430000000012"},    // never past a journal line's 12 characters
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cuenta) + " N=" + std::to_string(c.digitos) + " P=" + std::to_string(c.posicion));
        // Formatting depends on the settings alone, so an empty CONTA record is enough.
        const TResolucionCuentas r(Contaux(c.digitos, c.insertar, c.posicion), CO_RECORD{});
        EXPECT_EQ(r.FormatCuenta(c.cuenta, c.sustituir), c.esperada);
        EXPECT_THAT(r.Errores, IsEmpty());
    }
}

TEST(GetCuentaContaTest, EachRoleTakesTheIdentificationDigitOfItsKind)
{
    // With 8 places 4770001 is first padded to 47700001, and the 9 at position 5 then makes it
    // 47709001. IdentIva switches this on for 201 and 204, IdentIngresos for 216; the credit role
    // is padded only.
    CX_RECORD cx = Contaux(8, "9", 5);
    cx.IdentIngresos = 1;
    cx.IdentIva = 1;
    const TResolucionCuentas r(cx, OtrasCuentasRecord({{201, "4770001"}, {204, "4770004"}, {207, "4300"}, {216, "7000001"}}));
    EXPECT_EQ(r.GetCuentaConta(kCuentaVentasGenerica), "70009001");  // incomes: inserted
    EXPECT_EQ(r.GetCuentaConta(201), "47709001");                    // VAT: inserted
    EXPECT_EQ(r.GetCuentaConta(204), "47709004");
    EXPECT_EQ(r.GetCuentaConta(kCuentaCredito), "43000000");  // other roles: never
    EXPECT_EQ(r.GetCuentaConta(kCuentaContado), "");          // no slot: empty, and no error
    EXPECT_EQ(r.GetCuentaConta(0), "");                       // an empty slot's code is no role
    EXPECT_THAT(r.Errores, IsEmpty());

    // With both switches off the digit is still configured, yet the accounts are only padded.
    cx.IdentIngresos = 0;
    cx.IdentIva = 0;
    const TResolucionCuentas sin(cx, OtrasCuentasRecord({{201, "4770001"}, {216, "7000001"}}));
    EXPECT_EQ(sin.GetCuentaConta(kCuentaVentasGenerica), "70000001");
    EXPECT_EQ(sin.GetCuentaConta(201), "47700001");
}

TEST_F(ResolucionCuentasTest, AMissingAccountGivesAnEmptyAccountAndTheErrorText)
{
    struct Caso {
        const char* nombre;
        bool cuentaUnica;
        std::map<int, const char*> otras;
        std::function<std::string(TResolucionCuentas&)> pedir;
        const char* cuenta;
        std::vector<std::string> errores;
    };
    // The order of the fallbacks is what these cases fix. With a single account, agency 7 is
    // refused when 207 is empty, although it has an account of its own; an own agency uses its
    // account, or else cash (208), even then. A company without account goes through the hotel's
    // agency, so a failure there leaves two texts, the agency's before the company's. A prepayment
    // falls back on 211 and never on 207. The invoice number opens the text only when one is
    // passed.
    const Caso casos[] = {
        {"single credit account", true, {{207, "4300"}}, [](auto& r) { return r.GetCuentaAgencia("A-1", 8); }, "4300900000", {}},
        {"single credit account, 207 empty",
         true,
         {},
         [](auto& r) { return r.GetCuentaAgencia("A-12", 7); },
         "",
         {"Factura A-12 Agencia 7 no tiene cuenta contable"}},
        {"agency's own account", false, {{207, "4300"}}, [](auto& r) { return r.GetCuentaAgencia("A-1", 7); }, "4300900007", {}},
        {"agency without account",
         false,
         {{207, "4300"}},
         [](auto& r) { return r.GetCuentaAgencia("", 8); },
         "",
         {"Agencia 8 no tiene cuenta contable"}},
        {"own agency's account", true, {{207, "4300"}}, [](auto& r) { return r.GetCuentaAgencia("", 2); }, "4309900000", {}},
        {"own agency falls back on cash",
         true,
         {{208, "5700"}},
         [](auto& r) { return r.GetCuentaAgencia("", 1); },
         "5700900000",
         {}},
        {"company's own account", false, {}, [](auto& r) { return r.GetCuentaEmpresa(6); }, "4310900006", {}},
        {"company through the hotel agency",
         false,
         {{208, "5700"}},
         [](auto& r) { return r.GetCuentaEmpresa(5); },
         "5700900000",
         {}},
        {"company and hotel agency without account",
         false,
         {{207, "4300"}},
         [](auto& r) { return r.GetCuentaEmpresa(5); },
         "",
         {"Agencia 1 no tiene cuenta contable", "Empresa 5 no tiene cuenta contable"}},
        {"unknown company",
         false,
         {},
         [](auto& r) { return r.GetCuentaEmpresa(99); },
         "",
         {"Agencia 1 no tiene cuenta contable", "Empresa 99 no tiene cuenta contable"}},
        {"agency's prepayment account",
         false,
         {{211, "4389"}},
         [](auto& r) { return r.GetCuentaPrepagoAgencia(7); },
         "4380900007",
         {}},
        {"prepayments account", false, {{211, "4389"}}, [](auto& r) { return r.GetCuentaPrepagoAgencia(8); }, "4389900000", {}},
        {"no prepayment account",
         false,
         {{207, "4300"}},
         [](auto& r) { return r.GetCuentaPrepagoAgencia(8); },
         "",
         {"Agencia 8 no tiene cuenta contable de prepago"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CX_RECORD cx = Contaux(10, "9", 5);
        cx.IdentClientes = 1;
        cx.AsientosPorAgencia = c.cuentaUnica ? 1 : 0;  // stored inverted: set = one account for all
        // Errores gathers texts over the life of the object, so each case needs a new one.
        TResolucionCuentas r(cx, OtrasCuentasRecord(c.otras));
        EXPECT_EQ(r.CuentaUnica, c.cuentaUnica);
        // This call fills Errores, so it must come before the check of the texts, which compares
        // their number and order as well.
        EXPECT_EQ(c.pedir(r), c.cuenta);
        EXPECT_THAT(r.Errores, ElementsAreArray(c.errores));
    }
}

TEST_F(ResolucionCuentasTest, TheCopiesComeFromTheReplicatedTables)
{
    Guardar("CONTAUX", Contaux(10, "9", 5));
    Guardar("CONTA", OtrasCuentasRecord({{207, "4300"}}));
    const TResolucionCuentas r(CopiaContaux(), CopiaOtrasCuentas());
    EXPECT_EQ(r.Aux.DigitosCuenta, 10);
    // The result needs both copies: 4300 comes from CONTA, the padding to 10 places from CONTAUX.
    EXPECT_EQ(r.GetCuentaConta(kCuentaCredito), "4300000000");
}

}  // namespace
