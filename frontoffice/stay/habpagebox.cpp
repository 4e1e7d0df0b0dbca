/*
 * Turns an attached list of room numbers into pages of clickable coloured tiles, with a counter
 * per room type and filters by type and characteristics. SetHabitaciones attaches and counts the
 * list, Refresh filters it into filtradas_ and fills the tiles from first_, and Layout decides how
 * many tiles there are and ends in Refresh. A click on a tile is put to the owner through
 * OnCanMove and OnMoved before MoveHabitacion takes the room out. The list belongs to the caller
 * and has to live as long as it is attached, because each Refresh reads it again. SetupComponent
 * must run first: it creates the controls that the other methods write to.
 */
#include "frontoffice/stay/habpagebox.h"

#include <algorithm>
#include <string>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/carhabselect.h"
#include "platform/classlib/stdctrls.h"

THabNumPanel::THabNumPanel(TComponent* owner) : TQPanel(owner) {}

void THabNumPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    SetWidth(CharWidths(5));
    SetHeight(THabNumBox::kTileHeight);
}

void THabNumPanel::SetHabitacion(int32_t habitacion)
{
    habitacion_ = habitacion;
    SetCaption(std::to_string(habitacion));
    SetColor(GetColorHabitacion(habitacion));
    SetVisible(true);
}

THabNumBox::THabNumBox(TComponent* owner) : TQGroupBox(owner) {}

void THabNumBox::SetupComponent()
{
    TQGroupBox::SetupComponent();
    TSyncTable types;
    SyncCatalog().Table("HATIPO").Clone(types);
    // Column 0 is the total, so at most kColumnas - 1 = 10 types get a column of their own.
    // ColumnOf answers 0 for a type beyond the tenth, and its rooms then count in the total alone.
    for (bool ok = types.First(); ok && tipos_.size() < kColumnas - 1; ok = types.Next())
        tipos_.push_back(int32_t{types.Rec<HT_RECORD>().Numero});  // a copy: the field is packed

    checkIn_ = Create<TQButton>(this);
    checkIn_->SetParent(this);
    checkIn_->SetCaption("Check-in");
    checkIn_->SetVisible(false);
    checkIn_->OnClick = [this](TObject*) { CheckInClick(); };
    // With the option off, caract_ and carPopup_ stay null; Layout and TileMouseDown test for
    // that.
    if (OptCaracteristicasHabitaciones()) {
        caract_ = Create<TQButton>(this);
        caract_->SetParent(this);
        caract_->SetCaption("Caract");
        caract_->OnClick = [this](TObject*) { CaractClick(); };
        carPopup_ = Create<TCarShowPopup>(this);
    }
    prev_ = Create<TQButton>(this);
    prev_->SetParent(this);
    prev_->SetCaption("Retroceder");
    prev_->OnClick = [this](TObject*) { Retroceder(); };
    next_ = Create<TQButton>(this);
    next_->SetParent(this);
    next_->SetCaption("Avanzar");
    next_->OnClick = [this](TObject*) { Avanzar(); };

    for (int c = 0; c < kColumnas; ++c) {
        typeLabels_[c] = Create<TLabel>(this);
        typeLabels_[c]->SetParent(this);
        // With three types, columns 0 to 3 are used and 4 to 10 stay hidden. The flag also keeps
        // the caption below from reading tipos_ past its end.
        const bool used = c == 0 || c <= static_cast<int>(tipos_.size());
        typeLabels_[c]->SetCaption(c == 0 ? "Total" : used ? GetConceptoCorto(tipos_[c - 1]).substr(0, 3) : "");
        typeLabels_[c]->SetVisible(used);
        for (int row = 0; row < 2; ++row) {
            TQEdit* e = Create<TQEdit>(this);
            e->SetParent(this);
            e->SetReadOnly(true);
            e->SetCaption("0");
            e->SetVisible(used);
            counters_[row][c] = e;
        }
    }
    for (TLabel*& l : rowCaptions_) {
        l = Create<TLabel>(this);
        l->SetParent(this);
    }

    filtro_ = Create<TQComboBox>(this);
    filtro_->SetParent(this);
    filtro_->Items().Add("Todos");
    TSyncTable names;
    SyncCatalog().Table("HATIPO").Clone(names);
    // A type whose record is not found still adds an empty entry. The entries thus stay in step
    // with tipos_, and item i stands for tipos_[i - 1].
    for (int32_t t : tipos_) filtro_->Items().Add(names.Find(t) ? names.Rec<HT_RECORD>().Descripcion.Text() : std::string());
    // Set before OnItemSelect is assigned, so no selection can reach SetTipo and Refresh during
    // the setup.
    filtro_->SetItemIndex(0);
    filtro_->OnItemSelect = [this](TObject*, int index) {
        SetTipo(index >= 1 && index <= static_cast<int>(tipos_.size()) ? tipos_[index - 1] : 0);
    };
    Captions();
}

