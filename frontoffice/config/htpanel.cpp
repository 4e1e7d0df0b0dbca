// THtPanel: room types.
#include "frontoffice/config/htpanel.h"

#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/codetablepages.h"
#include "frontoffice/config/pagefill_p.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/habitaciones.h"
#include "frontoffice/masterdata/codeboxmembers.h"

namespace {
// Shows the room types in a grid and one of them in an edit panel, reading both from clones of the
// table. SetupComponent has to run first, because it creates the controls that ShowRecord and
// SaveRecord use without testing them. FillPage computes the total that ShowRecord displays, and
// ShowRecord sets the shown record and its number, from which ShowDefinidas takes its count and
// SaveRecord decides between changing and adding. After a successful save the stored type is read
// back into the panel.
constexpr int kGridRowsHtpanel = 11;  // the titles and the ten types
const char* const kTitles[5] = {"Número", "Descripción", "Desc. corta", "Cantidad", "Capacidad"};
// Quantities are whole numbers: a picture ending in a comma would show "10,".
const char* const kPictures[5] = {"IZ9", "X25", "X5", "IZZ9", "IZZ9"};
}  // namespace

void THtPanel::SetupComponent()
{
    TPageGridTablePanel::SetupComponent();
    Table = &SyncCatalog().Table("HATIPO");
    PopupMenu->AddCommand(kTableCommandNew);
    PopupMenu->AddCommand(kTableCommandDelete);
    PageGrid->SetColCount(5);
    PageGrid->SetRowCount(kGridRowsHtpanel);
    for (int col = 0; col < 5; ++col) PageGrid->AddColumn(kTitles[col], kPictures[col]);
    // Captions, kinds, lengths and fields are parallel arrays: one index describes one control in
    // all four. The casts below depend on that order, for instance kind 3 at index 3 yields the
    // TNEdit for "Cantidad"; a kind moved alone leaves a null pointer that the next lines
    // dereference.
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(static_cast<int32_t>(fields_.size()));
    Number = dynamic_cast<TQComboBox*>(fields_[0]);
    Descripcion = dynamic_cast<TQEdit*>(fields_[1]);
    DescCorta = dynamic_cast<TQEdit*>(fields_[2]);
    Cantidad = dynamic_cast<TNEdit*>(fields_[3]);
    Capacidad = dynamic_cast<TNEdit*>(fields_[4]);
    Color = dynamic_cast<TColorSelect*>(fields_[5]);
    TotalEdit = dynamic_cast<TNEdit*>(fields_[6]);
    Clase = dynamic_cast<THabTituloBox*>(fields_[7]);
    Definidas = dynamic_cast<TNEdit*>(fields_[8]);
    Descripcion->SetWidth(CharWidths(25));
    for (TNEdit* edit : {Cantidad, Capacidad, TotalEdit, Definidas}) {
        edit->SetEType('I');
        edit->SetEMask("ZZZ9");
    }
    // Both show figures the page computes, so they take no typing and Tab passes over them.
    for (TNEdit* edit : {TotalEdit, Definidas}) {
        edit->SetReadOnly(true);
        edit->SetTabStop(false);
    }
    // The handler already installed is captured before being replaced and is called first, so the
    // edit panel still hears of the change; then the comparison with the rooms defined follows
    // each change of the quantity.
    Cantidad->OnChange = [this, edited = Cantidad->OnChange](TObject* sender) {
        if (edited) edited(sender);  // the edit panel's own
        ShowDefinidas();
    };
    // Comes before a type is shown, because it computes total_, which ShowRecord copies into its
    // field.
    FillPage(0);
    // Another workstation's change shows at once, also in the fields while they are not edited.
    WatchTable([this] {
        FillPage(0);
        if (!Edited()) ShowFilling(CurrentRecNo);
    });
    // Row 0 holds the titles, so row 1 is the first type; an empty table shows an empty type
    // instead.
    if (Table->Count() > 0) RowClick(PageGrid, 1);
    else ShowFilling(0);
}

void THtPanel::SetReadOnly(bool readOnly)
{
    TPageGridTablePanel::SetReadOnly(readOnly);
    if (readOnly && Color) Color->ReadOnly = true;
}

void THtPanel::FillPage(int32_t)
{
    // A call before the table and grid exist does nothing.
    if (!Table || !PageGrid) return;
    FillPageRows(*this, [this](TSyncTable& walk, int row) {
        const HT_RECORD& ht = walk.Rec<HT_RECORD>();
        PageGrid->SetValue(0, row, int32_t{ht.Numero});
        PageGrid->SetValue(1, row, ht.Descripcion.Text());
        PageGrid->SetValue(2, row, ht.DescCorta.Text());
        PageGrid->SetValue(3, row, int16_t{ht.Unidades});
        PageGrid->SetValue(4, row, int16_t{ht.Capacidad});
    });
    // The total needs a walk of its own over the whole table, since the grid may hold part of it.
    // Types with 10, 25 and 5 units give 40.
    TSyncTable walk;
    Table->Clone(walk);
    total_ = 0;
    for (bool more = walk.First(); more; more = walk.Next()) total_ += walk.Rec<HT_RECORD>().Unidades;
    // The former value is put back rather than false, so a call made during another filling does
    // not end that one early.
    const bool was = Filling;
    Filling = true;
    if (TotalEdit) TotalEdit->SetValue(static_cast<int16_t>(total_));
    Filling = was;
}

