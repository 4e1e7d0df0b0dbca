// The booking windows that other areas create by class name (the date menu's allotment view and
// planning, the allotment window, the main window's relations window "TReForm"), registered once
// at program start.
#pragma once

// Registers this folder's window classes in the controls' class registry; a second call is a
// programming error (the registry refuses a repeated name).
void RegisterBookingClasses();
