// TProduccionList: the detailed walk and the printed layouts (daily, monthly, accumulated and per
// booking).
#include <algorithm>
#include <set>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/redodidtion/calciva.h"

namespace {

// Amount columns per printed block: a period of 20 days prints as blocks of 8, 8 and 4 days, and
// one of 8 whole months as blocks of 6 and 2.
constexpr int kBloqueDias = 8;
constexpr int kBloqueMeses = 6;

// The first day of the month after that of `dia`; 0 past the last date.
uint32_t MesSiguiente(uint32_t dia) { return static_cast<uint32_t>(LastDayOfMonth(static_cast<uint16_t>(dia))) + 1; }

}  // namespace

std::string TProduccionList::Palabra() const { return Agrupado ? "AGRUPADA " : "DETALLADA "; }

// Lays the leading columns and answers where the amounts begin, so a layout adds its own columns
// right after this call. With the USALI option the code is column 1, the concept column 2 and the
// amounts start at 3; without it the concept is column 1 and they start at 2.
int32_t TProduccionList::ColumnasConcepto(TLineDef& line) const
{
    line.CsvMode = ToFile();
    if (usali_) line.AddColumn("Cod", "X5");
    line.AddColumn("Concepto", "X25");
    return usali_ ? 3 : 2;
}

// Fills the columns laid by ColumnasConcepto, so the two must agree on the positions. codigo_ is
// indexed by the cell number itself, while Importe is indexed by the cell minus 1.
void TProduccionList::CeldaConcepto(TLineDef& line, int celda) const
{
    if (usali_) line.SetCell(1, codigo_[static_cast<size_t>(celda)]);
    line.SetCell(usali_ ? 2 : 1, NombreCelda(celda));
}

void TProduccionList::Cifra(TLineDef& line, int32_t columna, int64_t valor)
{
    SetImporteCell(line, columna, valor, "Producción");
}

void TProduccionList::Escribir(TLineDef& line) { PrintList().WriteLine(line.BuildLine()); }

// The caller sets the cells of the line first; the separator then goes out ahead of it, so the
// totals stand under the rows they add up.
void TProduccionList::EscribirTotales(TLineDef& line)
{
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
}

void TProduccionList::PrintDiario()
{
    PrintList().SetHeader(2,
                          "PRODUCCION DIARIA " + Palabra() + "DESDE " + ShowDate(DesdeFecha) + " HASTA " + ShowDate(HastaFecha));
    // The counter is 32 bits wide, so stepping past day 65535 ends the loop instead of wrapping to
    // a low date. From day 100 to day 119 the blocks are 100..107, 108..115 and 116..119.
    // Cancellation is looked at between blocks, so a block once begun is printed whole.
    for (uint32_t d = DesdeFecha; d <= HastaFecha && !Cancelled(); d += kBloqueDias)
        PrintBloqueDias(static_cast<uint16_t>(d), static_cast<uint16_t>(std::min<uint32_t>(d + kBloqueDias - 1, HastaFecha)));
}

// Prints one row per cell with an amount and adds up the columns on the way, so the totals line
// needs no second walk over the table. The table must hold a block for each day from desde to
// hasta before the call.
void TProduccionList::PrintBloqueDias(uint16_t desde, uint16_t hasta)
{
    TLineDef line;
    const int32_t c0 = ColumnasConcepto(line);
    for (uint32_t d = desde; d <= hasta; ++d) line.AddColumn(ShowDate(static_cast<uint16_t>(d)), "M12");
    PrintList().SetWidth(line.LineWidth());
    PrintList().SetHeader(5, line.BuildHeader());
    // A third header line that already has text is kept.
    if (PrintList().GetHeader(3).empty()) PrintList().SetHeader(3, "");
    const size_t n = static_cast<size_t>(hasta - desde) + 1;
    std::vector<int64_t> sumas(n, 0);
    for (int celda = 1; celda <= kCeldas; ++celda) {
        // Rows of the table count from DesdeFecha, not from the block: with DesdeFecha 100 and a
        // block starting at 108, i = 2 reads row 10, which is day 110.
        const auto importe = [&](size_t i) { return dias_[desde - DesdeFecha + i]->Importe[static_cast<size_t>(celda - 1)]; };
        bool alguno = false;
        // Each day is tested, not the sum, so a cell with 50 on one day and -50 on another still
        // gets its row.
        for (size_t i = 0; i < n && !alguno; ++i) alguno = importe(i) != 0;
        if (!alguno) continue;
        CeldaConcepto(line, celda);
        for (size_t i = 0; i < n; ++i) {
            Cifra(line, c0 + static_cast<int32_t>(i), importe(i));
            sumas[i] += importe(i);
        }
        Escribir(line);
    }
    // With zero in each column there is nothing to total, and total_ would not change either.
    // Otherwise total_ grows block by block until it covers the whole period.
    if (std::all_of(sumas.begin(), sumas.end(), [](int64_t s) { return s == 0; })) return;
    for (size_t i = 0; i < n; ++i) {
        Cifra(line, c0 + static_cast<int32_t>(i), sumas[i]);
        total_ += sumas[i];
    }
    EscribirTotales(line);
}

