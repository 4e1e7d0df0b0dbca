// TFeList: the walk over a day's room-day records, the groups and their three line layouts.
#include "frontoffice/listings/engine/felist.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/sortlist.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/titlespacing.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace {

// Walks the room-day index date by date and prints one group for each kind of day found on a date.
// The records of a group are first turned into entries, filtered, sorted and only then printed,
// because the index order is not the order asked for. Each run keeps its tables, layouts and
// totals in one Run object that lives as long as the walk. Columns have to be defined before the
// first group, since headers, cell numbers and totals depend on them. The cursor is shared: the
// group step moves it and leaves it where the next group starts.
constexpr const char* kGrupos[] = {"", "ENTRADAS", "ESTANCIAS", "SALIDAS", "SERVICIOS DE PASO"};
constexpr int kServicios = 5;  // codes 61..65
// Concept codes 1..20 are read as room types; the service codes lie outside that range, so one
// slot array serves both layouts.
constexpr int kTiposHabitacion = 20;

// Detailed layout's cells.
enum : int32_t {
    // Cell numbers are 1-based and follow the order of the AddColumn calls in Columnas; a column
    // inserted there needs its entry here.
    kDetHab = 1,
    kDetNombre,
    kDetLocalizador,
    kDetPers,
    kDetReg,
    kDetSalida,
    kDetAgencia,
    kDetNombreAgencia,
    kDetBarra,
    kDetObs,
    // This column exists only when the room numbers were asked for, so it may be set only under
    // that flag.
    kDetHabitaciones,
};

// A code-page-850 text into a zero-terminated field of n bytes.
template <size_t N> void CopyText(char (&to)[N], std::string_view from)
{
    // Text too long is cut to N - 1 bytes to leave room for the terminator: a 26-byte name keeps
    // 25. The code page has one byte per character, so the cut cannot split one.
    const size_t len = std::min(from.size(), N - 1);
    std::memcpy(to, from.data(), len);
    to[len] = 0;
}

// The length is bounded by the field, so a field without a terminator is not read past its end.
std::string_view Bytes(const char* text, size_t n) { return {text, strnlen(text, n)}; }

// Orders by unsigned byte value; when one text is the beginning of the other, the shorter comes
// first, so "ANA" precedes "ANAS".
int CompareBytes(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

template <size_t N> std::string Utf8(const char (&text)[N]) { return Cp850ToUtf8(Bytes(text, N)); }

// A room of the day record: 0, 32767 and the mark of a day without persons read as none.
int32_t HabitacionDelDia(int16_t habitacion)
{
    return habitacion == 32767 || habitacion == kHabitacionSinPersonas || habitacion < 0 ? 0 : habitacion;
}

// Without meals the "A" appears only if the booking has rooms; codes outside 0..3 give a blank
// cell.
std::string TextoRegimen(int32_t regimen, int32_t habitaciones)
{
    switch (regimen) {
    case 0: return habitaciones != 0 ? "A" : "";
    case 1: return "AD";
    case 2: return "MP";
    case 3: return "PC";
    default: return "";
    }
}

}  // namespace

// One run's copies, layouts and totals.
struct TFeList::Run {
    explicit Run(TFeList& l) : list(l), tipos("HATIPO"), central("CENTRAL") {}

    TFeList& list;
    OwnTable tipos;
    OwnTable central;
    // The rack and the planning are opened only when room numbers are wanted; Habitaciones
    // dereferences both without a check and must be called only under that same flag.
    std::optional<OwnTable> rack;
    std::optional<OwnCursor> plan;
    // Second line layout, for passing services; room types use the layout owned by the list.
    TLineDef servicios;
    bool conIntermediario = false;
    // Type and service columns are addressed as offsets from this one. It stays 0 in the detailed
    // layout.
    int32_t colPers = 0;  // persons column of the summary and services layouts
    uint16_t fecha = 0;
    int grupo = 0;
    // Only Cabecera adds to it, so a detailed group ends with 0 and prints no total line.
    int32_t totalPersonas = 0;
    // Indexed directly by concept code, hence the extra entry; entry 0 is unused.
    std::array<int32_t, kTiposHabitacion + 1> totalTipos{};
    std::array<int32_t, kServicios> totalServicios{};

