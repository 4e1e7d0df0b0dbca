/*
 * Lets the user edit one guest of a booking through five controls on a bevel. SetRedodid fills the
 * room list and proposes dates, so it has to run before SetHabitacion and SetEntry, which select
 * from that list and replace those dates. A change in a control goes through Changed, which starts
 * editing; AcceptClick then copies the controls into Entry and offers it to OnAccept, while
 * CancelClick shows the untouched Entry again. The filling_ flag is up while code loads the
 * controls, so that loading is not taken for an edit.
 */
#include "frontoffice/stay/adddetpanel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tlistbox.h"

namespace {

// The bevel's rows: a leading '-' continues the line of the row before, "^" puts the control at
// the label column without a label.
const std::vector<std::string> kCaptions = {"Habitación", "-Principal", "Fecha entrada", "-Fecha salida", "^"};
// One kind per caption and per entry of fields_, in the same order; the size of this array is the
// number of rows handed to CreateFields.
constexpr std::array<int32_t, 5> kKinds = {kFieldKindOwn, kFieldKindOwn, kFieldKindOwn, kFieldKindOwn, kFieldKindOwn};

}  // namespace

TAddDetPanel::TAddDetPanel(TComponent* owner) : TQPanel(owner) {}

void TAddDetPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    EditPanel = Create<TModBevel>(this);
    EditPanel->SetParent(this);
    HabBox = Create<TComboBox>(EditPanel);
    PrincipalBox = Create<TCheckBox>(EditPanel);
    LlegadaEdit = Create<TDEdit>(EditPanel);
    SalidaEdit = Create<TDEdit>(EditPanel);
    ClienteBox = Create<TIdentCl>(EditPanel);
    fields_[0] = HabBox;
    fields_[1] = PrincipalBox;
    fields_[2] = LlegadaEdit;
    fields_[3] = SalidaEdit;
    fields_[4] = ClienteBox;
    for (TControl* c : fields_) c->SetParent(EditPanel);
    HabBox->SetWidth(CharWidths(8));
    PrincipalBox->SetWidth(2 * PrincipalBox->Height());
    LlegadaEdit->SetWidth(CharWidths(10));
    SalidaEdit->SetWidth(CharWidths(10));
    EditPanel->Captions = kCaptions;
    EditPanel->Kinds = kKinds;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(static_cast<int32_t>(kKinds.size()));
    EditPanel->OnChange = [this](TObject*) { Changed(); };
    EditPanel->OnAccept = [this](TObject*) { AcceptClick(); };
    EditPanel->OnCancel = [this](TObject*) { CancelClick(); };
    AcceptButton = EditPanel->AcceptButton;
    CancelButton = EditPanel->CancelButton;
    HabBox->OnChange = [this](TObject*) { Changed(); };
    PrincipalBox->OnClick = [this](TObject*) { Changed(); };
    LlegadaEdit->OnChange = [this](TObject*) {
        if (filling_) return;
        // An arrival moved to the 16th with departure on the 15th takes the departure to the 16th.
        // The dates are then equal, so the departure's own handler finds nothing to correct and
        // the two do not chase each other.
        if (LlegadaEdit->Date() > SalidaEdit->Date()) SalidaEdit->SetDate(LlegadaEdit->Date());
        Changed();
    };
    SalidaEdit->OnChange = [this](TObject*) {
        if (filling_) return;
        // The mirror of the arrival's move: a departure before the arrival takes the arrival along.
        if (SalidaEdit->Date() < LlegadaEdit->Date()) LlegadaEdit->SetDate(SalidaEdit->Date());
        Changed();
    };
    ClienteBox->OnChange = [this](TObject*) { Changed(); };
    SalirButton = Create<TQButton>(this);
    SalirButton->SetParent(this);
    SalirButton->SetCaption("Salir");
    SalirButton->OnClick = [this](TObject*) { Close(); };
    SetEditing(false);
}

