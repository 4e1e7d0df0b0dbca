// The police traveller file: travellers, checks, records and the numbered file.
#include "frontoffice/listings/engine/policiafile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/ficheroexportacion.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace fs = std::filesystem;

namespace {

// Collects the travellers who entered within a range of days, checks their data and writes them as
// "|"-separated records to a numbered file. WalkPoliceGuests goes from room-day rows to guest
// links to clients and hands a PoliceGuestRecord to its callback; CheckPoliceGuest lists what is
// wrong with one. WritePoliceFile takes the number from ChoosePoliceNumber, builds the text with
// PoliceFileText and publishes the file. Walk, checks and writing do not call one another: the
// caller carries the records between them. Texts stay in code page 850 up to Registro.
constexpr char kEne850 = '\xA4';       // "ñ"
constexpr char kEneMayus850 = '\xA5';  // "Ñ"
constexpr char kEneMayus1252 = '\xD1';
constexpr char kNoGenerado[] = "\r\nFichero no generado";

// A field the format can carry: no "|", CR or LF.
std::string Campo(std::string_view text)
{
    // A "|" left inside a text would shift the later fields of its record, and a CR or LF would
    // end the record early. "A|B" comes out as "AB".
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '|' && c != '\r' && c != '\n') out += c;
    return out;
}

// Birth and issue dates are signed days; the entry date is not.
int32_t DiaConSigno(uint16_t dia) { return static_cast<int16_t>(dia); }

// The cast turns a stored 65535 into day -1, so birth and issue dates before day 0 can be written;
// FechaA takes the same bits as day 65535.
std::string FechaN(uint16_t dia) { return MaskEdit(MaskValue(static_cast<int16_t>(dia)), "JNNNNMMDD"); }
std::string FechaA(uint16_t dia) { return MaskEdit(MaskValue(dia), "JAAAAMMDD"); }

// Ends every record of the file. The record is a copy, so the Guardia Civil change of "Ñ" touches
// only what is written; no other byte is converted.
void Registro(std::string& out, std::string record, bool guardiaCivil)
{
    if (guardiaCivil)
        for (char& c : record)
            if (c == kEneMayus850) c = kEneMayus1252;
    out += record;
    out += "\r\n";
}

// Accepts the base, a dot and exactly three digits. The length test comes first, so the index of
// the dot is in range, and it also keeps a name such as base.001.tmp from being counted.
bool NombreNumerado(std::string_view name, std::string_view base)
{
    if (name.size() != base.size() + 4 || name.substr(0, base.size()) != base || name[base.size()] != '.') return false;
    for (char c : name.substr(base.size() + 1))
        if (c < '0' || c > '9') return false;
    return true;
}

// The first line of a file, up to its first CR; what could be read when it cannot.
std::string PrimeraLinea(const fs::path& path)
{
    // Binary mode keeps the CR that ends the loop; text mode on Windows would drop it from a CR LF
    // pair.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    char c;
    while (in.get(c) && c != '\r') line += c;
    return line;
}

std::string Fallo(const std::string& text) { return text + kNoGenerado; }

}  // namespace

// Turns "12.345.678-z" into "12345678z"; the case stays as typed, since PoliceGuestLine raises it
// later.
std::string CleanPoliceDocument(std::string_view cp850)
{
    std::string out;
    for (char c : cp850)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == kEne850 || c == kEneMayus850)
            out += c;
    return out;
}

// A lower-case "ñ" becomes "N", but a stored "Ñ" passes unchanged, which is why Registro can still
// find it to convert.
std::string PoliceUpper(std::string_view cp850)
{
    std::string out(cp850);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c == kEne850) c = 'N';
    }
    return out;
}

// The blank at index 0 lets the type serve directly as the index: 1 gives D, 3 gives C, 6 gives X.
// The range test must stay ahead of the indexing.
char PoliceDocumentLetter(int32_t tipo) { return tipo >= 1 && tipo <= 6 ? " DPCINX"[tipo] : ' '; }
char PoliceSexLetter(int32_t sexo) { return sexo >= 1 && sexo <= 2 ? " MF"[sexo] : ' '; }

