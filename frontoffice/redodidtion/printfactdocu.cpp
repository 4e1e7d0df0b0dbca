/*
 * Numbers invoices and lays them out on paper or in memory, following a layout whose elements give
 * each field a code and a position. The first row given to PrintLinea starts the document:
 * PrintCabecera has CrearFactura build the record if there is none, picks the payer and prints the
 * heading, and later rows turn the page when they no longer fit. AplicarFormato supplies the page
 * measures those steps compare with. A failure to create the invoice stays in failed_ and stops
 * the later calls, while printer failures gather in printResult_ and printing goes on.
 * NumerarFactura gives the definite number separately, under a file lock and a write group.
 */
#include "frontoffice/redodidtion/printfactdocu.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/backgroundcopy.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace {

// Rows are built at this full width so that fields can be placed by column in any order; the
// trailing blanks are cut off before printing.
constexpr int kLineWidth = 255;
constexpr int kFirstPageMark = 99;  // current line of a document whose first page has not begun
constexpr const char* kFacturaInvoice = "Factura / Invoice ";
constexpr const char* kFactura = "Factura ";  // the title of a layout marked kFdTituloEspanol

// An agency that is not found gives an empty record, so its PrecioModo and EstadoCuenta read as 0
// and the callers need no test of their own.
AT_RECORD AgTabla(int32_t agencia)
{
    OwnTable t("AGTABLA");
    return t->Find(agencia) ? t->Rec<AT_RECORD>() : AT_RECORD{};
}

// A number through a picture, in code page 850.
std::string Pic(const MaskValue& v, std::string_view picture) { return Utf8ToCp850(MaskEditRight(v, picture)); }
std::string Cp(std::string_view utf8) { return Utf8ToCp850(utf8); }
// Counts bytes, so the text must already be in code page 850, where one byte is one character; a
// UTF-8 text could be cut in the middle of a letter.
std::string Cut(const std::string& cp850, std::size_t n) { return cp850.substr(0, std::min(n, cp850.size())); }
// A fiscal field where it is filled, else its plain field.
std::string FiscalOrPlain(const std::string& fiscal, const std::string& plain) { return fiscal.empty() ? plain : fiscal; }

// Writes text into line from 1-based column on; the line keeps its length.
void Place(std::string& line, int column, const std::string& text)
{
    // A column left of the line drops the text whole, and a text running past the end is clipped:
    // ten characters at column 250 of a 255-wide line leave the first six.
    if (column < 1) return;
    const auto from = static_cast<std::size_t>(column - 1);
    if (from >= line.size()) return;
    line.replace(from, std::min(text.size(), line.size() - from), text.substr(0, line.size() - from));
}

// On a line of blanks only, the search gives npos; npos + 1 wraps to 0 and the whole string is
// erased.
std::string TrimRight(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

constexpr int kPageColumns = 80;  // columns of the printed page

// A text cut into rows of at most width characters, broken after ", " or a blank where
// it can be; a piece with no break is cut at the width.
std::vector<std::string> WrapText(const std::string& text, std::size_t width)
{
    // The width must be at least 1, which Room guarantees: with 0 nothing would be taken off the
    // rest and the loop would not end. An empty text gives no rows.
    std::vector<std::string> rows;
    std::string rest = text;
    while (rest.size() > width) {
        // The search includes the position just past the width, so a word that ends exactly there
        // stays whole: "abcde fgh" at width 5 gives "abcde" and "fgh". A blank at position 0 is no
        // use as a break, since it would give an empty row.
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        rows.push_back(TrimRight(rest.substr(0, cut)));
        const std::size_t next = rest.find_first_not_of(' ', cut);
        rest.erase(0, next == std::string::npos ? rest.size() : next);
    }
    if (!rest.empty()) rows.push_back(rest);
    return rows;
}

// The room of a text at column: up to the nearest of columns to its right (one blank kept before
// it), or the page's edge.
std::size_t Room(int column, const std::vector<int>& columns)
{
    // A field that starts on the page may fill up to column 80; one placed at column 80 or beyond
    // has the rest of the 255-wide line.
    int end = column < kPageColumns ? kPageColumns + 1 : kLineWidth + 1;
    for (int c : columns)
        if (c > column) end = std::min(end, c - 1);
    // With a field at column 10 and the next at 30, end is 29 and the room 19: columns 10 to 28,
    // with 29 left blank. Neighbouring columns would give 0 or less, so the result is held at 1
    // for WrapText.
    return static_cast<std::size_t>(std::max(end - column, 1));
}

bool IsInPrintfactdocu(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// Every character but the last four becomes '*'.
std::string MaskCard(const std::string& card)
{
    // The test adds 4 to the index instead of taking 4 from the size, which is unsigned and would
    // wrap on a short text. Blanks stay, so "1234 5678" becomes "**** 5678".
    std::string out = card;
    for (std::size_t i = 0; i + 4 < out.size(); ++i)
        if (out[i] != ' ') out[i] = '*';
    return out;
}

int Year2(uint16_t fecha) { return YearNum(fecha) % 100; }

// Whether a stored invoice of series `s` counts in the numbering of series l: the invoices whose
// printed numbers end in the same mark (FormatNumeroFactura), so no two of them print one text.
bool SameGroup(const GD_RECORD& gd, bool separado, char l, char s)
{
    // The separate restaurant goes before NumeracionUnica: C and T then share one sequence and the
    // other letters share the second. Without it there is one sequence for all series, or one for
    // each.
    if (separado) return IsInPrintfactdocu(l, "CT") == IsInPrintfactdocu(s, "CT");  // "H" or "R"
    return gd.NumeracionUnica == 1 || s == l;
}

}  // namespace

// Reads record 1 of GENDAT anew at each call; when it cannot be read the caller gets an empty
// record, not an error.
GD_RECORD DatosGenerales()
{
    OwnTable t("GENDAT");
    return t->Find(1) ? t->Rec<GD_RECORD>() : GD_RECORD{};
}

// The page measures are stored among the layout's elements, with the value in Posicion. A code
// that is absent keeps the default of LayoutSettings, and of a repeated code the last one counts.
LayoutSettings ReadLayoutSettings(const FD_RECORD& formato)
{
    LayoutSettings s;
    for (const FdElemento& e : formato.Elementos) {
        switch (e.Codigo) {
        case 71: s.Cabeceras = e.Posicion; break;
        case 72: s.Detalles = e.Posicion; break;
        case 73: s.Salto = e.Posicion; break;
        case 74: s.Pie = e.Posicion; break;
        case 75: s.Copias = e.Posicion; break;
        // Read as a signed byte, so that the adjustment can also be negative: 255 becomes -1.
        case 76: s.AjusteFont = static_cast<int8_t>(e.Posicion); break;
        default: break;
        }
    }
    return s;
}

// Lowest number allowed for a series, from a setting of its own: series 'C' reads "minfactc". A
// missing setting means no minimum, returned as 0.
int32_t MinimoFactura(char serie)
{
    std::string key = "minfact";
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(serie)));
    const std::string value = GetSetting(key);
    if (value.empty()) return 0;
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be a number: from_chars stops at the first other character, so "120x"
    // is caught by the end test, and a value too large for 32 bits by the error code. Both are
    // logged and count as no minimum.
    if (ec != std::errc{} || end != value.data() + value.size() || n < 0) {
        DebugLog("Valor de " + key + " no numérico: " + value + "; sin mínimo");
        return 0;
    }
    return n;
}

