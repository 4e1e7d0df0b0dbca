// TRedodid: loading, the day loader and the accessors of the header and the days.
#include "frontoffice/redodidtion/redodid.h"

#include <cstring>
#include <map>
#include <utility>

#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/edthread.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid_p.h"
#include "libraries/recordstore/resultcodes.h"

// Closes the gap at slot i and blanks the last slot. With i = 12, slots 13 and 14 move to 12 and
// 13; with i = 14 only the blanking happens. i must be within 0..14.
void RemoveSlot(ED_RECORD& day, int i)
{
    for (int j = i; j < 14; ++j) day.Conceptos[j] = day.Conceptos[j + 1];
    day.Conceptos[14] = ConceptSlot{};
}

// Code 3 with quantity 2 adds 2 to out[2]. The caller's ten entries are overwritten, and codes
// above 10 are left out.
void HabitacionesPorTipo(const ED_RECORD& day, int32_t out[10])
{
    for (int t = 0; t < 10; ++t) out[t] = 0;
    for (const ConceptSlot& s : day.Conceptos)
        if (s.Codigo >= 1 && s.Codigo <= 10) out[s.Codigo - 1] += s.Cantidad;
}

int HabitacionesDia(const ED_RECORD& day)
{
    int n = 0;
    for (const ConceptSlot& s : day.Conceptos)
        if (IsTipoHabitacion(s.Codigo)) n += s.Cantidad;
    return n;
}

TRedodid::TRedodid() = default;

TRedodid::~TRedodid()
{
    // A request whose thread still runs ends without reaching this object.
    for (TPrintFactura* p : {primera_.get(), continuacion_.get(), electronica_.get()})
        if (p != nullptr) p->OnFin = nullptr;
}

ED_RECORD TRedodid::EmptyDay(uint16_t fecha) const
{
    ED_RECORD d{};
    d.Localizador = header_.Localizador;
    d.Fecha = fecha;
    return d;
}

int TRedodid::DayIndex(uint16_t fecha) const
{
    const uint16_t llegada = header_.Llegada;
    if (days_.empty() || fecha < llegada) return -1;
    const int i = fecha - llegada;
    return i < static_cast<int>(days_.size()) ? i : -1;
}

// Counts from the loaded arrival, which SetFechas leaves alone: after the arrival moves from 100
// to 102, date 102 is working day 0 but loaded day 2.
int TRedodid::LoadedDayIndex(uint16_t fecha) const
{
    const uint16_t llegada = loadedHeader_.Llegada;
    if (loadedDays_.empty() || fecha < llegada) return -1;
    const int i = fecha - llegada;
    return i < static_cast<int>(loadedDays_.size()) ? i : -1;
}

void TRedodid::ClearDays()
{
    days_.clear();
    loadedDays_.clear();
}

int TRedodid::LoadByLocalizador(int32_t localizador)
{
    OwnCursor ix("EGRE");
    ix->Clear();
    ix->Rec<EG_RECORD>().Localizador = localizador;
    if (localizador == 0 || !ix->Find()) {
        // The code is taken before the object is emptied. Locator 0 counts as not found without a
        // search.
        const int rc = localizador == 0 || IsNoRecord(ix->Result) ? recordstore::kNotFound : int{ix->Result};
        LoadEgRecord(EG_RECORD{});
        headerRecNo_ = 0;
        return rc;
    }
    const EG_RECORD h = ix->Rec<EG_RECORD>();
    headerRecNo_ = ix->RecNo;
    LoadEgRecord(h);
    // Other than 0 here does not mean an empty object: the header is in place, but a later read of
    // the load failed.
    return lectura_;
}