    void Columnas();
    // The records of the cursor's date and kind from its current one; the cursor ends on the first
    // record after them. False when the index ended.
    bool Grupo(TDbIndex& ed, TSortList& entradas);
    std::optional<FeEntry> Entrada(const ED_RECORD& dia);
    void Totales();
    // A slot's quantity; a cancelled day's is the one it had (the cancellation zeroes the other).
    int32_t Cantidad(const ConceptSlot& s) const { return list.SoloAnuladas ? s.CantidadReservada : s.Cantidad; }
    void LineaResumen(const FeEntry& e);
    void Cabecera(TLineDef& line, const FeEntry& e);
    void ImprimirPaso(const FeEntry& e);
    void ImprimirDetallado(const FeEntry& e);
    void Habitaciones(const FeEntry& e);
    std::string NombreIntermediario(int32_t numero);
    std::string NombreTipo(int32_t tipo);
};

TFeList::TFeList() = default;
TFeList::~TFeList() = default;

void TFeList::SetTipo(uint8_t tipo) { tipo_ = tipo < 5 ? tipo : 0; }

// Guest name breaks ties between equal agencies, by number or by name. By room there is no
// tie-break, and entries without a room (0) come first. Orders not listed fall to agency number.
int TFeList::CompararEntradas(int32_t orden, const FeEntry& a, const FeEntry& b)
{
    const int nombre = CompareBytes(Bytes(a.Nombre, sizeof a.Nombre), Bytes(b.Nombre, sizeof b.Nombre));
    switch (orden) {
    case 1: {
        const int c =
            CompareBytes(Bytes(a.NombreAgencia, sizeof a.NombreAgencia), Bytes(b.NombreAgencia, sizeof b.NombreAgencia));
        return c != 0 ? c : nombre;
    }
    case 2: return a.Habitacion < b.Habitacion ? -1 : a.Habitacion > b.Habitacion ? 1 : 0;
    case 3: return nombre;
    default: return a.Agencia != b.Agencia ? (a.Agencia < b.Agencia ? -1 : 1) : nombre;
    }
}

void TFeList::Execute()
{
    if (tipo_ > 4) return;
    if (Orden < 0) Orden = 0;
    Run run(*this);
    // This layout belongs to the run, so it has to be told about file output separately.
    run.servicios.CsvMode = ToFile();
    if (Habitaciones) {
        run.rack.emplace("HABRACK");
        run.plan.emplace("HPFECHA");
    }
    run.Columnas();
    // Width and CSV titles are taken from the finished columns, so Columnas must have run.
    PrintList().SetWidth(LineDef().LineWidth());
    PrintList().CsvTitle = LineDef().BuildCsvHeader();
    // Entries are handled as raw blocks of the structure's size, so FeEntry must stay free of
    // members that own memory. The one list is emptied and refilled for each group.
    TSortList entradas(sizeof(FeEntry), [this](const void* a, const void* b) {
        return CompararEntradas(Orden, *static_cast<const FeEntry*>(a), *static_cast<const FeEntry*>(b));
    });
    OwnCursor ed("EDFETI");
    for (uint32_t d = DesdeFecha; d <= HastaFecha && !Cancelled(); d = NextDate(static_cast<uint16_t>(d))) {
        run.fecha = static_cast<uint16_t>(d);
        // Service totals restart with each date, while persons and room types restart with each
        // group.
        run.totalServicios = {};
        ed->Clear();
        ED_RECORD& clave = ed->Rec<ED_RECORD>();
        // Key of date and kind; kind 0 starts from the beginning of the date. The search may stop
        // on a later record, which is why the loop checks date and kind again.
        clave.Fecha = run.fecha;
        clave.TipoDia = tipo_;
        bool ok = ed->Search();
        while (ok && !Cancelled()) {
            const ED_RECORD& r = ed->Rec<ED_RECORD>();
            if (r.Fecha != run.fecha || (tipo_ != 0 && r.TipoDia != tipo_)) break;
            // One call consumes a whole group, so with kind 0 the next turn begins on the date's
            // next kind.
            ok = run.Grupo(*ed, entradas);
        }
        // Dates are 16 bits wide: with 65535 as the end date the loop condition can never fail, so
        // the last date has to leave the loop here.
        if (d == 65535) break;
    }
}

