// The listings folder's registration, called once at start (the program's registrations): the
// listings' output on the windows (RegisterListingOutput), then every listing by class name
// (ListingFactories, through RegisterListing), the windows made by name (ClassRegistry) and the
// configuration notebook's pages (FijosPages) of the listings. Later calls do nothing.
#pragma once

void RegisterListingClasses();
