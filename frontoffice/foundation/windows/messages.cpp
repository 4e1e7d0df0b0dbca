// Message boxes over the class library's box.
#include "frontoffice/foundation/windows/messages.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"

namespace {

// Shows the program's modal message boxes and the wait notice that stands in for a frozen window.
// The boxes share this caption and end in MessageBox. The notice is driven by two callbacks that
// FollowServerWaits installs in the database layer; they run on the thread that waits. The main
// thread updates the wait state directly and workers post their changes to it, so the counters and
// the lock map belong to one thread and need no mutex. One notice is up at a time, and workers
// still waiting for a lock get theirs back when it goes.
constexpr const char* kCaption = "PRAVELDOMO";

TMsgKind KindOf(int kind)
{
    // Kind 2 and any number not listed give Information, so an unexpected kind still shows a box.
    switch (kind) {
    case 0: return TMsgKind::Warning;
    case 1: return TMsgKind::Error;
    case 3: return TMsgKind::Confirmation;
    default: return TMsgKind::Information;
    }
}

TMsgButtons ButtonsOf(int buttons)
{
    // Yes and no count only as a pair: 1|2|8 gives YesNoCancel and 1|2 gives YesNo, but 1 alone
    // ends at Ok. The OK bit (4) is not tested because OK is the fallback; 4|8 gives OkCancel
    // through the cancel bit.
    const bool yes = buttons & 1, no = buttons & 2, cancel = buttons & 8;
    if (yes && no) return cancel ? TMsgButtons::YesNoCancel : TMsgButtons::YesNo;
    if (cancel) return TMsgButtons::OkCancel;
    return TMsgButtons::Ok;
}

}  // namespace

void ShowWarning(const std::string& text)
{
    Beep(1000, 200);
    MessageBox(text, kCaption, TMsgKind::Warning, TMsgButtons::Ok);
}

void ShowMessageBeep(const std::string& text)
{
    Beep(1000, 200);
    MessageBox(text, kCaption, TMsgKind::Information, TMsgButtons::Ok);
}

void BeepMessage(const std::string& text)
{
    Beep(1000, 200);
    MessageBox(text, kCaption, TMsgKind::Information, TMsgButtons::Ok);
}

int ShowMessageBox(const std::string& text, int kind, int buttons)
{
    return MessageBox(text, kCaption, KindOf(kind), ButtonsOf(buttons));
}

void ErrorMessage(const std::string& text, bool addMakerHint)
{
    const std::string full = addMakerHint ? WithMakerHint(text) : text;
    // Logged before the box opens: the box is modal, and the log should hold the text even if
    // nobody closes it.
    DebugLog(full);
    ShowLoggedError(full);
}

void ShowLoggedError(const std::string& text)
{
    Beep(1000, 200);
    MessageBox(text, kCaption, TMsgKind::Error, TMsgButtons::Ok);
}

void ShowNotAvailable(std::string_view className)
{
    DebugLog("Clase no registrada: " + std::string(className));
    // The main thread shows the box at once and waits for it. A worker only posts it; the posted
    // function captures nothing, so className need not outlive this call.
    if (IsMainThread()) return ShowMessageBeep(kOpcionNoDisponible);
    PostToMainThread([] { ShowMessageBeep(kOpcionNoDisponible); });
}

TQForm* CreateMessageForm(TComponent* owner, const std::string& text, int /*kind*/, int /*buttons*/)
{
    auto* form = Create<TQForm>(owner);
    form->SetCaption(kCaption);
    auto* label = Create<TLabel>(form);
    label->SetParent(form);
    label->SetCaption(text);
    auto* ok = Create<TQButton>(form);
    ok->SetParent(form);
    ok->SetCaption("Aceptar");
    ok->SetModalResult(mrOk);
    const int gap = GapWidth();
    // The button is placed first because the label is positioned from it. Positions count up from
    // the form's bottom edge, so the label stands above the button.
    ok->SetBounds(gap, gap, TextWidth("Aceptar") + 4 * gap, CharHeights(1) + 2 * gap);
    // The label is at least as wide as the button, so fitting the form to the label alone leaves
    // room for both.
    label->SetBounds(gap, TopPlusGap(*ok), std::max(TextWidth(text), ok->Width()), CharHeights(1));
    form->FitWidth(*label);
    form->FitHeight(*label);
    form->Center();
    return form;
}

