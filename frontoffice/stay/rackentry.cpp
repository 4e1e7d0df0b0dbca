// TRackEntry: the tile of one room.
#include "frontoffice/stay/rackentry.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/tmenu.h"

namespace {

// Colour roles of the tile.
constexpr int kRolLimpia = 24, kRolSucia = 25, kRolEntradas = 30, kRolEstancias = 31, kRolSalidas = 32;
constexpr int kRolBloqueada = 42, kRolCambio = 48, kRolPreAsignada = 49, kRolLibre = 51;
constexpr uint32_t kBlanco = 0xFFFFFF;

// Widths of fields 1..6 in characters (field 1: 20 with "Hab. con nombre").
constexpr int kAnchos[TRackEntry::kCampos] = {5, 8, 6, 3, 33, 5};
constexpr int kNombreMax = 35;

int FieldHeight() { return CharHeights(1) + 4; }
int HalfGap() { return GapWidth() / 2; }

// These three states show their text in field 2 even when the rack shows dates there; the other
// states then show the dates.
bool ShowsStateText(int32_t estado) { return estado == 0 || estado == 1 || estado == 6; }

}  // namespace

TRackEntry::TRackEntry(TComponent* owner) : TQPanel(owner) {}

// Lays the six fields out from left to right with a running `left`, which also gives the tile its
// width at the end. The fields must exist before SetEntry, ClearEntry or SetPopups is called, as
// all three reach them through `campos_`.
void TRackEntry::SetupComponent()
{
    TQPanel::SetupComponent();
    conLimpia_ = OptIndicarHabLimpiaSucia();
    const bool conNombre = OptHabConNombre();
    const int half = HalfGap();
    int left = half;
    for (int i = 0; i < kCampos; ++i) {
        TQEdit* edit = nullptr;
        if (i == 3) {
            // The persons field is held twice: as a plain edit in `campos_` for text, colour and
            // popup, and here for its numeric value, which SetEntry sets and Leave reads.
            personasEdit_ = Create<TNEdit>(this);
            personasEdit_->SetEType('I');
            personasEdit_->SetEMask("9");
            edit = personasEdit_;
        } else {
            edit = Create<TQEdit>(this);
        }
        edit->SetParent(this);
        edit->SetReadOnly(true);
        // Only the room field is a tab stop, so Tab stops once per tile rather than at every
        // field.
        edit->SetTabStop(i == 0);
        if (i == 4) edit->SetMaxLength(kNombreMax);
        edit->SetHeight(FieldHeight());
        edit->SetWidth(CharWidths(i == 0 && conNombre ? 20 : kAnchos[i]));
        edit->SetBottom(half);
        const int n = i + 1;
        // A press inside a field goes to that field and not to the tile, so each field passes it
        // on as a selection of the whole tile.
        edit->OnMouseDown = [this](TObject*, TMouseButton, int, int, int) {
            if (OnSelect) OnSelect(this);
        };
        if (n == 4 || n == 5) edit->OnDblClick = [this, n](TObject*) { Unlock(n); };
        if (n >= 4) edit->OnExit = [this](TObject*) { Leave(); };
        campos_[static_cast<size_t>(i)] = edit;
        edit->SetLeft(left);
        if (i == 2 && !conLimpia_) edit->SetVisible(false);  // field 4 takes its place
        else left += edit->Width() + half;
    }
    // Read before anything is painted, so it is still the untouched background. SetEntry uses it
    // for the name in states without a colour of their own, ClearEntry for all fields.
    fieldColour_ = campos_[4]->Color();
    SetWidth(left);
    SetHeight(FieldHeight() + 2 * half);
    SetVisible(false);
}

// The popup is set on the tile and again on each field, so a right click finds one wherever it
// lands in the row.
void TRackEntry::SetPopups(TPopupMenu* commands, TPopupMenu* caracteristicas)
{
    SetPopupMenu(commands);
    for (int n = 1; n <= kCampos; ++n) {
        const bool car = n == 1 && caracteristicas && OptCaracteristicasHabitaciones();
        Campo(n).SetPopupMenu(car ? caracteristicas : commands);
    }
}

