// Start-up defaults and conversions on the replicated tables.
#include "frontoffice/main/conversions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/datadic.h"
#include "frontoffice/client/records/docdef.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/fiesta.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/nacion.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/records/wizard.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/agtablaentry.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/usecur.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"

namespace {

// Runs the writes of one step as one group; a failure rolls it back and leaves one log line.
int InGroup(const char* step, const std::function<int()>& writes)
{
    int rc = 0;
    {
        // The inner block ends the group's life before the notices are waited for, whether it was
        // committed or not.
        recordstore::WriteGroup group(DbEngine());
        // A group that could not be opened gives its code here, and then neither the writes nor
        // the commit run.
        rc = group.Status();
        if (rc == 0) rc = writes();
        if (rc == 0) rc = group.Commit();
    }
    SyncCatalog().WaitForNotices();
    if (rc != 0) DebugLog(std::string(step) + ": error " + std::to_string(rc) + ", sin cambios");
    return rc;
}

// A default season as CrearTemporadasDefecto writes it: the key in TEMPORA, the name and the short
// name.
struct Temporada {
    int32_t numero;
    const char* nombre;
    const char* corto;
};
constexpr std::array<Temporada, 4> kTemporadas{{
    {1, "Normal", "Norm."},
    {2, "Baja", "Baja"},
    {3, "Alta", "Alta"},
    {4, "Promoción", "Promo"},
}};

// A question of the booking wizard with its defaults. A stored question whose class differs from
// clase is filled again from here, so changing a class discards the stored answer at the next
// start.
struct Pregunta {
    int32_t numero;
    const char* texto;
    int32_t clase;
    const char* respuesta;
    // Goes to SiemprePreguntar at each update, but to Preguntar just when the question is filled
    // afresh.
    uint8_t preguntar;
};
// The position counts: entry i goes to slot i of the record, so the order must stay that of the
// numbers 1 to 9.
constexpr std::array<Pregunta, 9> kPreguntas{{
    {1, "Fecha de entrada", 2, "", 1},
    {2, "Número de noches", 1, "", 1},
    {3, "Nombre", 3, "Cliente de paso", 1},
    {4, "D.N.I.", 3, "", 0},
    {5, "Número de personas", 1, "", 1},
    {6, "Precio", 5, "", 0},
    {7, "Facturar", 4, "", 0},
    {8, "Forma de pago", 6, "", 0},
    {9, "Asignar habitaciones", 0, "", 0},
}};

// A rights mask that is not one of the two "every right" masks (bit 16 ignored).
bool Limitado(int32_t derechos) { return (derechos | kDerechoProtDatos) != -1; }

// A string of the old layout: a length byte (cut to 25) and its characters.
template <size_t N> void CopyOldString(PStr<N>& to, const uint8_t* from)
{
    // The length byte is not believed beyond the target's size: a byte of 30 for a string of 25
    // copies 25 characters and does not run into the next field.
    const size_t len = std::min<size_t>(from[0], N);
    (void)to.SetRaw(std::string_view(reinterpret_cast<const char*>(from + 1), len));
}

// Rebuilds a document definition in the new layout. The first 65 bytes stay, apart from the
// number; 75 bytes from old offset 13 move to 65, and the two old strings follow at 88 and 114.
// Each string took 26 bytes, hence 88 + 26 = 114. The source is the untouched old record, because
// r is being overwritten.
DD_RECORD NewDocDef(const DD_RECORD& old)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&old);
    DD_RECORD r = old;
    // Documents 1 and 2 become 3 and 4, so the new record never takes an old number and the
    // presence of 1 or 2 shows that there is still something to convert.
    r.Numero = old.Numero + 2;
    std::memset(reinterpret_cast<uint8_t*>(&r) + 65, 0, sizeof r - 65);
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + 65, bytes + 13, 75);
    r.Fondo = {};
    r.Logo = {};
    CopyOldString(r.Fondo, bytes + 88);
    CopyOldString(r.Logo, bytes + 114);
    return r;
}

// The six fields of each line of usali.csv, in the file's Windows-1252.
std::vector<std::array<std::string, 6>> UsaliLines(const std::string& bytes)
{
    std::vector<std::array<std::string, 6>> lines;
    std::array<std::string, 6> fields;
    // May run past the last field on a line with more than six columns; the surplus text is then
    // dropped.
    size_t field = 0;
    bool pending = false;
    for (char c : bytes) {
        // The carriage return ends a line and the line feed is ignored, so a "\r\n" pair gives one
        // line and not two.
        if (c == '\n') continue;
        if (c == '\r') {
            lines.push_back(fields);
            fields = {};
            field = 0;
            pending = false;
            continue;
        }
        pending = true;
        if (c == ';') {
            ++field;
        } else if (field < fields.size()) {
            fields[field] += c;
        }
    }
    // Takes a last line without a line end. After a final carriage return pending is false, so no
    // empty line is added.
    if (pending) lines.push_back(fields);
    return lines;
}

