// The cash book's windows that other areas create by class name ("Facturas recibidas" for the
// main window's menu and the relations hub), registered once at program start.
#pragma once

// Registers "TCajaForm" (the cash desk the date menu opens) and "TLcScroll" in the controls' class registry; a second call is a programming error.
void RegisterCashBookClasses();
