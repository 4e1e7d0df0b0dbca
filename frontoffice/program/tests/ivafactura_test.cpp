// Every path that issues an invoice, on a fresh install where "I.V.A. sobre facturas" was never
// chosen: the room's invoice, the batch credit run and the gateway's prepayment invoice each
// refuse, say why where they report, and store nothing (the hall's, pressed in the day menu's
// "Res. Salones", is in hallvat_test.cpp). With "Sin I.V.A." chosen, or with the VAT class named
// by the general data of an older version (marked by the start-up conversion), each issues its
// invoice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "frontoffice/accounting/windows/batchfact.h"
#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/feeds/internetbooking.h"
#include "frontoffice/feeds/internetrequest.h"
#include "frontoffice/feeds/windows/gateway.h"
#include "frontoffice/feeds/windows/gatewaylog.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/main/conversions.h"
#include "frontoffice/masterdata/askfactura.h"
#include "frontoffice/program/redodidprogram.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/qx/qxtcp.h"
#include "programtest.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kIvaOptFacturasDePrepagos = 37, kIvaOptUsarCupos = 54;
constexpr uint32_t kIvaLoopback = 0x7F000001;
// Two nights from 20-12-2026 in a double room through agency 7's web server.
constexpr const char* kIvaReservaWeb = "#begin#apellido1=Ruiz#dni=12345678Z#entrada=20122026#noches=2#personas=2#doble=1#end#";

// How the general data stand when the hotel invoices.
enum class IvaFactura { NuncaElegido, SinIva, VersionAnterior };

std::string IvaFacturaNombre(const ::testing::TestParamInfo<IvaFactura>& info)
{
    switch (info.param) {
    case IvaFactura::NuncaElegido: return "NuncaElegido";
    case IvaFactura::SinIva: return "SinIva";
    case IvaFactura::VersionAnterior: return "VersionAnterior";
    }
    return "";
}

// The invoice options as the operator leaves them: a cash invoice on the printer.
void IvaContado(TForm& form)
{
    auto& pedir = dynamic_cast<TAskFactura&>(form);
    ASSERT_TRUE(ChooseLine(*pedir.TipoBox, "Contado"));
    for (TCheckBox* box : {pedir.PantallaBox, pedir.PdfBox})
        if (box->Visible() && box->Checked()) testhelp::Click(*box);
    testhelp::Click(*pedir.AcceptButton);
}

// One path that numbers an invoice: the booking it invoices (its locator), then the path run as
// the operator or the service runs it, answering what it reported (boxes, the run's warnings, the
// gateway's answer and debug-log lines).
struct IvaCamino {
    const char* nombre;
    std::function<int32_t()> preparar;
    std::function<std::vector<std::string>(int32_t localizador)> facturar;
};