// The conversions use this to tell whether they are due: the old index has records and the new one
// has none.
bool HasRecords(const char* index)
{
    OwnCursor ix(index);
    ix->Clear();
    return ix->First();
}

// The room type with the most rooms, the first of equals; 0 when there is none.
int32_t TipoConMasHabitaciones()
{
    OwnTable t("HATIPO");
    int32_t tipo = 0;
    int16_t mas = 0;
    for (bool found = t->First(); found; found = t->Next()) {
        const HT_RECORD& ht = t->Rec<HT_RECORD>();
        // The first type is taken even with no rooms, and the strict comparison keeps the earlier
        // of equals: with 10, 25 and 25 rooms the second type wins.
        if (tipo == 0 || ht.Unidades > mas) tipo = ht.Numero, mas = ht.Unidades;
    }
    return tipo;
}

// Up to four blocks, largest release days first; a block goes before the first collected one
// whose release days are equal or smaller.
std::vector<CgEntrada> BloquesOrdenados(const CG_RECORD& cg)
{
    std::vector<CgEntrada> bloques;
    for (const CgEntrada& e : cg.Entradas) {
        // Zero release days mark an entry that is not in use.
        if (e.Dias == 0) continue;
        // Release days 7, 14, 7 give 14, 7, 7, with the later 7 before the earlier one, because an
        // equal block is inserted in front.
        auto at = std::find_if(bloques.begin(), bloques.end(), [&](const CgEntrada& b) { return b.Dias <= e.Dias; });
        bloques.insert(at, e);
    }
    return bloques;
}

// One slot on every night of the period.
int AddCupoDet(const CP_RECORD& cp)
{
    OwnCursor ix("CQAGFE");
    // The counter is wider than the 16-bit dates, so a period ending on the highest date still
    // ends the loop. The last night is included.
    for (uint32_t noche = cp.Desde; noche <= cp.Hasta; ++noche) {
        ix->Clear();
        CQ_RECORD& key = ix->Rec<CQ_RECORD>();
        key.Agencia = cp.Agencia;
        key.Noche = static_cast<uint16_t>(noche);
        const bool existe = ix->Find();
        // A missing record is expected here and leads to a new one; another code is a real failure
        // and ends the conversion.
        if (!existe && ix->Result != recordstore::kNotFound && ix->Result != recordstore::kEndOfIndex) return ix->Result;
        CQ_RECORD& cq = ix->Rec<CQ_RECORD>();
        if (!existe) {
            // The failed search may leave other contents in the buffer, so the record is built
            // from nothing and the key fields are set again.
            cq = CQ_RECORD{};
            cq.Estado = ' ';
            cq.Agencia = cp.Agencia;
            cq.Noche = static_cast<uint16_t>(noche);
        }
        // A level with release date 0 is free; the first such level is taken. Blocks arrive with
        // the largest release days first, so in a new record the levels fill in that order.
        CqNivel* libre = nullptr;
        for (CqNivel& n : cq.Niveles)
            if (n.Liberacion == 0) {
                libre = &n;
                break;
            }
        if (!libre) {
            // A night with all its levels taken is logged and passed over without an error, and
            // the block still goes to the other nights.
            DebugLog("Cupos: agencia " + std::to_string(cp.Agencia) + ", noche " + std::to_string(noche) +
                     " sin nivel libre; bloque de " + std::to_string(cp.Dias) + " días no añadido");
            continue;
        }
        // The level stores a date, not a number of days: the night less the release days, so day
        // 46000 with 7 days gives 45993.
        libre->Liberacion = static_cast<uint16_t>(noche - static_cast<uint32_t>(cp.Dias));
        static_assert(sizeof libre->Cupo == sizeof cp.Habitaciones);
        std::memcpy(libre->Cupo, cp.Habitaciones, sizeof cp.Habitaciones);  // packed: no references
        if (!(existe ? ix->Update() : ix->Add())) return ix->Result;
    }
    return 0;
}

// The country of an old nationality name, 0 (logged) when it names no country, community or
// province.
int32_t PaisDeNacion(const std::string& nombre)
{
    // The order decides for names that fit more than one list: a community comes before a country,
    // and a province is tried when no country has the name.
    if (CommunityNumber(nombre) != 0) return HomeCountryNumber();
    int32_t pais = CountryNumber(nombre);
    if (pais == 0 && ProvinceNumber(nombre) != 0) pais = HomeCountryNumber();
    if (pais == 0) DebugLog(nombre.substr(0, 20) + " no encontrado");
    return pais;
}

