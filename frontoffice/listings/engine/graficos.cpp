// The statistics graphs' figures and their chart frame.
#include "frontoffice/listings/engine/graficos.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/produccion.h"

namespace {

// Works out the bars of three charts: occupancy, production and invoicing. Marco builds the series
// and asks for each value through two callbacks, one for a day and one for a month given by its
// first day. Occupancy answers them by looking up each day when asked. Production and invoicing
// first fill an array with one sum per day of the period, and DeDias then answers from that array
// and takes the axis top from the largest bar. A period without a first day gives a model without
// series.
constexpr uint32_t kAzul = 0x0000FF;
constexpr uint32_t kPaleta[7] = {0x0000FF, 0xFF0000, 0x00FFFF, 0x008000, 0x800080, 0x008080, 0x808080};
// Three rounds of the seven colours, so the starts 0, 7 and 14 that the three graphs pass to Marco
// each begin on the first colour.
constexpr int kPaletaEntradas = 21;

// num / den to the nearest integer, halves to the even neighbour; den above 0.
int64_t RedondeoPar(int64_t num, int64_t den)
{
    // Integer division cuts towards zero, so a negative num leaves a negative remainder: -7 / 2
    // gives q = -3, r = -1, which the next step turns into q = -4, r = 1.
    int64_t q = num / den, r = num % den;
    if (r < 0) {  // floor division
        --q;
        r += den;
    }
    // Comparing 2 * r with den avoids fractions. 5 / 2 is exactly half with q = 2 even and stays
    // 2; 7 / 2 has q = 3 odd and becomes 4.
    if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
    return q;
}

// Dates are running day numbers, so the day after the last of a month is the first of the next
// one.
uint16_t MesSiguiente(uint16_t dia) { return static_cast<uint16_t>(LastDayOfMonth(dia) + 1); }

// The chart frame: "Mensual" one blue series of the month's days; "Anual" one series per year in
// its palette colour with twelve monthly values. `dia` gives a day's value, `mes` a month's (by
// its first day).
TGraficoModelo Marco(const TGraficoPeriodo& p, uint16_t fin, int paleta, const std::function<double(uint16_t)>& dia,
                     const std::function<double(uint16_t)>& mes)
{
    TGraficoModelo m;
    if (p.Inicio == 0) return m;
    if (p.Tipo < 1) {
        TGraficoSerie s;
        s.Titulo = MonthName(p.Inicio) + " " + EditDate(p.Inicio, "AAAA");
        s.Color = kAzul;
        // Both ends count, hence the + 1. The loop below starts at Inicio itself, so Inicio must
        // be the first of the month or the last bars would run into the next one.
        const int dias = LastDayOfMonth(p.Inicio) - FirstDayOfMonth(p.Inicio) + 1;
        for (int i = 1; i <= dias; ++i)
            s.Valores.push_back(TGraficoValor{dia(static_cast<uint16_t>(p.Inicio + i - 1)), std::to_string(i), kAzul});
        m.Series.push_back(std::move(s));
        return m;
    }
    int serie = 0;
    // One series per calendar year, both ends included; when fin lies in an earlier year than
    // Inicio there are none.
    for (int anyo = YearNum(p.Inicio); anyo <= YearNum(fin); ++anyo, ++serie) {
        TGraficoSerie s;
        s.Titulo = "Año " + std::to_string(anyo);
        s.Color = ColorPaleta(paleta + serie);
        uint16_t primero = FirstDayOfYear(p.Inicio);
        // Goes from one 1 January to the next until it stands in anyo: for the third year of the
        // period it takes two steps.
        for (int y = YearNum(p.Inicio); y < anyo; ++y) primero = static_cast<uint16_t>(LastDayOfYear(primero) + 1);
        // primero moves on only after the bar has used it for both its value and its label.
        for (int k = 0; k < 12; ++k, primero = MesSiguiente(primero))
            s.Valores.push_back(TGraficoValor{mes(primero), MonthName(primero).substr(0, 3), s.Color});
        m.Series.push_back(std::move(s));
    }
    return m;
}

// The period of the production and invoicing graphs: its last day.
uint16_t FinPeriodo(const TGraficoPeriodo& p)
{
    // Fin is given as a first day of the year, so it is widened to the last day; otherwise the
    // last year would hold a single day.
    if (p.Fin != 0) return LastDayOfYear(p.Fin);
    return p.Tipo < 1 ? LastDayOfMonth(p.Inicio) : LastDayOfYear(p.Inicio);
}

// Chart of a day array (index 0 = inicio): day values, month sums, the scale's top from the
// largest of them.
TGraficoModelo DeDias(const TGraficoPeriodo& p, uint16_t fin, int paleta, const std::vector<int64_t>& dias)
{
    // A day outside the array is worth 0, so an array left empty still gives the full set of bars,
    // all at 0.
    const auto valor = [&](uint16_t d) -> int64_t {
        if (d < p.Inicio || static_cast<size_t>(d - p.Inicio) >= dias.size()) return 0;
        return dias[static_cast<size_t>(d - p.Inicio)];
    };
    const auto suma = [&](uint16_t primero) {
        int64_t s = 0;
        // The counter is wider than a date: a 16-bit one could never pass a last day of 65535 and
        // the loop would not end.
        for (uint32_t d = primero; d <= LastDayOfMonth(primero); ++d) s += valor(static_cast<uint16_t>(d));
        return s;
    };
    // The callbacks raise this while Marco runs, so it can be read only after Marco has returned.
    // Starting at 0 keeps negative bars from lowering the top.
    int64_t maximo = 0;
    TGraficoModelo m = Marco(
        p, fin, paleta,
        [&](uint16_t d) {
            maximo = std::max(maximo, valor(d));
            return static_cast<double>(valor(d));
        },
        [&](uint16_t primero) {
            const int64_t s = suma(primero);
            maximo = std::max(maximo, s);
            return static_cast<double>(s);
        });
    m.MaximoForzado = ScaleMax(maximo);
    return m;
}

}  // namespace

