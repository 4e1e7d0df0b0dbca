// The listings' output on the program's windows: print lists print on the print engine and ask
// for their files with the output-file dialog. Called once at start (the program's registrations).
#pragma once

void RegisterListingOutput();
