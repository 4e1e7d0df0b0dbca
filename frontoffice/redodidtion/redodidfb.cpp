// TRedodid: the billing records of the stay (built from the days and the prices, and stored).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/redodid_p.h"

namespace {

using Tabla = ConceptSlot[101];  // slots indexed by concept code 1..100

// Codes 51 to 55 and 61 to 65 are the lines that BuildFbRecords reduces by the free places.
bool IsPensionOPaso(int c) { return (c >= 51 && c <= 55) || (c >= 61 && c <= 65); }

// The room types of HATIPO: capacity of type 1..10, and whether the type exists.
struct TiposHabitacion {
    // Entry 0 stays unused so that the concept code is the index. A type missing from HATIPO keeps
    // existe false and capacity 0.
    bool existe[11] = {};
    int16_t capacidad[11] = {};
    TiposHabitacion()
    {
        OwnTable t("HATIPO");
        for (int c = 1; c <= 10; ++c)
            if (t->Find(c)) {
                existe[c] = true;
                capacidad[c] = t->Rec<HT_RECORD>().Capacidad;
            }
    }
};

// Builds billing days from concept tables; remembers whether a day had more than 15 concepts.
class Escritor {
public:
    explicit Escritor(TFbHandling& fb) : fb_(fb) {}
    // The date is 32 bits wide so that a caller can ask for the day after the departure and get an
    // empty table. If a code is repeated within the day, the last slot wins.
    void Cargar(uint32_t fecha, uint16_t salida, Tabla& t) const
    {
        std::memset(t, 0, sizeof(Tabla));
        if (fecha > salida) return;
        const FB_RECORD r = fb_.GetFbRecord(static_cast<uint16_t>(fecha));
        for (const ConceptSlot& s : r.Conceptos)
            if (s.Codigo >= 1 && s.Codigo <= 100) t[s.Codigo] = s;
    }
    // The day's slots := the table's slots that `usar` keeps, in code order.
    template <typename Usar> void Escribir(uint16_t fecha, FB_RECORD r, const Tabla& t, Usar usar)
    {
        // Only the concepts are replaced. The record came in by value, so its persons, free places
        // and flags are stored again as they were passed.
        std::memset(r.Conceptos, 0, sizeof r.Conceptos);
        int n = 0;
        for (int c = 1; c <= 100; ++c) {
            if (!usar(c, t[c])) continue;
            // A sixteenth kept concept does not fit. The first 15 in code order are still stored,
            // and Ok() turns false, which makes BuildFbRecords return false.
            if (n == 15) {
                Excedido(fecha);
                break;
            }
            r.Conceptos[n] = t[c];
            r.Conceptos[n++].Codigo = static_cast<uint8_t>(c);
        }
        fb_.PutFbRecord(fecha, r);
    }
    void Reescribir(uint16_t fecha, const Tabla& t)
    {
        // A slot survives with either a quantity or a price, so a breakfast used up by half board
        // stays as a priced line of quantity 0.
        Escribir(fecha, fb_.GetFbRecord(fecha), t, [](int, const ConceptSlot& s) { return s.Cantidad != 0 || s.Precio != 0; });
    }
    bool Ok() const { return ok_; }

private:
    void Excedido(uint16_t fecha)
    {
        // Only the first overflowing day shows the message, however many days overflow.
        if (ok_)
            DbReport(DbReportKind::Message,
                     "El día " + ShowDate(fecha) + " tiene más de 15 conceptos de facturación: no se puede facturar");
        ok_ = false;
    }
    TFbHandling& fb_;
    bool ok_ = true;
};

int16_t Min16(int16_t a, int16_t b) { return a < b ? a : b; }

}  // namespace

TFbHandling& TRedodid::GetFbHandling()
{
    if (!fb_) {
        // The header is handed over only when the object is made. After a change to header_,
        // CreateFbHandling is the way to start again with a new object.
        fb_ = std::make_unique<TFbHandling>();
        fb_->SetEgRecord(header_);
    }
    return *fb_;
}

