// TProduccionList: the production table, its walks and the computation of one booking and of one
// extra charge.
#include "frontoffice/listings/engine/produccion.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/calciva.h"
#include "frontoffice/redodidtion/calculo.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

// The production concepts in their order: room types, board, pass-through meals and drinks.
constexpr int kConceptos[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                              16, 17, 18, 19, 20, 51, 52, 53, 54, 55, 61, 62, 63, 64, 65};
// Discount codes with two uses in AddDia: as second index of GetImporte they give the units
// discounted, and GetTotal of the code gives the percentage.
constexpr int kDescuentos[] = {56, 91, 92, 93, 94};
constexpr int kPrecioTalon = 81;

// Rooms differ from the other concepts in the discount formula, in the last day a package offer
// counts, and in the price mode applied by AddConcepto.
bool EsHabitacion(int concepto) { return concepto >= 1 && concepto <= 20; }

}  // namespace

// Working state of one booking, filled by AddRedodid and handed through AddDia, AddConcepto and
// SpreadPaquete.
struct TProduccionList::Reserva {
    EG_RECORD eg{};
    int precioModo = 0;
    // Points into conta_ and must be set before the first AddDia, as AddConcepto follows it
    // without a test.
    const CO_RECORD* conta = nullptr;
    // Both stay 0 when the offer is not in DESCUENT; amounts are then neither scaled nor spread.
    int32_t noches = 0, facturadas = 0;                      // the package offer's N and M
    bool paquete = false;                                    // an offer after the cut-over date: spread over the stay
    // Filled only for package offers. Element 0 of a day is left free so that a line number is its
    // own index.
    std::vector<std::array<int64_t, kLineas + 1>> estancia;  // per day of the stay, lines 1..20
};

TProduccionList::TProduccionList() = default;

TProduccionList::~TProduccionList()
{
    ixDia_.Done();
    ixExtra_.Done();
    ixRedodid_.Done();
}

// Settles the period, opens the indexes, reads the fixed tables and fills one block per day
// through a walk. The table exists only during the run; what remains afterwards is the total.
void TProduccionList::Execute()
{
    if (Emisor < 0) Emisor = 0;
    if (Tipo < 0) Tipo = 0;
    if (Tipo == kProduccionSoloCalculo) SetNoOutput(true);  // its caller reads the figures
    total_ = 0;
    Total = 0;
    // Monthly production covers whole months: 10 March to 5 April becomes 1 March to 30 April. A
    // date of 0 stays 0.
    if (Tipo == 1) {
        if (DesdeFecha != 0) DesdeFecha = FirstDayOfMonth(DesdeFecha);
        if (HastaFecha != 0) HastaFecha = LastDayOfMonth(HastaFecha);
    } else if (Tipo == 2) {
        // The caller's period is replaced by the one from the start of the year to Fecha. With
        // Fecha 0 the end stays 0 and nothing is computed.
        DesdeFecha = Fecha != 0 ? FirstDayOfYear(Fecha) : 0;
        HastaFecha = Fecha;
    }
    DbCatalog().Index("EDFETI").Clone(ixDia_);
    if (Detallado != 0) {
        DbCatalog().Index("FXREFE").Clone(ixExtra_);
        DbCatalog().Index("EGRE").Clone(ixRedodid_);
    } else {
        DbCatalog().Index("FXFEAC").Clone(ixExtra_);
    }
    // Without a start date the period begins at the first room day that has a date. If there is
    // none, DesdeFecha stays 0 and the computation is skipped.
    if (DesdeFecha == 0) {
        ixDia_.Clear();
        for (bool ok = ixDia_.First(); ok; ok = ixDia_.Next())
            if (ixDia_.Rec<ED_RECORD>().Fecha != 0) {
                DesdeFecha = ixDia_.Rec<ED_RECORD>().Fecha;
                break;
            }
    }
    // An empty or reversed period computes nothing.
    if (DesdeFecha != 0 && HastaFecha >= DesdeFecha) {
        LeerTablas();
        // Both ends count: days 10 to 12 need three blocks.
        const size_t n = static_cast<size_t>(HastaFecha - DesdeFecha) + 1;
        dias_.resize(n);
        for (auto& d : dias_) d = std::make_unique<TProduccionDia>();
        picoMemoria_ = static_cast<int64_t>(n * (sizeof(TProduccionDia) + sizeof(dias_[0])));
        if (Detallado == 0) WalkResumen();
        else WalkDetalle();
        // The listener has to read the figures during this call. Once dias_ is cleared, Dia()
        // returns null and TotalDia() returns 0.
        if (OnProduccion && !Cancelled()) OnProduccion(*this);
        dias_.clear();
        dias_.shrink_to_fit();
    }
    // Cancelled, or a figure that could not be printed: the caller's result is left as it was.
    if (Cancelled()) return;
    // An empty period also comes through here and hands the caller a 0.
    Total = total_;
    if (Resultado != nullptr) *Resultado = Total;
}

