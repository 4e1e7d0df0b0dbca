// TListThread: configuration, the run around Execute, progress and cancel.
#include "frontoffice/listings/engine/listthread.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/listings/engine/listingfile.h"

namespace {

constexpr char kListadoFallido[] = "Error interno: la operación no se ha completado";

std::mutex notifierMutex;
// Built on first use, and only touched with notifierMutex held.
TListNotifier& Notifier()
{
    static TListNotifier notifier;
    return notifier;
}

// The listing whose Run goes on on this thread.
thread_local TListThread* runningListing = nullptr;

void Notify(const std::string& text)
{
    // The notifier is copied under the lock and called after its release: it may wait for the
    // user, and holding the mutex that long would block other listings' notices and
    // SetListNotifier.
    TListNotifier notifier;
    {
        const std::lock_guard lock(notifierMutex);
        notifier = Notifier();
    }
    if (notifier) notifier(text);
    else DbReport(DbReportKind::Message, text);
}

}  // namespace

TListNotifier SetListNotifier(TListNotifier notifier)
{
    const std::lock_guard lock(notifierMutex);
    // After the swap the parameter holds the previous notifier, which is what goes back to the
    // caller.
    std::swap(Notifier(), notifier);
    return notifier;
}

// The choice is bound in the body because lineDef_ is declared after defineLine_ and is not yet
// constructed when the choice is.
TListThread::TListThread() : defineLine_(std::make_unique<TDefineLine>()), orientation_(printList_.Setup().Orientation)
{
    defineLine_->SetLineDef(&lineDef_);
}

TListThread::~TListThread() = default;

void TListThread::SetListing(int32_t number)
{
    listingNumber_ = number;
    defineLine_->SetListing(number);
}

void TListThread::SetPrinter(const std::string& name) { printList_.SetPrinter(name); }

void TListThread::SetDefineLine(std::unique_ptr<TDefineLine> defineLine)
{
    if (!defineLine) return;
    defineLine_ = std::move(defineLine);
    defineLine_->SetLineDef(&lineDef_);
}

void TListThread::SetOrientation(int32_t value)
{
    orientation_ = value;
    printList_.SetOrientation(value);
}

void TListThread::SetImport(bool on)
{
    importMode_ = on;
    printList_.SetImportMode(on);
    // SetToFile writes fileName_ too, and with false empties it, so a call to it after this one
    // drops the name taken here.
    fileName_ = printList_.FileName();
}

void TListThread::SetToFile(bool on)
{
    toFile_ = on;
    printList_.SetToFile(on);
    fileName_ = on ? printList_.FileName() : std::string();
    lineDef_.CsvMode = on;
    // Before Run an empty name is left for the creator to test; once started, nobody else would
    // stop the walk.
    if (on && fileName_.empty() && started_) Cancel();
}

void TListThread::SetPreview(bool on)
{
    preview_ = on;
    printList_.SetPreview(on);
}

void TListThread::SetPreviewLastPage(bool on) { printList_.SetPreviewLastPage(on); }

void TListThread::SetCompletionSem(uint32_t handle)
{
    doneSem_ = handle;
    postDone_ = true;
}

void TListThread::SetNoOutput(bool on)
{
    noOutput_ = on;
    printList_.SetNoOutput(on);
}

void TListThread::SetProgressBar(TListProgress* progress) { progress_ = progress; }

void FailRunningListing(int rc, const std::string& what)
{
    if (runningListing != nullptr) (void)runningListing->Failed(rc, what);
    else DbReport(DbReportKind::Message, what + " (error " + std::to_string(rc) + ")");
}

