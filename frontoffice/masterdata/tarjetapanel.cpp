/*
 * Builds a card entry panel, loads a TjRecord into its controls and reads the edited values back
 * into a record. SetTarjeta copies the record into Tarjeta and fills the controls; GetTarjeta
 * writes the controls over that copy and hands it out, so a month, year or number that was not
 * entered again survives. Busy mutes the controls' change handlers while the code itself writes to
 * them, and NumeroTecleado decides whether the number box is read back. SetupComponent has to run
 * before SetTarjeta or GetTarjeta, since it creates the controls both of them use.
 */
#include "frontoffice/masterdata/tarjetapanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr int kYearsAhead = 10;  // a new card expires from this year to ten years on

TLabel* MakeLabel(TTarjetaPanel* owner, const char* caption)
{
    auto* l = Create<TLabel>(owner);
    l->SetParent(owner);
    l->SetCaption(caption);
    return l;
}

template <typename C> C* Put(TTarjetaPanel* owner, int cells)
{
    C* c = Create<C>(owner);
    c->SetParent(owner);
    c->SetWidth(CharWidths(cells));
    return c;
}

}  // namespace

std::string MaskedCardNumber(std::string_view number)
{
    std::string shown(number);
    // The test is i + 4 < size and not i < size - 4 because size_t is unsigned: with three
    // characters the subtraction would wrap round to a huge bound. "12345678" becomes "****5678".
    for (size_t i = 0; i + 4 < shown.size(); ++i) shown[i] = '*';
    return shown;
}

TTarjetaPanel::TTarjetaPanel(TComponent* owner) : TQGroupBox(owner) {}

int TTarjetaPanel::BusinessYear() const
{
    // Without a business date yet (day 0 would read as 1979), the calendar's year.
    const uint16_t hoy = BusinessDate();
    return YearNum(hoy != 0 ? hoy : TodaysDate());
}

void TTarjetaPanel::ListaAnyos(int anyo)
{
    const int year = BusinessYear();
    // A stored card keeps its year, also one already past or beyond the list.
    const int desde = anyo != 0 ? std::min(year, anyo) : year;
    const int hasta = std::max(year + kYearsAhead, anyo);
    // The same first year and the same count mean the same run of years, so the list and its
    // selection are left alone. With business year 2026, a card of 2024 gives 2024 to 2036, 13
    // entries, and one of 2040 gives 2026 to 2040, 15 entries.
    if (desde == primerAnyo_ && Anyo->Items().Count() == hasta - desde + 1) return;
    Anyo->Items().Clear();
    for (int y = desde; y <= hasta; ++y) Anyo->Items().Add(std::to_string(y));
    primerAnyo_ = desde;
}

void TTarjetaPanel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Tarjeta de crédito");
    Busy = true;
    Labels[0] = MakeLabel(this, "Tipo tarjeta");
    Labels[1] = MakeLabel(this, "Caduca final mes");
    Labels[2] = MakeLabel(this, "año");
    Labels[3] = MakeLabel(this, "Número");
    Labels[4] = MakeLabel(this, "Titular");
    Tipo = Create<TTarjetaBox>(this);
    Tipo->SetParent(this);
    Tipo->SetConEfectivo(false);
    Mes = Put<TQComboBox>(this, 7);
    for (int m = 1; m <= 12; ++m) {
        char text[3];
        std::snprintf(text, sizeof text, "%02d", m);
        Mes->Items().Add(text);
    }
    Anyo = Put<TQComboBox>(this, 9);
    ListaAnyos(0);
    Numero = Put<TQEdit>(this, 16);
    Numero->SetMaxLength(sizeof Tarjeta.Numero.Chars - 1);
    Titular = Put<TQEdit>(this, 25);
    Titular->SetMaxLength(sizeof Tarjeta.Titular.Chars - 1);
    Mes->SetItemIndex(-1);
    Anyo->SetItemIndex(-1);  // no expiry until one is chosen
    Tipo->OnChange = [this](TObject* s) { Changed(s); };
    Mes->OnChange = [this](TObject* s) { Changed(s); };
    Anyo->OnChange = [this](TObject* s) { Changed(s); };
    Numero->OnChange = [this](TObject* s) {
        if (!Busy) NumeroTecleado = true;
        Changed(s);
    };
    Titular->OnChange = [this](TObject* s) { Changed(s); };
    Busy = false;
    Resize();
}