// A null booking is ignored. The one from the first call is kept, and later calls read the current
// dates from that one without listing the rooms again.
void TAddDetPanel::SetRedodid(TRedodid* redodid)
{
    if (redodid == nullptr) return;
    const uint16_t hoy = BusinessDate();
    if (redodid_ == nullptr) {
        redodid_ = redodid;
        const EG_RECORD h = redodid_->GetEgRecord();
        filling_ = true;
        HabBox->Items().Clear();
        if (h.Llegada <= hoy && hoy <= h.Salida) {
            OwnTable rack("HABRACK");
            for (bool ok = rack->First(); ok; ok = rack->Next()) {
                const HR_RECORD& e = rack->Rec<HR_RECORD>();
                // A room counts if either locator field names the booking; testing both in one
                // condition lists it once even when both match.
                if (e.HR_LOCALIZADOR == h.Localizador || e.HR_LOCSALIDA == h.Localizador)
                    HabBox->Items().Add(std::to_string(e.HR_NUMERO));
            }
        }
        // The plan is used for a stay still to come, or for one arriving today that has no room in
        // the rack yet.
        if (OptPreAsignacion() && (h.Llegada > hoy || (h.Llegada == hoy && HabBox->Items().Count() == 0))) {
            OwnCursor hp("HPFECHA");
            hp->Clear();
            hp->Rec<HP_RECORD>().Fecha = h.Llegada;
            if (hp->Find())
                for (const HpSlot& s : hp->Rec<HP_RECORD>().Slots)
                    if (s.Habitacion != 0 && s.Localizador == h.Localizador) HabBox->Items().Add(std::to_string(s.Habitacion));
        }
        // A single room needs no choice, so it is preselected; with several, the choice is left to
        // the user.
        if (HabBox->Items().Count() == 1) HabBox->SetItemIndex(0);
        filling_ = false;
    }
    const EG_RECORD h = redodid_->GetEgRecord();
    filling_ = true;
    // The last possible arrival is the eve of the departure: a stay from the 10th to the 12th
    // gives the 11th. A stay without nights gives its own arrival day.
    const uint16_t last = h.Salida > h.Llegada ? static_cast<uint16_t>(h.Salida - 1) : h.Llegada;
    // The limits are opened wide first, so the new minimum never meets a lower maximum left by an
    // earlier call.
    LlegadaEdit->SetMinDate(0);
    LlegadaEdit->SetMaxDate(0xFFFF);
    LlegadaEdit->SetMinDate(h.Llegada);
    LlegadaEdit->SetMaxDate(last);
    LlegadaEdit->SetDate(h.Llegada <= hoy && hoy <= h.Salida ? hoy : h.Llegada);
    SalidaEdit->SetMinDate(0);
    SalidaEdit->SetMaxDate(0xFFFF);
    SalidaEdit->SetMinDate(static_cast<uint16_t>(h.Llegada + 1));
    // Keeps the maximum from falling below the minimum: for a stay from the 10th to the 10th both
    // become the 11th.
    SalidaEdit->SetMaxDate(std::max<uint16_t>(uint16_t{h.Salida}, static_cast<uint16_t>(h.Llegada + 1)));
    SalidaEdit->SetDate(h.Salida);
    filling_ = false;
}

void TAddDetPanel::SetHabitacion(int32_t habitacion)
{
    habitacion_ = habitacion;
    filling_ = true;
    const int i = HabBox->Items().IndexOf(std::to_string(habitacion));
    // A room missing from the list leaves the selection as it was, but AcceptClick still stores
    // habitacion_.
    if (i >= 0) HabBox->SetItemIndex(i);
    filling_ = false;
    HabBox->SetEnabled(habitacion == 0 && !IsSoloLectura());
}

void TAddDetPanel::SetEntry(const DaEntry& entry)
{
    Entry = entry;
    ShowEntry();
    SetEditing(false);
}

