// TRecoverForm: the recovery form, its task table and the start and end of a task.
#include "frontoffice/audit/windows/recoverform.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "frontoffice/audit/windows/recoverthread.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/idscan.h"
#include "frontoffice/masterdata/usecur.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tfont.h"

namespace {

// Shows the recovery tasks offered to the current rights, runs one task thread at a time and
// reports how it ended. Makers sit in a table by task number; a click looks one up, builds the
// thread, asks for confirmation and starts it. running_ marks the task in progress: until TaskDone
// clears it, further tasks, "Salir" and the close box are refused.
constexpr char kProcesosActivos[] = "Hay procesos activos";
constexpr std::array<const char*, 4> kWarning = {
    "I M P O R T A N T E",
    "",
    "Estas funciones sólo debe ejecutarse por petición",
    "del soporte técnico de Tesvarinos Informática, S.L.",
};

std::mutex tasksMutex;
// A local static is built at first use, so a registration works even while other files' statics
// are still being set up. Callers hold tasksMutex.
std::map<int, TRecoverTaskMaker>& Tasks()
{
    static std::map<int, TRecoverTaskMaker> tasks;
    return tasks;
}

TRecoverTaskMaker TaskMaker(int n)
{
    std::lock_guard lock(tasksMutex);
    const auto it = Tasks().find(n);
    // The maker is returned as a copy, so it runs, perhaps with a dialog open, after the lock has
    // been released.
    return it == Tasks().end() ? TRecoverTaskMaker{} : it->second;
}

}  // namespace

void RegisterRecoverTask(int n, TRecoverTaskMaker make)
{
    std::lock_guard lock(tasksMutex);
    if (make) Tasks()[n] = std::move(make);
    else Tasks().erase(n);
}

TRecoverForm::TRecoverForm(TComponent* owner) : TQForm(owner) {}

TRecoverForm::~TRecoverForm() { *alive_ = false; }

void TRecoverForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Recuperación");
    const int gap = GapWidth();
    // The close box goes the way of "Salir": the running task's end and bar need the form.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (running_ == nullptr) return;
        ErrorMessage(kProcesosActivos, false);
        canClose = false;
    };

    salir_ = Create<TQButton>(this);
    salir_->SetParent(this);
    salir_->SetCaption("Salir");
    salir_->SetLeft(gap);
    salir_->SetBottom(gap);
    salir_->OnClick = [this](TObject* sender) { SalirClick(sender); };

    bar_ = Create<TProgressBar>(this);
    bar_->SetParent(this);
    bar_->SetMin(0);
    bar_->SetMax(100);
    bar_->SetPosition(0);
    bar_->SetColor(clRed);
    bar_->SetPenColor(clGreen);

    for (TQGroupBox*& column : columns_) {
        column = Create<TQGroupBox>(this);
        column->SetParent(this);
    }

    const std::vector<int> offered = OfferedRecoverTasks(GetCurrentRights());
    int widest = 0;
    // Every number gets a button, offered or not, so TaskButton answers for the whole range; only
    // the offered ones are placed and shown.
    for (int n = 1; n <= kRecoverTasks; ++n) {
        TQButton* b = Create<TQButton>(this);
        b->SetParent(this);
        b->SetCaption(RecoverTaskCaption(n));
        b->SetLeft(gap);
        b->SetWidth(TextWidth(b->Caption()) + 4 * gap);
        b->SetVisible(false);
        b->OnClick = [this](TObject* sender) { TaskButtonClick(sender); };
        widest = std::max(widest, b->Width());
        task_[static_cast<size_t>(n - 1)] = b;
        if (std::find(offered.begin(), offered.end(), n) != offered.end()) offered_.push_back(b);
    }

    warning_ = Create<TQGroupBox>(this);
    warning_->SetParent(this);
    const TFont large = LargeFont();
    for (size_t i = 0; i < lines_.size(); ++i) {
        TLabel* l = Create<TLabel>(this);
        l->SetParent(warning_);
        l->SetAlignment(TAlignment::Center);
        l->SetFont(large);
        l->SetHeight(large.Height());
        l->SetLeft(gap);
        l->SetCaption(kWarning[i]);
        lines_[i] = l;
    }
    lines_[0]->SetPenColor(clRed);

    for (TQButton* b : task_) b->SetWidth(widest);
    LayOut();
}

void TRecoverForm::Resize()
{
    TQForm::Resize();
    LayOut();
}

