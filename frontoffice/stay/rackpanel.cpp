// TRackPanel: entries, lists, paging and tiles of the rack.
#include "frontoffice/stay/rackpanel.h"

#include <algorithm>
#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/tmenu.h"

namespace {

// Keeps a step from starting again while it runs (not a lock: everything here is main thread).
class Running {
public:
    // The flag's old value is taken before it is set. A nested guard therefore gets free_ = false
    // and leaves the flag for the outer guard to clear.
    explicit Running(bool& flag) : flag_(flag), free_(!flag) { flag_ = true; }
    ~Running()
    {
        if (free_) flag_ = false;
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    bool Free() const { return free_; }

private:
    bool& flag_;
    bool free_;
};

constexpr int kMinSize = 200;  // a panel this small in either direction shows no tiles

}  // namespace

TRackPanel::TRackPanel(TComponent* owner) : TQPanel(owner) {}

TRackPanel::~TRackPanel()
{
    for (auto& tile : tiles_) tile.reset();
}

void TRackPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    SetVisible(false);
}

// Date 0, the value before SetFecha, never counts as live.
bool TRackPanel::IsLive() const { return fecha_ != 0 && fecha_ == BusinessDate(); }

void TRackPanel::ScanEvent(int& key, int repeat)
{
    // F1 + 2 is F3 and F1 + 3 is F4. The key is zeroed once used, so the base class receives no
    // key to act on a second time.
    if ((key & vk::CodeMask) == vk::F1 + 2) {
        NextPage();
        key = 0;
    } else if ((key & vk::CodeMask) == vk::F1 + 3) {
        PrevPage();
        key = 0;
    }
    TQPanel::ScanEvent(key, repeat);
}

void TRackPanel::SetFecha(uint16_t date)
{
    fecha_ = date;
    // Order matters: the lists point into the entries, and the check on first_ needs the new size
    // of the current list.
    LoadEntries();
    BuildLists();
    if (first_ >= static_cast<int>(Current().size())) first_ = 0;  // a shorter day: its first page
    ShowPage();
}

void TRackPanel::SetModo(char letter)
{
    modo_ = letter;
    LoadEntries();
    BuildLists();
    first_ = 0;
    ShowPage();
}

void TRackPanel::SetOrden(bool byName)
{
    // first_ is an index into the current list, so it means nothing in the other order and goes
    // back to the start. Setting the same order again keeps the page.
    if (byName != porNombre_) first_ = 0;
    porNombre_ = byName;
    ShowPage();
}

void TRackPanel::SetSoloSalidas(bool flag)
{
    soloSalidas_ = flag;
    first_ = 0;
    ShowPage();
}

void TRackPanel::Buscar(const std::string& text)
{
    const std::string buscado = Utf8ToCp850(UpperCaseAscii(text));
    const auto& list = Current();
    // Uses the comparison that sorts the name lists. With ANA, LOPEZ, MARTIN and the text "lo",
    // the scan stops at index 1, and LOPEZ opens the page.
    for (size_t i = 0; i < list.size(); ++i) {
        if (CompararNombre(list[i]->Nombre, buscado) >= 0) {
            first_ = static_cast<int>(i);
            break;
        }
    }
    ShowPage();
}

void TRackPanel::NextPage()
{
    // With 45 entries and 20 tiles first_ goes 0, 20, 40; then 60 is not below 45 and the last
    // page stays.
    if (first_ + perPage_ < static_cast<int>(Current().size())) {
        first_ += perPage_;
        ShowPage();
    }
}

void TRackPanel::PrevPage()
{
    if (first_ > 0) {
        // Buscar can leave first_ between page limits: from 7 with 20 tiles a step back gives 0,
        // not -13.
        first_ = std::max(0, first_ - perPage_);
        ShowPage();
    }
}

void TRackPanel::SetPopup(TPopupMenu* popup)
{
    popup_ = popup;
    for (auto& tile : tiles_)
        if (tile) tile->SetPopups(popup_, carPopup_);
}

void TRackPanel::SetCarPopup(TPopupMenu* popup)
{
    carPopup_ = popup;
    for (auto& tile : tiles_)
        if (tile) tile->SetPopups(popup_, carPopup_);
}

