// TEntradaViajero: the guest's data, the two layouts' texts at their places, copies and background.
#include "frontoffice/listings/entradaviajero.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/backgroundcopy.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr int kSlots = 50;
// Entry-sheet elements that set the page instead of printing.
constexpr int kCopias = 14, kSalto = 15, kAjusteFont = 32;

// Codes start at 1 and the table at 0: code 2 gives "Pasaporte". Any other code gives an empty
// text, which Print leaves out.
std::string TipoDocumento(int32_t tipo)
{
    static const char* const kTipos[] = {"DNI",
                                         "Pasaporte",
                                         "Perm. de conducir",
                                         "Carta o doc. ident.",
                                         "Permiso de res. Español",
                                         "Permiso de res. otro estado U.E."};
    return tipo >= 1 && tipo <= 6 ? kTipos[tipo - 1] : "";
}

// Day 0 stands for no date and gives an empty text instead of a formatted one.
std::string Fecha(uint16_t day, const char* picture) { return day != 0 ? MaskEdit(day, picture) : std::string(); }

}  // namespace

// The order matters: the general data name the hotel's own agency, whose record is read next, and
// Datos fills the person before either layout prints. The entry sheet goes first because the
// admission document takes over its copies and column jump.
void TEntradaViajero::Execute()
{
    hoy_ = BusinessDate();
    {
        OwnTable gd("GENDAT");
        if (gd->Find(1)) gd_ = gd->Rec<GD_RECORD>();
    }
    {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = gd_.AgenciaPropia;
        if (ag->Find()) hotel_ = ag->Rec<AG_RECORD>();
    }
    Datos();
    if (PrintEntry) PrintEntrada();
    if (PrintAdmission) PrintAdmision();
}

// Takes the person from the guest record when there is one, otherwise from the booking. The
// booking supplies a single name, which goes whole into the first surname; document type, issue
// date, sex and birth date then stay empty and print nothing.
void TEntradaViajero::Datos()
{
    persona_ = {};
    if (Guest.Numero != 0) {
        persona_.Documento = Guest.Documento.Text();
        persona_.TipoDocumento = Guest.TipoDocumento;
        persona_.Expedicion = Guest.FechaExpedicion;
        persona_.Apellido1 = Guest.Apellido1.Text();
        persona_.Apellido2 = Guest.Apellido2.Text();
        persona_.Nombre = Guest.Nombre.Text();
        persona_.Sexo = Guest.Sexo;
        persona_.Nacimiento = Guest.FechaNacimiento;
        persona_.Nacionalidad = Guest.Nacionalidad;
        persona_.Llegada = GuestLink.Desde;
        persona_.Salida = GuestLink.Hasta;
        // The guest's room replaces the one the caller set. Without a guest the caller's Room
        // stands.
        Room = GuestLink.Habitacion;
    } else {
        persona_.Documento = Redodidtion.Documento.Text();
        persona_.Apellido1 = Redodidtion.Nombre.Text();
        persona_.Nacionalidad = Redodidtion.Nacionalidad;
        persona_.Llegada = Redodidtion.Llegada;
        persona_.Salida = Redodidtion.Salida;
    }
}

// Both documents share layout_, so each one must load its own before printing. When none is stored
// it is emptied, and the callers print nothing.
bool TEntradaViajero::Layout(int32_t numero)
{
    OwnTable dd("DOCDEF");
    if (dd->Find(numero)) {
        layout_ = dd->Rec<DD_RECORD>();
        return true;
    }
    layout_ = {};
    return false;
}

// Only a plain file name inside the local data folder is looked for; a missing one is told and
// the page goes without it.
void TEntradaViajero::Fondo()
{
    const std::string nombre = layout_.Fondo.Text();
    // The name is checked before it is used for the copy or for a path.
    if (nombre.empty() || !IsValidLayoutBackground(nombre)) return;
    // Comes before the existence test, which looks at the local folder the copy is meant for.
    CopyFicheroFondo(nombre);
    const std::filesystem::path path = LayoutBackgroundPath(nombre);
    std::error_code ec;
    (void)std::filesystem::last_write_time(path, ec);
    // The error_code overload does not throw, so a missing file ends here with a message and the
    // texts are still printed.
    if (ec) {
        BeepMessage("Imagen " + path.string() + " no encontrado");
        return;
    }
    PrintList().SetBackgroundImage(path.string());
}

