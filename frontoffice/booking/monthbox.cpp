/*
 * Keeps a fixed list of months and the one chosen, as a position and as the first day of that
 * month. Both buttons and the list go through SelectMes, which updates the two together and then
 * calls OnChange. The filling_ flag keeps changes made to the list by code from coming back as a
 * user's choice.
 */
#include "frontoffice/booking/monthbox.h"

#include <algorithm>
#include <string>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/tlistbox.h"

namespace {

// The first day of the month n months after the month of fecha.
uint16_t MesesDespues(uint16_t fecha, int n)
{
    // Goes from month end to month start, so the lengths of the months don't matter: 15 January
    // with n = 2 gives 1 January, 1 February, 1 March. With n = 0 it is the first of the same
    // month.
    uint16_t d = FirstDayOfMonth(fecha);
    for (int i = 0; i < n; ++i) d = NextDate(LastDayOfMonth(d));
    return d;
}

}  // namespace

TMonthBox::TMonthBox(TComponent* owner) : TQGroupBox(owner) {}

void TMonthBox::SetupComponent()
{
    TQGroupBox::SetupComponent();
    anterior_ = Create<TQButton>(this);
    anterior_->SetParent(this);
    anterior_->SetCaption("Mes anterior");
    anterior_->OnClick = [this](TObject*) { Anterior(); };
    siguiente_ = Create<TQButton>(this);
    siguiente_->SetParent(this);
    siguiente_->SetCaption("Mes siguiente");
    siguiente_->OnClick = [this](TObject*) { Siguiente(); };
    lista_ = Create<TComboBox>(this);
    lista_->SetParent(this);

    const uint16_t hoy = BusinessDate();
    // One day before this year's first day lies in the year before, whose first day starts the
    // list: from a date in 2024 to 1 January 2023.
    primera_ = FirstDayOfYear(PrevDate(FirstDayOfYear(hoy)));
    filling_ = true;
    int actual = 0;
    for (int i = 0; i < kMeses; ++i) {
        const uint16_t mes = MesesDespues(primera_, i);
        lista_->Items().Add(MonthName(mes) + " " + std::to_string(YearNum(mes)));
        if (mes == FirstDayOfMonth(hoy)) actual = i;
        ultima_ = LastDayOfMonth(mes);
    }
    lista_->OnChange = [this](TObject*) {
        if (!filling_) SelectMes(lista_->ItemIndex());
    };
    lista_->SetItemIndex(actual);
    filling_ = false;
    // Set directly and not through SelectMes, so OnChange isn't called during set-up.
    index_ = actual;
    fecha_ = MesesDespues(primera_, actual);
    Resize();
}

void TMonthBox::SelectMes(int index)
{
    if (index < 0 || index >= kMeses) return;
    index_ = index;
    fecha_ = MesesDespues(primera_, index);
    // The list differs when a button or a caller chose the month; the flag then stops its handler
    // from calling SelectMes a second time.
    if (lista_->ItemIndex() != index) {
        filling_ = true;
        lista_->SetItemIndex(index);
        filling_ = false;
    }
    if (OnChange) OnChange(this);
}

void TMonthBox::Anterior()
{
    const int i = std::max(index_, 0);
    if (i > 0) SelectMes(i - 1);
}

void TMonthBox::Siguiente()
{
    const int i = std::max(index_, 0);
    if (i + 1 < kMeses) SelectMes(i + 1);
}

void TMonthBox::SetBusy(bool busy)
{
    busy_ = busy;
    // Before set-up there are no controls yet and just the flag is kept.
    if (!anterior_) return;
    anterior_->SetVisible(!busy);
    siguiente_->SetVisible(!busy);
    lista_->SetEnabled(!busy);
}

void TMonthBox::Resize()
{
    if (!anterior_ || !siguiente_ || !lista_) return TQGroupBox::Resize();
    const int gap = GapWidth();
    const int boton = CharWidths(15), lista = CharWidths(20);
    const int alto = anterior_->Height();
    anterior_->SetBounds(gap, gap, boton, alto);
    lista_->SetBounds(anterior_->Left() + anterior_->Width() + gap, gap, lista, lista_->Height());
    siguiente_->SetBounds(lista_->Left() + lista_->Width() + gap, gap, boton, alto);
    FitWidth(siguiente_);
    FitHeight(lista_);
    TQGroupBox::Resize();
}
