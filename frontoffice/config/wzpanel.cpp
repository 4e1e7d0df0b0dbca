// TWzPanel, TWiPanel and TWiItem.
#include "frontoffice/config/wzpanel.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/stdctrls.h"

namespace {
// Three nested panels edit a copy of one wizard record at a time, and the table is written in
// SaveSheet alone. On the way in, the record is found by its key and copied into Image, and its
// used slots become lines holding a copy of one question each. On the way back StoreItems collects
// the lines into Image, which SaveSheet writes over the stored record. Changes travel up through
// OnChange from line to editor to sheet; filling_ keeps values set by the code from counting as
// changes.
constexpr int32_t kClaseTexto = 3;
}  // namespace

// --- TWiItem ------------------------------------------------------------------------------------

TWiItem::TWiItem(TComponent* owner) : TQPanel(owner) {}

void TWiItem::SetupComponent()
{
    TQPanel::SetupComponent();
    Switch = Create<TQCheckBox>(this);
    Switch->SetParent(this);
    Switch->SetCaption("");
    Switch->OnClick = [this](TObject* sender) { Change(sender); };
    Caption = Create<TLabel>(this);
    Caption->SetParent(this);
    Answer = Create<TQEdit>(this);
    Answer->SetParent(this);
    Answer->SetMaxLength(25);
    Answer->OnChange = [this](TObject* sender) { Change(sender); };
    SetHeight(Answer->Height());
}

void TWiItem::Resize()
{
    if (Switch && Caption && Answer) {
        const int h = Answer->Height();
        Switch->SetBounds(0, 0, h, h);
        // The caption keeps its place when the switch is hidden, so captions line up from line to
        // line.
        Caption->SetBounds(RightPlusGap(*Switch), 0, CharWidths(25), h);
        Answer->SetBounds(RightPlusGap(*Caption), 0, CharWidths(25), h);
    }
    TQPanel::Resize();
}

void TWiItem::SetItem(const WzPregunta& item)
{
    Item = item;
    ShowItem();
}

void TWiItem::ShowItem()
{
    filling_ = true;
    Switch->SetVisible(Item.SiemprePreguntar == 0);
    // Set even while the switch is hidden: GetItem reads the state back from here, and the
    // question would otherwise lose its setting.
    Switch->SetChecked(Item.Preguntar != 0);
    Caption->SetCaption(Item.Texto.Text());
    Answer->SetText(Item.Respuesta.Text());
    Answer->SetVisible(Item.Clase == kClaseTexto);
    filling_ = false;
}

// Writes the controls back into Item before returning it, so a Reload afterwards shows the typed
// values and not those once loaded.
const WzPregunta& TWiItem::GetItem()
{
    Item.Preguntar = Switch->Checked() ? 1 : 0;
    Item.Respuesta.SetTextCut(Answer->Text());
    return Item;
}

void TWiItem::Change(TObject*)
{
    if (!filling_ && OnChange) OnChange(this);
}

// --- TWiPanel -----------------------------------------------------------------------------------

TWiPanel::TWiPanel(TComponent* owner) : TQPanel(owner) {}

void TWiPanel::SetRecord(const WZ_RECORD& record)
{
    Image = record;
    // The lines are deleted and made anew, so pointers taken from Lines before this call are no
    // longer valid.
    for (TWiItem* line : Lines) delete line;
    Lines.clear();
    for (const WzPregunta& item : Image.Preguntas) {
        if (item.Numero == 0) continue;
        auto* line = Create<TWiItem>(this);
        line->SetParent(this);
        line->SetReadOnly(ReadOnly());
        line->SetItem(item);
        line->OnChange = [this](TObject* sender) { ItemChange(sender); };
        Lines.push_back(line);
    }
    Resize();
}

void TWiPanel::StoreItems()
{
    size_t slot = 0;
    // Used slots 1, 3 and 4 make three lines and come back as slots 1, 2 and 3. The lines were
    // made from this same array, so slot cannot run past its end.
    for (TWiItem* line : Lines) Image.Preguntas[slot++] = line->GetItem();
    // Items moved forward leave no copy of themselves behind.
    for (; slot < std::size(Image.Preguntas); ++slot) Image.Preguntas[slot] = WzPregunta{};
}

