// TSaldoList: the room-day and hall walks, each booking's line and the room lines.
#include "frontoffice/listings/engine/saldolist.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/redodidprodu.h"

namespace {

// Cell numbers: the catalogue columns of listings 23, 24 and 53 in their offered order.
enum : int32_t {
    kCelLocalizadorSaldolist = 1,
    kCelAgenciaSaldolist,
    kCelNombreAgenciaSaldolist,
    kCelNombreSaldolist,
    kCelEntradaSaldolist,
    kCelSalidaSaldolist,
    kCelProducido,
    kCelFacturadoSaldolist,
    kCelSaldoSaldolist,
    kCelDescuento,
    kCelModificacionSaldolist,
    kCelEnPeriodo,
    kCelOtroPeriodo,
    kCelDirecto,
};
// RemoveColumn takes these ids while SetCell takes the positions of the enum above; the two series
// are not interchangeable.
constexpr int32_t kIdFacturado = 137, kIdSaldo = 139, kIdDescuento = 12, kIdModificacionSaldolist = 138, kIdEnPeriodo = 142,
                  kIdOtroPeriodo = 143;
constexpr char kListadoSaldolist[] = "Listado de saldos";

}  // namespace

TSaldoList::TSaldoList() = default;

TSaldoList::~TSaldoList()
{
    ixSalon_.Done();
    ixDia_.Done();
    ixCabecera_.Done();
    ixAgencia_.Done();
}

// Sets up cursors, columns and headers, then lets the walks pick bookings and Linea value, print
// and total them. Columns are removed before the headers are set because the header texts and the
// width are built from the line that remains.
void TSaldoList::Execute()
{
    // Four separate cursors: Linea moves those of headers and agencies for each booking while the
    // walk keeps its place in ixDia_ or ixSalon_.
    DbCatalog().Index("SRFECHA").Clone(ixSalon_);
    DbCatalog().Index("EDFETI").Clone(ixDia_);
    DbCatalog().Index("EGRE").Clone(ixCabecera_);
    DbCatalog().Index("AGNUMERO").Clone(ixAgencia_);
    if (Modo == kProduccion) {
        for (const int32_t id : {kIdFacturado, kIdSaldo}) DefineLine().RemoveColumn(id);
    } else {
        for (const int32_t id : {kIdDescuento, kIdModificacionSaldolist, kIdEnPeriodo, kIdOtroPeriodo})
            DefineLine().RemoveColumn(id);
    }
    TLineDef& line = LineDef();
    line.CsvMode = ToFile();
    if (Modo == kPendiente || Modo == kAcumulado) {
        HastaFecha = Fecha;
        PrintList().SetHeader(2, "SALDOS PENDIENTE DE FACTURAR AL " + ShowDate(Fecha));
    } else if (Modo == kDiferencias) {
        PrintList().SetHeader(2, "DIFERENCIAS PRODUCCION - FACTURACION DESDE " + ShowDate(DesdeFecha) + " HASTA " +
                                     ShowDate(HastaFecha));
    } else {
        PrintList().SetHeader(2, "PRODUCCION POR REDODID DESDE " + ShowDate(DesdeFecha) + " HASTA " + ShowDate(HastaFecha));
    }
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    total_ = {};
    // Modes 0 and 2 give both walk limits the value of Fecha, so a single day is read.
    const bool periodo = Modo == kDiferencias || Modo == kProduccion;
    const uint16_t desde = periodo ? DesdeFecha : Fecha, hasta = periodo ? HastaFecha : Fecha;
    TLongIntList hechas;  // mode 1: a booking leaves once, by its room days or a hall booking
    WalkDias(desde, hasta, hechas);
    if (Modo == kDiferencias) WalkSalones(desde, hasta, hechas);
    // Returning here leaves *Resultado as the caller set it.
    if (Cancelled() || total_.Producido == 0) return;
    PrintTotales();
}

