/*
 * Checks who becomes the identified operator or technician under different option settings. The
 * tests store options and people, give typed passwords or list choices to a form object, and read
 * the outcome in two places: the returned result (close, stay open or end the program) and the
 * process-wide operator with its rights and read-only flag. That operator outlives a form, so the
 * looping tests set or clear it before each case. Options are stored before the form that is to
 * follow them is built. The last tests cover the wrappers that decide whether a form is shown at
 * all and what goes into the log.
 */
#include "frontoffice/helpers/identificacion.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/foundation/secretsettings.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

using R = ResultadoIdentificacion;

class IdentificacionTest : public HelpersTest {
protected:
    // The date is pinned so that the expiry cases, placed one day around it, do not depend on the
    // day the tests run.
    void SetUp() override
    {
        HelpersTest::SetUp();
        SetToday(Day(14, 12, 2026));
    }
    // Starts from an empty record, so an option that is not listed is off; a call replaces the
    // earlier set and does not add to it. Tests call this repeatedly, and the record goes in under
    // number 1 each time.
    void SetOpciones(std::initializer_list<int> on)
    {
        GD_RECORD gd{};
        for (int n : on) SetOpcion(gd, n, true);
        StoreGendat(gd);
    }
    // The default expiry is the highest value the date field can hold, so a password counts as
    // expired only where a test asks for it. An empty password leaves the operator with none,
    // which is enough for the list mode.
    void AddOperador(int32_t numero, const char* nombre, const char* clave, int32_t derechos = 4, bool soloLectura = false,
                     uint16_t caducidad = 0xFFFF)
    {
        OP_RECORD op{};
        op.Numero = numero;
        ASSERT_TRUE(op.Nombre.SetText(nombre));
        op.Derechos = derechos;
        op.SoloLectura = soloLectura ? 1 : 0;
        op.CaducidadClave = caducidad;
        StoreTableRecord("OPERADOR", op);
        // The password is set by operator number, so the record has to be in the table first.
        if (*clave) { ASSERT_EQ(SetClaveOperador(numero, clave), 0); }
    }
    void AddTecnico(int32_t numero, const char* clave)
    {
        TN_RECORD tn{};
        tn.Numero = numero;
        ASSERT_TRUE(tn.Nombre.SetText("Técnico"));
        StoreTableRecord("TECNICO", tn);
        ASSERT_EQ(SetClaveTecnico(numero, clave), 0);
    }
    // Returns a copy of the record, which stays usable after the clone it was read through is
    // gone.
    OP_RECORD StoredOperador(int32_t numero)
    {
        TSyncTable t;
        SyncCatalog().Table("OPERADOR").Clone(t);
        EXPECT_TRUE(t.Find(numero));
        return t.Rec<OP_RECORD>();
    }
    // Counts the whole log file, so a test has to compare the figures from before and after its
    // step.
    int32_t LogEntries() { return DbCatalog().File("LOG").UsedRecs(); }
};

// Password mode: the matrix of who a typed text identifies, with rights and read-only flag.
TEST_F(IdentificacionTest, PasswordModeIdentifiesOperatorTechnicianMasterOrNobody)
{
    // Option 33 makes the form ask for a password; without it the form offers the list of names.
    SetOpciones({33});
    AddOperador(3, "Ana", "ana-3", 1 | 4, true);
    AddOperador(5, "Luis", "luis-5", 2);
    AddTecnico(2, "tec-2");
    // Operator 0 stands for nobody, with no rights. The master's rights of -1 have all the bits
    // set, so a test of any single right succeeds.
    struct Case {
        const char* clave;
        int32_t operador;
        int32_t derechos;
        bool soloLectura;
    } cases[] = {
        {"ana-3", 3, 1 | 4, true},
        {"luis-5", 5, 2, false},
        {"tec-2", kOperadorTecnico, kDerechoServicioTecnico, false},
        {"KeM TaV", kOperadorMaestro, -1, false},
        {"kem tav", 0, 0, false},  // compared exactly, case and all
        {"ANA-3", 0, 0, false},
        {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clave);
        // Number 9 is in none of the expected results, so an identification left in place would
        // show.
        SetOperadorIdentificado(9, true);  // an earlier identification is always replaced
        IdentificacionOperador form;
        ASSERT_TRUE(form.ModoClave());
        EXPECT_EQ(form.AceptarClave(c.clave), R::Cerrar);  // option 6 off: no question repeated
        EXPECT_EQ(form.Mensaje(), "");
        EXPECT_EQ(GetOperador(), c.operador);
        EXPECT_EQ(IsSoloLectura(), c.soloLectura);
        EXPECT_EQ(GetDerechosOperador(), c.derechos);
    }
}