void TProduccionList::PrintMensual()
{
    PrintList().SetHeader(2, "PRODUCCION MENSUAL " + Palabra() + (Acumulado ? "ACUMULADA " : "") + "DESDE " +
                                 MonthName(DesdeFecha) + " " + EditDate(DesdeFecha, "AAAA") + " HASTA " + MonthName(HastaFecha) +
                                 " " + EditDate(HastaFecha, "AAAA"));
    for (uint32_t m = DesdeFecha; m <= HastaFecha && !Cancelled();) {
        uint32_t e = m;
        // Five steps lead to the first day of the block's sixth month, and the next line moves to
        // that month's last day, or to HastaFecha if it comes sooner. Starting on 15 January, e
        // ends on 30 June and the next block starts on 1 July.
        for (int i = 1; i < kBloqueMeses; ++i) e = MesSiguiente(e);
        e = std::min<uint32_t>(LastDayOfMonth(static_cast<uint16_t>(std::min<uint32_t>(e, 65535))), HastaFecha);
        PrintBloqueMeses(static_cast<uint16_t>(m), static_cast<uint16_t>(e));
        m = e + 1;
    }
}

// Like the daily block, but each column adds up the days of one month. The first and last month
// may be partial, as the period can start or end in mid-month.
void TProduccionList::PrintBloqueMeses(uint16_t desde, uint16_t hasta)
{
    TLineDef line;
    const int32_t c0 = ColumnasConcepto(line);
    std::vector<uint16_t> meses;  // the last day of each month of the block
    for (uint32_t m = desde; m <= hasta; m = MesSiguiente(m)) {
        line.AddColumn(MonthName(static_cast<uint16_t>(m)).substr(0, 3) + " " + EditDate(static_cast<uint16_t>(m), "AAAA"),
                       "M12");
        meses.push_back(LastDayOfMonth(static_cast<uint16_t>(m)));
    }
    PrintList().SetWidth(line.LineWidth());
    PrintList().SetHeader(5, line.BuildHeader());
    if (!NoOutput()) PrintList().ForcePageBreak();
    std::vector<int64_t> sumas(meses.size(), 0);
    // Running sums have to start at the beginning of the period, not of the block. In a period
    // from January to August the second block starts in July, and its July column must already
    // carry January to June.
    const uint16_t inicio = Acumulado ? DesdeFecha : desde;
    for (int celda = 1; celda <= kCeldas; ++celda) {
        const auto importe = [&](uint32_t d) { return dias_[d - DesdeFecha]->Importe[static_cast<size_t>(celda - 1)]; };
        bool alguno = false;
        // Looking from inicio keeps the row of a cell whose amounts all lie before the block: with
        // Acumulado its running sum is still due in each column.
        for (uint32_t d = inicio; d <= hasta && !alguno; ++d) alguno = importe(d) != 0;
        if (!alguno) continue;
        CeldaConcepto(line, celda);
        int64_t corrido = 0;
        size_t columna = 0;
        // m is the period's or block's first day at the start and the first of a month afterwards,
        // so each pass covers one month up to its end or up to hasta.
        for (uint32_t m = inicio; m <= hasta; m = MesSiguiente(m)) {
            const uint32_t fin = std::min<uint32_t>(LastDayOfMonth(static_cast<uint16_t>(m)), hasta);
            int64_t mes = 0;
            for (uint32_t d = m; d <= fin; ++d) mes += importe(d);
            // Months of 100, 50 and 30 print as 100, 150 and 180 with Acumulado, and unchanged
            // without it.
            corrido = Acumulado ? corrido + mes : mes;
            // Blocks after the first start on the first of a month, so a month lies wholly before
            // the block or wholly in it. columna does not move for a skipped month, which keeps
            // the first printed figure in the block's first column.
            if (fin < desde) continue;  // before the block: only the running sum
            Cifra(line, c0 + static_cast<int32_t>(columna), corrido);
            sumas[columna] += corrido;
            ++columna;
        }
        Escribir(line);
    }
    if (std::all_of(sumas.begin(), sumas.end(), [](int64_t s) { return s == 0; })) return;
    for (size_t i = 0; i < sumas.size(); ++i) {
        Cifra(line, c0 + static_cast<int32_t>(i), sumas[i]);
        total_ += sumas[i];
    }
    EscribirTotales(line);
}

