/*
 * Shows one month of an agency's minimum stays as a grid of day cells, lets them be edited and
 * stores them. A whole year's record is held in calendario_; ShowMes fills the cells from it and
 * DiaChange writes typed values back into it. SetAgRecord has to come first, since it supplies the
 * agency number under which the year is read. Typing switches editing on, which locks the month
 * buttons until Save succeeds or Cancel reads the record again. Flags on the cell and on the panel
 * keep values set by the program from counting as typed.
 */
#include "frontoffice/booking/agminestanciapanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/rebevel.h"
#include "platform/classlib/stdctrls.h"

namespace {
constexpr uint16_t kPrimerDomingo = 6;  // day 6 (6 January 1980) was a Sunday
}

TDayItem::TDayItem(TComponent* owner) : TQPanel(owner) {}

void TDayItem::SetupComponent()
{
    TQPanel::SetupComponent();
    Dia = Create<TLabel>(this);
    Dia->SetParent(this);
    Dia->SetWidth(CharWidths(4));
    Edit = Create<TNEdit>(this);
    Edit->SetParent(this);
    Edit->SetEType('L');
    Edit->SetEMask("Z9");
    Edit->SetWidth(CharWidths(5));
    // The report passes the cell itself, so the panel learns which day was changed.
    Edit->OnChange = [this](TObject*) {
        if (!filling_ && OnChange) OnChange(this);
    };
    Resize();
}

void TDayItem::Resize()
{
    // Both children are still null if a resize arrives before SetupComponent has made them. The
    // cell takes its size from them, side by side at the height of the taller.
    if (Dia && Edit) {
        const int alto = std::max(Dia->Height(), Edit->Height());
        Dia->SetBounds(0, 0, Dia->Width(), alto);
        Edit->SetLeft(Dia->Width());
        Edit->SetBottom(0);
        SetBounds(Left(), Bottom(), Dia->Width() + Edit->Width(), alto);
    }
    TQPanel::Resize();
}

void TDayItem::SetDia(int dia) { Dia->SetCaption(std::to_string(dia)); }

void TDayItem::SetValor(int32_t valor)
{
    filling_ = true;
    Edit->SetValue(valor);
    filling_ = false;
}

int32_t TDayItem::GetValor() const { return Edit->GetELongInt(); }

void TDayItem::SetEditable(bool flag) { Edit->SetReadOnly(!flag); }

TAgMinEstanciaPanel::TAgMinEstanciaPanel(TComponent* owner) : TQPanel(owner) {}

void TAgMinEstanciaPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    AgBevel = Create<TAgBevel>(this);
    AgBevel->SetParent(this);
    // The loop runs over the addresses of the two fields, so that the new buttons land in the
    // fields themselves. Both share one handler, which tells them apart by sender.
    for (TQButton** boton : {&Anterior, &Siguiente}) {
        *boton = Create<TQButton>(this);
        (*boton)->SetParent(this);
        (*boton)->OnClick = [this](TObject* s) { MesClick(s); };
    }
    Anterior->SetCaption("Mes anterior");
    Siguiente->SetCaption("Mes siguiente");
    // The captions must be set by now, as the widths are measured from them.
    for (TQButton* boton : {Anterior, Siguiente}) {
        boton->SetWidth(TextWidth(boton->Caption()) + 2 * GapWidth());
        boton->SetHeight(TExitBar::ButtonHeight());
    }
    Titulo = Create<TLabel>(this);
    Titulo->SetParent(this);
    Titulo->SetWidth(CharWidths(40));
    for (size_t i = 0; i < DiasSemana.size(); ++i) {
        DiasSemana[i] = Create<TLabel>(this);
        DiasSemana[i]->SetParent(this);
        DiasSemana[i]->SetCaption(WeekDayName(static_cast<uint16_t>(kPrimerDomingo + i)));
    }
    // The day cells are read-only for an operator who may only read.
    soloLectura_ = IsSoloLectura();
    for (size_t i = 0; i < Celdas.size(); ++i) {
        Celdas[i] = Create<TDayItem>(this);
        Celdas[i]->SetParent(this);
        // A provisional number: ShowMes replaces it with the real day and gives the cell its date.
        Celdas[i]->SetDia(static_cast<int>(i));
        Celdas[i]->SetEditable(!soloLectura_);
        Celdas[i]->OnChange = [this](TDayItem* c) { DiaChange(c); };
    }
    Resize();
}