// The operator record keeps no clear password and gets the identification's moment.
TEST_F(IdentificacionTest, AnIdentificationStampsTheRecordAndStoresNoClearPassword)
{
    SetOpciones({33});
    AddOperador(3, "Ana", "ana-3");
    SetTime(9, 30);
    IdentificacionOperador form;
    ASSERT_EQ(form.AceptarClave("ana-3"), R::Cerrar);
    const OP_RECORD rec = StoredOperador(3);
    EXPECT_EQ(rec.Clave.Raw(), "");
    const double momento = rec.UltimaIdentificacion;
    EXPECT_GT(momento, 0.0);
    // Searches the raw bytes of the whole record, so the clear text would be found in any field
    // and not only in the password's own.
    const auto* bytes = reinterpret_cast<const char*>(&rec);
    EXPECT_EQ(std::string(bytes, sizeof rec).find("ana-3"), std::string::npos);
}

// Mandatory: two messages counting down, the third failure ends the program.
TEST_F(IdentificacionTest, MandatoryPasswordGivesThreeAttempts)
{
    SetOpciones({33, 6});
    AddOperador(3, "Ana", "ana-3");
    // One form has to take all the attempts, since the count belongs to it. It starts at 3: the
    // first failure leaves 2, the second leaves 1, and the third returns Terminar.
    IdentificacionOperador form;
    ASSERT_TRUE(form.Obligatorio());
    EXPECT_EQ(form.AceptarClave("x"), R::Seguir);
    EXPECT_EQ(form.Mensaje(), "Operador obligatorio \r\nQuedan 2 intentos");
    EXPECT_EQ(form.AceptarClave("y"), R::Seguir);
    EXPECT_EQ(form.Mensaje(), "Operador obligatorio \r\nQuedan 1 intentos");
    EXPECT_EQ(form.AceptarClave("z"), R::Terminar);
    EXPECT_EQ(GetOperador(), 0);
}