// The fixed tables the computation reads, once per run.
void TProduccionList::LeerTablas()
{
    usali_ = OptSistemaUSALI();
    corte_ = FechaCorteCalculo();
    {
        OwnTable t("GENDAT");
        claseIvaDia_ = t->Find(1) ? t->Rec<GD_RECORD>().ClaseIvaFactura : int16_t{0};
    }
    {
        OwnTable t("CCONT");
        for (bool ok = t->First(); ok; ok = t->Next()) {
            const CC_RECORD& cc = t->Rec<CC_RECORD>();
            // Numero is used as the array index, so accounts outside the lines are passed over.
            if (cc.Numero < 1 || cc.Numero > kLineas) continue;
            ccont_[static_cast<size_t>(cc.Numero)] = cc;
            hayCcont_[static_cast<size_t>(cc.Numero)] = true;
        }
    }
    {
        OwnTable t("CEXTRA");
        for (bool ok = t->First(); ok; ok = t->Next()) {
            const CE_RECORD& ce = t->Rec<CE_RECORD>();
            if (ce.Numero < 1 || ce.Numero > kCuentasExtra) continue;
            cextra_[static_cast<size_t>(ce.Numero)] = ce;
            hayCextra_[static_cast<size_t>(ce.Numero)] = true;
        }
    }
    {
        OwnTable t("CONTA");
        for (int32_t k = 1; k <= 3; ++k) conta_[static_cast<size_t>(k)] = t->Find(k) ? t->Rec<CO_RECORD>() : CO_RECORD{};
    }
    descuent_.clear();
    {
        OwnTable t("DESCUENT");
        for (bool ok = t->First(); ok; ok = t->Next()) {
            const DS_RECORD ds = t->Rec<DS_RECORD>();
            const int32_t numero = ds.Numero, n = ds.Noches, m = ds.NochesFacturadas;
            // Keyed by offer number, giving nights stayed and nights billed.
            descuent_[numero] = {n, m};
        }
    }
    {
        OwnTable t("HATIPO");
        for (bool ok = t->First(); ok; ok = t->Next()) {
            const HT_RECORD& ht = t->Rec<HT_RECORD>();
            if (ht.Numero >= 1 && ht.Numero <= kLineas) camas_[static_cast<size_t>(ht.Numero)] = ht.Capacidad;
        }
    }
    // The USALI codes of the cells; amounts of one code end in its lowest cell.
    for (int c = 1; c <= kCeldas; ++c) {
        codigo_[static_cast<size_t>(c)].clear();
        // Cells 1 to kLineas are the accounting lines, the following ones the extra accounts. At
        // first each cell points to itself, which means that it is not merged.
        fusion_[static_cast<size_t>(c)] = c;
    }
    if (!usali_) return;
    for (int c = 1; c <= kLineas; ++c)
        if (hayCcont_[static_cast<size_t>(c)]) codigo_[static_cast<size_t>(c)] = ccont_[static_cast<size_t>(c)].Usali.Raw();
    for (int a = 1; a <= kCuentasExtra; ++a)
        if (hayCextra_[static_cast<size_t>(a)])
            codigo_[static_cast<size_t>(kLineas + a)] = cextra_[static_cast<size_t>(a)].Usali.Raw();
    // The search runs upwards, so the first match is the lowest cell. If cells 3, 7 and 25 share a
    // code, both 7 and 25 point to 3, and MergeCodigos needs one pass only. Cells without a code
    // are left out, or they would all end up together.
    for (int k = 2; k <= kCeldas; ++k) {
        const std::string& cod = codigo_[static_cast<size_t>(k)];
        if (cod.empty()) continue;
        for (int j = 1; j < k; ++j)
            if (codigo_[static_cast<size_t>(j)] == cod) {
                fusion_[static_cast<size_t>(k)] = j;
                break;
            }
    }
}

