// The main window: build, layout, keys, end of start-up, menu commands and exit.
#include "frontoffice/main/main.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/versions.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/iniform.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/idscan.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/main/conversions.h"
#include "frontoffice/main/openthread.h"
#include "frontoffice/main/rackfile.h"
#include "frontoffice/main/startdata.h"
#include "frontoffice/masterdata/agnombre.h"
#include "frontoffice/masterdata/usecur.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/ttimer.h"
#include "platform/classlib/types.h"
#include "platform/qx/maskedit.h"
#include "platform/qx/qxedit.h"

TMain* Main = nullptr;

// The order is shared with kCommands and the button numbers: button n has its caption and its
// command at index n - 1, so an entry moved here must move there too.
const std::array<const char*, kMenuButtons> kMenuCaption{"c~Onfiguración",
                                                         "~Clientes",
                                                         "~Llamadas",
                                                         "~Facturas",
                                                         "co~Bros",
                                                         "~Redodids",
                                                         "~Averías",
                                                         "l~Istados",
                                                         "co~Ntabilidad",
                                                         "f~Acturación",
                                                         "rec~Uperar",
                                                         "~Estadísticas",
                                                         "redodids de in~Ternet",
                                                         "factura~S recibidas",
                                                         "i~Dentificar operador",
                                                         "~Multi - propiedad",
                                                         "lo~G"};

namespace {

constexpr int kCentralitaKey = 12;
constexpr int kLocalDataKey = 41;
constexpr int kTpvRackFileKey = 69;
// Button numbers count from 1, so they are one more than the index in kMenuCaption and kCommands.
constexpr int kFeMenuButton = 6;
constexpr int kListadosButton = 8;
constexpr int kIdentificarButton = 15;

// What a command checks before it opens its area.
enum class Check {
    None,
    Scheme,     // CheckRights with the mask, only with the option "Operador con clave" on
    Mask,       // CheckRights with the mask
    Operation,  // CheckRight of the operation
};

// The meaning of value follows check: a mask of rights for Scheme and Mask, one operation for
// Operation, unused for None.
struct Command {
    Check check;
    int32_t value;
    const char* className;  // created through the class registry; null: no window
};

// The entry without a class belongs to button 15, which MenuButtonClick handles before it looks
// here. A null name must not reach CreateByName, which builds a string from it.
const std::array<Command, kMenuButtons> kCommands{{
    {Check::Mask, 0, "TFijosForm"},
    {Check::Scheme, kDerechoRecepcion, "TReForm"},
    {Check::Scheme, kDerechoRecepcion, "TLlForm"},
    {Check::Operation, opVisualizarFacturas, "TFactForm"},
    {Check::Mask, kDerechoFacturacion, "TTalForm"},
    {Check::Scheme, kDerechoRecepcion, "TFeMenuForm"},
    {Check::Scheme, kDerechoRecepcion | kDerechoServTecnico, "TAveriaForm"},
    {Check::None, 0, "TListMenuForm"},
    {Check::Mask, kDerechoContabilidad, "TContMenuForm"},
    {Check::Mask, kDerechoFacturacion, "TFactMenuForm"},
    {Check::None, 0, "TRecoverForm"},
    {Check::Operation, opAccesoEstadisticas, "TStatMenuForm"},
    {Check::Scheme, kDerechoRecepcion, "TScrollIrForm"},
    {Check::Operation, opFacturasRecibidas, "TLcScroll"},
    {Check::None, 0, nullptr},
    {Check::None, 0, "TMultiPropiedadMenu"},
    {Check::Operation, opVisualizarLog, "TLogMenuForm"},
}};

// With Scheme the rights count only while the operator key option is on; with it off the command
// passes unchecked. Mask and Operation are checked whatever the option says.
bool Passes(const Command& c)
{
    switch (c.check) {
    case Check::None: return true;
    case Check::Scheme: return !OptOperadorConClave() || CheckRights(c.value, false);
    case Check::Mask: return CheckRights(c.value, false);
    case Check::Operation: return CheckRight(c.value, false);
    }
    // Reached only by a value outside the enumeration, which is refused.
    return false;
}

// An object of a registered class; null, and one debug-log line, while the class is missing.
std::unique_ptr<TObject> CreateByName(const char* className)
{
    std::unique_ptr<TObject> object = ClassRegistry().Create(className);
    if (!object) DebugLog(std::string("Clase no registrada: ") + className);
    return object;
}

// Captions are measured without the mark, so it adds nothing to the button width: "~Clientes" is
// measured as "Clientes".
std::string WithoutTilde(std::string text)
{
    std::erase(text, '~');
    return text;
}

// Fits RebuildExtens to the table's change callback. The key is ignored because the whole list is
// rebuilt whichever room changed.
void RebuildExtensOnHabdef(int32_t /*key*/) { (void)RebuildExtens(); }

bool IsArrow(int key) { return key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down; }

}  // namespace

