/*
 * Shows up to four release levels as columns with one row per room type, and writes back what was
 * typed. In contract mode LoadReleases fills entries_ from the stored records, and Save compares
 * the edit fields with them, applies the differences through one TUpdateCupos and loads the result
 * again. In night mode SetCqRecord keeps the night in cq_, and SaveNight merges the changed counts
 * into the record as stored at that moment. entries_ and cq_ therefore hold the values last
 * loaded, not the typing, and act as the baseline for finding changes. filling_ keeps the panel's
 * own filling from being reported as typing.
 */
#include "frontoffice/booking/cupospanel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "frontoffice/booking/updatecupos.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/recordmerge.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/calcdisponible.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/types.h"

namespace UCupos {

namespace {

// Colour role that ShowDia uses for levels whose release date has not passed.
constexpr int32_t kRolCuposActivos = 35;
// Taken from the record's own array, so the field table in SaveNight covers every count of a
// level, including those of room types without a row on screen.
constexpr size_t kTiposCupo = std::size(CqNivel{}.Cupo);
const char* const kCupoModificado = "El cupo del día ha sido modificado en otro puesto; no se ha guardado";

// Same release days, reserved bytes and rooms: the same entry, whatever its level now.
bool SameContent(const CP_RECORD& a, const CP_RECORD& b)
{
    // Desde, Hasta and Nivel are left out, so an entry is still recognised after a rewrite has
    // moved it to another level.
    return a.Dias == b.Dias && std::memcmp(a.Reservado19, b.Reservado19, sizeof a.Reservado19) == 0 &&
           std::memcmp(a.Habitaciones, b.Habitaciones, sizeof a.Habitaciones) == 0;
}

// An entry made by Empty has an agency but no rooms, so it counts as offered on screen and not as
// stored.
bool Stored(const CP_RECORD& cp) { return cp.Agencia != 0 && HasCupoHabitaciones(cp); }

TNEdit* CountEdit(TComponent* owner, TControl* parent, const char* picture)
{
    auto* e = Create<TNEdit>(owner);
    e->SetParent(parent);
    e->SetEType('I');
    e->SetEMask(picture);
    e->SetMaxLength(5);
    return e;
}

}  // namespace

TCuposPanel::TCuposPanel(TComponent* owner) : TQPanel(owner) {}

// The room types are read once, and their order fixes the rows for the panel's life. A code is
// later used as code - 1 to index the room arrays (code 3 reads Habitaciones[2]), so codes outside
// 1 to 10 are skipped.
void TCuposPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    {
        OwnTable t("HATIPO");
        for (bool ok = t->First(); ok && tipos_.size() < kTipos; ok = t->Next()) {
            const int32_t n = t->Rec<HT_RECORD>().Numero;
            if (n >= 1 && n <= kTipos) tipos_.push_back(n);
        }
    }
    RowLabel = Create<TLabel>(this);
    RowLabel->SetParent(this);
    RowLabel->SetVisible(false);
    for (size_t r = 0; r < tipos_.size(); ++r) {
        TipoLabels[r] = Create<TLabel>(this);
        TipoLabels[r]->SetParent(this);
        OwnTable t("HATIPO");
        TipoLabels[r]->SetCaption(t->Find(tipos_[r]) ? t->Rec<HT_RECORD>().Descripcion.Text() : std::string());
        TipoLabels[r]->SetVisible(false);
    }
    for (int l = 0; l < kNiveles; ++l) {
        auto* p = Create<TQPanel>(this);
        p->SetParent(this);
        p->SetVisible(false);
        Levels[l] = p;
        Popups[l] = Create<TQPopupMenu>(this);
        Popups[l]->AddCommand(kComandoBorrar);
        // l is captured by value because the loop variable is gone by the time the menu is used.
        // Levels are numbered from 1 for PopupClick and from 0 in the arrays.
        Popups[l]->OnClick = [this, l](TObject*) {
            if (Popups[l]->Command() == kComandoBorrar) PopupClick(l + 1);
        };
        p->SetPopupMenu(Popups[l]);
        DiasEdits[l] = CountEdit(this, p, "ZZ9");
        DiasEdits[l]->OnChange = [this](TObject* s) { Changed(s); };
        FechaEdits[l] = Create<TDEdit>(this);
        FechaEdits[l]->SetParent(p);
        FechaEdits[l]->SetReadOnly(true);
        FechaEdits[l]->SetVisible(false);
        for (size_t r = 0; r < tipos_.size(); ++r) {
            EditA[r][l] = CountEdit(this, p, "ZZ9");
            EditA[r][l]->OnChange = [this](TObject* s) { Changed(s); };
            EditB[r][l] = CountEdit(this, p, "ZZ9");
            EditB[r][l]->OnChange = [this](TObject* s) { Changed(s); };
            EditB[r][l]->SetVisible(false);
        }
    }
    Resize();
}