void TRackEntry::Fill(TQEdit& edit, const std::string& text)
{
    if (edit.Text() != text) edit.SetText(text);
}

void TRackEntry::Paint(TQEdit& edit, uint32_t colour)
{
    if (edit.Color() != colour) edit.SetColor(colour);
}

// A room without dates gives an empty text instead of two edited zeros; when just one of the dates
// is zero, both are still written, with a backslash between them.
std::string TRackEntry::DatesText(const RackItem& item) const
{
    if (item.Llegada == 0 && item.Salida == 0) return {};
    return EditDate(item.Llegada, "JDD") + "\\" + EditDate(item.Salida, "JDD");
}

void TRackEntry::SetEntry(const RackItem& item)
{
    // The comparison runs on a copy carrying the stamp already shown, so an entry that differs in
    // its stamp alone counts as equal. A zero `habitacion_` defeats this shortcut: after
    // ClearEntry or a refused write even an equal entry is shown again.
    RackItem same = item;
    same.Sello = shown_.Sello;
    if (same == shown_ && habitacion_ != 0) {
        shown_.Sello = item.Sello;  // the stamp a later edit is checked against
        return;
    }
    applying_ = item;
    const uint16_t today = BusinessDate();
    // A new room (or a tile told to show its entry whole) sets every field; otherwise a field
    // changes only when its value differs from the one last shown, so a notice for the room does
    // not overwrite what is being typed in another field.
    const bool whole = habitacion_ == 0 || item.Habitacion != habitacion_;

    // 1. Room.
    if (whole) {
        // Set only after `whole` was worked out from the old value; the steps below rely on that
        // flag, not on this field.
        habitacion_ = item.Habitacion;
        std::string text = std::to_string(item.Habitacion);
        if (OptHabConNombre()) {
            OwnTable rooms("HABDEF");
            text = rooms->Find(item.Habitacion) ? rooms->Rec<HD_RECORD>().Nombre.Text() : std::string();
        }
        Fill(Campo(1), text);
    }
    Paint(Campo(1), GetColorHabitacion(item.Habitacion));

    // 2. Clean flag.
    if (conLimpia_ && (item.Limpia == 0 || item.Limpia == 1)) {
        Fill(Campo(3), item.Limpia == 1 ? "Limpia" : "Sucia");
        Paint(Campo(3), GetColorRol(item.Limpia == 1 ? kRolLimpia : kRolSucia));
    }

    // 3. Name, on the colour of the state.
    const std::string nombre = Cp850ToUtf8(item.Nombre);
    if (whole || nombre != nombre_) {
        nombre_ = nombre;
        Fill(Campo(5), nombre);
    }
    // The colour is worked out for every changed entry, even when the name stays the same, since a
    // change of state alone must recolour the field.
    uint32_t nameColour = fieldColour_;
    if (item.Estado == 0) nameColour = GetColorRol(kRolLibre);
    else if (item.Estado == 1) nameColour = GetColorRol(kRolBloqueada);
    else if (item.Estado == 6) nameColour = GetColorRol(kRolPreAsignada);
    Paint(Campo(5), nameColour);

    // 4. Persons.
    const auto personas = static_cast<int16_t>(PersonasMostradas(item));
    if (whole || personas != personas_) {
        personas_ = personas;
        personasEdit_->SetValue(personas);
    }

    // 5. Dates, and 6. state, then the colour of field 2.
    const bool fechas = OptEntradaSalidaEnRack();
    if (whole || item.Llegada != llegada_ || item.Salida != salida_) {
        llegada_ = item.Llegada;
        salida_ = item.Salida;
        if (fechas && item.Estado != 1 && item.Estado != 6) Fill(Campo(2), DatesText(item));
    }
    if (whole || item.Estado != estado_) {
        estado_ = item.Estado;
        // With the dates on, states 2 to 5 show the dates, also when they come back from a
        // state that showed its text.
        Fill(Campo(2), !fechas || ShowsStateText(item.Estado) ? GetEstadoHabText(item.Estado) : DatesText(item));
    }
    // Needed even when dates and state are unchanged, because the colour also depends on the
    // business date; Paint drops a colour that is already there.
    PaintState(item, today);

    // Stored last, as the basis of the next comparison. Write takes the room and the stamp of its
    // update from here.
    shown_ = item;
}