// Reads the general data and the option at each call; UltimaFacturaDelGrupo reads them once and
// calls SameGroup itself, because it tests many records.
bool MismoGrupoNumeracion(char a, char b) { return SameGroup(DatosGenerales(), OptRestauranteSeparado(), a, b); }

// Walks FAFECHA backwards and takes the first invoice of the group as its last one; NumerarEnGrupo
// continues from that record's date and number. Without a match `ultima` is left as it was.
int UltimaFacturaDelGrupo(char serie, FA_RECORD& ultima)
{
    const GD_RECORD gd = DatosGenerales();
    const bool separado = OptRestauranteSeparado();
    OwnCursor ix("FAFECHA");
    for (bool found = ix->Last(); found; found = ix->Prev()) {
        if (!SameGroup(gd, separado, serie, ix->Rec<FA_RECORD>().Serie)) continue;
        ultima = ix->Rec<FA_RECORD>();
        return 0;
    }
    // An ordinary end of the walk becomes kNotFound, a group without invoices; any other code is a
    // read failure, which the numbering must not mistake for an empty group.
    return IsNoRecord(ix->Result) ? recordstore::kNotFound : ix->Result;
}

// Gives the booking's first invoice, in FARE order, that `cual` accepts. The key is cleared but
// for the booking, so the search starts at its first entry, and the walk stops at the first record
// of another booking.
int FacturaDelRedodid(int32_t localizador, const std::function<bool(const FA_RECORD&)>& cual, FA_RECORD& factura)
{
    OwnCursor fa("FARE");
    fa->Clear();
    fa->Rec<FA_RECORD>().Localizador = localizador;
    for (bool more = fa->Search(); more && fa->Rec<FA_RECORD>().Localizador == localizador; more = fa->Next())
        if (cual(fa->Rec<FA_RECORD>())) {
            factura = fa->Rec<FA_RECORD>();
            return 0;
        }
    // Result is 0 when the walk stopped on another booking's record: the read went well, but there
    // is no such invoice.
    return fa->Result == 0 || IsNoRecord(fa->Result) ? recordstore::kNotFound : fa->Result;
}

// Same test as the one that opens NumerarEnGrupo, but this one tells the operator itself, so a
// caller can stop before any work is done.
bool IvaFacturaPreguntado()
{
    if (IvaFacturaElegido(DatosGenerales())) return true;
    DbReport(DbReportKind::Message, kTextoIvaSinElegir);
    return false;
}

// Works inside the caller's file lock and write group, and neither takes nor commits them. `r` and
// `recno` change only after the record is added. `aviso` gets the text for the operator; a failed
// read of the last invoice returns its code with no text.
int NumerarEnGrupo(FA_RECORD& r, int32_t& recno, std::string& aviso)
{
    if (!IvaFacturaElegido(DatosGenerales())) {
        aviso = kTextoIvaSinElegir;
        return kIvaSinElegir;
    }
    const int32_t minimo = MinimoFactura(r.Serie);
    FA_RECORD nueva = r;
    int32_t numero = 0;
    FA_RECORD p{};
    const int found = UltimaFacturaDelGrupo(nueva.Serie, p);
    if (found != 0 && found != recordstore::kNotFound) return found;
    if (found == 0) {
        if (p.Fecha > nueva.Fecha) nueva.Fecha = p.Fecha;  // never earlier than the last one
        // The date has already been raised to the last invoice's, so this year is the one stored.
        // After 2400017 in the same year comes 2400018; in a later year the number stays 0 and the
        // year's first is made below.
        if (YearNum(p.Fecha) == YearNum(nueva.Fecha)) {
            // The last five digits count within the year. One more after 2499999 would give
            // 2500000, which carries the next year's digits, so the numbering stops there; the
            // second test keeps the addition from overflowing.
            if (p.Numero % 100000 == 99999 || p.Numero == std::numeric_limits<int32_t>::max()) {
                aviso = "No quedan números de factura de la serie " + std::string(1, nueva.Serie) + " en " +
                        std::to_string(YearNum(nueva.Fecha));
                return kFacturaSinNumero;
            }
            numero = p.Numero + 1;
        }
    }
    // Two digits of the year and a five-digit count: the first invoice of 2025 is 25 * 100000 + 1
    // = 2500001.
    if (numero == 0) numero = Year2(nueva.Fecha) * 100000 + 1;
    // The minimum only raises the number; once the sequence has passed it, it has no effect.
    if (numero < minimo) numero = minimo;

    nueva.Numero = numero;
    nueva.Estado = ' ';
    nueva.Sello = 0.0;
    OwnCursor ix("FAFECHA");
    ix->Clear();
    ix->Rec<FA_RECORD>() = nueva;
    if (!ix->Add()) {
        aviso = TextoFacturaNoAnadida(ix->Result);
        return ix->Result;
    }
    r = ix->Rec<FA_RECORD>();
    recno = ix->RecNo;
    return 0;
}

