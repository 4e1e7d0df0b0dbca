/*
 * Shows the hotel's own prices for one day in two boxes, one for room types and one for services.
 * SetupComponent must run first: it reads the room types and builds a label and a display for
 * each, with Tipos, TipoLabels and TipoPrecios parallel by index. SetFecha then looks up the
 * period and its detail and writes each matching entry into the display of its row. Resize
 * arranges both boxes with the same helper and fits the window around them.
 */
#include "frontoffice/masterdata/preciosdia.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/conceptos.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr int kPrimerServicio = 51;
// With two room types the rooms box is still five rows high, as many as the services box holds.
constexpr int kMinFilasHabitacion = 5;

// The agency number is kept in GENDAT's record 1. Without that record the result is 0, which
// SetFecha takes as having no prices to show.
int16_t AgenciaHotel()
{
    OwnTable t("GENDAT");
    return t->Find(1) ? t->Rec<GD_RECORD>().AgenciaPropia : int16_t{0};
}

TNEdit* PriceDisplay(TComponent* owner)
{
    auto* edit = Create<TNEdit>(owner);
    edit->SetEType('M');
    edit->SetEMask("10");
    edit->SetReadOnly(true);
    edit->SetText("");
    return edit;
}

TLabel* RowLabel(TComponent* owner, const std::string& caption)
{
    auto* label = Create<TLabel>(owner);
    label->SetCaption(caption);
    return label;
}

// Lays out the rows from the top of the box; the box's height for at least minRows rows.
int ArrangeRows(TQGroupBox& box, const std::vector<TLabel*>& labels, const std::vector<TNEdit*>& edits, int minRows)
{
    const int gap = GapWidth();
    int labelWidth = 0;
    for (TLabel* label : labels) labelWidth = std::max(labelWidth, TextWidth(label->Caption()));
    int tallest = CharHeights(1);  // an edit's frame may be taller than a line
    for (TNEdit* edit : edits) tallest = std::max(tallest, edit->Height());
    // One height for all rows, taken from the tallest edit, so that labels and edits of both lists
    // stay in line.
    const int rowHeight = tallest + gap;
    const int rows = std::max(minRows, static_cast<int>(labels.size()));
    const int captionRow = CharHeights(1) + 1;  // the box's caption above the first row
    const int height = rows * rowHeight + gap + captionRow;
    int editWidth = CharWidths(12);
    // Both vectors are indexed by the labels' count, so they must be equally long.
    for (size_t i = 0; i < labels.size(); ++i) {
        // Positions count from the bottom edge. With 5 rows of 24, gap 4 and captionRow 17 the
        // height is 141: row 0 lies at 141 - 17 - 24 = 100 and row 4 at 141 - 17 - 120 = 4, just
        // the gap.
        const int bottom = height - captionRow - static_cast<int>(i + 1) * rowHeight;
        labels[i]->SetBounds(gap, bottom, labelWidth, labels[i]->Height());
        edits[i]->SetBounds(2 * gap + labelWidth, bottom, editWidth, edits[i]->Height());
    }
    box.SetWidth(3 * gap + labelWidth + editWidth);
    box.SetHeight(height);
    return height;
}

}  // namespace

TPreciosDiaForm::TPreciosDiaForm(TComponent* owner) : TQForm(owner) {}

void TPreciosDiaForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Precios diarios");
    Habitaciones = Create<TQGroupBox>(this);
    Habitaciones->SetParent(this);
    Habitaciones->SetCaption("Habitaciones");
    Servicios = Create<TQGroupBox>(this);
    Servicios->SetParent(this);
    Servicios->SetCaption("Servicios");
    OwnTable hatipo("HATIPO");
    // The order of this walk fixes the order of the rows. The three vectors must grow together,
    // since SetFecha uses one index for them.
    for (bool found = hatipo->First(); found; found = hatipo->Next()) {
        const HT_RECORD& ht = hatipo->Rec<HT_RECORD>();
        Tipos.push_back(int32_t{ht.Numero});
        TipoLabels.push_back(RowLabel(Habitaciones, ht.Descripcion.Text()));
        TipoPrecios.push_back(PriceDisplay(Habitaciones));
    }
    for (size_t i = 0; i < ServicioPrecios.size(); ++i) {
        ServicioLabels[i] = RowLabel(Servicios, GetNombreConcepto(kPrimerServicio + static_cast<int>(i)));
        ServicioPrecios[i] = PriceDisplay(Servicios);
    }
    for (TLabel* l : TipoLabels) l->SetParent(Habitaciones);
    for (TNEdit* e : TipoPrecios) e->SetParent(Habitaciones);
    for (TLabel* l : ServicioLabels) l->SetParent(Servicios);
    for (TNEdit* e : ServicioPrecios) e->SetParent(Servicios);
    Exit = Create<TExitButton>(this);
    Exit->SetParent(this);
}