PoliceGuestRecord PoliceGuestOf(const EL_RECORD& link, const CL_RECORD* cl)
{
    PoliceGuestRecord g;
    g.Localizador = link.Localizador;
    g.Cliente = link.Cliente;
    g.FechaEntrada = link.Desde;
    // The entry day stands in until the client proves to have an issue date of its own. An issue
    // date equal to the entry also passes the check that it be no later than the entry.
    g.FechaExpedicion = link.Desde;
    if (!cl) return g;
    g.NombreCliente = GetNombreCliente(*cl);
    g.Apellido1 = cl->Apellido1.Raw();
    g.Apellido2 = cl->Apellido2.Raw();
    g.Nombre = cl->Nombre.Raw();
    g.Nacionalidad = cl->Nacionalidad;
    g.Documento = CleanPoliceDocument(cl->Documento.Raw());
    g.TipoDocumento = cl->TipoDocumento;
    g.Sexo = cl->Sexo;
    g.FechaNacimiento = cl->FechaNacimiento;
    if (cl->FechaExpedicion != 0) g.FechaExpedicion = cl->FechaExpedicion;
    return g;
}

// Gathers all the faults instead of stopping at the first. Each field adds at most one, because
// the validity test runs only when the value is present.
std::vector<PoliceFault> CheckPoliceGuest(const PoliceGuestRecord& g)
{
    std::vector<PoliceFault> faults;
    // The printed line agrees with the field's gender ("Nacionalidad obligatoria").
    const auto falta = [&](const char* campo, bool femenino = false) {
        faults.push_back({std::string("Falta ") + campo, std::string(campo) + (femenino ? " obligatoria" : " obligatorio")});
    };
    const auto invalido = [&](const char* text) { faults.push_back({text, text}); };
    // The entry day is widened unsigned while the other two dates are read as signed, so a birth
    // date stored as 65000 counts as -536 and lies before the entry.
    const int32_t entrada = g.FechaEntrada;
    // A name is checked as the file's field will hold it.
    if (Campo(g.Apellido1).empty()) falta("Primer apellido");
    // Only document type 1, letter D, requires a second surname. The test goes through Campo, so a
    // surname made only of "|" counts as missing.
    if (Campo(g.Apellido2).empty() && g.TipoDocumento == 1) falta("Segundo apellido");
    if (Campo(g.Nombre).empty()) falta("Nombre");
    if (g.Nacionalidad == 0) falta("Nacionalidad", true);
    if (g.Documento.empty()) falta("Número documento");
    else if (g.TipoDocumento == 1 && !IsDniLetraValida(Cp850ToUtf8(g.Documento))) invalido("Número documento no válido");
    if (g.TipoDocumento == 0) falta("Tipo documento");
    else if (g.TipoDocumento < 1 || g.TipoDocumento > 6) invalido("Tipo documento no válido");
    if (g.Sexo == 0) falta("Sexo");
    else if (g.Sexo < 1 || g.Sexo > 2) invalido("Sexo no válido");
    if (g.FechaExpedicion == 0) falta("Fecha expedición", true);
    else if (DiaConSigno(g.FechaExpedicion) > entrada) invalido("Fecha expedición no válida");
    if (g.FechaNacimiento == 0) falta("Fecha nacimiento", true);
    else if (DiaConSigno(g.FechaNacimiento) > entrada) invalido("Fecha nacimiento no válida");
    return faults;
}

PoliceHotel ReadPoliceHotel()
{
    OwnTable gendat("GENDAT");
    // With no row 1 a default record stands in, and the agency is then looked up with that
    // record's number.
    const GD_RECORD gd = gendat->Find(1) ? gendat->Rec<GD_RECORD>() : GD_RECORD{};
    PoliceHotel h;
    h.Codigo = gd.CodigoPolicia.Raw();
    h.Web = gd.WebPolicia.Raw();
    h.GuardiaCivil = gd.GuardiaCivil != 0;
    OwnCursor ag("AGNUMERO");
    ag->Clear();
    ag->Rec<AG_RECORD>().Numero = gd.AgenciaPropia;
    // When the agency is not found NombreHotel stays empty, and the header record carries an empty
    // field for it.
    if (ag->Find()) {  // the hotel's fiscal name once entered, else the agency's name
        const AG_RECORD& a = ag->Rec<AG_RECORD>();
        h.NombreHotel = a.NombreFiscal.Raw().empty() ? a.Nombre.Raw() : a.NombreFiscal.Raw();
    }
    return h;
}

std::string PoliceGuestLine(const PoliceGuestRecord& g, bool guardiaCivil)
{
    const std::string doc = PoliceUpper(Campo(g.Documento));
    // Types 1 and 3 put the number in the second field, the others in the third. The unused field
    // is written empty to keep the positions: type 2 with AB123 starts "2||AB123|P|".
    const bool campo2 = g.TipoDocumento == 1 || g.TipoDocumento == 3;
    std::string r = "2|";
    r += (campo2 ? doc : std::string()) + "|";
    r += (campo2 ? std::string() : doc) + "|";
    r += std::string(1, PoliceDocumentLetter(g.TipoDocumento)) + "|";
    r += FechaN(g.FechaExpedicion) + "|";
    r += PoliceUpper(Campo(g.Apellido1)) + "|";
    r += PoliceUpper(Campo(g.Apellido2)) + "|";
    r += PoliceUpper(Campo(g.Nombre)) + "|";
    r += std::string(1, PoliceSexLetter(g.Sexo)) + "|";
    r += FechaN(g.FechaNacimiento) + "|";
    // The country name has to be in code page 850 before PoliceUpper sees it, because that
    // function compares single bytes of that page.
    r += PoliceUpper(Campo(Utf8ToCp850(GetNombrePais(g.Nacionalidad)))) + "|";
    r += FechaA(g.FechaEntrada) + "|";
    std::string out;
    Registro(out, std::move(r), guardiaCivil);
    return out;
}

