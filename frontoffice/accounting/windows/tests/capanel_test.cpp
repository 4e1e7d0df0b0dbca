// "Contabilidad externa": the first showing, what each row stores, the rows that depend on each
// other, the closing date by right and a save after another workstation's change.
#include "frontoffice/accounting/windows/capanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cuentaswintest.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

namespace {

// Drives the external accounting page through its own controls and compares what its accept button
// leaves in the database. A test stores the records and the operator it needs, puts up the page,
// types or clicks in rows reached by their row constants, accepts, and reads the records back. The
// page writes to two tables: the closing date goes to GENDAT, the other rows checked here to
// CONTAUX. Each new Put gives a page showing what is stored by then, so anything a page must show
// from the start has to be stored first.
class CaPanelTest : public CuentasWinTest {
protected:
    // The identified operator is held outside the fixture object, so it is cleared here before the
    // base teardown; otherwise operator 1 and its rights could carry over into the next test.
    void TearDown() override
    {
        ClearTempRights();
        ClearOperador();
        CuentasWinTest::TearDown();
    }
    // The cast is to a reference, so a row that holds another kind of control throws std::bad_cast
    // and fails the test at once.
    static TQEdit& EditAt(TCaPanel& page, int row) { return dynamic_cast<TQEdit&>(*page.Field(row)); }
    static TQCheckBox& CheckAt(TCaPanel& page, int row) { return dynamic_cast<TQCheckBox&>(*page.Field(row)); }
    static void Accept(TCaPanel& page) { testhelp::Click(*page.EditPanel->AcceptButton); }
    static CX_RECORD StoredContaux()
    {
        // EXPECT is used because the ASSERT macros need a void function. A failed read therefore
        // marks the test failed but lets it go on, and the zeroed start keeps the record from
        // holding indeterminate bytes.
        CX_RECORD cx{};
        EXPECT_TRUE(Replicated("CONTAUX", 1, &cx));
        return cx;
    }
    // The operator scheme with operator 1 identified; "Cambiar fecha cierre" asks for mask 16.
    void OperatorWithRights(int32_t rights)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.UltimoCierreManual = Day(30, 11, 2026);
        for (int n : {33, 6}) SetOpcion(gd, n, true);
        Store("GENDAT", gd);
        OP_RECORD op{};
        op.Numero = 1;
        ASSERT_TRUE(op.Nombre.SetText("Ana"));
        op.Derechos = rights;
        op.CaducidadClave = 0xFFFF;
        Store("OPERADOR", op);
        EN_RECORD en = DefaultEntraRecord();
        // Operations count from 1 and the array from 0, hence the minus one. With mask 16, rights
        // of 16 share a bit with it (16 & 16 = 16) and rights of 1 do not (1 & 16 = 0).
        en.DerechosOperacion[opCambiarFechaCierre - 1] = 16;
        Store("ENTRA", en);
        // Identified last, once the operator's record and the mask of the operation are both
        // stored.
        SetOperadorIdentificado(1, false);
    }
};

}  // namespace

TEST_F(CaPanelTest, AFirstShowingMakesTheRecordAndEachRowStoresItsField)
{
    auto* page = Put<TCaPanel>();
    // The test has stored no CONTAUX record of its own, so finding number 1 here means that
    // showing the page made it.
    CX_RECORD cx = StoredContaux();
    EXPECT_EQ(+cx.Programa, 0);
    EXPECT_EQ(+cx.AsientosPorAgencia, 0);
    // The box is the inverse of the stored byte: 0 is ticked, 1 is unticked.
    EXPECT_TRUE(CheckAt(*page, TCaPanel::kPorAgencia).Checked());

    // What the page does not write stays as read; "Asientos de pagos" holds 1 without its option.
    for (int i = 0; i < 9; ++i) cx.Reservado99[i] = static_cast<uint8_t>(0xB0 + i);
    cx.Programa = 8;
    cx.AsientosPagos = 1;
    Store("CONTAUX", cx);
    page = Put<TCaPanel>();
    EXPECT_FALSE(CheckAt(*page, TCaPanel::kPagos).Checked());
    EXPECT_FALSE(page->Field(TCaPanel::kPagos)->Enabled());
    ASSERT_TRUE(testhelp::ChooseItem(dynamic_cast<TQComboBox&>(*page->Field(TCaPanel::kPrograma)), 0));
    testhelp::Click(CheckAt(*page, TCaPanel::kPorAgencia));  // unticked: one account for all
    // Five characters more than are kept: of the 45 typed, the stored folder holds 40.
    TypeField(*page->Field(TCaPanel::kCarpeta), std::string(45, 'c'));
    EmptyField(*page->Field(TCaPanel::kLetraCredito));
    TypeField(*page->Field(TCaPanel::kLetraContado), "K");
    TypeField(*page->Field(TCaPanel::kDiario), "7");
    ASSERT_TRUE(page->Editing());
    Accept(*page);
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_FALSE(page->Editing());
    const CX_RECORD stored = StoredContaux();
    EXPECT_EQ(+stored.Programa, 0);
    EXPECT_EQ(+stored.AsientosPorAgencia, 1);
    EXPECT_EQ(stored.Carpeta.Text(), std::string(40, 'c'));
    // An emptied letter is stored as a space, not as a zero byte.
    EXPECT_EQ(stored.LetraCredito, ' ');
    EXPECT_EQ(stored.LetraCaja, 'K');
    EXPECT_EQ(stored.LetraCobros, ' ');
    EXPECT_EQ(+stored.Diario, 7);
    // The row was disabled and nobody clicked it, yet the save writes what the box shows: the
    // stored 1 becomes 0.
    EXPECT_EQ(+stored.AsientosPagos, 0);
    // The nine bytes 0xB0 to 0xB8 differ from each other and from zero, so a save that cleared or
    // shifted them would be noticed.
    EXPECT_EQ(std::memcmp(stored.Reservado99, cx.Reservado99, sizeof cx.Reservado99), 0);

    // Ticked again: byte 17 back to 0.
    testhelp::Click(CheckAt(*page, TCaPanel::kPorAgencia));
    Accept(*page);
    EXPECT_EQ(+StoredContaux().AsientosPorAgencia, 0);
}