TMain::TMain(TComponent* owner) : TQForm(owner) { Main = this; }

TMain::~TMain()
{
    openThread_.reset();       // waits for the thread; its end handler no longer runs
    externProcesses_.reset();  // the feeds' threads end while the database is still open
    CloseCentralita();
    // The event is withdrawn before its handle is closed, so that nobody is left holding a closed
    // handle.
    SetOpenEvent(0);
    if (eventSem_ != 0) CloseEventSem(eventSem_);
    // These callbacks lead into this window, so they must go before its members do. After a normal
    // exit callbacks_ is already false and the block is skipped; after a failed start it was never
    // set.
    if (callbacks_ && DatabaseOpen()) {
        SyncCatalog().Table("HABDEF").SetOnChange1({});
        SyncCatalog().Table("HABRACK").SetOnChange2({});
        SyncCatalog().Table("SALRACK").SetOnChange2({});
        FollowAgTabla(false);
    }
    // Cleared outside the block above, because callbacks_ is still false when the program ends
    // before the end of start-up has run.
    if (DatabaseOpen()) SyncCatalog().Table("CONTAUX").SetOnSynchronized({});
    nextForm_.reset();
    SetMeasureCanvas(nullptr);  // the commands measured on this window's canvas
    if (Main == this) Main = nullptr;
}

// Builds the controls with the menu disabled and starts the database thread half way through.
// Positions are left to Resize; OPENTHREADONTERMINATE later removes the unwanted buttons and
// enables the rest.
void TMain::SetupComponent()
{
    TQForm::SetupComponent();
    // A second copy on the data folder was refused before any window (PrepareRedodid).
    SetCaption("");
    bevel_ = Create<TBevel>(this);
    bevel_->SetParent(this);

    int width = 0;
    // All buttons share the width of the widest caption plus four gaps: a widest text of 150 with
    // a gap of 8 gives 182.
    for (const char* caption : kMenuCaption) width = std::max(width, TextWidth(WithoutTilde(caption)));
    width += 4 * GapWidth();
    for (int n = 1; n <= kMenuButtons; ++n) {
        TQButton* b = Create<TQButton>(this);
        b->SetParent(bevel_);
        b->SetCaption(kMenuCaption[static_cast<size_t>(n - 1)]);
        b->SetWidth(width);
        b->SetHeight(TExitBar::ButtonHeight());
        b->OnClick = [this](TObject* sender) { MenuButtonClick(sender); };
        b->OnScan = [this](TObject* sender, int& key) { MenuButtonScan(sender, key); };
        b->SetEnabled(false);
        // Each button is held twice: button_ finds it by its fixed number, buttonList_ gives the
        // ones shown in layout order. RemoveButton takes it out of the second alone.
        button_[static_cast<size_t>(n)] = b;
        buttonList_.push_back(b);
    }

    auto label = [this](const std::string& text) {
        TLabel* l = Create<TLabel>(this);
        l->SetParent(this);
        l->SetAlignment(TAlignment::Center);
        l->SetCaption(text);
        l->SetHeight(CharHeights(1));
        return l;
    };
    copyright1_ = label("Copyright © " + MaskEdit(TodaysDate(), "JAAAA") + " PRAVELDOMO Sistemas Hoteleros");
    copyright1_->OnDblClick = [this](TObject* sender) { COPYRIGHTONDBLCLICK(sender); };
    copyright2_ = label("Soporte: soporte@praveldomo.es");
    product_ = label("PRAVELDOMO versión " + MaskEdit(kProgramVersion, "LZZ.ZZ9"));

    exitButton_ = Create<TQButton>(this);
    exitButton_->SetParent(this);
    exitButton_->SetCaption("Salir");
    exitButton_->SetHeight(TExitBar::ButtonHeight());
    exitButton_->OnClick = [this](TObject* sender) { EXITBUTTONONCLICK(sender); };
    exitButton_->SetEnabled(false);
    imageFile_ = GetSetting("image");
    // Without a setting the picture is looked for beside the program file.
    if (imageFile_.empty()) imageFile_ = (std::filesystem::path(ExePath()).parent_path() / "PRAVELDOMO.BMP").string();

    // The window's close box goes the way of "Salir": refused before the menu is ready.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // The exit may be refused while the internet feeds are active. ended_ then stays false, so
        // canClose is false and the window remains.
        if (!ended_ && ready_ && exitButton_->Enabled()) EXITBUTTONONCLICK(exitButton_);
        canClose = ended_;  // its own close, nested in this one, is refused: this one goes on
    };

    // A server that accepts and does not answer keeps the start waiting up to its connection time.
    if (const DbLocation where = DbLocationFromSettings(); where.Shared())
        connectingText_ = label("Conectando con el servidor de base de datos " + where.server + "…");

    // The event exists and is registered, and the end handler is set, before Resume lets the
    // thread run; otherwise a quick start-up could finish before anyone could be told.
    CreateEventSem(eventSem_);
    SetOpenEvent(eventSem_);
    openThread_ = std::make_unique<TOpenThread>();
    openThread_->SetPriority(5);
    openThread_->OnTerminate = [this](TObject* sender) { OPENTHREADONTERMINATE(sender); };
    openThread_->Resume();

    // The call file name is emptied first, so that it is set only by the "debug" value below. The
    // folder setting and "cent.txt" are joined as they are, with no separator added.
    SetFicheroCentralita("");
    if (const std::string centralita = GetIniEntry(kCentralitaKey); !centralita.empty()) {
        centralitaText_ = label("Centralita");
        centralitaText_->SetAlignment(TAlignment::Left);
        if (centralita == "debug") SetFicheroCentralita(GetIniEntry(kLocalDataKey) + "cent.txt");
    }
    if (const std::string version = ScannerLibVersion(); !version.empty()) {
        const std::string model = ScannerModelName();
        // With library version 2.1 and no model name the line reads "Sin escáner 2.1"; with a
        // model, the model name comes before the version.
        scannerText_ = label(model.empty() ? "Sin escáner " + version : model + " " + version);
        scannerText_->SetAlignment(TAlignment::Left);
        scannerText_->SetWidth(TextWidth(scannerText_->Caption()));
    }

    image_ = Create<TImage>(this);
    image_->SetParent(this);
    image_->SetAutoSize(true);
    std::error_code ec;
    // The overload with an error code is used so that an unreadable path counts as no picture and
    // does not throw in the middle of the build.
    const bool loaded = std::filesystem::is_regular_file(imageFile_, ec) && image_->LoadFromFile(imageFile_);
    if (!loaded) image_->SetBounds(0, 0, 0, 0);  // an empty picture takes no room
}

