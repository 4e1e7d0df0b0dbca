// The windows of other areas that the booking lists open over a booking, by class name through
// the controls' class registry: the detail window ("TResDetForm", through TResDetOpen) and a hall
// booking's form ("TSalonResForm" over the hall booking "TSalonRedodid", salonclasses.h). Each is shown modally while the opener
// is hidden, then freed; a class without a registration opens nothing (one debug-log line).
#pragma once
#include <cstdint>

class TForm;
class TRedodid;

// The loaded booking's detail on its arrival day in that mode; the opener is shown again when
// showAgain. False when nothing was shown.
bool ShowResDet(TForm& opener, TRedodid& redodid, char modo, bool showAgain);
// The hall booking of that locator in its form; false when nothing was shown (no form, or the
// hall booking could not be loaded).
bool ShowSalonRes(TForm& opener, int32_t localizador, bool showAgain);
