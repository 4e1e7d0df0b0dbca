/*
 * Lists one day's hall bookings, read by a thread, and runs the popup commands on the selected
 * row. SetFecha and Refresh both go through StartReader; the thread selects the date's records,
 * ShowRecord puts each booking and its header into a grid row, and AfterRead shows the panel and
 * ends the busy state. Commands take the way back: RowHeader copies the header of the selected row
 * from the read pages, and windows or models made by class name work on that copy. Commands are
 * ignored while a reading runs, and those that may change the list start a new reading afterwards.
 */
#include "frontoffice/booking/salonrespanel.h"

#include <cstring>
#include <string>

#include "frontoffice/booking/readeg.h"
#include "frontoffice/booking/salonpanel.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/usecur.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/types.h"

namespace {
constexpr int32_t kTpvZorvelSalonrespanel = 2;

// Number 0 means no entry and is not looked up; an unknown number gives an empty text as well. The
// result is a string of its own because the table is closed on return.
template <class R> std::string NombreDe(const char* table, int32_t numero)
{
    OwnTable t(table);
    return numero != 0 && t->Find(numero) ? std::string(t->template Rec<R>().Nombre.Text()) : std::string();
}
}  // namespace

void TSrThread::NewSelection(TUbp& pages)
{
    // The index is chosen before the keys are built, since RecKey makes them for it.
    pages.SetIndex(DbCatalog().Index("SRFECHA"));
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    pages.Cursor.Rec<SR_RECORD>().Fecha = Fecha;
    pages.Cursor.RecKey(from);
    // Both limits come from the same record, so the range holds the bookings of exactly one date.
    pages.Cursor.RecKey(to);
    // Joins the booking header to each hall booking; it reaches ShowRecord as SecondRecord. It is
    // set up before Select starts the selection.
    pages.SetIndex2(DbCatalog().Index("EGRE"));
    pages.OnRead2 = READEG;
    pages.Select(from, to);
}

TSalonResPanel::TSalonResPanel(TComponent* owner) : TDayListPanel(owner) {}

// The callback given to Facturar may come after the panel is gone; it looks at this flag before
// touching the panel.
TSalonResPanel::~TSalonResPanel() { *alive_ = false; }

void TSalonResPanel::SetupComponent()
{
    TScrollPanel::SetupComponent();
    SetVisible(false);
    Grid()->SetParent(this);
    TQPopupMenu* menu = PopupMenu();
    menu->AddCommand(kSeleccionar);
    menu->AddCommand(kIntroducir);
    menu->AddCommand(kBorrar);
    for (int command : {kLocalizar, kFacturar, kExtras, kAnular}) menu->AddCommand(command);
    if (OptLogging()) menu->AddCommand(kLog);
    tpv_ = TipoTpv() == kTpvZorvelSalonrespanel;
    // 16 rows with the titles leave 15 bookings to a page.
    Grid()->SetRowCount(kFilas);
    Grid()->SetListKind(kListKind);
    if (tpv_) {
        menu->AddCommand(kAsignarExtension);
        menu->AddCommand(kDesasignarExtension);
    } else {
        // The column is hidden before SetupColumns and RecalcSize, so that the layout and the
        // width are worked out without it.
        Grid()->HideColumn(kColumnaTpv);
    }
    Grid()->SetupColumns();
    Grid()->RecalcSize();
}

void TSalonResPanel::SetFecha(uint16_t fecha)
{
    fecha_ = fecha;
    StartReader('S', nullptr);
}

void TSalonResPanel::Refresh() { StartReader('R', nullptr); }

void TSalonResPanel::StartReader(char command, const TUbp::TKey* startKey)
{
    BeginBusy();
    // With a reading under way the command is kept and no second thread is made; AfterRead takes
    // it up through RunKept.
    if (KeepWhileReading(command)) return;
    auto* thread = new TSrThread();
    // The thread gets its own copy of the date before it starts, so a later SetFecha does not
    // alter a running selection.
    thread->Fecha = fecha_;
    StartThread(thread, command, startKey);
}