void TCuposPanel::Resize()
{
    // A call made before SetupComponent has created the controls finds no label and goes to the
    // base class only.
    if (!RowLabel) return TQPanel::Resize();
    const int gap = GapWidth();
    const int h = CharHeights(1) + gap;
    const int rows = static_cast<int>(tipos_.size()) + 1;
    const int edit = CharWidths(5);
    const int nameW = CharWidths(14);
    // Night mode places two counts side by side, reserved and allotted; contract mode has one, so
    // the column is narrower. This is why SetNightMode must lay the panel out again.
    const int levelW = (nightMode_ ? 2 * edit + gap : std::max(edit, CharWidths(10))) + 2 * gap;
    const int levelH = rows * (h + gap) + gap;
    // y up from the bottom: the row label on top, one room type per row below it.
    for (int row = 0; row < rows; ++row) {
        // y grows upwards, so row 0 gets the largest value. With three room types, rows is 4: the
        // heading is three steps up and the last type sits at the bottom gap.
        const int y = gap + (rows - 1 - row) * (h + gap);
        TLabel* label = row == 0 ? RowLabel : TipoLabels[row - 1];
        if (label) label->SetBounds(gap, y, nameW, h);
    }
    for (int l = 0; l < kNiveles; ++l) {
        Levels[l]->SetBounds(gap + nameW + gap + l * (levelW + gap), 0, levelW, levelH);
        const int top = gap + (rows - 1) * (h + gap);
        // The days field and the date field share the top place of a column; SetNightMode shows
        // just one of them.
        DiasEdits[l]->SetBounds(gap, top, edit, h);
        FechaEdits[l]->SetBounds(gap, top, CharWidths(10), h);
        for (size_t r = 0; r < tipos_.size(); ++r) {
            // Same height as the label of this type: type r is on row r + 1, and rows - 1 - (r +
            // 1) gives rows - 2 - r.
            const int y = gap + (rows - 2 - static_cast<int>(r)) * (h + gap);
            EditA[r][l]->SetBounds(gap, y, edit, h);
            EditB[r][l]->SetBounds(gap + edit + gap, y, edit, h);
        }
    }
    SetBounds(Left(), Bottom(), gap + nameW + gap + kNiveles * (levelW + gap), levelH);
    TQPanel::Resize();
}

// Needs the controls from SetupComponent. At night the first count holds reserved rooms and is
// locked, while the second, the allotment, appears beside it.
void TCuposPanel::SetNightMode(bool flag)
{
    nightMode_ = flag;
    for (int l = 0; l < kNiveles; ++l) {
        DiasEdits[l]->SetVisible(!flag);
        FechaEdits[l]->SetVisible(flag);
        for (size_t r = 0; r < tipos_.size(); ++r) {
            EditA[r][l]->SetReadOnly(flag);
            EditB[r][l]->SetVisible(flag);
        }
    }
    Resize();
}

void TCuposPanel::ShowTipos(bool show)
{
    RowLabel->SetVisible(show);
    for (size_t r = 0; r < tipos_.size(); ++r) TipoLabels[r]->SetVisible(show);
}

void TCuposPanel::Changed(TObject* sender)
{
    // Values set by the panel itself while filling_ is true are not passed on, otherwise loading a
    // contract would put the owner into editing.
    if (!filling_ && OnChange) OnChange(sender);
}

// ---- contract mode ----

void TCuposPanel::Clear()
{
    // The edit fields keep their old values and are only hidden with their levels; ShowRelease
    // fills them again before a level is used.
    count_ = 0;
    entries_ = {};
    cg_ = CG_RECORD{};
    ShowTipos(false);
    for (int l = 0; l < kNiveles; ++l) Levels[l]->SetVisible(false);
}