// Works in two passes, because a row's percentages need the column totals before the first row is
// written. Gathers the amounts from DesdeFecha to Fecha, so the table must reach Fecha. It leaves
// total_ alone.
void TProduccionList::PrintAcumulado()
{
    PrintList().SetHeader(2, "PRODUCCION " + Palabra() + "DEL " + ShowDate(Fecha));
    TLineDef line;
    const int32_t c0 = ColumnasConcepto(line);
    line.AddColumn("Total dia", "M12");
    line.AddColumn("", "L-ZZ9%");
    line.AddColumn("Total mes", "M12");
    line.AddColumn("", "L-ZZ9%");
    line.AddColumn("Total año", "M12");
    line.AddColumn("", "L-ZZ9%");
    PrintList().SetWidth(line.LineWidth());
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().ForcePageBreak();
    // A period that starts within the month of Fecha has no earlier days in the table, so the
    // month's sum then starts at DesdeFecha.
    const uint16_t inicioMes = std::max(FirstDayOfMonth(Fecha), DesdeFecha);
    std::vector<std::array<int64_t, 3>> cifras(kCeldas + 1);
    std::array<int64_t, 3> totales{};
    for (int celda = 1; celda <= kCeldas; ++celda) {
        auto& f = cifras[static_cast<size_t>(celda)];
        for (uint32_t d = DesdeFecha; d <= Fecha; ++d) {
            const int64_t v = dias_[d - DesdeFecha]->Importe[static_cast<size_t>(celda - 1)];
            // The three figures are nested: the amount of Fecha itself enters the day, the month
            // and the longest sum, and an earlier day of the same month enters the last two.
            if (d == Fecha) f[0] += v;
            if (d >= inicioMes) f[1] += v;
            f[2] += v;
        }
        for (size_t i = 0; i < 3; ++i) totales[i] += f[i];
    }
    for (int celda = 1; celda <= kCeldas; ++celda) {
        const auto& f = cifras[static_cast<size_t>(celda)];
        if (f[0] == 0 && f[1] == 0 && f[2] == 0) continue;
        CeldaConcepto(line, celda);
        for (size_t i = 0; i < 3; ++i) {
            // Amounts and shares alternate: with c0 = 2 the amounts go to columns 2, 4 and 6 and
            // their shares to 3, 5 and 7.
            const int32_t columna = c0 + static_cast<int32_t>(2 * i);
            Cifra(line, columna, f[i]);
            // A share of a column whose total is 0 (amounts that cancel out) is 0.
            const int64_t parte = f[i] == 0 || totales[i] == 0
                                      ? 0
                                      : Nearest(100.0L * static_cast<long double>(f[i]) / static_cast<long double>(totales[i]));
            // Each share is rounded by itself, so a column's shares need not add up to 100: three
            // cells of equal amount show 33 each.
            Cifra(line, columna + 1, parte);
        }
        Escribir(line);
    }
    if (totales[0] == 0 && totales[1] == 0 && totales[2] == 0) return;
    for (size_t i = 0; i < 3; ++i) Cifra(line, c0 + static_cast<int32_t>(2 * i), totales[i]);
    EscribirTotales(line);
}

