/*
 * Edits one company of the file EMPRESA. SetEmRecord takes the record in and ShowRecord fills the
 * controls; Save runs its checks on the controls, has ReadFields copy them into Record and lets
 * Write store company and memo in one write group. Grabado then makes the stored record the loaded
 * one and raises the change events. LoadedNumero keeps the number the company is stored under, so
 * that a number typed over it is a renumbering and not another company.
 */
#include "frontoffice/masterdata/emform.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/estadobox.h"
#include "frontoffice/masterdata/listascorreo.h"
#include "frontoffice/masterdata/tarjetapanel.h"
#include "frontoffice/masterdata/usecur.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr int kMantEmpresas = 12;
// An outcome of Write itself, beside 0 and the results of the database calls; Save answers it with
// its own message.
constexpr int kNombreExiste = -1;
constexpr int kSinBloqueoEmform = -2;  // the file lock was not granted and no result says why
constexpr int kFieldEstado = 2, kFieldListasButton = 14, kFieldListas = 15, kFieldProvincia = 8;

// The place in this table, counted from 1, is the field number used below, and Fields counts from
// 0: C.I.F. is field 9 and Fields[8], the ledger account field 16 and Fields[15]. Moving a row
// means changing the kField constants, ForEachTextEmform and those literal indexes too.
constexpr TPartnerField kFieldsEmform[] = {
    {"Número", 0},  {"-Estado", 0},          {"Nombre", 30}, {"Contacto", 40},        {"Dirección", 30},  {"C.P. - Ciudad", 5},
    {"-", 25},      {"Prov / País", 20},     {"C.I.F.", 15}, {"Cuenta bancaria", 20}, {"Teléfono", 10},   {"Fax", 10},
    {"e-mail", 40}, {"Listas de correo", 0}, {"-", 0},       {"Cuenta contable", 10}, {"Página web", 40},
};

// Calls fn(field number, text member) for every text field of the record.
template <typename R, typename Fn> void ForEachTextEmform(R& r, Fn fn)
{
    // Numbers 1, 2, 14 and 15 are left out because they have controls of their own. The same list
    // serves for limiting, showing and reading, so a text member missing here would be neither
    // shown nor saved.
    fn(3, r.Nombre);
    fn(4, r.Contacto);
    fn(5, r.Direccion);
    fn(6, r.CodigoPostal);
    fn(7, r.Poblacion);
    fn(8, r.Provincia);
    fn(9, r.Cif);
    fn(10, r.CuentaBancaria);
    fn(11, r.Telefono);
    fn(12, r.Fax);
    fn(13, r.EMail);
    fn(16, r.Cuenta);
    fn(17, r.Web);
}

// Reads the last entry of the index by number. SetEmRecord adds 1, so the first company of an
// empty file gets number 1.
int32_t LastNumero()
{
    OwnCursor ix("EMNUMERO");
    ix->Clear();
    ix->Last();  // all zero when the file is empty
    return ix->Rec<EM_RECORD>().Numero;
}

// Whether the first entry at or after the key set by fill belongs to the company.
template <typename R, typename Fill, typename Match> bool RefersEm(const char* index, Fill fill, Match match)
{
    OwnCursor ix(index);
    ix->Clear();
    fill(ix->Rec<R>());
    // Search can stop at an entry of another company, such as 15 when 12 has none, so the entry
    // found is compared as well.
    return ix->Search() && match(ix->Rec<R>());
}

}  // namespace

// Builds a ledger account from the prefix, zeros and the company number, filled up to the given
// number of digits: prefix 430, 8 digits and company 27 give 43000027. Without a prefix there is
// no proposal and the result is empty. Where prefix and number already reach the width, no zeros
// go in: with 4 digits the same company gives 43027.
std::string CuentaEmpresa(const std::string& prefix, int32_t digits, int32_t numero)
{
    if (prefix.empty()) return {};
    const std::string head = prefix.substr(0, 5);
    std::string tail = std::to_string(numero).substr(0, 5);
    const size_t width = static_cast<size_t>(std::clamp<int32_t>(digits, 0, 10));
    while (head.size() + tail.size() < width) tail.insert(0, "0");
    return (head + tail).substr(0, 10);
}

TEmForm::TEmForm(TComponent* owner) : TPartnerForm(owner) { Alta = TAltaIncierta("EMPRESA"); }

