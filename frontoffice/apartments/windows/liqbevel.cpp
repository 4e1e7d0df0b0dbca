/*
 * Builds and lays out the two settlement boxes and offers helpers to stack boxes and entry rows in
 * a form. SetupComponent creates labels and fields and then calls Resize, which hands the rows to
 * Colocar; the setters copy the record and fill the fields from that copy. Setters need the
 * fields, so SetupComponent must have run before them. Layout goes from the bottom edge upwards
 * throughout, each row or box resting one gap above the one below it.
 */
#include "frontoffice/apartments/windows/liqbevel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/masterdata/rebevel.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr const char* kLqCaptions[] = {"Fecha", "Gastos", "Ingresos", "Importe", "Pendiente"};
constexpr const char* kQhCaptions[] = {"Apartamento", "Fecha", "Gastos", "Ingresos", "Importe"};

// The loop runs over the labels, so the caption array needs at least as many entries as there are
// labels.
template <size_t N> void CreateLabels(TQGroupBox* box, std::array<TLabel*, 5>& labels, const char* const (&captions)[N])
{
    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i] = Create<TLabel>(box);
        labels[i]->SetParent(box);
        labels[i]->SetCaption(captions[i]);
        labels[i]->SetLeft(GapWidth());
    }
}

TDEdit* DateField(TQGroupBox* box)
{
    auto* e = Create<TDEdit>(box);
    e->SetParent(box);
    e->SetWidth(CharWidths(10) + GapWidth());
    return e;
}

TNEdit* NumberField(TQGroupBox* box, char type, const std::string& picture, int cells)
{
    auto* e = Create<TNEdit>(box);
    e->SetParent(box);
    e->SetEType(type);
    e->SetEMask(picture);
    e->SetWidth(CharWidths(cells) + GapWidth());
    return e;
}

// Taken out of the tab order as well, so the keyboard does not stop at a field that cannot be
// edited.
void ReadOnlyField(TQEdit* e)
{
    e->SetReadOnly(true);
    e->SetTabStop(false);
}

// One row of the box: a label and its field, optionally a second label and field.
struct Fila {
    TLabel* label;
    TQEdit* field;
    // Set together with field2 or not at all: Colocar tests only label2 before it uses both.
    TLabel* label2 = nullptr;
    TQEdit* field2 = nullptr;
};

// The rows placed from the bottom up; a second label starts three gaps right of the field before
// it. The box is widened to one gap right of `widest` and its height fitted to the top row.
void Colocar(TQGroupBox& box, const std::array<TLabel*, 5>& labels, const std::vector<Fila>& filasDesdeAbajo, TQEdit* widest)
{
    const int gap = GapWidth();
    int ancho = 0;
    // The widest caption sets the width of every label, so the first fields of all rows start at
    // the same left edge.
    for (TLabel* l : labels) ancho = std::max(ancho, TextWidth(l->Caption()));
    for (TLabel* l : labels) l->SetWidth(ancho);
    int bottom = gap;
    for (const Fila& f : filasDesdeAbajo) {
        // The label is centred on the taller of the two. With a field 20 high, a label 14 high and
        // the row at 5, the label's bottom is 5 + (20 - 14) / 2 = 8.
        const int alto = std::max(f.field->Height(), f.label->Height());
        f.label->SetLeft(gap);
        f.label->SetBottom(bottom + (alto - f.label->Height()) / 2);
        f.field->SetLeft(RightPlusGap(*f.label));
        f.field->SetBottom(bottom);
        if (f.label2) {
            f.label2->SetLeft(RightPlusGap(*f.field) + 2 * gap);
            f.label2->SetBottom(bottom + (alto - f.label2->Height()) / 2);
            f.field2->SetLeft(RightPlusGap(*f.label2));
            f.field2->SetBottom(bottom);
        }
        bottom = TopPlusGap(*f.field);
    }
    // Only widens: a box with at least one gap to spare on the right keeps its width.
    if (box.Width() - (widest->Left() + widest->Width()) < gap) box.FitWidth(widest);
    // The last row in the list is the top one, so the list must not be empty.
    box.FitHeight(filasDesdeAbajo.back().field);
}

}  // namespace

// ---- TLqBevel ----

TLqBevel::TLqBevel(TComponent* owner) : TQGroupBox(owner) {}

void TLqBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Liquidación");
    CreateLabels(this, Labels, kLqCaptions);
    Fecha = DateField(this);
    Gastos = NumberField(this, 'M', "11-", 11);
    Ingresos = NumberField(this, 'M', "11-", 11);
    Importe = NumberField(this, 'M', "11-", 11);
    Pendiente = NumberField(this, 'M', "11-", 11);
    for (TQEdit* e : {static_cast<TQEdit*>(Fecha), static_cast<TQEdit*>(Gastos), static_cast<TQEdit*>(Ingresos),
                      static_cast<TQEdit*>(Importe), static_cast<TQEdit*>(Pendiente)})
        ReadOnlyField(e);
    // Arranges the rows now that all fields exist; earlier calls of Resize return without placing
    // anything.
    Resize();
}

