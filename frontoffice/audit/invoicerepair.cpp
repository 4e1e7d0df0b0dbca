// Task "Conectar intermediarios": every invoice's room, intermediary, company and deduction split.
#include <cmath>
#include <string>

#include "frontoffice/audit/recordwalk.h"
#include "frontoffice/audit/repairtasks.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"

namespace {

// Repairs the links and the commission split of the invoices in one walk over FACTURAS. For each
// invoice the first callback checks the room against HABDEF, reads the booking to find the
// intermediary, recomputes the split when the amounts do not add up and sets the company from the
// series. It edits the record in place and returns whether anything changed; the other two
// callbacks append the history and write the log line. The cursors are opened once and shared by
// all the invoices.
void DebugInvoicerepair(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }

// The commission VAT rate of the invoice: GENDAT's commission class at the invoice date, none for
// an agency marked as of another EU state.
double TipoComision(const FA_RECORD& fa, int16_t clase, TDbIndex& ag)
{
    ag.Clear();
    ag.Rec<AG_RECORD>().Numero = fa.Agencia;
    // An agency that is not found is treated like an ordinary one and gets the rate of the
    // commission class.
    if (ag.Find() && ag.Rec<AG_RECORD>().Comunitaria != 0) return 0;
    return GetIvaPorcentaje(fa.Fecha, clase);
}

// A credit invoice dated after its first payment line is logged.
void ComprobarPago(const FA_RECORD& fa, TDbIndex& pa)
{
    if (!IsFacturaCredito(fa)) return;
    pa.Clear();
    pa.Rec<PA_RECORD>().Factura = fa.Numero;
    pa.Rec<PA_RECORD>().Serie = fa.Serie;
    if (!pa.Search()) return;
    const PA_RECORD& p = pa.Rec<PA_RECORD>();
    // The search may stop on a line of another invoice, so number and series are compared before
    // its date is used.
    if (p.Factura != fa.Numero || p.Serie != fa.Serie) return;
    // Dates are compared as signed 16 bits, so a damaged one such as 40000 reads as -25536 and
    // counts as early.
    if (static_cast<int16_t>(fa.Fecha) > static_cast<int16_t>(p.Fecha))
        DebugInvoicerepair("Agencia " + std::to_string(fa.Agencia) + " factura " + GetNumeroFactura(fa) + " de fecha " +
                           ShowDate(fa.Fecha) + " tiene pago de " + ShowDate(p.Fecha));
}

}  // namespace

TSplit RepartirDeduccion(int32_t d, double tipo)
{
    // The rate is taken in hundredths of a percent, so 21 % becomes 2100 and the rest is integer
    // arithmetic. A deduction of 100 gives 1000000 / 12100 = 82 as base, cut toward zero, and 18
    // as VAT. Taking the VAT as the remainder makes both parts always add up to d; the 64-bit
    // product keeps large amounts from overflowing.
    const int64_t centesimas = std::llround(tipo * 100);
    const auto base = static_cast<int32_t>(int64_t{d} * 10000 / (10000 + centesimas));
    return TSplit{base, d - base};
}

int ConectarIntermediarios(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("FACTURAS").UsedRecs());
    int16_t clase = 0;
    {
        OwnTable gd("GENDAT");
        if (gd->Find(1)) clase = gd->Rec<GD_RECORD>().ClaseIvaComision;
    }
    const bool sociedades = OptMultiplesSociedades();
    const int32_t operador = GetOperador();
    OwnTable hd("HABDEF");
    OwnCursor eg("EGRE"), pa("PAFAFE"), ag("AGNUMERO");
    std::string cuadrada;  // the log line of the invoice being rewritten, written after its commit
    int leido = 0;         // a booking that could not be read: the task ends failed, to be run again
    const int rc = EachRecord<FA_RECORD>(
        "FAFECHA", &progress,
        [&](FA_RECORD& fa) {
            // A room number that HABDEF lacks is replaced by 0; an invoice already without a room
            // needs no lookup.
            const int16_t habitacion = fa.Habitacion != 0 && !hd->Find(fa.Habitacion) ? int16_t{0} : fa.Habitacion;
            eg->Clear();
            eg->Rec<EG_RECORD>().Localizador = fa.Localizador;
            const bool hay = eg->Find();
            if (!hay && !IsNoRecord(eg->Result)) {  // unread is not "no booking": left for the next run
                if (leido == 0) leido = eg->Result;
                return false;
            }
            // Without a booking the record is empty, so the intermediary comes out as 0 even for
            // series R and T.
            const EG_RECORD h = hay ? eg->Rec<EG_RECORD>() : EG_RECORD{};
            const bool conIntermediario = fa.Serie == 'R' || fa.Serie == 'T' || (h.FormaPago == 'O' && fa.Parcial != 1);
            const int32_t intermediario = conIntermediario ? h.Intermediario : 0;
            // Emptied for each invoice, or the previous one's line would be logged again.
            cuadrada.clear();
            bool changed = false;
            // The split is redone only when total less base and VAT misses the net. With total
            // 10000, net 8790 and a 21 % rate, the deduction of 1210 becomes 1000 and 210.
            if (int64_t{fa.Total} - fa.BaseComision - fa.IvaComision != fa.Neto) {
                const TSplit s = RepartirDeduccion(fa.Total - fa.Neto, TipoComision(fa, clase, *ag));
                fa.BaseComision = s.base;
                fa.IvaComision = s.iva;
                cuadrada = "Agencia " + std::to_string(fa.Agencia) + " Factura " + GetNumeroFactura(fa);
                changed = true;
            }
            ComprobarPago(fa, *pa);
            const int32_t sociedad = !sociedades ? 0 : (fa.Serie == 'R' || fa.Serie == 'S') ? 2 : 1;
            if (fa.Intermediario != intermediario || fa.Sociedad != sociedad || fa.Habitacion != habitacion) {
                fa.Intermediario = intermediario;
                fa.Sociedad = sociedad;
                fa.Habitacion = habitacion;
                changed = true;
            }
            return changed;
        },
        [operador](const FA_RECORD& before) { return AppendInvoiceHistory(before, operador); },
        [&](const FA_RECORD&) {
            if (!cuadrada.empty()) DebugInvoicerepair(cuadrada);
        });
    // A failure of the walk itself takes precedence over a booking that was skipped as unreadable.
    return rc != 0 ? rc : leido;
}
