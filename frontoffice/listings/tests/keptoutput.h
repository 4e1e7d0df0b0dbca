// The listings' process-wide output as a test found it, put back when the test ends: the page
// output maker, the file chooser and the listing notifier as they were, the print preview as the
// program's own. The listings' registration, made once per process (the output with it), comes
// first, so every test finds and leaves the output the program registers.
#pragma once
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/listingclasses.h"

class TKeptListingOutput {
public:
    TKeptListingOutput()
        : maker_((RegisterListingClasses(), DefaultPageOutputMaker())), chooser_(SetFileChooser(nullptr)),
          notifier_(SetListNotifier(nullptr))
    {
        SetFileChooser(chooser_);  // read by swapping: only the setters hand the current one back
        SetListNotifier(notifier_);
    }
    void Restore() const
    {
        TQPRinter::SetPreviewShower(nullptr);
        SetDefaultPageOutputMaker(maker_);
        SetFileChooser(chooser_);
        SetListNotifier(notifier_);
    }

private:
    TPageOutputMaker maker_;
    TFileChooser chooser_;
    TListNotifier notifier_;
};
