#include "frontoffice/stay/adddetpanel.h"

#include <algorithm>
#include <array>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tlistbox.h"

namespace {

constexpr std::array<const char*, 4> kCaptions = {"Habitación", "Principal", "Fecha entrada", "Fecha salida"};

}  // namespace

TAddDetPanel::TAddDetPanel(TComponent* owner) : TQPanel(owner) {}

void TAddDetPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    for (std::size_t i = 0; i < kCaptions.size(); ++i) {
        labels_[i] = Create<TLabel>(this);
        labels_[i]->SetParent(this);
        labels_[i]->SetCaption(kCaptions[i]);
    }
    HabBox = Create<TComboBox>(this);
    PrincipalBox = Create<TCheckBox>(this);
    LlegadaEdit = Create<TDEdit>(this);
    SalidaEdit = Create<TDEdit>(this);
    ClienteBox = Create<TIdentCl>(this);
    for (TControl* c : std::initializer_list<TControl*>{HabBox, PrincipalBox, LlegadaEdit, SalidaEdit, ClienteBox})
        c->SetParent(this);
    HabBox->OnChange = [this](TObject*) { Changed(); };
    PrincipalBox->OnClick = [this](TObject*) { Changed(); };
    LlegadaEdit->OnChange = [this](TObject*) {
        if (filling_) return;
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
    AcceptButton = Create<TAcceptButton>(this);
    AcceptButton->SetParent(this);
    AcceptButton->OnClick = [this](TObject*) { AcceptClick(); };
    CancelButton = Create<TCancelButton>(this);
    CancelButton->SetParent(this);
    CancelButton->OnClick = [this](TObject*) { CancelClick(); };
    SetEditing(false);
}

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
                if (e.HR_LOCALIZADOR == h.Localizador || e.HR_LOCSALIDA == h.Localizador)
                    HabBox->Items().Add(std::to_string(e.HR_NUMERO));
            }
        }
        if (OptPreAsignacion() && (h.Llegada > hoy || (h.Llegada == hoy && HabBox->Items().Count() == 0))) {
            OwnCursor hp("HPFECHA");
            hp->Clear();
            hp->Rec<HP_RECORD>().Fecha = h.Llegada;
            if (hp->Find())
                for (const HpSlot& s : hp->Rec<HP_RECORD>().Slots)
                    if (s.Habitacion != 0 && s.Localizador == h.Localizador) HabBox->Items().Add(std::to_string(s.Habitacion));
        }
        if (HabBox->Items().Count() == 1) HabBox->SetItemIndex(0);
        filling_ = false;
    }
    const EG_RECORD h = redodid_->GetEgRecord();
    filling_ = true;
    const uint16_t last = h.Salida > h.Llegada ? static_cast<uint16_t>(h.Salida - 1) : h.Llegada;
    LlegadaEdit->SetMinDate(0);
    LlegadaEdit->SetMaxDate(0xFFFF);
    LlegadaEdit->SetMinDate(h.Llegada);
    LlegadaEdit->SetMaxDate(last);
    LlegadaEdit->SetDate(h.Llegada <= hoy && hoy <= h.Salida ? hoy : h.Llegada);
    SalidaEdit->SetMinDate(0);
    SalidaEdit->SetMaxDate(0xFFFF);
    SalidaEdit->SetMinDate(static_cast<uint16_t>(h.Llegada + 1));
    SalidaEdit->SetMaxDate(std::max<uint16_t>(uint16_t{h.Salida}, static_cast<uint16_t>(h.Llegada + 1)));
    SalidaEdit->SetDate(h.Salida);
    filling_ = false;
}

void TAddDetPanel::SetHabitacion(int32_t habitacion)
{
    habitacion_ = habitacion;
    filling_ = true;
    const int i = HabBox->Items().IndexOf(std::to_string(habitacion));
    if (i >= 0) HabBox->SetItemIndex(i);
    filling_ = false;
    HabBox->SetEnabled(habitacion == 0);
}

void TAddDetPanel::SetEntry(const DaEntry& entry)
{
    Entry = entry;
    ShowEntry();
    SetEditing(false);
}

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
    filling_ = false;
}

void TAddDetPanel::Changed()
{
    if (!filling_) SetEditing(true);
}

void TAddDetPanel::SetEditing(bool editing)
{
    editing_ = editing;
    if (SalirButton == nullptr) return;
    SalirButton->SetEnabled(!editing);
    AcceptButton->SetVisible(editing);
    CancelButton->SetVisible(editing);
}

void TAddDetPanel::AcceptClick()
{
    if (ClienteBox->Record.Numero == 0) {
        ErrorMessage("Cliente obligatorio", false);
        ShowEntry();
        SetEditing(false);
        return;
    }
    Antes = Entry;
    if (habitacion_ != 0) Entry.Enlace.Habitacion = habitacion_;
    else if (HabBox->ItemIndex() >= 0) Entry.Enlace.Habitacion = std::stoi(HabBox->Items().Strings(HabBox->ItemIndex()));
    Entry.Enlace.Desde = LlegadaEdit->Date();
    Entry.Enlace.Hasta = SalidaEdit->Date();
    Entry.Cliente = ClienteBox->Record;
    Entry.Enlace.Cliente = Entry.Cliente.Numero;
    Entry.Marca = PrincipalBox->Checked() ? 1 : 0;
    SetEditing(false);
    if (OnAccept) OnAccept(Entry, Antes);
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
    if (arranging_ || SalirButton == nullptr) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int rowHeight = LlegadaEdit->Height() + gap;
    const int captionWidth = CharWidths(14);
    const int field = gap + captionWidth + gap;
    const int second = field + CharWidths(12) + gap;
    // y-up: the buttons at the bottom, the client box above them, the two rows of pairs on top.
    SalirButton->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    AcceptButton->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    CancelButton->SetBounds(RightPlusGap(*AcceptButton), gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
    const int clientBottom = TopPlusGap(*SalirButton);
    ClienteBox->SetBounds(field, clientBottom, std::max(ClienteBox->Width(), CharWidths(60)), ClienteBox->Height());
    const int row2 = TopPlusGap(*ClienteBox);
    const int row1 = row2 + rowHeight;
    labels_[0]->SetBounds(gap, row1, captionWidth, LlegadaEdit->Height());
    HabBox->SetBounds(field, row1, CharWidths(8), LlegadaEdit->Height());
    labels_[1]->SetBounds(second, row1, captionWidth, LlegadaEdit->Height());
    PrincipalBox->SetBounds(second + captionWidth + gap, row1, CharWidths(3), LlegadaEdit->Height());
    labels_[2]->SetBounds(gap, row2, captionWidth, LlegadaEdit->Height());
    LlegadaEdit->SetBounds(field, row2, CharWidths(10), LlegadaEdit->Height());
    labels_[3]->SetBounds(second, row2, captionWidth, LlegadaEdit->Height());
    SalidaEdit->SetBounds(second + captionWidth + gap, row2, CharWidths(10), LlegadaEdit->Height());
    arranging_ = false;
}