namespace {

// Who waits for the server: the main thread, and how many workers (main thread only).
bool mainWaits = false;
// Changed only by functions posted to the main thread, one up and one down per worker wait.
int workersWaiting = 0;

void ShowServerWait()
{
    // With a notice already up, a repeated call only keeps it drawn, so the log gets one line per
    // notice and not one per retry.
    if (!WaitNoticeText().empty()) return KeepWaitNoticeDrawn();
    DebugLog(kReintentandoServidor);
    ShowWaitNotice(kReintentandoServidor, kSalirSinServidor, EndWithServerLost);
}

// Who waits for a lock another workstation holds: the main thread's file, and how many workers
// wait for each file (main thread only).
std::string mainLockFile;
// An entry lives while its count is above zero; WorkerLockWait erases it at the end of the last
// wait.
std::map<std::string, int> workersLocking;

// `inWait`: called inside the main thread's own wait, which keeps the notice drawn.
void ShowLockWait(const std::string& file, bool inWait)
{
    const std::string text = LockWaitNoticeText(file);
    if (!WaitNoticeText().empty()) {
        if (inWait) KeepWaitNoticeDrawn();
        return;
    }
    // Reached only when no notice was up, so repeated calls for the same wait do not fill the log.
    DebugLog(text);
    ShowWaitNotice(text);
}

// A worker still waiting for a lock gets the notice back once no other is up.
void ShowWorkersLockWait()
{
    // The map is ordered by file name, so with workers on CLIENTE and FECHA the CLIENTE notice is
    // shown and FECHA waits until that one goes.
    for (const auto& [file, waiting] : workersLocking)
        if (waiting > 0 && WaitNoticeText().empty()) ShowLockWait(file, false);
}

void HideLockWait(const std::string& file)
{
    // The notice stays while the main thread or any worker still waits for this file.
    if (const auto it = workersLocking.find(file); file == mainLockFile || (it != workersLocking.end() && it->second > 0)) return;
    // Comparing the text leaves the notice of a lost server, or of another file, standing when
    // this wait ends.
    if (WaitNoticeText() == LockWaitNoticeText(file)) HideWaitNotice();
    ShowWorkersLockWait();
}

void WorkerLockWait(const std::string& file, bool waiting)
{
    int& n = workersLocking[file];
    // A file seen for the first time starts at 0, so two workers on it make 2, and the notice can
    // go only after both have ended. n refers into the map and must not be used after the erase
    // below.
    n += waiting ? 1 : -1;
    if (waiting) return ShowLockWait(file, false);
    if (n <= 0) workersLocking.erase(file);
    HideLockWait(file);
}

void HideServerWait()
{
    // The main thread and the workers are counted apart, so whichever ends last takes the notice
    // down.
    if (mainWaits || workersWaiting != 0) return;
    HideWaitNotice();
    ShowWorkersLockWait();
}

}  // namespace

// The data files as the operator knows them, in the lock-wait notice; others by their own name.
std::string LockWaitNoticeText(const std::string& file)
{
    static const std::pair<const char*, const char*> kNames[] = {
        {"CLIENTE", "CLIENTES"},     {"AGENCIA", "AGENCIAS"},      {"EMPRESA", "EMPRESAS"},        {"PROVE", "PROVEEDORES"},
        {"ENGRUPO", "REDODIDS"},     {"FECHA", "FECHAS"},          {"CUPODET", "CUPOS"},           {"HABOCU", "HABITACIONES"},
        {"HABPLAN", "HABITACIONES"}, {"LIQUIDA", "LIQUIDACIONES"}, {"LIBCIER", "CIERRES DE CAJA"},
    };
    // The name must match exactly: CLIENTE shows as CLIENTES, while an unlisted file shows as it
    // was passed.
    const auto* it = std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& n) { return file == n.first; });
    return "Otro puesto está grabando en " + std::string(it != std::end(kNames) ? it->second : file.c_str()) + "…";
}

void FollowServerWaits()
{
    // Lock waits noted before this installation are forgotten, so they cannot hold a notice up.
    mainLockFile.clear();
    workersLocking.clear();
    SetDbServerWait([](bool waiting) {
        if (IsMainThread()) {
            mainWaits = waiting;
            return waiting ? ShowServerWait() : HideServerWait();
        }
        // A worker's wait: the main thread, free meanwhile, shows the notice until no one waits.
        thread_local bool workerWaits = false;
        // The database layer may report the same state again on each retry. Only a change is
        // passed on, so a worker that retries three times adds 1 to workersWaiting, not 3.
        if (waiting == workerWaits) return;
        workerWaits = waiting;
        PostPastWaitNotice([waiting] {
            workersWaiting += waiting ? 1 : -1;
            if (waiting) ShowServerWait();
            else HideServerWait();
        });
    });
    SetDbLockWait([](const std::string& file, bool waiting) {
        if (IsMainThread()) {
            // Set before HideLockWait runs, which would otherwise find the file still waited for
            // and keep the notice.
            mainLockFile = waiting ? file : std::string{};
            return waiting ? ShowLockWait(file, true) : HideLockWait(file);
        }
        // A worker's wait: the main thread, free meanwhile, shows the notice until it ends.
        thread_local std::string workerFile;
        // Drops a repeated report for the same file, and an end with no wait before it.
        if (waiting ? workerFile == file : workerFile.empty()) return;
        // A worker going straight from CLIENTE to FECHA ends the first wait before starting the
        // second, so each count stays paired. The name is copied because workerFile changes before
        // the posted function runs.
        if (!workerFile.empty()) PostPastWaitNotice([ended = workerFile] { WorkerLockWait(ended, false); });
        workerFile = waiting ? file : std::string{};
        if (waiting) PostPastWaitNotice([file] { WorkerLockWait(file, true); });
    });
}
