/*
 * Adds up a client's stays from booking headers and their day records, then matches the
 * room-nights against tariff demands. Desde has to be set before SetCliente, which fixes the
 * reference date and fills Items and the totals in one pass. GetNochesPeriodo and GetTarifa
 * afterwards work on those loaded items, without reading the bookings again.
 */
#include "frontoffice/masterdata/historiacliente.h"

#include <algorithm>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/sortlist.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"

uint16_t MesesAtras(uint16_t fecha, int32_t meses)
{
    if (fecha == 0) return 0;
    const int32_t dia = DateDiff(FirstDayOfMonth(fecha), fecha) + 1;
    uint16_t d = FirstDayOfMonth(fecha);
    // The day before a month's first always lies in the previous month, so no short month is
    // skipped.
    for (int32_t i = 0; i < meses; ++i) d = FirstDayOfMonth(PrevDate(d));
    // For 31 March and one month, 1 February plus 30 days runs into March, and the minimum brings
    // it back to the last day of February.
    return std::min(DateSum(d, dia - 1), LastDayOfMonth(d));
}

void THistoriaCliente::Clear()
{
    Items.clear();
    Estancias = Noches = Habitaciones = Pernoctaciones = 0;
    UltimaLlegada = 0;
}

void THistoriaCliente::SetCliente(int32_t cliente)
{
    if (cliente == Cliente) return;
    Cliente = cliente;
    Clear();
    // The periods end on the business date of this load (a box lives across date changes).
    Referencia = BusinessDate();
    if (cliente == 0) return;
    OwnCursor eg("EGCLFE");
    OwnCursor ed("EDREFE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Cliente = cliente;
    eg->Rec<EG_RECORD>().Llegada = Desde;
    for (bool ok = eg->Search(); ok && eg->Rec<EG_RECORD>().Cliente == cliente; ok = eg->Next()) {
        THistoriaItem item;
        item.Redodid = eg->Rec<EG_RECORD>();
        const EG_RECORD& h = item.Redodid;
        ++Estancias;
        Noches += h.Salida - h.Llegada;
        // Stays come in arrival order within the client, so the last one read leaves the latest
        // arrival here.
        UltimaLlegada = h.Llegada;
        ed->Clear();
        ed->Rec<ED_RECORD>().Localizador = h.Localizador;
        for (bool d = ed->Search(); d && ed->Rec<ED_RECORD>().Localizador == h.Localizador; d = ed->Next()) {
            const ED_RECORD& day = ed->Rec<ED_RECORD>();
            // Days from the departure date on are left out: a stay from the 10th to the 12th
            // counts the 10th and 11th.
            if (day.Fecha >= h.Salida) continue;
            Pernoctaciones += day.Personas;
            for (const ConceptSlot& s : day.Conceptos)
                if (s.Codigo >= 1 && s.Codigo <= 20) item.Habitaciones += s.Cantidad;
        }
        Habitaciones += item.Habitaciones;
        Items.push_back(item);
    }
}

int32_t THistoriaCliente::GetNochesPeriodo(int32_t meses) const
{
    const uint16_t ref = Referencia != 0 ? Referencia : BusinessDate();
    const uint16_t desde = MesesAtras(ref, meses);
    int32_t total = 0;
    // A stay that touches the period counts with all its room-nights, even those outside it.
    for (const THistoriaItem& i : Items)
        if (i.Redodid.Salida >= desde && i.Redodid.Llegada <= ref) total += i.Habitaciones;
    return total;
}

int32_t THistoriaCliente::GetTarifa() const
{
    if (!OptTarifaDinamica()) return 0;
    // Highest demand first; equal demands by tariff number, so the choice is always the same.
    TSortList tarifas(sizeof(TtRecord), [](const void* a, const void* b) {
        const auto& x = *static_cast<const TtRecord*>(a);
        const auto& y = *static_cast<const TtRecord*>(b);
        // 10 nights in 3 months (3.33) ranks before 30 in 12 (2.5). The divisor cannot be zero,
        // because only tariffs with positive months enter the list.
        const double rx = double(x.UmbralNoches) / x.PeriodoMeses, ry = double(y.UmbralNoches) / y.PeriodoMeses;
        if (rx != ry) return rx > ry ? -1 : 1;
        return x.Numero < y.Numero ? -1 : (x.Numero > y.Numero ? 1 : 0);
    });
    OwnTable t("TARIFA");
    for (bool ok = t->First(); ok; ok = t->Next()) {
        const TtRecord& r = t->Rec<TtRecord>();
        // A demand takes part only with both figures; negative ones mean nothing either.
        if (r.UmbralNoches > 0 && r.PeriodoMeses > 0) tarifas.AddCopy(&r);
    }
    tarifas.Sort();
    for (int32_t i = 0; i < tarifas.Count(); ++i) {
        const TtRecord& r = *tarifas.GetAs<TtRecord>(i);
        // The list runs from the highest demand down, so the first one met is the answer.
        if (r.UmbralNoches <= GetNochesPeriodo(r.PeriodoMeses)) return r.Numero;
    }
    return 0;
}
