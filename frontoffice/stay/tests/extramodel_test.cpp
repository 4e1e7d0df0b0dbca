// The extra charges' rules: the daily repeat with its one log entry and its all-or-nothing write,
// the log decisions, the filters and titles, a change or deletion made first at another
// workstation, the amount in 64 bits and the VAT texts of an account.
#include "frontoffice/stay/extramodel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "detailtest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shared by the extras, invoices and bookings of these tests, so that they belong together.
constexpr int32_t kLoc = 5001;
constexpr int32_t kOperador = 7;

// Fixture that calls the rules without any window and reads the outcome back from the store:
// Extras() lists the charges and LogEntries() the log as short texts. Logging depends on option
// 101 and on the switches of LOGOP record 2; SetUp turns both on, and a test that wants silence
// turns the switches off.
class TExtraModelTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        // The business date is fixed because NuevoExtra dates a room's extra by it, raised to the
        // arrival when that is later.
        SetToday(Day(14, 12, 2026));
        SetOption(101, true);  // "Logging"
        LogSwitches(true);
        SetOperadorIdentificado(kOperador);
    }
    // Sets the whole switch array of record 2 to one value. It can be called repeatedly within a
    // test, and the last call counts.
    void LogSwitches(bool on)
    {
        LO_RECORD lo{};
        lo.Numero = 2;
        for (uint8_t& s : lo.Interruptores) s = on ? 1 : 0;
        StoreTableRecord("LOGOP", lo);
    }
    // Builds an extra in memory only. With quantity 1 the price and the amount are the same
    // number; invoice 0 with a blank series means not invoiced.
    static FX_RECORD Extra(uint16_t fecha, int32_t importe, int32_t factura = 0, char serie = ' ', int32_t habitacion = 101)
    {
        FX_RECORD fx{};
        fx.Estado = ' ';
        fx.FX_LOCALIZADOR = kLoc;
        fx.FX_FECHA = fecha;
        fx.FX_CUENTA = 3;
        (void)fx.FX_CONCEPTO.SetText("Bar");
        fx.FX_HABITACION = habitacion;
        fx.FX_CANTIDAD = 1;
        fx.FX_PRECIO = importe;
        fx.FX_IMPORTE = importe;
        fx.FX_FORMAPAGO = 'C';
        fx.FX_FACTURA = factura;
        fx.FX_SERIE = serie;
        return fx;
    }
    // A stored extra; recNo its number.
    FX_RECORD Stored(FX_RECORD fx, int32_t& recNo)
    {
        recNo = 0;
        // Number 0 and a blank previous record make this an add, and a last day equal to the
        // extra's own date keeps it to a single one.
        EXPECT_EQ(GrabarExtra(fx, FX_RECORD{}, recNo, fx.FX_FECHA, 0), 0);
        // GrabarExtra changes fx, setting its Sello among others, so later edits must start from
        // this returned copy and not from the record the caller passed in.
        return fx;
    }
    // Reads the index from its first record to its last and copies the records out, so the result
    // stays valid after the cursor is gone.
    static std::vector<FX_RECORD> Extras()
    {
        std::vector<FX_RECORD> v;
        OwnCursor ix("FXREFE");
        ix->Clear();
        for (bool ok = ix->First(); ok; ok = ix->Next()) v.push_back(ix->Rec<FX_RECORD>());
        return v;
    }
    static std::vector<std::string> LogEntries()
    {
        std::vector<std::string> v;
        OwnCursor ix("LGFECHA");
        ix->Clear();
        for (bool ok = ix->First(); ok; ok = ix->Next()) {
            const LG_RECORD& lg = ix->Rec<LG_RECORD>();
            std::string e = GetNombreOperacion(lg.Operacion);
            // The invoice is added to the operation's name, so number 2600011 with series 'C' ends
            // the text in "2600011C". Entries without an invoice keep the bare name.
            if (lg.Factura != 0) e += " " + std::to_string(lg.Factura) + lg.Serie;
            v.push_back(e);
        }
        return v;
    }
};