std::string TextoFacturaNoAnadida(int rc)
{
    // Only a damaged file asks for the reorganisation: after a lost or refused write the file is sound.
    const bool danado = rc == recordstore::kDamaged || rc == recordstore::kInconsistent;
    return "Error " + std::to_string(rc) + " añadiendo factura" + (danado ? ", reorganiza base de datos" : "");
}

// The lock is held from reading the last invoice until the commit, so two workstations cannot take
// the same number. `r` is replaced only after a successful commit; on a failure the caller's
// record is unchanged.
int NumerarFactura(FA_RECORD& r)
{
    TWriteReport report;  // the add's failure is told in the one message below
    std::string aviso;
    const int rc = [&] {
        FileLock lock("FACTURAS");
        if (!lock.Locked()) return lock.Result();
        // Declared after the lock and so destroyed before it: a rollback ends while the other
        // workstations are still kept out.
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) return group.Status();
        FA_RECORD nueva = r;
        int32_t recno = 0;
        if (int fallo = NumerarEnGrupo(nueva, recno, aviso); fallo != 0) return fallo;
        if (int fallo = group.Commit(); fallo != 0) {
            aviso = WithEngineText(DbEngine(), TextoFacturaNoAnadida(fallo));
            return fallo;
        }
        r = nueva;
        return 0;
    }();  // the group has rolled back and the lock is given back before the operator is told
    // A lock or a group that could not be had leaves `aviso` empty: only the code goes back, and
    // the caller has to act on it.
    if (!aviso.empty()) report.Report(aviso);
    return rc;
}

void TPrintFactDocu::AplicarFormato()
{
    const LayoutSettings s = ReadLayoutSettings(FFD_RECORD);
    FSALTO = s.Salto;
    FCABECERAS = s.Cabeceras;
    // The current line 99 marks a document not yet begun: the last detail row stays below it.
    FULTIMA_LINEA = std::min(FSALTO + FCABECERAS + s.Detalles, kFirstPageMark - 1);
}

// Builds FFA_RECORD from the booking and the invoice's options, and stores nothing. The number
// stays 0 here; an invoice that is to be stored is only marked for numbering.
int TPrintFactDocu::CrearFactura()
{
    const EG_RECORD& h = FEG_RECORD;
    // The series starts as C and becomes T for types 1, 5, 6 and 8, or for a pro forma that is not
    // cash.
    char l = 'C';
    if (FTIPO == '0') l = h.FormaPago == 'O' ? 'C' : 'T';
    else if (IsInPrintfactdocu(FTIPO, "1568")) l = 'T';
    // The restaurant turns C into S and T into R. This comes before the next test, which turns C
    // or S into N, so an N replaces the hotel's and the restaurant's letter alike.
    if (FRESTAURANTE != 0) l = l == 'C' ? 'S' : 'R';
    if (HasAltFact() && (l == 'C' || l == 'S') && h.Bono.Raw() == "-") l = 'N';

    FA_RECORD r{};
    r.Estado = ' ';
    r.Serie = l;
    if (OptMultiplesSociedades()) r.Sociedad = FRESTAURANTE != 0 ? 2 : 1;
    r.Localizador = h.Localizador;
    r.Fecha = BusinessDate();
    r.Habitacion = static_cast<int16_t>(FHABITACION);
    r.FormaPago = FFORMA_PAGO;
    r.Operador = FOPERADOR;
    r.ImporteFormaPago = FIMPORTE_FORMA;
    r.Acumular = FACUMULAR;
    r.Parcial = FPARCIAL;
    SetPagador(r);

    // A screen view, a forecast that neither prints nor stores, and a pro forma end here without
    // the mark, so they use up no number.
    if (FPANTALLA == 1 || (FIMPRIMIR == 0 && FGRABAR == 0) || FTIPO == '0') {
        FFA_RECORD = r;  // kept in memory, unnumbered
        return 0;
    }
    // Numbered when it is stored, with everything it leaves; dated as the numbering will date it.
    FA_RECORD ultima{};
    // The same date rule as in NumerarEnGrupo, applied early so that the printed heading shows the
    // date the invoice will be stored with. If the last invoice cannot be read, the business date
    // stays.
    if (UltimaFacturaDelGrupo(r.Serie, ultima) == 0 && ultima.Fecha > r.Fecha) r.Fecha = ultima.Fecha;
    FFA_RECORD = r;
    // FNUMERO is still 0 at this point; the mark tells PrepararFactura and PrintCabecera that the
    // record exists and must not be built again.
    porNumerar_ = true;
    return 0;
}