// Places everything from the bottom edge upwards, since vertical positions grow upwards here: text
// lines, "Salir", the optional lines, the button grid and the picture. The form is then sized to
// what was placed.
void TMain::Resize()
{
    TQForm::Resize();
    if (bevel_ == nullptr || buttonList_.empty()) return;
    colCount_ = 3;
    const int count = static_cast<int>(buttonList_.size());
    // Rounds up to whole rows: 17 buttons in 3 columns give 16 / 3 + 1 = 6 rows, and 15 give 14 /
    // 3 + 1 = 5.
    const int rows = (count - 1) / colCount_ + 1;
    int side = (ScreenClass() == 1 ? 5 : 6) * GapWidth();
    int rowMargin = (ScreenClass() == 1 ? 3 : 4) * GapWidth();
    // More than 12 buttons halve both margins. With a gap of 8 and a screen class other than 1,
    // side goes from 48 to 24 and rowMargin from 32 to 16.
    if (count > 12) side /= 2, rowMargin /= 2;

    const int w = buttonList_.front()->Width();
    const int h = buttonList_.front()->Height();
    for (int k = 0; k < count; ++k) {
        // The first button belongs at the top left, so row 0 gets the greatest height. With 6
        // rows, h 30 and rowMargin 16, row 0 lies at 16 + 5 * 46 = 246 and row 5 at 16.
        const int row = k / colCount_;
        const int col = k % colCount_;
        buttonList_[static_cast<size_t>(k)]->SetBounds(side + col * (w + side), rowMargin + (rows - 1 - row) * (h + rowMargin), w,
                                                       h);
    }

    copyright2_->SetBottom(side);
    copyright1_->SetBottom(TopPlusGap(*copyright2_));
    product_->SetBottom(TopPlusGap(*copyright1_));
    exitButton_->SetBottom(product_->Top() + side);
    // next is the bottom of the next free line. Each optional line that is present moves it up, so
    // an absent or hidden one leaves no hole.
    int next = exitButton_->Top() + side;
    if (connectingText_ && connectingText_->Visible()) {
        connectingText_->SetBounds(side, next, TextWidth(connectingText_->Caption()), connectingText_->Height());
        next += connectingText_->Height() + side;
    }
    if (centralitaText_ || scannerText_) {
        int labelHeight = 0;
        // The two labels share one line, so next grows once, by the taller of them.
        for (TLabel* l : {centralitaText_, scannerText_}) {
            if (!l) continue;
            l->SetBounds(side, next, TextWidth(l->Caption()), l->Height());
            labelHeight = std::max(labelHeight, l->Height());
        }
        next += labelHeight + side;
    }

    // One margin stands before each column and one after the last: 3 columns of 200 with side 24
    // give 3 * 224 + 24 = 696.
    const int gridWidth = std::min(count, colCount_) * (w + side) + side;
    bevel_->SetBounds(side, next, gridWidth, rows * (h + rowMargin) + rowMargin);
    image_->SetBottom(bevel_->Top() + side);
    // The widest of grid, picture and connection text sets the form's width, so this comes after
    // the grid has its bounds.
    int wide = std::max(bevel_->Width(), image_->Width());
    if (connectingText_ && connectingText_->Visible()) wide = std::max(wide, connectingText_->Width());
    const int formWidth = side + wide + side;
    for (TControl* c : {static_cast<TControl*>(bevel_), static_cast<TControl*>(image_)})
        c->SetLeft(c->Width() == wide ? side : (formWidth - c->Width()) / 2);
    exitButton_->SetLeft(side);
    exitButton_->SetWidth(wide);
    for (TLabel* l : {product_, copyright1_, copyright2_, connectingText_}) {
        if (!l) continue;
        // The lines span the form between the margins, so their centred alignment centres the text
        // on the window.
        l->SetLeft(side);
        l->SetWidth(formWidth - 2 * side);
    }
    // With both labels on the line the scanner's goes to the right edge; alone, either one stays
    // at the left margin.
    if (centralitaText_ && scannerText_) scannerText_->SetLeft(formWidth - side - scannerText_->Width());

    // Changing the client size can call Resize again. That inner call places the controls and
    // stops here, or the two would go on calling each other.
    if (layingOut_) return;
    layingOut_ = true;
    SetClientWidth(formWidth);
    SetClientHeight(image_->Top() + side);
    layingOut_ = false;
    // Each complete layout puts the current position back on button 6, whatever it was before.
    current_ = kFeMenuButton;
    FocusCurrent();
    CenterOnScreen();
}

