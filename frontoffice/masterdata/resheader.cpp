/*
 * Lays out a strip of read-only fields and fills them from a booking record and an agency record.
 * SetupComponent creates the labels and fields and runs the first layout. SetRedodid and
 * SetAgencia then replace only texts and dates, so they need the fields to exist, and they ask for
 * no new layout.
 */
#include "frontoffice/masterdata/resheader.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "platform/classlib/stdctrls.h"

namespace {

// A width of 0 keeps the control's own width, as the date fields do.
template <typename E> E* Display(TResHeader* owner, int width)
{
    E* e = Create<E>(owner);
    e->SetParent(owner);
    e->SetReadOnly(true);
    e->SetTabStop(false);
    if (width > 0) e->SetWidth(width);
    return e;
}

TLabel* Label(TResHeader* owner, const char* caption)
{
    auto* l = Create<TLabel>(owner);
    l->SetParent(owner);
    l->SetCaption(caption);
    return l;
}

}  // namespace

TResHeader::TResHeader(TComponent* owner) : TQPanel(owner) {}

void TResHeader::SetupComponent()
{
    TQPanel::SetupComponent();
    AgenciaLabel = Label(this, "Agencia");
    NombreAgenciaLabel = Label(this, "");
    NombreAgenciaLabel->SetVisible(false);
    GrupoLabel = Label(this, "Grupo");
    LlegadaLabel = Label(this, "Llegada");
    SalidaLabel = Label(this, "Salida");
    LocalizadorLabel = Label(this, "Localizador");
    Agencia = Display<TQEdit>(this, CharWidths(6));
    NombreAgencia = Display<TQEdit>(this, CharWidths(40));
    Grupo = Display<TQEdit>(this, CharWidths(40));
    Llegada = Display<TDEdit>(this, 0);
    Salida = Display<TDEdit>(this, 0);
    Localizador = Display<TQEdit>(this, CharWidths(15));
    Resize();
}

void TResHeader::Resize()
{
    TQPanel::Resize();
    // Localizador is created last, so a call during setup returns before a missing field is
    // touched.
    if (Arranging || !Localizador) return;
    Arranging = true;
    const int gap = GapWidth();
    int labelWidth = 0;
    // SalidaLabel is left out: it stands further right on the arrival row and gets its own width.
    for (TLabel* l : {AgenciaLabel, GrupoLabel, LlegadaLabel, LocalizadorLabel})
        labelWidth = std::max(labelWidth, TextWidth(l->Caption()));
    const int rowHeight = std::max(Agencia->Height(), CharHeights(1));
    // Rows from the bottom: locator, dates, group, agency.
    auto place = [&](TLabel* label, TControl* display, int row) {
        // Row 0 is the lowest: with a gap of 5 and rows 20 high, row 3 has its bottom at 5 + 3 *
        // 25 = 80.
        const int bottom = gap + row * (rowHeight + gap);
        label->SetBounds(gap, bottom + (rowHeight - CharHeights(1)) / 2, labelWidth, CharHeights(1));
        display->SetLeft(gap + labelWidth + gap);
        display->SetBottom(bottom);
    };
    place(LocalizadorLabel, Localizador, 0);
    place(LlegadaLabel, Llegada, 1);
    place(GrupoLabel, Grupo, 2);
    place(AgenciaLabel, Agencia, 3);
    // From here on controls are positioned relative to those place has set, so this must come
    // after it.
    SalidaLabel->SetBounds(RightPlusGap(*Llegada) + 4 * gap, LlegadaLabel->Bottom(), TextWidth(SalidaLabel->Caption()),
                           CharHeights(1));
    Salida->SetLeft(RightPlusGap(*SalidaLabel));
    Salida->SetBottom(Llegada->Bottom());
    NombreAgencia->SetLeft(RightPlusGap(*Agencia));
    NombreAgencia->SetBottom(Agencia->Bottom());
    int right = 0;
    // Agencia and Llegada need no test, since NombreAgencia and Salida stand to their right.
    for (TControl* c : {static_cast<TControl*>(NombreAgencia), static_cast<TControl*>(Grupo), static_cast<TControl*>(Salida),
                        static_cast<TControl*>(Localizador)})
        right = std::max(right, c->Left() + c->Width());
    // The width only grows, so a wider strip is kept, while the height is set exactly.
    SetWidth(std::max(Width(), right + gap));
    SetHeight(Agencia->Top() + gap);
    Arranging = false;
}

void TResHeader::SetRedodid(const EG_RECORD& eg)
{
    Grupo->SetCaption(eg.Nombre.Text());
    Llegada->SetDate(eg.Llegada);
    Salida->SetDate(eg.Salida);
    Localizador->SetCaption(std::to_string(eg.Localizador));
}

void TResHeader::SetAgencia(const AG_RECORD& ag)
{
    Agencia->SetCaption(ag.Numero != 0 ? std::to_string(ag.Numero) : std::string());  // 0: no agency record
    NombreAgencia->SetCaption(ag.Nombre.Text());
}
