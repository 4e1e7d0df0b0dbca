/*
 * Keeps one client as a record plus the number, name and document shown, and replaces it from a
 * typed number or document, the search list, the client form or the scanner. Record is empty for a
 * walk-in, whose data live in Nombre and Cif alone. ShowCliente derives the shown values from
 * Record; ShowTexts only rewrites the edits. Changed follows once the new values are in place,
 * because a listener may read the box or set another client from inside it.
 */
#include "frontoffice/masterdata/identcl.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/clientdoc.h"
#include "frontoffice/helpers/identidad.h"
#include "frontoffice/helpers/idscan.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "platform/classlib/types.h"

namespace {

// The scanner is asked once, at construction; four captions or two later tell SetupComponent
// whether the scanner buttons exist. "Buscar" must stay first and "Nuevo" last.
TIdentShape ClShape()
{
    if (IsScannerReady())
        return {"Cliente", "D.N.I.", "ZZZZZ9", 7, 35, true, {"Buscar", "Leer carné", "Leer pasaporte", "Nuevo"}, 'C'};
    return {"Cliente", "D.N.I.", "ZZZZZ9", 7, 35, true, {"Buscar", "Nuevo"}, 'C'};
}

}  // namespace

TIdentCl::TIdentCl(TComponent* owner) : TIdentBox(owner, ClShape()) {}

void TIdentCl::SetupComponent()
{
    TIdentBox::SetupComponent();
    BuscarButton = Buttons.front();
    NuevoButton = Buttons.back();
    if (Buttons.size() == 4) {
        CarneButton = Buttons[1];
        PasaporteButton = Buttons[2];
    }
    // Needed after the pointers are set: PlaceButtons chooses its layout by CarneButton, still
    // null during the base setup.
    Resize();
}

// One more than the last key: after 1250 comes 1251, in an empty file 1.
int32_t TIdentCl::NextNumero()
{
    OwnCursor ix("CLNUMERO");
    ix->Clear();
    ix->Last();  // all zero when the file is empty
    return ix->Rec<CL_RECORD>().Numero + 1;
}

bool TIdentCl::SetCliente(int32_t numero)
{
    bool found = true;
    // 0 passes even when it is current, because a walk-in has number 0 too: SetCliente(0) clears
    // its name and document.
    if (numero != Numero || Numero == 0) {
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        ix->Rec<CL_RECORD>().Numero = numero;
        // 0 is not looked up and counts as not found, so a caller that allows 0 must test for it,
        // as NumberExit does.
        found = numero != 0 && ix->Find();
        Record = found ? ix->Rec<CL_RECORD>() : CL_RECORD{};
        ShowCliente();
        Changed();
    }
    return found;
}

void TIdentCl::SetClRecord(const CL_RECORD& record)
{
    Record = record;
    ShowCliente();
}

void TIdentCl::ShowCliente()
{
    Numero = Record.Numero;
    Cif = Record.Documento.Text();
    Nombre = Numero == 0 ? std::string() : GetNombreCliente(Record);
    ShowTexts(Numero, Nombre, Cif);
}

void TIdentCl::SetDni(const std::string& text)
{
    if (text == Cif) return;
    bool found = false;
    if (!text.empty()) {
        OwnCursor ix("CLDNI");
        ix->Clear();
        ix->Rec<CL_RECORD>().Documento.SetTextCut(text);
        // The key was cut to the field, so the record found counts only when its document equals
        // the whole text.
        if (ix->Search() && ix->Rec<CL_RECORD>().Documento.Text() == text) {
            Record = ix->Rec<CL_RECORD>();
            ShowCliente();
            SwallowClick = true;
            found = true;
        }
    }
    if (!found) {  // a walk-in: no stored client behind the box, the typed texts kept
        Record = CL_RECORD{};
        Numero = 0;
        Cif = text;
        Nombre = NombreEdit->Caption();
    }
    Changed();
}