void TFeList::Run::Columnas()
{
    TLineDef& line = list.LineDef();
    if (list.Detallado) {
        line.AddColumn("Hab", "IZZZ9");
        line.AddColumn("Nombre ", "X25");
        line.AddColumn("Localizador", "LZZZZZZZZZ9");
        line.SetColumnAlign(kDetLocalizador, 'L');
        line.AddColumn("Pers", "IZZ9");
        line.AddColumn("Reg", "X3");
        line.AddColumn("Salida", "J");
        line.AddColumn("", "LZZZ9");
        line.AddColumn("Agencia", "X15");
        line.AddColumn("", "X1");
        line.AddColumn("Observaciones", "X35");
        if (list.Habitaciones) {
            line.AddColumn("", "X80");
            // The room text is laid over the line from the name column on, instead of standing
            // after the remarks.
            line.SetColumnOverlay(kDetHabitaciones, kDetNombre);
        }
        // Leaves before the intermediary option is stored, so the detailed printing asks for the
        // option itself.
        return;
    }
    conIntermediario = OptVisualizarIntermediario();
    // Number of the "Pers" column below: agency, its name, locator, guest, room, departure and
    // persons make 7, and the intermediary shifts it to 8.
    colPers = conIntermediario ? 8 : 7;
    // Both layouts begin with the same columns so that Cabecera can fill either one.
    for (TLineDef* l : {&line, &servicios}) {
        l->AddColumn("", "LZZZ9");
        l->AddColumn("Agencia", "X25");
        if (conIntermediario) l->AddColumn("Intermediario", "X15");
        l->AddColumn("Localizador", "LZZZZZZZZZ9");
        l->AddColumn("Nombre", "X25");
        l->AddColumn("Hab", "IZZZ9");
        l->AddColumn("Salida", "J");
        l->AddColumn("Pers", "IZZZ9");
    }
    // One column per room type in table order. The cell is later found as colPers plus the record
    // position: the third type goes to cell 10 when colPers is 7.
    for (bool ok = tipos->First(); ok; ok = tipos->Next()) {
        const HT_RECORD& ht = tipos->Rec<HT_RECORD>();
        const std::string corto = ht.DescCorta.Text();
        // Without a short description the first three characters of the long one serve; they are
        // cut before conversion, while a character is still one byte.
        line.AddColumn(corto.empty() ? Cp850ToUtf8(ht.Descripcion.Raw().substr(0, 3)) : corto, "IZZ9");
    }
    // In the order of codes 61..65, since the cell is computed from the code.
    for (const char* titulo : {"Des", "Alm", "Beb. alm", "Cen", "Beb. cen"}) servicios.AddColumn(titulo, "IZZZ9");
}

// Gathers, sorts and prints in three passes; the totals at the end cover just the entries printed
// here.
bool TFeList::Run::Grupo(TDbIndex& ed, TSortList& entradas)
{
    // A copy, because its kind is still compared after the cursor has moved on.
    const ED_RECORD primero = ed.Rec<ED_RECORD>();
    grupo = primero.TipoDia;
    entradas.Clear();
    if (grupo >= 1 && grupo <= 4) {
        std::string titulo = kGrupos[grupo];
        if (list.SoloAnuladas) titulo += " ANULADAS";
        if (list.NoShow) titulo += " NO SHOW";
        list.PrintList().SetHeader(3, SpaceOutTitle(titulo + " " + ShowDate(fecha)));
    }
    // The services header belongs to kind 4 in the summary; the detailed layout has one header for
    // all kinds.
    const bool paso = grupo == 4 && !list.Detallado;
    list.PrintList().SetHeader(5, paso ? servicios.BuildHeader() : list.LineDef().BuildHeader());
    totalPersonas = 0;
    totalTipos = {};
    bool ok = true;
    for (; ok && !list.Cancelled(); ok = ed.Next()) {
        const ED_RECORD dia = ed.Rec<ED_RECORD>();
        // Leaves ok true with the cursor on the next group's first record, which is what the
        // caller continues from.
        if (dia.Fecha != fecha || dia.TipoDia != primero.TipoDia) break;
        // Records the filter rejects add no entry, so a group may end up with nothing to print.
        if (const std::optional<FeEntry> e = Entrada(dia)) entradas.AddCopy(&*e);
    }
    entradas.Sort();
    for (int32_t i = 0; i < entradas.Count() && !list.Cancelled(); ++i) {
        const FeEntry& e = *entradas.GetAs<FeEntry>(i);
        if (list.Detallado) ImprimirDetallado(e);
        else if (e.Llegada == e.Salida) ImprimirPaso(e);
        else LineaResumen(e);
    }
    // A group without persons gets no total line, nor does a cancelled run, whose sums would be
    // partial.
    if (totalPersonas != 0 && !list.Cancelled()) Totales();
    return ok;
}