void TEmForm::SetupComponent()
{
    TPartnerForm::SetupComponent();
    // The callback supplies the control of a field that needs a special one and connects its
    // change event where it has one; nullptr leaves the field to BuildFields.
    BuildFields("Empresa", kFieldsEmform, 5, [this](int n) -> TControl* {
        switch (n) {
        case kFieldEstado:
            Estado = Create<TEstadoBox>(Datos);
            Estado->SetTipo('E');
            Estado->OnChange = [this](TObject* s) { Changed(s); };
            return Estado;
        case kFieldProvincia: {
            auto* edit = Create<TDNIEdit>(Datos);
            edit->SetMaxLength(20);
            edit->SetWidth(CharWidths(21));
            edit->OnChange = [this](TObject* s) { Changed(s); };
            return edit;
        }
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
        default: return nullptr;
        }
    });
    ForEachTextEmform(Record, [this](int n, const auto& text) { LimitToField(*Fields[static_cast<size_t>(n - 1)], text); });
    Opciones->AddButton(3);
    Opciones->AddButton(4);
    Opciones->AddButton(7);
    const bool listas = OptListasDeCorreo();
    // Without the option the two rows are only hidden. The controls are still created, because
    // ShowRecord and ReadFields use Listas in either case.
    RowVisible[kFieldListasButton - 1] = listas;
    RowVisible[kFieldListas - 1] = listas;
    TarjetaPanel = Create<TTarjetaPanel>(this);
    TarjetaPanel->SetParent(this);
    TarjetaPanel->OnChange = [this](TObject* s) { Changed(s); };
    // MemoPanel is created only with this option, so ShowRecord and Write test it before touching
    // a memo.
    if (OptMemoEnEmpresas()) {
        Adicionales = Create<TQGroupBox>(this);
        Adicionales->SetParent(this);
        Adicionales->SetCaption("Datos adicionales");
        MemoPanel = Create<TMemoPanel>(Adicionales);
        MemoPanel->SetParent(Adicionales);
        MemoPanel->OnChange = [this](TObject* s) { MemoChanged(s); };
        MemoPanel->SetLeft(GapWidth());
        MemoPanel->SetBottom(GapWidth());
        Adicionales->SetWidth(MemoPanel->Width() + 2 * GapWidth());
        Adicionales->SetHeight(MemoPanel->Height() + GapWidth() + CharHeights(1));
        Below.push_back(Adicionales);
    }
    Below.push_back(TarjetaPanel);
    Resize();
    SetEditing(false);
}

// A record with stamp 0 is a new company. It is given the last number plus 1 and an account built
// from it, both only proposals: Write settles the number under the file lock. CuentaPropuesta
// remembers the proposed account, so that Write can tell it from one typed by the user.
void TEmForm::SetEmRecord(const EM_RECORD& record)
{
    Record = record;
    Nuevo = record.Sello == 0;
    Alta.Olvidar();
    CuentaPropuesta.clear();
    if (Nuevo) {
        Record.Numero = LastNumero() + 1;
        const CX_RECORD cx = ReadContaux();
        CuentaPropuesta = CuentaEmpresa(cx.PrefijoEmpresas.Text(), cx.DigitosCuenta, Record.Numero);
        if (!CuentaPropuesta.empty()) Record.Cuenta.SetTextCut(CuentaPropuesta);
    }
    LoadedNumero = Record.Numero;
    MemoModificado = false;
    ListasModificadas = false;
    ShowRecord();
    SetEditing(false);
}

void TEmForm::ShowRecord()
{
    // Filling the controls can raise their change events; while Loading is set, MemoChanged does
    // not take that for an edit.
    Loading = true;
    const int32_t numero = Record.Numero;  // by value: the record is packed
    NumeroEdit->SetValue(numero);
    if (numero != 0) {
        // A company with bookings does not offer the delete button. Delete looks again, since a
        // booking may have been added after the form was shown.
        const bool reservas = RefersEm<EG_RECORD>(
            "EGEMFE", [&](EG_RECORD& eg) { eg.Empresa = numero; }, [&](const EG_RECORD& eg) { return eg.Empresa == numero; });
        Opciones->ShowButton(7, !reservas);
    }
    Estado->SetEstado(static_cast<int16_t>(Record.EstadoCuenta));
    ForEachTextEmform(Record, [this](int n, const auto& text) { Fields[static_cast<size_t>(n - 1)]->SetCaption(text.Text()); });
    Listas->SetMask(Record.Mailing);
    TarjetaPanel->SetTarjeta(Record.Tarjeta);
    if (MemoPanel) {
        // The memo is read through the catalog's file object for EMPRESA, which Write uses too. It
        // is therefore freed before and after, and a memo that cannot be read is shown as empty.
        TDbFile& file = DbCatalog().File("EMPRESA");
        file.Rec<EM_RECORD>() = Record;
        file.FreeMemo();
        if (Record.Memo != 0 && !file.GetMemo()) file.FreeMemo();
        MemoPanel->SetMemo(file.Memo);
        file.FreeMemo();
    }
    Resize();
    if (IsSoloLectura()) SetReadOnly(true);
    Loading = false;
}