void TCuposPanel::LoadReleases(const CG_RECORD& contrato)
{
    const CG_RECORD cg = contrato;  // may be cg_ itself, which Clear empties
    Clear();
    cg_ = cg;
    OwnCursor cp("CPAGFE");
    cp->Clear();
    cp->Rec<CP_RECORD>().Agencia = cg.Agencia;
    cp->Rec<CP_RECORD>().Hasta = cg.Hasta;
    bool ok = cp->Search();
    // The search may land on an entry of another contract, so both key fields are checked on each
    // step. The loop also ends after four entries, the number of columns.
    for (; ok && count_ < kNiveles && cp->Rec<CP_RECORD>().Agencia == cg.Agencia && cp->Rec<CP_RECORD>().Hasta == cg.Hasta;
         ok = cp->Next())
        AddRelease(cp->Rec<CP_RECORD>());
    if (!ok && !IsNoRecord(cp->Result) && cp->Result != 0)  // unread is not "no entries"
        ShowWarning("Error " + std::to_string(cp->Result) + " leyendo los cupos del contrato");
    // A contract without entries gets one blank column. Its agency is 0, which ShowRelease accepts
    // for level 1 only, so the user has somewhere to type.
    if (count_ == 0) AddRelease(CP_RECORD{});
}

void TCuposPanel::AddRelease(const CP_RECORD& cp)
{
    if (count_ >= kNiveles) return;
    // The column follows the order in which entries arrive, not the entry's own Nivel.
    entries_[count_] = cp;
    ++count_;
    if (count_ == 1) {
        RowLabel->SetCaption("Días release");
        ShowTipos(true);
    }
    ShowRelease(count_);
    for (int l = count_; l < kNiveles; ++l) Levels[l]->SetVisible(false);
}

void TCuposPanel::ShowRelease(int nivel)
{
    const int l = nivel - 1;
    const CP_RECORD& cp = entries_[l];
    // Level 1 is shown even without an entry; a higher level needs an agency in its record.
    const bool shown = cp.Agencia != 0 || nivel == 1;
    Levels[l]->SetVisible(shown);
    if (!shown) return;
    filling_ = true;
    DiasEdits[l]->SetValue(int16_t{cp.Dias});
    const bool soloLectura = IsSoloLectura();
    DiasEdits[l]->SetReadOnly(soloLectura);
    for (size_t r = 0; r < tipos_.size(); ++r) {
        EditA[r][l]->SetValue(int16_t{cp.Habitaciones[tipos_[r] - 1]});
        EditA[r][l]->SetReadOnly(soloLectura);
    }
    filling_ = false;
}

// Carries the contract's key fields with zero days and rooms. The agency makes ShowRelease display
// the level, and the missing rooms keep Stored false until something is saved.
CP_RECORD TCuposPanel::Empty(int nivel) const
{
    CP_RECORD cp{};
    cp.Estado = ' ';
    cp.Agencia = cg_.Agencia;
    cp.Desde = cg_.Desde;
    cp.Hasta = cg_.Hasta;
    cp.Nivel = static_cast<int16_t>(nivel);
    return cp;
}

bool TCuposPanel::NewRelease()
{
    // A level is taken by a stored entry or by rooms typed into it and not yet accepted.
    for (int l = 0; l < kNiveles; ++l) {
        if (Stored(entries_[l]) || (Levels[l]->Visible() && HasCupoHabitaciones(Edited(l)))) continue;
        // Pressing the button again does not add a second blank level or wipe days already typed
        // into this one.
        if (Levels[l]->Visible() && entries_[l].Agencia != 0) return true;  // already offered
        // The blank column of a contract without entries has agency 0 and is replaced here by a
        // proper empty entry of the contract.
        entries_[l] = Empty(l + 1);
        count_ = std::max(count_, l + 1);
        if (l == 0) {
            RowLabel->SetCaption("Días release");
            ShowTipos(true);
        }
        ShowRelease(l + 1);
        return true;
    }
    return false;
}

