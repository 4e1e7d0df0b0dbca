// Every cash collection in the cash book once and in exactly one closing period: each writer of a
// cash-book line against a closing made at another workstation, a line written after a closing
// made past midnight or on a clock behind it, and a writer refused while the cash book's lock is
// held elsewhere.
#include <gmock/gmock.h>

#include <array>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/billing/cajafactform.h"
#include "frontoffice/billing/cierrecaja.h"
#include "frontoffice/billing/lcform.h"
#include "frontoffice/billing/saldoperiodo.h"
#include "frontoffice/billing/talonwriter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

using ::testing::HasSubstr;

class CajaPeriodosTest : public FacturaTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    CajaPeriodosTest() : FacturaTest(GetParam()) {}

    void SetUp() override
    {
        FacturaTest::SetUp();
        if (IsSkipped()) return;
        SetOption(48, true);  // "Facturas en caja"
    }

    static constexpr int32_t Hora(int h, int m) { return h * 360000 + m * 6000; }
    // The lines in the cash book (a movement date), in LCFECHA order.
    static std::vector<LC_RECORD> EnCaja()
    {
        std::vector<LC_RECORD> lineas;
        for (const LC_RECORD& l : StoredInKeyOrder<LC_RECORD>("LCFECHA"))
            if (l.Fecha != 0) lineas.push_back(l);
        return lineas;
    }

    // One way this desk writes a cash-book line: `preparar` readies it (a booking, a window),
    // `escribir` presses; 0 when the line was stored.
    struct Escritor {
        const char* nombre;
        std::function<void()> preparar;
        std::function<int()> escribir;
    };
    std::vector<Escritor> Escritores()
    {
        return {
            {"a cash invoice",
             [this] {
                 reserva_ = std::make_unique<TRedodid>();
                 Reserva(*reserva_, kHotel, 'O', {11600});
             },
             [this] {
                 TCalcFactura doc;
                 Preparar(doc, *reserva_, '2');
                 doc.Calcular();
                 return doc.GuardarResult();
             }},
            {"a credit collection at the desk", [] {},
             [] {
                 TA_RECORD ta{};
                 ta.Estado = ' ';
                 ta.Agencia = 5;
                 ta.Fecha = TodaysDate();
                 ta.Importe = 5000;
                 ta.EnRecepcion = 1;
                 return WriteTalon(ta, TA_RECORD{});
             }},
            {"a movement typed at the cash desk",
             [this] {
                 movimiento_ = CreateUnique<TLcForm>(nullptr);
                 movimiento_->SetModo('C');
                 movimiento_->SetLcRecord(LC_RECORD{});
                 movimiento_->Show();
                 testhelp::ProcessEvents();
                 TypeField(*movimiento_->Cobro, "7,00");
             },
             [this] {
                 testhelp::Click(*movimiento_->Bar->AcceptButton());
                 testhelp::ProcessEvents();
                 return movimiento_->RecNo() != 0 ? 0 : 1;
             }},
            {"a received invoice paid from the till",
             [this] {
                 LC_RECORD f{};
                 f.Proveedor = 7;
                 f.FechaFactura = llegada;
                 f.Pago = 2000;
                 int32_t recno = 0;
                 ASSERT_EQ(GrabarLibCaja(f, recno), 0);
                 recibida_ = CreateUnique<TCajaFactForm>(nullptr);
                 recibida_->SetLcRecord(::Stored<LC_RECORD>("LIBCAJA", recno));
                 recibida_->RecNo = recno;
                 recibida_->Show();
                 testhelp::ProcessEvents();
             },
             [this] {
                 testhelp::Click(*recibida_->PagarButton);
                 return ::Stored<LC_RECORD>("LIBCAJA", recibida_->RecNo).Fecha != 0 ? 0 : 1;
             }},
        };
    }

    // A movement of the till stored now, so that a closing has something to count.
    static void MovimientoPrevio(int32_t cobro)
    {
        LC_RECORD m{};
        m.Fecha = TodaysDate();
        m.Hora = TimeOfDay();
        m.Cobro = cobro;
        int32_t recno = 0;
        ASSERT_EQ(GrabarLibCaja(m, recno), 0);
    }

    // Each closing chained to the one before and holding the sums of the lines of its period, and
    // the closings with the current cash ("Caja actual") holding the sums of every line: so every
    // line of the till is counted in exactly one period.
    static void ComprobarPeriodos()
    {
        using Sumas = std::array<int64_t, TSaldoPeriodo::kFormasPago>;
        const std::vector<LC_RECORD> lineas = StoredInKeyOrder<LC_RECORD>("LCFECHA");
        const auto sumar = [&lineas](uint16_t desdeFecha, int32_t desdeHora, uint16_t hastaFecha, int32_t hastaHora) {
            Sumas s{};
            for (const LC_RECORD& l : lineas) {
                if (l.Fecha == 0 || l.Banco != 0) continue;  // no period, or through a bank
                if (IsAntesDe(l.Fecha, l.Hora, desdeFecha, desdeHora) || !IsAntesDe(l.Fecha, l.Hora, hastaFecha, hastaHora))
                    continue;
                s.at(static_cast<std::size_t>(l.FormaPago)) += int64_t{l.Cobro} - l.Pago;
            }
            return s;
        };
        Sumas contadas{};
        LR_RECORD anterior{};
        for (const LR_RECORD& c : StoredInKeyOrder<LR_RECORD>("LRFECHA")) {
            SCOPED_TRACE("closing of " + ShowDate(c.Fecha) + " " + TimeStr(c.Hora));
            EXPECT_EQ(+c.FechaAnterior, +anterior.Fecha);
            EXPECT_EQ(+c.HoraAnterior, +anterior.Hora);
            const Sumas periodo = sumar(anterior.Fecha, anterior.Hora, c.Fecha, c.Hora);
            for (std::size_t f = 0; f < periodo.size(); ++f) {
                EXPECT_EQ(int64_t{c.SaldoFinal[f]} - c.SaldoInicial[f], periodo[f]) << "payment form " << f;
                contadas[f] += int64_t{c.SaldoFinal[f]} - c.SaldoInicial[f];
            }
            anterior = c;
        }
        TSaldoPeriodo actual;
        ASSERT_EQ(actual.Calcular(anterior, std::numeric_limits<uint16_t>::max(), std::numeric_limits<int32_t>::max(), false), 0);
        for (int f = 0; f < TSaldoPeriodo::kFormasPago; ++f)
            contadas[static_cast<std::size_t>(f)] += int64_t{actual.SaldoFinal(f)} - actual.SaldoInicial(f);
        EXPECT_EQ(contadas, sumar(0, 0, std::numeric_limits<uint16_t>::max(), std::numeric_limits<int32_t>::max()));
    }

    std::unique_ptr<TRedodid> reserva_;
    std::unique_ptr<TLcForm> movimiento_;
    std::unique_ptr<TCajaFactForm> recibida_;
};

