// TCajaList: the day's invoices summed by kind, and the summary lines.
#include "frontoffice/listings/engine/cajalist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

enum : int32_t { kColTexto = 1, kColDetalle, kColTotal, kColRaya };

constexpr char kQueCajalist[] = "Resumen facturación";

}  // namespace

TCajaList::TCajaList() = default;
TCajaList::~TCajaList() = default;

void TCajaList::Execute()
{
    if (Fecha == 0) Fecha = BusinessDate();
    OwnCursor ix("FAFECHA");
    OwnCursor agencias("AGNUMERO");
    OwnTable tarjetas("TARJETA");
    TLineDef& line = LineDef();
    line.AddColumn("", "X35");
    line.AddColumn("", "M13");
    line.AddColumn("", "M13");
    line.AddColumn("", "X13");
    line.SetColumnOverlay(kColRaya, kColTotal);
    PrintList().SetHeader(2, "R E S U M E N   F A C T U R A C I O N   " + ShowDate(Fecha));
    PrintList().SetWidth(line.LineWidth());

    talonesAgencia_.fill(0);
    formas_.fill(0);
    int64_t credito = 0, contado = 0, prepagos = 0, tarjeta = 0, talonarios = 0, talones = 0, efectivo = 0;
    const bool prepagoAparte = OptFacturasDePrepagos();

    ix->Clear();
    ix->Rec<FA_RECORD>().Fecha = Fecha;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD fa = ix->Rec<FA_RECORD>();
        if (fa.Fecha != Fecha) break;
        const int64_t total = fa.Total, pr = fa.Prepago, c0 = fa.ImporteFormaPago, v = fa.ImporteAgencia;
        const int64_t comision = int64_t{fa.BaseComision} + fa.IvaComision;
        if (!prepagoAparte) prepagos += pr;
        // The part paid by the invoice's payment form, into its entry.
        const auto porForma = [&](int64_t importe) {
            tarjeta += importe;
            if (fa.FormaPago > 0 && fa.FormaPago < kFormas) formas_[static_cast<size_t>(fa.FormaPago)] += importe;
            else
                DebugLog("Resumen facturación: factura " + GetNumeroFactura(fa) + " con forma de pago " +
                         std::to_string(fa.FormaPago) + " fuera de 1..25: sin línea propia");
        };
        if (fa.Serie != 'T') {
            contado += total;
            if (fa.FormaPago != 0) {
                porForma(total - (pr + c0 + comision));
                efectivo += c0;
            } else {
                efectivo += total - (pr + comision);
            }
        } else if (v == 0) {
            credito += total - pr;
        } else {
            talonarios += total;
            talones += v;
            if (fa.Agencia > 0 && fa.Agencia < kAgencias) talonesAgencia_[static_cast<size_t>(fa.Agencia)] += v;
            else
                DebugLog("Resumen facturación: factura " + GetNumeroFactura(fa) + " con talones de la agencia " +
                         std::to_string(fa.Agencia) + " fuera de 1..9999: sin línea propia");
            if (fa.FormaPago != 0) {
                porForma(total - (pr + v + c0));
                efectivo += c0;
            } else {
                efectivo += total - (v + pr);
            }
        }
    }
    if (Cancelled()) return;

    const auto linea = [&](const std::string& texto, int32_t columna, int64_t importe) {
        line.SetCell(kColTexto, texto);
        SetImporteCell(line, columna, importe, kQueCajalist);
        PrintList().WriteLine(line.BuildLine());
    };
    if (credito != 0) linea("Facturas al crédito", kColTotal, credito);
    if (contado != 0) linea("Facturas al contado", kColTotal, contado);
    if (talonarios != 0) linea("Facturas de talonarios", kColTotal, talonarios);
    const int64_t facturado = credito + contado + talonarios;
    if (facturado != 0) {
        line.SetCell(kColRaya, std::string(13, '-'));
        PrintList().WriteLine(line.BuildLine());
    }
    linea("Total facturado", kColTotal, facturado);
    PrintList().SkipLine();
    PrintList().SkipLine();
    if (efectivo != 0) linea("Efectivo", kColTotal, efectivo);
    if (talones != 0) {
        for (int32_t a = 1; a < kAgencias; ++a) {
            const int64_t importe = talonesAgencia_[static_cast<size_t>(a)];
            if (importe == 0) continue;
            agencias->Clear();
            agencias->Rec<AG_RECORD>().Numero = static_cast<int16_t>(a);
            linea(agencias->Find() ? agencias->Rec<AG_RECORD>().Nombre.Text() : std::string(), kColDetalle, importe);
        }
        linea("Talones", kColTotal, talones);
    }
    if (tarjeta != 0) {
        for (int32_t f = 1; f < kFormas; ++f) {
            const int64_t importe = formas_[static_cast<size_t>(f)];
            if (importe == 0) continue;
            linea(tarjetas->Find(f) ? tarjetas->Rec<TC_RECORD>().Nombre.Text() : std::string(), kColDetalle, importe);
        }
        linea("Tarjetas", kColTotal, tarjeta);
    }
    if (prepagos != 0) linea("Prepagos", kColTotal, prepagos);
}