// Null outside the period, and before and after a run, when dias_ is empty. The index is valid
// only because both limits are tested first.
TProduccionList::TProduccionDia* TProduccionList::Bloque(uint16_t fecha)
{
    if (dias_.empty() || fecha < DesdeFecha || fecha > HastaFecha) return nullptr;
    return dias_[static_cast<size_t>(fecha - DesdeFecha)].get();
}

// For writers: also widens the range of days written to, in which a start of 0 means that nothing
// has been written yet.
TProduccionList::TProduccionDia* TProduccionList::BloqueEscrito(uint16_t fecha)
{
    TProduccionDia* b = Bloque(fecha);
    if (b == nullptr) return nullptr;
    if (escritoDesde_ == 0 || fecha < escritoDesde_) escritoDesde_ = fecha;
    if (fecha > escritoHasta_) escritoHasta_ = fecha;
    return b;
}

const TProduccionList::TProduccionDia* TProduccionList::Dia(uint16_t fecha) const
{
    // The cast is harmless because Bloque changes nothing; the result is const again.
    return const_cast<TProduccionList*>(this)->Bloque(fecha);
}

// A return of 0 can mean a day outside the period as well as a day without production.
int64_t TProduccionList::TotalDia(uint16_t fecha)
{
    const TProduccionDia* b = Bloque(fecha);
    if (b == nullptr) return 0;
    int64_t suma = 0;
    for (int64_t v : b->Importe) suma += v;
    return suma;
}

// Extra accounts follow the lines: cell kLineas + 3 is extra account 3. A number without a record
// gives an empty name.
std::string TProduccionList::NombreCelda(int celda) const
{
    if (celda >= 1 && celda <= kLineas)
        return hayCcont_[static_cast<size_t>(celda)] ? ccont_[static_cast<size_t>(celda)].Descripcion.Text() : std::string();
    const int cuenta = celda - kLineas;
    if (cuenta >= 1 && cuenta <= kCuentasExtra)
        return hayCextra_[static_cast<size_t>(cuenta)] ? cextra_[static_cast<size_t>(cuenta)].Descripcion.Text() : std::string();
    return {};
}

// The VAT percentage of a class on a day; the last few asked for are kept.
double TProduccionList::Iva(uint16_t fecha, int16_t clase)
{
    for (const IvaDia& i : iva_)
        if (i.fecha == fecha && i.clase == clase) return i.porcentaje;
    // Moves the oldest entry to the front, where it is overwritten: A, B, C becomes C, A, B and
    // the new rate replaces C. A hit does not change the order.
    std::rotate(iva_.rbegin(), iva_.rbegin() + 1, iva_.rend());
    iva_[0] = IvaDia{fecha, clase, GetIvaPorcentaje(fecha, clase)};
    return iva_[0].porcentaje;
}