CP_RECORD TCuposPanel::Edited(int i) const
{
    // Starting from the loaded entry keeps what has no field on screen, such as the reserved bytes
    // and the rooms of types without a row.
    CP_RECORD e = entries_[i].Agencia != 0 ? entries_[i] : Empty(i + 1);
    e.Dias = static_cast<int16_t>(DiasEdits[i]->GetELongInt());
    for (size_t r = 0; r < tipos_.size(); ++r) e.Habitaciones[tipos_[r] - 1] = static_cast<int16_t>(EditA[r][i]->GetELongInt());
    return e;
}

// Collects the changes, writes new and altered entries, then deletes cleared ones, and ends with
// SaveDias. All steps use the same TUpdateCupos, and the first code other than 0 stops the
// sequence and is returned.
int TCuposPanel::Save()
{
    if (nightMode_) return SaveNight();
    // The edits as typed, against the entries as shown: the writes reorder the stored entries.
    std::vector<std::pair<CP_RECORD, CP_RECORD>> cambios;  // shown, edited
    std::vector<CP_RECORD> borrar;
    int guardadas = 0;
    for (int i = 0; i < kNiveles; ++i) {
        if (!Levels[i]->Visible()) continue;
        const CP_RECORD e = Edited(i);
        if (HasCupoHabitaciones(e)) {
            // A level with rooms is written if it is new or its content differs. A stored level
            // whose rooms were all set to 0 is deleted instead, and days typed without rooms on an
            // unstored level are ignored.
            if (!Stored(entries_[i]) || !SameContent(e, entries_[i])) cambios.emplace_back(entries_[i], e);
        } else if (Stored(entries_[i])) {
            borrar.push_back(entries_[i]);
        }
        if (Stored(entries_[i])) ++guardadas;
    }
    if (cambios.empty() && borrar.empty()) {
        // Nothing to write, but the panel is reloaded, which also removes a blank level or days
        // without rooms.
        Cancel();
        return 0;
    }
    std::array<CP_RECORD, kNiveles> actual{};  // the stored entries in their current order
    // Closes gaps: if columns 1 and 3 hold stored entries, they become actual[0] and actual[1].
    for (int i = 0, k = 0; i < kNiveles; ++i)
        if (Stored(entries_[i])) actual[k++] = entries_[i];
    // Looks an entry up by content, because each write can change the level it is stored at.
    // Returns -1 when it is not there.
    auto find = [&actual](const CP_RECORD& cp) {
        for (int k = 0; k < kNiveles; ++k)
            if (Stored(actual[k]) && SameContent(actual[k], cp)) return k;
        return -1;
    };
    TUpdateCupos u;
    int rc = 0;
    for (const auto& [shown, edited] : cambios) {
        CP_RECORD old;
        const int k = Stored(shown) ? find(shown) : -1;
        if (k >= 0) {
            old = actual[k];
        } else {
            // With two entries stored, the first new one gets level 3 and the next one level 4.
            old = Empty(++guardadas);  // a new entry goes after the stored ones
        }
        CP_RECORD nuevo = edited;
        nuevo.Estado = ' ';
        nuevo.Agencia = cg_.Agencia;
        nuevo.Desde = cg_.Desde;
        nuevo.Hasta = cg_.Hasta;
        // The replacement goes in at the level its old entry has now, not at the column where it
        // was typed.
        nuevo.Nivel = old.Nivel;
        if ((rc = u.SetRelease(old, nuevo)) != 0) break;
        // Takes over the order after this write, so the next find works on current levels.
        for (int n = 0; n < kNiveles; ++n) actual[n] = u.GetRelease(n + 1);
    }
    // The cleared entries go last, the highest level first so the lower ones keep theirs.
    std::vector<int> niveles;
    for (const CP_RECORD& cp : borrar)
        if (const int k = find(cp); k >= 0) niveles.push_back(k);
    // Sorting through reverse iterators gives descending order. For indexes 0 and 2, 2 goes first;
    // the other way round, removing 0 would shift the entry at 2 down to 1.
    std::sort(niveles.rbegin(), niveles.rend());
    for (size_t j = 0; rc == 0 && j < niveles.size(); ++j) {
        if ((rc = u.SetRelease(actual[niveles[j]], CP_RECORD{})) != 0) break;
        // Repeats the deletion in the local copy: entries above the gap move down one place and
        // are renumbered. After deleting index 1 of three, the third entry is at index 1 with
        // Nivel 2.
        for (int n = niveles[j]; n + 1 < kNiveles; ++n) {
            actual[n] = actual[n + 1];
            if (actual[n].Agencia != 0) actual[n].Nivel = static_cast<int16_t>(n + 1);
        }
        actual[kNiveles - 1] = CP_RECORD{};
    }
    // Runs once, after all entry changes, and only if none of them failed.
    if (rc == 0) rc = u.SaveDias();
    if (rc != 0) return rc;  // reported, rolled back: the typing stays; Cancel shows what is stored
    LoadReleases(cg_);       // as stored, in the new order
    return 0;
}