// The first match wins, so an arrival today outranks a departure today. With today 100: dates 100
// to 102 get the arrivals colour, 98 to 100 the departures colour, 98 to 102 the stay colour (or
// the change colour in state 5), and 101 to 103 stays white.
void TRackEntry::PaintState(const RackItem& item, uint16_t today)
{
    uint32_t colour = kBlanco;
    if (item.Llegada == today) colour = GetColorRol(kRolEntradas);
    else if (item.Salida == today) colour = GetColorRol(kRolSalidas);
    else if (item.Llegada < today && item.Salida > today) colour = GetColorRol(item.Estado == 5 ? kRolCambio : kRolEstancias);
    Paint(Campo(2), colour);
}

void TRackEntry::ClearEntry()
{
    for (TQEdit* edit : campos_) {
        Fill(*edit, "");
        Paint(*edit, fieldColour_);
    }
    shown_ = applying_ = RackItem{};
    // Zero marks the tile as showing no room, which makes SetEntry fill every field even if the
    // same room comes back.
    habitacion_ = 0;
    personas_ = 0;
    nombre_.clear();
    estado_ = -1;
    llegada_ = salida_ = 0;
}

void TRackEntry::SetReadOnlyTile(bool flag)
{
    readOnlyTile_ = flag;
    if (flag)
        for (TQEdit* edit : campos_) edit->SetReadOnly(true);
}

void TRackEntry::Unlock(int n)
{
    if (readOnlyTile_ || IsSoloLectura() || (n != 4 && n != 5)) return;
    Campo(n).SetReadOnly(false);
}

// Handles a double click that reaches the tile itself instead of a field, and finds the field from
// the horizontal position alone.
void TRackEntry::MouseDblClick(TMouseButton button, int shift, int x, int y)
{
    for (int n = 1; n <= kCampos; ++n) {
        const TQEdit& edit = Campo(n);
        // Visibility matters: a hidden field 3 has the same left edge as field 4 and would
        // otherwise take its clicks. The right edge is excluded, so a field at 10 with width 30
        // covers 10 to 39.
        if (edit.Visible() && x >= edit.Left() && x < edit.Left() + edit.Width()) {
            Unlock(n);  // fields 1 to 3 and 6 stay as they are
            break;
        }
    }
    TQPanel::MouseDblClick(button, shift, x, y);
}

void TRackEntry::Leave()
{
    // Validation comes first so that the number read next reflects what was typed.
    personasEdit_->Validate();
    const auto personas = static_cast<int16_t>(personasEdit_->GetELongInt());
    const std::string nombre = Campo(5).Text();
    // Leaving a field without a change ends here, so simply moving through the tile writes
    // nothing.
    if (personas == personas_ && nombre == nombre_) return;
    // Recorded before the write, so leaving the next field does not send the same change again,
    // and SetEntry does not refill the fields when the written values come back.
    personas_ = personas;
    nombre_ = nombre;
    Write(personas, nombre);
}

void TRackEntry::Write(int32_t personas, const std::string& nombre)
{
    if (readOnlyTile_ || IsSoloLectura() || shown_.Habitacion == 0) return;
    OwnTable rack("HABRACK");
    if (!rack->Find(shown_.Habitacion)) return;  // a room gone from the live rack: nothing written
    HR_RECORD& rec = rack->Rec<HR_RECORD>();
    rec.Sello = shown_.Sello;  // only over the record as it was shown
    rec.HR_PERSONAS = static_cast<int16_t>(personas);
    rec.HR_NOMBRE.SetTextCut(nombre);
    const int rc = rack->Update();
    if (rc == recordstore::kChanged) habitacion_ = 0;  // the next entry is shown whole, typed text too
    // Other return codes are not reported through OnWritten.
    if (rc == 0 || rc == recordstore::kChanged) {
        const HR_RECORD now = rack->Rec<HR_RECORD>();
        if (OnWritten) OnWritten(this, now);
    }
}