// Room days of the period: each booking once, at its arrival inside the period or at the period's
// first day; then the extra charges of the period by date and account.
void TProduccionList::WalkResumen()
{
    StartProgress(static_cast<int32_t>(HastaFecha - DesdeFecha) + 1);
    uint16_t paso = DesdeFecha;
    ixDia_.Clear();
    ixDia_.Rec<ED_RECORD>().Fecha = DesdeFecha;
    ixDia_.Rec2<ED_RECORD>().Fecha = HastaFecha;
    // The highest values in the lower key fields make the range take in the whole last day; with
    // zeros there, its rows would lie past the upper key.
    ixDia_.Rec2<ED_RECORD>().TipoDia = 0xFF;
    ixDia_.Rec2<ED_RECORD>().Lista = 0xFFFF;
    ixDia_.ReadAhead = true;
    for (bool ok = ixDia_.Search(); ok && !Cancelled(); ok = ixDia_.Next()) {
        const ED_RECORD ed = ixDia_.Rec<ED_RECORD>();
        if (ed.Fecha > HastaFecha) break;
        for (; paso < ed.Fecha; ++paso) StepProgress();
        // On the first day the type is not tested, so that stays begun earlier are picked up.
        // After it only types 1 and 4 open a booking, since AddRedodid handles the remaining days
        // itself.
        if (ed.TipoDia == 1 || ed.TipoDia == 4 || ed.Fecha == DesdeFecha) AddRedodid(ed);
    }
    if (Cancelled()) return;
    ixExtra_.Clear();
    ixExtra_.Rec<FX_RECORD>().FX_FECHA = DesdeFecha;
    ixExtra_.Rec2<FX_RECORD>().FX_FECHA = HastaFecha;
    ixExtra_.Rec2<FX_RECORD>().FX_CUENTA = std::numeric_limits<int32_t>::max();
    ixExtra_.ReadAhead = true;
    for (bool ok = ixExtra_.Search(); ok && !Cancelled(); ok = ixExtra_.Next()) {
        const FX_RECORD& fx = ixExtra_.Rec<FX_RECORD>();
        if (fx.FX_FECHA > HastaFecha) break;
        if (TomaExtra(fx)) AddExtra(fx);
    }
    // The test for 0 ends the loop when HastaFecha is 65535 and the 16-bit counter wraps.
    for (; paso <= HastaFecha && paso != 0; ++paso) StepProgress();
    if (Cancelled()) return;
    // Has to wait for both walks, which write to unmerged cells, and has to come before printing.
    if (usali_) MergeCodigos();
    switch (Tipo) {
    case 0: PrintDiario(); break;
    case 1: PrintMensual(); break;
    case 2: PrintAcumulado(); break;
    default: break;
    }
}

// The issuer's extras: the hotel leaves out restaurant accounts, the restaurant the others.
bool TProduccionList::TomaExtra(const FX_RECORD& fx) const
{
    const int32_t cuenta = fx.FX_CUENTA;
    // An account without a record counts as not being a restaurant one; AddExtra drops it later.
    const uint8_t restaurante = cuenta >= 1 && cuenta <= kCuentasExtra && hayCextra_[static_cast<size_t>(cuenta)]
                                    ? cextra_[static_cast<size_t>(cuenta)].Restaurante
                                    : 0;
    switch (Emisor) {
    case 1: return restaurante != 1;
    // A Restaurante value other than 0 and 1, such as 2, passes for both issuers.
    case 2: return restaurante != 0;
    default: return true;
    }
}

