/*
 * Edits an agency's master record and keeps the AGTABLA summary in step with it. SetAgRecord takes
 * a record, or prepares a new one when its number is 0, and ShowRecord fills the controls; Save
 * checks them, copies them back through ReadFields and stores them with Write. Agency and summary
 * change within one write group, so both are stored or neither, and deletion works the same way
 * with the price data added. Rights, options and existing invoices decide which fields can be
 * changed, and ReadFields leaves the locked ones as they were in the record. Record holds the
 * working copy, LoadedNumero the number under which it is stored.
 */
#include "frontoffice/masterdata/agform.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/agtablaentry.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/agnombre.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/estadobox.h"
#include "frontoffice/masterdata/listascorreo.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/masterdata/usecur.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr TColor kColorSoloLectura = 0xE0E0E0;  // the fields of a group the operator may not change

// Numbers of the operator's rights: the first is asked for saving and deleting, the others for
// changing the state and the fiscal and accounting data.
constexpr int kMantAgencias = 4;
constexpr int kModEstadoAgencia = 22;
constexpr int kModDatosFiscales = 23;
// Results of Write's own beside those of the engine. Save answers this one with a message about
// the number and treats every other non-zero result as a failed write.
constexpr int kNumeroTomado = -1;
constexpr int kSinBloqueo = -2;  // the file lock was not granted and no result says why
constexpr int16_t kInactiva = 3;
// Two flags sharing the record's Propia byte; the second is stored only together with the first.
constexpr uint8_t kBitPropia = 1, kBitUsoInterno = 2;
constexpr int kBorrar = 7, kCupos = 6, kConexion = 9, kAdicionales = 60;

// The order counts: a row's position, from one, is the number by which the form addresses it, so a
// row added in the middle shifts those behind it.
constexpr TPartnerField kGenerales[] = {
    {"Número", 0},
    {"-Estado", 0},
    {"Nombre", 30},
    {"Dirección", 35},
    {"C.P. - Ciudad", 7},
    {"-", 25},  // the record holds 25 characters: a narrower edit would cut a stored city
    {"Prov / País", 20},
    {"Teléfono", 15},
    {"-", 15},
    {"Fax", 15},
    {"-", 15},
    {"e-mail", 40},
    {"Listas de correo", 0},
    {"-", 0},
    {"Página web", 40},
    {"Tipo agencia", 0},
    {"Cupo", 0},
    {"Contrato en vigor", 0},
    {"-Comunitaria", 0},
    {"I.V.A. incl.", 0},
    {"Extras al crédito", 0},
    {"Agencia propia", 0},
    {"-Uso interno", 0},
};
constexpr TPartnerField kContables[] = {
    {"Cuenta bancaria", 20}, {"-Cuenta prepago", 10}, {"Cuenta contable", 10}, {"-Cuenta comisión", 10}};
constexpr TPartnerField kFiscales[] = {{"C.I.F", 15},        {"Nombre", 30}, {"Dirección", 35},
                                       {"C.P. - Ciudad", 7}, {"-", 20},      {"Prov / País", 25}};

// Calls fn(field number, text member) for every text of "Datos generales".
template <typename R, typename Fn> void ForEachGeneral(R& r, Fn fn)
{
    // ShowRecord and ReadFields both go through this list, so a text added here is shown and
    // stored alike. These numbers count from one and callers subtract 1; those of the two lists
    // below are used as indexes directly.
    fn(TAgForm::kNombre, r.Nombre);
    fn(TAgForm::kDireccion, r.Direccion);
    fn(TAgForm::kCodigoPostal, r.CodigoPostal);
    fn(TAgForm::kPoblacion, r.Poblacion);
    fn(TAgForm::kProvincia, r.Provincia);
    fn(TAgForm::kTelefono, r.Telefono);
    fn(TAgForm::kTelefono2, r.Telefono2);
    fn(TAgForm::kFax, r.Fax);
    fn(TAgForm::kFax2, r.Fax2);
    fn(TAgForm::kEMail, r.EMail);
    fn(TAgForm::kWeb, r.Web);
}
template <typename R, typename Fn> void ForEachContable(R& r, Fn fn)
{
    fn(TAgForm::kCuentaBancaria, r.CuentaBancaria);
    fn(TAgForm::kCuentaPrepago, r.CuentaPrepago);
    fn(TAgForm::kCuenta, r.Cuenta);
    fn(TAgForm::kCuentaComision, r.CuentaComision);
}
template <typename R, typename Fn> void ForEachFiscal(R& r, Fn fn)
{
    fn(TAgForm::kCif, r.Cif);
    fn(TAgForm::kNombreFiscal, r.NombreFiscal);
    fn(TAgForm::kDireccionFiscal, r.DireccionFiscal);
    fn(TAgForm::kCodigoPostalFiscal, r.CodigoPostalFiscal);
    fn(TAgForm::kPoblacionFiscal, r.PoblacionFiscal);
    fn(TAgForm::kProvinciaFiscal, r.ProvinciaFiscal);
}