class IvaFacturaTest : public FacturaTest, public ::testing::WithParamInterface<IvaFactura> {
protected:
    void SetUp() override
    {
        FacturaTest::SetUp();
        SetUpRedodid();  // the options dialog, the print threads
        SetFacturaPrinterFactory([] { return std::make_unique<ImpresoraPrueba>(std::make_shared<Impreso>()); });
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            std::lock_guard lock(cajasMutex_);
            cajas_.push_back(box.Text);
            return static_cast<int>(box.Buttons == TMsgButtons::Ok ? mrOk : mrYes);
        };
        Application->OnModalForm = [this](TForm& form) {
            if (modales_.empty()) {
                ADD_FAILURE() << "ventana sin respuesta: " << form.Caption();
                return;
            }
            auto handler = std::move(modales_.front());
            modales_.erase(modales_.begin());
            handler(form);
        };
        // Written as their windows store them: this test runs each invoicing path below the menus
        // (the booking's own invoicing, the batch run, the gateway), with no main window to open
        // those windows from; the day test keeps agencies and options through them.
        ASSERT_NE(Add(Agency(kHotel, "Hotel Sol")), 0);
        ASSERT_NE(Add(Agency(kAgencia, "Viajes Ibéricos")), 0);
        Precios(kAgencia);

        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        for (int opcion : {kIvaOptFacturasDePrepagos, kIvaOptUsarCupos}) SetOpcion(gd, opcion, true);
        gd.UltimaFacturacionCredito = llegada;
        // An older version's general data name a class with no choice marked: no window writes that.
        gd.ClaseIvaFactura = GetParam() == IvaFactura::VersionAnterior ? 2 : 0;
        gd.IvaFacturaElegida = GetParam() == IvaFactura::SinIva ? 1 : 0;
        StoreGendat(gd);
        if (GetParam() == IvaFactura::VersionAnterior) {  // as the start-up converts it
            ASSERT_EQ(MarcarIvaFacturaElegida(), 0);
            ASSERT_EQ(+TableRecord<GD_RECORD>("GENDAT", 1).IvaFacturaElegida, 1);
        }
    }
    void TearDown() override
    {
        gateway_.reset();
        RegisterBillingHooks();  // the program's, as SetUpRedodid made them, over the stand-in printer
        Application->OnMessageBox = nullptr;
        Application->OnModalForm = nullptr;
        FacturaTest::TearDown();
    }

    bool Elegido() const { return GetParam() != IvaFactura::NuncaElegido; }

    // Agency 7's prices (double room 10000, breakfast 900) and, from 20-12-2026 for two weeks, its
    // allotment of five double rooms.
    void Precios(int16_t agencia)
    {
        ASSERT_NE(Add(AgencyPricePeriod(agencia, Day(1, 1, 2026), Day(31, 12, 2027))), 0);
        ASSERT_NE(Add(AgencyPrices(agencia, Day(31, 12, 2027), {PdEntrada{1, 1, 10000}, PdEntrada{51, 1, 900}})), 0);
        for (int i = 0; i < 14; ++i) {
            CQ_RECORD cq = AllotmentNight(agencia, static_cast<uint16_t>(Day(20, 12, 2026) + i), Day(31, 12, 2026));
            cq.Niveles[0].Cupo[0] = 5;
            ASSERT_NE(Add(cq), 0);
        }
    }

    std::vector<std::string> Cajas()
    {
        for (int i = 0; i < 20; ++i) testhelp::ProcessEvents();  // boxes posted by the threads
        std::lock_guard lock(cajasMutex_);
        return std::exchange(cajas_, {});
    }
    static void EsperarHilos()
    {
        ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
    }
    // The invoices of a booking.
    static std::vector<FA_RECORD> FacturasDe(int32_t localizador)
    {
        std::vector<FA_RECORD> out;
        for (const FA_RECORD& f : StoredInKeyOrder<FA_RECORD>("FANUMERO"))
            if (f.Localizador == localizador) out.push_back(f);
        return out;
    }
    // The debug log's text, in UTF-8.
    static std::string DebugFil()
    {
        std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
        return Cp850ToUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

    // The room: a cash booking of agency 7 invoiced from its options dialog.
    int32_t ReservaHabitacion()
    {
        TRedodid r;
        Reserva(r, kAgencia, 'O', {11600});
        return r.GetLocalizador();
    }
    std::vector<std::string> FacturarHabitacion(int32_t localizador)
    {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(localizador), 0);
        int terminadas = 0;
        r.OnFactura = [&terminadas](TRedodid*) { ++terminadas; };
        if (Elegido()) modales_.push_back(IvaContado);
        r.Facturar('F');
        if (Elegido()) {
            EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return terminadas != 0; }));
        }
        EsperarHilos();
        return Cajas();
    }

    // The credit run: a booking of agency 7 on credit leaving tomorrow, the run over that day.
    int32_t ReservaCredito()
    {
        TRedodid r;
        Reserva(r, kAgencia, 'R', {11600});
        return r.GetLocalizador();
    }
    std::vector<std::string> FacturarCreditos(int32_t localizador)
    {
        const auto manana = static_cast<uint16_t>(llegada + 1);
        TBatchFactThread run(TParametrosFactCredito{manana, manana, 0, 0, 0});
        run.Resume();
        run.WaitFor();
        EsperarHilos();
        if (Elegido()) {
            EXPECT_THAT(run.Fallidas(), ::testing::IsEmpty());
        } else {
            EXPECT_THAT(run.Fallidas(), ::testing::ElementsAre(localizador));                   // failed, named at the end
            EXPECT_EQ(+TableRecord<GD_RECORD>("GENDAT", 1).UltimaFacturacionCredito, llegada);  // to run again
        }
        (void)Cajas();
        return run.Resumen()->ShownLines();
    }

    // The gateway: a booking with its prepayment made on agency 7's web server, then its
    // authorisation, which issues the prepayment invoice.
    std::string Intercambio(std::string_view peticion)
    {
        int32_t s = 0;
        EXPECT_EQ(TCPSocket(s), 0);
        EXPECT_EQ(TCPConnect(s, puerto_, kIvaLoopback), 0);
        TCPSend(s, peticion.data(), static_cast<int32_t>(peticion.size()));
        std::string respuesta;
        char buf[512];
        for (int n; (n = TCPReceive(s, buf, sizeof buf)) > 0;) respuesta.append(buf, static_cast<std::size_t>(n));
        TCPClose(s);
        for (int i = 0; i < 500 && gateway_->Clients() != 0; ++i) testhelp::ProcessEvents();
        return respuesta;
    }
    int32_t ReservaWeb()
    {
        AgInetRecord ag{};  // as the agency's "Conexión internet" stores it (see above)
        ag.Agencia = kAgencia;
        ag.IpPermitida = kIvaLoopback;
        ag.EstanciaMaxima = 14;
        ag.Prepago = 1;
        ag.PrepagoNoches = 1;
        ag.TipoTarjeta = 2;
        StoreTableRecord("AGINET", ag);
        gateway_ = std::make_unique<feeds::TInternetGateway>(log_);
        for (int i = 0; i < 50 && puerto_ == 0; ++i) {
            const auto p = static_cast<uint16_t>(21000 + (getpid() * 17 + i * 103) % 40000);
            if (gateway_->Start(p) == 0) puerto_ = p;
        }
        EXPECT_NE(puerto_, 0);
        const std::string respuesta = Intercambio(kIvaReservaWeb);
        const std::string clave = "#localizador=";
        const auto en = respuesta.find(clave);
        EXPECT_NE(en, std::string::npos) << respuesta;
        return en == std::string::npos ? 0 : std::stoi(respuesta.substr(en + clave.size()));
    }
    std::vector<std::string> FacturarPrepago(int32_t localizador)
    {
        const std::size_t antes = DebugFil().size();
        const std::string respuesta =
            Intercambio("#begin#localizador=" + std::to_string(localizador) + "#autorizacion=AUT1#transaccion=TR1#end#");
        if (Elegido()) {
            EXPECT_THAT(respuesta, ::testing::StartsWith("#begin#resultado=0#factura=")) << respuesta;
        } else {
            EXPECT_EQ(respuesta, feeds::RefusalAnswer(feeds::kIrRechazada));
        }
        std::vector<std::string> dicho;
        std::istringstream log(DebugFil().substr(antes));
        for (std::string linea; std::getline(log, linea);) dicho.push_back(linea);
        return dicho;
    }

    std::vector<IvaCamino> Caminos()
    {
        return {
            {"habitación", [this] { return ReservaHabitacion(); }, [this](int32_t l) { return FacturarHabitacion(l); }},
            {"créditos", [this] { return ReservaCredito(); }, [this](int32_t l) { return FacturarCreditos(l); }},
            {"prepago web", [this] { return ReservaWeb(); }, [this](int32_t l) { return FacturarPrepago(l); }},
        };
    }

    std::mutex cajasMutex_;
    std::vector<std::string> cajas_;
    std::vector<std::function<void(TForm&)>> modales_;
    feeds::TGatewayLog log_;
    std::unique_ptr<feeds::TInternetGateway> gateway_;
    uint16_t puerto_ = 0;
};