// Computes one booking from its billing records. Ordinary bookings go straight into the day
// blocks; package offers are gathered in estancia first and booked at the end by SpreadPaquete.
void TProduccionList::AddRedodid(const ED_RECORD& ed)
{
    auto redodid = std::make_unique<TRedodid>();
    if (redodid->LoadByLocalizador(ed.Localizador) != 0) return;
    redodid->WaitEdThread();
    Reserva r;
    r.eg = redodid->GetEgRecord();
    if (IsNoShow(r.eg)) return;
    const uint16_t llegada = r.eg.Llegada, salida = r.eg.Salida;
    // An arrival on the cut-over date itself still follows the older rule, which scales each
    // amount.
    r.paquete = r.eg.Oferta != 0 && llegada > corte_;
    // Starts at the row's date, not at the arrival, and includes the departure day.
    uint16_t d = ed.Fecha, e = std::min(salida, HastaFecha);
    // The spreading needs the sum of the whole stay, so days outside the period are computed too.
    // With a stay from 100 to 107 and a period from 103, eight days are computed and those from
    // 103 on are booked.
    if (r.paquete) {
        if (salida < llegada) return;
        d = llegada;
        e = salida;
        r.estancia.assign(static_cast<size_t>(salida - llegada) + 1, {});
    }
    // A day of more than 15 concepts or 75 prices: the model has told the operator.
    if (!redodid->BuildFbRecords(true)) return;
    TFbHandling& fb = redodid->GetFbHandling();
    // The filter works on the billing records and must run before the loop below reads them.
    if (Emisor == 1 || Emisor == 2) {
        fb.SetFilterMode(Emisor == 1 ? kFbSinPension : kFbSinHabitaciones);
        fb.FilterConcepts();
    }
    // Selects the account table; arrival and departure on the same day take precedence over the
    // tariff type.
    const int estancia = llegada == salida ? 3 : r.eg.TipoTarifa == 'P' ? 2 : 1;
    r.conta = &conta_[static_cast<size_t>(estancia)];
    r.precioModo = GetPrecioModo(redodid->GetAgRecord());
    if (r.eg.Oferta != 0) {
        const auto ds = descuent_.find(r.eg.Oferta);
        if (ds != descuent_.end()) {
            r.noches = ds->second.first;
            r.facturadas = ds->second.second;
        }
    }
    for (uint32_t dia = d; dia <= e; ++dia) {
        const FB_RECORD rec = fb.GetFbRecord(static_cast<uint16_t>(dia));
        // A record with date 0 marks a day without billing.
        if (rec.Fecha != 0) AddDia(r, rec);
    }
    if (r.paquete) SpreadPaquete(r);
}

// The package offer's rule for one amount of a day.
int64_t TProduccionList::ReglaPaquete(const Reserva& r, uint16_t dia, int concepto, int64_t importe) const
{
    if (r.eg.Oferta == 0) return importe;
    if (!r.paquete) {
        // Older offers: each amount is multiplied by M/N, so 7 nights billed as 6 turn 7000 into
        // 6000. The test for zero also prevents a division by 0.
        if (r.noches != 0 && r.facturadas != 0) importe = Nearest(static_cast<long double>(importe) * r.facturadas / r.noches);
        return importe;
    }
    // Packages: with M = 6, rooms count on days 0 to 5 of the stay and services on days 0 to 6,
    // one day longer because the last billed night still has its following morning.
    const int32_t k = static_cast<int32_t>(dia) - r.eg.Llegada;
    if (k > r.facturadas || (k == r.facturadas && EsHabitacion(concepto))) return 0;
    return importe;
}

