// TLLamadaList: the walk by date over LLFECHA, the walk by extension over LLEXTENS, their lines
// and totals.
#include "frontoffice/listings/engine/llamadalist.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "libraries/settings/codepage.h"

namespace {

// Writes the events of a period either day by day or extension by extension, as Orden chooses.
// Execute settles the options, builds a Walk around the index for that order, lets it lay out the
// columns, sets the headings from that layout and then runs one of the two walks. Both walks pass
// accepted records to Detalle when the listing is detailed and close each day or extension through
// Grupo, which also feeds the grand totals that Total prints at the end. The column numbers stay 0
// until Columns has run, so it must come before the headings and before a cell is set.
constexpr char kQueLlamadalist[] = "Llamadas";
constexpr int32_t kMaxExtension = 65535;  // LLEXTENS keys the extension in 16 bits

constexpr std::array<const char*, 4> kOrigenes = {"Teléfono", "T.P.V.", "T.V. de pago", "Cambio estado"};
// Indexed by the Origen filter, one higher than the record's own origin that indexes kOrigenes: an
// event of origin 1 is "T.P.V." there and "de cargos de TPV", entry 2, here.
constexpr std::array<const char*, 5> kTitulosOrigen = {"de cargos externos ", "de llamadas telefónicas ", "de cargos de TPV ",
                                                       "de cargos de TV de pago ", "de cambio de estado "};

// One entry of the walk by extension. Numero is wider than the 16-bit key because a room number
// may stand in it, so PorExtension checks its range before using it as a key.
struct LlamadaExtension {
    int32_t Numero = 0;
    std::string Descripcion;  // at most 25 characters
};

// The first five characters of TimeStr: hours and minutes.
std::string HoraMinutos(int32_t hora)
{
    if (hora < 0) hora = 0;
    // The time counts hundredths of a second, 360000 to the hour and 6000 to the minute: 4950000
    // gives 13 hours and 825 % 60 = 45 minutes, "13:45".
    const int32_t horas = hora / 360000, minutos = hora / 6000 % 60;
    // The digits built below hold two places of hours only; '0' + horas / 10 would stop being a
    // digit from 100 hours on.
    if (horas >= 100) return TimeStr(hora).substr(0, 5);
    return {static_cast<char>('0' + horas / 10), static_cast<char>('0' + horas % 10), ':', static_cast<char>('0' + minutos / 10),
            static_cast<char>('0' + minutos % 10)};
}

std::string Corta25(const std::string& text) { return std::string(Utf8Prefix(text, 25)); }

}  // namespace

// The walk of one run: its own cursor and table copies, the column numbers of its layout.
class TLLamadaList::Walk {
public:
    // The index is fixed here from Orden, and anything but 0 takes LLEXTENS, so Execute must have
    // raised a negative Orden to 0 before building the Walk.
    explicit Walk(TLLamadaList& l) : l_(l), ix_(l.Orden == 0 ? "LLFECHA" : "LLEXTENS") {}

    void Columns();
    void PorFecha();
    void PorExtension();

private:
    int TipoDeExtension(int32_t extension);
    // The filter is the origin plus one, which leaves 0 free for every origin: Origen 2 lets
    // through the records whose own origin is 1.
    bool Pasa(const LL_RECORD& ll) { return l_.Origen == 0 || l_.Origen == ll.Origen + 1; }
    void Detalle(const LL_RECORD& ll);
    void Total(int32_t columnaCuenta, int64_t cuenta, int64_t importe);
    template <class Claves> void Grupo(int64_t cuenta, int64_t importe, Claves&& claves);
    std::string Unidad(const HD_RECORD& hd);
    std::vector<LlamadaExtension> Extensiones();

    TLLamadaList& l_;
    OwnCursor ix_;
    OwnTable hoteles_{"EXTHOTEL"};
    OwnTable extens_{"EXTENS"};
    OwnTable habitaciones_{"HABDEF"};
    OwnTable tipos_{"HATIPO"};
    // 0 for a column the layout does not have.
    int32_t colFecha_ = 0, colHora_ = 0, colOrigen_ = 0, colExtension_ = 0, colDuracion_ = 0, colConcepto_ = 0;
    int32_t colDescripcion_ = 0, colCuenta_ = 0, colImporte_ = 0;
    // Only Grupo adds to these, so they hold the sum of the groups that were totalled, not of
    // every record read.
    int64_t cuenta_ = 0, importe_ = 0;  // the grand totals
    std::string linea_;                 // each detail line, built in one buffer
};

TLLamadaList::TLLamadaList() = default;
TLLamadaList::~TLLamadaList() = default;