// Reloads the day's entries into entries_, which owns them. The other lists hold plain pointers
// into it, so they are emptied along with it, and BuildLists must run before a derived list is
// shown.
void TRackPanel::LoadEntries()
{
    Running running(loading_);
    if (!running.Free()) return;
    entries_.clear();
    todas_.clear();
    nombres_.clear();
    salidas_.clear();
    salidasNombre_.clear();
    if (IsLive()) {
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok; ok = rack->Next()) {
            const HR_RECORD& rec = rack->Rec<HR_RECORD>();
            // The highest stamp only grows; loading another day does not set it back.
            sello_ = std::max(sello_, double{rec.Sello});
            entries_.push_back(NewRackItem(RackItemDe(rec)));
        }
    } else {
        OwnCursor plan("HPFECHA");
        plan->Clear();
        plan->Rec<HP_RECORD>().Fecha = fecha_;
        if (!plan->Find()) InitHabPlanDia(*plan, fecha_);  // an empty day, nothing written
        // The departures half is taken only for a day before the business date, and only while the
        // mode isn't 'E'. A later day gives its arrivals half whatever the mode.
        const bool salidas = fecha_ < BusinessDate() && modo_ != 'E';
        const HP_RECORD& day = plan->Rec<HP_RECORD>();
        for (const HpSlot& slot : day.Slots) {
            // The first slot without a room ends the day's list.
            if (slot.Habitacion == 0) break;
            entries_.push_back(NewRackItem(RackItemDe(slot, salidas)));
        }
    }
    OwnTable tipos("HATIPO");
    for (const auto& entry : entries_) {
        // A room type missing from HATIPO gives capacity 0, so PersonasMostradas then shows 0 for
        // a booked room without persons.
        entry->Capacidad = tipos->Find(entry->Tipo) ? tipos->Rec<HT_RECORD>().Capacidad : int16_t{0};
        todas_.push_back(entry.get());
    }
}

// Derives the three lists from todas_. Entries without a name are left out of both name lists, and
// Estado 2 is what puts an entry among the departures.
void TRackPanel::BuildLists()
{
    Running running(building_);
    if (!running.Free()) return;
    nombres_.clear();
    salidas_.clear();
    salidasNombre_.clear();
    for (RackItem* item : todas_) {
        if (item->Estado == 2) salidas_.push_back(item);
        if (!item->Nombre.empty()) nombres_.push_back(item);
    }
    std::sort(nombres_.begin(), nombres_.end(), [](const RackItem* a, const RackItem* b) { return RackNombreMenor(*a, *b); });
    // Filtering the sorted list keeps its order, so the departures by name need no sort of their
    // own.
    for (RackItem* item : nombres_)
        if (item->Estado == 2) salidasNombre_.push_back(item);
}

std::vector<RackItem*>& TRackPanel::Current()
{
    if (porNombre_) return soloSalidas_ ? salidasNombre_ : nombres_;
    return soloSalidas_ ? salidas_ : todas_;
}

// The cast is harmless to a const panel: Current only picks a list and changes nothing.
const std::vector<RackItem*>& TRackPanel::Shown() const { return const_cast<TRackPanel*>(this)->Current(); }

TRackEntry* TRackPanel::Tile(int n) const
{
    // Tiles count from 1 and the array from 0; a number out of range gives null just as a missing
    // tile does.
    return n >= 1 && n <= kMaxTiles ? tiles_[static_cast<size_t>(n - 1)].get() : nullptr;
}

TRackEntry& TRackPanel::MakeTile(int n)
{
    auto& slot = tiles_[static_cast<size_t>(n - 1)];
    if (!slot) {
        // Made without an owner because tiles_ owns it; FreeTile or the destructor releases it.
        slot = CreateUnique<TRackEntry>(nullptr);
        slot->SetParent(this);
        slot->SetPopups(popup_, carPopup_);
        slot->OnSelect = [this](TRackEntry* tile) { Select(tile); };
        slot->OnWritten = [this](TRackEntry*, const HR_RECORD& rec) { Written(rec); };
    }
    PlaceTile(*slot, n);
    return *slot;
}

void TRackPanel::FreeTile(int n) { tiles_[static_cast<size_t>(n - 1)].reset(); }

void TRackPanel::Select(TRackEntry* tile)
{
    for (int n = 1; n <= kMaxTiles; ++n) {
        if (tiles_[static_cast<size_t>(n - 1)].get() == tile) {
            // Taken as a copy, so the selection outlives a LoadEntries that frees the entries.
            selected_ = tile->Entry();
            selectedRoom_ = selected_.Habitacion;
            selectedTile_ = n;
            return;
        }
    }
}

void TRackPanel::Written(const HR_RECORD& rec)
{
    // Outside a batch UpdateEntry already rebuilds the lists and shows the page, so the call below
    // it serves the batch case alone.
    UpdateEntry(rec);
    if (batch_) ShowPage();  // a refused edit shows the room as it is now, even during a command
}

