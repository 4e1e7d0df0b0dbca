// The stay windows that other areas create by class name (the date menu's rack, the booking
// detail's forms and the pages its window makes by name), registered once at program start.
#pragma once

// Registers this folder's window classes in the controls' class registry; a second call is a
// programming error (the registry refuses a repeated name).
void RegisterStayClasses();