// The order matters: the day slots are made first, then filled by ReadDays, and the invoices come
// last because judging them needs the departure day's room. lectura_ keeps the first failure and
// the load goes on after it. cliente_ and empresa_ are not reset; their getters compare numbers
// and read again.
void TRedodid::LoadEgRecord(const EG_RECORD& h)
{
    header_ = loadedHeader_ = h;
    lectura_ = 0;
    notas_.clear();
    notasPendientes_ = false;
    ClearDays();
    huespedes_.reset();
    anulada_ = false;
    baseValid_ = false;
    const uint16_t llegada = h.Llegada, salida = h.Salida;
    if (llegada != 0 && salida >= llegada) {
        // Both ends count: arrival 100 and departure 103 give four days.
        const int n = salida - llegada + 1;
        for (int i = 0; i < n; ++i) days_.push_back(EmptyDay(static_cast<uint16_t>(llegada + i)));
        loadedDays_.assign(n, ED_RECORD{});
    }
    CountPlanningRooms();
    const bool conDias = h.Localizador != 0 && !days_.empty();
    if (conDias) ReadDays();
    fb_.reset();  // rebuilt on demand for the new header
    if (agencia_.Numero != h.Agencia) {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = h.Agencia;
        agencia_ = ag->Find() ? ag->Rec<AG_RECORD>() : AG_RECORD{};
        if (!ag->OK() && !IsNoRecord(ag->Result) && lectura_ == 0) lectura_ = ag->Result;
    }
    flags_ = {};
    conocidas_.Clear();
    factura_ = prepago_ = abonoPrepago_ = FA_RECORD{};
    if (h.Localizador != 0) {
        if (conDias) EdThreadDone();
        LookAtInvoices();
    } else {
        EdThreadDone();
    }
}

// On the loading thread: a loader thread of its own was always waited for at once, and costs more
// to start than the read.
void TRedodid::ReadDays()
{
    const int32_t loc = header_.Localizador;
    const uint16_t llegada = header_.Llegada, salida = header_.Salida;
    TEdThread lector(loc, llegada, salida, days_, loadedDays_);
    lector.Execute();
    if (lectura_ == 0) lectura_ = lector.Resultado();
}

// With keepBase set, the base from before the load stays in place, although the load has cleared
// baseValid_.
void TRedodid::EdThreadDone()
{
    if (!keepBase) CalcRedodidBase();
}

void TRedodid::LookAtInvoices()
{
    InvoicesRead leidas;
    conocidas_.Clear();
    const int rc = ReadInvoices(header_.Agencia, days_.empty() ? int16_t{0} : days_.back().Habitacion, leidas, &conocidas_);
    flags_ = leidas.flags;
    factura_ = leidas.factura;
    prepago_ = leidas.prepago;
    abonoPrepago_ = leidas.abonoPrepago;
    if (rc != 0 && lectura_ == 0) lectura_ = rc;
}

// Walks the locator's invoices and sorts them into normal, corrective (series 'R' or 'S') and
// prepayment. The first failed read is the result, but a failed payment read does not stop the
// walk, so out can be filled even when the result is not 0.
int TRedodid::ReadInvoices(int16_t agencia, int16_t habSalida, InvoicesRead& out, TFacturasConocidas* conocidas) const
{
    InvoiceFlags& flags = out.flags;
    int result = 0;
    const int32_t loc = header_.Localizador;
    OwnCursor fa("FARE");
    fa->Clear();
    fa->Rec<FA_RECORD>().Localizador = loc;
    bool ok = fa->Search();
    for (; ok && fa->Rec<FA_RECORD>().Localizador == loc; ok = fa->Next()) {
        const FA_RECORD f = fa->Rec<FA_RECORD>();
        if (conocidas != nullptr) conocidas->Conocer(f);
        flags.tieneFacturas = true;
        const bool rect = f.Serie == 'R' || f.Serie == 'S';
        if (rect) flags.tieneRectificativa = true;
        if (f.EsPrepago == 0) {
            // Once a normal invoice has qualified it is kept; later ones that are not prepayments,
            // corrective ones included, only set the general flags above.
            if (flags.facturaNormal) continue;
            // An own-agency invoice counts only when the judged agency is the own one too and the
            // rooms agree: with room 203 on the departure day, an invoice for room 201 is passed
            // over.
            const bool qualifies =
                f.Parcial != 1 && (!IsAgenciaPropia(f.Agencia) || (IsAgenciaPropia(agencia) && f.Habitacion == habSalida));
            if (!qualifies) continue;
            if (rect) {
                flags.rectificativaValida = true;
            } else {
                flags.facturaNormal = true;
                out.factura = f;
            }
            OwnCursor pa("PAFAFE");
            pa->Clear();
            pa->Rec<PA_RECORD>().Factura = f.Numero;
            pa->Rec<PA_RECORD>().Serie = f.Serie;
            if (pa->Search() && pa->Rec<PA_RECORD>().Factura == f.Numero && pa->Rec<PA_RECORD>().Serie == f.Serie)
                (rect ? flags.rectificativaConPagos : flags.normalConPagos) = true;
            else if (!pa->OK() && !IsNoRecord(pa->Result) && result == 0) result = pa->Result;
        } else if (f.Total < 1) {
            // A prepayment with a total below 1, such as -5000, is taken as the credit of one. The
            // last one read replaces earlier ones, unlike the normal invoice.
            out.abonoPrepago = f;
            flags.tieneAbonoPrepago = true;
        } else {
            out.prepago = f;
            flags.tienePrepago = true;
        }
    }
    // ok is still true when the walk ended at another locator's invoice, and running out of
    // records is no error either.
    if (!ok && !IsNoRecord(fa->Result) && result == 0) result = fa->Result;
    return result;
}