// The other desk closes the cash at the very moment this desk stores a line it has already
// stamped: the closing waits for the line and counts it, or the line falls after the closing;
// never a line inside a closed period that its closing did not count.
TEST_P(CajaPeriodosTest, AClosingRacingEachCashWriterCountsEveryLineInExactlyOnePeriod)
{
    int minuto = 0;
    for (const Escritor& e : Escritores()) {
        SCOPED_TRACE(e.nombre);
        SetNow(llegada, Hora(11, minuto));
        MovimientoPrevio(100);
        e.preparar();
        SetNow(llegada, Hora(11, minuto + 1));
        const std::size_t antes = EnCaja().size();

        std::barrier juntos(2);
        std::promise<int> cerrada;
        std::future<int> cierre = cerrada.get_future();
        std::thread otro([&juntos, &cerrada, second = SecondWorkstationPtr()] {
            TWorkerConnection connection(second);
            juntos.arrive_and_wait();
            cerrada.set_value(CerrarCaja(2));
        });
        bool enCarrera = false;
        BeforeWriteOf("LIBCAJA", [&] {
            enCarrera = true;
            SetNow(llegada, Hora(11, minuto + 2));  // the closing comes after the line's moment
            juntos.arrive_and_wait();
            (void)cierre.wait_for(std::chrono::milliseconds(1500));  // made, or waiting for this line
        });
        const int rc = e.escribir();
        if (!enCarrera) juntos.arrive_and_wait();
        otro.join();
        BeforeNthWrite(0, {});

        EXPECT_TRUE(enCarrera);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(cierre.get(), 0);
        EXPECT_EQ(EnCaja().size(), antes + 1);
        ComprobarPeriodos();
        minuto += 5;
    }
}

