/*
 * Keeps a booking's billing days in arrays indexed by days since arrival and works out the prices
 * that apply on each day. Setup reads the stored records, then merges the price sources and fixes
 * the seasons; a handling set up by locator alone merges its prices when they are first asked for.
 * Price queries pick from the merged table by concept and season. Changes stay in the working
 * array until a write-back, and every path that reads or saves stored records first joins the
 * writer thread, since both use the same arrays.
 */
#include "frontoffice/redodidtion/fbhandling.h"

#include <cstring>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/fbactthread.h"
#include "frontoffice/redodidtion/fbreadthread.h"

namespace {

constexpr int kEntradas = 75;  // prices a day's merged record holds

bool IsPension(int c) { return c >= 51 && c <= 55; }

// (100 - discount) % of price, halves away from zero, in 64 bits.
int32_t Descontar(int32_t precio, int32_t descuento)
{
    const int64_t n = static_cast<int64_t>(100 - descuento) * precio;
    // Integer division truncates toward zero, so the half is added to the magnitude. A 15 %
    // discount on 1250 gives 106250, then 106300 / 100 = 1063; on -1250 it gives -1063.
    const int64_t q = n >= 0 ? (n + 50) / 100 : -((-n + 50) / 100);
    return static_cast<int32_t>(q);
}

// One source of prices while the stay is merged: a price period and its detail, each read once
// and again only when the day passes its end.
struct Fuente {
    // kNoLeido asks for a read, while kNinguno records that a read found nothing and stops it from
    // being repeated each day.
    enum Estado { kNoLeido, kLeido, kNinguno };
    char tipo = 'A';
    int16_t numero = 0;
    Estado periodo = kNoLeido;
    PrRecord pr{};
    Estado detalle = kNoLeido;
    PdRecord pd{};
    int fallo = 0;  // the code of a read that failed, not a missing record

