/*
 * Splits the operators into authorised and not authorised by combining a groups mask with a bit
 * set of single operators. SetGrupos judges every operator and fills Numbers1 and Numbers2; Refill
 * then draws both boxes from those numbers. A double-click goes to MoveClick, which changes the
 * number lists and the operator's bit together and redraws. The bit set has to be given before
 * SetGrupos, because SetOperadores only stores it.
 */
#include "frontoffice/masterdata/opautopanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/usecur.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr int32_t kOperadorAutorizableMax = kOperadoresAutorizablesBytes * 8 - 1;  // 159

// Calls fn with every operator of OPERADOR, in table order.
template <typename Fn> void ForEachOperador(Fn fn)
{
    TSyncTable t;
    SyncCatalog().Table("OPERADOR").Clone(t);
    for (bool more = t.First(); more; more = t.Next()) fn(t.Rec<OP_RECORD>());
}

// Guards every access to the set: 159 is the last bit of byte 19, and 160 would fall into a byte
// 20 that does not exist.
bool InRange(int32_t numero) { return numero >= 0 && numero <= kOperadorAutorizableMax; }

}  // namespace

TOpAutoPanel::TOpAutoPanel(TComponent* owner) : TQPanel(owner) {}

void TOpAutoPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Label1 = Create<TLabel>(this);
    Label1->SetParent(this);
    Label1->SetCaption("Autorizados");
    Label2 = Create<TLabel>(this);
    Label2->SetParent(this);
    Label2->SetCaption("No autorizados");
    for (TSortListBox** list : {&List1, &List2}) {
        *list = Create<TSortListBox>(this);
        (*list)->SetParent(this);
        (*list)->SetBounds(0, 0, CharWidths(25), CharWidths(15));
        (*list)->OnDblClick = [this](TObject* sender) { MoveClick(sender); };
    }
    // Done once the lists exist; MoveClick asks ReadOnly() before it moves anything.
    if (IsSoloLectura()) SetReadOnly(true);  // an operator who may only read changes nothing
    Resize();
}

void TOpAutoPanel::Resize()
{
    TQPanel::Resize();
    // The setters below can call Resize again; the flag ends that, and the null checks cover a
    // call before SetupComponent has made the controls.
    if (arranging_ || !List1 || !List2 || !Label1 || !Label2) return;
    arranging_ = true;
    const int gap = GapWidth();
    List1->SetLeft(gap);
    List1->SetBottom(gap);
    List2->SetLeft(RightPlusGap(*List1));
    List2->SetBottom(gap);
    // Each label is centred over its list, one gap above it.
    for (auto [label, list] : {std::pair{Label1, List1}, std::pair{Label2, List2}}) {
        label->SetLeft(list->Left() + (list->Width() - label->Width()) / 2);
        label->SetBottom(TopPlusGap(*list));
    }
    SetWidth(RightPlusGap(*List2));
    SetHeight(std::max(TopPlusGap(*Label1), TopPlusGap(*Label2)));
    arranging_ = false;
}

void TOpAutoPanel::SetOperadores(const TOperadoresAutorizados& set) { set_ = set; }

bool TOpAutoPanel::ByGroups(int32_t rights) const
{
    // One bit common to rights and mask is enough. The second test looks at the mask alone, so
    // with all bits of kDerechoSiempre set even an operator with rights 0 passes.
    return (rights & grupos_) != 0 || (grupos_ & kDerechoSiempre) == kDerechoSiempre;
}

bool TOpAutoPanel::HasBit(int32_t numero) const
{
    // Operator 19 is byte 2, bit 3. The range test comes first so that a number outside it never
    // indexes the array.
    return InRange(numero) && (set_[static_cast<size_t>(numero / 8)] >> (numero % 8) & 1) != 0;
}

void TOpAutoPanel::SetBit(int32_t numero, bool on)
{
    if (!InRange(numero)) return;  // never written outside the 20 bytes
    const auto bit = static_cast<uint8_t>(1u << (numero % 8));
    uint8_t& byte = set_[static_cast<size_t>(numero / 8)];
    // For operator 19 the bit is 8: OR sets it, AND with the complement clears it, and the other
    // seven operators of the byte keep theirs.
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

void TOpAutoPanel::SetGrupos(int32_t mask)
{
    grupos_ = mask;
    Numbers1.Clear();
    Numbers2.Clear();
    ForEachOperador([this](const OP_RECORD& op) {
        const int32_t numero = op.Numero;
        // Only the lists depend on the mask here: the bits stay as they are, so an operator
        // authorised singly remains so when the groups change.
        if (ByGroups(op.Derechos) || HasBit(numero)) Numbers1.Add(numero);
        else Numbers2.Add(numero);
    });
    Refill();
}

void TOpAutoPanel::Refill()
{
    List1->BeginUpdate();
    List2->BeginUpdate();
    List1->Clear();
    List2->Clear();
    ForEachOperador([this](const OP_RECORD& op) {
        // Names are read from the table again, as only numbers are kept. A number missing from
        // Numbers1 is shown as not authorised, also one added to the table since SetGrupos.
        const int32_t numero = op.Numero;
        (Numbers1.Contains(numero) ? List1 : List2)->AddItem(numero, op.Nombre.Text());
    });
    List2->EndUpdate();
    List1->EndUpdate();
}

void TOpAutoPanel::MoveClick(TObject* sender)
{
    if (ReadOnly()) return;
    auto* list = sender == List1 ? List1 : sender == List2 ? List2 : nullptr;
    if (!list) return;
    const int32_t numero = list->GetCode();
    if (numero <= 0) return;
    TSyncTable t;
    SyncCatalog().Table("OPERADOR").Clone(t);
    if (!t.Find(numero)) return;  // deleted meanwhile
    // The rights are read at the click, so a group change made since the lists were filled counts.
    const int32_t rights = t.Rec<OP_RECORD>().Derechos;
    if (list == List1) {
        // Clearing the bit would not help an operator whom the groups authorise: the next
        // SetGrupos would put him back. One without a bit can only have come into this list
        // through the groups.
        if (ByGroups(rights) || !InRange(numero)) {
            ShowWarning("No se puede desautorizar,\r\nOperador es miembro de grupo autorizado");
            return;
        }
        Numbers1.Delete(numero);
        Numbers2.Add(numero);
        SetBit(numero, false);
        Refill();
        if (OnChange) OnChange(this);
        return;
    }
    // Operator 160, for example, has no bit to hold the choice, so it would be lost at the next
    // distribution.
    if (!InRange(numero)) {
        ShowWarning("Operador " + std::to_string(numero) + " no se puede autorizar aparte: solo los operadores 0 a " +
                    std::to_string(kOperadorAutorizableMax) + " tienen autorización propia");
        return;
    }
    Numbers2.Delete(numero);
    Numbers1.Add(numero);
    SetBit(numero, true);
    if (OnChange) OnChange(this);
    Refill();
}