// Whether the first entry of index at or after the agency's key belongs to it.
template <typename R> bool Refers(const char* index, int16_t numero)
{
    OwnCursor ix(index);
    ix->Clear();
    ix->Rec<R>().Agencia = numero;
    // Search stops at the key or the next one after it, so the number is compared again: for
    // agency 12 an index that goes on with 15 gives false.
    return ix->Search() && ix->Rec<R>().Agencia == numero;
}

// Deletes every record of the agency's price data through index (kind 'A', then the agency).
// 0, or the failed request's result.
template <typename R> int DeleteAll(const char* index, int16_t numero)
{
    OwnCursor ix(index);
    for (;;) {
        // Every round searches from the start of the agency's key, since the entry found before
        // has been deleted. With two entries for agency 12, the third search meets another agency
        // or the end of the index, and the loop ends with 0.
        ix->Clear();
        ix->Rec<R>().Tipo = 'A';
        ix->Rec<R>().Numero = numero;
        // Running off the end of the index is the normal finish; another result is a failed read
        // and goes to the caller, who gives up the group.
        if (!ix->Search()) return IsNoRecord(ix->Result) ? 0 : ix->Result;
        if (ix->Rec<R>().Tipo != 'A' || ix->Rec<R>().Numero != numero) return 0;
        if (!ix->Delete()) return ix->Result;
    }
}

// Leaves the byte's other bits alone: clearing bit 2 in 3 leaves 1.
void SetBit(uint8_t& flags, uint8_t bit, bool on) { flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit); }

}  // namespace

int16_t PrimerNumeroAgenciaLibre()
{
    OwnTable t("AGTABLA");
    int32_t numero = 1;
    // Walks the summary in key order until a number is skipped: keys 1, 2, 4 give 3, and a table
    // without 1 gives 1. The count stops at 32767, the largest number the record holds. The result
    // is a proposal, not a reservation; Write checks it again under the file lock.
    for (bool ok = t->Find(1); ok && t->CurrentKey() == numero && numero < 32767; ok = t->Next()) ++numero;
    return static_cast<int16_t>(numero);
}

TAgForm::TAgForm(TComponent* owner) : TPartnerForm(owner) {}

// The cast is unchecked, so n must be one of the fields for which SetupComponent creates a check
// box.
TQCheckBox* TAgForm::Check(int n) const { return static_cast<TQCheckBox*>(Fields[static_cast<size_t>(n - 1)]); }