// The entry of one day record; none when the filter leaves it out. The booking is read and freed
// here.
std::optional<FeEntry> TFeList::Run::Entrada(const ED_RECORD& dia)
{
    TRedodid r;
    if (r.LoadByLocalizador(dia.Localizador) == 0) r.WaitEdThread();
    const EG_RECORD h = r.GetEgRecord();
    // A no-show booking is decided by the NoShow flag alone, whatever its persons. For the rest,
    // zero persons marks a cancelled day: it is dropped from the normal list and is the only kind
    // kept with SoloAnuladas.
    if (IsNoShow(h) ? !list.NoShow : (list.SoloAnuladas ? dia.Personas != 0 : dia.Personas == 0)) return std::nullopt;
    // Zeroed, so texts and remarks not filled below read as empty.
    FeEntry e{};
    e.Agencia = h.Agencia;
    const AG_RECORD& ag = r.GetAgRecord();
    // The name is taken only from an agency record that matches the booking's number; otherwise
    // the number prints without a name.
    if (h.Localizador != 0 && ag.Numero == h.Agencia) CopyText(e.NombreAgencia, ag.Nombre.Raw());
    e.Localizador = dia.Localizador;
    CopyText(e.Nombre, h.Nombre.Raw());
    e.Habitacion = HabitacionDelDia(dia.Habitacion);
    e.Intermediario = h.Intermediario;
    e.Salida = h.Salida;
    e.Llegada = h.Llegada;
    // A cancelled day has zero persons, so the reserved count is shown instead.
    e.Personas = list.SoloAnuladas ? dia.PersonasReservadas : dia.Personas;
    e.Regimen = h.Localizador != 0 ? r.Base().regimen : 0;
    if (dia.TipoDia == 3) {
        // On a departure day the concepts come from the previous day's record; without a loaded
        // booking an empty record stands in and the entry has no concepts.
        const ED_RECORD anterior = h.Localizador != 0 ? r.GetEdRecord(PrevDate(dia.Fecha)) : ED_RECORD{};
        std::memcpy(e.Conceptos, anterior.Conceptos, sizeof e.Conceptos);
    } else {
        std::memcpy(e.Conceptos, dia.Conceptos, sizeof e.Conceptos);
    }
    // Empty remarks are skipped without leaving a gap: a booking with only a kitchen remark has it
    // in Observaciones[0]. Three sources for three places keep n in range.
    int n = 0;
    for (const std::string& obs : {h.ObsRecepcion.Raw(), h.ObsPisos.Raw(), h.ObsCocina.Raw()})
        if (!obs.empty()) CopyText(e.Observaciones[n++], obs);
    return e;
}

// Fills the columns common to both summary layouts and adds the persons to the group's total, so
// it must run once per printed entry.
void TFeList::Run::Cabecera(TLineDef& line, const FeEntry& e)
{
    int32_t c = 1;
    line.SetCell(c++, e.Agencia);
    line.SetCell(c++, Utf8(e.NombreAgencia));
    if (conIntermediario) line.SetCell(c++, NombreIntermediario(e.Intermediario));
    line.SetCell(c++, e.Localizador);
    line.SetCell(c++, Utf8(e.Nombre));
    // The counter is not advanced here because the cell may stay blank; the next line steps past
    // it either way. Without intermediary the room is cell 5, departure 6 and persons 7, which
    // equals colPers.
    if (e.Habitacion != 0) line.SetCell(c, e.Habitacion);
    line.SetCell(++c, e.Salida);
    line.SetCell(++c, e.Personas);
    totalPersonas += e.Personas;
}

