// Concept lines box.
#include "frontoffice/masterdata/conceptbox.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/helpers/operador.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr int32_t kCodes[TConceptBox::kLineas] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                                  17, 18, 19, 20, 51, 52, 53, 54, 55, 57, 61, 62, 63, 64, 65};
// The index, not the code, of the commission line (code 57); it must move with that entry if the
// table changes.
constexpr int kComisionLinea = 25;

}  // namespace

TConceptBox::TConceptBox(TComponent* owner) : TQGroupBox(owner) {}

void TConceptBox::SetupComponent() { TQGroupBox::SetupComponent(); }

// Linear search of the table; -1 for a code outside it, so LineaDe(57) is 25 and LineaDe(56) is
// -1. Callers must test for the negative result before indexing.
int TConceptBox::LineaDe(int32_t code)
{
    const auto* end = kCodes + kLineas;
    const auto* at = std::find(kCodes, end, code);
    return at == end ? -1 : static_cast<int>(at - kCodes);
}

// Inverse of LineaDe, with 0 for a line out of range; 0 is not a code of the table, so it cannot
// be mistaken for one.
int32_t TConceptBox::ConceptoDe(int line) { return line >= 0 && line < kLineas ? kCodes[line] : 0; }

// The commission line has a price editor even when prices are hidden, since that editor is its
// only input.
bool TConceptBox::HasPrecio(int line) const { return preciosVisibles_ || line == kComisionLinea; }

bool TConceptBox::Presente(int32_t code) const
{
    const int line = LineaDe(code);
    return line >= 0 && presente_[line];
}

void TConceptBox::RaiseExit()
{
    if (OnExit) OnExit(this);
}

// Creates only the controls the line still lacks. The editors start at 0,0, so Layout has to run
// before the line is in its place.
void TConceptBox::CreateLine(int line)
{
    const int32_t code = kCodes[line];
    if (!labels_[line]) {
        labels_[line] = Create<TLabel>(this);
        labels_[line]->SetParent(this);
        labels_[line]->SetCaption(GetNombreConcepto(code));
        labels_[line]->SetHeight(EditHeight());
    }
    if (line != kComisionLinea && !cantidades_[line]) {
        auto* edit = Create<TNEdit>(this);
        edit->SetParent(this);
        edit->SetEType('I');
        edit->SetEMask("ZZZ9");
        edit->SetBounds(0, 0, CharWidths(5), EditHeight());
        // Later SetReadOnly calls reach only editors that already exist, so a new one takes the
        // current state here.
        edit->SetReadOnly(readOnly_);
        edit->OnChange = [this](TObject* sender) { EditorChange(sender); };
        edit->OnExit = [this](TObject*) { RaiseExit(); };
        cantidades_[line] = edit;
    }
    if (HasPrecio(line) && !precios_[line]) {
        auto* edit = Create<TNEdit>(this);
        edit->SetParent(this);
        const bool comision = line == kComisionLinea;
        edit->SetEType(comision ? 'L' : 'M');
        edit->SetEMask(comision ? "Z9%" : "10");
        edit->SetBounds(0, 0, CharWidths(comision ? 5 : 10), EditHeight());
        edit->OnChange = [this](TObject* sender) { EditorChange(sender); };
        edit->OnExit = [this](TObject*) { RaiseExit(); };
        precios_[line] = edit;
        // Needed because SetPrecioModo skips lines without a price editor; this one picks up the
        // mode chosen earlier.
        ApplyPrecioModo(line);
        // The commission has no quantity to open it: it takes the box's state at once.
        LockPrecio(line, !comision);
    }
}

// The pointers must go back to null: CreateLine builds only where it finds null, and the other
// methods use null to mean "no editor".
void TConceptBox::FreeLine(int line)
{
    delete labels_[line];
    delete cantidades_[line];
    delete precios_[line];
    labels_[line] = nullptr;
    cantidades_[line] = nullptr;
    precios_[line] = nullptr;
}

// Unknown codes and lines already present are ignored, so repeated calls do no harm.
void TConceptBox::AddConcepto(int32_t code)
{
    const int line = LineaDe(code);
    if (line < 0 || presente_[line]) return;
    presente_[line] = true;
    CreateLine(line);
}

void TConceptBox::RemoveConcepto(int32_t code)
{
    const int line = LineaDe(code);
    if (line < 0 || !presente_[line]) return;
    presente_[line] = false;
    FreeLine(line);
    // Stored values must not outlive the editors. If 3 stayed stored, SetCantidad(code, 3) on a
    // line added again would see no difference and leave the new editor unfilled.
    cantidadesGuardadas_[line] = 0;
    preciosGuardados_[line] = 0;
}

void TConceptBox::AddHabTipos()
{
    TSyncTable types;
    SyncCatalog().Table("HATIPO").Clone(types);
    // Room types whose number is not in kCodes get no line, as AddConcepto drops them.
    for (bool ok = types.First(); ok; ok = types.Next()) AddConcepto(types.Rec<HT_RECORD>().Numero);
    SetCaption("Habitaciones");
}

