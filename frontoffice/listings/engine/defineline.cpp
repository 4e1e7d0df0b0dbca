// TDefineLine: offered and chosen catalogue columns of a listing, built into a line layout.
#include "frontoffice/listings/engine/defineline.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/listdef.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/listings/engine/columncatalogue.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// The column's heading in a listing.
std::string Heading(int32_t id)
{
    // Season columns have consecutive ids and seasons count from 1, so the first id gives season
    // 1.
    if (id >= kSeasonColumnFirst && id <= kSeasonColumnLast) return GetNombreTemporada(id - kSeasonColumnFirst + 1);
    const TColumnKind& kind = ColumnKind(id);
    return std::string(kind.ShortTitle.empty() ? kind.Title : kind.ShortTitle);
}

}  // namespace

TDefineLine::TDefineLine()
{
    // Order carries meaning in both lists: a place in available_ is a column number, and selected_
    // holds the order in which columns are shown.
    selected_.SetSorted(false);
    available_.SetSorted(false);
}

void TDefineLine::SetListing(int32_t number)
{
    // A second run would append the columns to the bound layout again, hence the single accepted
    // call.
    if (listing_ != 0 || number < 1 || number > kListingNumbers) return;
    listing_ = number;
    selected_.Clear();
    available_.Clear();
    OwnTable saved("LISTDEF");  // this thread's own current record
    const bool found = saved->Find(number);
    if (found) {
        int32_t ids[std::size(LF_RECORD{}.Columnas)];  // copied out of the packed record
        std::memcpy(ids, saved->Buffer() + offsetof(LF_RECORD, Columnas), sizeof ids);
        // A 0 is an unused slot of the saved choice.
        for (const int32_t id : ids)
            if (id != 0) selected_.Add(id);
    }
    const std::span<const int32_t> initial = InitialSelection(number);
    const std::span<const int32_t> offered = DefaultColumnSet(number);
    // Without a saved choice the same loop fills the selection: every offered id if there is no
    // initial selection, else its ids other than 0. An initial {20, 0, 48} with three or more ids
    // offered selects 20 and 48.
    for (size_t i = 0; i < offered.size(); ++i) {
        available_.Add(offered[i]);
        if (found) continue;
        if (initial.empty()) selected_.Add(offered[i]);
        else if (i < initial.size() && initial[i] != 0) selected_.Add(initial[i]);
    }
    BuildColumns();
}

void TDefineLine::SetLineDef(TLineDef* lineDef)
{
    lineDef_ = lineDef;
    if (listing_ != 0) BuildColumns();
}

void TDefineLine::BuildColumns()
{
    // The listing and the layout may be set in either order; whichever comes second gets past this
    // test and builds the columns.
    if (lineDef_ == nullptr || listing_ == 0) return;
    for (const int32_t id : DefaultColumnSet(listing_)) lineDef_->AddColumn(Heading(id), ColumnKind(id).Picture);
    TLongIntList positions;
    positions.SetSorted(false);
    // Turns chosen ids into column numbers: with {20, 21, 48} offered and {48, 20} chosen, the
    // positions are 3 and 1. A chosen id that isn't offered is dropped.
    for (int32_t i = 1; i <= selected_.Count(); ++i)
        for (int32_t k = 1; k <= available_.Count(); ++k)
            if (available_.Get(k) == selected_.Get(i)) {
                positions.Add(k);
                break;
            }
    lineDef_->SetSelectedColumns(positions);
}

void TDefineLine::RemoveColumn(int32_t id)
{
    if (lineDef_ == nullptr) return;
    // This is the layout's own list of column numbers; selected_ keeps the id. Column numbers
    // count from 1, so column 3 is offered[2].
    TLongIntList& shown = lineDef_->Selected();
    const std::span<const int32_t> offered = DefaultColumnSet(listing_);
    for (int32_t i = 1; i <= shown.Count(); ++i) {
        const int32_t column = shown.Get(i);
        if (column >= 1 && static_cast<size_t>(column) <= offered.size() && offered[static_cast<size_t>(column - 1)] == id) {
            shown.Delete(i);
            break;
        }
    }
    lineDef_->SetSelectedColumns(shown);
}

void TDefineLine::SetSelected(const TLongIntList& ids)
{
    // Clearing first would empty the source if the list were passed to itself.
    if (&ids == &selected_) return;
    selected_.Clear();
    for (int32_t i = 1; i <= ids.Count(); ++i) selected_.Add(ids.Get(i));
}

std::string TDefineLine::ColumnTitle(int32_t id) const
{
    if (listing_ == 0) return {};
    return std::string(ColumnKind(id).Title);
}