std::string PoliceFileText(const PoliceHotel& hotel, uint16_t fecha, int32_t hora, const std::vector<PoliceGuestRecord>& viajeros)
{
    const std::string t = TimeStr(hora);  // "hh:mm:ss"
    // ChoosePoliceNumber reads the date back from behind the third "|", so the order of these
    // first fields is shared with it. The time loses its colons and seconds: "09:05:30" gives
    // "0905".
    std::string r = "1|" + Campo(hotel.Codigo) + "|" + PoliceUpper(Campo(hotel.NombreHotel)) + "|" + FechaA(fecha) + "|" +
                    t.substr(0, 2) + t.substr(3, 2) + "|" + std::to_string(viajeros.size()) + "|";
    std::string out;
    Registro(out, std::move(r), hotel.GuardiaCivil);
    for (const PoliceGuestRecord& g : viajeros) out += PoliceGuestLine(g, hotel.GuardiaCivil);
    return out;
}

// Decides by write time and not by the highest number, since after 999 the count starts again and
// a low number can be the latest.
int32_t ChoosePoliceNumber(const std::string& prefijo, uint16_t fecha)
{
    const fs::path pref(prefijo);
    const fs::path carpeta = pref.has_parent_path() ? pref.parent_path() : fs::path(".");
    const std::string base = pref.filename().string();
    std::optional<fs::path> newest;
    fs::file_time_type newestTime{};
    std::error_code ec;
    // A folder that cannot be read sets ec and ends the loop. If no file had been met by then, the
    // answer is 1.
    for (fs::directory_iterator it(carpeta, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!NombreNumerado(name, base)) continue;
        std::error_code tec;
        const fs::file_time_type t = fs::last_write_time(it->path(), tec);
        if (tec) continue;
        if (!newest || t > newestTime) {
            newest = it->path();
            newestTime = t;
        }
    }
    int32_t numero = 0;
    // Reads the digits after the dot, so a name ending in ".007" gives 7. A file numbered 000
    // leaves 0, skips the header reading and ends as 1.
    if (newest) (void)MaskUnEdit(newest->filename().string().substr(base.size() + 1), numero, "L999");
    if (numero != 0) {
        std::string line = PrimeraLinea(*newest);
        // Each round cuts one field: "1|CODE|HOTEL|20240131|0905|12|" is reduced to
        // "20240131|0905|12|".
        for (int i = 0; i < 3; ++i) {
            const size_t bar = line.find('|');
            line = bar == std::string::npos ? std::string() : line.substr(bar + 1);
        }
        // A header too short to hold a date counts as the day before, so the next number is taken
        // and that file is not replaced.
        const uint16_t anterior =
            line.find('|') != std::string::npos ? UnEditDate(line.substr(0, 8), "AAAAMMDD") : PrevDate(fecha);
        // The same date keeps the number, so a repeated run replaces its own file. 999 + 1 wraps
        // to 0, which the return turns into 1.
        if (anterior != fecha) numero = (numero + 1) % 1000;
    }
    return numero == 0 ? 1 : numero;
}

std::string WritePoliceFile(const std::string& carpeta, const PoliceHotel& hotel, uint16_t fecha, int32_t hora,
                            const std::vector<PoliceGuestRecord>& viajeros, std::string* path)
{
    if (carpeta.empty()) return Fallo("Carpeta de policía no definida");
    const std::string& codigo = hotel.Codigo;
    // The code becomes part of the file name, where a separator or ".." could lead out of the
    // folder. "|", CR and LF are refused because Campo would drop them from the header, leaving
    // name and header different.
    if (codigo.empty() || codigo.find_first_of("/\\|\r\n") != std::string::npos || codigo.find("..") != std::string::npos)
        return Fallo("Código de policía no válido");
    const std::string prefijo = FolderFile(carpeta, Cp850ToUtf8(codigo));
    const std::string ruta = prefijo + "." + MaskEdit(MaskValue(ChoosePoliceNumber(prefijo, fecha)), "L999");
    // Set before anything is written, so the caller also gets the name when the writing fails.
    if (path) *path = ruta;
    const std::string text = PoliceFileText(hotel, fecha, hora, viajeros);
    TFicheroExportacion fichero;
    // The steps depend on this order, and the first failure stops the chain. A write shorter than
    // the text counts as a failure, so a cut-off file is never published.
    const bool ok = fichero.Crear(ruta) == 0 && fichero.Escribir(text.data(), text.size()) == static_cast<int64_t>(text.size()) &&
                    fichero.Cerrar() == 0 && fichero.Publicar() == 0;
    if (!ok) {
        fichero.Deshacer();
        fichero.Descartar();
        return Fallo("No se puede crear el archivo " + ruta);
    }
    fichero.Confirmar();
    return {};
}