void TSalonResPanel::ShowRecord(int row)
{
    if (!MainRecord) return;
    TQPageGrid* grid = Grid();
    SR_RECORD sr;
    // Copied into a real record because the source is a plain buffer of bytes, which need not be
    // aligned for one.
    std::memcpy(&sr, MainRecord, sizeof sr);
    // A booking without a header leaves this zeroed: the name and the agency name come out empty
    // and the prepayment test fails.
    EG_RECORD eg{};
    if (SecondRecord) std::memcpy(&eg, SecondRecord, sizeof eg);
    int32_t rol = 0;
    // One colour per row, the first match winning: no-show, then no persons, then an open
    // prepayment. A booking with 0 persons and a prepayment still due gets role 19, not 20.
    if (SecondRecord && OptNoShow() && IsNoShow(eg)) rol = kRolNoShow;
    else if (sr.Personas == 0) rol = kRolAnuladas;
    if (rol == 0 && SecondRecord && eg.PrepagoPedido != 0 && eg.Prepago == 0 && eg.FechaPrepago == 0) rol = kRolPrepago;
    grid->SetFieldValue(0, row, sr.Localizador);
    grid->SetFieldValue(1, row, eg.Nombre.Text());
    grid->SetFieldValue(2, row, eg.Agencia);
    grid->SetFieldValue(3, row, NombreDe<AT_RECORD>("AGTABLA", eg.Agencia));
    grid->SetFieldValue(kCampoPersonas, row, sr.Personas);
    // Only the first hall of the booking is named, also when it holds several.
    grid->SetFieldValue(5, row, NombreDe<SA_RECORD>("SALONES", sr.Salones[0].Salon));
    if (tpv_) {
        if (const int32_t ext = GetExtensionRedodid(sr.Localizador); ext != 0) grid->SetFieldValue(kCampoTpv, row, ext);
        else grid->ClearField(kCampoTpv, row);
    }
    // Written for a plain row as well, since grid rows are reused and would keep the colour of an
    // earlier page.
    grid->SetRowColor(row, rol != 0 ? static_cast<TColor>(GetColorRol(rol)) : 0);
}

void TSalonResPanel::AfterRead()
{
    // A kept command has started the next reading, so the panel stays busy and ReadDone waits for
    // the last one.
    if (RunKept()) return;
    SetVisible(true);
    EndBusy();
    Fire(notices_.ReadDone);
}

void TSalonResPanel::GridDblClick(TObject*) { RunCommand(kSeleccionar); }

void TSalonResPanel::PopupMenuOnClick(TObject*) { RunCommand(PopupMenu()->Command()); }

bool TSalonResPanel::RowHeader(EG_RECORD& eg) const
{
    // While the thread reads, the pages are its own to change, so no row can be trusted to match
    // the grid.
    if (Reading() || !Pages()) return false;
    const uint8_t* second = Pages()->GetRecord2(Grid()->Row());
    if (!Pages()->GetRecord(Grid()->Row()) || !second) return false;
    // A copy, so the caller's header stays valid when a new reading replaces the page.
    std::memcpy(&eg, second, sizeof eg);
    return true;
}

bool TSalonResPanel::LoadSalonRedodid()
{
    // The former booking is dropped first, so a failure leaves nothing held. The model is a
    // member, not a local, because Facturar may go on working after its command has returned.
    held_ = {};
    EG_RECORD eg;
    if (!RowHeader(eg)) return false;
    held_ = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    if (!held_) return false;
    held_.Use->SetEgRecord(eg);
    return true;
}

void TSalonResPanel::RunCommand(int command)
{
    if (Reading()) return;
    switch (command) {
    case kSeleccionar: OpenDetail(); break;
    case kIntroducir: Introducir(); break;
    case kBorrar: Borrar(); break;
    case kAnular: Anular(); break;
    case kFacturar: Facturar(); break;
    case kLocalizar: Localizar(); break;
    case kExtras: Extras(); break;
    case kLog: Log(); break;
    case kAsignarExtension: Extension(true); break;
    case kDesasignarExtension: Extension(false); break;
    default: break;
    }
    // Windows opened by a command take the focus; the grid gets it back if it can hold it at that
    // moment.
    if (Grid()->CanFocus()) Grid()->SetFocus();
}

void TSalonResPanel::ShowModalBy(const std::function<void(TObject&)>& setUp, const char* className, bool hidePanel)
{
    std::unique_ptr<TObject> object = ClassRegistry().Create(className);
    auto* form = dynamic_cast<TForm*>(object.get());
    // A class that is not registered, or is not a form, leaves only a line in the debug log; the
    // user sees nothing.
    if (!form) {
        DebugLog(std::string("Clase no registrada: ") + className);
        return;
    }
    // The form gets its values before it is shown, and setUp may be empty.
    if (setUp) setUp(*object);
    if (hidePanel) SetVisible(false);
    form->ShowModal();
    if (hidePanel) SetVisible(true);
    CloseAndRefocus(*this, object);
}