// Room-day records from (desde, kind 0) to (hasta, kind 255), a day at a time.
void TSaldoList::WalkDias(uint16_t desde, uint16_t hasta, TLongIntList& hechas)
{
    // Both ends count: days 100 to 102 make 3 steps. A reversed range gives 0 rather than a
    // negative count.
    StartProgress(hasta >= desde ? static_cast<int32_t>(hasta - desde) + 1 : 0);
    uint16_t paso = desde;
    ixDia_.Clear();
    ixDia_.Rec<ED_RECORD>().Fecha = desde;
    ixDia_.Rec2<ED_RECORD>().Fecha = hasta;
    // The upper key takes the highest kind and list; left at zero they would end the range before
    // most records of the day hasta.
    ixDia_.Rec2<ED_RECORD>().TipoDia = 0xFF;
    ixDia_.Rec2<ED_RECORD>().Lista = 0xFFFF;
    ixDia_.ReadAhead = true;
    for (bool ok = ixDia_.Search(); ok && !Cancelled(); ok = ixDia_.Next()) {
        const ED_RECORD ed = ixDia_.Rec<ED_RECORD>();
        if (ed.Fecha > hasta) break;
        // One step for each day left behind, with or without records: going from day 100 to day
        // 103 makes three.
        for (; paso < ed.Fecha; ++paso) StepProgress();
        const int tipo = ed.TipoDia;
        bool toma = false;
        // Chooses the record by which a booking enters the listing. In mode 3, kinds 2 and 3 count
        // on the first day only, which brings in stays already running without repeating them:
        // with records of kinds 1, 2, 2, 3 on days 10 to 13 and a period from 11, the booking is
        // taken on day 11 and passed over on 12 and 13.
        switch (Modo) {
        case kPendiente:
        case kAcumulado: toma = tipo == 1 || tipo == 2; break;
        case kDiferencias: toma = tipo == 3 || tipo == 4; break;
        case kProduccion: toma = tipo == 1 || tipo == 4 || ((tipo == 2 || tipo == 3) && ed.Fecha == desde); break;
        default: break;
        }
        if (!toma) continue;
        // Mode 1 alone has a second walk, so it alone keeps the list. The booking is noted before
        // Linea runs, so one that Linea filters out is not tried again by WalkSalones.
        if (Modo == kDiferencias) {
            if (hechas.Contains(ed.Localizador)) continue;
            hechas.Add(ed.Localizador);
        }
        Linea(ed.Localizador);
    }
    (void)ReadFailed(ixDia_, "los días del periodo");
}

// Mode 1: the hall bookings on their booking's departure day.
void TSaldoList::WalkSalones(uint16_t desde, uint16_t hasta, TLongIntList& hechas)
{
    ixSalon_.Clear();
    ixSalon_.Rec<SR_RECORD>().Fecha = desde;
    ixSalon_.Rec2<SR_RECORD>().Fecha = hasta;
    // The highest booking number in the upper key keeps every hall booking of the last day inside
    // the range.
    ixSalon_.Rec2<SR_RECORD>().Localizador = std::numeric_limits<int32_t>::max();
    ixSalon_.ReadAhead = true;
    for (bool ok = ixSalon_.Search(); ok && !Cancelled(); ok = ixSalon_.Next()) {
        const SR_RECORD sr = ixSalon_.Rec<SR_RECORD>();
        if (sr.Fecha > hasta) break;
        ixCabecera_.Clear();
        ixCabecera_.Rec<EG_RECORD>().Localizador = sr.Localizador;
        // A hall booking without a header is passed over, but a failed read ends the walk.
        if (!ixCabecera_.Find()) {
            if (ReadFailed(ixCabecera_, "el redodid " + std::to_string(int32_t{sr.Localizador}))) return;
            continue;
        }
        // Since sr.Fecha lies in the period, this equality also puts the departure there. With
        // halls on days 10, 11 and 12 and departure on 12, the booking enters by the record of day
        // 12.
        if (ixCabecera_.Rec<EG_RECORD>().Salida != sr.Fecha) continue;
        if (hechas.Contains(sr.Localizador)) continue;
        hechas.Add(sr.Localizador);
        Linea(sr.Localizador);
    }
    (void)ReadFailed(ixSalon_, "las reservas de salones");
}