// Prices each concept of one billing day and passes the amounts to AddConcepto. The destination is
// the stay's buffer for a package, otherwise the day's block, and both are addressed by line
// number.
void TProduccionList::AddDia(Reserva& r, const FB_RECORD& fb)
{
    int64_t* destino = nullptr;
    TProduccionDia* bloque = nullptr;
    if (r.paquete) {
        const int32_t i = static_cast<int32_t>(fb.Fecha) - r.eg.Llegada;
        if (i < 0 || static_cast<size_t>(i) >= r.estancia.size()) return;
        destino = r.estancia[static_cast<size_t>(i)].data();
    } else {
        bloque = BloqueEscrito(fb.Fecha);
        if (bloque == nullptr) return;
        destino = bloque->Importe.data() - 1;  // line n at destino[n]
    }
    calculo_ = TCalculo{};  // a fresh calculator per billing day: slots of absent codes stay otherwise
    calculo_.AddFbRecord(fb);
    const TCalculo* calculo = &calculo_;
    const auto valor = [&](int x) { return static_cast<int64_t>(calculo->GetTotal(x)); };
    const auto unidades = [&](int c, int k) { return static_cast<int64_t>(calculo->GetImporte(c, k)); };
    // A missing voucher price becomes 1, so that multiplying by it in AddConcepto changes nothing.
    const int64_t factor = valor(kPrecioTalon) != 0 ? valor(kPrecioTalon) : 1;
    const bool grupo = r.eg.TipoTarifa == 'G';
    for (const int c : kConceptos) {
        if (!calculo->HasImporte(c)) continue;
        if (c > 20 && r.eg.ServiciosIncluidos == 1) continue;
        int64_t importe = ReglaPaquete(r, fb.Fecha, c, valor(c) * unidades(c, 0));
        if (importe != 0) AddConcepto(r, fb, c, importe, factor, destino);
        for (const int s : kDescuentos) {
            const int64_t u = unidades(c, s);
            if (u == 0) continue;
            const int64_t p = valor(s);
            if (!EsHabitacion(c) || grupo) {
                // Board and group prices: the discounted units are booked at the reduced price.
                // 1000 less 25 percent for 2 units gives 1500.
                importe = ((valor(c) * (100 - p)) / 100) * u;
            } else {
                // p percent of the per-bed share of the room for each such person; no beds, no share.
                const int32_t camas = camas_[static_cast<size_t>(c)];
                // The room was booked in full above, so this is a negative correction: price 9000,
                // 50 percent, 1 person and 3 beds give -1500.
                importe = camas == 0 ? 0 : -Nearest(static_cast<long double>(((valor(c) * p) / 100) * u) / camas);
            }
            importe = ReglaPaquete(r, fb.Fecha, c, importe);
            if (importe != 0) AddConcepto(r, fb, c, importe, factor, destino);
        }
    }
}

// Finds the line of a concept, turns the amount into production (voucher factor, VAT, booking
// discount) and adds it to destino. The discount comes last and so applies to the net amount.
void TProduccionList::AddConcepto(Reserva& r, const FB_RECORD& fb, int concepto, int64_t importe, int64_t factor,
                                  int64_t* destino)
{
    int32_t linea = 0;
    for (const CoPlaza& p : r.conta->Plazas)
        if (p.Codigo == concepto) {
            linea = p.Cuenta;
            break;
        }
    if (linea == 0) linea = 1;
    const bool incluido = fb.IvaIncluido != 0;
    if ((EsHabitacion(concepto) && r.precioModo != 0) || incluido) {
        // Mode 1 applies both the factor and the VAT deduction, mode 3 the factor only, mode 5 the
        // deduction only. A price that includes VAT is reduced to net in any mode, for board as
        // well.
        if (r.precioModo == 1 || r.precioModo == 3) importe *= factor;
        if (r.precioModo == 1 || r.precioModo == 5 || incluido) importe = NetoDe(importe, Iva(fb.Fecha, claseIvaDia_));
    }
    const int16_t descuento = r.eg.Descuento;
    if (descuento != 0) importe = Nearest(static_cast<long double>(importe) * (100 - descuento) / 100);
    // Must stay before the write, because destino is a bare pointer without a range check.
    if (linea < 1 || linea > kLineas) return;
    destino[linea] += importe;
}

