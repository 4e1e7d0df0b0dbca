// TSaPanel and TSiPanel: halls.
#include "frontoffice/config/sapanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/codetablepages.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"

namespace {

// Edits the halls of SALONES, one at a time, beside their list. ShowRecord reads the chosen hall
// into Record and hands a copy to the sub-panel TSiPanel, whose boxes then change only that copy.
// SaveRecord brings the two together: the edit fields and the sub-panel's flags go into one
// record, which is stored before the extension entry is moved and the hall is shown again.
// Deleting follows the same order, first the record, then its extension entry, then the list row.
constexpr size_t kNombreSalon = 20;  // characters the page stores

}  // namespace

// --- TSiPanel -----------------------------------------------------------------------------------

void TSiPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Title = Create<TLabel>(this);
    Title->SetParent(this);
    Title->SetFont(LargeFont());
    Title->SetCaption("Salones invalidados");
    OwnTable halls("SALONES");
    // Names, Checks and Exists are indexed by hall number and leave slot 0 unused, while Bloqueos
    // counts from 0, so hall n has its flag at n - 1.
    for (int n = 1; n <= kSalones; ++n) {
        auto* name = Create<TLabel>(this);
        name->SetParent(this);
        name->SetWidth(CharWidths(20));
        name->SetCaption(halls->Find(n) ? halls->Rec<SA_RECORD>().Nombre.Text() : std::string());
        auto* box = Create<TQCheckBox>(this);
        box->SetParent(this);
        box->SetCaption("");
        box->SetWidth(box->Height());
        box->OnClick = [this](TObject* sender) { CheckClick(sender); };
        Names[static_cast<size_t>(n)] = name;
        Checks[static_cast<size_t>(n)] = box;
    }
}

void TSiPanel::SetRecord(const SA_RECORD& record)
{
    Record = record;
    // Rebuilt for each hall shown, since halls may have been added or deleted since and the hall
    // itself must drop out of its own list.
    Exists.fill(false);
    OwnTable halls("SALONES");
    for (bool more = halls->First(); more; more = halls->Next()) {
        const int32_t n = halls->Rec<SA_RECORD>().Numero;
        if (n >= 1 && n <= kSalones && n != record.Numero) Exists[static_cast<size_t>(n)] = true;
    }
    // Hidden boxes are set as well, because CheckClick rebuilds all 25 flags from the boxes; a box
    // left as it was would carry the previous hall's flag into this one.
    for (int n = 1; n <= kSalones; ++n) Checks[static_cast<size_t>(n)]->SetChecked(Record.Bloqueos[n - 1] != 0);
    Resize();
}

void TSiPanel::SetSalonName(const std::string& name, int32_t salon)
{
    if (salon >= 1 && salon <= kSalones) Names[static_cast<size_t>(salon)]->SetCaption(name);
}

void TSiPanel::CheckClick(TObject*)
{
    // Any non-zero flag that was read comes back as 1 after the first click.
    for (int n = 1; n <= kSalones; ++n) Record.Bloqueos[n - 1] = Checks[static_cast<size_t>(n)]->Checked() ? 1 : 0;
    if (OnChange) OnChange(this);
}

void TSiPanel::Resize()
{
    // A resize can come before SetupComponent has created the title; then there is nothing to lay
    // out.
    if (!Title) return TQPanel::Resize();
    const int gap = GapWidth();
    Title->SetBounds(0, Height() - Title->Height(), Width(), Title->Height());
    // Vertical positions grow upwards, so the title sits at the top edge and top moves down by one
    // box height and a gap after each full row.
    int top = Title->Bottom() - gap;
    int column = 0;
    int secondLeft = 0;
    for (int n = 1; n <= kSalones; ++n) {
        TQCheckBox* box = Checks[static_cast<size_t>(n)];
        TLabel* name = Names[static_cast<size_t>(n)];
        const bool shown = Exists[static_cast<size_t>(n)];
        box->SetVisible(shown);
        name->SetVisible(shown);
        // A hidden hall takes no place, so the rest close up: with halls 2, 5 and 7 shown, 2 and 5
        // share the first row and 7 starts the second.
        if (!shown) continue;
        const int left = column == 0 ? 0 : secondLeft;
        box->SetBounds(left, top - box->Height(), box->Width(), box->Height());
        name->SetBounds(box->Left() + box->Width() + gap, box->Bottom(), name->Width(), box->Height());
        if (column == 0) {
            secondLeft = name->Left() + name->Width() + 3 * gap;
            column = 1;
        } else {
            column = 0;
            top -= box->Height() + gap;
        }
    }
    TQPanel::Resize();
}

// --- TSaPanel -----------------------------------------------------------------------------------

void TSaPanel::SetupComponent()
{
    TListBoxTablePanel::SetupComponent();
    Table = &SyncCatalog().Table("SALONES");
    PopupMenu->AddCommand(kTableCommandNew);
    PopupMenu->AddCommand(kTableCommandDelete);
    ListBox->SetWidth(CharWidths(25));
    EditPanel->LabelArray = labels_;
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->Fields = fields_;
    // The four arrays must be handed over before this call, which fills fields_ and labels_
    // through them. The casts below rely on the order of kinds_: combo box, text edit, then two
    // number edits.
    EditPanel->CreateFields(4);
    Number = dynamic_cast<TQComboBox*>(fields_[0]);
    Nombre = dynamic_cast<TQEdit*>(fields_[1]);
    Capacidad = dynamic_cast<TNEdit*>(fields_[2]);
    Extension = dynamic_cast<TNEdit*>(fields_[3]);
    Nombre->SetWidth(CharWidths(25));
    Capacidad->SetEType('L');
    Extension->SetEType('I');
    for (TNEdit* edit : {Capacidad, Extension}) {
        edit->SetEMask("ZZZ9");
        edit->SetWidth(CharWidths(6));
    }
    FillList();
    Invalidados = Create<TSiPanel>(EditPanel);
    Invalidados->SetParent(EditPanel);
    Invalidados->OnChange = [this](TObject* sender) { Changed(sender); };
    WatchTableWithList();
    if (Table->Count() > 0) {
        ListBox->SetItemIndex(0);
        ListClick(ListBox);
    } else {
        ShowFilling(0);
    }
}

