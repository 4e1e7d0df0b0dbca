// TEhPanel: internal extensions.
#include "frontoffice/config/ehpanel.h"

#include <memory>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/codetablepages.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/config/pagefill_p.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/codebox.h"
#include "platform/classlib/tform.h"

namespace {
constexpr int kGridRows = 11;  // the titles and ten extensions
}  // namespace

void TEhPanel::SetupComponent()
{
    TPageGridTablePanel::SetupComponent();
    Table = &SyncCatalog().Table("EXTHOTEL");
    PopupMenu->AddCommand(kTableCommandNew);
    PopupMenu->AddCommand(kTableCommandDelete);
    PopupMenu->AddCommand(kEhLlamadasCommand);
    PageGrid->SetColCount(2);
    PageGrid->SetRowCount(kGridRows);
    PageGrid->AddColumn("Extensión", "IZZZ9");
    PageGrid->AddColumn("Descripción", "X25");
    // CreateFields works from these four arrays, so they are set first, and its controls are then
    // picked out of fields_ by position. The casts below must match kinds_: 3 for the TNEdit, 2
    // for the TQEdit, 4 for the TQCheckBox, 14 for the TTdBox. Reordering one array means
    // reordering the others and the casts.
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(4);
    Number = dynamic_cast<TNEdit*>(fields_[0]);
    Descripcion = dynamic_cast<TQEdit*>(fields_[1]);
    Cabina = dynamic_cast<TQCheckBox*>(fields_[2]);
    Salon = dynamic_cast<TTdBox*>(fields_[3]);
    Number->SetEType('I');
    Number->SetEMask("ZZZ9");
    Descripcion->SetWidth(CharWidths(25));
    // The grid is filled before the click, which picks row 1, the first below the titles. An empty
    // table gets the blank extension instead.
    FillPage(0);
    if (Table->Count() > 0) RowClick(PageGrid, 1);
    else ShowFilling(0);
    // A table notice refills only the grid, so values being typed in the edit panel are not
    // overwritten.
    WatchTable([this] { FillPage(0); });
}

// Applies the rule between booth and hall first, then passes the change to the base class, which
// so meets a settled pair. While Filling is set the rule is skipped, since stored values are being
// put into the controls.
void TEhPanel::Changed(TObject* sender)
{
    if (!Filling) {
        const bool was = Filling;
        Filling = true;  // the rule's own changes report nothing more
        if (sender == Cabina && Cabina->Checked() && Salon) Salon->SetCode(0);
        else if (Salon && sender == Salon && Salon->GetCode() != 0) Cabina->SetChecked(false);
        Filling = was;
    }
    TPageGridTablePanel::Changed(sender);
}

void TEhPanel::FillPage(int32_t)
{
    FillPageRows(*this, [this](TSyncTable& walk, int row) {
        PageGrid->SetValue(0, row, int32_t{walk.Rec<EH_RECORD>().Extension});
        PageGrid->SetValue(1, row, walk.Rec<EH_RECORD>().Descripcion.Text());
    });
}

void TEhPanel::ShowRecord(int32_t recNo)
{
    TSyncTable copy;
    Table->Clone(copy);
    // Zero or a number no longer in the table gives a zeroed record, and the number edit is then
    // left blank rather than showing 0.
    Record = recNo != 0 && copy.Find(recNo) ? copy.Rec<EH_RECORD>() : EH_RECORD{};
    if (Record.Extension != 0) Number->SetValue(int16_t(Record.Extension));
    else Number->SetText("");
    Descripcion->SetText(Record.Descripcion.Text());
    Cabina->SetChecked(Record.Cabina != 0);
    if (Salon) Salon->SetCode(Record.Salon);
    CurrentRecNo = recNo;
}

// Stores the edits under the typed number, which is also the record's key. Each way out leaves its
// outcome in result_ for LastSaveResult.
void TEhPanel::SaveRecord()
{
    result_ = 0;
    const int32_t previous = CurrentRecNo;
    TSyncTable copy;
    Table->Clone(copy);
    const bool found = previous != 0 && copy.Find(previous);
    const int32_t number = Number->GetELongInt();
    if (number < 1 || number > 9999) {
        result_ = kNumeroFueraDeRango;
        BeepMessage("La extensión necesita un número de 1 a 9999");
        return;
    }
    // Keeping the number is no clash: with 101 shown, typing 101 skips the search, while 102 is
    // refused if it exists. A new extension has previous 0, so its number is always searched.
    if (number != previous && copy.Find(number)) {
        result_ = kNumeroOcupado;
        (void)ShowMessageBox("Número de extensión ya definido " + std::to_string(previous) + " " + std::to_string(number), 1, 4);
        // Unlike the range failure, which leaves the edits alone, this puts the previous record
        // back and drops what was typed.
        ShowFilling(previous);
        return;
    }
    EH_RECORD rec = found ? Record : EH_RECORD{};  // with the stamp it was read with
    rec.Estado = ' ';
    rec.Extension = number;
    rec.Descripcion.SetTextCut(Descripcion->Text());
    rec.Cabina = Cabina->Checked() ? 1 : 0;
    rec.Salon = rec.Cabina != 0 || !Salon ? 0 : Salon->GetCode();
    // The first argument is the old key, so changing 101 to 102 passes 101 with a record that says
    // 102; 0 stores a new one.
    result_ = StoreRecord(found ? previous : 0, reinterpret_cast<const uint8_t*>(&rec));
    if (result_ != 0) return;  // reported by the table; the edits stay
    // ShowFilling looks the number up in the table again, so the wait comes first.
    SyncCatalog().WaitForNotices();
    ShowFilling(number);
}

void TEhPanel::PopupMenuOnClick(TObject*)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandNew) {
        // With CurrentRecNo now 0, the next SaveRecord stores a new record instead of changing the
        // one shown before.
        ShowRecord(0);
        Changed(this);
    } else if (Command == kTableCommandDelete) {
        // The edit panel keeps the deleted values; the grid follows the notice.
        if (CurrentRecNo != 0 && Table->Find(CurrentRecNo)) (void)Table->Delete();  // reported by the table
    } else if (Command == kEhLlamadasCommand) {
        TSyncTable copy;
        Table->Clone(copy);
        if (CurrentRecNo == 0 || !copy.Find(CurrentRecNo)) return;
        std::unique_ptr<TObject> made = ClassRegistry().Create("TLlForm");
        // If the cast fails, made still owns the object and destroys it on return.
        auto* form = dynamic_cast<TForm*>(made.get());
        if (!form) {
            ShowMessageBeep("La lista de llamadas no está disponible");
            return;
        }
        // The extension is set before ShowModal, which returns only once the form is done.
        if (auto* area = dynamic_cast<TMenuArea*>(form)) area->SetExtension(CurrentRecNo);
        // Ownership passes to held, and made must then let go, or both would delete the form.
        std::unique_ptr<TForm> held(form);
        (void)made.release();
        TControl* hidden = dynamic_cast<TControl*>(Owner());
        if (!hidden) hidden = this;
        held->ShowModal();
        CloseAndRefocus(*hidden, held);
    }
}