void THtPanel::ShowRecord(int32_t recNo)
{
    FillFreeNumbers(*Number, recNo);
    TSyncTable copy;
    Table->Clone(copy);
    // Number 0, or a type no longer in the table, gives an empty record whose Numero is 0;
    // ShowDefinidas then shows 0 and gives no warning.
    Record = recNo != 0 && copy.Find(recNo) ? copy.Rec<HT_RECORD>() : HT_RECORD{};
    Descripcion->SetText(Record.Descripcion.Text());
    DescCorta->SetText(Record.DescCorta.Text());
    Cantidad->SetValue(int16_t{Record.Unidades});
    Capacidad->SetValue(int16_t{Record.Capacidad});
    Color->SetColorRole(Record.Color);
    Clase->SetTipo(Record.Clase);
    TotalEdit->SetValue(static_cast<int16_t>(total_));
    CurrentRecNo = recNo;
    // Comes last because it compares the Record and the quantity set above.
    ShowDefinidas();
}

void THtPanel::ShowDefinidas()
{
    if (!Definidas || !Cantidad) return;
    const int32_t definidas = Record.Numero != 0 ? HabitacionesDeTipo(Record.Numero) : 0;
    Definidas->SetValue(static_cast<int16_t>(definidas));
    // Compares the quantity on screen, not the stored one: with 10 rooms defined, typing 12 turns
    // the count red and typing 10 turns it back before anything is saved.
    aviso_ = Record.Numero != 0 && Cantidad->GetELongInt() != definidas;
    Definidas->Font().SetColor(aviso_ ? clRed : clWindowText);
}

void THtPanel::SaveRecord()
{
    result_ = 0;
    const int32_t oldNo = CurrentRecNo;
    TSyncTable copy;
    Table->Clone(copy);
    // False for a new type and also for one deleted since it was shown; both are then stored as an
    // addition, from an empty record.
    const bool found = oldNo != 0 && copy.Find(oldNo);
    const int index = Number->ItemIndex();
    // The list holds the numbers as text. Without a selection the shown number stays, so 0 remains
    // just for a new type with no number selected.
    const int32_t number = index >= 0 ? std::stoi(Number->Items()[index]) : oldNo;
    if (number == 0) {
        result_ = kSinNumeroLibre;
        BeepMessage("No queda ningún número libre: borre algún tipo antes de introducir otro");
        return;
    }
    const auto cantidad = static_cast<int16_t>(Cantidad->GetELongInt());
    const auto capacidad = static_cast<int16_t>(Capacidad->GetELongInt());
    // The question appears when a value differs from the one read and ENGRUPO has records. For a
    // new type the values read are zero, so a quantity of 5 already counts as a change.
    if ((cantidad != Record.Unidades || capacidad != Record.Capacidad) && DbCatalog().File("ENGRUPO").UsedRecs() != 0 &&
        !Confirm("Cambiar estos datos afecta a las estadísticas")) {
        result_ = kEstadisticasNoCambiadas;  // nothing stored, the edits stay on screen
        return;
    }
    // Over the type as it was shown, with the stamp it was read with: one changed meanwhile at
    // another workstation is refused (9017) and the edits stay.
    HT_RECORD rec = found ? Record : HT_RECORD{};
    rec.Estado = ' ';
    rec.Numero = number;
    rec.Descripcion.SetTextCut(Descripcion->Text());
    rec.DescCorta.SetTextCut(DescCorta->Text());
    rec.Unidades = cantidad;
    rec.Capacidad = capacidad;
    rec.Color = Color->Role();
    // A negative value from the box is stored as 0.
    rec.Clase = Clase->GetTipo() < 0 ? 0 : Clase->GetTipo();
    result_ = StoreRecord(found ? oldNo : 0, reinterpret_cast<const uint8_t*>(&rec));
    if (result_ != 0) return;  // reported by the table; the edits stay
    // Lets the change notices arrive before the type is read again from the client's table.
    SyncCatalog().WaitForNotices();
    ShowFilling(number);  // the stored type, with its new stamp
}

void THtPanel::PopupMenuOnClick(TObject*)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandNew) {
        // Sets CurrentRecNo to 0, which makes SaveRecord add a type instead of changing the one
        // shown before; the table is untouched until then.
        ShowRecord(0);
        Changed(this);
    } else if (Command == kTableCommandDelete) {
        // Find places the table on the shown type, since Delete takes no number and works on the
        // current record. A type already gone is skipped.
        if (CurrentRecNo != 0 && Table->Find(CurrentRecNo)) (void)Table->Delete();  // reported by the table
    }
}
