/*
 * Shows five totals of a client's past year in read-only fields. SetCliente sets the start date,
 * lets Historia load the stays and copies its totals into the fields; GetTarifa reads the same
 * history, so it follows the client last set. SetupComponent must have run before SetCliente,
 * since it creates the fields.
 */
#include "frontoffice/masterdata/historiaclientebox.h"

#include <algorithm>

#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/identbox.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr const char* kCaptions[5] = {"Última estancia", "Nº de estancias", "Nº de noches", "Nº de habitaciones",
                                      "Pernoctaciones"};

TNEdit* Figure(THistoriaClienteBox* box)
{
    auto* e = Create<TNEdit>(box);
    e->SetParent(box);
    e->SetEType('L');
    e->SetEMask("ZZ9");
    e->SetWidth(CharWidths(6));
    e->SetReadOnly(true);
    e->SetTabStop(false);
    return e;
}

}  // namespace

THistoriaClienteBox::THistoriaClienteBox(TComponent* owner) : TQGroupBox(owner) {}

void THistoriaClienteBox::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Historial cliente último año");
    for (int i = 0; i < 5; ++i) {
        Labels[i] = Create<TLabel>(this);
        Labels[i]->SetParent(this);
        Labels[i]->SetCaption(kCaptions[i]);
    }
    UltimaEstancia = Create<TDEdit>(this);
    UltimaEstancia->SetParent(this);
    UltimaEstancia->SetReadOnly(true);
    UltimaEstancia->SetTabStop(false);
    Estancias = Figure(this);
    Noches = Figure(this);
    Habitaciones = Figure(this);
    Pernoctaciones = Figure(this);
    // Earlier resizes returned at once because the last field was still missing, so the layout is
    // done here.
    Resize();
}

void THistoriaClienteBox::Resize()
{
    TQGroupBox::Resize();
    // Pernoctaciones is created last, so once it exists all labels and fields do. The flag keeps
    // the size changes below from starting a second layout inside this one.
    if (arranging_ || !Pernoctaciones) return;
    TFlagOn arranging(arranging_);
    const int gap = GapWidth();
    int labelWidth = 0;
    for (TLabel* l : Labels) labelWidth = std::max(labelWidth, TextWidth(l->Caption()));
    TControl* fields[5] = {UltimaEstancia, Estancias, Noches, Habitaciones, Pernoctaciones};
    int bottom = gap;
    int right = 0;
    // Positions are measured from the bottom edge, so the last row is placed first and each row
    // above starts where the one below ends.
    for (int i = 4; i >= 0; --i) {
        fields[i]->SetLeft(gap + labelWidth + gap);
        fields[i]->SetBottom(bottom);
        Labels[i]->SetBounds(gap, bottom, labelWidth, fields[i]->Height());
        right = std::max(right, RightPlusGap(*fields[i]));
        bottom = TopPlusGap(*fields[i]);
    }
    FitHeight(UltimaEstancia);
    // The box only grows: a width already larger than the rows need is kept.
    SetWidth(std::max(Width(), right));
}

void THistoriaClienteBox::SetCliente(int32_t cliente)
{
    // Desde goes first because the load starts reading at that arrival date.
    Historia.Desde = MesesAtras(BusinessDate(), 12);
    Historia.SetCliente(cliente);
    UltimaEstancia->SetDate(Historia.UltimaLlegada);
    Estancias->SetValue(Historia.Estancias);
    Noches->SetValue(Historia.Noches);
    Habitaciones->SetValue(Historia.Habitaciones);
    Pernoctaciones->SetValue(Historia.Pernoctaciones);
}