// Province and country of a client from the postal code or the province text.
void ConvertirProvincia(CL_RECORD& cl)
{
    const std::string cp = cl.CodigoPostal.Raw();
    int32_t provincia = 0;
    // Just a code of five characters that begins with two digits counts: "28013" gives province
    // 28, while "2801" gives 0 and leaves the decision to the text.
    if (cp.size() == 5 && std::isdigit(static_cast<unsigned char>(cp[0])) && std::isdigit(static_cast<unsigned char>(cp[1])))
        provincia = (cp[0] - '0') * 10 + (cp[1] - '0');
    const int32_t espana = HomeCountryNumber();
    // A prefix outside 1 to 50 names no province here, so the client's province text is looked up
    // instead.
    if (provincia >= 1 && provincia <= 50) {
        cl.ProvinciaNum = provincia;
    } else if (const std::string texto = cl.Provincia.Text(); !texto.empty()) {
        cl.ProvinciaNum = ProvinceNumber(texto);
        // A text that names no province may name the country; an unknown one keeps the country.
        if (cl.ProvinciaNum == 0)
            if (const int32_t pais = CountryNumber(texto); pais != 0) cl.Pais = pais;
    }
    // A province without a country implies the home country. This must come before the next check,
    // which would otherwise drop the province just found.
    if (cl.Pais == 0 && cl.ProvinciaNum != 0) cl.Pais = espana;
    // Foreign postal codes can look like home ones: "20121" gives 20 above, and a client of
    // another country loses that number again here.
    if (cl.Pais != espana) cl.ProvinciaNum = 0;
    // Once the number is known the text is redundant and is emptied; without a number the text
    // stays, so nothing is lost.
    if (cl.ProvinciaNum != 0) cl.Provincia = {};
}

template <class R> bool SameBytes(const R& a, const R& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Rewrites every record of the index for which change answers true; the first failure ends it.
template <class R> int RewriteEach(const char* index, const std::function<bool(R&)>& change)
{
    // The callback changes the record in the cursor's own buffer, so it must answer true when it
    // changed something; otherwise the change is not written.
    OwnCursor ix(index);
    ix->Clear();
    for (bool more = ix->First(); more; more = ix->Next()) {
        R& r = ix->Rec<R>();
        if (!change(r)) continue;
        if (!ix->Update()) return ix->Result;
    }
    // The loop normally ends because Next finds no further record, and that counts as success.
    // Another code means the walk broke off, and it is returned so that the group rolls back.
    return IsNoRecord(ix->Result) || ix->Result == 0 ? 0 : ix->Result;
}

// A link of a client to a booking.
int AddEnlace(int32_t cliente, const EG_RECORD& eg, int32_t habitacion)
{
    OwnCursor ix("ELREFE");
    ix->Clear();
    EL_RECORD& el = ix->Rec<EL_RECORD>();
    el.Estado = ' ';
    el.Cliente = cliente;
    el.Localizador = eg.Localizador;
    el.Desde = eg.Llegada;
    el.Hasta = eg.Salida;
    el.Habitacion = habitacion;
    return ix->Add() ? 0 : ix->Result;
}

// The room of the booking's day record of its arrival date, 0 when there is none.
int32_t HabitacionLlegada(const EG_RECORD& eg)
{
    OwnCursor ix("EDREFE");
    ix->Clear();
    ix->Rec<ED_RECORD>().Localizador = eg.Localizador;
    ix->Rec<ED_RECORD>().Fecha = eg.Llegada;
    return ix->Find() ? ix->Rec<ED_RECORD>().Habitacion : 0;
}

// The client of an old guest: the one with the guest's normalised document number, else a new
// one with the next number. 0 and the client's number in *cliente, or the failing code.
int ClienteDeHuesped(const DI_RECORD& di, int32_t& siguiente, int32_t& cliente)
{
    // Normalised and cut to 15 exactly as BuildEnlace has already done with the clients' own
    // documents; with a different form the search below would miss them.
    const std::string documento = NormalizeDocumento(di.Documento.Raw(), di.TipoDocumento).substr(0, 15);
    OwnCursor ix("CLDNI");
    ix->Clear();
    // A guest without a document is nobody else: he gets a client of his own.
    if (!documento.empty()) {
        (void)ix->Rec<CL_RECORD>().Documento.SetRaw(documento);
        // Clients added for earlier guests are found too, so a guest who came three times becomes
        // one client with three links, provided he has a document.
        if (ix->Find()) {
            cliente = ix->Rec<CL_RECORD>().Numero;
            return 0;
        }
        if (!IsNoRecord(ix->Result)) return ix->Result;
    }
    CL_RECORD& cl = ix->Rec<CL_RECORD>();
    // The buffer still holds the key of the search, so the whole record is reset before the
    // guest's data go in.
    cl = CL_RECORD{};
    cl.Estado = ' ';
    // The counter is shared by reference across all bookings of the run and raised before use:
    // with a highest number of 120 the first new client gets 121.
    cl.Numero = ++siguiente;
    cl.Apellido1 = di.Apellido1;
    cl.Apellido2 = di.Apellido2;
    cl.Nombre = di.Nombre;
    (void)cl.Documento.SetRaw(documento);
    cl.FechaNacimiento = di.FechaNacimiento;
    cl.Nacionalidad = di.Nacionalidad;
    cl.TipoDocumento = di.TipoDocumento;
    cl.Sexo = di.Sexo;
    cl.FechaExpedicion = di.FechaExpedicion;
    if (!ix->Add()) return ix->Result;
    cliente = cl.Numero;
    return 0;
}

int EnlazarReserva(const EG_RECORD& eg, int32_t& siguiente)
{
    // The guests are copied and the cursor closed before clients and links are written.
    std::vector<DI_RECORD> huespedes;
    {
        OwnCursor ix("DIREFE");
        ix->Clear();
        ix->Rec<DI_RECORD>().Localizador = eg.Localizador;
        // Search gives a starting point for the booking's number, and the comparison ends the walk
        // when the records of another booking begin.
        for (bool more = ix->Search(); more && ix->Rec<DI_RECORD>().Localizador == eg.Localizador; more = ix->Next())
            huespedes.push_back(ix->Rec<DI_RECORD>());
    }
    for (const DI_RECORD& di : huespedes) {
        const int datos =
            (di.Documento.Raw().empty() ? 0 : 1) + (di.Apellido1.Raw().empty() ? 0 : 1) + (di.Nombre.Raw().empty() ? 0 : 1);
        // At least two of document, first surname and name must be filled. A guest with nothing
        // but a name scores 1 and gets neither a client nor a link.
        if (datos < 2) continue;
        int32_t cliente = 0;
        if (int rc = ClienteDeHuesped(di, siguiente, cliente); rc != 0) return rc;
        // The guest who is the booking's own client is left out here because the last step of this
        // function links him, and he would get two links.
        if (cliente != eg.Cliente)
            if (int rc = AddEnlace(cliente, eg, di.Habitacion); rc != 0) return rc;
    }
    if (eg.Cliente == 0) return 0;
    // Just bookings that have arrived by the business date get a room in the link; for later ones
    // it is 0, without a look at the day records.
    const int32_t habitacion = eg.Llegada <= BusinessDate() ? HabitacionLlegada(eg) : 0;
    return AddEnlace(eg.Cliente, eg, habitacion);
}

// The hotel calendar of one old year as an AGTEMP record of the hotel agency.
int BuildAgTemp(uint32_t anyo, int16_t agencia)
{
    // The text has two-digit years: 7 gives "070101" and 26 gives "260101".
    const std::string texto = (anyo < 10 ? "0" : "") + std::to_string(anyo) + "0101";
    const uint16_t primero = DateFromText(texto);
    // A year that gives no date is passed over as success, so it does not roll back the other
    // years.
    if (primero == 0) return 0;
    const uint16_t ultimo = LastDayOfYear(primero);
    OwnCursor ix("APAGFE");
    ix->Clear();
    AP_RECORD& ap = ix->Rec<AP_RECORD>();
    ap.Estado = ' ';
    ap.Agencia = agencia;
    ap.Anyo = primero;
    // One entry per day, counted from 1 January at index 0. The size check keeps the index within
    // the array whatever the year's length.
    for (uint32_t dia = primero; dia <= ultimo && dia - primero < sizeof ap.Temporada; ++dia) {
        uint8_t valor = 0;
        // The calendar's season numbers become the values of this table: 2 gives 1, 3 gives 2 and
        // 4 gives 4; the rest, the normal season included, give 0.
        switch (GetTemporadaCalendario(static_cast<uint16_t>(dia))) {
        case 2: valor = 1; break;
        case 3: valor = 2; break;
        case 4: valor = 4; break;
        default: break;
        }
        ap.Temporada[dia - primero] = valor;
    }
    return ix->Add() ? 0 : ix->Result;
}

}  // namespace

