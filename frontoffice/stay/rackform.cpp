// TRackForm: the room rack with its buttons, popup and live refresh.
#include "frontoffice/stay/rackform.h"

#include <algorithm>
#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/carhabselect.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/rackpanel.h"
#include "platform/classlib/tapplication.h"

namespace {

constexpr int kBuscarMax = 30;

int ButtonHeight() { return CharHeights(1) + 8; }

}  // namespace

// Walks a clone, so the position of the caller's table is left alone. Stamps 3, 9 and 5 give 9.
double HighestRackStamp(const TSyncTable& table)
{
    TSyncTable rack;
    table.Clone(rack);
    double stamp = 0;
    for (bool ok = rack.First(); ok; ok = rack.Next()) {
        const double sello = rack.Rec<HR_RECORD>().Sello;  // a copy: the packed field is unaligned
        stamp = std::max(stamp, sello);
    }
    rack.FreeRecord();
    return stamp;
}

double HighestRackStamp() { return HighestRackStamp(SyncCatalog().Table("HABRACK")); }

TRackForm::TRackForm(TComponent* owner) : TQPanel(owner) {}

// The flag goes down first: a notice already posted to the main thread then finds it false, or the
// weak pointer expired, and leaves the form alone. `rack_` is still null if SetupComponent did not
// run.
TRackForm::~TRackForm()
{
    *alive_ = false;
    if (redodid_) redodid_->OnFactura = nullptr;  // a running invoicing no longer calls back
    // Waits for a running callback, so the table no longer calls into the form afterwards.
    if (rack_) rack_->SetOnChange({});
}

void TRackForm::SetupComponent()
{
    TQPanel::SetupComponent();
    panel_ = Create<TRackPanel>(this);
    panel_->SetParent(this);
    // The panel's events are passed on with the form as sender. The handler is looked up when the
    // event fires, so one set after this point is used too.
    panel_->OnAction = [this](TObject*) {
        if (OnAction) OnAction(this);
    };
    panel_->OnChange = [this](TObject*) {
        if (OnChange) OnChange(this);
    };
    carPopup_ = Create<TCarShowPopup>(this);
    // Filled each time the popup opens, so it shows the room selected at that moment.
    carPopup_->OnPopup = [this](TObject*) { FillCaracteristicas(); };
    panel_->SetCarPopup(carPopup_);

    retroceder_ = AddButton("Retroceder", [this] { panel_->PrevPage(); });
    avanzar_ = AddButton("Avanzar", [this] { panel_->NextPage(); });
    orden_ = AddButton("Por nombre", [this] { ToggleOrden(); });
    salidas_ = AddButton("Sólo salidas", [this] { ToggleSalidas(); });
    buscar_ = AddButton("Buscar nombre", [this] { BuscarNombre(); });
    search_ = Create<TQEdit>(this);
    search_->SetParent(this);
    search_->SetMaxLength(kBuscarMax);
    // Half the permitted length: the field is 15 characters wide but accepts 30.
    search_->SetWidth(CharWidths(kBuscarMax / 2));
    search_->SetHeight(CharHeights(1) + 4);
    search_->OnScan = [this](TObject*, int& key) {
        // The mask leaves the bare key code, so Return also counts with a modifier held. Setting
        // the key to zero marks it as used.
        if ((key & vk::CodeMask) == vk::Return) {
            BuscarNombre();
            key = 0;
        }
    };
    modoButton_ = AddButton("Mostrar entradas", [this] { ToggleModo(); });
    // These three depend on the view: ToggleOrden shows the search pair while the rack is in name
    // order, SetFecha the mode button for a past day.
    buscar_->SetVisible(false);
    search_->SetVisible(false);
    modoButton_->SetVisible(false);

    // The notice thread only posts the key; the form does the work on the main thread.
    rack_ = &SyncCatalog().Table("HABRACK");
    // The callback holds only a weak pointer, so it does not keep the flag alive past the form.
    // The flag is tested inside the posted call, as the form may go between posting and running.
    rack_->SetOnChange([this, alive = std::weak_ptr<bool>(alive_)](int32_t key) {
        PostToMainThread([this, alive, key] {
            const auto living = alive.lock();
            if (living && *living) Notice(key);
        });
    });
}

TQButton* TRackForm::AddButton(const std::string& caption, std::function<void()> click)
{
    TQButton* button = Create<TQButton>(this);
    button->SetParent(this);
    button->SetCaption(caption);
    button->SetHeight(ButtonHeight());
    button->SetTabStop(false);
    button->OnClick = [click = std::move(click)](TObject*) { click(); };
    return button;
}

