// TFacturacionList: the invoicing listing's walk, the extras moved to their codes, and its layouts.
#include "frontoffice/listings/engine/facturacionlist.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/redodidtion/calciva.h"

namespace {

// VAT classes run from 0 to 4; this is also the radix used to pack and unpack the entries of
// tocados_.
constexpr int kClasesIva = 5;
constexpr int kDiasBloque = 7;   // a daily block: its first day and the seven after it
constexpr int kMesesBloque = 6;  // a monthly block
constexpr char kPorcentaje[] = "L-ZZ9%";
constexpr int kSale = 0, kEntra = 1;  // the two sides of an extra in the scratch table

// Share of a total as a rounded whole percentage, 0 when the total is 0. Each row is rounded
// alone, so the shares need not add up to 100: three equal rows give 33 each.
int32_t Parte(int64_t valor, int64_t total)
{
    return total == 0 ? 0 : static_cast<int32_t>(Nearest(static_cast<long double>(valor) * 100 / total));
}

}  // namespace

TFacturacionList::TFacturacionList() = default;

TFacturacionList::~TFacturacionList()
{
    ixFactura_.Done();
    ixExtra_.Done();
    cextra_.FreeRecord();
    ccont_.FreeRecord();
}

// Fills one slot table per day from the invoices, then lets the layouts add up and print those
// tables. Normalize goes first because the index, the number of tables and the offsets of the days
// all depend on the settings it corrects.
void TFacturacionList::Execute()
{
    Normalize();
    DbCatalog().Index(Seleccion == 0 ? "FAFECHA" : "FANUMERO").Clone(ixFactura_);
    DbCatalog().Index("FXREFE").Clone(ixExtra_);
    SyncCatalog().Table("CEXTRA").Clone(cextra_);
    SyncCatalog().Table("CCONT").Clone(ccont_);
    {
        OwnTable gendat("GENDAT");
        // The VAT class used to take the tax out of prepayments; 0 when GENDAT has no record 1.
        claseAnticipo_ = gendat->Find(1) ? gendat->Rec<GD_RECORD>().ClaseIvaFactura : int16_t{0};
    }
    // An open start takes the date of the first invoice, since the day tables are counted from
    // DesdeFecha. With no invoices the date stays 0 and the run ends below.
    if (Seleccion == 0 && DesdeFecha == 0) {
        ixFactura_.Clear();
        if (ixFactura_.First()) DesdeFecha = ixFactura_.Rec<FA_RECORD>().Fecha;
    }
    if (Seleccion == 0 && DesdeFecha == 0) return;
    // A period of less than one day adds and writes nothing.
    const int32_t dias = Seleccion == 1 ? 1 : int32_t{HastaFecha} - int32_t{DesdeFecha} + 1;
    if (dias < 1) return;
    bloques_.clear();
    bloques_.reserve(static_cast<size_t>(dias));
    // Table 0 belongs to DesdeFecha: days 100 to 106 need seven tables. A selection by number
    // keeps everything in a single one.
    for (int32_t i = 0; i < dias; ++i) bloques_.emplace_back(sizeof(Slots));
    resultado_ = 0;
    WalkFacturas();
    bloques_.clear();
    // The result is added to what the caller already holds, and a cancelled run leaves that
    // untouched.
    if (Resultado != nullptr && !Cancelled()) *Resultado += resultado_;
}

void TFacturacionList::Normalize()
{
    for (int32_t* v : {&Emisor, &Tipo, &Seleccion})
        if (*v < 0) *v = 0;
    if (Seleccion != 0) return;
    // The monthly layout widens the period to whole months, so 10 March to 5 May becomes 1 March
    // to 31 May. Type 2 runs from the first day of Fecha's year up to Fecha.
    if (Tipo == 1) {
        DesdeFecha = FirstDayOfMonth(DesdeFecha);
        HastaFecha = LastDayOfMonth(HastaFecha);
    } else if (Tipo == 2) {
        DesdeFecha = FirstDayOfYear(Fecha);
        HastaFecha = Fecha;
    }
}