void TLqBevel::Resize()
{
    TQGroupBox::Resize();
    // Pendiente is created last, so once it is set all the other fields are too. The flag stops a
    // nested call when Colocar changes the size of the box itself.
    if (arranging_ || !Pendiente) return;
    arranging_ = true;
    Colocar(*this, Labels,
            {{Labels[3], Importe, Labels[4], Pendiente}, {Labels[1], Gastos, Labels[2], Ingresos}, {Labels[0], Fecha}}, Ingresos);
    arranging_ = false;
}

void TLqBevel::SetLiquidacion(const LQ_RECORD& lq)
{
    lq_ = lq;
    Fecha->SetDate(lq_.Fecha);
    Gastos->SetValue(int32_t{lq_.Cargos});
    Ingresos->SetValue(int32_t{lq_.Ingresos});
    Importe->SetValue(int32_t{lq_.Total});
    // Both fit 32 bits; their difference may not.
    const int64_t pendiente = int64_t{lq_.Total} - lq_.Cobrado;
    // The sum needs 64 bits: a total of 2000000000 with -1000000000 collected gives 3000000000,
    // above the 32-bit limit of 2147483647.
    Pendiente->SetSum(pendiente);
}

// ---- TQhBevel ----

TQhBevel::TQhBevel(TComponent* owner) : TQGroupBox(owner) {}

void TQhBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Liquidación de apartamento");
    CreateLabels(this, Labels, kQhCaptions);
    Apartamento = NumberField(this, 'L', "ZZZ9", 4);
    Fecha = DateField(this);
    Gastos = NumberField(this, 'M', "12-", 12);
    Ingresos = NumberField(this, 'M', "12-", 12);
    Importe = NumberField(this, 'M', "12-", 12);
    // Not read back by anyone: displays only, like TLqBevel's.
    for (TQEdit* e : {static_cast<TQEdit*>(Apartamento), static_cast<TQEdit*>(Fecha), static_cast<TQEdit*>(Gastos),
                      static_cast<TQEdit*>(Ingresos), static_cast<TQEdit*>(Importe)})
        ReadOnlyField(e);
    Resize();
}

void TQhBevel::Resize()
{
    TQGroupBox::Resize();
    // Here Importe is the field created last and so tells that the box is complete.
    if (arranging_ || !Importe) return;
    arranging_ = true;
    Colocar(*this, Labels,
            {{Labels[4], Importe}, {Labels[2], Gastos, Labels[3], Ingresos}, {Labels[1], Fecha}, {Labels[0], Apartamento}},
            Ingresos);
    arranging_ = false;
}

void TQhBevel::SetLiqHab(const QH_RECORD& qh)
{
    qh_ = qh;
    Apartamento->SetValue(int32_t{qh_.Apartamento});
    Fecha->SetDate(qh_.Fecha);
    Gastos->SetValue(int32_t{qh_.Cargos});
    Ingresos->SetValue(int32_t{qh_.Ingresos});
    Importe->SetValue(int32_t{qh_.Total});
}

// Pairs labels and controls by index, so there must be a label for each control. Without controls
// the given bottom comes back unchanged.
int StackEntryRows(std::span<TLabel* const> labels, std::span<TControl* const> controls, int bottom)
{
    const int gap = GapWidth();
    int ancho = 0;
    for (TLabel* l : labels) ancho = std::max(ancho, TextWidth(l->Caption()));
    // Counts down with the decrement inside the test, since an unsigned index cannot go below 0:
    // two controls give 1, then 0.
    for (size_t i = controls.size(); i-- > 0;) {
        TControl* c = controls[i];
        labels[i]->SetBounds(gap, 0, ancho, labels[i]->Height());
        labels[i]->SetBottom(bottom + (c->Height() - labels[i]->Height()) / 2);
        c->SetLeft(RightPlusGap(*labels[i]));
        c->SetBottom(bottom);
        bottom = TopPlusGap(*c);
    }
    return bottom;
}

// Null entries are skipped without leaving a gap; if no box exists, the result is `below` itself.
TControl& StackBoxes(TControl& below, std::initializer_list<TQGroupBox*> boxes)
{
    TControl* arriba = &below;
    for (TQGroupBox* box : boxes)
        if (box) {
            // Rearranged first, so that its height is settled before the next box is placed on its
            // top edge.
            box->Resize();
            box->SetLeft(GapWidth());
            box->SetBottom(TopPlusGap(*arriba));
            box->FitWidth();
            arriba = box;
        }
    return *arriba;
}

void ShowOwnerBox(TControl& parent, TClBevel*& box, const CL_RECORD& cl)
{
    // Must be read before BoxOf, which fills in the pointer. The owner setting is then made once,
    // ahead of the first record.
    const bool nuevo = box == nullptr;
    TClBevel& b = BoxOf(parent, box);
    if (nuevo) b.SetPropietario(true);
    b.SetClRecord(cl);
}
