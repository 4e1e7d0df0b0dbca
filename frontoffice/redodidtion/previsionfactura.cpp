// PrevisionHabitacion: one room's invoice computed without storing it, and what is left of it.
#include "frontoffice/redodidtion/previsionfactura.h"

#include <cstddef>
#include <string_view>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

// The amounts to pay of the room's invoices of the issuer's series; the walk ends at the booking's
// first credit or prepayment invoice.
// A read that fails here is heard by the forecast's watch.
int64_t YaFacturado(int32_t localizador, int32_t habitacion, std::string_view series)
{
    int64_t total = 0;
    OwnCursor fa("FARE");
    fa->Clear();
    fa->Rec<FA_RECORD>().Localizador = localizador;
    for (bool ok = fa->Search(); ok; ok = fa->Next()) {
        const FA_RECORD& f = fa->Rec<FA_RECORD>();
        if (f.Localizador != localizador || f.Serie == 'T' || f.EsPrepago != 0) break;
        if (f.Habitacion == habitacion && series.find(f.Serie) != std::string_view::npos) total += f.Neto;
    }
    return total;
}

}  // namespace

char TipoFacturaHabitacion(TRedodid& redodid, int32_t habitacion)
{
    const EG_RECORD h = redodid.GetEgRecord();
    redodid.WaitEdThread();
    if (redodid.GetEdRecord(h.Salida).Habitacion != habitacion) return '4';
    if (IsAgenciaPropia(h.Agencia)) return '3';
    OwnTable agencias("AGTABLA");
    if (agencias->Find(h.Agencia) && agencias->Rec<AT_RECORD>().PrecioModo != 0) return '5';
    return h.FormaPago == 'O' ? '2' : '4';
}

bool PrevisionHabitacion(int32_t localizador, int32_t habitacion, bool restaurante, TPrevisionHabitacion& prevision)
{
    prevision = {};
    // A read that fails anywhere in the forecast (prices, agencies, extras, invoices) makes it no
    // forecast.
    TReadWatch lecturas;
    TRedodid r;
    if (r.LoadByLocalizador(localizador) != 0) return false;
    TCalcFactura calc;
    calc.FIMPRIMIR = 0;  // a forecast: nothing printed, nothing stored
    calc.FGRABAR = 0;
    calc.FTIPO = TipoFacturaHabitacion(r, habitacion);
    calc.FHABITACION = habitacion;
    calc.FNUMERO = 0;
    calc.SetRedodid(r);
    calc.FFORMA_PAGO = 0;
    calc.FACUMULAR = 0;
    calc.RehacerFacturacion = 1;
    calc.FRESTAURANTE = restaurante ? 1 : 0;
    calc.Calcular();
    if (calc.GuardarResult() != 0) return false;  // told by the computation
    const FA_RECORD f = r.GetFaRecord();
    for (std::size_t i = 0; i < 5; ++i) prevision.Base += int32_t{f.Base[i]};  // packed: read by value
    for (std::size_t i = 0; i < 4; ++i) prevision.Iva += int32_t{f.Cuota[i]};
    prevision.Talones = f.ImporteAgencia;
    if (!OptFacturasDePrepagos()) prevision.Prepago = f.Prepago;
    prevision.Importe = prevision.Base + prevision.Iva - prevision.Prepago;
    const std::string_view series = !OptRestauranteSeparado() ? "CNRST" : restaurante ? "RS" : "CNT";
    prevision.Facturado = YaFacturado(localizador, habitacion, series);
    prevision.Pendiente = prevision.Importe - prevision.Facturado;
    return lecturas.FirstFailure() == 0;
}