bool TFacturacionList::Pasa(char serie) const
{
    // An Emisor above 2 behaves as 0. A series outside these five letters is left out in each
    // case.
    const std::string_view series = Emisor == 1 ? "CNT" : Emisor == 2 ? "RS" : "CNRST";
    return series.find(serie) != std::string_view::npos;
}

// The invoices of the period (or of the numbers) into the day blocks; the progress bar counts days.
void TFacturacionList::WalkFacturas()
{
    ixFactura_.Clear();
    if (Seleccion == 0) ixFactura_.Rec<FA_RECORD>().Fecha = DesdeFecha;
    else ixFactura_.Rec<FA_RECORD>().Numero = DesdeFactura;
    // The upper bound starts as a copy of the search key, so the fields not raised below are the
    // same in both.
    std::memcpy(ixFactura_.Buffer2(), ixFactura_.Buffer(), static_cast<size_t>(ixFactura_.RecLen()));
    FA_RECORD& hasta = ixFactura_.Rec2<FA_RECORD>();  // the read-ahead's upper bound
    if (Seleccion == 0) {
        hasta.Fecha = HastaFecha;
        // The highest number on the last date keeps all invoices of that day within the bound.
        hasta.Numero = std::numeric_limits<int32_t>::max();
    } else {
        hasta.Numero = HastaFactura;
        // A character above the letters keeps each series of the last number within the bound.
        hasta.Serie = '\x7f';
    }
    ixFactura_.ReadAhead = true;
    ixFactura_.BlockSize = 50;
    if (Seleccion == 0) StartProgress(Dias());
    uint16_t paso = DesdeFecha;
    for (bool ok = ixFactura_.Search(); ok && !Cancelled(); ok = ixFactura_.Next()) {
        const FA_RECORD fa = ixFactura_.Rec<FA_RECORD>();
        // The loop tests the end itself as well, so it does not depend on the read-ahead's bound
        // to stop.
        if (Seleccion == 0 && fa.Fecha > HastaFecha) break;
        if (Seleccion == 1 && fa.Numero > HastaFactura) break;
        // The bar moves before the series is tested, so days whose invoices are all filtered out
        // still count.
        for (; Seleccion == 0 && paso < fa.Fecha; ++paso) StepProgress();
        if (Pasa(fa.Serie)) AddFactura(fa);
    }
    // A cancelled walk leaves the tables half filled, so nothing is printed from them.
    if (Cancelled()) return;
    // A selection by number has no days to spread over columns, so it takes the accumulated layout
    // whatever Tipo says.
    if (Seleccion == 1 || Tipo == 2) PrintAcumulado();
    else if (Tipo == 1) PrintMensual();
    else PrintDiario();
}

void TFacturacionList::AddFactura(const FA_RECORD& fa)
{
    Slots& dia = Dia(Seleccion == 0 ? int32_t{fa.Fecha} - int32_t{DesdeFecha} : 0);
    // The item's type is directly the slot number; type 0 marks an entry that is not used here.
    for (const FaTipo& item : fa.Tipos)
        if (item.Tipo != 0) dia[item.Tipo] += int32_t{item.Neto};
    if (OptFacturasDePrepagos()) {
        // A prepayment invoice puts its bases in the prepayment slot if its total is positive.
        // Other invoices take out the prepayment they deduct, less VAT at the rate for their own
        // date.
        if (fa.EsPrepago == 1) {
            if (fa.Total > 0)
                for (size_t i = 0; i < 5; ++i) dia[kSlotPrepagos] += int32_t{fa.Base[i]};  // packed: by value
        } else {
            dia[kSlotPrepagos] -= NetoDe(fa.Prepago, Porcentaje(fa.Fecha, claseAnticipo_));
        }
    }
    // Grouped, the extras stay inside their accounting concepts; detailed, they are moved on to
    // their own codes.
    if (Agrupado) return;
    ixExtra_.Clear();
    ixExtra_.Rec<FX_RECORD>().FX_LOCALIZADOR = fa.Localizador;
    for (bool ok = ixExtra_.Search(); ok; ok = ixExtra_.Next()) {
        const FX_RECORD& fx = ixExtra_.Rec<FX_RECORD>();
        if (fx.FX_LOCALIZADOR != fa.Localizador) break;
        // The index finds extras by localizador alone, and these can belong to different invoices,
        // so number and series must both match.
        if (fx.FX_FACTURA == fa.Numero && fx.FX_SERIE == fa.Serie) AddExtra(fx, dia);
    }
    // Runs before the next invoice is read, because the waiting amounts need this invoice's date
    // for their rate and this day's table.
    NetExtras(fa.Fecha, dia);
}