void TAgForm::SetupComponent()
{
    TPartnerForm::SetupComponent();
    BuildFields("Agencia", kGenerales, 5, [this](int n) -> TControl* {
        switch (n) {
        case kEstado:
            Estado = Create<TEstadoBox>(Datos);
            Estado->SetTipo('A');
            Estado->OnChange = [this](TObject* s) { TipoChanged(s); };
            return Estado;
        case kListasButton:
            ListasButton = Create<TQButton>(Datos);
            ListasButton->SetCaption("");
            ListasButton->SetWidth(CharHeights(1));
            ListasButton->OnClick = [this](TObject* s) { ListsButtonClick(s); };
            return ListasButton;
        case kListas:
            Listas = Create<TSelectedListasDeCorreoBox>(Datos);
            Listas->SetWidth(CharWidths(25));
            return Listas;
        case kTipo:
            Tipo = Create<TTalonarioBox>(Datos);
            Tipo->OnChange = [this](TObject* s) { TipoChanged(s); };
            return Tipo;
        case kCupo:
        case kContrato:
        case kComunitaria:
        case kIvaIncluido:
        case kExtrasCredito:
        case kPropia:
        case kUsoInterno: {
            auto* check = Create<TQCheckBox>(Datos);
            check->SetCaption("");
            check->SetWidth(CharWidths(3));
            // All the check boxes report here, though only four have a member of their own; the
            // rest are reached through Check.
            check->OnClick = [this](TObject* s) { FieldChanged(s); };
            if (n == kCupo) Cupo = check;
            if (n == kIvaIncluido) IvaIncluido = check;
            if (n == kPropia) Propia = check;
            if (n == kUsoInterno) UsoInterno = check;
            return check;
        }
        // Null leaves the row to the base form's ordinary field.
        default: return nullptr;
        }
    });
    for (int n : {1, 2, 3, 4, 5, 6, kBorrar, 8, 9, kAdicionales}) Opciones->AddButton(n);
    const bool listas = OptListasDeCorreo();
    // A row switched off by an option still has its controls, so showing and reading the record
    // need no test for them.
    RowVisible[kListasButton - 1] = listas;
    RowVisible[kListas - 1] = listas;
    RowVisible[kCupo - 1] = OptUsarCupos();
    RowVisible[kPropia - 1] = OptMultiplesAgenciasInternas();
    auto group = [this](const char* caption) {
        auto* box = Create<TQGroupBox>(this);
        box->SetParent(this);
        box->SetCaption(caption);
        return box;
    };
    Contables = group("Datos contables");
    BuildRows(Contables, kContables, nullptr, captionsContables_, labelsContables_, CamposContables, visibleContables_);
    Fiscales = group("Datos fiscales");
    BuildRows(
        Fiscales, kFiscales,
        [this](int n) -> TControl* {
            // Rows are numbered from one here while kCif is an index from zero, hence the + 1.
            // This row alone gets the identity number edit.
            if (n != kCif + 1) return nullptr;
            auto* edit = Create<TDNIEdit>(Fiscales);
            edit->SetMaxLength(15);
            edit->SetWidth(CharWidths(16));
            edit->OnChange = [this](TObject* s) { FieldChanged(s); };
            return edit;
        },
        captionsFiscales_, labelsFiscales_, CamposFiscales, visibleFiscales_);
    Below.push_back(Fiscales);
    Below.push_back(Contables);
    Resize();
    SetEditing(false);
}

void TAgForm::Resize()
{
    // Setting the widths below can call Resize again; that nested call, and one made before the
    // exit bar exists, is left to the base form.
    if (Arranging || !ExitBar) return TPartnerForm::Resize();
    // The two lower groups get their own size first, because the widest of the three then sets the
    // common width.
    ArrangeRows(Contables, captionsContables_, labelsContables_, CamposContables, visibleContables_);
    ArrangeRows(Fiscales, captionsFiscales_, labelsFiscales_, CamposFiscales, visibleFiscales_);
    TPartnerForm::Resize();
    Arranging = true;
    const int width = std::max({Datos->Width(), Contables->Width(), Fiscales->Width()});
    for (TQGroupBox* box : {Datos, Contables, Fiscales}) box->SetWidth(width);
    // While an agency is being chosen the option buttons are hidden and the window ends behind the
    // general data.
    Opciones->SetVisible(!Choosing);
    Opciones->SetLeft(RightPlusGap(*Datos));
    SetClientWidth(Choosing ? RightPlusGap(*Datos) : RightPlusGap(*Opciones));
    ExitBar->Resize();
    Arranging = false;
}

void TAgForm::SetupShow()
{
    TPartnerForm::SetupShow();
    Center();
    NumeroEdit->SetFocus();
}

void TAgForm::SetAgRecord(const AG_RECORD& record)
{
    Record = record;
    // Taken before a new agency gets its proposed number, so LoadedNumero stays 0 until the first
    // save.
    LoadedNumero = Record.Numero;
    Nuevo = Record.Numero == 0;
    // Remembered apart from Record, because the allotment box goes by the state the agency was
    // loaded with, not by one just picked.
    estadoCargado_ = Record.EstadoCuenta;
    ListasModificadas = false;
    RecNo = 0;
    Facturada = false;
    NumeroEdit->SetReadOnly(!Nuevo);
    if (!Nuevo) {
        // An invoice freezes the agency's price mode and its included-tax flag, except in debug
        // mode.
        Facturada = Refers<FA_RECORD>("FAAGFE", Record.Numero);
    } else {
        Record.Numero = PrimerNumeroAgenciaLibre();
        const CX_RECORD cx = ReadContaux();
        // The proposed account is made from the prefix, the number of digits and the agency
        // number; an empty result leaves the account as it came.
        const std::string cuenta = CuentaEmpresa(cx.PrefijoAgencias.Text(), cx.DigitosCuenta, Record.Numero);
        if (!cuenta.empty()) Record.Cuenta.SetTextCut(cuenta);
    }
    ShowRecord();
}