TQButton* TRackForm::Button(const std::string& caption) const
{
    for (TQButton* b : {retroceder_, avanzar_, orden_, salidas_, buscar_, modoButton_})
        if (b && b->Caption() == caption) return b;
    return nullptr;
}

// Hidden controls keep their place in the row, so the buttons do not shift when the search field
// or the mode button appears.
void TRackForm::Resize()
{
    TQPanel::Resize();
    const int gap = GapWidth();
    const int row = ButtonHeight() + 2 * gap;
    int left = gap;
    for (TControl* c : std::initializer_list<TControl*>{retroceder_, avanzar_, orden_, salidas_, buscar_, search_, modoButton_}) {
        if (c != search_) c->SetWidth(CharWidths(18));
        c->SetLeft(left);
        c->SetBottom(gap);
        left += c->Width() + gap;
    }
    // The panel takes what the button row leaves. With a button height of 28 and a gap of 6 the
    // row is 40, and a client height of 30 gives the panel height 0 instead of -10.
    panel_->SetBounds(0, row, ClientWidth(), std::max(0, ClientHeight() - row));
    panel_->Resize();
}

void TRackForm::SetOnChange(std::function<void(TObject*)> handler) { OnChange = std::move(handler); }

void TRackForm::SetNotices(TDayViewNotices notices)
{
    TDayView::SetNotices(std::move(notices));
    // Captures which notice to call, not the notice itself, so each event looks it up in
    // `notices_` when it fires and skips an empty one. The assignments below replace handlers set
    // earlier, including one from SetOnChange.
    auto notice = [this](std::function<void()> TDayViewNotices::*which) {
        return [this, which](TObject*) {
            if (notices_.*which) (notices_.*which)();
        };
    };
    OnChange = notice(&TDayViewNotices::Changed);
    OnRackChange = notice(&TDayViewNotices::RoomChanged);
    OnBeforeAction = notice(&TDayViewNotices::BeforeModal);
    OnAfterAction = notice(&TDayViewNotices::AfterModal);
    OnModo = notice(&TDayViewNotices::Changed);  // the title follows the mode
}
void TRackForm::SetOnAction(std::function<void(TObject*)> handler) { OnAction = std::move(handler); }

void TRackForm::SetFecha(uint16_t date)
{
    fecha_ = date;
    // Taken before the panel reads the day, so a record changed during the read has a higher stamp
    // and is picked up by the next RefreshSince.
    sello_ = HighestRackStamp(*rack_);
    const uint16_t today = BusinessDate();
    modoButton_->SetVisible(date < today);
    panel_->SetFecha(date);
    if (OnFecha) OnFecha(this);

    // The day's command popup; the old one goes once the tiles carry the new one.
    auto popup = CreateUnique<TQPopupMenu>(nullptr);
    // One handler serves all commands: the popup is the sender and tells which command was chosen.
    popup->OnClick = [this](TObject* sender) { DoCommand(static_cast<TQPopupMenu*>(sender)->Command()); };
    for (int32_t c : {1, 4, 17}) popup->AddCommand(c);
    if (date >= today || OptRackHistorico()) popup->AddCommand(5);
    if (date == today) {
        for (int32_t c : {11, 12, 16, 20}) popup->AddCommand(c);
        if (OptPreAsignacion()) popup->AddCommand(65);
        if (OptIndicarHabLimpiaSucia())
            for (int32_t c : {25, 26, 31}) popup->AddCommand(c);
    }
    if (OptOcupacionMultiple()) popup->AddCommand(30);
    popup->AddCommand(45);
    panel_->SetPopup(popup.get());
    popup_ = std::move(popup);
    if (notices_.ReadDone) notices_.ReadDone();
}

// The key is not cleared, so the base class still receives a letter that has run a command.
void TRackForm::CharEvent(char32_t& key, int repeat)
{
    switch (key) {
    case 'S':
    case 's': DoCommand(1); break;
    case 'F':
    case 'f': DoCommand(5); break;
    case 'X':
    case 'x': DoCommand(17); break;
    default: break;
    }
    TQPanel::CharEvent(key, repeat);
}