// A closing made at 00:05 of the next calendar day, before the date change: an invoice of the
// business date still collects its money now, in the open period.
TEST_P(CajaPeriodosTest, ACashInvoiceAfterAClosingPastMidnightHasItsLineInTheOpenPeriod)
{
    const auto siguiente = static_cast<uint16_t>(llegada + 1);
    SetNow(siguiente, Hora(0, 1));
    MovimientoPrevio(100);
    SetNow(siguiente, Hora(0, 5));
    ASSERT_EQ(CerrarCaja(1), 0);

    SetNow(siguiente, Hora(0, 10));
    TRedodid r;
    Reserva(r, kHotel, 'O', {14410});
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.Calcular();
    ASSERT_EQ(doc.GuardarResult(), 0);
    EXPECT_EQ(+doc.FFA_RECORD.Fecha, llegada);  // the business date

    std::vector<LC_RECORD> caja;
    for (const LC_RECORD& l : Stored<LC_RECORD>("LCFACT"))
        if (l.Factura == doc.FFA_RECORD.Numero) caja.push_back(l);
    ASSERT_EQ(caja.size(), 1u);
    EXPECT_EQ(+caja[0].Cobro, 14410);
    EXPECT_EQ(+caja[0].Fecha, siguiente);
    EXPECT_EQ(+caja[0].Hora, Hora(0, 10));
    LR_RECORD ultimo{};
    ASSERT_TRUE(GetUltimoCierreCaja(ultimo));
    TSaldoPeriodo actual;
    ASSERT_EQ(actual.Calcular(ultimo, std::numeric_limits<uint16_t>::max(), std::numeric_limits<int32_t>::max(), false), 0);
    EXPECT_EQ(actual.SaldoFinal(0) - actual.SaldoInicial(0), 14410);  // "Caja actual"
    ComprobarPeriodos();
}

// With no closing yet, a cash invoice dated after the business date (its numbering group's last
// invoice is later) still reaches the cash book when it collects money now.
TEST_P(CajaPeriodosTest, ACashInvoiceDatedAnotherDayThanTheBusinessDateReachesTheCashBook)
{
    ASSERT_GT(Add(Invoice(2600001, 'C', static_cast<uint16_t>(llegada + 2), 1000, 0)), 0);
    TRedodid r;
    Reserva(r, kHotel, 'O', {11600});
    TCalcFactura doc;
    Preparar(doc, r, '2');
    doc.Calcular();
    ASSERT_EQ(doc.GuardarResult(), 0);
    EXPECT_EQ(+doc.FFA_RECORD.Fecha, llegada + 2);
    const auto caja = Stored<LC_RECORD>("LCFACT");
    ASSERT_EQ(caja.size(), 1u);
    EXPECT_EQ(+caja[0].Factura, +doc.FFA_RECORD.Numero);
    EXPECT_EQ(+caja[0].Cobro, 11600);
    EXPECT_EQ(+caja[0].Fecha, llegada);  // the moment the money came in
    ComprobarPeriodos();
}

// Another desk closed with its clock ahead of this one: whatever this desk writes now falls at or
// after that closing, in the open period, and the next closing counts it.
TEST_P(CajaPeriodosTest, ALineWrittenOnAClockBehindTheLastClosingFallsInTheOpenPeriod)
{
    SetNow(llegada, Hora(17, 0));
    MovimientoPrevio(100);
    SetNow(llegada, Hora(18, 0));
    ASSERT_EQ(CerrarCaja(1), 0);
    for (const Escritor& e : Escritores()) {
        SCOPED_TRACE(e.nombre);
        SetNow(llegada, Hora(17, 30));  // this desk's clock
        e.preparar();
        const auto antes = EnCaja();
        ASSERT_EQ(e.escribir(), 0);
        const auto despues = EnCaja();
        ASSERT_EQ(despues.size(), antes.size() + 1);
        const LC_RECORD& nueva = despues.back();  // the latest in the book
        EXPECT_EQ(+nueva.Fecha, llegada);
        EXPECT_EQ(+nueva.Hora, Hora(18, 0));
    }
    SetNow(llegada, Hora(19, 0));
    ASSERT_EQ(CerrarCaja(1), 0);
    ComprobarPeriodos();
}

// While another workstation holds the cash book's lock past the bound, each writer and the
// closing store nothing and say why.
TEST_P(CajaPeriodosTest, ARefusedCashBookLockStoresNothingAndSaysWhy)
{
    ShortenLockBound(1500);
    SetOption(48, true);
    TDbFile& caja = SecondWorkstation().DbCatalog().File("LIBCAJA");
    auto escritores = Escritores();
    escritores.push_back({"a closing", [] { MovimientoPrevio(100); }, [] { return CerrarCaja(1); }});
    for (const Escritor& e : escritores) {
        SCOPED_TRACE(e.nombre);
        e.preparar();
        const auto antes = DatabaseState();
        ASSERT_TRUE(caja.LockFile());
        ClearMessages();
        EXPECT_NE(e.escribir(), 0);
        ASSERT_TRUE(caja.UnlockFile());
        EXPECT_EQ(DatabaseState(), antes);
        ASSERT_FALSE(Messages().empty());
        EXPECT_THAT(Messages().front(), HasSubstr("otro puesto tiene bloqueado el fichero LIBCAJA; se esperó 1500 ms"));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CajaPeriodosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