bool TAgForm::ReadOnlyTipo() const { return Facturada && !DebugMode(); }

void TAgForm::SetUsoInternoVisible(bool visible)
{
    RowVisible[kUsoInterno - 1] = visible;
    UsoInterno->SetVisible(visible);
    Resize();
}

void TAgForm::ShowRecord()
{
    // Filling the controls fires their change events. With Loading set, FieldChanged and
    // SetEditing return at once, so showing a record does not count as editing it; it has to be
    // cleared before the SetEditing call below.
    Loading = true;
    const int32_t numero = Record.Numero;  // by value: the record is packed
    NumeroEdit->SetValue(numero);
    Estado->SetEstado(Record.EstadoCuenta);
    // The rights are kept as members so that ReadFields decides by the same answer that locked the
    // controls.
    derechoEstado_ = HasRight(kModEstadoAgencia);
    derechoFiscal_ = HasRight(kModDatosFiscales) && !IsSoloLectura();
    Estado->SetReadOnly(!derechoEstado_);
    ForEachGeneral(Record, [this](int n, const auto& text) { Fields[static_cast<size_t>(n - 1)]->SetCaption(text.Text()); });
    Listas->SetMask(Record.Mailing);
    Tipo->SetCode(GetPrecioModo(Record));
    Tipo->SetReadOnly(ReadOnlyTipo());
    Cupo->SetChecked(Record.Cupo != 0);
    Check(kContrato)->SetChecked(Record.ContratoEnVigor != 0);
    Check(kComunitaria)->SetChecked(Record.Comunitaria != 0);
    IvaIncluido->SetChecked(Record.IvaIncluido != 0);
    Check(kExtrasCredito)->SetChecked(Record.ExtrasCredito != 0);
    Propia->SetChecked((Record.Propia & kBitPropia) != 0);
    UsoInterno->SetChecked((Record.Propia & kBitUsoInterno) != 0);
    ForEachContable(Record,
                    [this](int n, const auto& text) { CamposContables[static_cast<size_t>(n)]->SetCaption(text.Text()); });
    ForEachFiscal(Record, [this](int n, const auto& text) { CamposFiscales[static_cast<size_t>(n)]->SetCaption(text.Text()); });
    Cupo->SetEnabled(OptUsarCupos());
    SetUsoInternoVisible((Record.Propia & kBitPropia) != 0);
    Loading = false;
    SetEditing(false);
    // Comes after SetEditing, which sets the controls' state itself.
    if (IsSoloLectura()) SetReadOnly(true);
    if (!derechoFiscal_) {
        // Shown as read-only: greyed fields and the caption saying so.
        for (auto [box, caption] : {std::pair{Contables, "Datos contables"}, std::pair{Fiscales, "Datos fiscales"}}) {
            box->SetReadOnly(true);
            // Built from the plain caption each time, so showing the record again does not add the
            // suffix twice.
            box->SetCaption(std::string(caption) + " (solo lectura)");
        }
        for (TControl* campo : CamposContables) campo->SetColor(kColorSoloLectura);
        for (TControl* campo : CamposFiscales) campo->SetColor(kColorSoloLectura);
    }
}

void TAgForm::SetEditing(bool editing)
{
    if (Loading) return;
    // The base form goes first, and the agency's own restrictions are then laid over what it set.
    TPartnerForm::SetEditing(editing);
    Tipo->SetReadOnly(ReadOnlyTipo());
    IvaIncluido->SetEnabled(!Facturada || DebugMode());
    // An agency loaded as inactive cannot be given an allotment until it has been saved in another
    // state; Save renews estadoCargado_.
    Cupo->SetEnabled(OptUsarCupos() && (DebugMode() || estadoCargado_ != kInactiva));
    ShowButtons();
}