// The extra leaves its accounting concept and goes to its own code; an amount with VAT included
// waits in the scratch table to be netted per VAT class. A VAT class outside 0..4 nets as class 0.
void TFacturacionList::AddExtra(const FX_RECORD& fx, Slots& dia)
{
    const int64_t importe = fx.FX_IMPORTE;
    if (importe == 0) return;
    // An account not found leaves this record zeroed: VAT class 0 and VAT not included, so the
    // extra is moved as it stands out of concept 1.
    CE_RECORD ce{};
    const bool conCuenta = cextra_.Find(fx.FX_CUENTA);
    if (conCuenta) ce = cextra_.Rec<CE_RECORD>();
    const int clase = ce.ClaseIva >= 0 && ce.ClaseIva < kClasesIva ? ce.ClaseIva : 0;
    // A number outside the table falls back to slot 1 instead of writing beyond it.
    const auto enSlot = [](int64_t k) { return k >= 1 && k <= kSlots ? static_cast<int>(k) : 1; };
    const int concepto = enSlot(conCuenta ? int64_t{ce.Cuenta} : 1);
    // Slots up to 20 hold accounting concepts and extra codes follow them, so code 5 goes to slot
    // 25. TextoFila undoes the same offset.
    const int codigo = enSlot(int64_t{fx.FX_CUENTA} + 20);
    if (ce.IvaIncluido != 1) {
        // The same amount leaves one slot and enters another, so the day's total does not change.
        dia[concepto] -= importe;
        dia[codigo] += importe;
        return;
    }
    // The concept's side is taken out and the code's side put in, whatever their slot numbers.
    for (const auto& [k, lado] : {std::pair{concepto, kSale}, std::pair{codigo, kEntra}}) {
        int64_t& e = extras_[k][clase][lado];
        // Slot, class and side are packed into one number: slot 25, class 2, side 1 gives (25 * 5
        // + 2) * 2 + 1 = 255. A sum that returns to zero and grows again is noted twice, which
        // NetExtras allows for.
        if (e == 0) tocados_.push_back((k * kClasesIva + clase) * 2 + lado);
        e += importe;
    }
}

// Turns the waiting amounts into net ones and moves them into the day's table. VAT is taken out of
// each slot and class sum, not extra by extra, so rounding happens once per sum.
void TFacturacionList::NetExtras(uint16_t fecha, Slots& dia)
{
    for (const int entrada : tocados_) {
        // Undoes the packing of AddExtra: 255 gives side 1, then 127 gives slot 25 and class 2.
        const int lado = entrada % 2, k = entrada / 2 / kClasesIva, c = entrada / 2 % kClasesIva;
        int64_t& importe = extras_[k][c][lado];
        // A second note of the same sum finds it already cleared, so it is not counted twice.
        if (importe == 0) continue;
        const int64_t neto = NetoDe(importe, Porcentaje(fecha, c));
        // Clearing just the sums that were touched leaves the scratch table empty for the next
        // invoice without a pass over all of it.
        importe = 0;
        dia[k] += lado == kSale ? -neto : neto;
    }
    tocados_.clear();
}