// The column is the position in tipos_ plus one: with types 4, 7 and 9, type 7 gives 2 and type 5
// gives 0. Callers take 0 as "no column of its own".
int THabNumBox::ColumnOf(int32_t tipo) const
{
    const auto it = std::find(tipos_.begin(), tipos_.end(), tipo);
    return it == tipos_.end() || tipo == 0 ? 0 : static_cast<int>(it - tipos_.begin()) + 1;
}

void THabNumBox::Captions()
{
    const uint16_t hoy = BusinessDate();
    const bool historico = fecha_ != 0 && fecha_ < hoy;
    switch (modo_) {
    case kAsignadas: SetCaption(historico ? "Histórico" : "Asignadas"); break;
    case kPreAsignadas: SetCaption(historico ? "Histórico" : "Pre-asignadas"); break;
    default: SetCaption("Disponibles"); break;
    }
    if (modo_ == kDisponibles) {
        rowCaptions_[0]->SetCaption("Libres");
        rowCaptions_[1]->SetCaption("");
    } else {
        rowCaptions_[0]->SetCaption(modo_ == kAsignadas ? "Asignadas" : historico ? "Históricos" : "Pre-asignadas");
        rowCaptions_[1]->SetCaption("Redodiddas");
    }
    rowCaptions_[1]->SetVisible(modo_ != kDisponibles);
    // The requested row has no meaning for the free rooms and is hidden there. In the other modes
    // a counter follows its type label, so columns without a type stay hidden.
    for (int c = 0; c < kColumnas; ++c) counters_[1][c]->SetVisible(modo_ != kDisponibles && typeLabels_[c]->Visible());
}

void THabNumBox::SetModo(int32_t modo)
{
    modo_ = modo;
    Captions();
}

void THabNumBox::SetFecha(uint16_t fecha)
{
    const uint16_t hoy = BusinessDate();
    const bool before = fecha_ != 0 && fecha_ < hoy;
    fecha_ = fecha;
    // The captions depend on the date only through "before the business date or not", and those of
    // the free rooms not at all, so they are rewritten only when that answer changes.
    if (modo_ != kDisponibles && before != (fecha_ != 0 && fecha_ < hoy)) Captions();
}

// A room without a HABDEF record stays in the list but is not counted: five rooms, one of them
// without a record, give a total of 4. Null detaches the list, and the counters go to zero.
void THabNumBox::SetHabitaciones(TLongIntList* habitaciones)
{
    habitaciones_ = habitaciones;
    contadores_.fill(0);
    if (habitaciones_ != nullptr) {
        TSyncTable rooms;
        SyncCatalog().Table("HABDEF").Clone(rooms);
        for (int32_t i = 1; i <= habitaciones_->Count(); ++i)
            if (rooms.Find(habitaciones_->Get(i))) {
                ++contadores_[0];
                if (const int c = ColumnOf(rooms.Rec<HD_RECORD>().Tipo); c != 0) ++contadores_[c];
            }
    }
    first_ = 0;
    // While Loading is set the tiles and counter texts keep their old contents, so whoever sets it
    // has to call Refresh afterwards.
    if (!Loading) Refresh();
}

void THabNumBox::MoveHabitacion(int32_t habitacion, bool add)
{
    if (habitaciones_ == nullptr) return;
    TSyncTable rack;
    SyncCatalog().Table("HABRACK").Clone(rack);
    if (!rack.Find(habitacion)) return;
    const int c = ColumnOf(rack.Rec<HR_RECORD>().HR_TIPO);
    const int delta = add ? 1 : -1;
    // This test has to come before the counters change: adding a listed room or removing an absent
    // one would otherwise shift the totals away from the list.
    if (add == habitaciones_->Contains(habitacion)) return;  // already there / not there
    if (add) habitaciones_->Add(habitacion);
    else habitaciones_->Delete(habitacion);
    contadores_[0] += delta;
    if (c != 0) contadores_[c] += delta;
    if (!Loading) Refresh();
}

void THabNumBox::SetRedodiddas(int32_t count, int32_t tipo)
{
    const int c = ColumnOf(tipo);
    redodiddas_[c] = count;
    counters_[1][c]->SetCaption(std::to_string(count));
}

int32_t THabNumBox::GetRedodiddas(int32_t tipo) const { return redodiddas_[ColumnOf(tipo)]; }