void TAgForm::ShowButtons()
{
    // Goes by the record and not by the check box: after ticking the allotment the two buttons
    // appear once it is saved.
    Opciones->ShowButton(kCupos, Record.Cupo != 0);
    Opciones->ShowButton(kConexion, Record.Cupo != 0);
    Opciones->ShowButton(kAdicionales, OptMemoEnAgencias());
}

void TAgForm::FieldChanged(TObject* sender)
{
    if (Loading) return;
    if (sender == Propia) {
        const bool propia = Propia->Checked();
        // Internal use needs an own agency, so unticking one removes the other before its row is
        // hidden.
        if (!propia) UsoInterno->SetChecked(false);
        SetUsoInternoVisible(propia && OptUsarAgenciasUsoInterno());
    }
    Changed(sender);
}

void TAgForm::ReadFields()
{
    // The clamp below keeps the cast to 16 bits in range: 40000 becomes 32767 and a negative
    // number 0, with which Save stores nothing.
    NumeroEdit->Validate();
    // Only a new agency takes the number typed: a stored one keeps its number and its summary.
    Record.Numero = Nuevo ? static_cast<int16_t>(std::clamp<int32_t>(NumeroEdit->GetELongInt(), 0, 32767))
                          : static_cast<int16_t>(LoadedNumero);
    // Without the right the record keeps its state, whatever the box shows.
    if (derechoEstado_) Record.EstadoCuenta = Estado->GetEstado();
    ForEachGeneral(Record, [this](int n, auto& text) { text.SetTextCut(Fields[static_cast<size_t>(n - 1)]->Caption()); });
    Record.Mailing = Listas->Mask;
    // The same test that locked the control: an invoiced agency keeps its stored mode and tax
    // flag. When the mode is written, the old field is cleared so that the record holds one mode.
    if (!ReadOnlyTipo()) {
        Record.PrecioModo = static_cast<uint8_t>(Tipo->GetCode());
        Record.PrecioModoAntiguo = 0;
        Record.IvaIncluido = IvaIncluido->Checked() ? 1 : 0;
    }
    // With the allotment option off, saving clears the flag even if the record had it.
    Record.Cupo = Cupo->Checked() && OptUsarCupos() ? 1 : 0;
    Record.ContratoEnVigor = Check(kContrato)->Checked() ? 1 : 0;
    Record.Comunitaria = Check(kComunitaria)->Checked() ? 1 : 0;
    Record.ExtrasCredito = Check(kExtrasCredito)->Checked() ? 1 : 0;
    SetBit(Record.Propia, kBitPropia, Propia->Checked());
    SetBit(Record.Propia, kBitUsoInterno, Propia->Checked() && UsoInterno->Checked());
    if (derechoFiscal_) {
        ForEachContable(Record,
                        [this](int n, auto& text) { text.SetTextCut(CamposContables[static_cast<size_t>(n)]->Caption()); });
        ForEachFiscal(Record, [this](int n, auto& text) { text.SetTextCut(CamposFiscales[static_cast<size_t>(n)]->Caption()); });
    }
    // Has to follow the line that copies the check box, which would otherwise set the flag again:
    // state 3 with a ticked box is stored with Cupo 0.
    if (Record.EstadoCuenta == kInactiva) Record.Cupo = 0;
}

bool TAgForm::NumeroExists(int32_t numero)
{
    // Also protects the cast below, where 65537 would become agency 1.
    if (numero < 1 || numero > 32767) return false;
    OwnTable t("AGTABLA");
    if (t->Find(numero)) return true;
    // A number missing from the summary may still be taken in the agency file, so both are asked.
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = static_cast<int16_t>(numero);
    return ix->Find();
}