// The VAT percentage of a class on a date, kept for the date the invoices are on.
double TFacturacionList::Porcentaje(uint16_t fecha, int clase)
{
    // The five rates are loaded together when the date changes. Date 0 means nothing is loaded
    // yet, so it reloads each time.
    if (fecha != fechaIva_ || fechaIva_ == 0) {
        fechaIva_ = fecha;
        for (int c = 0; c < kClasesIva; ++c) iva_[c] = GetIvaPorcentaje(fecha, static_cast<int16_t>(c));
    }
    // A class outside the range, which the GENDAT setting could hold, counts as 0 percent.
    return clase >= 0 && clase < kClasesIva ? iva_[clase] : 0;
}

// Adds one slot over a range of dates, cut to the days that have a table. A caller may thus ask
// for a whole month when the run ends on the 15th; a range wholly outside gives 0.
int64_t TFacturacionList::Suma(int slot, uint16_t desde, uint16_t hasta)
{
    const int32_t primero = std::max<int32_t>(0, int32_t{desde} - int32_t{DesdeFecha});
    const int32_t ultimo = std::min<int32_t>(Dias() - 1, int32_t{hasta} - int32_t{DesdeFecha});
    int64_t suma = 0;
    for (int32_t i = primero; i <= ultimo; ++i) suma += Dia(i)[slot];
    return suma;
}

// Looks for a day with an amount, not at the sum, so a row with 50 one day and -50 another is
// still listed.
bool TFacturacionList::HayImporte(int slot, uint16_t desde, uint16_t hasta)
{
    const int32_t ultimo = std::min<int32_t>(Dias() - 1, int32_t{hasta} - int32_t{DesdeFecha});
    for (int32_t i = std::max<int32_t>(0, int32_t{desde} - int32_t{DesdeFecha}); i <= ultimo; ++i)
        if (Dia(i)[slot] != 0) return true;
    return false;
}

std::string TFacturacionList::TextoFila(int slot)
{
    // Tested first, since this slot is neither an accounting concept nor an extra code to look up.
    if (slot == kSlotPrepagos) return "Prepagos";
    if (slot <= 20) return ccont_.Find(slot) ? ccont_.Rec<CC_RECORD>().Descripcion.Text() : std::string();
    return cextra_.Find(slot - 20) ? cextra_.Rec<CE_RECORD>().Descripcion.Text() : std::string();
}

// Call it once all columns are added: header and width are taken from the line as it is then.
void TFacturacionList::Begin(TLineDef& line)
{
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
}

void TFacturacionList::SetImporte(TLineDef& line, int32_t column, int64_t value)
{
    SetImporteCell(line, column, value, "Listado de facturación");
}

void TFacturacionList::PrintTotal(TLineDef& line)
{
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
}