// The stay's rooms and services of a package offer spread over its N nights, the remainder one
// unit at a time to the first of them; then the days of the period are booked.
void TProduccionList::SpreadPaquete(Reserva& r)
{
    const size_t dias = r.estancia.size();
    const int64_t n = r.noches;
    // Without a known N the amounts stay on the days they were computed for.
    if (n != 0) {
        for (int linea = 1; linea <= kLineas; ++linea) {
            int64_t s = 0;
            for (const auto& dia : r.estancia) s += dia[static_cast<size_t>(linea)];
            if (s == 0) continue;
            // Rounding to nearest can leave a remainder of either sign. 100 over 7 gives 14 and
            // remainder 2, so 15, 15 and five times 14; 104 over 7 gives 15 and remainder -1, so
            // 14 and six times 15.
            const int64_t q = Nearest(static_cast<long double>(s) / n);
            int64_t resto = s - n * q;
            int64_t t = 0;
            for (auto& dia : r.estancia) {
                int64_t& v = dia[static_cast<size_t>(linea)];
                // Zero days before the first amount stay empty, while later ones are filled until
                // N days have a share. With N = 7 and M = 6, rooms on days 0 to 5 also get day 6,
                // and a service on days 1 to 6 also gets day 7.
                if (v != 0 || (t > 0 && t < n)) {
                    v = q;
                    if (resto > 0) {
                        ++v;
                        --resto;
                    } else if (resto < 0) {
                        --v;
                        ++resto;
                    }
                    ++t;
                } else {
                    v = 0;
                }
            }
        }
    }
    for (size_t i = 0; i < dias; ++i) {
        TProduccionDia* b = BloqueEscrito(static_cast<uint16_t>(r.eg.Llegada + i));
        // Days of the stay outside the period have no block and are left out, but they did count
        // in the spreading.
        if (b == nullptr) continue;
        for (int linea = 1; linea <= kLineas; ++linea)
            b->Importe[static_cast<size_t>(linea - 1)] += r.estancia[i][static_cast<size_t>(linea)];
    }
}

// Books one extra charge, net of VAT when the account's prices include it, either in the account's
// own cell or, with Agrupado, in the accounting line assigned to the account.
void TProduccionList::AddExtra(const FX_RECORD& fx)
{
    if (fx.FX_IMPORTE == 0) return;
    const int32_t cuenta = fx.FX_CUENTA;
    if (cuenta < 1 || cuenta > kCuentasExtra || !hayCextra_[static_cast<size_t>(cuenta)]) return;
    const CE_RECORD& ce = cextra_[static_cast<size_t>(cuenta)];
    int64_t importe = fx.FX_IMPORTE;
    if (ce.IvaIncluido != 0 && ce.ClaseIva != 0) importe = NetoDe(importe, Iva(fx.FX_FECHA, ce.ClaseIva));
    TProduccionDia* b = BloqueEscrito(fx.FX_FECHA);
    if (b == nullptr) return;
    if (Agrupado == 0) {
        b->Importe[static_cast<size_t>(kLineas + cuenta - 1)] += importe;
        return;
    }
    const int32_t linea = ce.Cuenta;
    if (linea >= 1 && linea <= kLineas) {
        b->Importe[static_cast<size_t>(linea - 1)] += importe;
        return;
    }
    // Reached only when grouping by line and the account has no valid one: the operator is told
    // and the amount is not booked.
    DbReport(DbReportKind::Message,
             "Cuenta de extra " + std::to_string(cuenta) + " " + ce.Descripcion.Text() + "\r\nno tiene cuenta contable asociada");
}

// Amounts of cells of one USALI code end in the lowest of them; a day's sum is unchanged.
void TProduccionList::MergeCodigos()
{
    for (auto& dia : dias_)
        for (int k = 2; k <= kCeldas; ++k) {
            // The target lies below k and points to itself, so an amount moves once only. Clearing
            // the source keeps the day's sum and makes a second call harmless.
            const int j = fusion_[static_cast<size_t>(k)];
            if (j == k) continue;
            dia->Importe[static_cast<size_t>(j - 1)] += dia->Importe[static_cast<size_t>(k - 1)];
            dia->Importe[static_cast<size_t>(k - 1)] = 0;
        }
}
