/*
 * Looks up agencies by number or by the start of their name and keeps Record, Numero and Cif in
 * step with what the box shows. NumberExit and NameExit handle typed input and raise the change
 * event, while the setters only show. ButtonClick goes through the base class's list search, which
 * can also open the agency form for a new record.
 */
#include "frontoffice/masterdata/identag.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/agform.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/masterdata/usecur.h"

namespace {

const TIdentShape kAgShape{"Agencia", "C.I.F.", "ZZZZ9", 6, 30, false, {"Buscar"}, 'A'};
constexpr int32_t kPrecios = 8, kCuposIdentag = 9;

}  // namespace

TIdentAg::TIdentAg(TComponent* owner) : TIdentBox(owner, kAgShape) {}

bool TIdentAg::SetAgencia(int32_t numero)
{
    // The current number counts as found without another lookup, even if the earlier lookup
    // failed.
    bool found = true;
    if (numero != Numero) {
        Numero = numero;
        found = false;
        // Emptied before the lookup, so an unknown number never stands beside the previous
        // agency's name and tax id.
        Record = AG_RECORD{};
        if (numero >= 1 && numero <= 32767) {  // a 16-bit key: no wrapped lookup
            OwnCursor ix("AGNUMERO");
            ix->Clear();
            // Without the range check, 65537 would wrap to 1 here and bring up agency 1.
            ix->Rec<AG_RECORD>().Numero = static_cast<int16_t>(numero);
            found = ix->Find();
            if (found) Record = ix->Rec<AG_RECORD>();
        }
        Cif = Record.Cif.Text();
    }
    ShowAgencia();
    return found;
}

void TIdentAg::SetAgRecord(const AG_RECORD& record)
{
    Record = record;
    Numero = Record.Numero;
    Cif = Record.Cif.Text();
    ShowAgencia();
}

void TIdentAg::ShowAgencia() { ShowTexts(Numero, Record.Nombre.Text(), Cif); }

void TIdentAg::BuscarNombre()
{
    Nombre = UpperCaseAscii(NombreEdit->Caption());
    OwnCursor ix("AGNOMBRE");
    ix->Clear();
    ix->Rec<AG_RECORD>().Nombre.SetTextCut(Nombre);
    if (!ix->Search()) return;
    const AG_RECORD& found = ix->Rec<AG_RECORD>();
    // Search stops at the first name not below the typed one, which need not match: "VIB" may land
    // on "VOLAR", and the prefix test turns that away.
    if (UpperCaseAscii(found.Nombre.Text()).starts_with(Nombre)) {
        Record = found;
        Numero = Record.Numero;
        Cif = Record.Cif.Text();
        ShowAgencia();
    } else {
        Refuse("Agencia no existe");
    }
}

void TIdentAg::SetRequired(bool flag)
{
    Required = flag;
    NumeroEdit->SetRequired(flag);
}

// Holds a single snapshot: a second Store replaces the first, and Restore can be repeated.
void TIdentAg::Store()
{
    storedRecord_ = Record;
    storedNumero_ = Numero;
    storedNombre_ = Nombre;
    storedCif_ = Cif;
}

void TIdentAg::Restore()
{
    Record = storedRecord_;
    Numero = storedNumero_;
    Nombre = storedNombre_;
    Cif = storedCif_;
    ShowAgencia();
}

void TIdentAg::NumberExit()
{
    const int32_t value = NumeroEdit->GetELongInt();
    // An unchanged number or 0 does nothing, so leaving the field empty keeps the current agency.
    if (value == Numero || value == 0) return;
    if (SetAgencia(value)) Changed();
    else if (NumeroEdit->CanFocus()) NumeroEdit->SetFocus();
}

void TIdentAg::NameExit()
{
    if (NombreEdit->Caption() == Record.Nombre.Text()) return;
    BuscarNombre();
    Changed();
}

void TIdentAg::ButtonClick(int)
{
    // Search starts from Nombre and writes the choice into Record once the list is gone. Closing
    // the list without a choice leaves Record as it was.
    Search(Nombre, &Record);
    TakeChosen(Record);
    ShowAgencia();
}

void TIdentAg::AddCommands(TQPopupMenu& menu)
{
    menu.AddCommand(1);
    menu.AddCommand(2);
    menu.AddCommand(kPrecios);
    if (OptUsarCupos()) menu.AddCommand(kCuposIdentag);
    menu.AddCommand(21);
}

void TIdentAg::NewFromList(TReScroll& list)
{
    if (!CheckRight(opMantAgencias, false)) return;
    auto form = CreateUnique<TAgForm>(this);
    // The empty record opens the form for a new agency.
    form->SetAgRecord(AG_RECORD{});
    form->ShowModal();
    CloseAndRefocus(list, form);
    // The list is read again after the form has gone, so a newly saved agency can appear.
    list.Browse(nullptr, 'R');
}