// The search covers button_, so a removed button keeps its number. An unknown sender gives 0,
// which button numbers leave free.
int TMain::ButtonNumber(TObject* sender) const
{
    for (int n = 1; n <= kMenuButtons; ++n)
        if (button_[static_cast<size_t>(n)] == sender) return n;
    return 0;
}

// Moves count button numbers 1..17 (not the shown buttons); right from 17 reaches "Salir".
void TMain::Move(int key)
{
    // Columns come from (current_ - 1) % 3, and a move off the grid changes nothing. From 5, left
    // gives 4, up 2, right 6 and down 8; from 15, down would be 18 and is not taken.
    const int c = colCount_;
    if (key == vk::Left && (current_ - 1) % c > 0) --current_;
    else if (key == vk::Up && current_ > c) current_ -= c;
    else if (key == vk::Right && (current_ - 1) % c < c - 1) ++current_;
    else if (key == vk::Down && current_ + c <= kMenuButtons) current_ += c;
}

void TMain::FocusCurrent()
{
    // When the current button is hidden, disabled or null, the window itself takes the focus.
    // Arrow keys then arrive at ScanEvent, and the user can move on from that position.
    TQButton* b = current_ == kExitPosition ? exitButton_ : button_.at(static_cast<size_t>(current_));
    if (b && b->Showing() && b->CanFocus()) b->SetFocus();
    else if (Showing() && CanFocus()) SetFocus();
}

void TMain::ScanEvent(int& key, int repeat)
{
    if (key == vk::Escape) {
        // One Escape too many after closing dialogs must not end the program: it asks first.
        key = 0;
        // Close leads to OnCloseQuery and from there to the same steps as "Salir", so a confirmed
        // Escape can still be refused by active feeds.
        if (ready_ && !ended_ && exitButton_->Enabled() && Confirm(kSalirDelPrograma)) Close();
        return;
    }
    // Other keys go to the base form unchanged. Arrows are used up by setting key to 0, so that
    // nothing else acts on them as well.
    if (!IsArrow(key)) return TQForm::ScanEvent(key, repeat);
    Move(key);
    key = 0;
    FocusCurrent();
}

void TMain::MenuButtonScan(TObject* sender, int& key)
{
    // The mouse may have moved the focus without Move knowing, so the position is first taken from
    // the button that got the key.
    current_ = ButtonNumber(sender);
    if (IsArrow(key)) {
        Move(key);
        key = 0;
        FocusCurrent();
    } else if (key == vk::Return) {
        key = 0;
        MenuButtonClick(sender);
    } else {
        current_ = 1;
        FocusCurrent();
    }
}

