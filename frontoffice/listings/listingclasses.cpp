// RegisterListingClasses.
#include "frontoffice/listings/listingclasses.h"

#include "frontoffice/listings/listingoutput.h"

void RegisterListingClasses() { RegisterListingOutput(); }