ED_RECORD TRedodid::GetEdRecord(uint16_t fecha)
{
    WaitEdThread();
    const int i = DayIndex(fecha);
    return i < 0 ? ED_RECORD{} : days_[i];
}

// When the load of another locator fails, the result is false but the former booking is already
// gone from the object. A record with locator 0 is accepted as one of this booking.
bool TRedodid::PutEdRecord(uint16_t, const ED_RECORD& rec)
{
    WaitEdThread();
    if (rec.Localizador != header_.Localizador && rec.Localizador != 0) {
        if (LoadByLocalizador(rec.Localizador) != 0) return false;
    }
    const int i = DayIndex(rec.Fecha);
    if (i < 0) return false;
    days_[i] = rec;
    return true;
}

ED_RECORD TRedodid::GetLoadedEdRecord(uint16_t fecha)
{
    WaitEdThread();
    const int i = LoadedDayIndex(fecha);
    return i < 0 ? ED_RECORD{} : loadedDays_[i];
}

// Moves the stay and refits days, day kinds and rooms to it; an invalid range changes nothing.
void TRedodid::SetFechas(uint16_t llegada, uint16_t salida)
{
    WaitEdThread();
    if (llegada == 0 || salida < llegada) return;
    const uint16_t antesLlegada = header_.Llegada, antesSalida = header_.Salida;
    const int n = salida - llegada + 1;
    if (n != static_cast<int>(loadedDays_.size())) {
        std::vector<ED_RECORD> nuevos(n);
        const int ultimoCargado = static_cast<int>(loadedDays_.size()) - 1;
        int j = 0;
        // Filled from the loaded days in order, the last one from the loaded departure day. Loaded
        // days A B C become A B C C C for five days and A C for two.
        for (int i = 0; i < n; ++i) {
            if (ultimoCargado < 0) {
                nuevos[i] = ED_RECORD{};
            } else if (i == n - 1) {
                nuevos[i] = loadedDays_[ultimoCargado];
            } else {
                nuevos[i] = loadedDays_[j];
                if (j < ultimoCargado) ++j;
            }
            nuevos[i].Localizador = header_.Localizador;
        }
        days_ = std::move(nuevos);
    }
    const bool preAsignacion = OptPreAsignacion();
    std::map<std::pair<int16_t, int>, HC_RECORD> ocupacion;  // read once per room and year
    for (int i = 0; i < n; ++i) {
        ED_RECORD& d = days_[i];
        const uint16_t f = static_cast<uint16_t>(llegada + i);
        d.Fecha = f;
        d.TipoDia = llegada == salida ? 4 : (f == llegada ? 1 : (f == salida ? 3 : 2));
        const int16_t hab = d.Habitacion;
        if (!preAsignacion || hab == 0 || hab == kHabitacionSinPersonas) continue;
        // Only dates outside the former nights are checked. The former departure date is among
        // them, since its night was not part of the stay.
        if (!(f < antesLlegada || f >= antesSalida)) continue;
        bool ocupada = false;
        if (f != salida) {
            const int anyo = YearNum(f);
            auto it = ocupacion.find({hab, anyo});
            if (it == ocupacion.end()) {
                OwnCursor hc("HCNUFE");
                hc->Clear();
                hc->Rec<HC_RECORD>().Habitacion = hab;
                hc->Rec<HC_RECORD>().Anyo = FirstDayOfYear(f);
                // A room and year without a record is kept as an empty one, so its nights count as
                // free and it is not looked up again.
                it = ocupacion.emplace(std::make_pair(hab, anyo), hc->Find() ? hc->Rec<HC_RECORD>() : HC_RECORD{}).first;
            }
            ocupada = it->second.Localizador[f - FirstDayOfYear(f)] != 0;
        }
        // A taken night loses its room. A free one takes the room of the day before, already
        // settled by this loop, so a room dropped on one added night is not resumed on the next.
        if (ocupada) d.Habitacion = 0;
        else if (i > 0) d.Habitacion = days_[i - 1].Habitacion;
    }
    header_.Llegada = llegada;
    header_.Salida = salida;
}