    void Vaciar()
    {
        periodo = detalle = kNoLeido;
        pr = PrRecord{};
        pd = PdRecord{};
    }
    // Reads the period when never read or ended before day l; true when it was read now.
    bool Periodo(TDbIndex& ix, uint16_t l)
    {
        const uint16_t hasta = pr.Hasta;
        // The days must come in ascending order: once no period ends on or after day l, none will
        // for a later day, so kNinguno holds until Vaciar.
        if (periodo == kNinguno || (periodo == kLeido && hasta >= l)) return false;
        ix.Clear();
        ix.Rec<PrRecord>().Tipo = tipo;
        ix.Rec<PrRecord>().Numero = numero;
        // The end date is part of the key, so the search lands on the first period ending on or
        // after l. With periods ending on 110 and 150, day 120 gets the second one.
        ix.Rec<PrRecord>().Hasta = l;
        const bool leido = ix.Search();
        if (!leido) Fallo(ix);
        const bool ok = leido && ix.Rec<PrRecord>().Tipo == tipo && ix.Rec<PrRecord>().Numero == numero;
        pr = ok ? ix.Rec<PrRecord>() : PrRecord{};
        periodo = ok ? kLeido : kNinguno;
        // The detail belongs to the period just replaced, so it has to be read again.
        detalle = kNoLeido;
        return true;
    }
    // The mark of a period that still covers day l.
    void Marca(uint16_t l, uint8_t& marca) const
    {
        const uint16_t hasta = pr.Hasta;
        // A source without a covering period leaves the mark alone, so the caller's order of calls
        // decides which source has the last word.
        if (periodo == kLeido && l <= hasta) marca = pr.IvaIncluido;
    }
    void Detalle(TDbIndex& ix, uint16_t l, char segmento)
    {
        if (periodo != kLeido) return;
        const uint16_t hasta = pr.Hasta, desde = pr.Desde, detalleHasta = pd.Hasta;
        if (detalle != kNoLeido && !(detalle == kLeido && detalleHasta < l)) return;
        if (l < desde) {  // the period has not begun: nothing today, read again tomorrow
            detalle = kNoLeido;
            pd = PdRecord{};
            return;
        }
        ix.Clear();
        PdRecord& k = ix.Rec<PdRecord>();
        k.Tipo = tipo;
        k.Numero = numero;
        k.Hasta = hasta;
        k.Segmento = segmento;
        const bool leido = ix.Find();
        if (!leido) Fallo(ix);
        const bool ok = leido && ix.Rec<PdRecord>().Tipo == tipo && ix.Rec<PdRecord>().Numero == numero &&
                        ix.Rec<PdRecord>().Hasta == hasta && ix.Rec<PdRecord>().Segmento == segmento;
        pd = ok ? ix.Rec<PdRecord>() : PdRecord{};
        detalle = ok ? kLeido : kNinguno;
    }
    void Fallo(const TDbIndex& ix)
    {
        // The first real failure is kept, and Vaciar does not erase it.
        if (fallo == 0 && !IsNoRecord(ix.Result)) fallo = ix.Result;
    }
};

bool TieneTalones(int32_t agencia)
{
    OwnTable t("AGTABLA");
    return t->Find(agencia) && t->Rec<AT_RECORD>().PrecioModo != 0;
}

// The order of the tests matters: a stay that starts and ends on the same day takes 'A' whatever
// its agency or group. Only sources of type 'A' are looked up in the agency table.
char Segmento(const FbHandlingData& d, const Fuente& f)
{
    if (d.primera == d.ultima) return 'A';
    if (f.tipo == 'A' && TieneTalones(f.numero)) return 'T';
    return d.grupo ? 'G' : 'P';
}

// Merges the details in priority order into value[concept][season] (see BuildPreciosDia).
void Fusionar(const Fuente* const* fuentes, int n, int32_t (&v)[101][5])
{
    std::memset(v, 0, sizeof v);
    // Set per season once a source has given any board price there. Sources of lower priority then
    // add no other board concept to that season, so boards of different sources are not mixed.
    bool pension[5] = {};
    for (int k = 0; k < n; ++k) {
        const Fuente& f = *fuentes[k];
        if (f.detalle != Fuente::kLeido) continue;
        // The count comes from a stored record, so it is held within the array before it is used
        // as a loop bound.
        const int entradas = f.pd.Entradas < 0 ? 0 : (f.pd.Entradas > kEntradas ? kEntradas : f.pd.Entradas);
        for (int e = 0; e < entradas; ++e) {
            const PdEntrada p = f.pd.Precios[e];
            const int c = p.Concepto, s = p.Temporada;
            if (c < 1 || c > 100 || s < 1 || s > 4) continue;
            if (v[c][s] == 0 && !(IsPension(c) && pension[s])) v[c][s] = p.Precio;
        }
        // Season 1 fills the empty seasons before the next source is merged, so it outranks that
        // source's seasonal prices. If the first source has 100 for season 1 and the second has 80
        // for season 3, season 3 costs 100.
        for (int c = 1; c <= 100; ++c)
            for (int s = 2; s <= 4; ++s)
                if (v[c][s] == 0 && !(IsPension(c) && pension[s])) v[c][s] = v[c][1];
        // The flags change only after the source's own entries are in, so one source may still
        // price several boards.
        for (int s = 1; s <= 4; ++s)
            for (int c = 51; c <= 55; ++c) pension[s] = pension[s] || v[c][s] != 0;
    }
}

}  // namespace

// Destroying a std::thread that is still joinable ends the program, and the writer uses this
// object's data.
TFbHandling::~TFbHandling() { WaitThreads(); }

// Position of a date in the day arrays, or -1 outside the stay. With first day 100 and 4 days, 103
// gives 3 and 104 gives -1.
int TFbHandling::Index(uint16_t fecha) const
{
    if (data_.dias <= 0 || fecha < data_.primera) return -1;
    const int i = fecha - data_.primera;
    return i < data_.dias ? i : -1;
}

void TFbHandling::SetEgRecord(const EG_RECORD& h)
{
    if (setUp_) return;
    setUp_ = true;
    data_.cabecera = h;
    data_.localizador = h.Localizador;
    data_.primera = h.Llegada;
    data_.ultima = h.Salida;
    // Both ends count: arrival 100 and departure 103 make 4 days. A missing arrival or a departure
    // before it gives 0, and the day arrays built from it stay empty.
    data_.dias = h.Llegada != 0 && h.Salida >= h.Llegada ? h.Salida - h.Llegada + 1 : 0;
    data_.grupo = h.TipoTarifa == 'G';
    ReadRecords();
    if (data_.registros.empty() && data_.dias > 0) {  // a reader that failed leaves none
        data_.registros.assign(data_.dias, FB_RECORD{});
        data_.guardados.assign(data_.dias, FB_RECORD{});
    }
    BuildPreciosDia();
    FillSeasons();
}

