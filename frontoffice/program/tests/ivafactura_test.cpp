// Every path that issues an invoice, on a hotel where "I.V.A. sobre facturas" was never chosen:
// the room's invoice from the day menu's arrivals, the credit run on "Facturar créditos" and the
// gateway's prepayment invoice each refuse, say why where they report, and store nothing (the
// hall's, pressed in the day menu's "Res. Salones", is in hallvat_test.cpp). With "Sin I.V.A."
// chosen on "General", or with the VAT class named by the general data of an older version
// (marked by the program's start-up conversion), each issues its invoice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "frontoffice/accounting/windows/factcreditpanel.h"
#include "frontoffice/accounting/windows/factmenuform.h"
#include "frontoffice/booking/cuposfechapanel.h"
#include "frontoffice/booking/cuposform.h"
#include "frontoffice/booking/cupospanel.h"
#include "frontoffice/booking/fedetpanel.h"
#include "frontoffice/booking/newresform.h"
#include "frontoffice/booking/reform.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/config/fijostabs.h"
#include "frontoffice/config/gepanel.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/config/htpanel.h"
#include "frontoffice/config/impanel.h"
#include "frontoffice/config/oppanel.h"
#include "frontoffice/config/tipanel.h"
#include "frontoffice/config/xepanel.h"
#include "frontoffice/config/xtpanel.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/controls/upr.h"
#include "frontoffice/feeds/internetbooking.h"
#include "frontoffice/feeds/internetrequest.h"
#include "frontoffice/feeds/windows/externprocesses.h"
#include "frontoffice/feeds/windows/gateway.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/main/main.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/aginternet.h"
#include "frontoffice/masterdata/autopanel.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/masterdata/precios.h"
#include "frontoffice/masterdata/prform.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/faultsweep.h"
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
using ::testing::IsEmpty;
using ::testing::Not;

constexpr int kOptCambioFechaManual = 27, kOptFacturasDePrepagos = 37, kOptUsarCupos = 54, kOptCreditoMasiva = 106;
constexpr int kIvaCampoFacturas = 17;  // "I.V.A. sobre facturas" on the general data page
constexpr int kConexionPasarela = 5;   // "Pasarela internet" among the connections
constexpr int16_t kAgencia = 7;
constexpr uint32_t kLoopback = 0x7F000001;
// Two nights from 20-12-2026 in a double room through agency 7's web server.
constexpr const char* kReservaWeb = "#begin#apellido1=Ruiz#dni=12345678Z#entrada=20122026#noches=2#personas=2#doble=1#end#";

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

// One path that numbers an invoice: the booking it invoices (its locator), then the path run as
// the operator or the web server runs it, answering what it reported (boxes, the run's summary,
// the gateway's answer and debug-log lines).
struct IvaCamino {
    const char* nombre;
    std::function<int32_t()> preparar;
    std::function<std::vector<std::string>(int32_t localizador)> facturar;
    // While the VAT was never chosen the path is refused at its first step (preparar gives 0).
    bool rehusaAlPreparar = false;
};

