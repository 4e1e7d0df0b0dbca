// RegisterListingOutput: the print engine and the output-file dialog as the print lists' defaults.
#include "frontoffice/listings/listingoutput.h"

#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/fileform.h"
#include "frontoffice/listings/printeroutput.h"

void RegisterListingOutput()
{
    SetDefaultPageOutputMaker(MakePrinterPageOutput);
    SetFileChooser(ChooseOutputFile);
}
