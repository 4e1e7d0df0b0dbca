/*
 * Shows the tariffs of the TARIFA table in a paged grid, with an edit panel below it for the
 * chosen one. Record holds the tariff as last loaded; the edits are compared with it and stored
 * from it, and a number of 0 means that none is shown or a new one is being entered. Reading goes
 * through clones of the table, so paging and looking up do not move its current record. Menu
 * commands pass a rights check before they create, delete or open a window.
 */
#include "frontoffice/masterdata/ttpanel.h"

#include <charconv>
#include <memory>

#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/calendario.h"
#include "frontoffice/masterdata/prform.h"
#include "frontoffice/masterdata/usecur.h"

namespace {
constexpr int kGridRowsTtpanel = 11;  // the titles and ten tariffs
const char* const kTitles[4] = {"Número", "Descripción", "Habitaciones", "Meses"};
const char* const kPictures[4] = {"LZZ9", "X25", "LZZ9", "LZZ9"};
}  // namespace

// The key is cleared before type and number are set, so the search starts from the tariff's lowest
// key. The record found is compared again, because it counts only if it belongs to this tariff.
bool TarifaTienePrecios(int32_t numero)
{
    OwnCursor ix("PRAGFE");
    ix->Clear();
    ix->Rec<PrRecord>().Tipo = 'T';
    ix->Rec<PrRecord>().Numero = static_cast<int16_t>(numero);
    if (!ix->Search()) return false;
    const PrRecord& p = ix->Rec<PrRecord>();
    return p.Tipo == 'T' && p.Numero == numero;
}

void TTtPanel::SetupComponent()
{
    TPageGridTablePanel::SetupComponent();
    Table = &SyncCatalog().Table("TARIFA");
    for (int32_t command : {kTableCommandNew, kTableCommandDelete, kTtCommandPrecios, kTtCommandCalendario})
        PopupMenu->AddCommand(command);
    PageGrid->SetColCount(4);
    PageGrid->SetRowCount(kGridRowsTtpanel);
    for (int col = 0; col < 4; ++col) PageGrid->AddColumn(kTitles[col], kPictures[col]);
    // The four arrays must be in place before CreateFields, which builds the controls from them
    // and fills fields_. Their order has to match the casts below: a cast to the wrong kind gives
    // null, which the following lines would dereference.
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(4);
    NumberBox = dynamic_cast<TQComboBox*>(fields_[0]);
    NameEdit = dynamic_cast<TQEdit*>(fields_[1]);
    NochesEdit = dynamic_cast<TNEdit*>(fields_[2]);
    MesesEdit = dynamic_cast<TNEdit*>(fields_[3]);
    NameEdit->SetMaxLength(25);
    NameEdit->SetWidth(CharWidths(25));
    for (TNEdit* edit : {NochesEdit, MesesEdit}) {
        edit->SetEType('L');
        edit->SetEMask("ZZ9");
        edit->SetWidth(CharWidths(5));
    }
    // Labels count from 1 and fields_ from 0, so row 3 is fields_[2], NochesEdit. Hidden fields
    // are still loaded and saved, so a tariff keeps its two values while the option is off.
    const bool dinamica = OptTarifaDinamica();
    for (int32_t row : {3, 4}) {
        EditPanel->SetLabelVisible(row, dinamica);
        fields_[static_cast<size_t>(row - 1)]->SetVisible(dinamica);
    }
    EditPanel->OnAccept = [this](TObject*) { SaveRecord(); };
    EditPanel->OnCancel = [this](TObject*) { RefreshRecord(); };
    FillPage(0);
    if (Table->Count() > 0) RowClick(PageGrid, 1);
    // The notice thread only posts: the refill runs on the main thread through its own copy.
    WatchTable([this] { FillPage(0); });
    if (IsSoloLectura()) SetReadOnly(true);
}

// The argument is ignored; the page starts at Offset. With Offset 10, row 1 shows the eleventh
// tariff.
void TTtPanel::FillPage(int32_t)
{
    if (!Table || !PageGrid) return;
    // The former value is restored rather than false, so a refill inside a longer filling does not
    // end it early and let Changed() take program changes for the user's.
    const bool was = Filling;
    Filling = true;
    PageGrid->BeginUpdate();
    PageGrid->ClearFrom(1);
    TSyncTable walk;  // the table's current record stays the panel's
    Table->Clone(walk);
    bool found = walk.Select(Offset + 1);
    for (int row = 1; found && row < PageGrid->RowCount(); ++row, found = walk.Next()) {
        const TtRecord& tt = walk.Rec<TtRecord>();
        PageGrid->SetValue(0, row, int32_t{tt.Numero});
        PageGrid->SetValue(1, row, tt.Nombre.Text());
        PageGrid->SetValue(2, row, int32_t{tt.UmbralNoches});
        PageGrid->SetValue(3, row, int32_t{tt.PeriodoMeses});
    }
    PageGrid->EndUpdate();
    Filling = was;
}