int32_t THabNumBox::GetNumHabitaciones(int column) const { return column >= 0 && column < kColumnas ? contadores_[column] : 0; }

void THabNumBox::SetCheckInVisible(bool visible) { checkIn_->SetVisible(visible); }

void THabNumBox::SetTipo(int32_t tipo)
{
    tipo_ = tipo;
    // The old offset belongs to a differently filtered list, so a new filter starts at its first
    // page.
    first_ = 0;
    Refresh();
}

void THabNumBox::SetCaracteristicas(uint32_t caracteristicas)
{
    caracteristicas_ = caracteristicas;
    first_ = 0;
    Refresh();
}

// Rebuilds the filtered list from the attached one each time, then corrects first_ if the list has
// shrunk: with 20 tiles a page and first_ at 40, a list of 40 rooms steps back to 20. That step is
// at least 1, so the loop also ends when no tile fits in the box.
void THabNumBox::Refresh()
{
    filtradas_.Clear();
    if (habitaciones_ != nullptr) {
        const bool porCaracteristicas = OptCaracteristicasHabitaciones();
        TSyncTable rooms;
        SyncCatalog().Table("HABDEF").Clone(rooms);
        for (int32_t i = 1; i <= habitaciones_->Count(); ++i) {
            const int32_t room = habitaciones_->Get(i);
            const bool found = rooms.Find(room);
            // A room without a record is treated as type 0 with no characteristics: it shows while
            // no filter is set and drops out as soon as one is.
            const HD_RECORD hd = found ? rooms.Rec<HD_RECORD>() : HD_RECORD{};
            if (tipo_ != 0 && hd.Tipo != tipo_) continue;
            // Every required bit must be present: for a required 5 (binary 101), a room with 7
            // passes and one with 3 does not.
            if (porCaracteristicas && (hd.Caracteristicas & caracteristicas_) != caracteristicas_) continue;
            filtradas_.Add(room);
        }
    }
    // A page emptied by a shrinking list starts at the last full page.
    while (first_ > 0 && first_ >= filtradas_.Count()) first_ = std::max(0, first_ - std::max(perPage_, 1));
    // The list counts from 1 and first_ from 0, hence the + 1: with first_ at 20, tile 0 shows the
    // 21st room. Tiles past the end are only hidden and keep their old number, which is why Shown
    // tests Visible.
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
        const int32_t index = first_ + i + 1;
        if (index <= filtradas_.Count()) tiles_[i]->SetHabitacion(filtradas_.Get(index));
        else tiles_[i]->SetVisible(false);
    }
    // The counters describe the whole attached list, whatever the filters leave on the tiles.
    for (int c = 0; c < kColumnas; ++c) counters_[0][c]->SetCaption(std::to_string(contadores_[c]));
}

std::vector<int32_t> THabNumBox::Shown() const
{
    std::vector<int32_t> out;
    for (const auto& t : tiles_)
        if (t->Visible()) out.push_back(t->Habitacion());
    return out;
}

std::string THabNumBox::CounterText(int row, int column) const { return counters_[row][column]->Caption(); }

void THabNumBox::Avanzar()
{
    // Steps on only if a room lies beyond this page: 45 rooms at 20 a page go 0, 20, 40 and stop
    // there.
    if (first_ + perPage_ < filtradas_.Count()) {
        first_ += perPage_;
        Refresh();
    }
}

void THabNumBox::Retroceder()
{
    if (first_ - perPage_ >= 0) {
        first_ -= perPage_;
        Refresh();
    }
}

// Without an OnCanMove handler no room can move; without OnMoved the move simply goes ahead. If
// the OnMoved handler has already taken the room out of this list, the last call finds it gone and
// changes nothing.
void THabNumBox::TileClick(int32_t habitacion)
{
    if (!OnCanMove || !OnCanMove(habitacion, this)) return;
    if (OnMoved && !OnMoved(habitacion, this)) return;
    MoveHabitacion(habitacion, false);
}

void THabNumBox::CaractClick()
{
    auto form = CreateUnique<TCarSelectForm>(nullptr);
    form->SetCaracteristicas(caracteristicas_);
    TCarSelectForm* raw = form.get();
    form->Select->OnClick = [this, raw](TObject*) {
        // The same set chosen again is ignored, which keeps the user on the current page.
        if (raw->GetCaracteristicas() != caracteristicas_) SetCaracteristicas(raw->GetCaracteristicas());
    };
    carForm_ = raw;
    form->ShowModal();
    // The form is destroyed when this method returns, so the pointer CarForm hands out must not
    // stay set.
    carForm_ = nullptr;
}