std::string NormalizeDocumento(std::string_view documento, int32_t tipoDocumento)
{
    std::string r;
    // Keeps digits and capitals and drops the rest, lower-case letters included. "12.345.678"
    // becomes "12345678", and for document type 1 those eight characters then get their letter
    // appended, so that the forms with and without separators compare equal.
    for (char c : documento)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) r += c;
    if (tipoDocumento == 1 && r.size() == 8)
        if (const char letra = GetDniLetra(r); letra != ' ') r += letra;  // a blank is no letter
    return r;
}

int ConvertNacionalidades()
{
    // A cheap look at the local copy; at most starts the table is empty and no group is opened.
    if (SyncCatalog().Table("NACION").Count() == 0) return 0;
    return InGroup("Nacionalidades", [] {
        // The trigger again from the database itself, not from this workstation's copy, which
        // may not yet know that another workstation emptied it: mapped twice, the new country
        // numbers would be taken for old codes.
        std::vector<std::vector<uint8_t>> filas;
        if (int rc = DbEngine().LoadTable("NACION", filas); rc != 0) return rc;
        if (filas.empty()) return 0;
        // 1001 entries let the codes 1 to 1000 be used directly as indexes. A code without a row
        // in NACION stays at 0, which means no country.
        std::vector<int32_t> mapa(1001, 0);
        for (const auto& fila : filas) {
            NA_RECORD na{};
            // Copies no more than the row or the record holds; a shorter row leaves the remaining
            // fields at zero.
            std::memcpy(&na, fila.data(), std::min(fila.size(), sizeof na));
            const int32_t codigo = na.Numero;
            const std::string nombre = na.Nombre.Text();
            if (codigo < 1 || codigo > 1000) {
                DebugLog("Nacionalidad " + nombre + " " + std::to_string(codigo));
                continue;
            }
            mapa[static_cast<size_t>(codigo)] = PaisDeNacion(nombre);
        }
        auto mapear = [&](auto nacionalidad) -> decltype(nacionalidad) {
            // Values outside 1 to 1000 are not old codes and pass unchanged.
            if (nacionalidad < 1 || nacionalidad > 1000) return nacionalidad;
            return static_cast<decltype(nacionalidad)>(mapa[static_cast<size_t>(nacionalidad)]);
        };
        int rc = RewriteEach<CL_RECORD>("CLNUMERO", [&](CL_RECORD& cl) {
            // Compared as a whole afterwards because ConvertirProvincia may change several fields;
            // clients that come out equal are not written.
            const CL_RECORD antes = cl;
            // The braces make a plain value of the record's field, and the mapping returns that
            // same type. The nationality is mapped before the province is worked out, but the two
            // do not depend on each other.
            cl.Nacionalidad = mapear(int16_t{cl.Nacionalidad});
            ConvertirProvincia(cl);
            return !SameBytes(cl, antes);
        });
        if (rc != 0) return rc;
        rc = RewriteEach<EG_RECORD>("EGRE", [&](EG_RECORD& eg) {
            const int32_t nueva = mapear(int32_t{eg.Nacionalidad});
            if (nueva == eg.Nacionalidad) return false;
            eg.Nacionalidad = nueva;
            return true;
        });
        if (rc != 0) return rc;
        // Emptying the table marks the conversion as done. It belongs to the same group as the
        // rewriting, so the codes cannot be mapped without the table being emptied, nor the other
        // way round.
        return SyncCatalog().Table("NACION").Zap();
    });
}