// Writes the full "hh:mm:ss", drops leading zeros and colons while more than four characters are
// left, then pads on the left to 8. 75 seconds go from "00:01:15" to "1:15"; 5 seconds stop at
// "0:05", which is what keeps the minute digit.
std::string TLLamadaList::TextoDuracion(int32_t segundos)
{
    if (segundos <= 0) return {};
    // "hh:mm:ss" (more hour digits when needed), built by hand: one line per event calls it.
    std::array<char, 24> texto{};
    char* p = texto.data();
    const int64_t horas = segundos / 3600;
    if (horas < 10) *p++ = '0';
    p = std::to_chars(p, texto.data() + texto.size(), horas).ptr;
    for (const int64_t parte : {int64_t{segundos} / 60 % 60, int64_t{segundos} % 60}) {
        *p++ = ':';
        *p++ = static_cast<char>('0' + parte / 10);
        *p++ = static_cast<char>('0' + parte % 10);
    }
    std::string_view text(texto.data(), static_cast<size_t>(p - texto.data()));
    while (text.size() > 4 && (text[0] == ' ' || text[0] == '0' || text[0] == ':')) text.remove_prefix(1);
    // From 100 hours on the text is longer than 8; the test keeps the unsigned subtraction from
    // wrapping to a huge padding, and the text goes out at its full length.
    std::string out(text.size() < 8 ? 8 - text.size() : 0, ' ');
    out += text;
    return out;
}

void TLLamadaList::Execute()
{
    // Negative choices count as 0. This has to precede the Walk, whose constructor reads Orden.
    if (Orden < 0) Orden = 0;
    if (TipoExtension < 0) TipoExtension = 0;
    Walk walk(*this);
    // The header, width and CSV title below are all taken from the columns this call adds.
    walk.Columns();
    // An origin outside the title table is left out of the heading instead of indexing past the
    // array.
    const bool origenConocido = Origen >= 0 && Origen < static_cast<int32_t>(kTitulosOrigen.size());
    PrintList().SetHeader(2, std::string(Detallado ? "Listado detallado " : "Listado ") +
                                 (origenConocido ? kTitulosOrigen[static_cast<size_t>(Origen)] : "") +
                                 (Orden == 0 ? "por fecha " : "por extensión ") + " desde " + ShowDate(DesdeFecha) + " hasta " +
                                 ShowDate(HastaFecha));
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    PrintList().CsvTitle = LineDef().BuildCsvHeader();
    if (Orden == 0) walk.PorFecha();
    else walk.PorExtension();
}

void TLLamadaList::Walk::Columns()
{
    TLineDef& line = l_.LineDef();
    // Column numbers follow the order of the AddColumn calls and start at 1, so 0 can mean "not in
    // this layout". Moving an add call renumbers the columns after it, but the cells follow
    // because they use the stored numbers.
    int32_t n = 0;
    const auto add = [&](const char* title, const char* picture) {
        line.AddColumn(title, picture);
        return ++n;
    };
    if (l_.Detallado) {
        colFecha_ = add("Fecha", "J");
        colHora_ = add("Hora", "X5");
        colOrigen_ = add("Origen", "X13");
        if (l_.Orden == 0) colExtension_ = add("Extensión", "WZZZ9");
        colDuracion_ = add("Duración", "X8");
        line.SetColumnAlign(colDuracion_, 'R');  // the duration text is right-aligned
        colConcepto_ = add("Concepto", "X25");
        colImporte_ = add("Importe", "M10");
    } else if (l_.Orden == 0) {
        colFecha_ = add("Fecha", "J");
        colCuenta_ = add("Tot. cargos", "LZZZ9");
        colImporte_ = add("Importe", "M10");
    } else {
        colExtension_ = add("Extensión", "LZZZ9");
        colDescripcion_ = add("Descripción", "X25");
        colCuenta_ = add("Tot. cargos", "LZZZ9");
        colImporte_ = add("Importe", "M10");
    }
}

// 1 the hotel's own extension, 2 a room's (the extension map or a room of that number), else 0.
int TLLamadaList::Walk::TipoDeExtension(int32_t extension)
{
    // The hotel's own table is asked first, so a number that is in both it and the rooms' tables
    // counts as the hotel's.
    if (hoteles_->Find(extension)) return 1;
    if (extens_->Find(extension) || habitaciones_->Find(extension)) return 2;
    return 0;
}