TEST_F(TExtraModelTest, EveryDayRepeatStoresOnePerNightAndLogsOnce)
{
    const uint16_t llegada = Day(14, 12, 2026), salida = Day(19, 12, 2026);  // five nights
    FX_RECORD fx = Extra(llegada, 1500);
    int32_t recNo = 0;
    // The last day is the night before departure: 14 to 18 December gives 19 - 14 = 5 extras.
    ASSERT_EQ(GrabarExtra(fx, FX_RECORD{}, recNo, salida - 1, kOperador), 0);
    EXPECT_NE(recNo, 0);
    // The stored stamp comes back in the caller's record, ready for the next edit.
    EXPECT_NE(+fx.Sello, 0);
    const std::vector<FX_RECORD> stored = Extras();
    ASSERT_EQ(stored.size(), 5u);
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        // Relies on the index giving the extras by ascending date, one day apart.
        EXPECT_EQ(+stored[i].FX_FECHA, static_cast<int>(llegada + i));
        EXPECT_EQ(+stored[i].FX_IMPORTE, 1500);
    }
    EXPECT_THAT(LogEntries(), ElementsAre("Crear extra"));
}

// Pins a half-written repeat: the fourth add fails and nothing of the accept stays.
TEST_F(TExtraModelTest, AFailureAtTheFourthAddLeavesNoExtraAndNoLogEntry)
{
    FX_RECORD fx = Extra(Day(14, 12, 2026), 1500);
    int32_t recNo = 0;
    FailNthWrite(4);
    // Five days are asked for, 14 to 18 December, so the failure falls in the middle of the
    // repeat.
    EXPECT_NE(GrabarExtra(fx, FX_RECORD{}, recNo, Day(18, 12, 2026), kOperador), 0);
    // The forced failure is switched off before the store is read back.
    FailNthWrite(0);
    // Still 0, so the caller goes on treating the extra as one not yet stored.
    EXPECT_EQ(recNo, 0);
    EXPECT_THAT(Extras(), IsEmpty());
    EXPECT_THAT(LogEntries(), IsEmpty());
}

TEST_F(TExtraModelTest, LogDecisionsOfAnAccept)
{
    const uint16_t d = Day(14, 12, 2026);
    struct Case {
        const char* what;
        FX_RECORD before, after;
        bool switchesOn;
        std::vector<std::string> logged;
    };
    // Quantity 0 brings the amount to 0 as well, yet a single "Anular extra" is expected and no
    // "Modificar extra" for the changed amount.
    FX_RECORD anulado = Extra(d, 1500);
    anulado.FX_CANTIDAD = 0;
    anulado.FX_IMPORTE = 0;
    // The order of the expected texts counts: an extra moved to another invoice is first
    // disconnected from the old one and then connected to the new one.
    const std::vector<Case> cases = {
        {"quantity 0", Extra(d, 1500), anulado, true, {"Anular extra"}},
        {"new amount", Extra(d, 1500), Extra(d, 1800), true, {"Modificar extra"}},
        {"another invoice",
         Extra(d, 1500, 2600011, 'C'),
         Extra(d, 1500, 2600012, 'C'),
         true,
         {"Desconectar extra de factura 2600011C", "Conectar extra a factura 2600012C"}},
        {"invoiced now", Extra(d, 1500), Extra(d, 1500, 2600012, 'C'), true, {"Conectar extra a factura 2600012C"}},
        {"nothing that is logged", Extra(d, 1500), Extra(d, 1500), true, {}},
        {"group 2 switches off", Extra(d, 1500), Extra(d, 1800), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switches are on while the starting extra is stored and take the case's value only
        // for the accept under test.
        LogSwitches(true);
        int32_t recNo = 0;
        const FX_RECORD leido = Stored(c.before, recNo);
        LogSwitches(c.switchesOn);
        // Counted after the starting extra is stored, so whatever that add logged is left out of
        // the comparison.
        const size_t before = LogEntries().size();
        FX_RECORD fx = c.after;
        // The new record is built afresh and has no stamp; the accept succeeds because leido, the
        // record as read, carries it.
        ASSERT_EQ(GrabarExtra(fx, leido, recNo, +fx.FX_FECHA, kOperador), 0);
        const std::vector<std::string> all = LogEntries();
        // The slice from the old count to the end is what the accept logged, given that the index
        // puts new entries last.
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.logged);
    }
    // Deletion logs "Borrar extra".
    LogSwitches(true);
    int32_t recNo = 0;
    const FX_RECORD fx = Stored(Extra(d, 900), recNo);
    const size_t before = LogEntries().size();
    ASSERT_EQ(BorrarExtra(fx, recNo, kOperador), 0);
    // The return code alone does not prove the deletion, so the extra is looked up again by its
    // number.
    EXPECT_FALSE(ExtraGuardado(fx, recNo));
    const std::vector<std::string> all = LogEntries();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              std::vector<std::string>{"Borrar extra"});
}