void TEntradaViajero::PrintEntrada()
{
    copias_ = salto_ = 0;
    if (!Layout(kDocEntradaViajero)) return;
    // A first pass only for the page settings: they may sit in any slot, yet copies, jump and font
    // must be known before the first text is placed. Their value is in the line field, with the
    // font adjustment read as signed.
    for (const DdElemento& e : layout_.Elementos) {
        if (e.Elemento == kCopias) copias_ = e.Linea;
        else if (e.Elemento == kSalto) salto_ = e.Linea;
        else if (e.Elemento == kAjusteFont) PrintList().SetFontAdjust(static_cast<int8_t>(e.Linea));
    }
    if (copias_ > 1) SetOrientation(1);
    Fondo();
    // Tells PrintAdmision that copies and jump come from this sheet and are to be kept.
    entradaImpresa_ = true;
    // Elements 14, 15 and 32 pass through here too, but TextoEntrada has no text for them and
    // Print drops empty ones.
    for (const DdElemento& e : layout_.Elementos)
        if (e.Elemento != 0) Print(TextoEntrada(e.Elemento), e);
}

void TEntradaViajero::PrintAdmision()
{
    // Printed alone, the admission document has one copy. After an entry sheet its texts are
    // repeated at the same column jump.
    if (!entradaImpresa_) copias_ = salto_ = 0;
    if (!Layout(kDocAdmision)) return;
    for (const DdElemento& e : layout_.Elementos)
        if (e.Elemento == kAjusteFont) PrintList().SetFontAdjust(static_cast<int8_t>(e.Linea));
    // With the combining option on, the admission layout's own background is not set, so one set
    // by the entry sheet is not replaced.
    if (!OptCombAdmisionEntrada()) Fondo();
    // These six elements are the ones TextoAdmision answers from personas_, regimen_ and precio_.
    // The booking is calculated only if the layout has at least one of them, and once for all. A
    // further element using those texts has to be added here, or it would print empty.
    for (const DdElemento& e : layout_.Elementos)
        if (e.Elemento == 12 || e.Elemento == 13 || e.Elemento == 14 || e.Elemento == 20 || e.Elemento == 24 ||
            e.Elemento == 31) {
            DatosEstancia();
            break;
        }
    for (const DdElemento& e : layout_.Elementos)
        if (e.Elemento != 0) Print(TextoAdmision(e.Elemento), e);
}

std::string TEntradaViajero::TextoEntrada(int elemento)
{
    switch (elemento) {
    case 1:
    case 30: return persona_.Documento;
    case 2: return TipoDocumento(persona_.TipoDocumento);
    case 3: return Fecha(persona_.Expedicion, "JDD-MM-NNNN");
    case 4: return persona_.Apellido1;
    case 5: return persona_.Apellido2;
    case 6: return persona_.Nombre;
    case 7: return persona_.Sexo == 1 ? "Masculino" : persona_.Sexo == 2 ? "Femenino" : "";
    case 8: return Fecha(persona_.Nacimiento, "JDD-MM-NNNN");
    case 9: return GetNombrePais(persona_.Nacionalidad);
    case 10: return Fecha(persona_.Llegada, "JDD-MM-AA");
    case 11: return MaskEdit(hoy_, "JDD");
    case 12: return MonthName(hoy_);
    case 13: return MaskEdit(hoy_, "JAAAA");
    case 16: return hotel_.Cif.Text();
    case 17: return hotel_.Nombre.Text();
    case 18: return hotel_.Poblacion.Text();
    case 19: return hotel_.Provincia.Text();
    case 20: return Categoria();
    // Asking for this text can write to the database, as NumeroHoja gives out a number when the
    // booking has none. It happens only if the layout contains element 21.
    case 21: {
        const int32_t numero = NumeroHoja();
        return numero != 0 ? std::to_string(numero) : std::string();
    }
    default: return {};
    }
}