// A room or date of 0 in the entry means none is set, and the control keeps what it showed, such
// as the dates proposed by SetRedodid. A client of 0 does clear the box, so the previous guest's
// client does not stay in view.
void TAddDetPanel::ShowEntry()
{
    filling_ = true;
    if (Entry.Enlace.Habitacion != 0) {
        const int i = HabBox->Items().IndexOf(std::to_string(Entry.Enlace.Habitacion));
        if (i >= 0) HabBox->SetItemIndex(i);
    }
    PrincipalBox->SetChecked(Entry.Marca != 0);
    if (Entry.Enlace.Cliente != 0) (void)ClienteBox->SetCliente(Entry.Enlace.Cliente);
    else ClienteBox->SetClRecord(CL_RECORD{});
    if (Entry.Enlace.Desde != 0) LlegadaEdit->SetDate(Entry.Enlace.Desde);
    if (Entry.Enlace.Hasta != 0) SalidaEdit->SetDate(Entry.Enlace.Hasta);
    const bool soloLectura = IsSoloLectura();
    HabBox->SetEnabled(!soloLectura && habitacion_ == 0);
    for (TControl* c : {static_cast<TControl*>(PrincipalBox), static_cast<TControl*>(LlegadaEdit),
                        static_cast<TControl*>(SalidaEdit), static_cast<TControl*>(ClienteBox)})
        c->SetEnabled(!soloLectura);
    filling_ = false;
}

void TAddDetPanel::Changed()
{
    if (filling_) return;
    if (IsSoloLectura()) {  // nothing can be changed: the stored guest again
        ShowEntry();
        return;
    }
    SetEditing(true);
}

void TAddDetPanel::SetEditing(bool editing)
{
    editing_ = editing;
    // SalirButton is the last control created, so a null here means the panel has not been set up
    // yet.
    if (SalirButton == nullptr) return;
    SalirButton->SetEnabled(!editing);
    EditPanel->ShowButtons(editing);
}

void TAddDetPanel::AcceptClick()
{
    if (IsSoloLectura()) return;
    if (ClienteBox->Record.Numero == 0) {
        // A missing client ends the edit: the stored guest is shown again and what was typed is
        // dropped, but the panel stays open.
        ErrorMessage("Cliente obligatorio", false);
        ShowEntry();
        SetEditing(false);
        return;
    }
    // Must be copied before the first field changes, as it serves both as the callback's
    // comparison and as the way back after a refusal.
    Antes = Entry;
    // The fixed room wins over the combo. With neither, the entry keeps the room it had.
    if (habitacion_ != 0) Entry.Enlace.Habitacion = habitacion_;
    else if (HabBox->ItemIndex() >= 0) Entry.Enlace.Habitacion = std::stoi(HabBox->Items().Strings(HabBox->ItemIndex()));
    Entry.Enlace.Desde = LlegadaEdit->Date();
    Entry.Enlace.Hasta = SalidaEdit->Date();
    Entry.Cliente = ClienteBox->Record;
    Entry.Enlace.Cliente = Entry.Cliente.Numero;
    Entry.Marca = PrincipalBox->Checked() ? 1 : 0;
    // Without a callback the entry counts as accepted. After a refusal editing_ stays true, which
    // is how SavePendingEdits reports that nothing was saved.
    if (OnAccept && !OnAccept(Entry, Antes)) {
        Entry = Antes;  // the guest as read; the controls keep what was typed
        return;
    }
    SetEditing(false);
    Close();
}

void TAddDetPanel::CancelClick()
{
    ShowEntry();
    SetEditing(false);
    Close();
}

void TAddDetPanel::Close()
{
    if (OnClose) OnClose();
}

void TAddDetPanel::Resize()
{
    TQPanel::Resize();
    // Laying out the bevel can lead back here, so arranging_ stops a nested call; the null test
    // covers a resize before the controls exist.
    if (arranging_ || SalirButton == nullptr) return;
    arranging_ = true;
    const int gap = GapWidth();
    // y-up: "Salir" at the bottom, the bevel above it up to the top (it grows when its rows need more).
    SalirButton->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    const int bottom = TopPlusGap(*SalirButton);
    // The sizes are held at 0 or more, for a panel lower than the button row.
    EditPanel->SetBounds(0, bottom, std::max(Width(), 0), std::max(Height() - bottom, 0));
    EditPanel->Resize();
    arranging_ = false;
}