void TSalonResPanel::OpenDetail()
{
    EG_RECORD eg;
    if (!RowHeader(eg)) return;
    auto window = MakeByName<TSalonResWindow>("TSalonResForm");
    auto redodid = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    auto* form = dynamic_cast<TForm*>(window.Object.get());
    if (!form || !redodid) return;
    redodid.Use->SetEgRecord(eg);
    window.Use->SetSalonRedodid(*redodid.Use);
    Fire(notices_.BeforeModal);
    form->ShowModal();
    window.Object.reset();
    redodid.Object.reset();
    // The page is read again whether or not the window changed something, and only once the window
    // and its model are gone.
    StartReader('R', nullptr);
    Fire(notices_.AfterModal);
}

void TSalonResPanel::Introducir()
{
    ShowModalBy(
        [this](TObject& o) {
            if (auto* w = dynamic_cast<TNewSalonWindow*>(&o)) w->SetFecha(fecha_);
        },
        "TNewSalonForm", true);
    StartReader('R', nullptr);
}

void TSalonResPanel::Borrar()
{
    // The refusals come before the question, so a user without the right to delete is not asked to
    // confirm.
    if (!LoadSalonRedodid() || RefusedAsNunca(opBorrarRedodidsSalon)) return;
    if (!CheckRight(opBorrarRedodidsSalon, false)) return;
    if (!Confirm("")) return;
    // Eliminar reports its own refusal (a booking with extras) and failures.
    (void)held_.Use->Eliminar();
    StartReader('R', nullptr);
}

void TSalonResPanel::Anular()
{
    if (!LoadSalonRedodid()) return;
    if (!Confirm("")) return;
    (void)held_.Use->Anular();
    StartReader('R', nullptr);
}

void TSalonResPanel::Facturar()
{
    if (!LoadSalonRedodid()) return;
    Fire(notices_.Busy);
    // The call may return before the invoice is finished. The panel stays busy until the callback
    // sends Idle, and the weak pointer keeps the callback from prolonging the life of the flag.
    held_.Use->Facturar([this, alive = std::weak_ptr<bool>(alive_)] {
        auto a = alive.lock();
        if (!a || !*a) return;
        Fire(notices_.Idle);
        if (Grid()->CanFocus()) Grid()->SetFocus();
    });
    BringToFront();
}

void TSalonResPanel::Localizar() { ShowModalBy(nullptr, "TLocalizar", false); }

void TSalonResPanel::Extras()
{
    if (!LoadSalonRedodid()) return;
    EG_RECORD eg;
    if (!RowHeader(eg)) return;
    const AG_RECORD agencia = held_.Use->GetAgRecord();
    ShowStayWindow(
        [&](TRedodidWindow& w) {
            // The references captured here are good because ShowStayWindow calls setUp before it
            // returns.
            w.SetModo('S');
            w.SetAgRecord(agencia);
            w.SetEgRecord(eg);
        },
        "TExtraForm", true);
}

void TSalonResPanel::Log()
{
    EG_RECORD eg;
    if (!RowHeader(eg)) return;
    ShowStayWindow([&](TRedodidWindow& w) { w.SetEgRecord(eg); }, "TLogForm", false);
}

void TSalonResPanel::ShowStayWindow(const std::function<void(TRedodidWindow&)>& setUp, const char* className, bool hidePanel)
{
    auto window = MakeByName<TRedodidWindow>(className);
    if (!window) return;
    // Called without a test, unlike in ShowModalBy: an empty function would throw here, so callers
    // must pass a real one.
    setUp(*window.Use);
    if (hidePanel) SetVisible(false);
    (void)window.Use->Execute();
    if (hidePanel) SetVisible(true);
    CloseAndRefocus(*this, window.Object);
}

void TSalonResPanel::Extension(bool asignar)
{
    EG_RECORD eg;
    if (!RowHeader(eg)) return;
    const int row = Grid()->Row();
    const int32_t actual = GetExtensionRedodid(eg.Localizador);
    if (asignar) {
        if (actual != 0) {
            ShowWarning(SalonResultText(kExtensionYaAsignada));
            return;
        }
        int32_t extension = 0;
        // Any result but 0 is a failure and leaves the cell as it was. On success only this cell
        // changes, which saves reading the page again.
        if (AsignarExtensionRedodid(eg, extension) != 0) return;  // reported by the helper
        Grid()->SetFieldValue(kCampoTpv, row, extension);
        return;
    }
    if (actual == 0) {
        ShowWarning(SalonResultText(kNoHayExtension));
        return;
    }
    if (QuitarExtensionRedodid(eg.Localizador) != 0) return;
    Grid()->ClearField(kCampoTpv, row);
}
