// The listings' output on the program's windows: print lists print on the print engine and ask
// for their files with the output-file dialog; a listing's notices are message boxes with a beep.
#pragma once

void RegisterListingOutput();