// Chooses who pays: the agency, else the booking's company or its guest, and for a type 4 invoice
// the guest staying in that room. It also runs on a record that already exists, at each page
// heading. The company and client records of the booking must be loaded, as their tax numbers are
// copied from here.
void TPrintFactDocu::SetPagador(FA_RECORD& r)
{
    const char k = FTIPO;
    const EG_RECORD& h = FEG_RECORD;
    const int16_t a = h.Agencia;
    const AT_RECORD at = AgTabla(a);
    const bool bono = at.PrecioModo != 0;  // never the payer of a credit invoice

    // Types 1, 2, 5, 6 and 8 and credit invoices go to the agency unless it has a price mode;
    // types 0, 7 and 9 go to any agency that is not the house's own.
    if ((((IsInPrintfactdocu(k, "12568") || IsFacturaCredito(r)) && !bono)) ||
        (IsInPrintfactdocu(k, "079") && !IsAgenciaPropia(a))) {
        r.Agencia = a;
        r.TipoPagador = 'A';
        r.Pagador = a;
        r.Cif.SetTextCut(at.Cif.Text());
        return;  // no guest of the room for an agency invoice
    }
    // An agency with a price mode stays on the invoice although it does not pay, except on partial
    // and type 4 invoices; those carry the house agency, or the restaurant's for series S.
    if (bono && r.Parcial != 1 && k != '4') {
        r.Agencia = a;
    } else {
        const GD_RECORD gd = DatosGenerales();
        r.Agencia = static_cast<int16_t>(r.Serie == 'S' ? gd.AgenciaRestaurante : gd.AgenciaPropia);
        if (at.EstadoCuenta == 4) r.Parcial = 1;  // a cash-only agency's guest invoice carries no lodging
    }

    // A record that already names an outside agency as payer keeps it. A record fresh from
    // CrearFactura has no payer type yet, so it always goes on to the company or the guest.
    const bool agenciaAjena = r.TipoPagador == 'A' && !IsAgenciaPropia(static_cast<int16_t>(r.Pagador));
    if (!agenciaAjena) {
        if (h.Empresa != 0 && FPAGADOR == 'E') {
            r.TipoPagador = 'E';
            r.Pagador = h.Empresa;
            r.Cif.SetTextCut(FEM_RECORD.Cif.Text());
        } else {
            r.TipoPagador = 'C';
            r.Pagador = h.Cliente;
            // A booking without a client number has no client record, so the document number typed
            // in the booking is used.
            r.Cif.SetTextCut(h.Cliente == 0 ? h.Documento.Text() : FCL_RECORD.Documento.Text());
        }
    }

    // Only a type 4 invoice of a given room, payable by a guest, looks for the person in that
    // room; other invoices keep the payer chosen above.
    if (k != '4' || r.TipoPagador != 'C' || r.Habitacion == 0) return;
    OwnCursor el("ELREFE");
    el->Clear();
    el->Rec<EL_RECORD>().Localizador = r.Localizador;
    for (bool more = el->Search(); more; more = el->Next()) {
        const EL_RECORD e = el->Rec<EL_RECORD>();
        // Leaving at the first stay that begins after the invoice date relies on ELREFE listing a
        // booking's stays by their start. A stay that ends on the invoice date still counts.
        if (e.Localizador != r.Localizador || e.Desde > r.Fecha) break;
        if (e.Habitacion != r.Habitacion || e.Hasta < r.Fecha) continue;
        r.Pagador = e.Cliente;
        OwnCursor cl("CLNUMERO");
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = e.Cliente;
        if (cl->Find()) {
            // Replaces the loaded client, because BuildPayer takes the printed name and address
            // from this record.
            FCL_RECORD = cl->Rec<CL_RECORD>();
            r.Cif.SetTextCut(FCL_RECORD.Documento.Text());
        }
        return;
    }
}

// There is always a first row: FilasLinea starts with one and only adds to it.
std::string TPrintFactDocu::TextoLinea(const LINEA_RECORD& l) const { return FilasLinea(l).front(); }

// Composes one invoice line as full-width rows in code page 850. The fields go on the first row,
// and only the concept can continue on further rows.
std::vector<std::string> TPrintFactDocu::FilasLinea(const LINEA_RECORD& l) const
{
    std::vector<std::string> rows(1, std::string(kLineWidth, ' '));
    // With a days column (code 9) the quantity stands alone; without one, an accumulated line
    // shows its days before the quantity, as in "3 X 2" for three days of two.
    const bool diasColumn = std::any_of(std::begin(FFD_RECORD.Elementos), std::end(FFD_RECORD.Elementos),
                                        [](const FdElemento& e) { return e.Codigo == 9; });
    std::vector<int> columns;  // of the line's fields
    // Every field of the line limits the concept, even one that prints nothing on this line, so
    // the concept wraps at the same column on all lines.
    for (const FdElemento& e : FFD_RECORD.Elementos)
        if (e.Codigo >= 1 && e.Codigo <= 11) columns.push_back(e.Posicion);
    for (const FdElemento& e : FFD_RECORD.Elementos) {
        std::string text;
        switch (e.Codigo) {
        case 1: text = Cp(ShowDate(l.Fecha)); break;
        case 2:
            if (l.Cantidad == 0) break;
            if (l.Acumulado != 0 && !diasColumn) text = Pic(l.Dias, "LZZ9") + " X " + Pic(l.Cantidad, "LZZZ9");
            else text = Pic(l.Cantidad, "LZZZ9");
            break;
        case 3: {  // reaching the next field, it goes on in the rows below
            const std::vector<std::string> parts = WrapText(l.Concepto.Raw(), Room(e.Posicion, columns));
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (i == rows.size()) rows.emplace_back(kLineWidth, ' ');
                Place(rows[i], e.Posicion, parts[i]);
            }
            // The concept has placed its own rows, so it skips the common step after the switch,
            // which writes to the first row only.
            continue;
        }
        case 4: text = Pic(l.Importe, "P10"); break;
        case 5:
            if (l.Saldo != 0) text = Pic(l.Saldo, "P10");
            break;
        case 6:
            if (l.Abonos != 0) text = Pic(l.Abonos, "M10");
            break;
        case 7:
            if (l.Cargos != 0) text = Pic(l.Cargos, "M10");
            break;
        case 8: text = Pic(l.Importe, "E10"); break;
        case 9:
            if (l.Dias != 0) text = Pic(l.Dias, "LZZ9");
            break;
        case 10:
            if (l.Precio != 0) text = Pic(l.Precio, "M10");
            break;
        case 11:
            if (l.Cantidad != 0) text = "x";
            break;
        default: continue;
        }
        if (!text.empty()) Place(rows.front(), e.Posicion, text);
    }
    return rows;
}

std::string TPrintFactDocu::TituloColumnas() const
{
    // Indexed by element code. The amount titles are padded on the left to ten characters, to end
    // in line with the ten-wide amounts below them.
    static constexpr const char* kTitles[] = {"",           "Fecha",      "Cant",       "Concepto",  "   Pesetas",
                                              "     Saldo", "    Abonos", "    Cargos", "   Importe"};
    std::string t(kLineWidth, ' ');
    for (const FdElemento& e : FFD_RECORD.Elementos) {
        if (e.Codigo >= 1 && e.Codigo <= 8) Place(t, e.Posicion, kTitles[e.Codigo]);
        else if (e.Codigo == 10) Place(t, e.Posicion, "    Precio");
    }
    return TrimRight(t);
}