int EnsureAgenciaPropia()
{
    TSyncTable& gendat = SyncCatalog().Table("GENDAT");
    // Looked at before the lock is taken, so that a start with the agency already named does not
    // wait for agency numbers.
    if (gendat.Find(1) && gendat.Rec<GD_RECORD>().AgenciaPropia != 0) return 0;
    FileLock lock("AGENCIA");  // new agency numbers, as the agency form takes them
    if (!lock.Locked()) {
        DebugLog("Agencia del hotel: sin bloqueo de agencias, error " + std::to_string(lock.Result()));
        return lock.Result();
    }
    return InGroup("Agencia del hotel", [&] {
        // Read again inside the group; the answer also decides at the end between updating
        // GENDAT's record 1 and adding it.
        const bool existe = gendat.Find(1);
        if (existe && gendat.Rec<GD_RECORD>().AgenciaPropia != 0) return 0;  // named meanwhile
        AG_RECORD ag{};
        ag.Estado = ' ';
        // The free number holds good because the AGENCIA lock is kept until after the group has
        // ended.
        ag.Numero = PrimerNumeroAgenciaLibre();
        ag.Nombre.SetTextCut(kAgenciaPropiaNombre);
        ag.Propia = 1;
        {
            OwnCursor ix("AGNUMERO");
            ix->Rec<AG_RECORD>() = ag;
            if (!ix->Add()) return ix->Result;
            // Taken back from the cursor after the insertion, so that the AGTABLA entry is made
            // from the record as it stands there.
            ag = ix->Rec<AG_RECORD>();
        }
        TSyncTable& agtabla = SyncCatalog().Table("AGTABLA");
        agtabla.Rec<AT_RECORD>() = AgTablaEntry(ag);
        if (const int rc = agtabla.Add(); rc != 0) return rc;
        GD_RECORD gd{};
        if (existe) {
            gd = gendat.Rec<GD_RECORD>();
        } else {
            gd.Estado = ' ';
            gd.Numero = 1;
        }
        // Names the new agency, which is what the checks above look for. Agency, AGTABLA entry and
        // this number go in as one group, so a failure leaves no agency that nobody points to.
        gd.AgenciaPropia = ag.Numero;
        gendat.Rec<GD_RECORD>() = gd;
        return existe ? gendat.Update() : gendat.Add();
    });
}

int EnsureFacturaPorDefecto()
{
    TSyncTable& gendat = SyncCatalog().Table("GENDAT");
    TSyncTable& factdef = SyncCatalog().Table("FACTDEF");
    // Three conditions: GENDAT has its record 1, no format is chosen and no layout exists. A hotel
    // that has layouts but chose none is left alone.
    auto nueva = [&] { return gendat.Find(1) && gendat.Rec<GD_RECORD>().FormatoFactura == 0 && factdef.Count() == 0; };
    if (!nueva()) return 0;
    return InGroup("Documento de factura", [&] {
        if (!nueva()) return 0;  // made meanwhile
        factdef.Rec<FD_RECORD>() = DefaultInvoiceLayout(1);
        if (const int rc = factdef.Add(); rc != 0) return rc;
        // The search repeats to put the table on record 1 before its buffer is changed and written
        // back.
        if (!gendat.Find(1)) return 0;
        // The same number that was passed to DefaultInvoiceLayout, so the setting points to the
        // layout just added.
        gendat.Rec<GD_RECORD>().FormatoFactura = 1;
        return gendat.Update();
    });
}