// Pins the silent no-op: an edit over an extra changed or deleted meanwhile at the second
// workstation is reported with the record store's 9017 message and writes nothing.
TEST_F(TExtraModelTest, AnEditOfAnExtraTheSecondWorkstationChangedOrDeletedIsReported)
{
    int32_t recNo = 0;
    const FX_RECORD leido = Stored(Extra(Day(14, 12, 2026), 1500), recNo);
    std::shared_ptr<TWorkstation> second = SecondWorkstationPtr();
    // Preset to a value that is not success, so the assertion after the join fails if the thread
    // never got as far as saving.
    int theirs = -1;
    // The other workstation works in its own thread over its own connection. The join makes the
    // order certain: its change is stored before this test tries its own.
    std::thread([&] {
        TWorkerConnection conn(second);
        FX_RECORD fx = leido;
        fx.FX_IMPORTE = 2000;
        // A copy, because GrabarExtra takes the number by reference and recNo is needed again
        // below.
        int32_t n = recNo;
        theirs = GrabarExtra(fx, leido, n, fx.FX_FECHA, 0);
    }).join();
    ASSERT_EQ(theirs, 0);
    const size_t logged = LogEntries().size();
    ClearMessages();
    // Based on the same reading as the other change, so its stamp is out of date by now.
    FX_RECORD mine = leido;
    mine.FX_IMPORTE = 3000;
    int32_t n = recNo;
    EXPECT_EQ(GrabarExtra(mine, leido, n, mine.FX_FECHA, kOperador), recordstore::kChanged);
    // Stops the test here when there is no message, because front() of an empty list is undefined.
    ASSERT_FALSE(Messages().empty());
    EXPECT_THAT(Messages().front(), ::testing::HasSubstr("Los datos han sido modificado en otro puesto"));
    // The amount of the first change stands: 2000, not the 3000 refused here.
    EXPECT_EQ(+Extras().at(0).FX_IMPORTE, 2000);
    EXPECT_EQ(LogEntries().size(), logged);

    // Deleted there: an edit is reported too, a deletion here does nothing.
    const FX_RECORD now = Extras().at(0);
    // Deletes with the record read again, since the stamp in leido no longer matches the stored
    // extra.
    std::thread([&] {
        TWorkerConnection conn(second);
        theirs = BorrarExtra(now, recNo, 0);
    }).join();
    ASSERT_EQ(theirs, 0);
    ClearMessages();
    mine = now;
    // A deleted extra gives the same code and message as a changed one, even though mine does not
    // differ from what was read.
    EXPECT_EQ(GrabarExtra(mine, now, n, mine.FX_FECHA, kOperador), recordstore::kChanged);
    EXPECT_THAT(Messages(), ElementsAre(::testing::HasSubstr("Los datos han sido modificado en otro puesto")));
    ClearMessages();
    // Deleting what is already gone counts as done: result 0, no message and, as checked below, no
    // log entry.
    EXPECT_EQ(BorrarExtra(now, recNo, kOperador), 0);
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_THAT(Extras(), IsEmpty());
    EXPECT_EQ(LogEntries().size(), logged);
}