// Keeps the first failure: later calls often fail because of it, and their codes would hide the
// cause.
void TPrintFactDocu::Keep(int rc)
{
    if (printResult_ == 0) printResult_ = rc;
}

void TPrintFactDocu::At(int column, int line, const std::string& cp850)
{
    if (line < 1) return;  // a title row above the page (Cabeceras below 2) is left out
    std::string text = cp850.substr(0, kLineWidth);
    // At column -2 a text loses its first three characters and starts at column 1; a text no
    // longer than the part lost is not printed.
    if (column < 1) {  // a label reaching past the left edge loses its first characters
        const auto lost = static_cast<std::size_t>(1 - column);
        if (lost >= text.size()) return;
        text.erase(0, lost);
        column = 1;
    }
    Keep(FPRINTER->PrintAt(column, line, Cp850ToUtf8(text)));
}

// Called once per invoice line, also when nothing is printed: the first call then still creates
// the invoice and works out the payer through PrintCabecera, and FLINEAS still counts.
int TPrintFactDocu::PrintLinea(const LINEA_RECORD& linea)
{
    if (failed_ != 0) return failed_;
    const std::vector<std::string> rows = FilasLinea(linea);
    // A blank line asked for earlier is spent before the page test, so it counts towards the
    // page's length. Ahead of the first line it has no effect, as the line is then set to the
    // first-page mark.
    if (Printing() && FSALTAR_LINEA != 0) {
        FPRINTER->SetLine(FPRINTER->Line() + 1);
        FSALTAR_LINEA = 0;
    }
    if (!Printing()) {
        if (FLINEAS == 0) {
            if (int rc = PrintCabecera(); rc != 0) return rc;
        }
    } else {
        if (FLINEAS == 0) {
            // The first kind that applies decides the printer: electronic, fax, PDF, restaurant,
            // then the ordinary invoice printer.
            int key = inikey::factprinter;
            if (FELECTRONICA != 0) key = inikey::factelectronica;
            else if (FFAX != 0) key = inikey::faxprinter;
            else if (FPDF != 0) key = inikey::pdfprinter;
            else if (FRESTAURANTE != 0) key = inikey::restprinter;
            FPRINTER->SetPrinterName(GetIniEntry(key));
            FPRINTER->SetLine(kFirstPageMark);
        }
        // A line whose rows no longer fit goes whole to the next page (one taller than all of a
        // page's detail rows is printed from the first of them).
        const int line = FPRINTER->Line();
        const int last = line + static_cast<int>(rows.size()) - 1;
        // With 52 as the last row, a line of three rows at 51 would end at 53 and moves to the
        // next page. On the first detail row it stays, since a new page would offer no more room.
        if (line > FULTIMA_LINEA || (last > FULTIMA_LINEA && line > FSALTO + FCABECERAS + 1)) {
            if (line < kFirstPageMark) Keep(FPRINTER->NewPage());
            if (int rc = PrintCabecera(); rc != 0) return rc;
        }
        for (const std::string& row : rows) Keep(FPRINTER->PrintLine(Cp850ToUtf8(TrimRight(row))));
    }
    // Counts invoice lines, not printed rows. The step comes last because PrintCabecera takes 0 to
    // mean that the document has still to be opened.
    ++FLINEAS;
    return 0;
}

// Creates the invoice ahead of its first row, for a caller that needs the record early. It does
// nothing once there is a number, a printed line or a pending numbering. A failure is kept in
// failed_, so PrintLinea and the totals stop too.
int TPrintFactDocu::PrepararFactura()
{
    if (failed_ != 0) return failed_;
    if (FNUMERO != 0 || FLINEAS != 0 || porNumerar_) return 0;
    if (int rc = CrearFactura(); rc != 0) {
        failed_ = rc;
        return rc;
    }
    if (FTIPO != '0' && FPANTALLA != 1) FNUMERO = FFA_RECORD.Numero;
    FCON_NUMERO = FFA_RECORD.Numero != 0 ? 1 : 0;
    return 0;
}

