#include "frontoffice/masterdata/csform.h"

#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr int kNumeroTomadoCsform = -1;
constexpr int kBorrarCsform = 7;

// "-" alone: the row goes on without a label of its own. The tax id takes 15 and keeps 10.
constexpr TPartnerField kFieldsCsform[] = {
    {"Número", 0},       {"Nombre", 30},   {"Dirección", 35}, {"C.P. - Ciudad", 5}, {"-", 25},
    {"Prov / País", 20}, {"Teléfono", 10}, {"Fax", 10},       {"e-mail", 40},       {"C.I.F.", 15},
};

constexpr int kCifCsform = 10;

template <typename R, typename Fn> void ForEachTextCsform(R& r, Fn fn)
{
    fn(2, r.Nombre);
    fn(3, r.Direccion);
    fn(4, r.CodigoPostal);
    fn(5, r.Poblacion);
    fn(6, r.Provincia);
    fn(7, r.Telefono);
    fn(8, r.Fax);
    fn(9, r.EMail);
    fn(kCifCsform, r.Cif);
}

}  // namespace

TCsForm::TCsForm(TComponent* owner) : TPartnerForm(owner) {}

void TCsForm::SetupComponent()
{
    TPartnerForm::SetupComponent();
    BuildFields("Intermediario", kFieldsCsform, 4, nullptr);
    // The tax id is typed as written (15, blanks and dashes too) and stored normalised in its 10.
    ForEachTextCsform(Record, [this](int n, const auto& text) {
        if (n != kCifCsform) LimitToField(*Fields[static_cast<size_t>(n - 1)], text);
    });
    Opciones->AddButton(3);
    Opciones->AddButton(4);
    Opciones->AddButton(kBorrarCsform);
    Resize();
    SetEditing(false);
}

void TCsForm::SetCsRecord(const CS_RECORD& record)
{
    Record = record;
    LoadedNumero = Record.Numero;
    Nuevo = LoadedNumero == 0;
    ShowRecord();
    SetEditing(false);
}

void TCsForm::ShowRecord()
{
    Loading = true;
    const int32_t numero = Record.Numero;  // by value: the record is packed
    NumeroEdit->SetValue(numero);
    NumeroEdit->SetReadOnly(!Nuevo);
    ForEachTextCsform(Record, [this](int n, const auto& text) { Fields[static_cast<size_t>(n - 1)]->SetCaption(text.Text()); });
    if (IsSoloLectura()) SetReadOnly(true);
    Loading = false;
}

void TCsForm::ReadFields()
{
    NumeroEdit->Validate();
    Record.Numero = NumeroEdit->GetELongInt();
    ForEachTextCsform(Record, [this](int n, auto& text) { text.SetTextCut(Fields[static_cast<size_t>(n - 1)]->Caption()); });
}

bool TCsForm::NumeroExists(int32_t numero)
{
    OwnTable t("CENTRAL");
    return t->Find(numero);
}

void TCsForm::Save(TObject*)
{
    if (!CheckNombre(2) || !CheckIdFiscal(*Fields[kCifCsform - 1], Record.Cif.Text())) return;
    if (CS_RECORD probe{}; !probe.Cif.SetText(Fields[kCifCsform - 1]->Caption())) {
        Refuse("El C.I.F. tiene más de 10 caracteres");
        if (Fields[kCifCsform - 1]->CanFocus()) Fields[kCifCsform - 1]->SetFocus();
        return;
    }
    OwnTable t("CENTRAL");
    const bool found = !Nuevo && t->Find(LoadedNumero);
    // The fields go over the record as it was shown, with the stamp it was read with: one changed
    // meanwhile at another workstation is refused (9017), never written over.
    const CS_RECORD before = Record;
    ReadFields();
    if (Record.Numero == 0) {  // nothing is written
        Record = before;
        ShowRecord();
        SetEditing(false);
        return;
    }
    const TAltaIncierta::TGuardia guardia;
    const int rc = Write(before, found);
    if (rc == kNumeroTomadoCsform) {
        Record = before;
        Refuse("Número ya existe");
        return;
    }
    if (rc != 0) {  // reported by the table; the controls keep what was typed
        Record = before;
        AfterFailedSave(rc, guardia);
        return;
    }
    Nuevo = false;
    LoadedNumero = Record.Numero;
    ShowRecord();
    SetEditing(false);
}

int TCsForm::Write(const CS_RECORD& old, bool found)
{
    OwnTable t("CENTRAL");
    if (found && Record.Numero == old.Numero) {
        t->Rec<CS_RECORD>() = Record;
        if (const int rc = t->Update(); rc != 0) return rc;
        Record = t->Rec<CS_RECORD>();
        return 0;
    }
    if (t->Find(Record.Numero)) return kNumeroTomadoCsform;
    // Renumbering deletes the old key and adds the new one in one group: never one without the
    // other. The new key is written as never stored (stamp 0), which the database takes only
    // while the key is free, so a number taken at another workstation meanwhile is not overwritten.
    {
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) return group.Status();
        if (found) {
            // The old number goes only as it was read: rewritten first over the stamp it was read
            // with, so that one changed meanwhile at another workstation is refused.
            t->Rec<CS_RECORD>() = old;
            if (const int rc = t->Update(); rc != 0) return rc;
            if (const int rc = t->Delete(); rc != 0) return rc;
        }
        Record.Estado = ' ';
        Record.Sello = 0.0;
        t->Rec<CS_RECORD>() = Record;
        if (const int rc = t->Update(); rc != 0) return rc;
        Record = t->Rec<CS_RECORD>();
        if (const int rc = group.Commit(); rc != 0) return rc;
    }
    SyncCatalog().WaitForNotices();  // the table copy holds the change before the form reads it again
    return 0;
}

bool TCsForm::ReloadStored()
{
    OwnTable t("CENTRAL");
    if (!t->Find(LoadedNumero)) return false;
    Record = t->Rec<CS_RECORD>();
    ShowRecord();
    SetEditing(false);
    return true;
}

void TCsForm::ButtonClick()
{
    if (Button == kBorrarCsform) Delete();
    TPartnerForm::ButtonClick();
}

void TCsForm::Delete()
{
    const int32_t numero = LoadedNumero;
    if (numero == 0) return;
    {
        OwnCursor ix("EGCSFE");
        ix->Clear();
        ix->Rec<EG_RECORD>().Intermediario = numero;
        if (ix->Search() && ix->Rec<EG_RECORD>().Intermediario == numero) {
            const int32_t localizador = ix->Rec<EG_RECORD>().Localizador;
            Refuse("Intermediario tiene redodids " + std::to_string(localizador));
            return;
        }
    }
    if (!ConfirmDelete()) return;
    OwnTable t("CENTRAL");
    if (t->Find(numero) && t->Delete() != 0) return;  // reported by the table
    Close();
}