// The card's security code is never stored: "CVV/CVC" (29) prints nothing; the number shows its
// last four digits.
std::string TEntradaViajero::TextoAdmision(int elemento) const
{
    const TjRecord& tarjeta = Redodidtion.Tarjeta;
    switch (elemento) {
    case 1: return hotel_.Cif.Text();
    case 2: return hotel_.Nombre.Text();
    case 3: return Categoria();
    case 4: return gd_.Reat.Text();
    case 5: return hotel_.Poblacion.Text();
    case 6: return hotel_.Provincia.Text();
    case 7:
    case 16: return persona_.Apellido1;
    case 8:
    case 17: return persona_.Apellido2;
    case 9:
    case 18: return persona_.Nombre;
    case 10:
    case 21: return Fecha(persona_.Llegada, "JDD-MM-AA");
    case 11:
    case 22: return Fecha(persona_.Salida, "JDD-MM-AA");
    case 12:
    case 20: return personas_;
    case 13:
    case 24: return regimen_;
    case 14:
    case 31: return precio_;
    case 15: return Room != 0 ? std::to_string(Room) : std::string();
    case 19: return std::to_string(Room);
    case 23:
    case 30: return Redodidtion.Documento.Text();
    case 25: return tarjeta.Numero.Chars[0] != 0 ? TPayLink::MaskCardNumber(tarjeta.Numero.Text()) : std::string();
    case 26: {
        if (tarjeta.Tipo == 0) return {};
        OwnTable tipos("TARJETA");
        return tipos->Find(tarjeta.Tipo) ? tipos->Rec<TC_RECORD>().Nombre.Text() : std::string();
    }
    case 27: return tarjeta.Titular.Text();
    case 28:
        // Empty only if both parts are 0. Otherwise the year is cut to two digits, 2027 giving 27.
        if (tarjeta.Mes == 0 && tarjeta.Anyo == 0) return {};
        return MaskEdit(tarjeta.Mes, "I99") + "/" + MaskEdit(static_cast<int16_t>(tarjeta.Anyo % 100), "I99");
    default: return {};
    }
}

// The booking's entry-sheet number: the one its header holds, else the next one of CONTROL, given
// on a connection of this thread. A failure is told once both locks are gone and prints none.
int32_t TEntradaViajero::NumeroHoja()
{
    // After a failure the result is the header's 0 at once, so a layout asking again neither
    // retries nor repeats the message.
    if (Redodidtion.HojaViajeros != 0 || numeroFallido_) return Redodidtion.HojaViajeros;
    int32_t numero = 0;
    int rc = 0;
    bool abierta = true;
    // Declared outside the inner block, so it still exists when the connection is gone and the
    // message is shown.
    TWriteReport report;  // a write's failure is told in the one message below
    {
        // The block closes the connection before any message appears; no other workstation waits
        // on the locks while the user reads it.
        std::optional<TWorkerConnection> conexion;
        if (Puesto) conexion.emplace(Puesto);
        else conexion.emplace();
        abierta = conexion->Status() == 0;
        rc = abierta ? AsignarNumero(numero) : conexion->Status();
    }
    if (rc != 0) {
        numeroFallido_ = true;
        if (abierta)  // a failed opening is said already
            report.Report("Error " + std::to_string(rc) + " asignando el número del parte de entrada");
        SetOwnOutput();  // told: a sheet that printed nothing for it is not "No hay datos"
        return 0;
    }
    // Kept in the booking in memory, so later calls return it without opening a connection.
    Redodidtion.HojaViajeros = numero;
    return numero;
}