int MarcarIvaFacturaElegida()
{
    TSyncTable& gendat = SyncCatalog().Table("GENDAT");
    // Due when a VAT class for invoices is set but not yet marked as chosen. With class 0 nothing
    // is marked, and once marked the check answers false for good.
    auto pendiente = [&] {
        return gendat.Find(1) && gendat.Rec<GD_RECORD>().ClaseIvaFactura != 0 && gendat.Rec<GD_RECORD>().IvaFacturaElegida == 0;
    };
    if (!pendiente()) return 0;
    return InGroup("I.V.A. sobre facturas", [&] {
        if (!pendiente()) return 0;  // marked meanwhile
        gendat.Rec<GD_RECORD>().IvaFacturaElegida = 1;
        return gendat.Update();
    });
}

int BuildEnlace()
{
    // Links come from booking headers and documents from clients: with neither there is nothing.
    if (HasRecords("ELREFE") || (!HasRecords("EGRE") && !HasRecords("CLNUMERO"))) return 0;
    FileLock lock("CLIENTE");  // new client numbers, as the client form takes them
    if (!lock.Locked()) {
        DebugLog("Enlaces: sin bloqueo de clientes, error " + std::to_string(lock.Result()));
        return lock.Result();
    }
    return InGroup("Enlaces", [&] {
        if (HasRecords("ELREFE")) return 0;  // built meanwhile
        // Stays 0 without clients, so the first new one gets number 1; otherwise it starts from
        // the last number in the index.
        int32_t siguiente = 0;
        {
            OwnCursor ix("CLNUMERO");
            ix->Clear();
            if (ix->Last()) siguiente = ix->Rec<CL_RECORD>().Numero;
        }
        // The clients' documents are normalised first, because ClienteDeHuesped searches for the
        // normalised form. An unnormalised client would be missed and a second one created for the
        // same person.
        int rc = RewriteEach<CL_RECORD>("CLNUMERO", [](CL_RECORD& cl) {
            const std::string antes = cl.Documento.Raw();
            if (antes.empty()) return false;
            const std::string nuevo = NormalizeDocumento(antes, cl.TipoDocumento).substr(0, 15);
            if (nuevo == antes) return false;
            (void)cl.Documento.SetRaw(nuevo);
            return true;
        });
        if (rc != 0) return rc;
        std::vector<EG_RECORD> cabeceras;
        {
            OwnCursor ix("EGRE");
            ix->Clear();
            // The headers are collected before linking starts, so the walk is over when clients
            // and links are added. Headers with booking number 0 are left out.
            for (bool more = ix->First(); more; more = ix->Next())
                if (ix->Rec<EG_RECORD>().Localizador != 0) cabeceras.push_back(ix->Rec<EG_RECORD>());
        }
        for (const EG_RECORD& eg : cabeceras)
            if (rc = EnlazarReserva(eg, siguiente); rc != 0) return rc;
        return 0;
    });
}

int ConvertTemporadas()
{
    TSyncTable& fiesta = SyncCatalog().Table("FIESTA");
    if (fiesta.Count() == 0 || HasRecords("APAGFE")) return 0;
    std::vector<uint32_t> anyos;
    // The walk stops at the first record with a year above 99; the two-digit years before it are
    // the ones BuildAgTemp can turn into a date.
    for (bool found = fiesta.First(); found && fiesta.Rec<FI_RECORD>().Anyo <= 99; found = fiesta.Next())
        anyos.push_back(uint32_t{fiesta.Rec<FI_RECORD>().Anyo});
    TSyncTable& gendat = SyncCatalog().Table("GENDAT");
    // EnsureAgenciaPropia sets this number, so it has to run first; otherwise the calendars are
    // stored under agency 0.
    const int16_t agencia = gendat.First() ? gendat.Rec<GD_RECORD>().AgenciaPropia : int16_t{0};
    return InGroup("Temporadas antiguas", [&] {
        if (HasRecords("APAGFE")) return 0;  // converted meanwhile
        for (uint32_t anyo : anyos)
            if (int rc = BuildAgTemp(anyo, agencia); rc != 0) return rc;
        return 0;
    });
}

ConversionLock::ConversionLock() : lock_("BLOQCONV")
{
    // Another workstation may have converted while this one waited for the lock. With the notices
    // taken in, the checks that follow see its work in the local copies.
    if (lock_.Locked()) SyncCatalog().WaitForNotices();
}

