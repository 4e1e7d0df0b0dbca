// The statistics graphs' figures, without windows: occupancy in percent (FECHA over the rooms of
// HABDEF), production (the production table computed only, its day totals) and invoicing (the
// VAT bases of FAFECHA), one bar per day of a month ("Mensual") or twelve monthly bars per year
// ("Anual"), with the series' titles, colours and labels and the scale's top, as a plain model
// that the graph panel draws on the class library's bar chart.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kGraficoOcupacion = 1;
inline constexpr int32_t kGraficoProduccion = 2;
inline constexpr int32_t kGraficoFacturacion = 3;

// The graph kind's caption ("Ocupación", "Producción", "Facturación"); empty for another kind.
std::string NombreGrafico(int32_t kind);

struct TGraficoPeriodo {
    int32_t Tipo = 0;     // 0 (or less) "Mensual", 1 "Anual"
    uint16_t Inicio = 0;  // first day of the month, or 1 January of the first year
    uint16_t Fin = 0;     // 0 for "Mensual", 1 January of the last year for "Anual"
};

struct TGraficoValor {
    double Valor = 0;
    std::string Etiqueta;
    uint32_t Color = 0;  // 0xRRGGBB
};

struct TGraficoSerie {
    std::string Titulo;
    uint32_t Color = 0;  // 0xRRGGBB
    std::vector<TGraficoValor> Valores;
};

struct TGraficoModelo {
    std::vector<TGraficoSerie> Series;
    double MaximoForzado = 0;  // top of the value axis
};

// The top of a value scale: the power of ten with as many digits as max, halved while max stays
// below its half (1234 gives 1250, 60 gives 100, 40 gives 50, 0 gives 1); a negative max counts as 0.
int32_t ScaleMax(int64_t max);
// Entry n of the 21-colour palette of the yearly series (blue, red, cyan, dark green, purple,
// teal, grey, three times); further entries take it again from the start.
uint32_t ColorPaleta(int n);

// The figures of one graph kind over the period, read through cursors of the calling thread.
// Production runs the production table on the calling thread; a run that ends without calling
// its handler (cancelled, or less than one day) leaves its bars at 0.
TGraficoModelo GraficoOcupacion(const TGraficoPeriodo& periodo);
TGraficoModelo GraficoProduccion(const TGraficoPeriodo& periodo);
TGraficoModelo GraficoFacturacion(const TGraficoPeriodo& periodo);
TGraficoModelo CalcularGrafico(int32_t kind, const TGraficoPeriodo& periodo);