void TMain::EndProgram(int code)
{
    // Must be set before Close, because OnCloseQuery lets the window go only when ended_ is true.
    ended_ = true;
    SetRedodidExitCode(code);
    Close();
}

void TMain::WaitForStart()
{
    if (openThread_) openThread_->WaitFor();
}

// Finishes start-up once the thread has ended. It shows the thread's messages, stops if the
// database failed, and otherwise waits for CONTAUX, prepares data and callbacks, runs the
// conversions and enables the menu last.
void TMain::OPENTHREADONTERMINATE(TObject* /*sender*/)
{
    if (connectingText_) {
        connectingText_->Hide();
        // The hidden line no longer counts in the layout, so a new one takes back its room.
        Resize();
    }
    // What the start-up said is answered before anything else, the end of a failed start included.
    for (const std::string& text : openThread_->TakeMessages()) ShowLoggedError(text);
    if (!openThread_->OpenOk()) {
        SetOpenEvent(0);
        CloseEventSem(eventSem_);
        // The database client has said why; the program ends as a start whose database failed.
        EndProgram(StartExitCode(TStartStatus::DatabaseFailed));
        return;
    }
    (void)WaitEventSem(eventSem_, -1);  // posted by CONTAUX's end of synchronisation, kept when early
    // The event has served its one purpose; it is withdrawn first and closed afterwards.
    SetOpenEvent(0);
    CloseEventSem(eventSem_);
    // The start-up thread has ended: the main thread owns the program's connection from now on,
    // so every window's save opens its write group on it.
    if (auto station = ProgramWorkstation()) station->TakeOwnership();

    SetMaskCurrencyMode(2);
    SetMaskMoneyDecimals(2);
    (void)EnsureEntraRecord();
    (void)SyncCatalog().Table("ENTRA").First();
    (void)AjustarTituloDirector();
    (void)RebuildExtens();
    // Installed after the first full rebuild, so the callback has just later changes to follow.
    // callbacks_ tells the exit and the destructor that there is something to remove.
    SyncCatalog().Table("HABDEF").SetOnChange1(RebuildExtensOnHabdef);
    callbacks_ = true;
    CargarCentralita();
    // Without the setting there is no exchange label and no serial link is tried.
    if (!GetIniEntry(kCentralitaKey).empty()) CHECKCENTRALITA();
    (void)RebuildAgNombre();
    FollowAgTabla(true);  // AGNOMBRE and the name list follow every agency change from now on
    if (const std::string rack = GetIniEntry(kTpvRackFileKey); !rack.empty()) {
        rackFile_ = rack;  // fixed before the callbacks read it on the notice thread
        // The file is written once now, and again in full at every change of a rack; the changed
        // key plays no part.
        CREATERACKFILE(nullptr);
        SyncCatalog().Table("HABRACK").SetOnChange2([this](int32_t) { CREATERACKFILE(nullptr); });
        if (OptSalones()) SyncCatalog().Table("SALRACK").SetOnChange2([this](int32_t) { CREATERACKFILE(nullptr); });
    }
    scheduleProcess_ = CreateByName("TScheduleProcess");
    // Either object may be null when its class is not registered. Later uses go through a
    // dynamic_cast that accepts null, or just reset the pointer.
    externProcesses_ = CreateByName("TExternProcesses");
    firstTime_ = true;
    // Runs while the menu is still disabled, so no area can be opened on data that is half
    // converted.
    RunConversions();

    bool relayout = false;
    if (!OptControlFactRecibidas()) RemoveButton(14), relayout = true;
    if (!OptOperadorObligatorio()) RemoveButton(kIdentificarButton), relayout = true;
    if (relayout) Resize();
    if (!OptLogging()) RemoveButton(17);
    // Goes through the remaining buttons, so a removed one stays disabled as well as hidden.
    for (TQButton* b : buttonList_) b->SetEnabled(true);
    exitButton_->SetEnabled(true);
    FocusCurrent();  // the layout's button could not take the focus while disabled
    (void)CompletarNombresTarjeta();
    // Set last: until now Escape does nothing and the close box is refused, also while a message
    // of the start-up is open.
    ready_ = true;
}

// The button keeps its place in button_, so the other numbers and their commands do not shift. The
// rest close up at the next Resize.
void TMain::RemoveButton(int n)
{
    TQButton* b = button_.at(static_cast<size_t>(n));
    std::erase(buttonList_, b);
    b->Hide();
}

