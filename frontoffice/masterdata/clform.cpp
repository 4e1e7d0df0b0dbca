/*
 * Edits one client record: its fields, its card and company panels, its notes, and its filling
 * from a document scanner. SetClRecord takes a copy into Record and ShowRecord moves it to the
 * controls; from then on the typed values live in the controls alone until Save has made its
 * checks and ReadFields collects them. Write then stores Record in a write group and Save tells
 * the listeners which parts changed. LoadedNumero is the number the client is stored under, kept
 * apart from the number in the edit, and Nuevo decides between adding and updating.
 */
#include "frontoffice/masterdata/clform.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/clientdoc.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/idscan.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/estadobox.h"
#include "frontoffice/masterdata/identem.h"
#include "frontoffice/masterdata/listascorreo.h"
#include "frontoffice/masterdata/tarjetapanel.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/scanner/geography.h"
#include "platform/classlib/types.h"

namespace {

constexpr int kSinBloqueoClform = -2;  // the file lock was not granted and no result says why
constexpr int kBorrarClform = 7, kLeerCarne = 10, kLeerCarneColor = 11, kLeerPasaporte = 12, kDatosAdicionales = 60;
constexpr int32_t kDni = 1, kPermisoResidencia = 5;

// The position in this table is the field number, counted from 1: "Apellido 1" is the fifth entry
// and is field 5 in ForEachText. An entry inserted in the middle shifts every later number, so
// ForEachText and the kField constants have to move with it. RowVisible is indexed by the same
// number less one.
constexpr TPartnerField kFields[] = {
    {"Número", 0},
    {"-Estado", 0},
    {"D.N.I.", 15},
    {"-Tipo documento", 0},
    {"Apellido 1", 30},
    {"Apellido 2", 30},
    {"Nombre", 30},
    {"Dirección", 30},
    {"CP", 7},
    {"-Ciudad", 25},
    {"País / Prov", 0},
    {"-", 25},
    {"#", 0},
    {"Teléfono", 15},
    {"-Fax", 15},
    {"Fecha expedición", 0},
    {"-Fecha validez", 0},
    {"Nacionalidad", 0},
    {"e-mail", 40},
    {"-Listas de correo", 0},
    {"-", 0},
    {"Observaciones", 30},
    {"Fecha nacimiento", 0},
    {"-Sexo", 0},
    {"Tipo cliente", 0},
    {"-Procedencia", 0},
};

// Calls fn(field number, text member) for every plain text field of the record.
template <typename R, typename Fn> void ForEachText(R& r, Fn fn)
{
    // ShowRecord and ReadFields both go through this list, so a text field added here is shown and
    // read back alike. R may be const, which is how one template serves both directions.
    fn(5, r.Apellido1);
    fn(6, r.Apellido2);
    fn(7, r.Nombre);
    fn(8, r.Direccion);
    fn(9, r.CodigoPostal);
    fn(10, r.Poblacion);
    fn(12, r.Provincia);
    fn(14, r.Telefono);
    fn(15, r.Fax);
    fn(19, r.EMail);
    fn(22, r.Observaciones);
}

// Whether the first entry at or after the key set by fill matches.
template <typename R, typename Fill, typename Match> bool Refers(const char* index, Fill fill, Match match, R* found = nullptr)
{
    OwnCursor ix(index);
    ix->Clear();
    // Search may land on a later key when the wanted one is absent, which is why match has to
    // confirm the entry found.
    fill(ix->Rec<R>());
    if (!ix->Search() || !match(ix->Rec<R>())) return false;
    if (found) *found = ix->Rec<R>();
    return true;
}

void SetRequiredMark(TControl* control, bool flag)
{
    // Controls of any other class are passed over without a mark.
    if (auto* edit = dynamic_cast<TQEdit*>(control)) edit->SetRequired(flag);
    else if (auto* box = dynamic_cast<TQComboBox*>(control)) box->SetRequired(flag);
}

// The two types tied to the home country: choosing one sets the country, and duplicates of them
// are judged without regard to nationality.
bool TipoNacional(int32_t tipo) { return tipo == kDni || tipo == kPermisoResidencia; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Eight digits and a letter.
bool PareceDni(std::string_view text)
{
    // "12345678Z" passes, while eight digits alone or "1234567Z" do not. DniError uses this to
    // recognise a DNI when no document type is chosen.
    if (text.size() != 9 || !std::all_of(text.begin(), text.end() - 1, IsDigit)) return false;
    const char last = text.back();
    return (last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z');
}

}  // namespace

TClForm::TClForm(TComponent* owner) : TPartnerForm(owner) {}

void TClForm::SetupComponent()
{
    TPartnerForm::SetupComponent();
    auto box = [this](auto* b) {
        b->OnItemSelect = [this](TObject* s, int) { FieldChanged(s); };
        return b;
    };
    auto date = [this](const char* picture) {
        auto* d = Create<TDEdit>(Datos);
        d->SetPicture(picture);
        d->OnChange = [this](TObject* s) { FieldChanged(s); };
        return d;
    };
    // The callback supplies the special controls; for the numbers it answers with nullptr, the
    // field is left to BuildFields. The members assigned here are used by the code after the call,
    // so the call has to come first.
    BuildFields("Cliente", kFields, 6, [&](int n) -> TControl* {
        switch (n) {
        case kFieldEstado:
            Estado = Create<TEstadoBox>(Datos);
            Estado->SetTipo('C');
            Estado->OnChange = [this](TObject* s) { FieldChanged(s); };
            return Estado;
        case kFieldDni:
            Dni = Create<TDNIEdit>(Datos);
            Dni->SetMaxLength(15);
            Dni->SetWidth(CharWidths(16));
            Dni->OnChange = [this](TObject* s) { FieldChanged(s); };
            Dni->OnExit = [this](TObject* s) { DocumentExit(s); };
            return Dni;
        case kFieldTipoDoc:
            TipoDoc = box(Create<TTipoDocBox>(Datos));
            TipoDoc->OnExit = [this](TObject* s) { DocumentExit(s); };
            return TipoDoc;
        case kFieldPais: return Pais = box(Create<TNacionBox>(Datos));
        case kFieldProvincia: return Provincia = box(Create<TProvinciaBox>(Datos));
        case kFieldExpedicion: return Expedicion = date("DD-MM-AAAA");
        case kFieldValidez: return Validez = date("DD-MM-AAAA");
        case kFieldNacionalidad: return Nacionalidad = box(Create<TNacionBox>(Datos));
        case kFieldListasButton:
            ListasButton = Create<TQButton>(Datos);
            ListasButton->SetCaption("");
            ListasButton->SetWidth(CharWidths(3));
            ListasButton->OnClick = [this](TObject* s) { ListsButtonClick(s); };
            return ListasButton;
        case kFieldListas:
            Listas = Create<TSelectedListasDeCorreoBox>(Datos);
            Listas->SetWidth(CharWidths(25));
            return Listas;
        case kFieldNacimiento: return Nacimiento = date("DD-MM-NNNN");
        case kFieldSexo: return Sexo = box(Create<TSexoBox>(Datos));
        case kFieldTipoCliente: return TipoCliente = box(Create<TTipoClienteBox>(Datos));
        case kFieldProcedencia: return Procedencia = box(Create<TProcedenciaBox>(Datos));
        default: return nullptr;
        }
    });
    for (size_t i = 0; i < Fields.size(); ++i)  // the plain edits come through FieldChanged too
        if (auto* edit = dynamic_cast<TQEdit*>(Fields[i]);
            edit && edit != NumeroEdit && edit != Dni && !dynamic_cast<TDEdit*>(edit))
            edit->OnChange = [this](TObject* s) { FieldChanged(s); };
    // Apellido 2 is not in this list because its mark depends on the nationality; ShowRecord and
    // FieldChanged set it.
    for (int n : {kFieldDni, kFieldTipoDoc, kFieldApellido1, kFieldNombre, kFieldExpedicion, kFieldNacionalidad, kFieldNacimiento,
                  kFieldSexo})
        SetRequiredMark(Field(n), true);
    // These three are added whatever the client, and ShowRecord then shows or hides them according
    // to whether the record is stored. Scanner readiness and the options are asked here once, so a
    // later change of them does not alter a form already built.
    for (int button : {3, 4, kBorrarClform}) Opciones->AddButton(button);
    if (IsScannerReady())
        for (int button : {kLeerCarne, kLeerCarneColor, kLeerPasaporte}) Opciones->AddButton(button);
    if (OptMemoEnClientes()) Opciones->AddButton(kDatosAdicionales);
    const bool listas = OptListasDeCorreo();
    RowVisible[kFieldListasButton - 1] = listas;
    RowVisible[kFieldListas - 1] = listas;
    RowVisible[kFieldTipoCliente - 1] = OptActTipoCliente();
    RowVisible[kFieldProcedencia - 1] = OptActProcedencia();
    TarjetaPanel = Create<TTarjetaPanel>(this);
    TarjetaPanel->SetParent(this);
    TarjetaPanel->OnChange = [this](TObject* s) { Changed(s); };
    Empresa = Create<TIdentEm>(this);
    Empresa->SetParent(this);
    Empresa->OnChange = [this](TObject* s) { Changed(s); };
    Below.push_back(TarjetaPanel);
    Below.push_back(Empresa);
    // The visibility flags and the lower panels are set before this, so that one layout takes them
    // all in.
    Resize();
    SetEditing(false);
}

void TClForm::SetClRecord(const CL_RECORD& record)
{
    Record = record;
    // A record without a stamp has not been stored yet, so Save will add it and give it a number.
    Nuevo = Record.Sello == 0;
    LoadedNumero = Record.Numero;
    // Notes caches the record position here; zero makes it look up the position of the client now
    // loaded.
    ClienteRecNo = 0;
    ListasModificadas = false;
    ShowRecord();
    SetEditing(false);
}

// Swaps the coded province box for the free text field or back. It does not lay the form out
// again, so callers follow it with Resize.
void TClForm::ShowProvincia(bool home)
{
    RowVisible[kFieldProvinciaTexto - 1] = !home;
    RowVisible[kFieldProvincia - 1] = home;
    Field(kFieldProvinciaTexto)->SetVisible(!home);
    Provincia->SetVisible(home);
}

void TClForm::ShowRecord()
{
    // DocumentExit does nothing while this is set, so filling the controls cannot start a document
    // check or load another client.
    Loading = true;
    const int32_t numero = Record.Numero;  // by value: the record is packed
    NumeroEdit->SetValue(numero);
    // An EG_RECORD entry that carries this number would lose its client if the number changed or
    // the client went, so the number is locked and the delete button hidden. Number 0 is not
    // looked up.
    TieneReservas = numero != 0 && Refers<EG_RECORD>(
                                       "EGCLFE", [&](EG_RECORD& eg) { eg.Cliente = numero; },
                                       [&](const EG_RECORD& eg) { return eg.Cliente == numero; });
    NumeroEdit->SetReadOnly(TieneReservas);
    const bool stored = Record.Sello != 0;
    Opciones->ShowButton(kBorrarClform, stored && !TieneReservas);
    Opciones->ShowButton(3, stored);
    Opciones->ShowButton(4, stored);
    Estado->SetEstado(static_cast<int16_t>(Record.EstadoCuenta));
    Dni->SetCaption(Record.Documento.Text());
    TipoDoc->SetCode(Record.TipoDocumento);
    ForEachText(Record, [this](int n, const auto& text) { Field(n)->SetCaption(text.Text()); });
    Pais->SetCode(Record.Pais);
    Provincia->SetCode(Record.ProvinciaNum);
    Nacionalidad->SetCode(Record.Nacionalidad);
    ShowProvincia(Record.Pais == HomeCountryNumber());
    SetRequiredMark(Field(kFieldApellido2), Record.Nacionalidad == HomeCountryNumber());
    Expedicion->SetDate(Record.FechaExpedicion);
    Validez->SetDate(Record.FechaCaducidad);
    Nacimiento->SetDate(Record.FechaNacimiento);
    Sexo->SetCode(Record.Sexo);
    TipoCliente->SetCode(Record.TipoCliente);
    Procedencia->SetCode(Record.Procedencia);
    Listas->SetMask(Record.Mailing);
    Empresa->SetEmpresa(Record.Empresa);
    TarjetaPanel->SetTarjeta(Record.Tarjeta);
    Resize();
    // Comes after the number edit's own setting, which may have just unlocked it, so a read-only
    // form ends up locked as a whole.
    if (IsSoloLectura()) SetReadOnly(true);
    Loading = false;
}

// Keeps document type, country and nationality consistent as the user chooses them. A national
// document type brings the home country with it, and the home country turns any other type into a
// DNI. A DNI also fills in the home nationality, but only where none is chosen; a residence permit
// leaves it alone, since its holder may be of another nationality.
void TClForm::FieldChanged(TObject* sender)
{
    Changed(sender);
    const int32_t home = HomeCountryNumber();
    if (sender == TipoDoc) {
        const int32_t tipo = TipoDoc->GetCode();
        if (!TipoNacional(tipo)) return;
        if (tipo == kDni && Nacionalidad->GetCode() == 0) Nacionalidad->SetCode(home);
        if (Pais->GetCode() != home) {
            Pais->SetCode(home);
            ShowProvincia(true);
            Resize();
        }
    } else if (sender == Pais) {
        const bool isHome = Pais->GetCode() == home;
        if (isHome) {
            if (!TipoNacional(TipoDoc->GetCode())) TipoDoc->SetCode(kDni);
            if (TipoDoc->GetCode() == kDni && Nacionalidad->GetCode() == 0) Nacionalidad->SetCode(home);
        }
        ShowProvincia(isHome);
        Resize();
    } else if (sender == Nacionalidad) {
        SetRequiredMark(Field(kFieldApellido2), Nacionalidad->GetCode() == home);
    }
}

// An empty result means either a valid DNI or a document that is not treated as one; completed
// tells them apart, as it is filled only for a DNI. With type 0 a text shaped like a DNI is
// checked as well, while other types pass unchecked.
std::string TClForm::DniError(std::string* completed) const
{
    const std::string typed = Dni->Caption();
    const int32_t tipo = TipoDoc->GetCode();
    if (typed.empty() || (tipo != kDni && (tipo != 0 || !PareceDni(typed)))) return {};
    const std::string dni = CompletarDni(typed);
    if (completed) *completed = dni;
    if (IsDniLetraValida(dni)) return {};
    const char letra = GetDniLetra(typed);  // the digits typed, with or without a letter after them
    // A blank means no letter can be worked out from the typed text, so there is none to suggest.
    if (letra == ' ') return "DNI erróneo";
    return std::string("La letra del DNI no corresponde; debería ser ") + letra;
}

// Runs on leaving the document or its type. A wrong DNI sends the focus back; a good one is
// written out in completed form and looked up, and if a client already has it, that client
// replaces the one being edited.
void TClForm::DocumentExit(TObject*)
{
    if (Loading || Dni->Caption().empty()) return;
    std::string completed;
    if (const std::string error = DniError(&completed); !error.empty()) {
        Refuse(error);
        if (Dni->CanFocus()) Dni->SetFocus();
        return;
    }
    if (completed.empty()) return;  // not a DNI
    if (completed != Dni->Caption()) Dni->SetCaption(completed);
    OwnCursor ix("CLDNI");
    ix->Clear();
    ix->Rec<CL_RECORD>().Documento.SetTextCut(completed);
    if (!ix->Find()) return;
    const CL_RECORD found = ix->Rec<CL_RECORD>();
    // Record keeps its loaded values while the user types, so the client already on screen
    // compares equal to its stored copy and is not loaded again over the edits.
    if (std::memcmp(&found, &Record, sizeof found) == 0) return;
    TipoDoc->SetDroppedDown(false);
    SetClRecord(found);
}

bool TClForm::NumeroExists(int32_t numero)
{
    OwnCursor ix("CLNUMERO");
    ix->Clear();
    ix->Rec<CL_RECORD>().Numero = numero;
    return ix->Find();
}

void TClForm::ReadFields()
{
    // Comes first so that a number still being typed is settled before it is read.
    NumeroEdit->Validate();
    Record.Numero = NumeroEdit->GetELongInt();
    Record.EstadoCuenta = Estado->GetEstado();
    Record.Documento.SetTextCut(Dni->Caption());
    Record.TipoDocumento = TipoDoc->GetCode();
    ForEachText(Record, [this](int n, auto& text) { text.SetTextCut(Field(n)->Caption()); });
    Record.Pais = Pais->GetCode();
    Record.ProvinciaNum = Provincia->GetCode();
    // Just one form of the province is stored: the code for a home address, the free text for any
    // other. The unused one is cleared, so a change of country leaves no stale province behind.
    if (Record.Pais == HomeCountryNumber()) Record.Provincia.SetTextCut("");
    else Record.ProvinciaNum = 0;
    Record.Nacionalidad = static_cast<int16_t>(Nacionalidad->GetCode());
    Record.FechaExpedicion = Expedicion->Date();
    Record.FechaCaducidad = Validez->Date();
    Record.FechaNacimiento = Nacimiento->Date();
    Record.Sexo = Sexo->GetCode();
    Record.TipoCliente = TipoCliente->GetCode();
    Record.Procedencia = Procedencia->GetCode();
    Record.Mailing = Listas->Mask;
    Record.Empresa = Empresa->Numero;
    TarjetaPanel->GetTarjeta(Record.Tarjeta);
}

bool TClForm::DuplicateDocument()
{
    const std::string typed = Dni->Caption();
    if (typed.empty()) return false;
    const int32_t tipo = TipoDoc->GetCode(), nacion = Nacionalidad->GetCode();
    OwnCursor ix("CLDNI");
    ix->Clear();
    ix->Rec<CL_RECORD>().Documento.SetTextCut(typed);
    // Read back from the record because SetTextCut may have shortened the text; comparing with the
    // typed text would then miss equal documents.
    const std::string key = ix->Rec<CL_RECORD>().Documento.Text();
    for (bool ok = ix->Search(); ok && ix->Rec<CL_RECORD>().Documento.Text() == key; ok = ix->Next()) {
        const CL_RECORD& other = ix->Rec<CL_RECORD>();
        // Several clients may share a document text, so the whole run of equal keys is walked. The
        // client's own entry is skipped by its stored number. The same number under a foreign type
        // counts only with the same nationality; under a DNI or residence permit it counts
        // whatever the nationality.
        if (other.Numero != LoadedNumero && other.TipoDocumento == tipo && (TipoNacional(tipo) || other.Nacionalidad == nacion))
            return true;
    }
    return false;
}

// The checks before ReadFields look at the controls alone, so a refusal there leaves Record as
// loaded. After ReadFields a failure has to put Record back itself.
void TClForm::Save(TObject*)
{
    if (const std::string error = DniError(); !error.empty()) {
        Refuse(error);
        return;
    }
    if (const std::string nombre = Field(kFieldNombre)->Caption(); Nuevo && nombre.find_first_not_of(' ') == std::string::npos) {
        Refuse("Falta el nombre");
        return;
    }
    // An empty postal code passes, since all_of is true for an empty text.
    if (const std::string cp = Field(kFieldCodigoPostal)->Caption();
        Pais->GetCode() == HomeCountryNumber() && !std::all_of(cp.begin(), cp.end(), IsDigit)) {
        Refuse("El código postal de una dirección en España lleva sólo cifras");
        return;
    }
    if (DuplicateDocument()) {
        Refuse("D.N.I. duplicado");
        return;
    }
    // Serves both to undo ReadFields after a failure and to find out, after success, which
    // listeners to call.
    const CL_RECORD before = Record;
    ReadFields();
    // A new client is left out because Write gives it its number.
    if (!Nuevo && Record.Numero != LoadedNumero && NumeroExists(Record.Numero)) {  // taken since the field was left
        Refuse("Número ya existe");
        Record = before;
        return;
    }
    const CL_RECORD typed = Record;
    // Created before the write so that it spans it; AfterFailedSave receives it together with the
    // result.
    const TServerCutWatch corte;
    const int rc = Write();
    if (rc == kClienteDesaparecido) {  // deleted at another workstation: nothing written, still editing
        Record = typed;
        Refuse("Cliente borrado en otro puesto, no se ha guardado");
        return;
    }
    if (rc != 0) {  // reported by the cursor; the controls keep what was typed
        // Brings back the loaded number and stamp, which the next attempt starts from.
        Record = before;
        AfterFailedSave(rc, corte);
        return;
    }
    if (RecordTarget) *RecordTarget = Record;
    Nuevo = false;
    // Follows a changed or newly given number; the next Save, Delete or reload looks the client up
    // by it.
    LoadedNumero = Record.Numero;
    ListasModificadas = false;
    ShowRecord();
    // Any part of the name: the lists order clients by their surnames.
    const bool renamed = std::strcmp(Record.Nombre.Chars, before.Nombre.Chars) != 0 ||
                         std::strcmp(Record.Apellido1.Chars, before.Apellido1.Chars) != 0 ||
                         std::strcmp(Record.Apellido2.Chars, before.Apellido2.Chars) != 0;
    if (Record.Numero != before.Numero && OnNumeroChanged) OnNumeroChanged(this);
    if (renamed && OnNombreChanged) OnNombreChanged(this);
    if (std::strcmp(Record.Documento.Chars, before.Documento.Chars) != 0 && OnCifChanged) OnCifChanged(this);
    SetEditing(false);
    // Close comes last, once the listeners have run and editing has been switched off.
    if (CloseAfterSave) Close();
}

// Returns 0 on success, otherwise the failing result or one of the form's own codes. Record may
// already be altered when it fails, so Save restores it.
int TClForm::Write()
{
    // A new client takes its number under the file lock, taken before the group and released
    // after its commit or rollback.
    std::unique_ptr<FileLock> lock;
    if (Nuevo) {
        lock = std::make_unique<FileLock>("CLIENTE");
        // A lock refused with result 0 must not be returned as it is, because Save would take 0
        // for success.
        if (!lock->Locked()) return lock->Result() != 0 ? lock->Result() : kSinBloqueoClform;
    }
    // Declared after the lock and therefore destroyed before it: an early return below ends the
    // group while the lock is still held.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("CLNUMERO");
    ix->Clear();
    if (Nuevo) {
        ix->Last();  // all zero when the file is empty
        if (!ix->OK() && !IsNoRecord(ix->Result)) return ix->Result;
        // The number follows the highest in the file and replaces whatever the edit held: after
        // 123 comes 124, and an empty file gives 0 + 1 = 1.
        Record.Numero = ix->Rec<CL_RECORD>().Numero + 1;
        ix->Rec<CL_RECORD>() = Record;
        if (!ix->Add()) return ix->Result;
    } else {
        // Looked up by the stored number, as Record may already hold a new one typed by the user.
        ix->Rec<CL_RECORD>().Numero = LoadedNumero;
        if (!ix->Find()) return IsNoRecord(ix->Result) ? kClienteDesaparecido : ix->Result;
        ix->Rec<CL_RECORD>() = Record;  // with the loaded stamp: a change made meanwhile is refused
        if (!ix->Update()) return ix->Result;
    }
    // Takes back the record as the cursor holds it after the write, so the form goes on from the
    // stored version. It happens before the commit; if that fails, Save puts the earlier copy
    // back.
    Record = ix->Rec<CL_RECORD>();
    return group.Commit();
}

// Discards what was typed by showing the stored record again. When the read fails the controls and
// the editing state stay as they are.
bool TClForm::ReloadStored()
{
    if (!ReadStored("CLNUMERO", LoadedNumero, Record)) return false;
    ShowRecord();
    SetEditing(false);
    return true;
}

void TClForm::ButtonClick()
{
    switch (Button) {
    case kBorrarClform: Delete(); return;
    case kLeerCarne:
    case kLeerCarneColor:
    case kLeerPasaporte: Scan(Button); return;
    case kDatosAdicionales: Notes(); return;
    // Other buttons, such as 3 and 4 added in SetupComponent, are handled by the base form.
    default: TPartnerForm::ButtonClick();
    }
}

// Refuses while links or invoices name the client, and asks for confirmation only after those
// checks. The stored number is used throughout, so an unsaved change in the number edit has no
// effect.
void TClForm::Delete()
{
    if (LoadedNumero == 0) return;
    const int32_t numero = LoadedNumero;
    // Receives a copy of the entry found, since the cursor inside Refers is gone when it returns;
    // the message needs its Localizador.
    EL_RECORD link{};
    if (Refers<EL_RECORD>(
            "ELCLFE", [&](EL_RECORD& el) { el.Cliente = numero; }, [&](const EL_RECORD& el) { return el.Cliente == numero; },
            &link)) {
        Refuse("Cliente tiene redodids " + std::to_string(link.Localizador));
        return;
    }
    if (Refers<FA_RECORD>(
            "FATIPA",
            [&](FA_RECORD& fa) {
                // The payer type is part of the match, because an invoice with the same number
                // under another type is not this client's.
                fa.TipoPagador = 'C';
                fa.Pagador = numero;
            },
            [&](const FA_RECORD& fa) { return fa.TipoPagador == 'C' && fa.Pagador == numero; })) {
        Refuse("Cliente tiene facturas");
        return;
    }
    if (!ConfirmDelete()) return;
    OwnCursor ix("CLNUMERO");
    ix->Clear();
    ix->Rec<CL_RECORD>().Numero = numero;
    if (!ix->Find() || !ix->Delete()) return;  // reported by the cursor
    // Number, name and document all vanish with the client, so each listener that is set is told,
    // without comparing as Save does.
    for (auto* event : {&OnNumeroChanged, &OnNombreChanged, &OnCifChanged})
        if (*event) (*event)(this);
    Close();
}

void TClForm::Scan(int button)
{
    SCAN_RECORD scan{};
    const ScanPrompt prompt = [](const std::string& text) { return ShowMessageBox(text, 2, 4 | 8) == mrOk; };
    const int rc = button == kLeerPasaporte ? LeerPasaporte(scan, prompt) : LeerCarnet(scan, button == kLeerCarneColor, prompt);
    // Cancelling is the user's own choice and ends without a message; other non-zero results show
    // the scanner's text.
    if (rc == kLecturaCancelada) return;
    if (rc != 0) {
        Refuse("Error scanning " + ScanErrorText());
        return;
    }
    ApplyScan(scan);
}

void TClForm::ApplyScan(const SCAN_RECORD& scan)
{
    const std::string shown = Dni->Caption();
    // A scan may fill a form with no document or one showing the same document. A different one is
    // refused, so that one person's card does not end up on another client.
    if (!shown.empty() && shown != BlankControls(scan.Documento.Text())) {  // as stored
        Refuse("D.N.I. diferente, no se modifica datos");
        return;
    }
    CL_RECORD cliente{};
    if (SaveClienteDocumento(scan, cliente) != 0) return;  // reported by the client
    // The record comes back already saved and is loaded like any other, replacing edits not yet
    // saved.
    SetClRecord(cliente);
}

void TClForm::Notes()
{
    // The position is looked up once per loaded client. A client that is not stored is not found,
    // and the method ends there.
    if (ClienteRecNo == 0) {
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        ix->Rec<CL_RECORD>().Numero = LoadedNumero;
        if (!ix->Find()) return;
        ClienteRecNo = ix->RecNo;
    }
    auto memo = CreateUnique<TMemoForm>(this);
    memo->Cursor = &DbCatalog().File("CLIENTE");
    // The memo form works directly on this form's Record, so what it changes there is seen here
    // without copying.
    memo->Record = reinterpret_cast<uint8_t*>(&Record);
    if (!memo->ShowMemo(ClienteRecNo)) return;  // said
    memo->ShowModal();
    // Read before the reset, which destroys the memo form. The caller's copy is refreshed only if
    // the notes were saved.
    const bool saved = memo->Saved;
    memo.reset();
    if (saved && RecordTarget) *RecordTarget = Record;
}