// Runs the exit by hand and reads the result from the edit: a document taken leaves edit and Cif
// equal, a refused one leaves them different.
bool TIdentCl::TakeDni()
{
    if (CifEdit->Caption() == Cif) return true;
    TaxExit();
    return CifEdit->Caption() == Cif;
}

void TIdentCl::SetPropietario(bool flag)
{
    Propietario = flag;
    SetCaption(flag ? "Propietario" : "Cliente");
}

void TIdentCl::SetRequired(bool flag)
{
    Required = flag;
    NombreEdit->SetRequired(flag);
}

// Name and document are kept beside the record because a walk-in's empty Record could not give
// them back.
void TIdentCl::Store()
{
    storedRecord_ = Record;
    storedNumero_ = Numero;
    storedNombre_ = Nombre;
    storedCif_ = Cif;
}

void TIdentCl::Restore()
{
    Record = storedRecord_;
    Numero = storedNumero_;
    Nombre = storedNombre_;
    Cif = storedCif_;
    ShowTexts(Numero, Nombre, Cif);
}

void TIdentCl::NumberExit()
{
    const int32_t value = NumeroEdit->GetELongInt();
    // For a walk-in the unchanged value is 0, and going on to SetCliente(0) would wipe the typed
    // texts.
    if (value == Numero) return;
    if (!SetCliente(value) && value != 0) Refuse("Cliente no existe");
}

void TIdentCl::NameExit()
{
    Nombre = NombreEdit->Caption();
    Changed();
}

void TIdentCl::TaxExit()
{
    const std::string text = CifEdit->Caption();
    if (text == Cif) return;
    // A D.N.I. or N.I.E. that fails its check is not taken: said, the focus back on it. A right one
    // is taken normalised.
    const TIdentidad id = JuzgarIdentidad(text, TipoIdentidad::Persona);
    if (!id.Error.empty()) {
        ErrorMessage(id.Error, false);
        if (CifEdit->CanFocus()) CifEdit->SetFocus();
        return;
    }
    if (id.Texto != text) CifEdit->SetCaption(id.Texto);
    Numero = 0;
    SetDni(id.Texto);
}

void TIdentCl::ButtonClick(int index)
{
    // Told apart by pointer, since "Nuevo" is index 1 without the scanner and index 3 with it.
    TQButton* button = Buttons[static_cast<size_t>(index)];
    if (button == BuscarButton) Buscar();
    else if (button == NuevoButton) Nuevo();
    else LeerDocumento(button == PasaporteButton);
}

void TIdentCl::Buscar()
{
    // A client whose name was not typed over is searched by surnames, A and B giving "A+B";
    // otherwise by the typed name.
    const bool unchanged = Numero != 0 && Nombre == GetNombreCliente(Record);
    const std::string text = unchanged ? Record.Apellido1.Text() + "+" + Record.Apellido2.Text() : Nombre;
    const bool propietario = Propietario;
    Search(text, &Record, [propietario](TReScroll& list) {
        if (auto* clients = dynamic_cast<TClScroll*>(&list)) clients->Propietario = propietario;
    });
    // Search lets the list write the choice straight into Record, so a number differing from
    // Numero means a client was chosen.
    if (Record.Numero != Numero) {
        ShowCliente();
        Changed();
        return;
    }
    ShowTexts(Numero, Nombre, Cif);  // nothing chosen: a walk-in keeps its texts
}

void TIdentCl::Nuevo()
{
    const CL_RECORD before = Record;
    auto form = CreateUnique<TClForm>(this);
    CL_RECORD nuevo{};
    nuevo.Numero = NextNumero();
    form->SetClRecord(nuevo);
    // Emptied so that a nonzero Sello afterwards can only come from the form, through
    // RecordTarget; otherwise the copy in before is put back.
    Record = CL_RECORD{};
    form->RecordTarget = &Record;
    form->ShowModal();
    CloseAndRefocus(*this, form);
    if (Record.Sello == 0) {  // nothing saved: the box keeps its client
        Record = before;
        ShowTexts(Numero, Nombre, Cif);
        return;
    }
    if (Record.Numero != Numero) {
        ShowCliente();
        Changed();
        return;
    }
    ShowCliente();
}