TEST_F(IdentificacionTest, ExpiredPasswordsAreRefusedWithoutCountingAnAttempt)
{
    // Dates are day numbers, so adding or taking 1 gives the neighbouring day. The expiry date
    // itself is already refused, which makes the day before it the last good one. A stored 0 is
    // refused too, but only while option 97 is on.
    const uint16_t hoy = Day(14, 12, 2026);
    struct Case {
        const char* what;
        bool caducar;
        uint16_t caducidad;
        int32_t operador;
    } cases[] = {
        {"expires today", true, hoy, 0},
        {"never set (0)", true, 0, 0},
        {"expired yesterday", true, static_cast<uint16_t>(hoy - 1), 0},
        {"expires tomorrow", true, static_cast<uint16_t>(hoy + 1), 3},
        {"option off", false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Option 6 is on in both branches, so a refusal that used up an attempt would show in the
        // count left, which must still be 3.
        if (c.caducar) SetOpciones({33, 6, 97});
        else SetOpciones({33, 6});
        AddOperador(3, "Ana", "ana-3", 4, false, c.caducidad);
        ClearOperador();
        IdentificacionOperador form;
        const R r = form.AceptarClave("ana-3");
        EXPECT_EQ(GetOperador(), c.operador);
        if (c.operador == 0) {
            EXPECT_EQ(r, R::Seguir);
            EXPECT_EQ(form.Mensaje(), "Clave caducado, avisa responsable de protección de datos");
            EXPECT_EQ(form.IntentosRestantes(), 3);
        } else {
            EXPECT_EQ(r, R::Cerrar);
        }
    }
}

// Regression: with equal passwords the first operator in table order must win.
TEST_F(IdentificacionTest, EqualPasswordsIdentifyTheFirstOperator)
{
    SetOpciones({33});
    // Stored in the order 8, 4 so that the order of entry and the order of the table differ; the
    // lower number has to win.
    AddOperador(8, "Luis", "igual");
    AddOperador(4, "Ana", "igual");
    IdentificacionOperador form;
    ASSERT_EQ(form.AceptarClave("igual"), R::Cerrar);
    EXPECT_EQ(GetOperador(), 4);
}

// A master code set in the settings replaces the built-in one, which then opens nothing.
TEST_F(IdentificacionTest, MasterCodeComesFromItsHashedSetting)
{
    SetOpciones({33});
    ASSERT_EQ(SetSecretSetting(kClaveMaestraSetting, "otra maestra"), 0);
    IdentificacionOperador form;
    // With option 6 off, a code that opens nothing also closes the form, so the result alone does
    // not tell success from failure. The operator number does.
    EXPECT_EQ(form.AceptarClave("KeM TaV"), R::Cerrar);
    EXPECT_EQ(GetOperador(), 0);
    EXPECT_EQ(form.AceptarClave("otra maestra"), R::Cerrar);
    EXPECT_EQ(GetOperador(), kOperadorMaestro);
}

TEST_F(IdentificacionTest, ListModeItemsAndChoices)
{
    // Ana is read-only and Luis is not, so choosing one after the other shows that the flag
    // follows the person.
    AddOperador(3, "Ana", "", 4, true);
    AddOperador(5, "Luis", "", 2);
    {
        SetOpciones({});
        IdentificacionOperador form;
        ASSERT_FALSE(form.ModoClave());
        EXPECT_EQ(form.Elementos(), (std::vector<std::string>{"", "Ana", "Luis"}));
        // Someone is identified beforehand so that choosing the empty item can be seen to clear
        // the operator.
        SetOperadorIdentificado(5);
        EXPECT_EQ(form.AceptarElemento(0), R::Cerrar);  // the empty item: nobody, form closes
        EXPECT_EQ(GetOperador(), 0);
        EXPECT_EQ(form.AceptarElemento(1), R::Cerrar);
        EXPECT_EQ(GetOperador(), 3);
        EXPECT_TRUE(IsSoloLectura());
        EXPECT_EQ(form.AceptarElemento(2), R::Cerrar);
        EXPECT_EQ(GetOperador(), 5);
        EXPECT_FALSE(IsSoloLectura());
        // The change works on the live form and moves the positions: index 0 was nobody and is now
        // Ana, who was at 1.
        form.SetObligatorio(true);  // the empty item goes
        EXPECT_EQ(form.Elementos(), (std::vector<std::string>{"Ana", "Luis"}));
        EXPECT_EQ(form.AceptarElemento(0), R::Cerrar);
        EXPECT_EQ(GetOperador(), 3);
    }
    {
        SetOpciones({6});
        IdentificacionOperador form;
        EXPECT_EQ(form.Elementos(), (std::vector<std::string>{"Ana", "Luis"}));
        // An index of -1 is treated like a wrong password and uses up one of the three attempts.
        EXPECT_EQ(form.AceptarElemento(-1), R::Seguir);  // nothing chosen
        EXPECT_EQ(form.Mensaje(), "Operador obligatorio \r\nQuedan 2 intentos");
        EXPECT_EQ(form.AceptarElemento(1), R::Cerrar);
        EXPECT_EQ(GetOperador(), 5);
        form.SetObligatorio(false);
        EXPECT_EQ(form.Elementos(), (std::vector<std::string>{"", "Ana", "Luis"}));
    }
}

TEST_F(IdentificacionTest, CancelKeepsOrClearsTheOperatorByTheOptions)
{
    // Option 60 is what keeps an earlier operator on a cancel. With option 6 alone the operator is
    // cleared although the form stays open, so 5 becomes 0; with both, 5 remains and the form
    // closes. If nobody was identified, option 60 changes nothing.
    struct Case {
        const char* what;
        std::initializer_list<int> opciones;
        int32_t antes;
        R resultado;
        int32_t despues;
    } cases[] = {
        {"not mandatory", {}, 5, R::Cerrar, 0},
        {"mandatory, nobody left", {6}, 5, R::Seguir, 0},
        {"mandatory, identified once", {6, 60}, 5, R::Cerrar, 5},
        {"mandatory once, nobody", {6, 60}, 0, R::Seguir, 0},
    };
    const std::string porque = "Operador obligatorio: identifíquese para continuar";
    AddOperador(5, "Luis", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetOpciones(c.opciones);
        SetOperadorIdentificado(c.antes, c.antes != 0);
        IdentificacionOperador form;
        EXPECT_EQ(form.Cancelar(), c.resultado);
        EXPECT_EQ(form.Mensaje(), c.resultado == R::Seguir ? porque : "");  // staying open says why
        EXPECT_EQ(GetOperador(), c.despues);
        if (c.despues == 0) {
            EXPECT_FALSE(IsSoloLectura());  // clearing resets both
        }
    }
}

// When the form is due and which connection entries a change of operator writes.
TEST_F(IdentificacionTest, IdentificationIsAskedAndLoggedByTheOptions)
{
    AddOperador(3, "Ana", "");
    AddOperador(5, "Luis", "");
    // Entries need option 101. Going from nobody to 3 writes one, from 3 to 5 two, and choosing 3
    // again none. The master and the technician write none even with the option on.
    struct Case {
        const char* what;
        std::initializer_list<int> opciones;
        int32_t antes;
        int32_t elige;  // who the shown form identifies
        bool mostrado;
        int32_t entradas;
    } cases[] = {
        {"nobody yet", {101}, 0, 3, true, 1},
        {"identified, not mandatory", {101}, 3, 5, false, 0},
        {"mandatory every time: change", {6, 101}, 3, 5, true, 2},
        {"mandatory every time: same", {6, 101}, 3, 3, true, 0},
        {"mandatory once", {6, 60, 101}, 3, 5, false, 0},
        {"master code", {101}, 0, kOperadorMaestro, true, 0},
        {"technician", {101}, 0, kOperadorTecnico, true, 0},
        {"logging off", {}, 0, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetOpciones(c.opciones);
        SetOperadorIdentificado(c.antes);
        // The log grows from case to case, so each one measures from its own starting count.
        const int32_t antes = LogEntries();
        bool mostrado = false;
        // The callback stands in for the form: it notes that it ran and identifies someone, as an
        // accepted form would.
        const int32_t r = IdentificarOperadorCon([&] {
            mostrado = true;
            SetOperadorIdentificado(c.elige);
        });
        EXPECT_EQ(mostrado, c.mostrado);
        // When the form is not due, the operator already identified is returned and the callback's
        // choice never takes place.
        EXPECT_EQ(r, c.mostrado ? c.elige : c.antes);
        EXPECT_EQ(LogEntries() - antes, c.entradas);
    }
}

TEST_F(IdentificacionTest, TechnicianFormAndItsAttempts)
{
    bool mostrado = false;
    // The callback would return 1, so the expected 0 can only come from not calling it.
    EXPECT_EQ(IdentificarTecnicoCon([&] {
                  mostrado = true;
                  return 1;
              }),
              0);
    EXPECT_FALSE(mostrado);  // no technicians: no form
    AddTecnico(2, "tec-2");
    AddTecnico(7, "tec-7");
    {
        IdentificacionTecnico form;
        EXPECT_FALSE(form.Obligatorio());
        // While option 63 is off, a wrong password closes the form with technician 0 and can be
        // followed by another try on the same form.
        EXPECT_EQ(form.Aceptar("nadie"), R::Cerrar);
        EXPECT_EQ(form.Tecnico(), 0);
        EXPECT_EQ(form.Aceptar("tec-7"), R::Cerrar);
        EXPECT_EQ(form.Tecnico(), 7);
    }
    SetOpciones({63});
    // Built after option 63 is stored, so it is mandatory and starts with its own three attempts.
    // An empty text and a password in the wrong case both use one up.
    IdentificacionTecnico form;
    EXPECT_EQ(form.Aceptar(""), R::Seguir);
    EXPECT_EQ(form.Mensaje(), "Técnico obligatorio \r\nQuedan 2 intentos");
    EXPECT_EQ(form.Aceptar("TEC-2"), R::Seguir);
    EXPECT_EQ(form.Mensaje(), "Técnico obligatorio \r\nQuedan 1 intentos");
    EXPECT_EQ(form.Aceptar("x"), R::Terminar);
    EXPECT_EQ(IdentificarTecnicoCon([] { return 2; }), 2);
}