void TCuposPanel::Cancel()
{
    if (nightMode_) {
        // The night as stored now, so that a save after a refused one works.
        OwnCursor ix("CQAGFE");
        ix->Clear();
        ix->Rec<CQ_RECORD>().Agencia = cq_.Agencia;
        ix->Rec<CQ_RECORD>().Noche = cq_.Noche;
        // If the night is not found, cq_ keeps its earlier values and those are shown again.
        if (ix->Find()) cq_ = ix->Rec<CQ_RECORD>();
        ShowDia();
        return;
    }
    LoadReleases(cg_);  // as stored now, so that a save after a refused one works
}

// Returns 0 without writing when the level is out of range or holds no stored entry. The entries
// are reloaded after a failure too, so the panel shows what is stored and unsaved typing in the
// other levels is lost.
int TCuposPanel::DeleteRelease(int nivel)
{
    if (nivel < 1 || nivel > kNiveles || !Stored(entries_[nivel - 1])) return 0;
    TUpdateCupos u;
    int rc = u.SetRelease(entries_[nivel - 1], CP_RECORD{});
    if (rc == 0) rc = u.SaveDias();
    LoadReleases(cg_);
    return rc;
}

void TCuposPanel::PopupClick(int nivel)
{
    // The level is checked before asking, so the user is not asked to confirm a deletion that
    // would do nothing.
    if (IsSoloLectura() || nivel < 1 || nivel > kNiveles || !Stored(entries_[nivel - 1])) return;
    if (!Confirm("")) return;
    (void)DeleteRelease(nivel);  // a failure was reported by the rewrite
}

void TCuposPanel::SetReadOnly(bool flag)
{
    // A read-only operator stays locked whatever the flag says, so an owner ending its edit cannot
    // unlock the fields.
    if (IsSoloLectura()) {
        TQPanel::SetReadOnly(true);
        return;
    }
    if (nightMode_) {
        // The night as stored now, so that a save after a refused one works.
        OwnCursor ix("CQAGFE");
        ix->Clear();
        ix->Rec<CQ_RECORD>().Agencia = cq_.Agencia;
        ix->Rec<CQ_RECORD>().Noche = cq_.Noche;
        if (ix->Find()) cq_ = ix->Rec<CQ_RECORD>();
        ShowDia();
        return;
    }
    for (int l = 0; l < kNiveles; ++l) {
        // Level 1 is included without an entry because it is on screen even then; other levels
        // without an agency are hidden.
        if (entries_[l].Agencia == 0 && l != 0) continue;
        DiasEdits[l]->SetReadOnly(flag);
        for (size_t r = 0; r < tipos_.size(); ++r) EditA[r][l]->SetReadOnly(flag);
    }
}

// ---- night mode ----

void TCuposPanel::SetCqRecord(const CQ_RECORD& cq)
{
    // This copy is the baseline that SaveNight later compares the typing with.
    cq_ = cq;
    RowLabel->SetCaption("Fecha release");
    ShowTipos(true);
    ShowDia();
}

