// The master-data windows that other areas create by class name (the date menu's "Precios
// diarios", the relations window's calendars, tariff panel and online-booking terms), registered
// once at program start.
#pragma once

// Registers "TPreciosDiaForm", "TAgCalendarioForm", "TTtCalendarioForm", "TTtPanel" and
// "TAgInternetForm" in the controls' class registry; a second call is a programming error (the
// registry refuses a repeated name).
void RegisterMasterDataClasses();