void TAgForm::Save(TObject*)
{
    if (!CheckRight(kMantAgencias, false)) {
        ShowRecord();
        return;
    }
    // An agency whose prices include tax may go without the tax number.
    if (OptNIFObligatorioEnAgencias() && CamposFiscales[kCif]->Caption().empty() && !IvaIncluido->Checked()) {
        Refuse("NIF obligatorio");
        return;
    }
    // These checks read the controls and leave Record untouched, so a refusal needs no undoing and
    // what was typed stays.
    if (!CheckNombre(kNombre) || !CheckIdFiscal(*CamposFiscales[kCif], Record.Cif.Text())) return;
    if (!CheckCuenta(OptCuentaObligatoriaEnAgencias(), CamposContables[kCuenta]->Caption())) return;
    // The other two accounts are checked as well, but the option that makes an account obligatory
    // is not applied to them.
    for (int otra : {kCuentaPrepago, kCuentaComision})
        if (!CheckCuenta(false, CamposContables[static_cast<size_t>(otra)]->Caption())) return;
    if (NumeroEdit->Validate() && NumeroEdit->GetELongInt() > 32767) {
        Refuse("Número de agencia entre 1 y 32767");
        return;
    }
    // ReadFields overwrites Record. Every exit without a stored agency puts this copy back, and
    // the copy also tells at the end which events are due.
    const AG_RECORD before = Record;
    ReadFields();
    if (Record.Numero == 0) {  // nothing is stored
        Record = before;
        ShowRecord();
        return;
    }
    // Created before Write so that it covers the whole save; AfterFailedSave receives it with the
    // result.
    const TServerCutWatch corte;
    const int rc = Write();
    if (rc == kNumeroTomado) {  // another workstation took the number meanwhile: nothing written
        Record = before;
        Refuse("Número ya existe");
        return;
    }
    if (rc != 0) {  // reported by the cursor; the controls keep what was typed
        Record = before;
        AfterFailedSave(rc, corte);
        return;
    }
    // The caller's own copy is renewed only now, when the group has been committed.
    if (RecordTarget) *RecordTarget = Record;
    // Stored now: a second save updates it instead of refusing its own number.
    Nuevo = false;
    NumeroEdit->SetReadOnly(true);
    LoadedNumero = Record.Numero;
    estadoCargado_ = Record.EstadoCuenta;
    ListasModificadas = false;
    ShowRecord();
    // The events come last, when form and record already agree, so a handler can read the new
    // values.
    if (Record.Numero != before.Numero && OnNumeroChanged) OnNumeroChanged(this);
    if (std::strcmp(Record.Nombre.Chars, before.Nombre.Chars) != 0 && OnNombreChanged) OnNombreChanged(this);
}