int TPrintFactDocu::PrintCabecera()
{
    // A number or a pending numbering means the record exists, and only its payer is worked out
    // again. A pro forma or a screen view has neither, so its record is built at each heading.
    if (FNUMERO == 0 && !porNumerar_) {
        if (int rc = CrearFactura(); rc != 0) {
            failed_ = rc;
            return rc;
        }
    } else {
        SetPagador(FFA_RECORD);
    }
    const GD_RECORD gd = DatosGenerales();
    const std::string prefijo = gd.PrefijoFactura.Raw();
    // The document is opened once, on its first page; on later pages FLINEAS is already above 0.
    if (Printing() && FLINEAS == 0) {
        std::string title;
        if (FTIPO == '0') {
            title = "Pro Forma/" + std::to_string(FFA_RECORD.Localizador);
        } else {
            title = Cp850ToUtf8(prefijo.empty() ? "" : prefijo + " ") + GetNumeroFactura(FFA_RECORD);
            // Copias counts the copies made before this one: with 1 stored, paper shows "/2" and
            // an electronic invoice "/1". The first print has no suffix.
            if (FFA_RECORD.Copias > 0) title += "/" + std::to_string(FFA_RECORD.Copias + (FELECTRONICA != 0 ? 0 : 1));
        }
        FPRINTER->SetTitle(title);
        FPRINTER->SetMargins(false);
        Keep(FPRINTER->BeginDoc());
    }
    if (FTIPO != '0' && FPANTALLA != 1 && FNUMERO == 0) FNUMERO = FFA_RECORD.Numero;
    FCON_NUMERO = FFA_RECORD.Numero != 0 ? 1 : 0;
    // Must come before the heading's texts, since HeaderText takes the payer's fields from payer_.
    BuildPayer();
    if (!Printing()) return 0;
    if (FPANTALLA != 1) Fondo();

    const bool labels = FFD_RECORD.ImprimirTitulos != 0;
    struct Placed {
        int Row, Column;
        std::string Text;
    };
    // All texts are collected before any is printed, because the room of each depends on the
    // columns of the others in its row.
    std::vector<Placed> placed;
    for (const FdElemento& e : FFD_RECORD.Elementos) {
        if (e.Codigo < 21 || e.Codigo > 49) continue;
        const int row = e.Linea + FSALTO;
        int column = e.Posicion;
        const char* label = nullptr;
        std::string text = HeaderText(e.Codigo, label);
        if (text.empty()) continue;
        if (e.Codigo == 21 && labels) {
            const std::string_view titulo = (FFD_RECORD.Opciones & kFdTituloEspanol) != 0 ? kFactura : kFacturaInvoice;
            text = std::string(titulo) + text;
            // The title goes before the number and the start moves left by its length, so the
            // number keeps its column: with "Factura ", eight characters, a number at column 60
            // starts its text at 52.
            column -= static_cast<int>(titulo.size());
        }
        if (labels && label != nullptr) placed.push_back({row - 1, column, Cp(label)});
        placed.push_back({row, column, text});
    }
    // A text reaching the next text of its row, or the page's edge, goes on in the rows below.
    for (const Placed& p : placed) {
        std::vector<int> columns;
        for (const Placed& q : placed)
            if (q.Row == p.Row) columns.push_back(q.Column);
        int row = p.Row;
        for (const std::string& part : WrapText(p.Text, Room(p.Column, columns))) At(p.Column, row++, part);
    }
    if (labels) {
        const std::string titles = TituloColumnas();
        At(1, FCABECERAS - 1, titles);
        At(1, FCABECERAS, std::string(titles.size(), '='));
    }
    // The heading's texts are printed at positions of their own, so the line is set explicitly to
    // the first detail row.
    FPRINTER->SetLine(FSALTO + FCABECERAS + 1);
    FPRINTER->SetColumn(1);
    return 0;
}

// Refreshes the local copy of the background and prints from that. A missing image is told to the
// operator and the invoice goes on without it.
void TPrintFactDocu::Fondo()
{
    const std::string name = FFD_RECORD.Fondo.Text();
    if (name.empty()) return;
    CopyFicheroFondo(name);
    const std::string path = FolderFile(GetIniEntry(inikey::localdata), name);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        Keep(FPRINTER->SetBackgroundImage(path));
    } else {
        DbReport(DbReportKind::Message, "Imagen " + path + " no encontrado");
    }
}

void TPrintFactDocu::BuildPayer()
{
    // Emptied first, so that a payer type not handled below, or an agency with a price mode,
    // leaves the payer's fields blank instead of showing an earlier invoice's.
    payer_ = Payer{};
    switch (FFA_RECORD.TipoPagador) {
    case 'A': {
        if (GetPrecioModo(FAG_RECORD) != 0) return;
        const AG_RECORD& a = FAG_RECORD;
        payer_.Numero = a.Numero;
        // The choice is made field by field: an agency with a fiscal name but no fiscal address
        // prints the fiscal name with its plain address.
        payer_.Nombre = Cut(FiscalOrPlain(a.NombreFiscal.Raw(), a.Nombre.Raw()), 30);
        payer_.Direccion = Cut(FiscalOrPlain(a.DireccionFiscal.Raw(), a.Direccion.Raw()), 35);
        payer_.Postal = Cut(FiscalOrPlain(a.CodigoPostalFiscal.Raw(), a.CodigoPostal.Raw()), 7);
        payer_.Poblacion = Cut(FiscalOrPlain(a.PoblacionFiscal.Raw(), a.Poblacion.Raw()), 30);
        payer_.Provincia = Cut(FiscalOrPlain(a.ProvinciaFiscal.Raw(), a.Provincia.Raw()), 25);
        payer_.Cif = Cut(a.Cif.Raw(), 15);
        break;
    }
    case 'C': {
        const CL_RECORD& c = FCL_RECORD;
        payer_.Numero = c.Numero;
        // Without a client number the name, and below it the document, come from the booking
        // itself.
        payer_.Nombre = Cut(c.Numero != 0 ? Cp(GetNombreCliente(c)) : FEG_RECORD.Nombre.Raw(), 30);
        payer_.Direccion = Cut(c.Direccion.Raw(), 35);
        payer_.Postal = Cut(c.CodigoPostal.Raw(), 7);
        payer_.Poblacion = Cut(c.Poblacion.Raw(), 30);
        // For a client of the home country the province is stored as a number and looked up; for
        // others the typed text is used.
        payer_.Provincia = Cut(c.Pais == HomeCountryNumber() ? Cp(ProvinceName(c.ProvinciaNum)) : c.Provincia.Raw(), 25);
        payer_.Cif = Cut(c.Numero != 0 ? c.Documento.Raw() : FEG_RECORD.Documento.Raw(), 15);
        break;
    }
    case 'E': {
        const EM_RECORD& m = FEM_RECORD;
        payer_.Numero = m.Numero;
        payer_.Nombre = Cut(m.Nombre.Raw(), 30);
        payer_.Direccion = Cut(m.Direccion.Raw(), 35);
        payer_.Postal = Cut(m.CodigoPostal.Raw(), 7);
        payer_.Poblacion = Cut(m.Poblacion.Raw(), 30);
        payer_.Provincia = Cut(m.Provincia.Raw(), 25);
        payer_.Cif = Cut(m.Cif.Raw(), 15);
        break;
    }
    default: break;
    }
}