// The start-up conversions and defaults, in their order; each finds by itself whether it has
// anything to do.
void TMain::RunConversions()
{
    bool groups = true;  // false: the conversions' lock was not had, the grouped steps wait
    bool cupos = false;
    {
        // Held by an optional so that it can be taken inside the inner block and still last to the
        // end of the outer one, across all the steps.
        std::optional<ConversionLock> lock;
        if (groups) {
            // Not had within the lock's bound (another workstation converting): the debug-log line
            // below only, the steps wait for another start.
            TThreadDbReporter alLog([](DbReportKind, const std::string& text) { DbReport(DbReportKind::DebugLog, text); });
            // The reporter above lasts as long as this inner block, so just the attempt to lock is
            // sent to the log; errors of the later steps are reported in the usual way.
            lock.emplace();
        }
        if (lock && !lock->Locked()) {
            DebugLog("Conversiones: sin bloqueo, error " + std::to_string(lock->Result()) + "; quedan para otro inicio");
            // From here the guarded steps are skipped one by one, while the few without the test
            // run with or without the lock.
            groups = false;
        }
        // Results are dropped on purpose of the sequence: a step that fails does not keep the
        // following ones from running.
        if (groups) (void)ConvertDocDef();
        if (groups) (void)ConvertFactDef();
        if (groups) (void)ConvertNacionalidades();
        if (groups) (void)ConvertOperadorDerecho4();
        if (groups) (void)BuildEnlace();
        if (groups) (void)ConvertCupos(&cupos);
        (void)BorrarFiestasSobrantes();
        if (groups) (void)ConvertTemporadas();           // the years above 100 are gone by now
        if (groups) (void)RellenarFechasCreacionCaja();  // only when the first entry by creation has no date
        (void)CrearDocDefViajeros();
        if (groups) (void)EnsureWizardRecord();
        if (groups) (void)EnsureAgenciaPropia();
        if (groups) (void)EnsureFacturaPorDefecto();  // after the general data exist
        if (groups) (void)MarcarIvaFacturaElegida();
        (void)SetColoresDefecto(true);
        // Defaults are written just into an empty table, so existing entries are left alone. An
        // unregistered task class costs a log line and the sequence goes on.
        if (SyncCatalog().Table("LISTAUTO").Count() == 0)
            if (auto task = CreateByName("SetListAutoDefaults"))
                if (auto* run = dynamic_cast<TStartTask*>(task.get())) run->Run(true);
        if (groups) (void)ImportUsali();
        if (groups) (void)CrearTemporadasDefecto();
    }  // the lock is released before anyone is asked anything
    // ConvertCupos was given the flag's address; the notice waits until here because a modal box
    // may stay open for long, and other workstations need the lock.
    if (cupos) {
        std::unique_ptr<TQForm> aviso(CreateMessageForm(nullptr, kRecalcularCupos, 2, 4));
        (void)aviso->ShowModal();
    }
}

// The rack file for the point-of-sale program, from the current racks.
void TMain::CREATERACKFILE(TObject* /*sender*/) { (void)CreateRackFile(rackFile_); }

namespace {

// A line setting of DEFCENT (-1: not chosen) or else the model's own.
int32_t PortSetting(uint8_t defcent, uint8_t model)
{
    // The byte is read as signed: 255 becomes -1 and takes the model's value, while 0 counts as a
    // choice. Any byte from 128 up is negative and also falls back to the model.
    const auto chosen = static_cast<int8_t>(defcent);
    return chosen >= 0 ? chosen : static_cast<int8_t>(model);
}

}  // namespace