// One booking's line; a booking whose header is gone is skipped.
void TSaldoList::Linea(int32_t localizador)
{
    ixCabecera_.Clear();
    ixCabecera_.Rec<EG_RECORD>().Localizador = localizador;
    if (!ixCabecera_.Find()) {
        if (!IsNoRecord(ixCabecera_.Result))
            (void)Failed(ixCabecera_.Result, "No se ha podido leer el redodid " + std::to_string(localizador));
        return;
    }
    cabecera_ = ixCabecera_.Rec<EG_RECORD>();
    const EG_RECORD& h = cabecera_;
    // The filters come before the calculator is loaded, so an excluded booking costs no
    // calculation and reaches no total.
    if (SoloDescuento && h.Descuento == 0) return;
    if (Agencia != 0 && Agencia != h.Agencia) return;
    if (OptNoShow() && IsNoShow(h)) return;
    std::string nombreAgencia;
    ixAgencia_.Clear();
    ixAgencia_.Rec<AG_RECORD>().Numero = h.Agencia;
    // An agency without a record leaves the name empty and the line still goes on; another read
    // error gives the booking up.
    if (ixAgencia_.Find()) nombreAgencia = ixAgencia_.Rec<AG_RECORD>().Nombre.Text();
    else if (!IsNoRecord(ixAgencia_.Result))
        if (Failed(ixAgencia_.Result, "No se ha podido leer la agencia " + std::to_string(int16_t{h.Agencia}))) return;

    TRedodidProdu produ;
    if (const int rc = produ.SetRedodid(localizador); rc != 0) {
        if (!IsNoRecord(rc)) (void)Failed(rc, "No se ha podido leer el redodid " + std::to_string(localizador));
        return;
    }
    produ.FDesde = h.Llegada;
    // The condition covers all three tests before the ?: modes 1 and 3 value the stay up to
    // departure, modes 0 and 2 up to Fecha or an earlier departure. Leaving on day 110, a stay is
    // valued to 105 when Fecha is 105 and to 110 when it is 120.
    produ.FHasta = Modo == kDiferencias || Modo == kProduccion || h.Salida < Fecha ? h.Salida : Fecha;
    produ.FDesdeFacturas = Modo != kPendiente;
    // Mode 3 does not read FFacturado; it splits the invoices itself from FARE below.
    produ.FSinFacturado = Modo == kProduccion;
    if (Failed(produ.Calculate(), "No se ha podido calcular la producción del redodid " + std::to_string(localizador))) return;

    int64_t producido = 0, facturado = 0;
    Totales f;  // mode 3: the booking's invoices split
    if (Modo == kProduccion) {
        const uint16_t llegada = h.Llegada, salida = h.Salida;
        // Sums the days shared by stay and period, departure day included: a stay of days 98 to
        // 103 in a period of 100 to 110 adds 100 to 103. The 32-bit counter cannot wrap when a
        // limit is the last 16-bit date.
        for (uint32_t d = std::max(llegada, DesdeFecha); d <= salida && d <= HastaFecha; ++d)
            producido += produ.TotalDia(static_cast<uint16_t>(d));
        OwnCursor fare("FARE");
        fare->Clear();
        fare->Rec<FA_RECORD>().Localizador = localizador;
        for (bool ok = fare->Search(); ok && fare->Rec<FA_RECORD>().Localizador == localizador; ok = fare->Next()) {
            const FA_RECORD fa = fare->Rec<FA_RECORD>();
            int64_t base = 0;
            for (size_t i = 0; i < 5; ++i) base += int32_t{fa.Base[i]};  // packed: by value
            // The agency is tested before the date, so an invoice to another agency is Directo
            // whatever its day. For a period of 100 to 110, the booking's own agency gives
            // EnPeriodo on day 105 and OtroPeriodo on day 95.
            if (fa.Agencia != h.Agencia) f.Directo += base;
            else if (fa.Fecha >= DesdeFecha && fa.Fecha <= HastaFecha) f.EnPeriodo += base;
            else f.OtroPeriodo += base;
        }
        // Left before total_ is touched, so a half-read set of invoices is not added.
        if (ReadFailed(*fare, "las facturas del redodid " + std::to_string(localizador))) return;
        total_.EnPeriodo += f.EnPeriodo;
        total_.OtroPeriodo += f.OtroPeriodo;
        total_.Directo += f.Directo;
    } else {
        producido = produ.FProducido;
        facturado = produ.FFacturado;
    }
    const int64_t saldo = producido - facturado;
    // Mode 1 wants the absolute balance strictly above Tolerancia: with 5, a balance of -6 prints
    // and one of 5 does not. The other modes want production, and in mode 3 an EnPeriodo or
    // OtroPeriodo amount is enough without it.
    const bool imprime = (Modo != kDiferencias && producido != 0) || (Modo == kDiferencias && std::llabs(saldo) > Tolerancia) ||
                         f.EnPeriodo != 0 || f.OtroPeriodo != 0;
    if (imprime) {
        TLineDef& line = LineDef();
        line.SetCell(kCelLocalizadorSaldolist, localizador);
        line.SetCell(kCelAgenciaSaldolist, int16_t{h.Agencia});
        line.SetCell(kCelNombreAgenciaSaldolist, nombreAgencia);
        line.SetCell(kCelNombreSaldolist, h.Nombre.Text());
        line.SetCell(kCelEntradaSaldolist, uint16_t{h.Llegada});
        line.SetCell(kCelSalidaSaldolist, uint16_t{h.Salida});
        SetImporteCell(line, kCelProducido, producido, kListadoSaldolist);
        if (Modo == kProduccion) {
            line.SetCell(kCelDescuento, int16_t{h.Descuento});
            line.SetCell(kCelModificacionSaldolist, TimeStampText(h.Sello));
        } else {
            SetImporteCell(line, kCelFacturadoSaldolist, facturado, kListadoSaldolist);
            SetImporteCell(line, kCelSaldoSaldolist, saldo, kListadoSaldolist);
        }
        SetImporteCell(line, kCelEnPeriodo, f.EnPeriodo, kListadoSaldolist);
        SetImporteCell(line, kCelOtroPeriodo, f.OtroPeriodo, kListadoSaldolist);
        SetImporteCell(line, kCelDirecto, f.Directo, kListadoSaldolist);
        PrintList().WriteLine(line.BuildLine());
        // Produced and invoiced add up from printed lines alone, so in mode 1 a balance within the
        // tolerance is missing from the grand total too.
        total_.Producido += producido;
        total_.Facturado += facturado;
    }
    // Has to come last: LineasHabitacion recalculates the same calculator room by room and
    // overwrites the booking's figures.
    if (Modo == kPendiente) LineasHabitacion(produ);
}