// Text for the room field. An empty result also suppresses the "Hab." label, because PrintCabecera
// skips elements without text.
std::string TPrintFactDocu::RoomText() const
{
    OwnTable hab("HABDEF");
    if (!hab->Find(FHABITACION)) return "";
    const HD_RECORD hd = hab->Rec<HD_RECORD>();
    if (OptSuprimirHabEnFact() && hd.OcultarNumero == 1) return "";
    if (OptHabConNombre()) return hd.Nombre.Raw();
    std::string text = std::to_string(FHABITACION);
    // The booking's other rooms are added only for types 0 to 3 on a layout that asks for it,
    // giving for example "101, 102".
    if (!IsInPrintfactdocu(FTIPO, "0123") || !FactDefImprimirPendiente(FFD_RECORD)) return text;
    const int32_t loc = FFA_RECORD.Localizador;
    // An invoice of the current business date takes the rooms from the rack; for any other date
    // they come from that day's plan record, and if there is none the room stands alone.
    if (FFA_RECORD.Fecha == BusinessDate()) {
        OwnTable rack("HABRACK");
        for (bool more = rack->First(); more; more = rack->Next()) {
            const HR_RECORD& hr = rack->Rec<HR_RECORD>();
            if (hr.HR_NUMERO != FHABITACION && (hr.HR_LOCALIZADOR == loc || hr.HR_LOCSALIDA == loc))
                text += ", " + std::to_string(hr.HR_NUMERO);
        }
        return text;
    }
    OwnCursor plan("HPFECHA");
    plan->Clear();
    plan->Rec<HP_RECORD>().Fecha = FFA_RECORD.Fecha;
    if (!plan->Find()) return text;
    for (const HpSlot& s : plan->Rec<HP_RECORD>().Slots) {
        // The slots are filled from the front, so the first one without a room ends the list.
        if (s.Habitacion == 0) break;
        if (s.Habitacion != FHABITACION && (s.Localizador == loc || s.LocalizadorAnterior == loc))
            text += ", " + std::to_string(s.Habitacion);
    }
    return text;
}

// Gives the text in code page 850 and the label in UTF-8, which the caller converts. The label may
// be set even when the text is empty; the caller then prints neither.
std::string TPrintFactDocu::HeaderText(int code, const char*& label) const
{
    const EG_RECORD& h = FEG_RECORD;
    const AG_RECORD& ht = FAG_HOTEL;
    label = nullptr;
    switch (code) {
    case 21: {
        if (FTIPO == '0') return "Pro Forma";
        const std::string prefijo = DatosGenerales().PrefijoFactura.Raw();
        return (prefijo.empty() ? "" : prefijo + " ") + Cp(GetNumeroFactura(FFA_RECORD));
    }
    case 22: return payer_.Numero != 0 ? Pic(payer_.Numero, "LZZZ9") : "";
    case 23: return payer_.Nombre;
    case 24: return payer_.Direccion;
    case 25: return payer_.Postal;
    case 26: return payer_.Poblacion;
    case 27: return payer_.Provincia;
    case 28: label = "Hab."; return FHABITACION != 0 ? RoomText() : "";
    // Guests free of charge are taken off here and shown by the next code: five persons with two
    // free print as 3 and " + 2".
    case 29: label = "Pers."; return FTIPO != '4' ? Pic(static_cast<int16_t>(FPERSONAS - FGRATIS), "IZZZ9") : "";
    case 30: return FTIPO != '4' && FGRATIS != 0 ? " + " + Pic(FGRATIS, "IZZ9") : "";
    case 31: label = "Fecha"; return Cp(ShowDate(FFA_RECORD.Fecha));
    case 32: label = "Bono"; return IsInPrintfactdocu(FTIPO, "0123") ? h.Bono.Raw() : "";
    case 33: label = "N.I.F."; return payer_.Cif;
    case 34:
        label = "Nombre cliente";
        // When the guest is the payer, the name already stands in the payer's fields, so it is not
        // repeated unless the option asks for it.
        if (!OptDuplicarNombreEnDocFactura() && h.Cliente != 0 && FFA_RECORD.TipoPagador == 'C') return "";
        return h.Nombre.Raw();
    case 35: label = "Entrada"; return Cp(ShowDate(h.Llegada));
    case 36: label = "Salida"; return Cp(ShowDate(h.Salida));
    case 37: return Cp(GetNombrePais(h.Nacionalidad));
    case 38: return ht.Nombre.Raw();
    case 39: return ht.NombreFiscal.Raw();
    case 40: return ht.Cif.Raw();
    case 41: return FiscalOrPlain(ht.DireccionFiscal.Raw(), ht.Direccion.Raw());
    case 42: return FiscalOrPlain(ht.CodigoPostalFiscal.Raw(), ht.CodigoPostal.Raw());
    case 43: return FiscalOrPlain(ht.PoblacionFiscal.Raw(), ht.Poblacion.Raw());
    case 44: return FiscalOrPlain(ht.ProvinciaFiscal.Raw(), ht.Provincia.Raw());
    case 45: return ht.Telefono.Raw();
    case 46: return ht.Fax.Raw();
    case 47: return ht.EMail.Raw();
    case 48:
        if (FFA_RECORD.Pagador == 0) return "";
        return FFA_RECORD.TipoPagador == 'C' ? "P" : std::string(1, FFA_RECORD.TipoPagador);
    case 49: return std::to_string(FFA_RECORD.Localizador);
    default: return "";
    }
}

