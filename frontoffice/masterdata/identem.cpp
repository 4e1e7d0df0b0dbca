/*
 * Keeps one company, found by exact number or exact tax id, chosen in the search or entered in the
 * company form. Record is the source: ShowEmpresa takes number and tax id from it and rewrites the
 * edits. The two lookups raise Changed first and show afterwards, so the edits end on whatever
 * company a listener left in Record.
 */
#include "frontoffice/masterdata/identem.h"

#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/identidad.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/masterdata/usecur.h"

namespace {

// The order of the captions is fixed by ButtonClick, which takes index 0 for the search and the
// other for a new company.
const TIdentShape kEmShape{"Empresa", "C.I.F.", "ZZZZ9", 6, 30, true, {"Buscar", "Nueva"}, 'E'};

// The company of that key in the index (the empty record when none).

}  // namespace

TIdentEm::TIdentEm(TComponent* owner) : TIdentBox(owner, kEmShape) {}

bool TIdentEm::SetEmpresa(int32_t numero)
{
    bool found = true;
    if (numero != Numero) {
        Numero = numero;
        found = FindExact(
            "EMNUMERO", [numero](EM_RECORD& em) { em.Numero = numero; }, Record);
        Cif = Record.Cif.Text();
        Changed();
    }
    // Takes the number back from Record, so a number no company has ends as 0.
    ShowEmpresa();
    return found;
}

void TIdentEm::SetEmRecord(const EM_RECORD& record)
{
    Record = record;
    ShowEmpresa();
}

void TIdentEm::ShowEmpresa()
{
    Numero = Record.Numero;
    Cif = Record.Cif.Text();
    ShowTexts(Numero, Record.Nombre.Text(), Cif);
}

bool TIdentEm::SetCif(const std::string& text)
{
    bool found = true;
    if (text != Cif) {
        Cif = text;
        found = FindExact(
            "EMCIF", [&text](EM_RECORD& em) { em.Cif.SetTextCut(text); }, Record);
        Numero = Record.Numero;
        Changed();
    }
    ShowEmpresa();
    return found;
}

void TIdentEm::Store()
{
    storedRecord_ = Record;
    storedNumero_ = Numero;
    storedCif_ = Cif;
}

void TIdentEm::Restore()
{
    Record = storedRecord_;
    Numero = storedNumero_;
    Cif = storedCif_;
    ShowTexts(Numero, Record.Nombre.Text(), Cif);
}

void TIdentEm::NumberExit()
{
    const int32_t value = NumeroEdit->GetELongInt();
    // 0 also comes back as not found, but it is how the operator empties the box, so it is not
    // refused.
    if (!SetEmpresa(value) && value != 0) Refuse("Empresa no existe");
}

void TIdentEm::NameExit() { Nombre = NombreEdit->Caption(); }

void TIdentEm::TaxExit()
{
    const std::string text = JuzgarIdentidad(CifEdit->Caption(), TipoIdentidad::Fiscal).Texto;  // as stored
    if (!SetCif(text) && !text.empty()) Refuse("Empresa no existe");
}

void TIdentEm::ButtonClick(int index)
{
    if (index == 0) Buscar();
    else Nueva();
}

void TIdentEm::Buscar()
{
    Search(Nombre, &Record);
    // The list has already written the choice into Record; OnChange is raised only if its number
    // differs from Numero.
    TakeChosen(Record);
    ShowEmpresa();
}

void TIdentEm::Nueva()
{
    auto form = CreateUnique<TEmForm>(this);
    form->SetEmRecord(EM_RECORD{});  // numbered last + 1 by the form
    // Unlike the client box, no copy is kept: if the form writes nothing here, the box ends
    // without a company, and OnChange is raised either way.
    Record = EM_RECORD{};
    form->RecordTarget = &Record;
    form->ShowModal();
    CloseAndRefocus(*this, form);
    Numero = Record.Numero;
    Cif = Record.Cif.Text();
    Nombre = Record.Nombre.Text();
    Changed();
    ShowEmpresa();
}

// Without a RecordTarget the new company does not reach the box; the operator still has to choose
// it in the list.
void TIdentEm::NewFromList(TReScroll& list)
{
    if (!CheckRight(opMantEmpresas, false)) return;
    auto form = CreateUnique<TEmForm>(this);
    form->SetEmRecord(EM_RECORD{});
    form->ShowModal();
    CloseAndRefocus(list, form);
    list.Browse(nullptr, 'R');
}