void TSaPanel::Resize()
{
    TListBoxTablePanel::Resize();
    // The sub-panel is created late in SetupComponent, so earlier resizes stop here.
    if (!Invalidados || !labels_[3]) return;
    const int gap = GapWidth();
    const int buttons = EditPanel->AcceptButton ? EditPanel->AcceptButton->Height() + gap : 0;
    const int bottom = gap + buttons;
    const int top = labels_[3]->Bottom() - gap;
    // Fills the space between the accept button at the bottom and the label of the fourth field; a
    // panel too low for both gives height 0, not a negative one.
    Invalidados->SetBounds(gap, bottom, std::max(EditPanel->Width() - 2 * gap, 0), std::max(top - bottom, 0));
}

void TSaPanel::AddItem() { ListBox->Items().Add(Table->Rec<SA_RECORD>().Nombre.Text()); }

void TSaPanel::ShowRecord(int32_t recNo)
{
    FillFreeNumbers(*Number, recNo);
    TSyncTable copy;
    Table->Clone(copy);
    // Number 0, or a hall that is no longer in the table, shows an empty hall. The search runs on
    // a clone and leaves Table at its own record.
    Record = recNo != 0 && copy.Find(recNo) ? copy.Rec<SA_RECORD>() : SA_RECORD{};
    Nombre->SetText(Record.Nombre.Text());
    Capacidad->SetValue(int32_t{Record.Capacidad});
    Extension->SetValue(int16_t{Record.Extension});
    if (Invalidados) Invalidados->SetRecord(Record);
    // If setting the list index leads back into this method, the inner call finds selecting_ set
    // and does not touch the list again.
    if (!selecting_) {
        selecting_ = true;
        ListBox->SetItemIndex(recNo != 0 ? Table->FindRecNo(recNo) - 1 : -1);
        selecting_ = false;
    }
    CurrentRecNo = recNo;
}

void TSaPanel::SaveRecord()
{
    result_ = 0;
    const int32_t previous = CurrentRecNo;
    TSyncTable copy;
    Table->Clone(copy);
    const bool found = previous != 0 && copy.Find(previous);
    // Taken from the table, not from the edit field, so a hall that keeps its extension is not
    // refused because of its own entry. A new hall counts as having 0.
    const int16_t oldExtension = found ? copy.Rec<SA_RECORD>().Extension : int16_t{0};
    const auto extension = static_cast<int16_t>(Extension->GetELongInt());
    if (extension != oldExtension && ExtensionEnUso(extension, 0)) {
        result_ = kExtensionAsignada;
        // The hall is filled again from the table, which drops the edits, unlike a failed store
        // further down.
        ShowFilling(previous);
        return;
    }
    if (Number->ItemIndex() < 0) {
        result_ = kSinNumeroLibre;
        BeepMessage("No queda ningún número libre: borre algún salón antes de introducir otro");
        return;
    }
    const int32_t number = std::stoi(Number->Items()[Number->ItemIndex()]);
    // A new hall starts from zeros, so nothing of the hall shown before gets into it.
    SA_RECORD rec = found ? Record : SA_RECORD{};  // with the stamp it was read with
    rec.Estado = ' ';
    // The flags come from the sub-panel's copy; Record still holds them as they were read.
    std::copy(std::begin(Invalidados->Record.Bloqueos), std::end(Invalidados->Record.Bloqueos), std::begin(rec.Bloqueos));
    rec.Numero = number;
    // Cut after the conversion, when each character is one byte. In UTF-8 an accented letter takes
    // two, so a cut at 20 bytes could come too early or split a letter.
    const std::string name = Utf8ToCp850(Nombre->Text()).substr(0, kNombreSalon);
    rec.Nombre = {};
    (void)rec.Nombre.SetRaw(name);
    rec.Capacidad = Capacidad->GetELongInt();
    rec.Extension = extension;
    // The first argument is the number the hall had, 0 for a new one, and the record carries the
    // new number: moving hall 3 to 7 passes 3 with Numero = 7.
    result_ = StoreRecord(found ? previous : 0, reinterpret_cast<const uint8_t*>(&rec));
    if (result_ != 0) return;  // reported by the table; the edits stay
    Invalidados->SetSalonName(rec.Nombre.Text(), number);
    // This workstation's extension entry follows the hall's extension and number at once.
    if (extension != oldExtension || (found && previous != number))
        MoveExtensEntry(found ? oldExtension : 0, extension, 0, number);
    SyncCatalog().WaitForNotices();
    ShowFilling(number);
}

void TSaPanel::PopupMenuOnClick(TObject*)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandNew) {
        ShowFilling(0);
        Changed(this);
    } else if (Command == kTableCommandDelete) {
        TSyncTable copy;
        Table->Clone(copy);
        if (CurrentRecNo == 0 || !copy.Find(CurrentRecNo)) return;
        // Read before Delete, while the clone still stands on the hall; the extension entry is
        // cleared only once the deletion has succeeded.
        const int32_t extension = copy.Rec<SA_RECORD>().Extension;
        if (copy.Delete() != 0) return;  // reported by the table
        MoveExtensEntry(extension, 0, 0, 0);
        const int index = ListBox->ItemIndex();
        if (index >= 0 && index < ListBox->Items().Count()) ListBox->Items().Delete(index);
    }
}