TEST_P(IvaFacturaTest, EveryInvoicingPathRefusesUntilTheInvoicesVatIsChosenAndStoresNothing)
{
    for (const IvaCamino& camino : Caminos()) {
        SCOPED_TRACE(camino.nombre);
        const int32_t localizador = camino.preparar();
        ASSERT_NE(localizador, 0);
        (void)Cajas();
        // The gateway keeps every request it answered in INTRES, a refused one too.
        const TDbState antes = DatabaseState({"SERVLOG", "INTRES"});
        const std::vector<std::string> dicho = camino.facturar(localizador);
        EXPECT_TRUE(modales_.empty()) << "no se abrió el diálogo de la factura";
        modales_.clear();
        if (!Elegido()) {
            const TDbState despues = DatabaseState({"SERVLOG", "INTRES"});
            EXPECT_TRUE(despues == antes) << DbStateDifference(antes, despues);
            EXPECT_THAT(dicho, Contains(HasSubstr(kTextoIvaSinElegir)));
            continue;
        }
        EXPECT_THAT(dicho, Not(Contains(HasSubstr(kTextoIvaSinElegir))));
        const std::vector<FA_RECORD> facturas = FacturasDe(localizador);
        ASSERT_EQ(facturas.size(), 1u);
        EXPECT_NE(+facturas[0].Numero, 0);
        EXPECT_NE(+facturas[0].Total, 0);
        // Converted data bill the VAT of the class they named (2 at 7 %); "Sin I.V.A." none.
        int64_t cuotas = 0;
        for (int c = 0; c < 4; ++c) cuotas += facturas[0].Cuota[c];
        EXPECT_EQ(cuotas != 0, GetParam() == IvaFactura::VersionAnterior);
    }
    EXPECT_EQ(StoredInKeyOrder<FA_RECORD>("FANUMERO").size(), Elegido() ? Caminos().size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(IvaFactura, IvaFacturaTest,
                         ::testing::Values(IvaFactura::NuncaElegido, IvaFactura::SinIva, IvaFactura::VersionAnterior),
                         IvaFacturaNombre);

}  // namespace