int ConvertCupos(bool* converted)
{
    // The pointer may be null. It is set to false first because the early return below does not
    // touch it again.
    if (converted) *converted = false;
    if (!HasRecords("CGAGFE") || HasRecords("CPAGFE")) return 0;
    std::vector<CG_RECORD> grupos;
    {
        OwnCursor ix("CGAGFE");
        ix->Clear();
        for (bool more = ix->First(); more; more = ix->Next()) grupos.push_back(ix->Rec<CG_RECORD>());
    }
    // By agency and then by first night. This settles which period gets the free levels first
    // where two periods of an agency share nights; the stable sort keeps equal ones in index
    // order.
    std::stable_sort(grupos.begin(), grupos.end(), [](const CG_RECORD& a, const CG_RECORD& b) {
        return a.Agencia != b.Agencia ? a.Agencia < b.Agencia : a.Desde < b.Desde;
    });
    const int32_t tipo = TipoConMasHabitaciones();
    // Tells a real conversion from one that found the work already done, since both return 0.
    bool escritos = false;
    const int rc = InGroup("Cupos", [&] {
        if (HasRecords("CPAGFE")) return 0;  // converted meanwhile
        escritos = true;
        TSyncTable& gendat = SyncCatalog().Table("GENDAT");
        if (gendat.Find(1)) {
            // Option 54 is switched on in the same group as the new records, so a rollback takes
            // it back as well.
            SetOpcion(gendat.Rec<GD_RECORD>(), 54, true);
            if (int rc = gendat.Update(); rc != 0) return rc;
        }
        OwnCursor ag("CPAGFE");
        for (const CG_RECORD& cg : grupos) {
            // Levels are numbered from 1 within each old record. Blocks without rooms are passed
            // over before counting, so the numbers have no gaps.
            int16_t nivel = 0;
            for (const CgEntrada& b : BloquesOrdenados(cg)) {
                if (b.Habitaciones == 0) continue;
                CP_RECORD cp{};
                cp.Estado = ' ';
                cp.Agencia = cg.Agencia;
                cp.Desde = cg.Desde;
                cp.Hasta = cg.Hasta;
                cp.Dias = b.Dias;
                cp.Nivel = ++nivel;
                std::fill(std::begin(cp.Reservado19), std::end(cp.Reservado19), uint8_t{1});
                // The old blocks have one room count without a type, so it goes to the type with
                // the most rooms: type 3 is index 2. With a type outside 1 to 10 the period is
                // still written, but with no rooms.
                if (tipo >= 1 && tipo <= 10) cp.Habitaciones[tipo - 1] = b.Habitaciones;
                ag->Rec<CP_RECORD>() = cp;
                if (!ag->Add()) return static_cast<int>(ag->Result);
                // Enters the block into its nights straight after the period itself, so both come
                // from the same record and fail together.
                if (int rc = AddCupoDet(cp); rc != 0) return rc;
            }
        }
        return 0;
    });
    if (converted) *converted = rc == 0 && escritos;
    return rc;
}

int ConvertFactDef()
{
    TSyncTable& t = SyncCatalog().Table("FACTDEF");
    bool older = false;
    // One layout without the new numbering flag is enough to convert, and the walk ends there.
    for (bool more = t.First(); more && !older; more = t.Next()) older = (t.Rec<FD_RECORD>().Opciones & kFdNumeracionNueva) == 0;
    if (!older) return 0;
    return InGroup("Formatos de factura", [] { return ConvertInvoiceLayouts(); });
}

int ConvertDocDef()
{
    TSyncTable& t = SyncCatalog().Table("DOCDEF");
    if (!t.Find(1) && !t.Find(2)) return 0;
    return InGroup("Documentos", [&] {
        for (int32_t numero : {1, 2}) {
            if (!t.Find(numero)) continue;
            // A copy is needed because the next assignment overwrites the table's buffer with the
            // new record.
            const DD_RECORD old = t.Rec<DD_RECORD>();
            t.Rec<DD_RECORD>() = NewDocDef(old);
            if (int rc = t.Add(); rc != 0) return rc;
            // Adding moves the table to the new record, so the old one is looked up again before
            // it is deleted. The new one is written first: document 1 is removed once document 3
            // exists.
            if (!t.Find(numero)) continue;
            if (int rc = t.Delete(); rc != 0) return rc;
        }
        return 0;
    });
}

int CrearTemporadasDefecto()
{
    TSyncTable& t = SyncCatalog().Table("TEMPORA");
    if (t.Count() != 0) return 0;
    return InGroup("Temporadas", [&] {
        // Counted again inside the group, since another workstation may have written the seasons
        // after the first look.
        if (t.Count() != 0) return 0;
        for (const Temporada& s : kTemporadas) {
            TM_RECORD r{};
            r.Estado = ' ';
            r.Numero = s.numero;
            r.Nombre.SetTextCut(s.nombre);
            r.NombreCorto.SetTextCut(s.corto);
            t.Rec<TM_RECORD>() = r;
            if (int rc = t.Add(); rc != 0) return rc;
        }
        return 0;
    });
}

