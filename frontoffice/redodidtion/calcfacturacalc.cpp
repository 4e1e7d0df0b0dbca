// The invoice computation: the stay's billing days, in runs of equal days, become room and board
// lines; extras and the prepayment join them; the totals close the document.
#include <algorithm>
#include <cstdint>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/calculo.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/qx/maskedit.h"

namespace {

// Concept codes that act as discount columns rather than as lines of their own: GetImporte(c, d)
// gives the units of concept c under discount d, and GetTotal(d) is used as the percentage.
constexpr int kDescuentos[] = {56, 91, 92, 93, 94};

// A key that is not in the table yields a blank record instead of an error, so callers test the
// field they need.
template <typename R> R TableRec(const char* table, int32_t key)
{
    OwnTable t(table);
    return t->Find(key) ? t->Rec<R>() : R{};
}

// The set is a list of single characters: "15" means '1' or '5', not fifteen.
bool IsIn(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// The name of a concept up to its first blank.
std::string PrimeraPalabra(int concepto)
{
    const std::string n = GetNombreConcepto(concepto);
    // A name without a blank comes back whole, because find then returns npos and substr takes
    // everything.
    return n.substr(0, n.find(' '));
}

// Capacity of a room type; 0 warns once per line and counts as 1.
int32_t Capacidad(int tipo, std::string* aviso)
{
    const HT_RECORD ht = TableRec<HT_RECORD>("HATIPO", tipo);
    if (ht.Capacidad != 0) return ht.Capacidad;
    if (aviso != nullptr) *aviso = "Tipo habitación " + ht.Descripcion.Text() + " definido con capacidad cero";
    // Callers divide by the capacity, so it must not be zero. With a null aviso the same 1 is
    // returned without a warning.
    return 1;
}

}  // namespace

// ---- the run of equal days ----

void TAcumFb::Limpiar()
{
    // Llegada and Descuento survive the clearing, since Calcular sets them once for all the runs.
    // MarcaDia needs no reset: the next first day overwrites it while PrimeraFecha is 0.
    Igual = 1;
    PrimeraFecha = 0;
    Personas = 0;
    Gratis = 0;
    std::fill(std::begin(Slots), std::end(Slots), ConceptSlot{});
    std::fill(std::begin(Dias), std::end(Dias), int16_t{0});
}

void TAcumFb::AddFbRecord(const FB_RECORD& rec)
{
    if (PrimeraFecha == 0) {
        Personas = rec.Personas;
        Gratis = rec.PlazasLibres;
        MarcaDia = rec.IvaIncluido;
    }
    // Once Igual is 0 it stays so until Limpiar, and further days are refused.
    bool igual = Igual != 0 && rec.IvaIncluido == MarcaDia;
    for (const ConceptSlot& s : rec.Conceptos) {
        if (s.Codigo < 1 || s.Codigo > 100) continue;
        const int i = s.Codigo - 1;
        // Only concepts already in the run are compared, so one may join late or be missing on a
        // day. With a room at 1 x 5000 on two days and a dinner on the second alone, the run holds
        // and counts 2 days for the room and 1 for the dinner.
        if (Dias[i] != 0 && (s.Cantidad != Slots[i].Cantidad || s.Precio != Slots[i].Precio)) igual = false;
    }
    Igual = igual ? 1 : 0;
    // Leaving before anything is added keeps the differing day out of the counts; Calcular then
    // starts the next run with it.
    if (!igual) return;
    if (PrimeraFecha == 0) PrimeraFecha = rec.Fecha;
    for (const ConceptSlot& s : rec.Conceptos) {
        if (s.Codigo < 1 || s.Codigo > 100) continue;
        const int i = s.Codigo - 1;
        if (Dias[i] == 0) Slots[i] = s;
        ++Dias[i];
    }
}

FB_RECORD TAcumFb::GetFbRecord() const
{
    FB_RECORD r{};
    int n = 0;
    // Codes are taken in ascending order, so when more than fifteen concepts are in use it is the
    // highest codes that are left out.
    for (int i = 0; i < 100 && n < 15; ++i)
        if (Slots[i].Cantidad != 0 || Slots[i].Precio != 0) r.Conceptos[n++] = Slots[i];
    r.Fecha = PrimeraFecha;
    r.Personas = Personas;
    r.PlazasLibres = Gratis;
    r.IvaIncluido = MarcaDia;
    return r;
}

int16_t TAcumFb::GetDias(int concepto) const
{
    if (concepto < 1 || concepto > 100) return 0;
    const int16_t d = Dias[concepto - 1];
    // In the older computation FinLinea multiplies a discounted amount by the paid nights itself.
    // Counting the run's days here as well would multiply it twice, hence the 1.
    if (Llegada <= FechaCorteCalculo() && d != 0 && Descuento != 0) return 1;
    return d;
}

// ---- the computation ----

TPayLink* TCalcFactura::LectorTarjeta() const { return PayLink != nullptr ? PayLink : GlobalPayLink(); }

void TCalcFactura::Imprimir(FacturaPrinter& printer)
{
    // The document is laid out again from its stored lines, which works on FFA_RECORD. The copy is
    // put back after EndDoc, so the caller goes on with the record as it was stored, and the PDF
    // message quotes that number.
    const FA_RECORD guardada = FFA_RECORD;
    Reimprimir(printer);
    if (Redodid->GetPagoTarjeta().Aprobada == 'A') (void)PrintTarjeta(Redodid->GetPagoTarjeta());
    const int fin = printer.EndDoc();
    FFA_RECORD = guardada;
    // The PDF printer wrote the stored invoice into a file: the user is told where.
    if (const std::string pdf = printer.PdfFile(); fin == 0 && !pdf.empty()) {
        pdfGuardado_ = pdf;
        Informar("Factura " + GetNumeroFactura(guardada) + " guardada en " + pdf);
    }
}

LINEA_RECORD TCalcFactura::LineaRun(int32_t cantidad, int16_t dias) const
{
    // Reads the current run, so it must be called before Limpiar and before Calcular releases
    // acum_. Price, text and amount are left for the caller and FinLinea to fill in.
    LINEA_RECORD l{};
    l.Fecha = acum_->PrimeraFecha;
    l.Dias = dias;
    l.Cantidad = cantidad;
    l.IvaIncluido = acum_->MarcaDia;
    return l;
}

bool TCalcFactura::ContinuaFactura(const FA_RECORD& r) const
{
    const EG_RECORD& h = FEG_RECORD;
    if (FPARCIAL != 0 || r.Localizador != h.Localizador || r.Parcial != 0) return false;
    // Keeps restaurant and other invoices apart by series. For type '1', whose series must be 'R'
    // or 'T', this leaves 'R' to a restaurant invoice and 'T' to the other one.
    if (FRESTAURANTE != 0 ? IsIn(r.Serie, "CNT") : IsIn(r.Serie, "RS")) return false;
    if (r.EsPrepago == 0)
        return (IsIn(r.Serie, "RT") && IsIn(FTIPO, "15")) || (FTIPO == '2' && r.Agencia == h.Agencia) ||
               (IsIn(FTIPO, "34") && r.Habitacion == FHABITACION && !IsFacturaCredito(r));
    // The sign of the net amount tells a prepayment invoice (types '6' and '7') from its credit
    // note ('8' and '9'). A net of 0 continues neither.
    if (r.EsPrepago == 1) return (IsIn(FTIPO, "67") && r.Neto > 0) || (IsIn(FTIPO, "89") && r.Neto < 0);
    return false;
}

bool TCalcFactura::FacturaValida(const FA_RECORD& r)
{
    // The choice itself is ContinuaFactura's; what is added is a change to the booking. The record
    // has to be set first, because the card payment loaded next is that of the booking's current
    // invoice. Use ContinuaFactura where the booking must stay untouched.
    const bool vale = ContinuaFactura(r);
    if (vale && IsPayLinkConfigured() && Redodid != nullptr) {
        Redodid->SetFaRecord(r);
        Redodid->LoadPagoTarjeta();
    }
    return vale;
}

bool TCalcFactura::ExtraEnFactura(const FX_RECORD& x, int32_t principal) const
{
    // The tests form a chain in which the first one that applies decides, so their order is part
    // of the rule. Moving one changes which invoice an extra lands on.
    const EG_RECORD& h = FEG_RECORD;
    const char pagador = x.FX_FORMAPAGO;
    const int32_t hab = x.FX_HABITACION;
    const bool sinCredito = OptNoIncluirExtrasAlCredito();
    if (OptRestauranteSeparado() && TableRec<CE_RECORD>("CEXTRA", x.FX_CUENTA).Restaurante != FRESTAURANTE) return false;
    if (x.FX_IMPORTE == 0) return false;
    // Must come before the next test: an extra already on this invoice stays there when it is
    // computed again, while one that carries another invoice's number is refused.
    if (FFA_RECORD.Numero != 0 && GetFacturaExtra(x) == GetNumeroFactura(FFA_RECORD)) return true;
    if (x.FX_FACTURA != 0) return false;
    if (FCON_NUMERO != 0 && Redodid != nullptr && Redodid->GetFaRecord().Parcial != 0) return false;
    if (FPARCIAL != 0 && x.FX_FECHA > BusinessDate()) return false;
    // For type '0' these two pairs are the ways in for an extra not yet invoiced; anything else
    // falls through to the last test, which accepts no type below '1'.
    if (FTIPO == '0') {
        if (h.FormaPago == 'R' && pagador == 'T') return true;
        if (h.FormaPago == 'O' && (pagador == 'C' || pagador == 'N')) return true;
    }
    if (FPARCIAL != 0 && FTIPO == '1' && !(pagador == 'T' && hab == FHABITACION)) return false;
    if (FTIPO == '1' && pagador == 'T') return true;
    if (FTIPO == '1' && pagador != 'C' && pagador != 'N' && !sinCredito) return true;
    if ((FTIPO == '2' || FTIPO == '3' || FTIPO == '5') && (hab == FHABITACION || hab == 0)) return true;
    // With ExtrasPrincipal set, a room other than the principal one does not take its own extras.
    // Say 101 is the principal room and 102 has an extra paid 'C': the type '4' invoice of 102
    // fails here and below, and the one of 101 takes it through the last test, so it is billed
    // once.
    if (FTIPO == '4' && hab == FHABITACION && pagador != 'T' && (FHABITACION == principal || h.ExtrasPrincipal == 0)) return true;
    if (FTIPO == '4' && pagador == 'T') return false;
    // The principal room's invoice also takes extras that have no room and, when ExtrasPrincipal
    // is set, those of the other rooms.
    return FHABITACION == principal && x.FX_FACTURA == 0 && (h.ExtrasPrincipal != 0 || hab == 0) &&
           ((FTIPO == '1' && !sinCredito) || FTIPO > '1');
}

void TCalcFactura::DesempaquetarFb(const FB_RECORD& rec, ConceptSlot (&slots)[101])
{
    std::fill(std::begin(slots), std::end(slots), ConceptSlot{});
    // The index is the code itself and entry 0 stays blank. When a code is repeated in the record,
    // its first slot wins.
    for (const ConceptSlot& s : rec.Conceptos)
        if (s.Codigo >= 1 && s.Codigo <= 100 && slots[s.Codigo].Codigo == 0) slots[s.Codigo] = s;
}

void TCalcFactura::EmpaquetarFb(const ConceptSlot (&slots)[101], FB_RECORD& rec)
{
    std::fill(std::begin(rec.Conceptos), std::end(rec.Conceptos), ConceptSlot{});
    int n = 0;
    for (int c = 1; c <= 100 && n < 15; ++c) {
        if (slots[c].Cantidad == 0 && slots[c].Precio == 0) continue;
        rec.Conceptos[n] = slots[c];
        // The code is written from the index because the board pass can put units into a slot that
        // was blank, such as 54 or 55, whose Codigo is still 0.
        rec.Conceptos[n++].Codigo = static_cast<uint8_t>(c);
    }
}

void TCalcFactura::CombinarPension()
{
    TFbHandling& fb = Redodid->GetFbHandling();
    const EG_RECORD& h = FEG_RECORD;
    // Calcular also runs this pass with combinar false, for a stay discount of the newer
    // computation. Then lunches stay where they are and no board is made; only the breakfasts
    // move.
    const bool combinar = OptCombinarConceptosFactura() || h.ServiciosIncluidos != 0;
    ConceptSlot t[101], n[101];
    comidasDia_.clear();
    DesempaquetarFb(fb.GetFbRecord(h.Llegada), t);
    const bool almuerzo = t[52].Cantidad == 0 && combinar;  // decided on the arrival day for the stay
    auto vaciar = [](ConceptSlot& s) {
        // A slot left without units must lose its price too, since EmpaquetarFb keeps any slot
        // that has either.
        if (s.Cantidad == 0) s = ConceptSlot{};
    };
    // t is the day being closed and n the following one. The counter is wider than the dates so
    // that the <= comparison can end the loop whatever Salida holds. After the departure day there
    // is nothing to bring forward, so n is blank.
    for (uint32_t d = h.Llegada; d <= h.Salida; ++d) {
        const auto dia = static_cast<uint16_t>(d);
        if (dia < h.Salida) DesempaquetarFb(fb.GetFbRecord(static_cast<uint16_t>(dia + 1)), n);
        else std::fill(std::begin(n), std::end(n), ConceptSlot{});
        if (almuerzo) {
            const int32_t precio = n[52].Precio;
            // As many lunches move as there are breakfasts that morning. With 3 lunches and 2
            // breakfasts, 2 go to the night before and 1 stays. This reads n[51], so it has to run
            // before the breakfast is moved and cleared below.
            if (n[52].Cantidad <= n[51].Cantidad) {
                t[52].Cantidad = static_cast<int16_t>(t[52].Cantidad + n[52].Cantidad);
                n[52] = ConceptSlot{};
            } else {
                t[52].Cantidad = static_cast<int16_t>(t[52].Cantidad + n[51].Cantidad);
                n[52].Cantidad = static_cast<int16_t>(n[52].Cantidad - n[51].Cantidad);
            }
            // The night's own lunch price prevails; the moved one fills in when there was none.
            if (t[52].Precio == 0) t[52].Precio = precio;
            vaciar(t[52]);
        }
        // The next morning's breakfast belongs to the night before; its price comes with it (a
        // morning without breakfast leaves the night's own price).
        t[51].Cantidad = static_cast<int16_t>(t[51].Cantidad + n[51].Cantidad);
        if (n[51].Cantidad != 0) t[51].Precio = n[51].Precio;
        // Cleared because n becomes t on the next turn, where the same breakfast would otherwise
        // be counted again.
        n[51] = ConceptSlot{};
        vaciar(t[51]);
        if (combinar) {
            // Board made here keeps the prices of its meals, whose types it is booked under; a day
            // that already had board of its own keeps that board's type.
            ComidasPension hechas{};
            // Full board takes the smallest of the three counts. Take 2 breakfasts at 500, 1 lunch
            // at 1500 and 2 dinners at 2000: 1 full board at 4000 is made, leaving 1 breakfast and
            // 1 dinner, which become 1 half board at 2500 further down.
            const auto f = static_cast<int16_t>(std::min({+t[52].Cantidad, +t[53].Cantidad, +t[51].Cantidad}));
            if (f > 0) {
                // Tested before the units are added, while a zero still means that the day had no
                // full board of its own. The prices are also read before vaciar can wipe them.
                if (t[55].Cantidad == 0) hechas[1] = {t[51].Precio, t[52].Precio, t[53].Precio};
                t[55].Cantidad = static_cast<int16_t>(t[55].Cantidad + f);
                t[55].Precio = t[51].Precio + t[52].Precio + t[53].Precio;
                for (int m : {51, 52, 53}) {
                    t[m].Cantidad = static_cast<int16_t>(t[m].Cantidad - f);
                    vaciar(t[m]);
                }
            }
            // Half board uses lunch if any is left, otherwise dinner. The meal's price goes to
            // index 1 or 2 of the triple, its code less 51.
            const int comida = t[52].Cantidad > 0 ? 52 : 53;
            const auto m = static_cast<int16_t>(std::min(+t[comida].Cantidad, +t[51].Cantidad));
            if (m > 0) {
                if (t[54].Cantidad == 0) {
                    hechas[0] = {t[51].Precio, 0, 0};
                    hechas[0][comida - 51] = t[comida].Precio;
                }
                t[54].Cantidad = static_cast<int16_t>(t[54].Cantidad + m);
                t[54].Precio = t[51].Precio + t[comida].Precio;
                for (int c : {51, comida}) {
                    t[c].Cantidad = static_cast<int16_t>(t[c].Cantidad - m);
                    vaciar(t[c]);
                }
            }
            if (hechas != ComidasPension{}) comidasDia_[dia] = hechas;
        }
        // The record is read again so that its date, persons and VAT mark are kept; just the
        // concept slots are replaced.
        FB_RECORD rec = fb.GetFbRecord(dia);
        EmpaquetarFb(t, rec);
        fb.PutFbRecord(dia, rec);
        // The next day goes on from n as altered here, not from the handler's record, which still
        // holds the meals already moved.
        std::copy(std::begin(n), std::end(n), std::begin(t));
    }
}

// Steps shared by every room, board and discount line: the stay discount, the commissionable
// amount of the run's day and class, the VAT-included or net total, then the line itself.
void TCalcFactura::FinLinea(int concepto, LINEA_RECORD& l, int64_t importe, int32_t descuento, const TCalculo& calc,
                            std::vector<ParteLinea> partes)
{
    const EG_RECORD& h = FEG_RECORD;
    if (descuento != 0) {
        if (!despuesCorte_) {
            // The older computation bills the discounted stay as one day's amount times the paid
            // nights: 5000 a day with 6 paid nights gives 30000. The parts are scaled alike so
            // that they still add up to the amount.
            importe *= nochesPagadas_;
            for (ParteLinea& p : partes) p.importe *= nochesPagadas_;
            // In the newer computation a run that starts after the paid nights is free. With
            // arrival on day 100 and 6 paid nights, a run starting on day 106 is at offset 6 and
            // costs 0. Calcular cuts the runs at that boundary, so testing the first day is
            // enough.
            l.Concepto.SetTextCut(l.Concepto.Text() + " " + nombreDescuento_);
        } else if (static_cast<int32_t>(calc.GetFecha()) - h.Llegada >= nochesPagadas_) {
            importe = 0;
            partes.clear();
            l.Concepto.SetTextCut(l.Concepto.Text() + " " + nombreDescuento_);
        }
    }
    const int clase = l.IvaIncluido != 0 ? Clase() : 0;
    const int dia = static_cast<int>(calc.GetFecha()) - h.Llegada;
    if (clase >= 0 && clase < 5 && dia >= 0 && dia < static_cast<int>(FCOMISIONABLE[clase].size())) {
        int64_t c = importe;
        // The booking's discount lowers the commissionable amount but not the totals below: 10000
        // with a discount of 10 adds 9000 here and 10000 there.
        if (FDESCUENTO != 0) c = importe * (100 - FDESCUENTO) / 100;
        FCOMISIONABLE[clase][dia] = Cabe(FCOMISIONABLE[clase][dia] + c);
    }
    if (l.IvaIncluido != 0) FTOTAL_IVA_INCLUIDO = Cabe(FTOTAL_IVA_INCLUIDO + importe);
    else FTOTAL_SIN_IVA = Cabe(FTOTAL_SIN_IVA + importe);
    // A concept whose units are all discounted reaches this point with no full-price units. It
    // gets no line of its own, and the caller goes on to its discount lines.
    if (l.Cantidad == 0) return;
    l.Importe = Cabe(importe);
    // The producer works on its own copy of the invoice record, so the copy is refreshed before
    // each line.
    producer_.factura = FFA_RECORD;
    producer_.PrintLineaConcepto(concepto, l, FUNIDADES, partes);
}

std::vector<ParteLinea> TCalcFactura::PartesPension(int pension, int64_t importe, int64_t factor, int32_t pct,
                                                    int64_t unidadesDias) const
{
    static constexpr std::array<int32_t, 3> kPropia{};
    // Only 54 and 55 can have been made of meals. Other codes, and board that came as such, have
    // an all-zero triple and are booked as one part under their own code.
    const std::array<int32_t, 3>& comidas =
        pension == 54 || pension == 55 ? comidasRun_[static_cast<std::size_t>(pension - 54)] : kPropia;
    if (comidas == kPropia) return {ParteLinea{pension, importe}};
    // Each meal its share per unit and day, the last one the rest: the shares add up to the amount.
    std::vector<ParteLinea> partes;
    int64_t resto = importe;
    for (std::size_t k = 0; k < comidas.size(); ++k) {
        if (comidas[k] == 0) continue;
        // Half board made of 500 and 2000, with 2 units over 3 days, amounts to 15000: 3000 goes
        // under 51 and 12000 under 53. Meals with a price of 0 get no part.
        partes.push_back(ParteLinea{51 + static_cast<int>(k), int64_t{comidas[k]} * factor * pct / 100 * unidadesDias});
        resto -= partes.back().importe;
    }
    // Percentages are cut to whole units meal by meal, so a difference can remain. For meals of
    // 501 and 2001 at 50 per cent and 6 unit-days, the amount is 7506 but the shares are 1500 and
    // 6000; the last becomes 6006. The list cannot be empty here, since an all-zero triple
    // returned earlier.
    partes.back().importe += resto;
    return partes;
}

void TCalcFactura::SumarDia(const FB_RECORD& rec)
{
    if (acum_->PrimeraFecha == 0) comidasRun_ = ComidasPension{};
    const uint16_t fecha = rec.Fecha;  // packed
    const auto it = comidasDia_.find(fecha);
    const ComidasPension comidas = it != comidasDia_.end() ? it->second : ComidasPension{};
    bool nueva[2] = {};
    for (std::size_t k = 0; k < 2; ++k) {
        const int codigo = 54 + static_cast<int>(k);
        // Noted before the day is added, as AddFbRecord changes the counts. A board new to the run
        // has no meal prices to compare with yet.
        nueva[k] = acum_->Dias[codigo - 1] == 0;
        const bool tiene = std::any_of(std::begin(rec.Conceptos), std::end(rec.Conceptos), [codigo](const ConceptSlot& s) {
            return s.Codigo == codigo && (s.Cantidad != 0 || s.Precio != 0);
        });
        // Equal totals can hide different meals: 500 + 2000 and 1000 + 1500 both make 2500.
        // AddFbRecord would see one price and join the days, and the shares by type would then be
        // wrong for some of them.
        if (tiene && !nueva[k] && comidas[k] != comidasRun_[k]) {
            acum_->Igual = 0;  // board of other meals breaks the run like another price
            return;
        }
    }
    acum_->AddFbRecord(rec);
    // A refused day must not leave its meal prices in the run, so they are copied after
    // AddFbRecord has accepted it.
    if (acum_->Igual == 0) return;
    for (std::size_t k = 0; k < 2; ++k)
        if (nueva[k] && acum_->Dias[53 + k] != 0) comidasRun_[k] = comidas[k];
}

void TCalcFactura::LineasCombinadas(TCalculo& calc, int32_t descuento)
{
    // Pairs the rooms (1 to 20) with breakfast, half and full board, in that order, and bills each
    // pair as one line. Paired units are taken out of calc as it goes, so what remains there is
    // exactly what LineasHabitacion still has to bill.
    const EG_RECORD& h = FEG_RECORD;
    const bool individual = h.TipoTarifa == 'P';
    const bool incluido = h.ServiciosIncluidos != 0;
    struct Pension {
        int codigo;
        const char* prefijo;
    };
    static constexpr Pension kPensiones[] = {{51, "Aloj. y des. en "}, {54, "Media pensión en "}, {55, "Pensión completa en "}};
    for (const Pension& b : kPensiones) {
        const int B = b.codigo;
        if (individual) {
            // Rooms of an individual booking are matched by capacity, whatever discount each
            // person has. The discounted board is therefore added to the full-price column first,
            // and the discounts come off as deductions later.
            int32_t u = calc.GetImporte(B, 0);
            for (int d : kDescuentos) u += calc.GetImporte(B, d);
            calc.SetImporte(B, 0, u);
        }
        if (!calc.HasImporte(B)) continue;
        for (int t = 1; t <= 20 && calc.GetImporte(B, 0) > 0; ++t) {
            const int32_t ut = calc.GetImporte(t, 0);
            if (ut <= 0) continue;
            std::string aviso;
            const int32_t c = Capacidad(t, &aviso);
            if (!aviso.empty()) Avisar(aviso);
            const int32_t ub = calc.GetImporte(B, 0);
            int32_t m = 0;
            if (!individual) {
                // Here one unit of board goes with one unit of room: 3 of the room and 2 of board
                // give a line of 2 and leave 1 of the room.
                m = ub > ut ? ut : ub;
                calc.SetImporte(t, 0, ut - m);
                calc.SetImporte(B, 0, ub - m);
            } else if (ub > ut * c) {
                m = ut;
                calc.SetImporte(t, 0, 0);
                calc.SetImporte(B, 0, ub - m * c);
            } else if (incluido) {
                m = ut;
                calc.SetImporte(t, 0, 0);
                calc.SetImporte(B, 0, 0);
            } else {
                // Only rooms that can be filled are combined. Two rooms for 2 persons with 3
                // boards give 1 combined room and leave 1 room and 1 board. When m is 0 no line is
                // printed, but the discounts below are still looked at.
                m = ub / c;
                calc.SetImporte(B, 0, ub - m * c);
                calc.SetImporte(t, 0, ut - m);
            }
            const int16_t dias = acum_->GetDias(t);
            LINEA_RECORD l = LineaRun(m, dias);
            l.Acumulado = FACUMULAR;
            l.Concepto.SetTextCut(b.prefijo + GetNombreConcepto(t));
            int64_t precio = calc.GetTotal(t);
            // For an individual booking the room price covers c persons, so a room line adds the
            // board c times. A room for 2 at 10000 with breakfast at 500 gives a line price of
            // 11000 and 5500 per person, the base of the discounts below.
            int64_t porPersona = individual ? precio / c : precio;
            if (!incluido) {
                const int32_t pension = calc.GetTotal(B);
                porPersona += pension;
                precio += individual ? int64_t{pension} * c : pension;
            }
            l.Precio = Cabe(precio);
            // The amount is the line's own price x units x days; its board share goes under the
            // board's type (or its meals').
            const int64_t importe = int64_t{m} * dias * precio;
            const int64_t factor = individual ? c : 1;
            if (incluido) FinLinea(t, l, importe, descuento, calc);
            else
                FinLinea(t, l, importe, descuento, calc,
                         PartesPension(B, int64_t{m} * dias * calc.GetTotal(B) * factor, factor, 100, int64_t{m} * dias));

            for (int d : kDescuentos) {
                // Discounted units are paired by the smaller count, as with the full-price ones;
                // the unpaired rest stays in its column for later lines.
                const int32_t utd = calc.GetImporte(t, d), ubd = calc.GetImporte(B, d);
                if (utd == 0 || ubd == 0) continue;
                int32_t md = 0;
                if (ubd > utd) {
                    md = utd;
                    calc.SetImporte(t, d, 0);
                    calc.SetImporte(B, d, ubd - md);
                } else {
                    md = ubd;
                    calc.SetImporte(B, d, 0);
                    calc.SetImporte(t, d, utd - md);
                }
                LINEA_RECORD ld = LineaRun(md, dias);
                int64_t importe = 0, habitacion = 0;
                int32_t pct = 0;  // of the board's meals' shares; negative for a deduction
                if (!individual) {
                    // Discounted persons are not in the full-price column here, so the line
                    // charges the reduced price: 5500 with a discount of 20 is billed at 80 per
                    // cent, 4400 per unit and day. The printed price remains the full one.
                    pct = 100 - calc.GetTotal(d);
                    ld.Concepto.SetTextCut(PrimeraPalabra(d) + " al " + MaskEdit(pct, "LZZ9%"));
                    ld.Precio = Cabe(porPersona);
                    importe = (porPersona * pct / 100) * md * dias;
                    habitacion = (int64_t{calc.GetTotal(t)} * pct / 100) * md * dias;
                } else {
                    // A deduction: the discounted share of the per-person price, per unit and day.
                    const int32_t p = calc.GetTotal(d);
                    // The full price was charged above, so the line is negative. With 5500 per
                    // person, 20 per cent, 1 unit and 3 days it is -3300, of which -3000 is room
                    // and -300 board; the negative percentage gives the meals' shares the same
                    // sign.
                    pct = -p;
                    ld.Concepto.SetTextCut("Descuento " + PrimeraPalabra(d) + " " + MaskEdit(p, "LZZZ9%"));
                    ld.Precio = Cabe(-(porPersona * p / 100));
                    importe = int64_t{ld.Precio} * md * dias;
                    habitacion = -(int64_t{calc.GetTotal(t) / c} * p / 100) * md * dias;
                }
                if (incluido) FinLinea(t, ld, importe, descuento, calc);
                else
                    FinLinea(t, ld, importe, descuento, calc, PartesPension(B, importe - habitacion, 1, pct, int64_t{md} * dias));
            }
        }
        // An individual booking's board was counted whole above: the discounted units not paired
        // with a room leave the full-price column again, to be billed on their own lines.
        if (individual)
            for (int d : kDescuentos) {
                const int32_t u = calc.GetImporte(B, 0), ud = calc.GetImporte(B, d);
                // With 1 board left at full price and 2 discounted units unpaired, 1 unit changes
                // column: the full price ends at 0 and the discount at 1. With no board left, the
                // discount column drops to 0, as those units were already billed.
                const int32_t n = std::min(u, ud);
                calc.SetImporte(B, 0, u - n);
                calc.SetImporte(B, d, n);
            }
    }
}

void TCalcFactura::LineasHabitacion(int32_t descuento)
{
    const EG_RECORD& h = FEG_RECORD;
    TCalculo calc;
    // The run enters as a single day, so the units in calc are those of one day. Each line
    // multiplies them by the days its own concept appeared.
    calc.AddFbRecord(acum_->GetFbRecord());
    // The first run with persons sets the document's figures; later runs leave them as they are.
    if (FPERSONAS == 0) {
        FPERSONAS = calc.GetPersonas();
        FGRATIS = calc.GetPlazasLibres();
    }
    const bool individual = h.TipoTarifa == 'P';
    // Must come before the loop below, which bills whatever units are still in calc. Run after it,
    // the same units would be billed twice.
    if (combinar_) LineasCombinadas(calc, descuento);

    static constexpr int kOrden[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                     16, 17, 18, 19, 20, 51, 52, 53, 54, 55, 61, 62, 63, 64, 65};
    // What the combined lines left (board beyond the rooms' capacity, rooms without board, meals)
    // is billed on lines of its own; board included in the room price is not billed again.
    const bool incluido = h.ServiciosIncluidos != 0;
    for (int c : kOrden) {
        if (combinar_ && incluido && c >= 51 && c <= 55) continue;
        if (!calc.HasImporte(c)) continue;
        const int32_t precio = calc.GetTotal(c);
        const int16_t dias = acum_->GetDias(c);
        LINEA_RECORD l = LineaRun(calc.GetImporte(c, 0), dias);
        l.Acumulado = FACUMULAR;
        l.Precio = precio;
        if (c <= 20 && individual) {
            const HT_RECORD ht = TableRec<HT_RECORD>("HATIPO", c);
            l.Concepto.SetTextCut(GetTipoUnidad(ht.Clase) + " " + GetNombreConcepto(c));
        } else if (c <= 20) {
            l.Concepto.SetTextCut("Aloj. en " + GetNombreConcepto(c));
        } else {
            l.Concepto.SetTextCut(GetNombreConcepto(c));
        }
        const bool pension = c >= 51 && c <= 55;  // board made of meals is booked under theirs
        const int64_t importe = int64_t{l.Cantidad} * dias * precio;
        if (pension) FinLinea(c, l, importe, descuento, calc, PartesPension(c, importe, 1, 100, int64_t{l.Cantidad} * dias));
        else FinLinea(c, l, importe, descuento, calc);

        for (int d : kDescuentos) {
            const int32_t u = calc.GetImporte(c, d);
            if (u == 0) continue;
            LINEA_RECORD ld = LineaRun(u, dias);
            int64_t importe = 0;
            if (c <= 20 && individual) {
                const int32_t p = calc.GetTotal(d);
                const int32_t cap = Capacidad(c, nullptr);
                ld.Concepto.SetTextCut("Descuento " + PrimeraPalabra(d) + " " + MaskEdit(p, "LZZZ9%"));
                // The room price covers the whole room, so a person's discount applies to that
                // person's share. At 10000 and 20 per cent, with 1 of 2 persons discounted, it is
                // 2000 x 1 / 2 = 1000, deducted for each day.
                const int64_t porUnidad = Nearest(static_cast<long double>(int64_t{precio} * p / 100) * u / cap);
                importe = -porUnidad * dias;
                ld.Precio = u != 0 ? Cabe(-porUnidad / u) : 0;
            } else {
                const int32_t p = 100 - calc.GetTotal(d);
                ld.Concepto.SetTextCut(PrimeraPalabra(d) + " al " + MaskEdit(p, "LZZ9%"));
                // Outside that case the discounted units were not in the full-price line, so they
                // are charged here at the reduced price: 5000 with a discount of 20 is 4000 per
                // unit and day.
                ld.Precio = Cabe(int64_t{precio} * p / 100);
                importe = int64_t{ld.Precio} * u * dias;
                if (pension) {
                    FinLinea(c, ld, importe, descuento, calc, PartesPension(c, importe, 1, p, int64_t{u} * dias));
                    // The board line has been finished with its shares; going on would bill it a
                    // second time.
                    continue;
                }
            }
            FinLinea(c, ld, importe, descuento, calc);
        }
    }
}

void TCalcFactura::Calcular()
{
    // SetRedodid must have been called before, as the booking is used without a check. The header
    // is then taken from it again, so changes made to the booking since are invoiced.
    TRedodid& r = *Redodid;
    Empezar(FA_RECORD{});
    cargoSinFactura_.clear();
    FEG_RECORD = r.GetEgRecord();
    const EG_RECORD& h = FEG_RECORD;
    const GD_RECORD gd = DatosGenerales();
    // A prepayment invoice of nothing is not issued: no prepayment, or prepayments not invoiced
    // (no VAT class takes it, so its total is 0).
    if (IsIn(FTIPO, "6789") && FNUMERO == 0 && (h.Prepago == 0 || !OptFacturasDePrepagos())) {
        Avisar("No hay importe a facturar");
        return;
    }

    // A document that prints needs its layout: without one nothing is numbered or stored.
    int32_t formato = FFACTDEF;
    if (formato == 0) formato = FRESTAURANTE != 0 ? gd.FormatoRestaurante : gd.FormatoFactura;
    // The layout is demanded when a factory exists. Without one no engine can be made, and the
    // invoice can still be computed and stored.
    if (FIMPRIMIR != 0 && (CrearPrinter || GetFacturaPrinterFactory()) && !ExisteFactDef(formato)) {
        Avisar(kTextoFaltaDocumento);
        Rechazar(kFaltaDocumentoFactura);
        return;
    }

    // Accounting configuration by stay kind.
    FCO_RECORD = TableRec<CO_RECORD>("CONTA", h.Llegada == h.Salida ? 3 : (h.TipoTarifa == 'P' ? 2 : 1));

    // The invoice record this computation continues.
    if (FTIPO != '0' && FNUMERO == 0 && FPARCIAL == 0) {
        // Stays blank when the booking has no invoice to continue, which leaves FNUMERO at 0 and
        // so asks for a new invoice.
        FA_RECORD elegida{};
        const int rc = FacturaDelRedodid(
            h.Localizador, [this](const FA_RECORD& f) { return FacturaValida(f); }, elegida);
        if (rc != 0 && rc != recordstore::kNotFound) {  // unread is not "none to continue"
            Avisar("Error " + std::to_string(rc) + " leyendo las facturas del redodid " + std::to_string(h.Localizador) +
                   "; no se ha hecho la factura");
            Rechazar(rc);
            return;
        }
        if (RechazarSiDeOtroPuesto(elegida, r.Conocidas())) return;
        r.SetFaRecord(elegida);
        FFA_RECORD = elegida;
        FNUMERO = elegida.Numero;
    } else if (FPARCIAL != 0) {
        // A partial invoice starts from a blank record, in the booking as well, so nothing of an
        // earlier invoice is carried into it.
        r.SetFaRecord(FA_RECORD{});
        FFA_RECORD = FA_RECORD{};
        FNUMERO = 0;
    } else {
        r.LoadPagoTarjeta();
    }
    FCON_NUMERO = FNUMERO != 0 ? 1 : 0;
    // The record as it stood before the computation; the check of the billing days further down
    // relies on it to tell an issued invoice from a new one.
    cargada_ = FFA_RECORD;

    // A new invoice to be numbered while the invoices' VAT was never chosen: its numbering would
    // refuse it, so the billing records are not rebuilt for it either.
    const bool nueva = FNUMERO == 0 && FTIPO != '0' && FPANTALLA == 0 && FELECTRONICA == 0 && (FIMPRIMIR != 0 || FGRABAR != 0);
    if (nueva && !IvaFacturaElegido(gd)) {
        Avisar(kTextoIvaSinElegir);
        Rechazar(kIvaSinElegir);
        return;
    }

    // Billing records: rebuilt ones are stored with the invoice, in its group.
    facturacionPorGrabar_ = false;
    if (RehacerFacturacion != 0 && !IsIn(FTIPO, "46789"))
        facturacionPorGrabar_ =
            r.BuildFbRecords(true) && r.GetFbHandling().ReadResult() == 0 && FTIPO != '0' && FIMPRIMIR != 0 && FPANTALLA == 0;
    TFbHandling& fb = r.GetFbHandling();  // after the rebuild, which makes a new handler
    // The loading has to finish before the records are read. They are then restored because the
    // filter and CombinarPension work on the handler's records: starting from a previous pass's
    // result would combine meals that were already moved.
    fb.WaitThreads();
    fb.RestoreFbRecords();
    // Billing days or prices that could not be read: nothing is computed from what was.
    if (const int rc = fb.ReadResult(); rc != 0) {
        Avisar("Error " + std::to_string(rc) + " leyendo la facturación del redodid " + std::to_string(h.Localizador) +
               "; no se ha hecho la factura");
        Rechazar(rc);
        return;
    }
    // An issued room invoice charged every night of the stay: a night without its billing day
    // would leave it out of the invoice printed and stored again.
    if (cargada_.Numero != 0 && cargada_.Parcial == 0 && cargada_.EsPrepago == 0 && !IsIn(FTIPO, "6789") &&
        (FIMPRIMIR != 0 || FGRABAR != 0)) {
        // The departure day is left out because no night is spent on it. The test for 0 skips a
        // blank arrival date and stops the counter if it wraps.
        for (uint16_t d = h.Llegada; d != 0 && d < h.Salida; ++d) {
            const FB_RECORD* dia = fb.SavedRecord(d);
            if (dia != nullptr && dia->Localizador == h.Localizador && dia->Fecha == d) continue;
            Avisar("Falta la facturación del día " + ShowDate(d) + " del redodid " + std::to_string(h.Localizador) +
                   "; la factura " + GetNumeroFactura(cargada_) + " queda como estaba");
            Rechazar(kFaltaFacturacion);
            return;
        }
    }

    // The printer.
    const bool aplazada = FPANTALLA == 0 && FELECTRONICA == 0;
    std::shared_ptr<FacturaPrinter> printer = NuevaFacturaPrinter(*this, CrearPrinter, Reprint, PrinterIndex);
    TPayLink* lector = nullptr;  // its card-read event closes the preview while it is shown
    if (printer) {
        // A document that is stored prints only once it is: laid out again from its lines then.
        if (!aplazada) FPRINTER = printer.get();
        lector = FPANTALLA != 0 ? LectorTarjeta() : nullptr;
        if (lector != nullptr) {
            // The handler holds the engine weakly, so a card read after the engine is released
            // does nothing and the handler does not keep it alive.
            const std::weak_ptr<FacturaPrinter> preview = printer;
            lector->SetOnTarjetaLeida([preview](TPayLink*) {
                if (const auto p = preview.lock()) p->ClosePreview();
            });
        }
    }

    // Layout.
    AplicarFactDef(*this, formato, printer.get());

    // The options ran with.
    OpcionesFactura& o = r.opcionesFactura;
    o.Tipo = FTIPO;
    o.Acumular = FACUMULAR;
    o.Habitacion = FHABITACION;
    o.FormaPago = FFORMA_PAGO;
    o.Operador = FOPERADOR;
    o.Parcial = FPARCIAL;
    o.Restaurante = FRESTAURANTE;
    o.Fax = FFAX;
    o.Pdf = FPDF;
    o.Titular = FPAGADOR;
    o.ImporteForma = FIMPORTE_FORMA;
    o.Copias = FCOPIAS;
    // Keeps the layout as requested, 0 included, not the default that formato was resolved to.
    o.Formato = FFACTDEF;

    // Units of an agency's price mode.
    const int modo = GetPrecioModo(FAG_RECORD);
    // Modes 1 and 3 take the units from the billing handler and other non-zero modes use 1. Mode 0
    // leaves FUNIDADES as it was.
    if (modo == 1 || modo == 3) FUNIDADES = fb.GetPrecioTalon();
    else if (modo != 0) FUNIDADES = 1;

    // Dates and the stay discount.
    r.WaitEdThread();
    const uint16_t llegada = h.Llegada, salida = h.Salida;
    uint16_t inicio = llegada;
    {
        OwnCursor fx("FXREFE");
        fx->Clear();
        fx->Rec<FX_RECORD>().FX_LOCALIZADOR = h.Localizador;
        // Search may stop on another booking's record, hence the second comparison. Only the first
        // extra is read, and its date serves just for the warning about extras before the arrival.
        if (fx->Search() && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == h.Localizador)
            inicio = std::min<uint16_t>(inicio, +fx->Rec<FX_RECORD>().FX_FECHA);
    }
    nochesEstancia_ = nochesPagadas_ = 0;
    nombreDescuento_.clear();
    if (h.Oferta != 0) {
        const DS_RECORD ds = TableRec<DS_RECORD>("DESCUENT", h.Oferta);
        nochesEstancia_ = ds.Noches;
        nochesPagadas_ = ds.NochesFacturadas;
        nombreDescuento_ = ds.Descripcion.Text();
    }
    // Selects between the two ways of applying a stay discount; TAcumFb::GetDias tests the same
    // date, and the two must agree.
    despuesCorte_ = llegada > FechaCorteCalculo();

    // Invoice date, VAT breakdown, the run.
    const uint16_t fecha = FTIPO == '0' ? salida : (FFA_RECORD.Fecha != 0 ? FFA_RECORD.Fecha : BusinessDate());
    // The line producer refers to this object by plain pointer, so it has to live until the lines,
    // totals and VAT breakdown are done; it is released at the end.
    calcIva_ = std::make_unique<TCalcIva>();
    calcIva_->SetFecha(fecha);
    calcIva_->SetUnaClase(FAG_RECORD.Comunitaria != 0);
    acum_ = std::make_unique<TAcumFb>();
    acum_->Llegada = llegada;
    acum_->Limpiar();
    acum_->Descuento = h.Oferta;
    FDESCUENTO = h.Descuento;

    producer_ = TLineasFactura{};
    producer_.calcIva = calcIva_.get();
    producer_.tipo = FTIPO;
    producer_.habitacion = FHABITACION;
    producer_.restaurante = FRESTAURANTE != 0;
    producer_.cabecera = h;
    producer_.facturaReserva = r.GetFaRecord();
    producer_.prepagoReserva = r.GetPrepago();
    producer_.agencia = FAG_RECORD;
    producer_.conta = FCO_RECORD;
    producer_.SetDias(FDIAS);
    producer_.printLinea = [this](const LINEA_RECORD& l) { Layout(l); };

    // Billing filter.
    int32_t filtro = kFbSinFiltro;
    if (OptRestauranteSeparado() && (FTIPO != '0' || OptProformaRestauranteSeparada()))
        filtro = FRESTAURANTE != 0 ? kFbSinHabitaciones : kFbSinPension;
    // The filter goes before the board pass, so that the pass combines just the concepts this
    // invoice may carry.
    fb.SetFilterMode(filtro);
    fb.FilterConcepts();

    // Board pass.
    combinar_ = OptCombinarConceptosFactura() || h.ServiciosIncluidos != 0;
    // Cleared here too, because the pass may be skipped and SumarDia would then find the meal
    // prices of an earlier computation.
    comidasDia_.clear();
    if (combinar_ || (h.Oferta != 0 && despuesCorte_)) CombinarPension();

    // Extras before the arrival.
    if (inicio < llegada) Avisar("OJO, redodid tiene extras anterior a la fecha de entrada");

    // The day loop.
    const FA_RECORD actual = r.GetFaRecord();
    // Decides whether room and board are billed at all. Type '4' is not listed, so such an invoice
    // consists of extras.
    const bool alojamiento = (IsIn(FTIPO, "05") || (FTIPO == '1' && h.FormaPago == 'R' && FPARCIAL == 0) ||
                              (IsIn(FTIPO, "23") && h.FormaPago == 'O')) &&
                             actual.Parcial == 0;
    const bool marcaPension = h.ServiciosIncluidos != 0;
    const int32_t principal = r.GetEdRecord(std::min(fecha, salida)).Habitacion;
    const bool marcar = (FIMPRIMIR != 0 || FGRABAR != 0) && FTIPO != '0' && FPANTALLA == 0;
    OwnCursor fx("FXREFE");
    fx->Clear();
    fx->Rec<FX_RECORD>().FX_LOCALIZADOR = h.Localizador;
    bool hayExtra = fx->Search();
    uint32_t siguiente = 0;
    // The departure day is included: its extras are still to be billed, and the prepayment line of
    // an ordinary invoice is printed on it.
    for (uint32_t d = llegada; d <= salida; ++d) {
        const auto dia = static_cast<uint16_t>(d);
        if (alojamiento && d >= siguiente) {
            const FB_RECORD rec = fb.GetFbRecord(dia);
            for (const ConceptSlot& s : rec.Conceptos) {
                // Warns about a concept with units but no price. The loop ends at the first one,
                // so there is one warning at most, given on the arrival day unless the booking is
                // silent.
                if (s.Codigo == 0 || s.Cantidad <= 0 || s.Precio != 0) continue;
                if (marcaPension && s.Codigo >= 51 && s.Codigo <= 55) continue;
                if (r.silencio == 0 && dia == llegada)
                    Avisar("El concepto \"" + GetNombreConcepto(s.Codigo) + "\" para localizador " +
                           std::to_string(h.Localizador) + " no tiene precio");
                break;
            }
            SumarDia(rec);
            siguiente = d + 1;
            // First day that must not join the paid run. A stay from 100 to 107 with an offer of 7
            // nights charged as 6 gives 106: the run covers 100 to 105, and the one starting on
            // 106 is made free by FinLinea.
            const int64_t tope = int64_t{salida} + (nochesPagadas_ - nochesEstancia_);
            while (acum_->Igual != 0 && (FACUMULAR != 0 || nochesPagadas_ != 0) && siguiente <= salida) {
                if (despuesCorte_ && siguiente >= tope) break;
                SumarDia(fb.GetFbRecord(static_cast<uint16_t>(siguiente)));
                // A day that broke the run is not counted as taken, so siguiente still points to
                // it and it opens the next run.
                if (acum_->Igual != 0) ++siguiente;
            }
        }
        // A run is billed on its first day, which places its lines before the extras of that day
        // and of the later days it covers.
        const bool corre = acum_->PrimeraFecha != 0 && acum_->PrimeraFecha == dia;
        if (despuesCorte_) {
            if (corre) {
                LineasHabitacion(acum_->Descuento);
                acum_->Limpiar();
            }
        } else {
            // The older computation bills the discounted nights once, at the first pass, and
            // zeroes nochesPagadas_ so that it does not happen again. nochesEstancia_ then counts
            // down the nights covered; once it is 0, runs are billed without the discount. With no
            // offer both start at 0 and each run goes straight to that branch.
            if (nochesPagadas_ != 0) {
                if (corre) LineasHabitacion(acum_->Descuento);
                acum_->Limpiar();
                nochesPagadas_ = 0;
            }
            if (nochesEstancia_ == 0) {
                if (acum_->PrimeraFecha == dia) LineasHabitacion(0);
                acum_->Limpiar();
            } else {
                --nochesEstancia_;
            }
        }

        if (!IsIn(FTIPO, "6789")) {
            // The cursor is shared by all the turns of the day loop, so an extra is visited once.
            // It stops at the first extra of a later day, which relies on the extras coming in
            // date order; those dated before the arrival are taken on the first day.
            for (; hayExtra; hayExtra = fx->Next()) {
                const FX_RECORD x = fx->Rec<FX_RECORD>();
                if (x.FX_LOCALIZADOR != h.Localizador || x.FX_FECHA > dia) break;
                if (!ExtraEnFactura(x, principal)) continue;
                producer_.factura = FFA_RECORD;
                producer_.PrintExtra(x);
                if (!marcar || (FFA_RECORD.Numero == 0 && !porNumerar_)) continue;
                FX_RECORD nuevo = x;
                nuevo.FX_FACTURA = FFA_RECORD.Numero;
                nuevo.FX_SERIE = FFA_RECORD.Serie;
                // The extra takes the form of payment of the invoice it is on: 'T' for a credit
                // invoice, 'C' for any other.
                nuevo.FX_FORMAPAGO = IsFacturaCredito(FFA_RECORD) ? 'T' : 'C';
                // An extra that already carries these values is not written again. While the
                // number is still pending the mark is queued regardless, as the values to compare
                // are not final.
                if (porNumerar_ || nuevo.FX_FACTURA != x.FX_FACTURA || nuevo.FX_SERIE != x.FX_SERIE ||
                    nuevo.FX_FORMAPAGO != x.FX_FORMAPAGO)
                    MarcarExtra(fx->RecNo, nuevo);
            }
        }
        // Prepayment documents print their line on the arrival day. Other invoices take the
        // prepayment on the last day, after the rooms and extras, when one was invoiced.
        if (actual.Parcial == 0 &&
            ((IsIn(FTIPO, "6789") && dia == llegada) || (IsIn(FTIPO, "01235") && dia == salida && r.Facturas().tienePrepago))) {
            // A credit note's line carries its invoice's date: the invoice is made before it.
            if (IsIn(FTIPO, "89")) (void)PrepararFactura();
            producer_.factura = FFA_RECORD;
            producer_.PrintPrepago();
        }
        FSALTAR_LINEA = 1;
    }

    // An issued invoice left without lines.
    acum_.reset();
    if (FLINEAS == 0 && FFA_RECORD.Copias != 0) Linea("FACTURA ANULADA", 0);

    // Totals and the card charge.
    for (int c = 0; c < 5; ++c)
        for (std::size_t i = 0; i < FCOMISIONABLE[c].size() && i < producer_.comisionable[c].size(); ++i)
            FCOMISIONABLE[c][i] = Cabe(int64_t{FCOMISIONABLE[c][i]} + producer_.comisionable[c][i]);
    FIMPORTE_AGENCIA = producer_.importeAgencia;
    if (FLINEAS != 0) {
        // FDIAS counts both end days, so the nights are one fewer: arrival 100 and departure 103
        // give 4 days and commissions for 3 nights.
        if (FTIPO <= '2')
            for (int i = 0; i + 1 < FDIAS && i < static_cast<int>(FCOMISION_DIA.size()); ++i)
                FCOMISION_DIA[i] = Cabe(Nearest(fb.GetComision(static_cast<uint16_t>(llegada + i))));
        if (!IsIn(FTIPO, "46789") && FFA_RECORD.Parcial == 0 && FRESTAURANTE == 0) FPREPAGO = h.Prepago;
        Totales();
        (void)PrintTotales();
    }
    // The producer detects amounts that do not fit on its own, so its finding is joined to the
    // document's before the refusal is decided.
    if (producer_.noCabe) noCabe_ = true;
    const bool noCabe = RechazarSiNoCabe();  // nothing shown, printed, charged or stored
    const bool cobrar = !noCabe && FLINEAS != 0 && FCOBRAR_TARJETA != 0 && LectorTarjeta() != nullptr;
    VolcarIva();

    if (noCabe) {
    } else if (printer && !aplazada) {  // on the screen, or the electronic copy
        if (r.GetPagoTarjeta().Aprobada == 'A') (void)PrintTarjeta(r.GetPagoTarjeta());
        const int fin = printer->EndDoc();
        if (FPANTALLA != 0 && !printer->PreviewShown())
            Avisar(fin != 0 ? "No se puede mostrar la factura en pantalla: error de impresión " + std::to_string(fin)
                            : "No se puede mostrar la factura en pantalla: no tiene líneas");
    } else if (FPANTALLA != 0 && FIMPRIMIR != 0) {
        Avisar("No se puede mostrar la factura en pantalla: no hay impresora");
    }

    // Stored: number, amounts, payments, cash book, extras and log in one group. Only then is the
    // card charged (outside any lock or group) and the document printed; a failed store charges
    // and prints nothing.
    if (FPANTALLA == 0 && !noCabe) GuardarFactura();
    if (aplazada && GuardarResult() == 0) {
        // Charging also requires guardada_: a store that ended without error but kept no invoice
        // does not reach the card.
        if (cobrar && guardada_) CobroTarjeta();
        if (printer) Imprimir(*printer);
    }

    if (printer) {
        if (lector != nullptr) lector->ClearOnTarjetaLeida();
        // Read back before the engine is released, so that a printer chosen meanwhile remains the
        // document's choice.
        PrinterIndex = printer->PrinterIndex();
        FPRINTER = nullptr;
        printer.reset();
    }
    if (guardada_) r.Conocidas().Conocer(FFA_RECORD);
    // The booking learns of the voucher after the store has succeeded, with the headers that
    // GrabarEnGrupo filled in before and after the write.
    if (guardada_ && !Bono.empty()) r.BonoGrabado(bonoAntes_, bonoDespues_);
    r.SetFaRecord(FFA_RECORD);
    calcIva_.reset();
}

int TCalcFactura::GrabarEnGrupo(std::string& aviso)
{
    // Runs inside the invoice's write group: rebuilt billing days, then the voucher, then the room
    // in the rack. The first step that fails returns its code with a message for the user, and the
    // remaining steps are not tried. Steps that were not asked for are skipped, so 0 also means
    // there was nothing to store.
    TRedodid& r = *Redodid;
    const int32_t loc = FEG_RECORD.Localizador;
    if (facturacionPorGrabar_) {
        if (const int rc = r.GetFbHandling().SaveCopyInGroup(); rc != 0) {
            aviso = "Error " + std::to_string(rc) + " grabando la facturación del redodid " + std::to_string(loc) +
                    "; no se ha hecho la factura";
            return rc;
        }
    }
    if (!Bono.empty()) {
        if (const int rc = r.GrabarBonoEnGrupo(Bono, bonoAntes_, bonoDespues_); rc != 0) {
            aviso = "Error " + std::to_string(rc) + " grabando el bono de la redodid " + std::to_string(loc) +
                    "; no se ha hecho la factura";
            return rc;
        }
    }
    // Type '0' and an invoice without a room leave the rack alone, even when freeing the room was
    // asked for.
    if (LiberarHabitacion && FTIPO != '0' && FHABITACION != 0) {
        if (const int rc = r.LiberarHabitacion(FHABITACION); rc != 0) {
            aviso = "Error " + std::to_string(rc) + " grabando el rack de la habitación " + std::to_string(FHABITACION) +
                    "; no se ha hecho la factura";
            return rc;
        }
    }
    return 0;
}