void TFbHandling::FillSeasons()
{
    const EG_RECORD& h = data_.cabecera;
    if (data_.temporadas.empty()) data_.temporadas.assign(data_.dias, h.Temporada);
    // The mask keeps the low 16 bits, so a negative value such as -1 counts as rate 65535 and not
    // as a missing rate.
    const int32_t tarifa = h.Tarifa & 0xFFFF;
    for (int i = 0; i < data_.dias; ++i) {
        // A day that has a season keeps it; the calendars are asked only for zeros.
        if (data_.temporadas[i] != 0) continue;
        const uint16_t d = static_cast<uint16_t>(data_.primera + i);
        const int t = tarifa != 0 ? GetTemporadaTarifa(tarifa, h.Agencia, d) : GetTemporada(h.Agencia, d);
        data_.temporadas[i] = static_cast<uint8_t>(t);
    }
}

void TFbHandling::SetLocalizador(int32_t localizador)
{
    if (setUp_) return;
    setUp_ = true;
    data_.localizador = localizador;
    ReadRecords();
    FillSeasons();  // the prices are merged on first use
}

// On the calling thread: a reader thread of its own was always waited for at once, and costs
// more to start than the read.
void TFbHandling::ReadRecords()
{
    if (writer_.joinable()) writer_.join();  // never two threads on the arrays
    TFbReadThread(data_).Execute();          // clones on this thread's connection
}

void TFbHandling::StartActThread(uint16_t first, uint16_t last)
{
    // A finished thread stays joinable until it is joined, so a second start is ignored until
    // WaitThreads has run.
    if (writer_.joinable()) return;
    writer_ = std::thread([this, first, last] { TFbActThread(data_, first, last).Execute(); });
}

void TFbHandling::WaitThreads()
{
    if (writer_.joinable()) writer_.join();
}

int TFbHandling::SaveCopyInGroup()
{
    // The writer must be finished first, because it writes the same stored days from the working
    // array.
    WaitThreads();
    if (data_.dias <= 0) return 0;
    OwnCursor ix("FBREFE");
    return WriteFbDays(*ix, data_.localizador, data_.primera, data_.guardados, data_.primera, data_.ultima);
}

FB_RECORD TFbHandling::GetFbRecord(uint16_t fecha) const
{
    const int i = Index(fecha);
    if (i < 0 || static_cast<size_t>(i) >= data_.registros.size()) return FB_RECORD{};
    return data_.registros[i];
}

const FB_RECORD* TFbHandling::SavedRecord(uint16_t fecha) const
{
    const int i = Index(fecha);
    if (i < 0 || static_cast<size_t>(i) >= data_.guardados.size()) return nullptr;
    return &data_.guardados[i];
}

void TFbHandling::PutFbRecord(uint16_t fecha, const FB_RECORD& rec)
{
    const int i = Index(fecha);
    if (i < 0 || static_cast<size_t>(i) >= data_.registros.size()) return;
    // The comparison covers every byte, reserved ones included. An identical record leaves the
    // last changed day as it was.
    if (std::memcmp(&data_.registros[i], &rec, sizeof rec) == 0) return;
    data_.registros[i] = rec;
    data_.ultimoCambio = fecha;
}

// Writes straight into the array, so the last changed day is not moved as it would be by
// PutFbRecord.
void TFbHandling::ClearFbRecords()
{
    for (size_t i = 0; i < data_.registros.size(); ++i) {
        FB_RECORD& r = data_.registros[i];
        r.Localizador = data_.localizador;
        r.Fecha = static_cast<uint16_t>(data_.primera + i);
        r.Personas = r.PlazasLibres = r.Personas2 = 0;
        std::memset(r.Conceptos, 0, sizeof r.Conceptos);
    }
}

