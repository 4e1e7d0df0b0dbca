/*
 * Shows one stored night and keeps its three views in step: the release panel, the date edit and
 * the two rows of counts. The date edit, the day buttons, Save and Cancel end in SetCqRecord,
 * which copies the record, refills the views and recalculates the totals. A change in the release
 * panel turns editing on, and a successful Save or a Cancel turns it off. SetupComponent must run
 * before a record is set, because it creates the controls that SetCqRecord fills.
 */
#include "frontoffice/booking/cuposagdiapanel.h"

#include <algorithm>

#include "frontoffice/booking/cupospanel.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/types.h"

namespace {
const char* const kSinCupos = "No hay cupos para el día solicitado";
}

TCuposAgDiaPanel::TCuposAgDiaPanel(TComponent* owner) : TQPanel(owner) {}

void TCuposAgDiaPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    AnteriorButton = Create<TQButton>(this);
    AnteriorButton->SetParent(this);
    AnteriorButton->SetCaption("Día anterior");
    AnteriorButton->OnClick = [this](TObject*) { DayButtonClick(-1); };
    SiguienteButton = Create<TQButton>(this);
    SiguienteButton->SetParent(this);
    SiguienteButton->SetCaption("Día siguiente");
    SiguienteButton->OnClick = [this](TObject*) { DayButtonClick(+1); };
    Titulo = Create<TLabel>(this);
    Titulo->SetParent(this);
    Titulo->SetCaption("Detalle cupos");
    FechaEdit = Create<TDEdit>(this);
    FechaEdit->SetParent(this);
    FechaEdit->OnDateChange = [this](TObject*) {
        if (!filling_) DateChange();
    };
    Releases = Create<UCupos::TCuposPanel>(this);
    Releases->SetParent(this);
    Releases->SetNightMode(true);
    Releases->OnChange = [this](TObject*) { SetEditing(true); };
    const auto& tipos = Releases->Tipos();
    // A slot beyond the release panel's list of types stays null, while the last one is always
    // built for the total. With 3 types listed, columns 0 to 2 and the total exist; the slots
    // between are empty, so loops over the columns must test Nombres[c] first.
    for (int c = 0; c < kColumnas; ++c) {
        const bool total = c == kColumnas - 1;
        if (!total && c >= static_cast<int>(tipos.size())) continue;
        Nombres[c] = Create<TLabel>(this);
        Nombres[c]->SetParent(this);
        if (total) {
            Nombres[c]->SetCaption("Total");
        } else {
            OwnTable t("HATIPO");
            // A type missing from HATIPO still gets its column, with an empty caption.
            Nombres[c]->SetCaption(t->Find(tipos[c]) ? t->Rec<HT_RECORD>().Descripcion.Text() : std::string());
        }
        for (auto* column : {&Reservadas, &Libres}) {
            auto* e = Create<TNEdit>(this);
            e->SetParent(this);
            e->SetEType('I');
            e->SetEMask(column == &Reservadas ? "ZZZ9" : "-ZZZ9");
            e->SetMaxLength(5);
            e->SetReadOnly(true);
            (*column)[c] = e;
        }
    }
    Resize();
}

void TCuposAgDiaPanel::Resize()
{
    if (!Releases) return TQPanel::Resize();
    const int gap = GapWidth();
    const int h = CharHeights(1) + gap;
    const int w = CharWidths(8);
    // y up: the two rows of counts under their names, the release panel, the buttons on top.
    int x = gap + CharWidths(12);
    // x moves on only for columns that exist, so the total stands directly after the last listed
    // type and leaves no hole for the null slots.
    for (int c = 0; c < kColumnas; ++c) {
        if (!Nombres[c]) continue;
        Libres[c]->SetBounds(x, gap, w, h);
        Reservadas[c]->SetBounds(x, TopPlusGap(*Libres[c]), w, h);
        Nombres[c]->SetBounds(x, TopPlusGap(*Reservadas[c]), w, h);
        x += w + gap;
    }
    const TLabel* nombres = Nombres[kColumnas - 1];
    Releases->SetBounds(gap, TopPlusGap(*nombres), Releases->Width(), Releases->Height());
    AnteriorButton->SetBounds(gap, TopPlusGap(*Releases), CharWidths(14), h);
    Titulo->SetBounds(RightPlusGap(*AnteriorButton), AnteriorButton->Bottom(), CharWidths(14), h);
    FechaEdit->SetBounds(RightPlusGap(*Titulo), AnteriorButton->Bottom(), CharWidths(11), h);
    // Right-aligned to whichever reaches further, the columns or the release panel.
    SiguienteButton->SetBounds(std::max(x, RightPlusGap(*Releases)) - CharWidths(14), AnteriorButton->Bottom(), CharWidths(14),
                               h);
    TQPanel::Resize();
}