namespace {

// The booking's name; a failed read throws.
std::string NombreRedodid(int32_t localizador)
{
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = localizador;
    if (eg->Find()) return eg->Rec<EG_RECORD>().Nombre.Text();
    // A booking not on file is no error and gives an empty name; other results throw.
    if (IsNoRecord(eg->Result)) return {};
    throw std::runtime_error("Error " + std::to_string(eg->Result) + " leyendo la redodid " + std::to_string(localizador));
}

}  // namespace

void WalkPoliceGuests(uint16_t desde, uint16_t hasta, const std::function<void(PoliceGuestRecord&)>& each,
                      const std::function<bool()>& stop, const std::function<void(const PoliceMissingGuests&)>& missing)
{
    const bool multiple = OptOcupacionMultiple();
    OwnCursor dias("EDFETI"), enlaces("ELREFE"), clientes("CLNUMERO");
    dias->Clear();
    dias->Rec<ED_RECORD>().Fecha = desde;
    dias->Rec<ED_RECORD>().TipoDia = 1;
    // Starts at the first row from desde on. Leaving at the first date after hasta relies on the
    // index being in date order.
    for (bool ok = dias->Search(); ok; ok = dias->Next()) {
        if (stop && stop()) return;
        const ED_RECORD ed = dias->Rec<ED_RECORD>();
        if (ed.Fecha > hasta) break;
        if (!(ed.TipoDia == 1 || (ed.TipoDia == 2 && multiple))) continue;
        // This is a test for some quantity, not a total: it stops at the first non-zero one, so
        // quantities 0, 2, 3 give 2. A zero code ends the used slots.
        int32_t suma = 0;
        for (const ConceptSlot& s : ed.Conceptos) {
            if (s.Codigo == 0 || suma != 0) break;
            suma += s.Cantidad;
        }
        if (suma == 0) continue;
        TDbIndex& el = *enlaces;
        el.Clear();
        el.Rec<EL_RECORD>().Localizador = ed.Localizador;
        el.Rec<EL_RECORD>().Desde = ed.Fecha;
        int32_t conDatos = 0;
        for (bool hay = el.Search(); hay; hay = el.Next()) {
            const EL_RECORD link = el.Rec<EL_RECORD>();
            // The search can land on another booking or day, and the links of this row end where
            // either changes.
            if (link.Localizador != ed.Localizador || link.Desde != ed.Fecha) break;
            TDbIndex& cl = *clientes;
            cl.Clear();
            cl.Rec<CL_RECORD>().Numero = link.Cliente;
            const bool hallado = cl.Find();
            // A client not on file still yields a traveller, with empty client fields for
            // CheckPoliceGuest to report; only a real read error throws.
            if (!hallado && !IsNoRecord(cl.Result))
                throw std::runtime_error("Error " + std::to_string(cl.Result) + " leyendo el cliente " +
                                         std::to_string(link.Cliente));
            const CL_RECORD c = cl.Rec<CL_RECORD>();
            PoliceGuestRecord g = PoliceGuestOf(link, hallado ? &c : nullptr);
            each(g);
            ++conDatos;
        }
        // The loop ends in the same way at the end of the index and on a failed read. Without this
        // test a partial list would pass for a complete one.
        if (!IsNoRecord(el.Result) && el.Result != 0)
            throw std::runtime_error("Error " + std::to_string(el.Result) + " leyendo los viajeros de la redodid " +
                                     std::to_string(ed.Localizador));
        // The booking's name costs another read, made only for a row that is short of travellers
        // and only when somebody listens.
        if (missing && ed.Personas > conDatos)
            missing({ed.Localizador, ed.Fecha, ed.Personas, conDatos, NombreRedodid(ed.Localizador)});
    }
    if (!IsNoRecord(dias->Result) && dias->Result != 0)
        throw std::runtime_error("Error " + std::to_string(dias->Result) + " leyendo las entradas del día");
}