void TCuposPanel::ShowDia()
{
    const uint16_t hoy = BusinessDate();
    const bool editable = OptModificarCupoDiario() && !IsSoloLectura() && !ReadOnly();
    const auto activo = static_cast<TColor>(GetColorRol(kRolCuposActivos));
    filling_ = true;
    for (int l = 0; l < kNiveles; ++l) {
        const CqNivel& n = cq_.Niveles[l];
        // A release date of 0 marks an unused level; it is hidden here and left out of the save.
        Levels[l]->SetVisible(n.Liberacion != 0);
        if (n.Liberacion == 0) continue;
        // The release day itself still counts: with business date 500, a level released on 500 is
        // coloured and one released on 499 is not. The colour does not decide whether a field can
        // be edited.
        const bool vivo = n.Liberacion >= hoy;
        FechaEdits[l]->SetDate(n.Liberacion);
        FechaEdits[l]->SetColor(vivo ? activo : clNone);
        for (size_t r = 0; r < tipos_.size(); ++r) {
            const int t = tipos_[r] - 1;
            EditA[r][l]->SetValue(int16_t{n.Reservadas[t]});
            EditA[r][l]->SetReadOnly(true);
            EditB[r][l]->SetValue(int16_t{n.Cupo[t]});
            EditB[r][l]->SetReadOnly(!editable);
            EditB[r][l]->SetColor(vivo && n.Cupo[t] != 0 ? activo : clNone);
        }
    }
    filling_ = false;
}

int TCuposPanel::SaveNight()
{
    // The copy differs from cq_ only where a visible level's count was changed, so comparing the
    // whole records is enough to detect an edit.
    CQ_RECORD editada = cq_;
    for (int l = 0; l < kNiveles; ++l) {
        if (editada.Niveles[l].Liberacion == 0) continue;
        for (size_t r = 0; r < tipos_.size(); ++r)
            editada.Niveles[l].Cupo[tipos_[r] - 1] = static_cast<int16_t>(EditB[r][l]->GetELongInt());
    }
    if (std::memcmp(&editada, &cq_, sizeof editada) == 0) {
        ShowDia();
        return 0;
    }
    // The counts the user changed go into the night as stored now: reserved counts written
    // meanwhile by booking saves stay. A night gone, with other levels, or with a changed count
    // changed elsewhere too is not written: the typing stays; Cancel shows what is stored.
    OwnCursor ix("CQAGFE");
    ix->Clear();
    ix->Rec<CQ_RECORD>().Agencia = cq_.Agencia;
    ix->Rec<CQ_RECORD>().Noche = cq_.Noche;
    if (!ix->Find()) {
        // A read error is returned as it is; only a night that no longer exists is treated as
        // changed elsewhere.
        if (!IsNoRecord(ix->Result)) return ix->Result;  // reported by the cursor
        ShowWarning(kCupoModificado);
        return kCupoDiarioCambiado;
    }
    CQ_RECORD ahora = ix->Rec<CQ_RECORD>();
    bool iguales = true;
    // The levels are matched by position, so a different release date at one position means the
    // typed counts could land on another level.
    for (int l = 0; l < kNiveles; ++l) iguales = iguales && ahora.Niveles[l].Liberacion == cq_.Niveles[l].Liberacion;
    std::array<TRecordField, static_cast<size_t>(kNiveles) * kTiposCupo> cuentas{};
    // Describes each allotted count as a byte offset and size for MergeEdits. The quotient picks
    // the level and the remainder the type: with 10 counts per level, c = 13 is level index 1,
    // type index 3.
    for (size_t c = 0; c < cuentas.size(); ++c)
        cuentas[c] = {offsetof(CQ_RECORD, Niveles) + c / kTiposCupo * sizeof(CqNivel) + offsetof(CqNivel, Cupo) +
                          c % kTiposCupo * sizeof(int16_t),
                      sizeof(int16_t)};
    // A three-way merge: cq_ is what was shown, editada what was typed and ahora what is stored.
    // ahora receives the result and is what gets written.
    if (!iguales || !MergeEdits(cq_, editada, ahora, cuentas)) {
        ShowWarning(kCupoModificado);
        return kCupoDiarioCambiado;
    }
    ix->Rec<CQ_RECORD>() = ahora;
    // A failed update with result 0 is returned as kChanged, since the caller would read 0 as
    // saved.
    if (!ix->Update()) return ix->Result != 0 ? ix->Result : recordstore::kChanged;  // reported by the cursor
    // The written record becomes the new baseline, so a further edit is compared with what is now
    // stored.
    cq_ = ix->Rec<CQ_RECORD>();
    ShowDia();
    return 0;
}

}  // namespace UCupos