int EnsureWizardRecord()
{
    TSyncTable& t = SyncCatalog().Table("WIZARD");
    WZ_RECORD r{};
    const bool existe = t.Find(1);
    if (existe) {
        r = t.Rec<WZ_RECORD>();
    } else {
        r.Estado = ' ';
        r.Numero = 1;
        r.Titulo.SetTextCut("Introducir redodid");
    }
    // The record as read, to find out below whether anything differs.
    const WZ_RECORD antes = r;
    for (size_t i = 0; i < kPreguntas.size(); ++i) {
        const Pregunta& p = kPreguntas[i];
        WzPregunta& q = r.Preguntas[i];
        // A stored question of the right class keeps the hotel's own answer and its choice whether
        // to ask; a new, empty or differently classed one takes the defaults.
        if (!existe || q.Numero == 0 || q.Clase != p.clase) {
            q.Numero = p.numero;
            q.Clase = p.clase;
            q.Respuesta.SetTextCut(p.respuesta);
            q.Preguntar = p.preguntar;
        }
        // Text and SiemprePreguntar come from the table at each start, so a changed wording
        // reaches existing records too.
        q.Texto.SetTextCut(p.texto);
        q.SiemprePreguntar = p.preguntar;
    }
    // On most starts nothing differs, and no group is opened.
    if (existe && std::memcmp(&r, &antes, sizeof r) == 0) return 0;
    return InGroup("Asistente", [&] {
        // Another workstation may have created it meanwhile: then it is brought up to date.
        const bool ahora = t.Find(1);
        if (ahora != existe) return 0;  // the next start puts it right
        t.Rec<WZ_RECORD>() = r;
        return existe ? t.Update() : t.Add();
    });
}

int ConvertOperadorDerecho4()
{
    TSyncTable& t = SyncCatalog().Table("OPERADOR");
    // Keys and not records are kept, so the group below works on each operator as he is at that
    // moment.
    std::vector<int32_t> limitados;
    for (bool found = t.First(); found; found = t.Next()) {
        const int32_t d = t.Rec<OP_RECORD>().Derechos;
        if (!Limitado(d)) continue;
        // One restricted operator with the reception right shows that it is already being given
        // out. Then nobody is changed, because those without it may lack it on purpose.
        if (d & kDerechoRecepcion) return 0;
        limitados.push_back(t.CurrentKey());
    }
    if (limitados.empty()) return 0;
    return InGroup("Operadores", [&] {
        for (int32_t key : limitados) {
            if (!t.Find(key)) continue;
            OP_RECORD& op = t.Rec<OP_RECORD>();
            // Checked again, because the rights may have been changed since the first walk.
            if (!Limitado(op.Derechos) || (op.Derechos & kDerechoRecepcion)) continue;
            op.Derechos |= kDerechoRecepcion;
            if (int rc = t.Update(); rc != 0) return rc;
        }
        return 0;
    });
}

int ImportUsali()
{
    const std::filesystem::path file = DataFolder() / (FolderFile(GetIniEntry(inikey::localdata), "usali.csv"));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return 0;
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Reaching the end of the file is the normal way to stop; other failures, including a file
        // that did not open, leave it for a later start.
        if (!in && !in.eof()) {
            DebugLog("usali.csv: no se puede leer el fichero; se conserva");
            return 0;
        }
    }
    TSyncTable& t = SyncCatalog().Table("CEXTRA");
    const int rc = InGroup("usali.csv", [&] {
        // New numbers follow the highest one in use: after 40 the first line taken gets 41, and
        // lines passed over use up no number.
        int32_t last = t.Last() ? t.CurrentKey() : 0;
        for (const auto& f : UsaliLines(bytes)) {
            // Just lines with the first four columns empty and the last two filled are taken, such
            // as ";;;;4010;Lavandería": the fifth is the Usali code and the sixth the description.
            if (!f[0].empty() || !f[1].empty() || !f[2].empty() || !f[3].empty()) continue;
            if (f[4].empty() || f[5].empty()) continue;
            CE_RECORD r{};
            r.Estado = ' ';
            r.Numero = ++last;
            // Control characters are blanked while the text still has one byte per character; the
            // conversion to UTF-8 comes after that.
            r.Descripcion.SetTextCut(Cp1252ToUtf8(BlankControls(f[5])));
            r.Usali.SetTextCut(Cp1252ToUtf8(BlankControls(f[4])));
            r.ClaseIva = 2;
            r.Anulada = 1;
            t.Rec<CE_RECORD>() = r;
            if (int added = t.Add(); added != 0) return added;
        }
        return 0;
    });
    if (rc != 0) return rc;  // the file stays for the next start
    // Removed after the group has been committed, so the lines are stored before their source
    // goes. A file that cannot be deleted is logged and does not make the import fail.
    if (!std::filesystem::remove(file, ec)) DebugLog("usali.csv: no se puede borrar: " + ec.message());
    return 0;
}