// For 0, or a number no longer in the table, Record stays empty and the fields are blanked.
void TTtPanel::ShowRecord(int32_t number)
{
    FillFreeNumbers(*NumberBox, number);
    Record = TtRecord{};
    TSyncTable copy;
    Table->Clone(copy);
    if (number != 0 && copy.Find(number)) Record = copy.Rec<TtRecord>();
    NameEdit->SetText(Record.Nombre.Text());
    NochesEdit->SetValue(int32_t{Record.UmbralNoches});
    MesesEdit->SetValue(int32_t{Record.PeriodoMeses});
    CurrentRecNo = Record.Numero;
}

void TTtPanel::SaveRecord()
{
    result_ = 0;
    TSyncTable copy;
    Table->Clone(copy);
    const int32_t former = Record.Numero;
    // If the tariff was deleted meanwhile, it is stored as a new one, with 0 as the former number.
    const bool found = former != 0 && copy.Find(former);
    // Starting from Record keeps the fields that have no control here.
    TtRecord rec = Record;
    rec.Estado = ' ';
    const int index = NumberBox->ItemIndex();
    if (index >= 0) {
        const std::string text = NumberBox->Items().Strings(index);
        int32_t number = 0;
        // If the text does not start with a number, the loaded one stays.
        if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc{}) rec.Numero = number;
    }
    if (rec.Numero < 1) return;  // no number chosen: nothing to store
    rec.Nombre.SetTextCut(NameEdit->Text());
    rec.UmbralNoches = NochesEdit->GetELongInt();
    rec.PeriodoMeses = MesesEdit->GetELongInt();
    // A renumbering deletes the former number and adds the new one in one write group.
    result_ = StoreRecord(found ? former : 0, reinterpret_cast<const uint8_t*>(&rec));
    if (result_ != 0) return;  // refused (told): the edits stay until "Cancelar" shows the stored tariff
    FillPage(0);
    ShowFilling(rec.Numero);
    EditPanel->ShowButtons(false);  // the stored tariff shown: nothing left to accept
}

void TTtPanel::Changed(TObject* sender)
{
    TPageGridTablePanel::Changed(sender);
    // The panel shows its own buttons only for changes made outside a filling and when no owner
    // listens through OnChange.
    if (!Filling && !OnChange) EditPanel->ShowButtons(true);
}

// The first lookup uses a clone, so a refusal leaves the table where it was. Only after the price
// check is the table itself moved to the tariff, because Delete works on its current record.
void TTtPanel::Borrar()
{
    TSyncTable copy;
    Table->Clone(copy);
    if (Record.Numero == 0 || !copy.Find(Record.Numero)) return;
    if (TarifaTienePrecios(Record.Numero)) {
        ErrorMessage(kTarifaTienePrecios, false);
        return;
    }
    if (!Table->Find(Record.Numero) || Table->Delete() != 0) return;  // a failure is reported by the table
    FillPage(0);
    if (Table->Count() > 0) RowClick(PageGrid, 1);
    else ShowFilling(0);
}

// Callers make sure that a tariff is shown, since the form is given Record as it stands.
template <class Form> void TTtPanel::OpenModal()
{
    auto form = CreateUnique<Form>(this);
    form->SetTtRecord(Record);
    form->ShowModal();
    CloseAndRefocus(*this, form);
}

void TTtPanel::PopupMenuOnClick(TObject*)
{
    Command = PopupMenu->Command();
    // Unknown commands leave before CheckRight, which may open a password dialog. A new command
    // must be added to both switches.
    switch (Command) {
    case kTableCommandNew:
    case kTableCommandDelete:
    case kTtCommandPrecios:
    case kTtCommandCalendario: break;
    default: return;
    }
    if (!CheckRight(kOperacionTarifas, false)) return;
    switch (Command) {
    case kTableCommandNew:
        ShowRecord(0);
        Changed(this);  // not filling: the owner starts editing
        return;
    case kTableCommandDelete: Borrar(); return;
    case kTtCommandPrecios:
        if (Record.Numero != 0) OpenModal<TPrForm>();
        return;
    case kTtCommandCalendario:
        if (Record.Numero != 0) OpenModal<TTtCalendarioForm>();
        return;
    default: return;
    }
}