// The number goes into the header even when the read fails; agencia_ is then blank and the caller
// gets the code.
int TRedodid::SetAgencia(int16_t agencia)
{
    OwnCursor ag("AGNUMERO");
    ag->Clear();
    ag->Rec<AG_RECORD>().Numero = agencia;
    const bool ok = ag->Find();
    agencia_ = ok ? ag->Rec<AG_RECORD>() : AG_RECORD{};
    header_.Agencia = agencia;
    return ok ? 0 : ag->Result;
}

int TRedodid::SetCliente(int32_t cliente)
{
    OwnCursor cl("CLNUMERO");
    cl->Clear();
    cl->Rec<CL_RECORD>().Numero = cliente;
    const bool ok = cliente != 0 && cl->Find();
    cliente_ = ok ? cl->Rec<CL_RECORD>() : CL_RECORD{};
    header_.Cliente = cliente;
    if (!ok) return cliente == 0 ? 0 : cl->Result;
    // Card and company are filled in only when the header has none, so those already on the
    // booking stay. The card's security code is not carried over.
    if (header_.Tarjeta.Numero.Raw().empty()) {
        header_.Tarjeta = cliente_.Tarjeta;
        header_.Tarjeta.CodigoSeguridad = 0;
    }
    if (header_.Empresa == 0) header_.Empresa = cliente_.Empresa;
    return 0;
}

int TRedodid::SetEmpresa(int32_t empresa)
{
    OwnCursor em("EMNUMERO");
    em->Clear();
    em->Rec<EM_RECORD>().Numero = empresa;
    const bool ok = empresa != 0 && em->Find();
    empresa_ = ok ? em->Rec<EM_RECORD>() : EM_RECORD{};
    header_.Empresa = empresa;
    return ok || empresa == 0 ? 0 : em->Result;
}

CL_RECORD TRedodid::GetClRecord()
{
    if (cliente_.Numero != header_.Cliente) {
        const EG_RECORD keep = header_;
        (void)SetCliente(header_.Cliente);
        header_ = keep;  // reading the client changes nothing of the header
    }
    return cliente_;
}

EM_RECORD TRedodid::GetEmRecord()
{
    // Needs no copy of the header as in GetClRecord, because SetEmpresa only writes the same
    // number back.
    if (empresa_.Numero != header_.Empresa) (void)SetEmpresa(header_.Empresa);
    return empresa_;
}

void TRedodid::LoadPagoTarjeta()
{
    pagoTarjeta_ = FJ_RECORD{};
    const int32_t num = factura_.Numero;
    const char serie = factura_.Serie;
    OwnCursor fj("FJFA");
    fj->Clear();
    fj->Rec<FJ_RECORD>().Factura = num;
    fj->Rec<FJ_RECORD>().Serie = serie;
    auto venta = [](char op) { return op == 'D' || op == 'T' || op == 'V'; };
    bool ok = fj->Search();
    // Steps over sales that were not approved and stops at an approved one, another operation or
    // another invoice; only an approved 'D', 'T' or 'V' of this invoice is kept below.
    while (ok && fj->Rec<FJ_RECORD>().Factura == num && fj->Rec<FJ_RECORD>().Serie == serie &&
           venta(fj->Rec<FJ_RECORD>().Operacion) && fj->Rec<FJ_RECORD>().Aprobada != 'A')
        ok = fj->Next();
    if (!ok) return;
    const FJ_RECORD& r = fj->Rec<FJ_RECORD>();
    if (r.Factura == num && r.Serie == serie && r.Aprobada == 'A' && venta(r.Operacion)) pagoTarjeta_ = r;
}

// Loaded on first use and kept until the next header load, which deletes the list, so a reference
// must not be held across a load. Without a locator the list stays empty.
TDaList& TRedodid::GetHuespedes()
{
    if (huespedes_) return *huespedes_;
    huespedes_ = std::make_unique<TDaList>();
    if (header_.Localizador == 0) return *huespedes_;
    huespedes_->Load(header_.Localizador);
    huespedes_->Sort();
    return *huespedes_;
}

int32_t TRedodid::GetHabitacionesLlegada()
{
    WaitEdThread();
    return days_.empty() ? 0 : HabitacionesDia(days_.front());
}
