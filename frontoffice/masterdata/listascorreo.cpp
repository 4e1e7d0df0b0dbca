/*
 * Lets the operator choose mailing lists by moving names between two list boxes, with the choice
 * held as a 32-bit mask. SetMask distributes the table's lists over both sides, and each
 * double-click reaches MoveItem, which moves one and rebuilds Mask. Codes[side] runs parallel to
 * the items of Lists[side]: item i of the box is the list numbered Codes[side][i]. Each insertion
 * or deletion must therefore be made in both at the same position.
 */
#include "frontoffice/masterdata/listascorreo.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/mailing.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr std::array<const char*, 2> kCaptionsListascorreo = {"Seleccionado", "Disponible"};

// Must hold before Bit is called: a code outside 1..32 would shift by a negative count or by 32
// and more, which is undefined for a 32-bit value.
bool HasBit(int32_t code) { return code >= 1 && code <= 32; }
// Code 1 gives 1, code 3 gives 4, code 32 the top bit.
uint32_t Bit(int32_t code) { return 1u << (code - 1); }

// Calls fn(code, name) for every MAILING record, in table order, through a copy of the table.
template <typename Fn> void ForEachList(Fn fn)
{
    TSyncTable copy;
    SyncCatalog().Table("MAILING").Clone(copy);
    for (bool more = copy.First(); more; more = copy.Next()) {
        const ML_RECORD& list = copy.Rec<ML_RECORD>();
        fn(list.Numero, list.Nombre.Text());
    }
}

}  // namespace

TListasDeCorreoForm::TListasDeCorreoForm(TComponent* owner) : TQForm(owner) {}

void TListasDeCorreoForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Seleccionar listas de correo");
    for (size_t side = 0; side < 2; ++side) {
        Captions[side] = Create<TLabel>(this);
        Captions[side]->SetParent(this);
        Captions[side]->SetCaption(kCaptionsListascorreo[side]);
        Lists[side] = Create<TQListBox>(this);
        Lists[side]->SetParent(this);
        Lists[side]->SetWidth(CharWidths(25));
        Lists[side]->SetHeight(CharHeights(25));
        Lists[side]->OnDblClick = [this](TObject* s) { MoveItem(s); };
        Captions[side]->SetWidth(Lists[side]->Width());
    }
    Exit = Create<TExitButton>(this);
    Exit->SetParent(this);
    Resize();
}

void TListasDeCorreoForm::Resize()
{
    TQForm::Resize();
    // Exit is created last, so while it is null the lists may not exist yet. Arranging stops the
    // size changes below from starting a second layout.
    if (Arranging || !Exit) return;
    Arranging = true;
    const int gap = GapWidth();
    Exit->SetLeft(gap);
    Exit->SetBottom(gap);
    Exit->SetWidth(Lists[0]->Width() + gap + Lists[1]->Width());
    int left = gap;
    for (size_t side = 0; side < 2; ++side) {
        Lists[side]->SetLeft(left);
        Lists[side]->SetBottom(TopPlusGap(*Exit));
        Captions[side]->SetBounds(left, Lists[side]->Top(), Lists[side]->Width(), CharHeights(1));
        left = RightPlusGap(*Lists[side]);
    }
    // After the loop left already stands one gap beyond the second list, so it is the full client
    // width.
    SetClientWidth(left);
    SetClientHeight(Captions[0]->Top() + gap);
    Center();
    Arranging = false;
}

void TListasDeCorreoForm::SetMask(uint32_t mask)
{
    // Both boxes and both code vectors are emptied together, so a repeated call starts afresh.
    for (TQListBox* list : Lists) {
        list->BeginUpdate();
        list->Items().Clear();
    }
    Codes[0].clear();
    Codes[1].clear();
    Mask = mask;
    std::vector<std::pair<int32_t, std::string>> available;
    ForEachList([&](int32_t code, const std::string& name) {
        if (!HasBit(code)) return;
        if (mask & Bit(code)) {
            Codes[0].push_back(code);
            Lists[0]->Items().Add(name);
        } else {
            available.emplace_back(code, name);
        }
    });
    // Side 2 must be ascending from the start, because MoveItem finds the insertion place by
    // binary search.
    std::stable_sort(available.begin(), available.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [code, name] : available) {
        Codes[1].push_back(code);
        Lists[1]->Items().Add(name);
    }
    for (TQListBox* list : Lists) list->EndUpdate();
}

void TListasDeCorreoForm::MoveItem(TObject* sender)
{
    if (IsSoloLectura()) return;
    const size_t source = sender == Lists[0] ? 0 : 1;
    // Any sender but the first list was taken as side 1 above; this turns away one that is neither
    // list.
    if (sender != Lists[source]) return;
    const size_t target = 1 - source;
    TQListBox& from = *Lists[source];
    const int i = from.ItemIndex();
    // No selection gives a negative index. The check against Codes keeps the erase below inside
    // the vector.
    if (i < 0 || i >= from.Items().Count() || static_cast<size_t>(i) >= Codes[source].size()) return;
    // The name is copied first, since the deletion removes the item it comes from.
    const std::string name = from.Items()[i];
    from.Items().Delete(i);
    const int count = from.Items().Count();
    // Removing index 2 of three items leaves two and selects index 1; removing the only item gives
    // -1, no selection.
    from.SetItemIndex(std::min(i, count - 1));  // the following item, or the new last one
    const int32_t code = Codes[source][i];
    Codes[source].erase(Codes[source].begin() + i);
    TQListBox& to = *Lists[target];
    if (target == 0) {
        Codes[0].push_back(code);
        to.SetItemIndex(to.Items().Add(name));
    } else {
        // With codes 2, 5, 9 on side 2, code 7 goes to index 2, before 9. The box is filled first
        // because inserting into the vector invalidates the iterator.
        const auto at = std::lower_bound(Codes[1].begin(), Codes[1].end(), code);
        to.Items().Insert(static_cast<int>(at - Codes[1].begin()), name);
        Codes[1].insert(at, code);
    }
    // Rebuilt from the chosen side: codes 3 and 1 give 4 | 1 = 5.
    Mask = 0;
    for (int32_t c : Codes[0]) Mask |= Bit(c);
}