void TRecoverForm::LayOut()
{
    // The fitting calls below can come back here through Resize, which the flag cuts short. A null
    // warning_ means SetupComponent has not got that far.
    if (layoutBusy_ || warning_ == nullptr) return;
    layoutBusy_ = true;
    const int gap = GapWidth();

    lines_[3]->SetBottom(gap);
    // Runs through 2, 1, 0: the test comes before the decrement, which lets an unsigned index stop
    // at zero.
    for (size_t i = 3; i-- > 0;) lines_[i]->SetBottom(TopPlusGap(*lines_[i + 1]));

    bar_->SetLeft(gap);
    bar_->SetBottom(TopPlusGap(*salir_));

    // Rounds up: 7 offered tasks give (7 + 2) / 3 = 3 rows.
    const int rows = static_cast<int>((offered_.size() + 2) / 3);
    int top = 0;
    for (size_t k = 0; k < offered_.size(); ++k) {
        TQButton* b = offered_[k];
        const int row = static_cast<int>(k / 3);
        b->SetParent(columns_[k % 3]);
        b->SetLeft(gap);
        // Positions grow upwards, so the row number is turned round. With 3 rows, k = 4 is row 1
        // of the middle column, one button and one gap above the lowest row.
        b->SetBottom(gap + (rows - 1 - row) * (b->Height() + gap));
        b->SetVisible(true);
        top = std::max(top, b->Top());
    }
    const int buttonWidth = task_[0]->Width();
    int left = gap;
    for (TQGroupBox* column : columns_) {
        column->SetBounds(left, TopPlusGap(*bar_), buttonWidth + 2 * gap, top + gap);
        left += column->Width();
    }
    // The width must be fitted before the warning takes its own from ClientWidth, and the height
    // only after the warning is placed.
    FitWidth(*columns_[2]);

    warning_->SetBounds(gap, TopPlusGap(*columns_[0]), ClientWidth() - 2 * gap, lines_[0]->Top() + gap);
    for (TLabel* l : lines_) l->SetWidth(warning_->Width() - 2 * gap);

    FitHeight(*warning_);
    ::FitWidth(*salir_);
    bar_->SetWidth(salir_->Width());
    Center();
    layoutBusy_ = false;
}

void TRecoverForm::TaskButtonClick(TObject* sender)
{
    int n = 0;
    for (int i = 1; i <= kRecoverTasks && n == 0; ++i)
        if (TaskButton(i) == sender) n = i;
    if (n == 0) return;
    // Tested before the maker is called, so no task dialog opens while another task runs.
    if (running_ != nullptr) {
        ErrorMessage(kProcesosActivos, false);
        return;
    }
    const TRecoverTaskMaker make = TaskMaker(n);
    std::unique_ptr<TRecoverThread> thread;
    if (make) {
        // Made ahead of the confirmation so that the task's own questions come first. If the
        // operator then declines, the thread is destroyed without having started.
        thread = make(this);
        if (!thread) return;  // the task's dialog was left without what it asks
    }
    if (!Confirm("")) return;
    // The calibration runs here on the main thread; running_ and the bar stay as they are.
    if (n == 24) {
        const int rc = CalibrateScanner();
        ErrorMessage(rc == 0 ? std::string("Escaner calibrado") : "Error calibrando escaner " + std::to_string(rc), false);
        return;
    }
    if (n == 25 || n == 29) return;
    if (!thread) {
        DebugLog("Tarea de recuperación no disponible: " + std::to_string(n));
        return;
    }
    // The thread holds alive_ weakly: once the form is gone, a step still queued finds the pointer
    // expired and leaves the bar alone.
    thread->SetProgressBar(bar_, alive_);
    thread->OnTerminate = [this](TObject* ended) { TaskDone(ended); };
    // The form gives up ownership and keeps the pointer as its busy mark. Mark and end handler are
    // set before AddThread, since a short task could end at once.
    running_ = thread.release();
    (void)ThreadManager().AddThread(running_, "");
}

void TRecoverForm::SalirClick(TObject*)
{
    if (running_ != nullptr) {
        ErrorMessage(kProcesosActivos, false);
        return;
    }
    Close();
}

void TRecoverForm::TaskDone(TObject* sender)
{
    auto* thread = dynamic_cast<TRecoverThread*>(sender);
    running_ = nullptr;
    if (thread != nullptr && thread->Result() != 0) {
        // The first kept message is shown; Execute adds one itself when a task fails without
        // leaving any.
        const std::vector<std::string> kept = thread->Kept();
        ErrorMessage("La tarea se ha detenido: " + (kept.empty() ? std::string() : kept.front()), false);
        return;  // the bar stays where the task stopped
    }
    // A finished task may have stepped less than its total, and Step rounds down (199 of 200 gives
    // 99), so the end position is set here.
    bar_->SetPosition(100);
}