void TLLamadaList::Walk::Detalle(const LL_RECORD& ll)
{
    TLineDef& line = l_.LineDef();
    line.SetCell(colFecha_, ll.Fecha);
    line.SetCell(colHora_, HoraMinutos(ll.Hora));
    // An origin beyond the four names leaves the cell empty.
    line.SetCell(colOrigen_, ll.Origen < kOrigenes.size() ? kOrigenes[ll.Origen] : "");
    if (colExtension_ != 0) line.SetCell(colExtension_, ll.Extension);
    if (ll.Duracion != 0) line.SetCell(colDuracion_, TextoDuracion(ll.Duracion));
    line.SetCell(colConcepto_, ll.Numero.Text());
    line.SetCell(colImporte_, ll.Importe);
    line.BuildLine(linea_);
    l_.PrintList().WriteLine(linea_);
}

// The amount (and, totals only, the count) of a group or of the whole listing after a separator.
void TLLamadaList::Walk::Total(int32_t columnaCuenta, int64_t cuenta, int64_t importe)
{
    TLineDef& line = l_.LineDef();
    // Column 0 means no count: the detailed layouts have no count column, and their callers pass
    // 0.
    if (columnaCuenta != 0) line.SetCell(columnaCuenta, static_cast<int32_t>(cuenta));
    SetImporteCell(line, colImporte_, importe, kQueLlamadalist);
    l_.PrintList().PrintSeparator();
    l_.PrintList().WriteLineNoBreak(line.BuildLine());
}

// A day's or an extension's total, none when its amount is 0: totals only, a line with its key
// cells (set by claves) and count; detailed, the amount after a separator. Into the grand totals.
template <class Claves> void TLLamadaList::Walk::Grupo(int64_t cuenta, int64_t importe, Claves&& claves)
{
    // Leaving here also keeps the group out of the grand totals, count included: a day with
    // charges of 500 and -500 prints no total and its two events are not counted, though a
    // detailed listing has already shown both lines.
    if (importe == 0) return;
    if (l_.Detallado) {
        Total(0, 0, importe);
    } else {
        TLineDef& line = l_.LineDef();
        // The key cells are set only for totals; in the detailed layouts the description column
        // does not exist.
        claves();
        line.SetCell(colCuenta_, static_cast<int32_t>(cuenta));
        SetImporteCell(line, colImporte_, importe, kQueLlamadalist);
        l_.PrintList().WriteLine(line.BuildLine());
    }
    cuenta_ += cuenta;
    importe_ += importe;
}

void TLLamadaList::Walk::PorFecha()
{
    TLineDef& line = l_.LineDef();
    const uint16_t desde = l_.DesdeFecha, hasta = l_.HastaFecha;
    // Progress is measured in days, both ends included: days 100 to 102 make 3 steps. A reversed
    // period makes 0.
    l_.StartProgress(hasta >= desde ? hasta - desde + 1 : 0);
    ix_->Clear();
    ix_->Rec<LL_RECORD>().Fecha = desde;
    bool ok = ix_->Search();
    // The date is read from the record Search landed on, as the first day may have no events.
    while (ok && !l_.Cancelled() && ix_->Rec<LL_RECORD>().Fecha <= hasta) {
        const uint16_t dia = ix_->Rec<LL_RECORD>().Fecha;
        int64_t importeDia = 0, cuentaDia = 0;
        if (l_.Detallado) l_.PrintList().SetHeader(3, "Cargos del " + ShowDate(dia));
        // When this loop ends with ok still true, the cursor already stands on the first record of
        // a later day, and the outer loop goes on from there without another Next.
        for (; ok && !l_.Cancelled() && ix_->Rec<LL_RECORD>().Fecha == dia; ok = ix_->Next()) {
            const LL_RECORD ll = ix_->Rec<LL_RECORD>();
            // The table lookups of TipoDeExtension run only when a kind was asked for and the
            // origin has passed.
            if (!Pasa(ll) || (l_.TipoExtension != 0 && l_.TipoExtension != TipoDeExtension(ll.Extension)) ||
                (l_.Extension != 0 && l_.Extension != ll.Extension))
                continue;
            if (l_.Detallado) Detalle(ll);
            importeDia += ll.Importe;
            ++cuentaDia;
        }
        // Leaves before Grupo, so a half-read day is never printed as its total.
        if (l_.Cancelled()) return;
        Grupo(cuentaDia, importeDia, [&] { line.SetCell(colFecha_, dia); });
        // Steps for this day and for the empty days up to the next record: with dia 10 and the
        // next event on 13 it steps for 10, 11 and 12. After the last record it runs on to hasta;
        // testing ok first avoids reading a record past the end.
        for (uint16_t d = dia; d <= hasta && (!ok || d < ix_->Rec<LL_RECORD>().Fecha); ++d) {
            l_.StepProgress();
            // With hasta at 65535 the increment would wrap to 0 and the loop would never end.
            if (d == UINT16_MAX) break;
        }
    }
    if (l_.Cancelled()) return;
    if (importe_ != 0) Total(l_.Detallado ? 0 : colCuenta_, cuenta_, importe_);
}