void TCuposAgDiaPanel::SetReadOnly(bool flag) { Releases->SetReadOnly(flag); }

void TCuposAgDiaPanel::SetCqRecord(const CQ_RECORD& cq)
{
    cq_ = cq;
    Releases->SetCqRecord(cq);
    // SetDate can raise OnDateChange; the flag keeps that from being taken as a typed date, which
    // would look the night up and enter SetCqRecord again.
    filling_ = true;
    FechaEdit->SetDate(cq.Noche);
    filling_ = false;
    ShowTotals();
}

void TCuposAgDiaPanel::ShowTotals()
{
    // Calcular comes before the getters below, which read the result it leaves in calc_.
    calc_.Calcular(cq_);
    const auto& tipos = Releases->Tipos();
    for (int c = 0; c < kColumnas; ++c) {
        if (!Nombres[c]) continue;
        const bool total = c == kColumnas - 1;
        const int32_t reservadas = total ? calc_.GetRedodiddasTotal() : calc_.GetRedodiddas(tipos[c]);
        const int32_t libres = total ? calc_.GetLibresTotal() : calc_.GetLibres(tipos[c]);
        Reservadas[c]->SetValue(static_cast<int16_t>(reservadas));
        Libres[c]->SetValue(static_cast<int16_t>(libres));
        // Black is set again explicitly, since the same edit may still be red from a night with
        // negative free rooms.
        Libres[c]->SetPenColor(libres < 0 ? clRed : clBlack);
    }
}

bool TCuposAgDiaPanel::Show(int16_t agencia, uint16_t noche)
{
    // Needs an exact match of agency and night. When there is none the panel is left untouched,
    // which lets DateChange put the old date back.
    OwnCursor ix("CQAGFE");
    ix->Clear();
    ix->Rec<CQ_RECORD>().Agencia = agencia;
    ix->Rec<CQ_RECORD>().Noche = noche;
    if (!ix->Find()) return false;
    SetCqRecord(ix->Rec<CQ_RECORD>());
    return true;
}

void TCuposAgDiaPanel::DateChange()
{
    if (Show(cq_.Agencia, FechaEdit->Date())) return;
    ShowWarning(kSinCupos);
    filling_ = true;
    FechaEdit->SetDate(cq_.Noche);
    filling_ = false;
}

void TCuposAgDiaPanel::DayButtonClick(int paso)
{
    // A step would replace the record under unsaved typing, so it is ignored until Save or Cancel.
    if (editing_) return;
    OwnCursor ix("CQAGFE");
    ix->Clear();
    ix->Rec<CQ_RECORD>().Agencia = cq_.Agencia;
    ix->Rec<CQ_RECORD>().Noche = cq_.Noche;
    // Finds the shown night first, then moves one entry along the index. For an agency with nights
    // 100 and 103, +1 from 100 shows 103; from 103 it runs off the index or reaches another
    // agency, and the warning appears. A shown night that is no longer stored fails at Find and
    // warns as well.
    bool ok = ix->Find();
    if (ok) ok = paso < 0 ? ix->Prev() : ix->Next();
    if (!ok || ix->Rec<CQ_RECORD>().Agencia != cq_.Agencia) {
        ShowWarning(kSinCupos);
        return;
    }
    SetCqRecord(ix->Rec<CQ_RECORD>());
}

// The one place that changes editing_, so that the exit bar, the day buttons and the OnEditing
// listener follow the same state.
void TCuposAgDiaPanel::SetEditing(bool editing)
{
    editing_ = editing;
    if (exitBar_) exitBar_->SetEditing(editing);
    AnteriorButton->SetEnabled(!editing);
    SiguienteButton->SetEnabled(!editing);
    if (OnEditing) OnEditing(editing);
}

int TCuposAgDiaPanel::Save()
{
    const int rc = Releases->Save();
    if (rc != 0) return rc;  // reported; the typing stays, editing
    // The record is taken back from the release panel so that the totals are recalculated from
    // what was saved; the day buttons return only after that.
    SetCqRecord(Releases->CqRecord());
    SetEditing(false);
    return rc;
}

void TCuposAgDiaPanel::Cancel()
{
    Releases->Cancel();
    SetCqRecord(Releases->CqRecord());  // as stored now
    SetEditing(false);
}
