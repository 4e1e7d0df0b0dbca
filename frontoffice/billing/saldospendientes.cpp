#include "frontoffice/billing/saldospendientes.h"

#include <functional>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/roomingpanel.h"

namespace {

// The invoice type of the room: '4' a room that is not the booking's room of its departure day,
// '3' the hotel's own agency, '5' an agency with a price mode, '2' a cash booking, else '4'.
char TipoFactura(TRedodid& r, int32_t habitacion)
{
    const EG_RECORD h = r.GetEgRecord();
    r.WaitEdThread();
    if (r.GetEdRecord(h.Salida).Habitacion != habitacion) return '4';
    if (IsAgenciaPropia(h.Agencia)) return '3';
    OwnCursor ag("AGNUMERO");
    ag->Clear();
    ag->Rec<AG_RECORD>().Numero = h.Agencia;
    if (ag->Find() && GetPrecioModo(ag->Rec<AG_RECORD>()) != 0) return '5';
    return h.FormaPago == 'O' ? '2' : '4';
}

// The amounts to pay of the room's invoices issued so far; the walk stops at the first credit
// invoice (series 'T') or prepayment invoice of the booking.
int64_t YaFacturado(int32_t localizador, int32_t habitacion)
{
    int64_t total = 0;
    OwnCursor fa("FARE");
    fa->Clear();
    fa->Rec<FA_RECORD>().Localizador = localizador;
    for (bool ok = fa->Search(); ok; ok = fa->Next()) {
        const FA_RECORD& f = fa->Rec<FA_RECORD>();
        if (f.Localizador != localizador || f.Serie == 'T' || f.EsPrepago != 0) break;
        if (f.Habitacion == habitacion) total += f.Neto;
    }
    return total;
}

}  // namespace

int64_t SaldoHabitacion(int32_t localizador, int32_t habitacion, bool restaurante)
{
    TRedodid r;
    if (r.LoadByLocalizador(localizador) != 0) return 0;
    TCalcFactura calc;
    calc.FTIPO = TipoFactura(r, habitacion);
    calc.FHABITACION = habitacion;
    calc.FNUMERO = 0;
    calc.SetRedodid(r);
    calc.FFORMA_PAGO = 0;
    calc.FACUMULAR = 0;
    calc.RehacerFacturacion = 1;
    calc.FRESTAURANTE = restaurante ? 1 : 0;
    calc.FIMPRIMIR = 0;  // a forecast: nothing printed, nothing stored
    calc.FGRABAR = 0;
    calc.Calcular();
    const FA_RECORD f = r.GetFaRecord();
    int64_t importe = 0;
    for (std::size_t i = 0; i < 5; ++i) importe += int32_t{f.Base[i]};  // packed: read by value
    for (std::size_t i = 0; i < 4; ++i) importe += int32_t{f.Cuota[i]};
    if (!OptFacturasDePrepagos()) importe -= f.Prepago;
    return importe - YaFacturado(localizador, habitacion);
}

bool HaySaldosPendientes(int32_t localizador)
{
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = localizador;
        if (localizador == 0 || !eg->Find()) return false;
    }
    std::vector<int32_t> habitaciones;
    {
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok; ok = rack->Next()) {
            const HR_RECORD& e = rack->Rec<HR_RECORD>();
            if (e.HR_LOCALIZADOR == localizador || e.HR_LOCSALIDA == localizador) habitaciones.push_back(+e.HR_NUMERO);
        }
    }
    const int pasadas = OptRestauranteSeparado() ? 2 : 1;
    for (int32_t habitacion : habitaciones)
        for (int p = 0; p < pasadas; ++p)
            if (SaldoHabitacion(localizador, habitacion, p == 1) != 0) return true;
    return false;
}

void RegisterSaldosPendientesGrupo()
{
    RegisterSaldosPendientes([](int32_t localizador, std::function<void(bool)> done) { done(HaySaldosPendientes(localizador)); });
}