// Stamp and memo reference are not touched here and stay as read. Everything else typed replaces
// the values in Record, so the caller keeps a copy to go back to.
void TEmForm::ReadFields()
{
    NumeroEdit->Validate();
    Record.Numero = NumeroEdit->GetELongInt();
    Record.EstadoCuenta = Estado->GetEstado();
    ForEachTextEmform(Record, [this](int n, auto& text) { text.SetTextCut(Fields[static_cast<size_t>(n - 1)]->Caption()); });
    Record.Mailing = Listas->Mask;
    TarjetaPanel->GetTarjeta(Record.Tarjeta);
}

bool TEmForm::NumeroExists(int32_t numero)
{
    OwnCursor ix("EMNUMERO");
    ix->Clear();
    ix->Rec<EM_RECORD>().Numero = numero;
    return ix->Find();
}

// The checks look at the controls and come before ReadFields, so a refusal there leaves Record as
// it was. After ReadFields, a failed write puts back the copy in before.
void TEmForm::Save(TObject*)
{
    if (!CheckRight(kMantEmpresas, false)) return;
    // A new company whose last save was cut off is looked for first: stored, it is not stored again.
    if (const EM_RECORD antes = Record; !AltaPorGrabar(Record, [&] { Grabado(antes); })) return;
    if (OptNIFObligatorioEnEmpresas() && Fields[8]->Caption().empty()) {
        Refuse("NIF obligatorio");
        return;
    }
    // Record has not been read from the controls yet, so CheckIdFiscal gets the typed tax id in
    // the control and the previous one as text.
    if (!CheckNombre(3) || !CheckIdFiscal(*Fields[8], Record.Cif.Text())) return;
    if (!CheckCuenta(OptCuentaObligatoriaEnEmpresas(), Fields[15]->Caption())) return;
    const EM_RECORD before = Record;
    ReadFields();
    // Number 0 means nothing is written: the form goes back to the record it showed.
    if (Record.Numero == 0) {
        Record = before;
        ShowRecord();
        SetEditing(false);
        return;
    }
    if (Record.Numero != LoadedNumero && NumeroExists(Record.Numero)) {  // taken since the field was left
        Refuse("Número ya existe");
        Record = before;
        return;
    }
    const TAltaIncierta::TGuardia guardia;
    const int rc = Write();
    if (rc == kNombreExiste) {
        Refuse("Nombre ya existe en la base de datos");
        ShowRecord();
        SetEditing(false);
        return;
    }
    if (rc != 0) {  // reported by the cursor; the controls keep what was typed
        Record = before;
        AfterFailedSave(rc, guardia);
        return;
    }
    Grabado(before);
    Alta.Hecha();
}

// Runs after a successful Write, and also when a save that was cut off turns out to be stored. The
// events compare with the record from before the save: a new company proposed as 41 but stored as
// 42 raises OnNumeroChanged. RecordTarget is filled first, so the handlers already find the new
// values there.
void TEmForm::Grabado(const EM_RECORD& before)
{
    if (RecordTarget) *RecordTarget = Record;
    Nuevo = false;
    const bool renumbered = Record.Numero != before.Numero;
    LoadedNumero = Record.Numero;
    ListasModificadas = false;
    ShowRecord();
    if (renumbered && OnNumeroChanged) OnNumeroChanged(this);
    if (std::strcmp(Record.Nombre.Chars, before.Nombre.Chars) != 0 && OnNombreChanged) OnNombreChanged(this);
    if (std::strcmp(Record.Cif.Chars, before.Cif.Chars) != 0 && OnCifChanged) OnCifChanged(this);
    SetEditing(false);
}