// Works in two passes: the first sums each slot and the grand totals, the second prints, because
// the percentages need the totals beforehand. A selection by number uses just the first amount of
// each row.
void TFacturacionList::PrintAcumulado()
{
    const bool porFecha = Seleccion == 0;
    std::string title = std::string("FACTURACION ") + (Agrupado ? "AGRUPADA " : "DETALLADA ");
    title += porFecha ? "DEL " + ShowDate(Fecha)
                      : "DESDE FACTURA " + std::to_string(DesdeFactura) + " HASTA FACTURA " + std::to_string(HastaFactura);
    PrintList().SetHeader(2, title);
    TLineDef line;
    line.CsvMode = ToFile();
    line.AddColumn("Concepto", "X25");
    if (porFecha) {
        for (const char* t : {"Total dia", "Total mes", "Total año"}) {
            line.AddColumn(t, "M12");
            line.AddColumn("", kPorcentaje);
        }
    } else {
        line.AddColumn("Total", "M13");
        line.AddColumn("", kPorcentaje);
    }
    Begin(line);
    PrintList().ForcePageBreak();

    struct Fila {
        int64_t dia = 0, mes = 0, anyo = 0;
    };
    // One more than the slots so that slot numbers index it directly; entry 0 stays unused.
    std::vector<Fila> filas(kSlots + 1);
    Fila total;
    for (int k = 1; k <= kSlots; ++k) {
        Fila& f = filas[static_cast<size_t>(k)];
        if (porFecha) {
            f.dia = Suma(k, Fecha, Fecha);
            // Asks for the whole month, but the loaded days end at Fecha, so this is the month to
            // date.
            f.mes = Suma(k, FirstDayOfMonth(Fecha), LastDayOfMonth(Fecha));
            f.anyo = Suma(k, DesdeFecha, HastaFecha);
        } else {
            f.dia = Dia(0)[k];
        }
        total.dia += f.dia;
        total.mes += f.mes;
        total.anyo += f.anyo;
    }
    for (int k = 1; k <= kSlots && !Cancelled(); ++k) {
        const Fila& f = filas[static_cast<size_t>(k)];
        if (f.dia == 0 && f.mes == 0 && f.anyo == 0) continue;
        line.SetCell(1, TextoFila(k));
        SetImporte(line, 2, f.dia);
        line.SetCell(3, Parte(f.dia, total.dia));
        if (porFecha) {
            SetImporte(line, 4, f.mes);
            line.SetCell(5, Parte(f.mes, total.mes));
            // With a year total of zero the amount cell is left empty.
            if (total.anyo != 0) SetImporte(line, 6, f.anyo);
            line.SetCell(7, Parte(f.anyo, total.anyo));
        }
        PrintList().WriteLine(line.BuildLine());
    }
    if (total.dia == 0 && total.mes == 0 && total.anyo == 0) return;
    SetImporte(line, 2, total.dia);
    if (porFecha) {
        SetImporte(line, 4, total.mes);
        SetImporte(line, 6, total.anyo);
    }
    PrintTotal(line);
}

void TFacturacionList::PrintDiario()
{
    PrintList().SetHeader(2, std::string("FACTURACION DIARIA ") + (Agrupado ? "AGRUPDADA " : " DETALLADA ") + "DESDE " +
                                 ShowDate(DesdeFecha) + " HASTA " + ShowDate(HastaFecha));
    // Counted in 32 bits so that stepping past the last date cannot wrap. Days 1 to 20 give the
    // blocks 1 to 8, 9 to 16 and 17 to 20.
    for (int32_t d = DesdeFecha; d <= HastaFecha && !Cancelled(); d += kDiasBloque + 1) {
        const int32_t e = std::min<int32_t>(d + kDiasBloque, HastaFecha);
        PrintBloqueDias(static_cast<uint16_t>(d), static_cast<uint16_t>(e));
    }
}

void TFacturacionList::PrintBloqueDias(uint16_t d1, uint16_t d2)
{
    PrintList().SetHeader(3, "DESDE " + ShowDate(d1) + " HASTA " + ShowDate(d2));
    TLineDef line;
    line.CsvMode = ToFile();
    line.AddColumn("Concepto", "X30");
    const int32_t n = int32_t{d2} - int32_t{d1} + 1;
    for (int32_t i = 0; i < n; ++i) line.AddColumn(ShowDate(static_cast<uint16_t>(d1 + i)), "M12");
    Begin(line);
    std::vector<int64_t> totales(static_cast<size_t>(n), 0);
    // Turns the block's first date into its position among the day tables.
    const int32_t primero = int32_t{d1} - int32_t{DesdeFecha};
    for (int k = 1; k <= kSlots; ++k) {
        if (!HayImporte(k, d1, d2)) continue;
        line.SetCell(1, TextoFila(k));
        for (int32_t i = 0; i < n; ++i) {
            const int64_t importe = Dia(primero + i)[k];
            // Column 1 holds the concept, so day i goes in column i + 2.
            SetImporte(line, i + 2, importe);
            totales[static_cast<size_t>(i)] += importe;
        }
        PrintList().WriteLine(line.BuildLine());
    }
    if (std::all_of(totales.begin(), totales.end(), [](int64_t t) { return t == 0; })) return;
    for (int32_t i = 0; i < n; ++i) {
        SetImporte(line, i + 2, totales[static_cast<size_t>(i)]);
        // Blocks do not overlap, so over the whole listing each day enters the result once.
        AddResultado(totales[static_cast<size_t>(i)]);
    }
    PrintTotal(line);
}