void TFbHandling::FilterConcepts()
{
    const int32_t mode = data_.filterMode;
    if (mode != kFbSinPension && mode != kFbSinHabitaciones) return;
    for (size_t i = 0; i < data_.registros.size(); ++i) {
        FB_RECORD r = data_.registros[i];
        // After a removal j stays put, because the next slot has moved into its place. With codes
        // 51, 52, 3 and board filtered out, 51 and then 52 go from slot 0, where 3 ends up. The
        // emptied last slot has code 0, which neither filter drops, so the loop ends.
        for (int j = 0; j < 15;) {
            const int c = r.Conceptos[j].Codigo;
            const bool drop = mode == kFbSinPension ? IsPension(c) : c >= 1 && c <= 20;
            if (!drop) {
                ++j;
                continue;
            }
            for (int k = j; k < 14; ++k) r.Conceptos[k] = r.Conceptos[k + 1];
            r.Conceptos[14] = ConceptSlot{};
        }
        PutFbRecord(static_cast<uint16_t>(data_.primera + i), r);
    }
}

uint8_t TFbHandling::GetDiaFlag(uint16_t fecha) const
{
    const int i = Index(fecha);
    return i < 0 || static_cast<size_t>(i) >= data_.ivaIncluido.size() ? 0 : data_.ivaIncluido[i];
}

uint8_t TFbHandling::GetTemporadaDia(uint16_t fecha) const
{
    const int i = Index(fecha);
    return i < 0 || static_cast<size_t>(i) >= data_.temporadas.size() ? 0 : data_.temporadas[i];
}

PreciosDia TFbHandling::GetPreciosDia(uint16_t fecha)
{
    if (data_.precios.empty()) BuildPreciosDia();
    const int i = Index(fecha);
    return i < 0 || static_cast<size_t>(i) >= data_.precios.size() ? PreciosDia{} : data_.precios[i];
}

int32_t TFbHandling::GetPrecio(int concepto, uint16_t fecha)
{
    const int i = Index(fecha);
    if (i < 0) return 0;
    const PreciosDia dia = GetPreciosDia(fecha);
    // A season fixed in the header applies to every day of the stay.
    const int temporada = data_.cabecera.Temporada != 0 ? data_.cabecera.Temporada : GetTemporadaDia(fecha);
    int32_t descuento = 0, precio = 0;
    for (const PdEntrada& e : dia.Precios) {
        const int s = e.Temporada;
        // Seasons ascend within a concept, so the season 1 discount is met first and the day's own
        // replaces it: 10 for season 1 and 20 for season 3 give 20 on a season 3 day.
        if (e.Concepto == 60 && (s == 1 || s == temporada)) descuento = e.Precio;
        if (e.Concepto != concepto) continue;
        if (s == temporada) precio = e.Precio;
        else if (s == 1 && precio == 0) precio = e.Precio;
    }
    const bool descontable = (concepto >= 1 && concepto <= 20) || IsPension(concepto) || (concepto >= 61 && concepto <= 65);
    // The discount waits for the end of the loop because concept 60 comes after the room and board
    // concepts in the list.
    if (descontable && descuento != 0) precio = Descontar(precio, descuento);
    return precio;
}

double TFbHandling::GetComision(uint16_t fecha)
{
    const FB_RECORD r = GetFbRecord(fecha);
    // A slot with price 0 does not count as a commission of 0; the merged price is used instead.
    for (const ConceptSlot& s : r.Conceptos)
        if (s.Codigo == 57 && s.Precio != 0) return s.Precio;
    return GetPrecio(57, fecha);
}

int TFbHandling::SaveFbDay(uint16_t fecha)
{
    WaitThreads();
    const int i = Index(fecha);
    if (i < 0 || static_cast<size_t>(i) >= data_.registros.size() || data_.localizador == 0) return 0;
    FB_RECORD rec = data_.registros[i];
    rec.Localizador = data_.localizador;
    rec.Fecha = fecha;
    OwnCursor ix("FBREFE");
    const int rc = WriteFbRecord(*ix, rec);
    // The working record takes the stored form only after a successful write.
    if (rc == 0) data_.registros[i] = rec;
    return rc;
}