void TRackForm::ScanEvent(int& key, int repeat)
{
    // A page key is zeroed once handled, so the base class below does not act on it a second time.
    if ((key & vk::CodeMask) == vk::Next) {
        panel_->NextPage();
        key = 0;
    } else if ((key & vk::CodeMask) == vk::Prior) {
        panel_->PrevPage();
        key = 0;
    }
    TQPanel::ScanEvent(key, repeat);
}

void TRackForm::ToggleOrden()
{
    const bool byName = !panel_->PorNombre();
    // The caption names the order the next click will give, not the current one; ToggleSalidas and
    // ToggleModo follow the same rule. Code that looks up a button by caption must therefore know
    // the current state.
    orden_->SetCaption(byName ? "Por número" : "Por nombre");
    buscar_->SetVisible(byName);
    search_->SetVisible(byName);
    panel_->SetOrden(byName);
}

void TRackForm::ToggleSalidas()
{
    const bool only = !panel_->SoloSalidas();
    salidas_->SetCaption(only ? "Todas" : "Sólo salidas");
    panel_->SetSoloSalidas(only);
}

void TRackForm::ToggleModo()
{
    modo_ = modo_ == 'S' ? 'E' : 'S';
    modoButton_->SetCaption(modo_ == 'S' ? "Mostrar entradas" : "Mostrar salidas");
    // By now Modo() returns the new mode, so a listener can already use it, while the panel itself
    // switches only afterwards.
    if (OnModo) OnModo(this);
    panel_->SetModo(modo_);
}

void TRackForm::BuscarNombre() { panel_->Buscar(search_->Text()); }

void TRackForm::FillCaracteristicas()
{
    OwnTable rooms("HABDEF");
    // A room without a definition record, or no selected room, gives an empty mask.
    const uint32_t mask = rooms->Find(panel_->SelectedRoom()) ? rooms->Rec<HD_RECORD>().Caracteristicas : 0;
    carPopup_->SetCaracteristicas(mask);
}

// Runs on the main thread, as do BeginAction and EndAction, so `inAction_` needs no lock.
void TRackForm::Notice(int32_t key)
{
    if (inAction_) RackChangedDuringAction(key);
    else RackChanged(key);
}

// A single room is updated and shown at once, followed by both events. A key whose record can no
// longer be found does nothing, and a mass update (key 0) raises neither event here.
void TRackForm::RackChanged(int32_t key)
{
    HR_RECORD rec{};
    if (key != 0 && FindRoom(key, rec)) {
        panel_->UpdateEntry(rec);
        panel_->ShowPage();
        if (OnRackChange) OnRackChange(this);
        if (OnChange) OnChange(this);
    } else if (key == 0) {
        (void)panel_->RefreshSince(sello_);
        sello_ = std::max(sello_, panel_->Sello());  // the next mass update reads only what is newer
    }
}

// Updates the entry without filling the page or raising events. A mass update leaves only the
// mark, and EndAction then reads everything newer than the stamp from BeginAction.
void TRackForm::RackChangedDuringAction(int32_t key)
{
    changed_ = true;
    HR_RECORD rec{};
    if (key != 0 && FindRoom(key, rec)) panel_->UpdateEntry(rec);
}

bool TRackForm::FindRoom(int32_t key, HR_RECORD& rec) const
{
    TSyncTable rack;
    rack_->Clone(rack);
    const bool found = rack.Find(key);
    // Copied out before the record is freed. When the room is not found, `rec` keeps what the
    // caller put in it.
    if (found) rec = rack.Rec<HR_RECORD>();
    rack.FreeRecord();
    return found;
}

// Must be paired with EndAction, which ends the batch and returns notices to the direct path. The
// stamp is taken before OnBeforeAction, so changes made from then on count as newer.
void TRackForm::BeginAction()
{
    inAction_ = true;
    panel_->SetBatch(true);
    sello_ = HighestRackStamp(*rack_);
    changed_ = false;
    if (OnBeforeAction) OnBeforeAction(this);
}

void TRackForm::EndAction()
{
    // Called while `inAction_` is still set, so a notice handled during this event is collected
    // and covered by the test that follows.
    if (OnAfterAction) OnAfterAction(this);
    if (changed_) {
        changed_ = false;
        (void)panel_->RefreshSince(sello_);  // fills the page once
        // Moves the baseline past what was just shown, so a later mass update does not read these
        // records again.
        sello_ = HighestRackStamp(*rack_);
    } else {
        // Nothing changed, so the batch is closed without reading the table again.
        panel_->SetBatch(false);
    }
    inAction_ = false;
}
