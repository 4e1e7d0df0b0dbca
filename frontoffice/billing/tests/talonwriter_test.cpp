/*
 * Checks the rules for accepting, storing, changing and deleting an agency's collections, without
 * any form. The accept check and the field adjustment are tried on records in memory. Writes and
 * deletions are then followed through the stored collection, the payments assigned from it and the
 * cash movement of a reception collection, which both refer to it by date and number. A write
 * takes the new record and the previous one, an all-zero one for a new collection, and puts the
 * number given into the caller's record.
 */
#include "frontoffice/billing/talonwriter.h"

#include <gmock/gmock.h>

#include <string>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/helpers/collections.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
constexpr int kOptCajaTalones = 48;
}  // namespace

class TalonWriterTest : public CobrosTest {
protected:
    void SetUp() override
    {
        CobrosTest::SetUp();
        // The clock is fixed because a cash movement takes its time from it; the tests compare
        // with 9:30 and place closings around it.
        SetToday(Day(14, 12, 2026));
        SetTime(9, 30);
    }
};

TEST_F(TalonWriterTest, TheAcceptRefusesANewCollectionWithoutAgencyOrDateAndAnAmountBelowTheAssigned)
{
    struct Case {
        const char* name;
        int16_t agencia;
        uint16_t fecha;
        // 0.0 stands for a record not stored yet. Amount 0 is refused only for those: a stored
        // collection may be changed to 0.
        double sello;
        // The amount is held against the assigned one only when it is positive: 100 below 300 is
        // refused, while 0 and -50 pass.
        int32_t importe, asignado;
        const char* mensaje;  // nullptr: accepted
    } cases[] = {
        {"new without agency", 0, Day(1, 12, 2026), 0.0, 100, 0, "Agencia errónea"},
        {"new without date", 5, 0, 0.0, 100, 0, "Fecha errónea"},
        {"new with amount 0", 5, Day(1, 12, 2026), 0.0, 0, 0, "Falta el importe del cobro"},
        {"new with a negative amount", 5, Day(1, 12, 2026), 0.0, -100, 0, nullptr},
        {"stored, positive below assigned", 5, Day(1, 12, 2026), 1.0, 100, 300, "Importe erróneo"},
        {"stored, 0 while assigned", 5, Day(1, 12, 2026), 1.0, 0, 300, nullptr},
        {"stored, negative while assigned", 5, Day(1, 12, 2026), 1.0, -50, 300, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        TA_RECORD ta{};
        ta.Agencia = c.agencia;
        ta.Fecha = c.fecha;
        ta.Sello = c.sello;
        ta.Importe = c.importe;
        ta.Asignado = c.asignado;
        if (c.mensaje) {
            EXPECT_EQ(ComprobarTalon(ta), kTalonRefusado);
            EXPECT_THAT(Messages(), ElementsAre(c.mensaje));
        } else {
            EXPECT_EQ(ComprobarTalon(ta), 0);
            EXPECT_THAT(Messages(), IsEmpty());
        }
    }
    // The refusal of a new amount 0 belongs to the accept check alone; stored directly, the
    // collection is kept and gets number 1.
    const TA_RECORD cero = NuevoTalon(Day(1, 12, 2026), 0);  // amount 0 is stored
    EXPECT_EQ(+cero.Numero, 1);
    EXPECT_EQ(+StoredTalon(Day(1, 12, 2026), 1).Importe, 0);
}

TEST_F(TalonWriterTest, TheFieldsOfEachKindFollowItsRules)
{
    // Each case has an amount of 200. At reception, form 3 with all 200 in cash becomes form 0
    // with no cash part, form 3 with 50 in cash stays as it is, and form 0 drops its 80. A bank
    // collection loses form and cash part but keeps bank, due date and identification, which a
    // reception one loses.
    struct Case {
        const char* name;
        uint8_t recepcion;
        int32_t forma, contado;
        int32_t forma2, contado2;  // as stored
    } cases[] = {
        {"reception all in cash", 1, 3, 200, 0, 0},
        {"reception card with 50 in cash", 1, 3, 50, 3, 50},
        {"reception cash form", 1, 0, 80, 0, 0},
        {"bank", 0, 3, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TA_RECORD ta{};
        ta.Importe = 200;
        ta.EnRecepcion = c.recepcion;
        ta.FormaPago = c.forma;
        ta.ImporteContado = c.contado;
        ta.Banco = 7;
        ta.Vencimiento = Day(30, 12, 2026);
        ASSERT_TRUE(ta.Identificacion.SetText("CH-1"));
        AjustarCamposTalon(ta);
        EXPECT_EQ(+ta.FormaPago, c.forma2);
        EXPECT_EQ(+ta.ImporteContado, c.contado2);
        EXPECT_EQ(+ta.Banco, c.recepcion ? 0 : 7);
        EXPECT_EQ(+ta.Vencimiento, c.recepcion ? 0 : Day(30, 12, 2026));
        EXPECT_EQ(ta.Identificacion.Text(), c.recepcion ? "" : "CH-1");
    }
}

TEST_F(TalonWriterTest, AReceptionCollectionKeepsOneCashMovementThatFollowsItUntilItBecomesABankOne)
{
    SetOption(kOptCajaTalones, true);
    const uint16_t fecha = Day(14, 12, 2026);
    TA_RECORD ta = NuevoTalon(fecha, 200, true);
    auto movs = All<LC_RECORD>("LCFECHA");
    ASSERT_EQ(movs.size(), 1u);
    EXPECT_EQ(movs[0].Concepto.Text(), "COBRO CREDITO AG. 5");
    EXPECT_EQ(+movs[0].Fecha, fecha);
    EXPECT_EQ(+movs[0].Hora, Hora(9, 30));
    EXPECT_EQ(+movs[0].Cobro, 200);
    EXPECT_EQ(+movs[0].Automatico, 1);
    EXPECT_EQ(+movs[0].FechaTalon, fecha);
    EXPECT_EQ(+movs[0].NumeroTalon, +ta.Numero);

    SetTime(11, 0);  // a later change keeps the movement's date, time and concept
    TA_RECORD viejo = ta;
    ta.Importe = 250;
    ASSERT_EQ(WriteTalon(ta, viejo), 0);
    movs = All<LC_RECORD>("LCFECHA");
    ASSERT_EQ(movs.size(), 1u);
    EXPECT_EQ(+movs[0].Cobro, 250);
    EXPECT_EQ(+movs[0].Hora, Hora(9, 30));
    EXPECT_EQ(movs[0].Concepto.Text(), "COBRO CREDITO AG. 5");

    viejo = ta;
    // No closing has been added, so the movement is still in the open period and can be removed
    // when the collection leaves reception.
    ta.EnRecepcion = 0;
    ASSERT_EQ(WriteTalon(ta, viejo), 0);
    EXPECT_THAT(All<LC_RECORD>("LCFECHA"), IsEmpty());
    EXPECT_EQ(+StoredTalon(fecha, ta.Numero).EnRecepcion, 0);
}

TEST_F(TalonWriterTest, AMovementBeforeTheLastClosingStaysWhenItsCollectionChangesOrIsDeleted)
{
    SetOption(kOptCajaTalones, true);
    const uint16_t fecha = Day(14, 12, 2026);
    TA_RECORD ta = NuevoTalon(fecha, 200, true);
    TA_RECORD otro = NuevoTalon(fecha, 80, true);  // made at 9:30 too
    AddCierre(fecha, Hora(10, 0));                 // closes the period holding both 9:30 movements
    TA_RECORD viejo = ta;
    ta.EnRecepcion = 0;
    ASSERT_EQ(WriteTalon(ta, viejo), 0);
    // Both movements remain, and the first still shows 200, so the cash of the closed period does
    // not change afterwards.
    ASSERT_EQ(All<LC_RECORD>("LCFECHA").size(), 2u);
    EXPECT_EQ(+All<LC_RECORD>("LCFECHA")[0].Cobro, 200);

    ASSERT_EQ(BorrarTalon(otro.Fecha, otro.Numero), 0);
    EXPECT_EQ(All<LC_RECORD>("LCFECHA").size(), 2u);
    // The deletion itself succeeds: the collection goes and only its closed movement is left
    // behind.
    EXPECT_EQ(All<TA_RECORD>("TAFECHA").size(), 1u);
}

TEST_F(TalonWriterTest, DeletingChecksTheStoredAssignedAmountAndTakesTheOpenMovementAlong)
{
    SetOption(kOptCajaTalones, true);
    const uint16_t fecha = Day(14, 12, 2026);
    TA_RECORD asignado = NuevoTalon(fecha, 300);
    TA_RECORD libre = NuevoTalon(fecha, 200, true);
    // Assigned at another moment than the row was read: the check looks at the stored record.
    TA_RECORD leido = asignado;
    asignado.Asignado = 100;
    ASSERT_EQ(WriteTalon(asignado, leido), 0);
    ClearMessages();
    // Only date and number are passed, so the caller's older copy, which still says 0 assigned,
    // has no part in the decision.
    EXPECT_EQ(BorrarTalon(leido.Fecha, leido.Numero), kTalonAdjudicado);
    EXPECT_THAT(Messages(), ElementsAre("Talon ya adjudicado a facturas"));
    EXPECT_EQ(All<TA_RECORD>("TAFECHA").size(), 2u);

    ASSERT_EQ(All<LC_RECORD>("LCFECHA").size(), 1u);
    ASSERT_EQ(BorrarTalon(libre.Fecha, libre.Numero), 0);
    EXPECT_THAT(All<LC_RECORD>("LCFECHA"), IsEmpty());  // no movement of a collection that is gone
    // Deleting it a second time is reported as not found, not taken as done.
    EXPECT_EQ(BorrarTalon(libre.Fecha, libre.Numero), recordstore::kNotFound);
}

TEST_F(TalonWriterTest, AFailedCashMovementStoresNoCollectionEither)
{
    // Pins the collection and its movement as one write: the movement's add fails, nothing stays.
    SetOption(kOptCajaTalones, true);
    FailNthWrite(2);  // the collection's add, then the movement's
    TA_RECORD ta{};
    ta.Estado = ' ';
    ta.Agencia = kAgencia;
    ta.Fecha = Day(14, 12, 2026);
    ta.Importe = 200;
    ta.EnRecepcion = 1;
    EXPECT_NE(WriteTalon(ta, TA_RECORD{}), 0);
    // Ends the forced failure, so that the second write of the same record can succeed.
    FailNthWrite(0);
    EXPECT_THAT(All<TA_RECORD>("TAFECHA"), IsEmpty());
    EXPECT_THAT(All<LC_RECORD>("LCFECHA"), IsEmpty());
    EXPECT_EQ(+ta.Numero, 0);                   // the caller's record as it came
    ASSERT_EQ(WriteTalon(ta, TA_RECORD{}), 0);  // and the lock was released
    // Number 1 shows that the failed attempt used up no number.
    EXPECT_EQ(+ta.Numero, 1);
}

TEST_F(TalonWriterTest, ANewDateRenumbersTheCollectionAndTakesItsAssignmentsAndMovementAlong)
{
    SetOption(kOptCajaTalones, true);
    const uint16_t d1 = Day(14, 12, 2026), d2 = Day(15, 12, 2026);
    // Numbers run separately for each date, so the collection moved to d2 cannot keep its 1 and
    // becomes number 2.
    NuevoTalon(d2, 10);  // number 1 of the new date is taken
    TA_RECORD ta = NuevoTalon(d1, 200, true);
    PA_RECORD pago{};
    pago.Estado = ' ';
    pago.Factura = 2600001;
    pago.Serie = 'T';
    pago.Agencia = kAgencia;
    pago.Fecha = d1;
    pago.Numero = ta.Numero;
    pago.Importe = 120;
    // Stored under the old date and number, so it would point to no collection if the change of
    // date did not rewrite it.
    ASSERT_EQ(GrabarPagoTalon(pago), 0);
    // Still holds d1 and number 1, the key that the payment and the movement carry until the
    // write.
    TA_RECORD viejo = ta;
    ta.Fecha = d2;
    ASSERT_EQ(WriteTalon(ta, viejo), 0);
    EXPECT_EQ(+ta.Numero, 2);
    const auto pagos = All<PA_RECORD>("PAAGFE");
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(+pagos[0].Fecha, d2);
    EXPECT_EQ(+pagos[0].Numero, 2);
    const auto movs = All<LC_RECORD>("LCFECHA");
    ASSERT_EQ(movs.size(), 1u);
    EXPECT_EQ(+movs[0].FechaTalon, d2);
    EXPECT_EQ(+movs[0].NumeroTalon, 2);
    EXPECT_EQ(+movs[0].Fecha, d1);  // the movement keeps its own date
}
