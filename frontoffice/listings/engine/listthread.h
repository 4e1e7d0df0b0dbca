// TListThread: the base of every listing. A listing owns its line layout, its column choice and
// its print list; its creator configures it with the setters, on its own thread, before the start;
// Run then runs the listing's Execute on the calling thread (the listings' window folder calls it
// on a worker thread of the thread manager; tests may call it directly) and afterwards posts the
// completion semaphore once and closes the output. Cancel stops it from any thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/listings/engine/defineline.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/printlist.h"

class TDbIndex;

// How far a listing's walk got, on a progress bar of the window that started it (bound by the
// listings' window folder). Called on the listing's thread.
class TListProgress {
public:
    virtual ~TListProgress() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetMax(int32_t max) = 0;
    virtual void SetPosition(int32_t position) = 0;
};

// What a listing tells the user from its thread; it waits until the user has read it. The
// listings' window folder installs a beep and a message box on the main thread; without one the
// text goes to the database client's reporter. Returns the notifier it replaces.
using TListNotifier = std::function<void(const std::string& text)>;
TListNotifier SetListNotifier(TListNotifier notifier);

// Fails the listing whose Run is going on on the calling thread (the innermost, when one runs
// inside another) as its own Failed(rc, what) would; on a thread that runs no listing the user is
// told "<what> (error <rc>)".
void FailRunningListing(int rc, const std::string& what);

inline constexpr int32_t kMaxPrintedLine = 255;  // characters a printed line can hold
inline constexpr char kListadoDemasiadoGrande[] = "Listado demasiado grande \r\nSólo se puede generar en archivo";
inline constexpr char kNoHayDatos[] = "No hay datos";
// Said after a listing was written whole into a file, followed by its full path.
inline constexpr char kFicheroGenerado[] = "Fichero generado: ";

class TListThread {
public:
    TListThread();  // an empty layout, a print list and an empty column choice bound to the layout
    virtual ~TListThread();
    TListThread(const TListThread&) = delete;
    TListThread& operator=(const TListThread&) = delete;

    // Configuration, in this order where it matters: SetPrinter before the preview switches,
    // SetImport before SetToFile, SetListing before SetDefineLine.
    // The listing number, and the column choice's listing (which keeps its first one).
    void SetListing(int32_t number);
    void SetPrinter(const std::string& name);  // empty or the listing printer: the default
    // The choice becomes the listing's (the one it had is freed) and builds its columns into the
    // layout after the existing ones, selecting the first copy: cells set by column number land
    // where they did before. Null is ignored.
    void SetDefineLine(std::unique_ptr<TDefineLine> defineLine);
    void SetOrientation(int32_t value);  // 1 wide pages, 2 automatic (the default)
    void SetImport(bool on);             // the file dialog chooses a file to read
    // On: the user chooses the file now (the output-file dialog, on the main thread) and the lines
    // become CSV lines; FileName() stays empty when the user cancelled. Off: no dialog, CSV off.
    // A running listing may switch itself to a file: a cancelled choice then cancels the listing.
    void SetToFile(bool on);
    void SetPreview(bool on);
    void SetPreviewLastPage(bool on);
    // The semaphore is posted once when the listing has ended, on every path (PostDone()).
    void SetCompletionSem(uint32_t handle);
    // Compute-only: the listing computes and hands over its results, its print list writes nothing.
    void SetNoOutput(bool on);
    void SetProgressBar(TListProgress* progress);  // not owned; null for none

    int32_t ListingNumber() const { return listingNumber_; }  // 0 when never set
    bool Preview() const { return preview_; }
    bool NoOutput() const { return noOutput_; }
    uint32_t DoneSem() const { return doneSem_; }
    bool PostDone() const { return postDone_; }
    const std::string& FileName() const { return fileName_; }
    bool ToFile() const { return toFile_; }
    bool ImportMode() const { return importMode_; }
    int32_t Orientation() const { return orientation_; }
    TListProgress* ProgressBar() const { return progress_; }
    TDefineLine& DefineLine() { return *defineLine_; }
    TLineDef& LineDef() { return lineDef_; }
    TPrintList& PrintList() { return printList_; }

    // Runs Execute once on the calling thread. An exception is logged and reported to the user;
    // it, like Cancel, leaves Completed() false. So does a record read the engine fails: the
    // listing is cancelled at that read, and the user told unless the listing itself said why. A
    // listing that ended with nothing printed or written (on any output) tells the user "No hay
    // datos", unless it only computes (SetNoOutput) or its result is not its lines (SetOwnOutput).
    // Then the progress bar is hidden, the completion semaphore posted and the output closed:
    // ended, or undone after a failure or Cancel (file removed, no preview).
    void Run();
    // From any thread: the walk stops at its next record and nothing more is written.
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // Execute ran to its end, neither failing nor cancelled; read it once DoneSem was posted or
    // Run has returned.
    bool Completed() const { return completed_; }
    // Run has been called.
    bool Started() const { return started_; }

protected:
    // The listing itself; long walks test Cancelled() between records.
    virtual void Execute() = 0;

    // Shows the progress bar from 0 to max (the records to walk).
    void StartProgress(int32_t max);
    // One record further (the bar moves by whole hundredths of its range, and at the end).
    void StepProgress();
    // A read or computation the listing needs failed (rc not 0): the operator is told "<what> (error
    // <rc>); el listado no se ha completado" (the first failure only), the listing stops as a Cancel
    // does and is not handed out. True when rc is a failure.
    bool Failed(int rc, const std::string& what);
    // A walk or find of `ix` that ended on a failed read, not on its end or "no such record":
    // Failed with "No se han podido leer <what>". True when it did.
    bool ReadFailed(const TDbIndex& ix, const std::string& what);

    // The listing's result is not its lines (files of its own, the accounting export, an import,
    // a message it shows itself): printing none is not "No hay datos".
    void SetOwnOutput() { ownOutput_ = true; }

    // A line wider than a printer takes (kMaxPrintedLine) on printed output: the user is told and
    // chooses a file. False when the line still cannot go out (the choice was cancelled, which
    // cancels the listing).
    bool FitPrinter();

private:
    friend void FailRunningListing(int rc, const std::string& what);

    std::unique_ptr<TDefineLine> defineLine_;
    TPrintList printList_;
    TLineDef lineDef_;  // freed first, then the print list, then the choice

    int32_t listingNumber_ = 0;
    bool preview_ = false;
    bool noOutput_ = false;
    bool ownOutput_ = false;
    uint32_t doneSem_ = 0;
    bool postDone_ = false;
    std::string fileName_;
    bool toFile_ = false;
    bool importMode_ = false;
    int32_t orientation_;
    TListProgress* progress_ = nullptr;
    int32_t progressMax_ = 0;
    int32_t progressAt_ = 0;
    int32_t progressShown_ = 0;

    std::atomic<bool> started_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> completed_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stopped_{false};  // Cancel was called (by the listing, the user or a failure)
};