void TWiPanel::ShowStored(const WZ_RECORD& record)
{
    size_t preguntas = 0;
    for (const WzPregunta& item : record.Preguntas)
        if (item.Numero != 0) ++preguntas;
    // The number of used slots decides, not which questions they hold; with another number the
    // lines are rebuilt.
    if (preguntas != Lines.size()) return SetRecord(record);
    Image = record;  // the same questions: every line keeps its place and shows the stored item
    size_t i = 0;
    for (const WzPregunta& item : record.Preguntas)
        if (item.Numero != 0) Lines[i++]->SetItem(item);
}

void TWiPanel::ReloadItems()
{
    for (TWiItem* line : Lines) line->Reload();
}

void TWiPanel::ItemChange(TObject*)
{
    if (OnChange) OnChange(this);
}

void TWiPanel::Resize()
{
    const int gap = GapWidth();
    // Lines stack from the top edge down, with positions counted upwards. With height 100, gap 4
    // and lines of 20, the first has its bottom at 76 and the second at 52.
    int top = Height() - gap;
    for (TWiItem* line : Lines) {
        const int h = line->Height();
        line->SetBounds(gap, top - h, std::max(0, Width() - 2 * gap), h);
        top -= h + gap;
    }
    TQPanel::Resize();
}

// --- TWzPanel -----------------------------------------------------------------------------------

TWzPanel::TWzPanel(TComponent* owner) : TQPanel(owner) {}

void TWzPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    List = Create<TQListBox>(this);
    List->SetParent(this);
    List->SetWidth(CharWidths(25));
    List->OnItemFocus = [this](TObject*) {
        if (!filling_) ListClick(List->ItemIndex());
    };
    // Editor does not exist yet, so no focus event may reach ListClick while the list fills.
    filling_ = true;
    TSyncTable walk;
    SyncCatalog().Table("WIZARD").Clone(walk);
    for (bool more = walk.First(); more; more = walk.Next()) {
        List->Items().Add(walk.Rec<WZ_RECORD>().Titulo.Text());
        // Added in step with the list, so an item's index finds its key here.
        Keys.push_back(walk.CurrentKey());
    }
    filling_ = false;
    Editor = Create<TWiPanel>(this);
    Editor->SetParent(this);
    // The first wizard is selected and shown, so "Aceptar" never writes a wizard other than the
    // one on screen.
    if (!Keys.empty()) List->SetItemIndex(0);
}

void TWzPanel::Resize()
{
    if (List && Editor) {
        const int gap = GapWidth();
        List->SetBounds(gap, gap, List->Width(), std::max(0, Height() - 2 * gap));
        const int left = RightPlusGap(*List);
        Editor->SetBounds(left, gap, std::max(0, Width() - left - gap), std::max(0, Height() - 2 * gap));
    }
    TQPanel::Resize();
}

void TWzPanel::ListClick(int index)
{
    if (index < 0 || index >= static_cast<int>(Keys.size())) return;
    TSyncTable walk;
    SyncCatalog().Table("WIZARD").Clone(walk);
    // A wizard deleted meanwhile leaves the editor and loaded_ on the one shown before.
    if (!walk.Find(Keys[static_cast<size_t>(index)])) return;
    loaded_ = walk.CurrentKey();
    Editor->SetRecord(walk.Rec<WZ_RECORD>());
}

void TWzPanel::SetOnSheetChange(std::function<void(TObject*)> fn) { Editor->OnChange = fn; }

int TWzPanel::SaveSheet()
{
    if (loaded_ == 0) return 0;
    Editor->StoreItems();
    TSyncTable& table = SyncCatalog().Table("WIZARD");
    TSyncTable probe;
    table.Clone(probe);
    if (!probe.Find(loaded_)) return 0;  // deleted meanwhile: not created again
    table.Rec<WZ_RECORD>() = Editor->Image;
    if (const int result = table.Update(); result != 0) return result;  // reported by the table
    // The editor takes the record as it stands after the update, so the next save starts from that
    // and not from a copy the table would refuse as stale.
    if (table.Find(loaded_)) Editor->SetRecord(table.Rec<WZ_RECORD>());
    return 0;
}

void TWzPanel::ReloadSheet()
{
    // The wizard as stored now (also after a save refused as changed at another workstation), so
    // that a save after it works.
    TSyncTable walk;
    SyncCatalog().Table("WIZARD").Clone(walk);
    if (loaded_ != 0 && walk.Find(loaded_)) Editor->ShowStored(walk.Rec<WZ_RECORD>());
    else Editor->ReloadItems();
}