void TPreciosDiaForm::SetFecha(uint16_t date)
{
    const int16_t hotel = AgenciaHotel();
    // The hotel agency's period that contains the day, then its per-room prices: a detail found
    // beyond the day's period (a later period's, when the day's has none) is not the day's.
    OwnCursor pr("PRAGFE");
    pr->Clear();
    pr->Rec<PrRecord>().Tipo = 'A';
    pr->Rec<PrRecord>().Numero = hotel;
    // Periods are keyed by their end, so searching with the day as the end leads to the first one
    // ending on or after it. With periods ending on days 100 and 130, day 110 leads to the second.
    pr->Rec<PrRecord>().Hasta = date;
    if (hotel == 0 || !pr->Search()) return;  // no period: every display stays empty
    const PrRecord period = pr->Rec<PrRecord>();
    // The search may also land on another owner's period or beyond a gap: for day 110 a period
    // from 120 to 130 is found but does not contain the day.
    if (period.Tipo != 'A' || period.Numero != hotel || period.Desde > date) return;
    PdRecord detail{};
    // The detail is keyed by the end of its period, not by the day asked for.
    if (!ReadPriceDetail(PriceDetailKey('A', hotel, period.Hasta, 'P'), detail)) return;
    const int season = GetTemporada(hotel, date);
    // The price shown so far in each row, 0 while there is none; the lambda uses it to rank the
    // seasons.
    std::vector<int32_t> tipoShown(Tipos.size(), 0);
    std::array<int32_t, 5> servicioShown{};
    // The order of the entries does not matter: with 50 for season 1 and 70 for the day's season,
    // 70 either replaces 50 or is already there when 50 is passed over.
    auto show = [](TNEdit* edit, int32_t& shown, const PdEntrada& e) {
        if (e.Temporada == 1 && shown != 0) return;  // the day's own season wins
        shown = e.Precio;
        edit->SetValue<int32_t>(int32_t{e.Precio});  // a copy: the entry is packed
    };
    for (const PdEntrada& e : detail.Precios) {
        // Keeps entries of the day's season and of season 1, the normal one used where the day's
        // season has no price.
        if (e.Concepto == 0 || (e.Temporada != season && e.Temporada != 1)) continue;
        if (e.Concepto >= 1 && e.Concepto <= 10) {
            // Searched by number because rows follow HATIPO's order; type 4 may stand in row 0.
            const auto at = std::find(Tipos.begin(), Tipos.end(), static_cast<int32_t>(e.Concepto));
            if (at == Tipos.end()) continue;  // a room type the hotel no longer has
            const auto row = static_cast<size_t>(at - Tipos.begin());
            show(TipoPrecios[row], tipoShown[row], e);
        } else if (e.Concepto >= kPrimerServicio && e.Concepto < kPrimerServicio + 5) {
            // Services have fixed rows: concept 53 goes to row 2.
            const auto row = static_cast<size_t>(e.Concepto - kPrimerServicio);
            show(ServicioPrecios[row], servicioShown[row], e);
        }
    }
}

void TPreciosDiaForm::Resize()
{
    // Setting the client size can call Resize again, and before SetupComponent has made the button
    // there is nothing to arrange.
    if (layingOut_ || !Exit) return;
    layingOut_ = true;
    const int gap = GapWidth();
    const std::vector<TLabel*> servLabels(ServicioLabels.begin(), ServicioLabels.end());
    const std::vector<TNEdit*> servEdits(ServicioPrecios.begin(), ServicioPrecios.end());
    // ArrangeRows also sets each box's width and height, so it must run before the positions below
    // are worked out.
    const int habHeight = ArrangeRows(*Habitaciones, TipoLabels, TipoPrecios, kMinFilasHabitacion);
    const int servHeight = ArrangeRows(*Servicios, servLabels, servEdits, 0);
    // The two boxes side by side, tops aligned, the exit button below them at the right.
    const int boxesBottom = 2 * gap + Exit->Height();
    const int height = std::max(habHeight, servHeight);
    Habitaciones->SetLeft(gap);
    // The lower box is lifted by the difference in height: with boxesBottom 30 and heights 141 and
    // 117 the bottoms are 30 and 54, and both tops are at 171.
    Habitaciones->SetBottom(boxesBottom + height - habHeight);
    Servicios->SetLeft(RightPlusGap(*Habitaciones));
    Servicios->SetBottom(boxesBottom + height - servHeight);
    const int width = Servicios->Left() + Servicios->Width() + gap;
    SetClientWidth(width);
    SetClientHeight(boxesBottom + height + gap);
    Exit->SetLeft(width - gap - Exit->Width());
    Exit->SetBottom(gap);
    Center();
    layingOut_ = false;
}
