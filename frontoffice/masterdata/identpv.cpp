/*
 * Keeps one supplier record and the two keys that lead to it, number and tax id, in step with the
 * edits on screen. Leaving the number or tax id edit runs an exact lookup that fills Record, takes
 * the other key from it, raises the change event and redraws the three texts. The button fills the
 * same Record by a name search. Whatever the route, ShowProveedor comes last and copies both keys
 * back from Record, so a failed lookup ends with the keys of the empty record.
 */
#include "frontoffice/masterdata/identpv.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/identidad.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/pvform.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/masterdata/usecur.h"

namespace {

const TIdentShape kPvShape{"Proveedor", "C.I.F.", "ZZZZ9", 6, 30, true, {"Buscar"}, 'P'};

}  // namespace

TIdentPv::TIdentPv(TComponent* owner) : TIdentBox(owner, kPvShape) {}

bool TIdentPv::SetProveedor(int32_t numero)
{
    bool found = true;
    // The number already held skips lookup and event, and found stays true, so leaving an
    // untouched edit is not refused.
    if (numero != Numero) {
        Numero = numero;
        found = FindExact(
            "PVNUMERO", [numero](PV_RECORD& pv) { pv.Numero = numero; }, Record);
        Cif = Record.Cif.Text();
        Changed();
    }
    ShowProveedor();
    return found;
}

void TIdentPv::ShowProveedor()
{
    Numero = Record.Numero;
    Cif = Record.Cif.Text();
    ShowTexts(Numero, Record.Nombre.Text(), Cif);
}

bool TIdentPv::SetCif(const std::string& text)
{
    bool found = true;
    if (text != Cif) {
        Cif = text;
        found = FindExact(
            "PVCIF", [&text](PV_RECORD& pv) { pv.Cif.SetTextCut(text); }, Record);
        // The number is taken over before Changed, so a handler that reads it gets the supplier
        // just found.
        Numero = Record.Numero;
        Changed();
    }
    ShowProveedor();
    return found;
}

void TIdentPv::SetReadOnly(bool flag)
{
    // An operator who may only read gets the read-only box whatever flag says; a later call with
    // false cannot open it.
    if (IsSoloLectura()) {
        TIdentBox::SetReadOnly(true);
        return;
    }
    for (TEdit* edit : {static_cast<TEdit*>(NumeroEdit), static_cast<TEdit*>(NombreEdit), static_cast<TEdit*>(CifEdit)})
        edit->SetReadOnly(flag);
    for (TQButton* b : Buttons) b->SetEnabled(!flag);
}

void TIdentPv::NumberExit()
{
    const int32_t value = NumeroEdit->GetELongInt();
    // Zero is an emptied edit: it clears the supplier without a message.
    if (!SetProveedor(value) && value != 0) Refuse("Proveedor no existe");
}

void TIdentPv::TaxExit()
{
    const std::string text = JuzgarIdentidad(CifEdit->Caption(), TipoIdentidad::Fiscal).Texto;  // as stored
    if (!SetCif(text) && !text.empty()) Refuse("Proveedor no existe");
}

void TIdentPv::ButtonClick(int)
{
    Nombre = NombreEdit->Caption();  // leaving the name edit keeps nothing: the search takes it here
    Search(Nombre, &Record);
    TakeChosen(Record);
    ShowProveedor();
}

void TIdentPv::NewFromList(TReScroll& list)
{
    if (!CheckRight(opMantProveedores, false)) return;
    int32_t last = 0;
    {
        OwnCursor ix("PVNUMERO");
        // With no suppliers last stays 0 and 1 is proposed; after 41 it is 42. The inner block
        // ends the cursor before the modal form opens.
        if (ix->Last()) last = ix->Rec<PV_RECORD>().Numero;
    }
    auto form = CreateUnique<TPvForm>(this);
    form->SetPvRecord(PV_RECORD{});  // a new supplier: the number proposed, still editable
    form->NumeroEdit->SetValue(last + 1);
    form->ShowModal();
    CloseAndRefocus(list, form);
    list.Browse(nullptr, 'R');
}