void TAgMinEstanciaPanel::Resize()
{
    // Until the last cell exists there is nothing complete to lay out, so a resize during
    // SetupComponent goes straight to the base class. arranging_ keeps the SetBounds below from
    // starting the layout again.
    if (arranging_ || !Celdas[kCeldas - 1]) return TQPanel::Resize();
    arranging_ = true;
    const int gap = GapWidth();
    const int columna = std::max(Celdas[0]->Width(), CharWidths(9));  // room for "Miércoles"
    // Bottom up: six rows of cells (the first row on top), the weekday headings, the month
    // buttons with the title, the agency strip.
    int y = gap;
    // The cell index is row times 7 plus column: row 1, column 2 is Celdas[9].
    for (int fila = 5; fila >= 0; --fila) {
        for (int col = 0; col < 7; ++col) {
            TDayItem* c = Celdas[static_cast<size_t>(fila * 7 + col)];
            c->SetLeft(gap + col * (columna + gap));
            c->SetBottom(y);
        }
        y += Celdas[0]->Height() + gap;
    }
    for (size_t col = 0; col < DiasSemana.size(); ++col) {
        DiasSemana[col]->SetLeft(gap + static_cast<int>(col) * (columna + gap));
        DiasSemana[col]->SetBottom(y);
    }
    y += DiasSemana[0]->Height() + gap;
    Anterior->SetLeft(gap);
    Anterior->SetBottom(y);
    Titulo->SetLeft(RightPlusGap(*Anterior));
    Titulo->SetBottom(y + (Anterior->Height() - Titulo->Height()) / 2);
    Siguiente->SetLeft(RightPlusGap(*Titulo));
    Siguiente->SetBottom(y);
    y += Anterior->Height() + gap;
    // The wider of the seven columns and the button row decides the panel's width.
    const int ancho = std::max(7 * (columna + gap) + gap, RightPlusGap(*Siguiente));
    AgBevel->SetBounds(gap, y, ancho - 2 * gap, AgBevel->Height());
    y += AgBevel->Height() + gap;
    SetBounds(Left(), Bottom(), ancho, y);
    arranging_ = false;
    TQPanel::Resize();
}

// 1 January gives 0 and 1 February 31; 31 December of a leap year gives 365, the last of the 366
// places.
int TAgMinEstanciaPanel::Indice(uint16_t fecha) { return DateDiff(FirstDayOfYear(fecha), fecha); }

void TAgMinEstanciaPanel::SetAgRecord(const AG_RECORD& ag)
{
    ag_ = ag;
    AgBevel->SetAgRecord(ag);
    // The month and ag_ must be set before the read, which builds its key from them.
    mes_ = FirstDayOfMonth(TodaysDate());
    ReadAgTemp(mes_);
    ShowMes();
}

void TAgMinEstanciaPanel::ReadAgTemp(uint16_t fecha)
{
    OwnCursor ix("APAGFE");
    ix->Clear();
    ix->Rec<AP_RECORD>().Agencia = int32_t{ag_.Numero};
    ix->Rec<AP_RECORD>().Anyo = FirstDayOfYear(fecha);
    if (ix->Find()) {
        calendario_ = ix->Rec<AP_RECORD>();
        return;
    }
    calendario_ = AP_RECORD{};  // a new record: no minimum, normal season, stamp 0
    calendario_.Estado = ' ';
    calendario_.Agencia = int32_t{ag_.Numero};
    calendario_.Anyo = FirstDayOfYear(fecha);
}