class IvaFacturaTest : public ProgramTest, public ::testing::WithParamInterface<IvaFactura> {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        Configure();
        if (GetParam() == IvaFactura::VersionAnterior) {
            // An older version's general data name a class with no choice marked: no control of the
            // program writes that (a class chosen on "General" is marked chosen).
            TSyncTable& gendat = SyncCatalog().Table("GENDAT");
            ASSERT_TRUE(gendat.Find(1));
            gendat.Rec<GD_RECORD>().ClaseIvaFactura = 2;
            gendat.Rec<GD_RECORD>().IvaFacturaElegida = 0;
            ASSERT_EQ(gendat.Update(), 0);
        }
        // Started again: the gateway listens (on another port when another program holds that
        // one), the older data are converted.
        puerto_ = static_cast<uint16_t>(21000 + (getpid() * 17) % 11000);  // the page takes up to 32767
        for (int intento = 0; intento < 3; ++intento) {
            if (intento > 0) puerto_ = static_cast<uint16_t>(puerto_ + 97);
            Pasarela(intento == 0);
            RestartProgram();
            if (HasFatalFailure() || Gateway()) break;
        }
        if (HasFatalFailure()) return;
        ASSERT_NE(Gateway(), nullptr) << "la pasarela no escucha en el puerto " << puerto_;
        if (GetParam() == IvaFactura::VersionAnterior) { EXPECT_EQ(+DatosGenerales().IvaFacturaElegida, 1); }
        AddAgency();
    }

    bool Elegido() const { return GetParam() != IvaFactura::NuncaElegido; }

    // "Datos fijos": a double room type and its rooms, the operator, the VAT rates, this
    // workstation's PDF printer, "Mant. agencias" and "Mant. precios" for everyone, the options
    // (prepayment invoices, allotments, the manual date change, the batch credit run) and the
    // invoices' VAT when the case chooses it.
    void Configure()
    {
        const bool sinIva = GetParam() == IvaFactura::SinIva;
        OnModal([this, sinIva](TForm& form) {
            auto& fijos = dynamic_cast<TFijosForm&>(form);
            auto& tipos = dynamic_cast<THtPanel&>(FijosTab(fijos, fkTipos));
            ChooseMenuItem(tipos.PopupMenu->Item(kTableCommandNew));
            TypeField(*tipos.Descripcion, "Doble");
            TypeField(*tipos.DescCorta, "DBL");
            TypeField(*tipos.Cantidad, "5");
            TypeField(*tipos.Capacidad, "2");
            AcceptFijos(fijos);
            auto& habitaciones = dynamic_cast<THdPanel&>(FijosTab(fijos, fkHabitaciones));
            for (int numero = 101; numero <= 105; ++numero) {
                ChooseMenuItem(habitaciones.PopupMenu->Item(kTableCommandNew));
                TypeField(*habitaciones.Number, std::to_string(numero));
                EXPECT_TRUE(ChooseLine(*habitaciones.Tipo, "Doble"));
                AcceptFijos(fijos);
            }
            auto& operadores = dynamic_cast<TOpPanel&>(FijosTab(fijos, fkOperadores));
            ChooseMenuItem(operadores.PopupMenu->Item(kTableCommandNew));
            TypeField(*operadores.Field(2), "Lucía");
            AcceptFijos(fijos);
            auto& iva = dynamic_cast<TTiPanel&>(FijosTab(fijos, fkIva));
            ChooseMenuItem(iva.PopupMenu->Item(kTableCommandNew));
            const char* tasas[] = {"4", "7", "16", "16"};
            for (size_t k = 0; k < 4; ++k) TypeField(*iva.Rates[k], tasas[k]);
            AcceptFijos(fijos);
            auto& impresoras = dynamic_cast<TImPanel&>(FijosTab(fijos, fkImpresoras));
            for (size_t fila : {1u, 3u}) EXPECT_TRUE(ChooseLine(*impresoras.Boxes[fila], "PDF"));
            AcceptFijos(fijos);
            auto& autos = dynamic_cast<TAutoPanel&>(FijosTab(fijos, fkAutorizaciones));
            for (int op : {opMantAgencias, opMantPrecios})
                testhelp::Click(*autos.Lines[static_cast<size_t>(op - 1)]->Boxes[TAutoLine::Siempre]);
            AcceptFijos(fijos);
            auto& general = dynamic_cast<TGePanel&>(FijosTab(fijos, fkGeneral));
            SwitchOn(general, {kOptFacturasDePrepagos, kOptUsarCupos, kOptCambioFechaManual, kOptCreditoMasiva});
            if (sinIva) { EXPECT_TRUE(ChooseLine(dynamic_cast<TComboBox&>(*general.Field(kIvaCampoFacturas)), "Sin I.V.A.")); }
            AcceptFijos(fijos);
        });
        ClickMenu(1);
        ExpectScriptDone();
        EXPECT_THAT(TakeMessages(), IsEmpty());
        EXPECT_EQ(+DatosGenerales().IvaFacturaElegida, sinIva ? 1 : 0);
    }

    // "Datos fijos", "Conexiones", "Pasarela internet": the gateway's port and, the first time,
    // "Conectado a este puesto".
    void Pasarela(bool conectar)
    {
        OnModal([this, conectar](TForm& form) {
            auto& fijos = dynamic_cast<TFijosForm&>(form);
            auto& conexiones = dynamic_cast<TXePanel&>(FijosTab(fijos, fkConexiones));
            testhelp::Click(*conexiones.Buttons[kConexionPasarela - 1]);
            auto* pasarela = dynamic_cast<TPiPanel*>(conexiones.Page(kConexionPasarela));
            ASSERT_NE(pasarela, nullptr);
            TypeField(*pasarela->Field(TPiPanel::rPuerto), std::to_string(puerto_));
            if (conectar) testhelp::Click(*pasarela->Field(TPiPanel::rConectado));
            AcceptFijos(fijos);
        });
        ClickMenu(1);
        ExpectScriptDone();
        EXPECT_THAT(TakeMessages(), IsEmpty());
        EXPECT_EQ(+DatosGenerales().PuertoPasarela, puerto_);
    }

    // "Relaciones": agency 7 with allotments; on its form "Precios" (a period to the end of next
    // year, the double room at 100,00 the night), "Cupos" (five double rooms from 20-12-2026 for
    // two weeks) and "Conexión internet" (its web server at the loopback address, prepaying the
    // first night).
    void AddAgency()
    {
        OnModal([this](TForm& form) {
            auto& relaciones = dynamic_cast<TReForm&>(form);
            OnModal([this](TForm& f) {
                auto& agencia = dynamic_cast<TAgForm&>(f);
                TypeField(*agencia.NumeroEdit, std::to_string(kAgencia));
                TypeField(*agencia.Fields[TAgForm::kNombre - 1], "Viajes Ibéricos");
                ASSERT_NE(agencia.Cupo, nullptr);
                testhelp::Click(*agencia.Cupo);
                testhelp::Click(*agencia.ExitBar->AcceptButton());
                ASSERT_FALSE(agencia.ExitBar->Editing());
                OnModal([this](TForm& p) { Precios(dynamic_cast<TPrForm&>(p)); });
                ChooseMenuButton(*agencia.Opciones, "Precios");
                OnModal([this](TForm& c) { Cupos(dynamic_cast<TCuposForm&>(c)); });
                ChooseMenuButton(*agencia.Opciones, "Cupos");
                OnModal([](TForm& c) { ConexionInternet(dynamic_cast<TAgInternetForm&>(c)); });
                ChooseMenuButton(*agencia.Opciones, "Conexión internet");
                testhelp::Click(*agencia.ExitBar->ExitButton());
            });
            ChooseCommand(*relaciones.Popup(TReForm::kAgencias), TReForm::kIntroducir);
            testhelp::Click(*relaciones.ExitBar->ExitButton());
        });
        ClickMenu(2);
        ExpectScriptDone();
        EXPECT_THAT(TakeMessages(), IsEmpty());
        SyncCatalog().WaitForNotices();
        PdRecord precios{};
        ASSERT_TRUE(ReadPriceDetail(PriceDetailKey('A', kAgencia, Day(31, 12, 2027), 'P'), precios));
        ASSERT_EQ(+precios.Entradas, 1);
        EXPECT_EQ(+precios.Precios[0].Precio, 10000);
        TDbIndex& noches = DbCatalog().Index("CQAGFE");
        noches.Clear();
        noches.Rec<CQ_RECORD>().Agencia = kAgencia;
        noches.Rec<CQ_RECORD>().Noche = Day(20, 12, 2026);
        ASSERT_TRUE(noches.Find());
        EXPECT_EQ(+noches.Rec<CQ_RECORD>().Niveles[0].Cupo[0], 5);
        TSyncTable& conexion = SyncCatalog().Table("AGINET");
        ASSERT_TRUE(conexion.Find(kAgencia));
        EXPECT_EQ(+conexion.Rec<AgInetRecord>().IpPermitida, kLoopback);
        EXPECT_EQ(+conexion.Rec<AgInetRecord>().PrepagoNoches, 1);
    }

    void Precios(TPrForm& precios)
    {
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !precios.Reading(); }));
        OnModal([](TForm& f) {
            auto& periodo = dynamic_cast<TPrecios&>(f);
            TypeField(*periodo.HastaEdit, "31-12-2027");
            testhelp::Click(*periodo.Bar->AcceptButton());
        });
        ChooseCommand(*precios.PopupMenu(), 2);  // "Introducir"
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !precios.Reading(); }));
        ASSERT_EQ(precios.CountPeriods(), 1);
        ClickGridRow(*precios.Grid(), 1);
        UPr& porHabitacion = *precios.Editors[1];  // segment P
        ClickGridRow(*porHabitacion.Grid, 1, 1);   // the double room, season 1
        ASSERT_NE(porHabitacion.Editor, nullptr);
        TypeField(*porHabitacion.Editor, "100,00");
        testhelp::Click(*precios.ExitBar->AcceptButton());
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !precios.Reading(); }));
        EXPECT_FALSE(precios.Editing());
        testhelp::Click(*precios.ExitBar->ExitButton());
    }

    void Cupos(TCuposForm& cupos)
    {
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !cupos.Reading(); }));
        ChooseCommand(*cupos.PopupMenu(), TCuposForm::kIntroducir);
        ASSERT_TRUE(cupos.PeriodoShown());
        TypeField(*cupos.Periodo->DesdeEdit, "20-12-2026");
        TypeField(*cupos.Periodo->HastaEdit, "03-01-2027");
        OnModal(AnswerYes);
        testhelp::Click(*cupos.ExitBar->AcceptButton());
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !cupos.Reading(); }));
        ASSERT_FALSE(cupos.PeriodoShown());
        ClickGridRow(*cupos.Grid(), 1);
        TypeField(*cupos.Releases->EditA[0][0], "5");  // level 1, the double rooms
        OnModal(AnswerYes);
        testhelp::Click(*cupos.ExitBar->AcceptButton());
        EXPECT_FALSE(cupos.Editing());
        testhelp::Click(*cupos.ExitBar->ExitButton());
    }

    static void ConexionInternet(TAgInternetForm& conexion)
    {
        TypeField(*conexion.Direccion, "127.0.0.1");
        TypeField(*conexion.EstanciaMaxima, "14");
        testhelp::Click(*conexion.Prepago);
        TypeField(*conexion.PrepagoNoches, "1");
        testhelp::Click(*conexion.Bar->AcceptButton());
        EXPECT_FALSE(conexion.Editing);
        testhelp::Click(*conexion.Bar->ExitButton());
    }

    // The internet gateway the program started.
    feeds::TInternetGateway* Gateway() const
    {
        auto* feeds = dynamic_cast<TExternProcesses*>(MainWindow().ExternProcesses());
        return feeds ? feeds->Gateway() : nullptr;
    }

    // The invoices of a booking.
    static std::vector<FA_RECORD> FacturasDe(int32_t localizador)
    {
        std::vector<FA_RECORD> out;
        TDbIndex& fa = DbCatalog().Index("FANUMERO");
        for (bool ok = fa.First(); ok; ok = fa.Next())
            if (fa.Rec<FA_RECORD>().Localizador == localizador) out.push_back(fa.Rec<FA_RECORD>());
        return out;
    }
    static size_t Facturas()
    {
        size_t n = 0;
        TDbIndex& fa = DbCatalog().Index("FANUMERO");
        for (bool ok = fa.First(); ok; ok = fa.Next()) ++n;
        return n;
    }

    // A booking of one double room for two from today to tomorrow made from the day menu's
    // arrivals: a walk-in named Ruiz (cash) or agency 7's (credit).
    int32_t NuevaReserva(bool agencia)
    {
        return EnterBooking(
            [agencia](TNewResForm& nueva) {
                if (agencia) TypeField(*nueva.Ident->Agencia->NumeroEdit, std::to_string(kAgencia));
                TypeField(*nueva.Ident->Cliente->NombreEdit, agencia ? "Gómez" : "Ruiz");
            },
            1, "116,00");
    }

    // The room: the walk-in invoiced in cash from the arrivals' "Facturar".
    std::vector<std::string> FacturarHabitacion(int32_t)
    {
        TFeDetPanel& entradas = Entradas();
        if (Elegido()) OnModal(CashToThePdf);
        ChooseCommand(*entradas.PopupMenu(), TFeDetPanel::kFacturar);
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !Entradas().Facturando() && ThreadManager().Count() == 0; }));
        ExpectScriptDone();
        for (int i = 0; i < 20; ++i) testhelp::ProcessEvents();  // boxes posted by the print thread
        return TakeMessages();
    }

    // The next morning the arrivals' "Cambio de fecha" brings the hotel to tomorrow.
    void CambioDeFecha()
    {
        const auto manana = static_cast<uint16_t>(Hoy() + 1);
        SetToday(manana);
        OnModal(AnswerYes);
        ChooseCommand(*Entradas().PopupMenu(), TFeDetPanel::kCambioFecha);
        ExpectScriptDone();
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return BusinessDate() == manana && ThreadManager().Count() == 0; }));
        std::vector<std::string> dichos;
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&] {
            for (std::string& m : TakeMessages()) dichos.push_back(std::move(m));
            return !dichos.empty();
        }));
        EXPECT_THAT(dichos, ::testing::ElementsAre("Cambio de fecha realizado: nueva fecha " + ShowDate(manana)));
    }

    // The credit run: agency 7's booking leaves today, the hotel is on that day; the day menu
    // closed, "f~Acturación"'s "Facturar créditos" runs over it.
    std::vector<std::string> FacturarCreditos(int32_t)
    {
        const uint16_t manana = BusinessDate();
        std::vector<std::string> resumen;
        OnModal([&](TForm& form) {
            auto& menu = dynamic_cast<TFactMenuForm&>(form);
            ChooseMenuButton(*menu.Opciones, "Facturar créditos");
            TFactCreditPanel& page = *menu.Credito;
            TypeField(*page.Desde, ShowDate(manana));
            TypeField(*page.Hasta, ShowDate(manana));
            OnModal(AnswerYes);
            OnModal([&page](TForm& box) {
                EXPECT_EQ(box.Caption(), "Facturando");
                EXPECT_TRUE(testhelp::ProcessEventsUntil([&page] { return !page.Running(); }));
            });
            OnModal([&](TForm& box) {
                auto& ventana = dynamic_cast<TRunSummaryForm&>(box);
                resumen = ventana.Texto->Lines().Items();
                testhelp::Click(*ventana.AcceptButton);
            });
            testhelp::Click(*menu.ExitBar->AcceptButton());
            EXPECT_TRUE(testhelp::ProcessEventsUntil([&page] { return !page.Running(); }));
            testhelp::Click(*menu.ExitBar->ExitButton());
        });
        CloseDayMenu();
        ClickMenu(10);
        ExpectScriptDone();
        EXPECT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
        SyncCatalog().WaitForNotices();
        // Refused: the run stays to be done again.
        EXPECT_EQ(+DatosGenerales().UltimaFacturacionCredito, Elegido() ? manana : 0);
        for (std::string& m : TakeMessages()) resumen.push_back(std::move(m));
        return resumen;
    }

    // The gateway: a booking with its prepayment made on agency 7's web server, then its
    // authorisation, which issues the prepayment invoice.
    std::string Intercambio(std::string_view peticion)
    {
        int32_t s = 0;
        EXPECT_EQ(TCPSocket(s), 0);
        EXPECT_EQ(TCPConnect(s, puerto_, kLoopback), 0);
        TCPSend(s, peticion.data(), static_cast<int32_t>(peticion.size()));
        std::string respuesta;
        char buf[512];
        for (int n; (n = TCPReceive(s, buf, sizeof buf)) > 0;) respuesta.append(buf, static_cast<std::size_t>(n));
        TCPClose(s);
        for (int i = 0; i < 500 && Gateway() && Gateway()->Clients() != 0; ++i) testhelp::ProcessEvents();
        return respuesta;
    }
    int32_t ReservaWeb()
    {
        const std::size_t antes = DebugFil().size();
        const std::string respuesta = Intercambio(kReservaWeb);
        if (!Elegido()) {
            // A booking that carries a price is refused, saying why, before anything is stored.
            EXPECT_EQ(respuesta, feeds::RefusalAnswer(feeds::kIrRechazada));
            EXPECT_THAT(Cp850ToUtf8(DebugFil().substr(antes)), HasSubstr(kTextoIvaSinElegir));
            return 0;
        }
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
        std::istringstream log(Cp850ToUtf8(DebugFil().substr(antes)));
        for (std::string linea; std::getline(log, linea);) dicho.push_back(linea);
        return dicho;
    }

    std::vector<IvaCamino> Caminos()
    {
        return {
            {"habitación", [this] { return NuevaReserva(false); }, [this](int32_t l) { return FacturarHabitacion(l); }},
            {"créditos",
             [this] {
                 const int32_t localizador = NuevaReserva(true);
                 CambioDeFecha();
                 return localizador;
             },
             [this](int32_t l) { return FacturarCreditos(l); }},
            {"prepago web", [this] { return ReservaWeb(); }, [this](int32_t l) { return FacturarPrepago(l); }, true},
        };
    }

    uint16_t puerto_ = 0;
};

