// The windows of this folder that the main window creates by class name (the date menu of
// button 6), registered once at program start.
#pragma once
#include "frontoffice/controls/controlclasses.h"

// Registers "TFeMenuForm" in the registry (the program's class registry by default); a second
// call on one registry is a programming error (the registry refuses a repeated name).
void RegisterMainClasses(TClassRegistry& registry);
void RegisterMainClasses();