// Under the header's lock and then control record 1's, in one group: the number the header holds
// now (another workstation may have given one), else the last one plus 1 written to CONTROL and
// to the header as stored; both locks released on every path.
int TEntradaViajero::AsignarNumero(int32_t& numero)
{
    // Without a booking number there is no header to lock or to write the number to.
    if (Redodidtion.Localizador == 0) return recordstore::kNotFound;
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = Redodidtion.Localizador;
    // A failed find may leave Result at 0; it is turned into kNotFound so the caller never takes
    // it for success.
    if (!eg->FindLockRec()) return eg->Result != 0 ? eg->Result : recordstore::kNotFound;
    // Unlocking goes by file and record number, so the number is kept while the cursor stands on
    // the locked record.
    const int32_t egRecNo = eg->RecNo;
    OwnCursor cn("CNNUMERO");
    cn->Clear();
    cn->Rec<CN_RECORD>().Numero = 1;
    int rc = 0;
    if (!cn->FindLockRec()) {
        // The header is already locked at this point and must be released before leaving.
        rc = cn->Result != 0 ? cn->Result : recordstore::kNotFound;
        (void)DbCatalog().File("ENGRUPO").UnlockRecord(egRecNo);
        return rc;
    }
    const int32_t cnRecNo = cn->RecNo;
    {
        // The group lives in its own block so that it ends before the locks are released. A
        // rollback thus happens while no other workstation can lock either record.
        recordstore::WriteGroup group(DbEngine());
        // Read again under the lock, because the copy in Redodidtion may be older. A number found
        // here is used and nothing is written.
        if (eg->Rec<EG_RECORD>().HojaViajeros != 0) {
            numero = eg->Rec<EG_RECORD>().HojaViajeros;
        } else if (rc = group.Status(); rc == 0) {  // a group that did not open writes nothing
            // With 412 in CONTROL, both CONTROL and the header get 413. Either both are committed
            // or neither is, so no number is used up without a header holding it.
            const int32_t nuevo = cn->Rec<CN_RECORD>().HojaViajeros + 1;
            cn->Rec<CN_RECORD>().HojaViajeros = nuevo;
            eg->Rec<EG_RECORD>().HojaViajeros = nuevo;
            // Stops at the first failure and keeps its result; Commit is reached only after both
            // updates.
            if (!cn->Update()) rc = cn->Result;
            else if (!eg->Update()) rc = eg->Result;
            else rc = group.Commit();
            if (rc == 0) numero = nuevo;
        }
    }  // not committed: rolled back
    // Both results are taken before they are combined, so a failure of the first unlock does not
    // skip the second.
    const bool cnLibre = DbCatalog().File("CONTROL").UnlockRecord(cnRecNo);
    const bool egLibre = DbCatalog().File("ENGRUPO").UnlockRecord(egRecNo);
    // Reported only if nothing failed earlier, so the first error is not covered by this one.
    if (rc == 0 && !(cnLibre && egLibre)) rc = recordstore::kNotLocked;
    return rc;
}

namespace {

// Indexed by the booking's board code, 0 to 3; DatosEstancia tests the range before using it.
const char* const kRegimenes[] = {"Alojamiento", "Alojamiento y desayuno", "Media pension", "Pension completa"};

// 0 for no room and for a room without definition, so callers treat both as type unknown.
int32_t TipoHabitacion(int32_t habitacion)
{
    if (habitacion == 0) return 0;
    OwnTable hd("HABDEF");
    return hd->Find(habitacion) ? hd->Rec<HD_RECORD>().Tipo : 0;
}

}  // namespace

// 0 when the type is 0 or not stored.
int32_t TEntradaViajero::Capacidad(int32_t tipo) const
{
    OwnTable ht("HATIPO");
    return tipo != 0 && ht->Find(tipo) ? ht->Rec<HT_RECORD>().Capacidad : 0;
}