TEST_P(IvaFacturaTest, EveryInvoicingPathRefusesUntilTheInvoicesVatIsChosenAndStoresNothing)
{
    const std::vector<IvaCamino> caminos = Caminos();
    for (const IvaCamino& camino : caminos) {
        SCOPED_TRACE(camino.nombre);
        const TDbState alPreparar = ReadDbState(DbEngine(), {"SERVLOG", "INTRES"});
        const int32_t localizador = camino.preparar();
        if (camino.rehusaAlPreparar && !Elegido()) {
            EXPECT_EQ(localizador, 0);
            const TDbState despues = ReadDbState(DbEngine(), {"SERVLOG", "INTRES"});
            EXPECT_TRUE(despues == alPreparar) << DbStateDifference(alPreparar, despues);
            continue;
        }
        ASSERT_NE(localizador, 0);
        // The gateway keeps every request it answered in INTRES, a refused one too.
        const TDbState antes = ReadDbState(DbEngine(), {"SERVLOG", "INTRES"});
        const std::vector<std::string> dicho = camino.facturar(localizador);
        if (!Elegido()) {
            const TDbState despues = ReadDbState(DbEngine(), {"SERVLOG", "INTRES"});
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
    EXPECT_EQ(Facturas(), Elegido() ? caminos.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(IvaFactura, IvaFacturaTest,
                         ::testing::Values(IvaFactura::NuncaElegido, IvaFactura::SinIva, IvaFactura::VersionAnterior),
                         IvaFacturaNombre);

}  // namespace