// The exchange's serial link: the label, the port with the model's settings, the assembler and,
// for records of several lines, the time-out timer.
void TMain::CHECKCENTRALITA()
{
    OwnTable defcent("DEFCENT");
    OwnTable centtel("CENTTEL");
    // An empty DEFCENT gives a blank record, whose Modelo is then looked up like any other;
    // without a model the method ends before touching a port.
    const DC_RECORD dc = defcent->First() ? defcent->Rec<DC_RECORD>() : DC_RECORD{};
    const bool modelo = centtel->Find(dc.Modelo);
    const CT_RECORD ct = modelo ? centtel->Rec<CT_RECORD>() : CT_RECORD{};
    if (modelo && centralitaText_) {
        centralitaText_->SetCaption("Centralita " + ct.Nombre.Text());
        centralitaText_->SetWidth(TextWidth(centralitaText_->Caption()));
    }
    if (dc.Puerto >= 8 || !modelo) return;  // a call file, read by the external feeds

    serialPort1_ = std::make_unique<TSerialPort>();
    TSerialPort& port = *serialPort1_;
    if (DebugMode()) {
        port.CaptureFolder = GetIniEntry(kLocalDataKey);
        port.SetDebugCapture(true);
    }
    port.SetCommPort(dc.Puerto);
    // For each of the four line settings the hotel's own value goes before the model's.
    port.BaudRate = PortSetting(dc.Baudios, ct.Baudios);
    port.DataBits = PortSetting(dc.Datos, ct.Datos);
    port.StopBits = PortSetting(dc.Parada, ct.Parada);
    port.ParityType = PortSetting(dc.Paridad, ct.Paridad);
    port.Bidireccional = ct.Bidireccional != 0;
    // Needs both a two-way link and the lowest bit of Opciones: 3 has that bit, 2 does not.
    port.EnviarNakContinuo = port.Bidireccional && (ct.Opciones & 1) != 0;
    // The event just says that text is ready. LLRECORDAVAILABLE reads it from the port and hands
    // it to the assembler, which passes finished records to ProcessLlamada.
    port.OnStringRead = [this](TSerialPort*) { LLRECORDAVAILABLE(nullptr); };
    port.DataType = 1;
    (void)port.SetDTR(true);

    // The furthest field position a record must reach. Positions 10, 20, 55 and 48 give 55; the 0
    // keeps the result from being negative.
    const int32_t expected = std::max<int32_t>({0, ct.NumeroPos, ct.LineaExternaPos, ct.ImportePos, ct.PasosPos});
    std::function<void(bool)> timer;
    // A minimum length of 40 against an expected 55 means a line may end before the last field, so
    // a timer is needed. With 0, or with 55 or more, the timer function stays empty.
    if (ct.LongitudMinima != 0 && ct.LongitudMinima < expected) {
        multLlamadaTimer_ = Create<TTimer>(this);
        multLlamadaTimer_->SetInterval(static_cast<int>(TLlamadaAssembler::kTimeoutMs));
        multLlamadaTimer_->OnTimer = [this](TObject* sender) { MULTIPLELLAMADATIMERONTIMER(sender); };
        timer = [t = multLlamadaTimer_](bool run) {
            t->Stop();  // a record's time-out starts afresh
            if (run) t->Start();
        };
    }
    assembler_ = std::make_unique<TLlamadaAssembler>(
        int32_t{ct.LongitudMinima}, expected, [](const std::string& record) { (void)ProcessLlamada(record); }, std::move(timer));
    // Opened last, when settings, handler and assembler are in place, so the first line finds its
    // receiver. A failure is shown and the program goes on without the link.
    if (!port.Open()) ErrorMessage(port.ErrorText(), false);  // the port logged it too
}

void TMain::LLRECORDAVAILABLE(TObject* /*sender*/)
{
    // Both are tested because CloseCentralita destroys the port but leaves the assembler.
    if (serialPort1_ && assembler_) assembler_->Line(serialPort1_->ReadString());
}

void TMain::MULTIPLELLAMADATIMERONTIMER(TObject* /*sender*/)
{
    if (assembler_) assembler_->Tick();
}

// Closes the exchange's port and stops its time-out.
void TMain::CloseCentralita()
{
    // The timer stops before the port goes, so no time-out comes in after it. A second call, from
    // the destructor after a normal exit, finds no port and does no harm.
    if (multLlamadaTimer_) multLlamadaTimer_->Stop();
    if (serialPort1_) serialPort1_->Close();
    serialPort1_.reset();
}

// The one click handler for all menu buttons: it frees the previous area, finds the command by the
// button's number, checks the rights and then creates and opens the area.
void TMain::MenuButtonClick(TObject* sender)
{
    SetMeasureCanvas(&Canvas());
    nextForm_.reset();
    const int n = ButtonNumber(sender);
    if (n == 0) return;
    // The listings have no rights check in the table, so a required operator is asked for here; 0
    // means that nobody is identified.
    if (n == kListadosButton && OptOperadorObligatorio() && GetOperador() == 0) {
        ShowMessageBeep(kNoHayOperador);
        return;
    }
    if (n == kIdentificarButton) {
        (void)LogDesconexion();
        // The sign-off is logged first, while the old operator is still set; after this call there
        // would be none to log.
        ClearOperador();
        (void)IdentificarOperador();
    } else if (const Command& c = kCommands.at(static_cast<size_t>(n - 1)); Passes(c)) {
        // The area is created after the check has passed, so a refused user causes no window to be
        // built.
        if (std::unique_ptr<TObject> area = CreateByName(c.className)) {
            if (n == kFeMenuButton) OpenFeMenu(std::move(area));
            else RunArea(std::move(area), n);
        } else {
            ShowMessageBeep(kAreaNoDisponible);
        }
    }
    // Rights given for one command must not serve the next. A modal area has closed by now, but
    // the date menu has just been shown and is still open.
    ClearTempRights();
}