int TAgForm::Write()
{
    // A new agency's number is checked again under the file lock, taken before the group and
    // released after its commit or rollback.
    std::unique_ptr<FileLock> lock;
    if (Nuevo) {
        lock = std::make_unique<FileLock>("AGENCIA");
        // A lock refused without a result must still reach Save as a failure, hence the value of
        // its own.
        if (!lock->Locked()) return lock->Result() != 0 ? lock->Result() : kSinBloqueo;
    }
    // Declared after the lock and so destroyed before it: the group is over by the time another
    // workstation can get the lock. A return ahead of Commit leaves neither the agency nor its
    // summary stored.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = Nuevo ? Record.Numero : static_cast<int16_t>(LoadedNumero);
    const bool found = ix->Find();
    // A record that is not there is a valid answer here, while a failed read must not be taken for
    // a free number.
    if (!found && !IsNoRecord(ix->Result)) return ix->Result;
    if (Nuevo && found) return kNumeroTomado;
    ix->Rec<AG_RECORD>() = Record;
    // An existing agency deleted elsewhere in the meantime is not found and is added again under
    // its number.
    if (found ? !ix->Update() : !ix->Add()) return ix->Result;
    const AG_RECORD stored = ix->Rec<AG_RECORD>();
    if (const int rc = UpdateAgTabla(stored); rc != 0) return rc;
    if (const int rc = group.Commit(); rc != 0) {
        DbReport(DbReportKind::Message, WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando agencia"));
        return rc;
    }
    // Record changes after the commit and not before, so a failure on the way leaves the form's
    // copy alone.
    Record = stored;
    return 0;
}

int TAgForm::UpdateAgTabla(const AG_RECORD& stored)
{
    OwnTable t("AGTABLA");
    const bool exists = t->Find(stored.Numero);
    const AT_RECORD entry = AgTablaEntry(stored);
    // An unchanged summary is not written again, which spares the table a needless update.
    if (exists && SameAgTablaEntry(t->Rec<AT_RECORD>(), entry)) return 0;
    // Read before the next line overwrites the table's buffer: an updated entry keeps its Sello, a
    // new one starts with 0.
    const double sello = exists ? t->Rec<AT_RECORD>().Sello : 0.0;
    t->Rec<AT_RECORD>() = entry;
    t->Rec<AT_RECORD>().Sello = sello;
    const int rc = exists ? t->Update() : t->Add();
    // Reported here only if the table has not done so, to avoid two messages for one failure.
    if (rc != 0 && !t->FailureReported()) ReportWriteFailure(rc, exists ? DbWrite::Update : DbWrite::Add, "AGTABLA");
    return rc;
}

bool TAgForm::ReloadStored()
{
    // Looks under the stored number, not the one typed. When the read fails the controls keep
    // their contents.
    if (!ReadStored("AGNUMERO", LoadedNumero, Record)) return false;
    ShowRecord();
    SetEditing(false);
    return true;
}

void TAgForm::ButtonClick()
{
    switch (Button) {
    case kBorrar: Borrar(); return;
    case kAdicionales: Notes(); return;
    default: TPartnerForm::ButtonClick();
    }
}

void TAgForm::Borrar()
{
    // A new agency has nothing stored to delete.
    if (!CheckRight(kMantAgencias, false) || Nuevo) return;
    const int16_t numero = static_cast<int16_t>(LoadedNumero);
    // Invoices and bookings refer to the agency by number, so either kind prevents the deletion
    // before the operator is asked to confirm it.
    if (Refers<FA_RECORD>("FAAGFE", numero)) {
        Refuse("Agencia tiene facturas");
        return;
    }
    if (Refers<EG_RECORD>("EGAGFE", numero)) {
        Refuse("Agencia tiene redodids");
        return;
    }
    if (!ConfirmDelete()) return;
    if (DeleteStored() != 0) return;  // reported by the cursor; nothing was deleted
    // The name list still holds the deleted agency; it is dropped before the handlers run, as they
    // may want the names again.
    DiscardAgNameList();
    if (OnNumeroChanged) OnNumeroChanged(this);
    if (OnNombreChanged) OnNombreChanged(this);
    Close();
}

int TAgForm::DeleteStored()
{
    const int16_t numero = static_cast<int16_t>(LoadedNumero);
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = numero;
    // An agency already gone is no error: its price data and summary entry are still removed. Any
    // other failure ends the group without a commit.
    if (ix->Find()) {
        if (!ix->Delete()) return ix->Result;
    } else if (!IsNoRecord(ix->Result)) {
        return ix->Result;
    }
    if (const int rc = DeleteAll<PrRecord>("PRAGFE", numero); rc != 0) return rc;
    if (const int rc = DeleteAll<PdRecord>("PDAGFE", numero); rc != 0) return rc;
    OwnTable t("AGTABLA");  // AGNOMBRE follows through the table's notice
    if (t->Find(numero))
        if (const int rc = t->Delete(); rc != 0) {
            if (!t->FailureReported()) ReportWriteFailure(rc, DbWrite::Delete, "AGTABLA");
            return rc;
        }
    const int rc = group.Commit();
    // The commit belongs to no cursor or table that would report it, so its failure is reported
    // here.
    if (rc != 0) DbReport(DbReportKind::Message, WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " borrando agencia"));
    return rc;
}

void TAgForm::Notes()
{
    TDbFile& file = DbCatalog().File("AGENCIA");
    // The memo is reached by record number, which is looked up once and kept until SetAgRecord
    // loads another agency.
    if (RecNo == 0) {
        OwnCursor ix("AGNUMERO");
        ix->Clear();
        ix->Rec<AG_RECORD>().Numero = static_cast<int16_t>(LoadedNumero);
        if (!ix->Find()) return;  // reported by the cursor, or no longer stored
        RecNo = ix->RecNo;
    }
    auto form = CreateUnique<TMemoForm>(this);
    auto* bevel = Create<TAgBevel>(form.get());
    bevel->SetParent(form.get());
    bevel->SetAgRecord(Record);
    form->Header = bevel;
    form->Cursor = &file;
    // The memo form works directly on the bytes of Record, which as a member outlives the local
    // form.
    form->Record = reinterpret_cast<uint8_t*>(&Record);
    if (!form->ShowMemo(RecNo)) return;  // said
    form->Resize();
    form->ShowModal();
    // Released after the dialog has closed, since the form uses the file's memo until then.
    file.FreeMemo();
    if (form->Saved && RecordTarget) *RecordTarget = Record;
}
