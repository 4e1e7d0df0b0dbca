/*
 * Edits one record of MPCARGOS at a time, with the list box choosing which. ShowRecord copies the
 * record into Record and the four fields; SaveRecord lays the fields over that copy, stores it and
 * shows the result again. Records are looked up on a clone, so the position of the catalog's
 * shared table is not moved. CurrentRecNo ties the steps together: 0 stands for a kind not yet
 * stored.
 */
#include "frontoffice/apartments/windows/qtpanel.h"

#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codebox.h"

void TQtPanel::SetupComponent()
{
    TListBoxTablePanel::SetupComponent();
    // Set before FillList, because AddItem reads its text from Table.
    Table = &SyncCatalog().Table("MPCARGOS");
    PopupMenu->AddCommand(kTableCommandNew);
    PopupMenu->AddCommand(kTableCommandDelete);
    PopupMenu->AddCommand(kCommandDetalle);
    ListBox->SetWidth(CharWidths(25));
    EditPanel->LabelArray = labels_;
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->Fields = fields_;
    // The casts below read fields_, so the arrays must be handed over before this call and read
    // after it. Their order fixes the index: position 2 has kind 28 and is taken as the TTdBox.
    EditPanel->CreateFields(4);
    Number = dynamic_cast<TQComboBox*>(fields_[0]);
    Descripcion = dynamic_cast<TQEdit*>(fields_[1]);
    TipoHabitacion = dynamic_cast<TTdBox*>(fields_[2]);
    Importe = dynamic_cast<TNEdit*>(fields_[3]);
    Descripcion->SetMaxLength(25);
    Descripcion->SetWidth(CharWidths(25));
    Importe->SetEType('M');
    Importe->SetEMask("07-");
    FillList();
    WatchTableWithList();
    if (Table->Count() > 0) {
        ListBox->SetItemIndex(0);
        ListClick(ListBox);
    } else {
        ShowFilling(0);
    }
    if (IsSoloLectura()) SetReadOnly(true);  // shows only: no field, "~Introducir" or "~Borrar"
}

// Adds the line for the record Table stands on at that moment.
void TQtPanel::AddItem() { ListBox->Items().Add(Table->Rec<QT_RECORD>().Descripcion.Text()); }

// A number of 0, or one no longer in the table, shows an empty record.
void TQtPanel::ShowRecord(int32_t recNo)
{
    FillFreeNumbers(*Number, recNo);
    TSyncTable copy;
    Table->Clone(copy);
    Record = recNo != 0 && copy.Find(recNo) ? copy.Rec<QT_RECORD>() : QT_RECORD{};
    Descripcion->SetText(Record.Descripcion.Text());
    if (TipoHabitacion) TipoHabitacion->SetCode(Record.TipoHabitacion);
    Importe->SetValue(int32_t{Record.Importe});
    if (!selecting_) {  // the kind's line selected, without showing it again
        selecting_ = true;
        ListBox->SetItemIndex(recNo != 0 ? Table->FindRecNo(recNo) - 1 : -1);
        selecting_ = false;
    }
    CurrentRecNo = recNo;
}

void TQtPanel::PopupMenuOnClick(TObject*)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandNew) {
        ShowFilling(0);
    } else if (Command == kTableCommandDelete) {
        TSyncTable copy;
        Table->Clone(copy);
        if (CurrentRecNo == 0 || !copy.Find(CurrentRecNo)) return;  // gone meanwhile: the notice refills the list
        if (copy.Delete() != 0) return;                             // reported by the table
        const int index = ListBox->ItemIndex();
        // With no line selected the index is -1 and the list is left alone.
        if (index >= 0 && index < ListBox->Items().Count()) ListBox->Items().Delete(index);
    }
}

void TQtPanel::SaveRecord()
{
    result_ = 0;
    const int32_t previous = CurrentRecNo;
    TSyncTable copy;
    Table->Clone(copy);
    // A kind deleted since it was shown counts as not found and is stored as a new one.
    const bool found = previous != 0 && copy.Find(previous);
    if (Number->ItemIndex() < 0) {
        result_ = kSinNumeroCargo;
        BeepMessage("No quedan números libres para conceptos de cargo");
        return;
    }
    // Record is used rather than the fresh copy, whose stamp may be newer than the values on
    // screen.
    QT_RECORD rec = found ? Record : QT_RECORD{};  // with the stamp it was read with
    rec.Estado = ' ';
    rec.Numero = std::stoi(Number->Items()[Number->ItemIndex()]);
    rec.Descripcion = {};
    rec.Descripcion.SetTextCut(Descripcion->Text());
    rec.TipoHabitacion = TipoHabitacion ? TipoHabitacion->GetCode() : 0;
    rec.Importe = Importe->GetELongInt();
    // The key passed is the number before editing, so a kind can be renumbered: 3 changed to 5
    // passes 3 with a record numbered 5.
    result_ = StoreRecord(found ? previous : 0, reinterpret_cast<const uint8_t*>(&rec));
    if (result_ != 0) return;  // reported by the table; the edits stay
    // The notices are waited for first, so that the kind is shown again from a table that already
    // has the change.
    SyncCatalog().WaitForNotices();
    ShowFilling(rec.Numero);
}