void THabNumBox::TileMouseDown(THabNumPanel* tile, int x, int y)
{
    if (carPopup_ == nullptr || !OptCaracteristicasHabitaciones()) return;
    TSyncTable rooms;
    SyncCatalog().Table("HABDEF").Clone(rooms);
    carPopup_->SetCaracteristicas(rooms.Find(tile->Habitacion()) ? rooms.Rec<HD_RECORD>().Caracteristicas : 0u);
    carPopup_->Popup(tile, x, y);
}

void THabNumBox::CheckInClick()
{
    // The mode changes before the event, so the handler already sees kAsignadas.
    if (modo_ == kPreAsignadas) SetModo(kAsignadas);
    if (OnCheckIn) OnCheckIn(this);
}

void THabNumBox::Resize()
{
    TQGroupBox::Resize();
    // The remembered size starts at -1, so the first real size does get laid out. Later calls with
    // the same size leave the tiles alone.
    if (Width() == lastWidth_ && Height() == lastHeight_) return;
    lastWidth_ = Width();
    lastHeight_ = Height();
    Layout();
}

void THabNumBox::Layout()
{
    // y grows upwards: the controls stack down from the caption, the tiles fill what is left.
    const int gap = GapWidth();
    const int row = CharHeights(1) + gap;
    int y = Height() - CharHeights(1) - 1 - gap - row;
    int x = gap;
    for (TQButton* b : {checkIn_, caract_, prev_, next_}) {
        // A missing "Caract" button takes no space, and the paging buttons move left. The check-in
        // button keeps its place even while hidden.
        if (b == nullptr) continue;
        b->SetBounds(x, y, CharWidths(10), row);
        x += CharWidths(10) + gap;
    }
    filtro_->SetBounds(x, y, std::max(CharWidths(12), Width() - x - gap), row);
    // Three digits wide, or as wide as the widest column title ("Total").
    int counter = CharWidths(3);
    for (const TLabel* l : typeLabels_) counter = std::max(counter, TextWidth(l->Caption()));
    const int cell = counter + gap;
    const int labelWidth = CharWidths(12);
    y -= row + gap;
    for (int c = 0; c < kColumnas; ++c) typeLabels_[c]->SetBounds(gap + labelWidth + c * cell, y, counter, row);
    for (int r = 0; r < 2; ++r) {
        y -= row + gap;
        rowCaptions_[r]->SetBounds(gap, y, labelWidth, row);
        for (int c = 0; c < kColumnas; ++c) counters_[r][c]->SetBounds(gap + labelWidth + c * cell, y, counter, row);
    }
    const int areaHeight = std::max(0, y - gap);
    // Each row needs a tile and a gap, plus one gap at the edge: with a gap of 4 and an area of
    // 124, (124 - 4) / 24 gives 5 rows. A box that is too small gives 0 rather than a negative
    // number.
    const int rows = std::max(0, (areaHeight - gap) / (gap + kTileHeight));
    const int columns = std::max(0, (Width() - gap) / (CharWidths(5) + gap));
    TSyncTable rack;
    SyncCatalog().Table("HABRACK").Clone(rack);
    // No more tiles than the rack has rooms, as further ones could not be filled.
    perPage_ = std::min({rows * columns, rack.Count(), kMaxTiles});
    // Shrinking destroys the surplus tiles, so a pointer got from Tile must not be kept across a
    // change of size.
    tiles_.resize(static_cast<size_t>(std::min(static_cast<int>(tiles_.size()), perPage_)));
    while (static_cast<int>(tiles_.size()) < perPage_) {
        auto tile = CreateUnique<THabNumPanel>(nullptr);
        tile->SetParent(this);
        tile->SetVisible(false);
        THabNumPanel* raw = tile.get();
        // The number is read at the time of the click, because paging and filtering give the same
        // tile other rooms.
        tile->OnClick = [this, raw](TObject*) { TileClick(raw->Habitacion()); };
        tile->OnMouseDown = [this, raw](TObject*, TMouseButton, int, int x, int y) { TileMouseDown(raw, x, y); };
        tiles_.push_back(std::move(tile));
    }
    for (int i = 0; i < perPage_; ++i) {
        // Tiles run left to right and then down: with 5 columns, tile 7 is in row 1, column 2. As
        // y grows upwards, lower rows get a smaller bottom.
        const int r = i / std::max(columns, 1), c = i % std::max(columns, 1);
        tiles_[i]->SetBounds(gap + c * (CharWidths(5) + gap), areaHeight - (r + 1) * (kTileHeight + gap), CharWidths(5),
                             kTileHeight);
    }
    // New tiles start hidden and the page size may have changed, so the tiles have to be filled
    // again.
    Refresh();
}