std::string NombreGrafico(int32_t kind)
{
    switch (kind) {
    case kGraficoOcupacion: return "Ocupación";
    case kGraficoProduccion: return "Producción";
    case kGraficoFacturacion: return "Facturación";
    default: return {};
    }
}

int32_t ScaleMax(int64_t max)
{
    max = std::max<int64_t>(max, 0);
    int64_t s = 1;
    // One zero per digit of max, then halving: 1234 has four digits, so 10000, 5000, 2500, 1250,
    // where it stops because 1234 is not below 625.
    for (int k = static_cast<int>(std::to_string(max).size()); k > 0; --k) s *= 10;
    while (max < s / 2) s /= 2;
    // The top can exceed 32 bits: 3,000,000,000 leads to 5,000,000,000, which is cut to
    // 2147483647.
    return static_cast<int32_t>(std::min<int64_t>(s, std::numeric_limits<int32_t>::max()));
}

uint32_t ColorPaleta(int n)
{
    // The remainder of a negative number is negative and would index before the palette.
    if (n < 0) n = 0;
    return kPaleta[(n % kPaletaEntradas) % 7];
}

TGraficoModelo GraficoOcupacion(const TGraficoPeriodo& p)
{
    int64_t habitaciones = 0;
    {
        // The table is held only for this block, as just its record count is needed.
        OwnTable habdef("HABDEF");
        habitaciones = habdef->Count();
    }
    OwnCursor fe("FEFE");
    const auto ocupadas = [&fe](uint16_t d) -> int64_t {
        // One cursor serves every day, so the key is emptied before each lookup. A day without a
        // record counts as no rooms occupied.
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = d;
        if (!fe->Find()) return 0;
        int64_t n = 0;
        // Only the concepts with codes 1 to 20 add to the rooms occupied.
        for (const FeConcepto& c : fe->Rec<FE_RECORD>().Conceptos)
            if (c.Codigo >= 1 && c.Codigo <= 20) n += c.Cantidad;
        return n;
    };
    // Marco uses only the year of this date, so it need not be moved to the end of the year.
    const uint16_t fin = p.Fin != 0 ? p.Fin : p.Inicio;
    // A day's percentage is rounded to a whole number: 45 of 200 rooms is 22.5 and gives 22.
    // Without any room the bar is 0, which also avoids dividing by zero.
    TGraficoModelo m = Marco(
        p, fin, 0,
        [&](uint16_t d) { return habitaciones == 0 ? 0.0 : static_cast<double>(RedondeoPar(ocupadas(d) * 100, habitaciones)); },
        [&](uint16_t primero) {
            const uint16_t ultimo = LastDayOfMonth(primero);
            int64_t suma = 0;
            for (uint32_t d = primero; d <= ultimo; ++d) suma += ocupadas(static_cast<uint16_t>(d));
            // A month is measured against rooms times days, not as a mean of rounded days: 155
            // occupied over 10 rooms and 30 days is 15500 / 300, shown as 52.
            const int64_t den = habitaciones * (ultimo - primero + 1);
            return den == 0 ? 0.0 : static_cast<double>(RedondeoPar(suma * 100, den));
        });
    // The axis of percentages stays at 100 whatever the bars reach.
    m.MaximoForzado = 100;
    return m;
}