void TAgMinEstanciaPanel::ShowMes()
{
    painting_ = true;
    Titulo->SetCaption(MonthName(mes_) + " " + EditDate(mes_, "JAAAA"));
    // Number of cells before the 1st, counted from Sunday: 1 February 1980 is day 32, and (32 - 6)
    // % 7 = 5, a Friday, so five cells are hidden. With at most 6 such cells and 31 days, a month
    // needs no more than 37 of the 42.
    const int primera = (mes_ - kPrimerDomingo) % 7;
    const uint16_t ultimo = LastDayOfMonth(mes_);
    int k = 0;
    for (; k < primera; ++k) Celdas[static_cast<size_t>(k)]->SetVisible(false);
    for (uint16_t d = mes_; d <= ultimo && k < kCeldas; ++d, ++k) {
        TDayItem* c = Celdas[static_cast<size_t>(k)];
        c->Fecha = d;
        c->SetDia(d - mes_ + 1);
        const int i = Indice(d);
        c->SetValor(i >= 0 && i < 366 ? int32_t{calendario_.EstanciaMinima[i]} : 0);
        c->SetVisible(true);
    }
    for (; k < kCeldas; ++k) Celdas[static_cast<size_t>(k)]->SetVisible(false);
    SetEditing(false);
    painting_ = false;
}

TDayItem* TAgMinEstanciaPanel::Celda(uint16_t fecha) const
{
    // A hidden cell keeps the date it last showed, so the date alone is not enough to match.
    for (TDayItem* c : Celdas)
        if (c->Visible() && c->Fecha == fecha) return c;
    return nullptr;
}

void TAgMinEstanciaPanel::DiaChange(TDayItem* celda)
{
    if (painting_ || soloLectura_) return;
    const int i = Indice(celda->Fecha);
    // A date outside the loaded year is ignored, because its index would fall on a day of the
    // wrong year.
    if (i < 0 || i >= 366 || FirstDayOfYear(celda->Fecha) != calendario_.Anyo) return;
    calendario_.EstanciaMinima[i] = celda->GetValor();
    SetEditing(true);
}

void TAgMinEstanciaPanel::SetEditing(bool flag)
{
    // Drawing a month leaves editing itself; the month cannot change over unsaved values.
    editing_ = flag;
    if (exitBar_) exitBar_->SetEditing(flag);
    Anterior->SetEnabled(!flag);
    Siguiente->SetEnabled(!flag);
}

int TAgMinEstanciaPanel::Save()
{
    OwnCursor ix("APAGFE");
    ix->Clear();
    ix->Rec<AP_RECORD>() = calendario_;
    bool ok = false;
    // Stamp 0 marks a calendar that was not found when read, so it is added. Otherwise the record
    // is looked up again by its key and updated, or added if it is no longer there. Find loads the
    // stored record into the buffer, so the edited calendar has to be copied in once more before
    // the update.
    if (calendario_.Sello == 0) {
        ok = ix->Add();
    } else if (ix->Find()) {
        // Over the stamp the calendar was read with: a change at another workstation is refused.
        ix->Rec<AP_RECORD>() = calendario_;
        ok = ix->Update();
    } else {
        ix->Rec<AP_RECORD>() = calendario_;
        ok = ix->Add();
    }
    // The -1 keeps a failure without a result code from looking like the 0 of success.
    if (!ok) return ix->Result != 0 ? ix->Result : -1;  // reported by the cursor layer; still editing
    // The record is taken back from the cursor because the next Save chooses between adding and
    // updating by the stamp held here.
    calendario_ = ix->Rec<AP_RECORD>();
    SetEditing(false);
    return 0;
}

void TAgMinEstanciaPanel::Cancel()
{
    ReadAgTemp(mes_);
    ShowMes();
}

void TAgMinEstanciaPanel::MesClick(TObject* sender)
{
    if (editing_) return;  // the buttons are disabled meanwhile
    // mes_ is a first of the month, so the day before it lies in the previous month: 1 January
    // leads to 31 December and from there to 1 December.
    if (sender == Anterior) mes_ = FirstDayOfMonth(PrevDate(mes_));
    else if (sender == Siguiente) mes_ = NextDate(LastDayOfMonth(mes_));
    else return;
    // Within one year the record in memory already holds the new month; only crossing into another
    // year needs a read.
    if (FirstDayOfYear(mes_) != calendario_.Anyo) ReadAgTemp(mes_);
    ShowMes();
}