void TFeList::Run::LineaResumen(const FeEntry& e)
{
    TLineDef& line = list.LineDef();
    Cabecera(line, e);
    for (const ConceptSlot& s : e.Conceptos) {
        const int32_t cantidad = Cantidad(s);
        // The range check also protects totalTipos, whose last index is 20; services and empty
        // slots are left out.
        if (s.Codigo < 1 || s.Codigo > kTiposHabitacion || cantidad == 0) continue;
        totalTipos[s.Codigo] += cantidad;
        const int pos = tipos->FindRecNo(s.Codigo);
        // A type not found in the table has no column, so its quantity is not printed.
        if (pos > 0) line.SetCell(colPers + pos, cantidad);
    }
    list.PrintList().WriteLine(line.BuildLine());
}

void TFeList::Run::ImprimirPaso(const FeEntry& e)
{
    Cabecera(servicios, e);
    for (const ConceptSlot& s : e.Conceptos) {
        const int32_t cantidad = Cantidad(s);
        if (s.Codigo < 61 || s.Codigo > 65 || cantidad == 0) continue;
        // Code 61 lands in the first column after the persons and 65 in the fifth.
        servicios.SetCell(colPers + s.Codigo - 60, cantidad);
        totalServicios[static_cast<size_t>(s.Codigo - 61)] += cantidad;
    }
    list.PrintList().WriteLine(servicios.BuildLine());
}

// Reached only from the summary, as detailed groups count no persons; colPers is therefore set.
void TFeList::Run::Totales()
{
    // Must be the layout the group's header was built from, or the sums would stand under other
    // columns.
    TLineDef& line = grupo == 4 ? servicios : list.LineDef();
    // The label goes into the agency name column.
    line.SetCell(2, std::string("TOTAL ") + (grupo >= 1 && grupo <= 4 ? kGrupos[grupo] : ""));
    line.SetCell(colPers, totalPersonas);
    list.PrintList().PrintSeparator();
    if (grupo == 4) {
        for (int i = 0; i < kServicios; ++i)
            if (totalServicios[static_cast<size_t>(i)] != 0)
                line.SetCell(colPers + 1 + i, totalServicios[static_cast<size_t>(i)]);
    } else {
        for (int32_t tipo = 1; tipo <= kTiposHabitacion; ++tipo) {
            const int pos = totalTipos[static_cast<size_t>(tipo)] != 0 ? tipos->FindRecNo(tipo) : 0;
            if (pos > 0) line.SetCell(colPers + pos, totalTipos[static_cast<size_t>(tipo)]);
        }
    }
    list.PrintList().WriteLineNoBreak(line.BuildLine());
}

