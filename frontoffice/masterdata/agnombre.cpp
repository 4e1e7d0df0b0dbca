/*
 * Offers agencies for choice by name or by number and decides whether the chosen one is accepted.
 * Names, agency numbers and the widest pixel width are read from AGNOMBRE once into a shared list,
 * which the boxes copy and which is dropped when AGTABLA changes, so that the next call needing it
 * reads again. In the panel a typed number and a picked name both end in Accept, which asks for
 * the account state, stores the agency and then corrects whichever control is out of step.
 */
#include "frontoffice/masterdata/agnombre.h"

#include <algorithm>
#include <memory>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/agnombre.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/tablewatch.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/tablesetup.h"
#include "platform/classlib/tapplication.h"

namespace {

std::unique_ptr<TAgNameList>& ListSlot()
{
    static std::unique_ptr<TAgNameList> list;  // freed at program end
    return list;
}

// AGTABLA account states the panel acts on.
constexpr int16_t kPrepago = 1;
constexpr int16_t kMorosa = 2;
constexpr int16_t kInactivaAgnombre = 3;

int16_t EstadoCuenta(int16_t numero)
{
    TSyncTable agencies;
    SyncCatalog().Table("AGTABLA").Clone(agencies);
    return agencies.Find(numero) ? agencies.Rec<AT_RECORD>().EstadoCuenta : 0;  // missing: normal
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const TAgNameList& AgNameList()
{
    std::unique_ptr<TAgNameList>& slot = ListSlot();
    if (slot) return *slot;
    // Filled in a local and moved into the slot at the end, so an exception during the read leaves
    // no half-filled list behind.
    auto list = std::make_unique<TAgNameList>();
    TSyncTable names;
    SyncCatalog().Table("AGNOMBRE").Clone(names);
    for (bool ok = names.First(); ok; ok = names.Next()) {
        const AN_RECORD& an = names.Rec<AN_RECORD>();
        list->Nombres.push_back(an.Nombre.Text());
        list->Agencias.push_back(static_cast<int16_t>(an.Agencia));
        list->Ancho = std::max(list->Ancho, TextWidth(list->Nombres.back()));
    }
    slot = std::move(list);
    return *slot;
}

bool AgNameListExists() { return ListSlot() != nullptr; }

void DiscardAgNameList() { ListSlot().reset(); }

void FollowAgTabla(bool on)
{
    TSyncTable& agencias = SyncCatalog().Table("AGTABLA");
    if (!on) {
        agencias.SetOnChange1({});
        return;
    }
    // On the notice thread: the local table only; the list belongs to the main thread.
    agencias.SetOnChange1([](int32_t) {
        // The rebuild comes before the post: a list discarded earlier could be filled again from
        // the old rows. A failed rebuild is logged and the list is discarded all the same.
        if (const int rc = RebuildAgNombre(); rc != 0) DebugLog("AGNOMBRE no reconstruida: error " + std::to_string(rc));
        PostToMainThread([] { DiscardAgNameList(); });
    });
}

TAgNameBox::TAgNameBox(TComponent* owner) : TQComboBox(owner, TComboStyle::DropDownList) {}

// Defined here because the header only forward-declares TTableWatch, and unique_ptr needs the
// complete type to delete it.
TAgNameBox::~TAgNameBox() = default;

void TAgNameBox::SetupComponent()
{
    TQComboBox::SetupComponent();
    if (SyncCatalog().Table("AGNOMBRE").Count() == 0) (void)RebuildAgNombre();  // an empty table stays empty
    TakeList(true);
    // Runs after FollowAgTabla's handler, which discards the list the change made stale.
    watch_ = std::make_unique<TTableWatch>([this] { Refill(); });
    watch_->Follow(SyncCatalog().Table("AGTABLA"));
}

void TAgNameBox::TakeList(bool setup)
{
    const TAgNameList& list = AgNameList();
    Items().BeginUpdate();
    // With a gap of 4 and a widest name of 180 pixels the box becomes 192 wide.
    const int width = 3 * GapWidth() + list.Ancho;
    if (setup || width > Width()) SetWidth(width);  // an open box only grows
    Items().Assign(list.Nombres);
    agencias_ = list.Agencias;
    Items().EndUpdate();
}

// The chosen agency is read before TakeList replaces the items and agencias_, since GetAgencia
// looks the selected index up in the old numbers. Both handlers are moved out meanwhile, so
// reselecting does not reach them, and are put back at the end. An agency gone from the new list
// leaves nothing selected.
void TAgNameBox::Refill()
{
    const bool chosen = ItemIndex() >= 0;
    const int16_t agencia = GetAgencia();
    auto onSelect = std::move(OnItemSelect);
    auto onChange = std::move(OnChange);
    TakeList(false);
    if (chosen) {
        // SetAgencia overwrites Agencia, which may differ from the selection after a pick by hand:
        // set to 12 and then moved by the user to 30, the box reselects 30 and Agencia stays 12.
        const int16_t kept = Agencia;
        SetAgencia(agencia);
        Agencia = kept;
    }
    OnItemSelect = std::move(onSelect);
    OnChange = std::move(onChange);
}

void TAgNameBox::SetAgencia(int16_t numero)
{
    Agencia = numero;
    const auto found = std::find(agencias_.begin(), agencias_.end(), numero);
    const int index = found == agencias_.end() ? -1 : static_cast<int>(found - agencias_.begin());
    if (index >= Items().Count()) SetItemIndex(-1);
    else SetItemIndex(index);
}

int16_t TAgNameBox::GetAgencia() const
{
    const int index = ItemIndex();
    if (index < 0 || index >= static_cast<int>(agencias_.size())) return 0;
    return agencias_[static_cast<std::size_t>(index)];
}

// With Alba, Costa and Luna listed and Alba selected, D passes A and C and stops on Luna; C typed
// on Luna stays there. When no later name reaches the letter, the last item is selected. The scan
// depends on the names being in ascending order.
void TAgNameBox::CharEvent(char32_t& key, int repeat)
{
    if (key >= 0x20 && key < 0x80) {  // a letter jumps; control keys are keys
        if (!DroppedDown()) SetDroppedDown(true);
        const char typed = UpperAscii(static_cast<char>(key));
        const int last = Items().Count() - 1;
        int i = std::max(ItemIndex(), 0);
        auto first = [&](int item) {
            const std::string& text = Items().Strings(item);
            return text.empty() ? '\0' : UpperAscii(text[0]);
        };
        // Bytes compare unsigned, so names beginning with an accented letter sort after Z.
        while (i < last && static_cast<unsigned char>(first(i)) < static_cast<unsigned char>(typed)) ++i;
        if (last >= 0 && i != ItemIndex()) SetItemIndex(i);
        key = 0;  // consumed: the list's own search must not move the selection again
    }
    TQComboBox::CharEvent(key, repeat);
}

TAgNamePanel::TAgNamePanel(TComponent* owner) : TQPanel(owner) {}

void TAgNamePanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Numero = Create<TNEdit>(this);
    Numero->SetParent(this);
    Numero->SetEType('I');
    Numero->SetEMask("ZZZ9");
    Numero->SetMaxLength(4);
    Numero->SetWidth(CharWidths(6));
    Numero->SetHeight(20);
    Numero->OnChange = [this](TObject*) { NumeroChanged(); };
    NameBox = Create<TAgNameBox>(this);
    NameBox->SetParent(this);
    NameBox->OnItemSelect = [this](TObject*, int) { NombreSelected(); };
    Avisos = true;
    Resize();
}

void TAgNamePanel::Resize()
{
    TQPanel::Resize();
    // NameBox is missing until SetupComponent has created it, and arranging_ stops the size
    // changes below from starting the arrangement again.
    if (arranging_ || !NameBox) return;
    arranging_ = true;
    const int gap = GapWidth();
    NameBox->SetLeft(gap);
    NameBox->SetBottom(gap);
    Numero->SetLeft(gap);
    Numero->SetBottom(TopPlusGap(*NameBox));
    SetWidth(std::max(Width(), std::max(NameBox->Width(), Numero->Width()) + 2 * gap));
    SetHeight(Numero->Top() + gap);
    arranging_ = false;
}

void TAgNamePanel::SetReadOnly(bool flag)
{
    if (IsSoloLectura()) {
        TQPanel::SetReadOnly(flag);
        return;
    }
    NameBox->SetReadOnly(flag);
    Numero->SetReadOnly(flag);
}

int16_t TAgNamePanel::GetAgencia() const { return static_cast<int16_t>(Numero->GetELongInt()); }

int16_t TAgNamePanel::CheckAgencia(int16_t numero)
{
    if (numero == Agencia || !Avisos) return numero;
    switch (EstadoCuenta(numero)) {
    case kPrepago: (void)ShowMessageBox("Agencia con prepago", 2, 4); return numero;
    case kMorosa: (void)ShowMessageBox("Agencia morosa", 2, 4); return 0;
    case kInactivaAgnombre: (void)ShowMessageBox("Agencia inactiva", 2, 4); return 0;
    default: return numero;
    }
}

void TAgNamePanel::NumeroChanged() { Accept(static_cast<int16_t>(Numero->GetELongInt()), true); }

void TAgNamePanel::NombreSelected() { Accept(NameBox->GetAgencia(), false); }

void TAgNamePanel::Accept(int16_t numero, bool typed)
{
    if (numero == Agencia || Busy) return;
    Busy = true;
    // A refusal comes back as 0, which differs from the number asked for; 0 itself therefore
    // counts as accepted.
    const bool accepted = CheckAgencia(numero) == numero;
    if (accepted) Agencia = numero;
    // The other control follows an accepted agency; the one used shows the previous one again.
    if (typed == accepted) NameBox->SetAgencia(Agencia);
    else Numero->SetValue(Agencia);
    // Busy is cleared before the notification, so a handler may change the agency again; until
    // then it keeps the panel's own writes from re-entering Accept.
    Busy = false;
    if (accepted && OnChange) OnChange(this);
}