// Each booking alone: its days and extras of the period into a cleared table, then its entries.
void TProduccionList::WalkDetalle()
{
    detalle_.clear();
    StartProgress(static_cast<int32_t>(HastaFecha - DesdeFecha) + 1);
    uint16_t paso = DesdeFecha;
    escritoDesde_ = escritoHasta_ = 0;
    ixDia_.Clear();
    ixDia_.Rec<ED_RECORD>().Fecha = DesdeFecha;
    for (bool ok = ixDia_.Search(); ok && !Cancelled(); ok = ixDia_.Next()) {
        const ED_RECORD ed = ixDia_.Rec<ED_RECORD>();
        if (ed.Fecha > HastaFecha) break;
        // Progress counts days, not records: it catches up with the record's date, so days without
        // records are stepped over too.
        for (; paso < ed.Fecha; ++paso) StepProgress();
        // Kinds 1 and 4 are taken on each day of the period, the other kinds on its first day
        // alone. A record let through here has its whole booking computed, so this test decides
        // which records open a booking.
        if (ed.TipoDia != 1 && ed.TipoDia != 4 && ed.Fecha != DesdeFecha) continue;
        AddRedodid(ed);
        // The extras go into the same table as the billing days, so they must be added before
        // CollectDetalle reads and empties it.
        Extras(ixExtra_, ed.Localizador);
        ixRedodid_.Clear();
        ixRedodid_.Rec<EG_RECORD>().Localizador = ed.Localizador;
        // When the booking's record is not found, eg stays zeroed and its entries carry locator 0
        // and zero dates.
        EG_RECORD eg{};
        if (ixRedodid_.Find()) eg = ixRedodid_.Rec<EG_RECORD>();
        CollectDetalle(eg);
    }
    // paso is 16 bits wide: after day 65535 it wraps to 0, and the second test ends the loop
    // there.
    for (; paso <= HastaFecha && paso != 0; ++paso) StepProgress();
    if (Cancelled()) return;
    // PrintDetalle goes through the entries once, day after day, and depends on this date order.
    std::stable_sort(detalle_.begin(), detalle_.end(), [](const Detalle& a, const Detalle& b) {
        return a.fecha != b.fecha ? a.fecha < b.fecha : a.localizador < b.localizador;
    });
    PrintDetalle();
    detalle_.clear();
}

// The booking's extra charges of the period, through the issuer's filter.
void TProduccionList::Extras(TDbIndex& ix, int32_t localizador)
{
    ix.Clear();
    ix.Rec<FX_RECORD>().FX_LOCALIZADOR = localizador;
    ix.Rec<FX_RECORD>().FX_FECHA = DesdeFecha;
    ix.Rec2<FX_RECORD>().FX_LOCALIZADOR = localizador;
    ix.Rec2<FX_RECORD>().FX_FECHA = HastaFecha;
    ix.ReadAhead = true;
    for (bool ok = ix.Search(); ok; ok = ix.Next()) {
        const FX_RECORD& fx = ix.Rec<FX_RECORD>();
        if (fx.FX_LOCALIZADOR != localizador || fx.FX_FECHA > HastaFecha) break;
        if (TomaExtra(fx)) AddExtra(fx);
    }
}

// One entry per day the booking produced something, and the days written cleared again.
void TProduccionList::CollectDetalle(const EG_RECORD& eg)
{
    if (escritoDesde_ == 0) return;
    const std::string nombre = eg.Nombre.Text();
    for (uint32_t d = escritoDesde_; d <= escritoHasta_; ++d) {
        TProduccionDia& b = *dias_[d - DesdeFecha];
        Detalle e;
        for (int celda = 1; celda <= kCeldas; ++celda) {
            int64_t& v = b.Importe[static_cast<size_t>(celda - 1)];
            if (v != 0) e.celdas.emplace_back(celda, v);
            // Emptying the cell while reading it gives the next booking a clean table; an amount
            // left behind would be counted as that booking's.
            v = 0;
        }
        // The range can include days between two written ones on which nothing was produced.
        if (e.celdas.empty()) continue;
        e.localizador = eg.Localizador;
        e.nombre = nombre;
        e.llegada = eg.Llegada;
        e.salida = eg.Salida;
        e.fecha = static_cast<uint16_t>(d);
        detalle_.push_back(std::move(e));
    }
    escritoDesde_ = escritoHasta_ = 0;
}