void TFacturacionList::PrintMensual()
{
    const auto mes = [](uint16_t d) { return MonthName(d) + " " + EditDate(d, "AAAA"); };
    PrintList().SetHeader(2, std::string("FACTURACION MENSUAL ") + (Agrupado ? "AGRUPADA " : "DETALLADA ") +
                                 (Acumulado ? "ACUMULADA " : "") + "DESDE " + mes(DesdeFecha) + " HASTA " + mes(HastaFecha));
    for (uint16_t d = DesdeFecha; d < HastaFecha && !Cancelled();) {
        uint16_t e = LastDayOfMonth(d);
        // Extends the block a month at a time up to six, stopping at the end of the period:
        // January to August gives January to June, then July and August.
        for (int i = 1; i < kMesesBloque && e < HastaFecha; ++i) e = LastDayOfMonth(NextDate(e));
        e = std::min(e, HastaFecha);
        PrintBloqueMeses(d, e);
        d = NextDate(e);
    }
}

void TFacturacionList::PrintBloqueMeses(uint16_t d1, uint16_t d2)
{
    TLineDef line;
    line.CsvMode = ToFile();
    line.AddColumn("Concepto", "X25");
    std::vector<uint16_t> meses;
    // Starts from the first of a month, so each pass gives one month and one column.
    for (uint16_t m = d1; m <= d2; m = NextDate(LastDayOfMonth(m))) {
        meses.push_back(m);
        line.AddColumn(MonthName(m).substr(0, 3) + " " + EditDate(m, "AAAA"), "M12");
    }
    Begin(line);
    if (!NoOutput()) PrintList().ForcePageBreak();
    std::vector<int64_t> totales(meses.size(), 0);
    // Accumulated, a later block still starts from the beginning of the period, to carry in the
    // months printed before it.
    const uint16_t inicio = Acumulado ? DesdeFecha : d1;
    for (int k = 1; k <= kSlots; ++k) {
        if (!HayImporte(k, inicio, d2)) continue;
        line.SetCell(1, TextoFila(k));
        int64_t acumulado = 0;
        size_t columna = 0;
        for (uint16_t d = inicio; d <= d2;) {
            const uint16_t fin = std::min(LastDayOfMonth(d), d2);
            // Without accumulation each month starts from zero; otherwise the sum carries on from
            // month to month.
            if (!Acumulado) acumulado = 0;
            acumulado += Suma(k, d, fin);
            d = NextDate(fin);
            // By now d is the first day of the following month. In a block starting 1 July, June
            // leaves d equal to d1 and just feeds the sum; July moves it to 1 August and fills the
            // first column.
            if (d1 < d) {
                SetImporte(line, static_cast<int32_t>(columna) + 2, acumulado);
                totales[columna++] += acumulado;
            }
        }
        PrintList().WriteLine(line.BuildLine());
    }
    // A block whose totals are all zero gets no total line, though its rows have been written.
    if (std::all_of(totales.begin(), totales.end(), [](int64_t t) { return t == 0; })) return;
    for (size_t i = 0; i < totales.size(); ++i) {
        SetImporte(line, static_cast<int32_t>(i) + 2, totales[i]);
        AddResultado(totales[i]);
    }
    PrintTotal(line);
}