TEST_F(TExtraModelTest, FiltersAndTitlesOfTheModes)
{
    // Both invoices bear the number 2600011 and differ by series, so the cases show that the
    // number alone does not tie an extra to an invoice.
    const FA_RECORD contado = Invoice(2600011, 'C', Day(14, 12, 2026), 0, kLoc);
    const FA_RECORD credito = Invoice(2600011, 'T', Day(14, 12, 2026), 0, kLoc);
    struct Case {
        const char* what;
        char modo;
        FX_RECORD fx;
        const FA_RECORD& factura;
        bool acumulada, shown;
    } cases[] = {
        {"F cash invoice, series C", 'F', Extra(1, 1, 2600011, 'C'), contado, false, true},
        {"F cash invoice, series N", 'F', Extra(1, 1, 2600011, 'N'), contado, false, true},
        {"F cash invoice, series S", 'F', Extra(1, 1, 2600011, 'S'), contado, false, true},
        {"F cash invoice, series T", 'F', Extra(1, 1, 2600011, 'T'), contado, false, false},
        {"F credit invoice, series R", 'F', Extra(1, 1, 2600011, 'R'), credito, false, true},
        {"F credit invoice, series C", 'F', Extra(1, 1, 2600011, 'C'), credito, false, false},
        {"F another number", 'F', Extra(1, 1, 2600012, 'C'), contado, false, false},
        {"H the room, invoiced", 'H', Extra(1, 1, 2600011, 'C'), contado, false, true},
        {"H the room, invoiced, accumulated", 'H', Extra(1, 1, 2600011, 'C'), contado, true, false},
        {"H the room, not invoiced, accumulated", 'H', Extra(1, 1), contado, true, true},
        {"H another room", 'H', Extra(1, 1, 0, ' ', 102), contado, false, false},
        {"R everything", 'R', Extra(1, 1, 0, ' ', 102), contado, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Room 101 is the one asked for throughout. In the cases, accumulation hides an invoiced
        // extra in mode 'H', while mode 'R' lets even another room through.
        EXPECT_EQ(ExtraVisible(c.modo, c.fx, c.factura, 101, c.acumulada), c.shown);
    }
    // The stored record is read first and one flag changed, so its other settings are kept.
    GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
    gd.FacturaAcumulada = 1;
    StoreGendat(gd);
    EXPECT_TRUE(FacturaAcumulada());
    EXPECT_EQ(TituloExtras('H'), "Extras de la habitación sin facturar");
    gd.FacturaAcumulada = 0;
    StoreGendat(gd);
    EXPECT_EQ(TituloExtras('H'), "Extras de la habitación");
    EXPECT_EQ(TituloExtras('F'), "Extras de la factura");
    EXPECT_EQ(TituloExtras('R'), "Extras de la redodid");
    EXPECT_EQ(TituloExtras('S'), "Extras de salones");
}

TEST_F(TExtraModelTest, ANewExtraOfAnInvoiceTakesItsNumberAndSeries)
{
    // Dated two days before the business date: the new extra must take the 12th from the invoice
    // and not today's 14th.
    FA_RECORD fa = Invoice(2600011, 'N', Day(12, 12, 2026), 0, kLoc);
    fa.Habitacion = 102;
    // The booking is blank and the room passed is 0, so the values checked below have to come from
    // the invoice.
    const FX_RECORD fx = NuevoExtra('F', EG_RECORD{}, fa, 0);
    EXPECT_EQ(+fx.FX_LOCALIZADOR, kLoc);
    EXPECT_EQ(+fx.FX_FACTURA, 2600011);
    EXPECT_EQ(+fx.FX_SERIE, 'N');
    EXPECT_EQ(+fx.FX_FORMAPAGO, 'C');
    EXPECT_EQ(+fx.FX_HABITACION, 102);
    EXPECT_EQ(+fx.FX_FECHA, Day(12, 12, 2026));
    EXPECT_EQ(+fx.FX_CANTIDAD, 1);
    // A new extra has to pass the filter of its own invoice, or it would vanish from the list once
    // stored.
    EXPECT_TRUE(ExtraVisible('F', fx, fa, 0, false));

    EG_RECORD eg = Booking(kLoc, Day(15, 12, 2026), Day(18, 12, 2026));
    eg.FormaPago = 'R';
    // Payment 'R' together with full credit is what turns into 'T' for the room's extra.
    eg.CreditoTotal = 1;
    const FX_RECORD room = NuevoExtra('H', eg, fa, 101);
    EXPECT_EQ(+room.FX_FECHA, Day(15, 12, 2026));  // the business date raised to the arrival
    EXPECT_EQ(+room.FX_FORMAPAGO, 'T');
    EXPECT_EQ(+room.FX_HABITACION, 101);
    // The invoice is passed here too, but in mode 'H' it must leave no trace.
    EXPECT_EQ(+room.FX_FACTURA, 0);
}

TEST_F(TExtraModelTest, TheEditorsDatesLeaveTheClosedPeriodOut)
{
    const EG_RECORD eg = Booking(kLoc, Day(10, 12, 2026), Day(15, 12, 2026));
    struct Case {
        uint16_t cerrado, fecha, desde, hasta;
    } cases[] = {
        {0, Day(12, 12, 2026), Day(10, 12, 2026), Day(15, 12, 2026)},
        {Day(11, 12, 2026), Day(12, 12, 2026), Day(12, 12, 2026), Day(15, 12, 2026)},
        {Day(15, 12, 2026), Day(13, 12, 2026), Day(13, 12, 2026), Day(13, 12, 2026)},  // all closed: its own date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cerrado);
        CloseUpTo(c.cerrado);
        // The range is the stay cut at the closed date: closed up to the 11th, a stay from the
        // 10th to the 15th opens on the 12th. Closed up to the 15th nothing is left, and the
        // extra's date, the 13th, becomes both ends.
        const TRangoFechas r = RangoFechasExtra(eg, c.fecha);
        EXPECT_EQ(r.Desde, c.desde);
        EXPECT_EQ(r.Hasta, c.hasta);
    }
}

TEST_F(TExtraModelTest, TheAmountIsComputedIn64BitsAndNeverWraps)
{
    // The 32-bit limit is 2147483647. 32767 x 65537 = 2147450879 still fits, 32767 x 65539 =
    // 2147516413 does not, and -32768 x 65537 = -2147516416 passes the lower limit.
    struct Case {
        int16_t cantidad;
        int32_t precio;
        int rc;
        int32_t importe;
    } cases[] = {
        {3, 1250, 0, 3750},
        {-2, 1250, 0, -2500},
        {0, 1250, 0, 0},
        {32767, 65537, 0, 2147450879},
        {32767, 65539, kImporteExtraExcesivo, 77},
        {-32768, 65537, kImporteExtraExcesivo, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cantidad) + " x " + std::to_string(c.precio));
        // 77 marks the result as untouched: a refused amount must leave the caller's variable as
        // it was.
        int32_t importe = 77;
        EXPECT_EQ(ImporteExtra(c.cantidad, c.precio, importe), c.rc);
        EXPECT_EQ(importe, c.importe);
    }
    // One message box for each of the two refused products and none for the others.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(TExtraModelTest, VatTextsOfAnAccount)
{
    TV_RECORD tv{};
    // The VAT class of an account counts from 1: class 1 takes Porcentaje[0], 21, and class 2
    // takes Porcentaje[1], 10. UltimoDia lies well after the date asked for.
    tv.Numero = 1;
    tv.UltimoDia = Day(31, 12, 2030);
    tv.Porcentaje[0] = 21;
    tv.Porcentaje[1] = 10;
    StoreTableRecord("TIVA", tv);
    CE_RECORD ce{};
    ce.ClaseIva = 1;
    EXPECT_EQ(TextoIvaExtra(ce, Day(14, 12, 2026)), "I.V.A. 21,00%");
    EXPECT_EQ(TextoIvaIncluido(ce), "sin I.V.A.");
    ce.ClaseIva = 2;
    ce.Comisionable = 1;
    ce.IvaIncluido = 1;
    EXPECT_EQ(TextoIvaExtra(ce, Day(14, 12, 2026)), "I.V.A. 10,00%, comisionable");
    EXPECT_EQ(TextoIvaIncluido(ce), "I.V.A. incluido");
    // The account is the same as above, so the empty texts come from the option alone.
    SetOption(38, true);  // "Conceptos de extras ordenados"
    EXPECT_EQ(TextoIvaExtra(ce, Day(14, 12, 2026)), "");
    EXPECT_EQ(TextoIvaIncluido(ce), "");
}

TEST_F(TExtraModelTest, WithASeparateRestaurantAnAccountTakesOnlyItsSeries)
{
    CE_RECORD hotel{}, restaurante{};
    restaurante.Restaurante = 1;
    for (char serie : {'C', 'N', 'T', 'R', 'S'}) {  // without the option every series
        EXPECT_TRUE(SerieAdmiteCuenta(hotel, serie)) << serie;
        EXPECT_TRUE(SerieAdmiteCuenta(restaurante, serie)) << serie;
    }
    SetOption(42, true);  // "Restaurante separado"
    for (char serie : {'C', 'N', 'T', 'R', 'S'}) {
        // With the option on, the two kinds of account split the series with no overlap: 'R' and
        // 'S' for the restaurant, 'C', 'N' and 'T' for the hotel.
        const bool deRestaurante = serie == 'R' || serie == 'S';
        EXPECT_EQ(SerieAdmiteCuenta(hotel, serie), !deRestaurante) << serie;
        EXPECT_EQ(SerieAdmiteCuenta(restaurante, serie), deRestaurante) << serie;
    }
}

}  // namespace
