#include "frontoffice/masterdata/pvform.h"

#include <cstring>
#include <memory>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/usecur.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr int kNumeroTomadoPvform = -1;
constexpr int kSinBloqueoPvform = -2;  // the file lock was not granted and no result says why

// "-" alone: the row goes on without a label of its own.
constexpr TPartnerField kFieldsPvform[] = {
    {"Número", 0},       {"Nombre", 30},          {"Contacto", 40},        {"Dirección", 30}, {"C.P. - Ciudad", 5}, {"-", 25},
    {"Prov / País", 20}, {"C.I.F.", 15},          {"Teléfonos", 20},       {"-", 20},         {"Fax", 20},          {"-", 20},
    {"e-mail", 40},      {"Cuenta contable", 10}, {"Cuenta bancaria", 20}, {"Pag. web", 40},
};

// Calls fn(field number, text member) for every text field of the record.
template <typename R, typename Fn> void ForEachTextPvform(R& r, Fn fn)
{
    fn(2, r.Nombre);
    fn(3, r.Contacto);
    fn(4, r.Direccion);
    fn(5, r.CodigoPostal);
    fn(6, r.Poblacion);
    fn(7, r.Provincia);
    fn(8, r.Cif);
    fn(9, r.Telefono);
    fn(10, r.Telefono2);
    fn(11, r.Fax);
    fn(12, r.Fax2);
    fn(13, r.EMail);
    fn(14, r.Cuenta);
    fn(15, r.CuentaBancaria);
    fn(16, r.Web);
}

}  // namespace

TPvForm::TPvForm(TComponent* owner) : TPartnerForm(owner) { Alta = TAltaIncierta("PROVE"); }

void TPvForm::SetupComponent()
{
    TPartnerForm::SetupComponent();
    BuildFields("Proveedor", kFieldsPvform, 5, nullptr);
    ForEachTextPvform(Record, [this](int n, const auto& text) { LimitToField(*Fields[static_cast<size_t>(n - 1)], text); });
    Opciones->AddButton(13);
    Opciones->AddButton(7);
    Resize();
    SetEditing(false);
}

void TPvForm::ButtonClick()
{
    TPartnerForm::ButtonClick();
    ShowNotAvailable(Button == 13 ? "TComprasProveedor" : "TBorrarProveedor");
}

void TPvForm::SetPvRecord(const PV_RECORD& record)
{
    Record = record;
    LoadedNumero = Record.Numero;
    Nuevo = LoadedNumero == 0;
    Alta.Olvidar();
    ShowRecord();
    SetEditing(false);
}

void TPvForm::ShowRecord()
{
    Loading = true;
    const int32_t numero = Record.Numero;  // by value: the record is packed
    NumeroEdit->SetValue(numero);
    NumeroEdit->SetReadOnly(!Nuevo);
    ForEachTextPvform(Record, [this](int n, const auto& text) { Fields[static_cast<size_t>(n - 1)]->SetCaption(text.Text()); });
    if (IsSoloLectura()) SetReadOnly(true);
    Loading = false;
}

void TPvForm::ReadFields()
{
    NumeroEdit->Validate();
    Record.Numero = Nuevo ? NumeroEdit->GetELongInt() : LoadedNumero;
    ForEachTextPvform(Record, [this](int n, auto& text) { text.SetTextCut(Fields[static_cast<size_t>(n - 1)]->Caption()); });
}

bool TPvForm::NumeroExists(int32_t numero)
{
    OwnCursor ix("PVNUMERO");
    ix->Clear();
    ix->Rec<PV_RECORD>().Numero = numero;
    return ix->Find();
}

void TPvForm::Save(TObject*)
{
    if (!CheckRight(opMantProveedores, false)) return;
    // A new supplier whose last save was cut off is looked for first: stored, it is not stored again.
    if (const PV_RECORD antes = Record; !AltaPorGrabar(Record, [&] { Grabado(antes); })) return;
    if (!CheckNombre(2) || !CheckIdFiscal(*Fields[7], Record.Cif.Text()) || !CheckCuenta(false, Fields[13]->Caption())) return;
    const PV_RECORD before = Record;
    ReadFields();
    if (Record.Numero == 0) {  // a new supplier without a number: nothing is stored
        Record = before;
        ShowRecord();
        SetEditing(false);
        return;
    }
    const TAltaIncierta::TGuardia guardia;
    const int rc = Write();
    if (rc == kNumeroTomadoPvform) {  // another supplier holds it: nothing written
        Record = before;
        Refuse("Número ya existe");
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

void TPvForm::Grabado(const PV_RECORD& before)
{
    if (RecordTarget) *RecordTarget = Record;
    Nuevo = false;
    LoadedNumero = Record.Numero;
    ShowRecord();
    if (Record.Numero != before.Numero && OnNumeroChanged) OnNumeroChanged(this);
    if (std::strcmp(Record.Nombre.Chars, before.Nombre.Chars) != 0 && OnNombreChanged) OnNombreChanged(this);
    if (std::strcmp(Record.Cif.Chars, before.Cif.Chars) != 0 && OnCifChanged) OnCifChanged(this);
    SetEditing(false);
}

int TPvForm::Write()
{
    // A new supplier's number is checked again under the file lock, taken before the group and
    // released after its commit or rollback.
    std::unique_ptr<FileLock> lock;
    if (Nuevo) {
        lock = std::make_unique<FileLock>("PROVE");
        if (!lock->Locked()) return lock->Result() != 0 ? lock->Result() : kSinBloqueoPvform;
    }
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("PVNUMERO");
    ix->Clear();
    ix->Rec<PV_RECORD>().Numero = Record.Numero;
    const bool found = ix->Find();
    if (!found && !IsNoRecord(ix->Result)) return ix->Result;
    if (Nuevo && found) return kNumeroTomadoPvform;
    ix->Rec<PV_RECORD>() = Record;
    if (found ? !ix->Update() : !ix->Add()) return ix->Result;
    const PV_RECORD stored = ix->Rec<PV_RECORD>();
    if (const int rc = group.Commit(); rc != 0) return rc;
    Record = stored;
    return 0;
}

bool TPvForm::ReloadStored()
{
    if (!ReadStored("PVNUMERO", LoadedNumero, Record)) return false;
    ShowRecord();
    SetEditing(false);
    return true;
}