// The account prefixes and the inserted digit are parts of the ledger accounts: anything but
// digits is refused at "Aceptar", nothing stored, the typing kept and the page still editing.
TEST_F(CaPanelTest, AnAccountPrefixOrAnInsertedDigitWithAnythingButDigitsIsRefused)
{
    // The first and last cases use the same row, so only the "A" in "43A" can explain its refusal.
    // "43 0" covers a blank between digits.
    struct Case {
        int fila;
        const char* typed;
        const char* refusal;  // nullptr: stored
    } const cases[] = {
        {TCaPanel::kPrefijoAgencias, "43A", "Prefijo cuentas agencias sólo admite cifras: 43A"},
        {TCaPanel::kPrefijoEmpresas, "43 0", "Prefijo cuentas empresas sólo admite cifras: 43 0"},
        {TCaPanel::kInsertarDigito, "x", "Insertar dígito sólo admite cifras: x"},
        {TCaPanel::kPrefijoAgencias, "430", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* page = Put<TCaPanel>();
        // Read after the page is put up, because in the first case the record does not exist
        // before that.
        const CX_RECORD before = StoredContaux();
        boxes_.clear();
        TypeField(*page->Field(c.fila), c.typed);
        Accept(*page);
        if (c.refusal) {
            EXPECT_THAT(boxes_, ::testing::ElementsAre(c.refusal));
            EXPECT_TRUE(page->Editing());
            EXPECT_EQ(dynamic_cast<TQEdit&>(*page->Field(c.fila)).Text(), c.typed);
            const CX_RECORD after = StoredContaux();
            // The whole record is compared, so a refusal may not store the rows that were valid
            // either.
            EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
        } else {
            EXPECT_TRUE(boxes_.empty());
            EXPECT_FALSE(page->Editing());
            // Reads the agencies' prefix whatever the case's row is; an accepted case for another
            // row needs its own field here.
            EXPECT_EQ(StoredContaux().PrefijoAgencias.Text(), c.typed);
        }
    }
}

TEST_F(CaPanelTest, DetalladosFollowsAsientosDeCobros)
{
    CX_RECORD cx{};
    cx.Numero = 1;
    cx.AsientosCobros = 1;
    cx.Detallado = 1;
    Store("CONTAUX", cx);
    auto* page = Put<TCaPanel>();
    TQCheckBox& detallados = CheckAt(*page, TCaPanel::kDetallados);
    EXPECT_TRUE(detallados.Checked());
    testhelp::Click(CheckAt(*page, TCaPanel::kCobros));
    EXPECT_FALSE(detallados.Checked());
    EXPECT_FALSE(detallados.Enabled());
    // Ticking the parent row again only enables the dependent one. Its earlier tick, stored as 1,
    // was lost when the parent was unticked and does not come back.
    testhelp::Click(CheckAt(*page, TCaPanel::kCobros));
    EXPECT_TRUE(detallados.Enabled());
    EXPECT_FALSE(detallados.Checked());
}

TEST_F(CaPanelTest, TheInsertedDigitAndItsPositionAreEditedAlone)
{
    auto* page = Put<TCaPanel>();
    TypeField(*page->Field(TCaPanel::kInsertarDigito), "1");
    for (int row : {TCaPanel::kDiario, TCaPanel::kCarpeta, TCaPanel::kUsuario, TCaPanel::kPrefijoAgencias})
        EXPECT_TRUE(EditAt(*page, row).ReadOnly()) << row;
    EXPECT_TRUE(CheckAt(*page, TCaPanel::kAcumulado).ReadOnly());
    EXPECT_FALSE(EditAt(*page, TCaPanel::kInsertarDigito).ReadOnly());
    EXPECT_FALSE(EditAt(*page, TCaPanel::kPosicion).ReadOnly());
    // Emptying the digit closes its position but does not reopen the other rows: "Diario" is still
    // read-only afterwards.
    EmptyField(*page->Field(TCaPanel::kInsertarDigito));
    EXPECT_TRUE(EditAt(*page, TCaPanel::kPosicion).ReadOnly());
    EXPECT_TRUE(EditAt(*page, TCaPanel::kDiario).ReadOnly());

    // Another row first: "Insertar dígito" closes, and stays closed after the save.
    page = Put<TCaPanel>();
    testhelp::TypeText(*page->Field(TCaPanel::kDiario), "2");
    EXPECT_TRUE(EditAt(*page, TCaPanel::kInsertarDigito).ReadOnly());
    Accept(*page);
    EXPECT_TRUE(EditAt(*page, TCaPanel::kInsertarDigito).ReadOnly());
    EXPECT_EQ(+StoredContaux().Diario, 2);
}

TEST_F(CaPanelTest, TheClosingDateIsWrittenOnlyWithItsRight)
{
    struct Case {
        const char* name;
        int32_t rights;
        bool granted;
    };
    const Case cases[] = {{"granted", 16, true}, {"not granted", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run for each case, which also puts the closing date back to 30 November after the
        // granted case has moved it to 10 December.
        OperatorWithRights(c.rights);
        auto* page = Put<TCaPanel>();
        auto& cierre = dynamic_cast<TDEdit&>(*page->Field(TCaPanel::kFechaCierre));
        EXPECT_EQ(+cierre.Date(), Day(30, 11, 2026));
        // Without the right the date is still shown, but it cannot be edited.
        EXPECT_EQ(cierre.ReadOnly(), !c.granted);
        if (c.granted) TypeField(cierre, ShowDate(Day(10, 12, 2026)));
        // Typed in both cases, so the one without the right also proves that the rest of the page
        // can be saved.
        TypeField(*page->Field(TCaPanel::kUsuario), "ana");
        Accept(*page);
        ASSERT_EQ(page->LastSaveResult(), 0);
        GD_RECORD gd{};
        ASSERT_TRUE(Replicated("GENDAT", 1, &gd));
        EXPECT_EQ(+gd.UltimoCierreManual, c.granted ? Day(10, 12, 2026) : Day(30, 11, 2026));
        EXPECT_EQ(StoredContaux().Usuario.Text(), "ana");
    }
}

TEST_F(CaPanelTest, ASaveAfterAnotherWorkstationsChangeWritesNothing)
{
    // The right is needed so that the page has a closing date to save as well, and with it a
    // second table to write.
    OperatorWithRights(16);
    auto* page = Put<TCaPanel>();
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("CONTAUX");
    // The second workstation must first hear of the record this page's showing has just made, or
    // its Find could miss it.
    SecondWorkstation().SyncCatalog().WaitForNotices();
    ASSERT_TRUE(theirs.Find(1));
    theirs.Rec<CX_RECORD>().Diario = 9;
    ASSERT_EQ(theirs.Update(), 0);
    SecondWorkstation().SyncCatalog().WaitForNotices();
    // Lets this workstation take in the other's change before typing starts; the page was put up
    // before that change.
    Settle();

    TypeField(*page->Field(TCaPanel::kFechaCierre), ShowDate(Day(12, 12, 2026)));
    TypeField(*page->Field(TCaPanel::kUsuario), "ana");
    Accept(*page);
    EXPECT_EQ(page->LastSaveResult(), 9017);
    const CX_RECORD cx = StoredContaux();
    EXPECT_EQ(+cx.Diario, 9);
    EXPECT_EQ(cx.Usuario.Text(), "");
    GD_RECORD gd{};
    ASSERT_TRUE(Replicated("GENDAT", 1, &gd));
    // Nobody else touched GENDAT, yet the new date is not stored either: the conflict on CONTAUX
    // holds back both tables.
    EXPECT_EQ(+gd.UltimoCierreManual, Day(30, 11, 2026));
    // The typing kept, still editing; "Cancelar" shows the other desk's values, and a save works.
    EXPECT_TRUE(page->Editing());
    EXPECT_EQ(dynamic_cast<TEdit&>(*page->Field(TCaPanel::kUsuario)).Text(), "ana");
    testhelp::Click(*page->EditPanel->CancelButton);
    EXPECT_FALSE(page->Editing());
    EXPECT_EQ(dynamic_cast<TNEdit&>(*page->Field(TCaPanel::kDiario)).GetELongInt(), 9);
    EXPECT_EQ(dynamic_cast<TEdit&>(*page->Field(TCaPanel::kUsuario)).Text(), "");
    TypeField(*page->Field(TCaPanel::kUsuario), "ana");
    Accept(*page);
    EXPECT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(StoredContaux().Usuario.Text(), "ana");
    // The second save starts from the values reloaded by the cancel, so it adds the user and keeps
    // the other desk's 9.
    EXPECT_EQ(+StoredContaux().Diario, 9);
}