void TRedodid::CreateFbHandling()
{
    fb_.reset();
    GetFbHandling();
}

int TRedodid::SaveFbRecords()
{
    // Without a billing object nothing was built or read, so there is nothing to store and the
    // result is 0.
    if (!fb_) return 0;
    fb_->StartActThread(header_.Llegada, header_.Salida);
    fb_->WaitThreads();
    fb_->KeepCopy();
    return fb_->WriteResult();
}

// Works in three passes: each day is built from its day record and prices, then meals are joined
// into board across neighbouring days, then an arrival-day breakfast moves to the departure. The
// records are kept even when the result is false, which means too many concepts in a day or too
// many prices.
bool TRedodid::BuildFbRecords(bool conPlazasLibres)
{
    CreateFbHandling();
    TFbHandling& fb = *fb_;
    CalcRedodidBase();
    fb.ClearFbRecords();
    const EG_RECORD h = header_;
    if (OptNoShow() && IsNoShow(h)) return true;  // cleared, and not kept as the saved copy
    const uint16_t llegada = h.Llegada, salida = h.Salida;
    if (llegada == 0 || salida < llegada) {
        fb.KeepCopy();
        return true;
    }
    // With an offer and an arrival up to the cut-off date, the concept prices of the whole stay
    // are looked up on the arrival day; otherwise each day uses its own.
    const bool precioLlegada = llegada <= FechaCorteCalculo() && h.Oferta != 0;
    const bool grupo = h.TipoTarifa == 'G';
    bool talones = false;
    {
        OwnTable t("AGTABLA");
        talones = t->Find(h.Agencia) && t->Rec<AT_RECORD>().PrecioModo != 0;
    }
    const bool desdeMaxCap = OptGratuidadesDesdeMaxCap();
    const uint16_t desdeGrupos = DateFromText("030629");
    const TiposHabitacion tipos;
    const TRedodidBase base = base_;
    Escritor escritor(fb);

    // The counter is wider than a date, so the loop also ends when the departure is the highest
    // 16-bit value.
    for (uint32_t dd = llegada; dd <= salida; ++dd) {
        const uint16_t d = static_cast<uint16_t>(dd);
        const uint16_t p = precioLlegada ? llegada : d;
        FB_RECORD r = fb.GetFbRecord(d);
        const ED_RECORD ed = GetEdRecord(d);
        Tabla t{};
        r.Personas = ed.Personas;
        r.Personas2 = ed.Personas2;
        r.IvaIncluido = fb.GetDiaFlag(d);
        int32_t libres = 0;
        if (conPlazasLibres) {
            if (ed.PlazasLibres != 0) {
                libres = ed.PlazasLibres;
            } else {
                // Without explicit free places they follow from the group size: 45 persons with a
                // base of 20 and 1 free per base give 45 / 20 = 2, raised to the day's minimum if
                // that is higher.
                const int32_t base20 = fb.GetBaseGratis(d);
                if (base20 != 0) libres = (r.Personas / base20) * fb.GetNumGratis(d);
                libres = std::max(libres, fb.GetMinGratis(d));
            }
        }
        r.PlazasLibres = static_cast<int16_t>(libres);

        for (const ConceptSlot& s : ed.Conceptos) {
            const int c = s.Codigo;
            if (c < 1 || c > 100 || (s.Cantidad == 0 && s.Precio == 0)) continue;
            t[c] = s;
            // A price in the day record wins. A breakfast belongs to the night before, so on day
            // 102 of a stay from day 100 it takes the price of day 101; on the arrival there is no
            // earlier night and the day itself is used.
            if (s.Precio == 0) t[c].Precio = c == 51 && p != llegada ? fb.GetPrecio(51, p - 1) : fb.GetPrecio(c, p);
        }

        const int plan = base.regimen;
        // Regime 2 maps to concept 54 and regime 3 to 55, hence plan + 52. The package replaces
        // the single meals for all persons, but not on the departure day, where rule 2 bills
        // concept 52 instead.
        if (base.regimenCoherente && ((plan == 2 && fb.GetPrecio(54, d) != 0) || (plan == 3 && fb.GetPrecio(55, d) != 0))) {
            for (int c = 51; c <= 53; ++c) t[c].Cantidad = 0;
            if (d != salida)
                t[plan + 52] = ConceptSlot{static_cast<uint8_t>(plan + 52), r.Personas, fb.GetPrecio(plan + 52, p), 0, 0};
            else if (base.regla == 2) t[52] = ConceptSlot{52, r.Personas, fb.GetPrecio(52, p), 0, 0};
        }

        if (talones) {
            t[81].Codigo = 81;
            t[81].Precio = fb.GetPrecio(81, p);
        }

        int32_t personasHab = 0;
        int tipoMayor = 0;
        for (int c = 1; c <= 100; ++c) {
            if (t[c].Codigo == 0) continue;
            if (grupo && c <= 10 && tipos.existe[c]) {
                // A group is billed by person: 3 rooms of capacity 2 become 6. On equal capacity
                // the higher code becomes tipoMayor.
                t[c].Cantidad = static_cast<int16_t>(t[c].Cantidad * tipos.capacidad[c]);
                personasHab += t[c].Cantidad;
                if (tipoMayor == 0 || tipos.capacidad[c] >= tipos.capacidad[tipoMayor]) tipoMayor = c;
            }
            // Only a count above the free places is reduced: with 2 free, 45 becomes 43, but 2
            // stays 2.
            if (libres != 0 && IsPensionOPaso(c) && t[c].Cantidad > libres)
                t[c].Cantidad = static_cast<int16_t>(t[c].Cantidad - libres);
        }

        // Free places are also taken from the room lines, one type at a time from the largest or
        // the smallest capacity as the option says. With 3 free and 2 in the chosen type, that
        // type drops to 0 and the next gives 1. Each round empties a type or uses up the rest, so
        // the loop ends.
        for (int32_t quedan = libres; quedan > 0 && d != salida;) {
            int elegido = 0;
            for (int c = 1; c <= 10; ++c) {
                if (t[c].Codigo == 0 || t[c].Cantidad <= 0 || !tipos.existe[c]) continue;
                const int16_t cap = tipos.capacidad[c];
                if (elegido == 0 || (desdeMaxCap ? cap >= tipos.capacidad[elegido] : cap < tipos.capacidad[elegido])) elegido = c;
            }
            if (elegido == 0) break;
            if (t[elegido].Cantidad > quedan) {
                t[elegido].Cantidad = static_cast<int16_t>(t[elegido].Cantidad - quedan);
                quedan = 0;
            } else {
                quedan -= t[elegido].Cantidad;
                t[elegido].Cantidad = 0;
            }
        }

        // Persons without a room place go to the largest type: 25 persons against 24 places add 1.
        // personasHab was summed before the free places were taken off, so those are not added
        // back here.
        if (grupo && d >= desdeGrupos && r.Personas > personasHab && tipoMayor != 0)
            t[tipoMayor].Cantidad = static_cast<int16_t>(t[tipoMayor].Cantidad + (r.Personas - personasHab));

        // Lines of quantity 0 are kept here, as the board pass still needs their prices. Room
        // types are dropped on the departure day, which has no night.
        escritor.Escribir(d, r, t, [d, salida](int c, const ConceptSlot& s) {
            return s.Codigo != 0 && !(d == salida && IsTipoHabitacion(static_cast<uint8_t>(c)));
        });
    }

    // Board over the stay: a dinner and the next morning's breakfast make half board.
    Tabla hoy, manana;
    escritor.Cargar(llegada, salida, manana);
    for (uint32_t dd = llegada; dd <= salida; ++dd) {
        const uint16_t d = static_cast<uint16_t>(dd);
        // Tomorrow's table becomes today's with the meals already borrowed from it removed.
        // Reloading the day here would bill those meals twice.
        std::memcpy(hoy, manana, sizeof(Tabla));
        escritor.Cargar(dd + 1, salida, manana);
        if (fb.GetPrecio(54, d) != 0 || fb.GetPrecio(55, d) != 0) {
            if (hoy[53].Cantidad != 0) {
                if (hoy[51].Cantidad == 0 && manana[51].Cantidad != 0) {
                    hoy[51] = manana[51];
                    manana[51].Cantidad = 0;
                }
                if (hoy[52].Cantidad == 0 && manana[52].Cantidad != 0 && (manana[53].Cantidad != 0 || dd + 1 == salida)) {
                    hoy[52] = manana[52];
                    manana[52].Cantidad = 0;
                }
            }
            // With 10 breakfasts, 8 lunches and 10 dinners, m is 8: concept 55 gets 8 and 2, 0 and
            // 2 remain. The loop below then pairs the 2 breakfasts with the 2 dinners as concept
            // 54.
            const int16_t m = Min16(hoy[51].Cantidad, Min16(hoy[52].Cantidad, hoy[53].Cantidad));
            if (m != 0) {
                for (int c = 51; c <= 53; ++c) hoy[c].Cantidad = static_cast<int16_t>(hoy[c].Cantidad - m);
                hoy[55] = ConceptSlot{55, m, fb.GetPrecio(55, d), 0, 0};
            }
            while (hoy[51].Cantidad != 0 && (hoy[52].Cantidad != 0 || hoy[53].Cantidad != 0)) {
                ConceptSlot& otra = hoy[52].Cantidad != 0 ? hoy[52] : hoy[53];
                const int16_t n = Min16(hoy[51].Cantidad, otra.Cantidad);
                otra.Cantidad = static_cast<int16_t>(otra.Cantidad - n);
                hoy[51].Cantidad = static_cast<int16_t>(hoy[51].Cantidad - n);
                // Half board adds to a count already there, since lunches and dinners may both
                // contribute, while concept 55 above is replaced.
                hoy[54] = ConceptSlot{54, static_cast<int16_t>(hoy[54].Cantidad + n), fb.GetPrecio(54, d), 0, 0};
            }
        }
        // Clearing the price of an unused board line makes Reescribir drop it.
        if (h.ServiciosIncluidos != 0)
            for (int c = 51; c <= 55; ++c)
                if (hoy[c].Cantidad == 0) hoy[c].Precio = 0;
        escritor.Reescribir(d, hoy);
    }

    // Breakfast left on the arrival day is the departure morning's.
    if (salida > llegada) {
        Tabla a, s;
        escritor.Cargar(llegada, salida, a);
        if (a[51].Cantidad != 0) {
            escritor.Cargar(salida, salida, s);
            // Without a breakfast line on the departure the whole slot moves, price included;
            // otherwise only the count is added and the departure's own price stays.
            if (s[51].Codigo == 0) s[51] = a[51];
            else s[51].Cantidad = static_cast<int16_t>(s[51].Cantidad + a[51].Cantidad);
            a[51].Cantidad = 0;
            escritor.Reescribir(llegada, a);
            escritor.Reescribir(salida, s);
        }
    }
    fb.KeepCopy();
    return escritor.Ok() && !fb.PreciosExcedidos();
}

// Copies the billed prices back into the room lines of the day records, night by night without the
// departure day, and returns the first price found that is not zero. A line with no billed
// counterpart keeps its own price.
int32_t TRedodid::PreciosHabitacionDeFacturacion()
{
    int32_t precio = 0;
    for (uint32_t d = header_.Llegada; d < header_.Salida; ++d) {
        const auto fecha = static_cast<uint16_t>(d);
        ED_RECORD day = GetEdRecord(fecha);
        const FB_RECORD fb = GetFbHandling().GetFbRecord(fecha);
        for (ConceptSlot& line : day.Conceptos) {
            if (line.Codigo == 0 || line.Codigo > 20 || line.Cantidad <= 0) continue;
            for (const ConceptSlot& billed : fb.Conceptos)
                if (billed.Codigo == line.Codigo) {
                    line.Precio = billed.Precio;
                    break;
                }
            if (precio == 0 && line.Precio != 0) precio = line.Precio;
        }
        (void)PutEdRecord(fecha, day);
    }
    return precio;
}