// Prints a block of two lines, a third for a third remark, then the rooms and a blank line. The
// concepts are gone through first because the board text depends on the number of rooms.
void TFeList::Run::ImprimirDetallado(const FeEntry& e)
{
    int32_t habitaciones = 0;
    std::string texto;
    for (const ConceptSlot& s : e.Conceptos) {
        if (s.Codigo < 1 || s.Codigo > kTiposHabitacion) continue;
        habitaciones += s.Cantidad;
        // Builds a text such as "2 DOB  1 IND  ", for the second line.
        texto += std::to_string(s.Cantidad) + " " + NombreTipo(s.Codigo) + "  ";
    }
    TLineDef& line = list.LineDef();
    TPrintList& out = list.PrintList();
    if (e.Habitacion != 0) line.SetCell(kDetHab, e.Habitacion);
    line.SetCell(kDetNombre, Utf8(e.Nombre));
    line.SetCell(kDetLocalizador, e.Localizador);
    line.SetCell(kDetPers, e.Personas);
    line.SetCell(kDetReg, TextoRegimen(e.Regimen, habitaciones));
    line.SetCell(kDetSalida, e.Salida);
    line.SetCell(kDetAgencia, e.Agencia);
    line.SetCell(kDetNombreAgencia, Utf8(e.NombreAgencia));
    line.SetCell(kDetBarra, "|");
    line.SetCell(kDetObs, Utf8(e.Observaciones[0]));
    out.WriteLine(line.BuildLine());
    // The second line reuses the columns of the first: room types under the guest, the
    // intermediary under the agency, the second remark under the first.
    line.SetCell(kDetNombre, texto);
    line.SetCell(kDetBarra, "|");
    if (OptVisualizarIntermediario()) line.SetCell(kDetNombreAgencia, NombreIntermediario(e.Intermediario));
    line.SetCell(kDetObs, Utf8(e.Observaciones[1]));
    out.WriteLineNoBreak(line.BuildLine());
    // Remarks are packed from the first, so this one is set only when all three exist.
    if (e.Observaciones[2][0] != 0) {
        line.SetCell(kDetBarra, "|");
        line.SetCell(kDetObs, Utf8(e.Observaciones[2]));
        out.WriteLineNoBreak(line.BuildLine());
    }
    if (list.Habitaciones) Habitaciones(e);
    out.SkipLine();
}

// The rooms of the entry's booking, 15 to a line: from the rack on the business date, else (or
// when the rack has none) from the day's planning with pre-assignment on.
void TFeList::Run::Habitaciones(const FeEntry& e)
{
    TLineDef& line = list.LineDef();
    std::string texto;
    int found = 0;
    const auto anade = [&](int32_t hab, const char* picture, char align) {
        ++found;
        texto += AlignText(MaskEdit(hab, picture), 4, align) + " ";
        // Each room takes 4 characters and a space: after 15 rooms the text has 75, and 75 + 5
        // reaches 80, so the line is written and begun anew.
        if (texto.size() + 5 >= 80) {
            line.SetCell(kDetHabitaciones, texto);
            list.PrintList().WriteLineNoBreak(line.BuildLine());
            texto.clear();
        }
    };
    // Arrivals and stays match the booking that has the room tonight, departures the one that
    // leaves it. Passing services match neither and list no rooms.
    const bool esNoche = grupo == 1 || grupo == 2;
    if (fecha == BusinessDate()) {
        for (bool ok = (*rack)->First(); ok; ok = (*rack)->Next()) {
            const HR_RECORD& hr = (*rack)->Rec<HR_RECORD>();
            if ((esNoche && hr.HR_LOCALIZADOR == e.Localizador) || (grupo == 3 && hr.HR_LOCSALIDA == e.Localizador))
                anade(hr.HR_NUMERO, "LZZZ9", 'L');
        }
    }
    if ((fecha != BusinessDate() || found == 0) && OptPreAsignacion()) {
        TDbIndex& hp = **plan;
        hp.Clear();
        hp.Rec<HP_RECORD>().Fecha = fecha;
        if (hp.Find()) {
            const HP_RECORD& dia = hp.Rec<HP_RECORD>();
            for (const HpSlot& s : dia.Slots) {
                // The first slot without a room ends the day's list.
                if (s.Habitacion == 0) break;
                if ((esNoche && s.Localizador == e.Localizador) || (grupo == 3 && s.LocalizadorAnterior == e.Localizador))
                    anade(s.Habitacion, "IZZZ9", 'R');
            }
        }
    }
    // Writes the last, partly filled line; an exact multiple of 15 has already been written.
    if (!texto.empty()) {
        line.SetCell(kDetHabitaciones, texto);
        list.PrintList().WriteLineNoBreak(line.BuildLine());
    }
}

std::string TFeList::Run::NombreIntermediario(int32_t numero)
{
    // A number not found gives an empty text, which leaves the cell blank.
    return central->Find(numero) ? central->Rec<CS_RECORD>().Nombre.Text() : std::string();
}

std::string TFeList::Run::NombreTipo(int32_t tipo)
{
    return tipos->Find(tipo) ? Cp850ToUtf8(tipos->Rec<HT_RECORD>().Descripcion.Raw().substr(0, 3)) : std::string();
}