// Mode 0: a line per room its extras were charged to, rooms ascending. The booking's line already
// holds every extra and a room's invoiced amount repeats the stay's billing, so these lines add
// nothing to the totals.
void TSaldoList::LineasHabitacion(TRedodidProdu& produ)
{
    TLongIntList habitaciones;
    {
        // The scope ends this cursor before the calculator runs again below.
        OwnCursor fx("FXREFE");
        fx->Clear();
        fx->Rec<FX_RECORD>().FX_LOCALIZADOR = produ.FLocalizador;
        for (bool ok = fx->Search(); ok; ok = fx->Next()) {
            const FX_RECORD x = fx->Rec<FX_RECORD>();
            // Stopping at the first later date relies on FXREFE running by date within a booking.
            if (x.FX_LOCALIZADOR != produ.FLocalizador || x.FX_FECHA > Fecha) break;
            // Room 0 has to stay out of the list, because First and Next report the end with 0 and
            // the loop below would stop there.
            if (x.FX_HABITACION != 0 && x.FX_IMPORTE != 0) habitaciones.Add(x.FX_HABITACION);
        }
        if (ReadFailed(*fx, "los extras del redodid " + std::to_string(produ.FLocalizador))) return;
    }
    for (int32_t hab = habitaciones.First(); hab != 0 && !Cancelled(); hab = habitaciones.Next()) {
        // The calculator keeps the booking and the date window set by Linea; only the room changes
        // between calculations.
        produ.FHabitacion = hab;
        if (Failed(produ.Calculate(), "No se ha podido calcular la producción del redodid " + std::to_string(produ.FLocalizador)))
            return;
        if (produ.FProducido == 0) continue;
        TLineDef& line = LineDef();
        // The room number is printed in the agency column.
        line.SetCell(kCelAgenciaSaldolist, hab);
        SetImporteCell(line, kCelProducido, produ.FProducido, kListadoSaldolist);
        SetImporteCell(line, kCelFacturadoSaldolist, produ.FFacturado, kListadoSaldolist);
        SetImporteCell(line, kCelSaldoSaldolist, int64_t{produ.FProducido} - produ.FFacturado, kListadoSaldolist);
        PrintList().WriteLine(line.BuildLine());
    }
}

// Prints the sums gathered by Linea and hands over the result. With 1000 produced and 940
// invoiced, mode 1 delivers 60 and the other modes 1000.
void TSaldoList::PrintTotales()
{
    const int64_t resultado = Modo == kDiferencias ? total_.Producido - total_.Facturado : total_.Producido;
    TLineDef& line = LineDef();
    SetImporteCell(line, kCelProducido, total_.Producido, kListadoSaldolist);
    // Execute removed these two columns in mode 3.
    if (Modo != kProduccion) {
        SetImporteCell(line, kCelFacturadoSaldolist, total_.Facturado, kListadoSaldolist);
        SetImporteCell(line, kCelSaldoSaldolist, total_.Producido - total_.Facturado, kListadoSaldolist);
    }
    SetImporteCell(line, kCelEnPeriodo, total_.EnPeriodo, kListadoSaldolist);
    SetImporteCell(line, kCelOtroPeriodo, total_.OtroPeriodo, kListadoSaldolist);
    SetImporteCell(line, kCelDirecto, total_.Directo, kListadoSaldolist);
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
    // Written last and not after a cancel, so the caller does not receive the total of an
    // interrupted run.
    if (Resultado != nullptr && !Cancelled()) *Resultado = resultado;
}