void TListThread::Run()
{
    // A second call returns here, so Execute, the notices and the semaphore post happen once per
    // object.
    if (started_.exchange(true)) return;
    bool ended = false;
    {
        // Puts back the enclosing listing on leaving the block, so FailRunningListing reaches the
        // innermost run and then the outer one again.
        struct Running {
            TListThread* outer;
            ~Running() { runningListing = outer; }
        } running{std::exchange(runningListing, this)};
        // A read the engine failed stops the walk at once, whether or not the listing checks it:
        // a listing with a record missing is not handed out.
        TReadWatch watch([this](int) {
            // Sets cancelled_ but not stopped_: the check after Execute can thus tell a read
            // failure still unexplained from a Cancel, which sets both.
            cancelled_ = true;
            printList_.Cancel();
        });
        try {
            Execute();
            ended = true;
        } catch (const std::exception& e) {
            DebugLog(std::string("Error en un listado: ") + e.what());
        } catch (...) {
            DebugLog("Error en un listado: excepción desconocida");
        }
        if (!ended) {
            printList_.Cancel();  // a partial listing is not handed out as a whole one
            DbReport(DbReportKind::Message, kListadoFallido);
        } else if (const int rc = watch.FirstFailure(); rc != 0 && !failed_ && !stopped_) {
            // Nobody has said why; a run inside another leaves that to the outer one.
            if (watch.Outermost()) (void)Failed(rc, "No se han podido leer los datos del listado");
            else failed_ = true;
        }
    }
    // Settled before the semaphore is posted, so a waiter that wakes reads the final result.
    completed_ = ended && !cancelled_;
    if (completed_ && !noOutput_ && !ownOutput_ && !printList_.Wrote() && !printList_.Failed()) Notify(kNoHayDatos);
    if (progress_) progress_->Hide();
    // A file is closed before a waiting caller goes on, and the user told where it went when it was
    // written whole; a printed listing ends after it (its end may need the main thread).
    const bool toFile = printList_.ToFile();
    if (toFile) {
        printList_.Close();
        if (completed_ && !printList_.ImportMode() && printList_.Wrote() && !printList_.Failed() &&
            !printList_.FileName().empty())
            Notify(kFicheroGenerado + ListingFilePath(printList_.FileName()).string());
    }
    // For printed output the print list is still used after this post, so the listing must outlive
    // Run, not just the semaphore.
    if (postDone_) (void)PostEventSem(doneSem_);
    if (!toFile) printList_.Close();
}

bool TListThread::Failed(int rc, const std::string& what)
{
    if (rc == 0) return false;
    // The exchange lets only the first failure report; later ones still cancel and return true.
    if (!failed_.exchange(true))
        DbReport(DbReportKind::Message, what + " (error " + std::to_string(rc) + "); el listado no se ha completado");
    Cancel();
    return true;
}

bool TListThread::ReadFailed(const TDbIndex& ix, const std::string& what)
{
    // The end of a walk or a missing record is no failure, and a Result of 0 makes Failed return
    // false.
    return !IsNoRecord(ix.Result) && Failed(ix.Result, "No se han podido leer " + what);
}

void TListThread::Cancel()
{
    stopped_ = true;
    cancelled_ = true;
    printList_.Cancel();
}

void TListThread::StartProgress(int32_t max)
{
    progressMax_ = max;
    progressAt_ = 0;
    progressShown_ = 0;
    if (!progress_) return;
    progress_->SetMax(max);
    progress_->SetPosition(0);
    progress_->Show();
}

void TListThread::StepProgress()
{
    ++progressAt_;
    if (!progress_ || progressMax_ <= 0) return;
    // Widened to 64 bits because at * 100 overflows 32 bits above 21,474,836 records. With a
    // maximum of 1000, records 1 to 9 give 0 and the bar first moves at record 10; with 50, each
    // record moves it.
    const auto hundredths = [this](int32_t at) { return static_cast<int64_t>(at) * 100 / progressMax_; };
    if (progressAt_ < progressMax_ && hundredths(progressAt_) == hundredths(progressShown_)) return;
    progressShown_ = progressAt_;
    progress_->SetPosition(progressAt_);
}

bool TListThread::FitPrinter()
{
    // A line of 255 characters is still printed; one of 256 goes to a file.
    if (toFile_ || noOutput_ || lineDef_.LineWidth() <= kMaxPrintedLine) return true;
    Notify(kListadoDemasiadoGrande);
    SetToFile(true);
    // On an empty name SetToFile has already cancelled the running listing, so the caller only has
    // to stop.
    return !fileName_.empty();
}