// The booking's persons (the room's when one is given), board and price per room or person: an
// agency that is not the hotel's has its own agreed price.
void TEntradaViajero::DatosEstancia()
{
    // The steps depend on each other: load the booking, wait for its thread, and only then
    // calculate the base that persons and board come from.
    TRedodid redodid;
    redodid.LoadEgRecord(Redodidtion);
    redodid.WaitEdThread();
    redodid.CalcRedodidBase();
    const TRedodidBase& base = redodid.Base();
    int32_t personas = base.personas;
    if (Room != 0) {
        OwnTable hr("HABRACK");
        // The room's own count wins over the booking's. If the rack has no count for it, the
        // capacity of its room type is taken.
        personas = hr->Find(Room) ? hr->Rec<HR_RECORD>().HR_PERSONAS : 0;
        if (personas == 0) personas = Capacidad(TipoHabitacion(Room));
    }
    personas_ = std::to_string(personas);
    regimen_ = base.regimen >= 0 && base.regimen <= 3 ? kRegimenes[base.regimen] : "";

    precio_.clear();
    // Persons and board are set by now; only the price is replaced by this word, and the price
    // records are not built.
    if (!IsAgenciaPropia(Redodidtion.Agencia)) {
        precio_ = "Concertado";
        return;
    }
    (void)redodid.BuildFbRecords(true);
    const uint16_t llegada = Redodidtion.Llegada;
    // The price is that of the arrival day alone, not of the whole stay.
    const FB_RECORD fb = redodid.GetFbHandling().GetFbRecord(llegada);
    int32_t tipo = TipoHabitacion(Room);
    int64_t precio = 0;
    // First choice: the arrival day's concept whose code equals the type of the room.
    for (const ConceptSlot& c : fb.Conceptos)
        if (tipo != 0 && c.Codigo == tipo) {
            precio = c.Precio;
            break;
        }
    // Otherwise the first of slots 0 to 13 with a price counts, or slot 14 if none has one. It is
    // accepted only with a code up to 10: code 3 at 80 gives price 80 and type 3, whereas code 54
    // leaves the price at 0 and no later slot is tried. The type changes along with the price so
    // that the capacity used below belongs to it.
    if (precio == 0) {
        const ConceptSlot* slot = &fb.Conceptos[14];
        for (int i = 0; i < 14; ++i)
            if (fb.Conceptos[i].Precio != 0) {
                slot = &fb.Conceptos[i];
                break;
            }
        if (slot->Codigo <= 10) {
            precio = slot->Precio;
            tipo = slot->Codigo;
        }
    }
    int64_t servicios = 0;
    const bool porPersona = Redodidtion.TipoTarifa == 'G';
    if (OptPrecioConServEnDocAdmision()) {
        // Searched from the last slot down, so of several priced 54 or 55 concepts the one in the
        // highest slot counts.
        for (int i = 14; i >= 0 && servicios == 0; --i)
            if ((fb.Conceptos[i].Codigo == 54 || fb.Conceptos[i].Codigo == 55) && fb.Conceptos[i].Precio != 0)
                servicios = fb.Conceptos[i].Precio;
        if (servicios == 0) {
            // Without such a concept the services are put together from two days: codes 52 and 53
            // of the arrival day and code 51 of the day after.
            const FB_RECORD siguiente = redodid.GetFbHandling().GetFbRecord(static_cast<uint16_t>(llegada + 1));
            for (const ConceptSlot& c : fb.Conceptos)
                if (c.Codigo == 52 || c.Codigo == 53) servicios += c.Precio;
            for (const ConceptSlot& c : siguiente.Conceptos)
                if (c.Codigo == 51) servicios += c.Precio;
        }
        // Service amounts count per person, so a price per room needs them times the capacity:
        // price 80 and services 12 with capacity 2 make 80 + 24 = 104. A type without a known
        // capacity counts as 0 and adds no services.
        if (!porPersona) servicios *= Capacidad(tipo);
    }
    const int64_t total = precio + servicios;
    // Leaves precio_ empty, so the price elements print nothing rather than a zero.
    if (total == 0) return;
    std::string texto = MaskEdit(total, "M12");  // a 64-bit sum, whole
    // Removes the blanks the picture puts before the number, so the text starts at its column.
    texto.erase(0, texto.find_first_not_of(' '));
    precio_ = texto + " euro " + (porPersona ? "por persona" : "por habitación");
}

std::string TEntradaViajero::Categoria() const
{
    return GetTipoEstablecimiento(gd_.ClaseEstablecimiento) + " " + std::to_string(gd_.Categoria) + " estrellas";
}

// At most two copies: the second one `salto_` columns further.
void TEntradaViajero::Print(const std::string& text, const DdElemento& e)
{
    // Every empty text ends here, which is how missing data and the page settings stay off the
    // paper.
    if (text.empty()) return;
    PrintList().PrintAt(text, e.Linea, e.Columna);
    // Same line, shifted to the right: column 10 with a jump of 60 repeats the text at column 70.
    // Without a jump the second copy would cover the first, so it is left out.
    if (copias_ > 1 && salto_ > 0) PrintList().PrintAt(text, e.Linea, e.Columna + salto_);
}
