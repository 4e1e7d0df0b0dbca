// The batch credit invoicing's rules.
#include "frontoffice/accounting/factcredito.h"

#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

constexpr uint8_t kDiaSalida = 3;
constexpr uint8_t kDiaEntradaSalida = 4;
constexpr int kIntentos = 5;  // reads again after a record changed meanwhile

}  // namespace

void SetFechasCredito(TFechasCredito& f, uint16_t ultima, uint16_t hoy, bool conAgencia, bool porAgencia, bool debug)
{
    if (porAgencia) {
        if (ultima != 0 && f.Desde == 0) f.Desde = ultima;
        f.HastaMax = hoy;
        f.Hasta = hoy;
        return;
    }
    if (!conAgencia) {
        if (ultima != 0) {
            uint16_t d = NextDate(ultima);
            if (hoy < d) d = hoy;
            if (!debug) {
                f.DesdeMin = f.DesdeMax = d;
                f.Desde = d;
                f.HastaMin = d;
            }
        }
        f.HastaMax = hoy;
        f.Hasta = hoy;
        return;
    }
    if (ultima != 0) {
        f.DesdeMax = ultima;
        f.Desde = ultima;
        f.HastaMax = ultima;
        f.Hasta = ultima;
    }
    f.DesdeMin = 0;
    // A bound left from a run over all agencies (the day after the last one) would lie above the
    // last one.
    f.HastaMin = 0;
}

int MustInvoice(const ED_RECORD& ed, int32_t agencia, bool porAgencia, TCursoresCredito& c, bool& debe)
{
    debe = false;
    c.Egre.Clear();
    c.Egre.Rec<EG_RECORD>().Localizador = ed.Localizador;
    if (!c.Egre.Find()) return IsNoRecord(c.Egre.Result) ? 0 : int{c.Egre.Result};  // a booking gone is never invoiced
    const EG_RECORD& eg = c.Egre.Rec<EG_RECORD>();
    const int16_t agenciaEg = eg.Agencia;
    if (IsAgenciaPropia(agenciaEg)) return 0;
    if (agencia != 0 && agenciaEg != agencia) return 0;
    if (eg.FormaPago == 'O') return 0;
    if (c.Agtabla.Find(agenciaEg) && c.Agtabla.Rec<AT_RECORD>().PrecioModo != 0) return 0;

    c.Fare.Clear();
    c.Fare.Rec<FA_RECORD>().Localizador = ed.Localizador;
    bool ok = c.Fare.Search();
    while (ok && c.Fare.Rec<FA_RECORD>().Localizador == ed.Localizador && c.Fare.Rec<FA_RECORD>().Serie != 'T')
        ok = c.Fare.Next();
    if (!ok && !IsNoRecord(c.Fare.Result)) return c.Fare.Result;
    const bool credito = ok && c.Fare.Rec<FA_RECORD>().Localizador == ed.Localizador;
    debe = credito ? agencia != 0 : agencia == 0 || porAgencia;
    return 0;
}

int ForEachSalidaCredito(uint16_t desde, uint16_t hasta, int32_t agencia, bool porAgencia,
                         const std::function<bool(const TSalidaCredito&)>& invoice)
{
    if (desde == 0 || hasta < desde) return 0;
    OwnTable agtabla("AGTABLA");
    for (uint16_t dia = desde;; dia = NextDate(dia)) {
        // The day's departures are read first and every cursor is closed before a booking is
        // invoiced: a walk left open would hold its snapshot while the invoice is stored on
        // another connection, and the database's log could never start again, growing with
        // every invoice of the run.
        std::vector<ED_RECORD> salidas;
        {
            OwnCursor ed("EDFETI");
            ed->Clear();
            ed->Rec<ED_RECORD>().Fecha = dia;
            ed->Rec<ED_RECORD>().TipoDia = kDiaSalida;
            bool ok = ed->Search();
            for (; ok; ok = ed->Next()) {
                const ED_RECORD& salida = ed->Rec<ED_RECORD>();
                if (salida.Fecha != dia || salida.TipoDia > kDiaEntradaSalida) break;
                salidas.push_back(salida);
            }
            if (!ok && !IsNoRecord(ed->Result)) return ed->Result;
        }
        for (const ED_RECORD& salida : salidas) {
            bool debe = false;
            {
                OwnCursor egre("EGRE");
                OwnCursor fare("FARE");
                TCursoresCredito c{*egre, *fare, *agtabla};
                if (int rc = MustInvoice(salida, agencia, porAgencia, c, debe); rc != 0) return rc;
            }
            if (debe && !invoice({salida.Localizador, salida.Fecha, salida.Habitacion})) return 0;
        }
        if (dia >= hasta) break;
    }
    return 0;
}

int AvanzarFacturacionCredito(uint16_t hasta)
{
    OwnTable gendat("GENDAT");
    if (!gendat->First()) return recordstore::kNotFound;
    int rc = 0;
    // A refused update hands back the stored record, on which the date is written again.
    for (int intento = 0; intento < kIntentos; ++intento) {
        GD_RECORD& gd = gendat->Rec<GD_RECORD>();
        if (gd.UltimaFacturacionCredito >= hasta) return 0;
        gd.UltimaFacturacionCredito = hasta;
        rc = gendat->Update();
        if (rc != recordstore::kChanged) return rc;
    }
    return rc;
}