// Takes over the area, sets it up for its button and shows it modally in place of the main window.
// An object that is not a form is logged and freed on return.
void TMain::RunArea(std::unique_ptr<TObject> area, int n)
{
    auto* form = dynamic_cast<TForm*>(area.get());
    if (form == nullptr) {
        DebugLog(std::string("No es una ventana: ") + kCommands.at(static_cast<size_t>(n - 1)).className);
        return;
    }
    // Mode and type are set before the form is shown. The connection list is lent:
    // externProcesses_ stays with this window and may be null.
    if (auto* setup = dynamic_cast<TMenuArea*>(area.get())) {
        if (n == 3) setup->SetExtension(0);
        if (n == 4 || n == 5 || n == 14) setup->SetModo('F');
        if (n == kListadosButton) setup->ShowGroup(2);
        if (n == 13) {
            setup->SetTipo('F');
            setup->SetConnectionList(externProcesses_.get());
        }
    }
    (void)area.release();
    // Ownership passes from the object pointer to the form pointer. Without the release just
    // before, both would delete the same object.
    nextForm_.reset(form);
    if (inFechas_) return;
    Hide();
    nextForm_->ShowModal();
    // The area is destroyed before the main window returns, so its clean-up is done when the user
    // can choose again.
    nextForm_.reset();
    Show();
    BringToFront();
}

// Unlike RunArea this does not wait: the date menu is shown without a modal loop and the method
// returns. The way back to the main window is the closing callback, FeMenuClosed.
void TMain::OpenFeMenu(std::unique_ptr<TObject> area)
{
    auto* form = dynamic_cast<TForm*>(area.get());
    if (form == nullptr) {
        DebugLog("No es una ventana: TFeMenuForm");
        return;
    }
    inFechas_ = true;
    if (auto* setup = dynamic_cast<TMenuArea*>(area.get())) setup->SetOnClosed([this] { FeMenuClosed(this); });
    (void)area.release();
    nextForm_.reset(form);
    form->Show();
    form->BringToFront();
    // Hidden after the date menu is up, so the program has a window on the screen throughout the
    // change.
    Hide();
}

void TMain::FeMenuClosed(TObject* /*sender*/)
{
    // A repeated closing notice finds the flag cleared and does nothing, so the form is not
    // released twice.
    if (!inFechas_) return;
    Show();
    BringToFront();
    // The date menu may be inside its own close: it is freed once that has returned.
    if (TForm* closed = nextForm_.release()) PostToMainThread([closed] { delete closed; });
    inFechas_ = false;
}

void TMain::COPYRIGHTONDBLCLICK(TObject* /*sender*/)
{
    iniForm_ = CreateUnique<TIniForm>(nullptr);
    iniForm_->ShowAcknowledgement(2);
    iniForm_->SetProgramName(ProgramName());
    iniForm_->SetKeySet(kKeySetFrontOffice);
    iniForm_->SetProgramVersion(kProgramVersion);
    iniForm_->SetDefinitionVersion(kDefinitionVersion);
    iniForm_->SetClientVersion(kClientVersion);
    Hide();
    iniForm_->ShowModal();
    // The form is gone before the main window shows again, and the look settings are then read
    // anew to pick up any change made meanwhile.
    iniForm_.reset();
    Show();
    BringToFront();
    ReadLookSettings();
}

void TMain::EXITBUTTONONCLICK(TObject* /*sender*/)
{
    // Tested before anything is taken down, so a refusal leaves the program working as before.
    if (auto* feeds = dynamic_cast<TExternClients*>(externProcesses_.get()); feeds && feeds->ClientsActive()) {
        ShowMessageBeep(kClientesInternetActivos);
        return;
    }
    (void)LogDesconexion();
    ReportActiveThreads(ThreadManager());
    // Table callbacks go while the database is open. Clearing callbacks_ makes the destructor skip
    // the same work.
    if (callbacks_ && DatabaseOpen()) {
        SyncCatalog().Table("HABDEF").SetOnChange1({});
        SyncCatalog().Table("HABRACK").SetOnChange2({});
        SyncCatalog().Table("SALRACK").SetOnChange2({});
        FollowAgTabla(false);
        callbacks_ = false;
    }
    CloseCentralita();
    // The feeds' owner handles messages while it waits for their threads: no second exit meanwhile.
    exitButton_->SetEnabled(false);
    // The feeds' threads must end before CloseDatabase, since they work on the open database.
    externProcesses_.reset();
    scheduleProcess_.reset();
    CloseDatabase();
    // Code 0 marks a normal end; the call sets ended_, which lets the window close.
    EndProgram(0);
}