TGraficoModelo GraficoProduccion(const TGraficoPeriodo& p)
{
    const uint16_t fin = FinPeriodo(p);
    std::vector<int64_t> dias;
    if (p.Inicio != 0 && fin >= p.Inicio) {
        // One entry per day with both ends included, all 0 until the handler fills them.
        dias.assign(static_cast<size_t>(fin - p.Inicio) + 1, 0);
        TProduccionList l;
        l.DesdeFecha = p.Inicio;
        l.HastaFecha = fin;
        l.Tipo = kProduccionSoloCalculo;
        l.Detallado = 0;
        // The handler writes into dias by reference, so dias has to outlive the run; it must be
        // set before Run is called.
        l.OnProduccion = [&dias, inicio = p.Inicio](TProduccionList& listado) {
            for (size_t i = 0; i < dias.size(); ++i) dias[i] = listado.TotalDia(static_cast<uint16_t>(inicio + i));
        };
        l.Run();
    }
    return DeDias(p, fin, 7, dias);
}

TGraficoModelo GraficoFacturacion(const TGraficoPeriodo& p)
{
    const uint16_t fin = FinPeriodo(p);
    std::vector<int64_t> dias;
    if (p.Inicio != 0 && fin >= p.Inicio) {
        dias.assign(static_cast<size_t>(fin - p.Inicio) + 1, 0);
        OwnCursor fa("FAFECHA");
        fa->Clear();
        fa->Rec<FA_RECORD>().Fecha = p.Inicio;
        fa->Rec2<FA_RECORD>().Fecha = fin;
        // The highest number on the last day makes the upper key cover all the invoices of that
        // day.
        fa->Rec2<FA_RECORD>().Numero = std::numeric_limits<int32_t>::max();
        fa->ReadAhead = true;
        for (bool ok = fa->Search(); ok; ok = fa->Next()) {
            const FA_RECORD& f = fa->Rec<FA_RECORD>();
            // The index goes by date, so the first invoice after the period ends the walk.
            if (f.Fecha > fin) break;
            // An earlier date would give a negative position in dias below.
            if (f.Fecha < p.Inicio) continue;
            int32_t base[5];
            std::memcpy(base, &f.Base, sizeof base);
            // Five 32-bit bases are added in 64 bits, so their sum cannot overflow.
            int64_t bases = 0;
            for (int32_t b : base) bases += b;
            dias[static_cast<size_t>(f.Fecha - p.Inicio)] += bases;
        }
    }
    return DeDias(p, fin, 14, dias);
}

TGraficoModelo CalcularGrafico(int32_t kind, const TGraficoPeriodo& periodo)
{
    switch (kind) {
    case kGraficoOcupacion: return GraficoOcupacion(periodo);
    case kGraficoProduccion: return GraficoProduccion(periodo);
    case kGraficoFacturacion: return GraficoFacturacion(periodo);
    default: return {};
    }
}