void TConceptBox::RemoveHabTipos()
{
    TSyncTable types;
    SyncCatalog().Table("HATIPO").Clone(types);
    for (bool ok = types.First(); ok; ok = types.Next()) RemoveConcepto(types.Rec<HT_RECORD>().Numero);
    SetCaption("Habitaciones");
}

// Reads what the editor shows, typed or set, not the stored quantity. Absent lines and the
// commission, which has no quantity editor, give 0.
int16_t TConceptBox::GetCantidad(int32_t code) const
{
    const int line = LineaDe(code);
    if (line < 0 || !presente_[line] || !cantidades_[line]) return 0;
    return static_cast<int16_t>(cantidades_[line]->GetELongInt());
}

int32_t TConceptBox::GetPrecio(int32_t code) const
{
    const int line = LineaDe(code);
    if (line < 0 || !presente_[line] || !HasPrecio(line) || !precios_[line]) return 0;
    return precios_[line]->GetELongInt();
}

void TConceptBox::LockPrecio(int line, bool locked)
{
    TNEdit* price = precios_[line];
    if (!price) return;
    // The lock is kept apart from readOnly_, so that lifting the box's read-only state does not
    // open the price of a line with quantity 0.
    precioBloqueado_[line] = locked;
    price->SetReadOnly(locked || readOnly_);
    price->SetTabStop(!locked);
}

void TConceptBox::SetCantidad(int32_t code, int16_t quantity)
{
    const int line = LineaDe(code);
    // The comparison is with the stored quantity, not the shown one: passing the stored value
    // again leaves a typed quantity as it is.
    if (line < 0 || !presente_[line] || quantity == cantidadesGuardadas_[line]) return;
    MostrarCantidad(line, quantity);
}

// Shows and stores a quantity whatever was stored before, and makes the price lock follow it. The
// caller has checked the line.
void TConceptBox::MostrarCantidad(int line, int16_t quantity)
{
    const int32_t code = kCodes[line];
    // While the scope lasts, EditorChange returns at once, so values set by code do not reach
    // OnChange as if the user had typed them.
    BusyScope busy(busy_);
    if (cantidades_[line]) cantidades_[line]->SetValue(quantity);
    if (HasPrecio(line)) {
        // Zero resets the stored price too, unlike a zero typed by the user. The commission is
        // left out, because its price does not depend on a quantity.
        if (quantity == 0 && line != kComisionLinea) {
            SetPrecio(code, 0);
            LockPrecio(line, true);
        } else if (quantity != 0) {
            LockPrecio(line, false);
        }
    }
    cantidadesGuardadas_[line] = quantity;
}

// Leaves the lock alone: a price set while the quantity is 0 stays read-only until a quantity
// opens it.
void TConceptBox::SetPrecio(int32_t code, int32_t price)
{
    const int line = LineaDe(code);
    if (line < 0 || !presente_[line] || !HasPrecio(line) || price == preciosGuardados_[line]) return;
    BusyScope busy(busy_);
    if (precios_[line]) precios_[line]->SetValue(price);
    preciosGuardados_[line] = price;
}

// Only the editors go to zero; the stored values stay, so Restore can bring them back.
void TConceptBox::SetCerosEnEditores()
{
    BusyScope busy(busy_);
    for (int line = 0; line < kLineas; ++line) {
        if (!presente_[line]) continue;
        if (cantidades_[line]) cantidades_[line]->SetValue(int16_t{0});
        if (precios_[line]) {
            precios_[line]->SetValue(int32_t{0});
            if (line != kComisionLinea) LockPrecio(line, true);
        }
    }
}

// Makes the shown values the ones Restore returns to and the setters compare with.
void TConceptBox::Store()
{
    for (int line = 0; line < kLineas; ++line) {
        if (!presente_[line]) continue;
        if (cantidades_[line]) cantidadesGuardadas_[line] = static_cast<int16_t>(cantidades_[line]->GetELongInt());
        if (HasPrecio(line) && precios_[line]) preciosGuardados_[line] = precios_[line]->GetELongInt();
    }
}

// Undoes edits made since the last stored values. With 2 stored and 0 typed, the quantity shows 2
// again, the price is unlocked and its stored amount returns.
void TConceptBox::Restore()
{
    BusyScope busy(busy_);
    for (int line = 0; line < kLineas; ++line) {
        if (!presente_[line]) continue;
        TNEdit* quantity = cantidades_[line];
        if (quantity && quantity->GetELongInt() != cantidadesGuardadas_[line]) {
            quantity->SetValue(cantidadesGuardadas_[line]);
            // The price lock follows the quantity shown again.
            if (line != kComisionLinea) LockPrecio(line, cantidadesGuardadas_[line] == 0);
        }
        TNEdit* price = precios_[line];
        if (price && price->GetELongInt() != preciosGuardados_[line]) price->SetValue(preciosGuardados_[line]);
    }
}

void TConceptBox::Clear()
{
    // With the stored values zeroed first, Restore brings the editors to 0 and locks the price of
    // each line whose quantity changes.
    cantidadesGuardadas_.fill(0);
    preciosGuardados_.fill(0);
    Restore();
}