void TFbHandling::BuildPreciosDia()
{
    const EG_RECORD& h = data_.cabecera;
    data_.precios.assign(data_.dias, PreciosDia{});
    data_.ivaIncluido.assign(data_.dias, 0);
    preciosExcedidos_ = false;
    preciosResult_ = 0;
    if (data_.dias <= 0) return;

    GD_RECORD gd{};
    {
        OwnTable t("GENDAT");
        if (t->Find(1)) gd = t->Rec<GD_RECORD>();
    }
    const int32_t tarifa = h.Tarifa & 0xFFFF;
    Fuente rate, agency, linked, hotel;
    rate.tipo = 'T';
    rate.numero = static_cast<int16_t>(tarifa);
    agency.numero = h.Agencia;
    hotel.numero = data_.filterMode == kFbSinHabitaciones ? static_cast<int16_t>(gd.AgenciaRestaurante) : gd.AgenciaPropia;
    const uint16_t llegada = h.Llegada;
    // When the booking has an offer and arrived by the cut-off date, every day is priced as of the
    // arrival: a stay from 100 to 103 looks up day 100 four times.
    const bool fechaLlegada = llegada <= FechaCorteCalculo() && h.Oferta != 0;
    const char segRate = Segmento(data_, rate), segAgency = Segmento(data_, agency), segHotel = Segmento(data_, hotel);

    OwnCursor pr("PRAGFE"), pd("PDAGFE");
    bool avisado = false;
    for (int i = 0; i < data_.dias; ++i) {
        const uint16_t d = static_cast<uint16_t>(data_.primera + i);
        const uint16_t l = fechaLlegada ? data_.primera : d;
        uint8_t marca = 0;
        int32_t v[101][5];
        // A rate is the only source of its booking; agency, linked agency and hotel prices are
        // merged only without one.
        if (tarifa != 0) {
            rate.Periodo(*pr, l);
            rate.Marca(l, marca);
            rate.Detalle(*pd, l, segRate);
            const Fuente* fuentes[] = {&rate};
            Fusionar(fuentes, 1, v);
        } else {
            hotel.Periodo(*pr, l);
            hotel.Marca(l, marca);
            // A newly read agency period may name another linked agency, so what was read for the
            // old one is dropped. The marks are taken in the order hotel, agency, linked, and the
            // last covering period wins.
            if (agency.Periodo(*pr, l)) linked.Vaciar();
            agency.Marca(l, marca);
            const int16_t link = agency.periodo == Fuente::kLeido ? agency.pr.AgenciaVinculada : int16_t{0};
            if (link != 0) {
                linked.numero = link;
                linked.Periodo(*pr, l);
                linked.Marca(l, marca);
            }
            hotel.Detalle(*pd, l, segHotel);
            agency.Detalle(*pd, l, segAgency);
            // The linked agency can change during the stay, so its segment is worked out here and
            // not before the loop.
            if (link != 0) linked.Detalle(*pd, l, Segmento(data_, linked));
            const Fuente* fuentes[3];
            int n = 0;
            // The order is the priority: the agency's prices come first, then the linked agency's,
            // and the hotel's own fill what is left.
            fuentes[n++] = &agency;
            if (link != 0) fuentes[n++] = &linked;
            fuentes[n++] = &hotel;
            Fusionar(fuentes, n, v);
        }
        data_.ivaIncluido[i] = marca;
        PreciosDia& out = data_.precios[i];
        int n = 0;
        for (int c = 1; c <= 100; ++c)
            for (int s = 1; s <= 4; ++s) {
                // A season priced as season 1 needs no entry of its own: GetPrecio falls back to
                // season 1, and the copies would crowd other concepts out of the 75 places.
                if (v[c][s] == 0 || (s > 1 && v[c][s] == v[c][1])) continue;
                if (n == kEntradas) {
                    preciosExcedidos_ = true;
                    continue;
                }
                out.Precios[n++] = PdEntrada{static_cast<uint8_t>(c), static_cast<uint8_t>(s), v[c][s]};
            }
        out.Entradas = static_cast<int16_t>(n);
        // One message per merge, naming the first day that ran out of places.
        if (preciosExcedidos_ && !avisado) {
            avisado = true;
            DbReport(DbReportKind::Message, "El día " + ShowDate(d) + " tiene más de 75 precios: no se puede facturar");
        }
    }
    // The first failure in this order is reported; a source that was not read still holds 0.
    for (const Fuente* f : {&rate, &agency, &linked, &hotel})
        if (preciosResult_ == 0) preciosResult_ = f->fallo;
}