// Prints the bookings day by day, each day on a new page, then a summary with one line per day.
// The columns are settled first from the entries of the whole period, so that all pages share
// them.
void TProduccionList::PrintDetalle()
{
    std::set<int> presentes;
    for (const Detalle& e : detalle_)
        for (const auto& [celda, v] : e.celdas) presentes.insert(celda);
    const std::vector<int> celdas(presentes.begin(), presentes.end());
    const size_t k = celdas.size();
    // Columns 1 to 4 describe the booking and the cells follow in order. With cells 3, 7 and 22
    // present they take columns 5, 6 and 7, and the total takes 8. The search works because celdas
    // comes from a sorted set and holds each cell asked for.
    const auto columnaDe = [&](int celda) {
        return static_cast<int32_t>(std::lower_bound(celdas.begin(), celdas.end(), celda) - celdas.begin()) + 5;
    };
    const int32_t columnaTotal = static_cast<int32_t>(k) + 5;

    TLineDef line;
    line.CsvMode = ToFile();
    line.AddColumn("Localizador", "LZZZZZZZZ9");
    line.AddColumn("Nombre", "X15");
    line.AddColumn("Entrada", "JDD-MM-AA");
    line.AddColumn("Salida", "JDD-MM-AA");
    for (int celda : celdas) line.AddColumn(NombreCelda(celda), "M12");
    line.AddColumn("Total", "M12");
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetWidth(line.LineWidth());
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(3, "");

    const size_t n = static_cast<size_t>(HastaFecha - DesdeFecha) + 1;
    // The extra last place of each row is the day's total. The rows are kept after their page is
    // printed because the summary at the end prints them again.
    std::vector<std::vector<int64_t>> porDia(n, std::vector<int64_t>(k + 1, 0));
    std::vector<int64_t> general(k + 1, 0);
    const auto cifras = [&](const std::vector<int64_t>& v) {
        for (size_t i = 0; i < k; ++i) Cifra(line, static_cast<int32_t>(i) + 5, v[i]);
        Cifra(line, columnaTotal, v[k]);
    };
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto d = static_cast<uint16_t>(DesdeFecha + i);
        std::vector<int64_t>& dia = porDia[i];
        PrintList().SetHeader(2, "Producción por redodid fecha " + ShowDate(d));
        PrintList().ForcePageBreak();
        // The position carries on from one day to the next, so an entry out of date order would
        // hold up those behind it.
        for (; at < detalle_.size() && detalle_[at].fecha == d; ++at) {
            Detalle& e = detalle_[at];
            line.SetCell(1, e.localizador);
            line.SetCell(2, e.nombre.substr(0, 25));
            line.SetCell(3, e.llegada);
            line.SetCell(4, e.salida);
            int64_t suma = 0;
            for (const auto& [celda, v] : e.celdas) {
                Cifra(line, columnaDe(celda), v);
                dia[static_cast<size_t>(columnaDe(celda) - 5)] += v;
                suma += v;
            }
            Cifra(line, columnaTotal, suma);
            dia[k] += suma;
            Escribir(line);
            // A printed entry's amounts are given back at once, as dia already holds their sums.
            e.celdas.clear();
            e.celdas.shrink_to_fit();
        }
        if (dia[k] == 0) continue;
        cifras(dia);
        EscribirTotales(line);
        for (size_t j = 0; j <= k; ++j) general[j] += dia[j];
    }
    PrintList().SetHeader(2, "Producción por día desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    PrintList().ForcePageBreak();
    // The summary reuses the same line, with the date in place of the locator in column 1. Title
    // and picture must change before the header is built again.
    line.SetColumnTitle(1, "Fecha");
    line.SetColumnPicture(1, "J");
    PrintList().SetHeader(5, line.BuildHeader());
    for (size_t i = 0; i < n; ++i) {
        line.SetCell(1, static_cast<uint16_t>(DesdeFecha + i));
        cifras(porDia[i]);
        Escribir(line);
    }
    cifras(general);
    EscribirTotales(line);
}