void TTarjetaPanel::Resize()
{
    TQGroupBox::Resize();
    // Setting the size below can bring this method in again, hence Arranging. Titular is the last
    // control created, so while it is null the set is not complete enough to lay out.
    if (Arranging || !Titular) return;
    Arranging = true;
    const int gap = GapWidth();
    int labelWidth = 0;
    for (TLabel* l : {Labels[0], Labels[1], Labels[3], Labels[4]}) labelWidth = std::max(labelWidth, TextWidth(l->Caption()));
    const int rowHeight = std::max(Tipo->Height(), CharHeights(1));
    auto place = [&](TLabel* label, TControl* control, int row) {  // rows from the bottom
        const int bottom = gap + row * (rowHeight + gap);
        label->SetBounds(gap, bottom + (rowHeight - CharHeights(1)) / 2, labelWidth, CharHeights(1));
        control->SetLeft(gap + labelWidth + gap);
        control->SetBottom(bottom);
    };
    place(Labels[4], Titular, 0);
    place(Labels[3], Numero, 1);
    place(Labels[1], Mes, 2);
    place(Labels[0], Tipo, 3);
    Labels[2]->SetBounds(RightPlusGap(*Mes), Labels[1]->Bottom(), TextWidth(Labels[2]->Caption()), CharHeights(1));
    Anyo->SetLeft(RightPlusGap(*Labels[2]));
    Anyo->SetBottom(Mes->Bottom());
    int right = 0;
    for (TControl* c : {static_cast<TControl*>(Tipo), static_cast<TControl*>(Anyo), static_cast<TControl*>(Numero),
                        static_cast<TControl*>(Titular)})
        right = std::max(right, c->Left() + c->Width());
    // The box widens to fit its widest row but is not narrowed here.
    SetWidth(std::max(Width(), right + gap));
    SetHeight(Tipo->Top() + gap + CharHeights(1));
    Arranging = false;
}

void TTarjetaPanel::SetTarjeta(const TjRecord& tarjeta)
{
    Busy = true;
    Tarjeta = tarjeta;
    Tarjeta.CodigoSeguridad = 0;
    Tipo->SetCode(tarjeta.Tipo);
    Mes->SetItemIndex(tarjeta.Mes - 1);  // outside 1..12: no month
    // The list must be settled before the index is worked out, because primerAnyo_ is its first
    // year: a card of 2030 in a list from 2026 selects item 4.
    ListaAnyos(tarjeta.Anyo);
    Anyo->SetItemIndex(tarjeta.Anyo == 0 ? -1 : tarjeta.Anyo - primerAnyo_);  // a card without expiry shows none
    Numero->SetCaption(MaskedCardNumber(tarjeta.Numero.Text()));
    NumeroTecleado = false;
    Titular->SetCaption(tarjeta.Titular.Text());
    Busy = false;
}

TjRecord& TTarjetaPanel::GetTarjeta(TjRecord& tarjeta)
{
    Tarjeta.Tipo = static_cast<int16_t>(Tipo->GetCode());
    if (Mes->ItemIndex() >= 0) Tarjeta.Mes = static_cast<int16_t>(Mes->ItemIndex() + 1);
    if (Anyo->ItemIndex() >= 0) Tarjeta.Anyo = static_cast<int16_t>(primerAnyo_ + Anyo->ItemIndex());
    // The masked text is never read back, nor an edit of it that still holds a mask character.
    if (const std::string typed = Numero->Caption(); NumeroTecleado && typed.find('*') == std::string::npos)
        Tarjeta.Numero.SetTextCut(typed);
    Tarjeta.Titular.SetTextCut(Titular->Caption());
    Tarjeta.CodigoSeguridad = 0;
    // The reference returned is to the caller's record, not to the kept Tarjeta, so later changes
    // to it do not reach the panel.
    tarjeta = Tarjeta;
    return tarjeta;
}

void TTarjetaPanel::Changed(TObject* sender)
{
    if (Busy) return;
    // Choosing no type empties the whole card. SetTarjeta holds Busy meanwhile, so the controls it
    // clears do not come back into here and OnChange fires once.
    if (sender == Tipo && Tipo->GetCode() == 0) {
        SetTarjeta(TjRecord{});
        NumeroTecleado = true;  // the number is cleared, not kept
    }
    if (OnChange) OnChange(this);
}

void TTarjetaPanel::ShowPagina(const TResDetVista& vista)
{
    // Loading the card again on a later showing would overwrite what was entered since the first.
    if (!vista.Primera) return;
    SetTarjeta(vista.Cabecera.Tarjeta);
    OnChange = vista.OnChange;
}
