// The classes of the multi-property windows other areas make by class name.
#pragma once

// Registers "TMultiPropiedadMenu" (the main window's "~Multi - propiedad") in the controls' class
// registry; once, at start.
void RegisterApartmentsClasses();