// Returns 0 once the group is committed, otherwise one of the two negative constants or the result
// of the call that failed. Leaving early skips the commit, so company and memo are stored together
// or not at all.
int TEmForm::Write()
{
    // A new company takes its number under the file lock, taken before the group and released
    // after its commit or rollback.
    std::unique_ptr<FileLock> lock;
    if (Nuevo) {
        lock = std::make_unique<FileLock>("EMPRESA");
        if (!lock->Locked()) return lock->Result() != 0 ? lock->Result() : kSinBloqueoEmform;
    }
    // Declared after lock and so destroyed before it: the group is settled while the number is
    // still protected. Swapping the two would let another workstation look for a free number too
    // early.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("EMNUMERO");
    ix->Clear();
    // A stored company is looked up under its old number. When 12 is renumbered to 30, the cursor
    // stands on 12 and the update writes 30 into that same record.
    ix->Rec<EM_RECORD>().Numero = Nuevo ? Record.Numero : LoadedNumero;
    bool found = ix->Find();
    // Only the result for no record means the number is free; a failed read must not pass for
    // that.
    if (!found && !IsNoRecord(ix->Result)) return ix->Result;
    if (Nuevo && found) {  // the proposed number was taken meanwhile: last + 1
        ix->Clear();
        ix->Last();
        const int32_t numero = ix->Rec<EM_RECORD>().Numero + 1;
        // The account follows the new number only while it is still the proposed one; an account
        // typed by the user is kept.
        if (!CuentaPropuesta.empty() && Record.Cuenta.Raw() == CuentaPropuesta) {
            const CX_RECORD cx = ReadContaux();
            CuentaPropuesta = CuentaEmpresa(cx.PrefijoEmpresas.Text(), cx.DigitosCuenta, numero);
            Record.Cuenta.SetTextCut(CuentaPropuesta);
        }
        Record.Numero = numero;
        found = false;
    }
    if (found) {
        ix->Rec<EM_RECORD>() = Record;
        if (!ix->Update()) return ix->Result;
    } else {
        OwnCursor byName("EMNOMBRE");
        byName->Clear();
        byName->Rec<EM_RECORD>().Nombre = Record.Nombre;
        if (byName->Find()) return kNombreExiste;
        // As with the number, only a clear no record lets the company be added.
        if (!IsNoRecord(byName->Result)) return byName->Result;
        ix->Rec<EM_RECORD>() = Record;
        if (!ix->Add()) return ix->Result;
    }
    // Taken back from the cursor, because the memo step works on the record as just written.
    Record = ix->Rec<EM_RECORD>();
    if (MemoPanel && MemoModificado) {
        TDbFile& file = DbCatalog().File("EMPRESA");
        file.Rec<EM_RECORD>() = Record;
        file.RecNo = ix->RecNo;
        file.Memo = MemoPanel->GetMemo();
        bool ok = true;
        // A reference of 0 in Record.Memo means no memo is stored yet. Text is then added, or
        // updated where there is a reference; emptied text deletes a stored memo, and with neither
        // text nor reference nothing is done.
        if (!file.Memo.empty()) ok = Record.Memo == 0 ? file.AddMemo() : file.UpdateMemo();
        else if (Record.Memo != 0) ok = file.DeleteMemo();
        file.FreeMemo();
        if (!ok) return file.Result;
        // The memo calls work on the file object's copy of the record, so Record is taken from
        // there.
        Record = file.Rec<EM_RECORD>();
    }
    return group.Commit();
}

// Reads the company again under the number it was loaded with. If that fails, the controls keep
// what they show.
bool TEmForm::ReloadStored()
{
    if (!ReadStored("EMNUMERO", LoadedNumero, Record)) return false;
    ShowRecord();
    SetEditing(false);
    return true;
}

// The memo has a flag of its own because it is stored apart from the record: Write leaves it alone
// unless it was edited.
void TEmForm::MemoChanged(TObject* sender)
{
    if (Loading) return;
    MemoModificado = true;
    Changed(sender);
}

void TEmForm::ButtonClick()
{
    // The deletion is handled here and not passed on to the base class, unlike the other buttons.
    if (Button == 7) {
        Delete();
        return;
    }
    TPartnerForm::ButtonClick();
}

// Refuses while a booking, a customer or an invoice names the company. The lookups all run and a
// later one replaces the text, so a company with both bookings and invoices is refused for its
// invoices.
void TEmForm::Delete()
{
    if (!CheckRight(kMantEmpresas, false) || Record.Numero == 0) return;
    const int32_t numero = Record.Numero;
    std::string refusal;
    if (RefersEm<EG_RECORD>(
            "EGEMFE", [&](EG_RECORD& eg) { eg.Empresa = numero; }, [&](const EG_RECORD& eg) { return eg.Empresa == numero; }))
        refusal = "Empresa tiene redodids";
    if (RefersEm<CL_RECORD>(
            "CLEMNO", [&](CL_RECORD& cl) { cl.Empresa = numero; }, [&](const CL_RECORD& cl) { return cl.Empresa == numero; }))
        refusal = "Empresa tiene clientes";
    if (RefersEm<FA_RECORD>(
            "FATIPA",
            [&](FA_RECORD& fa) {
                // The payer number alone is not enough: the type is set in the key and compared
                // again on the entry found.
                fa.TipoPagador = 'E';
                fa.Pagador = numero;
            },
            [&](const FA_RECORD& fa) { return fa.TipoPagador == 'E' && fa.Pagador == numero; }))
        refusal = "Empresa tiene facturas";
    if (!refusal.empty()) {
        Refuse(refusal);
        return;
    }
    if (!ConfirmDelete()) return;
    OwnCursor ix("EMNUMERO");
    ix->Clear();
    ix->Rec<EM_RECORD>().Numero = LoadedNumero;
    if (!ix->Find() || !ix->Delete()) return;  // reported by the cursor
    // After a deletion all three events are raised without comparing values, and before Close, so
    // the handlers still get an open form.
    for (auto* event : {&OnNumeroChanged, &OnNombreChanged, &OnCifChanged})
        if (*event) (*event)(this);
    Close();
}
