// RegisterListingOutput: the print engine, the output-file dialog and message boxes as the
// listings' defaults.
#include "frontoffice/listings/listingoutput.h"

#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/fileform.h"
#include "frontoffice/listings/printeroutput.h"

void RegisterListingOutput()
{
    SetDefaultPageOutputMaker(MakePrinterPageOutput);
    SetFileChooser(ChooseOutputFile);
    SetListNotifier(BeepMessage);  // the listing waits until the box is closed
}