void TRackPanel::Resize()
{
    TQPanel::Resize();
    const int width = ClientWidth(), height = ClientHeight();
    if (height <= kMinSize || width <= kMinSize) {
        // With no tiles per page ShowPage fills nothing and hides the tiles that exist.
        perPage_ = 0;  // nothing laid out, nothing shown
        ShowPage();
        return;
    }
    // Tile 1 is the model whose size sets the grid. On a first layout rows_ is still 0 and
    // PlaceTile leaves it where it is; the loop below places it.
    TRackEntry& model = MakeTile(1);
    const int tileWidth = std::max(1, model.Width()), tileHeight = std::max(1, model.Height());
    rows_ = std::max(1, height / tileHeight);
    columns_ = std::max(1, width / tileWidth);
    perPage_ = std::min(rows_ * columns_, kMaxTiles);
    // The width left over is shared among the columns and one more gap: 1000 pixels with tiles of
    // 180 give 5 columns, 100 left, 6 gaps of 16.
    free_ = std::max(0, (width - columns_ * tileWidth) / (columns_ + 1));
    const int count = static_cast<int>(Current().size());
    for (int n = 1; n <= kMaxTiles; ++n) {
        // Tiles beyond the list or the page are freed, except tile 1, which the next layout
        // measures.
        if (n > 1 && (n > count || n > perPage_)) FreeTile(n);
        else if (n <= perPage_) MakeTile(n);
    }
    ShowPage();
}

// Tiles are numbered down the first column from the top, then down the next one.
void TRackPanel::PlaceTile(TRackEntry& tile, int n)
{
    if (rows_ <= 0) return;
    // With 10 rows tile 13 gets column 1 and row 2. Its bottom is then three tile heights below
    // the panel's top, counted from the lower edge.
    const int column = (n - 1) / rows_, row = (n - 1) % rows_;
    tile.SetLeft(free_ + column * (tile.Width() + free_));
    tile.SetBottom(ClientHeight() - (row + 1) * tile.Height());
}

void TRackPanel::ShowPage()
{
    // OnAction, OnChange or a tile being filled may lead back here; such a nested call returns at
    // once.
    Running running(filling_);
    if (!running.Free()) return;
    if (OnAction) OnAction(this);
    // Taken after OnAction, so what a handler changes in the order or filter counts for this page.
    const auto& list = Current();
    const bool readOnly = !IsLive();
    const int count = static_cast<int>(list.size());
    int n = 1;
    for (; n <= perPage_ && first_ + n <= count; ++n) {
        TRackEntry& tile = MakeTile(n);
        // A tile that an earlier, shorter page took off the panel is put back on it.
        if (tile.Parent() != this) tile.SetParent(this);
        tile.SetEntry(*list[static_cast<size_t>(first_ + n - 1)]);
        tile.SetReadOnlyTile(readOnly);
        tile.SetVisible(true);
    }
    for (; n <= kMaxTiles; ++n) {
        TRackEntry* tile = Tile(n);
        if (!tile) continue;
        tile->ClearEntry();
        tile->SetVisible(false);
        if (n > 1) tile->SetParent(nullptr);  // tile 1 stays: it gives the layout its size
    }
    SetVisible(true);
    if (OnChange) OnChange(this);
}

void TRackPanel::UpdateEntry(const HR_RECORD& rec)
{
    if (!IsLive()) return;
    sello_ = std::max(sello_, double{rec.Sello});
    auto it = std::find_if(todas_.begin(), todas_.end(), [&](const RackItem* item) { return item->Habitacion == rec.HR_NUMERO; });
    if (it == todas_.end()) return;  // a room added after the load waits for the next day shown
    AplicarRegistro(**it, rec);
    // During a batch the derived lists may still reflect the old state or name; whoever ends the
    // batch must rebuild them, as RefreshSince does.
    if (!batch_) {
        BuildLists();
        ShowPage();
    }
}

int TRackPanel::RefreshSince(double stamp)
{
    Running running(rereading_);
    if (!running.Free()) return 0;
    // While this is set UpdateEntry only changes entries, so many records cost one sort and one
    // page. It ends up false whatever it was before the call.
    batch_ = true;
    int applied = 0;
    OwnTable rack("HABRACK");
    for (bool ok = rack->First(); ok; ok = rack->Next()) {
        const HR_RECORD& rec = rack->Rec<HR_RECORD>();
        if (rec.Sello <= stamp) continue;
        UpdateEntry(rec);
        ++applied;
    }
    batch_ = false;
    reread_ = applied;
    BuildLists();
    ShowPage();
    return applied;
}
