// TCajaCierreList: the period's movements, the totals line and the summary per form and bank.
#include "frontoffice/listings/engine/cajacierrelist.h"

#include <array>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cell numbers: the columns of listing 63 in their offered order.
enum : int32_t {
    kCelFechaCajacierrelist = 1,
    kCelHora,
    kCelConceptoCajacierrelist,
    kCelFormaPago,
    kCelCobroCajacierrelist,
    kCelPago,
    kCelSaldoCajacierrelist
};
// The summary's own layout.
enum : int32_t { kResConcepto = 1, kResInicial, kResCobros, kResPagos, kResSaldo };

constexpr int32_t kFormas = 26;  // payment forms 0..25, 0 = cash
constexpr int32_t kBancos = 51;  // banks 1..50; entry 0 unused
constexpr char kQue[] = "Cierre de caja";

struct Suma {
    int64_t Cobros = 0, Pagos = 0;
};

}  // namespace

TCajaCierreList::TCajaCierreList() = default;
TCajaCierreList::~TCajaCierreList() = default;

void TCajaCierreList::Execute()
{
    OwnCursor ix("LCFECHA");
    OwnTable bancos("BANCOS");
    OwnTable tarjetas("TARJETA");
    PrintList().SetHeader(2, Provisional != 0 ? "CIERRE DE CAJA PROVISIONAL " : "CIERRE DE CAJA DEFINITIVO ");
    SetListing(kListadoCierreCaja);
    TLineDef& line = LineDef();
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();

    std::array<Suma, kFormas> formas{};
    std::array<Suma, kBancos> porBanco{};
    Suma total;
    const int64_t inicial = Cierre.SaldoInicial[0];
    int64_t saldo = inicial;

    line.SetCell(kCelConceptoCajacierrelist, "SALDO INICIAL");
    SetImporteCell(line, kCelSaldoCajacierrelist, saldo, kQue);
    PrintList().WriteLine(line.BuildLine());

    ix->Clear();
    ix->Rec<LC_RECORD>().Fecha = Cierre.FechaAnterior;
    ix->Rec<LC_RECORD>().Hora = Cierre.HoraAnterior;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const LC_RECORD lc = ix->Rec<LC_RECORD>();
        if (Cierre.Fecha != 0 && !IsAntesDe(lc.Fecha, lc.Hora, Cierre.Fecha, Cierre.Hora)) break;
        if (lc.Fecha == 0) continue;  // a received invoice not yet paid: in no period
        BaRecord banco{};
        if (lc.Banco != 0 && bancos->Find(lc.Banco)) banco = bancos->Rec<BaRecord>();
        if (lc.Banco != 0 && banco.OcultarEnCaja == 1) continue;
        line.SetCell(kCelFechaCajacierrelist, lc.Fecha);
        line.SetCell(kCelHora, TimeStr(lc.Hora).substr(0, 5));
        line.SetCell(kCelConceptoCajacierrelist, lc.Concepto.Text());
        if (lc.FormaPago != 0) {
            line.SetCell(kCelFormaPago, tarjetas->Find(lc.FormaPago) ? tarjetas->Rec<TC_RECORD>().Nombre.Text() : std::string());
        } else {
            line.SetCell(kCelFormaPago, lc.Banco != 0 ? banco.Banco.Text() : std::string("Efectivo"));
        }
        Suma* entrada = nullptr;
        if (lc.Banco == 0 && lc.FormaPago >= 0 && lc.FormaPago < kFormas) entrada = &formas[static_cast<size_t>(lc.FormaPago)];
        else if (lc.Banco > 0 && lc.Banco < kBancos) entrada = &porBanco[static_cast<size_t>(lc.Banco)];
        if (entrada != nullptr) {
            entrada->Cobros += lc.Cobro;
            entrada->Pagos += lc.Pago;
        } else {
            DebugLog("Cierre de caja: movimiento del " + ShowDate(lc.Fecha) + " " + TimeStr(lc.Hora) + " (registro " +
                     std::to_string(ix->RecNo) + ") con " +
                     (lc.Banco != 0 ? "banco " + std::to_string(lc.Banco) + " fuera de 1..50"
                                    : "forma de pago " + std::to_string(lc.FormaPago) + " fuera de 0..25") +
                     ": sin línea en el resumen");
        }
        if (lc.Cobro != 0) line.SetCell(kCelCobroCajacierrelist, lc.Cobro);
        if (lc.Pago != 0) line.SetCell(kCelPago, lc.Pago);
        total.Cobros += lc.Cobro;
        total.Pagos += lc.Pago;
        saldo += int64_t{lc.Cobro} - lc.Pago;
        SetImporteCell(line, kCelSaldoCajacierrelist, saldo, kQue);
        PrintList().WriteLine(line.BuildLine());
    }
    if (Cancelled()) return;

    line.SetCell(kCelConceptoCajacierrelist, "TOTAL");
    SetImporteCell(line, kCelCobroCajacierrelist, total.Cobros, kQue);
    SetImporteCell(line, kCelPago, total.Pagos, kQue);
    SetImporteCell(line, kCelSaldoCajacierrelist, saldo, kQue);
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());

    TLineDef resumen;
    resumen.CsvMode = line.CsvMode;
    resumen.AddColumn("Concepto", "X25");
    resumen.AddColumn("Saldo inicial", "M12");
    resumen.AddColumn("Cobros", "M12");
    resumen.AddColumn("Pagos", "M12");
    resumen.AddColumn("Saldo", "M12");
    PrintList().SetHeader(3, "Detalle caja por forma de cobro / pago");
    PrintList().SetHeader(5, resumen.BuildHeader());
    // One summary line: its balance starts at `inicial`, shown only for cash.
    const auto linea = [&](const std::string& nombre, const Suma& s, const int64_t* inicio) {
        int64_t balance = inicio != nullptr ? *inicio : 0;
        resumen.SetCell(kResConcepto, nombre);
        if (inicio != nullptr) SetImporteCell(resumen, kResInicial, *inicio, kQue);
        if (s.Cobros != 0) {
            SetImporteCell(resumen, kResCobros, s.Cobros, kQue);
            balance += s.Cobros;
        }
        if (s.Pagos != 0) {
            SetImporteCell(resumen, kResPagos, s.Pagos, kQue);
            balance -= s.Pagos;
        }
        SetImporteCell(resumen, kResSaldo, balance, kQue);
        PrintList().WriteLine(resumen.BuildLine());
    };
    for (int32_t f = 0; f < kFormas; ++f) {
        const Suma& s = formas[static_cast<size_t>(f)];
        if (s.Cobros == 0 && s.Pagos == 0 && (f != 0 || inicial == 0)) continue;
        if (f == 0) linea("Efectivo", s, &inicial);
        else linea(tarjetas->Find(f) ? tarjetas->Rec<TC_RECORD>().Nombre.Text() : std::string(), s, nullptr);
    }
    for (int32_t b = 1; b < kBancos; ++b) {
        const Suma& s = porBanco[static_cast<size_t>(b)];
        if (s.Cobros == 0 && s.Pagos == 0) continue;
        linea(bancos->Find(b) ? bancos->Rec<BaRecord>().Banco.Text() : std::string(), s, nullptr);
    }
}