// Expects a max of 0 or more: absent lines read as quantity 0 and would exceed a negative one.
void TConceptBox::LimitarCantidades(int16_t max)
{
    for (int line = 0; line < kLineas; ++line) {
        const int32_t code = kCodes[line];
        // Shown directly: a quantity typed above a stored maximum must come down too.
        if (GetCantidad(code) > max) MostrarCantidad(line, max);
    }
}

void TConceptBox::ApplyPrecioModo(int line)
{
    TNEdit* price = precios_[line];
    if (!price || line == kComisionLinea) return;  // the commission stays a percentage
    // Modes 1 and 3 share one type and mask; every other mode uses the second pair.
    const bool cifras = precioModo_ == 1 || precioModo_ == 3;
    price->SetEType(cifras ? 'L' : 'M');
    price->SetEMask(cifras ? "Z9" : "10");
}

void TConceptBox::SetPrecioModo(int32_t mode)
{
    // Only the low byte counts, so 257 acts as mode 1.
    precioModo_ = static_cast<uint8_t>(mode & 0xFF);
    for (int line = 0; line < kLineas; ++line) ApplyPrecioModo(line);
}

void TConceptBox::SetAnchoEtiquetas(int width)
{
    anchoEtiquetas_ = width;
    Layout();
}

void TConceptBox::SetReadOnly(bool flag)
{
    if (IsSoloLectura()) {
        // In this state the flag can be raised but not lowered, and the box's own editors are not
        // touched here.
        readOnly_ = readOnly_ || flag;
        TQGroupBox::SetReadOnly(flag);
        return;
    }
    readOnly_ = flag;
    if (!Visible()) return;  // a hidden box keeps its editors' states
    for (int line = 0; line < kLineas; ++line) {
        if (cantidades_[line]) cantidades_[line]->SetReadOnly(flag);
        if (precios_[line]) precios_[line]->SetReadOnly(flag || precioBloqueado_[line]);
    }
}

void TConceptBox::EditorChange(TObject* sender)
{
    if (busy_) return;
    // Only a change in a quantity editor matches a line; a change in a price goes straight on to
    // OnChange.
    for (int line = 0; line < kLineas; ++line) {
        if (sender != cantidades_[line] || !precios_[line]) continue;
        const bool zero = cantidades_[line]->GetELongInt() == 0;
        BusyScope busy(busy_);
        if (zero) precios_[line]->SetValue(int32_t{0});  // the stored price stays
        LockPrecio(line, zero);
    }
    if (OnChange) OnChange(this);
}

TNEdit* TConceptBox::CantidadEdit(int32_t code) const
{
    const int line = LineaDe(code);
    return line < 0 ? nullptr : cantidades_[line];
}

TNEdit* TConceptBox::PrecioEdit(int32_t code) const
{
    const int line = LineaDe(code);
    return line < 0 ? nullptr : precios_[line];
}

TLabel* TConceptBox::Etiqueta(int32_t code) const
{
    const int line = LineaDe(code);
    return line < 0 ? nullptr : labels_[line];
}

// Must run after lines are added or removed, as those methods do not place anything. Vertical
// positions count from the bottom edge, so rows are laid from the top by subtracting.
void TConceptBox::Layout()
{
    const int gap = GapWidth();
    int width = anchoEtiquetas_;
    int rows = 0;
    for (int line = 0; line < kLineas; ++line) {
        if (!presente_[line]) continue;
        width = std::max(width, TextWidth(labels_[line]->Caption()));
        ++rows;
    }
    // The widened value is kept, so the label column does not shrink when a long label goes;
    // SetAnchoEtiquetas resets the minimum.
    anchoEtiquetas_ = width;
    const int rowHeight = EditHeight() + gap;
    const int captionRow = Caption().empty() ? 0 : CharHeights(1) + 1;
    const int needed = gap + rows * rowHeight + captionRow;
    // The height only grows. With gap 4, edit height 20, three rows and a caption row of 15,
    // needed is 4 + 72 + 15 = 91, and the row bottoms fall at 52, 28 and 4, the last one gap above
    // the edge.
    if (Height() < needed) SetHeight(needed);
    int row = 0;
    int widest = 0;
    for (int line = 0; line < kLineas; ++line) {
        if (!presente_[line]) continue;
        const int top = Height() - captionRow - row * rowHeight;  // the row's top edge
        const int bottom = top - rowHeight;
        labels_[line]->SetBounds(gap, bottom, width, EditHeight());
        int right = gap + width;
        if (cantidades_[line]) {
            cantidades_[line]->SetLeft(right + gap);
            cantidades_[line]->SetBottom(bottom);
            right = cantidades_[line]->Left() + cantidades_[line]->Width();
        }
        // Without a quantity editor, as on the commission line, the price moves left into the
        // quantity column.
        if (precios_[line]) {
            precios_[line]->SetLeft(right + gap);
            precios_[line]->SetBottom(bottom);
            right = precios_[line]->Left() + precios_[line]->Width();
        }
        widest = std::max(widest, right);
        ++row;
    }
    SetWidth(widest + gap);
}