std::string TLLamadaList::Walk::Unidad(const HD_RECORD& hd)
{
    // A room type missing from HATIPO takes class 0, so the room still gets a description.
    const int clase = tipos_->Find(hd.Tipo) ? tipos_->Rec<HT_RECORD>().Clase : 0;
    return Corta25(GetTipoUnidad(clase) + " " + std::to_string(hd.Numero));
}

// The extensions to list in ascending order, one entry per number: the first description found,
// the rooms' (table order) before the hotel's own.
std::vector<LlamadaExtension> TLLamadaList::Walk::Extensiones()
{
    std::vector<LlamadaExtension> lista;
    // A single extension always yields one entry, whatever TipoExtension says and even with no
    // description found, so its events are still listed.
    if (l_.Extension != 0) {
        LlamadaExtension e{l_.Extension, {}};
        bool hallada = false;
        for (bool ok = habitaciones_->First(); ok && !hallada; ok = habitaciones_->Next()) {
            const HD_RECORD hd = habitaciones_->Rec<HD_RECORD>();
            if (hd.Extension != l_.Extension) continue;
            e.Descripcion = Unidad(hd);
            hallada = true;
        }
        if (!hallada && hoteles_->Find(l_.Extension)) e.Descripcion = Corta25(hoteles_->Rec<EH_RECORD>().Descripcion.Text());
        lista.push_back(e);
        return lista;
    }
    if (l_.TipoExtension != 1)
        for (bool ok = habitaciones_->First(); ok; ok = habitaciones_->Next()) {
            const HD_RECORD hd = habitaciones_->Rec<HD_RECORD>();
            // A room without an extension of its own is listed under its room number, in line with
            // TipoDeExtension, which also accepts a room number.
            lista.push_back({hd.Extension != 0 ? hd.Extension : hd.Numero, Unidad(hd)});
        }
    if (l_.TipoExtension != 2)
        for (bool ok = hoteles_->First(); ok; ok = hoteles_->Next()) {
            const EH_RECORD eh = hoteles_->Rec<EH_RECORD>();
            lista.push_back({eh.Extension, Corta25(eh.Descripcion.Text())});
        }
    // The sort must be stable: equal numbers keep the order they were added in and unique keeps
    // the first, so for a number 201 held by a room and by the hotel the room's text stays.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const LlamadaExtension& a, const LlamadaExtension& b) { return a.Numero < b.Numero; });
    lista.erase(std::unique(lista.begin(), lista.end(),
                            [](const LlamadaExtension& a, const LlamadaExtension& b) { return a.Numero == b.Numero; }),
                lista.end());
    return lista;
}

void TLLamadaList::Walk::PorExtension()
{
    TLineDef& line = l_.LineDef();
    const std::vector<LlamadaExtension> lista = Extensiones();
    l_.StartProgress(static_cast<int32_t>(lista.size()));
    for (const LlamadaExtension& e : lista) {
        if (l_.Cancelled()) return;
        int64_t importeExt = 0, cuentaExt = 0;
        if (l_.Detallado) l_.PrintList().SetHeader(3, "Extensión " + std::to_string(e.Numero) + " " + e.Descripcion);
        // A number outside the key's range cannot have events; cast to 16 bits, 65537 would become
        // 1 and bring in another extension's charges. Such an entry sums to 0 and only counts as
        // progress.
        if (e.Numero >= 1 && e.Numero <= kMaxExtension) {
            const auto numero = static_cast<uint16_t>(e.Numero);
            ix_->Clear();
            ix_->Rec<LL_RECORD>().Extension = numero;
            ix_->Rec<LL_RECORD>().Fecha = l_.DesdeFecha;
            for (bool ok = ix_->Search(); ok && !l_.Cancelled(); ok = ix_->Next()) {
                const LL_RECORD ll = ix_->Rec<LL_RECORD>();
                // The index runs by extension and then by date, so the first record past either
                // limit ends the group; the origin filter below must skip instead, as later
                // records may still match.
                if (ll.Extension != numero || ll.Fecha > l_.HastaFecha) break;
                if (!Pasa(ll)) continue;
                if (l_.Detallado) Detalle(ll);
                importeExt += ll.Importe;
                ++cuentaExt;
            }
        }
        // As in PorFecha, a cancelled group gets no total.
        if (l_.Cancelled()) return;
        Grupo(cuentaExt, importeExt, [&] {
            line.SetCell(colExtension_, e.Numero);
            line.SetCell(colDescripcion_, e.Descripcion);
        });
        l_.StepProgress();
    }
    if (importe_ != 0) Total(l_.Detallado ? 0 : colCuenta_, cuenta_, importe_);
}