// Prints the elements with codes 51 to 65 after the last row. It changes no totals, so they must
// be complete before the call.
int TPrintFactDocu::PrintTotales()
{
    if (failed_ != 0) return failed_;
    if (!Printing()) return 0;
    const bool labels = FFD_RECORD.ImprimirTitulos != 0;
    const bool vatColumns = std::any_of(std::begin(FFD_RECORD.Elementos), std::end(FFD_RECORD.Elementos),
                                        [](const FdElemento& e) { return e.Codigo == 64 || e.Codigo == 65; });
    const GD_RECORD gd = DatosGenerales();
    // A record without a date would find no proper VAT rates, so the business date stands in for
    // it.
    const uint16_t fecha = FFA_RECORD.Fecha != 0 ? FFA_RECORD.Fecha : BusinessDate();

    // A row of codes 59..61: the label goes before the text when the labels flag asks for it, or
    // on a layout with VAT columns when there is a commission; then the number keeps its column
    // on such a layout.
    auto put = [&](int code, int column, int row, std::string label, const std::string& text) {
        if (text.empty()) return;
        const bool commission = code >= 59 && code <= 61 && vatColumns && FTOTAL_COMISION != 0;
        if ((labels && !label.empty()) || commission) {
            // The start moves left by the label and its blank, so "TOTAL FACTURA" moves it by 14
            // and the amount stays in its column. Code 60 is left out because its case has already
            // moved the column by 8.
            if (commission && code != 60) column -= static_cast<int>(label.size()) + 1;
            At(column, row, label + " " + text);
        } else {
            At(column, row, text);
        }
    };

    for (const FdElemento& e : FFD_RECORD.Elementos) {
        if (e.Codigo < 51 || e.Codigo > 65) continue;
        int row = e.Linea + FSALTO;
        int column = e.Posicion;
        switch (e.Codigo) {
        case 51: put(51, column, row, "", gd.Reat.Raw()); break;
        case 52: put(52, column, row, "", gd.Registro1.Raw()); break;
        case 53: put(53, column, row, "", gd.Registro2.Raw()); break;
        case 54: put(54, column, row, "", gd.Web.Raw()); break;
        case 55:
            put(55, column, row, "Fecha / Hora", Cp(ShowDate(TodaysDate()) + " " + TimeStr(TimeOfDay()).substr(0, 5)));
            break;
        case 56: put(56, column, row, Cp("Nº copia"), std::to_string(FFA_RECORD.Copias + (FELECTRONICA != 0 ? 0 : 1))); break;
        case 57: put(57, column, row, "Base I.V.A.", Pic(FTOTAL_BASE, "M10")); break;
        case 58: put(58, column, row, "I.V.A.", Pic(FTOTAL_IVA, "M10")); break;
        case 59:
            if (FBASE_COMISION != 0) put(59, column, row, vatColumns ? "Com.   " : Cp("Comisión"), Pic(FBASE_COMISION, "M9"));
            break;
        case 60:
            if (FIVA_COMISION == 0) break;
            if (vatColumns) {
                // "IVA Com " and "Tot Com" with its blank are both eight characters, so one shift
                // lines up the amounts of the two rows.
                column -= 8;
                At(column, row, "IVA Com " + Pic(FIVA_COMISION, "M9"));
            } else {
                At(column, row, Pic(FIVA_COMISION, "M9"));
            }
            put(60, column, row + 1, vatColumns ? "Tot Com" : Cp("Tot. comisión"), Pic(FTOTAL_COMISION, "M9"));
            break;
        case 61: {
            // Added in 64 bits so the sum of base and VAT cannot overflow on the way. The
            // prepayment is taken off only when prepayments have no invoices of their own.
            int64_t total = int64_t{FTOTAL_BASE} + FTOTAL_IVA;
            if (!OptFacturasDePrepagos()) total -= FPREPAGO;
            // With a commission there are two rows: a total of 1000 and a commission of 100 print
            // 1000 as the invoice total and 900 as the amount to pay.
            if (FTOTAL_COMISION != 0) {
                put(61, column, row, "TOTAL FACTURA", Pic(static_cast<int32_t>(total), "M10"));
                total -= FTOTAL_COMISION;
                put(61, column, row + 1, "TOTAL A PAGAR", Pic(static_cast<int32_t>(total), "M10"));
            } else {
                put(61, column, row, "TOTAL FACTURA", Pic(static_cast<int32_t>(total), "M10"));
            }
            break;
        }
        case 62: put(62, column, row, "Operador", Cp(GetNombreOperador(FOPERADOR))); break;
        case 63:
        case 64:
        case 65:
            // The three VAT columns skip the same classes, those with a base of 0, so base, rate
            // and amount of a class share a row. Class 0 shows a rate and an amount of 0.
            for (int16_t clase = 0; clase < 5; ++clase) {
                if (FCALCIVA.Base[clase] == 0) continue;
                std::string text;
                if (e.Codigo == 63) text = Pic(FCALCIVA.Base[clase], "M10");
                else if (e.Codigo == 64) text = Pic(clase == 0 ? 0.0 : GetIvaPorcentaje(fecha, clase), "DZ9");
                else text = Pic(clase == 0 ? 0 : FCALCIVA.Cuota[clase], "M10");
                At(column, row++, text);
            }
            break;
        default: break;
        }
    }
    return 0;
}

// Prints the card payment's data on the same layout, codes 91 to 97. A field without text is left
// out together with its label.
int TPrintFactDocu::PrintTarjeta(const FJ_RECORD& r)
{
    if (failed_ != 0) return failed_;
    if (!Printing()) return 0;
    const bool labels = FFD_RECORD.ImprimirTitulos != 0;
    for (const FdElemento& e : FFD_RECORD.Elementos) {
        if (e.Codigo < 91 || e.Codigo > 97) continue;
        std::string label, text;
        switch (e.Codigo) {
        case 91:
            label = "Fecha - hora autorización";
            if (r.Fecha != 0) text = EditDate(r.Fecha, "JAA-MM-DD") + " " + TimeStr(r.Hora).substr(0, 5);
            break;
        case 92:
            label = "Nº autorización";
            text = r.Autorizacion.Text();
            break;
        case 93:
            label = "Nº de tarjeta";
            // Masked at printing whatever the record holds, so a full number does not reach the
            // paper.
            text = MaskCard(r.Tarjeta.Text());
            break;
        case 94:
            label = "Fecha de caducidad";
            text = r.Caducidad.Text();
            break;
        case 95:
            label = "Nº operación PayLink";
            text = r.OperacionPayLink.Text();
            break;
        case 96:
            label = "Nº operación sistema";
            text = r.OperacionSistema.Text();
            break;
        case 97:
            label = "Nº de comercio";
            text = r.Comercio.Text();
            break;
        default: break;
        }
        if (text.empty()) continue;
        if (labels) text = label + " " + text;
        // Label and value are joined in UTF-8 and converted together, since At expects code page
        // 850.
        At(e.Posicion, e.Linea + FSALTO, Cp(text));
    }
    return 0;
}