// The saved client goes to ChoiceTarget, which is the box's Record during Buscar; closing
// SearchForm then lets Buscar go on and take it.
void TIdentCl::NewFromList(TReScroll& list)
{
    auto* clients = dynamic_cast<TClScroll*>(&list);
    if (!clients) return;
    auto form = CreateUnique<TClForm>(SearchForm);
    CL_RECORD nuevo{};
    nuevo.Numero = NextNumero();
    form->SetClRecord(nuevo);
    form->CloseAfterSave = true;
    clients->Copia = CL_RECORD{};
    // Taken before the move below empties form; the close handler reaches the form through it.
    TClForm* shown = form.get();
    form->OnClose = [clients, shown](TObject*, TCloseAction&) {
        clients->Copia = shown->Record;
        // Only a saved client is chosen: an unsaved one has no record behind its number.
        if (clients->ChoiceTarget && clients->Copia.Numero != 0 && clients->Copia.Sello != 0)
            std::memcpy(clients->ChoiceTarget, &clients->Copia, sizeof(CL_RECORD));
    };
    clients->PendingForm = std::move(form);
    clients->ShowPendingForm();
    if (clients->Copia.Sello != 0 && SearchForm) SearchForm->Close();
}

void TIdentCl::LeerDocumento(bool pasaporte)
{
    SCAN_RECORD scan{};
    const ScanPrompt prompt = [](const std::string& text) { return ShowMessageBox(text, 2, 4 | 8) == mrOk; };
    if ((pasaporte ? LeerPasaporte(scan, prompt) : LeerCarnet(scan, false, prompt)) != 0) return;
    CL_RECORD cliente{};
    if (SaveClienteDocumento(scan, cliente) != 0) return;  // reported by the client
    // Raises nothing; the single Changed at the end comes after the form, so listeners get the
    // completed client.
    SetClRecord(cliente);
    if (!IsClienteCompleto(Record) && Record.Numero != 0) {
        auto form = CreateUnique<TClForm>(this);
        form->SetClRecord(Record);
        form->RecordTarget = &Record;  // the box keeps what the operator completes
        form->ShowModal();
        CloseAndRefocus(*this, form);
        ShowCliente();
    }
    Changed();
}

void TIdentCl::PlaceButtons()
{
    if (!CarneButton) {
        TIdentBox::PlaceButtons();
        return;
    }
    const int gap = GapWidth();
    int width = 0;
    for (TQButton* b : Buttons) width = std::max(width, ButtonWidth(b->Caption().c_str()));
    for (TQButton* b : Buttons) b->SetWidth(width);
    int left = Width() - gap - width;
    const int column = RightPlusGap(*NombreEdit);
    // With a box 500 wide, gap 8, buttons 100 and column 400, left is 392 and the inner buttons
    // would start at 284, over the name edit. So left becomes 508 and the box 616 wide, and the
    // inner buttons start at 508 - 8 - 100 = 400.
    if (left - gap - width < column) {
        left = column + width + gap;
        SetWidth(left + width + gap);
    }
    NuevoButton->SetLeft(left);
    NuevoButton->SetBottom(gap);
    NuevoButton->SetHeight(ButtonHeight());
    const TControl* rows[] = {NumeroEdit, NombreEdit, CifEdit};
    TQButton* beside[] = {BuscarButton, CarneButton, PasaporteButton};
    for (size_t i = 0; i < 3; ++i) {
        beside[i]->SetLeft(left - gap - width);
        beside[i]->SetBottom(rows[i]->Bottom());
        beside[i]->SetHeight(rows[i]->Height());
    }
}
